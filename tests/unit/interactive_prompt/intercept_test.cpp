// The interceptor with an injected prompter: what is asked when, how answers and piped bodies become given
// flags, and that nothing is asked where no person can answer.
#include "interactive/intercept.h"

#include <gtest/gtest.h>

#include "support/global_flags.h"
#include "unit/interactive_prompt/fixture.h"

namespace vorn::interactive::testing {
namespace {

using InterceptTest = PromptTest;

// Runs a small command tree whose commands have been through Intercept, feeds it scripted answers,
// and checks what was asked and what the command then saw. Intercept runs in the constructor, so
// hooks, argument checks and annotations it must pick up have to be on the tree beforehand; tests
// that need them build the tree themselves. Each run leaves its traces in two places: the prompter
// records the forms it was shown, and the tree's seen record holds the given flags, the body and
// whether the command ran. UseStdin and UseTerminal set the surroundings and are called before the
// run they affect.
struct Fixture {
  std::unique_ptr<Tree> t;
  std::shared_ptr<FakePrompter> prompter = std::make_shared<FakePrompter>();
  explicit Fixture(std::unique_ptr<Tree> tree) : t(std::move(tree)) { Intercept(*t->root); }
  // With inject false the run gets a plain context, so the fake prompter is out of reach and its
  // calls stay empty.
  Error Run(std::vector<std::string> args, bool inject = true) {
    return RunTree(*t, std::move(args), inject ? WithPrompter({}, prompter) : cmdline::Context());
  }
  // Returns a marker for an absent flag, so a flag given an empty value ("") can be told from one
  // that was not given.
  std::string Given(std::string_view name) const {
    for (const auto& [n, v] : t->seen.given) {
      if (n == name) return v;
    }
    return "<not given>";
  }
};

TEST_F(InterceptTest, MissingRequiredFlagIsAskedAndCountsAsGiven) {
  Fixture f(Build());
  f.prompter->answers = {{"flag:agent-id", {"a1"}}};
  Error err = f.Run({"agents", "get"});
  EXPECT_FALSE(err) << err.Text();
  // ASSERT, because the next lines index calls[0] and commands[0].
  ASSERT_EQ(f.prompter->calls.size(), 1u);
  EXPECT_EQ(Names(f.prompter->calls[0]), (std::vector<std::string>{"Agent Id (required)", "X On Behalf Of"}));
  EXPECT_EQ(f.prompter->commands[0], "get");
  EXPECT_TRUE(f.t->seen.ran);
  EXPECT_EQ(f.Given("agent-id"), "a1");
  // The optional field was on the form but has no scripted answer, so it must not turn into a
  // given flag.
  EXPECT_EQ(f.Given("x-on-behalf-of"), "<not given>");
}

TEST_F(InterceptTest, NothingIsAskedWhenEveryRequiredInputIsPresent) {
  // Three ways to have everything: the one required flag of get, both required flags of create, or
  // a body in their place.
  const std::vector<std::vector<std::string>> kCases = {
      {"agents", "get", "--agent-id", "a1"},
      {"agents", "create", "--name", "n", "--model", "m"},
      {"agents", "create", "--body", R"({"name":"n","model":"m"})"},
  };
  for (const auto& args : kCases) {
    Fixture f(Build());
    Error err = f.Run(args);
    EXPECT_FALSE(err) << args[1] << ": " << err.Text();
    EXPECT_TRUE(f.prompter->calls.empty()) << args[1];
    EXPECT_TRUE(f.t->seen.ran);
  }
}

TEST_F(InterceptTest, InputsThatComeFromElsewhereAreNotAsked) {
  Fixture f(Build());
  // The check is set after Intercept has already run on the tree, so it has to be looked up when
  // the command runs. Here it answers true because --name was given.
  SetInputChecks(*f.t->create, {.inputsElsewhere = [](cmdline::Command& cmd) { return cmd.Flags().Changed("name"); }});
  // The run goes on without its missing inputs, and refuses them as a run with no one to ask does.
  Error err = f.Run({"agents", "create", "--name", "n"});
  EXPECT_TRUE(f.prompter->calls.empty());
  EXPECT_TRUE(f.t->seen.ran);
  // Only --model is named, since --name was on the command line. The error comes from the
  // command's own validation, after seen.ran was set.
  EXPECT_EQ(err.Text(), "missing required flag: --model");
  // Where they do not, the missing inputs are asked as before.
  Fixture asked(Build());
  SetInputChecks(*asked.t->create, {.inputsElsewhere = [](cmdline::Command&) { return false; }});
  asked.prompter->answers = {{"flag:name", {"n"}}, {"flag:model", {"m"}}};
  EXPECT_FALSE(asked.Run({"agents", "create"}));
  EXPECT_EQ(asked.prompter->calls.size(), 1u);
}

TEST_F(InterceptTest, DocumentationFlagsAskNothingAndReadNoInput) {
  const std::vector<std::vector<std::string>> kCases = {
      {"agents", "get", "--usage"},
      {"agents", "create", "--usage"},
      {"agents", "create", "--schema"},
      {"agents", "create", "--schema=true"},
  };
  for (const auto& args : kCases) {
    Fixture f(Build());
    // The piped object holds a name and no model. Had the interceptor read it, both the read count
    // and the seen body would show it.
    auto in = UseStdin(StdinSource::Kind::kOther, R"({"name":"n"})");
    Error err = f.Run(args);
    EXPECT_FALSE(err) << args.back() << ": " << err.Text();
    EXPECT_TRUE(f.prompter->calls.empty()) << args.back();
    EXPECT_EQ(in->reads, 0) << args.back();
    EXPECT_EQ(f.t->seen.body, "") << args.back();
  }
  // --schema=false is no documentation request: the missing inputs are asked.
  Fixture f(Build());
  // A character device offers no piped body, so both required flags are still open and the form
  // appears.
  UseStdin(StdinSource::Kind::kCharDevice, "");
  f.prompter->answers = {{"flag:name", {"n"}}, {"flag:model", {"m"}}};
  EXPECT_FALSE(f.Run({"agents", "create", "--schema=false"}));
  EXPECT_EQ(f.prompter->calls.size(), 1u);
}

TEST_F(InterceptTest, PipedBodyFillsTheBodyFlag) {
  struct Case {
    const char* name;
    std::string piped;
    std::string body;  // the --body value the command sees
    // Counts forms shown, not fields: one form asks for name and model together.
    size_t prompts;
  };
  // The first two inputs become a --body value, which resolves the required flags, so no form is
  // shown. The third is whitespace only: it leaves the body empty, and name and model are asked in
  // one form.
  const Case kCases[] = {
      {"a JSON body", R"({"name":"n","model":"m"})", R"({"name":"n","model":"m"})", 0},
      {"an at sign is doubled", "@notes.txt", "@@notes.txt", 0},
      {"blank input is no body", " \n\t", "", 1},
  };
  for (const Case& c : kCases) {
    Fixture f(Build());
    // Scripted for every case, but used only by the one that gets a form.
    f.prompter->answers = {{"flag:name", {"n"}}, {"flag:model", {"m"}}};
    UseStdin(StdinSource::Kind::kOther, c.piped);
    (void)f.Run({"agents", "create"});
    EXPECT_EQ(f.t->seen.body, c.body) << c.name;
    EXPECT_EQ(f.prompter->calls.size(), c.prompts) << c.name;
  }
  // A terminal on standard input holds no body.
  Fixture f(Build());
  // The source has content, yet its kind decides: nothing is taken from it, and name is asked
  // although the content holds one.
  UseStdin(StdinSource::Kind::kCharDevice, R"({"name":"n"})");
  f.prompter->answers = {{"flag:name", {"n"}}, {"flag:model", {"m"}}};
  EXPECT_FALSE(f.Run({"agents", "create"}));
  EXPECT_EQ(f.prompter->calls.size(), 1u);
  EXPECT_EQ(f.Given("body"), "<not given>");
}

TEST_F(InterceptTest, WithoutAPersonNothingIsAskedAndTheRequiredFlagFailsLater) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool terminal;
    bool inject;
  };
  // The last three cases have both a terminal and a prompter, so the flag alone must switch the
  // questions off. The first has neither.
  const Case kCases[] = {
      {"no terminal", {"agents", "get"}, false, false},
      {"--no-interactive", {"agents", "get", "--no-interactive"}, true, true},
      {"--interactive=false", {"agents", "get", "--interactive=false"}, true, true},
      {"agent mode", {"agents", "get", "--agent-mode"}, true, true},
  };
  for (const Case& c : kCases) {
    UseTerminal(c.terminal);
    Fixture f(Build());
    Error err = f.Run(c.args, c.inject);
    EXPECT_EQ(err.Text(), "missing required flag: --agent-id") << c.name;
    // The error type matters as well as its text: it must be found as a validation error in the
    // chain.
    EXPECT_EQ(FindAs<flagutil::cliValidationError>(err) != nullptr, true) << c.name;
    EXPECT_TRUE(f.prompter->calls.empty()) << c.name;
  }
  // Off a terminal a piped body stays where the request builder reads it.
  UseTerminal(false);
  Fixture f(Build());
  auto in = UseStdin(StdinSource::Kind::kOther, R"({"name":"n","model":"m"})");
  EXPECT_FALSE(f.Run({"agents", "create"}, /*inject=*/false));
  EXPECT_EQ(f.Given("body"), "<not given>");
  // Exactly one read. As --body was not given, the interceptor left the input alone and the
  // command's side consumed it.
  EXPECT_EQ(in->reads, 1);
}

