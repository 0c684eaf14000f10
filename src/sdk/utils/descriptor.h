// Descriptor tables of the model types. Every record, union and enumeration of the SDK is a
// static TypeDesc; a record's fields are FieldDesc rows that carry the declared name, a type
// reference by name and the tag text exactly as written. Generic mechanisms (the JSON codec,
// union selection, parameter and body writers, the request builder) walk these tables.
//
// Type references are Go-like type expressions, resolved by name on first use:
//   string bool int64 float64 time date bigint bytes stream any raw events
//   *T (optional)  []T (list)  map[string]T (map)  nullable[T] (OptionalNullable)
//   Name (same package as the declaring type)  components.Name  operations.Name  sdkerrors.Name
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace vorn::sdk::utils {

enum class Kind : uint8_t {
  Record,
  Union,
  TextEnum,
  IntEnum,
  List,
  Map,
  Optional,
  OptionalNullable,
  Text,
  Bool,
  Int64,
  Double,
  DateTime,
  Date,
  BigInt,
  Bytes,
  ByteStream,
  Any,
  RawJSON,
  EventStream,
};

std::string_view KindName(Kind k);

struct TypeDesc;
struct ResolvedType;

// One declared field of a record, in declaration order.
struct FieldDesc {
  std::string_view Name;  // declared CamelCase name: AgentID, XOnBehalfOf, HTTPMeta
  std::string_view Type;  // type expression, see above
  std::string_view Tag;   // tag text as written: json:"name,omitzero" const:"list"
};

// One alternative of a union, in schema order.
struct UnionMemberDesc {
  std::string_view Name;   // slot name: ToolDefinitionFunction
  std::string_view Label;  // value of the union's Type enumeration (discriminator value or generated name)
  std::string_view Type;   // type expression of the member
};

// Type flags.
enum : uint8_t {
  kOpenEnum = 1 << 0,    // enumeration that keeps values outside its list (IsExact tells)
  kOwnJSON = 1 << 1,     // record model type with its own MarshalJSON/UnmarshalJSON
  kRawSlot = 1 << 2,     // union keeps input no member accepts (UnknownRaw)
  kModelType = 1 << 3,   // a record model type (isModelType); set for every Record descriptor
};

struct TypeDesc {
  Kind kind = Kind::Any;
  std::string_view name;  // declared type name ("Agent"); builtins carry their expression ("string")
  std::string_view pkg;   // "components", "operations", "sdkerrors", "types", "" for builtins
  std::span<const FieldDesc> fields;          // Record
  std::span<const UnionMemberDesc> members;   // Union
  std::span<const std::string_view> values;   // TextEnum: declared values in order
  std::span<const int64_t> intValues;         // IntEnum
  std::string_view discriminator;             // Union: discriminator key; empty for best fit
  uint8_t flags = 0;
  const TypeDesc* elem = nullptr;             // wrappers made by the resolver: Optional, List, Map, OptionalNullable

  // Filled by Resolve() on first use; never set in tables.
  mutable std::atomic<const ResolvedType*> resolved_{nullptr};

  bool open() const { return flags & kOpenEnum; }
  bool hasRawSlot() const { return flags & kRawSlot; }
  bool hasOwnJSON() const { return flags & kOwnJSON; }
};

// ---- Table helpers (constant-initialised; no dynamic initialisation) -------------------------

// The helpers return prvalues: TypeDesc holds an atomic and can be neither copied nor moved.
constexpr TypeDesc Record(std::string_view pkg, std::string_view name, std::span<const FieldDesc> fields,
                          uint8_t flags = kOwnJSON) {
  return TypeDesc{Kind::Record, name, pkg, fields, {}, {}, {}, {}, static_cast<uint8_t>(flags | kModelType)};
}
constexpr TypeDesc Union(std::string_view pkg, std::string_view name, std::span<const UnionMemberDesc> members,
                         std::string_view discriminator, bool rawSlot) {
  return TypeDesc{Kind::Union,   name,          pkg,
                  {},            members,       {},
                  {},            discriminator, static_cast<uint8_t>(kModelType | kOwnJSON | (rawSlot ? kRawSlot : 0))};
}
constexpr TypeDesc TextEnum(std::string_view pkg, std::string_view name, std::span<const std::string_view> values,
                            bool open) {
  return TypeDesc{Kind::TextEnum, name, pkg, {}, {}, values, {}, {}, static_cast<uint8_t>(open ? kOpenEnum : 0)};
}
constexpr TypeDesc IntEnum(std::string_view pkg, std::string_view name, std::span<const int64_t> values, bool open) {
  return TypeDesc{Kind::IntEnum, name, pkg, {}, {}, {}, values, {}, static_cast<uint8_t>(open ? kOpenEnum : 0)};
}
constexpr TypeDesc BuiltinType(Kind kind, std::string_view name) { return TypeDesc{kind, name}; }

// TypeDesc holds an atomic, so tables are declared `constinit const TypeDesc X = Record(...)`.
// A union member row is written as a FieldDesc of its slot in ResolvedType::fields (tag
// `union:"member" queryParam:"inline"`), followed by UnknownRaw and Type, as the model shows them.

// ---- Parsed tags --------------------------------------------------------------------------

// The json tag: key and omission options.
struct JSONTag {
  std::string key;     // wire key; the declared name when the tag has no name
  bool hasTag = false;
  bool omitEmpty = false;
  bool omitZero = false;
  bool skip = false;   // key "-"
};

// Everything the serialisers read from one field's tag, parsed once.
struct TagInfo {
  JSONTag json;
  bool isConst = false;          // non-empty const tag
  std::string constText;
  bool hasDefault = false;       // default tag present (even empty: the codec looks it up by presence)
  std::string defaultText;
  bool additionalProperties = false;
  bool unionMember = false;      // union:"member"
  bool unionUnknown = false;     // union:"unknown"
  bool integerString = false;    // integer:"string": a 64-bit integer carried as a JSON text
  bool numberString = false;     // number:"string": a double carried as a JSON text
};

// A resolved field: its type, whether it is optional, and its parsed tag.
struct ResolvedField {
  const FieldDesc* desc = nullptr;  // nullptr for fields the resolver synthesises (union slots)
  std::string_view name;
  std::string_view tag;
  const TypeDesc* type = nullptr;   // resolved type, wrappers included (Optional for *T)
  bool optional = false;            // the type is Optional (*T)
  TagInfo info;
};

// What the resolver keeps for a named type.
struct ResolvedType {
  std::vector<ResolvedField> fields;  // Record: one per FieldDesc. Union: one slot per member, then
                                      // UnknownRaw (when it has a raw slot) and Type.
  std::vector<const TypeDesc*> memberTypes;  // Union: resolved member types, in order
  int additionalPropertiesField = -1;        // Record: index of the additional-properties map
  // Record: the fields the codec writes, in ascending byte order of their keys, when that order is the
  // same for every value (no additional properties, no key used twice); else empty.
  std::vector<uint32_t> codecKeyOrder;
  // Index of a field by declared name, -1 when none.
  int FieldIndex(std::string_view name) const;
};

// Looks a key up in a tag text (`key:"value" key2:"v2"`), unquoting the value with Go escapes.
// Missing key: nullopt. (Callers that treat an empty value as no tag test for empty themselves.)
std::optional<std::string> LookupTag(std::string_view tag, std::string_view key);

// Parses the tags of one field the way the serialisers read them.
TagInfo ParseTagInfo(std::string_view declaredName, std::string_view tag);

// ---- Resolution ---------------------------------------------------------------------------

// Builtin types: kText (string), kBool, kInt64, kDouble (float64), kDateTime (time), kDate (date),
// kBigInt, kBytes, kByteStream (stream), kAny, kRawJSON (raw), kEventStream (events).
extern const TypeDesc kText, kBool, kInt64, kDouble, kDateTimeType, kDateType, kBigInt, kBytes, kByteStream, kAny,
    kRawJSON, kEventStream;

// Resolves a type expression in the context of package pkg. Wrapper types are interned, so the same
// expression always gives the same pointer.
Result<const TypeDesc*> ResolveTypeExpr(std::string_view expr, std::string_view pkg);

// The resolved form of a named record or union; resolves its fields on first use. Panics (aborts
// with a message) on a table whose type reference does not resolve: the self-check test finds
// those before they ship.
const ResolvedType& Resolve(const TypeDesc& t);

// Resolves every field of t, reporting the first reference that does not resolve.
Result<const ResolvedType*> TryResolve(const TypeDesc& t);

// Looks a named type up: "components.Agent" or a bare name in pkg.
const TypeDesc* FindType(std::string_view pkg, std::string_view name);

// The model's tables. Each group's file contributes a span of its type descriptors; the list of
// spans is one static array (src/sdk/models/registry.cpp). Tests add fixture tables at run time.
std::span<const std::span<const TypeDesc* const>> RegisteredTypeTables();
void RegisterTypesForTest(std::span<const TypeDesc* const> table);

// Follows Optional wrappers to the held type.
const TypeDesc* Deref(const TypeDesc* t);

}  // namespace vorn::sdk::utils
