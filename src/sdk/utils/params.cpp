// Path, query and header writers over the pathParam, queryParam and header field tags, and the
// form-value builder shared with the form body encoder.
#include "sdk/utils/params.h"

#include <unordered_set>
#include <utility>

#include "base/gofmt.h"
#include "base/strings.h"
#include "base/urlescape.h"
#include "http/http.h"
#include "sdk/optionalnullable/optionalnullable.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/tags.h"

namespace vorn::sdk::utils {

// ---- Errors ---------------------------------------------------------------------------------

PathParamError::PathParamError(std::string name, std::string value, std::optional<std::string> segment)
    : name_(std::move(name)), value_(std::move(value)), segment_(std::move(segment)) {}

std::string PathParamError::Message() const {
  // The segment is set only for a multi-segment parameter, where it names the refused piece: for
  // "a/../b" the message quotes ".." and then the whole value.
  if (segment_) {
    return Format("invalid path parameter %s: segment %q of %q is not allowed", name_, *segment_, value_);
  }
  return Format("invalid path parameter %s: %q is not allowed", name_, value_);
}

// ---- Escaping -------------------------------------------------------------------------------

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AppendPercent(std::string& out, char c) {
  // The unsigned cast keeps both table indexes within 0 to 15 where char is signed. "/" is 0x2F
  // and gives "%2F"; a UTF-8 character of two bytes gives two escapes, one per call.
  auto b = static_cast<unsigned char>(c);
  out += '%';
  out += kHex[b >> 4];
  out += kHex[b & 0x0F];
}

}  // namespace

// Form encoding for names and values: a space becomes "+" and a literal "+" becomes "%2B", so the
// two stay apart. "a b&c" gives "a+b%26c".
std::string QueryEscape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (IsAlnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += c;
    } else if (c == ' ') {
      out += '+';
    } else {
      AppendPercent(out, c);
    }
  }
  return out;
}

// Unlike QueryEscape, a space becomes "%20" and "+" stays, since "+" does not mean a space in a
// path. "/" is escaped as well, so the text stays one segment; EscapePathValue splits first where
// slashes must survive.
std::string PathSegmentEscape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (IsAlnum(c) || std::string_view("-_.~$&+:=@").find(c) != std::string_view::npos) {
      out += c;
    } else {
      AppendPercent(out, c);
    }
  }
  return out;
}

namespace {

// A query as given, with what a query may not hold escaped: unreserved characters, sub-delimiters, ":", "@", "/",
// "?" and escapes already made ("%2F") stay; "#", spaces, controls and bytes beyond ASCII are escaped.
std::string QueryTextEscape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    // The bound asks for two characters after the "%". "%2F" passes as it is, while the "%" of
    // "100%" or "%zz" is itself escaped to "%25".
    const bool escaped = c == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0;
    if (IsAlnum(c) || std::string_view("-._~!$&'()*+,;=:@/?").find(c) != std::string_view::npos || escaped) {
      out += c;
    } else {
      AppendPercent(out, c);
    }
  }
  return out;
}

}  // namespace

