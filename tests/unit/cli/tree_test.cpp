// The whole command tree builds from its tables: every group's commands, with no build error, and none of
// them before something asks for them.
#include <gtest/gtest.h>

#include "api/agents/model.h"
#include "cli/cli.h"
#include "cli/group.h"
#include "cmdline/command.h"
#include "tables/rows.h"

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
    for (cmdline::Command* c : (*root)->BuiltCommands()) {
      if (c->Name() != group->Name) continue;
      // Only a group given local commands at start-up (auth login) exists already, without its table's commands.
      EXPECT_EQ(group->Name, "auth") << group->Name << " was built before anything asked for it";
      for (const cmdline::Command* built : c->BuiltCommands()) {
        for (const CommandDesc& cmd : group->Commands) {
          EXPECT_NE(built->Name(), cmd.Name) << group->Name << " was built before anything asked for it";
        }
        for (const GroupDesc* sub : Subgroups(*group)) {
          EXPECT_NE(built->Name(), sub->Name) << group->Name << " was built before anything asked for it";
        }
      }
    }
  }
  // Naming a group builds that group alone, and none of its commands yet.
  const GroupDesc& first = *CommandGroups().front();
  const size_t builtBefore = (*root)->BuiltCommands().size();
  cmdline::Command* found = (*root)->FindChild(first.Name);
  ASSERT_NE(found, nullptr) << first.Name;
  EXPECT_TRUE(found->BuiltCommands().empty()) << first.Name;
  EXPECT_EQ((*root)->BuiltCommands().size(), builtBefore + 1);
  for (const GroupDesc* group : CommandGroups()) {
    for (std::string_view alias : group->Aliases) EXPECT_NE((*root)->FindChild(alias), nullptr) << alias;
  }
  (*root)->BuildAll();
  EXPECT_FALSE((*root)->BuildError()) << (*root)->BuildError().Text();
  EXPECT_GT(CountRunnable(**root), CommandGroups().size() * 2);
}

// A run names one command of a group: that command is built with its flags, its siblings are not, and the group's
// listing still names them all.
TEST(CommandTreeTest, NamingACommandBuildsItAlone) {
  auto root = NewRootCommand();
  ASSERT_TRUE(root) << root.error().Text();
  auto found = (*root)->Find({"agents", "get"});
  ASSERT_FALSE(found.error) << found.error.Text();
  ASSERT_NE(found.command, nullptr);
  cmdline::Command* group = found.command->Parent();
  ASSERT_EQ(group->BuiltCommands().size(), 1u);
  EXPECT_EQ(group->BuiltCommands().front(), found.command);
  EXPECT_NE(found.command->Flags().Lookup("agent-id"), nullptr);
  const std::string usage = group->UsageText();
  const GroupDesc* agents = nullptr;
  for (const GroupDesc* g : CommandGroups()) {
    if (g->Name == "agents") agents = g;
  }
  ASSERT_NE(agents, nullptr);
  for (const CommandDesc& cmd : agents->Commands) {
    EXPECT_NE(usage.find("\n  " + std::string(cmd.Name) + " "), std::string::npos) << cmd.Name;
  }
  EXPECT_EQ(group->BuiltCommands().size(), 1u) << "the listing built the commands it lists";
  // A walk of the tree builds the rest, once each.
  const size_t all = group->Commands().size();
  EXPECT_GT(all, 1u);
  EXPECT_TRUE(group->DropBuiltCommands());
  EXPECT_TRUE(group->BuiltCommands().empty());
  EXPECT_EQ(group->Commands().size(), all);
  EXPECT_FALSE((*root)->BuildError()) << (*root)->BuildError().Text();
}

// A group nested in another is built with its parent's commands and reached through both words.
constexpr CommandDesc kInnerCommands[] = {{.Name = "get", .Short = "Get", .Operation = &sdk::operations::kGetAgent}};
constexpr GroupDesc kInner = {.Name = "inner", .Short = "Inner", .Commands = kInnerCommands};
constexpr const GroupDesc* kSubgroups[] = {&kInner};
constexpr CommandDesc kOuterCommands[] = {
    {.Name = "list", .Short = "List", .Operation = &sdk::operations::kListAgents}};
constexpr GroupDesc kOuter = {.Name = "outer", .Short = "Outer", .Commands = kOuterCommands, .Subgroups = kSubgroups};

TEST(CommandTreeTest, NestedGroupsBuildWithTheirParent) {
  cmdline::Command root("vorn", "");
  ASSERT_FALSE(InitGroup(root, kOuter));
  auto found = root.Find({"outer", "inner", "get"});
  ASSERT_FALSE(found.error) << found.error.Text();
  EXPECT_EQ(found.command->CommandPath(), "vorn outer inner get");
  EXPECT_EQ(*found.command->Annotation("mintforge_operation"), "getAgent");
  EXPECT_FALSE(root.BuildError());
}

}  // namespace

namespace fixtures::widgets {
extern const GroupDesc kGroup;
namespace parts {
extern const GroupDesc kGroup;
}  // namespace parts
}  // namespace fixtures::widgets

namespace {

// A new group is its folder of data (tests/unit/cli/fixture/widgets/, its nested group in a folder inside) and one
// registration row each: nothing else names it.
constexpr GroupRegistration kFixtureGroups[] = {
    {nullptr, &fixtures::widgets::kGroup, 2},
    {&fixtures::widgets::kGroup, &fixtures::widgets::parts::kGroup, 1},
};

TEST(CommandTreeTest, AGroupIsItsFolderAndItsRegistrationRow) {
  cmdline::Command root("vorn", "");
  // As the root attaches its groups: each root group of the list, which finds its nested ones in the same list.
  for (const GroupRegistration& r : kFixtureGroups) {
    if (r.Parent == nullptr) {
      ASSERT_FALSE(InitGroup(root, *r.Group, kFixtureGroups)) << r.Group->Name;
    }
  }
  auto get = root.Find({"widgets", "get"});
  ASSERT_FALSE(get.error) << get.error.Text();
  EXPECT_EQ(*get.command->Annotation("mintforge_operation"), "getWidget");
  EXPECT_EQ(get.command->Long(), "Get a widget");  // the long help is the short one unless stated
  const cmdline::Flag* id = get.command->Flags().Lookup("widget-id");
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(id->usage, "[required]");
  ASSERT_NE(id->Annotation("mintforge:required"), nullptr);

  auto list = root.Find({"widgets", "parts", "list"});
  ASSERT_FALSE(list.error) << list.error.Text();
  const cmdline::Flag* limit = list.command->Flags().Lookup("limit");
  ASSERT_NE(limit, nullptr);
  EXPECT_EQ(limit->TypeName(), "int64");
  EXPECT_EQ(limit->defValue, "20");  // the field's default
  EXPECT_EQ(limit->usage, "integer value");
  const cmdline::Flag* size = list.command->Flags().Lookup("size");
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->usage, "Parts of this size only (options: small, large)");
  const auto* values = size->Annotation("mintforge:prompt-values");
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(*values, (std::vector<std::string>{"small", "large"}));
  root.BuildAll();
  EXPECT_FALSE(root.BuildError()) << root.BuildError().Text();
}

}  // namespace
}  // namespace vorn::cli
