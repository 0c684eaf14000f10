// The command tree, target lookup from raw arguments, suggestions and the hook chain of one execution.
#include "cmdline/command.h"

#include <algorithm>
#include <iostream>

#include "base/editdistance.h"
#include "base/gofmt.h"
#include "base/secrets.h"
#include "base/strings.h"

namespace vorn::cmdline {

namespace {

// How far (in edits) a typed word may be from a command's name for the command to be suggested.
constexpr size_t kSuggestionDistance = 2;

bool HasNoOptDefVal(std::string_view name, const FlagSet& flags) {
  const Flag* f = flags.Lookup(name);
  return f && !f->noOptDefVal.empty();
}

bool ShortHasNoOptDefVal(std::string_view name, const FlagSet& flags) {
  if (name.empty()) return false;
  const Flag* f = flags.ShorthandLookup(name[0]);
  return f && !f->noOptDefVal.empty();
}

bool Contains(std::string_view s, char c) { return s.find(c) != std::string_view::npos; }

// An argument of the form "--name value" or "-x value" whose flag takes a value: the next argument is
// the flag's value, not a command word.
bool TakesSeparateValue(std::string_view s, const FlagSet& flags) {
  if (Contains(s, '=')) return false;
  if (s.starts_with("--")) return !HasNoOptDefVal(s.substr(2), flags);
  return s.starts_with("-") && s.size() == 2 && !ShortHasNoOptDefVal(s.substr(1), flags);
}

// Whether the argument at i takes the one after it as its value: a flag that takes one, unless the next word is a
// credential flag, which the parser never gives to another flag. The lookup knows the command's own credential flags
// alone: a word it takes for a command word is judged whole where a message would quote it.
bool TakesNextArgument(const Args& args, size_t i, const FlagSet& flags) {
  if (!TakesSeparateValue(args[i], flags)) return false;
  return i + 1 >= args.size() || !flags.IsCredentialWord(args[i + 1], CredentialScope::kOwn);
}

// A word as an unknown-command error quotes it: hidden whole when the command line gives it as, or right after, a
// credential flag ("-- --bearer-auth=<key>", "--bearer-auth= <key>").
std::string QuoteWord(Command& cmd, const std::string& word) {
  return cmd.HidesWord(word) ? Quote(kRedactedValue) : Quote(word);
}

// The unknown-command error of a root with children and no argument check of its own.
Error UnknownCommandOfRoot(Command& cmd, const Args& args) {
  if (!cmd.HasSubCommands()) return {};
  if (!cmd.HasParent() && !args.empty()) {
    std::string text = "unknown command " + QuoteWord(cmd, args[0]) + " for " + Quote(cmd.CommandPath());
    const std::vector<std::string> suggestions = cmd.SuggestionsFor(args[0]);
    if (!suggestions.empty()) {
      text += "\n\nDid you mean this?\n";
      for (const std::string& s : suggestions) text += "\t" + s + "\n";
    }
    return NewError(std::move(text));
  }
  return {};
}

std::string JoinList(const std::vector<std::string>& items, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += sep;
    out += items[i];
  }
  return out;
}

}  // namespace

// ---- Context ----

Context Context::WithValue(const void* key, std::any value) const {
  Context c;
  c.node_ = std::make_shared<const Node>(Node{node_, key, std::move(value)});
  return c;
}

const std::any* Context::Value(const void* key) const {
  for (const Node* n = node_.get(); n != nullptr; n = n->parent.get()) {
    if (n->key == key) return &n->value;
  }
  return nullptr;
}

// ---- argument checks ----

Error NoArgs(Command& cmd, const Args& args) {
  if (!args.empty()) {
    return NewError("unknown command " + QuoteWord(cmd, args[0]) + " for " + Quote(cmd.CommandPath()));
  }
  return {};
}

Error ArbitraryArgs(Command&, const Args&) { return {}; }

// ---- description ----

struct Command::Rare {
  RunFunc persistentPreRun, preRun, run, postRun, persistentPostRun;
  RunEFunc persistentPreRunE, postRunE, persistentPostRunE;
  std::shared_ptr<const UsageTemplate> usageTemplate;
  HelpFunc helpFunc;
  BuildFunc lazyCommands;
  const PendingCommands* pending = nullptr;
  std::unique_ptr<const PendingCommands> ownedPending;
  std::vector<bool> pendingBuilt;
  std::vector<std::function<void(Command&)>> buildHooks;  // the root's
  Error buildError;                                       // the root's
  TreeCredentialTest treeCredentials;                     // the root's
  std::vector<std::pair<const Flag*, ValueLister>> valueListers;  // the root's
  Context kept;
};

