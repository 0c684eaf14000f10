// Children built on first use: a run builds only what it names, every way of asking for the children
// builds them once, the root's build hooks see every command a builder adds, and a failing builder stops
// the run that needed it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/gofmt.h"
#include "cmdline/command.h"

namespace vorn::cmdline {
namespace {

struct LazyTree {
  std::unique_ptr<Command> root = std::make_unique<Command>("vorn", "Gateway client");
  int builds = 0;
  std::vector<std::string> hooked;
  std::vector<std::string> ran;
  std::ostringstream out, err;
  Command* group = nullptr;

  explicit LazyTree(bool failing = false) {
    root->SetOut(&out);
    root->SetErr(&err);
    root->SetSilenceErrors(true);
    root->SetSilenceUsage(true);
    auto leaf = std::make_unique<Command>("version", "Print the version");
    leaf->SetRunE([this](Command& c, const Args&) {
      ran.push_back(c.CommandPath());
      return Error();
    });
    root->AddCommand(std::move(leaf));
    auto agents = std::make_unique<Command>("agents", "Manage agents");
    agents->SetRunE([](Command& c, const Args&) { return c.Help(); });
    agents->SetLazyCommands([this, failing](Command& self) -> Error {
      ++builds;
      for (const char* name : {"list", "get"}) {
        auto op = std::make_unique<Command>(name, std::string("Op ") + name);
        op->Flags().String("agent-id", "", "", "The agent");
        op->SetRunE([this](Command& c, const Args&) {
          ran.push_back(c.CommandPath());
          return Error();
        });
        self.AddCommand(std::move(op));
      }
      if (failing) return Errorf("init agents: bad flag table");
      return Error();
    });
    group = root->AddCommand(std::move(agents));
    root->AddBuildHook([this](Command& c) { hooked.push_back(c.CommandPath()); });
  }

