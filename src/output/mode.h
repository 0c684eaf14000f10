// Agent mode (a process-wide switch decided from the environment and --agent-mode) and the per-command
// output decisions that follow from it: the output format, machine output, raw JSON and colour.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cmdline/command.h"

namespace vorn::output {

// Decides agent mode for the process: an explicit --agent-mode on cmd always wins; otherwise the agent
// environment markers are scanned, once per process.
void InitAgentMode(const cmdline::Command& cmd);
bool IsAgentMode();

// A throw-away, never-failing parse of the raw arguments (without the program name) that picks out
// --agent-mode, --output-format/-o and --jq/-q, so errors of the real parse render in the asked-for form.
// With a target, its inherited persistent flags are merged into its flag set first (a side effect on target).
void PreparseRenderingFlags(cmdline::Command* target, const std::vector<std::string>& args);
void ResetPreparsedRendering();
// What the last pre-parse found; empty when the flag was not given.
const std::string& PreparsedOutputFormat();
const std::string& PreparsedJqExpression();

// --output-format, else the pre-parsed one, else VORN_OUTPUT_FORMAT / the config file, else "toon" in agent
// mode, else "pretty". Returned unvalidated.
std::string resolveOutputFormat(const cmdline::Command& cmd);
bool outputFormatExplicit(const cmdline::Command& cmd);
// The command's --jq is set or the format is "json": the body is printed as received.
bool WantsRawJSON(const cmdline::Command& cmd);
// Agent mode, --jq, or any format other than "pretty" and "table".
bool IsMachineMode(const cmdline::Command& cmd);
// Colour for the --color mode text ("auto", "always", "never") on standard output.
bool ShouldColorize(std::string_view mode);
// The same decision for text written to w: "auto" colours only when w is a terminal.
bool ShouldColorize(std::string_view mode, std::ostream& w);
bool shouldRenderStructuredError(std::string_view format, std::string_view jq);
// The variable's value lower-cased is exactly "1", "true" or "yes".
bool isTruthyEnvVar(const char* name);

// The agent environment markers, in the order they are tested.
extern const std::vector<std::string_view> kAgentEnvMarkers;

// Puts the agent-mode state back to its initial values (tests only).
void ResetAgentModeForTest();

}  // namespace vorn::output
