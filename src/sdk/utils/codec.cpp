// The model JSON codec over descriptor tables: the codec form (sorted members, tags honoured)
// and the standalone form that types' own JSON operations use.
#include "sdk/utils/codec.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "base/base64.h"
#include "base/gofmt.h"
#include "base/strings.h"
#include "base/timeval.h"
#include "sdk/utils/unioncodec.h"

namespace vorn::sdk::utils {
namespace {

using json::Node;
using State = Value::State;

// A field's tag: the parsed form and the text it came from.
struct Tag {
  // Borrowed from the caller. EncodeValue and the number cases of DecodeValue read through it
  // without a null test, so their callers must pass a tag with info set; the plain reader passes
  // an empty Tag on paths that do not look at it.
  const TagInfo* info;
  std::string_view text;
};

TagInfo ParseCallerTag(std::string_view tag) { return tag.empty() ? TagInfo{} : ParseTagInfo("", tag); }

// ---- Type and value predicates ---------------------------------------------------------------

bool IsModel(const TypeDesc* t) { return t->kind == Kind::Record || t->kind == Kind::Union; }


// An absent value of a kind that is not nilable is not nil: it goes on to EncodeScalar and is
// written as that kind's zero value. An explicit Null counts as nil for an any-value alone, so a
// Null held by an OptionalNullable is a present value and omitempty does not drop it.
bool IsNilValue(const TypeDesc* type, const Value& v) {
  if (!IsNilable(type->kind)) return false;
  if (v.absent()) return true;
  return type->kind == Kind::Any && v.isNull();
}

// The kind is looked at without Deref, so a present reference is not zero whatever it points at:
// an Optional of Int64 holding 0 falls to the default case and is kept under omitzero, while a
// bare Int64 of 0 is dropped.
bool IsZeroValue(const TypeDesc* type, const Value& v) {
  if (v.absent()) return true;
  switch (type->kind) {
    case Kind::Any:
      return v.isNull();
    case Kind::Bool:
      return v.state() == State::Bool && !v.asBool();
    case Kind::Int64:
    case Kind::IntEnum:
      return v.state() == State::Int && v.asInt() == 0;
    case Kind::Double: {
      if (v.state() != State::Double) return false;
      double d = v.asDouble();
      // The bit pattern is compared because -0.0 == 0 holds in C++. Negative zero has its sign bit
      // set, so it is not zero here, whereas the numeric comparison in IsStdEmpty does count it as
      // empty.
      uint64_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      return bits == 0;  // positive zero only
    }
    case Kind::Text:
    case Kind::TextEnum:
      return v.state() == State::Text && v.asText().empty();
    case Kind::DateTime:
      return v.state() == State::DateTime && v.asTime().IsZero();
    case Kind::Date:
      return v.state() == State::Date && v.asDate().IsZero();
    case Kind::Record: {
      if (v.state() != State::Record) return false;
      const ResolvedType& rt = Resolve(*type);
      // A record is zero when its fields are, nested records included, and the first field that is
      // not ends the look. A record type without fields is zero.
      for (size_t i = 0; i < rt.fields.size(); ++i) {
        if (!IsZeroValue(rt.fields[i].type, v.slot(i))) return false;
      }
      return true;
    }
    case Kind::Union: {
      if (v.state() != State::Union) return false;
      const UnionValue& u = v.asUnion();
      // A union is zero only while no member is chosen (the index is negative), no raw text is
      // kept and no label is set. One whose chosen member is itself a zero value still counts as
      // present.
      return u.member < 0 && !u.hasRaw && u.label.empty();
    }
    default:  // a present reference, list, map, byte string, nullable, stream
      return false;
  }
}

// IsNilValue or a list or map without elements: unlike isEmptyContainer, an absent value of any kind counts.
bool IsNilValueOrEmpty(const TypeDesc* type, const Value& v) {
  if (IsNilValue(type, v)) return true;
  // The state is tested, not the declared kind, so an empty list or map behind a reference counts
  // as empty too. IsZeroValue calls such a list present; this is what lets omitempty drop it.
  if (v.state() == State::List) return ListSize(v) == 0;
  if (v.state() == State::Map) return v.asMap().empty();
  return false;
}

// The plain writer's omitempty: false, 0, "", nil, and empty lists, maps and byte strings;
// structs are never empty.
bool IsStdEmpty(const TypeDesc* type, const Value& v) {
  // Tested before absence, so that an absent field of a struct kind is still written, as its zero
  // value, under omitempty.
  if (IsStructKind(type->kind)) return false;
  if (v.absent() || v.isNull()) return true;
  switch (v.state()) {
    case State::Bool:
      return !v.asBool();
    case State::Int:
      return v.asInt() == 0;
    case State::Double:
      return v.asDouble() == 0;
    case State::Text:
      return v.asText().empty();
    case State::List:
      return ListSize(v) == 0;
    case State::Map:
      return v.asMap().empty();
    default:
      return false;
  }
}

using vorn::EqualFoldASCII;

std::string_view StateName(const Value& v) {
  switch (v.state()) {
    case State::Absent:
      return "absent";
    case State::Null:
      return "null";
    case State::Bool:
      return "bool";
    case State::Int:
      return "int64";
    case State::Double:
      return "float64";
    case State::BigInt:
      return "big-int";
    case State::Text:
      return "text";
    case State::DateTime:
      return "date-time";
    case State::Date:
      return "date";
    case State::Stream:
      return "stream";
    case State::List:
      return "list";
    case State::Map:
      return "map";
    case State::Record:
      return "record";
    case State::Union:
      return "union";
  }
  // Reached only by a state the switch does not name. Having no default case lets a compiler's
  // switch warning point out a State added later.
  return "value";
}

// A value whose state does not fit its declared type: a table or caller error.
Error Mismatch(const Value& v, const TypeDesc* t) {
  return Errorf("json: cannot marshal %s value as %s", StateName(v), GoTypeName(*t));
}

// The cause is wrapped with %w and so stays reachable. Models nested in one another add a layer
// each, outermost first, so the message reads as the path to the value that failed.
Error WrapMarshalerError(const TypeDesc* t, const Error& e) {
  return Errorf("json: error calling MarshalJSON for type %s: %w", GoTypeName(*t), e);
}

// ---- Decoding ------------------------------------------------------------------------------------

enum class Form { Codec, Standalone };

// How the elements of a list kept as text are read again: as the codec form's list reads them, as the plain reader
// does, or as the elements of a free-form value (an array inside an any-value: objects as maps, null as null).
enum class ElementForm { Codec, Standalone, FreeForm };
// Declared here because AnyFromNode needs it for arrays, while its definition needs TextList,
// whose EachElement in turn calls AnyFromNode. The result has three outcomes: a failure, true when
// target has been filled, and false when the caller must read the array itself.
Result<bool> KeepAsText(const Node& n, Value& target, const TypeDesc* list, Tag tag, ElementForm form,
                        const DecodeOptions& o);

Result<void> DecodeValue(const Node& n, Value& target, const TypeDesc* type, Tag tag, const DecodeOptions& o);
Result<void> DecodeStandalone(const Node& n, Value& target, const TypeDesc* type, const DecodeOptions& o);
Result<void> DecodeRecord(const Node& n, Value& target, const TypeDesc* t,
                          std::span<const std::string_view> requiredKeys, const DecodeOptions& o);

Error KindError(const Node& n, std::string_view goType) { return UnmarshalTypeError(json::TypeName(n.type), goType); }

Error NumberError(const Node& n, std::string_view goType) {
  return UnmarshalTypeError(std::string("number ") + std::string(n.raw()), goType);
}

Result<int64_t> ReadInt(const Node& n, std::string_view goType) {
  if (n.type != json::Type::Number) return Fail(KindError(n, goType));
  // The text is a JSON number: an optional minus and up to eighteen digits is an int64 as it stands.
  const std::string_view raw = n.raw();
  const size_t sign = raw.starts_with('-') ? 1 : 0;
  // Eighteen digits reach at most 999999999999999999, below the int64 limit of
  // 9223372036854775807, so the multiplication cannot overflow. For "-42" sign is 1, the loop
  // gathers 42 and -42 comes back. For "1.5" the loop stops at the point, i is not the length, and
  // the slower path below decides.
  if (raw.size() > sign && raw.size() - sign <= 18) {
    int64_t v = 0;
    size_t i = sign;
    for (; i < raw.size() && raw[i] >= '0' && raw[i] <= '9'; ++i) v = v * 10 + (raw[i] - '0');
    if (i == raw.size()) return sign != 0 ? -v : v;
  }
  if (!n.IsIntegerLiteral()) return Fail(NumberError(n, goType));
  int64_t v = 0;
  auto [ptr, ec] = std::from_chars(n.raw().data(), n.raw().data() + n.raw().size(), v);
  // Numbers of nineteen digits or more are settled here: 9223372036854775807 is read,
  // 9223372036854775808 is out of range and refused. The pointer test makes sure the whole text
  // was used up.
  if (ec != std::errc() || ptr != n.raw().data() + n.raw().size()) return Fail(NumberError(n, goType));
  return v;
}

Result<double> ReadDouble(const Node& n, std::string_view goType) {
  if (n.type != json::Type::Number) return Fail(KindError(n, goType));
  auto d = ParseFloat(n.raw());
  // ParseFloat's own error is dropped for the type error with the number's text, so a number it
  // cannot take is reported in the same form as one of the wrong type.
  if (!d) return Fail(NumberError(n, goType));
  return *d;
}

// An open enumeration takes any text. A closed one takes exactly the texts in its table, compared
// byte for byte, so one with an empty table refuses everything.
Result<void> CheckClosedText(const TypeDesc* t, std::string_view s) {
  if (t->open()) return {};
  for (std::string_view v : t->values) {
    if (v == s) return {};
  }
  return Fail(Errorf("invalid value for %s: %v", t->name, std::string(s)));
}

Result<void> CheckClosedInt(const TypeDesc* t, int64_t i) {
  if (t->open()) return {};
  for (int64_t v : t->intValues) {
    if (v == i) return {};
  }
  return Fail(Errorf("invalid value for %s: %v", t->name, i));
}

// A generic tree: objects as maps, arrays as lists, numbers as doubles, null as Null.
Result<Value> AnyFromNode(const Node& n, const DecodeOptions& o) {
  switch (n.type) {
    case json::Type::Null:
      return Value::Null();
    case json::Type::Bool:
      return Value::Bool(n.boolean);
    // Integers become doubles as well, so one beyond 2^53 can lose its last digits:
    // 9007199254740993 comes back as 9007199254740992. A field that must keep them needs an
    // integer or big-int kind.
    case json::Type::Number: {
      auto d = ReadDouble(n, "float64");
      if (!d) return Fail(d.error());
      return Value::Double(*d);
    }
    case json::Type::String:
      return Value::Text(std::string(n.str()));
    case json::Type::Array: {
      Value kept;
      // Tried before the array's items are touched. The empty tag is enough because free-form
      // elements are read by AnyFromNode, which takes none.
      if (auto k = KeepAsText(n, kept, WrapperType(Kind::List, &kAny), {}, ElementForm::FreeForm, o); !k) {
        return Fail(k.error());
      } else if (*k) {
        return kept;
      }
      List items;
      items.reserve(n.items().size());
      // ForEachItem is used instead of a loop over items() because a deferred array also gets here
      // when the options keep no text, and its elements have to be read from the text one by one.
      auto read = json::ForEachItem(n, [&items, &o](const Node& item) -> Result<void> {
        auto v = AnyFromNode(item, o);
        if (!v) return Fail(v.error());
        items.push_back(std::move(*v));
        return {};
      });
      if (!read) return Fail(read.error());
      return Value::MakeList(std::move(items));
    }
    case json::Type::Object: {
      MapEntries entries;
      entries.reserve(n.members().size());
      for (const json::Member& m : n.members()) {
        auto v = AnyFromNode(*m.value, o);
        if (!v) return v;
        entries.emplace_back(std::string(m.key), std::move(*v));
      }
      return Value::MakeMap(std::move(entries));
    }
  }
  return Value::Null();
}

// The reader's null: references, lists, maps and any-values become absent; types with their own
// decode operation receive the null; everything else keeps its value.
Result<void> ApplyNull(const Node& n, Value& target, const TypeDesc* type, Form form, const DecodeOptions& o) {
  // The switch sees the type before Deref. An Optional around a union therefore becomes absent,
  // while a bare union is handed the null for its own decoder to judge.
  switch (type->kind) {
    case Kind::Optional:
    case Kind::List:
    case Kind::Map:
    case Kind::Any:
    case Kind::Bytes:
    case Kind::BigInt:
    case Kind::ByteStream:
    case Kind::EventStream:
      target = Value();
      return {};
    case Kind::OptionalNullable:
      // Null is kept apart from absent: a member sent as null leaves Null here, and a member not
      // sent leaves the slot as it was. Storing an absent value would lose that difference when
      // the record is written again.
      target = Value::Null();
      return {};
    case Kind::RawJSON:
      target = Value::Text("null");
      return {};
    case Kind::Union:
      return UnmarshalUnionNode(n, target, *type, o);
    case Kind::TextEnum:
      // A closed enumeration reads null as its zero text and checks it like any other value.
      if (type->open()) return {};
      // A null is therefore accepted only when the enumeration lists the empty text. Otherwise the
      // decoding fails and target keeps what it held.
      if (auto r = CheckClosedText(type, ""); !r) return r;
      target = Value::Text("");
      return {};
    case Kind::IntEnum:
      if (type->open()) return {};
      // The same rule for numbers: null stands for 0 and passes only if 0 is one of the listed
      // values.
      if (auto r = CheckClosedInt(type, 0); !r) return r;
      target = Value::Int(0);
      return {};
    case Kind::Date:
      if (form == Form::Standalone) {
        // The Date's own decoder sees the null and rejects it, leaving the zero date.
        auto d = ParseFullDate("null");
        target = Value::Date(DateTime{});
        if (!d) return Fail(d.error());
      }
      return {};
    default:
      return {};
  }
}

// Scalars and the kinds both forms read alike.
Result<void> DecodeScalar(const Node& n, Value& target, const TypeDesc* t, const DecodeOptions& o) {
  // Expects a type already taken through Deref. Each case assigns target after its checks have
  // passed, so a refused value leaves the earlier one in place.
  switch (t->kind) {
    case Kind::Text:
      if (n.type != json::Type::String) return Fail(KindError(n, "string"));
      target = Value::Text(std::string(n.str()));
      return {};
    case Kind::TextEnum:
      // The type named in the error depends on the enumeration: an open one is named itself, a
      // closed one is reported as a plain string, since its values are checked in a separate step.
      if (n.type != json::Type::String) return Fail(KindError(n, t->open() ? GoTypeName(*t) : "string"));
      if (auto r = CheckClosedText(t, n.str()); !r) return r;
      target = Value::Text(std::string(n.str()));
      return {};
    case Kind::Bool:
      if (n.type != json::Type::Bool) return Fail(KindError(n, "bool"));
      target = Value::Bool(n.boolean);
      return {};
    case Kind::Int64: {
      auto i = ReadInt(n, "int64");
      if (!i) return Fail(i.error());
      target = Value::Int(*i);
      return {};
    }
    case Kind::IntEnum: {
      auto i = ReadInt(n, t->open() ? GoTypeName(*t) : "int64");
      if (!i) return Fail(i.error());
      if (auto r = CheckClosedInt(t, *i); !r) return r;
      target = Value::Int(*i);
      return {};
    }
    case Kind::Double: {
      auto d = ReadDouble(n, "float64");
      if (!d) return Fail(d.error());
      target = Value::Double(*d);
      return {};
    }
    case Kind::BigInt:
      if (n.type != json::Type::Number || !n.IsIntegerLiteral()) {
        return Fail(Errorf("math/big: cannot unmarshal %q into a *big.Int", n.raw()));
      }
      // The digits are kept as text, so there is no range limit and no rounding. The integer check
      // above matters for writing too: EncodeAny and EncodeScalar append this text to the output
      // without looking at it again.
      target = Value::BigInt(std::string(n.raw()));
      return {};
    case Kind::Any: {
      auto v = AnyFromNode(n, o);
      if (!v) return Fail(v.error());
      target = std::move(*v);
      return {};
    }
    case Kind::RawJSON:
      // The value's text is taken as it was sent, inner spaces and number spelling included. It is
      // compacted only when it is written.
      target = Value::Text(std::string(n.raw()));
      return {};
    case Kind::Bytes: {
      if (n.type != json::Type::String) return Fail(KindError(n, "[]uint8"));
      auto b = base64::Decode(n.str());
      if (!b) return Fail(b.error());
      // The decoded bytes are held in the Text state, the same one a string uses. Only the
      // declared kind tells them apart, which is why EncodeScalar turns them into base64 and
      // EncodeAny, having no kind, would write them as a string.
      target = Value::Text(std::move(*b));
      return {};
    }
    default:
      // Non-null JSON for a stream field ends here as a type error, because streams are not read
      // from JSON.
      return Fail(KindError(n, GoTypeName(*t)));
  }
}

// The comparison is on text after one layer of quotes is removed, so a const of 2 is met by the
// number 2 and by the string "2" alike. A mismatch fails the whole record.
Result<void> CheckConst(std::string_view key, const Node& m, const TagInfo& info) {
  const std::string& constText = info.constText;
  // Most consts are plain words sent as plain string literals: nothing to unquote.
  if (std::string_view raw = m.raw(); info.constPlain && raw.size() >= 2 && raw.front() == '"' && raw.back() == '"' &&
                                      raw.substr(1, raw.size() - 2) == constText) {
    return {};
  }
  std::string got(m.raw());
  if (got.size() >= 2 && got.front() == '"' && got.back() == '"') {
    auto unquoted = Unquote(got);
    if (!unquoted) {
      return Fail(Errorf("failed to unquote const field `%s` value `%s`: %w", key, got, unquoted.error()));
    }
    got = std::move(*unquoted);
  }
  if (got != constText) {
    return Fail(Errorf("const field `%s` does not match expected value `%s` got `%s`", key, constText, got));
  }
  return {};
}

// The member of an object under key (an object holds one member a key), looked for first at members[next]:
// records mostly come with their members in the order their fields are declared, so each is found at once.
// next moves past the member found.
const Node* FindMemberFrom(const Node& n, std::string_view key, size_t& next) {
  // The hint only saves time; the scan below finds a member in any place. A miss leaves next
  // alone: for fields a, b, c and members a, c, finding a sets next to 1, b is scanned for in
  // vain, and c is then found at once at members[1].
  const std::span<const json::Member> members = n.members();
  if (next < members.size() && members[next].key == key) return members[next++].value;
  for (size_t i = 0; i < members.size(); ++i) {
    if (members[i].key == key) {
      next = i + 1;
      return members[i].value;
    }
  }
  return nullptr;
}

// Walks a record's fields over an object node (the codec form; also what a record's own
// decode operation does).
Result<void> DecodeRecord(const Node& n, Value& target, const TypeDesc* t,
                          std::span<const std::string_view> requiredKeys, const DecodeOptions& o) {
  if (n.type != json::Type::Object) return Fail(KindError(n, "map[string]json.RawMessage"));
  if (!requiredKeys.empty()) {
    std::string missing;
    // The missing keys are gathered so that one error names them together, and this happens before
    // target is touched. A key sent with null counts as given.
    for (std::string_view key : requiredKeys) {
      if (n.Find(key) != nullptr) continue;
      if (!missing.empty()) missing += ", ";
      missing += key;
    }
    if (!missing.empty()) return Fail(Errorf("missing required fields: %s", missing));
  }
  const ResolvedType& rt = Resolve(*t);
  // A record of the same descriptor is filled further, so fields the input does not mention keep
  // their values. Anything else is replaced by a fresh record. After a failure further down, the
  // fields read so far stay in target.
  if (target.state() != State::Record || target.asRecord().type != t) target = Value::MakeRecord(*t);
  if (auto& slots = target.asRecord().slots; slots.empty()) {
    // Room for the slots the object's members fill, taken once (a const member is checked, not kept), also in a
    // fresh record the caller made (a union's member).
    size_t kept = n.members().size();
    // With three members of which one is a const, kept goes from 3 to 2. The test for kept > 0
    // stops the unsigned count from wrapping. The smaller of the count and the number of fields is
    // reserved because unknown members have no slot of their own.
    for (const ResolvedField& f : rt.fields) {
      if (f.info.isConst && kept > 0 && n.Find(f.info.json.key) != nullptr) --kept;
    }
    slots.reserve(std::min(kept, rt.fields.size()));
  }

  int apIndex = -1;
  size_t next = 0;
  for (size_t i = 0; i < rt.fields.size(); ++i) {
    const ResolvedField& f = rt.fields[i];
    if (f.info.additionalProperties) {
      apIndex = static_cast<int>(i);
      // Filled after the loop, since which members are left over is known only once the declared
      // keys are.
      continue;
    }
    // Fields keyed "-" (HTTP metadata) are never read from JSON.
    if (f.info.json.skip) continue;
    const std::string& key = f.info.json.key;
    const Node* m = FindMemberFrom(n, key, next);
    if (f.info.isConst) {
      if (m != nullptr) {
        // Nothing is stored for a const: the writer takes it from the tag. A const the input
        // leaves out is accepted.
        if (auto r = CheckConst(key, *m, f.info); !r) return r;
      }
      continue;
    }
    Tag tag{&f.info, f.tag};
    if (m != nullptr) {
      if (auto r = DecodeValue(*m, target.slot(i), f.type, tag, o); !r) return r;
    } else if (f.info.hasDefault) {
      // The default stands in for a missing key only; an explicit null goes through DecodeValue
      // above and is not replaced. The tag's text is parsed and decoded as if it had been sent, so
      // it meets the same checks, and it overwrites what a reused record held in this slot.
      std::string text = handleDefaultConstValue(f.info.defaultText, *f.type, f.tag);
      auto doc = json::Document::Parse(text);
      if (!doc) return Fail(doc.error());
      if (auto r = DecodeValue(doc->root(), target.slot(i), f.type, tag, o); !r) return r;
    }
  }
  if (apIndex < 0) return {};

  // Members no declared field consumed go to the additional-properties map.
  std::vector<std::string_view> consumed;
  consumed.reserve(rt.fields.size());
  for (const ResolvedField& f : rt.fields) {
    // Const keys are listed too, though they are not stored, so that a const member does not turn
    // up again as an additional property. Keys of "-" fields are not listed, as those fields read
    // nothing.
    if (!f.info.additionalProperties && !f.info.json.skip) consumed.push_back(f.info.json.key);
  }
  std::sort(consumed.begin(), consumed.end());
  std::vector<const json::Member*> leftovers;
  for (const json::Member& m : n.members()) {
    if (!std::binary_search(consumed.begin(), consumed.end(), m.key)) leftovers.push_back(&m);
  }
  // Without leftovers the slot is left as it was, which in a fresh record means absent and not an
  // empty map.
  if (leftovers.empty()) return {};

  const ResolvedField& ap = rt.fields[apIndex];
  const TypeDesc* at = Deref(ap.type);
  MapEntries entries;
  entries.reserve(leftovers.size());
  if (at->kind == Kind::Any) {
    for (const json::Member* m : leftovers) {
      auto v = AnyFromNode(*m->value, o);
      if (!v) return Fail(v.error());
      entries.emplace_back(std::string(m->key), std::move(*v));
    }
  } else if (at->kind == Kind::Map) {
    // The leftover values are decoded as elements of the map under the additional-properties
    // field's own tag, so its number options apply to them.
    Tag tag{&ap.info, ap.tag};
    for (const json::Member* m : leftovers) {
      Value v;
      if (auto r = DecodeValue(*m->value, v, at->elem, tag, o); !r) return r;
      entries.emplace_back(std::string(m->key), std::move(v));
    }
  } else {
    return Fail(NewError("additionalProperties must be a map"));
  }
  // Replaces a map that a reused record already held. The entries are not merged, unlike a map
  // field read by the plain reader.
  target.slot(static_cast<size_t>(apIndex)) = Value::MakeMap(std::move(entries));
  return {};
}

// A record without JSON operations of its own, read by the plain reader: keys matched exactly or
// else without regard to letter case, unknown keys dropped, const and "-" fields not read.
Result<void> DecodePlainRecord(const Node& n, Value& target, const TypeDesc* t, const DecodeOptions& o) {
  if (n.type != json::Type::Object) return Fail(KindError(n, GoTypeName(*t)));
  if (target.state() != State::Record || target.asRecord().type != t) target = Value::MakeRecord(*t);
  const ResolvedType& rt = Resolve(*t);
  auto readable = [](const ResolvedField& f) { return !f.info.isConst && !f.info.json.skip; };
  // The walk follows the input and not the fields, so two members that differ in letter case can
  // land in one field: of "name" and "NAME" for a field keyed "name", the later is decoded over
  // the earlier.
  for (const json::Member& m : n.members()) {
    int idx = -1;
    // The exact search runs over all fields before the one without regard to case. With fields
    // "id" and "ID", a member "ID" goes to the second; a single pass taking either kind of match
    // would give it to the first.
    for (size_t i = 0; i < rt.fields.size() && idx < 0; ++i) {
      if (readable(rt.fields[i]) && rt.fields[i].info.json.key == m.key) idx = static_cast<int>(i);
    }
    for (size_t i = 0; i < rt.fields.size() && idx < 0; ++i) {
      if (readable(rt.fields[i]) && EqualFoldASCII(rt.fields[i].info.json.key, m.key)) idx = static_cast<int>(i);
    }
    if (idx < 0) continue;
    if (auto r = DecodeStandalone(*m.value, target.slot(static_cast<size_t>(idx)), rt.fields[idx].type, o); !r)
      return r;
  }
  return {};
}

Result<void> DecodeDateTime(const Node& n, Value& target) {
  if (n.type != json::Type::String) return Fail(KindError(n, "string"));
  auto t = ParseRFC3339(n.str());
  if (!t) return Fail(Errorf("failed to parse string as time.Time: %w", t.error()));
  target = Value::Time(*t);
  return {};
}

// Reads the unescaped string, and a failure leaves target alone. The plain reader's Date case
// works on the raw text and sets the zero date on failure, so the two are not interchangeable.
Result<void> DecodeDate(const Node& n, Value& target) {
  if (n.type != json::Type::String) return Fail(KindError(n, "string"));
  auto t = ParseFullDate(n.str());
  if (!t) return Fail(Errorf("failed to parse string as types.Date: %w", t.error()));
  target = Value::Date(*t);
  return {};
}

// ---- Long lists kept as text ----

// The elements of a long array of a text, read from it each time the list is walked; the text is shared, so the list
// outlives the body it came from.
class TextList final : public ListSource {
 public:
  // The raw text must lie inside the given text, which is the only owner held for it. A null tag
  // info is replaced by a default one, so that a later walk has something to point at.
  TextList(std::shared_ptr<const std::string> text, std::string_view raw, const TypeDesc* list, const Tag& tag,
           ElementForm form, size_t count)
      : text_(std::move(text)),
        raw_(raw),
        list_(list),
        info_(tag.info != nullptr ? *tag.info : TagInfo{}),
        tagText_(tag.text),
        form_(form),
        count_(count) {}

