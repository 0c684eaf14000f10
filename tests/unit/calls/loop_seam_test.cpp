// The loop driver and its policies (the wait, the walk) against a scripted caller, on the caller's clock and with no
// network: how many calls are under way at once, what a pause costs in time, what a stop ends and what it leaves
// unstarted, and where each policy's steps lead.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/calls_layer.h"
#include "cli/cli.h"
#include "calls/driver.h"
#include "cli/paging.h"
#include "cli/waiting.h"
#include "flagutil/derive.h"
#include "json/json.h"
#include "output/loops.h"
#include "sdk/models/sdkerrors/sdkerrors.h"
#include "sdk/utils/facts.h"
#include "unit/calls/scripted_caller.h"

namespace vorn::cli {
namespace {

using namespace scripted;  // NOLINT: the harness is this file's vocabulary

const sdk::utils::OperationDesc kOp{};
const sdk::utils::Value kRequest{};

// A policy of the test's: `calls` calls with a pause of `pause` after each but the last, its steps written down.
class Steps final : public LoopPolicy {
 public:
  Steps(LoopDriver& driver, std::string name, int calls, milliseconds pause, std::vector<std::string>& log)
      : driver_(driver), name_(std::move(name)), left_(calls), pause_(pause), log_(log) {}
  LoopStep Start() override {
    log_.push_back(name_ + " start");
    return Call();
  }
  LoopStep Answered(LoopReply reply, bool cut) override {
    log_.push_back(name_ + (cut ? " cut" : reply ? " answered" : " failed"));
    if (--left_ <= 0 || cut) return LoopStep::End();
    return LoopStep::Pause(driver_.Now() + pause_);
  }
  LoopStep Woken() override {
    if (driver_.caught() != 0) {
      log_.push_back(name_ + " stopped");
      return LoopStep::End();
    }
    return Call();
  }
  bool WakeNow() const override { return wakeNow; }
  void Waiting() override { ++clocks; }
  Error Finish() override { return {}; }

  std::optional<http::Clock::time_point> cutAt;
  bool wakeNow = false;
  int clocks = 0;

 private:
  LoopStep Call() { return LoopStep::Call(kOp, kRequest, nullptr, cutAt); }

  LoopDriver& driver_;
  std::string name_;
  int left_;
  milliseconds pause_;
  std::vector<std::string>& log_;
};

// A source of policies handed out in order, at most one every `spacing`.
class Many final : public LoopSource {
 public:
  explicit Many(milliseconds spacing = milliseconds(0)) : spacing_(spacing) {}
  LoopPolicy* Next(http::Clock::time_point now, size_t, http::Clock::time_point* at) override {
    *at = http::Clock::time_point::max();
    if (next_ >= policies.size()) return nullptr;
    if (now < nextAt_) {
      *at = nextAt_;
      return nullptr;
    }
    nextAt_ = now + spacing_;
    return policies[next_++].get();
  }
  void Ended(LoopPolicy&, http::Clock::time_point) override { ++ended; }
  Error Finish() override {
    ++finished;
    return {};
  }

  std::vector<std::unique_ptr<Steps>> policies;
  size_t next_ = 0;
  int ended = 0;
  int finished = 0;

