// The tool server's answers that are not one document: a CSV export's text, the events of a command that answers
// with an event stream alone, and the refusal of a stream asked of a command that can answer whole as well.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "json/json.h"
#include "output/target.h"
#include "sdk/types/stream/eventstream.h"
#include "sdk/utils/call.h"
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

// Whether a command answers with an event stream alone (no whole form): a call collects its events until the
// stream ends, and its result is the events.
bool StreamsOnly(const cli::CommandDesc& command);

// The events of a stream-only call's answer, each as -o json prints it (one compact JSON document), in order.
struct StreamEvents {
  std::vector<std::string> events;
  Error err;  // what ended the stream but its end: an error event, an event that does not decode; none at its end
  std::string shown;  // err as agent mode shows it: its error object
  // The result's text: each event on a line of its own, as -o json prints a stream.
  std::string Lines() const;
};

// The result of a stream that err ended: the events before it (lines, as one text; none: no block of events) as one
// text block, then the text blocks that follow them (a note of a cut), then the error object as text and as
// structure, its hints a tool call's.
std::string StreamFailureResult(std::string_view lines, std::string_view shown, const Error& err,
                                std::string_view note = {});

// Reads the events of a declared success of a stream-only command from its body as it came (text), through the
// stream writer of -o json (target: the run's, as -o json in agent mode has it; its streams are replaced). cut: what
// cut the body short after text, which the writer then meets as the command line's meets it; none: text is all.
StreamEvents ReadStreamEvents(const cli::CommandDesc& command, const sdk::utils::OperationResponse& response,
                              const std::shared_ptr<const std::string>& text, output::Target target,
                              const Error& cut = {});

// Whether an answer of the operation with this status and Content-Type is one of its declared event streams.
bool DeclaredStream(const sdk::utils::OperationDesc& op, int status, std::string_view contentType);

// Whether it is an event stream the operation declares as text (its events have no type of their own): a call reads
// its events as they come all the same.
bool DeclaredTextStream(const sdk::utils::OperationDesc& op, int status, std::string_view contentType);

// The events of a piece of such a stream's complete events (atEnd: the stream's last bytes, whose event no blank line
// closes), each as one compact JSON document: {"data":DATA,"event":NAME}, DATA the data's JSON when it is JSON, else
// its text as a string, and no event member for an event that names none. A block without data is no event.
std::vector<std::string> TextStreamEvents(std::string_view piece, bool atEnd = false);

// The length of the start of an event stream's text that holds its complete events: up to the end of the last blank
// line that ends one, as the stream's reader finds them. A stream cut short keeps that much, never half an event.
size_t CompleteEvents(std::string_view text);

// An event stream's text as its bytes arrive, handed on in pieces of complete events: each piece, read by the stream's
// reader as a stream of its own, gives the events the whole text gives there (each inherits the id of the events
// before it, as in the whole stream), and each byte is searched a bounded number of times however the bytes come.
class EventFeed {
 public:
  // Takes the bytes that arrived; the text of the events they complete, or "" while none is complete.
  std::string Take(std::string_view bytes);
  // At the stream's end: the bytes of the event not complete, as a piece of their own ("" for none), which the
  // stream's reader reads to its end as the whole text's reader would.
  std::string Rest();
  // The bytes held of the event not yet complete.
  size_t Pending() const { return rest_.size(); }

 private:
  std::string rest_;  // the bytes of the event not yet complete
  sdk::types::stream::BoundarySplitter splitter_;
  std::optional<std::string> lastId_;  // the id the events so far left for the next
  bool first_ = true;
};

// The params of the notifications/progress message that an event of a call with a progressToken makes: token is the
// token as the request gave it (JSON text), progress the call's count so far (strictly increasing, from 1), the
// event its message, as ProgressParams writes every progress.
std::string EventProgressParams(std::string_view token, int64_t progress, std::string_view event);

}  // namespace vorn::mcp
