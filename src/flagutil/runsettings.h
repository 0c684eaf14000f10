// Resolving a run's settings (settings/settings.h) from the raw arguments, the parsed command line, the environment
// and the configuration: the only code that reads the global flags by name.
#pragma once

#include <string>
#include <vector>

#include "cmdline/command.h"

namespace vorn::flagutil {

// The early pass: a throw-away, never-failing parse of the raw arguments (without the program name) that picks out
// the global flags the table marks for it (--agent-mode, --output-format/-o, --jq/-q), so that errors of the real
// parse render in the asked-for form. With a target, its inherited persistent flags are merged into its flag set
// first (a side effect on target), so that their values are skipped as values. Installs the result.
void PreparseRenderingFlags(cmdline::Command* target, const std::vector<std::string>& args);

// Resolves the settings from what cmd's parse left (none: the environment and the early pass only) and installs
// them. Agent mode: an explicit --agent-mode always wins; otherwise the agent environment markers are scanned, once
// per process. Called when a command line is about to run and again before its outcome is told.
void ResolveRunSettings(const cmdline::Command* cmd);

// The agent environment markers, in the order they are tested.
extern const std::vector<std::string_view> kAgentEnvMarkers;
// The variable's value lower-cased is exactly "1", "true" or "yes".
bool isTruthyEnvVar(const char* name);

// Forgets the settings and whether the environment was consulted (tests only).
void ResetRunSettingsForTest();

}  // namespace vorn::flagutil
