// Walks of the command tree that several of the tree's tests share.
#pragma once

#include <vector>

#include "cli/cli.h"
#include "tables/rows.h"

namespace vorn::cli {

// Every command of a group and of its subgroups, the group's own first.
inline void CollectCommands(const GroupDesc& g, std::vector<const CommandDesc*>& out) {
  for (const CommandDesc& c : g.Commands) out.push_back(&c);
  for (const GroupDesc* sub : Subgroups(g)) CollectCommands(*sub, out);
}

}  // namespace vorn::cli
