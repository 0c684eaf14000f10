// Resolving a run's settings (settings/settings.h) from the raw arguments, the parsed command line, the environment
// and the configuration: the only code that reads the global flags by name. The record is kept with the root of
// the command tree it was resolved for, and the command layer hands it to the layers below.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/process.h"
#include "cmdline/command.h"
#include "config/config.h"
#include "http/http.h"
#include "settings/settings.h"

namespace vorn::flagutil {

// Declares the global flags on flags (the root's persistent set), from the table, with their help groups.
void DefineGlobalFlags(cmdline::FlagSet& flags);

// What the early pass found in the raw arguments: the global flags the table marks for it.
struct EarlyPass {
  std::optional<bool> agentMode;  // a --agent-mode that parses as a boolean
  std::string outputFormat;       // empty: not given
  std::string jq;                 // empty: not given
};

// What the environment variables tell a run's settings: whether an agent environment marker is set.
struct RunMarkers {
  bool agentMarker = false;
};
RunMarkers ReadRunMarkers(const Variables& vars);

// The configured values a run's settings fall back to (the environment's VORN_*, else the configuration file; the
// server only from the file, whose path comes with it for the refusal of one that cannot be used).
struct RunConfiguration {
  std::string outputFormat;
  std::string timeout;
  std::string serverURL;
  std::string serverURLFile;
};
RunConfiguration ReadRunConfiguration(const config::Sources& env);

// The early pass: a throw-away, never-failing parse of the raw arguments (without the program name) that picks out
// the global flags the table marks for it (--agent-mode, --output-format/-o, --jq/-q), so that errors of the real
// parse render in the asked-for form. With a target, its inherited persistent flags are merged into its flag set
// first (a side effect on target), so that their values are skipped as values.
EarlyPass PreparseRenderingFlags(cmdline::Command* target, const std::vector<std::string>& args);

// The one resolution of a run's settings. Without a command (before the parse, for the errors raised then) the
// flags count as not given; with one, they are what its parse left. Agent mode: an explicit --agent-mode wins (the
// parsed one, else the early pass's), else the agent environment markers decide. The server: a non-empty
// --server-url, else a non-empty --server, else the configured server URL, else the SDK's default.
settings::RunSettings ResolveRunSettings(const EarlyPass& early, const cmdline::Command* cmd, const RunMarkers& markers,
                                         const RunConfiguration& config);

// The record kept with cmd's root: the settings the run resolved last, and the early pass they were resolved from.
// A tree nothing was kept with answers the settings of no flag, environment or configuration. KeepRunSettings keeps
// the settings before the parse.
void KeepRunSettings(cmdline::Command& cmd, settings::RunSettings run);
const settings::RunSettings& RunSettingsOf(const cmdline::Command& cmd);
void KeepEarlyPass(cmdline::Command& cmd, EarlyPass early);
const EarlyPass& EarlyPassOf(const cmdline::Command& cmd);

// The configuration's sources the run's tree was given: the entry point keeps its own with the root, and the
// explorer's fresh tree the ones of the tree it came from. A tree given none gets its own when first asked, as a new
// process would: the program's names, the variables of the tree's process, the Secret Service, nothing loaded.
void KeepSources(cmdline::Command& cmd, config::Sources& env);
void KeepSources(cmdline::Command& cmd, std::shared_ptr<config::Sources> env);
config::Sources& SourcesOf(cmdline::Command& cmd);

// The process the run's tree reads its standard input, terminals and clock from: the entry point keeps the real one
// with the root, the explorer's fresh tree the one of the tree it came from, a test its own. A tree given none answers
// the real process's, as a new process would.
void KeepProcess(cmdline::Command& cmd, ProcessEnv process);
const ProcessEnv& ProcessOf(const cmdline::Command& cmd);
// The context a request of cmd's run starts from: no deadline, its time limits measured on the process's clock.
http::Context RequestContext(const cmdline::Command& cmd);

// The resolution after the parse: cmd's parsed flags with the early pass kept with its root, the environment and
// the configuration of SourcesOf(cmd) as they are now; the result is kept with the root and returned. A run resolves
// after the parse where it first needs the parsed settings, and again only where an input changed since: the pre-run
// hook, which loads the configuration.
const settings::RunSettings& ResolveParsedRunSettings(cmdline::Command& cmd);
// The settings after the parse: the ones kept when the run resolved them already, else ResolveParsedRunSettings.
const settings::RunSettings& ParsedRunSettings(cmdline::Command& cmd);

// Selects the profile of cmd's run on its sources, before they are loaded: --profile when given, else VORN_PROFILE
// (empty: none). A name that is not a profile's, given empty by flag, or of a profile that does not exist (unless
// mayCreate: the command writes the profile's file) is a CLI validation error naming the profiles there are.
Error SelectProfile(cmdline::Command& cmd, bool mayCreate);
// The refusal of name as a profile of env's, in SelectProfile's words, from naming where it was given ("--profile");
// none for a profile there is (or, mayCreate, a valid name of one there is not yet).
Error ProfileRefusal(const config::Sources& env, const std::string& name, std::string_view from, bool mayCreate);

// The run's settings for the calls of another profile (loaded, on its own sources): the run's own, but the server the
// profile's file names, when it names one (its refusal as the file's, when it cannot be used).
settings::RunSettings ProfileRunSettings(const settings::RunSettings& run, const config::Sources& profile);

// The agent environment markers, in the order they are tested.
extern const std::vector<std::string_view> kAgentEnvMarkers;
// The variable's value lower-cased is exactly "1", "true" or "yes".
bool isTruthyEnvVar(const Variables& vars, std::string_view name);

}  // namespace vorn::flagutil
