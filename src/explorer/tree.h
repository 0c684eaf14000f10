// The explorer's own copy of the command tree (only what it shows, only what may be picked) and the
// ranked fuzzy search over it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cmdline/command.h"

namespace vorn::explorer {

struct FlagInfo {
  std::string Name;
  std::string Description;
  std::string Type;
  bool Required = false;
  std::string Default;
};

// One command, owning its shown sub-commands.
struct CommandNode {
  std::string Name;
  std::string FullPath;  // the path below the root ("agents get"); the root's own name for the root
  std::string Description;
  std::string LongDesc;
  std::string Example;
  std::vector<FlagInfo> Flags;  // leaves only
  std::vector<CommandNode> Children;
  bool IsGroup = false;
};

struct SearchResult {
  CommandNode Node;
  std::string Breadcrumb;  // "agents > get"
  int Score = 0;
};

// Commands that make no sense to pick from the explorer; left out at every depth with their subtrees.
bool IsExcludedCommand(std::string_view name);

// The shown subtree of cmd: hidden and excluded sub-commands left out, groups before leaves, each by name.
CommandNode buildNode(cmdline::Command& cmd);
// The command's own visible flags in name order; inherited (global) flags are left out.
std::vector<FlagInfo> extractFlags(cmdline::Command& cmd);
// The path without its first word: "vorn agents get" gives "agents get"; a single word stays.
std::string trimRootPath(std::string_view path);

// Every node below root whose name or short help matches query (case-insensitively), best first.
std::vector<SearchResult> SearchTree(const CommandNode& root, std::string_view query);
// Scores node's descendants for the lowered query and appends the hits to results, pre-order.
void searchRecursive(const CommandNode& node, std::string_view query, const std::string& breadcrumb,
                     std::vector<SearchResult>& results);
// Score of text for query, both already lower-cased; 0 means no match.
int fuzzyScore(std::string_view text, std::string_view query);

// Full Unicode lower-casing, one rune for one rune, from the width library's tables: unlike utf8::ToLowerRunes it
// does not depend on the C library's locales being installed.
std::string LowerText(std::string_view s);

}  // namespace vorn::explorer