// Decodes a query into form values, dropping each pair it cannot decode and reporting that through
// lossless. "a=1&b;c=2&a=3" gives a the values 1 and 3 and sets lossless to false. Empty pairs, as
// in "a=1&&b=2", are skipped without counting as a loss.
FormValues ParseQuery(std::string_view query, bool* lossless) {
  FormValues out;
  if (lossless != nullptr) *lossless = true;
  while (!query.empty()) {
    size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    // A semicolon is not a separator; a pair holding one does not decode.
    if (pair.empty()) continue;
    // Only the first "=" splits, so "a=b=c" has the value "b=c". "a" and "a=" both decode to an
    // empty value and can no longer be told apart afterwards.
    size_t eq = pair.find('=');
    auto key = QueryUnescape(pair.substr(0, eq));
    auto value = QueryUnescape(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
    if (!key || !value || pair.find(';') != std::string_view::npos) {
      if (lossless != nullptr) *lossless = false;
      continue;
    }
    out.Add(*key, std::move(*value));
  }
  return out;
}

// ---- Form values ----------------------------------------------------------------------------

void FormValues::Add(std::string_view name, std::string value) {
  // An existing name keeps its earlier values and gains one at the end, which is how a repeated
  // parameter is built. The owned key string is made only for a new name.
  auto it = values_.find(name);
  if (it == values_.end()) it = values_.emplace(std::string(name), std::vector<std::string>{}).first;
  it->second.push_back(std::move(value));
}

void FormValues::Set(std::string_view name, std::string value) {
  auto it = values_.find(name);
  if (it == values_.end()) it = values_.emplace(std::string(name), std::vector<std::string>{}).first;
  // All earlier values of the name are dropped, where Add would keep them.
  it->second.assign(1, std::move(value));
}

// Values are appended, not replaced: merging a=2 into a=1 leaves both. other must be a different
// object, because Add grows the vectors this loop is walking.
void FormValues::Merge(const FormValues& other) {
  for (const auto& [name, texts] : other.values_) {
    for (const std::string& t : texts) Add(name, t);
  }
}

// Names come out in the order of the container, not of the Add calls, while the values of one name
// keep their order. An empty value still gives "name=", and an empty set gives an empty text,
// which PopulateQueryParams tests before adding a "&".
std::string FormValues::Encode() const {
  std::string out;
  for (const auto& [name, texts] : values_) {
    std::string key = QueryEscape(name);
    for (const std::string& t : texts) {
      if (!out.empty()) out += '&';
      out += key;
      out += '=';
      out += QueryEscape(t);
    }
  }
  return out;
}

// ---- Seeing values --------------------------------------------------------------------------

namespace internal {

namespace {

// Kinds whose unset slot means that nothing was given. For the other kinds See replaces an unset
// slot with the type's zero value.
bool NilableKind(Kind k) {
  return k == Kind::Optional || k == Kind::List || k == Kind::Map || k == Kind::OptionalNullable || k == Kind::Any;
}

// Used when the declared type is Any and tells nothing, so the value's own state has to choose the
// shape. States not listed fall to Scalar.
Shape ShapeOfState(const Value& v) {
  switch (v.state()) {
    case Value::State::Absent:
    case Value::State::Null:
      return Shape::Absent;
    case Value::State::List:
      return Shape::List;
    case Value::State::Map:
      return Shape::Map;
    case Value::State::DateTime:
    case Value::State::Date:
    case Value::State::BigInt:
      return Shape::TimeLike;
    case Value::State::Record:
    case Value::State::Union:
      return Shape::Record;
    case Value::State::Text:
      return Shape::Text;
    default:
      return Shape::Scalar;
  }
}

}  // namespace

// Strips the optional and nullable wrappers and pairs the value with the shape the writers switch
// on and the type to print it by. The result may point into scratch, so scratch must outlive it
// and must not be reused while it is read; that is why callbacks that look at members declare a
// scratch of their own.
Seen See(const TypeDesc& declared, const Value& value, Value& scratch) {
  const TypeDesc* type = &declared;
  if (type->kind == Kind::Optional && type->elem != nullptr) {
    if (value.absent()) return {Shape::Absent, type, &value};
    type = Deref(type);
  }
  if (type->kind == Kind::OptionalNullable) {
    if (value.absent()) return {Shape::Absent, type, &value};
    // Null is kept apart from Absent so that a default, which stands in for a value not given,
    // does not override an explicit null.
    if (value.isNull()) return {Shape::Null, type, &value};
    // With unset and null ruled out, the inner type is seen from the start, so further wrappers
    // inside it are handled too. A wrapper without an inner type is read as Any.
    return See(type->elem != nullptr ? *type->elem : kAny, value, scratch);
  }
  if (isNil(*type, value)) return {Shape::Absent, type, &value};
  const Value* v = &value;
  // This makes a plain field differ from an optional one: an unset Text field is still written
  // with its zero value, while an unset Optional Text is left out. A type whose zero is itself
  // absent falls back to Absent.
  if (v->absent() && !NilableKind(type->kind)) {
    // An unset slot of a plain field reads as its type's zero value.
    scratch = optionalnullable::ZeroOf(*type);
    if (scratch.absent()) return {Shape::Absent, type, &value};
    v = &scratch;
  }
  switch (type->kind) {
    case Kind::List:
      return {Shape::List, type, v};
    case Kind::Map:
      return {Shape::Map, type, v};
    case Kind::DateTime:
    case Kind::Date:
    case Kind::BigInt:
      return {Shape::TimeLike, type, v};
    case Kind::Record:
    case Kind::Union:
      return {Shape::Record, type, v};
    case Kind::Text:
    case Kind::TextEnum:
      return {Shape::Text, type, v};
    case Kind::Any: {
      Shape s = ShapeOfState(*v);
      const TypeDesc* t = type;
      // A record or union held by an Any brings its own type, needed to walk its members. If it
      // carries none, the members cannot be named and the value is treated as a scalar.
      if (s == Shape::Record) t = v->state() == Value::State::Record ? v->asRecord().type : v->asUnion().type;
      if (t == nullptr) return {Shape::Scalar, type, v};
      return {s, t, v};
    }
    default:
      return {Shape::Scalar, type, v};
  }
}

// Items of a list or map whose type names no element type are read as Any.
const TypeDesc& ElemType(const TypeDesc& seenType) { return seenType.elem != nullptr ? *seenType.elem : kAny; }

std::string TextOf(const Seen& s) { return valToString(*s.type, *s.value); }

// Calls fn once for each declared field in declared order, set or not, so callers must do their
// own skipping. A value that is not in the expected state gives absent for each field instead of
// failing.
void ForEachMember(const TypeDesc& recordType, const Value& value,
                   const std::function<void(const ResolvedField&, const Value&)>& fn) {
  const ResolvedType& rt = Resolve(recordType);
  if (recordType.kind == Kind::Union) {
    const UnionValue* u = value.state() == Value::State::Union ? &value.asUnion() : nullptr;
    for (size_t i = 0; i < rt.fields.size(); ++i) {
      // At most one member of a union is set: with three members and member 1 chosen, fn sees
      // absent, the value, absent.
      bool set = u != nullptr && u->member == static_cast<int>(i) && u->value;
      fn(rt.fields[i], set ? *u->value : AbsentValue());
    }
    return;
  }
  bool isRecord = value.state() == Value::State::Record;
  // Slots are read by position, so a record's slots must follow the field order of its resolved
  // type.
  for (size_t i = 0; i < rt.fields.size(); ++i) fn(rt.fields[i], isRecord ? value.slot(i) : AbsentValue());
}

Result<void> ForEachParamField(const TypeDesc& type, const Value& record, std::string_view tagKey, const Value* globals,
                               const FieldFunc& fn) {
  // Two passes feed the same fn: first the record's fields, each with a chance to be filled from
  // the globals, then the fields of the globals record. The second pass also runs when the record
  // is absent. It does not look at tagKey, so fn must ignore fields without its tag.
  const TypeDesc* t = Deref(&type);
  std::unordered_set<std::string_view> filled;
  if (t != nullptr && (t->kind == Kind::Record || t->kind == Kind::Union) && !record.absent()) {
    Result<void> result;
    ForEachMember(*t, record, [&](const ResolvedField& field, const Value& v) {
      // ForEachMember cannot be stopped, so after the first failure the remaining turns do nothing
      // and that first error is the one returned.
      if (!result) return;
      GlobalsLookup lookup = populateFromGlobals(field, v, tagKey, globals);
      // Remembering the name keeps the second pass from writing the same global again.
      if (lookup.fromGlobals) filled.insert(field.name);
      result = fn(field, *lookup.value);
    });
    if (!result) return result;
  }
  if (globals != nullptr && globals->state() == Value::State::Record && globals->asRecord().type != nullptr) {
    Result<void> result;
    ForEachMember(*globals->asRecord().type, *globals, [&](const ResolvedField& field, const Value& v) {
      if (!result || filled.count(field.name) != 0) return;
      result = fn(field, v);
    });
    if (!result) return result;
  }
  return {};
}

}  // namespace internal

using internal::ElemType;
using internal::ForEachMember;
using internal::See;
using internal::Seen;
using internal::Shape;
using internal::TextOf;

namespace {

std::string Join(const std::vector<std::string>& items, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += sep;
    out += items[i];
  }
  return out;
}

bool Allowed(const AllowEmptySet* allowEmpty, std::string_view name) {
  return allowEmpty != nullptr && allowEmpty->count(name) != 0;
}

// A field with a request tag belongs to the body, so the path and query writers leave it out.
bool IsRequestField(const ResolvedField& field) { return getRequestTag(field).has_value(); }

// A member value as the writers use it: absent, null and unset slots are skipped.
bool Present(const Seen& s) { return s.shape != Shape::Absent && s.shape != Shape::Null; }

}  // namespace

