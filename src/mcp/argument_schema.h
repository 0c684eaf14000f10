// One argument's schema in a tool's input schema: an input typed as the line builder reads its flag (a JSON flag by
// its field's schema, `body` by the body's stored schema), described by its help or by where it goes, and a walk's or
// a wait's argument as the tool server takes its flag.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cmdline/command.h"
#include "json/json.h"
#include "mcp/tools.h"
#include "sdk/utils/descriptor.h"
#include "tables/rows.h"

namespace vorn::mcp {

// A walk's arguments, on the tools whose command's pages can be walked (all-pages, max-items): a walk stops at
// max-items items, this many unless the call says otherwise, and never takes more than the most.
inline constexpr int64_t kMaxItemsDefault = 1000;
inline constexpr int64_t kMaxItemsMost = 10000;
// A wait's arguments, on the tools whose command can wait for its job (wait, wait-for, wait-interval,
// wait-timeout): a wait ends within this unless the call says otherwise, under the 60 s a client waits for an answer.
inline constexpr std::string_view kWaitTimeoutDefault = "50s";

// Keys and strings of a schema as the stored schemas hold them: <, > and & escaped.
inline constexpr json::WriteOptions kSchemaStrings{};

// What the schemas of one command's arguments read: its operation, the request's body field, the stored body schema's
// root (none without one), and whether a schema written names its definitions.
struct SchemaFacts {
  const sdk::utils::OperationDesc* op = nullptr;
  std::string_view bodyField;
  const json::Node* body = nullptr;
  bool usesDefs = false;
};

// What an input's schema says of it: the schema, compact JSON; whether it is required; whether its value is a path
// the call reads, or a list of them; whether it is the whole request body.
struct InputArgumentSchema {
  std::string schema;
  bool required = false;
  bool file = false;
  bool body = false;
};

// An input's argument: its schema as the line builder takes the flag (the body whole, or a member's row), with what
// its key names and where it goes, and whether it is required. hasBody: the operation takes its body as a flag;
// bodyArgument: the command has that flag, which then stands in for its members' rows. tool: the command's tool,
// for what a key names.
InputArgumentSchema InputArgument(const cmdline::Flag& flag, const flagutil::FlagMeta* row, bool hasBody, bool bodyArgument,
                       const Tool* tool, const cli::CommandDesc& desc, SchemaFacts& facts);

// The schema of a walk's or a wait's argument, as the tool server takes it: the command line's flag, with the
// server's own default and bound where a call must end in time.
std::string LoopArgumentSchema(const cmdline::Flag& flag);

// The definitions of the stored body schema whose root is body, as the root of a tool's schema holds them ("$defs"'s
// object); empty when it has none.
std::string DefinitionsOf(const json::Node& body);

// The field a dotted path of declared names reaches from a record, through optional and nullable wrappers.
const sdk::utils::ResolvedField* FieldAt(const sdk::utils::TypeDesc* type, std::string_view path);

}  // namespace vorn::mcp
