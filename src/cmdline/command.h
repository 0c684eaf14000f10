// The command tree: commands with local and persistent flags, lookup of the target command from raw
// arguments, the hook chain of one execution, help and usage texts, and the help and completion commands.
#pragma once

#include <any>
#include <functional>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "cmdline/flag.h"

namespace vorn::cmdline {

class Command;

// Children known by their words and short help before they exist, so that a tree with many of them costs
// nothing for the ones a run does not name. Texts must outlive the command (static tables).
class PendingCommands {
 public:
  virtual ~PendingCommands() = default;
  virtual size_t Count() const = 0;
  virtual std::string_view Name(size_t i) const = 0;
  virtual std::span<const std::string_view> Aliases(size_t i) const = 0;
  virtual std::string_view Short(size_t i) const = 0;
  // Adds child i to parent (the build hooks run on it afterwards).
  virtual Error Build(Command& parent, size_t i) const = 0;
};

// Values that travel with one execution, looked up by the identity of a key object. Copies share the chain.
class Context {
 public:
  Context() = default;
  // A context holding everything this one holds, plus value under key (which hides an older value of key).
  Context WithValue(const void* key, std::any value) const;
  // The value stored under key, or nullptr.
  const std::any* Value(const void* key) const;

 private:
  struct Node {
    std::shared_ptr<const Node> parent;
    const void* key;
    std::any value;
  };
  std::shared_ptr<const Node> node_;
};

using Args = std::vector<std::string>;
// Checks the positional arguments of a command.
using PositionalArgs = std::function<Error(Command&, const Args&)>;
using RunFunc = std::function<void(Command&, const Args&)>;
using RunEFunc = std::function<Error(Command&, const Args&)>;
using FlagErrorFunc = std::function<Error(Command&, const Error&)>;
using HelpFunc = std::function<void(Command&, const Args&)>;
using UsageFunc = std::function<Error(Command&)>;

// Positional-argument checks.
Error NoArgs(Command& cmd, const Args& args);  // "unknown command %q for %q"
Error ArbitraryArgs(Command& cmd, const Args& args);

// The annotation of a required flag: ["true"] while the flag is required.
inline constexpr std::string_view kRequiredFlagAnnotation = "cmdline_required_flag";
// The annotation of a flag whose value is one of a fixed set: the values, in the order the help lists them.
// Completion offers them (and no file names) for the flag's value.
inline constexpr std::string_view kFlagValuesAnnotation = "cmdline_flag_values";
// The annotation of such a flag that takes several of its values, comma-separated (["true"]): completion offers
// the values after the last comma typed, leaving out those already given.
inline constexpr std::string_view kFlagValueListAnnotation = "cmdline_flag_value_list";
// The annotation of a flag whose value names a file: one text, what the value holds before the path ("" for a
// bare path, "@" for "@path"). Completion offers file names there; a flag with neither annotation takes a value
// that no file name completes, and offers nothing.
inline constexpr std::string_view kFlagFilesAnnotation = "cmdline_flag_files";
// The annotation of a flag listed in a section of its own in its command's help, after the command's other flags:
// one text, the section's title.
inline constexpr std::string_view kFlagHelpSectionAnnotation = "cli_help_section";

// The replaceable parts of the standard usage text. Every function may be left empty for the standard part.
struct UsageTemplate {
  // The local-flag section, heading included (standard: "Flags:" and the listing). Trailing white space
  // is trimmed by the caller.
  std::function<std::string(const FlagSet& local)> localFlags;
  // The inherited-flag section, heading included (standard: "Global Flags:" and the listing).
  std::function<std::string(const FlagSet& inherited)> inheritedFlags;
  // Text placed right after the line "Use ... for more information about a command.".
  std::function<std::string(const Command& cmd)> afterPointer;
  // When not empty: trailing line breaks of the usage text are removed and this text is appended.
  std::string footer;
};

// How the shell treats what completion offers (bits).
enum CompletionDirective : int {
  kCompDefault = 0,     // the shell may fall back to file names when nothing is offered
  kCompError = 1,       // completion failed; the shell offers nothing
  kCompNoSpace = 2,     // no space after the completed word
  kCompNoFileComp = 4,  // never fall back to file names
};

// The outcome of ExecuteC: the command that ran (or the one the failure belongs to) and the error.
struct Executed {
  Command* command = nullptr;
  Error error;
};

class Command {
 public:
  // use is the use line: the name, then free text ("help [command]"). Name() is its first word.
  explicit Command(std::string_view use, std::string_view shortHelp = {});
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;
  ~Command();

