// The credential flags of the whole command tree, as its tables declare them (the global security flags, each
// operation's own security fields, the fields the model marks secret): what the parser judges a word by.
#include <algorithm>
#include <map>
#include <mutex>

#include "cli/cli.h"

namespace vorn::cli {

namespace {

void CollectFlagNames(cmdline::Command& cmd, std::map<std::string, std::pair<bool, bool>>& seen) {
  cmd.MergePersistentFlags();
  for (const cmdline::Flag* f : cmd.Flags().Flags()) {
    auto& [credential, ordinary] = seen[f->name];
    (f->credential ? credential : ordinary) = true;
  }
  for (cmdline::Command* child : cmd.Commands()) CollectFlagNames(*child, seen);
}

}  // namespace

TreeCredentialFlags ListTreeCredentialFlags() {
  TreeCredentialFlags out;
  auto root = NewRootCommand();
  if (!root) return out;
  std::map<std::string, std::pair<bool, bool>> seen;
  CollectFlagNames(**root, seen);
  for (const auto& [name, marks] : seen) {
    if (!marks.first) continue;
    (marks.second ? out.somewhere : out.everywhere).push_back(name);
  }
  return out;
}

const TreeCredentialFlags& TreeCredentials() {
  // Built from a tree of its own, once, and only when a word names a flag its command does not hold.
  static const TreeCredentialFlags* flags = new TreeCredentialFlags(ListTreeCredentialFlags());
  return *flags;
}

bool IsTreeCredentialFlag(std::string_view name) {
  const std::vector<std::string>& names = TreeCredentials().everywhere;
  return std::binary_search(names.begin(), names.end(), name);
}

}  // namespace vorn::cli
