// The loop inputs' reader with both of its namings: the same input refused with each source's own name for it, the
// rules between inputs, and what a walk and a wait read as.
#include "calls/loop_inputs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace vorn::calls {
namespace {

constexpr std::string_view kSuccess[] = {"completed"};
constexpr std::string_view kFailure[] = {"failed"};
constexpr std::string_view kInProgress[] = {"running"};
constexpr WaitDesc kRow{.Noun = "batch", .Success = kSuccess, .Failure = kFailure, .InProgress = kInProgress};
constexpr WaitUse kUse{.Wait = &kRow};
const CommandDesc kCommand{.Wait = &kUse};

std::string Quoted(std::string_view input) { return "\"" + std::string(input) + "\""; }
const LoopNaming kQuoted{Quoted, 100, true};

std::string TextOf(const Error& err) { return err.Text(); }

TEST(LoopInputs, RefusalsNameEachInputAsItsSourceDoes) {
  struct Case {
    const char* name;
    std::function<Error(LoopInputReader&)> feed;
    std::string flags, arguments;
  };
  const std::vector<Case> cases = {
      {"max-items below 1", [](LoopInputReader& r) { return r.MaxItems(0, "\"0\"", "0"); },
       "invalid argument \"0\" for --max-items: at least 1 item",
       "invalid argument \"0\" for \"max-items\": from 1 to 100 items"},
      {"max-items above the bound", [](LoopInputReader& r) { return r.MaxItems(101, "101", "101"); }, "",
       "invalid argument 101 for \"max-items\": from 1 to 100 items"},
      {"max-items not a whole number", [](LoopInputReader& r) { return r.MaxItems(std::nullopt, "1.5", "1.5"); },
       "invalid argument 1.5 for --max-items: at least 1 item",
       "invalid argument 1.5 for \"max-items\": from 1 to 100 items"},
      {"a duration not positive", [](LoopInputReader& r) { return r.WaitTimeout("0s", "\"0s\""); },
       "invalid argument \"0s\" for --wait-timeout: a positive duration such as 500ms, 30s or 10m",
       "invalid argument \"0s\" for \"wait-timeout\": a positive duration such as 500ms, 30s or 10m"},
      {"a duration not a text", [](LoopInputReader& r) { return r.WaitInterval(std::nullopt, "5"); },
       "invalid argument 5 for --wait-interval: a positive duration such as 500ms, 30s or 10m",
       "invalid argument 5 for \"wait-interval\": a positive duration such as 500ms, 30s or 10m"},
      {"a state not the row's",
       [](LoopInputReader& r) {
         r.WaitFor("completed,gone");
         return r.EndWait();
       },
       "invalid argument \"gone\" for --wait-for: a batch is one of completed, failed, running",
       "invalid argument \"gone\" for \"wait-for\": a batch is one of completed, failed, running"},
      {"an interval with nothing that waits",
       [](LoopInputReader& r) {
         if (Error err = r.WaitInterval("1s", "1s")) return err;
         r.Wait(false);
         return r.EndWait();
       },
       "--wait-interval needs --wait, --wait-for or --wait-timeout",
       "\"wait-interval\" needs \"wait\", \"wait-for\" or \"wait-timeout\""},
      {"a walk with before",
       [](LoopInputReader& r) {
         r.AllPages(true);
         return r.EndWalk(true);
       },
       "--before cannot be used with --all-pages: the walk goes forward from --after",
       "\"before\" cannot be used with \"all-pages\": the walk goes forward from \"after\""},
      {"before without a walk",
       [](LoopInputReader& r) {
         r.AllPages(false);
         return r.EndWalk(true);
       },
       "", ""},
  };
  for (const Case& c : cases) {
    LoopInputReader flags(kCommand, kFlagNaming), arguments(kCommand, kQuoted);
    EXPECT_EQ(TextOf(c.feed(flags)), c.flags) << c.name;
    EXPECT_EQ(TextOf(c.feed(arguments)), c.arguments) << c.name;
  }
}

TEST(LoopInputs, ReadsTheWalkAndTheWait) {
  LoopInputReader r(kCommand, kFlagNaming);
  r.AllPages(true);
  ASSERT_FALSE(r.MaxItems(5, "\"5\"", "5"));
  ASSERT_FALSE(r.EndWalk(false));
  EXPECT_TRUE(r.walk().walk);
  EXPECT_EQ(r.walk().maxItems, 5);
  EXPECT_EQ(r.walk().given, "--max-items");
  EXPECT_EQ(r.walk().maxText, "5");

  // The first input that asks for the wait names it; a flag's states lose spaces only, an argument's all white space.
  for (const LoopNaming* naming : {&kFlagNaming, &kQuoted}) {
    LoopInputReader w(kCommand, *naming);
    ASSERT_FALSE(w.WaitTimeout("30s", "30s"));
    w.WaitFor(" completed ,\tfailed");
    ASSERT_FALSE(w.WaitInterval("500ms", "500ms"));
    const Error end = w.EndWait();
    EXPECT_TRUE(w.wait().wait);
    EXPECT_EQ(w.wait().given, naming->name("wait-timeout"));
    EXPECT_EQ(w.wait().deadline, std::chrono::seconds(30));
    EXPECT_EQ(w.wait().interval, std::chrono::milliseconds(500));
    if (naming == &kQuoted) {
      EXPECT_FALSE(end);
      EXPECT_EQ(w.wait().goal, (std::vector<std::string>{"completed", "failed"}));
    } else {
      EXPECT_EQ(TextOf(end),
                "invalid argument \"\\tfailed\" for --wait-for: a batch is one of completed, failed, running");
    }
  }
}

}  // namespace
}  // namespace vorn::calls
