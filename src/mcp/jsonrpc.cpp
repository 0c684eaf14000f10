// JSON-RPC 2.0 over lines: reading a message, and building the ones the server writes.
#include "mcp/jsonrpc.h"

#include <charconv>
#include <optional>

namespace vorn::mcp {

namespace {

// Turns one input line into an Incoming told apart by kind, and builds the answers and
// notifications written back. ReadMessage parses the line, keeps the parsed document inside the
// Incoming and points params into it, so params lives only as long as that document. Outgoing
// messages go through Object, which appends members to one string in call order and is spent once
// Done has moved that string out. Ids travel as JSON text from reading to answer, so they are
// written back raw and never quoted again.
constexpr json::WriteOptions kPlain{.escapeHTML = false};

// Keeps whatever id was read before the fault, so the answer can still carry it, and drops params
// so that no caller reads arguments of a refused message.
Incoming Invalid(Incoming in, std::string why) {
  in.kind = Incoming::Kind::kInvalid;
  in.why = std::move(why);
  in.params = nullptr;
  return in;
}

}  // namespace

const json::Node* Incoming::Param(std::string_view key) const {
  if (params == nullptr || params->type != json::Type::Object) return nullptr;
  return params->Find(key);
}

// The id is read before the version, method and params are checked, so a fault in those is still
// answered under the caller's id. A batch or a non-object is refused earlier and keeps the id
// "null".
Incoming ReadMessage(std::string_view line) {
  Incoming in;
  auto doc = json::Document::Parse(line);
  if (!doc) {
    in.kind = Incoming::Kind::kParseError;
    in.why = doc.error().Text();
    return in;
  }
  // The document moves into the result first, because root and later params point into it.
  in.doc.emplace(std::move(*doc));
  const json::Node& root = in.doc->root();
  if (root.type == json::Type::Array) return Invalid(std::move(in), "a batch of messages is not taken: one a line");
  if (root.type != json::Type::Object) return Invalid(std::move(in), "a message is a JSON object");
  const json::Node* id = root.Find("id");
  if (id != nullptr) {
    // An id is echoed exactly as it came: a string or a number of any spelling.
    if (id->type != json::Type::String && id->type != json::Type::Number) {
      // An explicit "id":null lands here too: it is refused, not taken for a notification.
      return Invalid(std::move(in), "an id is a string or a number");
    }
    std::string text;
    if (!json::AppendCompactAsRead(text, id->raw(), kPlain)) return Invalid(std::move(in), "the id is no JSON value");
    in.id = std::move(text);
  }
  const json::Node* version = root.Find("jsonrpc");
  if (version == nullptr || version->type != json::Type::String || version->str() != "2.0") {
    return Invalid(std::move(in), "a message says \"jsonrpc\":\"2.0\"");
  }
  const json::Node* method = root.Find("method");
  if (method == nullptr) {
    // An answer needs no more than a result or an error; its id may be absent, and method stays
    // empty.
    if (root.Find("result") != nullptr || root.Find("error") != nullptr) {
      in.kind = Incoming::Kind::kResponse;
      return in;
    }
    return Invalid(std::move(in), "a request names its method");
  }
  if (method->type != json::Type::String) return Invalid(std::move(in), "a method is a string");
  in.method = std::string(method->str());
  if (const json::Node* params = root.Find("params")) {
    if (params->type != json::Type::Object && params->type != json::Type::Array) {
      return Invalid(std::move(in), "params are an object");
    }
    // An array is kept as well, but Param finds no member in it.
    in.params = params;
  }
  in.kind = id != nullptr ? Incoming::Kind::kRequest : Incoming::Kind::kNotification;
  return in;
}

std::string JSONString(std::string_view text) { return json::QuoteString(text, kPlain); }

// A failed append may leave part of the text in out, so none is returned instead of it.
std::optional<std::string> Compact(std::string_view text) {
  std::string out;
  if (!json::AppendCompactAsRead(out, text, kPlain)) return std::nullopt;
  return out;
}

Object& Object::String(std::string_view key, std::string_view text) {
  Key(key);
  json::AppendString(out_, text, strings_);
  return *this;
}

Object& Object::Bool(std::string_view key, bool value) {
  Key(key);
  out_ += value ? "true" : "false";
  return *this;
}

Object& Object::Int(std::string_view key, int64_t value) {
  Key(key);
  json::AppendInt(out_, value);
  return *this;
}

// The text goes in unchecked and must be one whole JSON value; an empty one would leave a key
// without a value.
Object& Object::Raw(std::string_view key, std::string_view json) {
  Key(key);
  out_ += json;
  return *this;
}

Object& Object::Array(std::string_view key, std::span<const std::string> elements) {
  Key(key);
  out_ += '[';
  for (size_t i = 0; i < elements.size(); ++i) {
    if (i > 0) out_ += ',';
    out_ += elements[i];
  }
  out_ += ']';
  return *this;
}

std::string Object::Done() {
  out_ += '}';
  return std::move(out_);
}

void Object::Key(std::string_view key) {
  // A size of 1 is the opening brace alone, so the first member gets no comma:
  // {"code":-32600,"message":"x"}. Repeated keys are not noticed.
  if (out_.size() > 1) out_ += ',';
  json::AppendString(out_, key, strings_);
  out_ += ':';
}

bool SameId(std::string_view a, std::string_view b) {
  if (a == b) return true;
  // A JSON string starts with a quote, a number with a digit or a minus.
  const auto number = [](std::string_view text) -> std::optional<double> {
    if (text.empty() || text.front() == '"') return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number in double's range; otherwise only identical text matches.
    // So 1 and 1.0 are one id, while 1 and "1" are two.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
  };
  const std::optional<double> x = number(a), y = number(b);
  return x && y && *x == *y;
}

std::string ResultMessage(std::string_view id, std::string_view result) {
  return Object().String("jsonrpc", "2.0").Raw("id", id).Raw("result", result).Done();
}

std::string ErrorMessage(std::string_view id, int code, std::string_view message, std::string_view data) {
  Object error;
  error.Int("code", code).String("message", message);
  // Without data the member is left out altogether.
  if (!data.empty()) error.Raw("data", data);
  return Object().String("jsonrpc", "2.0").Raw("id", id).Raw("error", error.Done()).Done();
}

std::string NotificationMessage(std::string_view method, std::string_view params) {
  return Object().String("jsonrpc", "2.0").String("method", method).Raw("params", params).Done();
}

}  // namespace vorn::mcp
