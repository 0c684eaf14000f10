// The explorer's command tree built from a parser tree, and the fuzzy search over it.
#include "explorer/tree.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fixture.h"

namespace vorn::explorer {
namespace {

using testing::fixtureRoot;

// Turns the nodes into plain names, so that one comparison checks both which children exist and
// their order.
std::vector<std::string> names(const std::vector<CommandNode>& nodes) {
  std::vector<std::string> out;
  for (const auto& n : nodes) out.push_back(n.Name);
  return out;
}

// The result refers into n, so the tree has to outlive it.
const CommandNode& child(const CommandNode& n, std::string_view name) {
  auto it = std::find_if(n.Children.begin(), n.Children.end(), [&](const auto& c) { return c.Name == name; });
  EXPECT_NE(it, n.Children.end()) << name;
  return *it;
}

TEST(BuildNode, KeepsOnlyPickableCommandsGroupsFirstThenByName) {
  auto root = fixtureRoot();
  CommandNode tree = buildNode(*root);
  EXPECT_EQ(tree.Name, "vorn");
  EXPECT_EQ(tree.FullPath, "vorn");
  EXPECT_TRUE(tree.IsGroup);
  EXPECT_TRUE(tree.Flags.empty());
  // Sorting by name applies separately to groups and leaves. Here shelf and status come last as
  // leaves, and within agents the group versions stands before create-agent despite its name.
  EXPECT_EQ(names(tree.Children), (std::vector<std::string>{"agents", "auth", "shelf", "status"}));
  const CommandNode& agents = child(tree, "agents");
  EXPECT_EQ(names(agents.Children), (std::vector<std::string>{"versions", "create-agent", "get", "list"}));
  EXPECT_EQ(names(child(tree, "auth").Children), (std::vector<std::string>{"login", "logout"}));
  const CommandNode& get = child(agents, "get");
  // The root keeps its own name as its path, while everything below it drops that first word.
  EXPECT_EQ(get.FullPath, "agents get");
  EXPECT_EQ(get.Description, "Get an agent");
  EXPECT_EQ(get.LongDesc, "Fetch one agent by its identifier.");
  EXPECT_EQ(get.Example, "  vorn agents get --agent-id a1\n");
  EXPECT_FALSE(get.IsGroup);
  EXPECT_EQ(child(child(agents, "versions"), "list").FullPath, "agents versions list");
}

TEST(BuildNode, GroupWithOnlyHiddenChildrenBecomesLeafWithItsFlags) {
  auto root = fixtureRoot();
  CommandNode tree = buildNode(*root);
  const CommandNode& shelf = child(tree, "shelf");
  // None of its children can be picked, so there is nothing to open. It is then treated as a leaf,
  // and as one it carries its flags, whereas the root, a group, has an empty list.
  EXPECT_FALSE(shelf.IsGroup);
  EXPECT_TRUE(shelf.Children.empty());
  ASSERT_EQ(shelf.Flags.size(), 1u);
  EXPECT_EQ(shelf.Flags[0].Name, "color");
  EXPECT_EQ(shelf.Flags[0].Default, "blue");
}

TEST(ExtractFlags, OwnFlagsInNameOrderWithoutInheritedOnes) {
  auto root = fixtureRoot();
  cmdline::Command* get = root->Find({"agents", "get"}).command;
  ASSERT_NE(get, nullptr);
  std::vector<FlagInfo> flags = extractFlags(*get);
  struct Want {
    std::string name, type, description;
    bool required;
  };
  const Want kWant[] = {
      {"agent-id", "string", "[required]", true},
      {"verbose", "bool", "More detail", false},
      {"x-on-behalf-of", "string", "Optional external end-user identifier", false},
  };
  // The loop below indexes both lists by the same number, so a difference in size has to stop the
  // test here.
  ASSERT_EQ(flags.size(), std::size(kWant));
  for (size_t i = 0; i < flags.size(); ++i) {
    EXPECT_EQ(flags[i].Name, kWant[i].name);
    EXPECT_EQ(flags[i].Type, kWant[i].type);
    EXPECT_EQ(flags[i].Description, kWant[i].description);
    EXPECT_EQ(flags[i].Required, kWant[i].required) << flags[i].Name;
  }
  std::vector<FlagInfo> list = extractFlags(*root->Find({"agents", "list"}).command);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Type, "int64");
  // The default is kept as text, even for a number.
  EXPECT_EQ(list[0].Default, "20");
}

TEST(TrimRootPath, DropsTheFirstWordOnly) {
  struct Case {
    std::string in, want;
  };
  // A text without a space has nothing after its first word and comes back unchanged, as does an
  // empty one.
  const Case kCases[] = {{"vorn", "vorn"}, {"vorn agents", "agents"}, {"vorn agents get", "agents get"}, {"", ""}};
  for (const auto& c : kCases) EXPECT_EQ(trimRootPath(c.in), c.want) << c.in;
}

TEST(FuzzyScore, SubstringAndSubsequenceScores) {
  struct Case {
    std::string text, query;
    int want;
  };
  // For the query "agent" a match at the start of the text earns 120, one after a separator 115
  // and one within a word 100. Then 50 is added and the length of the text taken off, so
  // "create-agent" gets 50 + 115 - 12 = 153. Zero means no match. In the text of 302 characters
  // the length would push the score below zero, so a real hit is held at 1.
  const Case kCases[] = {
      {"agents", "agents", 174},
      {"create-agent", "agent", 153},
      {"list-agents", "lag", 29},
      {"delete", "dlt", 20},
      {"abc", "abd", 0},
      {"abc", "", 0},
      {std::string(150, 'x') + "in" + std::string(150, 'y'), "xiny", 1},
      {"agents agent", "agent", 50 + 120 - 12},  // only the first occurrence counts
      {"x.agent", "agent", 50 + 115 - 7},
      {"xagent", "agent", 50 + 100 - 6},
  };
  for (const auto& c : kCases) EXPECT_EQ(fuzzyScore(c.text, c.query), c.want) << c.text << " / " << c.query;
}

// Gives -1 when the breadcrumb isn't among the results, a value that no hit has, since hits score
// at least 1.
int scoreOf(const std::vector<SearchResult>& results, std::string_view crumb) {
  for (const auto& r : results) {
    if (r.Breadcrumb == crumb) return r.Score;
  }
  return -1;
}

TEST(SearchTree, RanksBestFirstWithBreadcrumbs) {
  auto root = fixtureRoot();
  CommandNode tree = buildNode(*root);
  std::vector<SearchResult> results = SearchTree(tree, "agents");
  ASSERT_FALSE(results.empty());
  EXPECT_EQ(results[0].Breadcrumb, "agents");
  // This is 10 more than the 174 that fuzzyScore gives for the same name and query.
  EXPECT_EQ(results[0].Score, 184);
  EXPECT_TRUE(results[0].Node.IsGroup);
  // The result carries the children of its group, which the explorer needs to open the group
  // straight from the results.
  EXPECT_EQ(results[0].Node.Children.size(), 4u);
  // With > as the order, equal neighbours pass and only a score that rises along the list fails.
  EXPECT_TRUE(
      std::is_sorted(results.begin(), results.end(), [](const auto& a, const auto& b) { return a.Score > b.Score; }));
  // The group matched and so do descendants (through their short help).
  EXPECT_GT(scoreOf(results, "agents > list"), 0);
  EXPECT_GT(scoreOf(results, "agents > versions"), 0);
  // The letters must appear in order, and "create-agent" has no s after its t.
  EXPECT_EQ(scoreOf(results, "agents > create-agent"), -1);

  // Case must change neither the hits nor their scores.
  std::vector<SearchResult> upper = SearchTree(tree, "AGENTS");
  ASSERT_EQ(upper.size(), results.size());
  for (size_t i = 0; i < upper.size(); ++i) EXPECT_EQ(upper[i].Score, results[i].Score);
}

TEST(SearchTree, DeepLeafAloneWithItsBreadcrumb) {
  auto root = fixtureRoot();
  // The tree is a temporary that is gone before the results are read, so a result must not refer
  // into it.
  std::vector<SearchResult> results = SearchTree(buildNode(*root), "versions of");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].Breadcrumb, "agents > versions > list");
  EXPECT_EQ(results[0].Node.FullPath, "agents versions list");
}

TEST(SearchTree, EmptyQueryAndExcludedCommandsFindNothing) {
  auto root = fixtureRoot();
  CommandNode tree = buildNode(*root);
  EXPECT_TRUE(SearchTree(tree, "").empty());
  for (const char* q : {"configure", "whoami", "version", "explore", "completion", "help", "internal", "secret"}) {
    // A query such as "help" may still match other commands loosely, so the check is that no hit
    // is an excluded command, not that there are no hits. The names internal and secret are
    // compared directly.
    for (const auto& r : SearchTree(tree, q)) {
      EXPECT_FALSE(IsExcludedCommand(r.Node.Name)) << q << " found " << r.Breadcrumb;
      EXPECT_NE(r.Node.Name, "internal");
      EXPECT_NE(r.Node.Name, "secret");
    }
  }
}

// The Ä and the Ω are outside ASCII, so a conversion byte by byte would leave them as they are.
TEST(LowerText, FullUnicode) { EXPECT_EQ(LowerText("ÄGENT Ωmega"), "ägent ωmega"); }

}  // namespace
}  // namespace vorn::explorer
