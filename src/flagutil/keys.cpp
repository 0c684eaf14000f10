// Body-key verification with closest-key hints, the required-union walk, and the strict-or-warn decision.
#include "flagutil/keys.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <set>

#include "base/editdistance.h"
#include "base/gofmt.h"
#include "base/strings.h"
#include "base/utf8.h"
#include "flagutil/flags.h"
#include "flagutil/runsettings.h"
#include "json/json.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/tags.h"
#include "settings/settings.h"

namespace vorn::flagutil {

namespace utils = sdk::utils;
using utils::Kind;
using utils::ResolvedField;
using utils::TypeDesc;
using utils::Value;
using State = utils::Value::State;

namespace {

bool IsRecordLike(const TypeDesc* t) { return t->kind == Kind::Record || t->kind == Kind::Union; }

// The field's json tag up to its first comma; empty when it has none.
std::string JSONName(std::string_view tag) {
  std::string key = utils::LookupTag(tag, "json").value_or("");
  return key.substr(0, key.find(','));
}

bool HasJSONName(std::string_view tag) {
  std::string name = JSONName(tag);
  return !name.empty() && name != "-";
}

// The key lower-cased, with every "_" and "-" left out.
std::string NormalisedKey(std::string_view key) {
  std::string out = utf8::ToLowerRunes(key);
  std::erase_if(out, [](char c) { return c == '_' || c == '-'; });
  return out;
}

bool IsZero(const TypeDesc* type, const Value& v) { return utils::IsZeroForOmit(*type, v); }

size_t Length(const Value& v) {
  if (v.state() == State::List) return utils::ListSize(v);
  if (v.state() == State::Map) return v.asMap().size();
  return 1;
}

void KnownKeys(const TypeDesc* t, int depth, std::vector<std::string>& out) {
  t = utils::Deref(t);
  if (t == nullptr || !IsRecordLike(t) || depth > 4) return;
  for (const ResolvedField& f : utils::Resolve(*t).fields) {
    if (f.info.unionMember) {
      KnownKeys(f.type, depth + 1, out);
      continue;
    }
    std::string name = JSONName(f.tag);
    if (name.empty() || name == "-") continue;
    if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(std::move(name));
  }
}

std::string JoinPath(std::string_view base, std::string_view name) {
  if (base.empty()) return std::string(name);
  return std::string(base) + "." + std::string(name);
}

std::string_view TrimmedRaw(const json::Node& n) {
  std::string_view raw = n.raw();
  while (!raw.empty() && std::strchr(" \t\r\n", raw.front())) raw.remove_prefix(1);
  while (!raw.empty() && std::strchr(" \t\r\n", raw.back())) raw.remove_suffix(1);
  return raw;
}

bool IsKnownKey(const TypeDesc* type, std::string_view key) {
  std::vector<std::string> known = knownJSONKeys(*type);
  return std::binary_search(known.begin(), known.end(), key);
}

// A key of the input that the request would not send.
struct DroppedKey {
  std::string path;       // the key's JSON path ("auth.X-Plain", "tools[0].bogus"); the key alone at the top
  std::string parent;     // the JSON path of the object that holds it
  std::string key;        // the key itself
  const TypeDesc* known;  // the record or union whose keys the hints compare it with
  bool top;               // a key of the body object itself
};

// Records nest no deeper than this in any request: a deeper input is a hostile one, which the walk leaves alone
// (the decoder has already bounded it).
constexpr int kMaxKeyDepth = 256;

// Walks the input beside the value it decoded to, as the decoder read it: which record field took each key, the
// member a union chose, the elements of lists and the values of maps. A key is reported when no field took it and
// the value as the writer gives it carries no member of that key, which the codec tells from the value without
// writing it; open maps, additional properties, any JSON and raw union content keep every key and are not looked
// into.
class KeyWalk {
 public:
  // bodyRules: keys of the top object follow the body rule, under which a declared field that the writer leaves out
  // counts as dropped too.
  explicit KeyWalk(bool bodyRules) : bodyRules_(bodyRules) {}

