// The whole command tree builds from its tables: every group's commands, with no build error, and none of
// them before something asks for them.
#include <gtest/gtest.h>

#include "cli/cli.h"
#include "cli/rows.h"
#include "cmdline/command.h"

namespace vorn::cli {
namespace {

size_t CountRunnable(cmdline::Command& cmd) {
  size_t n = cmd.Runnable() ? 1 : 0;
  for (cmdline::Command* c : cmd.Commands()) n += CountRunnable(*c);
  return n;
}

TEST(CommandTreeTest, EveryGroupBuilds) {
  auto root = NewRootCommand();
  ASSERT_TRUE(root) << root.error().Text();
  for (const GroupDesc* group : CommandGroups()) {
    cmdline::Command* found = nullptr;
    for (cmdline::Command* c : (*root)->BuiltCommands()) {
      if (c->Name() == group->Name) found = c;
    }
    ASSERT_NE(found, nullptr) << group->Name;
    EXPECT_TRUE(found->BuiltCommands().empty()) << group->Name << " was built before anything asked for it";
  }
  (*root)->BuildAll();
  EXPECT_FALSE((*root)->BuildError()) << (*root)->BuildError().Text();
  EXPECT_GT(CountRunnable(**root), CommandGroups().size() * 2);
}

}  // namespace
}  // namespace vorn::cli