TEST_F(InterceptTest, PrompterFailureStopsTheCommand) {
  Fixture f(Build());
  // The failure gains the prefix "interactive prompt: " and ends the run before the command body.
  f.prompter->fail = NewError("user aborted");
  Error err = f.Run({"agents", "get"});
  EXPECT_EQ(err.Text(), "interactive prompt: user aborted");
  EXPECT_FALSE(f.t->seen.ran);
}

TEST_F(InterceptTest, OnlyCommandsWithRequiredFlagsAreIntercepted) {
  Fixture f(Build());
  // The presence of PreRunE shows which commands were hooked: get and create have required flags,
  // while list, the group and the root stay without one.
  EXPECT_TRUE(f.t->get->PreRunE());
  EXPECT_TRUE(f.t->create->PreRunE());
  EXPECT_FALSE(f.t->list->PreRunE());
  EXPECT_FALSE(f.t->group->PreRunE());
  EXPECT_FALSE(f.t->root->PreRunE());
  EXPECT_FALSE(f.Run({"agents", "list"}));
  EXPECT_TRUE(f.prompter->calls.empty());
}

TEST_F(InterceptTest, KeptHooksRunInOrderWithTheArguments) {
  // Builds the tree by hand, because the hooks must be in place before Intercept wraps them.
  auto t = Build();
  std::vector<std::string> ran;
  t->get->SetPreRun([&](cmdline::Command&, const cmdline::Args&) { ran.push_back("pre-run"); });
  t->get->SetPostRun([&](cmdline::Command&, const cmdline::Args&) { ran.push_back("post-run"); });
  auto prompter = std::make_shared<FakePrompter>();
  prompter->answers = {{"flag:agent-id", {"a1"}}};
  t->get->SetArgsCheck(cmdline::NoArgs);
  Intercept(*t->root);
  // The plain hooks are emptied and an error-returning PostRunE stands in their place. The run
  // below proves that the kept functions are still called once each, in order.
  EXPECT_FALSE(t->get->PreRun());
  EXPECT_FALSE(t->get->PostRun());
  EXPECT_TRUE(t->get->PostRunE());
  EXPECT_FALSE(RunTree(*t, {"agents", "get"}, WithPrompter({}, prompter)));
  EXPECT_EQ(ran, (std::vector<std::string>{"pre-run", "post-run"}));
  EXPECT_EQ(prompter->calls.size(), 1u);
}