namespace {
const RunFunc kNoRun;
const RunEFunc kNoRunE;
}  // namespace

Command::Rare& Command::MutableRare() {
  if (!rare_) rare_ = std::make_unique<Rare>();
  return *rare_;
}

void Command::Keep(const void* key, std::any value) {
  MutableRare().kept = MutableRare().kept.WithValue(key, std::move(value));
}
const std::any* Command::Kept(const void* key) const { return rare_ ? rare_->kept.Value(key) : nullptr; }

const RunFunc& Command::PersistentPreRun() const { return rare_ ? rare_->persistentPreRun : kNoRun; }
void Command::SetPersistentPreRun(RunFunc fn) { MutableRare().persistentPreRun = std::move(fn); }
const RunFunc& Command::PreRun() const { return rare_ ? rare_->preRun : kNoRun; }
void Command::SetPreRun(RunFunc fn) { MutableRare().preRun = std::move(fn); }
const RunFunc& Command::Run() const { return rare_ ? rare_->run : kNoRun; }
void Command::SetRun(RunFunc fn) { MutableRare().run = std::move(fn); }
const RunFunc& Command::PostRun() const { return rare_ ? rare_->postRun : kNoRun; }
void Command::SetPostRun(RunFunc fn) { MutableRare().postRun = std::move(fn); }
const RunFunc& Command::PersistentPostRun() const { return rare_ ? rare_->persistentPostRun : kNoRun; }
void Command::SetPersistentPostRun(RunFunc fn) { MutableRare().persistentPostRun = std::move(fn); }
const RunEFunc& Command::PersistentPreRunE() const { return rare_ ? rare_->persistentPreRunE : kNoRunE; }
void Command::SetPersistentPreRunE(RunEFunc fn) { MutableRare().persistentPreRunE = std::move(fn); }
const RunEFunc& Command::PostRunE() const { return rare_ ? rare_->postRunE : kNoRunE; }
void Command::SetPostRunE(RunEFunc fn) { MutableRare().postRunE = std::move(fn); }
const RunEFunc& Command::PersistentPostRunE() const { return rare_ ? rare_->persistentPostRunE : kNoRunE; }
void Command::SetPersistentPostRunE(RunEFunc fn) { MutableRare().persistentPostRunE = std::move(fn); }
bool Command::Runnable() const { return runE_ || (rare_ && rare_->run); }
void Command::SetUsageTemplate(std::shared_ptr<const UsageTemplate> tmpl) {
  MutableRare().usageTemplate = std::move(tmpl);
}

Command::Command(std::string_view use, std::string_view shortHelp) : use_(use), short_(shortHelp) {}
Command::~Command() = default;

const std::string* Command::Annotation(std::string_view key) const {
  for (const auto& [k, v] : annotations_) {
    if (k == key) return &v;
  }
  return nullptr;
}

void Command::SetAnnotation(std::string_view key, std::string_view value) {
  for (auto& [k, v] : annotations_) {
    if (k == key) {
      v = value;
      return;
    }
  }
  annotations_.emplace_back(InternKey(key), std::string(value));
}

std::string_view Command::Name() const {
  std::string_view use = use_;
  const size_t space = use.find(' ');
  return space == std::string_view::npos ? use : use.substr(0, space);
}

bool Command::HasAlias(std::string_view name) const {
  return std::find(aliases_.begin(), aliases_.end(), name) != aliases_.end();
}

std::string Command::CommandPath() const {
  if (parent_) return parent_->CommandPath() + " " + std::string(Name());
  return std::string(Name());
}

std::string Command::UseLine() const {
  std::string line = parent_ ? parent_->CommandPath() + " " + use_ : use_;
  if (disableFlagsInUseLine_) return line;
  if (flags_.size() != 0 && line.find("[flags]") == std::string::npos) line += " [flags]";
  return line;
}

std::string Command::NameAndAliases() const {
  std::string out(Name());
  for (const std::string& a : aliases_) out += ", " + a;
  return out;
}

// ---- tree ----

