// The binary outputs of an operation command: saving a body to a file, printing it as base64, or refusing it
// on a terminal (checked before the call, so that nothing is requested).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "output/target.h"
#include "sdk/sdk.h"
#include "sdk/utils/call.h"

namespace vorn::output {

// The flags of the binary commands and their help texts.
inline constexpr std::string_view kOutputFileFlag = "output-file";
inline constexpr std::string_view kOutputFileUsage =
    "Save the response body to a file path (recommended for binary/file responses)";
inline constexpr std::string_view kOutputB64Flag = "output-b64";
inline constexpr std::string_view kOutputB64Usage = "Encode binary response as base64 and print to stdout";
inline constexpr std::string_view kEmptyOutputFileMessage =
    "invalid value for --output-file: empty; give a file path (omit the flag to write to standard output)";
inline constexpr std::string_view kBinaryTTYMessage =
    "binary response cannot be written to a terminal; use --output-file <path>, --output-b64, or pipe to another "
    "command";

// The file envelope printed after a saved body.
struct FileEnvelope {
  std::string path;  // absolute
  int64_t size_bytes = 0;
};

// Saves the response's content at path (through a temporary file beside it, renamed into place on success, so
// an existing file survives a failed download) and prints the envelope; nothing after a dry run.
Error WriteToFile(const Target& target, const sdk::utils::OperationResponse& response, std::string_view path);
Error renderPathEnvelope(const Target& target, const std::string& path, const FileEnvelope& envelope);
// Prints the content as one line of standard base64; nothing after a dry run.
Error WriteBase64(const Target& target, const sdk::utils::OperationResponse& response);
// The content is bytes and the command's standard output is a terminal.
bool IsBinaryTTYBlocked(const Target& target, const sdk::utils::OperationResponse& response);
// The binary commands' two steps. Before the call: an --output-file given empty fails with
// kEmptyOutputFileMessage; without --output-file, --output-b64 or --dry-run, a terminal on standard output fails
// with kBinaryTTYMessage (validation errors both), so nothing is requested.
Error CheckBinaryOutput(const Target& target);
// After a successful call: WriteToFile, else WriteBase64, else the terminal check, else Result (nothing after
// a dry run).
Error RenderBinaryResponse(const Target& target, const sdk::utils::OperationResponse& response);

}  // namespace vorn::output
