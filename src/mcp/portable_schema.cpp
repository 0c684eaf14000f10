// The portable form of an input schema: the full schema read into a tree that can be changed, each keyword the
// common subset lacks replaced by what it allows plus words, and written back compact.
#include "mcp/portable_schema.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "json/json.h"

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

Value Scalar(std::string text) { return Value{Value::Kind::kScalar, std::move(text), {}, {}}; }
Value StringValue(std::string_view s) { return Scalar(json::QuoteString(s)); }
Value Object() { return Value{Value::Kind::kObject, {}, {}, {}}; }
Value Array() { return Value{Value::Kind::kArray, {}, {}, {}}; }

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
  std::string text;
  (void)json::AppendCompact(text, node.raw());
  return Scalar(std::move(text));
}

void Write(std::string& out, const Value& v) {
  switch (v.kind) {
    case Value::Kind::kScalar:
      out += v.text;
      return;
    case Value::Kind::kArray:
      out += '[';
      for (size_t i = 0; i < v.items.size(); ++i) {
        if (i > 0) out += ',';
        Write(out, v.items[i]);
      }
      out += ']';
      return;
    case Value::Kind::kObject:
      out += '{';
      for (size_t i = 0; i < v.members.size(); ++i) {
        if (i > 0) out += ',';
        json::AppendString(out, v.members[i].first);
        out += ':';
        Write(out, v.members[i].second);
      }
      out += '}';
      return;
  }
}

std::string Compact(const Value& v) {
  std::string out;
  Write(out, v);
  return out;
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
      const Value values = Portable(value, walk);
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

}  // namespace portable_form

using portable_form::Compact;
using portable_form::Portable;
using portable_form::Read;
using portable_form::Value;
using portable_form::Walk;

std::string SchemaInForm(std::string_view schema, SchemaForm form) {
  if (form == SchemaForm::kFull) return std::string(schema);
  auto doc = json::Document::Parse(schema);
  if (!doc || doc->root().type != json::Type::Object) return std::string(schema);
  const Value root = Read(doc->root());
  Walk walk{root.Find("$defs"), {}};
  return Compact(Portable(root, walk));
}

}  // namespace vorn::mcp