Command* Command::AddCommand(std::unique_ptr<Command> child) {
  child->parent_ = this;
  Command* raw = child.get();
  children_.push_back(std::move(child));
  sortedValid_ = false;
  return raw;
}

Command* Command::Root() {
  Command* c = this;
  while (c->parent_) c = c->parent_;
  return c;
}

const Command* Command::Root() const {
  const Command* c = this;
  while (c->parent_) c = c->parent_;
  return c;
}

void Command::SortChildren() const {
  sorted_.clear();
  sorted_.reserve(children_.size());
  for (const auto& c : children_) sorted_.push_back(c.get());
  std::stable_sort(sorted_.begin(), sorted_.end(),
                   [](const Command* a, const Command* b) { return a->Name() < b->Name(); });
  sortedValid_ = true;
}

const std::vector<Command*>& Command::Commands() const {
  if (lazyPending_) BuildPending();
  if (pendingLeft_ > 0) BuildAllPendingChildren();
  return BuiltCommands();
}

const std::vector<Command*>& Command::BuiltCommands() const {
  if (!sortedValid_) SortChildren();
  return sorted_;
}

void Command::SetLazyCommands(BuildFunc build) {
  MutableRare().lazyCommands = std::move(build);
  lazyPending_ = static_cast<bool>(rare_->lazyCommands);
}

void Command::BuildPending() const {
  // Building changes the tree, not what the command means: a const lookup may trigger it.
  auto* self = const_cast<Command*>(this);
  lazyPending_ = false;
  // Kept, so that DropBuiltCommands can return the command to its unbuilt state.
  const BuildFunc build = self->rare_->lazyCommands;
  const size_t before = children_.size();
  Error err = build(*self);
  Command* root = self->Root();
  if (err && (!root->rare_ || !root->rare_->buildError)) root->MutableRare().buildError = err;
  RunBuildHooks(before);
}

void Command::RunBuildHooks(size_t firstAdded) const {
  Command* root = const_cast<Command*>(this)->Root();
  if (!root->rare_ || root->rare_->buildHooks.empty()) return;
  // A hook may add children of its own to the new commands; it never adds siblings here.
  std::vector<Command*> added;
  for (size_t i = firstAdded; i < children_.size(); ++i) added.push_back(children_[i].get());
  const auto hooks = root->rare_->buildHooks;
  for (Command* child : added) {
    for (const auto& hook : hooks) hook(*child);
  }
}

void Command::SetPendingCommands(const PendingCommands* source) {
  Rare& rare = MutableRare();
  rare.pending = source;
  rare.pendingBuilt.assign(source ? source->Count() : 0, false);
  pendingLeft_ = rare.pendingBuilt.size();
}

void Command::SetPendingCommands(std::unique_ptr<const PendingCommands> source) {
  SetPendingCommands(source.get());
  rare_->ownedPending = std::move(source);
}

void Command::BuildPendingChild(size_t i) const {
  auto* self = const_cast<Command*>(this);
  if (self->rare_->pendingBuilt[i]) return;
  self->rare_->pendingBuilt[i] = true;
  --pendingLeft_;
  const size_t before = children_.size();
  Error err = rare_->pending->Build(*self, i);
  Command* root = self->Root();
  if (err && (!root->rare_ || !root->rare_->buildError)) root->MutableRare().buildError = err;
  RunBuildHooks(before);
}

