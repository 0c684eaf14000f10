// Field-tag parsing and the value and matching helpers shared by the serialisers and the
// call sequence.
#include "sdk/utils/tags.h"

#include <array>
#include <utility>
#include <vector>

#include "base/gofmt.h"
#include "base/strings.h"
#include "base/timeval.h"

namespace vorn::sdk::utils {
namespace {

// Splits on every occurrence of sep, keeping empty pieces (strings.Split).
std::vector<std::string_view> SplitAll(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t pos = s.find(sep, start);
    if (pos == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, pos - start));
    start = pos + 1;
  }
}

// A tag value that is missing or empty counts as no tag.
std::optional<std::string> NonEmptyTag(std::string_view tag, std::string_view key) {
  std::optional<std::string> value = LookupTag(tag, key);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

}  // namespace

// ---- Option lists ---------------------------------------------------------------------------

std::optional<OptionMap> parseStructTag(std::string_view tagKey, std::string_view tag) {
  std::optional<std::string> value = NonEmptyTag(tag, tagKey);
  if (!value) return std::nullopt;
  OptionMap options;
  for (std::string_view item : SplitAll(*value, ',')) {
    std::vector<std::string_view> pieces = SplitAll(item, '=');
    if (pieces.size() == 1) {
      options[std::string(pieces[0])] = "true";
    } else if (pieces.size() == 2) {
      options[std::string(pieces[0])] = std::string(pieces[1]);
    }
  }
  return options;
}

// ---- Parameter tags -------------------------------------------------------------------------

std::optional<paramTag> parseParamTag(std::string_view tagKey, std::string_view declaredName, std::string_view tag,
                                      std::string_view defaultStyle, bool defaultExplode) {
  std::optional<OptionMap> options = parseStructTag(tagKey, tag);
  if (!options) return std::nullopt;
  paramTag result;
  result.Style = std::string(defaultStyle);
  result.Explode = defaultExplode;
  result.ParamName = ToLowerASCII(declaredName);
  for (const auto& [key, value] : *options) {
    if (key == "name") {
      result.ParamName = value;
    } else if (key == "style") {
      result.Style = value;
    } else if (key == "explode") {
      result.Explode = value == "true";
    } else if (key == "inline") {
      result.Inline = value == "true";
    } else if (key == "serialization") {
      result.Serialization = value;
    }
  }
  return result;
}

std::optional<paramTag> parseParamTag(std::string_view tagKey, const ResolvedField& field,
                                      std::string_view defaultStyle, bool defaultExplode) {
  return parseParamTag(tagKey, field.name, field.tag, defaultStyle, defaultExplode);
}

// ---- Body and security tags -----------------------------------------------------------------

std::optional<requestTag> getRequestTag(std::string_view tag) {
  std::optional<OptionMap> options = parseStructTag("request", tag);
  if (!options) return std::nullopt;
  requestTag result{"application/octet-stream"};
  if (auto it = options->find("mediaType"); it != options->end()) result.MediaType = it->second;
  return result;
}
std::optional<requestTag> getRequestTag(const ResolvedField& field) { return getRequestTag(field.tag); }

multipartFormTag parseMultipartFormTag(std::string_view tag) {
  multipartFormTag result;
  std::optional<OptionMap> options = parseStructTag("multipartForm", tag);
  if (!options) return result;
  for (const auto& [key, value] : *options) {
    if (key == "file") {
      result.File = value == "true";
    } else if (key == "content") {
      result.Content = value == "true";
    } else if (key == "json") {
      result.JSON = value == "true";
    } else if (key == "name") {
      result.Name = value;
    }
  }
  return result;
}
multipartFormTag parseMultipartFormTag(const ResolvedField& field) { return parseMultipartFormTag(field.tag); }

formTag parseFormTag(std::string_view tag) {
  formTag result;
  std::optional<OptionMap> options = parseStructTag("form", tag);
  if (!options) return result;
  for (const auto& [key, value] : *options) {
    if (key == "name") {
      result.Name = value;
    } else if (key == "json") {
      result.JSON = value == "true";
    } else if (key == "style") {
      result.Style = value;
    } else if (key == "explode") {
      result.Explode = value == "true";
    }
  }
  return result;
}
formTag parseFormTag(const ResolvedField& field) { return parseFormTag(field.tag); }

