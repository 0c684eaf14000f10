// Union selection: discriminated and best-fit decoding, candidate scoring and union encoding.
#include "sdk/utils/union.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "base/gofmt.h"
#include "base/secrets.h"
#include "base/strings.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/secretmarks.h"
#include "sdk/utils/unioncodec.h"

namespace vorn::sdk::utils {
namespace {

using json::Node;
using State = Value::State;

bool IsNullNode(const Node* j) { return j == nullptr || j->IsNull(); }

using vorn::EqualFoldASCII;

// The raw (still escaped) value of key in a tag text, following the struct-tag grammar.
std::optional<std::string_view> RawTagValue(std::string_view tag, std::string_view key) {
  size_t i = 0;
  while (i < tag.size()) {
    while (i < tag.size() && tag[i] == ' ') ++i;
    size_t k = i;
    while (i < tag.size() && tag[i] > ' ' && tag[i] != ':' && tag[i] != '"' && tag[i] != 0x7f) ++i;
    if (i == k || i + 1 >= tag.size() || tag[i] != ':' || tag[i + 1] != '"') return std::nullopt;
    std::string_view name = tag.substr(k, i - k);
    i += 2;
    size_t v = i;
    while (i < tag.size() && tag[i] != '"') {
      if (tag[i] == '\\') ++i;
      ++i;
    }
    if (i >= tag.size()) return std::nullopt;
    std::string_view value = tag.substr(v, i - v);
    ++i;
    if (name == key) return value;
  }
  return std::nullopt;
}

// A boolean member is decoded into false, as into a fresh variable: JSON null, which leaves a plain value
// unchanged, then selects it as false (sent and written as false), never as a member holding nothing.
Value FreshMember(const TypeDesc* t) {
  if (t->kind == Kind::Record) return Value::MakeRecord(*t);
  if (t->kind == Kind::Union) return Value::MakeUnion(*t);
  if (t->kind == Kind::Bool) return Value::Bool(false);
  return Value();
}

const TypeDesc* MemberType(const ResolvedType& rt, size_t i) { return Deref(rt.memberTypes[i]); }

void SetMember(Value& target, const TypeDesc& type, int member, std::string_view label, Value value) {
  Value u = Value::MakeUnion(type);
  UnionValue& uv = u.asUnion();
  uv.member = member;
  uv.label = std::string(label);
  uv.value = std::make_shared<const Value>(std::move(value));
  target = std::move(u);
}

void SetUnknown(Value& target, const TypeDesc& type, std::string_view label, std::string_view raw) {
  Value u = Value::MakeUnion(type);
  UnionValue& uv = u.asUnion();
  uv.label = std::string(label);
  uv.raw = std::string(raw);
  uv.hasRaw = true;
  target = std::move(u);
}

// The member records' field that holds the discriminator, as the failure texts name it ("mode" is Mode).
std::string DiscriminatorFieldName(std::string_view key) {
  std::string name(key);
  if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

// A member's type as the failure texts name it: qualified by its package when the union lives in another one
// (an answer union of the operations whose members are shared records).
std::string MemberTypeName(const TypeDesc& member, const TypeDesc& owner) {
  if (member.pkg.empty() || member.pkg == owner.pkg) return std::string(member.name);
  return std::string(member.pkg) + "." + std::string(member.name);
}

// A decoding failure that quotes the input: secret members are shown masked (all of it when hidden: the input is a
// secret as a whole). The masked text is made with the message, so that a failure only tried and dropped costs no
// more than before.
class QuotedInputError final : public ErrorNode {
 public:
  QuotedInputError(std::string_view input, const TypeDesc& type, bool hidden, std::string after, Error cause = {})
      : hidden_(hidden),
        input_(hidden_ ? std::string_view() : input),
        type_(&type),
        after_(std::move(after)),
        cause_(std::move(cause)) {}

  std::string Message() const override {
    std::string out = "could not unmarshal `";
    out += hidden_ ? std::string(kRedactedValue) : MaskSecretMembers(input_, type_);
    out += after_;
    if (cause_) out += cause_.Text();
    return out;
  }
  std::vector<Error> Unwrap() const override {
    if (!cause_) return {};
    return {cause_};
  }

 private:
  bool hidden_;
  std::string input_;
  const TypeDesc* type_;
  std::string after_;
  Error cause_;
};

Error NoSupportedType(const Node& n, const TypeDesc& type, const DecodeOptions& options) {
  return MakeError<QuotedInputError>(n.raw(), type, options.inputIsSecret,
                                     Format("` into any supported union types for %s", type.name));
}

// The discriminator member as the plain reader finds it: exact or letter-case-insensitive key,
// the last such member winning.
const Node* FindDiscriminator(const Node& n, std::string_view key) {
  const Node* found = nullptr;
  for (const json::Member& m : n.members()) {
    if (m.key == key || EqualFoldASCII(m.key, key)) found = m.value;
  }
  return found;
}

bool Better(const UnionCandidate& a, const UnionCandidate& b) {
  if (a.Matched != b.Matched) return a.Matched > b.Matched;
  if (a.Inexact != b.Inexact) return a.Inexact < b.Inexact;
  if (a.Unmatched != b.Unmatched) return a.Unmatched < b.Unmatched;
  return a.AdditionalProperties > b.AdditionalProperties;
}

}  // namespace

// ---- Scoring --------------------------------------------------------------------------------

bool isExact(const TypeDesc* t, const Value& v, bool fromConst) {
  if (fromConst) return true;
  t = Deref(t);
  if (!t->open()) return true;
  if (t->kind == Kind::TextEnum) {
    if (v.state() != State::Text) return false;
    return std::find(t->values.begin(), t->values.end(), std::string_view(v.asText())) != t->values.end();
  }
  if (t->kind == Kind::IntEnum) {
    if (v.state() != State::Int) return false;
    return std::find(t->intValues.begin(), t->intValues.end(), v.asInt()) != t->intValues.end();
  }
  return true;
}

std::pair<bool, int> findActiveUnionVariant(const TypeDesc* t, const Value& v) {
  t = Deref(t);
  if (t->kind != Kind::Union) return {false, -1};
  if (v.state() != State::Union || v.asUnion().member < 0) return {true, -1};
  return {true, v.asUnion().member};
}

std::pair<std::string_view, bool> jsonFieldName(const ResolvedField& field) {
  auto raw = RawTagValue(field.tag, "json");
  if (raw && raw->find('\\') != std::string_view::npos) {
    // Escaped tag values are rare; the parsed key serves.
    return {field.info.json.key, !field.info.json.skip};
  }
  if (raw && *raw == "-") return {{}, false};
  std::string_view key = raw ? raw->substr(0, raw->find(',')) : std::string_view();
  if (key.empty()) key = field.name;
  return {key, true};
}

void countFieldsRecursive(UnionCandidate& c, const TypeDesc* t, const Value& v, const json::Node* j, bool fromConst) {
  if (t == nullptr) {
    ++c.Matched;
    return;
  }
  switch (t->kind) {
    case Kind::Any:
      ++c.Matched;
      return;
    case Kind::Optional:
      if (IsNullNode(j)) {
        ++c.Matched;
        return;
      }
      countFieldsRecursive(c, t->elem, v, j, fromConst);
      return;
    case Kind::Bool:
    case Kind::Int64:
    case Kind::Double:
    case Kind::BigInt:
    case Kind::Text:
    case Kind::TextEnum:
    case Kind::IntEnum:
    case Kind::DateTime:
    case Kind::Date:
    case Kind::Bytes:
      ++c.Matched;
      if (!isExact(t, v, fromConst) || IsNullNode(j)) ++c.Inexact;
      return;
    case Kind::Union: {
      auto [isUnion, member] = findActiveUnionVariant(t, v);
      if (!isUnion || member < 0) return;
      // The member slot is a reference: null counts as a match of its own.
      if (IsNullNode(j)) {
        ++c.Matched;
        return;
      }
      const ResolvedType& rt = Resolve(*t);
      const UnionValue& u = v.asUnion();
      countFieldsRecursive(c, MemberType(rt, static_cast<size_t>(member)), u.value ? *u.value : AbsentValue(), j);
      return;
    }
    case Kind::List: {
      if (v.state() != State::List || v.asList().empty() || j == nullptr || j->type != json::Type::Array) return;
      const List& list = v.asList();
      size_t i = 0;
      (void)json::ForEachItem(*j, [&](const json::Node& item) -> Result<void> {
        if (i >= list.size()) return Fail(NewError("done"));  // only stops the walk
        countFieldsRecursive(c, t->elem, list[i++], &item);
        return {};
      });
      return;
    }
    case Kind::Map: {
      if (v.state() != State::Map || v.asMap().empty() || j == nullptr || j->type != json::Type::Object) return;
      const MapEntries& entries = v.asMap();
      if (entries.size() * j->members().size() <= 256) {
        for (const auto& [key, e] : entries) {
          if (const Node* jm = j->Find(key)) countFieldsRecursive(c, t->elem, e, jm);
        }
        return;
      }
      // Large maps: look keys up in a sorted index of the input object rather than scanning it.
      std::vector<const json::Member*> index;
      index.reserve(j->members().size());
      for (const json::Member& m : j->members()) index.push_back(&m);
      std::sort(index.begin(), index.end(),
                [](const json::Member* a, const json::Member* b) { return a->key < b->key; });
      for (const auto& [key, e] : entries) {
        auto it = std::lower_bound(index.begin(), index.end(), std::string_view(key),
                                   [](const json::Member* m, std::string_view k) { return m->key < k; });
        if (it != index.end() && (*it)->key == key) countFieldsRecursive(c, t->elem, e, (*it)->value);
      }
      return;
    }
    case Kind::Record: {
      if (j == nullptr || j->type != json::Type::Object) return;
      const ResolvedType& rt = Resolve(*t);
      bool isRecord = v.state() == State::Record;
      for (size_t i = 0; i < rt.fields.size(); ++i) {
        const ResolvedField& f = rt.fields[i];
        const Value& s = isRecord ? v.slot(i) : AbsentValue();
        if (f.info.additionalProperties && Deref(f.type)->kind == Kind::Map && s.state() == State::Map) {
          c.AdditionalProperties += static_cast<int>(s.asMap().size());
          continue;
        }
        auto [key, usable] = jsonFieldName(f);
        if (!usable) continue;
        if (const Node* jm = j->Find(key)) {
          countFieldsRecursive(c, f.type, s, jm, f.info.isConst);
        } else {
          ++c.Unmatched;
        }
      }
      return;
    }
    default:
      ++c.Matched;
      return;
  }
}

void countFields(UnionCandidate& candidate, const json::Node* tree) {
  // The candidate is held by reference, as a union's member slot is.
  if (IsNullNode(tree)) {
    ++candidate.Matched;
    return;
  }
  // The count starts at the value the candidate holds, as what it is: a free-form member holds an object as a map
  // and an array as a list, so that it scores one match per key or element, as a typed member scores its fields,
  // and one for any other value. Only a declared any-value below the top counts as one match whatever it holds.
  if (candidate.MemberType != nullptr && Deref(candidate.MemberType)->kind == Kind::Any) {
    switch (candidate.Value.state()) {
      case State::Map:
        countFieldsRecursive(candidate, WrapperType(Kind::Map, &kAny), candidate.Value, tree);
        return;
      case State::List:
        countFieldsRecursive(candidate, WrapperType(Kind::List, &kAny), candidate.Value, tree);
        return;
      default:
        break;
    }
  }
  countFieldsRecursive(candidate, candidate.MemberType, candidate.Value, tree);
}

UnionCandidate* PickBestUnionCandidate(std::span<UnionCandidate> candidates, const json::Node* tree) {
  if (candidates.empty()) return nullptr;
  if (candidates.size() == 1) return &candidates[0];
  UnionCandidate* best = nullptr;
  for (UnionCandidate& c : candidates) {
    countFields(c, tree);
    if (best == nullptr || Better(c, *best)) best = &c;
  }
  return best;
}

// ---- Decoding -------------------------------------------------------------------------------

Result<void> UnmarshalDiscriminatedUnion(const json::Node& n, Value& target, const TypeDesc& type,
                                         const DecodeOptions& options) {
  const bool rawSlot = type.hasRawSlot();
  if (n.IsNull()) {
    if (!rawSlot) return Fail(NoSupportedType(n, type, options));
    SetUnknown(target, type, kUnknownDiscriminated, n.raw());
    return {};
  }
  std::string_view disc;
  if (n.type != json::Type::Object) {
    if (rawSlot) {
      SetUnknown(target, type, kUnknownDiscriminated, n.raw());
      return {};
    }
    return Fail(
        Errorf("could not unmarshal discriminator: %w", UnmarshalTypeError(json::TypeName(n.type), "discriminator")));
  }
  if (const Node* d = FindDiscriminator(n, type.discriminator); d != nullptr && !d->IsNull()) {
    if (d->type != json::Type::String) {
      if (rawSlot) {
        SetUnknown(target, type, kUnknownDiscriminated, n.raw());
        return {};
      }
      return Fail(Errorf("could not unmarshal discriminator: %w",
                         Errorf("json: cannot unmarshal %s into Go struct field discriminator.%s of type string",
                                json::TypeName(d->type), type.discriminator)));
    }
    disc = d->str();
  }
  const ResolvedType& rt = Resolve(type);
  for (size_t i = 0; i < type.members.size(); ++i) {
    if (disc.empty() || type.members[i].Label != disc) continue;
    const TypeDesc* mt = MemberType(rt, i);
    Value fresh = FreshMember(mt);
    if (auto r = UnmarshalJSONNode(n, fresh, *mt, {}, true, {}, options); !r) {
      return Fail(MakeError<QuotedInputError>(
          n.raw(), type, options.inputIsSecret,
          Format("` into expected (%s == %s) type %s within %s: ", DiscriminatorFieldName(type.discriminator), disc,
                 MemberTypeName(*mt, type), type.name),
          r.error()));
    }
    SetMember(target, type, static_cast<int>(i), type.members[i].Label, std::move(fresh));
    return {};
  }
  if (!rawSlot) return Fail(NoSupportedType(n, type, options));
  SetUnknown(target, type, kUnknownDiscriminated, n.raw());
  return {};
}

Result<void> UnmarshalBestFitUnion(const json::Node& n, Value& target, const TypeDesc& type,
                                   const DecodeOptions& options) {
  const ResolvedType& rt = Resolve(type);
  std::vector<UnionCandidate> candidates;
  for (size_t i = 0; i < type.members.size(); ++i) {
    const TypeDesc* mt = MemberType(rt, i);
    // Where the union's records are read from objects only, a null fits none of them; a member that reads null as a
    // value of its own (a text, a list, any JSON) still takes it.
    if (n.IsNull() && mt->kind == Kind::Record && type.recordsFromObjects()) continue;
    Value fresh = FreshMember(mt);
    if (!UnmarshalJSONNode(n, fresh, *mt, {}, true, {}, options)) continue;
    UnionCandidate c;
    c.Type = std::string(type.members[i].Label);
    c.Value = std::move(fresh);
    c.Member = static_cast<int>(i);
    c.MemberType = mt;
    candidates.push_back(std::move(c));
  }
  UnionCandidate* best = PickBestUnionCandidate(candidates, &n);
  if (best == nullptr) {
    if (!type.hasRawSlot()) return Fail(NoSupportedType(n, type, options));
    SetUnknown(target, type, kUnknownBestFit, n.raw());
    return {};
  }
  SetMember(target, type, best->Member, best->Type, std::move(best->Value));
  return {};
}

Result<void> UnmarshalUnionNode(const json::Node& input, Value& target, const TypeDesc& type,
                                const DecodeOptions& options) {
  return type.discriminator.empty() ? UnmarshalBestFitUnion(input, target, type, options)
                                    : UnmarshalDiscriminatedUnion(input, target, type, options);
}

// ---- Encoding -------------------------------------------------------------------------------

Result<void> AppendUnionJSON(std::string& out, const Value& v, const TypeDesc& type, const EncodeOptions& options) {
  if (v.state() == State::Union) {
    const UnionValue& u = v.asUnion();
    if (u.member >= 0) {
      const TypeDesc* mt = MemberType(Resolve(type), static_cast<size_t>(u.member));
      return AppendMarshalJSON(out, u.value ? *u.value : AbsentValue(), *mt, {}, true, options);
    }
    // Input no member took is kept as it came; it goes out as the reader read it, so that a lone surrogate or a
    // stray byte is sent as the U+FFFD that previews and every decoded string show.
    if (u.hasRaw && !u.raw.empty()) return json::AppendCompactAsRead(out, u.raw);
  }
  if (options.emptyUnionsAsNull) {
    out += "null";
    return {};
  }
  return Fail(Errorf("could not marshal union type %s: all fields are null", type.name));
}

}  // namespace vorn::sdk::utils