std::vector<std::pair<std::string_view, std::string_view>> Command::ListedChildren() const {
  if (lazyPending_) BuildPending();
  std::vector<std::pair<std::string_view, std::string_view>> out;
  for (const Command* c : BuiltCommands()) {
    if (c->IsAvailableCommand() || c->Name() == "help") out.emplace_back(c->Name(), c->Short());
  }
  if (pendingLeft_ == 0) return out;
  for (size_t i = 0; i < rare_->pendingBuilt.size(); ++i) {
    if (!rare_->pendingBuilt[i]) out.emplace_back(rare_->pending->Name(i), rare_->pending->Short(i));
  }
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

void Command::BuildAllPendingChildren() const {
  for (size_t i = 0; i < rare_->pendingBuilt.size() && pendingLeft_ > 0; ++i) BuildPendingChild(i);
}

bool Command::DropBuiltCommands() {
  if (rare_ && rare_->pending != nullptr) {
    const size_t built = rare_->pendingBuilt.size() - pendingLeft_;
    // Children of other origins, or a build that added none, would be lost or miscounted.
    if (built == 0 || children_.size() != built) return false;
    std::fill(rare_->pendingBuilt.begin(), rare_->pendingBuilt.end(), false);
    pendingLeft_ = rare_->pendingBuilt.size();
    children_.clear();
    sorted_.clear();
    sortedValid_ = true;
    helpCommand_ = nullptr;
    return true;
  }
  if (!rare_ || !rare_->lazyCommands || lazyPending_) return false;
  children_.clear();
  sorted_.clear();
  sortedValid_ = true;
  helpCommand_ = nullptr;
  lazyPending_ = true;
  return true;
}

void Command::AddBuildHook(std::function<void(Command&)> hook) { MutableRare().buildHooks.push_back(std::move(hook)); }

Error Command::BuildError() const {
  const Command* root = Root();
  return root->rare_ ? root->rare_->buildError : Error();
}

void Command::BuildAll() {
  for (Command* c : Commands()) c->BuildAll();
}

bool Command::IsAvailableCommand() const {
  if (hidden_) return false;
  if (parent_ && parent_->helpCommand_ == this) return false;
  return Runnable() || HasAvailableSubCommands();
}

bool Command::HasAvailableSubCommands() const {
  // Pending children are runnable commands, so available.
  if (pendingLeft_ > 0) return true;
  const auto& cs = Commands();
  return std::any_of(cs.begin(), cs.end(), [](const Command* c) { return c->IsAvailableCommand(); });
}

bool Command::IsAdditionalHelpTopicCommand() const {
  if (Runnable() || hidden_ || pendingLeft_ > 0) return false;
  if (lazyPending_) BuildPending();
  for (const auto& c : children_) {
    if (!c->IsAdditionalHelpTopicCommand()) return false;
  }
  return true;
}

bool Command::HasHelpSubCommands() const {
  if (lazyPending_) BuildPending();
  return std::any_of(children_.begin(), children_.end(),
                     [](const auto& c) { return c->IsAdditionalHelpTopicCommand(); });
}

size_t Command::ChildNamePadding() const {
  size_t longest = 11;
  for (const auto& c : children_) longest = std::max(longest, c->Name().size());
  if (pendingLeft_ > 0) {
    for (size_t i = 0; i < rare_->pendingBuilt.size(); ++i) {
      if (!rare_->pendingBuilt[i]) longest = std::max(longest, rare_->pending->Name(i).size());
    }
  }
  return longest;
}

size_t Command::CommandPathPadding() const {
  constexpr size_t kMin = 11;
  size_t longest = kMin;
  if (parent_) {
    for (const auto& c : parent_->children_) {
      if (c->IsAdditionalHelpTopicCommand()) longest = std::max(longest, c->CommandPath().size());
    }
  }
  return longest;
}

std::vector<std::string> Command::SuggestionsFor(std::string_view typed) const {
  std::vector<std::string> out;
  const std::string lowered = ToLowerASCII(typed);
  for (const Command* c : Commands()) {
    if (!c->IsAvailableCommand()) continue;
    const std::string_view name = c->Name();
    const bool near = Levenshtein(lowered, ToLowerASCII(name), TextUnit::kByte) <= kSuggestionDistance;
    const bool prefix = ToLowerASCII(name).starts_with(lowered);
    if (near || prefix) out.emplace_back(name);
  }
  return out;
}

// ---- flags ----

void Command::SetTreeCredentials(TreeCredentialTest test) { MutableRare().treeCredentials = std::move(test); }

void Command::SetFlagValueLister(const Flag* flag, ValueLister lister) {
  if (flag != nullptr) MutableRare().valueListers.emplace_back(flag, std::move(lister));
}

const Command::ValueLister* Command::FlagValueLister(const Flag* flag) const {
  const Command* root = Root();
  if (!root->rare_) return nullptr;
  for (const auto& [f, lister] : root->rare_->valueListers) {
    if (f == flag) return &lister;
  }
  return nullptr;
}

void Command::MergePersistentFlags() {
  const Command* root = Root();
  flags_.SetTreeCredentials(root->rare_ ? &root->rare_->treeCredentials : nullptr);
  size_t persistent = 0;
  for (const Command* c = this; c != nullptr; c = c->parent_) persistent += c->persistentFlags_.size();
  if (parentsFlags_ && mergedParent_ == parent_ && mergedPersistent_ == persistent) return;
  mergedParent_ = parent_;
  mergedPersistent_ = persistent;
  if (!parentsFlags_) parentsFlags_ = std::make_unique<FlagSet>(Name());
  for (Command* p = parent_; p != nullptr; p = p->parent_) parentsFlags_->AddFlagSet(p->persistentFlags_);
  flags_.AddFlagSet(persistentFlags_);
  flags_.AddFlagSet(*parentsFlags_);
}

FlagSet& Command::LocalFlags() {
  MergePersistentFlags();
  if (!localFlags_) localFlags_ = std::make_unique<FlagSet>(Name());
  auto addToLocal = [&](Flag& f) {
    // A flag of an ancestor counts as local only when this command shadows it with its own.
    if (localFlags_->Lookup(f.name) == nullptr && &f != parentsFlags_->Lookup(f.name)) localFlags_->AddFlag(&f);
  };
  for (Flag* f : flags_.Flags()) addToLocal(*f);
  for (Flag* f : persistentFlags_.Flags()) addToLocal(*f);
  return *localFlags_;
}

FlagSet& Command::InheritedFlags() {
  FlagSet& local = LocalFlags();
  if (!inheritedFlags_) inheritedFlags_ = std::make_unique<FlagSet>(Name());
  for (Flag* f : parentsFlags_->Flags()) {
    if (inheritedFlags_->Lookup(f->name) == nullptr && local.Lookup(f->name) == nullptr) inheritedFlags_->AddFlag(f);
  }
  return *inheritedFlags_;
}

Command::FlagLookup Command::FindFlag(std::string_view name) const {
  if (Flag* f = flags_.Lookup(name); f != nullptr && !Inherits(f)) return {f, false};
  if (Flag* f = persistentFlags_.Lookup(name)) return {f, false};
  for (const Command* p = parent_; p != nullptr; p = p->parent_) {
    if (Flag* f = p->persistentFlags_.Lookup(name)) return {f, true};
  }
  return {};
}

bool Command::Inherits(const Flag* f) const {
  // Merged sets share the ancestor's flag object, so the object tells where it came from.
  for (const Command* p = parent_; p != nullptr; p = p->parent_) {
    if (p->persistentFlags_.Lookup(f->name) == f) return true;
  }
  return false;
}

Error Command::ParseFlags(const Args& args) {
  if (disableFlagParsing_) return {};
  MergePersistentFlags();
  flags_.SetIgnoreUnknownFlags(ignoreUnknownFlags_);
  return flags_.Parse(args);
}

void Command::InitDefaultHelpFlag() {
  MergePersistentFlags();
  if (flags_.Lookup("help") != nullptr) return;
  std::string usage = "help for ";
  usage += Name().empty() ? std::string_view("this command") : Name();
  flags_.Bool("help", flags_.ShorthandLookup('h') ? "" : "h", false, usage);
}

Error Command::ValidateRequiredFlags() {
  if (disableFlagParsing_) return {};
  std::vector<std::string> missing;
  flags_.VisitAll([&](const Flag& f) {
    const std::vector<std::string>* mark = f.Annotation(kRequiredFlagAnnotation);
    if (mark && !mark->empty() && (*mark)[0] == "true" && !f.changed) missing.push_back(f.name);
  });
  if (missing.empty()) return {};
  return NewError("required flag(s) \"" + JoinList(missing, "\", \"") + "\" not set");
}

FlagErrorFunc Command::GetFlagErrorFunc() const {
  for (const Command* c = this; c != nullptr; c = c->parent_) {
    if (c->flagErrorFunc_) return c->flagErrorFunc_;
  }
  return [](Command&, const Error& err) { return err; };
}

// ---- lookup ----

Args Command::StripFlags(const Args& args) {
  Args commands;
  if (args.empty()) return commands;
  MergePersistentFlags();
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& s = args[i];
    if (s == "--") break;
    // A credential word and the words it hides are never command words, whatever their spelling.
    if (flags_.IsCredentialWord(s, CredentialScope::kOwn)) {
      i += flags_.HiddenAfter(args, i, CredentialScope::kOwn);
      continue;
    }
    if (TakesNextArgument(args, i, flags_)) {
      // A value at the very end leaves nothing to look at.
      if (args.size() - i - 1 <= 1) break;
      ++i;
      continue;
    }
    if (!s.empty() && s[0] != '-') commands.push_back(s);
  }
  return commands;
}

