// The tool server's answers that are not one document: a CSV export's text, the events of a command that answers
// with an event stream alone, and the refusal of a stream asked of a command that can answer whole as well.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "json/json.h"
#include "sdk/utils/operation.h"
#include "tables/rows.h"

namespace vorn::mcp {

// Whether a media type ("text/csv; charset=utf-8") is CSV: text that a result holds as it is, however the command
// shows it on the command line.
bool IsCSV(std::string_view mediaType);

// Whether an operation answers a whole document or an event stream, as its request asks.
bool AnswersBothWays(const sdk::utils::OperationDesc& op);

// The argument that asks a command answering both ways for its event stream (the flag of its StreamSwitch,
// "stream"); empty for every other command.
std::string_view StreamArgument(const cli::CommandDesc& command);

// The refusal of a call whose arguments ask for the stream (the stream argument true): a tool call answers whole.
// None for any other call. A refused call sends nothing.
Error RefuseStream(const cli::CommandDesc& command, const json::Node& arguments);

}  // namespace vorn::mcp