// ---- Form style -----------------------------------------------------------------------------

std::vector<std::string> parseDelimitedArray(bool explode, const TypeDesc& type, const Value& list,
                                             std::string_view delimiter) {
  Value scratch;
  Seen s = See(type, list, scratch);
  std::vector<std::string> texts;
  if (s.shape != Shape::List) return texts;
  const TypeDesc& elem = ElemType(*s.type);
  for (const Value& item : s.value->asList()) texts.push_back(valToString(elem, item));
  // The list [1, 2, 3] with "," gives three texts when exploded and the single text "1,2,3"
  // otherwise. An empty list gives no texts either way, so a caller must not take the first one
  // unchecked.
  if (explode || texts.empty()) return texts;
  return {Join(texts, delimiter)};
}

namespace {

// Adds one parameter to out by the shape of its value. For a list [1, 2] named ids, explode adds
// ids twice, and otherwise adds "1,2" once. For a map of a to 1 and b to 2, explode adds a=1 and
// b=2 and the name itself disappears; otherwise name gets "a,1,b,2".
void FormParamInto(FormValues& out, std::string_view name, bool explode, const TypeDesc& type, const Value& value,
                   std::string_view delimiter, const std::string* defaultValue, const AllowEmptySet* allowEmpty,
                   const MemberNameFunc& memberName) {
  Value scratch;
  Seen s = See(type, value, scratch);
  switch (s.shape) {
    case Shape::Absent:
      // The default wins over the allowed empty value, and it applies only here: an explicit null
      // below writes nothing at all.
      if (defaultValue != nullptr) {
        out.Add(name, *defaultValue);
      } else if (Allowed(allowEmpty, name)) {
        out.Add(name, "");
      }
      return;
    case Shape::Null:
      return;
    case Shape::List:
      // A list that is present but empty does not take the default; it is written as "name=" only
      // when the name may be empty.
      if (!s.value->asList().empty()) {
        for (std::string& t : parseDelimitedArray(explode, *s.type, *s.value, delimiter)) out.Add(name, std::move(t));
      } else if (Allowed(allowEmpty, name)) {
        out.Add(name, "");
      }
      return;
    case Shape::Map: {
      const TypeDesc& elem = ElemType(*s.type);
      if (explode) {
        for (const auto& [key, item] : s.value->asMap()) out.Add(key, valToString(elem, item));
      } else if (!s.value->asMap().empty()) {
        std::vector<std::string> items;
        for (const auto& [key, item] : s.value->asMap()) {
          items.push_back(key);
          items.push_back(valToString(elem, item));
        }
        out.Add(name, Join(items, delimiter));
      }
      return;
    }
    case Shape::TimeLike:
    // An empty text is written as "name=" without asking allowEmpty, unlike the empty scalar
    // below.
    case Shape::Text:
      out.Add(name, TextOf(s));
      return;
    case Shape::Record: {
      std::vector<std::string> items;
      ForEachMember(*s.type, *s.value, [&](const ResolvedField& field, const Value& v) {
        Value memberScratch;
        Seen m = See(*field.type, v, memberScratch);
        if (!Present(m)) return;
        std::string mn = memberName(field);
        // An empty name is how memberName says that a field takes no part in this encoding.
        if (mn.empty()) return;
        // Not exploded, members are gathered as name and value pairs, so a=1 and b=2 become
        // "a,1,b,2" under the one parameter name. Exploded, each member is its own parameter: a
        // list repeats the member's name and a map adds its own keys.
        if (!explode) {
          items.push_back(mn + std::string(delimiter) + TextOf(m));
        } else if (m.shape == Shape::List) {
          const TypeDesc& elem = ElemType(*m.type);
          for (const Value& item : m.value->asList()) out.Add(mn, valToString(elem, item));
        } else if (m.shape == Shape::Map) {
          const TypeDesc& elem = ElemType(*m.type);
          for (const auto& [key, item] : m.value->asMap()) out.Add(key, valToString(elem, item));
        } else {
          out.Add(mn, TextOf(m));
        }
      });
      // An exploded record leaves items empty, so nothing is added under the parameter's own name.
      if (!items.empty()) out.Add(name, Join(items, delimiter));
      return;
    }
    case Shape::Scalar: {
      std::string text = TextOf(s);
      if (!text.empty()) {
        out.Add(name, std::move(text));
      } else if (Allowed(allowEmpty, name)) {
        out.Add(name, "");
      }
      return;
    }
  }
}

// ---- deepObject ---------------------------------------------------------------------------

void DeepValue(FormValues& out, const std::string& prefix, const TypeDesc& type, const Value& value);

// Each member extends the prefix by its tag name in brackets: status under filter becomes
// "filter[status]". An inline member adds no level, so its own members land directly under the
// prefix. Encode escapes the brackets later.
void DeepMembers(FormValues& out, const std::string& prefix, const Seen& s) {
  ForEachMember(*s.type, *s.value, [&](const ResolvedField& field, const Value& v) {
    auto tag = parseParamTag("queryParam", field, "form", true);
    if (!tag) return;
    DeepValue(out, tag->Inline ? prefix : prefix + "[" + tag->ParamName + "]", *field.type, v);
  });
}

// Recurses through maps and records until it reaches a text or a list, carrying the bracketed path
// so far in prefix. Absent and null values write nothing at any depth, so an object with no set
// members vanishes from the query.
void DeepValue(FormValues& out, const std::string& prefix, const TypeDesc& type, const Value& value) {
  Value scratch;
  Seen s = See(type, value, scratch);
  switch (s.shape) {
    case Shape::Absent:
    case Shape::Null:
      return;
    case Shape::List: {
      const TypeDesc& elem = ElemType(*s.type);
      // Items repeat the same key without an index: "filter[tags]" appears once for each tag. They
      // are turned into text directly, with no further descent into an item that is a record.
      for (const Value& item : s.value->asList()) out.Add(prefix, valToString(elem, item));
      return;
    }
    case Shape::Map:
      for (const auto& [key, item] : s.value->asMap())
        DeepValue(out, prefix + "[" + key + "]", ElemType(*s.type), item);
      return;
    case Shape::Record:
      DeepMembers(out, prefix, s);
      return;
    default:
      out.Add(prefix, TextOf(s));
      return;
  }
}

// The entry point accepts only maps and records, since brackets need a key; any other shape writes
// nothing. It takes neither a default nor an allowed empty value.
void DeepObject(FormValues& out, const std::string& name, const TypeDesc& type, const Value& value) {
  Value scratch;
  Seen s = See(type, value, scratch);
  if (s.shape == Shape::Map) {
    for (const auto& [key, item] : s.value->asMap()) DeepValue(out, name + "[" + key + "]", ElemType(*s.type), item);
  } else if (s.shape == Shape::Record) {
    DeepMembers(out, name, s);
  }
}

std::string QueryMemberName(std::string_view paramName, const ResolvedField& field) {
  auto tag = parseParamTag("queryParam", field, "form", true);
  if (!tag) return {};
  // An inline field is written under the outer parameter's name. Without a queryParam tag the
  // empty name above makes FormParamInto skip the field.
  return tag->Inline ? std::string(paramName) : tag->ParamName;
}

// The value's JSON text for a serialization "json" parameter; none for an absent value or
// another serialization.
Result<std::optional<std::string>> SerializedText(const paramTag& tag, const TypeDesc& type, const Value& value) {
  Value scratch;
  // Only an absent value is left out here; an explicit null goes on to the JSON encoder.
  if (See(type, value, scratch).shape == Shape::Absent) return std::optional<std::string>();
  if (tag.Serialization != "json") return std::optional<std::string>();
  auto text = MarshalJSON(value, type, {}, true);
  if (!text) return Fail(Errorf("error marshaling json: %v", text.error()));
  return std::optional<std::string>(std::move(*text));
}

}  // namespace

