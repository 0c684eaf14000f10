// Resolution of descriptor tables: type references to descriptors (wrapper types interned), tag texts to
// TagInfo, and the resolved form of records and unions, cached apart from the constant tables.
#include "sdk/utils/descriptor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "base/gofmt.h"
#include "json/json.h"

namespace vorn::sdk::utils {

using namespace std::literals;

// Turns the constant type tables into the form the codec works from. Resolve looks in a per-thread
// slot first, then in a locked map, and on a miss runs Build, which follows each type reference
// through ResolveRef and WrapperType and reads each field's tag through ParseTagInfo. The wrappers
// and resolved types handed out live in one registry that is not destroyed, so callers may keep
// the pointers. Both caches go by descriptor address, so a descriptor has to stay at its address
// for as long as the process runs.
constinit const TypeDesc kText = BuiltinType(Kind::Text, "string"sv);
constinit const TypeDesc kBool = BuiltinType(Kind::Bool, "bool"sv);
constinit const TypeDesc kInt64 = BuiltinType(Kind::Int64, "int64"sv);
constinit const TypeDesc kDouble = BuiltinType(Kind::Double, "float64"sv);
constinit const TypeDesc kDateTimeType = BuiltinType(Kind::DateTime, "time.Time"sv);
constinit const TypeDesc kDateType = BuiltinType(Kind::Date, "types.Date"sv);
constinit const TypeDesc kBigInt = BuiltinType(Kind::BigInt, "*big.Int"sv);
constinit const TypeDesc kBytes = BuiltinType(Kind::Bytes, "[]byte"sv);
constinit const TypeDesc kByteStream = BuiltinType(Kind::ByteStream, "io.Reader"sv);
constinit const TypeDesc kAny = BuiltinType(Kind::Any, "any"sv);
constinit const TypeDesc kRawJSON = BuiltinType(Kind::RawJSON, "json.RawMessage"sv);
constinit const TypeDesc kEventStream = BuiltinType(Kind::EventStream, "stream.EventStream"sv);

std::string_view KindName(Kind k) {
  switch (k) {
    case Kind::Record: return "record";
    case Kind::Union: return "union";
    case Kind::TextEnum: return "text enum";
    case Kind::IntEnum: return "int enum";
    case Kind::List: return "list";
    case Kind::Map: return "map";
    case Kind::Optional: return "optional";
    case Kind::OptionalNullable: return "optional-nullable";
    case Kind::Text: return "text";
    case Kind::Bool: return "bool";
    case Kind::Int64: return "int64";
    case Kind::Double: return "float64";
    case Kind::DateTime: return "date-time";
    case Kind::Date: return "date";
    case Kind::BigInt: return "big-int";
    case Kind::Bytes: return "bytes";
    case Kind::ByteStream: return "byte stream";
    case Kind::Any: return "any";
    case Kind::RawJSON: return "raw JSON";
    case Kind::EventStream: return "event stream";
  }
  // The switch has no default case, so a compiler that checks switches over enums can point out a
  // Kind without a name; this return serves values outside the listed ones.
  return "?";
}

// ---- Tags ---------------------------------------------------------------------------------

// Go's reflect.StructTag.Lookup: entries `key:"value"` separated by spaces; a malformed entry
// ends the scan.
namespace {

// Calls each(name, quoted) for the entries of a tag in order, the value still quoted, until each returns false or
// an entry is malformed.
template <typename Each>
void ScanTag(std::string_view tag, Each each) {
  // Worked through for json:"id": the name is the four characters before the colon, valueStart is
  // 5 (the opening quote), the closing quote is at 8, and the piece handed to each is the four
  // characters from 5, quotes included.
  size_t i = 0;
  while (i < tag.size()) {
    while (i < tag.size() && tag[i] == ' ') ++i;
    if (i >= tag.size()) break;
    size_t nameStart = i;
    while (i < tag.size() && static_cast<unsigned char>(tag[i]) > ' ' && tag[i] != ':' && tag[i] != '"' &&
           tag[i] != 0x7f) {
      ++i;
    }
    // An entry needs a non-empty name followed directly by a colon and a quote. The length test
    // comes before the reads of tag[i] and tag[i + 1], so a tag cut off after its name ends the
    // scan without reading past the end.
    if (i == nameStart || i + 1 >= tag.size() || tag[i] != ':' || tag[i + 1] != '"') break;
    std::string_view name = tag.substr(nameStart, i - nameStart);
    ++i;  // the colon
    size_t valueStart = i;
    ++i;  // the opening quote
    while (i < tag.size() && tag[i] != '"') {
      // A backslash takes the next character with it, so an escaped quote does not end the value.
      // A backslash at the very end moves i past the size, which the check after the loop treats
      // as an unterminated value.
      if (tag[i] == '\\') ++i;
      ++i;
    }
    if (i >= tag.size()) break;
    std::string_view quoted = tag.substr(valueStart, i + 1 - valueStart);
    ++i;
    if (!each(name, quoted)) return;
  }
}

}  // namespace

std::optional<std::string> LookupTag(std::string_view tag, std::string_view key) {
  std::optional<std::string> found;
  ScanTag(tag, [&](std::string_view name, std::string_view quoted) {
    if (name != key) return true;
    // The first entry with the key decides: if its value does not unquote, the result is nullopt
    // and a later entry of the same name is not tried.
    if (auto value = Unquote(quoted)) found = std::move(*value);
    return false;
  });
  return found;
}

TagInfo ParseTagInfo(std::string_view declaredName, std::string_view tag) {
  // One scan for every key read here; each takes the first entry of its name, as LookupTag does.
  enum Key { kJson, kConst, kDefault, kAdditional, kInteger, kNumber, kUnion, kKeys };
  static constexpr std::string_view kNames[kKeys] = {"json",    "const",  "default", "additionalProperties",
                                                     "integer", "number", "union"};
  std::optional<std::string_view> quotedOf[kKeys];
  ScanTag(tag, [&](std::string_view name, std::string_view quoted) {
    for (int k = 0; k < kKeys; ++k) {
      if (name == kNames[k]) {
        // Only the first entry of a name is kept, still quoted; unquoting waits until value() asks
        // for it, so unrelated entries cost no string.
        if (!quotedOf[k]) quotedOf[k] = quoted;
        break;
      }
    }
    return true;
  });
  auto value = [&](Key k) -> std::optional<std::string> {
    if (!quotedOf[k]) return std::nullopt;
    auto v = Unquote(*quotedOf[k]);
    if (!v) return std::nullopt;
    return std::move(*v);
  };
  TagInfo info;
  if (auto json = value(kJson)) {
    info.json.hasTag = true;
    std::string key;
    std::string_view rest = *json;
    // Takes the tag apart at its commas. For "id,omitempty" the first part, "id", becomes the key
    // and the second sets omitEmpty; for ",omitzero" the key stays empty and the declared name is
    // used below.
    while (true) {
      size_t comma = rest.find(',');
      std::string_view part = rest.substr(0, comma);
      if (part == "omitempty") {
        info.json.omitEmpty = true;
      } else if (part == "omitzero") {
        info.json.omitZero = true;
      } else {
        key = std::string(part);
      }
      if (comma == std::string_view::npos) break;
      rest = rest.substr(comma + 1);
    }
    info.json.key = key.empty() ? std::string(declaredName) : key;
    info.json.skip = key == "-";
  } else {
    info.json.key = std::string(declaredName);
  }
  if (auto c = value(kConst); c && !c->empty()) {
    info.isConst = true;
    info.constText = *c;
    // Besides quotes, backslashes and non-printable bytes, this rules out <, > and &, which Go's
    // JSON encoder escapes by default. One such character anywhere makes the whole text not plain.
    info.constPlain = std::all_of(c->begin(), c->end(), [](char ch) {
      return ch >= 0x20 && ch <= 0x7E && ch != '"' && ch != '\\' && ch != '<' && ch != '>' && ch != '&';
    });
  }
  if (auto d = value(kDefault)) {
    info.hasDefault = true;
    info.defaultText = *d;
  }
  if (auto ap = value(kAdditional)) info.additionalProperties = *ap == "true";
  // An absent or unreadable entry is nullopt, which compares unequal to any text, so the flag
  // stays false without a separate test.
  info.integerString = value(kInteger) == "string";
  info.numberString = value(kNumber) == "string";
  if (auto u = value(kUnion)) {
    info.unionMember = *u == "member";
    info.unionUnknown = *u == "unknown";
  }
  return info;
}

// ---- Wrapper types and the resolved-type cache ----------------------------------------------

namespace {

// Two locks, because Resolve holds resolveMu while Build calls WrapperType, which takes mu; with a
// single non-recursive mutex that would deadlock. The order is resolveMu before mu, so code
// holding mu must not call Resolve. mu guards wrappers and names, resolveMu guards resolved.
struct Registry {
  std::mutex mu;
  // Interned wrapper types, keyed by kind and element.
  std::map<std::pair<Kind, const TypeDesc*>, std::unique_ptr<TypeDesc>> wrappers;
  // Owns the wrapper names. Each string is held by pointer, so its characters stay where they are
  // when the vector grows.
  std::vector<std::unique_ptr<std::string>> names;
  std::mutex resolveMu;
  std::unordered_map<const TypeDesc*, std::unique_ptr<ResolvedType>> resolved;
};

Registry& GlobalRegistry() {
  // Never destroyed: the process ends with it, and freeing thousands of resolved types at exit only costs time.
  static Registry& r = *new Registry;
  return r;
}

std::string QualifiedName(std::string_view pkg, std::string_view name) {
  std::string q(pkg);
  q += '.';
  q += name;
  return q;
}

// Builds the name from the element's name, so nesting adds up from the inside: a list of Agent in
// package components is "[]components.Agent", and an optional around that is
// "*[]components.Agent". A wrapper element is taken by its name alone, since that name already
// carries the package.
std::string WrapperName(Kind kind, const TypeDesc* elem) {
  std::string inner = elem->pkg.empty() || elem->kind == Kind::Optional || elem->kind == Kind::List ||
                              elem->kind == Kind::Map || elem->kind == Kind::OptionalNullable
                          ? std::string(elem->name)
                          : QualifiedName(elem->pkg, elem->name);
  switch (kind) {
    case Kind::Optional: return "*" + inner;
    case Kind::List: return "[]" + inner;
    case Kind::Map: return "map[string]" + inner;
    case Kind::OptionalNullable: return "optionalnullable.OptionalNullable[" + inner + "]";
    default: return inner;
  }
}

// A small per-thread cache in front of the locked map: the codec asks for the same few types millions of
// times while decoding a long list.
struct ResolvedCacheEntry {
  const TypeDesc* type = nullptr;
  const ResolvedType* resolved = nullptr;
};
// The slot is a multiplicative hash of the address: descriptors lie side by side in one table, so the plain
// address modulo the size put hot types of one answer into the same slot often enough to miss on every lookup.
constexpr unsigned kResolvedCacheBits = 10;
constexpr size_t kResolvedCacheSize = size_t{1} << kResolvedCacheBits;
// One table per thread, so lookups need no lock. Entries start with a null type, which matches no
// descriptor, and a colliding type simply overwrites the slot.
thread_local ResolvedCacheEntry tResolvedCache[kResolvedCacheSize];

size_t CacheSlot(const TypeDesc* t) {
  // Dividing by the alignment drops the low address bits that are always zero. After the
  // multiplication the shift by 54 keeps the top 10 bits, so the slot is between 0 and 1023.
  const uint64_t key = reinterpret_cast<uintptr_t>(t) / alignof(TypeDesc);
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> (64 - kResolvedCacheBits));
}

}  // namespace

