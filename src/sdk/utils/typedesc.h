// The descriptor table types of the model: every record, union and enumeration of the SDK is a constant
// TypeDesc; a record's fields are FieldDesc rows holding the declared name, a type reference and the tag text
// exactly as written. Type references are pointers to constant descriptors, wrapped for the pointer, list,
// map and nullable forms, so a misspelt or missing type does not compile. Table files include only this.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "sdk/utils/tagcheck.h"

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

// Kinds whose values are structs, never "empty" under omitempty.
constexpr bool IsStructKind(Kind k) {
  return k == Kind::Record || k == Kind::Union || k == Kind::DateTime || k == Kind::Date;
}

// Kinds that have a nil value: references, lists, maps, any-values and what is stored as one.
constexpr bool IsNilable(Kind k) {
  switch (k) {
    case Kind::Optional:
    case Kind::List:
    case Kind::Map:
    case Kind::Any:
    case Kind::Bytes:
    case Kind::RawJSON:
    case Kind::OptionalNullable:
    case Kind::BigInt:
    case Kind::ByteStream:
    case Kind::EventStream:
      return true;
    default:
      return false;
  }
}

struct TypeDesc;

// A type reference: a named or builtin descriptor and up to five wrappers around it, innermost first
// (Ptr(ListOf(Agent)) is *[]Agent). The wrapped descriptors are made once, when first resolved.
struct TypeRef {
  const TypeDesc* base = nullptr;
  uint16_t wraps = 0;  // 3 bits per wrapper, innermost in the lowest bits
  uint8_t depth = 0;

  constexpr TypeRef() = default;
  constexpr TypeRef(const TypeDesc& t) : base(&t) {}  // NOLINT: a plain type is its own reference
  constexpr TypeRef(const TypeDesc* b, uint16_t w, uint8_t d) : base(b), wraps(w), depth(d) {}

  // Kind of wrapper i (0 = innermost): Kind::Optional, List, Map or OptionalNullable.
  constexpr Kind WrapperAt(int i) const { return kWrapKinds[(wraps >> (3 * i)) & 7]; }

  static constexpr Kind kWrapKinds[5] = {Kind::Any, Kind::Optional, Kind::List, Kind::Map, Kind::OptionalNullable};
};

namespace internal {
constexpr TypeRef Wrap(TypeRef inner, uint16_t code) {
  return TypeRef(inner.base, static_cast<uint16_t>(inner.wraps | (code << (3 * inner.depth))),
                 static_cast<uint8_t>(inner.depth + 1));
}
}  // namespace internal

// *T, []T, map[string]T and OptionalNullable[T].
constexpr TypeRef Ptr(TypeRef t) { return internal::Wrap(t, 1); }
constexpr TypeRef ListOf(TypeRef t) { return internal::Wrap(t, 2); }
constexpr TypeRef MapOf(TypeRef t) { return internal::Wrap(t, 3); }
constexpr TypeRef NullableOf(TypeRef t) { return internal::Wrap(t, 4); }

// Field marks: what the model knows about a field beyond its tags.
enum : uint8_t {
  kSecretField = 1 << 0,     // holds a credential itself: masked wherever a preview or log shows the record
                             // (on a map, every value is a credential and the keys stay shown)
  kHeaderMapField = 1 << 1,  // a map of HTTP header names to values: its keys are judged as header names
};

// One declared field of a record, in declaration order. Rows are written in the tables only, so the tag text
// is checked as the table compiles (sdk/utils/tagcheck.h).
struct FieldDesc {
  std::string_view Name;  // declared CamelCase name: AgentID, XOnBehalfOf, HTTPMeta
  TypeRef Type;
  std::string_view Tag;  // tag text as written: json:"name,omitzero" const:"list"
  uint8_t Marks = 0;     // kSecretField, kHeaderMapField