// Gives the caller a fresh set, where PopulateQueryParams lets FormParamInto append to one set
// shared by all its parameters.
FormValues populateForm(std::string_view paramName, bool explode, const TypeDesc& type, const Value& value,
                        std::string_view delimiter, const std::string* defaultValue, const AllowEmptySet* allowEmpty,
                        const MemberNameFunc& memberName) {
  FormValues out;
  FormParamInto(out, paramName, explode, type, value, delimiter, defaultValue, allowEmpty, memberName);
  return out;
}

// ---- Query ----------------------------------------------------------------------------------

namespace {

// The parts are views into the URL passed to Split, so that text must stay alive and unchanged
// while they are used.
struct SplitURL {
  std::string_view base;
  std::string_view query;
  std::string_view fragment;  // with its "#"
};

SplitURL Split(std::string_view url) {
  SplitURL out;
  // The fragment is cut off first because a "?" after "#" belongs to it: "/a#b?c" has the base
  // "/a", no query and the fragment "#b?c".
  size_t hash = url.find('#');
  if (hash != std::string_view::npos) {
    out.fragment = url.substr(hash);
    url = url.substr(0, hash);
  }
  size_t q = url.find('?');
  out.base = url.substr(0, q);
  if (q != std::string_view::npos) out.query = url.substr(q + 1);
  return out;
}

}  // namespace

