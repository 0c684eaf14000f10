// The resolution of a run's settings: the early pass over the raw arguments, then the parsed command line with the
// environment and configuration values it falls back to.
#include "flagutil/runsettings.h"

#include <cstdlib>

#include "base/strings.h"
#include "cmdline/flag.h"
#include "config/config.h"
#include "flagutil/flags.h"
#include "settings/globalflags.h"
#include "settings/settings.h"

namespace vorn::flagutil {
namespace {

namespace flag = settings::flag;

// Whether the environment has been consulted for agent mode, or an explicit --agent-mode made that moot.
bool agentModeResolved = false;

// Declares a string flag in the throw-away set: a name already there is skipped, a shorthand already taken is
// dropped.
void DeclareStringFlag(cmdline::FlagSet& fs, std::string_view name, std::string_view shorthand,
                       std::string_view noOptDefVal) {
  if (fs.Lookup(name)) return;
  if (!shorthand.empty() && fs.ShorthandLookup(shorthand)) shorthand = {};
  cmdline::Flag* f = fs.String(name, shorthand, "", "");
  f->noOptDefVal = std::string(noOptDefVal);
}

void ResolveAgentMode(settings::RunSettings& s, const cmdline::Command* cmd) {
  if (cmd != nullptr) {
    auto [value, given] = GetBoolFlag(*cmd, flag::kAgentMode);
    s.agentModeFlagGiven = given;
    s.agentModeFlag = given && value;
    if (given) {
      s.agentMode = value;
      agentModeResolved = true;
      return;
    }
  }
  if (agentModeResolved) return;
  agentModeResolved = true;
  for (std::string_view marker : kAgentEnvMarkers) {
    if (isTruthyEnvVar(std::string(marker).c_str())) {
      s.agentMode = true;
      return;
    }
  }
}

// The output form's two readings: the renderer's (the early pass and agent mode count) and the dry run's (the
// parsed flag and the configured value only). Without a parsed command line the flag counts as not given.
void ResolveOutputForm(settings::RunSettings& s, const cmdline::Command* cmd) {
  s.configuredOutputFormat = config::GetString(config::kOutputFormatKey);
  const std::string& fallback = !s.preparsedOutputFormat.empty() ? s.preparsedOutputFormat : s.configuredOutputFormat;
  if (cmd != nullptr) {
    s.outputFormat = ResolveOutputFormat(*cmd, fallback, s.agentMode);
    s.requestedOutputFormat = ResolveOutputFormat(*cmd, s.configuredOutputFormat, false);
  } else {
    s.outputFormat = !fallback.empty()
                         ? fallback
                         : std::string(s.agentMode ? settings::kAgentOutputFormat : settings::kDefaultOutputFormat);
    s.requestedOutputFormat =
        !s.configuredOutputFormat.empty() ? s.configuredOutputFormat : std::string(settings::kDefaultOutputFormat);
  }
  s.form = settings::ParseOutputForm(s.outputFormat);
}

}  // namespace

const std::vector<std::string_view> kAgentEnvMarkers = {
    "CLAUDECODE", "CLAUDE_CODE",      "CURSOR_AGENT",   "CODEX",    "AIDER",
    "CLINE",      "WINDSURF_AGENT",   "GITHUB_COPILOT", "AMAZON_Q", "GEMINI_CODE_ASSIST",
    "SRC_CODY",   "FORCE_AGENT_MODE",
};

bool isTruthyEnvVar(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return false;
  const std::string lower = ToLowerASCII(v);
  return lower == "1" || lower == "true" || lower == "yes";
}

void PreparseRenderingFlags(cmdline::Command* target, const std::vector<std::string>& args) {
  settings::RunSettings s = settings::Current();
  s.preparsedOutputFormat.clear();
  s.preparsedJq.clear();
  cmdline::FlagSet fs("rendering");
  fs.SetIgnoreUnknownFlags(true);
  fs.SetInterspersed(true);
  for (const settings::GlobalFlag& g : settings::GlobalFlags()) {
    if (g.earlyPass) DeclareStringFlag(fs, g.name, g.shorthand, g.kind == settings::GlobalKind::kBool ? "true" : "");
  }
  if (target) {
    target->MergePersistentFlags();
    for (const cmdline::Flag* f : target->Flags().InDefinitionOrder()) {
      DeclareStringFlag(fs, f->name, f->ShorthandText(), f->noOptDefVal);
    }
  }
  // A parse error (or an undeclared --help) ends the parse; what was read before it counts.
  (void)fs.Parse(args);
  (void)fs.TakeWarnings();
  if (fs.Changed(flag::kAgentMode)) {
    if (Result<bool> b = cmdline::ParseBool(fs.Lookup(flag::kAgentMode)->StringValue())) {
      s.agentMode = *b;
      agentModeResolved = true;
    }
  }
  if (fs.Changed(flag::kOutputFormat)) s.preparsedOutputFormat = fs.Lookup(flag::kOutputFormat)->StringValue();
  if (fs.Changed(flag::kJq)) s.preparsedJq = fs.Lookup(flag::kJq)->StringValue();
  ResolveOutputForm(s, nullptr);
  settings::Install(std::move(s));
}

void ResolveRunSettings(const cmdline::Command* cmd) {
  settings::RunSettings s = settings::Current();
  ResolveAgentMode(s, cmd);
  if (cmd != nullptr) {
    std::tie(s.outputFormatFlag, s.outputFormatGiven) = GetStringFlag(*cmd, flag::kOutputFormat);
    std::tie(s.jq, s.jqGiven) = GetStringFlag(*cmd, flag::kJq);
    s.rawOutput = GetBoolFlag(*cmd, flag::kRawOutput).first;
    s.color = GetStringFlag(*cmd, flag::kColor).first;
    s.includeHeaders = GetBoolFlag(*cmd, flag::kIncludeHeaders).first;
    s.dryRun = GetBoolFlag(*cmd, flag::kDryRun).first;
    s.debug = GetBoolFlag(*cmd, flag::kDebug).first;
    auto [timeout, timeoutGiven] = GetStringFlag(*cmd, flag::kTimeout);
    s.timeout = timeoutGiven && !timeout.empty() ? timeout : config::GetString(flag::kTimeout);
    s.serverURL = GetStringFlag(*cmd, flag::kServerURL).first;
    s.server = GetStringFlag(*cmd, flag::kServer).first;
    s.headers = GetStringArrayFlag(*cmd, flag::kHeader).first;
    auto [bearerAuth, bearerAuthGiven] = GetStringFlag(*cmd, flag::kBearerAuth);
    s.bearerAuth = bearerAuthGiven ? std::move(bearerAuth) : std::string();
    // The interaction switches are the root's, whatever a command of the same flag name defines.
    std::tie(s.interactive, s.interactiveGiven) = GetBoolFlag(*cmd->Root(), flag::kInteractive);
    s.noInteractive = GetBoolFlag(*cmd->Root(), flag::kNoInteractive).first;
  }
  ResolveOutputForm(s, cmd);
  settings::Install(std::move(s));
}

void ResetRunSettingsForTest() {
  agentModeResolved = false;
  settings::Install(settings::RunSettings());
}

}  // namespace vorn::flagutil
