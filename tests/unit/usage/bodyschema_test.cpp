// The body-schema tables: lookup and printing, and the form every stored schema must have.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "json/json.h"
#include "usage/usage.h"

namespace vorn::usage {
namespace {

constexpr std::string_view kDraft = "https://json-schema.org/draft/2020-12/schema";

// Fixture rows shaped like a group's table (sorted by operation id).
constexpr BodySchema kFixtureSchemas[] = {
    {"addFixtureTeamMember",
     R"({"$schema":"https://json-schema.org/draft/2020-12/schema","properties":{"userId":{"minLength":1,"type":"string"}},"required":["userId"],"type":"object"})"},
    {"createFixtureAgent",
     R"({"$defs":{"AgentCreate":{"properties":{"name":{"description":"\u003cname\u003e \u0026 more","type":"string"}},"type":"object"}},"$ref":"#/$defs/AgentCreate","$schema":"https://json-schema.org/draft/2020-12/schema"})"},
};

class BodySchemas : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterBodySchemasForTest(kFixtureSchemas); }
};

// The canonical text of a JSON document: compact, members sorted by key, <, > and & escaped.
Result<std::string> Canonical(const json::Node& n) {
  switch (n.type) {
    case json::Type::Object: {
      std::vector<std::pair<std::string, std::string>> members;
      for (const json::Member& m : n.members()) {
        auto v = Canonical(*m.value);
        if (!v) return v;
        members.emplace_back(std::string(m.key), std::move(*v));
      }
      return json::WriteObject(std::move(members));
    }
    case json::Type::Array: {
      std::vector<std::string> items;
      for (const json::Node* item : n.items()) {
        auto v = Canonical(*item);
        if (!v) return v;
        items.push_back(std::move(*v));
      }
      return json::WriteArray(items);
    }
    case json::Type::String:
      return json::QuoteString(n.str());
    default:
      return std::string(n.raw());
  }
}

Result<std::string> Canonical(std::string_view text) {
  auto doc = json::Document::Parse(text);
  if (!doc) return Fail(doc.error());
  return Canonical(doc->root());
}

TEST_F(BodySchemas, EmitWritesTheSchemaAndOneLineFeed) {
  std::ostringstream out;
  EXPECT_FALSE(EmitBodySchema(out, "addFixtureTeamMember"));
  EXPECT_EQ(out.str(), std::string(kFixtureSchemas[0].Schema) + "\n");
  EXPECT_EQ(FindBodySchema("createFixtureAgent"), kFixtureSchemas[1].Schema);

  std::ostringstream none;
  Error err = EmitBodySchema(none, "getAgent");
  EXPECT_EQ(err.Text(), "no request body schema for getAgent");
  EXPECT_EQ(none.str(), "");

  std::ostringstream broken;
  broken.setstate(std::ios::badbit);
  EXPECT_TRUE(EmitBodySchema(broken, "addFixtureTeamMember"));
}

TEST_F(BodySchemas, EveryTableIsSortedAndEveryIdUnique) {
  std::set<std::string_view> seen;
  for (std::span<const BodySchema> table : AllBodySchemaTables()) {
    for (size_t i = 0; i < table.size(); ++i) {
      if (i > 0) {
        EXPECT_LT(table[i - 1].OperationID, table[i].OperationID);
      }
      EXPECT_TRUE(seen.insert(table[i].OperationID).second) << table[i].OperationID;
      EXPECT_EQ(FindBodySchema(table[i].OperationID), table[i].Schema) << table[i].OperationID;
    }
  }
}

TEST_F(BodySchemas, EveryStoredSchemaIsCanonicalDraft202012) {
  for (std::span<const BodySchema> table : AllBodySchemaTables()) {
    for (const BodySchema& row : table) {
      auto doc = json::Document::Parse(row.Schema);
      ASSERT_TRUE(doc) << row.OperationID << ": " << doc.error().Text();
      const json::Node* draft = doc->root().Find("$schema");
      ASSERT_NE(draft, nullptr) << row.OperationID;
      EXPECT_EQ(draft->str(), kDraft) << row.OperationID;
      auto canonical = Canonical(doc->root());
      ASSERT_TRUE(canonical) << row.OperationID;
      EXPECT_EQ(*canonical, row.Schema) << row.OperationID;
    }
  }
}

TEST(CanonicalSchemaCheck, RejectsEveryOtherForm) {
  const std::string_view kNotCanonical[] = {
      R"({"type":"object","properties":{}})",
      R"({"properties": {},"type":"object"})",
      R"({"description":"<b>"})",
      R"({"description":"a&b"})",
      R"({"enum":["\u0061"]})",
      R"({"a":1,"a":2})",
  };
  for (std::string_view text : kNotCanonical) {
    auto canonical = Canonical(text);
    ASSERT_TRUE(canonical) << text;
    EXPECT_NE(*canonical, text);
  }
  EXPECT_EQ(*Canonical(R"({"maximum":1e+21,"minimum":-0.5})"), R"({"maximum":1e+21,"minimum":-0.5})");
}

}  // namespace
}  // namespace vorn::usage
