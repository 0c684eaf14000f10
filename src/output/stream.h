// Printing a server-sent-event response as it arrives: one output item per event, error events ending the
// command with a classified error.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "output/target.h"
#include "sdk/utils/call.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/value.h"
#include "settings/settings.h"

namespace vorn::output {

// Prints the events of the response's stream field (falling back to Result when it holds no stream); nothing
// after a dry run. A stream failure or an error event is rendered through output::RenderError and returned.
Error StreamResult(const Target& target, const sdk::utils::OperationResponse& response, std::string_view fieldName);

// One event in the format: jq results one per line, compact JSON lines, TOON and YAML documents, pretty trees.
// A jq program's own messages go to errOut; one that halts sets halted, which ends the stream's output (with the
// error a halt with another code than 0 gives).
Error outputOneItem(std::ostream& w, const sdk::utils::Value& event, const sdk::utils::TypeDesc& type,
                    settings::OutputForm form, std::string_view jqExpr, bool color, bool rawOutput, bool first,
                    std::ostream& errOut, bool& halted);
// The same for an event given as the text the codec writes of it (AppendMarshalJSON, empty unions as null).
Error outputEncodedItem(std::ostream& w, std::string&& encoded, settings::OutputForm form, std::string_view jqExpr,
                        bool color, bool rawOutput, bool first, std::ostream& errOut, bool& halted);

// The error variant's JSON text when the event is an error event (a union whose Type names an error variant,
// or a record whose Data is one).
std::optional<std::string> streamErrorEvent(const sdk::utils::Value& event, const sdk::utils::TypeDesc& type);
// "error", or a name ending in ".error", "_error" or "-error".
bool isErrorDiscriminator(std::string_view name);

// ---- projection: one string member of every event printed as continuous text ----

// The command annotation that turns projection on: a JSON pointer into each event.
inline constexpr std::string_view kStreamSelectAnnotation = "mintforge_stream_select";

class streamProjector {
 public:
  streamProjector(std::vector<std::string> pointer, std::string select)
      : pointer_(std::move(pointer)), select_(std::move(select)) {}
  // Writes the selected string of the event; nothing when it is missing, null or empty.
  Error emit(std::ostream& w, const sdk::utils::Value& event, const sdk::utils::TypeDesc& type);
  Error write(std::ostream& w, std::string_view bytes);
  // Ends the text with a newline when something was written without one.
  Error finish(std::ostream& w);

 private:
  std::vector<std::string> pointer_;
  std::string select_;
  bool wrote_ = false;
  char lastByte_ = 0;
};

// A projector only for a command with the annotation, no --jq, no explicitly chosen output format and no
// --raw-response.
std::optional<streamProjector> newStreamProjector(const Target& target);
// The tokens of a JSON pointer ("~1" is "/", "~0" is "~"); none for the empty pointer.
std::vector<std::string> splitJSONPointer(std::string_view pointer);

}  // namespace vorn::output