 private:
  milliseconds spacing_;
  http::Clock::time_point nextAt_{};
};

TEST(LoopSeam, NoMoreCallsThanTheRunAllowsAreUnderWayAndEveryPolicyEnds) {
  struct Case {
    size_t most;
    int policies;
    int callsEach;
    int expectMostAtOnce;
  };
  for (const Case& c : std::vector<Case>{{1, 3, 2, 1}, {2, 5, 1, 2}, {8, 5, 3, 5}, {64, 100, 2, 64}}) {
    Harness run(milliseconds(30));
    Many source;
    for (int i = 0; i < c.policies; ++i) {
      source.policies.push_back(
          std::make_unique<Steps>(*run.driver, std::to_string(i), c.callsEach, milliseconds(5), run.log));
    }
    EXPECT_FALSE(run.driver->Run(source, c.most));
    EXPECT_EQ(run.caller->mostAtOnce, c.expectMostAtOnce) << "most " << c.most;
    EXPECT_EQ(run.caller->started, c.policies * c.callsEach);
    EXPECT_EQ(source.ended, c.policies);
    EXPECT_EQ(source.finished, 1);
  }
}

TEST(LoopSeam, APauseTakesItsTimeOnTheCallersClockWithTheClockShownEachSecond) {
  Harness run(milliseconds(0));
  Steps policy(*run.driver, "w", 2, milliseconds(3000), run.log);
  const http::Clock::time_point start = run.driver->Now();
  EXPECT_FALSE(run.driver->Run(policy));
  EXPECT_EQ(run.driver->Now() - start, milliseconds(3000));
  EXPECT_EQ(policy.clocks, 2) << "at 1 s and 2 s; the third second ends the pause";
  // One wait for the first answer, one a second of the pause, one for the second answer.
  EXPECT_LE(run.caller->waits, 5);
  EXPECT_EQ(run.log, (std::vector<std::string>{"w start", "w answered", "w answered"}));
}

TEST(LoopSeam, TheRunsEventsSayWhereEachSlotStands) {
  Harness run(milliseconds(10));
  Many source;
  source.policies.push_back(std::make_unique<Steps>(*run.driver, "a", 2, milliseconds(1500), run.log));
  source.policies.push_back(std::make_unique<Steps>(*run.driver, "b", 1, milliseconds(0), run.log));
  EXPECT_FALSE(run.driver->Run(source, 2));
  EXPECT_EQ(run.events, (std::vector<std::string>{"started 0", "started 1", "answered 0", "paused 0", "answered 1",
                                                  "ended 1", "waiting 0", "answered 0", "ended 0"}));
}

TEST(LoopSeam, ACutAtTheStepsTimeIsToldApartFromAnAnswer) {
  Harness run(milliseconds(5000));
  Steps policy(*run.driver, "w", 3, milliseconds(1), run.log);
  policy.cutAt = run.driver->Now() + milliseconds(200);
  EXPECT_FALSE(run.driver->Run(policy));
  EXPECT_EQ(run.log, (std::vector<std::string>{"w start", "w cut"}));
}

TEST(LoopSeam, AStopWakesEveryPauseAndStartsNothingMore) {
  Harness run(milliseconds(10));
  Many source;
  for (int i = 0; i < 4; ++i) {
    source.policies.push_back(
        std::make_unique<Steps>(*run.driver, std::to_string(i), 5, milliseconds(3600 * 1000), run.log));
  }
  // The stop comes once both slots pause for an hour.
  run.caller->onWait = [&] {
    if (run.log.size() == 4) run.driver->Stop(15);
  };
  EXPECT_FALSE(run.driver->Run(source, 2));
  EXPECT_EQ(run.log,
            (std::vector<std::string>{"0 start", "1 start", "0 answered", "1 answered", "0 stopped", "1 stopped"}));
  EXPECT_EQ(source.next_, 2u) << "a policy started after the stop";
  EXPECT_EQ(source.finished, 1);
  EXPECT_EQ(run.driver->SignalName(), "SIGTERM");
}

TEST(LoopSeam, APolicyThatSaysSoIsWokenBeforeItsTime) {
  Harness run(milliseconds(10));
  Steps policy(*run.driver, "r", 2, milliseconds(3600 * 1000), run.log);
  policy.wakeNow = true;
  const http::Clock::time_point start = run.driver->Now();
  EXPECT_FALSE(run.driver->Run(policy));
  EXPECT_LT(run.driver->Now() - start, seconds(1));
  EXPECT_EQ(run.log, (std::vector<std::string>{"r start", "r answered", "r answered"}));
}

TEST(LoopSeam, TheSourcesAdmissionSpacesTheStarts) {
  Harness run(milliseconds(1));
  Many source(milliseconds(250));
  for (int i = 0; i < 5; ++i) {
    source.policies.push_back(std::make_unique<Steps>(*run.driver, std::to_string(i), 1, milliseconds(0), run.log));
  }
  const http::Clock::time_point start = run.driver->Now();
  EXPECT_FALSE(run.driver->Run(source, 8));
  // Five starts 250 ms apart, the last answered 1 ms after its start.
  EXPECT_EQ(run.driver->Now() - start, milliseconds(1001));
  EXPECT_EQ(run.caller->mostAtOnce, 1);
}

// ---- The wait's policy against the scripted caller ----------------------------------------------------------

const CommandDesc& CommandNamed(std::string_view group, std::string_view name) {
  for (const GroupRegistration& r : GroupRegistrations()) {
    if (r.Group->Name != group) continue;
    for (const CommandDesc& c : r.Group->Commands) {
      if (c.Name == name) return c;
    }
  }
  ADD_FAILURE() << "no command " << group << " " << name;
  std::abort();
}

// One read of a batch in the given state.
Scripted BatchRead(std::string_view status, milliseconds after = milliseconds(5)) {
  return Answer(R"({"id":"batch_1","object":"batch","endpoint":"/v1/responses","input_file_id":"f",)"
                R"("completion_window":"24h","created_at":1,"status":")" +
                    std::string(status) + R"("})",
                after);
}