  consteval FieldDesc(std::string_view name, TypeRef type, std::string_view tag = {}, uint8_t marks = 0)
      : Name(name), Type(type), Tag(tag), Marks(marks) {
    tagcheck::Check(Name, Tag);
  }
};

// One alternative of a union, in schema order.
struct UnionMemberDesc {
  std::string_view Name;   // slot name: ToolDefinitionFunction
  std::string_view Label;  // value of the union's Type enumeration (discriminator value or generated name)
  TypeRef Type;
};

// Type flags.
enum : uint8_t {
  kOpenEnum = 1 << 0,  // enumeration that keeps values outside its list (IsExact tells)
  kOwnJSON = 1 << 1,   // record model type with its own MarshalJSON/UnmarshalJSON
  kRawSlot = 1 << 2,   // union keeps input no member accepts (UnknownRaw)
  kRecordsFromObjects = 1 << 3,  // best-fit union whose record members are read from objects only: a null is
                                 // none of them (else every record takes it alike and a tie makes up an entry)
};

// A descriptor holds no mutable state: tables are constant data, and what is derived from them at run
// time (resolved fields, wrapper types) is kept apart.
struct TypeDesc {
  Kind kind = Kind::Any;
  std::string_view name;                     // declared type name ("Agent"); builtins carry their expression ("string")
  std::string_view pkg;                      // "components", "operations", "sdkerrors", "types", "" for builtins
  std::span<const FieldDesc> fields;         // Record
  std::span<const UnionMemberDesc> members;  // Union
  std::span<const std::string_view> values;  // TextEnum: declared values in order
  std::span<const int64_t> intValues;        // IntEnum
  std::string_view discriminator;            // Union: discriminator key; empty for best fit
  uint8_t flags = 0;
  const TypeDesc* elem = nullptr;  // wrappers made by the resolver: Optional, List, Map, OptionalNullable
  // Any: the type the gateway reads there, when the model keeps the value as any JSON. Only what that type
  // marks is taken from it (a preview masks its secrets); the value is read, sent and described as any JSON.
  TypeRef shape;

  constexpr bool open() const { return flags & kOpenEnum; }
  constexpr bool hasRawSlot() const { return flags & kRawSlot; }
  constexpr bool hasOwnJSON() const { return flags & kOwnJSON; }
  constexpr bool recordsFromObjects() const { return flags & kRecordsFromObjects; }
};

// ---- Table helpers (constant-initialised) ---------------------------------------------------

constexpr TypeDesc Record(std::string_view pkg, std::string_view name, std::span<const FieldDesc> fields,
                          uint8_t flags = kOwnJSON) {
  return TypeDesc{Kind::Record, name, pkg, fields, {}, {}, {}, {}, flags};
}
constexpr TypeDesc Union(std::string_view pkg, std::string_view name, std::span<const UnionMemberDesc> members,
                         std::string_view discriminator, bool rawSlot, uint8_t flags = 0) {
  return TypeDesc{Kind::Union, name,          pkg,
                  {},          members,       {},
                  {},          discriminator, static_cast<uint8_t>(kOwnJSON | (rawSlot ? kRawSlot : 0) | flags)};
}
constexpr TypeDesc TextEnum(std::string_view pkg, std::string_view name, std::span<const std::string_view> values,
                            bool open) {
  return TypeDesc{Kind::TextEnum, name, pkg, {}, {}, values, {}, {}, static_cast<uint8_t>(open ? kOpenEnum : 0)};
}
constexpr TypeDesc IntEnum(std::string_view pkg, std::string_view name, std::span<const int64_t> values, bool open) {
  return TypeDesc{Kind::IntEnum, name, pkg, {}, {}, {}, values, {}, static_cast<uint8_t>(open ? kOpenEnum : 0)};
}
constexpr TypeDesc BuiltinType(Kind kind, std::string_view name) { return TypeDesc{kind, name}; }
// Any JSON that the gateway reads as a shape record (see TypeDesc::shape).
constexpr TypeDesc AnyShapedAs(TypeRef shape) {
  TypeDesc t{Kind::Any, "any"};
  t.shape = shape;
  return t;
}

