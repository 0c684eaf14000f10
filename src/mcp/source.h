// The tool server's source of the loop driver: the messages its transport reads on the driver's one wait, each
// request given its own context and handed to the table of methods, each tools/call of an operation a policy of the
// run, at most --in-flight under way; the answers (each by the exchange its request came by), cancels, the end of
// input, the cut of a call at its time and the progress reminders, each at its turn.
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
#include "mcp/audit.h"
#include "mcp/calls.h"
#include "mcp/asker.h"
#include "mcp/jsonrpc.h"
#include "mcp/long_calls.h"
#include "mcp/methods.h"
#include "mcp/settings.h"
#include "mcp/tasks.h"
#include "mcp/transport.h"

namespace vorn::mcp {

class ToolSource final : public calls::LoopSource, Transport::Receiver {
 public:
  // transport: how the messages travel; settings: the server's; root and previews: what its calls are made of (as
  // ToolCalls takes them); listed and selected: the tools offered (as Session takes them); notices: where the run's
  // events go, the calls' progress notifications.
  ToolSource(Transport& transport, const ServerSettings& settings, std::ostringstream* previews,
             cmdline::Command& root, std::vector<const Tool*> listed, bool selected, ProgressNotices& notices)
      : notices_(notices),
        settings_(settings),
        calls_(root, settings.calls, settings.run, previews),
        session_(settings, calls_, std::move(listed), selected),
        timed_(settings.run.timeLimit && settings.run.timeLimit->has_value()),
        inFlight_(settings.calls.dryRun ? 1 : static_cast<size_t>(settings.inFlight)),
        transport_(transport),
        asks_([this](const std::string& message) { Write(kSessionExchange, message, false); },
              [this](AskedCall asked, bool send) { Settled(std::move(asked), send); }),
        tasks_([this](const std::string& message, Exchange to) {
                 if (!transport_.failed()) Write(to, message, true);
               },
               [] {
                 return std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                     .count();
               },
               settings.version,
               TaskSealing{.seal = settings.seal, .owner = settings.owner, .shared = settings.listen.has_value()}) {
    transport_.Attach(*this);
    notices_.SetTell([this](const CallProgress& of, const std::string& params) { Tell(of, params); });
    session_.SetTasks(&tasks_);
  }

  // The client its calls go with when it is not the run's (ToolCalls::UseClient).
  void UseClient(calls::CallClient client) { calls_.UseClient(client); }

  // Serves on the driver until the input ended and every call was answered, or a signal or a failed write stopped
  // it; the error the run ends with.
  Error Run(calls::LoopDriver& driver) {
    Join(driver);
    return driver.Run(*this, inFlight_ + 1);
  }
  // Serves on a driver another source runs (a shared server's, one source a caller).
  void Join(calls::LoopDriver& driver) {
    driver_ = &driver;
    calls_.Attach(driver);
  }
  // Writes a progress notification about a call of this source's to the exchange its request came by; false when
  // the call is none of this source's.
  bool Tell(const CallProgress& of, const std::string& params);
  // The calls most under way at once.
  size_t inFlight() const { return inFlight_; }
  // No call under way, waiting for a slot or held while its person is asked (a task's included).
  bool Idle() const { return queued_.empty() && under_.empty() && asks_.empty(); }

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
  // A call that goes to the driver, with what its request is answered by once it ends: the request's own context,
  // kept as long as the request is unanswered, and the exchange it came by.
  struct Queued {
    std::unique_ptr<ToolCall> call;
    RequestContext context;
    Exchange exchange = kSessionExchange;
  };
  // Whether a call has no time of its own: it asked for progress (so it is never cut at its own time), and nothing
  // but its host's cancel or a signal would end it.
  bool Unbounded(const Queued& q) const { return q.call->progress() != nullptr && !q.call->waits() && !timed_; }

  void Message(std::string_view message, Exchange from) override;
  void TooLong(Exchange from) override;
  // A request's client went away: its call is cancelled, as a cancel of it would; a task's goes on.
  void Closed(Exchange from) override;
  void Request(const Incoming& in, Exchange from);
  // What the source does with a request's reply, by its kind.
  void Follow(const Incoming& in, Reply reply, const RequestContext& cx, Exchange from);
  // A call goes to wait for a slot; one that asked for progress hears so while it waits.
  void Queue(std::unique_ptr<ToolCall> call, RequestContext cx, Exchange from);
  // Whether a call that has not ended, nor been cancelled, has the request id.
  bool InUse(std::string_view id) const;
  // A call whose person was asked about it: queued to go, or answered with its refusal.
  void Settled(AskedCall asked, bool send);
  void Cancelled(const Incoming& in);
  // Once input ended: the calls that wait beyond the free slots are answered that they were not started, and the
  // calls with no time of their own get one.
  void SettleEnd(http::Clock::time_point now, size_t underWay);

  // Writes a message of an exchange's; last: it answers the exchange's request.
  void Write(Exchange to, const std::string& message, bool last);
  // A call's result: to its task when it runs as one, else answered as its request's revision writes results.
  void Deliver(const Queued& q, const std::string& result);
  void Answer(std::string_view id, std::string_view result, Exchange to = kSessionExchange) {
    Write(to, ResultMessage(id, result), true);
  }
  // A call's result, as its request's revision writes it.
  void Answer(const Queued& q, const std::string& result) {
    Write(q.exchange,
          ResultMessage(q.call->id(),
                        q.context.revision.standalone ? StandaloneResult(result, settings_.version) : result),
          true);
  }
  void Fail(std::string_view id, int code, std::string_view message, std::string_view data = {},
            Exchange to = kSessionExchange) {
    if (AuditEntry* line = transport_.Audit(to)) line->outcome = AuditOutcome::kRefused;
    Write(to, ErrorMessage(id, code, message, data), true);
  }
  // What a request's audit line says once its reply is known: the tool's row and the guards' decision; and once its
  // call ended: the gateway's answer and how it went.
  void NoteReply(const Reply& reply, Exchange from);
  void NoteCall(const Queued& q, const std::string& result);
  void Warn(std::string_view text, Exchange to);
  // Stops taking input and cuts what is under way, saying why in the results of the calls cut.
  void Stop(std::string why);
  // After the end of input, halts the calls with no time of their own once their bound is due.
  void CutWhenDue(http::Clock::time_point now);
  // Tells each call that asked for progress, under way or waiting for a slot, where it stands once it heard nothing
  // for kProgressEvery.
  void Remind(http::Clock::time_point now);

  ProgressNotices& notices_;
  const ServerSettings settings_;
  ToolCalls calls_;
  Session session_;
  const bool timed_;  // --timeout bounds every call of the gateway's
  const size_t inFlight_;
  calls::LoopDriver* driver_ = nullptr;

  Transport& transport_;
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
