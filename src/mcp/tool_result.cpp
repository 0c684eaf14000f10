// A tool call's result, written with the ordered writer.
#include "mcp/tool_result.h"

namespace vorn::mcp {

ToolResult& ToolResult::Text(std::string_view text) {
  content_.Add(json::Object().String("type", "text").String("text", text));
  return *this;
}

ToolResult& ToolResult::Link(std::string_view uri, std::string_view name, std::string_view mimeType, uint64_t size) {
  content_.Add(json::Object()
                   .String("type", "resource_link")
                   .String("uri", uri)
                   .String("name", name)
                   .String("mimeType", mimeType)
                   .Int("size", static_cast<int64_t>(size)));
  return *this;
}

ToolResult& ToolResult::Structured(std::string_view object) {
  structured_ = std::string(object);
  return *this;
}

std::string ToolResult::Done(bool isError) {
  json::Object result;
  result.Add("content", std::move(content_));
  if (structured_) result.Raw("structuredContent", *structured_);
  return result.Bool("isError", isError).Done();
}

bool IsErrorResult(std::string_view result) { return result.ends_with(R"("isError":true})"); }

std::string TextResult(std::string_view text, bool isError, std::optional<std::string_view> structured) {
  ToolResult result;
  result.Text(text);
  if (structured) result.Structured(*structured);
  return result.Done(isError);
}

}  // namespace vorn::mcp
