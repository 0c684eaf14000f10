// Redaction and body previews for the diagnostic clients. Everything here works on copies: the request and
// response being logged or previewed are never changed.
#include "client/redact.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "base/base64.h"
#include "base/gofmt.h"
#include "base/secrets.h"
#include "base/strings.h"
#include "base/urlescape.h"
#include "client/preview_text.h"
#include "sdk/utils/params.h"
#include "sdk/utils/secretmarks.h"
#include "sdk/utils/tags.h"

namespace vorn::client {

namespace {

bool ContainsFold(std::string_view s, std::string_view part) { return ToLowerASCII(s).find(part) != std::string::npos; }

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || c == '-') return 62;
  return 63;
}

// What a byte of a base64 payload is, as the size marker's checks ask: not a hexadecimal digit, one of the standard
// alphabet's own two, one of the URL-safe alphabet's own two, or in neither alphabet.
constexpr uint8_t kNotHex = 1, kStdSymbol = 2, kURLSymbol = 4, kForeign = 8;

struct Base64Classes {
  uint8_t of[256];
  constexpr Base64Classes() : of() {
    for (int c = 0; c < 256; ++c) {
      const char ch = static_cast<char>(c);
      uint8_t k = HexValue(ch) >= 0 ? 0 : kNotHex;
      if (ch == '+' || ch == '/') {
        k |= kStdSymbol;
      } else if (ch == '-' || ch == '_') {
        k |= kURLSymbol;
      } else if (!IsAlnum(ch)) {
        k |= kForeign;
      }
      of[c] = k;
    }
  }
};
constexpr Base64Classes kBase64Classes;

// The classes of every byte of s together. One pass, eight bytes a step with no branch per byte; it stops early at a
// foreign byte, which settles that s is no payload.
uint8_t ClassesOf(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  const uint8_t* of = kBase64Classes.of;
  uint8_t all = 0;
  size_t i = 0;
  while (n - i >= 64) {
    uint8_t a = 0, b = 0;
    for (const size_t stop = i + 64; i < stop; i += 8) {
      a |= of[p[i]] | of[p[i + 1]] | of[p[i + 2]] | of[p[i + 3]];
      b |= of[p[i + 4]] | of[p[i + 5]] | of[p[i + 6]] | of[p[i + 7]];
    }
    all |= a | b;
    if (all & kForeign) return all;
  }
  for (; i < n; ++i) all |= of[p[i]];
  return all;
}

}  // namespace

// Sized from the payload's length and fill, never decoded.
std::optional<std::string> Base64SizeMarker(std::string_view s) {
  // No payload it sizes is shorter: a long body's preview asks this of every string.
  if (s.size() < kBase64MinLength) return std::nullopt;
  if (s.starts_with("<bytes:") && s.ends_with(">")) return std::nullopt;
  std::string_view payload = s;
  if (s.size() >= 5 && EqualFoldASCII(s.substr(0, 5), "data:")) {
    size_t comma = s.find(',');
    if (comma == std::string_view::npos || !ContainsFold(s.substr(0, comma), ";base64")) return std::nullopt;
    payload = s.substr(comma + 1);
  }
  if (payload.size() < kBase64MinLength) return std::nullopt;
  // "=" may stand only in the last two places: there it counts as a byte of neither alphabet's own.
  const size_t body = payload.size() - 2;
  uint8_t classes = ClassesOf(payload.substr(0, body));
  for (char c : payload.substr(body)) classes |= c == '=' ? kNotHex : kBase64Classes.of[static_cast<unsigned char>(c)];
  if ((classes & kNotHex) == 0) return std::nullopt;  // hexadecimal digits only
  if ((classes & kForeign) != 0) return std::nullopt;
  const bool urlSafe = (classes & kURLSymbol) != 0;
  if (urlSafe && (classes & kStdSymbol) != 0) return std::nullopt;  // the two alphabets mixed
  const bool padded = payload.ends_with('=');
  if (padded ? payload.size() % 4 != 0 : payload.size() % 4 == 1) return std::nullopt;
  Result<size_t> decoded = base64::DecodedSize(payload, base64::Encoding{urlSafe, padded});
  if (!decoded) return std::nullopt;
  // Strict decoding: the bits after the last whole byte must be zero. The payload sized, "=" stands only in its fill.
  const size_t symbols = payload.size() - (padded ? (payload[body] == '=' ? 2 : 1) : 0);
  if (size_t r = symbols % 4; r != 0) {
    int last = Base64Value(payload[symbols - 1]);
    if ((r == 2 && (last & 0x0f) != 0) || (r == 3 && (last & 0x03) != 0)) return std::nullopt;
  }
  return Format("<bytes:%d>", static_cast<int64_t>(*decoded));
}

