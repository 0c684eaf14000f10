// The portable form of the input schemas: over every tool and the meta-tools, nothing the common subset refuses is
// left (references, definitions, choices of kinds, formats, constants, key schemas, schema-valued
// additionalProperties, recursion); then each rewrite on a small schema, and the full form as written.
#include "mcp/portable_schema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/json.h"
#include "mcp/catalogue.h"
#include "mcp/input_schema.h"
#include "mcp/tools.h"

namespace vorn::mcp {
namespace {

constexpr std::string_view kRefused[] = {"$ref",  "$defs",         "definitions", "anyOf",
                                         "oneOf", "format",        "const",       "propertyNames"};

// Every keyword of the subset's refusals under a schema, as paths; property names are names, not keywords.
void Refusals(const json::Node& s, const std::string& path, std::vector<std::string>& out) {
  if (s.type != json::Type::Object) return;
  for (const json::Member& m : s.members()) {
    for (std::string_view k : kRefused) {
      if (m.key == k) out.push_back(path + "/" + std::string(k));
    }
    const std::string at = path + "/" + std::string(m.key);
    if (m.key == "properties" || m.key == "patternProperties" || m.key == "dependentSchemas") {
      for (const json::Member& p : m.value->members()) Refusals(*p.value, at + "/" + std::string(p.key), out);
    } else if (m.key == "additionalProperties") {
      if (m.value->type != json::Type::Bool) out.push_back(at + " (a schema)");
    } else if (m.key == "items" || m.key == "not" || m.key == "if" || m.key == "then" || m.key == "else" ||
               m.key == "contains" || m.key == "unevaluatedProperties" || m.key == "unevaluatedItems") {
      Refusals(*m.value, at, out);
    } else if ((m.key == "allOf" || m.key == "prefixItems") && m.value->type == json::Type::Array) {
      for (size_t i = 0; i < m.value->items().size(); ++i) {
        Refusals(*m.value->items()[i], at + "/" + std::to_string(i), out);
      }
    }
  }
}

bool HasType(const json::Node& s, std::string_view type) {
  const json::Node* t = s.Find("type");
  if (t == nullptr) return false;
  if (t->type == json::Type::String) return t->str() == type;
  for (const json::Node* each : t->items()) {
    if (each->str() == type) return true;
  }
  return false;
}

// The strict subset's refusals besides: an object open to other members, or with a member not required; a pattern or
// a bound as a keyword.
void StrictRefusals(const json::Node& s, const std::string& path, std::vector<std::string>& out) {
  if (s.type != json::Type::Object) return;
  const json::Node* props = s.Find("properties");
  if (HasType(s, "object") || props != nullptr) {
    const json::Node* extra = s.Find("additionalProperties");
    if (extra == nullptr || extra->raw() != "false") out.push_back(path + " is open");
    const json::Node* required = s.Find("required");
    const size_t names = props != nullptr ? props->members().size() : 0;
    if (names == 0 || required == nullptr || required->items().size() != names) out.push_back(path + " leaves out");
    for (const json::Node* n : required != nullptr ? required->items() : std::span<const json::Node* const>{}) {
      if (props == nullptr || props->Find(n->str()) == nullptr) out.push_back(path + " requires no member");
    }
  }
  for (std::string_view k : {"pattern", "minimum", "maximum", "exclusiveMinimum", "exclusiveMaximum", "minLength",
                             "maxLength", "minItems", "maxItems", "multipleOf", "patternProperties"}) {
    if (s.Find(k) != nullptr) out.push_back(path + "/" + std::string(k));
  }
  if (props != nullptr) {
    for (const json::Member& p : props->members()) StrictRefusals(*p.value, path + "/" + std::string(p.key), out);
  }
  if (const json::Node* items = s.Find("items")) StrictRefusals(*items, path + "/items", out);
}

size_t RefusedTools(SchemaForm form, std::string* first, bool strict = false) {
  std::vector<std::string> definitions = MetaToolDefinitions({}, form);
  for (const Tool& tool : AllTools()) definitions.push_back(ToolDefinition(tool, {}, {}, form));
  size_t refused = 0;
  for (const std::string& d : definitions) {
    auto doc = json::Document::Parse(d);
    EXPECT_TRUE(doc) << d.substr(0, 200);
    if (!doc) continue;
    std::vector<std::string> problems;
    Refusals(*doc->root().Find("inputSchema"), "", problems);
    if (strict) StrictRefusals(*doc->root().Find("inputSchema"), "", problems);
    if (problems.empty()) continue;
    if (refused++ == 0 && first != nullptr) *first = std::string(doc->root().Find("name")->str()) + problems[0];
  }
  return refused;
}

TEST(PortableSchema, TheSubsetRefusesNoToolAndTheFullFormStaysAsWritten) {
  std::string first;
  EXPECT_EQ(RefusedTools(SchemaForm::kPortable, &first), 0u) << first;
  // What the portable form is for: the full one holds what the subset refuses.
  EXPECT_GT(RefusedTools(SchemaForm::kFull, nullptr), 100u);
  for (const Tool& tool : AllTools()) {
    const std::string full = InputSchemaText(CommandInputSchema(*tool.command, tool.words));
    ASSERT_EQ(SchemaInForm(full, SchemaForm::kFull), full);
    auto portable = json::Document::Parse(SchemaInForm(full, SchemaForm::kPortable));
    ASSERT_TRUE(portable) << tool.name;
    // The same arguments, closed to others, with the same ones required.
    auto original = json::Document::Parse(full);
    const json::Node* props = portable->root().Find("properties");
    ASSERT_EQ(props->members().size(), original->root().Find("properties")->members().size()) << tool.name;
    const json::Node* required = original->root().Find("required");
    EXPECT_EQ(required == nullptr ? "" : required->raw(),
              portable->root().Find("required") == nullptr ? "" : portable->root().Find("required")->raw());
    EXPECT_EQ(portable->root().Find("additionalProperties")->raw(), "false");
  }
}

TEST(StrictSchema, TheStrictSubsetRefusesNoToolAndTheFullFormAlmostAll) {
  std::string first;
  EXPECT_EQ(RefusedTools(SchemaForm::kStrict, &first, true), 0u) << first;
  EXPECT_GT(RefusedTools(SchemaForm::kFull, nullptr, true), 300u);
  EXPECT_GT(RefusedTools(SchemaForm::kPortable, nullptr, true), 300u);
}

TEST(StrictSchema, ArgumentsTurnBackIntoWhatTheFullFormTakes) {
  constexpr std::string_view kSchema =
      R"({"type":"object","properties":{"id":{"type":"string"},"n":{"type":"integer","minimum":1},)"
      R"("tags":{"type":"object","additionalProperties":{"type":"integer"}},"any":{"type":"object"},)"
      R"("opt":{"anyOf":[{"type":"string"},{"type":"null"}]}},"required":["id"],"additionalProperties":false})";
  EXPECT_EQ(SchemaInForm(kSchema, SchemaForm::kStrict),
            R"({"type":"object","properties":{"id":{"type":"string"},"n":{"type":["integer","null"],)"
            R"("description":"At least 1."},"tags":{"type":["array","null"],"items":{"type":"object","properties":)"
            R"({"key":{"type":"string"},"value":{"type":"integer"}},"required":["key","value"],)"
            R"("additionalProperties":false},"description":"A map, as a list of its members: each {\"key\": its )"
            R"(name, \"value\": its value}."},"any":{"type":["string","null"],"description":"An object of any )"
            R"(members, written as its JSON text."},"opt":{"type":["string","null"]}},"required":["id","n","tags",)"
            R"("any","opt"],"additionalProperties":false})");
  struct Case {
    std::string_view given, full;
  };
  constexpr Case kCases[] = {
      {R"({"id":"a","n":null,"tags":null,"any":null,"opt":null})", R"({"id":"a"})"},
      {R"({"id":"a","n":2,"tags":[{"key":"x","value":1},{"key":"y","value":2}],"any":"{\"k\":[1]}","opt":"o"})",
       R"({"id":"a","n":2,"tags":{"x":1,"y":2},"any":{"k":[1]},"opt":"o"})"},
      // What the strict form does not describe goes on as it is, for the line builder to refuse.
      {R"({"id":null,"tags":{"x":1},"any":"not json","other":null})",
       R"({"id":null,"tags":{"x":1},"any":"not json","other":null})"},
  };
  for (const Case& c : kCases) {
    auto given = json::Document::Parse(c.given);
    ASSERT_TRUE(given);
    EXPECT_EQ(ArgumentsInFull(kSchema, given->root(), SchemaForm::kStrict), c.full) << c.given;
    EXPECT_EQ(ArgumentsInFull(kSchema, given->root(), SchemaForm::kPortable), c.given) << c.given;
  }
}

