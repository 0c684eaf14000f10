// The operation rows a command group of the tree points at, for the SDK tests that walk every operation of a
// group the way the program reaches them: through its commands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sdk/utils/operation.h"
#include "tables/rows.h"

namespace vorn::testing {

// The words of a registered group from the root ("auth cluster"); empty for a group not in the list.
inline std::string GroupPath(const cli::GroupDesc& group) {
  for (const cli::GroupRegistration& r : cli::GroupRegistrations()) {
    if (r.Group != &group) continue;
    if (r.Parent == nullptr) return std::string(group.Name);
    return GroupPath(*r.Parent) + " " + std::string(group.Name);
  }
  return {};
}

// The rows of the commands of the registered group at path, in the order its table lists them; those of the groups
// nested in it are not among them. Empty for a path no group has.
inline std::vector<const sdk::utils::OperationDesc*> GroupOperations(std::string_view path) {
  std::vector<const sdk::utils::OperationDesc*> out;
  for (const cli::GroupRegistration& r : cli::GroupRegistrations()) {
    if (GroupPath(*r.Group) != path) continue;
    for (const cli::CommandDesc& c : r.Group->Commands) {
      if (c.Operation != nullptr) out.push_back(c.Operation);
    }
  }
  return out;
}

}  // namespace vorn::testing
