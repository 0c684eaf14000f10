// The tool server's settings as the command line read and checked them at its start: what the command line hands the
// tool server, which runs its calls on this layer too.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "calls/wait.h"

namespace vorn::calls {

// The server's flags, each checked.
// --schemas: the tools' input schemas as written, in the subset the stricter model APIs take, or in that subset
// with every object closed and every member required.
enum class SchemaForm { kFull, kPortable, kStrict };

struct ToolServerFlags {
  std::vector<std::string> toolsets;  // --toolsets, split at its commas
  std::vector<std::string> tools;     // --tools, in order
  bool all = false;
  bool allowWrites = false;
  bool allowDestructive = false;
  // --allow-writes=TOOLSETS, --allow-destructive=TOOLSETS: only there; empty: everywhere.
  std::vector<std::string> writeToolsets;
  std::vector<std::string> destructiveToolsets;
  // --confirm-destructive, --confirm-writes: what those allowances hold back is asked about through the host.
  bool confirmDestructive = false;
  bool confirmWrites = false;
  bool readOnly = false;
  std::string onBehalfOf;  // empty: not given
  // --files-root as given and as the system resolves it (a directory); both empty when not given.
  std::string filesRoot;
  std::string filesRootReal;
  int inFlight = 8;
  uint64_t maxAnswer = uint64_t{1} << 20;
  int pageSize = 0;  // 0: every tool on one page
  SchemaForm schemas = SchemaForm::kFull;
  // The credentials of the operations that send their own (the tables' security fields), by the flag that gave
  // each at start ("analytics-capture-key"); secrets, never shown.
  std::map<std::string, std::string, std::less<>> operationCredentials;
  // The run's flags a way to wait again repeats (a profile, a server, headers, the output form): the command line's.
  std::vector<HintFlag> hintFlags;
  std::string version;  // the program's, as `vorn version` says it
};

}  // namespace vorn::calls