namespace {

// ---- multipart ----

struct PartData {
  std::map<std::string, std::string> headers;  // lower-case names, first value
  std::string_view body;
};

std::string_view SkipLWSP(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// Splits the next line (its "\n" included) off s.
std::string_view NextLine(std::string_view& s) {
  size_t nl = s.find('\n');
  std::string_view line = nl == std::string_view::npos ? s : s.substr(0, nl + 1);
  s.remove_prefix(line.size());
  return line;
}

class MultipartReader {
 public:
  MultipartReader(std::string_view data, std::string_view boundary)
      : rest_(data), dashBoundary_("--" + std::string(boundary)), nl_("\r\n") {}

  // A part, nullopt at the normal end; sets failed() on a malformed body.
  std::optional<PartData> Next() {
    if (failed_ || done_) return std::nullopt;
    while (true) {
      if (rest_.empty()) return Fail();
      std::string_view line = NextLine(rest_);
      bool atEOF = rest_.empty() && !line.ends_with('\n');
      if (IsBoundaryDelimiter(line)) {
        ++partsRead_;
        return ReadPart();
      }
      if (IsFinalBoundary(line)) {
        done_ = true;
        return std::nullopt;
      }
      if (atEOF || partsRead_ > 0) return Fail();
    }
  }
  bool failed() const { return failed_; }

 private:
  std::optional<PartData> Fail() {
    failed_ = true;
    return std::nullopt;
  }

  bool IsBoundaryDelimiter(std::string_view line) {
    if (!line.starts_with(dashBoundary_)) return false;
    std::string_view rest = SkipLWSP(line.substr(dashBoundary_.size()));
    if (partsRead_ == 0 && rest == "\n") nl_ = "\n";
    return rest == nl_;
  }

  bool IsFinalBoundary(std::string_view line) const {
    std::string dashDash = dashBoundary_ + "--";
    if (!line.starts_with(dashDash)) return false;
    std::string_view rest = SkipLWSP(line.substr(dashDash.size()));
    return rest.empty() || rest == nl_;
  }

  std::optional<PartData> ReadPart() {
    PartData part;
    std::string lastKey;
    while (true) {
      if (rest_.empty()) return Fail();
      std::string_view line = NextLine(rest_);
      if (!line.ends_with('\n')) return Fail();
      std::string_view content = line.substr(0, line.size() - 1);
      if (content.ends_with('\r')) content.remove_suffix(1);
      if (content.empty()) break;
      if ((content.front() == ' ' || content.front() == '\t') && !lastKey.empty()) {
        part.headers[lastKey] += " " + std::string(TrimSpace(content));
        continue;
      }
      size_t colon = content.find(':');
      if (colon == std::string_view::npos || colon == 0) return Fail();
      std::string key = ToLowerASCII(TrimSpace(content.substr(0, colon)));
      lastKey = key;
      part.headers.try_emplace(key, std::string(TrimSpace(content.substr(colon + 1))));
    }
    // The body runs up to the next delimiter line: newline, "--boundary", then "--", white space or a newline.
    std::string delim = nl_ + dashBoundary_;
    size_t from = 0;
    while (true) {
      size_t at = rest_.find(delim, from);
      if (at == std::string_view::npos) return Fail();
      std::string_view after = rest_.substr(at + delim.size());
      bool ends = after.empty() || after.front() == ' ' || after.front() == '\t' || after.front() == '\r' ||
                  after.front() == '\n' || after.starts_with("--");
      if (ends) {
        part.body = rest_.substr(0, at);
        rest_.remove_prefix(at + nl_.size());
        return part;
      }
      from = at + 1;
    }
  }

  std::string_view rest_;
  std::string dashBoundary_;
  std::string nl_;
  int partsRead_ = 0;
  bool failed_ = false;
  bool done_ = false;
};

std::string HeaderOf(const PartData& p, std::string_view name) {
  auto it = p.headers.find(std::string(name));
  return it == p.headers.end() ? std::string() : it->second;
}

// ---- the model's marks ----

// What a JSON preview shows in place of the values it masks, asked by the JSON writer at each value: the member rule
// of the model and the names, the base64 sizes, and the depth marker.
class PreviewMask final : public json::WriteFilter {
 public:
  explicit PreviewMask(const sdk::utils::TypeDesc* model) : root_(sdk::utils::SecretModel::Of(model)) {}

  std::optional<std::string> Enter(const json::Node& value, std::optional<std::string_view> key) override {
    bool secret = false;
    const size_t depth = open_.size();
    if (depth == 0) {
      open_.push_back(root_);
    } else if (key) {
      open_.push_back(open_.back().Member(*key, value.type, secret));
    } else {
      open_.push_back(open_.back().Element());
    }
    if (secret) return std::string(kRedactedValue);
    if (depth > static_cast<size_t>(kRedactMaxDepth)) return std::string(kMaxDepthMarker);
    if (value.type == json::Type::String) {
      if (std::optional<std::string> marker = Base64SizeMarker(value.str())) return marker;
    }
    return std::nullopt;
  }
  void Leave() override { open_.pop_back(); }

 private:
  sdk::utils::SecretModel root_;
  // The model at each place entered and not yet left, the top value's first.
  std::vector<sdk::utils::SecretModel> open_;
};

}  // namespace

// ---- headers and URLs ----

namespace {

// Headers whose whole value is one URL reference, a relative one included.
bool IsURLHeader(std::string_view name) {
  return EqualFoldASCII(name, "Location") || EqualFoldASCII(name, "Content-Location") ||
         EqualFoldASCII(name, "Referer");
}

// What ends a URL inside a header value: white space, a quote or an angle bracket, none of which a URL holds.
constexpr std::string_view kURLEnds = " \t\r\n\"<>";

// The stretches of a value that its header's grammar makes URL references, relative ones included, in order: the
// "<...>" of each link of a Link, and the target of a Refresh ("5; url=...", quoted or not, "url=" optional).
std::vector<std::pair<size_t, size_t>> ReferenceSpans(std::string_view name, std::string_view value) {
  constexpr size_t npos = std::string_view::npos;
  std::vector<std::pair<size_t, size_t>> spans;
  if (EqualFoldASCII(name, "Link")) {
    for (size_t open = value.find('<'); open != npos; open = value.find('<', open)) {
      const size_t close = value.find('>', open + 1);
      if (close == npos) break;
      spans.emplace_back(open + 1, close);
      open = close + 1;
    }
  } else if (EqualFoldASCII(name, "Refresh")) {
    auto skip = [&](size_t i, std::string_view chars) {
      return std::min(value.find_first_not_of(chars, i), value.size());
    };
    size_t i = skip(skip(skip(0, " \t"), "0123456789."), " \t");
    if (i < value.size() && (value[i] == ';' || value[i] == ',')) i = skip(i + 1, " \t");
    if (EqualFoldASCII(value.substr(i, 3), "url")) {
      const size_t eq = skip(i + 3, " \t");
      if (eq < value.size() && value[eq] == '=') i = skip(eq + 1, " \t");
    }
    if (i < value.size() && (value[i] == '"' || value[i] == '\'')) {
      const size_t close = value.find(value[i], i + 1);
      spans.emplace_back(i + 1, close == npos ? value.size() : close);
    } else if (i < value.size()) {
      spans.emplace_back(i, value.size());
    }
  }
  return spans;
}

// Whether a character can stand inside a URL's scheme or path right before a "//" that then does not start a
// reference of its own ("https://", "a//b").
bool JoinsSlashes(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view(":/.-+_~%@!$&*").find(c) != std::string_view::npos;
}

// Running text with every URL masked: each "scheme://..." as MaskURLsInText masks it, and each scheme-relative
// "//user:pw@host..." that starts a word, up to what ends a URL in a header value.
std::string MaskURLsInValue(std::string_view text) {
  constexpr size_t npos = std::string_view::npos;
  const std::string masked = MaskURLsInText(text, kURLEnds);
  const std::string_view in = masked;
  std::string out;
  size_t copied = 0;
  for (size_t at = in.find("//"); at != npos; at = in.find("//", at)) {
    if (at > 0 && JoinsSlashes(in[at - 1])) {
      at = in.find_first_not_of('/', at);
      if (at == npos) break;
      continue;
    }
    const size_t end = std::min(in.find_first_of(kURLEnds, at), in.size());
    out.append(in.substr(copied, at - copied));
    out += MaskURLSecrets(in.substr(at, end - at));
    copied = at = end;
  }
  if (copied == 0) return masked;
  out.append(in.substr(copied));
  return out;
}

}  // namespace

std::string redactHeaderValue(std::string_view name, std::string_view value) {
  if (IsURLHeader(name)) return redactURL(value);
  std::string out;
  size_t done = 0;
  for (const auto& [from, to] : ReferenceSpans(name, value)) {
    out += MaskURLsInValue(value.substr(done, from - done));
    out += MaskURLSecrets(value.substr(from, to - from));
    done = to;
  }
  out += MaskURLsInValue(value.substr(done));
  return out;
}

http::Header redactHeaders(const http::Header& headers) {
  http::Header out;
  for (const auto& [name, values] : headers.Fields()) {
    // A name with a space in it ran into its value ("Authorization Bearer sk-...: x"), which may be a credential.
    const std::string shown = MaskHeaderName(name);
    if (IsSecretHeaderName(name)) {
      out.Set(shown, std::string(kRedactedValue));
      continue;
    }
    for (const std::string& v : values) out.Add(shown, redactHeaderValue(name, v));
  }
  return out;
}

std::string redactURL(std::string_view url) {
  std::string out = MaskURLSecrets(url);
  // Previews show a URL as the HTTP stack's parser writes it back, and that leaves an empty fragment out.
  if (!out.empty() && out.find('#') == out.size() - 1) out.pop_back();
  return out;
}

// ---- JSON and base64 ----

std::string redactBase64String(std::string_view s) {
  std::optional<std::string> marker = Base64SizeMarker(s);
  return marker ? std::move(*marker) : std::string(s);
}

bool isTextMediaType(std::string_view t) {
  // The SDK's own JSON test, so that a preview masks every body the SDK would read as JSON (text/json included).
  return sdk::utils::IsJSONMediaType(t) || t.starts_with("text/") || t == "application/xml" || t.ends_with("+xml") ||
         t == "application/x-www-form-urlencoded";
}

// ---- previews ----

BodyPreview previewBody(std::string_view bytes, std::string_view contentType, const sdk::utils::TypeDesc* model,
                        size_t limit, json::KeyTest keyTest) {
  if (bytes.empty()) return {};
  std::string mediaType;
  std::map<std::string, std::string> params;
  if (std::optional<sdk::utils::MediaType> mt = sdk::utils::ParseMediaType(contentType)) {
    mediaType = mt->type;
    params = mt->params;
  } else {
    mediaType = ToLowerASCII(TrimSpace(contentType.substr(0, contentType.find(';'))));
  }
  if (mediaType.empty() || sdk::utils::IsJSONMediaType(mediaType)) {
    // Long arrays are checked but not built, and the writer makes their elements one at a time: a preview of a long
    // list never holds its whole tree. Where only the start of the text is shown, arrays near the top are left
    // unbuilt from a smaller size, since the writer stops at the limit.
    if (limit == 0) {
      json::SortedIndex index;
      const json::SortedIndex::Asked marks{.markKey = IsSecretMemberName, .longFrom = kBase64MinLength};
      if (const json::SortedForm form = json::CheckSortedForm(bytes, kOwnTextNesting, keyTest, &index, marks);
          form.sorted) {
        BodyPreview p;
        p.index = std::move(index);
        p.kind = BodyPreview::Kind::JSON;
        p.ordered = bytes;
        p.model = model;
        if (keyTest != nullptr) p.keyFound = form.keyMatched;
        return p;
      }
    }
    const json::ParseOptions opts{.deferArraysFrom = limit > 0 ? size_t{64} << 10 : size_t{1} << 20};
    if (Result<json::Document> doc = json::Document::ParseView(bytes, opts)) {
      BodyPreview p;
      p.kind = BodyPreview::Kind::JSON;
      p.json = std::move(*doc);
      p.model = model;
      return p;
    }
  }
  if (mediaType == "application/x-www-form-urlencoded") return BodyPreview::Text(previewForm(bytes));
  if (mediaType.starts_with("multipart/")) {
    auto it = params.find("boundary");
    if (it != params.end() && !it->second.empty()) {
      if (std::optional<std::string> text = previewMultipart(bytes, it->second)) {
        return BodyPreview::Text(std::move(*text));
      }
    }
    return BodyPreview::Text(Format("<bytes:%d>", static_cast<int64_t>(bytes.size())));
  }
  if (mediaType.empty() || isTextMediaType(mediaType)) return BodyPreview::Text(redactBase64String(bytes));
  return BodyPreview::Text(Format("<bytes:%d>", static_cast<int64_t>(bytes.size())));
}

std::string previewForm(std::string_view bytes) {
  if (!ParseForm(bytes)) return Format("<bytes:%d>", static_cast<int64_t>(bytes.size()));
  std::string out;
  size_t pos = 0;
  while (true) {
    size_t amp = bytes.find('&', pos);
    std::string_view piece = bytes.substr(pos, amp == std::string_view::npos ? std::string_view::npos : amp - pos);
    if (pos > 0) out += '&';
    size_t eq = piece.find('=');
    std::string_view rawName = piece.substr(0, eq);
    std::string_view rawValue = eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1);
    std::optional<std::string> name = QueryUnescape(rawName);
    std::optional<std::string> value = QueryUnescape(rawValue);
    if (!name || !value || IsSecretName(*name)) {
      out.append(rawName);
      out += "=";
      out += kRedactedValue;
    } else if (std::optional<std::string> marker = Base64SizeMarker(*value)) {
      out.append(rawName);
      out += "=";
      out += *marker;
    } else {
      out.append(piece);
    }
    if (amp == std::string_view::npos) break;
    pos = amp + 1;
  }
  return out;
}

