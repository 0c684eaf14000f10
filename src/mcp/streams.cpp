// The tool server's answers that are not one document: CSV text, a stream's events, and the stream switch.
#include "mcp/streams.h"

#include "base/gofmt.h"
#include "clierrors/clierrors.h"
#include "sdk/utils/tags.h"

namespace vorn::mcp {

namespace {

constexpr std::string_view kEventStream = "text/event-stream";

}  // namespace

bool IsCSV(std::string_view mediaType) { return sdk::utils::MatchContentType(mediaType, "text/csv"); }

bool AnswersBothWays(const sdk::utils::OperationDesc& op) {
  bool stream = false, whole = false;
  for (const sdk::utils::SuccessStatus& status : op.Success) {
    for (const sdk::utils::ResponseContent& content : status.Contents) {
      if (content.Kind == sdk::utils::ContentKind::EventStream || content.MediaType == kEventStream) {
        stream = true;
      } else if (content.Kind == sdk::utils::ContentKind::JSON) {
        whole = true;
      }
    }
  }
  return stream && whole;
}

std::string_view StreamArgument(const cli::CommandDesc& command) {
  if (command.StreamSwitch.empty()) return {};
  for (const flagutil::FlagMeta& row : command.Flags) {
    if (row.FieldPath == command.StreamSwitch) return row.FlagName;
  }
  return {};
}

Error RefuseStream(const cli::CommandDesc& command, const json::Node& arguments) {
  const std::string_view name = StreamArgument(command);
  if (name.empty()) return {};
  const json::Node* given = arguments.Find(name);
  if (given == nullptr || given->type != json::Type::Bool || !given->boolean) return {};
  return clierrors::WithCLIValidation(NewError(
      Format("%q: true asks for an event stream, and a tool call returns the whole answer: leave it out or give "
             "false (nothing was sent)",
             name)));
}

}  // namespace vorn::mcp