std::optional<securityTag> parseSecurityTag(std::string_view tag) {
  std::optional<std::string> value = NonEmptyTag(tag, "security");
  if (!value) return std::nullopt;
  securityTag result;
  // Items apply in order, so a repeated key keeps its last value. The flags are set by their bare
  // key; the texts need a value, so a bare `name` says nothing.
  for (std::string_view item : SplitAll(*value, ',')) {
    std::vector<std::string_view> pieces = SplitAll(item, '=');
    if (pieces.size() > 2) continue;
    std::string_view key = pieces[0];
    if (key == "option") {
      result.Option = true;
    } else if (key == "scheme") {
      result.Scheme = true;
    } else if (key == "composite") {
      result.Composite = true;
    } else if (pieces.size() == 2) {
      std::string text(pieces[1]);
      if (key == "name") {
        result.Name = std::move(text);
      } else if (key == "type") {
        result.Type = std::move(text);
      } else if (key == "subtype") {
        result.SubType = std::move(text);
      } else if (key == "env") {
        result.Env = std::move(text);
      }
    }
  }
  return result;
}
std::optional<securityTag> parseSecurityTag(const ResolvedField& field) { return parseSecurityTag(field.tag); }

// ---- Constant and default tags --------------------------------------------------------------

std::optional<std::string> parseConstTag(std::string_view tag) { return NonEmptyTag(tag, "const"); }
std::optional<std::string> parseConstTag(const ResolvedField& field) { return parseConstTag(field.tag); }
std::optional<std::string> parseDefaultTag(std::string_view tag) { return NonEmptyTag(tag, "default"); }
std::optional<std::string> parseDefaultTag(const ResolvedField& field) { return parseDefaultTag(field.tag); }

// ---- Values ---------------------------------------------------------------------------------

namespace {

void AppendValueText(std::string& out, const Value& value) {
  switch (value.state()) {
    case Value::State::Absent:
    case Value::State::Null:
      out += "<nil>";
      return;
    case Value::State::Bool:
      out += value.asBool() ? "true" : "false";
      return;
    case Value::State::Int:
      out += std::to_string(value.asInt());
      return;
    case Value::State::Double:
      out += FormatFloatG(value.asDouble());
      return;
    case Value::State::BigInt:
      out += value.asBigInt();
      return;
    case Value::State::Text:
      out += value.asText();
      return;
    case Value::State::DateTime:
      out += FormatRFC3339Nano(value.asTime());
      return;
    case Value::State::Date:
      out += FormatFullDate(value.asDate());
      return;
    case Value::State::Stream:
      return;
    case Value::State::List: {
      out += '[';
      bool first = true;
      (void)ForEachElement(value, [&](const Value& item) -> Result<void> {
        if (!first) out += ' ';
        first = false;
        AppendValueText(out, item);
        return {};
      });
      out += ']';
      return;
    }
    case Value::State::Map: {
      out += "map[";
      bool first = true;
      for (const auto& [key, item] : value.asMap()) {
        if (!first) out += ' ';
        first = false;
        out += key;
        out += ':';
        AppendValueText(out, item);
      }
      out += ']';
      return;
    }
    case Value::State::Record: {
      // Every declared field, set or not, as a record of the declared type prints.
      const RecordValue& r = value.asRecord();
      const size_t n =
          r.type != nullptr ? Resolve(*r.type).fields.size() : (r.slots.empty() ? 0 : r.slots.back().first + 1);
      out += '{';
      for (size_t i = 0; i < n; ++i) {
        if (i > 0) out += ' ';
        AppendValueText(out, value.slot(i));
      }
      out += '}';
      return;
    }
    case Value::State::Union: {
      const UnionValue& u = value.asUnion();
      if (u.value) {
        AppendValueText(out, *u.value);
      } else if (u.hasRaw) {
        out += u.raw;
      }
      return;
    }
  }
}

}  // namespace

std::string valToString(const Value& value) {
  std::string out;
  AppendValueText(out, value);
  return out;
}

std::string valToString(const TypeDesc& type, const Value& value) {
  // The value tree carries every distinction the text form needs (date-time, Date and big-int
  // states are their own). Only an unset value needs its type: one of a plain type reads as that type's
  // zero value (a list item decoded from null), as unset record slots do; references and any-values are nil.
  if (value.absent()) {
    switch (type.kind) {
      case Kind::Text:
      case Kind::TextEnum:
        return {};
      case Kind::Int64:
      case Kind::IntEnum:
      case Kind::Double:
        return "0";
      case Kind::Bool:
        return "false";
      default:
        break;
    }
  }
  return valToString(value);
}

bool isNil(const TypeDesc& type, const Value& value) {
  switch (type.kind) {
    case Kind::Optional:
    case Kind::List:
    case Kind::Map:
    case Kind::OptionalNullable:
      return value.absent();
    case Kind::Any:
      // A JSON null read into an any-value holds nothing, like one never set.
      return value.absent() || value.isNull();
    default:
      return false;
  }
}

