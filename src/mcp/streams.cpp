// The tool server's answers that are not one document: CSV text, a stream's events, and the stream switch.
#include "mcp/streams.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "base/gofmt.h"
#include "base/strings.h"
#include "clierrors/clierrors.h"
#include "http/http.h"
#include "json/ordered.h"
#include "mcp/hints.h"
#include "mcp/jsonrpc.h"
#include "mcp/tool_result.h"
#include "output/stream.h"
#include "sdk/types/stream/eventstream.h"
#include "sdk/utils/tags.h"
#include "sdk/utils/value.h"

namespace vorn::mcp {

namespace {

constexpr std::string_view kEventStream = "text/event-stream";

// The declared event stream content of the operation that an answer of this status and Content-Type is; none else.
const sdk::utils::ResponseContent* StreamContent(const sdk::utils::OperationDesc& op, int status,
                                                 std::string_view contentType) {
  for (const sdk::utils::SuccessStatus& s : op.Success) {
    if (s.Status != status) continue;
    for (const sdk::utils::ResponseContent& c : s.Contents) {
      if (c.Kind == sdk::utils::ContentKind::EventStream && sdk::utils::MatchContentType(contentType, c.MediaType)) {
        return &c;
      }
    }
  }
  return nullptr;
}

// The bytes of a body that arrived, then the failure that cut it short.
class CutBody final : public http::Body {
 public:
  CutBody(std::shared_ptr<const std::string> text, size_t size, Error cut)
      : text_(std::move(text)), size_(size), cut_(std::move(cut)) {}
  Result<size_t> Read(char* buf, size_t n) override {
    if (at_ >= size_) return Fail(cut_);
    const size_t k = std::min(n, size_ - at_);
    std::memcpy(buf, text_->data() + at_, k);
    at_ += k;
    return k;
  }
  Result<void> Close() override { return {}; }

