// The model JSON codec: one generic encoder and decoder for every model type, driven by the
// descriptor tables and field tags (sorted members, const and default tags, omission options,
// additional properties, exact key matching).
//
// Decoding parses the input once into a span DOM and walks nodes; every sub-document handed on
// (a member's raw text, a union's raw slot) is the node's exact input span, so a large answer
// decodes in linear time. Encoding appends to one buffer; members of an object are gathered per
// object and written in ascending byte order of their keys.
//
// Two JSON forms exist:
//  - the codec form (MarshalJSON/UnmarshalJSON below), used for model records, bodies, answers;
//  - the standalone form (MarshalStandaloneJSON), the plain reader and writer a type's own JSON
//    operations are built on. It differs from the codec form only for records without JSON
//    operations of their own (declaration order, no const/default handling, keys matched without
//    regard to letter case when there is no exact match, unknown keys dropped). An OptionalNullable
//    element, and the elements of a decoded map, use it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"
#include "json/json.h"
#include "sdk/utils/codecoptions.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/value.h"

namespace vorn::sdk::utils {

// Whether v is its type's zero value as omitzero sees it (a record with every field zero too).
bool IsZeroForOmit(const TypeDesc& type, const Value& v);

// ---- Encoding ---------------------------------------------------------------------------------

// Arrays of an input at least this long are read one element at a time by UnmarshalJSON.
inline constexpr size_t kDeferArraysFrom = size_t{1} << 20;

// Encodes v, whose declared type is `type` (wrappers included: *T, []T, nullable[T] ...), with the
// tag text of the field that holds it (empty for a standalone value). topLevel true hands a value
// whose type has its own encode operation (a union, a record with own JSON) to that operation;
// topLevel false walks a record field by field, as a record's own MarshalJSON does.
Result<std::string> MarshalJSON(const Value& v, const TypeDesc& type, std::string_view tag = {}, bool topLevel = true,
                                const EncodeOptions& options = {});
// The same, appending to out; out is unspecified after an error.
Result<void> AppendMarshalJSON(std::string& out, const Value& v, const TypeDesc& type, std::string_view tag = {},
                               bool topLevel = true, const EncodeOptions& options = {});

// What a record value is written as, asked member by member instead of writing it: the member its object holds under
// key (of a repeated key the one the writer keeps, the last), as the codec form writes the record or, with
// plainWriter, as the plain writer does (a record without JSON operations of its own, written standalone). An entry
// of the additional-properties map is a member of its own key. nullopt when the object holds no such member.
struct WrittenMember {
  const ResolvedField* field = nullptr;  // the field, or the additional-properties map for one of its entries
  const Value* value = nullptr;          // the field's value, or the entry's
};
std::optional<WrittenMember> FindWrittenMember(const TypeDesc& record, const Value& v, std::string_view key,
                                               bool plainWriter);
// The text of a written member that is written as a JSON string: a text kind's constant or default, or the text of
// a text, text enumeration or any-value; nullopt for any other member.
std::optional<std::string_view> WrittenText(const WrittenMember& member);

// Turns a const or default tag value into JSON for the field's declared type: "null" stays null,
// date-times and dates are quoted as they stand, texts become quoted literals, other kinds stay
// as written (64-bit integers and doubles quoted under integer:"string" / number:"string").
std::string handleDefaultConstValue(std::string_view text, const TypeDesc& type, std::string_view tag);

// ---- Decoding ---------------------------------------------------------------------------------

// Decodes input into target of declared type `type`. topLevel true hands the input to the
// type's own decode operation where it has one. requiredKeys lists keys whose absence fails
// with "missing required fields: %s" (every model type passes none). Errors are the reader's,
// a type's own operation's or the codec's, with no context added.
Result<void> UnmarshalJSON(std::string_view input, Value& target, const TypeDesc& type, std::string_view tag,
                           bool topLevel, std::span<const std::string_view> requiredKeys = {},
                           const DecodeOptions& options = {});
// The same over an already parsed node (the node's raw text stands for the input).
Result<void> UnmarshalJSONNode(const json::Node& input, Value& target, const TypeDesc& type, std::string_view tag,
                               bool topLevel, std::span<const std::string_view> requiredKeys = {},
                               const DecodeOptions& options = {});

// ---- Standalone form ---------------------------------------------------------------------------

Result<std::string> MarshalStandaloneJSON(const Value& v, const TypeDesc& type, const EncodeOptions& options = {});

// ---- OptionalNullable's own JSON operations ---------------------------------------------------

// type is the nullable[T] wrapper. A null node makes target Null; other input is read as a fresh T.
// On failure target is unchanged.
Result<void> UnmarshalOptionalNullableNode(const json::Node& input, Value& target, const TypeDesc& type,
                                           const DecodeOptions& options = {});

// ---- Entry points ---------------------------------------------------------------------------

// A JSON-valued flag's text, decoded in two steps for a caller that walks the parse beside the value: the text
// parsed whole, then the parse decoded as a top-level document with the given tag. A failure of either reads
// "error unmarshalling json response body: %w".
Result<json::Document> ParseJsonFromString(std::string_view text);
Result<void> UnmarshalJsonFromNode(const json::Node& input, Value& target, const TypeDesc& type,
                                   std::string_view tag = {}, const DecodeOptions& options = {});
// Decodes the bytes of a response body the same way; a failure reads
// "error unmarshaling json response body: %w".
Result<void> UnmarshalJsonFromBytes(std::string_view bytes, Value& target, const TypeDesc& type,
                                    std::string_view tag = {}, const DecodeOptions& options = {});

// A request body's long arrays are kept as its text from this many elements: a body of a few large members (an image
// or a document in one string) is held, so that its walks do not read them again.
inline constexpr size_t kKeepBodyListsFrom = 1024;

// UnmarshalJsonFromBytes over the whole answer, every long array of which is kept in it (DecodeOptions::keepListsIn).
Result<void> UnmarshalAnswer(const std::shared_ptr<const std::string>& answer, Value& target, const TypeDesc& type);

// Calls fn with each element of list beside the element of input it was decoded from (input: the JSON array), in
// order, as far as both go: a list kept as that text is read from it again, an element at a time, and a held one is
// walked beside input's elements, built or not. Nothing is called when a built input's length is not the list's.
Result<void> ForEachElementWithInput(const Value& list, const json::Node& input,
                                     const std::function<Result<void>(const json::Node&, const Value&)>& fn);

// ---- Helpers shared with union selection ------------------------------------------------------

// The type's name as the reader's type errors show it: int64, string, []string,
// map[string]interface {}, time.Time, components.Agent.
std::string GoTypeName(const TypeDesc& type);

// The error the reader gives for a JSON value of the wrong kind:
// "json: cannot unmarshal string into Go value of type int64".
Error UnmarshalTypeError(std::string_view jsonValue, std::string_view goType);

}  // namespace vorn::sdk::utils
