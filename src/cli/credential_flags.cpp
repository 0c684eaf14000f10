// The credential flags of the whole command tree, as its tables declare them (the global security flags, each
// operation's own security fields, the fields the model marks secret): what the parser judges a word by.
#include <algorithm>
#include <map>

#include "cli/cli.h"
#include "flagutil/credential_names.h"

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

Result<flagutil::TreeCredentialFlags> ListTreeCredentialFlags() {
  auto root = NewRootCommand();
  if (!root) return Fail(root.error());
  std::map<std::string, std::pair<bool, bool>> seen;
  CollectFlagNames(**root, seen);
  if (Error err = (*root)->BuildError()) return Fail(err);
  flagutil::TreeCredentialFlags out;
  for (const auto& [name, marks] : seen) {
    if (!marks.first) continue;
    (marks.second ? out.somewhere : out.everywhere).push_back(name);
  }
  return out;
}

}  // namespace vorn::cli
