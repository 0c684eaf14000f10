// A tool call's result as the protocol writes it, made in this one place by every path that ends a call: its content
// blocks in order, the structure beside them, and whether it is an error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/ordered.h"

namespace vorn::mcp {

// {"content":[BLOCK,...],"structuredContent":OBJECT,"isError":BOOL}, structuredContent only when given.
class ToolResult {
 public:
  // A text block.
  ToolResult& Text(std::string_view text);
  // A resource_link block: the file at uri (a file: URI), named name, of mimeType and size bytes.
  ToolResult& Link(std::string_view uri, std::string_view name, std::string_view mimeType, uint64_t size);
  // The structure of the result, a compact JSON object.
  ToolResult& Structured(std::string_view object);
  // The result's text; the result is spent.
  std::string Done(bool isError);

 private:
  json::List content_;
  std::optional<std::string> structured_;
};

// A tools/call result, compact JSON: one text block, structure when given, isError.
std::string TextResult(std::string_view text, bool isError, std::optional<std::string_view> structured = std::nullopt);

// Whether a result ToolResult wrote is an error: its last member says so.
bool IsErrorResult(std::string_view result);

}  // namespace vorn::mcp