namespace internal {

// Replaces the query rather than adding to it, keeping the fragment last: "/a?x=1#f" with "y=2"
// gives "/a?y=2#f". An empty query removes the "?" too.
std::string WithQuery(std::string_view url, std::string_view query) {
  SplitURL parts = Split(url);
  std::string out(parts.base);
  if (!query.empty()) {
    out += '?';
    out += query;
  }
  out += parts.fragment;
  return out;
}

// The result is a view into url; PopulateQueryParams copies it before it assigns a new URL to the
// request.
std::string_view QueryOf(std::string_view url) { return Split(url).query; }

}  // namespace internal

Result<void> PopulateQueryParams(const http::Context& /*ctx*/, http::Request& req, const Value& queryParams,
                                 const TypeDesc& type, const Value* globals, const AllowEmptySet* allowEmpty) {
  // Everything is collected here first and the URL is changed only at the end, so a failing
  // parameter leaves the request's URL as it was.
  FormValues values;
  auto written = internal::ForEachParamField(
      type, queryParams, "queryParam", globals, [&](const ResolvedField& field, const Value& v) -> Result<void> {
        if (IsRequestField(field)) return {};
        auto tag = parseParamTag("queryParam", field, "form", true);
        if (!tag) return {};
        // A const text wins over whatever the caller set and is sent even when the field is unset.
        if (auto constText = parseConstTag(field)) {
          values.Add(tag->ParamName, *constText);
          return {};
        }
        // A serialization replaces the style altogether, so neither the default nor allowEmpty
        // applies to such a parameter.
        if (!tag->Serialization.empty()) {
          auto text = SerializedText(*tag, *field.type, v);
          if (!text) return Fail(text.error());
          if (*text) values.Add(tag->ParamName, std::move(**text));
          return {};
        }
        auto defaultText = parseDefaultTag(field);
        // The pointer refers to defaultText, which has to live until the writers below return. A
        // null pointer means no default, which differs from a default of empty text.
        const std::string* def = defaultText ? &*defaultText : nullptr;
        std::string paramName = tag->ParamName;
        MemberNameFunc memberName = [&paramName](const ResolvedField& f) { return QueryMemberName(paramName, f); };
        if (tag->Style == "form") {
          FormParamInto(values, paramName, tag->Explode, *field.type, v, ",", def, allowEmpty, memberName);
        } else if (tag->Style == "pipeDelimited") {
          FormParamInto(values, paramName, tag->Explode, *field.type, v, "|", def, allowEmpty, memberName);
        } else if (tag->Style == "deepObject") {
          DeepObject(values, paramName, *field.type, v);
        } else {
          return Fail(Errorf("unsupported style: %s", tag->Style));
        }
        return {};
      });
  if (!written) return written;
  // The server URL's own query stays first and untouched; the operation's parameters follow it.
  std::string query(internal::QueryOf(req.url));
  std::string encoded = values.Encode();
  // The separator is added only between two non-empty parts: "v=1" and "a=2" give "v=1&a=2", and
  // either one alone stays free of a stray "&".
  if (!query.empty() && !encoded.empty()) query += '&';
  query += encoded;
  req.url = internal::WithQuery(req.url, query);
  return {};
}

