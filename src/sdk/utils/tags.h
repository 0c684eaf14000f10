// Field-tag parsing and the small value and matching helpers shared by the serialisers and the
// call sequence: option lists, parameter tags, scalar texts, media-type and status matching.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "sdk/utils/descriptor.h"
#include "sdk/utils/value.h"

namespace vorn::sdk::utils {

// ---- Option lists ---------------------------------------------------------------------------

// Key to value of one option list; a bare key maps to "true".
using OptionMap = std::unordered_map<std::string, std::string>;

// The option list under tagKey, or nullopt when the tag is missing or empty. Items with two or
// more equals signs are ignored; a key given twice keeps its last value.
std::optional<OptionMap> parseStructTag(std::string_view tagKey, std::string_view tag);

// ---- Parameter tags -------------------------------------------------------------------------

struct paramTag {
  std::string Style;
  bool Explode = false;
  std::string ParamName;
  std::string Serialization;
  bool Inline = false;
};

// Reads a pathParam, queryParam or header tag; nullopt when the field has none. The declared
// name, lower-cased, is the wire name unless the tag gives `name`.
std::optional<paramTag> parseParamTag(std::string_view tagKey, std::string_view declaredName, std::string_view tag,
                                      std::string_view defaultStyle, bool defaultExplode);
std::optional<paramTag> parseParamTag(std::string_view tagKey, const ResolvedField& field,
                                      std::string_view defaultStyle, bool defaultExplode);

// ---- Body and security tags -----------------------------------------------------------------

struct requestTag {
  std::string MediaType;
};

struct multipartFormTag {
  bool File = false;
  bool Content = false;
  bool JSON = false;
  std::string Name;
};

struct formTag {
  std::string Name;
  bool JSON = false;
  std::string Style = "form";
  bool Explode = true;
};

struct securityTag {
  bool Option = false;
  bool Scheme = false;
  bool Composite = false;
  std::string Name;
  std::string Type;
  std::string SubType;
  std::string Env;
};

// nullopt when the field has no request tag.
std::optional<requestTag> getRequestTag(std::string_view tag);
std::optional<requestTag> getRequestTag(const ResolvedField& field);

// A field without the tag still yields a record with the defaults.
multipartFormTag parseMultipartFormTag(std::string_view tag);
multipartFormTag parseMultipartFormTag(const ResolvedField& field);

formTag parseFormTag(std::string_view tag);
formTag parseFormTag(const ResolvedField& field);

// nullopt when the field has no security tag.
std::optional<securityTag> parseSecurityTag(std::string_view tag);
std::optional<securityTag> parseSecurityTag(const ResolvedField& field);

// ---- Constant and default tags --------------------------------------------------------------

// The raw text of the const or default tag; nullopt when missing or empty.
std::optional<std::string> parseConstTag(std::string_view tag);
std::optional<std::string> parseConstTag(const ResolvedField& field);
std::optional<std::string> parseDefaultTag(std::string_view tag);
std::optional<std::string> parseDefaultTag(const ResolvedField& field);

// ---- Values ---------------------------------------------------------------------------------

// The text of one scalar for paths, queries, headers and form fields. Lists, maps and records
// that reach it whole are written in a Go-like %v form ("[a b]", "map[k:v]", "{a b}").
std::string valToString(const Value& value);
std::string valToString(const TypeDesc& type, const Value& value);

// True for an absent optional, list, map, any-value or optional-nullable; false for other kinds.
bool isNil(const TypeDesc& type, const Value& value);

// The value of a parameter field, taken from the globals record where the field itself has none.
// Without a globals record (every call site of this SDK) the own value comes back with false.
struct GlobalsLookup {
  const Value* value = nullptr;
  bool fromGlobals = false;  // true when a value was settled by the lookup
};
GlobalsLookup populateFromGlobals(const ResolvedField& field, const Value& value, std::string_view tagKey,
                                  const Value* globals);

// ---- Matching -------------------------------------------------------------------------------

// A media type parsed for matching: lower-cased "type/subtype" (or a bare type) and its
// parameters, keys lower-cased.
struct MediaType {
  std::string type;
  std::map<std::string, std::string> params;
};
// nullopt for a text that is not a media type or whose parameter list is malformed.
std::optional<MediaType> ParseMediaType(std::string_view text);

// Whether a response's content type fits a pattern ("application/json", "text/*", "*/*", "*").
// An empty content type counts as application/octet-stream.
bool MatchContentType(std::string_view contentType, std::string_view pattern);

// Whether a status fits any pattern: a whole number matches exactly, "4XX" the hundred 400–499.
bool MatchStatusCodes(std::span<const std::string_view> patterns, int statusCode);
bool MatchStatusCodes(std::initializer_list<std::string_view> patterns, int statusCode);

bool Contains(std::span<const std::string_view> list, std::string_view text);

// Replaces every {name} placeholder (no line break inside the braces) by its value, or by empty
// text when the map lacks the name. No map, or an empty one, leaves the text as it is.
using ParameterMap = std::map<std::string, std::string, std::less<>>;
std::string ReplaceParameters(std::string_view text, const ParameterMap* values = nullptr);
std::string ReplaceParameters(std::string_view text, const ParameterMap& values);

// ---- Media types of the body serialisers ----------------------------------------------------

// The media type of a serialisation method ("json", "form", "multipart", "raw", "string").
std::optional<std::string_view> SerializationMethodMediaType(std::string_view method);

// Media-type families, anchored at the start; the JSON test takes any letter case, the other two only lower case.
bool IsJSONMediaType(std::string_view mediaType);       // (application|text)/…+json…
bool IsMultipartMediaType(std::string_view mediaType);  // multipart/…
bool IsFormMediaType(std::string_view mediaType);       // application/x-www-form-urlencoded…

}  // namespace vorn::sdk::utils
