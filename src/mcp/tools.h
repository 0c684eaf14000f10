// The gateway's operations as tools of the tool server: every operation command in table order with its tool name,
// its words and group, and its kind.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/rows.h"

namespace vorn::mcp {

// kCompute: computes an answer and keeps nothing on the gateway (cli::OperationKind::kCompute); it sends without
// --allow-writes, and is sent once, as a write is.
enum class ToolKind : uint8_t { kRead, kWrite, kIdempotentWrite, kDestructive, kCompute };
std::string_view KindName(ToolKind);  // "read", "write", "idempotent write", "destructive", "compute"

struct Tool {
  std::string name;                // "agents_get", "llm_vector-stores_create-file"
  std::vector<std::string> words;  // the command path below the program: {"agents", "get"}
  std::string group;               // dotted group path: "agents", "llm.batches"
  const cli::CommandDesc* command = nullptr;
  ToolKind kind = ToolKind::kRead;
};

// Every operation command that may be a tool, in table order (registration order, depth first), never the local
// commands. Built once, on first use.
std::span<const Tool> AllTools();

}  // namespace vorn::mcp
