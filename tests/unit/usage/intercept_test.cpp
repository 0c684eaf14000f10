// The usage interceptor on a whole tree: --usage answers on every command and skips every hook, without it
// the commands run what they ran before; required-flag marks are lifted and restored around a usage run.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "unit/usage/fixture.h"
#include "usage/usage.h"

namespace vorn::usage {
namespace {

using testing::BuildTree;

// Runs Intercept over fresh trees and checks what they print and which functions run. A test
// builds a tree, sets its own hooks or argument checks, calls Intercept and then passes argument
// lists to Execute; what is set before Intercept is what it gets to see. Results are read from the
// Outcome, from the hooks and annotations left on the commands, and from Tree::ran. Where one tree
// runs again after a usage run, the test first sets the flag back to false.
struct Outcome {
  Error err;
  std::string out;
};

// The streams are locals, so the text is copied out before they go, and a later run on the same
// tree has to come through here to get new ones. Error output is collected but not returned.
Outcome Execute(testing::Tree& t, std::vector<std::string> args) {
  std::ostringstream out, err;
  t.root->SetOut(&out);
  t.root->SetErr(&err);
  t.root->SetArgs(std::move(args));
  Error e = t.root->Execute();
  return {e, out.str()};
}

TEST(Intercept, UsageAnswersOnEveryCommand) {
  SetProgramVersion("1.2.3");
  struct Case {
    std::vector<std::string> args;
    // The path by real names, separated by spaces, even where the arguments use an alias; empty
    // stands for the root.
    std::string path;
  };
  const Case kCases[] = {
      {{"--usage"}, ""},
      {{"help", "--usage"}, "help"},
      {{"completion", "bash", "--usage"}, "completion bash"},
      {{"ac", "list", "--usage"}, "agent-connectors list"},
      {{"agent-connectors", "list", "--usage"}, "agent-connectors list"},
      {{"agents", "--usage"}, "agents"},
  };
  for (const auto& c : kCases) {
    // A new tree for each case, so neither the flag value nor the names in ran carry over.
    auto t = BuildTree();
    Intercept(*t->root);
    Outcome r = Execute(*t, c.args);
    EXPECT_FALSE(r.err) << c.args[0] << ": " << r.err.Text();
    std::vector<std::string> words;
    // Splits the path at spaces. For "agent-connectors list" the first space is at 16, which gives
    // the first word and moves at to 17; no further space is found, so the end is clamped to 21,
    // "list" is taken, and at becomes 22 and ends the loop. An empty path gives no words.
    for (size_t at = 0; at < c.path.size();) {
      const size_t end = std::min(c.path.find(' ', at), c.path.size());
      words.push_back(c.path.substr(at, end - at));
      at = end + 1;
    }
    cmdline::Command* documented = t->root->Find(words).command;
    ASSERT_NE(documented, nullptr) << c.path;
    EXPECT_EQ(r.out, CommandEntry(*documented)) << c.path;
    EXPECT_TRUE(t->ran.empty());
  }
}

TEST(Intercept, KeepsRunFunctionsAndHooksAndSkipsHooksUnderUsage) {
  auto t = BuildTree();
  std::vector<std::string>& ran = t->ran;
  t->root->SetPersistentPreRunE([&ran](cmdline::Command& cmd, const cmdline::Args&) -> Error {
    // The hook sits on the root but is handed the command being run, hence "list" and "version" in
    // the expected names.
    ran.push_back("root pre-run for " + std::string(cmd.Name()));
    return {};
  });
  t->agentList->SetPreRun([&ran](cmdline::Command&, const cmdline::Args&) { ran.push_back("pre-run"); });
  t->agentList->SetPostRunE([&ran](cmdline::Command&, const cmdline::Args&) -> Error {
    ran.push_back("post-run");
    return NewError("post-run failed");
  });
  t->agentList->SetPersistentPostRun([&ran](cmdline::Command&, const cmdline::Args&) { ran.push_back("post"); });
  Intercept(*t->root);

  // Every hook became a failing one; the plain forms are gone.
  EXPECT_FALSE(t->agentList->PreRun());
  EXPECT_TRUE(t->agentList->PreRunE());
  EXPECT_FALSE(t->agentList->PersistentPostRun());
  EXPECT_TRUE(t->agentList->PersistentPostRunE());
  // The root had no such hook, and the interceptor does not make one up.
  EXPECT_FALSE(t->root->PersistentPostRunE());

  Outcome r = Execute(*t, {"agents", "list"});
  EXPECT_EQ(r.err.Text(), "post-run failed");
  // "post" is absent: the failing post-run ends the chain before the persistent post-run hook.
  EXPECT_EQ(ran, (std::vector<std::string>{"root pre-run for list", "pre-run", "agents list", "post-run"}));

  ran.clear();
  r = Execute(*t, {"agents", "list", "--usage"});
  // The failing post-run hook is still installed, so a clean result shows that it was skipped.
  EXPECT_FALSE(r.err);
  EXPECT_EQ(r.out, CommandEntry(*t->agentList));
  EXPECT_TRUE(ran.empty());

  // A plain run function is kept; it ran before, so it still runs.
  ran.clear();
  t->root->PersistentFlags().Lookup("usage")->SetValue("false");
  r = Execute(*t, {"version"});
  EXPECT_FALSE(r.err);
  EXPECT_EQ(ran, (std::vector<std::string>{"root pre-run for version", "version"}));
}

TEST(Intercept, GroupsWithoutRunFunctionShowHelpAndAreMarked) {
  auto t = BuildTree();
  // Has to come before Intercept, which decides on the mark while it walks the tree.
  t->agents->SetArgsCheck(cmdline::NoArgs);
  Intercept(*t->root);
  const std::string* mark = t->connectors->Annotation(kSynthesizedGroupAnnotation);
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(*mark, "true");
  // A group with an argument check, a runnable command and a leaf are not marked.
  EXPECT_EQ(t->agents->Annotation(kSynthesizedGroupAnnotation), nullptr);
  EXPECT_EQ(t->root->Annotation(kSynthesizedGroupAnnotation), nullptr);
  EXPECT_EQ(t->connectorList->Annotation(kSynthesizedGroupAnnotation), nullptr);

  EXPECT_TRUE(t->connectors->Runnable());
  Outcome r = Execute(*t, {"agent-connectors"});
  EXPECT_FALSE(r.err);
  EXPECT_NE(r.out.find("Manage agent connectors"), std::string::npos);
  EXPECT_NE(r.out.find("list"), std::string::npos);
}

TEST(Intercept, LeavesAHelpTopicATextToRead) {
  // The first list names its type because the loop deduces the element type from it; the bare
  // braces after it then convert to the same type.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"lines"}, {"lines", "--usage"}, {"help", "lines"}}) {
    auto t = BuildTree();
    auto topic = std::make_unique<cmdline::Command>("lines", "How lines are read");
    topic->SetLong("Lines are read one by one.");
    cmdline::Command* added = t->root->AddCommand(std::move(topic));
    Intercept(*t->root);
    // A run function added here would turn the topic into an ordinary command, and its long text
    // would no longer be the answer.
    EXPECT_FALSE(added->Runnable());
    EXPECT_TRUE(added->IsAdditionalHelpTopicCommand());
    Outcome r = Execute(*t, args);
    EXPECT_FALSE(r.err) << args.back();
    EXPECT_EQ(r.out, "Lines are read one by one.\n") << args.back();
  }
}

TEST(RequiredFlags, DisarmedWhileTheUsageDocumentIsPrintedAndRearmedAfter) {
  auto t = BuildTree();
  // An Error tests true on failure, so a false value here means that the mark was set.
  ASSERT_FALSE(t->connectorList->Flags().SetAnnotation("id", cmdline::kRequiredFlagAnnotation, {"true"}));
  Intercept(*t->root);
  // What the command error handling installs after the interceptor: lift the marks in the pre-run step under
  // --usage, and put them back after the run function.
  cmdline::Command& list = *t->connectorList;
  // Taken before the replacement and captured by value; looking it up inside the new hook would
  // find that hook itself and recurse. It may be empty, hence the check before the call.
  cmdline::RunEFunc preRun = list.PreRunE();
  list.SetPreRunE([preRun](cmdline::Command& cmd, const cmdline::Args& args) -> Error {
    if (preRun) {
      if (Error err = preRun(cmd, args)) return err;
    }
    if (UsageRequested(&cmd)) DisarmRequiredFlags(cmd);
    return {};
  });
  cmdline::RunEFunc run = list.RunE();
  list.SetRunE([run](cmdline::Command& cmd, const cmdline::Args& args) -> Error {
    // The error is held until the marks are back, so a failing run function does not leave the
    // command disarmed.
    Error err = run(cmd, args);
    RearmRequiredFlags(cmd);
    return err;
  });

  Outcome r = Execute(*t, {"ac", "list", "--usage"});
  EXPECT_FALSE(r.err) << r.err.Text();
  EXPECT_EQ(r.out, CommandEntry(list));
  const std::vector<std::string>* marker = list.Flags().Lookup("id")->Annotation(cmdline::kRequiredFlagAnnotation);
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(*marker, std::vector<std::string>{"true"});

  // Without --usage the parser's check stands.
  t->root->PersistentFlags().Lookup("usage")->SetValue("false");
  r = Execute(*t, {"ac", "list"});
  EXPECT_NE(r.err.Text().find("\"id\""), std::string::npos) << r.err.Text();
  // Covers both runs: under --usage the run function is replaced by the document, and without it
  // the missing flag stops the command first.
  EXPECT_TRUE(t->ran.empty());

  // Rearming a command that was never disarmed changes nothing.
  RearmRequiredFlags(*t->agentList);
  EXPECT_EQ(t->agentList->Flags().Lookup("page-size")->Annotation(cmdline::kRequiredFlagAnnotation), nullptr);
}

}  // namespace
}  // namespace vorn::usage
