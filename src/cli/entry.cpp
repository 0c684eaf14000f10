// One process's dispatch: build the tree, decide agent mode, run the command line (or the explorer), and
// hand every failure to the error renderer; plus the `explore` command and the explorer hand-off arguments.
#include <algorithm>
#include <string>
#include <vector>

#include "base/process.h"
#include "base/stdout.h"
#include "base/version.h"
#include "cli/cli.h"
#include "cli/mcp.h"
#include "cli/render.h"
#include "explorer/explorer.h"
#include "flagutil/flags.h"
#include "flagutil/runsettings.h"
#include "interactive/decision.h"
#include "output/errors.h"
#include "output/mode.h"
#include "settings/globalflags.h"
#include "tui/style.h"
#include "usage/usage.h"

namespace vorn::cli {

// Set by the entry point from the build's strings before anything runs, and only read after.
std::string Version(kVersion);
std::string BuildTime;
std::string Commit;

namespace {

// The full-screen explorer; its choice runs on a fresh tree, so nothing parsed in the first one leaks in
// except what the hand-off arguments carry.
Error runExplorer(cmdline::Command& root) {
  auto words = explorer::Run(root, Version);
  if (!words) return words.error();
  if (words->empty()) return {};
  auto fresh = NewRootCommand(ToolServerOf(root));
  if (!fresh) return fresh.error();
  flagutil::KeepSources(**fresh, flagutil::SourcesOf(root));
  flagutil::KeepProcess(**fresh, flagutil::ProcessOf(root));
  return ExecuteRoot(cmdline::Context(), **fresh, ExplorerHandoffArgs(root, *words));
}

constexpr std::string_view kVersionFlag = "version";

bool IsVersionWord(const std::string& word) { return word == "--version" || word == "-V"; }

// `vorn --version` (or -V), with nothing but global flags beside it, is `vorn version` with those flags: the same
// output in the same form, the same exit code. The words are judged as the root's parse judges them, so a --version
// that is another flag's value stays that value; after a command, or beside anything the root refuses, the words are
// left as they are, for the refusal they always met.
std::vector<std::string> VersionFlagAsCommand(const std::vector<std::string>& args) {
  if (std::none_of(args.begin(), args.end(), IsVersionWord)) return args;
  cmdline::FlagSet fs("version");
  fs.SetInterspersed(true);
  flagutil::DefineGlobalFlags(fs);
  fs.Bool(kVersionFlag, "V", false, "");
  if (fs.Parse(args) || !fs.Changed(kVersionFlag) || !fs.Lookup(kVersionFlag)->BoolValue() || !fs.Args().empty()) {
    return args;
  }
  std::vector<std::string> out = {std::string(kVersionFlag)};
  for (const std::string& word : args) {
    if (!IsVersionWord(word)) out.push_back(word);
  }
  return out;
}

bool RootBool(cmdline::Command& root, std::string_view name) {
  const cmdline::Flag* f = root.PersistentFlags().Lookup(name);
  return f != nullptr && f->BoolValue();
}

}  // namespace

bool shouldAutoExplore(const std::vector<std::string>& args, const settings::RunSettings& run,
                       const ProcessEnv& process) {
  // A dumb terminal cannot show the full screen: the root's help stands in, as off a terminal.
  return args.empty() && process.Draws(0) && process.Draws(1) && !output::IsAgentMode(run);
}

Error Execute(const std::vector<std::string>& args, config::Sources& env, const ProcessEnv& process,
              const ToolServer* toolServer) {
  usage::SetProgramVersion(Version);
  // The prompts, forms and explorer use only the colours the terminal shows, and none under NO_COLOR.
  tui::SetColorProfile(tui::DetectColorProfile(process.vars));
  auto root = NewRootCommand(toolServer);
  if (!root) return root.error();
  flagutil::KeepSources(**root, env);
  flagutil::KeepProcess(**root, process);
  return ExecuteRoot(cmdline::Context(), **root, args);
}

Error ExecuteRoot(const cmdline::Context& ctx, cmdline::Command& root, const std::vector<std::string>& given) {
  const std::vector<std::string> args = VersionFlagAsCommand(given);
  cmdline::Command::Found found = root.Find(args);
  const bool lookupFailed = static_cast<bool>(found.error) || found.command == nullptr;
  cmdline::Command* target = lookupFailed ? &root : found.command;
  // The settings before the parse, for the errors the parse itself raises: the early pass and the environment (the
  // configuration counts only once the pre-run hook has loaded it). The hook resolves them again from the parsed
  // command.
  flagutil::EarlyPass early = flagutil::PreparseRenderingFlags(target, args);
  flagutil::KeepRunSettings(
      root, flagutil::ResolveRunSettings(early, nullptr, flagutil::ReadRunMarkers(flagutil::ProcessOf(root).vars),
                                         flagutil::ReadRunConfiguration(flagutil::SourcesOf(root))));
  flagutil::KeepEarlyPass(root, std::move(early));
  // With nothing to parse, agent mode is the environment's.
  if (shouldAutoExplore(args, flagutil::RunSettingsOf(root), flagutil::ProcessOf(root))) return runExplorer(root);

  root.SetArgs(args);
  cmdline::Executed done = root.ExecuteContextC(ctx);
  Error err = done.error;
  if (err && lookupFailed) err = flagutil::WithCLIValidation(err);
  // The outcome is told in the form the parsed flags ask for; a run that ended before anything resolved them (a
  // local answer such as help, a failure of the parse or of the argument check) resolves them here.
  if (done.command != nullptr) flagutil::ParsedRunSettings(*done.command);
  // Short outputs sit in the buffer until now: a failure to write them is the command's failure, told in the form
  // every error of the command takes. A command that failed already keeps its own error, the one a reader of the
  // structured forms gets.
  if (Error lost = FlushStandardOutput(); lost && !err) err = lost;
  return output::CLIError(OutputTarget(done.command != nullptr ? *done.command : root), err);
}

std::vector<std::string> ExplorerHandoffArgs(cmdline::Command& root, const std::vector<std::string>& words) {
  std::vector<std::string> out;
  out.emplace_back(RootBool(root, settings::flag::kNoInteractive) ? "--no-interactive" : "--interactive");
  // Every global flag the user gave travels in the "--name=value" form, so that a value beginning with a dash
  // stays a value; each entry of a list flag (-H) travels as its own occurrence.
  for (const cmdline::Flag* f : root.PersistentFlags().InDefinitionOrder()) {
    if (!f->changed || f->name == settings::flag::kInteractive || f->name == settings::flag::kNoInteractive) continue;
    if (f->IsList()) {
      for (const std::string& v : f->StringArrayValue()) out.push_back("--" + f->name + "=" + v);
    } else {
      out.push_back("--" + f->name + "=" + f->ValueString());
    }
  }
  out.insert(out.end(), words.begin(), words.end());
  return out;
}

void initExploreCmd(cmdline::Command& root) {
  auto cmd = std::make_unique<cmdline::Command>("explore", "Interactively browse and run commands");
  cmd->SetLong(
      "Launch an interactive command explorer to browse available commands, view their descriptions and flags, and "
      "execute them.");
  cmd->SetArgsCheck(cmdline::ArbitraryArgs);
  cmd->SetRunE([](cmdline::Command& self, const cmdline::Args&) -> Error {
    cmdline::Command& top = *self.Root();
    if (output::IsAgentMode(flagutil::RunSettingsOf(self))) {
      top.SetOut(&self.OutOrStdout());
      return top.Help();
    }
    if (Error err = interactive::Resolve(&self).ValidateDirectExplore()) return err;
    return runExplorer(top);
  });
  root.AddCommand(std::move(cmd));
}

}  // namespace vorn::cli
