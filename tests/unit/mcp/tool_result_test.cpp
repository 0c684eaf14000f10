// Tests of a tool call's result as every path writes it: its blocks in order, structure only when given, isError.
#include "mcp/tool_result.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn::mcp {
namespace {

TEST(ToolResultTest, BlocksThenStructureThenIsError) {
  struct Case {
    // Owns its text, because the builder each case starts from is a temporary that is gone before
    // the loop compares; the wanted side can be a view since it points at literals.
    std::string got;
    std::string_view want;
  };
  // With no block added, content is still written, as an empty array. The same {"k":1} goes in
  // escaped as a text block but unquoted, as an object, under structuredContent; the "<" of a<b
  // stays unescaped.
  const Case cases[] = {
      {ToolResult().Done(false), R"({"content":[],"isError":false})"},
      {ToolResult().Text("a<b").Done(true), R"({"content":[{"type":"text","text":"a<b"}],"isError":true})"},
      {ToolResult().Text("{\"k\":1}").Text("[note]").Structured(R"({"k":1})").Done(false),
       R"({"content":[{"type":"text","text":"{\"k\":1}"},{"type":"text","text":"[note]"}],)"
       R"("structuredContent":{"k":1},"isError":false})"},
      {ToolResult().Text("written").Link("file:///r/x-1.json", "x-1.json", "application/json", 12).Done(false),
       R"({"content":[{"type":"text","text":"written"},{"type":"resource_link","uri":"file:///r/x-1.json",)"
       R"("name":"x-1.json","mimeType":"application/json","size":12}],"isError":false})"},
      {TextResult("t", true), R"({"content":[{"type":"text","text":"t"}],"isError":true})"},
      {TextResult("{}", false, "{}"),
       R"({"content":[{"type":"text","text":"{}"}],"structuredContent":{},"isError":false})"},
  };
  // Compares the exact text, so member order and spacing count too, not just the JSON value.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
}  // namespace vorn::mcp