TEST_F(InterceptTest, DeclaredArgumentsArePromptedAfterADeferredCheck) {
  auto t = Build();
  // The command needs its annotation, argument check and run function before Intercept reaches it.
  auto* cmd = t->group->AddCommand(std::make_unique<cmdline::Command>("show"));
  cmd->SetAnnotation("mintforge_prompt_args",
                     R"({"version":1,"args":[{"name":"target","summary":"What to show","required":true}]})");
  // Demands exactly one argument. With none on the command line it would refuse the run before
  // anything could be asked, so it has to wait until the prompt has supplied "t1".
  cmd->SetArgsCheck([](cmdline::Command&, const cmdline::Args& args) -> Error {
    if (args.size() == 1) return {};
    return NewError("accepts 1 arg(s), received " + std::to_string(args.size()));
  });
  std::vector<std::string> seenArgs;
  cmd->SetRunE([&](cmdline::Command&, const cmdline::Args& args) {
    seenArgs = args;
    return Error();
  });
  Intercept(*t->root);
  auto prompter = std::make_shared<FakePrompter>();

  prompter->answers = {{"arg:target", {"t1"}}};
  EXPECT_FALSE(RunTree(*t, {"agents", "show"}, WithPrompter({}, prompter)));
  EXPECT_EQ(seenArgs, (std::vector<std::string>{"t1"}));
  ASSERT_EQ(prompter->calls.size(), 1u);
  EXPECT_EQ(prompter->calls[0][0].Name, "Target (required)");

  // Given on the command line: nothing asked.
  EXPECT_FALSE(RunTree(*t, {"agents", "show", "t2"}, WithPrompter({}, prompter)));
  EXPECT_EQ(seenArgs, (std::vector<std::string>{"t2"}));
  // The count is still one because calls accumulate in the shared prompter: the second run added
  // none.
  EXPECT_EQ(prompter->calls.size(), 1u);

  // Without a person the check fails as it would have.
  Error err = RunTree(*t, {"agents", "show"});
  EXPECT_EQ(err.Text(), "accepts 1 arg(s), received 0");
  // With too many arguments prompting cannot help.
  err = RunTree(*t, {"agents", "show", "a", "b"}, WithPrompter({}, prompter));
  // The prompter is at hand with an answer for target, yet the check's own error comes through.
  EXPECT_EQ(err.Text(), "accepts 1 arg(s), received 2");
}

