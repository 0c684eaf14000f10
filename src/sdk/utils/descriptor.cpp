// Resolution of descriptor tables: type expressions to TypeDesc pointers, tag texts to TagInfo,
// and the index of named types over the model's tables.
#include "sdk/utils/descriptor.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "base/gofmt.h"

namespace vorn::sdk::utils {

using namespace std::literals;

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
  return "?";
}

// ---- Tags ---------------------------------------------------------------------------------

// Go's reflect.StructTag.Lookup: entries `key:"value"` separated by spaces; a malformed entry
// ends the scan.
std::optional<std::string> LookupTag(std::string_view tag, std::string_view key) {
  size_t i = 0;
  while (i < tag.size()) {
    while (i < tag.size() && tag[i] == ' ') ++i;
    if (i >= tag.size()) break;
    size_t nameStart = i;
    while (i < tag.size() && static_cast<unsigned char>(tag[i]) > ' ' && tag[i] != ':' && tag[i] != '"' &&
           tag[i] != 0x7f) {
      ++i;
    }
    if (i == nameStart || i + 1 >= tag.size() || tag[i] != ':' || tag[i + 1] != '"') break;
    std::string_view name = tag.substr(nameStart, i - nameStart);
    ++i;  // the colon
    size_t valueStart = i;
    ++i;  // the opening quote
    while (i < tag.size() && tag[i] != '"') {
      if (tag[i] == '\\') ++i;
      ++i;
    }
    if (i >= tag.size()) break;
    std::string_view quoted = tag.substr(valueStart, i + 1 - valueStart);
    ++i;
    if (name == key) {
      auto value = Unquote(quoted);
      if (!value) return std::nullopt;
      return *value;
    }
  }
  return std::nullopt;
}

