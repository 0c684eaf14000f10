// The tool of a name, for tests that start from one.
#pragma once

#include <algorithm>
#include <span>
#include <string_view>

#include "mcp/tools.h"

namespace vorn::mcp {

inline const Tool* ToolNamed(std::string_view name) {
  const std::span<const Tool> all = AllTools();
  const auto found = std::find_if(all.begin(), all.end(), [&](const Tool& t) { return t.name == name; });
  return found != all.end() ? &*found : nullptr;
}

}  // namespace vorn::mcp