GlobalsLookup populateFromGlobals(const ResolvedField& field, const Value& value, std::string_view tagKey,
                                  const Value* globals) {
  if (globals == nullptr || globals->state() != Value::State::Record || globals->asRecord().type == nullptr) {
    return {&value, false};
  }
  if (field.optional && !value.absent()) return {&value, true};
  const ResolvedType& globalsType = Resolve(*globals->asRecord().type);
  int index = globalsType.FieldIndex(field.name);
  if (index < 0) return {&value, false};
  if (!field.optional) return {&value, true};
  const ResolvedField& globalsField = globalsType.fields[static_cast<size_t>(index)];
  bool isQuery = tagKey == "queryParam";
  if (parseParamTag(tagKey, globalsField, isQuery ? "form" : "simple", isQuery)) {
    return {&globals->slot(static_cast<size_t>(index)), true};
  }
  return {&value, false};
}

// ---- Media types ----------------------------------------------------------------------------

namespace {

// RFC 2045 token characters: printable ASCII other than space and the tspecials.
bool IsTokenChar(char c) {
  if (c <= ' ' || c >= 0x7f) return false;
  switch (c) {
    case '(':
    case ')':
    case '<':
    case '>':
    case '@':
    case ',':
    case ';':
    case ':':
    case '\\':
    case '"':
    case '/':
    case '[':
    case ']':
    case '?':
    case '=':
      return false;
    default:
      return true;
  }
}

// The linear white space of a header value around the media type's parts: space, tab, CR and LF, but not the \v
// and \f that TrimSpace also takes.
bool IsLinearSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view TrimLinearSpace(std::string_view s) {
  while (!s.empty() && IsLinearSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsLinearSpace(s.back())) s.remove_suffix(1);
  return s;
}

void SkipLinearSpace(std::string_view& s) {
  while (!s.empty() && IsLinearSpace(s.front())) s.remove_prefix(1);
}

std::string_view ConsumeToken(std::string_view& s) {
  size_t n = 0;
  while (n < s.size() && IsTokenChar(s[n])) ++n;
  std::string_view token = s.substr(0, n);
  s.remove_prefix(n);
  return token;
}

// A token or a quoted-string; nullopt when neither is there or the quote is not closed.
std::optional<std::string> ConsumeValue(std::string_view& s) {
  if (s.empty()) return std::nullopt;
  if (s.front() != '"') {
    std::string_view token = ConsumeToken(s);
    if (token.empty()) return std::nullopt;
    return std::string(token);
  }
  std::string out;
  for (size_t i = 1; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      s.remove_prefix(i + 1);
      return out;
    }
    if (c == '\r' || c == '\n') return std::nullopt;
    if (c == '\\' && i + 1 < s.size()) c = s[++i];
    out += c;
  }
  return std::nullopt;
}

bool ParseTypeAndSubtype(std::string_view text, std::string& out) {
  std::string_view rest = text;
  std::string_view type = ConsumeToken(rest);
  if (type.empty()) return false;
  if (!rest.empty()) {
    if (rest.front() != '/') return false;
    rest.remove_prefix(1);
    std::string_view subtype = ConsumeToken(rest);
    if (subtype.empty() || !rest.empty()) return false;
  }
  out = ToLowerASCII(text);
  return true;
}

}  // namespace

std::optional<MediaType> ParseMediaType(std::string_view text) {
  size_t semi = text.find(';');
  MediaType result;
  if (!ParseTypeAndSubtype(TrimLinearSpace(text.substr(0, semi)), result.type)) return std::nullopt;
  if (semi == std::string_view::npos) return result;
  std::string_view rest = text.substr(semi);
  while (true) {
    SkipLinearSpace(rest);
    if (rest.empty()) return result;
    if (rest.front() != ';') return std::nullopt;
    rest.remove_prefix(1);
    SkipLinearSpace(rest);
    // A trailing semicolon closes the list without a parameter.
    if (rest.empty()) return result;
    std::string key = ToLowerASCII(ConsumeToken(rest));
    if (key.empty()) return std::nullopt;
    SkipLinearSpace(rest);
    if (rest.empty() || rest.front() != '=') return std::nullopt;
    rest.remove_prefix(1);
    SkipLinearSpace(rest);
    std::optional<std::string> value = ConsumeValue(rest);
    if (!value) return std::nullopt;
    if (!result.params.emplace(std::move(key), std::move(*value)).second) return std::nullopt;
  }
}