  // ---- description ----
  const std::string& Short() const { return short_; }
  const std::string& Long() const { return long_; }
  void SetLong(std::string_view text) { long_ = text; }
  const std::string& Example() const { return example_; }
  void SetExample(std::string_view text) { example_ = text; }
  const std::vector<std::string>& Aliases() const { return aliases_; }
  void SetAliases(std::vector<std::string> aliases) { aliases_ = std::move(aliases); }
  bool Hidden() const { return hidden_; }
  void SetHidden(bool hidden) { hidden_ = hidden; }

  // String annotations, in insertion order.
  const std::vector<std::pair<std::string_view, std::string>>& Annotations() const { return annotations_; }
  // nullptr when the key is absent.
  const std::string* Annotation(std::string_view key) const;
  void SetAnnotation(std::string_view key, std::string_view value);
  // Values another layer keeps with the command, each under a key of that layer's own as in a Context (a newer
  // value hides an older one); nullptr when nothing is kept under key.
  void Keep(const void* key, std::any value);
  const std::any* Kept(const void* key) const;

  std::string_view Name() const;
  bool HasAlias(std::string_view name) const;
  // "vorn agents get": the parent's path and this name.
  std::string CommandPath() const;
  // The parent's path and Use, with " [flags]" when the command has visible flags.
  std::string UseLine() const;
  // "name, alias1, alias2".
  std::string NameAndAliases() const;
  // The word the command was invoked by in the last execution (a name or an alias).
  const std::string& CalledAs() const { return calledAs_; }

  // ---- tree ----
  Command* AddCommand(std::unique_ptr<Command> child);
  Command* Parent() const { return parent_; }
  bool HasParent() const { return parent_ != nullptr; }
  Command* Root();
  const Command* Root() const;
  // The children sorted by name (stable).
  const std::vector<Command*>& Commands() const;
  bool HasSubCommands() const { return !children_.empty() || lazyPending_ || pendingLeft_ > 0; }
  // The child named or aliased word, or nullptr; of the pending children only that one is built.
  Command* FindChild(std::string_view word);
  // Hidden commands and the help command are not available; a command is available when it can run or
  // has available children.
  bool IsAvailableCommand() const;
  bool HasAvailableSubCommands() const;
  // A help topic: a text that help shows, neither runnable nor with children other than help topics.
  bool IsAdditionalHelpTopicCommand() const;
  bool HasHelpSubCommands() const;
  // Padding of the command-path column among the help topics beside it (at least 11).
  size_t CommandPathPadding() const;
  // Commands whose name is within the suggestion distance of typed, or begins with it (both ignoring
  // ASCII case); in listing order.
  std::vector<std::string> SuggestionsFor(std::string_view typed) const;

  // ---- children built on first use ----
  // A builder that adds this command's children the first time anything asks for them (lookup, listing,
  // help, completion, a walk of the tree); until then HasSubCommands is true and nothing else is spent.
  // A builder's failure is kept on the root (BuildError); the children it did add stay.
  using BuildFunc = std::function<Error(Command&)>;
  void SetLazyCommands(BuildFunc build);
  // Children that are built one at a time: a lookup by one of their words (FindChild, Find, Execute) builds
  // that one; the listing in the usage text shows the others from their words without building them; anything
  // else that asks for the children (Commands(), a walk) builds them all. They are listed as available
  // commands, so they must be runnable. The source is not owned and must outlive the command.
  void SetPendingCommands(const PendingCommands* source);
  // The same with a source the command owns.
  void SetPendingCommands(std::unique_ptr<const PendingCommands> source);
  // The children built so far, in the order of Commands(), without running a pending builder.
  const std::vector<Command*>& BuiltCommands() const;
  // On the root: called for each child a builder adds, once the builder has returned, in order of
  // registration. Code that prepares every command of the tree walks BuiltCommands() and registers itself
  // here for the rest.
  void AddBuildHook(std::function<void(Command&)> hook);
  // The first error a builder of this tree returned.
  Error BuildError() const;
  // Runs every pending builder of the tree below this command.
  void BuildAll();
  // Destroys the children a builder made (or the pending children built) and makes them pending again, so that a
  // walk of a large tree can hold one group's commands at a time. False (nothing done) when the children were not
  // built lazily, or not all of them.
  bool DropBuiltCommands();