Args Command::ArgsMinusFirst(const Args& args, std::string_view word) {
  if (args.empty()) return args;
  MergePersistentFlags();
  for (size_t pos = 0; pos < args.size(); ++pos) {
    const std::string& s = args[pos];
    if (s == "--") break;
    if (flags_.IsCredentialWord(s, CredentialScope::kOwn)) {
      pos += flags_.HiddenAfter(args, pos, CredentialScope::kOwn);
      continue;
    }
    if (TakesNextArgument(args, pos, flags_)) {
      ++pos;
      continue;
    }
    if (!s.starts_with("-") && s == word) {
      Args out;
      out.reserve(args.size() - 1);
      out.insert(out.end(), args.begin(), args.begin() + static_cast<std::ptrdiff_t>(pos));
      out.insert(out.end(), args.begin() + static_cast<std::ptrdiff_t>(pos) + 1, args.end());
      return out;
    }
  }
  return args;
}

Command* Command::FindChild(std::string_view word) {
  if (lazyPending_) BuildPending();
  for (const auto& c : children_) {
    if (c->Name() == word || c->HasAlias(word)) return c.get();
  }
  if (pendingLeft_ == 0) return nullptr;
  const PendingCommands& pending = *rare_->pending;
  for (size_t i = 0; i < rare_->pendingBuilt.size(); ++i) {
    if (rare_->pendingBuilt[i]) continue;
    const auto aliases = pending.Aliases(i);
    if (pending.Name(i) != word && std::find(aliases.begin(), aliases.end(), word) == aliases.end()) continue;
    const size_t before = children_.size();
    BuildPendingChild(i);
    for (size_t k = before; k < children_.size(); ++k) {
      if (children_[k]->Name() == word || children_[k]->HasAlias(word)) return children_[k].get();
    }
    return nullptr;
  }
  return nullptr;
}

