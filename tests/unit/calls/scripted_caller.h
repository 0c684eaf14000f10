// A caller of the loop driver's seam that answers as a test scripts it, on a clock of its own that moves only when the
// driver waits, with a driver around it: loops run with no network and no real time.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "calls/driver.h"
#include "sdk/models/sdkerrors/sdkerrors.h"
#include "sdk/utils/facts.h"

namespace vorn::calls::scripted {

using std::chrono::milliseconds;
using std::chrono::seconds;

// What a scripted call answers, and after how long.
struct Scripted {
  milliseconds after{0};
  LoopReply reply = std::optional<LoopAnswer>(LoopAnswer{});
  // The requests the transport sent for the call, and of them those the gateway turned away unprocessed, told to
  // the call's context as the transport tells them; none: the context is told nothing.
  int sends = 0;
  int unprocessed = 0;
};

// Answers every call after `latency` (or as the script says) on a clock of its own, which moves only when the
// driver waits.
class ScriptedCaller final : public LoopCaller {
 public:
  explicit ScriptedCaller(milliseconds latency) : latency_(latency) {}

  void Start(size_t slot, const http::Context& ctx, const LoopStep& step) override {
    ++started;
    startedAt.push_back(now_);
    sendsLeft.push_back(ctx.SendsLeft());
    mostAtOnce = std::max(mostAtOnce, static_cast<int>(pending_.size()) + 1);
    Scripted next{latency_};
    if (script) next = script(started);
    for (int i = 0; i < next.sends; ++i) ctx.CountSend();
    for (int i = 0; i < next.unprocessed; ++i) ctx.CountUnprocessed();
    if (cursorField != nullptr && step.op != nullptr && step.op->RequestType != nullptr) {
      sdk::utils::Value request = *step.request;
      cursors.push_back(sdk::utils::RequestText(request, step.op->RequestType, cursorField).value_or("-") + "/" +
                        sdk::utils::RequestText(request, step.op->RequestType, "Limit").value_or("-"));
    }
    pending_.push_back({slot, now_ + next.after, step.cutAt, std::move(next.reply)});
  }
  std::vector<LoopCallEnd> Wait(http::Clock::time_point until, const std::atomic<bool>& stop,
                                std::span<const int>) override {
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
        LoopCallEnd end{it->slot, std::move(it->reply)};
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
  std::vector<http::Clock::time_point> startedAt;  // each call's start
  std::vector<std::optional<int>> sendsLeft;       // the sends each call's context had left, as the transport reads them
  int mostAtOnce = 0;
  int waits = 0;
  std::function<void()> onWait;
  // The answer of call number n (from 1); none: an empty answer after the latency.
  std::function<Scripted(int n)> script;
  // The request field whose value each call is recorded with (in cursors, with its Limit), when set.
  const char* cursorField = nullptr;
  std::vector<std::string> cursors;

 private:
  struct Pending {
    size_t slot;
    http::Clock::time_point at;
    std::optional<http::Clock::time_point> cutAt;
    LoopReply reply;
  };
  milliseconds latency_;
  http::Clock::time_point now_{seconds(1000)};
  std::deque<Pending> pending_;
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

// A declared success whose body is text, after `after`.
inline Scripted Answer(std::string text, milliseconds after = milliseconds(5)) {
  LoopAnswer a;
  a.response.HTTPMeta.Response = std::make_shared<http::Response>();
  a.response.HTTPMeta.Response->statusCode = 200;
  a.declared = true;
  a.text = std::make_shared<const std::string>(std::move(text));
  return {after, std::optional<LoopAnswer>(std::move(a))};
}

// A call the gateway turned away with status, asking for a pause of retryAfter.
inline Scripted TurnedAway(int status, std::string retryAfter) {
  auto res = std::make_shared<http::Response>();
  res->statusCode = status;
  res->header.Set("Retry-After", std::move(retryAfter));
  return {milliseconds(5),
          Fail(MakeError<sdk::sdkerrors::SDKDefaultError>("API error occurred", status, "{}", std::move(res)))};
}

}  // namespace vorn::calls::scripted
