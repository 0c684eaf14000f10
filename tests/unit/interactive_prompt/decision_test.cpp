// When a person may be asked: the decision table over the interaction flags, agent mode, terminals and an
// injected prompter, and the checks of the explore command.
#include "interactive/decision.h"

#include <gtest/gtest.h>

#include "support/global_flags.h"
#include "unit/interactive_prompt/fixture.h"

namespace vorn::interactive::testing {
namespace {

using DecisionTest = PromptTest;

// Each row parses its arguments on a fresh tree and checks the resolved fields, then the two
// answers derived from them. Both flags and agent mode clear Enabled, but only --no-interactive
// sets Disabled and only --interactive=false sets InteractiveFalse. Prompting needs Enabled
// together with a terminal or an injected prompter.
TEST_F(DecisionTest, Table) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool terminal;
    bool injected;
    const char* agentMarker;  // an agent environment marker set to "1", or nullptr
    Decision want;
    bool prompt;
    int formMode;
  };
  // The braced booleans stand for Enabled, Terminal, Injected, Disabled and InteractiveFalse, in
  // that order. In the row "no terminal, injected", {true, false, true, false, false} allows
  // prompting through the prompter, yet the form mode is accessible because it follows the
  // terminal and not the prompter.
  const Case kCases[] = {
      {"terminal", {}, true, false, nullptr, {true, true, false, false, false}, true, kFormModeInteractive},
      {"no terminal", {}, false, false, nullptr, {true, false, false, false, false}, false, kFormModeAccessible},
      {"no terminal, injected", {}, false, true, nullptr, {true, false, true, false, false}, true, kFormModeAccessible},
      {"--no-interactive",
       {"--no-interactive"},
       true,
       false,
       nullptr,
       {false, true, false, true, false},
       false,
       kFormModeNone},
      {"--no-interactive, injected",
       {"--no-interactive"},
       false,
       true,
       nullptr,
       {false, false, true, true, false},
       false,
       kFormModeNone},
      {"--interactive=false",
       {"--interactive=false"},
       true,
       false,
       nullptr,
       {false, true, false, false, true},
       false,
       kFormModeNone},
      {"--interactive=true",
       {"--interactive=true"},
       true,
       false,
       nullptr,
       {true, true, false, false, false},
       true,
       kFormModeInteractive},
      {"--agent-mode",
       {"--agent-mode"},
       true,
       false,
       nullptr,
       {false, true, false, false, false},
       false,
       kFormModeNone},
      {"--agent-mode, injected",
       {"--agent-mode"},
       false,
       true,
       nullptr,
       {false, false, true, false, false},
       false,
       kFormModeNone},
      {"agent environment",
       {},
       true,
       false,
       "FORCE_AGENT_MODE",
       {false, true, false, false, false},
       false,
       kFormModeNone},
      {"agent environment, --agent-mode=false",
       {"--agent-mode=false"},
       true,
       false,
       "CLAUDECODE",
       {true, true, false, false, false},
       true,
       kFormModeInteractive},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // This has to come before Build, which copies the variables into the tree's process; a later
    // change wouldn't reach that tree. A row without a marker unsets CLAUDECODE.
    SetVar(c.agentMarker != nullptr ? c.agentMarker : "CLAUDECODE", c.agentMarker != nullptr ? "1" : nullptr);
    UseTerminal(c.terminal);
    auto t = Build();
    ASSERT_FALSE(t->get->ParseFlags(c.args));
    // ParseFlags alone doesn't run the root's pre-run hook, which resolves the settings in a real
    // run, so the test does that step itself before it asks for a decision.
    testsupport::ResolveParsed(*t->get);
    if (c.injected) t->get->SetContext(WithPrompter({}, std::make_shared<FakePrompter>()));

    Decision d = Resolve(t->get);
    // Without this a FORCE_AGENT_MODE set by one row would stay for the rows after it, since the
    // start of the loop touches a single name.
    if (c.agentMarker != nullptr) SetVar(c.agentMarker, nullptr);
    EXPECT_EQ(d.Enabled, c.want.Enabled);
    EXPECT_EQ(d.Terminal, c.want.Terminal);
    EXPECT_EQ(d.Injected, c.want.Injected);
    EXPECT_EQ(d.Disabled, c.want.Disabled);
    EXPECT_EQ(d.InteractiveFalse, c.want.InteractiveFalse);
    EXPECT_EQ(d.PromptRequiredInputs(), c.prompt);
    EXPECT_EQ(d.FormMode(), c.formMode);
  }
}

