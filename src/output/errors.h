// Writing failures for people and for machines. A failure is written at most once: what is written comes back
// marked as rendered.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "base/error.h"
#include "output/classify.h"
#include "output/target.h"

namespace vorn::output {

// A JSON object under construction: member name to the member's JSON text. Members come out in ascending
// byte order of their names.
using ErrorObject = std::map<std::string, std::string>;

// Keys of the classified envelope that MachineErrorFields may not overwrite.
inline constexpr std::string_view kReservedEnvelopeKeys[] = {"hints",      "message",     "exit_code",
                                                             "error_type", "status_code", "error_reason"};

// The credential hint, and the line the text forms print it as.
inline constexpr std::string_view kCredentialHint = "run 'vorn configure' to set up or update your credentials";
inline constexpr std::string_view kCredentialHintLine =
    "\nHint: run 'vorn configure' to set up or update your credentials.\n";

// err, for a run that the signal then ends: its error objects state the signal's exit code (128 + signal). err as it
// is for signal 0.
Error EndedBySignal(Error err, int signal);

// Writes a failed API call (or an error event of a stream) on the command's error stream and returns it marked
// as rendered; no error for no error. After a dry run of the command's request it writes nothing and returns
// no error: a dry run always succeeds with its preview.
Error RenderError(const Target& target, const Error& err);

// Handles whatever the command-line parser returned: writes it only when a machine form is wanted (agent mode,
// JSON output or a jq expression) and returns it rendered; otherwise returns it unwritten with its
// classification and exit code. A rendered error is returned unchanged. target is the executed command's, or
// the root's.
Error CLIError(const Target& target, const Error& err);

// ---- the pieces ----

Error renderClassifiedError(const Target& target, const Error& err, const Classification& c);
Error renderUnclassifiedAPIError(const Target& target, const Error& err, const Classification& c, bool structured);
void renderUnclassifiedPrettyAPIError(const Target& target, const Error& err, const Classification& c);
void renderUnclassifiedStructuredAPIError(const Target& target, const Error& err, const Classification& c);
void renderStructuredError(const Target& target, const Error& err, const Classification& c);

// Adds the fields of the chain's MachineErrorFields, reserved keys excepted.
void mergeMachineErrorFields(ErrorObject& obj, const Error& err);
// A JSON text re-indented by two spaces with sorted keys; any other text unchanged.
std::string formatErrorBody(std::string_view text);

}  // namespace vorn::output
