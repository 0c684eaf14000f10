// A policy that goes on as another, on the loop driver against a scripted caller: a first call whose declared success
// hands the slot on to a second policy (and any other end of which is kept for the owner), a first policy that hands
// on from one of its own steps, and every step after that (a pause's wake, an early wake, the clock, the calls'
// context, the end) the second's.
#include "calls/then.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "unit/calls/scripted_caller.h"

namespace vorn::calls {
namespace {

using namespace scripted;  // NOLINT: the harness is this file's vocabulary

const sdk::utils::OperationDesc kOp{};
const sdk::utils::Value kRequest{};

// A policy of the test's: `calls` calls with a pause of `pause` after each answer but the last, its steps written
// down with its name; its calls on a context of its own, which has `sendsLeft` sends left.
class Part final : public LoopPolicy {
 public:
  Part(LoopDriver& driver, std::string name, int calls, milliseconds pause, int sendsLeft,
       std::vector<std::string>& log)
      : driver_(driver),
        name_(std::move(name)),
        left_(calls),
        pause_(pause),
        ctx_(driver.context().WithSendCount(&sends_, sendsLeft)),
        log_(log) {}
  LoopStep Start() override {
    log_.push_back(name_ + " start");
    return Call();
  }
  LoopStep Answered(LoopReply reply, bool cut) override {
    log_.push_back(name_ + (cut ? " cut" : !reply ? " failed" : !*reply ? " preview" : " answered"));
    if (reply && *reply && (*reply)->text != nullptr) log_.back() += " " + *(*reply)->text;
    if (handOn && handOn(reply)) return Then(std::move(reply));
    if (--left_ <= 0 || cut) return LoopStep::End();
    return LoopStep::Pause(driver_.Now() + pause_);
  }
  LoopStep Woken() override {
    if (driver_.caught() != 0) {
      log_.push_back(name_ + " stopped");
      return LoopStep::End();
    }
    log_.push_back(name_ + " woken");
    return Call();
  }
  bool WakeNow() const override { return wakeNow; }
  void Waiting() override { ++clocks; }
  bool ShowsClock() const override { return showsClock; }
  const http::Context* CallContext() const override { return &ctx_; }
  Error Finish() override {
    log_.push_back(name_ + " finish");
    return NewError(name_ + "'s end");
  }

  // Whether an answer hands the slot on to `then` (a first policy's), and the second's first step from it.
  std::function<bool(const LoopReply&)> handOn;
  ThenPolicy* steps = nullptr;
  Part* then = nullptr;
  bool wakeNow = false;
  bool showsClock = false;
  int clocks = 0;

  // The second's first step from the answer it goes on from: its own answer of it, as a walk's first page is.
  LoopStep Onward(LoopReply reply, bool cut) {
    log_.push_back(name_ + " goes on");
    return Answered(std::move(reply), cut);
  }

 private:
  LoopStep Call() { return LoopStep::Call(kOp, kRequest, nullptr); }
  LoopStep Then(LoopReply reply) { return steps->HandOn(*then, then->Onward(std::move(reply), false)); }