TEST_F(InterceptTest, CommandSpecReadsOnlyVersionOne) {
  struct Case {
    std::string annotation;
    size_t count;
  };
  // A missing version counts like a wrong one, and a name of the wrong type (7) drops the whole
  // list. Each unusable annotation gives an empty list, not an error.
  const Case kCases[] = {
      {R"({"version":1,"args":[{"name":"a","required":true,"satisfied_by":["x","y"]},{"name":"b"}]})", 2},
      {R"({"version":2,"args":[{"name":"a"}]})", 0},
      {R"({"args":[{"name":"a"}]})", 0},
      {R"({"version":1,"args":[{"name":7}]})", 0},
      {"not json", 0},
      {"", 0},
  };
  for (const Case& c : kCases) {
    cmdline::Command cmd("c");
    cmd.SetAnnotation("mintforge_prompt_args", c.annotation);
    std::vector<ArgSpec> specs = commandSpec(cmd);
    EXPECT_EQ(specs.size(), c.count) << c.annotation;
    // Looks at the parsed fields only for the one valid annotation, the only case with elements to
    // index.
    if (c.count == 2) {
      EXPECT_EQ(specs[0].SatisfiedBy, (std::vector<std::string>{"x", "y"}));
      EXPECT_TRUE(specs[0].Required);
    }
  }
}

}  // namespace
}  // namespace vorn::interactive::testing