  std::vector<DroppedKey> dropped;

  // readPlain, writePlain: the value is read, or written, as a type's own JSON operations read and write their
  // elements (a record without operations of its own is then read matching keys apart from letter case, taking no
  // const or extra keys, and written without its consts). The two differ where the codec form reads a list item or
  // map value the plain way and writes it its own way.
  void Walk(const json::Node& in, const Value& v, const TypeDesc* type, bool readPlain, bool writePlain,
            const std::string& path, int depth) {
    if (depth > kMaxKeyDepth || in.IsNull()) return;
    bool nullable = false;
    const TypeDesc* t = utils::UnwrapOptional(type, utils::OptionalKinds::kOptionalAndNullable, &nullable);
    if (nullable) {
      if (v.isNull()) return;
      readPlain = writePlain = true;
    }
    if (t == nullptr) return;
    switch (t->kind) {
      case Kind::List: {
        if (in.type != json::Type::Array || v.state() != State::List) return;
        const TypeDesc* et = utils::Deref(t->elem);
        // A list is read by the plain reader: an item record without JSON operations of its own is read plain.
        const bool itemReadPlain = readPlain || (et->kind == Kind::Record && !et->hasOwnJSON());
        // A long list is walked an element at a time beside its input, never held whole.
        size_t i = 0;
        (void)utils::ForEachElementWithInput(v, in, [&](const json::Node& item, const Value& e) -> Result<void> {
          Walk(item, e, t->elem, itemReadPlain, writePlain, path + "[" + std::to_string(i++) + "]", depth + 1);
          return {};
        });
        return;
      }
      case Kind::Map: {
        if (in.type != json::Type::Object || v.state() != State::Map) return;
        const utils::MapEntries& entries = v.asMap();
        for (const json::Member& m : in.members()) {
          auto at = std::lower_bound(entries.begin(), entries.end(), m.key,
                                     [](const auto& e, std::string_view k) { return e.first < k; });
          if (at == entries.end() || at->first != m.key) continue;
          Walk(*m.value, at->second, t->elem, true, writePlain, path + "[" + std::string(m.key) + "]", depth + 1);
        }
        return;
      }
      case Kind::Union: {
        if (v.state() != State::Union) return;
        const utils::UnionValue& u = v.asUnion();
        // Content no member took is sent as it came.
        const utils::ResolvedType& rt = utils::Resolve(*t);
        if (u.member < 0 || static_cast<size_t>(u.member) >= rt.memberTypes.size() || !u.value) return;
        const TypeDesc* mt = rt.memberTypes[static_cast<size_t>(u.member)];
        const TypeDesc* held = utils::Deref(mt);
        // A member is read and written by the codec whatever holds the union; its keys are held against every
        // member's.
        if (held->kind == Kind::Record) {
          Record(in, *u.value, held, false, false, t, t->discriminator, path, depth);
        } else {
          Walk(in, *u.value, mt, false, false, path, depth + 1);
        }
        return;
      }
      case Kind::Record: {
        const bool own = t->hasOwnJSON();
        Record(in, v, t, readPlain && !own, writePlain && !own, t, {}, path, depth);
        return;
      }
      default:
        return;
    }
  }

