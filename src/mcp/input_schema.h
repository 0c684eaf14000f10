// The input schema of a tool: the JSON Schema (2020-12) of the object a call's arguments make, its properties the
// keys a bulk line of the command takes, each typed as the line builder reads it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cmdline/command.h"
#include "tables/rows.h"

namespace vorn::mcp {

// One argument of a tool: a key of the command's bulk line.
struct Argument {
  std::string name;    // the long flag name ("agent-id", "body")
  std::string schema;  // its schema, compact JSON
  bool required = false;
  bool file = false;  // its value is a path the call reads, or a list of them
};

// A tool's arguments in the order the command's flags are listed, and the definitions the schemas name ("$defs", a
// compact JSON object; empty when there are none).
struct InputSchema {
  std::vector<Argument> arguments;
  std::string defs;
};

// A walk's arguments, on the tools whose command's pages can be walked (all-pages, max-items): a walk stops at
// max-items items, this many unless the call says otherwise, and never takes more than the most.
inline constexpr int64_t kMaxItemsDefault = 1000;
inline constexpr int64_t kMaxItemsMost = 10000;
// A wait's arguments, on the tools whose command can wait for its job (wait, wait-for, wait-interval,
// wait-timeout): a wait ends within this unless the call says otherwise, under the 60 s a client waits for an answer.
inline constexpr std::string_view kWaitTimeoutDefault = "50s";

// Whether a name is a walk's argument, or a wait's: the loop flags a tool call takes where its command can walk or
// wait (a bulk run's flags never are arguments).
bool IsWalkArgument(std::string_view name);
bool IsWaitArgument(std::string_view name);

// The command tree the schemas read the commands' flags from: the program's own, handed in before the first schema is
// made (the server's start does).
void UseCommandTree(cmdline::Command& root);

// The input schema of the command at words (the command path below the program), made once on first use and kept;
// an empty one before a tree was handed in.
const InputSchema& CommandInputSchema(const cli::CommandDesc& command, std::span<const std::string> words);

// The schema as a tool definition holds it, compact JSON: an object of the arguments, hidden ones left out.
std::string InputSchemaText(const InputSchema& schema, std::span<const std::string_view> hidden = {});

}  // namespace vorn::mcp
