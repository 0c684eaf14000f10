// The cutting of an error object to --max-answer: its strings cut at any depth until it fits, a text the object
// quotes twice kept once, and the result always JSON.
#include "mcp/fit.h"

#include <gtest/gtest.h>

#include <string>

#include "json/json.h"

namespace vorn::mcp {
namespace {

TEST(FitObject, CutsStringsAtAnyDepthUntilTheObjectFits) {
  struct Case {
    size_t message;  // bytes of the gateway's message
    uint64_t most;
  };
  const Case kCases[] = {{900, 1024}, {30000, 1024}, {60000, 1024}, {60000, 200}, {5000, 4096}};
  for (const Case& c : kCases) {
    const std::string x(c.message, 'x');
    const std::string object = R"({"error":{"message":")" + x + R"(","type":"server_error"},"error_type":"server_error",)" +
                               R"("hints":["retry"],"message":")" + x + R"(","status_code":500})";
    const auto fit = FitObject(object, c.most);
    ASSERT_TRUE(fit.has_value()) << c.message;
    EXPECT_LE(fit->size(), c.most) << c.message << " " << c.most;
    auto doc = json::Document::Parse(*fit);
    ASSERT_TRUE(doc) << *fit;
    const json::Node* error = doc->root().Find("error");
    ASSERT_NE(error, nullptr);
    ASSERT_EQ(error->type, json::Type::Object) << *fit;
    EXPECT_NE(doc->root().Find("status_code"), nullptr);
  }
  EXPECT_FALSE(FitObject(R"({"a":"b"})", 1024).has_value());
  EXPECT_FALSE(FitObject(std::string(2000, ' ') + "[]", 1024).has_value());
}

TEST(FitObject, CutsOnACharactersBoundary) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "é";
  EXPECT_EQ(CutAt(text, 7).size(), 6u);
  const auto fit = FitObject(R"({"a":")" + text + R"("})", 101);
  ASSERT_TRUE(fit);
  EXPECT_EQ(*fit, R"({"a":")" + text.substr(0, 92) + R"("})");
}

}  // namespace
}  // namespace vorn::mcp
