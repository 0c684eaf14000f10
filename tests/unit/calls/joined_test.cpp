// A command's own call joined to what goes on from it, on the loop driver against a scripted caller, as each front end
// uses it: a tool call's call alone, the command line's --wait and --all-pages, a bulk line's sends, and a tool call's
// wait. Only a declared success goes on, whatever the policy after it; any other end is kept for the owner (or shown by
// the onward, when nobody takes it), and a wait's deadline counts from before the own call.
#include "calls/joined.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calls/walk.h"
#include "calls/wait.h"
#include "flagutil/derive.h"
#include "tables/rows.h"
#include "unit/calls/scripted_caller.h"

namespace vorn::calls {
namespace {

using namespace scripted;  // NOLINT: the harness is this file's vocabulary

const sdk::utils::OperationDesc kOp{};
const sdk::utils::Value kRequest{};

// What goes on, of the test's: `calls` calls with a pause of `pause` after each answer but the last, its steps
// written down with its name; its calls on a context of its own, which has `sendsLeft` sends left.
class Part final : public OnwardPolicy {
 public:
  Part(LoopDriver& driver, std::string name, int calls, milliseconds pause, int sendsLeft,
       std::vector<std::string>& log)
      : driver_(driver),
        name_(std::move(name)),
        left_(calls),
        pause_(pause),
        ctx_(driver.context().WithSendCount(&sends_, sendsLeft)),
        log_(log) {}
  std::optional<LoopStep> OwnCall() override {
    if (!ownCall) return std::nullopt;
    // Cut at its time, as a tool call's calls are.
    return LoopStep::Call(kOp, kRequest, nullptr, driver_.Now() + milliseconds(1000));
  }
  Error Begin() override {
    log_.push_back(name_ + " begins");
    return refuse ? NewError(name_ + " refuses") : Error();
  }
  LoopStep From(LoopReply reply) override {
    log_.push_back(name_ + " goes on");
    return Answered(std::move(reply), false);
  }
  Error Ended(LoopReply end) override {
    log_.push_back(name_ + " shows " + (!end ? end.error().Text() : "a preview"));
    return NewError(name_ + "'s own call's end");
  }
  LoopStep Start() override {
    log_.push_back(name_ + " start");
    return Call();
  }
  LoopStep Answered(LoopReply reply, bool cut) override {
    log_.push_back(name_ + (cut ? " cut" : !reply ? " failed" : !*reply ? " preview" : " answered"));
    if (reply && *reply && (*reply)->text != nullptr) log_.back() += " " + *(*reply)->text;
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
  void Waiting() override { ++clocks; }
  bool ShowsClock() const override { return showsClock; }
  const http::Context* CallContext() const override { return &ctx_; }
  Error Finish() override {
    log_.push_back(name_ + " finish");
    return NewError(name_ + "'s end");
  }

  bool ownCall = true;  // a call of the command's goes before it
  bool refuse = false;
  bool showsClock = false;
  int clocks = 0;

 private:
  LoopStep Call() { return LoopStep::Call(kOp, kRequest, nullptr); }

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
Scripted Undeclared(const sdk::utils::OperationDesc& op = kOp) {
  LoopAnswer a;
  if (op.ResponseType != nullptr) a.response.Record = sdk::utils::Value::MakeRecord(*op.ResponseType);
  a.response.HTTPMeta.Response = std::make_shared<http::Response>();
  a.response.HTTPMeta.Response->statusCode = 202;
  a.response.HTTPMeta.Response->body = http::MemoryBody("{}");
  return {milliseconds(5), std::optional<LoopAnswer>(std::move(a))};
}
Scripted Preview() { return {milliseconds(5), std::optional<LoopAnswer>()}; }

// A source of one policy whose end the test reads, as an owner reads it: the policy's own Finish is the test's.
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

// What a reply kept is, in a word: a failure, a preview, a success's text or another answer's status.
std::string Kept(const LoopReply& reply) {
  if (!reply) return "failed";
  if (!*reply) return "preview";
  if ((*reply)->text != nullptr) return *(*reply)->text;
  return std::to_string((*reply)->response.HTTPMeta.Response->statusCode);
}

// ---- The one rule, whatever goes on -------------------------------------------------------------------------

TEST(JoinedCall, AnOwnCallsDeclaredSuccessGoesOnAndEveryLaterStepIsTheOnwards) {
  Harness run(milliseconds(5));
  run.caller->script = [](int n) { return scripted::Answer("page " + std::to_string(n)); };
  Part walk(*run.driver, "walk", 3, milliseconds(1500), 9, run.log);
  JoinedCall steps;
  steps.Then(walk);
  EXPECT_EQ(run.driver->Run(steps).Text(), "walk's end");
  EXPECT_EQ(steps.then(), &walk);
  EXPECT_FALSE(steps.TakeEnd());
  // It begins before the own call, goes on from its answer as its own, and is never started.
  EXPECT_EQ(run.log, (std::vector<std::string>{"walk begins", "walk goes on", "walk answered page 1", "walk woken",
                                               "walk answered page 2", "walk woken", "walk answered page 3",
                                               "walk finish"}));
  // The own call on the loop's context, each later one on the onward's; its clock shown as it pauses.
  EXPECT_EQ(run.caller->sendsLeft, (std::vector<std::optional<int>>{std::nullopt, 9, 9}));
  EXPECT_EQ(walk.clocks, 2);
}

TEST(JoinedCall, AnyOtherEndOfTheOwnCallIsKeptForTheOwnerOrShownByTheOnwardAsTheOneCallJudgesIt) {
  struct Case {
    std::string name;
    Scripted answer;
    std::string kept;
    std::string shown;  // what the onward shows of it when nobody took it
  };
  const std::vector<Case> cases = {
      {"a failure", Failure(), "failed", "refused"},
      {"an answer no success", Undeclared(), "202", "unexpected status 202"},
      {"a dry run's preview", Preview(), "preview", "a preview"},
      {"a cut at its time", scripted::Answer("late", milliseconds(60000)), "failed", "context deadline exceeded"},
  };
  for (const Case& c : cases) {
    for (const bool taken : {true, false}) {
      Harness run(milliseconds(5));
      run.caller->script = [&c](int) { return c.answer; };
      Part wait(*run.driver, "wait", 2, milliseconds(10), 9, run.log);
      JoinedCall steps;
      steps.Then(wait);
      Alone one(steps);
      EXPECT_FALSE(run.driver->Run(one, 1)) << c.name;
      EXPECT_EQ(run.caller->started, 1) << c.name;
      EXPECT_EQ(steps.then(), nullptr) << c.name << ": it went on";
      if (taken) {
        std::optional<LoopReply> end = steps.TakeEnd();
        ASSERT_TRUE(end) << c.name;
        EXPECT_EQ(Kept(*end), c.kept) << c.name;
        EXPECT_FALSE(steps.TakeEnd()) << c.name << ": taken twice";
        EXPECT_FALSE(steps.Finish()) << c.name;
        EXPECT_EQ(run.log.back(), "wait begins") << c.name;
      } else {
        EXPECT_EQ(steps.Finish().Text(), "wait's own call's end") << c.name;
        EXPECT_EQ(run.log.back(), "wait shows " + c.shown) << c.name;
      }
    }
  }
}

TEST(JoinedCall, AStopDuringTheOnwardsPauseWakesTheOnward) {
  Harness run(milliseconds(5));
  run.caller->script = [](int n) { return scripted::Answer("read " + std::to_string(n)); };
  Part wait(*run.driver, "wait", 10, milliseconds(5000), 9, run.log);
  JoinedCall steps;
  steps.Then(wait);
  // The stop comes once the onward's read is answered, as it pauses before the next.
  run.caller->onWait = [&] {
    if (run.log.size() == 5) run.driver->Stop(15);
  };
  EXPECT_EQ(run.driver->Run(steps).Text(), "wait's end");
  EXPECT_EQ(run.log, (std::vector<std::string>{"wait begins", "wait goes on", "wait answered read 1", "wait woken",
                                               "wait answered read 2", "wait stopped", "wait finish"}));
  EXPECT_EQ(run.caller->started, 2);
}

TEST(JoinedCall, AnOnwardThatRefusesSendsNothingAndOneWithNoOwnCallBeginsWithItsOwnStart) {
  {
    Harness run(milliseconds(5));
    Part wait(*run.driver, "wait", 2, milliseconds(10), 9, run.log);
    wait.refuse = true;
    JoinedCall steps;
    steps.Then(wait);
    EXPECT_EQ(run.driver->Run(steps).Text(), "wait's end");
    EXPECT_EQ(steps.refused().Text(), "wait refuses");
    EXPECT_EQ(run.caller->started, 0);
    EXPECT_EQ(steps.then(), nullptr);
  }
  {
    // The same for one whose command is its job's get: it never went on.
    Harness run(milliseconds(5));
    Part wait(*run.driver, "wait", 2, milliseconds(10), 9, run.log);
    wait.refuse = true;
    wait.ownCall = false;
    JoinedCall steps;
    steps.Then(wait);
    EXPECT_EQ(run.driver->Run(steps).Text(), "wait's end");
    EXPECT_EQ(run.caller->started, 0);
    EXPECT_EQ(steps.then(), nullptr);
  }
  {
    // A tool call's or the command line's wait whose command is its job's get.
    Harness run(milliseconds(5));
    run.caller->script = [](int n) { return scripted::Answer("read " + std::to_string(n)); };
    Part wait(*run.driver, "wait", 2, milliseconds(10), 9, run.log);
    wait.ownCall = false;
    JoinedCall steps;
    steps.Then(wait);
    EXPECT_EQ(run.driver->Run(steps).Text(), "wait's end");
    EXPECT_EQ(steps.then(), &wait);
    EXPECT_EQ(run.log, (std::vector<std::string>{"wait begins", "wait start", "wait answered read 1", "wait woken",
                                                 "wait answered read 2", "wait finish"}));
  }
}

TEST(JoinedCall, ACallAloneKeepsEveryEndForItsOwner) {
  // A tool call with no walk or wait.
  for (const Scripted& answer : {scripted::Answer("alone"), Undeclared()}) {
    Harness run(milliseconds(5));
    run.caller->script = [&answer](int) { return answer; };
    JoinedCall steps;
    steps.Alone(LoopStep::Call(kOp, kRequest, nullptr));
    EXPECT_FALSE(run.driver->Run(steps));
    std::optional<LoopReply> end = steps.TakeEnd();
    ASSERT_TRUE(end);
    EXPECT_EQ(run.caller->started, 1);
  }
}

// ---- A bulk line's sends ------------------------------------------------------------------------------------

// A line's sends of the test's: a failure is sent again after `pause`, at most `most` times.
class Sends final : public OwnSends {
 public:
  Sends(LoopDriver& driver, int most, std::vector<std::string>& log) : driver_(driver), left_(most), log_(log) {}
  LoopStep Start() override {
    log_.push_back("line sends");
    return LoopStep::Call(kOp, kRequest, nullptr);
  }
  std::optional<LoopStep> After(const LoopReply& reply, bool) override {
    log_.push_back(std::string("line ") + (reply ? "answered" : "failed"));
    if (reply || --left_ <= 0) return std::nullopt;
    return LoopStep::Pause(driver_.Now() + milliseconds(1000));
  }
  LoopStep Woken() override { return Start(); }
  bool WakeNow() const override { return false; }

 private:
  LoopDriver& driver_;
  int left_;
  std::vector<std::string>& log_;
};

TEST(JoinedCall, ABulkLinesSendsGoOnUntilTheirEndWhichGoesOnOnlyWhenItIsADeclaredSuccess) {
  struct Case {
    std::string name;
    std::function<Scripted(int)> script;
    std::vector<std::string> log;
    bool wentOn;
  };
  const std::vector<Case> cases = {
      {"sent again, then a success",
       [](int n) { return n <= 2 ? Failure() : scripted::Answer("sent " + std::to_string(n)); },
       {"wait begins", "line sends", "line failed", "line sends", "line failed", "line sends", "line answered",
        "wait goes on", "wait answered sent 3", "wait woken", "wait answered sent 4"},
       true},
      {"an undeclared answer", [](int) { return Undeclared(); }, {"wait begins", "line sends", "line answered"}, false},
      {"failed every time", [](int) { return Failure(); },
       {"wait begins", "line sends", "line failed", "line sends", "line failed", "line sends", "line failed"}, false},
  };
  for (const Case& c : cases) {
    Harness run(milliseconds(5));
    run.caller->script = c.script;
    Sends sends(*run.driver, 3, run.log);
    Part wait(*run.driver, "wait", 2, milliseconds(2500), 9, run.log);
    JoinedCall steps;
    steps.Then(sends, &wait);
    Alone one(steps);
    EXPECT_FALSE(run.driver->Run(one, 1)) << c.name;
    if (c.wentOn) {
      EXPECT_EQ(steps.then(), &wait) << c.name;
    } else {
      // The owner records the line's end: nothing was shown for it.
      EXPECT_TRUE(steps.TakeEnd()) << c.name;
    }
    EXPECT_EQ(run.log, c.log) << c.name;
  }
}

// ---- The command line's --wait and --all-pages, a tool call's wait -------------------------------------------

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

Scripted JobState(std::string_view state, milliseconds after = milliseconds(5)) {
  return scripted::Answer(R"({"id":"J","state":")" + std::string(state) + R"("})", after);
}

struct TerminateWait {
  const ProcessEnv process = DetachedProcess();
  Harness run{milliseconds(5)};
  std::unique_ptr<JobWait> wait;

  TerminateWait(std::optional<std::chrono::nanoseconds> deadline, bool quiet) {
    const CommandDesc& terminate = CommandNamed("compute-jobs", "terminate-job");
    sdk::utils::Value request = sdk::utils::Value::MakeRecord(*terminate.Operation->RequestType);
    *sdk::utils::RequestSlot(request, terminate.Operation->RequestType, "ID").first = sdk::utils::Value::Text("J");
    WaitFlags flags;
    flags.wait = true;
    flags.given = "--wait";
    flags.deadline = deadline;
    flags.interval = seconds(1);
    wait = JobWait::Make(*run.driver, process, {}, terminate, flags, std::move(request), nullptr, quiet);
  }
};

TEST(JoinedCall, TheCommandLinesWaitAfterAnUndeclaredAnswerFailsAsTheOneCallDoesAndReadsNoJob) {
  TerminateWait w(std::nullopt, false);
  const sdk::utils::OperationDesc& op = *CommandNamed("compute-jobs", "terminate-job").Operation;
  w.run.caller->script = [&op](int n) { return n == 1 ? Undeclared(op) : JobState("terminated"); };
  JoinedCall steps;
  steps.Then(*w.wait);
  EXPECT_TRUE(w.run.driver->Run(steps));
  EXPECT_EQ(w.run.caller->started, 1);
  EXPECT_EQ(steps.then(), nullptr);
  EXPECT_NE(w.run.err.str().find("unexpected status 202"), std::string::npos) << w.run.err.str();
  EXPECT_EQ(w.run.out.str(), "");
}

TEST(JoinedCall, AWaitsDeadlineCountsFromBeforeItsOwnCall) {
  // The own call takes 3 s of a deadline of 5 s: the reads after it have 2 s, whether the call is the command
  // line's (or a tool call's) or a bulk line's sends.
  for (const bool bulk : {false, true}) {
    TerminateWait w(seconds(5), bulk);
    w.run.caller->script = [](int n) {
      return n == 1 ? JobState("running", milliseconds(3000)) : JobState("terminating");
    };
    Sends sends(*w.run.driver, 1, w.run.log);
    JoinedCall steps;
    if (bulk) {
      steps.Then(sends, w.wait.get());
    } else {
      steps.Then(*w.wait);
    }
    const http::Clock::time_point start = w.run.driver->Now();
    Alone one(steps);
    EXPECT_FALSE(w.run.driver->Run(one, 1));
    ASSERT_EQ(steps.then(), w.wait.get());
    // The last read is the one at the deadline, answered after 5 ms.
    EXPECT_EQ(w.run.driver->Now() - start, milliseconds(5005)) << "bulk " << bulk;
    ASSERT_TRUE(w.wait->EndError());
    EXPECT_NE(w.wait->EndError().Text().find("within 5s"), std::string::npos) << w.wait->EndError().Text();
  }
}

TEST(JoinedCall, TheCommandLinesWalkAfterAnUndeclaredFirstPageEndsThereWithOneCall) {
  Harness run(milliseconds(5));
  run.caller->script = [](int) { return Undeclared(); };
  const CommandDesc& list = CommandNamed("batches", "list");
  auto rows = flagutil::DeriveFlagTable(list.Operation->RequestType, list.Flags, list.Operation);
  WalkFlags flags;
  flags.walk = true;
  flags.given = "--all-pages";
  auto walk = PageWalk::ForLine(*run.driver, list, rows->rows(), flags,
                                sdk::utils::Value::MakeRecord(*list.Operation->RequestType), nullptr,
                                [](std::string_view) { return false; });
  ASSERT_TRUE(walk) << walk.error().Text();
  JoinedCall steps;
  steps.Then(**walk);
  (void)run.driver->Run(steps);
  EXPECT_EQ(run.caller->started, 1);
  EXPECT_EQ(steps.then(), nullptr);
}

}  // namespace
}  // namespace vorn::calls
