// A bulk run's line policies on the loop driver against a scripted caller, with no network and no real time: a
// gateway's pause in every slot, the six sends a line may take, and a stop while lines wait to be sent again.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/bulk_flags.h"
#include "cli/bulk_run.h"
#include "cli/loop_flags.h"
#include "cli/render.h"
#include "unit/cli/bulk_fixture.h"
#include "unit/cli/commands.h"
#include "unit/cli/scripted_caller.h"

namespace vorn::cli {
namespace {

using namespace scripted;  // NOLINT: the harness is this file's vocabulary

Scripted Embedded() { return Answer(R"({"object":"list","data":[1]})", milliseconds(20)); }

// A bulk run of llm embeddings embed over lines, its calls made by the scripted caller.
struct BulkHarness {
  bulktest::ScratchDir dir;
  std::ostringstream out, err;
  Parsed parsed;
  ScriptedCaller* caller = nullptr;
  std::unique_ptr<LoopDriver> driver;
  Error ended;

  BulkHarness(int lines, std::vector<std::string> more, std::function<Scripted(int)> script) {
    std::string text;
    for (int i = 1; i <= lines; ++i) text += R"({"input":"l)" + std::to_string(i) + "\"}\n";
    std::vector<std::string> args = {"--model", "m", "--bulk", dir.Write("in.jsonl", text)};
    args.insert(args.end(), more.begin(), more.end());
    parsed = Parse({"llm", "embeddings", "embed"}, args);
    parsed.root->SetOut(&out);
    parsed.root->SetErr(&err);
    auto c = std::make_unique<ScriptedCaller>(milliseconds(20));
    caller = c.get();
    caller->script = std::move(script);
    driver = std::make_unique<LoopDriver>(DetachedProcess(), OutputTarget(*parsed.cmd), std::move(c));
  }

  void Run() {
    LoopFlags loop;
    loop.kind = LoopKind::kBulk;
    loop.bulk = ReadBulkFlags(*parsed.cmd);
    auto runner = BulkRunner::Prepare(*parsed.cmd, *parsed.desc, parsed.table->rows(), loop);
    ASSERT_TRUE(runner) << runner.error().Text();
    const sdk::Vorn sdk = sdk::New();
    ended = (*runner)->Run(*driver, sdk, {}, nullptr);
  }
  // Each record's status, http and attempts, in the order written.
  std::vector<std::string> Ends() const {
    std::vector<std::string> ends;
    std::istringstream records(out.str());
    for (std::string line; std::getline(records, line);) {
      auto doc = json::Document::Parse(line);
      if (!doc) continue;
      std::string end;
      for (const json::Member& m : doc->root().members()) {
        if (m.key == "line" || m.key == "status" || m.key == "http" || m.key == "attempts" || m.key == "retry") {
          end += (end.empty() ? "" : " ") + std::string(m.value->raw());
        }
      }
      ends.push_back(end);
    }
    return ends;
  }
};

TEST(BulkLinePolicy, A429InEverySlotPausesEveryStartAndEachLineIsSentOnceMore) {
  // The first send of each of the four lines under way is turned away for 7 s; two lines wait their turn.
  BulkHarness run(6, {"--bulk-in-flight", "4"}, [](int n) { return n <= 4 ? TurnedAway(429, "7") : Embedded(); });
  const http::Clock::time_point start = run.driver->Now();
  run.Run();
  EXPECT_FALSE(run.ended) << run.ended.Text() << run.err.str();
  EXPECT_EQ(run.caller->started, 10);
  EXPECT_EQ(run.caller->mostAtOnce, 4);
  // Nothing starts, neither a line again nor a new one, before the gateway's pause is over.
  for (size_t i = 4; i < run.caller->startedAt.size(); ++i)
    EXPECT_GE(run.caller->startedAt[i] - start, seconds(7)) << i;
  EXPECT_LT(run.driver->Now() - start, seconds(8));
  const std::vector<std::string> ends = run.Ends();
  for (const char* line : {"1", "2", "3", "4"}) {
    EXPECT_NE(std::find(ends.begin(), ends.end(), std::string(line) + " \"ok\" 200 2"), ends.end()) << line;
  }
  for (const char* line : {"5", "6"}) {
    EXPECT_NE(std::find(ends.begin(), ends.end(), std::string(line) + " \"ok\" 200 1"), ends.end()) << line;
  }
}

TEST(BulkLinePolicy, ALineIsSentSixTimesAtMost) {
  // A 503 with Retry-After says the gateway did not act: the line may go again on a rerun.
  BulkHarness run(1, {}, [](int) { return TurnedAway(503, "1"); });
  run.Run();
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.caller->started, 6);
  EXPECT_EQ(run.Ends(), (std::vector<std::string>{"1 \"sent\"", "1 \"failed\" 503 6 true"}));
}

