// The secret marks of the model at each place of a JSON document, and the masking of quoted input.
#include "sdk/utils/secretmarks.h"

#include <algorithm>
#include <map>

#include "base/secrets.h"
#include "base/strings.h"
#include "sdk/utils/descriptor.h"

namespace vorn::sdk::utils {

namespace {

// Optional and nullable wrappers, and the record an any-JSON value is read as, give way to the type they hold.
const TypeDesc* HeldBy(const TypeDesc* t) {
  t = UnwrapOptional(t, OptionalKinds::kOptionalAndNullable);
  while (t != nullptr && t->kind == Kind::Any && t->shape.base != nullptr) {
    t = UnwrapOptional(ResolveRef(t->shape), OptionalKinds::kOptionalAndNullable);
  }
  return t;
}

// Whether a field marked secret or as a header map can be reached from t. Few types can, so a body of any other
// type is judged by the name rules alone, at no further cost. Memoised per type; a type being looked at counts as
// reaching nothing until it is done, which ends the walk around recursive types.
bool ReachesMark(const TypeDesc* t) {
  while ((t = HeldBy(t)) != nullptr && (t->kind == Kind::List || t->kind == Kind::Map)) t = t->elem;
  if (t == nullptr || (t->kind != Kind::Record && t->kind != Kind::Union)) return false;
  thread_local std::map<const TypeDesc*, bool> known;
  if (auto it = known.find(t); it != known.end()) return it->second;
  known[t] = false;
  bool reaches = false;
  const ResolvedType& rt = Resolve(*t);
  if (t->kind == Kind::Union) {
    for (const TypeDesc* member : rt.memberTypes) reaches = reaches || ReachesMark(member);
  } else {
    for (const ResolvedField& f : rt.fields) {
      reaches = reaches || (f.desc != nullptr && f.desc->Marks != 0) || ReachesMark(f.type);
    }
  }
  known[t] = reaches;
  return reaches;
}

// Adds the records, lists and maps a value of type t may be, unions opened to their members, to out.
void AddCandidate(const TypeDesc* t, std::vector<const TypeDesc*>& out) {
  t = HeldBy(t);
  if (t == nullptr || !ReachesMark(t) || std::find(out.begin(), out.end(), t) != out.end()) return;
  out.push_back(t);
  if (t->kind != Kind::Union) return;
  for (const TypeDesc* member : Resolve(*t).memberTypes) AddCandidate(member, out);
}

// Adds what field f says of the value of its key to child; secret is set when f is marked secret itself.
void AddField(const ResolvedField& f, SecretModel& child, bool& secret) {
  const uint8_t marks = f.desc != nullptr ? f.desc->Marks : 0;
  if ((marks & kSecretField) != 0) {
    const TypeDesc* held = HeldBy(f.type);
    if (held != nullptr && held->kind == Kind::Map) {
      child.secretValues = true;
    } else {
      secret = true;
    }
  }
  child.headerNames = child.headerNames || (marks & kHeaderMapField) != 0;
  AddCandidate(f.type, child.types);
}

bool IsDelimiter(char c) {
  switch (c) {
    case ' ':
    case '\t':
    case '\r':
    case '\n':
    case ',':
    case ':':
    case '{':
    case '}':
    case '[':
    case ']':
    case '"':
      return true;
    default:
      return false;
  }
}

// The end of the string token that starts at from (after its closing quote, or the end of the text).
size_t StringEnd(std::string_view text, size_t from) {
  size_t i = from + 1;
  while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
  return std::min(i + 1, text.size());
}

// The end of the value that starts at from: a string, a bracketed value with everything nested in it, or a
// literal up to the next delimiter.
size_t ValueEnd(std::string_view text, size_t from) {
  const char c = text[from];
  if (c == '"') return StringEnd(text, from);
  if (c != '{' && c != '[') {
    size_t i = from;
    while (i < text.size() && !IsDelimiter(text[i])) ++i;
    return std::max(i, from + 1);
  }
  size_t depth = 0;
  size_t i = from;
  while (i < text.size()) {
    const char d = text[i];
    if (d == '"') {
      i = StringEnd(text, i);
      continue;
    }
    if (d == '{' || d == '[') ++depth;
    if ((d == '}' || d == ']') && --depth == 0) return i + 1;
    ++i;
  }
  return i;
}

// A key token as the reader decodes it: escapes resolved, so that an escaped letter does not hide a name.
std::string DecodedKey(std::string_view token) {
  if (token.find('\\') != std::string_view::npos) {
    if (auto doc = json::Document::ParseView(token); doc && doc->root().type == json::Type::String) {
      return std::string(doc->root().str());
    }
  }
  if (token.size() >= 2 && token.back() == '"') return std::string(token.substr(1, token.size() - 2));
  return std::string(token.substr(1));
}

}  // namespace

SecretModel SecretModel::Of(const TypeDesc* t) {
  SecretModel m;
  AddCandidate(t, m.types);
  return m;
}

SecretModel SecretModel::Member(std::string_view key, json::Type valueType, bool& secret) const {
  secret = secretValues || IsSecretMemberName(key) || (headerNames && IsSecretHeaderName(key));
  SecretModel child;
  for (const TypeDesc* t : types) {
    if (t->kind == Kind::Map) {
      AddCandidate(t->elem, child.types);
      continue;
    }
    if (t->kind != Kind::Record) continue;
    const ResolvedType& rt = Resolve(*t);
    bool found = false;
    for (const ResolvedField& f : rt.fields) {
      if (f.info.json.skip || f.info.additionalProperties || f.info.json.key != key) continue;
      found = true;
      AddField(f, child, secret);
    }
    // A record the plain reader reads takes a key in any letter case: what it would read is judged alike.
    for (const ResolvedField& f : rt.fields) {
      if (found || f.info.json.skip || f.info.additionalProperties || !EqualFoldASCII(f.info.json.key, key)) continue;
      found = true;
      AddField(f, child, secret);
    }
    if (!found && rt.additionalPropertiesField >= 0) {
      const TypeDesc* extra = Deref(rt.fields[static_cast<size_t>(rt.additionalPropertiesField)].type);
      if (extra != nullptr && extra->kind == Kind::Map) AddCandidate(extra->elem, child.types);
    }
  }
  // A map of secrets that came as anything but an object has no names to show.
  if (child.secretValues && valueType != json::Type::Object && valueType != json::Type::Null) secret = true;
  // A null holds no secret, and showing it tells a secret cleared from one set.
  if (valueType == json::Type::Null) secret = false;
  return child;
}

SecretModel SecretModel::Element() const {
  SecretModel child;
  for (const TypeDesc* t : types) {
    if (t->kind == Kind::List) AddCandidate(t->elem, child.types);
  }
  return child;
}

std::string MaskSecretMembers(std::string_view text, const TypeDesc* t) {
  // One open object or list: the model of its members (an object) or of its elements (a list), and in an object
  // the key whose value comes next.
  struct Open {
    bool object = false;
    SecretModel model;
    bool wantKey = true;
    std::string key;
  };
  const SecretModel root = SecretModel::Of(t);
  std::vector<Open> open;
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    Open* top = open.empty() ? nullptr : &open.back();
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ':') {
      out += c;
      ++i;
      continue;
    }
    if (c == ',' || c == '}' || c == ']') {
      if (c != ',' && top != nullptr) open.pop_back();
      // After a member's value (a comma or not) a key comes next.
      if (!open.empty() && open.back().object) open.back().wantKey = true;
      out += c;
      ++i;
      continue;
    }
    if (top != nullptr && top->object && top->wantKey) {
      const size_t end = c == '"' ? StringEnd(text, i) : i + 1;
      if (c == '"') {
        top->key = DecodedKey(text.substr(i, end - i));
        top->wantKey = false;
      }
      out.append(text.substr(i, end - i));
      i = end;
      continue;
    }
    // A value starts here.
    bool secret = false;
    SecretModel model;
    if (top == nullptr) {
      model = root;
    } else if (top->object) {
      model = top->model.Member(top->key, json::TypeStartingWith(c), secret);
    } else {
      model = top->model;
    }
    if (secret) {
      out += '"';
      out += kRedactedValue;
      out += '"';
      i = ValueEnd(text, i);
      if (top != nullptr && top->object) top->wantKey = true;
      continue;
    }
    if (c == '{' || c == '[') {
      Open next;
      next.object = c == '{';
      next.model = next.object ? std::move(model) : model.Element();
      open.push_back(std::move(next));
      out += c;
      ++i;
      continue;
    }
    const size_t end = ValueEnd(text, i);
    out.append(text.substr(i, end - i));
    i = end;
    if (top != nullptr && top->object) top->wantKey = true;
  }
  return out;
}

}  // namespace vorn::sdk::utils
