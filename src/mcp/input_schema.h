// The table of a tool's arguments, made once beside its input schema and from the same facts: for each name a call
// may give, what it is (an input of the call with its flag row, a walk's or a wait's argument, one the server sets) or
// why it is refused; and the input schema, the JSON Schema (2020-12) of the object a call's arguments make, written
// from it: its properties the keys a bulk line of the command takes, each typed as the line builder reads it.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "cmdline/command.h"
#include "json/json.h"
#include "mcp/argument_schema.h"
#include "tables/rows.h"

namespace vorn::mcp {

// The argument --on-behalf-of takes away from the tools that have it: the server sets it on every call.
inline constexpr std::string_view kOnBehalfOfArgument = "x-on-behalf-of";

// What a name a call gives is to its tool.
enum class ArgumentIs : uint8_t {
  kInput,    // a key of the command's bulk line, which the line builder reads by its flag row
  kWalk,     // a walk's argument (all-pages, max-items), read as the command line reads its flag
  kWait,     // a wait's (wait, wait-for, wait-interval, wait-timeout)
  kRefused,  // never a call's
};

// A file an input's value names: its path, and whether the call reads it whole into memory (as a body).
struct NamedFile {
  std::string_view path;
  bool whole = false;
};

// One argument of a tool: a key of the command's bulk line, or a walk's or a wait's.
struct Argument {
  std::string name;    // the long flag name ("agent-id", "body")
  std::string schema;  // its schema, compact JSON
  bool required = false;
  bool file = false;  // its value is a path the call reads, or a list of them
  ArgumentIs is = ArgumentIs::kInput;
  // How an input's value names files, as its flag declares them: a lead before a path ("@" of a body, "file:" of
  // bytes), or "" for the whole value (each item's path, of a file list).
  std::vector<std::string> fileLeads;
  bool fileList = false;
  bool body = false;  // the whole request body

  // The files value names; the refusal of one the server cannot read (standard input, which carries the protocol).
  Result<std::vector<NamedFile>> FilesIn(const json::Node& value) const;
};

// Why a call never gives a name: it means nothing to the tool; it is a credential the operation sends, or another,
// the server's to give at start; a global flag; help or the schema flag, which describe_operation stands for; a walk's
// or a wait's, of a tool whose command has no pages or no job; a flag that makes a loop; the end user, which the
// server's --on-behalf-of sets.
enum class RefusedAs : uint8_t {
  kUnknown,
  kServerSets,
  kOwnCredential,
  kCredential,
  kGlobalFlag,
  kDescription,
  kNoPages,
  kNoJob,
  kLoopFlag,
};

// What the table says of one name.
struct ArgumentRole {
  ArgumentIs is = ArgumentIs::kRefused;
  RefusedAs why = RefusedAs::kUnknown;  // a refused name's reason
  bool serverSets = false;              // the server sets it on every call when started with --on-behalf-of
  int argument = -1;                    // its row of the arguments, when the tool takes it
};

// A tool's arguments in the order the command's flags are listed, the definitions the schemas name ("$defs", a
// compact JSON object; empty when there are none), and what every name a call may give is.
struct InputSchema {
  std::vector<Argument> arguments;
  std::string defs;
  std::map<std::string, ArgumentRole, std::less<>> roles;
  std::string tool;  // the tool's name, as refusals give it

  // The role of a name: one lookup; a name the table does not hold is refused as unknown.
  const ArgumentRole& Role(std::string_view name) const;
  // The refusal of a name a call gave, none when the call may give it; endUserSet: the server sets the end user
  // (--on-behalf-of) on every call. A refused name's reason, or an unknown argument with the nearest the tool takes.
  Error Refusal(std::string_view name, const ArgumentRole& role, bool endUserSet) const;
};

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