  LoopDriver& driver_;
  std::string name_;
  int left_;
  milliseconds pause_;
  int sends_ = 0;
  http::Context ctx_;
  std::vector<std::string>& log_;
};

// A failure, an answer that is no declared success, a dry run's preview.
Scripted Failure() { return {milliseconds(5), Fail(NewError("refused"))}; }
Scripted Undeclared() {
  LoopAnswer a;
  a.response.HTTPMeta.Response = std::make_shared<http::Response>();
  a.response.HTTPMeta.Response->statusCode = 202;
  return {milliseconds(5), std::optional<LoopAnswer>(std::move(a))};
}
Scripted Preview() { return {milliseconds(5), std::optional<LoopAnswer>()}; }

// What a reply kept is, in a word: a failure, a preview, a success's text or another answer's status.
std::string Kept(const LoopReply& reply) {
  if (!reply) return "failed";
  if (!*reply) return "preview";
  if ((*reply)->text != nullptr) return *(*reply)->text;
  return std::to_string((*reply)->response.HTTPMeta.Response->statusCode);
}

TEST(ThenPolicy, AFirstCallsDeclaredSuccessHandsTheSlotOnAndEveryLaterStepIsTheSeconds) {
  Harness run(milliseconds(5));
  run.caller->script = [](int n) { return scripted::Answer("page " + std::to_string(n)); };
  Part second(*run.driver, "walk", 3, milliseconds(1500), 9, run.log);
  ThenPolicy steps;
  steps.FirstCall(LoopStep::Call(kOp, kRequest, nullptr), &second,
                  [&second](LoopReply reply, bool cut) { return second.Onward(std::move(reply), cut); });
  EXPECT_EQ(run.driver->Run(steps).Text(), "walk's end");
  EXPECT_EQ(steps.then(), &second);
  EXPECT_FALSE(steps.TakeEnd());
  // The second goes on from the first call's answer, as its own: it is never started.
  EXPECT_EQ(run.log, (std::vector<std::string>{"walk goes on", "walk answered page 1", "walk woken",
                                               "walk answered page 2", "walk woken", "walk answered page 3",
                                               "walk finish"}));
  // The first call on the loop's context, each of the second's on the second's own; its clock shown as it pauses.
  EXPECT_EQ(run.caller->sendsLeft, (std::vector<std::optional<int>>{std::nullopt, 9, 9}));
  EXPECT_EQ(second.clocks, 2);
  EXPECT_EQ(run.events, (std::vector<std::string>{"started 0", "answered 0", "paused 0", "waiting 0", "answered 0",
                                                  "paused 0", "waiting 0", "answered 0", "ended 0"}));
}

TEST(ThenPolicy, AnyOtherEndOfTheFirstCallEndsTheStepsAndIsKeptForTheOwner) {
  struct Case {
    std::string name;
    Scripted answer;
    bool second;  // there is a second to go on as
    std::string kept;
  };
  const std::vector<Case> cases = {
      {"a failure", Failure(), true, "failed"},
      {"an answer no success", Undeclared(), true, "202"},
      {"a dry run's preview", Preview(), true, "preview"},
      {"a cut at its time", scripted::Answer("late", milliseconds(60000)), true, "failed"},
      {"a success with nothing after it", scripted::Answer("alone"), false, "alone"},
  };
  for (const Case& c : cases) {
    Harness run(milliseconds(5));
    run.caller->script = [&c](int) { return c.answer; };
    Part second(*run.driver, "wait", 2, milliseconds(10), 9, run.log);
    ThenPolicy steps;
    steps.FirstCall(LoopStep::Call(kOp, kRequest, nullptr, run.driver->Now() + milliseconds(1000)),
                    c.second ? &second : nullptr,
                    [&second](LoopReply reply, bool cut) { return second.Onward(std::move(reply), cut); });
    EXPECT_FALSE(run.driver->Run(steps)) << c.name;
    EXPECT_EQ(steps.then(), nullptr) << c.name;
    EXPECT_EQ(run.log, std::vector<std::string>{}) << c.name << ": the second went on";
    EXPECT_EQ(run.caller->started, 1) << c.name;
    std::optional<LoopReply> end = steps.TakeEnd();
    ASSERT_TRUE(end) << c.name;
    EXPECT_EQ(Kept(*end), c.kept) << c.name;
    EXPECT_FALSE(steps.TakeEnd()) << c.name << ": taken twice";
  }
}

TEST(ThenPolicy, AFirstPolicyGoesOnUntilItHandsOnAndEachStepAsksThePartUnderWay) {
  Harness run(milliseconds(5));
  // The first two sends are turned away; the third's answer hands on.
  run.caller->script = [](int n) { return n <= 2 ? Failure() : scripted::Answer("sent " + std::to_string(n)); };
  ThenPolicy steps;
  Part first(*run.driver, "line", 5, milliseconds(3600 * 1000), 3, run.log);
  Part second(*run.driver, "wait", 2, milliseconds(2500), 9, run.log);
  first.handOn = [](const LoopReply& reply) { return reply.has_value(); };
  first.steps = &steps;
  first.then = &second;
  // The first's pauses end at once as it says; the second's take their time, whatever the first said.
  first.wakeNow = true;
  second.showsClock = true;
  steps.FirstPolicy(first);
  EXPECT_FALSE(steps.ShowsClock());
  EXPECT_EQ(steps.CallContext(), first.CallContext());
  const http::Clock::time_point start = run.driver->Now();
  EXPECT_EQ(run.driver->Run(steps).Text(), "wait's end");
  EXPECT_EQ(run.log, (std::vector<std::string>{"line start", "line failed", "line woken", "line failed", "line woken",
                                               "line answered sent 3", "wait goes on", "wait answered sent 3",
                                               "wait woken", "wait answered sent 4", "wait finish"}));
  EXPECT_EQ(steps.then(), &second);
  EXPECT_EQ(run.caller->sendsLeft, (std::vector<std::optional<int>>{3, 3, 3, 9}));
  EXPECT_EQ(run.driver->Now() - start, milliseconds(4 * 5 + 2500));
  EXPECT_EQ(first.clocks, 0);
  EXPECT_EQ(second.clocks, 2);
  EXPECT_TRUE(steps.ShowsClock());
  EXPECT_EQ(steps.CallContext(), second.CallContext());
}

TEST(ThenPolicy, AStopDuringTheSecondsPauseWakesTheSecond) {
  Harness run(milliseconds(5));
  run.caller->script = [](int n) { return scripted::Answer("read " + std::to_string(n)); };
  Part second(*run.driver, "wait", 10, milliseconds(5000), 9, run.log);
  ThenPolicy steps;
  steps.FirstCall(LoopStep::Call(kOp, kRequest, nullptr), &second,
                  [&second](LoopReply reply, bool cut) { return second.Onward(std::move(reply), cut); });
  // The stop comes once the second's read is answered, as it pauses before the next.
  run.caller->onWait = [&] {
    if (run.log.size() == 4) run.driver->Stop(15);
  };
  EXPECT_EQ(run.driver->Run(steps).Text(), "wait's end");
  EXPECT_EQ(run.log, (std::vector<std::string>{"wait goes on", "wait answered read 1", "wait woken",
                                               "wait answered read 2", "wait stopped", "wait finish"}));
  EXPECT_EQ(run.caller->started, 2);
}

TEST(ThenPolicy, ASecondHandedOnInPlaceOfTheStartGoesOnFromItsOwnStart) {
  Harness run(milliseconds(5));
  Part second(*run.driver, "wait", 2, milliseconds(10), 9, run.log);
  ThenPolicy steps;
  const LoopStep first = steps.HandOn(second, second.Start());
  EXPECT_EQ(first.kind, LoopStep::Kind::kCall);
  EXPECT_EQ(steps.then(), &second);
  // Every step after it is the second's.
  EXPECT_EQ(steps.Answered(scripted::Answer("read 1").reply, false).kind, LoopStep::Kind::kPause);
  EXPECT_EQ(steps.Woken().kind, LoopStep::Kind::kCall);
  EXPECT_EQ(steps.Answered(scripted::Answer("read 2").reply, false).kind, LoopStep::Kind::kEnd);
  EXPECT_EQ(steps.Finish().Text(), "wait's end");
  EXPECT_EQ(run.log, (std::vector<std::string>{"wait start", "wait answered read 1", "wait woken",
                                               "wait answered read 2", "wait finish"}));
}

}  // namespace
}  // namespace vorn::calls
