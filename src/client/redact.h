// Redaction of what the diagnostic clients show: URLs, headers and bodies lose credentials, long base64
// payloads shrink to their size, and bodies become display previews. The exchange itself is never changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http/http.h"
#include "json/json.h"
#include "json/sorted.h"
#include "sdk/utils/typedesc.h"

namespace vorn::client {

inline constexpr std::string_view kMaxDepthMarker = "<redacted:max-depth>";
inline constexpr int kRedactMaxDepth = 64;
inline constexpr size_t kBase64MinLength = 128;

// What previewBody returns: nothing (no body), a JSON value, or a text.
struct BodyPreview {
  enum class Kind { None, JSON, Text };
  Kind kind = Kind::None;
  std::string text;
  // JSON: the body as parsed, over the bytes previewBody was given (which must outlive the preview), and its type,
  // for the marks of its model.
  std::optional<json::Document> json;
  // JSON, in place of json: the body's own text, when it is already compact and in the preview's order, written
  // out as it is read (it too must outlive the preview).
  std::string_view ordered;
  const sdk::utils::TypeDesc* model = nullptr;
  // Set where the preview read the whole body as one value in its own order with a key test given: whether a key
  // of it, decoded, passes the test (json::FirstValueHoldsKey's answer for such a text, got on the way).
  std::optional<bool> keyFound;
  // With ordered: where in the text the preview must look (json::SortedIndex), found by the check of its order.
  json::SortedIndex index;

  static BodyPreview Text(std::string s) {
    BodyPreview p;
    p.kind = Kind::Text;
    p.text = std::move(s);
    return p;
  }
};

// The same names; one that IsSecretHeaderName takes gets the single value "[REDACTED]", every other value its
// redactHeaderValue.
http::Header redactHeaders(const http::Header& headers);
// A header value with every URL it carries masked by the one URL mask (MaskURLSecrets), the rest as it stands: the
// whole value of Location, Content-Location and Referer (as redactURL shows it), each "<...>" of a Link, the target
// of a Refresh, and any absolute URL ("scheme://...") or scheme-relative one ("//user:pw@host...", starting a word) in
// any value, up to white space, a quote or an angle bracket.
std::string redactHeaderValue(std::string_view name, std::string_view value);
// The URL masked as messages mask it (MaskURLSecrets), parsable or not, and without an empty fragment.
std::string redactURL(std::string_view url);
// "<bytes:N>" for a long, strictly valid base64 payload (a data URL with ";base64" included); else unchanged.
std::string redactBase64String(std::string_view s);

// Whether a body of this media type (lower case, no parameters) is shown as text: JSON by the SDK's test, text/*,
// XML or a form.
bool isTextMediaType(std::string_view mediaType);

// A JSON body (of a JSON media type, or of none) that holds exactly one value is a JSON preview, masked when it is
// written; a long array in it is checked but not built, and the writer makes its elements one at a time. limit > 0:
// only the first limit bytes of the preview's text will be wanted (formatBodyPreview with that limit), so shorter
// arrays are left unbuilt too. limit 0: a text already compact and in the preview's order (as the request encoder
// writes it) builds no document and is written from its own bytes; the check that it is in that order also asks
// keyTest, where one is given, of its keys (BodyPreview::keyFound).
BodyPreview previewBody(std::string_view bytes, std::string_view contentType,
                        const sdk::utils::TypeDesc* model = nullptr, size_t limit = 0,
                        json::KeyTest keyTest = nullptr);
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
std::string PreviewParts(const std::vector<PartPreview>& parts);

// The display text of a preview; limit > 0 cuts it after limit bytes and appends "... (truncated)".
std::string formatBodyPreview(const BodyPreview& preview, size_t limit);
// Appends the whole display text of a preview (formatBodyPreview without a limit), handing a long one to drain a piece
// at a time as it is made (json::Drain).
void AppendBodyPreview(std::string& out, const BodyPreview& preview, const json::Drain& drain);
// Appends the value of a JSON preview as the JSON writer writes it: members sorted, "<", ">" and "&" unescaped,
// whatever the model or the name rules mark secret as "[REDACTED]", long base64 strings as redactBase64String
// shows them, and everything below kRedactMaxDepth levels (the top value has depth 0) as "<redacted:max-depth>".
// With an indent, each member and element goes on its own line starting with the indent once plus once per level
// (the text is shown indented as a whole); "" gives the compact form. Stops once more than limit bytes are made. A
// long text goes to drain a piece at a time as it is made, where one is given (json::Drain).
void AppendJSONPreview(std::string& out, const BodyPreview& preview, std::string_view indent,
                       size_t limit = std::string::npos, const json::Drain& drain = {});

// ---- shared parsing helpers ----

// A URL-encoded form as (name, value) pairs in order; nullopt when a piece holds ";" or a bad escape.
std::optional<std::vector<std::pair<std::string, std::string>>> ParseForm(std::string_view body);

}  // namespace vorn::client