// The lock covers both the search and the insertion, so two threads asking for the same wrapper
// get one descriptor. The key holds the element's address, not its name, so nested wrappers are
// shared only when their elements were interned too.
const TypeDesc* WrapperType(Kind kind, const TypeDesc* elem) {
  Registry& r = GlobalRegistry();
  std::lock_guard lock(r.mu);
  auto key = std::make_pair(kind, elem);
  auto it = r.wrappers.find(key);
  if (it != r.wrappers.end()) return it->second.get();
  auto name = std::make_unique<std::string>(WrapperName(kind, elem));
  auto t = std::make_unique<TypeDesc>();
  t->kind = kind;
  t->name = *name;
  t->elem = elem;
  const TypeDesc* out = t.get();
  r.names.push_back(std::move(name));
  r.wrappers.emplace(key, std::move(t));
  return out;
}

const TypeDesc* ResolveRef(TypeRef ref) {
  const TypeDesc* t = ref.base;
  // Wrapper 0 is the innermost: with List at 0 and Optional at 1 the result is *[]T. A depth of 0
  // gives the base itself.
  for (int i = 0; i < ref.depth; ++i) t = WrapperType(ref.WrapperAt(i), t);
  return t;
}

// ---- Resolved types -----------------------------------------------------------------------

int ResolvedType::FieldIndex(std::string_view name) const {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// For an Optional around an OptionalNullable around T, kOptionalAndNullable gives T and sets
// *nullable, while kOptional stops at the OptionalNullable and leaves *nullable false.
const TypeDesc* UnwrapOptional(const TypeDesc* t, OptionalKinds kinds, bool* nullable) {
  if (nullable != nullptr) *nullable = false;
  for (; t != nullptr; t = t->elem) {
    if (t->kind == Kind::OptionalNullable && kinds == OptionalKinds::kOptionalAndNullable) {
      if (nullable != nullptr) *nullable = true;
    } else if (t->kind != Kind::Optional) {
      break;
    }
  }
  return t;
}

namespace {

constexpr std::string_view kUnionMemberTag = R"(union:"member" queryParam:"inline")";
constexpr std::string_view kUnknownRawTag = R"(json:"-" union:"unknown")";

// Runs under resolveMu, so it must not call Resolve. It stores only descriptors for the field
// types and does not resolve them, which also lets a record refer to itself. Kinds other than
// Record and Union give an empty result.
std::unique_ptr<ResolvedType> Build(const TypeDesc& t) {
  auto out = std::make_unique<ResolvedType>();
  if (t.kind == Kind::Record) {
    out->fields.reserve(t.fields.size());
    for (const FieldDesc& f : t.fields) {
      const TypeDesc* type = ResolveRef(f.Type);
      ResolvedField rf;
      rf.desc = &f;
      rf.name = f.Name;
      rf.tag = f.Tag;
      rf.type = type;
      rf.optional = type->kind == Kind::Optional;
      rf.info = ParseTagInfo(f.Name, f.Tag);
      rf.keyLiteral = json::QuoteString(rf.info.json.key) + ':';
      // The index is read before the push_back, so the current size is this field's position.
      if (rf.info.additionalProperties) out->additionalPropertiesField = static_cast<int>(out->fields.size());
      out->fields.push_back(std::move(rf));
    }
    // Entries of an additional-properties map bring keys that differ from value to value, so no
    // fixed order can be prepared for such a record.
    if (out->additionalPropertiesField < 0) {
      std::vector<uint32_t> order;
      for (size_t i = 0; i < out->fields.size(); ++i) {
        if (!out->fields[i].info.json.skip) order.push_back(static_cast<uint32_t>(i));
      }
      const auto key = [&](uint32_t i) -> std::string_view { return out->fields[i].info.json.key; };
      std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
      bool repeated = false;
      // After sorting, equal keys are neighbours, so comparing each with the one before finds
      // every repeat. Keys "b" and "a" in declaration order give the order {1, 0}; a repeated key
      // leaves codecKeyOrder empty.
      for (size_t i = 1; i < order.size(); ++i) repeated = repeated || key(order[i]) == key(order[i - 1]);
      if (!repeated) out->codecKeyOrder = std::move(order);
    }
  } else if (t.kind == Kind::Union) {
    for (const UnionMemberDesc& m : t.members) {
      const TypeDesc* type = ResolveRef(m.Type);
      out->memberTypes.push_back(type);
      Kind k = type->kind;
      // These kinds can already express "not set". Any other member is wrapped in Optional so its
      // slot can be empty: a text member becomes *string, while []string stays as it is.
      // memberTypes keeps the type without this added wrapper.
      bool nilable = k == Kind::Optional || k == Kind::List || k == Kind::Map || k == Kind::Any;
      ResolvedField rf;
      rf.name = m.Name;
      rf.tag = kUnionMemberTag;
      rf.type = nilable ? type : WrapperType(Kind::Optional, type);
      rf.optional = rf.type->kind == Kind::Optional;
      rf.info = ParseTagInfo(m.Name, kUnionMemberTag);
      out->fields.push_back(std::move(rf));
    }
    // Slots follow the members, so slot i belongs to memberTypes[i]. With two members and a raw
    // slot, UnknownRaw is at 2 and Type at 3; without the raw slot, Type is at 2.
    if (t.hasRawSlot()) {
      ResolvedField raw;
      raw.name = "UnknownRaw";
      raw.tag = kUnknownRawTag;
      raw.type = &kRawJSON;
      raw.info = ParseTagInfo(raw.name, kUnknownRawTag);
      out->fields.push_back(std::move(raw));
    }
    ResolvedField type;
    type.name = "Type";
    type.type = &kText;
    type.info = ParseTagInfo(type.name, "");
    out->fields.push_back(std::move(type));
  }
  return out;
}

}  // namespace

const ResolvedType& Resolve(const TypeDesc& t) {
  ResolvedCacheEntry& slot = tResolvedCache[CacheSlot(&t)];
  if (slot.type == &t) return *slot.resolved;
  Registry& reg = GlobalRegistry();
  std::lock_guard lock(reg.resolveMu);
  // The reference stays valid while the map is locked, and the map owns the ResolvedType by
  // pointer, so later growth does not move what the per-thread slots point to.
  std::unique_ptr<ResolvedType>& entry = reg.resolved[&t];
  if (!entry) entry = Build(t);
  slot = {&t, entry.get()};
  return *entry;
}

Result<const ResolvedType*> TryResolve(const TypeDesc& t) { return &Resolve(t); }

}  // namespace vorn::sdk::utils