  // The count was taken when the list was made, so asking for the size reads no element.
  size_t size() const override { return count_; }

  // A walk reads each element as a plain decoding does: it holds whatever the element holds.
  Result<void> ForEach(const std::function<Result<void>(const Value&)>& fn) const override {
    // Each walk decodes the elements again, so two walks cost two decodings, and a value given to
    // fn lives only until fn returns. The default options keep no text, so lists inside an element
    // are built whole.
    return EachElement(raw_, list_, Tag{&info_, tagText_}, form_, DecodeOptions{},
                       [&fn](const Node&, Value& e) -> Result<void> { return fn(e); });
  }

  // Each element with the node it was read from, which lives as long as fn runs.
  Result<void> ForEachRead(const std::function<Result<void>(const Node&, const Value&)>& fn) const {
    return EachElement(raw_, list_, Tag{&info_, tagText_}, form_, DecodeOptions{},
                       [&fn](const Node& item, Value& e) -> Result<void> { return fn(item, e); });
  }

  std::string_view raw() const { return raw_; }

  // Decodes each element of a deferred array as the list case of form does; fn may take the element over.
  static Result<void> EachElement(std::string_view raw, const TypeDesc* list, Tag tag, ElementForm form,
                                  const DecodeOptions& o, const std::function<Result<void>(const Node&, Value&)>& fn);