// The rows of several field tables one after another, as one table: a record that has another's fields and
// adds its own names them once (constexpr auto kJobFields = JoinFields(kResourceFields, kJobOwnFields);).
template <size_t... N>
consteval auto JoinFields(const FieldDesc (&... parts)[N]) {
  constexpr size_t kTotal = (N + ...);
  const FieldDesc* const starts[] = {parts...};
  constexpr size_t kSizes[] = {N...};
  auto at = [&](size_t i) -> const FieldDesc& {
    size_t part = 0;
    for (; i >= kSizes[part]; ++part) i -= kSizes[part];
    return starts[part][i];
  };
  return [&]<size_t... I>(std::index_sequence<I...>) { return std::array<FieldDesc, kTotal>{at(I)...}; }
  (std::make_index_sequence<kTotal>{});
}

// Descriptor definitions that name their type once. In a table file whose scope has kPkg:
//   VORN_RECORD(Agent);            the record Agent over the rows kAgentFields, with JSON operations of its own
//   VORN_RECORD_WITHOUT_JSON(X);   the same without (kOwnJSON unset)
//   VORN_UNION(X, "type"sv, raw);  the union X over kXMembers, told apart by the discriminator key (empty: best
//                                  fit), keeping what no member accepts when raw is true
//   VORN_CLOSED_ENUM(X, "a"sv, "b"sv), VORN_OPEN_ENUM(X, ...): a text enumeration of these values
//   VORN_CLOSED_ENUM_OF(X, kValues), VORN_OPEN_ENUM_OF(X, kValues): one whose values another enumeration shares
#define VORN_RECORD(NAME) \
  constinit const ::vorn::sdk::utils::TypeDesc NAME = ::vorn::sdk::utils::Record(kPkg, #NAME, k##NAME##Fields)
#define VORN_RECORD_WITHOUT_JSON(NAME) \
  constinit const ::vorn::sdk::utils::TypeDesc NAME = ::vorn::sdk::utils::Record(kPkg, #NAME, k##NAME##Fields, 0)
#define VORN_UNION(NAME, DISCRIMINATOR, RAW)          \
  constinit const ::vorn::sdk::utils::TypeDesc NAME = \
      ::vorn::sdk::utils::Union(kPkg, #NAME, k##NAME##Members, DISCRIMINATOR, RAW)
#define VORN_CLOSED_ENUM(NAME, ...)                               \
  constexpr ::std::string_view k##NAME##Values[] = {__VA_ARGS__}; \
  VORN_CLOSED_ENUM_OF(NAME, k##NAME##Values)
#define VORN_OPEN_ENUM(NAME, ...)                                 \
  constexpr ::std::string_view k##NAME##Values[] = {__VA_ARGS__}; \
  VORN_OPEN_ENUM_OF(NAME, k##NAME##Values)
#define VORN_CLOSED_ENUM_OF(NAME, VALUES) \
  constinit const ::vorn::sdk::utils::TypeDesc NAME = ::vorn::sdk::utils::TextEnum(kPkg, #NAME, VALUES, false)
#define VORN_OPEN_ENUM_OF(NAME, VALUES) \
  constinit const ::vorn::sdk::utils::TypeDesc NAME = ::vorn::sdk::utils::TextEnum(kPkg, #NAME, VALUES, true)

// Builtin types: kText (string), kBool, kInt64, kDouble (float64), kDateTimeType (time), kDateType (date),
// kBigInt, kBytes, kByteStream (stream), kAny, kRawJSON (raw), kEventStream (events).
extern const TypeDesc kText, kBool, kInt64, kDouble, kDateTimeType, kDateType, kBigInt, kBytes, kByteStream, kAny,
    kRawJSON, kEventStream;

}  // namespace vorn::sdk::utils