// ---- Path -----------------------------------------------------------------------------------

namespace {

// The simple-style text of a path parameter; none when the value gives no entry.
std::optional<std::string> SimplePathText(const TypeDesc& type, const Value& value, bool explode) {
  Value scratch;
  Seen s = See(type, value, scratch);
  switch (s.shape) {
    case Shape::Absent:
    case Shape::Null:
      return std::nullopt;
    case Shape::List: {
      if (s.value->asList().empty()) return std::nullopt;
      // The empty check above is what allows front(), and passing false joins the items, so [1, 2]
      // is "1,2" whatever explode says.
      return parseDelimitedArray(false, *s.type, *s.value, ",").front();
    }
    case Shape::Map: {
      if (s.value->asMap().empty()) return std::nullopt;
      std::vector<std::string> items;
      for (const auto& [key, item] : s.value->asMap()) {
        // A map of a to 1 and b to 2 gives "a=1,b=2" when exploded and "a,1,b,2" otherwise.
        items.push_back(key + (explode ? "=" : ",") + valToString(ElemType(*s.type), item));
      }
      return Join(items, ",");
    }
    case Shape::Record: {
      std::vector<std::string> items;
      ForEachMember(*s.type, *s.value, [&](const ResolvedField& field, const Value& v) {
        auto tag = parseParamTag("pathParam", field, "simple", false);
        if (!tag) return;
        Value memberScratch;
        Seen m = See(*field.type, v, memberScratch);
        if (!Present(m)) return;
        items.push_back(tag->ParamName + (explode ? "=" : ",") + TextOf(m));
      });
      // A record with no set members gives an empty text rather than none; GenerateURL treats both
      // alike and refuses them.
      return Join(items, ",");
    }
    default:
      return TextOf(s);
  }
}

// URL handling commonly resolves "." and ".." away, and an empty segment would leave a bare slash,
// so each of them would change which path is requested.
bool ForbiddenSegment(std::string_view s) { return s.empty() || s == "." || s == ".."; }

// Escapes a path parameter's text, refusing values that would leave or change the target.
Result<std::string> EscapePathValue(const std::string& name, const std::string& text, bool multiSegment) {
  // The whole text is one segment: "a/b" becomes "a%2Fb". Only an exact "." or ".." is refused, so
  // "..a" passes.
  if (!multiSegment) {
    if (ForbiddenSegment(text)) return Fail(MakeError<PathParamError>(name, text, std::nullopt));
    return PathSegmentEscape(text);
  }
  std::string out;
  std::string_view rest = text;
  // Each piece between slashes is checked before it is escaped: "src/a b.txt" gives
  // "src/a%20b.txt". A leading, trailing or doubled slash makes an empty piece and fails, as does
  // an empty text. An already escaped "%2e" is not decoded; its "%" is escaped again.
  while (true) {
    size_t slash = rest.find('/');
    std::string_view segment = rest.substr(0, slash);
    if (ForbiddenSegment(segment)) return Fail(MakeError<PathParamError>(name, text, std::string(segment)));
    out += PathSegmentEscape(segment);
    if (slash == std::string_view::npos) break;
    out += '/';
    rest = rest.substr(slash + 1);
  }
  return out;
}

}  // namespace