  Error Run(Args args) {
    root->SetArgs(std::move(args));
    return root->Execute();
  }
};

TEST(LazyCommandsTest, ARunBuildsOnlyTheGroupItNames) {
  LazyTree t;
  EXPECT_TRUE(t.group->HasSubCommands());
  EXPECT_TRUE(t.group->BuiltCommands().empty());

  ASSERT_FALSE(t.Run({"version"}));
  EXPECT_EQ(t.builds, 0);
  ASSERT_FALSE(t.Run({"--help"}));
  EXPECT_EQ(t.builds, 0) << "the root's listing needs only the group's own name and help";
  EXPECT_NE(t.out.str().find("agents"), std::string::npos);

  ASSERT_FALSE(t.Run({"agents", "get", "--agent-id", "x"}));
  EXPECT_EQ(t.builds, 1);
  EXPECT_EQ(t.ran, (std::vector<std::string>{"vorn version", "vorn agents get"}));
  EXPECT_EQ(t.hooked, (std::vector<std::string>{"vorn agents list", "vorn agents get"}));

  // Later lookups find what was built and never build again.
  ASSERT_FALSE(t.Run({"agents", "list"}));
  EXPECT_EQ(t.group->Commands().size(), 2u);
  t.root->BuildAll();
  EXPECT_EQ(t.builds, 1);
  EXPECT_EQ(t.hooked.size(), 2u);
}

TEST(LazyCommandsTest, EveryWayOfAskingBuilds) {
  struct Case {
    const char* name;
    std::function<void(LazyTree&)> ask;
  };
  const Case kCases[] = {
      {"listing", [](LazyTree& t) { (void)t.group->Commands(); }},
      {"help topics", [](LazyTree& t) { (void)t.group->HasHelpSubCommands(); }},
      {"group help",
       [](LazyTree& t) {
         (void)t.Run({"agents", "--help"});
       }},
      {"help command",
       [](LazyTree& t) {
         (void)t.Run({"help", "agents", "get"});
       }},
      {"completion",
       [](LazyTree& t) {
         (void)CompletionResponse(*t.root, {"agents", "g"});
       }},
      {"whole tree", [](LazyTree& t) { t.root->BuildAll(); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    LazyTree t;
    c.ask(t);
    EXPECT_EQ(t.builds, 1);
    EXPECT_EQ(t.hooked, (std::vector<std::string>{"vorn agents list", "vorn agents get"}));
  }
  LazyTree t;
  EXPECT_EQ(CompletionResponse(*t.root, {"agents", "g"}), "get\tOp get\n:4\n");
}

TEST(LazyCommandsTest, AFailingBuilderStopsTheRunThatNeedsIt) {
  LazyTree t(/*failing=*/true);
  ASSERT_FALSE(t.Run({"version"})) << "a group nobody named is never built";
  Error err = t.Run({"agents", "get"});
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Text(), "init agents: bad flag table");
  EXPECT_EQ(t.ran, (std::vector<std::string>{"vorn version"}));
  EXPECT_EQ(t.group->BuildError().Text(), "init agents: bad flag table");
}

TEST(LazyCommandsTest, DroppedChildrenAreBuiltAgainWhenAskedFor) {
  LazyTree t;
  EXPECT_FALSE(t.group->DropBuiltCommands());  // nothing built yet
  ASSERT_EQ(t.group->Commands().size(), 2u);
  EXPECT_TRUE(t.group->DropBuiltCommands());
  EXPECT_TRUE(t.group->BuiltCommands().empty());
  EXPECT_TRUE(t.group->HasSubCommands());
  EXPECT_FALSE(t.root->DropBuiltCommands());  // its children were not built lazily
  EXPECT_FALSE(t.Run({"agents", "get", "--agent-id", "a1"}));
  EXPECT_EQ(t.builds, 2);
  EXPECT_EQ(t.ran, std::vector<std::string>{"vorn agents get"});
  // The build hooks ran again for the rebuilt commands.
  EXPECT_EQ(std::count(t.hooked.begin(), t.hooked.end(), "vorn agents get"), 2);
}

}  // namespace
}  // namespace vorn::cmdline

namespace vorn::cmdline {
namespace {

// Groups known by their words only: each is made when a run names it.
class Groups final : public PendingCommands {
 public:
  static constexpr std::string_view kBetaAliases[] = {"b"};
  mutable std::vector<size_t> built;
  size_t Count() const override { return 3; }
  std::string_view Name(size_t i) const override {
    static constexpr std::string_view kNames[] = {"alpha", "beta", "a-very-long-group-name"};
    return kNames[i];
  }
  std::span<const std::string_view> Aliases(size_t i) const override {
    if (i == 1) return kBetaAliases;
    return {};
  }
  std::string_view Short(size_t i) const override { return i == 0 ? "First" : i == 1 ? "Second" : "Third"; }
  Error Build(Command& parent, size_t i) const override {
    built.push_back(i);
    auto group = std::make_unique<Command>(Name(i), Short(i));
    group->SetAliases({Aliases(i).begin(), Aliases(i).end()});
    group->SetRunE([](Command& c, const Args&) { return c.Help(); });
    auto leaf = std::make_unique<Command>("get", "Get one");
    leaf->SetRunE([](Command&, const Args&) { return Error(); });
    group->AddCommand(std::move(leaf));
    parent.AddCommand(std::move(group));
    return Error();
  }
};

struct PendingTree {
  Groups groups;
  std::unique_ptr<Command> root = std::make_unique<Command>("vorn", "Gateway client");
  std::vector<std::string> hooked;
  std::ostringstream out, err;