  // ---- flags ----
  // Every flag that applies: local, own persistent and (after MergePersistentFlags) inherited ones.
  FlagSet& Flags() { return flags_; }
  const FlagSet& Flags() const { return flags_; }
  // The flags this command passes on to its descendants.
  FlagSet& PersistentFlags() { return persistentFlags_; }
  const FlagSet& PersistentFlags() const { return persistentFlags_; }
  // Own flags (local and persistent) and inherited ones, as separate sets. Both merge first.
  FlagSet& LocalFlags();
  FlagSet& InheritedFlags();
  // Adds the own persistent flags and the ancestors' persistent flags to Flags().
  void MergePersistentFlags();
  // What a flag name means for this command, the one lookup of the tree: its own flags (local, then persistent)
  // first, then the nearest ancestor's persistent flag. Names are used as typed: the parser normalises none.
  struct FlagLookup {
    Flag* flag = nullptr;    // none: neither this command nor an ancestor defines the name
    bool inherited = false;  // an ancestor's persistent flag, not one of this command's own
  };
  FlagLookup FindFlag(std::string_view name) const;
  Flag* LookupFlag(std::string_view name) const { return FindFlag(name).flag; }
  // On the root: the credential flags of the whole tree, which every command's flags judge a word by when they do
  // not hold its name (FlagSet::SetTreeCredentials). The test may be costly: it is asked only for such names.
  void SetTreeCredentials(TreeCredentialTest test);
  // On the root: the values a flag's completion offers when they are known only when it is asked (the names of
  // what exists now), for a flag of the tree given by its definition. The lister may read files; nothing else asks it.
  using ValueLister = std::function<std::vector<std::string>()>;
  void SetFlagValueLister(const Flag* flag, ValueLister lister);
  const ValueLister* FlagValueLister(const Flag* flag) const;
  // Whether f is a persistent flag of an ancestor; after MergePersistentFlags, Flags() holds those too.
  bool Inherits(const Flag* f) const;
  Error ParseFlags(const Args& args);
  // Defines -h/--help ("help for NAME") on Flags() when no help flag exists.
  void InitDefaultHelpFlag();
  // `required flag(s) "a", "b" not set` for required flags that were not given.
  Error ValidateRequiredFlags();
  void SetDisableFlagParsing(bool disable) { disableFlagParsing_ = disable; }
  // Leaves " [flags]" out of the use line.
  void SetDisableFlagsInUseLine(bool disable) { disableFlagsInUseLine_ = disable; }
  void SetIgnoreUnknownFlags(bool ignore) { ignoreUnknownFlags_ = ignore; }
  // The flag-error function of this command or its nearest ancestor; the default returns the error.
  void SetFlagErrorFunc(FlagErrorFunc fn) { flagErrorFunc_ = std::move(fn); }
  FlagErrorFunc GetFlagErrorFunc() const;

  // ---- hooks ----
  // The argument check; empty means any arguments, except that a root with children refuses an unknown
  // first word ("unknown command %q for %q" with suggestions).
  const PositionalArgs& ArgsCheck() const { return args_; }
  void SetArgsCheck(PositionalArgs check) { args_ = std::move(check); }
  Error ValidateArgs(const Args& args);
  // Of the persistent hooks, only the nearest ancestor's (the command's own included) runs.
  const RunFunc& PersistentPreRun() const;
  void SetPersistentPreRun(RunFunc fn);
  const RunEFunc& PersistentPreRunE() const;
  void SetPersistentPreRunE(RunEFunc fn);
  const RunFunc& PreRun() const;
  void SetPreRun(RunFunc fn);
  const RunEFunc& PreRunE() const { return preRunE_; }
  void SetPreRunE(RunEFunc fn) { preRunE_ = std::move(fn); }
  const RunFunc& Run() const;
  void SetRun(RunFunc fn);
  const RunEFunc& RunE() const { return runE_; }
  void SetRunE(RunEFunc fn) { runE_ = std::move(fn); }
  const RunFunc& PostRun() const;
  void SetPostRun(RunFunc fn);
  const RunEFunc& PostRunE() const;
  void SetPostRunE(RunEFunc fn);
  const RunFunc& PersistentPostRun() const;
  void SetPersistentPostRun(RunFunc fn);
  const RunEFunc& PersistentPostRunE() const;
  void SetPersistentPostRunE(RunEFunc fn);
  bool Runnable() const;

  // ---- execution ----
  // The arguments Execute uses (without the program name).
  void SetArgs(Args args) { argv_ = std::move(args); }
  // Whether errors and, on error, the usage text are printed; the root's switches hold for the whole tree.
  void SetSilenceErrors(bool silence) { silenceErrors_ = silence; }
  void SetSilenceUsage(bool silence) { silenceUsage_ = silence; }
  // The context of this command; a command without one takes the root's at execution.
  const Context& GetContext() const { return ctx_; }
  void SetContext(Context ctx) {
    ctx_ = std::move(ctx);
    hasCtx_ = true;
  }

  // Finds the target command of raw arguments: command words walked from this command, flags and their
  // values skipped. Returns the command, the arguments left for it, and the unknown-command error of a
  // root whose first word names no child.
  struct Found {
    Command* command;
    Args args;
    Error error;
  };
  Found Find(const Args& args);
  // Whether the command line gives word as a credential flag or right after one that is bare or given empty
  // (FlagSet::HidesArgument over the root's arguments, with this command's flags): a message then never quotes it.
  bool HidesWord(std::string_view word);