// A source of one policy whose end the test reads, as a bulk run reads a line's wait, with nothing written.
class Alone final : public LoopSource {
 public:
  explicit Alone(LoopPolicy& policy) : policy_(&policy) {}
  LoopPolicy* Next(http::Clock::time_point, size_t, http::Clock::time_point* at) override {
    *at = http::Clock::time_point::max();
    return std::exchange(policy_, nullptr);
  }
  void Ended(LoopPolicy&, http::Clock::time_point) override {}
  Error Finish() override { return {}; }

 private:
  LoopPolicy* policy_;
};

struct WaitRun {
  const ProcessEnv process = DetachedProcess();  // the wait's, for as long as it lives
  Harness run{milliseconds(5)};
  std::unique_ptr<JobWait> wait;

  WaitRun(std::optional<std::chrono::nanoseconds> deadline, std::function<Scripted(int)> script) {
    run.caller->script = std::move(script);
    const CommandDesc& get = CommandNamed("batches", "get");
    sdk::utils::Value request = sdk::utils::Value::MakeRecord(*get.Operation->RequestType);
    const WaitDesc& row = *get.Wait->Wait;
    *sdk::utils::RequestSlot(request, get.Operation->RequestType, row.Keys[0].Field).first =
        sdk::utils::Value::Text("batch_1");
    WaitFlags flags;
    flags.wait = true;
    flags.given = "--wait";
    flags.deadline = deadline;
    flags.interval = seconds(1);
    wait = JobWait::Make(*run.driver, process, {}, get, flags, std::move(request), nullptr, true);
  }
  // Runs the wait; the time it took on the caller's clock.
  std::chrono::nanoseconds Run() {
    const http::Clock::time_point start = run.driver->Now();
    Alone one(*wait);
    EXPECT_FALSE(run.driver->Run(one, 1));
    return run.driver->Now() - start;
  }
};

TEST(WaitPolicy, ReadsTheJobUntilItsGoalWithPausesThatGrowWhileNothingChanges) {
  WaitRun w(std::nullopt, [](int n) { return BatchRead(n < 4 ? "in_progress" : "completed"); });
  const auto took = w.Run();
  EXPECT_FALSE(w.wait->EndError()) << w.wait->EndError().Text();
  EXPECT_EQ(w.run.caller->started, 4);
  EXPECT_GE(took, seconds(3));
  EXPECT_EQ(w.wait->JobRecord(), R"({"batch-id":"batch_1"})");
}

TEST(WaitPolicy, AReadCutAtTheDeadlineSaysSo) {
  WaitRun w(seconds(5), [](int n) { return BatchRead("in_progress", n == 1 ? milliseconds(5) : milliseconds(60000)); });
  const auto took = w.Run();
  ASSERT_TRUE(w.wait->EndError());
  EXPECT_NE(w.wait->EndError().Text().find(
                "did not reach completed, failed, expired or cancelled within 5s: it was in_progress after 2 polls"),
            std::string::npos)
      << w.wait->EndError().Text();
  EXPECT_NE(w.wait->EndError().Text().find("the last poll was cut at the deadline"), std::string::npos)
      << w.wait->EndError().Text();
  EXPECT_EQ(took, seconds(5));
}

TEST(WaitPolicy, AGatewaysPauseIsWaitedOutBeforeTheNextRead) {
  WaitRun w(std::nullopt,
            [](int n) { return n == 2 ? TurnedAway(429, "30") : BatchRead(n < 3 ? "in_progress" : "completed"); });
  const auto took = w.Run();
  EXPECT_FALSE(w.wait->EndError()) << w.wait->EndError().Text();
  EXPECT_EQ(w.run.caller->started, 3);
  EXPECT_GE(took, seconds(31));
  EXPECT_LT(took, seconds(35));
}

TEST(WaitPolicy, AStopDuringAPauseEndsTheWaitAndCancelsNoJob) {
  WaitRun w(std::nullopt, [](int) { return BatchRead("in_progress"); });
  w.run.caller->onWait = [&] {
    if (w.run.caller->started == 2) w.run.driver->Stop(2);
  };
  w.Run();
  ASSERT_TRUE(w.wait->EndError());
  EXPECT_NE(
      w.wait->EndError().Text().find(
          "the wait was interrupted by SIGINT: batch batch_1 was in_progress after 2 polls and was not cancelled"),
      std::string::npos)
      << w.wait->EndError().Text();
  EXPECT_EQ(w.run.caller->started, 2);
}

// ---- The walk's policy against the scripted caller ----------------------------------------------------------

// One page of batches, more after it or not.
Scripted BatchPage(std::vector<std::string> ids, bool more) {
  std::string items;
  for (const std::string& id : ids) items += std::string(items.empty() ? "" : ",") + R"({"id":")" + id + R"("})";
  return Answer(R"({"object":"list","data":[)" + items + R"(],"first_id":")" + ids.front() + R"(","last_id":")" +
                ids.back() + R"(","has_more":)" + (more ? "true" : "false") + "}");
}