TagInfo ParseTagInfo(std::string_view declaredName, std::string_view tag) {
  TagInfo info;
  if (auto json = LookupTag(tag, "json")) {
    info.json.hasTag = true;
    std::string key;
    std::string_view rest = *json;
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
  if (auto c = LookupTag(tag, "const"); c && !c->empty()) {
    info.isConst = true;
    info.constText = *c;
  }
  if (auto d = LookupTag(tag, "default")) {
    info.hasDefault = true;
    info.defaultText = *d;
  }
  if (auto ap = LookupTag(tag, "additionalProperties")) info.additionalProperties = *ap == "true";
  info.integerString = LookupTag(tag, "integer") == "string";
  info.numberString = LookupTag(tag, "number") == "string";
  if (auto u = LookupTag(tag, "union")) {
    info.unionMember = *u == "member";
    info.unionUnknown = *u == "unknown";
  }
  return info;
}

// ---- Registry -----------------------------------------------------------------------------

namespace {

struct Registry {
  std::shared_mutex mu;
  bool indexed = false;
  std::unordered_map<std::string, const TypeDesc*> byName;  // "pkg.Name"
  std::vector<std::span<const TypeDesc* const>> testTables;
  // Interned wrapper types, keyed by kind and element.
  std::map<std::pair<Kind, const TypeDesc*>, std::unique_ptr<TypeDesc>> wrappers;
  std::vector<std::unique_ptr<std::string>> names;
  std::mutex resolveMu;
  std::vector<std::unique_ptr<ResolvedType>> resolved;
};

Registry& registry() {
  static Registry r;
  return r;
}

std::string QualifiedName(std::string_view pkg, std::string_view name) {
  std::string q(pkg);
  q += '.';
  q += name;
  return q;
}

void IndexTable(Registry& r, std::span<const TypeDesc* const> table) {
  for (const TypeDesc* t : table) r.byName.emplace(QualifiedName(t->pkg, t->name), t);
}

void EnsureIndexed(Registry& r) {
  {
    std::shared_lock lock(r.mu);
    if (r.indexed) return;
  }
  std::unique_lock lock(r.mu);
  if (r.indexed) return;
  for (auto table : RegisteredTypeTables()) IndexTable(r, table);
  for (auto table : r.testTables) IndexTable(r, table);
  r.indexed = true;
}

const TypeDesc* Builtin(std::string_view expr) {
  static constexpr std::pair<std::string_view, const TypeDesc*> kBuiltins[] = {
      {"string", &kText},   {"bool", &kBool},       {"int64", &kInt64},    {"float64", &kDouble},
      {"time", &kDateTimeType}, {"date", &kDateType}, {"bigint", &kBigInt}, {"bytes", &kBytes},
      {"stream", &kByteStream}, {"any", &kAny},     {"raw", &kRawJSON},    {"events", &kEventStream},
  };
  for (const auto& [name, t] : kBuiltins) {
    if (name == expr) return t;
  }
  return nullptr;
}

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

const TypeDesc* Intern(Kind kind, const TypeDesc* elem) {
  Registry& r = registry();
  std::unique_lock lock(r.mu);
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

}  // namespace

const TypeDesc* FindType(std::string_view pkg, std::string_view name) {
  Registry& r = registry();
  EnsureIndexed(r);
  std::shared_lock lock(r.mu);
  size_t dot = name.find('.');
  std::string key = dot == std::string_view::npos ? QualifiedName(pkg, name) : std::string(name);
  auto it = r.byName.find(key);
  return it == r.byName.end() ? nullptr : it->second;
}

void RegisterTypesForTest(std::span<const TypeDesc* const> table) {
  Registry& r = registry();
  EnsureIndexed(r);
  std::unique_lock lock(r.mu);
  r.testTables.push_back(table);
  IndexTable(r, table);
}

Result<const TypeDesc*> ResolveTypeExpr(std::string_view expr, std::string_view pkg) {
  auto wrap = [&](Kind kind, std::string_view inner) -> Result<const TypeDesc*> {
    auto elem = ResolveTypeExpr(inner, pkg);
    if (!elem) return elem;
    return Intern(kind, *elem);
  };
  if (expr.starts_with("*")) return wrap(Kind::Optional, expr.substr(1));
  if (expr.starts_with("[]")) return wrap(Kind::List, expr.substr(2));
  if (expr.starts_with("map[string]")) return wrap(Kind::Map, expr.substr(11));
  if (expr.starts_with("nullable[") && expr.ends_with("]")) {
    return wrap(Kind::OptionalNullable, expr.substr(9, expr.size() - 10));
  }
  if (const TypeDesc* b = Builtin(expr)) return b;
  if (const TypeDesc* t = FindType(pkg, expr)) return t;
  return Fail(Errorf("unknown type %q", expr));
}

// ---- Resolved types -----------------------------------------------------------------------

int ResolvedType::FieldIndex(std::string_view name) const {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const TypeDesc* Deref(const TypeDesc* t) {
  while (t && t->kind == Kind::Optional) t = t->elem;
  return t;
}

namespace {

constexpr std::string_view kUnionMemberTag = R"(union:"member" queryParam:"inline")";
constexpr std::string_view kUnknownRawTag = R"(json:"-" union:"unknown")";

Result<std::unique_ptr<ResolvedType>> Build(const TypeDesc& t) {
  auto out = std::make_unique<ResolvedType>();
  if (t.kind == Kind::Record) {
    out->fields.reserve(t.fields.size());
    for (const FieldDesc& f : t.fields) {
      auto type = ResolveTypeExpr(f.Type, t.pkg);
      if (!type) return Fail(Errorf("%s.%s field %s: %w", t.pkg, t.name, f.Name, type.error()));
      ResolvedField rf;
      rf.desc = &f;
      rf.name = f.Name;
      rf.tag = f.Tag;
      rf.type = *type;
      rf.optional = (*type)->kind == Kind::Optional;
      rf.info = ParseTagInfo(f.Name, f.Tag);
      if (rf.info.additionalProperties) out->additionalPropertiesField = static_cast<int>(out->fields.size());
      out->fields.push_back(std::move(rf));
    }
    if (out->additionalPropertiesField < 0) {
      std::vector<uint32_t> order;
      for (size_t i = 0; i < out->fields.size(); ++i) {
        if (!out->fields[i].info.json.skip) order.push_back(static_cast<uint32_t>(i));
      }
      const auto key = [&](uint32_t i) -> std::string_view { return out->fields[i].info.json.key; };
      std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
      bool repeated = false;
      for (size_t i = 1; i < order.size(); ++i) repeated = repeated || key(order[i]) == key(order[i - 1]);
      if (!repeated) out->codecKeyOrder = std::move(order);
    }
  } else if (t.kind == Kind::Union) {
    for (const UnionMemberDesc& m : t.members) {
      auto type = ResolveTypeExpr(m.Type, t.pkg);
      if (!type) return Fail(Errorf("%s.%s member %s: %w", t.pkg, t.name, m.Name, type.error()));
      out->memberTypes.push_back(*type);
      Kind k = (*type)->kind;
      bool nilable = k == Kind::Optional || k == Kind::List || k == Kind::Map || k == Kind::Any;
      ResolvedField rf;
      rf.name = m.Name;
      rf.tag = kUnionMemberTag;
      rf.type = nilable ? *type : Intern(Kind::Optional, *type);
      rf.optional = rf.type->kind == Kind::Optional;
      rf.info = ParseTagInfo(m.Name, kUnionMemberTag);
      out->fields.push_back(std::move(rf));
    }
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

Result<const ResolvedType*> TryResolve(const TypeDesc& t) {
  if (const ResolvedType* r = t.resolved_.load(std::memory_order_acquire)) return r;
  Registry& reg = registry();
  std::lock_guard lock(reg.resolveMu);
  if (const ResolvedType* r = t.resolved_.load(std::memory_order_acquire)) return r;
  auto built = Build(t);
  if (!built) return Fail(built.error());
  const ResolvedType* r = built->get();
  reg.resolved.push_back(std::move(*built));
  t.resolved_.store(r, std::memory_order_release);
  return r;
}

const ResolvedType& Resolve(const TypeDesc& t) {
  auto r = TryResolve(t);
  if (!r) {
    std::fprintf(stderr, "vorn: broken type table: %s\n", r.error().Text().c_str());
    std::abort();
  }
  return **r;
}

}  // namespace vorn::sdk::utils
