// The root command: the global flags with their help groups, the command groups in their fixed order,
// the local commands, the persistent pre-run hook every command passes through, and the interceptors.
#include <string>
#include <string_view>

#include "base/gofmt.h"
#include "cli/cli.h"
#include "cli/group.h"
#include "config/config.h"
#include "flagutil/body.h"
#include "flagutil/flags.h"
#include "interactive/intercept.h"
#include "output/errors.h"
#include "output/mode.h"
#include "usage/usage.h"

namespace vorn::cli {

namespace {

enum class GlobalKind { kString, kBool, kStringArray };

struct GlobalFlag {
  std::string_view name;
  std::string_view shorthand;
  GlobalKind kind;
  std::string_view defString;
  bool defBool;
  std::string_view usage;
};

constexpr std::string_view kOutputFormatHelp = "Specify the output format. Options: pretty, json, yaml, table, toon.";

// Registration order; the listing sorts by name.
constexpr GlobalFlag kGlobalFlags[] = {
    {"output-format", "o", GlobalKind::kString, "pretty", false, kOutputFormatHelp},
    {"color", "", GlobalKind::kString, "auto", false,
     "Control colored output: auto (color when output is a TTY), always, or never. Respects NO_COLOR and "
     "FORCE_COLOR env vars."},
    {"jq", "q", GlobalKind::kString, "", false,
     "Filter and transform output using a jq expression (e.g., '.name', '.items[] | .id')"},
    {"raw-output", "", GlobalKind::kBool, "", false,
     "Write --jq string results as raw text instead of JSON strings (like jq -r); non-string results stay JSON"},
    {"server-url", "", GlobalKind::kString, "", false, "Override the default server URL"},
    {"server", "", GlobalKind::kString, "", false,
     "Select a server by index (for indexed servers) or name (for named servers)"},
    {"header", "H", GlobalKind::kStringArray, "", false,
     "Set a custom HTTP request header (format: \"Key: Value\"). Can be specified multiple times."},
    {"include-headers", "", GlobalKind::kBool, "", false, "Include HTTP response headers in the output"},
    {"timeout", "", GlobalKind::kString, "", false, "HTTP request timeout (e.g., 30s, 5m, 100ms)"},
    {"interactive", "", GlobalKind::kBool, "", true,
     "Prompt for missing inputs and open guided configure/auth forms (forms fall back to line prompts on stdin "
     "off-TTY)"},
    {"no-interactive", "", GlobalKind::kBool, "", false,
     "Disable all interactive features (auto-prompting, explorer auto-launch, TUI forms)"},
    {"usage", "", GlobalKind::kBool, "", false, "Print the CLI Usage schema in KDL format"},
    {"dry-run", "", GlobalKind::kBool, "", false,
     "Preview API requests without sending them (no network, no OS keychain). Human preview on stderr; with -o json "
     "or --jq, one JSON object per request on stdout. Local mutation commands (auth login, auth logout and "
     "configure) make no request: they skip prompts and writes and report a no-op (stderr, or one JSON object on "
     "stdout in the machine form)"},
    {"debug", "d", GlobalKind::kBool, "", false, "Log request and response diagnostics to stderr"},
    {"agent-mode", "", GlobalKind::kBool, "", false,
     "Enable structured errors and default TOON output for AI coding agents. Automatically enabled when a known "
     "agent environment is detected (CLAUDECODE, CURSOR_AGENT, etc.). Use --agent-mode=false to disable."},
    {"bearer-auth", "", GlobalKind::kString, "", false,
     "Gateway auth: send `Authorization: Bearer <vorn-api-key>`. For multi-user server-side integrations, you can "
     "also send `X-On-Behalf-Of: <external-user-id>`."},
};

struct HelpGroup {
  std::string_view flag;
  std::string_view group;
};

constexpr HelpGroup kHelpGroups[] = {
    {"bearer-auth", "Authentication"},
    {"output-format", "Output"},
    {"color", "Output"},
    {"raw-output", "Output"},
    {"jq", "Output"},
    {"include-headers", "Output"},
    {"interactive", "Output"},
    {"no-interactive", "Output"},
    {"server-url", "Server"},
    {"server", "Server"},
    {"header", "Network"},
    {"timeout", "Network"},
    {"usage", "Diagnostics"},
    {"dry-run", "Diagnostics"},
    {"debug", "Diagnostics"},
    {"agent-mode", "Diagnostics"},
};

void DefineGlobalFlags(cmdline::Command& root) {
  cmdline::FlagSet& flags = root.PersistentFlags();
  for (const GlobalFlag& g : kGlobalFlags) {
    switch (g.kind) {
      case GlobalKind::kString:
        flags.String(g.name, g.shorthand, g.defString, g.usage);
        break;
      case GlobalKind::kBool:
        flags.Bool(g.name, g.shorthand, g.defBool, g.usage);
        break;
      case GlobalKind::kStringArray:
        flags.StringArray(g.name, g.shorthand, {}, g.usage);
        break;
    }
  }
  for (const HelpGroup& h : kHelpGroups) {
    (void)flags.SetAnnotation(h.flag, "mintforge:group", {h.group});
  }
}

Error PersistentPreRun(cmdline::Command& cmd, const cmdline::Args&) {
  if (usage::UsageRequested(&cmd)) return {};
  if (Error err = flagutil::ValidateEnumFlag(cmd, "output-format", kOutputFormats)) return err;
  if (Error err = flagutil::ValidateEnumFlag(cmd, "color", kColorModes)) return err;
  if (Error err = config::Init("vorn", "VORN")) return err;
  output::InitAgentMode(cmd);
  flagutil::SetStdinReadDeadline(output::IsAgentMode());
  return {};
}

// The command groups of the tables, each built when a run names it.
class RootGroups final : public cmdline::PendingCommands {
 public:
  size_t Count() const override { return CommandGroups().size(); }
  std::string_view Name(size_t i) const override { return CommandGroups()[i]->Name; }
  std::span<const std::string_view> Aliases(size_t i) const override { return CommandGroups()[i]->Aliases; }
  std::string_view Short(size_t i) const override { return CommandGroups()[i]->Short; }
  Error Build(cmdline::Command& parent, size_t i) const override {
    const GroupDesc& group = *CommandGroups()[i];
    if (Error err = InitGroup(parent, group)) return Errorf("init %s: %w", group.Name, err);
    return {};
  }
};

const RootGroups kRootGroups;

}  // namespace

Error GroupRun(cmdline::Command& cmd, const cmdline::Args&) {
  if (usage::UsageRequested(&cmd)) return usage::EmitSchema(cmd, cmd.OutOrStdout());
  return cmd.Help();
}

Result<std::unique_ptr<cmdline::Command>> NewRootCommand() {
  auto root =
      std::make_unique<cmdline::Command>("vorn", "DU-RIV API: Fine-Grained Authorization API for LLM resources");
  root->SetLong(
      "DU-RIV API: Fine-Grained Authorization API for LLM resources. Caller identity is derived from a validated "
      "exchange JWT and propagated by the gateway.");
  root->SetSilenceErrors(true);
  root->SetSilenceUsage(true);
  root->SetRunE(GroupRun);
  root->SetPersistentPreRunE(PersistentPreRun);

  root->SetPendingCommands(&kRootGroups);
  initConfigureCmd(*root);
  initWhoamiCmd(*root);
  if (Error err = initVersionCmd(*root)) return Fail(Errorf("init version: %w", err));
  if (Error err = initAuthCmd(*root)) return Fail(Errorf("init auth: %w", err));
  initExploreCmd(*root);

  DefineGlobalFlags(*root);
  root->SetUsageTemplate(groupedUsageTemplate());
  root->InitDefaultHelpCmd();
  root->InitDefaultCompletionCmd();

  // Each interceptor wraps what the previous one installed: error handling ends outermost, the usage check
  // next, prompting innermost. A group's commands are built when the group is first named; they get the
  // same wrapping then.
  const auto intercept = [](cmdline::Command& cmd) {
    interactive::Intercept(cmd);
    usage::Intercept(cmd);
    output::InstallErrorHandling(cmd);
  };
  intercept(*root);
  root->AddBuildHook(intercept);
  return root;
}

}  // namespace vorn::cli
