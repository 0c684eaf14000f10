// The output decisions that follow from a run's settings: agent mode, the output format, machine output, raw JSON
// and colour.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "base/process.h"
#include "output/target.h"
#include "settings/settings.h"

namespace vorn::output {

// Each reads the run's settings.
// Whether the run is in agent mode (the explicit --agent-mode, else the agent environment markers).
bool IsAgentMode(const settings::RunSettings& run);

// --output-format, else the pre-parsed one, else VORN_OUTPUT_FORMAT / the config file, else toon in agent mode,
// else pretty; kOther for a text no form answers to.
settings::OutputForm resolveOutputFormat(const settings::RunSettings& run);
// Whether the format was asked for (the flag, the early pass or the configured value), not defaulted.
bool outputFormatExplicit(const settings::RunSettings& run);
// --jq is set or the format is json: the body is printed as received.
bool WantsRawJSON(const settings::RunSettings& run);
// --include-headers.
bool wantsHeaders(const settings::RunSettings& run);
// --raw-output.
bool jqRawOutput(const settings::RunSettings& run);
// Agent mode, --jq, or any format other than pretty and table.
bool IsMachineMode(const settings::RunSettings& run);
// Colour for the run's --color mode on the process's standard output; never in agent mode.
bool ShouldColorize(const settings::RunSettings& run, const ProcessEnv& process);
// The same decision for text written to w: auto colours only when w is a terminal that draws.
bool ShouldColorize(const settings::RunSettings& run, const ProcessEnv& process, std::ostream& w);
// Agent mode, the json form, or a filter (jq: the one the error at hand takes).
bool shouldRenderStructuredError(const settings::RunSettings& run, std::string_view jq);

// Every decision above that shapes what a renderer writes, made once for a target.
Presentation ResolvePresentation(const settings::RunSettings& run, const ProcessEnv& process);

}  // namespace vorn::output