 private:
  void Record(const json::Node& in, const Value& v, const TypeDesc* t, bool readPlain, bool writePlain,
              const TypeDesc* known, std::string_view discriminator, const std::string& path, int depth) {
    if (in.type != json::Type::Object) return;
    const utils::ResolvedType& rt = utils::Resolve(*t);
    for (const ResolvedField& f : rt.fields) {
      // A record that spreads a union over its own fields is sent as its member chooses: nothing to compare.
      if (f.info.unionMember || f.info.unionUnknown) return;
    }
    const bool top = bodyRules_ && depth == 0;
    const bool isRecord = v.state() == State::Record;
    for (const json::Member& m : in.members()) {
      int idx = TakingField(rt, m.key, readPlain);
      const std::string_view key =
          idx >= 0 ? std::string_view(rt.fields[static_cast<size_t>(idx)].info.json.key) : m.key;
      if (!utils::FindWrittenMember(*t, v, key, writePlain)) {
        // Below the body's top, a field that took the key and was left out is one the writer omits as empty,
        // which the gateway reads as not given.
        if (idx >= 0 && !top) continue;
        // The discriminator is found apart from letter case; it is sent when its own spelling carries the value.
        if (!discriminator.empty() && EqualFoldASCII(m.key, discriminator) && m.value->type == json::Type::String) {
          const auto d = utils::FindWrittenMember(*t, v, discriminator, writePlain);
          const std::optional<std::string_view> sent = d ? utils::WrittenText(*d) : std::nullopt;
          if (sent && *sent == m.value->str()) continue;
        }
        if (TrimmedRaw(*m.value) == "null" && IsKnownKey(known, m.key)) continue;
        dropped.push_back(DroppedKey{JoinPath(path, m.key), path, std::string(m.key), known, top});
        continue;
      }
      // An additional property or a constant: nothing below it is the model's.
      if (idx < 0 || rt.fields[static_cast<size_t>(idx)].info.isConst) continue;
      const ResolvedField& f = rt.fields[static_cast<size_t>(idx)];
      Walk(*m.value, isRecord ? v.slot(static_cast<size_t>(idx)) : utils::AbsentValue(), f.type, readPlain, writePlain,
           JoinPath(path, m.key), depth + 1);
    }
  }

  // The field the decoder stores the key in: by exact key, and for a record read plain apart from letter
  // case; -1 when none takes it (it is dropped, or kept as an additional property).
  static int TakingField(const utils::ResolvedType& rt, std::string_view key, bool plain) {
    auto readable = [&](const ResolvedField& f) {
      return !f.info.additionalProperties && !f.info.json.skip && !(plain && f.info.isConst);
    };
    for (size_t i = 0; i < rt.fields.size(); ++i) {
      if (readable(rt.fields[i]) && rt.fields[i].info.json.key == key) return static_cast<int>(i);
    }
    if (!plain) return -1;
    for (size_t i = 0; i < rt.fields.size(); ++i) {
      if (readable(rt.fields[i]) && EqualFoldASCII(rt.fields[i].info.json.key, key)) return static_cast<int>(i);
    }
    return -1;
  }