std::optional<std::string> previewMultipart(std::string_view bytes, std::string_view boundary) {
  MultipartReader reader(bytes, boundary);
  std::vector<PartData> read;
  while (std::optional<PartData> part = reader.Next()) read.push_back(std::move(*part));
  if (reader.failed()) return std::nullopt;
  std::vector<PartPreview> parts;
  parts.reserve(read.size());
  for (const PartData& part : read) {
    parts.push_back({HeaderOf(part, "content-disposition"), HeaderOf(part, "content-type"), part.body,
                     static_cast<int64_t>(part.body.size())});
  }
  return PreviewParts(parts);
}

std::string PreviewParts(const std::vector<PartPreview>& parts) {
  std::string out;
  for (const PartPreview& part : parts) {
    std::string label;
    std::string filename;
    if (std::optional<sdk::utils::MediaType> d = sdk::utils::ParseMediaType(part.disposition)) {
      if (d->type == "form-data") label = d->params["name"];
      filename = d->params["filename"];
    }
    if (label.empty()) label = "(unnamed)";
    if (!out.empty()) out += '\n';
    if (!filename.empty()) {
      out += part.size < 0 ? Format("%s: %s", label, kUnknownSizePreview) : Format("%s: <bytes:%d>", label, part.size);
      continue;
    }
    BodyPreview v =
        IsSecretName(label) ? BodyPreview::Text(std::string(kRedactedValue)) : previewBody(part.body, part.contentType);
    out += Format("%s: %s", label, formatBodyPreview(v, 0));
  }
  return out;
}

