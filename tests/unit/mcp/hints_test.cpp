// A failure's hints by kind: the command line's words and a tool call's for each kind, and a tool call's failure
// worded from the kinds its classification carries.
#include "mcp/hints.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/process.h"
#include "base/strings.h"
#include "clierrors/clierrors.h"
#include "mcp/jsonrpc.h"
#include "output/classify.h"
#include "output/errors.h"
#include "output/loops.h"
#include "output/mode.h"
#include "output/target.h"

namespace vorn::mcp {
namespace {

using output::Hint;
using output::HintKind;

TEST(Hints, EachKindWordedByEachFrontEnd) {
  struct Case {
    Hint hint;
    std::string commandLine, toolCall;  // toolCall empty: a call has no such way, and the hint is left out
  };
  const Case cases[] = {
      {{HintKind::kGiveCredential}, "Set VORN_BEARER_AUTH (or use --bearer-auth)", ""},
      {{HintKind::kPreview},
       "Use --dry-run to preview the request and check parameters",
       "describe_operation gives the operation's arguments by name, with their schema"},
      {{HintKind::kExamples},
       "Run the command with --help for runnable examples, or --usage for the machine-readable surface",
       ""},
      {{HintKind::kMoreDetail},
       "Review the server message and retry with --debug if more response detail is needed",
       "Review the server message"},
      {{HintKind::kFailureDetail}, "Re-run with --debug for the full failure detail", ""},
      {{HintKind::kUnavailable},
       "This command is not available in this build; run --usage to list the supported surface",
       "This operation is not available in this build; search_operations finds those that are"},
      {{HintKind::kWaitAgain},
       "The background operation did not reach the state waited for in time and goes on; wait again with its get "
       "command, its ids and --wait",
       "The background operation did not reach the state waited for in time and goes on; wait again with its get "
       "operation, its ids and the \"wait\" argument"},
      // A loop's way on, its facts written as the front end that ran the loop takes them.
      {output::WayOn(HintKind::kResumeWalk, "--after b_4"), "resume the walk with --after b_4",
       "resume the walk with --after b_4"},
      {output::WayOn(HintKind::kWaitAgainWith, R"(llm_batches_get {"batch-id":"b_1","wait":true})"),
       R"(wait again with llm_batches_get {"batch-id":"b_1","wait":true})",
       R"(wait again with llm_batches_get {"batch-id":"b_1","wait":true})"},
      {output::WayOn(HintKind::kSendWhatIsLeft, "vorn llm batches get --bulk lines.jsonl --bulk-results r.jsonl"),
       "send what is left with: vorn llm batches get --bulk lines.jsonl --bulk-results r.jsonl", ""},
      {output::Words("Verify the resource identifier is correct"), "Verify the resource identifier is correct",
       "Verify the resource identifier is correct"},
      // Words of their own that name a flag no call takes; a flag that only begins with one's name is another.
      {output::Words("retry with --debug"), "retry with --debug", ""},
      {output::Words("see --dry-run-lines"), "see --dry-run-lines", "see --dry-run-lines"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(output::CommandLineWords(c.hint), c.commandLine);
    EXPECT_EQ(ToolCallWords(c.hint), c.toolCall) << c.commandLine;
  }
}

TEST(Hints, AToolCallsAuthenticationFailureLeadsWithTheServersCredential) {
  const Hint hints[] = {{HintKind::kGiveCredential},
                        output::Words("Run 'vorn whoami' to check"),
                        {HintKind::kPreview},
                        {HintKind::kPreview}};
  const std::string arguments = "describe_operation gives the operation's arguments by name, with their schema";
  const HintFacts configured{.configure = "vorn configure"};
  EXPECT_EQ(ToolCallWording(output::kAuthenticationError, hints, configured),
            (std::vector<std::string>{"The server's credential was turned away: run vorn configure, or give another "
                                      "with --bearer-auth in the server's arguments, then start the server again",
                                      "Run 'vorn whoami' to check", arguments}));
  const HintFacts none{.noCredential = true};
  EXPECT_EQ(ToolCallWording(output::kAuthenticationError, hints, none).front(),
            "The server has no credential: run vorn configure, or give --bearer-auth in the server's arguments, then "
            "start the server again");
  // Another failure's hints are worded one by one.
  EXPECT_EQ(ToolCallWording(output::kValidationError, hints, configured),
            (std::vector<std::string>{"Run 'vorn whoami' to check", arguments}));
}

// A loop's failure holds its way on as a kind, which the classification carries before the cause's own hints.
TEST(Hints, ALoopsWayOnIsAKindWithItsFacts) {
  const Error failure = output::LoopFailure(clierrors::AsyncError("CLI_ASYNC_TIMEOUT", "ran out", {"look again"}),
                                            output::WayOn(HintKind::kResumeWalk, "--after b_4"), false);
  EXPECT_EQ(output::LoopFailureHint(failure), "resume the walk with --after b_4");
  const output::Classification c = output::Classify({}, failure);
  // After the type's own: the timeout's.
  EXPECT_EQ(c.Said, (std::vector<Hint>{{HintKind::kWaitAgain},
                                       output::WayOn(HintKind::kResumeWalk, "--after b_4"),
                                       output::Words("look again")}));
  EXPECT_EQ(c.Hints[1], "resume the walk with --after b_4");
}

// The classification carries each hint's kind beside the command line's words, and a target that words hints as a
// tool call writes those in the envelope, as its own writer writes text.
TEST(Hints, AToolCallsEnvelopeIsWordedFromTheKinds) {
  const Error err = clierrors::AsyncError("CLI_ASYNC_TIMEOUT", "the job is still running", {"poll <job> & wait"});
  const output::Classification c = output::Classify({}, err);
  ASSERT_EQ(c.Said.size(), c.Hints.size());
  for (size_t i = 0; i < c.Said.size(); ++i) EXPECT_EQ(output::CommandLineWords(c.Said[i]), c.Hints[i]);

  settings::RunSettings run;
  run.agentMode = true;
  auto shown = [&](bool toolCall) {
    std::ostringstream out, text;
    output::Target target{.out = &out, .err = &text, .run = run};
    target.show = output::ResolvePresentation(run, DetachedProcess());
    if (toolCall) target.hintWording = ToolCallWording(HintFacts{});
    (void)output::CLIError(target, err);
    return text.str();
  };
  EXPECT_NE(shown(false).find("its get command, its ids and --wait"), std::string::npos) << shown(false);
  const std::string call = shown(true);
  EXPECT_NE(call.find(R"(its get operation, its ids and the \"wait\" argument)"), std::string::npos) << call;
  EXPECT_EQ(call.find("--wait"), std::string::npos) << call;
  // A tool call's result writes its hints' text as it is.
  auto compact = [](const std::string& text) { return *Compact(TrimSpace(text)); };
  EXPECT_NE(compact(call).find(R"(poll \u003cjob\u003e \u0026 wait)"), std::string::npos) << call;
  EXPECT_NE(PlainHints(compact(call)).find(R"("poll <job> & wait"])"), std::string::npos) << call;
  EXPECT_EQ(PlainHints(R"({"hints":["a","a",""],"error":"\u0026"})"), R"({"hints":["a"],"error":"\u0026"})");
}

}  // namespace
}  // namespace vorn::mcp