  bool bodyRules_;
};

}  // namespace

// ---- strictness ----

bool strictBodyKeys(const cmdline::Command* cmd) {
  if (cmd == nullptr) return false;
  if (const std::string* a = cmd->Annotation(kStrictBodyKeysAnnotation); a != nullptr && *a == "true") return true;
  return RunSettingsOf(*cmd).agentModeFlag;
}

Error enforceStrictOrWarn(const cmdline::Command& cmd, Error err, bool writeWarning) {
  if (!err) return {};
  return enforceStrictOrWarn(strictBodyKeys(&cmd), writeWarning ? &cmd.ErrOrStderr() : nullptr, std::move(err));
}

Error enforceStrictOrWarn(bool strict, std::ostream* warnings, Error err) {
  if (!err) return {};
  if (strict) return err;
  if (FindAs<unionBodyKeyError>(err) != nullptr) return err;
  if (warnings != nullptr) *warnings << "Warning: " << err.Text() << "\n";
  return {};
}

// ---- key verification ----

bool isJSONSerialized(const TypeDesc& type) {
  const TypeDesc* t = utils::Deref(&type);
  if (t == nullptr || !IsRecordLike(t)) return true;
  bool form = false;
  for (const ResolvedField& f : utils::Resolve(*t).fields) {
    if (f.info.unionMember && isJSONSerialized(*f.type)) return true;
    if (HasJSONName(f.tag)) return true;
    if (utils::LookupTag(f.tag, "form") || utils::LookupTag(f.tag, "multipartForm")) form = true;
  }
  return !form;
}

bool bodyTypeIsUnion(const TypeDesc& type) {
  const TypeDesc* t = utils::Deref(&type);
  if (t == nullptr || !IsRecordLike(t)) return false;
  for (const ResolvedField& f : utils::Resolve(*t).fields) {
    if (utils::LookupTag(f.tag, "union")) return true;
  }
  return false;
}

std::vector<std::string> knownJSONKeys(const TypeDesc& type) {
  std::vector<std::string> out;
  KnownKeys(&type, 0, out);
  std::sort(out.begin(), out.end());
  return out;
}

int editDistance(std::string_view a, std::string_view b) {
  return static_cast<int>(Levenshtein(a, b, TextUnit::kCodePoint));
}

std::string closestKey(std::string_view key, std::span<const std::string> known) {
  const std::string nk = NormalisedKey(key);
  int limit = utf8::RuneCount(nk) <= 3 ? 2 : 3;
  std::string answer;
  for (const std::string& k : known) {
    int d = editDistance(nk, NormalisedKey(k));
    if (d < limit) {
      answer = k;
      limit = d;
    }
  }
  return answer;
}

namespace {

// The report of the dropped keys, in byte order of their paths, with a hint for each where there is one.
Error DroppedKeysError(std::string_view sourceLabel, std::vector<DroppedKey> dropped, const json::Node& input,
                       const UnionMeta* u, bool oneOf) {
  if (dropped.empty()) return {};
  std::sort(dropped.begin(), dropped.end(), [](const DroppedKey& a, const DroppedKey& b) { return a.path < b.path; });

  if (u != nullptr) {
    for (const DroppedKey& d : dropped) {
      if (!d.top) continue;
      if (std::find(u->VariantKeys.begin(), u->VariantKeys.end(), d.key) == u->VariantKeys.end()) continue;
      for (std::string_view other : u->VariantKeys) {
        if (other != d.key && input.Find(other) != nullptr) {
          return MakeError<unionBodyKeyError>(NewError(
              Format("%s names both %q and %q, but the request variant it selects carries only one of them; keep "
                     "exactly one",
                     sourceLabel, other, d.key)));
        }
      }
    }
  }

  std::vector<std::string> hints;
  for (const DroppedKey& d : dropped) {
    std::vector<std::string> known = knownJSONKeys(*d.known);
    if (std::binary_search(known.begin(), known.end(), d.key)) {
      hints.push_back(Format("%q belongs to a different request variant than the rest of the body", d.path));
    } else if (std::string c = closestKey(d.key, known); !c.empty()) {
      hints.push_back(Format("did you mean %q instead of %q?", JoinPath(d.parent, c), d.path));
    }
  }
  std::string quoted;
  for (size_t i = 0; i < dropped.size(); ++i) {
    if (i > 0) quoted += ", ";
    quoted += Quote(dropped[i].path);
  }
  std::string msg = std::string(sourceLabel) + ": " + (dropped.size() == 1 ? "key " : "keys ") + quoted +
                    (dropped.size() == 1 ? " is" : " are") + " not part of the request body and would be dropped";
  if (!hints.empty()) {
    msg += " (";
    for (size_t i = 0; i < hints.size(); ++i) {
      if (i > 0) msg += "; ";
      msg += hints[i];
    }
    msg += ")";
  }
  Error err = NewError(std::move(msg));
  // A top-level key of a one-of body that the chosen variant drops means another variant was meant: sending the
  // rest would be a different request. Below the top it is a slip inside that variant, like any other body's.
  if (oneOf && std::any_of(dropped.begin(), dropped.end(), [](const DroppedKey& d) { return d.top; })) {
    return MakeError<unionBodyKeyError>(err);
  }
  return err;
}

}  // namespace

Error verifyBodyKeys(std::string_view sourceLabel, const json::Node& input, const Value& body, const TypeDesc& bodyType,
                     const UnionMeta* u) {
  if (input.type != json::Type::Object || input.members().empty()) return {};
  if (!isJSONSerialized(bodyType)) return {};
  KeyWalk walk(true);
  walk.Walk(input, body, &bodyType, false, false, "", 0);
  return DroppedKeysError(sourceLabel, std::move(walk.dropped), input, u, u != nullptr || bodyTypeIsUnion(bodyType));
}

Error VerifyValueKeys(std::string_view sourceLabel, const json::Node& input, const Value& value, const TypeDesc& type,
                      std::string_view jsonPath) {
  if (input.type != json::Type::Object && input.type != json::Type::Array) return {};
  KeyWalk walk(false);
  walk.Walk(input, value, &type, false, false, std::string(jsonPath), 0);
  return DroppedKeysError(sourceLabel, std::move(walk.dropped), input, nullptr, false);
}

std::string JSONPathOfField(const TypeDesc* rootType, std::string_view fieldPath, std::string_view rootJSONPath) {
  std::string out(rootJSONPath);
  const TypeDesc* t = rootType;
  size_t at = 0;
  while (t != nullptr && at <= fieldPath.size()) {
    size_t dot = fieldPath.find('.', at);
    std::string_view name = fieldPath.substr(at, dot == std::string_view::npos ? std::string_view::npos : dot - at);
    t = utils::UnwrapOptional(t, utils::OptionalKinds::kOptionalAndNullable);
    if (t == nullptr || t->kind != Kind::Record) break;
    const utils::ResolvedType& rt = utils::Resolve(*t);
    const int idx = rt.FieldIndex(name);
    if (idx < 0) break;
    const ResolvedField& f = rt.fields[static_cast<size_t>(idx)];
    if (std::string key = serializedBodyFieldName(f); !key.empty()) out = JoinPath(out, key);
    t = f.type;
    if (dot == std::string_view::npos) break;
    at = dot + 1;
  }
  return out;
}

// ---- required unions ----

std::string MissingRequiredFieldError::Message() const {
  if (!Path.empty()) {
    if (FlagHint.empty()) return Format("missing required field %q", Path);
    return Format("missing required field %q (%s)", Path, FlagHint);
  }
  std::string hint = FlagHint;
  if (size_t at = hint.find(", or "); at != std::string::npos) hint.replace(at, 5, " / ");
  constexpr std::string_view kLead = "the request body is missing or selects no variant; ";
  if (!BodyFlagName.empty() && !hint.empty()) return Format("%spass --%s (or %s)", kLead, BodyFlagName, hint);
  if (!BodyFlagName.empty()) return Format("%spass --%s", kLead, BodyFlagName);
  if (!hint.empty()) return Format("%spass %s", kLead, hint);
  return std::string(kLead) + "provide a body that selects one variant";
}

std::optional<std::string> MissingRequiredFieldError::CLIReason() const { return std::string(kCLIValidationReason); }

bool unionMemberIsSet(const Value& value, const TypeDesc& type) {
  switch (type.kind) {
    case Kind::Optional:
    case Kind::List:
    case Kind::Map:
    case Kind::OptionalNullable:
    case Kind::ByteStream:
    case Kind::EventStream:
      return !value.absent();
    case Kind::Any:
      return !value.absent() && !value.isNull();
    default:
      return !IsZero(&type, value);
  }
}

std::pair<std::vector<const Value*>, bool> selectedUnionMembers(const Value& value, const TypeDesc& type) {
  std::vector<const Value*> set;
  bool isUnion = false;
  if (type.kind == Kind::Union) {
    isUnion = true;
    if (value.state() == State::Union && value.asUnion().member >= 0 && value.asUnion().value) {
      set.push_back(value.asUnion().value.get());
    }
    return {set, isUnion};
  }
  if (type.kind != Kind::Record) return {set, false};
  const utils::ResolvedType& rt = utils::Resolve(type);
  for (size_t i = 0; i < rt.fields.size(); ++i) {
    if (!rt.fields[i].info.unionMember) continue;
    isUnion = true;
    if (unionMemberIsSet(value.slot(i), *rt.fields[i].type)) set.push_back(&value.slot(i));
  }
  return {set, isUnion};
}

bool hasUnknownUnionValue(const Value& value, const TypeDesc& type) {
  if (type.kind == Kind::Union) {
    return value.state() == State::Union && value.asUnion().hasRaw && !value.asUnion().raw.empty();
  }
  if (type.kind != Kind::Record) return false;
  const utils::ResolvedType& rt = utils::Resolve(type);
  for (size_t i = 0; i < rt.fields.size(); ++i) {
    if (!rt.fields[i].info.unionUnknown) continue;
    const Value& v = value.slot(i);
    if (v.state() == State::Text) return !v.asText().empty();
    if (v.state() == State::List) return utils::ListSize(v) != 0;
    return false;
  }
  return false;
}

std::string unionFlagHint(std::span<const FlagMeta> table, std::string_view fieldPath) {
  for (const FlagMeta& row : table) {
    if (row.Kind != FlagKindUnion || row.FieldPath != fieldPath) continue;
    std::string hint = "--" + std::string(row.FlagName);
    if (row.Union != nullptr && !row.Union->Variants.empty()) {
      std::string list;
      for (const UnionVariantMeta& v : row.Union->Variants) {
        if (!list.empty()) list += " / ";
        list += "--" + std::string(v.FlagName);
        if (v.CanExpand && !v.Fields.empty()) list += ".*";
      }
      hint += ", or " + list;
    }
    return hint;
  }
  return {};
}

bool jsonFieldOmitted(const ResolvedField& field, const Value& value) {
  if (field.info.isConst) return false;
  std::string tag = utils::LookupTag(field.tag, "json").value_or("");
  bool omitEmpty = false, omitZero = false;
  size_t pos = tag.find(',');
  while (pos != std::string::npos) {
    size_t next = tag.find(',', pos + 1);
    std::string_view opt =
        std::string_view(tag).substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1);
    if (opt == "omitempty") omitEmpty = true;
    if (opt == "omitzero") omitZero = true;
    pos = next;
  }
  const TypeDesc* t = field.type;
  if (omitZero) return IsZero(t, value);
  if (!omitEmpty) return false;
  switch (t->kind) {
    case Kind::Optional:
    case Kind::Any:
    case Kind::OptionalNullable:
      return value.absent() || (t->kind == Kind::Any && value.isNull());
    case Kind::List:
    case Kind::Map:
      return value.absent() || Length(value) == 0;
    case Kind::Bytes:
    case Kind::RawJSON:
      return value.absent() || (value.state() == State::Text && value.asText().empty());
    case Kind::Record:
    case Kind::Union:
    case Kind::DateTime:
    case Kind::Date:
      return false;
    default:
      return IsZero(t, value);
  }
}