std::string formatBodyPreview(const BodyPreview& preview, size_t limit) {
  std::string text;
  switch (preview.kind) {
    case BodyPreview::Kind::None:
      return "(empty)";
    case BodyPreview::Kind::Text:
      text = preview.text;
      break;
    case BodyPreview::Kind::JSON:
      AppendJSONPreview(text, preview, "  ", limit > 0 ? limit : std::string::npos);
      break;
  }
  if (limit > 0 && text.size() > limit) {
    text.resize(limit);
    text += "... (truncated)";
  }
  return text;
}

void AppendBodyPreview(std::string& out, const BodyPreview& preview, const json::Drain& drain) {
  switch (preview.kind) {
    case BodyPreview::Kind::None:
      out += "(empty)";
      return;
    case BodyPreview::Kind::Text:
      out += preview.text;
      return;
    case BodyPreview::Kind::JSON:
      AppendJSONPreview(out, preview, "  ", std::string::npos, drain);
      return;
  }
}

void AppendJSONPreview(std::string& out, const BodyPreview& preview, std::string_view indent, size_t limit,
                       const json::Drain& drain) {
  if (!preview.json) {
    // The whole text is written; a limit only shortens what the sorted writer makes.
    if (!preview.ordered.empty()) {
      WriteOwnText(out, preview.ordered, preview.model, indent, drain, &preview.index);
    }
    return;
  }
  PreviewMask mask(preview.model);
  // Every line after the first carries the indent once more, so the block sits indented as a whole.
  const json::Layout layout{.strings = {.escapeHTML = false}, .prefix = indent, .indent = indent};
  json::WriteValue(out, preview.json->root(), layout, &mask, limit, drain);
}

// ---- parsing helpers ----

std::optional<std::vector<std::pair<std::string, std::string>>> ParseForm(std::string_view body) {
  std::vector<std::pair<std::string, std::string>> out;
  bool ok = true;
  size_t pos = 0;
  while (pos <= body.size() && !body.empty()) {
    size_t amp = body.find('&', pos);
    std::string_view piece = body.substr(pos, amp == std::string_view::npos ? std::string_view::npos : amp - pos);
    if (piece.find(';') != std::string_view::npos) {
      ok = false;
    } else if (!piece.empty()) {
      size_t eq = piece.find('=');
      std::optional<std::string> name = QueryUnescape(piece.substr(0, eq));
      std::optional<std::string> value =
          QueryUnescape(eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1));
      if (name && value) {
        out.emplace_back(std::move(*name), std::move(*value));
      } else {
        ok = false;
      }
    }
    if (amp == std::string_view::npos) break;
    pos = amp + 1;
  }
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace vorn::client
