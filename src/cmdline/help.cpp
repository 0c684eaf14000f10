// Help and usage texts of a command, and the "help [command]" command.
#include <sstream>

#include "base/gofmt.h"
#include "base/secrets.h"
#include "base/strings.h"
#include "base/utf8.h"
#include "cmdline/command.h"

namespace vorn::cmdline {

namespace {

// A list of words as Go prints it with %#q: [`a` `b`], double quotes where back quotes cannot stand.
std::string BackquotedList(const Args& args) {
  std::string out = "[";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) out += ' ';
    out += CanBackquote(args[i]) ? "`" + args[i] + "`" : Quote(args[i]);
  }
  return out + "]";
}

}  // namespace

Error Command::Help() {
  GetHelpFunc()(*this, {});
  return {};
}

Error Command::Usage() { return GetUsageFunc()(*this); }

// Runs the usage function with both of the command's streams pointed at one buffer, so the text
// keeps the order it was written in.
std::string Command::UsageString() {
  std::ostream* savedOut = out_;
  std::ostream* savedErr = err_;
  std::ostringstream buffer;
  out_ = &buffer;
  err_ = &buffer;
  (void)Usage();
  // The buffer dies with this call, so neither stream may still point at it afterwards.
  out_ = savedOut;
  err_ = savedErr;
  return buffer.str();
}

std::string Command::HelpText() {
  MergePersistentFlags();
  std::string out;
  const std::string& text = long_.empty() ? short_ : long_;
  const bool usage = Runnable() || HasSubCommands();
  // A help topic is its text alone.
  if (!text.empty()) out += std::string(TrimRightSpace(text)) + (usage ? "\n\n" : "\n");
  // Goes through the usage function, so a command that replaces it changes the end of its help
  // too.
  if (usage) out += UsageString();
  return out;
}

std::string Command::UsageText() {
  MergePersistentFlags();
  const UsageTemplate* tmpl = GetUsageTemplate();
  const bool subcommands = HasAvailableSubCommands();

  // Each section brings its own leading line breaks and ends without one, so a skipped section
  // leaves no gap.
  std::string out = "Usage:";
  if (Runnable()) out += "\n  " + UseLine();
  if (subcommands) out += "\n  " + CommandPath() + " [command]";
  if (!aliases_.empty()) out += "\n\nAliases:\n  " + NameAndAliases();
  if (!example_.empty()) out += "\n\nExamples:\n" + example_;
  if (subcommands) {
    out += "\n\nAvailable Commands:";
    const size_t padding = ChildNamePadding();
    for (const auto& [name, shortHelp] : ListedChildren()) {
      out += "\n  " + utf8::PadRunes(name, padding) + " " + std::string(shortHelp);
    }
  }
  if (FlagSet& local = LocalFlags(); local.size() != 0) {
    out += "\n\n";
    // A template's function replaces the heading as well as the list. Trailing white space is cut
    // because the next section starts with its own blank line.
    out += TrimRightSpace(tmpl && tmpl->localFlags ? tmpl->localFlags(local) : "Flags:\n" + local.FlagUsages());
  }
  if (FlagSet& inherited = InheritedFlags(); inherited.size() != 0) {
    out += "\n\n";
    out += TrimRightSpace(tmpl && tmpl->inheritedFlags ? tmpl->inheritedFlags(inherited)
                                                       : "Global Flags:\n" + inherited.FlagUsages());
  }
  if (HasHelpSubCommands()) {
    out += "\n\nAdditional help topics:";
    // Children still to be built are commands, never topics.
    for (const Command* c : BuiltCommands()) {
      if (c->IsAdditionalHelpTopicCommand()) {
        out += "\n  " + utf8::PadRunes(c->CommandPath(), c->CommandPathPadding()) + " " + c->Short();
      }
    }
  }
  if (subcommands) {
    out += "\n\nUse \"" + CommandPath() + " [command] --help\" for more information about a command.";
    // Appended with nothing in between, so the hook's text must begin with its own line break if
    // it wants one.
    if (tmpl && tmpl->afterPointer) out += tmpl->afterPointer(*this);
  }
  out += "\n";
  // The footer decides its own spacing: every line break at the end is dropped first, so a footer
  // "\nX" starts on the next line and the output then ends without a line break.
  if (tmpl && !tmpl->footer.empty()) {
    while (!out.empty() && out.back() == '\n') out.pop_back();
    out += tmpl->footer;
  }
  return out;
}

// Does nothing while the command has no subcommands, so call it once they are added; calling it
// again adds no second help command.
void Command::InitDefaultHelpCmd() {
  if (!HasSubCommands() || helpCommand_ != nullptr) return;
  auto help = std::make_unique<Command>("help [command]", "Help about any command");
  help->SetLong("Help provides help for any command in the application.\nSimply type " + std::string(Name()) +
                " help [path to command] for full details.");
  // Captures nothing and finds the root when it runs, so it searches the tree as it stands then.
  help->SetRun([](Command& self, const Args& args) {
    Found found = self.Root()->Find(args);
    if (found.command == nullptr || found.error) {
      // A topic typed right after a credential flag may be the key itself.
      Args shown = args;
      for (std::string& word : shown) {
        if (self.HidesWord(word)) word = std::string(kRedactedValue);
      }
      self.OutOrStderr() << "Unknown help topic " << BackquotedList(shown) << "\n";
      (void)self.Root()->Usage();
      return;
    }
    // Must come before Help, since the usage text lists the flags the command has at that moment.
    found.command->InitDefaultHelpFlag();
    (void)found.command->Help();
  });
  // The tree takes ownership; the pointer kept here is what stops a second registration.
  helpCommand_ = AddCommand(std::move(help));
}

}  // namespace vorn::cmdline
