// The root command: the global flags with their help groups, the command groups in their fixed order,
// the local commands, the persistent pre-run hook every command passes through, and the interceptors.
#include <string>
#include <string_view>

#include "base/gofmt.h"
#include "cli/cli.h"
#include "cli/group.h"
#include "cli/mcp.h"
#include "cli/render.h"
#include "flagutil/flags.h"
#include "flagutil/runsettings.h"
#include "interactive/intercept.h"
#include "settings/globalflags.h"
#include "usage/usage.h"

namespace vorn::cli {

namespace {

Error PersistentPreRun(cmdline::Command& cmd, const cmdline::Args&) {
  if (usage::UsageRequested(&cmd)) return {};
  if (Error err = flagutil::ValidateEnumFlag(cmd, settings::flag::kOutputFormat, settings::kOutputFormats)) return err;
  if (Error err = flagutil::ValidateEnumFlag(cmd, settings::flag::kColor, settings::kColorModes)) return err;
  // A missing profile is selected as an empty one, and a name that is none selects nothing.
  const bool anyProfile = cmd.Annotation(kAnyProfileAnnotation) != nullptr;
  if (Error err = flagutil::SelectProfile(cmd, anyProfile || cmd.Annotation(kCreatesProfileAnnotation) != nullptr);
      err && !anyProfile) {
    return err;
  }
  if (Error err = flagutil::SourcesOf(cmd).Load()) return err;
  flagutil::ResolveParsedRunSettings(cmd);
  return {};
}

// The command groups of the tables, each built when a run names it, and after them the tool server's command, whose
// flags (every operation's own credential among them) only its runs and its help need.
class RootGroups final : public cmdline::PendingCommands {
 public:
  size_t Count() const override { return CommandGroups().size() + 1; }
  std::string_view Name(size_t i) const override { return IsMcp(i) ? kMcpCommand : CommandGroups()[i]->Name; }
  std::span<const std::string_view> Aliases(size_t i) const override {
    if (IsMcp(i)) return {};
    return CommandGroups()[i]->Aliases;
  }
  std::string_view Short(size_t i) const override { return IsMcp(i) ? kMcpShort : CommandGroups()[i]->Short; }
  Error Build(cmdline::Command& parent, size_t i) const override {
    if (IsMcp(i)) {
      initMcpCmd(parent);
      return {};
    }
    const GroupDesc& group = *CommandGroups()[i];
    if (Error err = InitGroup(parent, group)) return Errorf("init %s: %w", group.Name, err);
    return {};
  }

 private:
  static bool IsMcp(size_t i) { return i == CommandGroups().size(); }
};

const RootGroups kRootGroups;

// The commands that work whatever profile the shell names.
void MarkAnyProfile(cmdline::Command& root) {
  if (cmdline::Command* help = root.HelpCommand()) help->SetAnnotation(kAnyProfileAnnotation, "true");
  if (cmdline::Command* version = root.FindChild("version")) version->SetAnnotation(kAnyProfileAnnotation, "true");
  if (cmdline::Command* completion = root.FindChild("completion")) {
    completion->SetAnnotation(kAnyProfileAnnotation, "true");
    for (cmdline::Command* shell : completion->BuiltCommands()) shell->SetAnnotation(kAnyProfileAnnotation, "true");
  }
}

}  // namespace

Error GroupRun(cmdline::Command& cmd, const cmdline::Args&) {
  if (usage::UsageRequested(&cmd)) return usage::EmitSchema(cmd, cmd.OutOrStdout());
  return cmd.Help();
}

Result<std::unique_ptr<cmdline::Command>> NewRootCommand(const ToolServer* toolServer) {
  auto root =
      std::make_unique<cmdline::Command>("vorn", "DU-RIV API: Fine-Grained Authorization API for LLM resources");
  root->SetLong(
      "DU-RIV API: Fine-Grained Authorization API for LLM resources. Caller identity is derived from a validated "
      "exchange JWT and propagated by the gateway.");
  root->SetSilenceErrors(true);
  root->SetSilenceUsage(true);
  root->SetRunE(GroupRun);
  root->SetPersistentPreRunE(PersistentPreRun);

  if (toolServer != nullptr) KeepToolServer(*root, *toolServer);
  root->SetPendingCommands(&kRootGroups);
  initConfigureCmd(*root);
  initWhoamiCmd(*root);
  if (Error err = initVersionCmd(*root)) return Fail(Errorf("init version: %w", err));
  if (Error err = initAuthCmd(*root)) return Fail(Errorf("init auth: %w", err));
  initExploreCmd(*root);
  initHelpTopics(*root);

  // Answered before the parse (as the version command); defined here so that help, usage and completion tell of it.
  root->Flags().Bool("version", "V", false, "Print the version and the commit of this build (as vorn version does)");
  flagutil::DefineGlobalFlags(root->PersistentFlags());
  flagutil::SetCredentialLister(&ListTreeCredentialFlags);
  root->SetTreeCredentials(flagutil::IsTreeCredentialFlag);
  root->SetUsageTemplate(groupedUsageTemplate());
  root->InitDefaultHelpCmd();
  root->InitDefaultCompletionCmd();
  MarkAnyProfile(*root);
  root->SetFlagValueLister(root->PersistentFlags().Lookup(settings::flag::kProfile), [&root = *root] {
    return flagutil::SourcesOf(root).ListProfiles();
  });

  // Each interceptor wraps what the previous one installed: error handling ends outermost, the usage check
  // next, prompting innermost. A group's commands are built when the group is first named; they get the
  // same wrapping then.
  const auto intercept = [](cmdline::Command& cmd) {
    interactive::Intercept(cmd);
    usage::Intercept(cmd);
    InstallErrorHandling(cmd);
  };
  intercept(*root);
  root->AddBuildHook(intercept);
  return root;
}

}  // namespace vorn::cli
