// A bulk run's line policies on the loop driver against a scripted caller, with no network and no real time: a
// gateway's pause in every slot, the six sends a line may take, and a stop while lines wait to be sent again.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/calls_layer.h"
#include "cli/bulk_flags.h"
#include "cli/bulk_run.h"
#include "cli/loop_flags.h"
#include "cli/render.h"
#include "flagutil/runsettings.h"
#include "unit/cli/bulk_fixture.h"
#include "unit/cli/commands.h"
#include "unit/calls/scripted_caller.h"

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

  BulkHarness(int lines, std::vector<std::string> more, std::function<Scripted(int)> script)
      : BulkHarness({"llm", "embeddings", "embed"}, Inputs(lines), Joined({"--model", "m"}, std::move(more)),
                    std::move(script)) {}
  // A run of the command the words name over the lines given, with args before --bulk.
  BulkHarness(const std::vector<std::string>& words, const std::string& text, std::vector<std::string> args,
              std::function<Scripted(int)> script, std::unique_ptr<LoopSink> sink = nullptr) {
    args.push_back("--bulk");
    args.push_back(dir.Write("in.jsonl", text));
    parsed = Parse(words, args);
    parsed.root->SetOut(&out);
    parsed.root->SetErr(&err);
    auto c = std::make_unique<ScriptedCaller>(milliseconds(20));
    caller = c.get();
    caller->script = std::move(script);
    driver = std::make_unique<LoopDriver>(DetachedProcess(), OutputTarget(*parsed.cmd), std::move(c), std::move(sink));
  }

  static std::string Inputs(int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i) text += R"({"input":"l)" + std::to_string(i) + "\"}\n";
    return text;
  }
  static std::vector<std::string> Joined(std::vector<std::string> a, std::vector<std::string> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  void Run() {
    LoopFlags loop;
    loop.kind = LoopKind::kBulk;
    loop.bulk = ReadBulkFlags(*parsed.cmd);
    if (GivenFlag(*parsed.cmd, "all-pages") != nullptr) loop.walk = WalkFlags{.walk = true, .given = "--all-pages"};
    if (GivenFlag(*parsed.cmd, "wait") != nullptr) {
      loop.wait = WaitFlags{.wait = true, .given = "--wait"};
      loop.wait.interval = seconds(1);
    }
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

// One page of batches, more after it or not.
Scripted ListPage(int n, bool more) {
  const std::string id = "b_" + std::to_string(n);
  return Answer(R"({"object":"list","data":[{"id":")" + id + R"("}],"first_id":")" + id + R"(","last_id":")" + id +
                R"(","has_more":)" + (more ? "true" : "false") + "}");
}

// One read of a batch in the given state.
Scripted JobRead(std::string_view status) {
  return Answer(R"({"id":"b1","object":"batch","endpoint":"/v1/responses","input_file_id":"f",)"
                R"("completion_window":"24h","created_at":1,"status":")" +
                std::string(status) + R"("})");
}

TEST(BulkLinePolicy, AttemptsCountEveryRequestTheLineSentItsPagesAndPollsToo) {
  struct Case {
    std::string_view name;
    std::vector<std::string> words;
    std::string line;
    std::vector<std::string> args;
    std::function<Scripted(int)> script;
    std::vector<std::string> ends;
  };
  const Case kCases[] = {
      {"a walk of five pages",
       {"llm", "batches", "list"},
       "{}\n",
       {"--all-pages"},
       [](int n) { return ListPage(n, n < 5); },
       {"1 \"ok\" 200 5"}},
      {"a page turned away once, then three",
       {"llm", "batches", "list"},
       "{}\n",
       {"--all-pages"},
       [](int n) { return n == 1 ? TurnedAway(429, "1") : ListPage(n - 1, n < 4); },
       {"1 \"ok\" 200 4"}},
      {"a read of the job and two polls",
       {"llm", "batches", "get"},
       R"({"batch-id":"b1"})"
       "\n",
       {"--wait"},
       [](int n) { return JobRead(n < 3 ? "in_progress" : "completed"); },
       {"1 \"created\" 200 1", "1 \"ok\" 3"}},
  };
  for (const Case& c : kCases) {
    BulkHarness run(c.words, c.line, c.args, c.script);
    run.Run();
    EXPECT_FALSE(run.ended) << c.name << ": " << run.ended.Text() << run.err.str();
    EXPECT_EQ(run.Ends(), c.ends) << c.name << "\n" << run.out.str();
  }
}

// What a terminal's progress line would show, and when each call ended.
class Shown final : public LoopSink {
 public:
  explicit Shown(std::vector<std::string>& into) : into_(into) {}
  void Show(const LoopEvent& e) override {
    if (e.kind == LoopEvent::Kind::kShown) into_.push_back(std::string(e.text));
    if (e.kind == LoopEvent::Kind::kAnswered) into_.push_back("answered");
  }
  void Clear() override {}
  bool on() const override { return true; }

 private:
  std::vector<std::string>& into_;
};

TEST(BulkLinePolicy, AStopWithCallsUnderWaySaysAtOnceThatTheyEndFirst) {
  std::vector<std::string> shown;
  BulkHarness run(
      {"llm", "embeddings", "embed"}, BulkHarness::Inputs(6), {"--model", "m", "--bulk-in-flight", "4"},
      [](int) { return Answer(R"({"object":"list","data":[1]})", seconds(10)); }, std::make_unique<Shown>(shown));
  run.caller->onWait = [&] {
    if (run.caller->started == 4 && run.driver->caught() == 0) run.driver->Stop(2);
  };
  run.Run();
  const auto said =
      std::find(shown.begin(), shown.end(), "stopping: 4 calls under way end first (Ctrl-C again ends at once)");
  ASSERT_NE(said, shown.end()) << ::testing::PrintToString(shown);
  // Before any of them ended, and nothing else drawn over it after.
  EXPECT_EQ(std::find(shown.begin(), said, "answered"), said);
  for (auto it = said + 1; it != shown.end(); ++it) EXPECT_EQ(*it, "answered");
  EXPECT_EQ(run.caller->started, 4);
}

TEST(BulkLinePolicy, TheSummarysTimeCountsFromBeforeTheLinesWereChecked) {
  BulkHarness run(2, {}, [](int) { return Embedded(); });
  // The process's clock: the checks and the client's making take 7 s of it before the first line starts.
  auto clock = std::make_shared<ProcessEnv::Clock::time_point>(seconds(50));
  ProcessEnv process = DetachedProcess();
  process.now = [clock] { return *clock; };
  flagutil::KeepProcess(*run.parsed.root, process);
  LoopFlags loop;
  loop.kind = LoopKind::kBulk;
  loop.bulk = ReadBulkFlags(*run.parsed.cmd);
  auto runner = BulkRunner::Prepare(*run.parsed.cmd, *run.parsed.desc, run.parsed.table->rows(), loop);
  ASSERT_TRUE(runner) << runner.error().Text();
  *clock += seconds(7);
  const sdk::Vorn sdk = sdk::New();
  EXPECT_FALSE((*runner)->Run(*run.driver, sdk, {}, nullptr));
  EXPECT_NE(run.err.str().find("bulk: 2 lines in 7.0 s: 2 ok"), std::string::npos) << run.err.str();
}

}  // namespace
}  // namespace vorn::cli
