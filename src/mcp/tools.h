// The gateway's operations as tools of the tool server: every operation command in table order with its tool name,
// its words and group, and its kind; and the ways a server offers them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/rows.h"

namespace vorn::mcp {

// A tool's kind is its operation's, as the calls layer resolves it for its command: never kByMethod. kCompute computes
// an answer and keeps nothing on the gateway; it sends without --allow-writes, and is sent once, as a write is.
using cli::OperationKind;
std::string_view KindName(OperationKind);  // "read", "write", "idempotent write", "destructive", "compute"

struct Tool {
  std::string name;                // "agents_get", "llm_vector-stores_create-file"
  std::vector<std::string> words;  // the command path below the program: {"agents", "get"}
  std::string group;               // dotted group path: "agents", "llm.batches"
  const cli::CommandDesc* command = nullptr;
  OperationKind kind = OperationKind::kRead;
};

// Every operation command that may be a tool, in table order (registration order, depth first), never the local
// commands. Built once, on first use.
std::span<const Tool> AllTools();

// The ways a server offers its operations, for what its hints and "Next:" lines name: a tool listed is called by its
// own name, one that only call_operation reaches through it, and one reached by neither not at all. A default one
// offers every tool as its own (a definition made for no server in particular).
class Offered {
 public:
  Offered() = default;
  Offered(std::span<const Tool* const> listed, std::span<const Tool* const> reachable);
  // "llm_batches_get", or "call_operation with operation llm_batches_get"; empty: not offered.
  std::string Named(const Tool& tool) const;
  // The call of the tool with arguments (a JSON object's compact text): "llm_batches_get {...}", or
  // "call_operation {"operation":"llm_batches_get","arguments":{...}}"; empty: not offered.
  std::string Call(const Tool& tool, std::string_view arguments) const;

 private:
  bool Listed(const Tool& tool) const;   // offered as a tool of its own
  bool Reached(const Tool& tool) const;  // called through call_operation
  bool all_ = true;
  std::vector<const Tool*> listed_, reachable_;  // in address order, for a binary search
};

}  // namespace vorn::mcp