  PendingTree() {
    root->SetOut(&out);
    root->SetErr(&err);
    root->SetSilenceErrors(true);
    root->SetSilenceUsage(true);
    auto leaf = std::make_unique<Command>("version", "Print the version");
    leaf->SetRunE([](Command&, const Args&) { return Error(); });
    root->AddCommand(std::move(leaf));
    root->SetPendingCommands(&groups);
    root->AddBuildHook([this](Command& c) { hooked.push_back(c.CommandPath()); });
  }
  Error Run(Args args) {
    root->SetArgs(std::move(args));
    return root->Execute();
  }
};

TEST(PendingCommandsTest, ARunBuildsOnlyTheChildItNames) {
  PendingTree t;
  EXPECT_TRUE(t.root->HasSubCommands());
  ASSERT_FALSE(t.Run({"b", "get"}));
  EXPECT_EQ(t.groups.built, (std::vector<size_t>{1}));
  EXPECT_EQ(t.hooked, (std::vector<std::string>{"vorn beta"}));
  EXPECT_EQ(t.root->FindChild("beta"), t.root->FindChild("b")) << "built once, found by name and alias";
  EXPECT_EQ(t.groups.built.size(), 1u);
  EXPECT_EQ(t.root->FindChild("gamma"), nullptr);
  EXPECT_EQ(t.groups.built.size(), 1u) << "an unknown word builds nothing";
}

TEST(PendingCommandsTest, TheListingShowsUnbuiltChildrenInOrderWithOnePadding) {
  PendingTree t;
  ASSERT_NE(t.root->FindChild("alpha"), nullptr);
  ASSERT_FALSE(t.Run({"--help"}));
  EXPECT_EQ(t.groups.built, (std::vector<size_t>{0})) << "the listing needs only words and short help";
  const std::string help = t.out.str();
  const std::string pad(22 - 5, ' ');
  EXPECT_NE(help.find("  a-very-long-group-name Third\n  alpha" + pad + " First\n  beta"), std::string::npos) << help;
  EXPECT_NE(help.find("  version" + std::string(22 - 7, ' ') + " Print the version"), std::string::npos) << help;
}

TEST(PendingCommandsTest, AskingForTheChildrenBuildsEveryOneOnce) {
  PendingTree t;
  ASSERT_NE(t.root->FindChild("beta"), nullptr);
  std::vector<std::string> names;
  for (const Command* c : t.root->Commands()) names.emplace_back(c->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"a-very-long-group-name", "alpha", "beta", "version"}));
  EXPECT_EQ(t.groups.built, (std::vector<size_t>{1, 0, 2}));
  t.root->BuildAll();
  EXPECT_EQ(t.groups.built.size(), 3u);
  EXPECT_EQ(t.hooked.size(), 3u);
}

// A help topic beside groups still to be built: the root's help lists it without building a group, its path padded
// among the topics alone, and the topic's help is its text with nothing after it.
TEST(PendingCommandsTest, AHelpTopicIsListedWithoutBuildingAGroupAndShowsItsTextAlone) {
  PendingTree t;
  auto topic = std::make_unique<Command>("lines", "How lines are read");
  topic->SetLong("Lines are read one by one.\n\n");
  t.root->AddCommand(std::move(topic));
  t.root->InitDefaultHelpCmd();
  ASSERT_NE(t.root->FindChild("a-very-long-group-name"), nullptr);
  ASSERT_FALSE(t.Run({"--help"}));
  EXPECT_EQ(t.groups.built, (std::vector<size_t>{2}));
  const std::string help = t.out.str();
  EXPECT_NE(help.find("\n\nAdditional help topics:\n  vorn lines  How lines are read\n\nUse \"vorn [command] --help\""),
            std::string::npos)
      << help;
  EXPECT_EQ(help.find("  lines "), std::string::npos) << "a topic is no command to run";
  for (const Args& args : {Args{"help", "lines"}, Args{"lines"}, Args{"lines", "--help"}}) {
    t.out.str({});
    ASSERT_FALSE(t.Run(args));
    EXPECT_EQ(t.out.str(), "Lines are read one by one.\n") << args.back();
  }
}

}  // namespace
}  // namespace vorn::cmdline