// A null command gives a decision with these flags all false, although the fixture has a terminal.
// A tree without the global flags still reports its terminal but isn't enabled, so it doesn't
// prompt.
TEST_F(DecisionTest, AbsentCommandAndMissingGlobals) {
  UseTerminal(true);
  Decision none = Resolve(nullptr);
  EXPECT_FALSE(none.Enabled || none.Terminal || none.Injected || none.Disabled || none.InteractiveFalse);

  auto bare = Build(/*withGlobals=*/false);
  ASSERT_FALSE(bare->get->ParseFlags({}));
  testsupport::ResolveParsed(*bare->get);
  Decision d = Resolve(bare->get);
  EXPECT_FALSE(d.Enabled);
  EXPECT_TRUE(d.Terminal);
  EXPECT_FALSE(d.PromptRequiredInputs());
}

// Each tree asks the process it was given: two trees side by side, one run on terminals and one not.
TEST_F(DecisionTest, TerminalsAreTheTreesProcesss) {
  // BuildTree is used instead of the fixture's Build so that each tree gets its own process below
  // and not the shared terminal switch.
  auto onTerminals = BuildTree();
  auto offTerminals = BuildTree();
  ProcessEnv terminals = DetachedProcess();
  terminals.isTerminal = [](int fd) { return fd == 0 || fd == 1; };
  ProcessEnv pipes = DetachedProcess();
  ProcessEnv outputPiped = DetachedProcess();
  outputPiped.isTerminal = [](int fd) { return fd == 0; };
  flagutil::KeepProcess(*onTerminals->root, terminals);
  flagutil::KeepProcess(*offTerminals->root, pipes);
  for (Tree* t : {onTerminals.get(), offTerminals.get()}) {
    ASSERT_FALSE(t->get->ParseFlags({}));
    testsupport::ResolveParsed(*t->get);
  }
  EXPECT_TRUE(Resolve(onTerminals->get).PromptRequiredInputs());
  EXPECT_FALSE(Resolve(offTerminals->get).Terminal);
  EXPECT_FALSE(Resolve(offTerminals->get).PromptRequiredInputs());
  // Replacing the process changes the answer without another parse, because Resolve asks the
  // process the tree holds now. With input on a terminal and output piped, Terminal is false: both
  // ends are needed.
  flagutil::KeepProcess(*onTerminals->root, outputPiped);
  EXPECT_FALSE(Resolve(onTerminals->get).Terminal);
}

TEST_F(DecisionTest, InjectedPrompterIsTheOneOfTheCommandsContext) {
  auto t = Build();
  ASSERT_FALSE(t->get->ParseFlags({}));
  testsupport::ResolveParsed(*t->get);
  EXPECT_FALSE(Resolve(t->get).Injected);
  t->get->SetContext(WithPrompter({}, std::make_shared<FakePrompter>()));
  EXPECT_TRUE(Resolve(t->get).Injected);

  // A value of another type under some other key is no prompter.
  static const int otherKey = 0;
  // SetContext replaces the context that held the prompter, so this one carries nothing but the
  // unrelated string. The key is the address of a static object, which no other key can share.
  t->get->SetContext(cmdline::Context().WithValue(&otherKey, std::string("x")));
  EXPECT_FALSE(Resolve(t->get).Injected);
}