Result<std::string> GenerateURL(const http::Context& /*ctx*/, std::string_view serverURL, std::string_view pathTemplate,
                                const Value& pathParams, const TypeDesc& type, const Value* globals,
                                std::span<const std::string_view> multiSegmentParams, std::string_view queryParam) {
  SplitURL server = Split(serverURL);
  std::string url(server.base);
  // One trailing slash is dropped so that a base ending in "/v1/" and the template "/agents" join
  // as "/v1/agents". The server's query is put back after the path, and its fragment is not
  // carried over.
  if (!url.empty() && url.back() == '/') url.pop_back();
  url += pathTemplate;

  ParameterMap params;
  std::string pathQuery;
  auto collected = internal::ForEachParamField(
      type, pathParams, "pathParam", globals, [&](const ResolvedField& field, const Value& v) -> Result<void> {
        if (IsRequestField(field)) return {};
        auto tag = parseParamTag("pathParam", field, "simple", false);
        if (!tag) return {};
        std::optional<std::string> text;
        if (!tag->Serialization.empty()) {
          auto serialized = SerializedText(*tag, *field.type, v);
          if (!serialized) return Fail(serialized.error());
          text = std::move(*serialized);
        } else if (tag->Style == "simple") {
          text = SimplePathText(*field.type, v, tag->Explode);
        } else {
          // An unsupported style is passed over here, while PopulateQueryParams fails on one.
          return {};
        }
        // Only a placeholder the template has can change the target.
        if (pathTemplate.find("{" + tag->ParamName + "}") == std::string_view::npos) return {};
        bool multi = Contains(multiSegmentParams, tag->ParamName);
        // The split has to come before escaping, which would turn "?" into "%3F". With "x/y?z=2"
        // the path text becomes "x/y" and pathQuery "z=2"; later question marks stay in the query.
        if (!queryParam.empty() && tag->ParamName == queryParam && text) {
          if (size_t q = text->find('?'); q != std::string::npos) {
            pathQuery = QueryTextEscape(std::string_view(*text).substr(q + 1));
            text->resize(q);
          }
        }
        // A value that gives no text is passed as empty and so refused, which makes a missing path
        // parameter an error instead of a URL with a gap.
        auto escaped = EscapePathValue(tag->ParamName, text.value_or(""), multi);
        if (!escaped) return Fail(escaped.error());
        params[tag->ParamName] = std::move(*escaped);
        return {};
      });
  if (!collected) return Fail(collected.error());

  std::string out = ReplaceParameters(url, params);
  std::string query(server.query);
  // The server's query comes first, then the part taken from the path parameter: "v=1" and "z=2"
  // give "?v=1&z=2". PopulateQueryParams, run on this URL afterwards, appends its own parameters
  // behind both.
  if (!query.empty() && !pathQuery.empty()) query += '&';
  query += pathQuery;
  if (!query.empty()) {
    out += '?';
    out += query;
  }
  return out;
}

