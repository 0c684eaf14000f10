// The tool server's answers that are not one document: CSV text, a stream's events, and the stream switch.
#include "mcp/streams.h"

#include <sstream>

#include "base/gofmt.h"
#include "base/strings.h"
#include "clierrors/clierrors.h"
#include "http/http.h"
#include "mcp/jsonrpc.h"
#include "output/stream.h"
#include "sdk/types/stream/eventstream.h"
#include "sdk/utils/tags.h"
#include "sdk/utils/value.h"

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

bool StreamsOnly(const cli::CommandDesc& command) {
  return command.Render == cli::RenderKind::kStream && !AnswersBothWays(*command.Operation);
}

std::string StreamEvents::Lines() const {
  std::string out;
  for (const std::string& event : events) {
    out += event;
    out += '\n';
  }
  return out;
}

std::string StreamEvents::FailureResult() const {
  const std::optional<std::string> object = Compact(TrimSpace(shown));
  std::string out = "{\"content\":[";
  if (!events.empty()) {
    out += "{\"type\":\"text\",\"text\":";
    out += JSONString(Lines());
    out += "},";
  }
  out += "{\"type\":\"text\",\"text\":";
  out += JSONString(object ? *object : (shown.empty() ? err.Text() : shown));
  out += "}]";
  if (object && object->starts_with('{')) {
    out += ",\"structuredContent\":";
    out += *object;
  }
  out += ",\"isError\":true}";
  return out;
}

StreamEvents ReadStreamEvents(const cli::CommandDesc& command, const sdk::utils::OperationResponse& response,
                              const std::shared_ptr<const std::string>& text, output::Target target) {
  StreamEvents got;
  const sdk::utils::OperationDesc& op = *command.Operation;
  const auto& res = response.HTTPMeta.Response;
  if (res == nullptr || op.ResponseType == nullptr) return got;
  const std::string contentType = res->header.Get("Content-Type");
  // The content the answer came as, as the call decoded it: the body read whole stands in for the network.
  const sdk::utils::ResponseContent* content = nullptr;
  for (const sdk::utils::SuccessStatus& status : op.Success) {
    if (status.Status != res->statusCode) continue;
    for (const sdk::utils::ResponseContent& c : status.Contents) {
      if (c.Kind == sdk::utils::ContentKind::EventStream && sdk::utils::MatchContentType(contentType, c.MediaType)) {
        content = &c;
        break;
      }
    }
  }
  if (content == nullptr || content->EventType == nullptr) return got;
  sdk::types::stream::EventType events;
  if (content->EventEncoding != nullptr) events.GetEventEncoding = content->EventEncoding;
  auto stream = sdk::types::stream::NewEventStream(
      nullptr, http::MemoryBody(text != nullptr ? text : std::make_shared<const std::string>()),
      sdk::types::stream::DescriptorUnmarshaller(*content->EventType), "", std::move(events), {});
  sdk::utils::OperationResponse read;
  read.Record = sdk::utils::Value::MakeRecord(*op.ResponseType);
  read.Record.field(content->Field) = sdk::utils::Value::Stream(sdk::utils::StreamHandle{stream});
  read.HTTPMeta = response.HTTPMeta;

  std::ostringstream out, err;
  target.out = &out;
  target.err = &err;
  got.err = output::StreamResult(target, read, command.StreamField);
  // The writer shows what ended the stream as it does on the command line: agent mode's error object.
  if (got.err) got.shown = err.str();
  const std::string lines = out.str();
  for (std::string_view rest = lines; !rest.empty();) {
    const size_t end = rest.find('\n');
    if (end > 0) got.events.emplace_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return got;
}

std::string EventProgressParams(std::string_view token, int64_t progress, std::string_view event) {
  std::string out = "{\"progressToken\":";
  out += token;
  out += ",\"progress\":";
  out += std::to_string(progress);
  out += ",\"message\":";
  out += JSONString(event);
  out += '}';
  return out;
}

}  // namespace vorn::mcp
