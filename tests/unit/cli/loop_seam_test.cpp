// The loop driver against a scripted caller, on the caller's clock and with no network: how many calls are under
// way at once, what a pause costs in time, what a stop ends and what it leaves unstarted.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/loop.h"

namespace vorn::cli {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Answers every call after `latency` on a clock of its own, which moves only when the driver waits.
class ScriptedCaller final : public LoopCaller {
 public:
  explicit ScriptedCaller(milliseconds latency) : latency_(latency) {}

  void Start(size_t slot, const http::Context&, const LoopStep& step) override {
    ++started;
    mostAtOnce = std::max(mostAtOnce, static_cast<int>(pending_.size()) + 1);
    pending_.push_back({slot, now_ + latency_, step.cutAt});
  }
  std::vector<LoopCallEnd> Wait(http::Clock::time_point until, const std::atomic<bool>& stop) override {
    ++waits;
    if (onWait) onWait();
    if (stop.load() && pending_.empty()) return {};
    http::Clock::time_point due = until;
    for (const Pending& p : pending_) due = std::min(due, std::min(p.at, p.cutAt.value_or(p.at)));
    // A driver that waits for nothing with nothing under way would wait for ever.
    EXPECT_NE(due, http::Clock::time_point::max()) << "an endless wait";
    if (due == http::Clock::time_point::max()) return {};
    now_ = std::max(now_, due);
    std::vector<LoopCallEnd> ended;
    for (auto it = pending_.begin(); it != pending_.end();) {
      const bool cut = it->cutAt && *it->cutAt <= now_ && *it->cutAt < it->at;
      if (it->at <= now_ || cut) {
        LoopCallEnd end{it->slot, std::optional<LoopAnswer>(LoopAnswer{})};
        if (cut) end.reply = Fail(NewError("context deadline exceeded"));
        end.cut = cut;
        ended.push_back(std::move(end));
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    return ended;
  }
  http::Clock::time_point Now() const override { return now_; }

  int started = 0;
  int mostAtOnce = 0;
  int waits = 0;
  std::function<void()> onWait;

 private:
  struct Pending {
    size_t slot;
    http::Clock::time_point at;
    std::optional<http::Clock::time_point> cutAt;
  };
  milliseconds latency_;
  http::Clock::time_point now_{seconds(1000)};
  std::deque<Pending> pending_;
};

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

// The run's events, one word each with the slot.
class Events final : public LoopSink {
 public:
  explicit Events(std::vector<std::string>& into) : into_(into) {}
  void Show(const LoopEvent& e) override {
    static constexpr const char* kWords[] = {"shown", "started", "answered", "paused", "waiting", "ended"};
    into_.push_back(std::string(kWords[static_cast<int>(e.kind)]) + " " + std::to_string(e.slot));
  }
  void Clear() override {}
  bool on() const override { return true; }

 private:
  std::vector<std::string>& into_;
};

struct Harness {
  std::ostringstream out, err;
  ScriptedCaller* caller = nullptr;
  std::unique_ptr<LoopDriver> driver;
  std::vector<std::string> log, events;

  explicit Harness(milliseconds latency) {
    auto c = std::make_unique<ScriptedCaller>(latency);
    caller = c.get();
    output::Target t;
    t.out = &out;
    t.err = &err;
    driver = std::make_unique<LoopDriver>(DetachedProcess(), t, std::move(c), std::make_unique<Events>(events));
  }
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
    source.policies.push_back(std::make_unique<Steps>(*run.driver, std::to_string(i), 5, milliseconds(3600 * 1000), run.log));
  }
  // The stop comes once both slots pause for an hour.
  run.caller->onWait = [&] {
    if (run.log.size() == 4) run.driver->Stop(15);
  };
  EXPECT_FALSE(run.driver->Run(source, 2));
  EXPECT_EQ(run.log, (std::vector<std::string>{"0 start", "1 start", "0 answered", "1 answered", "0 stopped",
                                               "1 stopped"}));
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

}  // namespace
}  // namespace vorn::cli