// A line whose sends the gateway turned away unprocessed while it answered other lines (a gateway that ends its
// connections after a few streams) spent none of its six sends on them: after eight refusals and a 503 with
// Retry-After it goes again once the pause is over, with five sends left, and ends ok.
TEST(BulkLinePolicy, SendsRefusedUnprocessedSpendNoneOfALinesSix) {
  BulkHarness run(2, {"--bulk-in-flight", "2"}, [](int n) {
    if (n != 1) return Embedded();
    Scripted refused = TurnedAway(503, "1");
    refused.sends = 9;
    refused.unprocessed = 8;
    return refused;
  });
  run.Run();
  EXPECT_FALSE(run.ended) << run.ended.Text() << run.err.str();
  EXPECT_EQ(run.caller->started, 3);
  ASSERT_EQ(run.caller->sendsLeft.size(), 3u);
  EXPECT_EQ(run.caller->sendsLeft[0], 6);
  EXPECT_EQ(run.caller->sendsLeft[2], 5);
  const std::vector<std::string> ends = run.Ends();
  EXPECT_NE(std::find(ends.begin(), ends.end(), "1 \"ok\" 200 10"), ends.end()) << testing::PrintToString(ends);
  EXPECT_NE(std::find(ends.begin(), ends.end(), "2 \"ok\" 200 1"), ends.end()) << testing::PrintToString(ends);
}

// The transport's six refusals in a row with no answer between end the line in the words one call ends with; a rerun
// may send it again.
TEST(BulkLinePolicy, ALineTheTransportEndsRefusedIsUnknownForARerun) {
  BulkHarness run(1, {}, [](int) {
    Scripted refused{milliseconds(5), Fail(http::URLError("POST", "https://gw.test/api/v1/llm/embeddings",
                                                          MakeError<http::UnprocessedError>(6)))};
    refused.sends = 6;
    refused.unprocessed = 6;
    return refused;
  });
  run.Run();
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.caller->started, 1);
  EXPECT_EQ(run.Ends(), (std::vector<std::string>{"1 \"sent\"", "1 \"unknown\" 6 true"}));
  EXPECT_NE(run.out.str().find("the server refused the request unprocessed six times"), std::string::npos)
      << run.out.str();
}

TEST(BulkLinePolicy, AStopWhileALineWaitsEndsItWithOneRecordAndStartsNoOther) {
  BulkHarness run(3, {"--bulk-in-flight", "1"}, [](int) { return TurnedAway(429, "30"); });
  run.caller->onWait = [&] {
    if (run.caller->started == 1 && run.Ends().size() == 1) run.driver->Stop(15);
  };
  run.Run();
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.caller->started, 1);
  EXPECT_EQ(run.Ends(), (std::vector<std::string>{"1 \"sent\"", "1 \"failed\" 429 1 true"}));
  EXPECT_NE(run.err.str().find("1 failed (line 1), 2 not sent; stopped by SIGTERM"), std::string::npos)
      << run.err.str();
}

}  // namespace
}  // namespace vorn::cli
