// Resolution of the descriptor tables (sdk/utils/typedesc.h): the parsed tags of every field and the
// resolved form of records and unions, derived on first use and kept apart from the constant tables.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::utils {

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
  bool constPlain = false;       // constText is printable ASCII that no JSON or Go literal escapes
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
  std::string keyLiteral;  // Record: the JSON key as the codec writes it, quoted, and its colon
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

std::string_view KindName(Kind k);

// The descriptor of a wrapper type (Kind::Optional, List, Map or OptionalNullable) around elem. Wrapper
// types are interned: the same kind and element always give the same pointer.
const TypeDesc* WrapperType(Kind kind, const TypeDesc* elem);
// The descriptor a type reference stands for, its wrappers applied.
const TypeDesc* ResolveRef(TypeRef ref);

// The resolved form of a named record or union; resolves its fields on first use.
const ResolvedType& Resolve(const TypeDesc& t);
// Resolve, for callers that handle failures; resolution of constant tables cannot fail.
Result<const ResolvedType*> TryResolve(const TypeDesc& t);

// The optional wrappers UnwrapOptional looks through.
enum class OptionalKinds { kOptional, kOptionalAndNullable };

// The type under t's optional wrappers of the kinds given: a pointer's target (Optional) and, with
// kOptionalAndNullable, a tri-state field's element too; nullptr for nullptr or a wrapper that holds no type.
// *nullable, when asked for, tells whether an OptionalNullable was among the wrappers.
const TypeDesc* UnwrapOptional(const TypeDesc* t, OptionalKinds kinds, bool* nullable = nullptr);

// UnwrapOptional through Optional wrappers only.
inline const TypeDesc* Deref(const TypeDesc* t) { return UnwrapOptional(t, OptionalKinds::kOptional); }

}  // namespace vorn::sdk::utils
