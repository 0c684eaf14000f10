// The resolution of a run's settings: the early pass over the raw arguments, then one function that makes the
// record from it, the parsed command line (or none), the environment and the configuration.
#include "flagutil/runsettings.h"

#include <algorithm>
#include <any>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "base/gofmt.h"
#include "base/secrets.h"
#include "base/strings.h"
#include "client/client.h"
#include "cmdline/flag.h"
#include "config/config.h"
#include "flagutil/flags.h"
#include "sdk/sdk.h"
#include "settings/globalflags.h"

namespace vorn::flagutil {
namespace {

namespace flag = settings::flag;

// The keys the record and the early pass are kept under with the root.
constexpr char kRunSettingsKey = 0;
// The four keys all hold zero and are told apart by address alone, so each must stay a separate
// object.
constexpr char kEarlyPassKey = 0;
constexpr char kSourcesKey = 0;
constexpr char kProcessKey = 0;

// Declares a string flag in the throw-away set: a name already there is skipped, a shorthand already taken is
// dropped.
void DeclareStringFlag(cmdline::FlagSet& fs, std::string_view name, std::string_view shorthand,
                       std::string_view noOptDefVal, bool credential = false) {
  // Whichever flag is declared first under a name keeps it, so the early pass declares the global
  // flags before those of the target command.
  if (fs.Lookup(name)) return;
  if (!shorthand.empty() && fs.ShorthandLookup(shorthand)) shorthand = {};
  // Every flag is declared as text, whatever its real type, so a badly typed value cannot stop
  // this parse. noOptDefVal keeps a switch given bare from taking the next argument as its value.
  cmdline::Flag* f = fs.String(name, shorthand, "", "");
  f->noOptDefVal = std::string(noOptDefVal);
  f->credential = credential;
}

// Everything is kept with the root, so any command of the tree reads and replaces the same
// entries.
cmdline::Command& RootOf(cmdline::Command& cmd) { return *cmd.Root(); }

// A record with whether it was resolved from the parsed command line.
struct KeptSettings {
  settings::RunSettings run;
  // Stays false for a record made before the parse, which ParsedRunSettings then replaces instead
  // of returning.
  bool parsed = false;
};

// Null both when nothing is kept and when the kept value has another type, since the pointer form
// of any_cast answers null on a mismatch.
const KeptSettings* KeptOf(const cmdline::Command& cmd) {
  const std::any* kept = cmd.Root()->Kept(&kRunSettingsKey);
  return kept != nullptr ? std::any_cast<KeptSettings>(kept) : nullptr;
}

}  // namespace

const std::vector<std::string_view> kAgentEnvMarkers = {
    "CLAUDECODE", "CLAUDE_CODE",      "CURSOR_AGENT",   "CODEX",    "AIDER",
    "CLINE",      "WINDSURF_AGENT",   "GITHUB_COPILOT", "AMAZON_Q", "GEMINI_CODE_ASSIST",
    "SRC_CODY",   "FORCE_AGENT_MODE",
};

bool isTruthyEnvVar(const Variables& vars, std::string_view name) {
  const std::string* v = vars.Find(name);
  if (v == nullptr) return false;
  // "YES" and "True" count, while "0", "on" and an empty value do not; surrounding spaces are not
  // trimmed.
  const std::string lower = ToLowerASCII(*v);
  return lower == "1" || lower == "true" || lower == "yes";
}

RunMarkers ReadRunMarkers(const Variables& vars) {
  RunMarkers markers;
  for (std::string_view marker : kAgentEnvMarkers) {
    if (isTruthyEnvVar(vars, marker)) {
      markers.agentMarker = true;
      break;
    }
  }
  return markers;
}

RunConfiguration ReadRunConfiguration(const config::Sources& env) {
  RunConfiguration config{.outputFormat = env.GetString(config::kOutputFormatKey),
                          .timeout = env.GetString(flag::kTimeout),
                          .serverURL = env.GetConfigValue(config::kServerURLKey)};
  // The path is needed only to name the file when its URL is refused, so it stays empty when no
  // URL is configured.
  if (!config.serverURL.empty()) config.serverURLFile = env.GetConfigPath();
  return config;
}

namespace {

// The configured server URL's refusal: the flag's check, told as the file's.
Error ValidateConfiguredServerURL(const RunConfiguration& config) {
  Error err = ValidateServerURL(config.serverURL);
  if (!err) return {};
  // The first wrapped cause is the reason without the outer wording; when nothing is wrapped, the
  // whole error is quoted. The URL itself is masked before it enters the message.
  std::vector<Error> why = err.Unwrap();
  return WithCLIValidation(Errorf("invalid server_url %q in %s: %v", MaskURLSecrets(config.serverURL),
                                  config.serverURLFile, why.empty() ? err : why.front()));
}

}  // namespace

void DefineGlobalFlags(cmdline::FlagSet& flags) {
  for (const settings::GlobalFlag& g : settings::GlobalFlags()) {
    // The flag has to be defined first: the lookup below is dereferenced without a check, and the
    // annotations go on the flag by name.
    switch (g.kind) {
      case settings::GlobalKind::kString:
        flags.String(g.name, g.shorthand, g.defString, g.usage);
        break;
      case settings::GlobalKind::kBool:
        flags.Bool(g.name, g.shorthand, g.defBool, g.usage);
        break;
      case settings::GlobalKind::kStringArray:
        flags.StringArray(g.name, g.shorthand, {}, g.usage);
        break;
    }
    flags.Lookup(g.name)->credential = g.Credential();
    if (!g.helpGroup.empty()) (void)flags.SetAnnotation(g.name, "mintforge:group", {std::string(g.helpGroup)});
    if (!g.values.empty()) (void)flags.SetAnnotation(g.name, cmdline::kFlagValuesAnnotation, g.values);
  }
}

EarlyPass PreparseRenderingFlags(cmdline::Command* target, const std::vector<std::string>& args) {
  cmdline::FlagSet fs("rendering");
  // Flags that neither the table nor the target declares are skipped rather than ending the parse,
  // so a later --output-format is still found.
  fs.SetIgnoreUnknownFlags(true);
  // Flags are also read after positional arguments, as in "get ID -o json".
  fs.SetInterspersed(true);
  for (const settings::GlobalFlag& g : settings::GlobalFlags()) {
    // Credential flags are declared too, although none of their values is returned in EarlyPass:
    // once declared, their value is consumed as a value and not read as a flag of its own.
    if (g.earlyPass || g.Credential()) {
      DeclareStringFlag(fs, g.name, g.shorthand, g.kind == settings::GlobalKind::kBool ? "true" : "", g.Credential());
    }
  }
  if (target) {
    // The merge must come before the loop, or inherited persistent flags would be missing from the
    // set and their values could be misread.
    target->MergePersistentFlags();
    fs.SetTreeCredentials(target->Flags().TreeCredentials());
    for (const cmdline::Flag* f : target->Flags().InDefinitionOrder()) {
      DeclareStringFlag(fs, f->name, f->ShorthandText(), f->noOptDefVal, f->credential);
    }
  }
  // A parse error (or an undeclared --help) ends the parse; what was read before it counts.
  (void)fs.Parse(args);
  EarlyPass early;
  // A value that is not a boolean leaves agentMode empty, as if the flag were absent, so the
  // environment markers decide. An explicit false is kept and overrides a marker.
  if (fs.Changed(flag::kAgentMode)) {
    if (Result<bool> b = cmdline::ParseBool(fs.Lookup(flag::kAgentMode)->StringValue())) early.agentMode = *b;
  }
  if (fs.Changed(flag::kOutputFormat)) early.outputFormat = fs.Lookup(flag::kOutputFormat)->StringValue();
  if (fs.Changed(flag::kJq)) early.jq = fs.Lookup(flag::kJq)->StringValue();
  return early;
}

settings::RunSettings ResolveRunSettings(const EarlyPass& early, const cmdline::Command* cmd, const RunMarkers& markers,
                                         const RunConfiguration& config) {
  settings::RunSettings s;

  // The provisional answer, which a parsed --agent-mode replaces below. With a marker set and
  // --agent-mode=false in the early pass, the result is false.
  s.agentMode = early.agentMode.value_or(markers.agentMarker);
  std::string formFlag;
  bool formGiven = false;
  bool jqGiven = false;
  std::string color(settings::kColorModes[0]);
  std::string timeoutText = config.timeout;
  std::string server;
  std::vector<std::string> headers;
  if (cmd != nullptr) {
    // agentModeFlag becomes true only through an explicit true flag, so agent mode that comes from
    // a marker can be told apart from one that was asked for.
    if (auto [value, given] = GetBoolFlag(*cmd, flag::kAgentMode); given) {
      s.agentMode = value;
      s.agentModeFlag = value;
    }
    std::tie(formFlag, formGiven) = GetStringFlag(*cmd, flag::kOutputFormat);
    std::tie(s.jq, jqGiven) = GetStringFlag(*cmd, flag::kJq);
    s.rawOutput = GetBoolFlag(*cmd, flag::kRawOutput).first;
    color = GetStringFlag(*cmd, flag::kColor).first;
    s.includeHeaders = GetBoolFlag(*cmd, flag::kIncludeHeaders).first;
    s.dryRun = GetBoolFlag(*cmd, flag::kDryRun).first;
    // A dry run sends nothing, so there is no exchange to log.
    s.debug = GetBoolFlag(*cmd, flag::kDebug).first && !s.dryRun;
    // An empty --timeout counts as not given and leaves the configured text in place.
    if (auto [timeout, given] = GetStringFlag(*cmd, flag::kTimeout); given && !timeout.empty()) {
      timeoutText = std::move(timeout);
    }
    s.serverURL = GetStringFlag(*cmd, flag::kServerURL).first;
    server = GetStringFlag(*cmd, flag::kServer).first;
    headers = GetStringArrayFlag(*cmd, flag::kHeader).first;
    if (auto [bearerAuth, given] = GetStringFlag(*cmd, flag::kBearerAuth); given) s.bearerAuth = std::move(bearerAuth);
    // The interaction switches are the root's, whatever a command of the same flag name defines.
    std::tie(s.interactive, s.interactiveGiven) = GetBoolFlag(*cmd->Root(), flag::kInteractive);
    s.noInteractive = GetBoolFlag(*cmd->Root(), flag::kNoInteractive).first;
  }

  // The output form has two readings: the renderer's (the early pass and agent mode count) and the dry run's (the
  // parsed flag and the configured value only).
  const std::string& fallback = !early.outputFormat.empty() ? early.outputFormat : config.outputFormat;
  // A given flag wins even when its text is empty; the other sources count only when non-empty.
  // The view points into formFlag, the early pass or the configuration, which all outlive its use
  // below.
  std::string_view form = formGiven ? std::string_view(formFlag)
                          : !fallback.empty()
                              ? std::string_view(fallback)
                              : (s.agentMode ? settings::kAgentOutputFormat : settings::kDefaultOutputFormat);
  // If the parsed flag is absent, the early pass found "json" and the configuration names another
  // form, the renderer uses JSON while the dry run follows the configuration.
  std::string_view requested = formGiven                      ? std::string_view(formFlag)
                               : !config.outputFormat.empty() ? std::string_view(config.outputFormat)
                                                              : settings::kDefaultOutputFormat;
  s.form = settings::ParseOutputForm(form);
  // The form that agent mode picks by itself does not count as explicit.
  s.formExplicit = !early.outputFormat.empty() || formGiven || !config.outputFormat.empty();
  // An empty or missing parsed --jq falls back to the expression of the early pass, so errors are
  // still filtered when the parse stopped before reaching the flag.
  s.errorJq = jqGiven && !s.jq.empty() ? s.jq : early.jq;
  // Giving --jq is enough for a JSON dry run, even with an empty expression, because jqGiven is
  // tested and not the text.
  s.jsonDryRun = s.dryRun && (settings::ParseOutputForm(requested) == settings::OutputForm::kJSON || jqGiven);
  s.color = settings::ParseColorMode(color);

  s.timeLimit = client::ParseTimeLimit(timeoutText);
  s.serverURLError = ValidateServerURL(s.serverURL);
  // A server the command line names, by URL or by index, comes before the file's.
  if (s.serverURL.empty() && server.empty() && !config.serverURL.empty()) {
    // URL and error are replaced together, so the error always describes the URL in the record and
    // names the file it came from.
    s.serverURL = config.serverURL;
    s.serverURLError = ValidateConfiguredServerURL(config);
  }
  s.serverIndex = client::ServerIndex(server, sdk::ServerList().size());
  s.headers = client::ParseCallHeaders(headers);
  return s;
}

// Kept as not parsed, so the next ParsedRunSettings resolves afresh, even if a parsed record was
// there before.
void KeepRunSettings(cmdline::Command& cmd, settings::RunSettings run) {
  RootOf(cmd).Keep(&kRunSettingsKey, KeptSettings{std::move(run), false});
}

// Returns a reference to the kept record, or to a static default one, so callers need no null
// check.
const settings::RunSettings& RunSettingsOf(const cmdline::Command& cmd) {
  static const settings::RunSettings kNone;
  const KeptSettings* kept = KeptOf(cmd);
  return kept != nullptr ? kept->run : kNone;
}

void KeepEarlyPass(cmdline::Command& cmd, EarlyPass early) { RootOf(cmd).Keep(&kEarlyPassKey, std::move(early)); }

const EarlyPass& EarlyPassOf(const cmdline::Command& cmd) {
  static const EarlyPass kNone;
  const std::any* kept = cmd.Root()->Kept(&kEarlyPassKey);
  const EarlyPass* early = kept != nullptr ? std::any_cast<EarlyPass>(kept) : nullptr;
  return early != nullptr ? *early : kNone;
}

void KeepSources(cmdline::Command& cmd, config::Sources& env) {
  // The caller owns env and keeps it for as long as the tree.
  KeepSources(cmd, std::shared_ptr<config::Sources>(std::shared_ptr<config::Sources>(), &env));
}

void KeepSources(cmdline::Command& cmd, std::shared_ptr<config::Sources> env) {
  RootOf(cmd).Keep(&kSourcesKey, std::move(env));
}

config::Sources& SourcesOf(cmdline::Command& cmd) {
  if (const std::any* kept = cmd.Root()->Kept(&kSourcesKey)) {
    // A kept but null pointer is treated like none, and new sources are made below.
    if (const auto* env = std::any_cast<std::shared_ptr<config::Sources>>(kept); env != nullptr && *env) return **env;
  }
  auto own = std::make_shared<config::Sources>(std::string(config::kAppName), std::string(config::kEnvPrefix),
                                               ProcessOf(cmd).vars);
  // Keeping the new sources makes later calls return the same object, and the root's share keeps
  // the returned reference valid after the local pointer is gone.
  KeepSources(cmd, own);
  return *own;
}

void KeepProcess(cmdline::Command& cmd, ProcessEnv process) { RootOf(cmd).Keep(&kProcessKey, std::move(process)); }

const ProcessEnv& ProcessOf(const cmdline::Command& cmd) {
  if (const std::any* kept = cmd.Root()->Kept(&kProcessKey)) {
    if (const auto* process = std::any_cast<ProcessEnv>(kept)) return *process;
  }
  // A tree run without a process of its own sees none of the real one.
  static const ProcessEnv kDetached = DetachedProcess();
  return kDetached;
}

http::Context RequestContext(const cmdline::Command& cmd) {
  return http::Context::Background().WithClock(ProcessOf(cmd).now);
}

const settings::RunSettings& ResolveParsedRunSettings(cmdline::Command& cmd) {
  // The new record is complete before it replaces the kept one. It reflects the sources at this
  // moment, so it has to be resolved again after configuration is loaded.
  RootOf(cmd).Keep(&kRunSettingsKey,
                   KeptSettings{ResolveRunSettings(EarlyPassOf(cmd), &cmd, ReadRunMarkers(ProcessOf(cmd).vars),
                                                   ReadRunConfiguration(SourcesOf(cmd))),
                                true});
  return RunSettingsOf(cmd);
}

Error SelectProfile(cmdline::Command& cmd, bool mayCreate) {
  config::Sources& env = SourcesOf(cmd);
  auto [name, given] = GetStringFlag(cmd, flag::kProfile);
  std::string from = "--" + std::string(flag::kProfile);
  // An empty name from the environment means no profile, but an empty --profile goes on to
  // ProfileRefusal, since the flag was given.
  if (!given) {
    name = env.ProfileFromEnvironment();
    from = env.ProfileVariable();
    if (name.empty()) return {};
  }
  // The check comes before the selection, so a refused name leaves the sources as they were.
  if (Error refused = ProfileRefusal(env, name, from, mayCreate)) return refused;
  env.SelectProfile(std::move(name));
  return {};
}

Error ProfileRefusal(const config::Sources& env, const std::string& name, std::string_view from, bool mayCreate) {
  const std::vector<std::string> there = env.ListProfiles();
  const std::string listed =
      there.empty() ? std::string("there are no profiles yet") : "the profiles there are: " + Join(there, ", ");
  // The form of the name is checked even with mayCreate, which waives only the existence check
  // below.
  if (!config::ValidProfileName(name)) {
    return WithCLIValidation(Errorf(
        "invalid profile name %s (%s): a profile name is letters, digits, \"-\", \"_\" and \".\" (not first), at "
        "most %d characters; %s",
        QuoteEchoed(name), from, static_cast<int64_t>(config::kProfileNameMost), listed));
  }
  if (!mayCreate && std::find(there.begin(), there.end(), name) == there.end()) {
    return WithCLIValidation(Errorf("profile %s (%s) does not exist; %s (%s configure --profile %s creates it)",
                                    Quote(name), from, listed, config::kAppName, name));
  }
  return {};
}

settings::RunSettings ProfileRunSettings(const settings::RunSettings& run, const config::Sources& profile) {
  // Starts from a full copy; the profile's output format and timeout are read but not applied. Its
  // server URL replaces even one given by flag, while serverIndex stays the run's.
  settings::RunSettings s = run;
  const RunConfiguration config = ReadRunConfiguration(profile);
  if (!config.serverURL.empty()) {
    s.serverURL = config.serverURL;
    s.serverURLError = ValidateConfiguredServerURL(config);
  }
  return s;
}

const settings::RunSettings& ParsedRunSettings(cmdline::Command& cmd) {
  const KeptSettings* kept = KeptOf(cmd);
  // A record from before the parse is not good enough here, because it was resolved without the
  // command's flags.
  return kept != nullptr && kept->parsed ? kept->run : ResolveParsedRunSettings(cmd);
}

}  // namespace vorn::flagutil
