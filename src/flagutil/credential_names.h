// The names of the flags that hold a credential on some command of the tree, which the parser judges a word by and a
// hint must pass to be pasted back: listed at build time from the tree and handed in by the program, or listed once a
// process by the tree's own lister when none were.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace vorn::flagutil {

// Those that are an ordinary flag of no command (a credential word everywhere), and those that are one of another
// command (--value: a credential word only where it holds one), in name order.
struct TreeCredentialFlags {
  std::vector<std::string> everywhere;
  std::vector<std::string> somewhere;
};
// The same two lists as the build wrote them: the program hands them in before its run, so that no run derives them.
struct BuiltCredentialFlags {
  std::span<const std::string_view> everywhere;
  std::span<const std::string_view> somewhere;
};
void SetBuiltCredentialFlags(BuiltCredentialFlags flags);
// What lists them when the build's lists were not handed in: a walk of a tree built whole, which the tree installs
// when it is built.
using CredentialLister = Result<TreeCredentialFlags> (*)();
void SetCredentialLister(CredentialLister lister);

// The lists: the build's, else the lister's, listed once (none before a lister is installed).
const TreeCredentialFlags& TreeCredentials();
// Every flag that holds a credential on some command (everywhere and somewhere together), in name order.
const std::vector<std::string>& TableCredentialNames();
// Whether name is a credential word on every command (TreeCredentials().everywhere).
bool IsTreeCredentialFlag(std::string_view name);

}  // namespace vorn::flagutil