TEST(PortableSchema, EachRewrite) {
  struct Case {
    std::string_view name, full, portable;
  };
  const Case cases[] = {
      {"a reference inlined, its definitions gone",
       R"({"type":"object","properties":{"a":{"$ref":"#/$defs/A","description":"d"}},"$defs":{"A":{"type":"string"}}})",
       R"({"type":"object","properties":{"a":{"type":"string","description":"d"}}})"},
      {"a definition in itself, loosest past its first time",
       R"({"type":"object","properties":{"n":{"$ref":"#/$defs/N"}},"$defs":{"N":{"type":"object","properties":{"next":{"$ref":"#/$defs/N"}}}}})",
       R"j({"type":"object","properties":{"n":{"type":"object","properties":{"next":{"type":"object","description":"A N, as described where it encloses this (nested too deep to spell out here; give it as JSON)"}}}}})j"},
      {"a kind or null",
       R"({"anyOf":[{"type":"integer","description":"n"},{"type":"null"}]})",
       R"({"type":["integer","null"],"description":"n"})"},
      {"a choice of kinds, its loosest with the choices described",
       R"({"anyOf":[{"type":"integer"},{"type":"string"}],"description":"x"})",
       R"({"description":"x. One of: integer; string.","type":["integer","string"]})"},
      {"variants of an object, their members merged",
       R"({"oneOf":[{"type":"object","properties":{"k":{"const":"a"},"x":{"type":"string"}},"required":["k","x"]},{"type":"object","properties":{"k":{"const":"b"}},"required":["k"]}]})",
       R"({"type":"object","properties":{"k":{"type":"string","description":"Always \"a\". Or: Always \"b\"."},"x":{"type":"string"}},"required":["k"],"description":"One of: object of k, x; object of k."})"},
      {"a format and a constant in words",
       R"({"type":"string","format":"date-time"})", R"({"type":"string","description":"Format: date-time."})"},
      {"a map's values in words",
       R"({"type":"object","additionalProperties":{"type":"integer"},"propertyNames":{"type":"string"}})",
       R"({"type":"object","description":"Each value: integer."})"},
      {"no object: as it is", "true", "true"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SchemaInForm(c.full, SchemaForm::kPortable), c.portable) << c.name;
    EXPECT_EQ(SchemaInForm(c.full, SchemaForm::kFull), c.full) << c.name;
  }
}

}  // namespace
}  // namespace vorn::mcp
