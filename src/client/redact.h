// Redaction of what the diagnostic clients show: URLs, headers and bodies lose credentials, long base64
// payloads shrink to their size, and bodies become display previews. The exchange itself is never changed.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http/http.h"
#include "json/json.h"
#include "sdk/utils/secretmarks.h"
#include "sdk/utils/typedesc.h"

namespace vorn::client {

inline constexpr std::string_view kMaxDepthMarker = "<redacted:max-depth>";
inline constexpr int kRedactMaxDepth = 64;
inline constexpr size_t kBase64MinLength = 128;

// A JSON value held for display: numbers keep their literal text, objects sort their members by name.
struct JSONValue {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::string text;  // Number: the literal; String: the decoded text
  std::vector<JSONValue> items;
  std::map<std::string, JSONValue> members;

  static JSONValue String(std::string s) {
    JSONValue v;
    v.kind = Kind::String;
    v.text = std::move(s);
    return v;
  }
  friend bool operator==(const JSONValue&, const JSONValue&) = default;
};

// What previewBody returns: nothing (no body), a redacted JSON value, or a text.
struct BodyPreview {
  enum class Kind { None, Value, Text };
  Kind kind = Kind::None;
  JSONValue value;
  std::string text;

  static BodyPreview Text(std::string s) {
    BodyPreview p;
    p.kind = Kind::Text;
    p.text = std::move(s);
    return p;
  }
  static BodyPreview Of(JSONValue v) {
    BodyPreview p;
    p.kind = Kind::Value;
    p.value = std::move(v);
    return p;
  }
};

// What the model marks at a place of a body (sdk/utils/secretmarks.h).
using ValueModel = sdk::utils::SecretModel;

// The same names; one that IsSecretHeaderName takes gets the single value "[REDACTED]".
http::Header redactHeaders(const http::Header& headers);
// The URL masked as messages mask it (MaskURLSecrets), parsable or not, and without an empty fragment.
std::string redactURL(std::string_view url);
// A copy of the value with sensitive members replaced, strings passed through redactBase64String, and
// everything below kRedactMaxDepth levels shown as "<redacted:max-depth>". The top value has depth 0.
JSONValue redactJSON(const json::Node& value, int depth);
// The same, also replacing every member the model marks secret and, in an object of header names, every name
// that IsSecretHeaderName takes.
JSONValue redactJSON(const json::Node& value, int depth, const ValueModel& model);
// "<bytes:N>" for a long, strictly valid base64 payload (a data URL with ";base64" included); else unchanged.
std::string redactBase64String(std::string_view s);

// Whether a body of this media type (lower case, no parameters) is shown as text: JSON by the SDK's test, text/*,
// XML or a form.
bool isTextMediaType(std::string_view mediaType);

// The redacted value when bytes hold exactly one JSON value; model: the body's type, for its marks.
std::optional<JSONValue> decodeJSON(std::string_view bytes, const sdk::utils::TypeDesc* model = nullptr);
// The first limit + 1 bytes (all, when shorter) of encodeJSON(*decodeJSON(bytes, model), "  "), made without
// holding more of it; nullopt when bytes are not one JSON value.
std::optional<std::string> previewJSONStart(std::string_view bytes, const sdk::utils::TypeDesc* model, size_t limit);

// limit > 0: only the first limit bytes of the preview's text are wanted (formatBodyPreview with that limit), and a
// JSON body comes back as the start of its text (previewJSONStart), never made whole.
BodyPreview previewBody(std::string_view bytes, std::string_view contentType,
                        const sdk::utils::TypeDesc* model = nullptr, size_t limit = 0);
std::string previewForm(std::string_view bytes);
std::optional<std::string> previewMultipart(std::string_view bytes, std::string_view boundary);

// The preview of content whose size shows only once it has been sent (a pipe), in place of "<bytes:N>".
inline constexpr std::string_view kUnknownSizePreview = "<bytes:unknown>";

// One part of a multipart body as its preview shows it: a file part (its disposition has a filename) by its size,
// a value part by its redacted content.
struct PartPreview {
  std::string disposition;  // the Content-Disposition value
  std::string contentType;  // the part's Content-Type; empty for none
  std::string_view body;    // a value part's content
  int64_t size = 0;         // the content's size; -1 when it is not known before it is sent
};
// One line per part, in order: "name: <bytes:N>" (a file part of unknown size: "name: <bytes:unknown>") or
// "name: preview".
std::string previewParts(const std::vector<PartPreview>& parts);

// The display text of a preview; limit > 0 cuts it after limit bytes and appends "... (truncated)".
std::string formatBodyPreview(const BodyPreview& preview, size_t limit);
// Members sorted, "<", ">" and "&" unescaped. With an indent, each member and element goes on its own line
// starting with the indent once plus once per level; "" gives the compact form.
std::string encodeJSON(const JSONValue& value, std::string_view indent);

// ---- shared parsing helpers ----

// A URL-encoded form as (name, value) pairs in order; nullopt when a piece holds ";" or a bad escape.
std::optional<std::vector<std::pair<std::string, std::string>>> parseForm(std::string_view body);

}  // namespace vorn::client