bool MatchContentType(std::string_view contentType, std::string_view pattern) {
  if (contentType.empty()) contentType = "application/octet-stream";
  if (contentType == pattern) return true;
  if (pattern == "*" || pattern == "*/*") return true;
  std::optional<MediaType> parsed = ParseMediaType(contentType);
  if (!parsed) return false;
  const std::string& mediaType = parsed->type;
  if (mediaType == pattern) return true;
  size_t slash = mediaType.find('/');
  if (slash == std::string::npos || mediaType.find('/', slash + 1) != std::string::npos) return false;
  std::string_view type = std::string_view(mediaType).substr(0, slash);
  std::string_view subtype = std::string_view(mediaType).substr(slash + 1);
  if (pattern.size() == type.size() + 2 && pattern.substr(0, type.size()) == type &&
      pattern.substr(type.size()) == "/*") {
    return true;
  }
  if (pattern.size() == subtype.size() + 2 && pattern.substr(0, 2) == "*/" && pattern.substr(2) == subtype) {
    return true;
  }
  return false;
}

// ---- Status codes, lists, placeholders ------------------------------------------------------

namespace {

bool MatchStatusCode(std::string_view pattern, int statusCode) {
  if (std::optional<int64_t> exact = Atoi(pattern)) return *exact == statusCode;
  if (pattern.empty() || pattern.front() < '0' || pattern.front() > '9') return false;
  int low = (pattern.front() - '0') * 100;
  return statusCode >= low && statusCode <= low + 99;
}

}  // namespace

bool MatchStatusCodes(std::span<const std::string_view> patterns, int statusCode) {
  for (std::string_view pattern : patterns) {
    if (MatchStatusCode(pattern, statusCode)) return true;
  }
  return false;
}

bool MatchStatusCodes(std::initializer_list<std::string_view> patterns, int statusCode) {
  return MatchStatusCodes(std::span<const std::string_view>(patterns.begin(), patterns.size()), statusCode);
}

bool Contains(std::span<const std::string_view> list, std::string_view text) {
  for (std::string_view item : list) {
    if (item == text) return true;
  }
  return false;
}

std::string ReplaceParameters(std::string_view text, const ParameterMap* values) {
  if (values == nullptr || values->empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  size_t open = text.find('{');
  while (open != std::string_view::npos) {
    // The shortest match from this brace: the first closing brace with no line break before it.
    size_t close = text.find_first_of("}\n", open + 1);
    if (close == std::string_view::npos) break;
    if (text[close] == '\n') {
      open = text.find('{', close + 1);
      continue;
    }
    out.append(text.substr(copied, open - copied));
    if (auto it = values->find(text.substr(open + 1, close - open - 1)); it != values->end()) out += it->second;
    copied = close + 1;
    open = text.find('{', copied);
  }
  out.append(text.substr(copied));
  return out;
}

std::string ReplaceParameters(std::string_view text, const ParameterMap& values) {
  return ReplaceParameters(text, &values);
}

// ---- Media types of the body serialisers ----------------------------------------------------

namespace {

struct SerializationMethod {
  std::string_view method;
  std::string_view mediaType;
};

constexpr std::array<SerializationMethod, 5> kSerializationMethods = {{
    {"json", "application/json"},
    {"form", "application/x-www-form-urlencoded"},
    {"multipart", "multipart/form-data"},
    {"raw", "application/octet-stream"},
    {"string", "text/plain"},
}};

}  // namespace

std::optional<std::string_view> SerializationMethodMediaType(std::string_view method) {
  for (const SerializationMethod& row : kSerializationMethods) {
    if (row.method == method) return row.mediaType;
  }
  return std::nullopt;
}

bool IsJSONMediaType(std::string_view mediaType) {
  // Media types are case-insensitive: "Application/JSON" is read as JSON as well.
  auto startsWithFold = [](std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualFoldASCII(s.substr(0, prefix.size()), prefix);
  };
  std::string_view rest;
  if (startsWithFold(mediaType, "application/")) {
    rest = mediaType.substr(12);
  } else if (startsWithFold(mediaType, "text/")) {
    rest = mediaType.substr(5);
  } else {
    return false;
  }
  // "json" may follow any number of "<one or more non-plus characters>+" groups.
  size_t groupStart = 0;
  for (size_t i = 0;; ++i) {
    if (i == groupStart && startsWithFold(rest.substr(i), "json")) return true;
    if (i >= rest.size()) return false;
    if (rest[i] == '+') {
      if (i == groupStart) return false;  // empty group: "++" or a leading "+"
      groupStart = i + 1;
    }
  }
}

bool IsMultipartMediaType(std::string_view mediaType) { return mediaType.starts_with("multipart/"); }

bool IsFormMediaType(std::string_view mediaType) { return mediaType.starts_with("application/x-www-form-urlencoded"); }

}  // namespace vorn::sdk::utils
