// Printing a request body's schema, and the canonical form the stored schemas are checked against.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/canonical_json.h"
#include "usage/usage.h"

namespace vorn::usage {
namespace {

using testsupport::Canonical;

TEST(BodySchemas, EmitWritesTheSchemaAndOneLineFeed) {
  constexpr std::string_view kSchema =
      R"({"$schema":"https://json-schema.org/draft/2020-12/schema","properties":{"userId":{"minLength":1,"type":"string"}},"required":["userId"],"type":"object"})";
  std::ostringstream out;
  EXPECT_FALSE(EmitBodySchema(out, kSchema));
  EXPECT_EQ(out.str(), std::string(kSchema) + "\n");

  std::ostringstream broken;
  broken.setstate(std::ios::badbit);
  EXPECT_TRUE(EmitBodySchema(broken, kSchema));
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
