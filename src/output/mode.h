// The output decisions that follow from a run's settings: agent mode, the output format, machine output, raw JSON
// and colour.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace vorn::output {

// Whether the run is in agent mode (the explicit --agent-mode, else the agent environment markers).
bool IsAgentMode();

// --output-format, else the pre-parsed one, else VORN_OUTPUT_FORMAT / the config file, else "toon" in agent
// mode, else "pretty". Returned unvalidated.
std::string resolveOutputFormat();
// Whether the format was asked for (the flag, the early pass or the configured value), not defaulted.
bool outputFormatExplicit();
// --jq is set or the format is "json": the body is printed as received.
bool WantsRawJSON();
// Agent mode, --jq, or any format other than "pretty" and "table".
bool IsMachineMode();
// Colour for the --color mode text ("auto", "always", "never") on standard output.
bool ShouldColorize(std::string_view mode);
// The same decision for text written to w: "auto" colours only when w is a terminal.
bool ShouldColorize(std::string_view mode, std::ostream& w);
bool shouldRenderStructuredError(std::string_view format, std::string_view jq);

}  // namespace vorn::output