  // Runs the root of this command's tree on its arguments.
  Executed ExecuteC();
  Error Execute() { return ExecuteC().error; }
  Executed ExecuteContextC(Context ctx);

  // ---- output ----
  // Streams of this command or its nearest ancestor; by default the process's standard streams.
  void SetOut(std::ostream* out) { out_ = out; }
  void SetErr(std::ostream* err) { err_ = err; }
  std::ostream& OutOrStdout() const;
  std::ostream& OutOrStderr() const;
  std::ostream& ErrOrStderr() const;

  // ---- help and usage ----
  // The help function writes HelpText() to OutOrStdout, unless this command or its nearest ancestor that sets one
  // has its own; the usage function writes the usage text to OutOrStderr.
  void SetHelpFunc(HelpFunc fn);
  HelpFunc GetHelpFunc() const;
  UsageFunc GetUsageFunc() const;
  // The usage template of this command or its nearest ancestor.
  void SetUsageTemplate(std::shared_ptr<const UsageTemplate> tmpl);
  const UsageTemplate* GetUsageTemplate() const;
  Error Help();
  Error Usage();
  // The standard usage text (with the template in force) and the standard help text.
  std::string UsageText();
  std::string HelpText();
  // What the usage function writes, captured.
  std::string UsageString();

  // Adds the "help [command]" child to a command with children, and the completion command with its four
  // shells; both are done by Execute when not done before.
  void InitDefaultHelpCmd();
  void InitDefaultCompletionCmd();
  Command* HelpCommand() const { return helpCommand_; }

 private:
  Command* FindNext(std::string_view word);
  Args StripFlags(const Args& args);
  Args ArgsMinusFirst(const Args& args, std::string_view word);
  Error ExecuteOne(const Args& args);
  void AddCompleteCmd();
  void SortChildren() const;
  void BuildPending() const;
  void BuildPendingChild(size_t i) const;
  void BuildAllPendingChildren() const;
  void RunBuildHooks(size_t firstAdded) const;
  // Name and short help of each child the "Available Commands" listing shows, in listing order; pending
  // children are listed without being built.
  std::vector<std::pair<std::string_view, std::string_view>> ListedChildren() const;
  // The width every child's name is padded to in listings (at least 11).
  size_t ChildNamePadding() const;

  std::string use_, short_, long_, example_;
  std::vector<std::string> aliases_;
  std::vector<std::pair<std::string_view, std::string>> annotations_;  // keys interned
  bool hidden_ = false;

  Command* parent_ = nullptr;
  std::vector<std::unique_ptr<Command>> children_;
  mutable std::vector<Command*> sorted_;
  mutable bool sortedValid_ = true;
  mutable bool lazyPending_ = false;
  mutable size_t pendingLeft_ = 0;  // pending children not built yet
  Command* helpCommand_ = nullptr;

  FlagSet flags_, persistentFlags_;
  std::unique_ptr<FlagSet> parentsFlags_, localFlags_, inheritedFlags_;
  // What the last merge of the persistent flags saw: the parent and the number of persistent flags of this command
  // and its ancestors. Sets only grow, so the same parent and number mean nothing is left to merge.
  const Command* mergedParent_ = nullptr;
  size_t mergedPersistent_ = static_cast<size_t>(-1);

  PositionalArgs args_;
  RunEFunc preRunE_, runE_;
  FlagErrorFunc flagErrorFunc_;
  // What few commands set lives apart, so that the hundreds of commands of a tree stay small.
  struct Rare;
  std::unique_ptr<Rare> rare_;
  Rare& MutableRare();

  Args argv_;
  Context ctx_;
  bool hasCtx_ = false;
  std::string calledAs_;
  std::ostream* out_ = nullptr;
  std::ostream* err_ = nullptr;

  bool silenceErrors_ = false;
  bool silenceUsage_ = false;
  bool disableFlagParsing_ = false;
  bool disableFlagsInUseLine_ = false;
  bool ignoreUnknownFlags_ = false;
};

// Shell completion scripts of a root command; each calls the program's hidden "__complete" command.
std::string BashCompletionScript(const Command& root);
std::string ZshCompletionScript(const Command& root);
std::string FishCompletionScript(const Command& root);
std::string PowerShellCompletionScript(const Command& root);

// The answer of the "__complete" request for the words after the program name, the last being the word
// under the cursor: one "candidate\tdescription" line per candidate (no tab without a description), then
// ":" and the directive. It parses the target's flags given so far, so it is meant for a tree that runs
// nothing else (the request process).
std::string CompletionResponse(Command& root, const Args& words, bool withDescriptions = true);

}  // namespace vorn::cmdline
