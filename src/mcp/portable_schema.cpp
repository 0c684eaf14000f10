// The portable form of an input schema: the full schema read into a tree that can be changed, each keyword the
// common subset lacks replaced by what it allows plus words, and written back compact.
#include "mcp/portable_schema.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "json/json.h"
#include "mcp/jsonrpc.h"

namespace vorn::mcp {

namespace portable_form {

// A JSON value that can be changed: a scalar as its compact text, an array, or an object in its members' order.
struct Value {
  enum class Kind { kScalar, kArray, kObject } kind = Kind::kScalar;
  std::string text;  // a scalar's compact JSON
  std::vector<Value> items;
  std::vector<std::pair<std::string, Value>> members;

  bool IsObject() const { return kind == Kind::kObject; }
  const Value* Find(std::string_view key) const {
    for (const auto& [k, v] : members) {
      if (k == key) return &v;
    }
    return nullptr;
  }
  Value* Find(std::string_view key) {
    for (auto& [k, v] : members) {
      if (k == key) return &v;
    }
    return nullptr;
  }
  void Set(std::string_view key, Value value) {
    if (Value* v = Find(key)) {
      *v = std::move(value);
      return;
    }
    members.emplace_back(std::string(key), std::move(value));
  }
  std::optional<Value> Take(std::string_view key) {
    for (auto it = members.begin(); it != members.end(); ++it) {
      if (it->first == key) {
        Value v = std::move(it->second);
        members.erase(it);
        return v;
      }
    }
    return std::nullopt;
  }
  // A string scalar's text, decoded; empty for anything else.
  std::string String() const {
    if (kind != Kind::kScalar || text.empty() || text[0] != '"') return {};
    auto doc = json::Document::Parse(text);
    return doc ? std::string(doc->root().str()) : std::string();
  }
};

// Keys of the tree only, never written: what the strict form changed, for turning a call's arguments back.
constexpr std::string_view kMark = "\x01";
constexpr std::string_view kValuesMark = "\x01values";      // a map's value schema, before it is a list
constexpr std::string_view kMapMark = "\x01map";            // a map written as a list of {key, value}
constexpr std::string_view kJsonMark = "\x01json";          // an open object written as its JSON text
constexpr std::string_view kOptionalMark = "\x01optional";  // the names a null stands for leaving out

// Keys and strings as the full schema holds them: <, > and & escaped.
constexpr json::WriteOptions kSchemaStrings{};

Value Scalar(std::string text) { return Value{Value::Kind::kScalar, std::move(text), {}, {}}; }
Value StringValue(std::string_view s) { return Scalar(json::QuoteString(s)); }
Value Object() { return Value{Value::Kind::kObject, {}, {}, {}}; }
Value Array() { return Value{Value::Kind::kArray, {}, {}, {}}; }

// A JSON text compact, its strings as the full schema writes them.
std::string CompactText(std::string_view raw) {
  std::string out;
  (void)json::AppendCompact(out, raw);
  return out;
}

Value Read(const json::Node& node) {
  if (node.type == json::Type::Object) {
    Value out = Object();
    for (const json::Member& m : node.members()) out.members.emplace_back(std::string(m.key), Read(*m.value));
    return out;
  }
  if (node.type == json::Type::Array) {
    Value out = Array();
    for (const json::Node* item : node.items()) out.items.push_back(Read(*item));
    return out;
  }
  return Scalar(CompactText(node.raw()));
}

// The value's compact text; the marks of the tree are left out.
std::string Compact(const Value& v) {
  switch (v.kind) {
    case Value::Kind::kScalar:
      return v.text;
    case Value::Kind::kArray: {
      std::string out = "[";
      for (size_t i = 0; i < v.items.size(); ++i) out += (i > 0 ? "," : "") + Compact(v.items[i]);
      return out + "]";
    }
    case Value::Kind::kObject: {
      json::Object out(kSchemaStrings);
      for (const auto& [key, member] : v.members) {
        if (!key.starts_with(kMark)) out.Raw(key, Compact(member));
      }
      return out.Done();
    }
  }
  return v.text;
}

// ---- words for what the subset cannot say ----

void Describe(Value& schema, std::string_view words) {
  if (words.empty()) return;
  std::string text = schema.Find("description") != nullptr ? schema.Find("description")->String() : std::string();
  if (!text.empty() && text.back() != '.' && text.back() != ')') text += '.';
  if (!text.empty()) text += ' ';
  text += words;
  schema.Set("description", StringValue(text));
}

// The JSON types a schema names ("type" as a string or a list); empty: none named.
std::vector<std::string> Types(const Value& schema) {
  std::vector<std::string> out;
  const Value* type = schema.Find("type");
  if (type == nullptr) return out;
  if (type->kind == Value::Kind::kArray) {
    for (const Value& t : type->items) out.push_back(t.String());
  } else {
    out.push_back(type->String());
  }
  return out;
}

// A short name of what a schema takes, for the words that describe a choice or a map's values.
std::string Summary(const Value& schema) {
  if (!schema.IsObject()) return schema.text == "false" ? "nothing" : "any value";
  if (const Value* title = schema.Find("title")) return title->String();
  std::string out;
  for (const std::string& t : Types(schema)) out += (out.empty() ? "" : " or ") + t;
  if (out.empty()) out = schema.Find("properties") != nullptr ? "object" : "any value";
  if (const Value* required = schema.Find("required"); required != nullptr && required->kind == Value::Kind::kArray) {
    std::string names;
    for (const Value& n : required->items) names += (names.empty() ? "" : ", ") + n.String();
    if (!names.empty()) out += " of " + names;
  }
  if (const Value* values = schema.Find("enum")) out += " " + Compact(*values);
  if (const Value* description = schema.Find("description")) {
    const std::string d = description->String();
    if (!d.empty() && d.size() <= 80) out += " (" + d + ")";
  }
  return out;
}

std::string JsonTypeOf(std::string_view literal) {
  if (literal.empty()) return {};
  switch (literal[0]) {
    case '"':
      return "string";
    case 't':
    case 'f':
      return "boolean";
    case 'n':
      return "null";
    case '[':
      return "array";
    case '{':
      return "object";
    default:
      return literal.find_first_of(".eE") == std::string_view::npos ? "integer" : "number";
  }
}

// ---- merging a choice ----

void AddType(std::vector<std::string>& types, const std::string& t) {
  if (t == "integer" && std::find(types.begin(), types.end(), "number") != types.end()) return;
  if (t == "number") std::erase(types, "integer");
  if (std::find(types.begin(), types.end(), t) == types.end()) types.push_back(t);
}

void SetTypes(Value& schema, const std::vector<std::string>& types) {
  if (types.empty()) {
    (void)schema.Take("type");
    return;
  }
  if (types.size() == 1) {
    schema.Set("type", StringValue(types[0]));
    return;
  }
  Value list = Array();
  for (const std::string& t : types) list.items.push_back(StringValue(t));
  schema.Set("type", std::move(list));
}

// The loosest schema that takes what any of the branches takes, within the subset: the union of their types, of
// their properties (a property the branches share merged the same way), of their items and of their enums where
// each has one; a name is required only where every branch requires it.
Value Merged(const std::vector<const Value*>& schemas);

Value Merge(const std::vector<const Value*>& branches) {
  Value out = Object();
  std::vector<std::string> types;
  bool any = false;
  bool everyEnum = true;
  bool everyClosed = true;
  std::vector<std::string> enums;
  std::vector<std::pair<std::string, std::vector<const Value*>>> properties;
  std::vector<const Value*> items;
  std::optional<std::vector<std::string>> required;
  for (const Value* b : branches) {
    if (!b->IsObject()) {
      any |= b->text != "false";
      everyEnum = everyClosed = false;
      continue;
    }
    std::vector<std::string> own = Types(*b);
    if (own.empty() && b->Find("properties") != nullptr) own.push_back("object");
    if (own.empty() && b->Find("enum") == nullptr) any = true;
    for (const std::string& t : own) AddType(types, t);
    if (const Value* values = b->Find("enum"); values != nullptr && values->kind == Value::Kind::kArray) {
      for (const Value& v : values->items) {
        if (std::find(enums.begin(), enums.end(), v.text) == enums.end()) enums.push_back(v.text);
        if (own.empty()) AddType(types, JsonTypeOf(v.text));
      }
    } else {
      everyEnum = false;
    }
    const Value* extra = b->Find("additionalProperties");
    everyClosed &= extra != nullptr && extra->text == "false";
    if (const Value* props = b->Find("properties"); props != nullptr && props->IsObject()) {
      for (const auto& [name, schema] : props->members) {
        auto found = std::find_if(properties.begin(), properties.end(), [&](const auto& p) { return p.first == name; });
        if (found == properties.end()) {
          properties.emplace_back(name, std::vector<const Value*>{&schema});
        } else {
          found->second.push_back(&schema);
        }
      }
    }
    if (const Value* item = b->Find("items")) items.push_back(item);
    if (const Value* values = b->Find(kValuesMark); values != nullptr && out.Find(kValuesMark) == nullptr) {
      out.Set(kValuesMark, *values);
    }
    std::vector<std::string> names;
    if (const Value* req = b->Find("required"); req != nullptr && req->kind == Value::Kind::kArray) {
      for (const Value& n : req->items) names.push_back(n.text);
    }
    if (!required) {
      required = names;
    } else {
      std::erase_if(*required, [&](const std::string& n) {
        return std::find(names.begin(), names.end(), n) == names.end();
      });
    }
  }
  if (!any) SetTypes(out, types);
  if (everyEnum && !enums.empty()) {
    Value list = Array();
    for (const std::string& e : enums) list.items.push_back(Scalar(e));
    out.Set("enum", std::move(list));
  }
  if (!properties.empty()) {
    Value props = Object();
    for (const auto& [name, schemas] : properties) props.Set(name, schemas.size() == 1 ? *schemas[0] : Merged(schemas));
    out.Set("properties", std::move(props));
  }
  if (required && !required->empty() && !properties.empty()) {
    Value list = Array();
    for (const std::string& n : *required) list.items.push_back(Scalar(n));
    out.Set("required", std::move(list));
  }
  if (!items.empty()) out.Set("items", items.size() == 1 ? *items[0] : Merged(items));
  if (everyClosed && !properties.empty()) out.Set("additionalProperties", Scalar("false"));
  return out;
}

// A member the variants share, merged, with each variant's distinct words ("Always "a"." or "Always "b".").
Value Merged(const std::vector<const Value*>& schemas) {
  Value out = Merge(schemas);
  std::vector<std::string> said;
  for (const Value* s : schemas) {
    const Value* d = s->IsObject() ? s->Find("description") : nullptr;
    if (d == nullptr) continue;
    const std::string text = d->String();
    if (std::find(said.begin(), said.end(), text) == said.end()) said.push_back(text);
  }
  std::string text;
  for (const std::string& t : said) text += (text.empty() ? "" : " Or: ") + t;
  if (!text.empty()) out.Set("description", StringValue(text));
  return out;
}

// The words for a choice: none where it is only a kind or null.
std::string ChoiceWords(const std::vector<const Value*>& branches) {
  std::vector<std::string> named;
  for (const Value* b : branches) {
    const std::vector<std::string> types = b->IsObject() ? Types(*b) : std::vector<std::string>{};
    if (types.size() == 1 && types[0] == "null" && b->members.size() == 1) continue;
    named.push_back(Summary(*b));
  }
  if (named.size() < 2) return {};
  std::string out = "One of: ";
  for (size_t i = 0; i < named.size(); ++i) out += (i > 0 ? "; " : "") + named[i];
  return out + ".";
}

// ---- the walk ----

struct Walk {
  const Value* defs = nullptr;
  bool strict = false;
  std::vector<std::string> open;  // the definitions being inlined, outermost first
};

Value Portable(const Value& schema, Walk& walk);

bool IsSchemaMap(std::string_view key) {
  return key == "properties" || key == "patternProperties" || key == "dependentSchemas";
}

bool IsSchemaKey(std::string_view key) {
  return key == "items" || key == "unevaluatedProperties" || key == "unevaluatedItems" || key == "contains" ||
         key == "contentSchema" || key == "not" || key == "if" || key == "then" || key == "else";
}

bool IsSchemaList(std::string_view key) { return key == "prefixItems" || key == "allOf"; }

// The definition a reference names, inlined; past the depth, or met again inside itself, the loosest schema of its
// type, described.
Value Inline(std::string_view ref, Walk& walk) {
  constexpr std::string_view kDefs = "#/$defs/";
  const std::string name(ref.starts_with(kDefs) ? ref.substr(kDefs.size()) : ref);
  const Value* def = walk.defs != nullptr && ref.starts_with(kDefs) ? walk.defs->Find(name) : nullptr;
  if (def == nullptr) return Object();
  const bool again = std::find(walk.open.begin(), walk.open.end(), name) != walk.open.end();
  if (again || static_cast<int>(walk.open.size()) >= kInlineDepth) {
    Value out = Object();
    if (def->IsObject()) {
      if (const Value* type = def->Find("type")) out.Set("type", *type);
    }
    const std::string title = def->IsObject() && def->Find("title") != nullptr ? def->Find("title")->String() : name;
    Describe(out, "A " + title + (again ? ", as described where it encloses this" : "") +
                      " (nested too deep to spell out here; give it as JSON)");
    return out;
  }
  walk.open.push_back(name);
  Value out = Portable(*def, walk);
  walk.open.pop_back();
  return out;
}

Value Portable(const Value& schema, Walk& walk) {
  if (!schema.IsObject()) return schema;
  Value out = Object();
  std::vector<Value> choices;
  bool hasChoice = false;
  std::string words;
  for (const auto& [key, value] : schema.members) {
    if (key == "$defs" || key == "definitions") continue;
    if (key == "$ref") {
      Value inlined = Inline(value.String(), walk);
      // The reference's own keywords (its description) stand beside the definition's.
      for (auto& [k, v] : inlined.members) {
        if (k == "description" && out.Find(k) != nullptr) continue;
        if (out.Find(k) == nullptr) out.Set(k, std::move(v));
      }
      continue;
    }
    if (key == "anyOf" || key == "oneOf") {
      hasChoice = true;
      for (const Value& b : value.items) choices.push_back(Portable(b, walk));
      continue;
    }
    if (key == "format") {
      words += (words.empty() ? "" : " ") + ("Format: " + value.String() + ".");
      continue;
    }
    if (key == "const") {
      words += (words.empty() ? "" : " ") + ("Always " + value.text + ".");
      if (schema.Find("type") == nullptr) out.Set("type", StringValue(JsonTypeOf(value.text)));
      continue;
    }
    if (key == "propertyNames") {
      const Value names = Portable(value, walk);
      // Keys are strings whatever it says; only more than that is worth the words.
      if (const std::string keys = Summary(names); keys != "string") {
        words += (words.empty() ? "" : " ") + ("Keys: " + keys + ".");
      }
      continue;
    }
    if (key == "additionalProperties" && value.IsObject()) {
      Value values = Portable(value, walk);
      if (walk.strict) {
        out.Set(kValuesMark, std::move(values));
        continue;
      }
      if (!values.members.empty()) words += (words.empty() ? "" : " ") + ("Each value: " + Summary(values) + ".");
      continue;
    }
    if (IsSchemaMap(key) && value.IsObject()) {
      Value map = Object();
      for (const auto& [name, sub] : value.members) map.members.emplace_back(name, Portable(sub, walk));
      out.Set(key, std::move(map));
    } else if (IsSchemaKey(key)) {
      out.Set(key, Portable(value, walk));
    } else if (IsSchemaList(key) && value.kind == Value::Kind::kArray) {
      Value list = Array();
      for (const Value& sub : value.items) list.items.push_back(Portable(sub, walk));
      out.Set(key, std::move(list));
    } else {
      out.Set(key, value);
    }
  }
  if (hasChoice) {
    std::vector<const Value*> branches;
    for (const Value& c : choices) branches.push_back(&c);
    Value merged = Merge(branches);
    for (auto& [k, v] : merged.members) {
      if (out.Find(k) == nullptr) out.Set(k, std::move(v));
    }
    const std::string choice = ChoiceWords(branches);
    Describe(out, choice);
    // A kind or null: the kind's own words stay.
    for (const Value* b : branches) {
      const Value* d = b->IsObject() && choice.empty() ? b->Find("description") : nullptr;
      if (d != nullptr && d != out.Find("description")) Describe(out, d->String());
    }
  }
  Describe(out, words);
  return out;
}


// ---- the strict form ----

void AddNull(Value& schema) {
  std::vector<std::string> types = Types(schema);
  if (types.empty() || std::find(types.begin(), types.end(), "null") != types.end()) return;
  types.push_back("null");
  SetTypes(schema, types);
  if (Value* values = schema.Find("enum"); values != nullptr && values->kind == Value::Kind::kArray) {
    values->items.push_back(Scalar("null"));
  }
}

bool HasType(const Value& schema, std::string_view type) {
  const std::vector<std::string> types = Types(schema);
  return std::find(types.begin(), types.end(), type) != types.end();
}

// The bounds and patterns a strict host takes no keyword for, in words.
void BoundsInWords(Value& schema) {
  struct Bound {
    std::string_view key, words;
  };
  constexpr Bound kBounds[] = {{"minimum", "At least "},         {"maximum", "At most "},
                               {"exclusiveMinimum", "More than "}, {"exclusiveMaximum", "Less than "},
                               {"multipleOf", "A multiple of "},   {"minLength", "At least this many characters: "},
                               {"maxLength", "At most this many characters: "},
                               {"minItems", "At least this many items: "},
                               {"maxItems", "At most this many items: "},
                               {"minProperties", "At least this many members: "},
                               {"maxProperties", "At most this many members: "},
                               {"pattern", "Matches the pattern "}};
  std::string words;
  for (const Bound& b : kBounds) {
    if (std::optional<Value> v = schema.Take(b.key)) words += (words.empty() ? "" : " ") + std::string(b.words) + v->text + ".";
  }
  Describe(schema, words);
}

void Close(Value& schema);

// A map as a list of {key, value}: what a strict host can close.
void MapAsList(Value& schema, Value values) {
  Close(values);
  const bool nullable = HasType(schema, "null");
  Value pair = Object();
  Value props = Object();
  Value key = Object();
  key.Set("type", StringValue("string"));
  props.Set("key", std::move(key));
  props.Set("value", std::move(values));
  pair.Set("type", StringValue("object"));
  pair.Set("properties", std::move(props));
  pair.Set("required", Read(json::Document::Parse(R"(["key","value"])")->root()));
  pair.Set("additionalProperties", Scalar("false"));
  Value out = Object();
  SetTypes(out, nullable ? std::vector<std::string>{"array", "null"} : std::vector<std::string>{"array"});
  out.Set("items", std::move(pair));
  if (const Value* d = schema.Find("description")) out.Set("description", *d);
  Describe(out, "A map, as a list of its members: each {\"key\": its name, \"value\": its value}.");
  out.Set(kMapMark, Scalar("true"));
  schema = std::move(out);
}

// Every object closed and all its members required (an optional one taking null for being left out), a map a list
// and an object of any members its JSON text, bounds and patterns in words.
void Close(Value& schema) {
  if (!schema.IsObject()) return;
  if (std::optional<Value> values = schema.Take(kValuesMark)) {
    if (schema.Find("properties") == nullptr) return MapAsList(schema, std::move(*values));
  }
  for (auto& [key, value] : schema.members) {
    if (IsSchemaMap(key) && value.IsObject()) {
      for (auto& [name, sub] : value.members) Close(sub);
    } else if (IsSchemaKey(key)) {
      Close(value);
    } else if (IsSchemaList(key) && value.kind == Value::Kind::kArray) {
      for (Value& sub : value.items) Close(sub);
    }
  }
  BoundsInWords(schema);
  (void)schema.Take("patternProperties");
  const bool object = HasType(schema, "object") || schema.Find("properties") != nullptr;
  if (!object) return;
  Value* props = schema.Find("properties");
  if (props == nullptr || props->members.empty()) {
    std::vector<std::string> types{"string"};
    if (HasType(schema, "null")) types.push_back("null");
    (void)schema.Take("additionalProperties");
    (void)schema.Take("properties");
    (void)schema.Take("required");
    SetTypes(schema, types);
    Describe(schema, "An object of any members, written as its JSON text.");
    schema.Set(kJsonMark, Scalar("true"));
    return;
  }
  std::vector<std::string> required;
  if (const Value* r = schema.Find("required"); r != nullptr && r->kind == Value::Kind::kArray) {
    for (const Value& n : r->items) required.push_back(n.String());
  }
  Value optional = Array();
  Value all = Array();
  for (auto& [name, sub] : props->members) {
    all.items.push_back(StringValue(name));
    if (std::find(required.begin(), required.end(), name) != required.end()) continue;
    optional.items.push_back(StringValue(name));
    if (sub.IsObject()) AddNull(sub);
  }
  schema.Set("required", std::move(all));
  schema.Set("additionalProperties", Scalar("false"));
  schema.Set(kOptionalMark, std::move(optional));
}

// A call's arguments as the full form takes them, from those the strict form describes: a null of an optional member
// left out, a map's list its object again, an object's JSON text the object. Compact JSON.
std::string Back(const json::Node& given, const Value* schema);

// A map's list of {key, value} objects as the map; value: the schema of its values.
std::string MapBack(const json::Node& given, const Value* value) {
  json::Object out(kSchemaStrings);
  for (const json::Node* pair : given.items()) {
    const json::Node* k = pair->type == json::Type::Object ? pair->Find("key") : nullptr;
    const json::Node* v = pair->type == json::Type::Object ? pair->Find("value") : nullptr;
    if (k == nullptr || k->type != json::Type::String || v == nullptr) continue;
    out.Raw(k->str(), Back(*v, value));
  }
  return out.Done();
}

// An object's members but the optional ones given null, each as its property's schema takes it.
std::string ObjectBack(const json::Node& given, const Value& props, const Value* optional) {
  json::Object out(kSchemaStrings);
  for (const json::Member& m : given.members()) {
    const bool leftOut = m.value->IsNull() && optional != nullptr &&
                         std::any_of(optional->items.begin(), optional->items.end(),
                                     [&](const Value& n) { return n.String() == m.key; });
    if (!leftOut) out.Raw(m.key, Back(*m.value, props.Find(m.key)));
  }
  return out.Done();
}

std::string Back(const json::Node& given, const Value* schema) {
  if (schema != nullptr && schema->IsObject()) {
    if (schema->Find(kMapMark) != nullptr && given.type == json::Type::Array) {
      const Value* items = schema->Find("items");
      const Value* props = items != nullptr ? items->Find("properties") : nullptr;
      return MapBack(given, props != nullptr ? props->Find("value") : nullptr);
    }
    if (schema->Find(kJsonMark) != nullptr && given.type == json::Type::String) {
      auto doc = json::Document::Parse(given.str());
      if (doc && doc->root().type == json::Type::Object) return CompactText(doc->root().raw());
    }
    const Value* props = schema->Find("properties");
    if (given.type == json::Type::Object && props != nullptr) return ObjectBack(given, *props, schema->Find(kOptionalMark));
    if (const Value* items = schema->Find("items"); items != nullptr && given.type == json::Type::Array) {
      std::string out = "[";
      for (size_t i = 0; i < given.items().size(); ++i) out += (i > 0 ? "," : "") + Back(*given.items()[i], items);
      return out + "]";
    }
  }
  return CompactText(given.raw());
}

Value InForm(std::string_view schema, SchemaForm form, bool& ok) {
  auto doc = json::Document::Parse(schema);
  ok = doc && doc->root().type == json::Type::Object;
  if (!ok) return Object();
  const Value root = Read(doc->root());
  Walk walk{root.Find("$defs"), form == SchemaForm::kStrict, {}};
  Value out = Portable(root, walk);
  if (form == SchemaForm::kStrict) Close(out);
  return out;
}

}  // namespace portable_form

using portable_form::Compact;
using portable_form::Portable;
using portable_form::Read;
using portable_form::Value;
using portable_form::Walk;

std::string SchemaInForm(std::string_view schema, SchemaForm form) {
  if (form == SchemaForm::kFull) return std::string(schema);
  bool ok = false;
  Value out = portable_form::InForm(schema, form, ok);
  return ok ? Compact(out) : std::string(schema);
}

std::string DefinitionInForm(std::string_view definition, SchemaForm form) {
  if (form == SchemaForm::kFull) return std::string(definition);
  auto doc = json::Document::Parse(definition);
  if (!doc || doc->root().type != json::Type::Object) return std::string(definition);
  Value out = Read(doc->root());
  if (Value* input = out.Find("inputSchema")) {
    if (auto schema = json::Document::Parse(SchemaInForm(Compact(*input), form))) *input = Read(schema->root());
  }
  return Compact(out);
}

std::string ArgumentsInFull(std::string_view schema, const json::Node& given, SchemaForm form) {
  if (form != SchemaForm::kStrict) return portable_form::CompactText(given.raw());
  bool ok = false;
  const Value tree = portable_form::InForm(schema, form, ok);
  return portable_form::Back(given, ok ? &tree : nullptr);
}

}  // namespace vorn::mcp