Command* Command::FindNext(std::string_view word) {
  Command* c = FindChild(word);
  if (c != nullptr) c->calledAs_ = word;
  return c;
}

Command::Found Command::Find(const Args& args) {
  Command* cmd = this;
  Args rest = args;
  for (;;) {
    const Args words = cmd->StripFlags(rest);
    if (words.empty()) break;
    Command* next = cmd->FindNext(words[0]);
    if (!next) break;
    rest = cmd->ArgsMinusFirst(rest, words[0]);
    cmd = next;
  }
  Error err;
  if (!cmd->args_) err = UnknownCommandOfRoot(*cmd, cmd->StripFlags(rest));
  return {cmd, std::move(rest), std::move(err)};
}

bool Command::HidesWord(std::string_view word) {
  MergePersistentFlags();
  const Args& argv = Root()->argv_;
  for (size_t i = 0; i < argv.size(); ++i) {
    if (argv[i] == word && flags_.HidesArgument(argv, i)) return true;
  }
  return false;
}

// ---- execution ----

Error Command::ValidateArgs(const Args& args) {
  if (!args_) return ArbitraryArgs(*this, args);
  return args_(*this, args);
}

Executed Command::ExecuteContextC(Context ctx) {
  SetContext(std::move(ctx));
  return ExecuteC();
}

Executed Command::ExecuteC() {
  if (parent_) return Root()->ExecuteC();
  InitDefaultHelpCmd();
  InitDefaultCompletionCmd();
  const Args& args = argv_;
  if (!args.empty() && (args[0] == "__complete" || args[0] == "__completeNoDesc")) AddCompleteCmd();

  Found found = Find(args);
  // A command that could not be built must not run half-built.
  if (!found.error) found.error = BuildError();
  if (found.error) {
    Command* c = found.command ? found.command : this;
    if (!c->silenceErrors_) {
      c->ErrOrStderr() << "Error: " << found.error.Text() << "\n"
                       << "Run '" << c->CommandPath() << " --help' for usage.\n";
    }
    return {c, found.error};
  }
  Command* cmd = found.command;
  if (cmd->calledAs_.empty()) cmd->calledAs_ = cmd->Name();
  if (!cmd->hasCtx_) cmd->ctx_ = ctx_;

  Error err = cmd->ExecuteOne(found.args);
  if (!err) return {cmd, {}};
  // A help request is an answer, not a failure, whatever the silence switches say.
  if (Is(err, ErrHelp())) {
    cmd->GetHelpFunc()(*cmd, args);
    return {cmd, {}};
  }
  if (!cmd->silenceErrors_ && !silenceErrors_) ErrOrStderr() << "Error: " << err.Text() << "\n";
  if (!cmd->silenceUsage_ && !silenceUsage_) OutOrStderr() << cmd->UsageString() << "\n";
  return {cmd, err};
}