// A dumb terminal still has a person at it: prompts run, as line prompts, and the explorer says why it cannot. Off a
// terminal TERM says nothing.
TEST_F(DecisionTest, DumbTerminal) {
  struct Case {
    const char* term;  // nullptr: unset
    bool terminal;
    bool dumb;
    int formMode;
    bool fullScreen;
  };
  // Dumb takes a terminal and a TERM of exactly "dumb"; "dumb-ish", an empty value and an unset
  // one count as ordinary terminals. The first two rows both end in accessible mode, one because
  // the terminal is dumb and the other because there is none.
  const Case kCases[] = {
      {"dumb", true, true, kFormModeAccessible, false},
      {"dumb", false, false, kFormModeAccessible, false},
      {"xterm-256color", true, false, kFormModeInteractive, true},
      {"dumb-ish", true, false, kFormModeInteractive, true},
      {"", true, false, kFormModeInteractive, true},
      {nullptr, true, false, kFormModeInteractive, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.term != nullptr ? c.term : "(unset)");
    SetVar("TERM", c.term);
    UseTerminal(c.terminal);
    auto t = Build();
    ASSERT_FALSE(t->get->ParseFlags({}));
    testsupport::ResolveParsed(*t->get);
    const Decision d = Resolve(t->get);
    EXPECT_EQ(d.Dumb, c.dumb);
    // No row injects a prompter or turns interaction off, so prompting depends on the terminal
    // alone, and a dumb one still counts.
    EXPECT_EQ(d.PromptRequiredInputs(), c.terminal);
    EXPECT_EQ(d.FormMode(), c.formMode);
    EXPECT_EQ(d.FullScreen(), c.fullScreen);
  }
}

TEST_F(DecisionTest, ValidateDirectExplore) {
  const std::string conflict = "explore conflicts with --no-interactive/--interactive=false";
  const std::string noTerminal = "explore requires an interactive terminal (stdin and stdout must be a TTY)";
  const std::string dumb = "explore requires a terminal that can draw a full screen (TERM is \"dumb\")";
  struct Case {
    Decision d;
    std::string want;
  };
  // The order of precedence is conflict, then missing terminal, then dumb terminal: {.Enabled,
  // .Dumb} without Terminal reports the missing terminal, and adding Disabled to a dumb terminal
  // reports the conflict. An injected prompter doesn't replace the terminal here, though it does
  // for prompts.
  const Case kCases[] = {
      {{.Enabled = true, .Terminal = true}, ""},
      {{.Enabled = true}, noTerminal},
      {{.Terminal = true, .Disabled = true}, conflict},
      {{.Terminal = true, .InteractiveFalse = true}, conflict},
      {{.Disabled = true}, conflict},              // both: the conflict wins
      {{.Enabled = false, .Terminal = true}, ""},  // agent mode is the explore command's own business
      {{.Enabled = true, .Injected = true}, noTerminal},
      {{.Enabled = true, .Terminal = true, .Dumb = true}, dumb},
      {{.Enabled = true, .Dumb = true}, noTerminal},
      {{.Terminal = true, .Disabled = true, .Dumb = true}, conflict},
  };
  // An empty want means that no error is expected, as an Error that holds no failure has no text.
  for (const Case& c : kCases) EXPECT_EQ(c.d.ValidateDirectExplore().Text(), c.want);

  // The rows above fill in a Decision by hand; this last part starts from a parsed flag, so it
  // also covers the way from the command line through Resolve to the message.
  UseTerminal(true);
  auto t = Build();
  ASSERT_FALSE(t->get->ParseFlags({"--no-interactive"}));
  testsupport::ResolveParsed(*t->get);
  EXPECT_EQ(Resolve(t->get).ValidateDirectExplore().Text(), conflict);
}

}  // namespace
}  // namespace vorn::interactive::testing