std::string serializedBodyFieldName(const ResolvedField& field) {
  if (std::optional<std::string> j = utils::LookupTag(field.tag, "json"); j && !j->empty()) {
    std::string name = j->substr(0, j->find(','));
    return name == "-" ? std::string() : name;
  }
  for (std::string_view key : {std::string_view("form"), std::string_view("multipartForm")}) {
    std::optional<utils::OptionMap> opts = utils::parseStructTag(key, field.tag);
    if (!opts || !opts->contains("json")) continue;
    auto name = opts->find("name");
    return name == opts->end() ? std::string() : name->second;
  }
  return {};
}

Error walkRequiredUnionFields(const Value& value, const TypeDesc& type, std::span<const FlagMeta> table,
                              std::string_view fieldPath, std::string_view jsonPath) {
  bool nullable = false;
  const TypeDesc* t = utils::UnwrapOptional(&type, utils::OptionalKinds::kOptionalAndNullable, &nullable);
  // An optional-nullable is held like an optional reference: only a present element is walked.
  if ((t != &type && value.absent()) || (nullable && value.isNull())) return {};
  switch (t->kind) {
    case Kind::Any:
      return {};
    case Kind::List: {
      if (value.state() != State::List) return {};
      // A long list is walked an element at a time, never held whole.
      size_t i = 0;
      Error found;
      (void)utils::ForEachElement(value, [&](const Value& item) -> Result<void> {
        std::string path = std::string(jsonPath) + "[" + std::to_string(i++) + "]";
        found = walkRequiredUnionFields(item, *t->elem, table, fieldPath, path);
        if (found) return Fail(found);  // only ends the walk
        return {};
      });
      return found;
    }
    case Kind::Map: {
      if (value.state() != State::Map) return {};
      for (const auto& [key, v] : value.asMap()) {
        std::string path = std::string(jsonPath) + "[" + key + "]";
        if (Error e = walkRequiredUnionFields(v, *t->elem, table, fieldPath, path)) return e;
      }
      return {};
    }
    case Kind::Union:
    case Kind::Record: {
      auto [members, isUnion] = selectedUnionMembers(value, *t);
      if (isUnion) {
        if (members.empty() && !hasUnknownUnionValue(value, *t)) {
          return MakeError<MissingRequiredFieldError>(std::string(jsonPath), unionFlagHint(table, fieldPath));
        }
        // Input kept raw (no member chosen) is sent back as it came: there is nothing below it to walk.
        if (members.empty()) return {};
        if (t->kind == Kind::Union) {
          const utils::UnionValue& u = value.asUnion();
          // Content no member recognised is kept as it came; there is nothing below it to check.
          if (u.member < 0 || !u.value) return {};
          const utils::ResolvedType& rt = utils::Resolve(*t);
          return walkRequiredUnionFields(*u.value, *rt.memberTypes[static_cast<size_t>(u.member)], table, fieldPath,
                                         jsonPath);
        }
        const utils::ResolvedType& rt = utils::Resolve(*t);
        for (size_t i = 0; i < rt.fields.size(); ++i) {
          if (!rt.fields[i].info.unionMember || !unionMemberIsSet(value.slot(i), *rt.fields[i].type)) continue;
          if (Error e = walkRequiredUnionFields(value.slot(i), *rt.fields[i].type, table, fieldPath, jsonPath)) {
            return e;
          }
        }
        return {};
      }
      if (value.state() != State::Record && !value.absent()) return {};
      const utils::ResolvedType& rt = utils::Resolve(*t);
      for (size_t i = 0; i < rt.fields.size(); ++i) {
        const ResolvedField& f = rt.fields[i];
        const Value& v = value.absent() ? utils::AbsentValue() : value.slot(i);
        if (jsonFieldOmitted(f, v)) continue;
        std::string name = serializedBodyFieldName(f);
        if (name.empty()) continue;
        if (Error e =
                walkRequiredUnionFields(v, *f.type, table, JoinPath(fieldPath, f.name), JoinPath(jsonPath, name))) {
          return e;
        }
      }
      return {};
    }
    default:
      return {};
  }
}

Error validateRequiredUnionFields(const Value& value, const TypeDesc& type, std::span<const FlagMeta> table,
                                  std::string_view fieldPath, std::string_view bodyFlagName) {
  Error err = walkRequiredUnionFields(value, type, table, fieldPath, "");
  if (const auto* m = dynamic_cast<const MissingRequiredFieldError*>(err.node()); m != nullptr && m->Path.empty()) {
    return MakeError<MissingRequiredFieldError>(m->Path, m->FlagHint, std::string(bodyFlagName));
  }
  return err;
}

}  // namespace vorn::flagutil