struct WalkRun {
  Harness run{milliseconds(5)};
  std::shared_ptr<const flagutil::DerivedTable> rows;
  std::unique_ptr<PageWalk> walk;

  WalkRun(int64_t maxItems, std::function<Scripted(int)> script) {
    run.caller->script = std::move(script);
    run.caller->cursorField = "After";
    const CommandDesc& list = CommandNamed("batches", "list");
    rows = flagutil::DeriveFlagTable(list.Operation->RequestType, list.Flags, list.Operation);
    sdk::utils::Value request = sdk::utils::Value::MakeRecord(*list.Operation->RequestType);
    WalkFlags flags;
    flags.walk = true;
    flags.given = "--all-pages";
    flags.maxItems = maxItems;
    auto made = PageWalk::ForLine(*run.driver, list, rows->rows(), flags, std::move(request), nullptr,
                                  [](std::string_view) { return false; });
    EXPECT_TRUE(made) << made.error().Text();
    walk = std::move(*made);
  }
  // Walks until the end; the document written.
  std::string Run() {
    Alone one(*walk);
    EXPECT_FALSE(run.driver->Run(one, 1));
    EXPECT_FALSE(walk->Finish());
    std::string compact;
    EXPECT_TRUE(json::AppendCompactAsRead(compact, walk->Document())) << walk->Document();
    return compact;
  }
};

TEST(WalkPolicy, FollowsTheCursorsToTheLastPageAsOneDocument) {
  WalkRun w(0, [](int n) {
    return n == 1 ? BatchPage({"b_1", "b_2"}, true) : n == 2 ? BatchPage({"b_3"}, true) : BatchPage({"b_4"}, false);
  });
  EXPECT_EQ(w.Run(), R"({"object":"list","data":[{"id":"b_1"},{"id":"b_2"},{"id":"b_3"},{"id":"b_4"}],)"
                     R"("last_id":"b_4","has_more":false,"first_id":"b_1"})");
  EXPECT_FALSE(w.walk->Stopped()) << w.walk->Stopped().Text();
  // The largest page the list allows, each next one after the last item seen.
  EXPECT_EQ(w.run.caller->cursors, (std::vector<std::string>{"-/100", "b_2/100", "b_3/100"}));
}

TEST(WalkPolicy, AsksTheLastPageOnlyForWhatMaxItemsStillWants) {
  WalkRun w(3, [](int n) { return n == 1 ? BatchPage({"b_1", "b_2"}, true) : BatchPage({"b_3"}, true); });
  EXPECT_EQ(w.Run(), R"({"object":"list","data":[{"id":"b_1"},{"id":"b_2"},{"id":"b_3"}],)"
                     R"("last_id":"b_3","has_more":true,"first_id":"b_1"})");
  EXPECT_EQ(w.run.caller->cursors, (std::vector<std::string>{"-/3", "b_2/1"}));
  EXPECT_FALSE(w.walk->Stopped());
}

TEST(WalkPolicy, APageThatLeadsBackToACursorSeenStopsTheWalkWithWhatArrived) {
  WalkRun w(0, [](int n) { return n == 1 ? BatchPage({"b_1", "b_2"}, true) : BatchPage({"b_3", "b_2"}, true); });
  const std::string doc = w.Run();
  ASSERT_TRUE(w.walk->Stopped());
  EXPECT_NE(w.walk->Stopped().Text().find("the walk stopped on page 2"), std::string::npos) << w.walk->Stopped().Text();
  EXPECT_EQ(w.run.caller->started, 2) << "a walk never loops";
  EXPECT_NE(doc.find(R"({"id":"b_1"},{"id":"b_2"})"), std::string::npos) << doc;
}

TEST(WalkPolicy, AStopBetweenPagesEndsTheWalkWithItsWayOn) {
  WalkRun w(0, [](int n) { return BatchPage({"b_" + std::to_string(2 * n - 1), "b_" + std::to_string(2 * n)}, true); });
  w.run.caller->onWait = [&] {
    if (w.run.caller->started == 2) w.run.driver->Stop(15);
  };
  const std::string doc = w.Run();
  ASSERT_TRUE(w.walk->Stopped());
  EXPECT_NE(w.walk->Stopped().Text().find("the walk was interrupted before page 3 by SIGTERM"), std::string::npos)
      << w.walk->Stopped().Text();
  EXPECT_EQ(output::LoopFailureHint(w.walk->Stopped()), "resume the walk with --after b_4");
  EXPECT_NE(doc.find(R"({"id":"b_4"}],)"), std::string::npos) << doc;
}

}  // namespace
}  // namespace vorn::cli
