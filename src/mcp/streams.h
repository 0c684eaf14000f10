// The tool server's answers that are not one document: a CSV export's text, the events of a command that answers
// with an event stream alone, and the refusal of a stream asked of a command that can answer whole as well.
#pragma once

#include <string>
#include <string_view>

namespace vorn::mcp {

// Whether a media type ("text/csv; charset=utf-8") is CSV: text that a result holds as it is, however the command
// shows it on the command line.
bool IsCSV(std::string_view mediaType);

}  // namespace vorn::mcp