 private:
  // Owns the bytes raw_ points into. It is the whole text and not just the array, so one list kept
  // from a large answer keeps that whole answer in memory.
  std::shared_ptr<const std::string> text_;
  std::string_view raw_;  // the array's text, inside text_
  // Held by pointer, so the descriptor has to live as long as the list does.
  const TypeDesc* list_;
  // The tag is copied because the Tag given to the constructor may point at a local of the
  // decoding call, as in UnmarshalJSONNode, and the list outlives that call.
  TagInfo info_;
  std::string tagText_;
  ElementForm form_;
  size_t count_;
};

// A deferred array of the text the options keep: every element is read (so a fault fails the decoding as it would)
// and counted, and the list is made from the text; one of fewer elements than the options' bound is held instead, as
// it was read. False when no text is being kept.
Result<bool> KeepAsText(const Node& n, Value& target, const TypeDesc* list, Tag tag, ElementForm form,
                        const DecodeOptions& o) {
  // A node passed with text being kept must come from that text: the list stores a view of the
  // node's raw text and owns only the kept string.
  if (o.keepListsIn == nullptr || !n.IsDeferred()) return false;
  const size_t bound = o.keepListsFrom;
  size_t count = 0;
  List held;
  auto read = TextList::EachElement(n.raw(), list, tag, form, o, [&](const Node&, Value& e) -> Result<void> {
    // With a bound of 2 and three elements, two are held, the third finds count at 2 and lets them
    // go, and the list is made from the text. A single element leaves count at 1 and is held. A
    // bound of 0 holds nothing, so even an empty deferred array becomes a text list.
    if (count < bound) {
      held.push_back(std::move(e));
    } else if (!held.empty()) {
      // Swapping with an empty list gives the memory back at once, which clear() would not do.
      List().swap(held);
    }
    ++count;
    return {};
  });
  if (!read) return Fail(read.error());
  if (count < bound) {
    target = Value::MakeList(std::move(held));
  } else {
    target = Value::FromSource(std::make_shared<TextList>(o.keepListsIn, n.raw(), list, tag, form, count));
  }
  return true;
}

// The codec form of one value under its field's tag.
Result<void> DecodeValue(const Node& n, Value& target, const TypeDesc* type, Tag tag, const DecodeOptions& o) {
  // Must come before Deref: ApplyNull has to see the Optional around the type to tell a reference
  // that becomes absent from a bare value that keeps what it has.
  if (n.IsNull()) return ApplyNull(n, target, type, Form::Codec, o);
  const TypeDesc* t = Deref(type);
  switch (t->kind) {
    case Kind::List: {
      if (n.type != json::Type::Array) return Fail(KindError(n, "[]json.RawMessage"));
      if (auto kept = KeepAsText(n, target, t, tag, ElementForm::Codec, o); !kept) {
        return Fail(kept.error());
      } else if (*kept) {
        return {};
      }
      // A list is read by the plain reader, so a record item without JSON operations of its own matches its keys
      // apart from letter case too.
      const TypeDesc* et = Deref(t->elem);
      const bool plainItems = et->kind == Kind::Record && !et->hasOwnJSON();
      List items;
      items.reserve(n.items().size());
      auto read = json::ForEachItem(n, [&](const Node& item) {
        items.emplace_back();
        if (plainItems) return DecodeStandalone(item, items.back(), t->elem, o);
        // The elements are read under the list field's tag, so a list of Int64 with the
        // integer-string option reads ["1","2"] as 1 and 2.
        return DecodeValue(item, items.back(), t->elem, tag, o);
      });
      if (!read) return read;
      target = Value::MakeList(std::move(items));
      return {};
    }
    case Kind::Map: {
      Kind ek = Deref(t->elem)->kind;
      // Only maps of times and dates are walked here. Other maps are handed over whole to the
      // plain reader, which takes no tag and adds to a map already in target, while this case
      // replaces it.
      if (ek != Kind::DateTime && ek != Kind::Date) return DecodeStandalone(n, target, t, o);
      if (n.type != json::Type::Object) return Fail(KindError(n, "map[string]json.RawMessage"));
      MapEntries entries;
      entries.reserve(n.members().size());
      for (const json::Member& m : n.members()) {
        Value v;
        if (auto r = DecodeValue(*m.value, v, t->elem, tag, o); !r) return r;
        entries.emplace_back(std::string(m.key), std::move(v));
      }
      target = Value::MakeMap(std::move(entries));
      return {};
    }
    case Kind::DateTime:
      return DecodeDateTime(n, target);
    case Kind::Date:
      return DecodeDate(n, target);
    case Kind::Union:
      return UnmarshalUnionNode(n, target, *t, o);
    case Kind::Record:
      return DecodeRecord(n, target, t, {}, o);
    case Kind::OptionalNullable:
      return UnmarshalOptionalNullableNode(n, target, *t, o);
    case Kind::Int64:
      if (tag.info->integerString) {
        if (n.type != json::Type::String) return Fail(KindError(n, "string"));
        int64_t v = 0;
        auto [ptr, ec] = std::from_chars(n.str().data(), n.str().data() + n.str().size(), v);
        // The whole string must be one int64. "12a" stops at the letter, an empty string has no
        // digits, and a number out of range sets ec; the three are reported with the same words,
        // as invalid syntax.
        if (ec != std::errc() || ptr != n.str().data() + n.str().size() || n.str().empty()) {
          return Fail(Errorf("failed to parse string as int64: %w",
                             Errorf("strconv.ParseInt: parsing %q: invalid syntax", n.str())));
        }
        target = Value::Int(v);
        return {};
      }
      return DecodeScalar(n, target, t, o);
    case Kind::Double:
      if (tag.info->numberString) {
        if (n.type != json::Type::String) return Fail(KindError(n, "string"));
        auto d = ParseFloat(n.str());
        if (!d) return Fail(Errorf("failed to parse string as float64: %w", d.error()));
        target = Value::Double(*d);
        return {};
      }
      return DecodeScalar(n, target, t, o);
    default:
      return DecodeScalar(n, target, t, o);
  }
}

// The plain reader: how a type's own JSON operations read their elements.
Result<void> DecodeStandalone(const Node& n, Value& target, const TypeDesc* type, const DecodeOptions& o) {
  // No tag reaches this reader, so number-in-string options have no effect on what it reads
  // directly. They come back into play inside a record with its own JSON operations, where
  // DecodeRecord takes each field's tag from its table.
  if (n.IsNull()) return ApplyNull(n, target, type, Form::Standalone, o);
  const TypeDesc* t = Deref(type);
  switch (t->kind) {
    case Kind::Record:
      return t->hasOwnJSON() ? DecodeRecord(n, target, t, {}, o) : DecodePlainRecord(n, target, t, o);
    case Kind::Union:
      return UnmarshalUnionNode(n, target, *t, o);
    case Kind::List: {
      if (n.type != json::Type::Array) return Fail(KindError(n, GoTypeName(*t)));
      // An empty tag is enough: in the standalone form EachElement reads every element with this
      // function and does not look at the tag.
      if (auto kept = KeepAsText(n, target, t, {}, ElementForm::Standalone, o); !kept) {
        return Fail(kept.error());
      } else if (*kept) {
        return {};
      }
      List items;
      items.reserve(n.items().size());
      auto read = json::ForEachItem(n, [&](const Node& item) {
        items.emplace_back();
        return DecodeStandalone(item, items.back(), t->elem, o);
      });
      if (!read) return read;
      target = Value::MakeList(std::move(items));
      return {};
    }
    case Kind::Map: {
      if (n.type != json::Type::Object) return Fail(KindError(n, GoTypeName(*t)));
      // The plain reader adds to a map that is already there.
      MapEntries entries;
      // Works on a copy, so a failing entry leaves the map in target unchanged. The earlier
      // entries stand before the new ones when MakeMap gets them.
      if (target.state() == State::Map) entries = target.asMap();
      entries.reserve(entries.size() + n.members().size());
      for (const json::Member& m : n.members()) {
        Value v;
        if (auto r = DecodeStandalone(*m.value, v, t->elem, o); !r) return r;
        entries.emplace_back(std::string(m.key), std::move(v));
      }
      target = Value::MakeMap(std::move(entries));
      return {};
    }
    case Kind::DateTime: {
      if (n.type != json::Type::String) return Fail(NewError("Time.UnmarshalJSON: input is not a JSON string"));
      auto tv = ParseRFC3339(n.str());
      if (!tv) return Fail(tv.error());
      target = Value::Time(*tv);
      return {};
    }
    case Kind::Date: {
      // The Date's own decoder: quotes stripped from both ends, no unescaping.
      std::string_view s = n.raw();
      while (!s.empty() && s.front() == '"') s.remove_prefix(1);
      while (!s.empty() && s.back() == '"') s.remove_suffix(1);
      auto d = ParseFullDate(s);
      // The type of the node is not checked first, so a number such as 5 comes here as the text 5
      // and fails as a date. The zero date is stored before the error is returned, so a caller
      // that ignores the error does not see the old date.
      if (!d) {
        target = Value::Date(DateTime{});
        return Fail(d.error());
      }
      target = Value::Date(*d);
      return {};
    }
    case Kind::OptionalNullable:
      return UnmarshalOptionalNullableNode(n, target, *t, o);
    default:
      return DecodeScalar(n, target, t, o);
  }
}

Result<void> TextList::EachElement(std::string_view raw, const TypeDesc* list, Tag tag, ElementForm form,
                                   const DecodeOptions& o, const std::function<Result<void>(const Node&, Value&)>& fn) {
  // A deferred array node is made by hand around the text, so that ForEachItem reads the elements
  // out of it one after another. The text must be a complete JSON array, brackets included.
  Node array;
  array.type = json::Type::Array;
  array.SetRaw(raw);
  array.SetDeferred();
  const TypeDesc* et = Deref(list->elem);
  // Repeats the choice the list case of DecodeValue makes for record items without JSON operations
  // of their own. The two must stay in step, or a list kept as text would give other values than
  // the same list held in memory.
  const bool plainItems = form == ElementForm::Standalone || (et->kind == Kind::Record && !et->hasOwnJSON());
  return json::ForEachItem(array, [&](const Node& item) -> Result<void> {
    // Made anew for each element, so fn can move it away, as KeepAsText does, without disturbing
    // the next one.
    Value e;
    if (form == ElementForm::FreeForm) {
      auto v = AnyFromNode(item, o);
      if (!v) return Fail(v.error());
      e = std::move(*v);
    } else if (auto r =
                   plainItems ? DecodeStandalone(item, e, list->elem, o) : DecodeValue(item, e, list->elem, tag, o);
               !r) {
      return r;
    }
    return fn(item, e);
  });
}

// ---- Encoding ------------------------------------------------------------------------------------

Result<void> EncodeValue(std::string& out, const Value& v, const TypeDesc* type, Tag tag, const EncodeOptions& o);
Result<void> EncodeStandalone(std::string& out, const Value& v, const TypeDesc* type, const EncodeOptions& o);
Result<void> EncodeRecord(std::string& out, const Value& v, const TypeDesc* t, const EncodeOptions& o);

// A type's own encode operation, reached through the writer, which names the type on failure.
Result<void> EncodeOwn(std::string& out, const Value& v, const TypeDesc* t, const EncodeOptions& o) {
  // On failure out is cut back to this length, so the caller finds the bytes it had before and no
  // half-written model.
  size_t mark = out.size();
  Result<void> r = t->kind == Kind::Union ? AppendUnionJSON(out, v, *t, o) : EncodeRecord(out, v, t, o);
  if (!r) {
    out.resize(mark);
    return Fail(WrapMarshalerError(t, r.error()));
  }
  return {};
}

// A tag-supplied literal goes through the writer, which validates it.
Result<void> AppendLiteral(std::string& out, std::string_view text) { return json::AppendCompact(out, text); }

// A value in any other state is written as the zero time. Refusing a wrong state is the caller's
// part: EncodeScalar does so before it calls this.
void AppendQuotedTime(std::string& out, const Value& v) {
  DateTime t = v.state() == State::DateTime ? v.asTime() : DateTime{};
  out += '"';
  out += FormatRFC3339Nano(t);
  out += '"';
}

void AppendQuotedDate(std::string& out, const Value& v) {
  DateTime t = v.state() == State::Date ? v.asDate() : DateTime{};
  out += '"';
  out += FormatFullDate(t);
  out += '"';
}

// Goes by the value's state alone, since there is no declared type to hold it against. No tag is
// applied either, so numbers are written without quotes.
Result<void> EncodeAny(std::string& out, const Value& v, const EncodeOptions& o) {
  switch (v.state()) {
    case State::Absent:
    case State::Null:
      out += "null";
      return {};
    case State::Bool:
      out += v.asBool() ? "true" : "false";
      return {};
    case State::Int:
      json::AppendInt(out, v.asInt());
      return {};
    case State::Double:
      return json::AppendDouble(out, v.asDouble());
    case State::BigInt:
      out += v.asBigInt();
      return {};
    case State::Text:
      json::AppendString(out, v.asText());
      return {};
    case State::DateTime:
      AppendQuotedTime(out, v);
      return {};
    case State::Date:
      AppendQuotedDate(out, v);
      return {};
    case State::List: {
      // A failing element leaves the bracket and the elements before it in out. EncodeOwn and the
      // fixed-order walk of EncodeRecord cut such remains off, and MarshalJSON drops its string; a
      // direct caller of AppendMarshalJSON may find them.
      out += '[';
      bool first = true;
      auto written = ForEachElement(v, [&](const Value& e) {
        if (!first) out += ',';
        first = false;
        return EncodeAny(out, e, o);
      });
      if (!written) return written;
      out += ']';
      return {};
    }
    case State::Map: {
      out += '{';
      bool first = true;
      for (const auto& [k, e] : v.asMap()) {
        if (!first) out += ',';
        first = false;
        json::AppendString(out, k);
        out += ':';
        if (auto r = EncodeAny(out, e, o); !r) return r;
      }
      out += '}';
      return {};
    }
    case State::Record:
      if (v.asRecord().type == nullptr) return Fail(NewError("json: unsupported value: record without type"));
      // The record carries its own descriptor, which takes the place of the missing declared type.
      // Being passed as top level, a record with JSON operations of its own is named in the error
      // if it fails.
      return AppendMarshalJSON(out, v, *v.asRecord().type, {}, true, o);
    case State::Union:
      if (v.asUnion().type == nullptr) return Fail(NewError("json: unsupported value: union without type"));
      return EncodeOwn(out, v, v.asUnion().type, o);
    case State::Stream:
      return Fail(NewError("json: unsupported type: io.ReadCloser"));
  }
  return {};
}

// Scalars and the kinds both forms write alike; an absent value is its type's zero value.
Result<void> EncodeScalar(std::string& out, const Value& v, const TypeDesc* t, const EncodeOptions& o) {
  switch (t->kind) {
    case Kind::Text:
    case Kind::TextEnum:
      if (v.absent()) {
        out += "\"\"";
      } else if (v.state() == State::Text) {
        json::AppendString(out, v.asText());
      } else {
        return Fail(Mismatch(v, t));
      }
      return {};
    case Kind::Bool:
      if (v.absent()) {
        out += "false";
      } else if (v.state() == State::Bool) {
        out += v.asBool() ? "true" : "false";
      } else {
        return Fail(Mismatch(v, t));
      }
      return {};
    case Kind::Int64:
    case Kind::IntEnum:
      if (v.absent()) {
        out += '0';
      } else if (v.state() == State::Int) {
        json::AppendInt(out, v.asInt());
      } else {
        return Fail(Mismatch(v, t));
      }
      return {};
    case Kind::Double:
      if (v.absent()) {
        out += '0';
        return {};
      }
      if (v.state() == State::Double) return json::AppendDouble(out, v.asDouble());
      // A whole number held as Int is accepted for a double field. Kinds are otherwise matched
      // strictly, and a value in the wrong state is a Mismatch.
      if (v.state() == State::Int) return json::AppendDouble(out, static_cast<double>(v.asInt()));
      return Fail(Mismatch(v, t));
    case Kind::BigInt:
      if (v.absent()) {
        // A big integer behaves like a reference here: absent is null and not 0, as it is for raw
        // JSON and byte strings below.
        out += "null";
      } else if (v.state() == State::BigInt) {
        out += v.asBigInt();
      } else if (v.state() == State::Int) {
        json::AppendInt(out, v.asInt());
      } else {
        return Fail(Mismatch(v, t));
      }
      return {};
    case Kind::Any:
      return EncodeAny(out, v, o);
    case Kind::RawJSON:
      if (v.absent()) {
        out += "null";
        return {};
      }
      if (v.state() != State::Text) return Fail(Mismatch(v, t));
      // The text is written through AppendCompact, which strips spacing and reports text that is
      // not JSON, so a caller's raw value cannot break the document around it.
      return json::AppendCompact(out, v.asText());
    case Kind::Bytes:
      if (v.absent()) {
        out += "null";
        return {};
      }
      if (v.state() != State::Text) return Fail(Mismatch(v, t));
      out += '"';
      base64::Append(out, v.asText());
      out += '"';
      return {};
    case Kind::DateTime:
      if (!v.absent() && v.state() != State::DateTime) return Fail(Mismatch(v, t));
      AppendQuotedTime(out, v);
      return {};
    case Kind::Date:
      if (!v.absent() && v.state() != State::Date) return Fail(Mismatch(v, t));
      AppendQuotedDate(out, v);
      return {};
    case Kind::ByteStream:
    case Kind::EventStream:
      if (v.absent()) {
        out += "null";
        return {};
      }
      return Fail(Errorf("json: unsupported type: %s", GoTypeName(*t)));
    default:
      return Fail(Mismatch(v, t));
  }
}

// Absent and Null give the same null here. The difference between them is made earlier, when the
// record walk leaves out an absent field that has an omission option. The element goes through the
// plain writer, matching UnmarshalOptionalNullableNode, so the field's tag does not reach it.
Result<void> EncodeNullable(std::string& out, const Value& v, const TypeDesc* t, const EncodeOptions& o) {
  if (v.absent() || v.isNull()) {
    out += "null";
    return {};
  }
  return EncodeStandalone(out, v, t->elem, o);
}

// One value under its field's tag: const and default tags applied, then by kind.
Result<void> EncodeValue(std::string& out, const Value& v, const TypeDesc* type, Tag tag, const EncodeOptions& o) {
  const TagInfo& info = *tag.info;
  // Decided before the value is looked at: a const field writes its tag's text whatever the record
  // holds, and also when the slot is absent or in a state that does not fit.
  if (info.isConst) {
    // A plain word as a text const is its own literal: quoting and compacting it would give the same bytes.
    const Kind k = Deref(type)->kind;
    // The text null is excluded because handleDefaultConstValue turns it into the bare literal
    // null, which this shortcut would put in quotes.
    if ((k == Kind::Text || k == Kind::TextEnum) && info.constText != "null" && info.constPlain) {
      out += '"';
      out += info.constText;
      out += '"';
      return {};
    }
    return AppendLiteral(out, handleDefaultConstValue(info.constText, *type, tag.text));
  }
  if (IsNilValue(type, v)) {
    // The default replaces nil only. A reference that holds 0 or an empty text is present and is
    // written as it is.
    if (info.hasDefault) return AppendLiteral(out, handleDefaultConstValue(info.defaultText, *type, tag.text));
    out += "null";
    return {};
  }
  const TypeDesc* t = Deref(type);
  switch (t->kind) {
    case Kind::Map: {
      if (v.state() != State::Map) return Fail(Mismatch(v, t));
      out += '{';
      bool first = true;
      for (const auto& [k, e] : v.asMap()) {
        if (!first) out += ',';
        first = false;
        json::AppendString(out, k);
        out += ':';
        // Nil elements are written here and not passed on: EncodeValue would see the map field's
        // tag and write that field's default in place of each null.
        if (IsNilValue(t->elem, e)) {
          out += "null";
        } else if (auto r = EncodeValue(out, e, t->elem, tag, o); !r) {
          return r;
        }
      }
      out += '}';
      return {};
    }
    case Kind::List: {
      if (v.state() != State::List) return Fail(Mismatch(v, t));
      out += '[';
      bool first = true;
      auto written = ForEachElement(v, [&](const Value& e) -> Result<void> {
        if (!first) out += ',';
        first = false;
        // As for maps, this keeps the list field's default from being written for a nil element.
        if (IsNilValue(t->elem, e)) {
          out += "null";
          return {};
        }
        return EncodeValue(out, e, t->elem, tag, o);
      });
      if (!written) return written;
      out += ']';
      return {};
    }
    case Kind::Union:
      return EncodeOwn(out, v, t, o);
    case Kind::Record:
      // Both ways run EncodeRecord and give the same bytes. A record with its own JSON operations
      // differs in failure, where the error names its type.
      return t->hasOwnJSON() ? EncodeOwn(out, v, t, o) : EncodeRecord(out, v, t, o);
    case Kind::OptionalNullable: {
      // The element is written straight into out, so a failure part of the way through has to be
      // cut off before the error goes up.
      size_t mark = out.size();
      if (auto r = EncodeNullable(out, v, t, o); !r) {
        out.resize(mark);
        return Fail(WrapMarshalerError(t, r.error()));
      }
      return {};
    }
    case Kind::Int64:
      if (tag.info->integerString && v.state() == State::Int) {
        out += '"';
        json::AppendInt(out, v.asInt());
        out += '"';
        return {};
      }
      return EncodeScalar(out, v, t, o);
    case Kind::Double:
      if (tag.info->numberString && v.state() == State::Double) {
        json::AppendString(out, FormatFloatF(v.asDouble()));
        return {};
      }
      return EncodeScalar(out, v, t, o);
    default:
      return EncodeScalar(out, v, t, o);
  }
}

// The codec's record walk: members gathered, then written in ascending byte order of their keys,
// a later member with the same key replacing an earlier one.
bool OmittedByCodec(const ResolvedField& f, const Value& s) {
  const TagInfo& info = f.info;
  // A field without an omission option is written even when nil, as null or its default, and a
  // const is written whatever its options say.
  if (!(info.json.omitEmpty || info.json.omitZero) || info.isConst) return false;
  if (IsNilValue(f.type, s)) return true;
  if (info.json.omitZero && IsZeroValue(f.type, s)) return true;
  // For omitempty the zero test leaves struct kinds alone, while omitzero above drops those as
  // well. A present empty list is not zero, so omitzero keeps it and only the last line drops it,
  // under omitempty. An Optional holding 0 passes all the tests and is written.
  if (info.json.omitEmpty && !IsStructKind(f.type->kind) && IsZeroValue(f.type, s)) return true;
  return info.json.omitEmpty && IsNilValueOrEmpty(f.type, s);
}

Result<void> EncodeRecord(std::string& out, const Value& v, const TypeDesc* t, const EncodeOptions& o) {
  const ResolvedType& rt = Resolve(*t);
  bool isRecord = v.state() == State::Record;
  if (!isRecord && !v.absent()) return Fail(Mismatch(v, t));
  // A record without fields also has an empty key order and is written here as {}. Other records
  // without a fixed order take the longer way below, which can place additional properties, whose
  // keys are known only from the value.
  if (!rt.codecKeyOrder.empty() || rt.fields.empty()) {
    // The key order is fixed: members go straight to out, so a long list inside is written once.
    const size_t mark = out.size();
    out += '{';
    bool first = true;
    for (uint32_t i : rt.codecKeyOrder) {
      const ResolvedField& f = rt.fields[i];
      // An absent record is walked like one whose slots are absent, so it is written with its
      // fields' zero values, consts and defaults.
      const Value& s = isRecord ? v.slot(i) : AbsentValue();
      if (OmittedByCodec(f, s)) continue;
      if (!first) out += ',';
      first = false;
      // The literal holds the quoted key with its colon, which is why none is added here.
      out += f.keyLiteral;
      if (auto r = EncodeValue(out, s, f.type, Tag{&f.info, f.tag}, o); !r) {
        out.resize(mark);
        return r;
      }
    }
    out += '}';
    return {};
  }
  struct Item {
    std::string_view key;
    // Offsets and not views, because scratch may move its bytes as it grows. The key is a view
    // into the descriptor table or into the record's own map, both of which stay put during the
    // walk.
    size_t begin, end;
  };
  std::string scratch;
  std::vector<Item> items;
  items.reserve(rt.fields.size());
  for (size_t i = 0; i < rt.fields.size(); ++i) {
    const ResolvedField& f = rt.fields[i];
    const TagInfo& info = f.info;
    const Value& s = isRecord ? v.slot(i) : AbsentValue();
    if (OmittedByCodec(f, s)) continue;
    Tag tag{&info, f.tag};
    // Tested before the skip option below, so that an additional-properties field keyed "-" is
    // still written. DecodeRecord and FindWrittenMember test in the same order.
    if (info.additionalProperties) {
      if (s.absent()) continue;
      const TypeDesc* at = Deref(f.type);
      const TypeDesc* elem = nullptr;
      if (at->kind == Kind::Map && s.state() == State::Map) {
        elem = at->elem;
      } else if (at->kind == Kind::Any && s.state() == State::Map) {
        elem = &kAny;
      } else {
        return Fail(NewError("additionalProperties must be a map"));
      }
      for (const auto& [k, e] : s.asMap()) {
        size_t begin = scratch.size();
        if (auto r = EncodeValue(scratch, e, elem, tag, o); !r) return r;
        items.push_back(Item{k, begin, scratch.size()});
      }
      continue;
    }
    if (info.json.skip) continue;
    size_t begin = scratch.size();
    if (auto r = EncodeValue(scratch, s, f.type, tag, o); !r) return r;
    items.push_back(Item{info.json.key, begin, scratch.size()});
  }
  // The sort must be stable: members with equal keys have to stay in the order they were gathered
  // for the loop below to pick the last of them.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
  out += '{';
  bool first = true;
  for (size_t i = 0; i < items.size(); ++i) {
    // Only the last of a run of equal keys is written. For a=1, a=2, b=3 the first item is passed
    // over because its neighbour has the same key, and {"a":2,"b":3} comes out.
    if (i + 1 < items.size() && items[i + 1].key == items[i].key) continue;
    if (!first) out += ',';
    first = false;
    json::AppendString(out, items[i].key);
    out += ':';
    out.append(scratch, items[i].begin, items[i].end - items[i].begin);
  }
  out += '}';
  return {};
}

// The plain writer's record walk leaves out const and "-" fields, and what its omission options call empty.
bool OmittedByPlainWriter(const ResolvedField& f, const Value& s) {
  if (f.info.isConst || f.info.json.skip) return true;
  // Each option has its own idea of empty. A double of -0.0 is dropped by omitempty, which
  // compares numbers, and kept by omitzero, which compares bits.
  return (f.info.json.omitEmpty && IsStdEmpty(f.type, s)) || (f.info.json.omitZero && IsZeroValue(f.type, s));
}

// A record without JSON operations of its own, as the plain writer gives it: declaration order,
// omission options with the plain writer's rules, const and "-" fields left out.
Result<void> EncodePlainRecord(std::string& out, const Value& v, const TypeDesc* t, const EncodeOptions& o) {
  const ResolvedType& rt = Resolve(*t);
  bool isRecord = v.state() == State::Record;
  if (!isRecord && !v.absent()) return Fail(Mismatch(v, t));
  out += '{';
  bool first = true;
  for (size_t i = 0; i < rt.fields.size(); ++i) {
    const ResolvedField& f = rt.fields[i];
    const Value& s = isRecord ? v.slot(i) : AbsentValue();
    if (OmittedByPlainWriter(f, s)) continue;
    if (!first) out += ',';
    first = false;
    out += f.keyLiteral;
    // The field's tag is not passed on, so defaults and number-in-string options play no part in a
    // record written this way. Bytes written before a failure stay in out for a caller further up
    // to cut off.
    if (auto r = EncodeStandalone(out, s, f.type, o); !r) return r;
  }
  out += '}';
  return {};
}

// The plain writer.
Result<void> EncodeStandalone(std::string& out, const Value& v, const TypeDesc* type, const EncodeOptions& o) {
  // Nil is plain null here, with no default looked up, which is the main difference from the start
  // of EncodeValue.
  if (IsNilValue(type, v)) {
    out += "null";
    return {};
  }
  const TypeDesc* t = Deref(type);
  switch (t->kind) {
    case Kind::Record:
      return t->hasOwnJSON() ? EncodeOwn(out, v, t, o) : EncodePlainRecord(out, v, t, o);
    case Kind::Union:
      return EncodeOwn(out, v, t, o);
    case Kind::List: {
      if (v.state() != State::List) return Fail(Mismatch(v, t));
      out += '[';
      bool first = true;
      auto written = ForEachElement(v, [&](const Value& e) {
        if (!first) out += ',';
        first = false;
        return EncodeStandalone(out, e, t->elem, o);
      });
      if (!written) return written;
      out += ']';
      return {};
    }
    case Kind::Map: {
      if (v.state() != State::Map) return Fail(Mismatch(v, t));
      out += '{';
      bool first = true;
      for (const auto& [k, e] : v.asMap()) {
        if (!first) out += ',';
        first = false;
        json::AppendString(out, k);
        out += ':';
        if (auto r = EncodeStandalone(out, e, t->elem, o); !r) return r;
      }
      out += '}';
      return {};
    }
    case Kind::OptionalNullable: {
      size_t mark = out.size();
      if (auto r = EncodeNullable(out, v, t, o); !r) {
        out.resize(mark);
        return Fail(WrapMarshalerError(t, r.error()));
      }
      return {};
    }
    default:
      return EncodeScalar(out, v, t, o);
  }
}

// MarshalJSON's steps.
Result<void> EncodeTop(std::string& out, const Value& v, const TypeDesc* type, Tag tag, bool topLevel,
                       const EncodeOptions& o) {
  // Needed before Deref, because EncodeRecord accepts an absent record and would write its zero
  // form where an unset reference has to be null.
  if (type->kind == Kind::Optional && v.absent()) {
    out += "null";
    return {};
  }
  const TypeDesc* t = Deref(type);
  if (!IsModel(t)) return EncodeValue(out, v, type, tag, o);
  // For a record, topLevel does not change the bytes, since EncodeOwn runs EncodeRecord too. It
  // decides whether a failure is cut back and wrapped with the type's name.
  if ((topLevel && t->hasOwnJSON()) || t->kind == Kind::Union) return EncodeOwn(out, v, t, o);
  return EncodeRecord(out, v, t, o);
}

}  // namespace

bool IsZeroForOmit(const TypeDesc& type, const Value& v) { return IsZeroValue(&type, v); }

// ---- Public ---------------------------------------------------------------------------------

std::string GoTypeName(const TypeDesc& type) {
  // Built from the outside in: a list of references to Int64 gives "[]*int64", and a map of lists
  // of text gives "map[string][]string". The names go into error messages.
  switch (type.kind) {
    case Kind::Optional:
      return "*" + GoTypeName(*type.elem);
    case Kind::List:
      return "[]" + GoTypeName(*type.elem);
    case Kind::Map:
      return "map[string]" + GoTypeName(*type.elem);
    case Kind::OptionalNullable:
      return "optionalnullable.OptionalNullable[" + GoTypeName(*type.elem) + "]";
    case Kind::Text:
      return "string";
    case Kind::Bool:
      return "bool";
    case Kind::Int64:
      return "int64";
    case Kind::Double:
      return "float64";
    case Kind::DateTime:
      return "time.Time";
    case Kind::Date:
      return "types.Date";
    case Kind::BigInt:
      return "big.Int";
    case Kind::Bytes:
      return "[]uint8";
    case Kind::ByteStream:
      return "io.ReadCloser";
    case Kind::Any:
      return "interface {}";
    case Kind::RawJSON:
      return "json.RawMessage";
    case Kind::EventStream:
      return "stream";
    default:
      if (type.pkg.empty()) return std::string(type.name);
      return std::string(type.pkg) + "." + std::string(type.name);
  }
}

Error UnmarshalTypeError(std::string_view jsonValue, std::string_view goType) {
  return Errorf("json: cannot unmarshal %s into Go value of type %s", jsonValue, goType);
}

Result<std::string> MarshalJSON(const Value& v, const TypeDesc& type, std::string_view tag, bool topLevel,
                                const EncodeOptions& options) {
  std::string out;
  if (auto r = AppendMarshalJSON(out, v, type, tag, topLevel, options); !r) return Fail(r.error());
  return out;
}

Result<void> AppendMarshalJSON(std::string& out, const Value& v, const TypeDesc& type, std::string_view tag,
                               bool topLevel, const EncodeOptions& options) {
  // The Tag below points at this local, which is enough for the length of the call. Anything that
  // keeps a tag longer has to copy it, as TextList does.
  TagInfo info = ParseCallerTag(tag);
  return EncodeTop(out, v, &type, Tag{&info, tag}, topLevel, options);
}

// Finds what a writer would put under key without writing anything, by running the same omission
// tests as the record walks. A change to those walks has to be made here too. The result points
// into the descriptor table and into v, so it must not outlive them.
std::optional<WrittenMember> FindWrittenMember(const TypeDesc& record, const Value& v, std::string_view key,
                                               bool plainWriter) {
  const ResolvedType& rt = Resolve(record);
  const bool isRecord = v.state() == State::Record;
  std::optional<WrittenMember> found;
  // The fields in declaration order, as both walks write them: of a repeated key the later member replaces the
  // earlier one.
  for (size_t i = 0; i < rt.fields.size(); ++i) {
    const ResolvedField& f = rt.fields[i];
    const Value& s = isRecord ? v.slot(i) : AbsentValue();
    if (plainWriter) {
      if (!OmittedByPlainWriter(f, s) && f.info.json.key == key) found = WrittenMember{&f, &s};
      continue;
    }
    if (OmittedByCodec(f, s)) continue;
    if (f.info.additionalProperties) {
      if (s.state() != State::Map) continue;
      const MapEntries& entries = s.asMap();
      // The binary search depends on the map's entries being in ascending byte order of their
      // keys.
      auto at = std::lower_bound(entries.begin(), entries.end(), key,
                                 [](const auto& e, std::string_view k) { return e.first < k; });
      // An entry found here replaces a declared field of the same key that came earlier, as the
      // later item wins in EncodeRecord. The search goes on, since a later field may replace it in
      // turn.
      if (at != entries.end() && at->first == key) found = WrittenMember{&f, &at->second};
      continue;
    }
    if (!f.info.json.skip && f.info.json.key == key) found = WrittenMember{&f, &s};
  }
  return found;
}

// Gives text only where the written member is a string whose content is known without encoding it.
// Nothing comes back for nulls, numbers and other kinds. The view points into the tag or the value
// and copies neither.
std::optional<std::string_view> WrittenText(const WrittenMember& member) {
  const ResolvedField& f = *member.field;
  const Value& v = *member.value;
  const TypeDesc* type = f.type;
  if (f.info.additionalProperties) {
    const TypeDesc* map = Deref(f.type);
    type = map->kind == Kind::Map ? map->elem : &kAny;
  }
  const Kind k = Deref(type)->kind;
  const bool text = k == Kind::Text || k == Kind::TextEnum;
  // A tag's literal stands for the value, as EncodeValue writes it: a text kind's literal is the quoted tag text.
  const bool literal = !f.info.additionalProperties && (f.info.isConst || (IsNilValue(type, v) && f.info.hasDefault));
  if (literal) {
    const std::string& tagText = f.info.isConst ? f.info.constText : f.info.defaultText;
    // A tag text of null is written as the bare literal, so there is no string to give, and a
    // literal of another kind is not text even when its digits are at hand.
    if (!text || tagText == "null") return std::nullopt;
    return std::string_view(tagText);
  }
  if (IsNilValue(type, v)) return std::nullopt;
  // An absent text that is not nil is written as an empty string, so the empty view is a real
  // answer here and differs from having none.
  if (text) return v.state() == State::Text ? std::string_view(v.asText()) : std::string_view();
  if (k == Kind::Any && v.state() == State::Text) return std::string_view(v.asText());
  return std::nullopt;
}

// Turns a tag's text into a JSON literal for its type. With the text 5, an Int64 gives 5, or "5"
// under the integer-string option. A text kind is quoted with escapes, so a tag holding a
// quotation mark still makes one string.
std::string handleDefaultConstValue(std::string_view text, const TypeDesc& type, std::string_view tag) {
  if (text == "null") return "null";
  const TypeDesc* t = Deref(&type);
  // Adds quotes without escaping, so it serves dates and numbers only; text kinds go through
  // Quote.
  auto quoted = [&] { return "\"" + std::string(text) + "\""; };
  switch (t->kind) {
    case Kind::DateTime:
    case Kind::Date:
      return quoted();
    case Kind::Int64:
      return ParseCallerTag(tag).integerString ? quoted() : std::string(text);
    case Kind::Double:
      return ParseCallerTag(tag).numberString ? quoted() : std::string(text);
    case Kind::Text:
    case Kind::TextEnum:
      return Quote(text);
    default:
      return std::string(text);
  }
}

Result<void> UnmarshalJSON(std::string_view input, Value& target, const TypeDesc& type, std::string_view tag,
                           bool topLevel, std::span<const std::string_view> requiredKeys,
                           const DecodeOptions& options) {
  // A long list is decoded element by element, so its whole tree is never held beside the values.
  json::ParseOptions parsing;
  parsing.deferArraysFrom = kDeferArraysFrom;
  auto doc = json::Document::ParseView(input, parsing);
  // A syntax fault ends the call before target is touched. When the options keep a text, input
  // must be a view of that same string, because lists kept from it point into it.
  if (!doc) return Fail(doc.error());
  return UnmarshalJSONNode(doc->root(), target, type, tag, topLevel, requiredKeys, options);
}

Result<void> UnmarshalJSONNode(const json::Node& input, Value& target, const TypeDesc& type, std::string_view tag,
                               bool topLevel, std::span<const std::string_view> requiredKeys,
                               const DecodeOptions& options) {
  (void)topLevel;  // a record's own decode operation is the same walk; unions always decode as unions
  const TypeDesc* t = Deref(&type);
  // Only values that are not models use the caller's tag. Records take tags from their own fields,
  // and requiredKeys has a meaning for records alone.
  if (!IsModel(t)) {
    TagInfo info = ParseCallerTag(tag);
    return DecodeValue(input, target, &type, Tag{&info, tag}, options);
  }
  if (input.IsNull()) {
    // A reference to a model becomes absent on null. This is asked of the type as given, because
    // Deref has already removed the reference from t.
    if (type.kind == Kind::Optional) {
      target = Value();
      return {};
    }
    // A union's own decoder receives the null; a record keeps its fields.
    if (t->kind == Kind::Union) return UnmarshalUnionNode(input, target, *t, options);
    return {};
  }
  if (t->kind == Kind::Union) return UnmarshalUnionNode(input, target, *t, options);
  return DecodeRecord(input, target, t, requiredKeys, options);
}

Result<std::string> MarshalStandaloneJSON(const Value& v, const TypeDesc& type, const EncodeOptions& options) {
  std::string out;
  if (auto r = EncodeStandalone(out, v, &type, options); !r) return Fail(r.error());
  return out;
}

Result<void> UnmarshalOptionalNullableNode(const json::Node& input, Value& target, const TypeDesc& type,
                                           const DecodeOptions& options) {
  if (input.raw() == "null") {
    target = Value::Null();
    return {};
  }
  // Accepts the wrapper's descriptor or that of the held type itself, so a caller with either can
  // use it.
  const TypeDesc* elem = type.kind == Kind::OptionalNullable ? type.elem : &type;
  const TypeDesc* held = Deref(elem);
  // Decoded to the side and moved over at the end. A failure therefore leaves target as it was,
  // and a new record is not mixed with fields of the one held before.
  Value fresh;
  if (held->kind == Kind::Record) fresh = Value::MakeRecord(*held);
  if (auto r = DecodeStandalone(input, fresh, elem, options); !r) return r;
  target = std::move(fresh);
  return {};
}

namespace {

Error FromStringError(const Error& cause) { return Errorf("error unmarshalling json response body: %w", cause); }

}  // namespace

// The document is a view, so text has to stay alive and unchanged for as long as its nodes are
// used.
Result<json::Document> ParseJsonFromString(std::string_view text) {
  auto doc = json::Document::ParseView(text);
  if (!doc) return Fail(FromStringError(doc.error()));
  return doc;
}

Result<void> UnmarshalJsonFromNode(const json::Node& input, Value& target, const TypeDesc& type, std::string_view tag,
                                   const DecodeOptions& options) {
  if (auto r = UnmarshalJSONNode(input, target, type, tag, true, {}, options); !r) {
    return Fail(FromStringError(r.error()));
  }
  return {};
}

Result<void> UnmarshalJsonFromBytes(std::string_view bytes, Value& target, const TypeDesc& type, std::string_view tag,
                                    const DecodeOptions& options) {
  if (auto r = UnmarshalJSON(bytes, target, type, tag, true, {}, options); !r) {
    return Fail(Errorf("error unmarshaling json response body: %w", r.error()));
  }
  return {};
}

Result<void> UnmarshalAnswer(const std::shared_ptr<const std::string>& answer, Value& target, const TypeDesc& type) {
  // The bound of 0 keeps each deferred array as text, however few elements it has; shorter arrays
  // that the parser did not defer are held as usual. The lists share answer, which therefore lives
  // until the last of them is gone.
  return UnmarshalJsonFromBytes(*answer, target, type, {}, DecodeOptions{.keepListsIn = answer, .keepListsFrom = 0});
}

Result<void> ForEachElementWithInput(const Value& list, const json::Node& input,
                                     const std::function<Result<void>(const json::Node&, const Value&)>& fn) {
  // A value that is not a list, or input that is not an array, gives success without a call of fn.
  // A caller that must have seen the elements has to check that itself.
  if (list.state() != State::List || input.type != json::Type::Array) return {};
  if (const auto* text = dynamic_cast<const TextList*>(SourceOf(list)); text != nullptr) {
    // Read again from the text, each element beside the node it came from.
    if (text->raw().data() == input.raw().data()) return text->ForEachRead(fn);
  }
  const List& items = list.asList();
  if (!input.IsDeferred()) {
    const auto nodes = input.items();
    // With both lengths known beforehand, a difference means the list and the input do not belong
    // together, and fn is not called at all.
    if (nodes.size() != items.size()) return {};
    for (size_t i = 0; i < nodes.size(); ++i) {
      if (auto r = fn(*nodes[i], items[i]); !r) return r;
    }
    return {};
  }
  size_t i = 0;
  // Tells the error made here to stop the walk from one that fn returned; only the latter goes
  // back to the caller.
  bool past = false;
  auto walked = json::ForEachItem(input, [&](const json::Node& node) -> Result<void> {
    // The length of a deferred array is not known before the walk. With two items and three nodes,
    // fn runs twice, the third node sets past, and the call succeeds. An array shorter than the
    // list just ends the walk.
    if (i >= items.size()) {
      past = true;
      return Fail(NewError("past the last element"));  // only ends the walk
    }
    return fn(node, items[i++]);
  });
  if (past) return {};
  return walked;
}

}  // namespace vorn::sdk::utils