Error Command::ExecuteOne(const Args& args) {
  InitDefaultHelpFlag();
  if (Error err = ParseFlags(args)) return GetFlagErrorFunc()(*this, err);
  if (const Flag* help = flags_.Lookup("help"); help && help->BoolValue()) return ErrHelp();
  if (!Runnable()) return ErrHelp();

  const Args positional = disableFlagParsing_ ? args : flags_.Args();
  if (Error err = ValidateArgs(positional)) return err;

  // Each hook is copied before it runs, so that a hook may replace hooks without destroying itself.
  for (Command* p = this; p != nullptr; p = p->parent_) {
    if (!p->rare_) continue;
    if (p->rare_->persistentPreRunE) {
      RunEFunc fn = p->rare_->persistentPreRunE;
      if (Error err = fn(*this, positional)) return err;
      break;
    }
    if (p->rare_->persistentPreRun) {
      RunFunc fn = p->rare_->persistentPreRun;
      fn(*this, positional);
      break;
    }
  }
  if (preRunE_) {
    RunEFunc fn = preRunE_;
    if (Error err = fn(*this, positional)) return err;
  } else if (rare_ && rare_->preRun) {
    RunFunc fn = rare_->preRun;
    fn(*this, positional);
  }
  if (Error err = ValidateRequiredFlags()) return err;
  if (runE_) {
    RunEFunc fn = runE_;
    if (Error err = fn(*this, positional)) return err;
  } else {
    RunFunc fn = rare_->run;  // Runnable() holds
    fn(*this, positional);
  }
  if (rare_ && rare_->postRunE) {
    RunEFunc fn = rare_->postRunE;
    if (Error err = fn(*this, positional)) return err;
  } else if (rare_ && rare_->postRun) {
    RunFunc fn = rare_->postRun;
    fn(*this, positional);
  }
  for (Command* p = this; p != nullptr; p = p->parent_) {
    if (!p->rare_) continue;
    if (p->rare_->persistentPostRunE) {
      RunEFunc fn = p->rare_->persistentPostRunE;
      if (Error err = fn(*this, positional)) return err;
      break;
    }
    if (p->rare_->persistentPostRun) {
      RunFunc fn = p->rare_->persistentPostRun;
      fn(*this, positional);
      break;
    }
  }
  return {};
}

// ---- help and usage functions ----

void Command::SetHelpFunc(HelpFunc fn) { MutableRare().helpFunc = std::move(fn); }

HelpFunc Command::GetHelpFunc() const {
  for (const Command* c = this; c != nullptr; c = c->parent_) {
    if (c->rare_ && c->rare_->helpFunc) return c->rare_->helpFunc;
  }
  return [](Command& cmd, const Args&) {
    cmd.InitDefaultHelpFlag();
    cmd.OutOrStdout() << cmd.HelpText();
  };
}

UsageFunc Command::GetUsageFunc() const {
  return [](Command& cmd) -> Error {
    cmd.OutOrStderr() << cmd.UsageText();
    return {};
  };
}

const UsageTemplate* Command::GetUsageTemplate() const {
  for (const Command* c = this; c != nullptr; c = c->parent_) {
    if (c->rare_ && c->rare_->usageTemplate) return c->rare_->usageTemplate.get();
  }
  return nullptr;
}

// ---- output ----

std::ostream& Command::OutOrStdout() const {
  for (const Command* c = this; c != nullptr; c = c->parent_) {
    if (c->out_) return *c->out_;
  }
  return std::cout;
}

std::ostream& Command::OutOrStderr() const {
  for (const Command* c = this; c != nullptr; c = c->parent_) {
    if (c->out_) return *c->out_;
  }
  return std::cerr;
}

std::ostream& Command::ErrOrStderr() const {
  for (const Command* c = this; c != nullptr; c = c->parent_) {
    if (c->err_) return *c->err_;
  }
  return std::cerr;
}

}  // namespace vorn::cmdline