 private:
  std::shared_ptr<const std::string> text_;
  size_t size_;
  size_t at_ = 0;
  Error cut_;
};

// The id the lines of complete events leave for the events after them, as the stream's reader takes an id line: "id",
// or "id:" and its value less one leading space; a value holding NUL is passed over. start: text is the stream's
// start, where a byte order mark is no part of the first line.
void NoteId(std::string_view text, bool start, std::optional<std::string>& id) {
  if (start && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  sdk::types::stream::EachField(text, [&](std::string_view name, std::string_view value) {
    if (name == "id" && value.find('\0') == std::string_view::npos) id = std::string(value);
  });
}

}  // namespace

bool DeclaredStream(const sdk::utils::OperationDesc& op, int status, std::string_view contentType) {
  return StreamContent(op, status, contentType) != nullptr;
}

bool DeclaredTextStream(const sdk::utils::OperationDesc& op, int status, std::string_view contentType) {
  if (!sdk::utils::MatchContentType(contentType, kEventStream)) return false;
  for (const sdk::utils::SuccessStatus& s : op.Success) {
    if (s.Status != status) continue;
    for (const sdk::utils::ResponseContent& c : s.Contents) {
      if (c.Kind == sdk::utils::ContentKind::Text && sdk::utils::MatchContentType(c.MediaType, kEventStream) &&
          sdk::utils::MatchContentType(contentType, c.MediaType)) {
        return true;
      }
    }
  }
  return false;
}

std::vector<std::string> TextStreamEvents(std::string_view piece, bool atEnd) {
  std::vector<std::string> events;
  sdk::types::stream::BoundarySplitter splitter;
  size_t done = 0;
  while (auto cut = splitter.Split(piece.substr(done), atEnd)) {
    const std::string_view block = piece.substr(done, cut->blockSize);
    done += cut->consume;
    std::optional<std::string> data;
    std::string name;
    sdk::types::stream::EachField(block, [&](std::string_view field, std::string_view value) {
      if (field == "data") {
        if (data) {
          *data += '\n';
          data->append(value);
        } else {
          data = std::string(value);
        }
      } else if (field == "event") {
        name = std::string(value);
      }
    });
    if (!data) continue;
    const std::optional<std::string> document = json::Document::Parse(*data) ? Compact(*data) : std::nullopt;
    json::Object event;
    if (document) {
      event.Raw("data", *document);
    } else {
      event.String("data", *data);
    }
    if (!name.empty()) event.String("event", name);
    events.push_back(event.Done());
    if (cut->consume == 0) break;
  }
  return events;
}

size_t CompleteEvents(std::string_view text) {
  sdk::types::stream::BoundarySplitter splitter;
  size_t done = 0;
  while (auto cut = splitter.Split(text.substr(done), false)) done += cut->consume;
  return done;
}

std::string EventFeed::Take(std::string_view bytes) {
  rest_.append(bytes);
  size_t done = 0;
  while (auto cut = splitter_.Split(std::string_view(rest_).substr(done), false)) done += cut->consume;
  if (done == 0) return {};
  const std::string_view complete = std::string_view(rest_).substr(0, done);
  // A piece after the first starts with a block that makes no event and leaves the reader where the events before
  // left it: the id they carry on (a block of that id alone), past the stream's start (a comment, where no id came).
  std::string piece;
  if (!first_) piece = lastId_ ? "id: " + *lastId_ + "\n\n" : ":\n\n";
  piece.append(complete);
  NoteId(complete, first_, lastId_);
  first_ = false;
  rest_.erase(0, done);
  return piece;
}

std::string EventFeed::Rest() {
  if (rest_.empty()) return {};
  std::string piece;
  if (!first_) piece = lastId_ ? "id: " + *lastId_ + "\n\n" : ":\n\n";
  piece.append(rest_);
  rest_.clear();
  return piece;
}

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
  const sdk::utils::OperationDesc& op = *command.Operation;
  if (AnswersBothWays(op)) return false;
  if (command.Render == cli::RenderKind::kStream) return true;
  // An operation whose every declared content is an event stream, typed or text, answers with nothing else.
  bool stream = false;
  for (const sdk::utils::SuccessStatus& status : op.Success) {
    for (const sdk::utils::ResponseContent& content : status.Contents) {
      if (content.Kind != sdk::utils::ContentKind::EventStream && content.MediaType != kEventStream) return false;
      stream = true;
    }
  }
  return stream;
}

std::string StreamEvents::Lines() const {
  std::string out;
  for (const std::string& event : events) {
    out += event;
    out += '\n';
  }
  return out;
}

std::string StreamFailureResult(std::string_view lines, std::string_view shown, const Error& err,
                                std::string_view note) {
  std::optional<std::string> object = Compact(TrimSpace(shown));
  if (object) object = PlainHints(std::move(*object));
  ToolResult result;
  if (!lines.empty()) result.Text(lines);
  if (!note.empty()) result.Text(note);
  const std::string said = shown.empty() ? err.Text() : std::string(shown);
  result.Text(object ? std::string_view(*object) : std::string_view(said));
  if (object && object->starts_with('{')) result.Structured(*object);
  return result.Done(true);
}

StreamEvents ReadStreamEvents(const cli::CommandDesc& command, const sdk::utils::OperationResponse& response,
                              const std::shared_ptr<const std::string>& text, output::Target target, const Error& cut) {
  StreamEvents got;
  const sdk::utils::OperationDesc& op = *command.Operation;
  const auto& res = response.HTTPMeta.Response;
  if (res == nullptr || op.ResponseType == nullptr) return got;
  // The content the answer came as, as the call decoded it: the body read whole stands in for the network.
  const sdk::utils::ResponseContent* content = StreamContent(op, res->statusCode, res->header.Get("Content-Type"));
  if (content == nullptr || content->EventType == nullptr) return got;
  sdk::types::stream::EventType events;
  if (content->EventEncoding != nullptr) events.GetEventEncoding = content->EventEncoding;
  std::shared_ptr<const std::string> bytes = text != nullptr ? text : std::make_shared<const std::string>();
  // A body cut short gives its complete events, then the cut.
  std::shared_ptr<http::Body> body =
      cut ? std::make_shared<CutBody>(bytes, CompleteEvents(*bytes), cut) : http::MemoryBody(std::move(bytes));
  auto stream = sdk::types::stream::NewEventStream(nullptr, std::move(body),
                                                   sdk::types::stream::DescriptorUnmarshaller(*content->EventType), "",
                                                   std::move(events), {});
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
  return ProgressParams(token, progress, event);
}

}  // namespace vorn::mcp