// ---- Headers --------------------------------------------------------------------------------

std::string serializeHeader(const TypeDesc& type, const Value& value, bool explode) {
  Value scratch;
  Seen s = See(type, value, scratch);
  switch (s.shape) {
    case Shape::Absent:
    case Shape::Null:
      // The empty text stands for nothing to send, and PopulateHeaders leaves such a header out.
      return {};
    case Shape::List:
      // explode makes no difference to a list: [1, 2] is "1,2" in both cases.
      return Join(parseDelimitedArray(true, *s.type, *s.value, ","), ",");
    case Shape::Map: {
      std::vector<std::string> items;
      for (const auto& [key, item] : s.value->asMap()) {
        std::string text = valToString(ElemType(*s.type), item);
        // explode only changes how a name is tied to its value, "a=1,b=2" against "a,1,b,2"; the
        // result is one header value either way.
        if (explode) {
          items.push_back(key + "=" + text);
        } else {
          items.push_back(key);
          items.push_back(std::move(text));
        }
      }
      return Join(items, ",");
    }
    case Shape::Record: {
      std::vector<std::string> items;
      ForEachMember(*s.type, *s.value, [&](const ResolvedField& field, const Value& v) {
        auto tag = parseParamTag("header", field, "simple", false);
        if (!tag) return;
        Value memberScratch;
        Seen m = See(*field.type, v, memberScratch);
        if (!Present(m)) return;
        auto constText = parseConstTag(field);
        std::string text = constText ? *constText : TextOf(m);
        if (explode) {
          items.push_back(tag->ParamName + "=" + text);
        } else {
          items.push_back(tag->ParamName);
          items.push_back(std::move(text));
        }
      });
      return Join(items, ",");
    }
    default:
      return TextOf(s);
  }
}

Result<void> PopulateHeaders(const http::Context& /*ctx*/, http::Request& req, const Value& headerParams,
                             const TypeDesc& type, const Value* globals) {
  // Headers are gathered first and added after the whole walk has succeeded, so a refused value
  // leaves the request without some of them rather than half filled.
  std::vector<std::pair<std::string, std::string>> headers;
  auto collected = internal::ForEachParamField(
      type, headerParams, "header", globals, [&](const ResolvedField& field, const Value& v) -> Result<void> {
        auto tag = parseParamTag("header", field, "simple", false);
        if (!tag) return {};
        std::optional<std::string> fixed = parseConstTag(field);
        if (!fixed) {
          Value scratch;
          // The const text comes first, then the default for an absent value, then the value
          // itself. An explicit null takes no default and ends up not sent.
          if (See(*field.type, v, scratch).shape == Shape::Absent) fixed = parseDefaultTag(field);
        }
        std::string text = fixed ? *fixed : serializeHeader(*field.type, v, tag->Explode);
        // Only an empty text made from the value is dropped; an empty const or default is still
        // sent as written.
        if (!fixed && text.empty()) return {};
        // Const and default texts pass through this check as well. The error is given just the
        // parameter's name, not the refused value.
        if (!http::ValidHeaderValue(text)) return Fail(MakeError<HeaderValueError>(tag->ParamName));
        headers.emplace_back(tag->ParamName, std::move(text));
        return {};
      });
  if (!collected) return collected;
  for (auto& [name, text] : headers) req.header.Add(name, std::move(text));
  return {};
}

}  // namespace vorn::sdk::utils
