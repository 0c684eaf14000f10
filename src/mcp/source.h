// The tool server's source of the loop driver: the session's messages read from its line transport on the driver's
// one wait and handed to the table of methods, each tools/call of an operation a policy of the run, at most
// --in-flight under way; the answers, cancels, the end of input, the cut of a call at its time and the progress
// reminders, each at its turn.
#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <list>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "calls/driver.h"
#include "calls/tool_server.h"
#include "mcp/calls.h"
#include "mcp/asker.h"
#include "mcp/jsonrpc.h"
#include "mcp/line_transport.h"
#include "mcp/long_calls.h"
#include "mcp/methods.h"
#include "mcp/tasks.h"

namespace vorn::mcp {

class ToolSource final : public calls::LoopSource, LineTransport::Receiver {
 public:
  // in, out: the descriptors of the session's messages; root, json and previews: what its calls are made of (as
  // ToolCalls takes them); listed and selected: the tools offered (as Session takes them); timed: --timeout bounds
  // every call; notices: where the run's events go, the calls' progress notifications.
  ToolSource(int in, int out, const calls::ToolServerFlags& flags, CallSettings settings, settings::RunSettings json,
             std::ostringstream* previews, cmdline::Command& root, std::vector<const Tool*> listed, bool selected,
             bool timed, ProgressNotices& notices)
      : notices_(notices),
        flags_(flags),
        calls_(root, settings, std::move(json), previews),
        session_(flags, settings, calls_, std::move(listed), selected),
        timed_(timed),
        inFlight_(settings.dryRun ? 1 : static_cast<size_t>(flags.inFlight)),
        transport_(in, out, *this),
        asks_([this](const std::string& message) { Write(message); },
              [this](AskedCall asked, bool send) { Settled(std::move(asked), send); }),
        tasks_([this](const std::string& message) {
                 if (!transport_.failed()) Write(message);
               },
               [] {
                 return std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                     .count();
               },
               flags.version) {
    notices_.SetTell([this](const std::string& params) {
      if (!transport_.failed()) Write(NotificationMessage("notifications/progress", params));
    });
    session_.SetTasks(&tasks_);
  }

  // Serves on the driver until the input ended and every call was answered, or a signal or a failed write stopped
  // it; the error the run ends with.
  Error Run(calls::LoopDriver& driver) {
    driver_ = &driver;
    calls_.Attach(driver);
    return driver.Run(*this, inFlight_ + 1);
  }

  calls::LoopPolicy* Next(http::Clock::time_point now, size_t underWay, http::Clock::time_point* at) override;
  void Ended(calls::LoopPolicy& policy, http::Clock::time_point now) override;
  void Turned(http::Clock::time_point now, size_t, size_t) override {
    asks_.Due(now);
    CutWhenDue(now);
    Remind(now);
    tasks_.Turned(transport_.ended());
  }
  std::optional<std::chrono::nanoseconds> TurnEvery() const override;
  int Descriptor() const override { return transport_.Descriptor(); }
  Error Finish() override;

 private:
  struct Queued {
    std::unique_ptr<ToolCall> call;
    bool progress = false;    // its request asked for progress: it is never cut at its own time
    bool standalone = false;  // its request stood alone: its result is written as that revision writes results
  };
  // Whether a call has no time of its own: nothing but its host's cancel or a signal would end it.
  bool Unbounded(const Queued& q) const { return q.progress && !q.call->waits() && !timed_; }

  // The transport's lines: each a message.
  void Line(std::string_view line) override;
  void TooLong() override;
  void Request(const Incoming& in);
  // Whether a call that has not ended, nor been cancelled, has the request id.
  bool InUse(std::string_view id) const;
  // A call whose person was asked about it: queued to go, or answered with its refusal.
  void Settled(AskedCall asked, bool send);
  void Cancelled(const Incoming& in);
  // Once input ended: the calls that wait beyond the free slots are answered that they were not started, and the
  // calls with no time of their own get one.
  void SettleEnd(http::Clock::time_point now, size_t underWay);

  void Write(const std::string& message);
  // A call's result: its request's answer, or its task's.
  // A call's result: to its task when it runs as one, else answered as its request's revision writes results.
  void Deliver(const Queued& q, const std::string& result);
  void Answer(std::string_view id, std::string_view result) { Write(ResultMessage(id, result)); }
  // A call's result, as its request's revision writes it.
  void Answer(const Queued& q, const std::string& result) {
    Write(ResultMessage(q.call->id(), q.standalone ? StandaloneResult(result, flags_.version) : result));
  }
  void Fail(std::string_view id, int code, std::string_view message, std::string_view data = {}) {
    Write(ErrorMessage(id, code, message, data));
  }
  void Warn(std::string_view text);
  // Stops taking input and cuts what is under way, saying why in the results of the calls cut.
  void Stop(std::string why);
  // After the end of input, halts the calls with no time of their own once their bound is due.
  void CutWhenDue(http::Clock::time_point now);
  // Tells each call that asked for progress, under way or waiting for a slot, where it stands once it heard nothing
  // for kProgressEvery.
  void Remind(http::Clock::time_point now);

  ProgressNotices& notices_;
  const calls::ToolServerFlags& flags_;
  ToolCalls calls_;
  Session session_;
  const bool timed_;  // --timeout bounds every call of the gateway's
  const size_t inFlight_;
  calls::LoopDriver* driver_ = nullptr;

  LineTransport transport_;
  RequestAsker asks_;  // the calls held while their person is asked
  std::deque<Queued> queued_;
  std::list<Queued> under_;
  std::atomic<bool> cut_{false};  // every call under way is cut
  std::string cutWhy_;
  bool endSettled_ = false;
  // After the end of input: when the calls with no time of their own are halted.
  std::optional<http::Clock::time_point> boundAt_;
  TaskStore tasks_;
};

}  // namespace vorn::mcp
