// The driver of loops of calls (a page walk, a wait for a job, a bulk run's lines, a tool server's calls): what every
// loop needs, built once per run (the target, the dry run, the signals, one context for the interrupt and the
// deadline, the progress line or another receiver of its events, the client with its kept connections), one call
// seam and one ending. A loop is a policy over it: step functions that, given what the last call returned, say what
// comes next (a call now, a pause until a time, or the end) and block on nothing. A source hands out the policies
// of a run (one for a walk or a wait, one a line for a bulk run, one a call for a tool server), as many under way at
// once as the run allows.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "calls/progress_line.h"
#include "calls/signals.h"
#include "http/http.h"
#include "output/hint.h"
#include "output/target.h"
#include "sdk/sdk.h"
#include "sdk/utils/call.h"
#include "sdk/utils/security.h"
#include "sdk/utils/value.h"
#include "calls/rows.h"

namespace vorn::calls {

// One call's answer as a loop reads it.
struct LoopAnswer {
  sdk::utils::OperationResponse response;
  bool declared = false;  // its status is one the operation declares a success
  // The body as sent, for a declared success (the response's body then reads it again); none else.
  std::shared_ptr<const std::string> text;
  // What cut short a declared success that is an event stream, for a step that keeps such a stream (text then holds
  // the bytes that arrived before the cut), or any answer of a step that takes its bytes; none else.
  Error cutShort;
  // The body's bytes went to the step's taker as they came (LoopStep::takes): text is none, and the response's body
  // is read out. takerStopped: the taker said it had enough, which cut the call.
  bool taken = false;
  bool takerStopped = false;
};

class LoopPolicy;

// The gateway client a policy's calls go with, when it is not the run's (a tool server's caller with a profile of its
// own, or headers of its own): its configuration (server, credential, time limit) and hooks make each request, with
// these options in place of the run's. The exchange goes over the run's client, whose connections the one wait polls:
// a client made for a policy shares the run's (client::NewSharingClient).
struct CallClient {
  const sdk::Vorn* sdk = nullptr;  // none: the run's, with the options here
  std::span<const sdk::Option> options;
};

// What a policy says comes next.
struct LoopStep {
  enum class Kind : uint8_t { kCall, kPause, kEnd };
  Kind kind = Kind::kEnd;
  const sdk::utils::OperationDesc* op = nullptr;  // kCall's
  const sdk::utils::Value* request = nullptr;
  const sdk::utils::SecuritySource* security = nullptr;  // the operation's own credential, when it has one
  std::optional<http::Clock::time_point> cutAt;          // kCall's: when the call under way is cut, on the clock
  http::Clock::time_point until{};                       // kPause's, on the context's clock
  // kCall's: a declared success that is an event stream and is cut short keeps what arrived (LoopAnswer::cutShort)
  // instead of failing the call.
  bool keepsCutStream = false;
  // kCall's: the policy handed every byte of the answer's body as it arrives (Arriving), the rest once the call
  // ended, the driver holding none of them; none: the answer is read whole.
  LoopPolicy* takes = nullptr;
  // kCall's: the client the call goes with, which the driver sets from the policy's Client(); none: the run's.
  const CallClient* client = nullptr;

  static LoopStep Call(const sdk::utils::OperationDesc& op, const sdk::utils::Value& request,
                       const sdk::utils::SecuritySource* security,
                       std::optional<http::Clock::time_point> cutAt = std::nullopt) {
    return {Kind::kCall, &op, &request, security, cutAt};
  }
  static LoopStep Pause(http::Clock::time_point until) {
    return {Kind::kPause, nullptr, nullptr, nullptr, std::nullopt, until};
  }
  static LoopStep End() { return {}; }
};

// What the last call returned: its answer, none for a dry run's preview, or its failure.
using LoopReply = Result<std::optional<LoopAnswer>>;

// A loop's own decisions: given what the last call returned, what comes next. Blocks on nothing.
class LoopPolicy {
 public:
  virtual ~LoopPolicy() = default;
  virtual LoopStep Start() = 0;
  // cut: the step's cut time ended the call (not a signal, nor a limit of the context it ran on).
  virtual LoopStep Answered(LoopReply reply, bool cut) = 0;
  // The pause asked for ended, at its time, by a signal, or because WakeNow() said so.
  virtual LoopStep Woken() { return LoopStep::End(); }
  // Whether a pause under way ends now, before its time (a run that stopped sends nothing more).
  virtual bool WakeNow() const { return false; }
  // About once a second while a pause lasts, and while a call is under way when ShowsClock(): a clock on the progress
  // line goes on.
  virtual void Waiting() {}
  virtual bool ShowsClock() const { return false; }
  // The context of the step's calls, when it is not the loop's (which the first signal ends); none: the loop's.
  virtual const http::Context* CallContext() const { return nullptr; }
  // The client the step's calls go with, when it is not the run's; none: the run's client and options. It lives as
  // long as the policy.
  virtual const CallClient* Client() const { return nullptr; }
  // The answer's bytes that came since the last time, for a call of a step that names this policy in `takes`: while
  // the call is under way and once it ended, before Answered. Nobody else holds them. False: the policy has enough,
  // and the call is cut there (its answer's cutShort says so).
  virtual bool Arriving(const http::BodyArrival& /*arrival*/) { return true; }
  // Once every byte went to Arriving: what of the body the policy holds, which the answer is then read from (a
  // failure's message is decoded from it, a success's text is it); none: nothing.
  virtual std::shared_ptr<const std::string> Held() { return nullptr; }
  // Writes what the loop has to show; the error the command ends with.
  virtual Error Finish() = 0;
};

// Hands out the policies of a run while admission allows: a walk or a wait is a source of one policy, a bulk run one
// of a policy a line.
class LoopSource {
 public:
  virtual ~LoopSource() = default;
  // The next policy to start now, none when none may (yet). *at is when one may start at the earliest: max when no
  // more will. underWay: the policies started and not yet ended. The policy lives until Ended.
  virtual LoopPolicy* Next(http::Clock::time_point now, size_t underWay, http::Clock::time_point* at) = 0;
  // A policy's steps ended.
  virtual void Ended(LoopPolicy& policy, http::Clock::time_point now) = 0;
  // A call of a policy's ended, before the policy hears of it: the run's own view of the gateway (a server's readiness
  // reports whether the last call reached it).
  virtual void CallEnded(const LoopReply& /*reply*/) {}
  // Once every turn of the driver's, with the slots' states: the run's own view (its progress line).
  virtual void Turned(http::Clock::time_point /*now*/, size_t /*calling*/, size_t /*waiting*/) {}
  // The latest the driver waits before its next turn, from now; none: until a call ends or a pause is over.
  virtual std::optional<std::chrono::nanoseconds> TurnEvery() const { return std::nullopt; }
  // A descriptor whose input the source reads in Next (a server's standard input): the driver's wait ends as soon as
  // it can be read, and the run does not end for want of policies while the source names one. -1: none.
  virtual int Descriptor() const { return -1; }
  // Writes what the run has to show, once every policy ended; the error the command ends with.
  virtual Error Finish() = 0;
};

// A call's end, as the seam hands it back.
struct LoopCallEnd {
  size_t slot = 0;
  LoopReply reply;
  bool cut = false;  // the step's cut time ended it
};

// The seam every call of a loop goes through: a request in; its answer, or its failure and whether it was cut, out.
// The one wait of a run is the caller's too: until a call ends, the time given comes, or the stop is set.
class LoopCaller {
 public:
  virtual ~LoopCaller() = default;
  // Starts the step's call for a slot on ctx; its end comes back from Wait, the answer read whole.
  virtual void Start(size_t slot, const http::Context& ctx, const LoopStep& step) = 0;
  // Waits until a call ends, until the time comes, until *stop is set or until one of wakeFds can be read, whichever
  // is first; the ends that came.
  virtual std::vector<LoopCallEnd> Wait(http::Clock::time_point until, const std::atomic<bool>& stop,
                                        std::span<const int> wakeFds) = 0;
  // The clock the loop's times are on.
  virtual http::Clock::time_point Now() const = 0;
};

// What a run shows, as a stream of events; the terminal's progress line is one receiver of it. The driver tells
// where each slot stands (a policy started, a call answered, a pause begun or under way, a policy ended); a
// policy's own view of where it stands is a line of text (kShown).
struct LoopEvent {
  enum class Kind : uint8_t { kShown, kStarted, kAnswered, kPaused, kWaiting, kEnded };
  Kind kind = Kind::kShown;
  std::string_view text;            // kShown's: what the run stands at, in one line
  std::string_view id;              // a part of text that gives way first in a narrow window
  std::string_view shorter;         // the same with less said, for a window too narrow even so
  std::span<const LinePart> parts;  // what text says in parts, for a window of any width; none: text, id and shorter
  size_t slot = 0;                  // the slot of the others
  http::Clock::time_point until{};  // kPaused's: when the pause ends
};
// Whether a run shows progress on a terminal at all, its loops' line and a call's transfer alike: not in a dry run,
// which sends nothing, nor in agent mode. The line itself shows only on a terminal that draws (ProgressLine).
bool RunShowsProgress(const settings::RunSettings& run);

class LoopSink {
 public:
  virtual ~LoopSink() = default;
  virtual void Show(const LoopEvent& event) = 0;
  void Show(std::string_view text, std::string_view id = {}, std::string_view shorter = {}) {
    Show(LoopEvent{LoopEvent::Kind::kShown, text, id, shorter});
  }
  // The same said in parts as well, which a terminal fits to its window.
  void Show(std::span<const LinePart> parts, std::string_view text, std::string_view shorter = {}) {
    Show(LoopEvent{LoopEvent::Kind::kShown, text, {}, shorter, parts});
  }
  // The run's view goes from the screen: something else is written, or the run ends.
  virtual void Clear() = 0;
  virtual bool on() const = 0;
};

class LoopDriver {
 public:
  // The process it runs in, where the loop writes, the context its calls start from, the client and its options. holdSignals false: the process's signals are another's (a server's, whose runs end by
  // Stop), so the run may start inside another's and shows no progress line of its own. sink: where the run's events
  // go (a tool server's progress notifications); none: the terminal's progress line.
  LoopDriver(const ProcessEnv& process, output::Target target, const http::Context& base, const sdk::Vorn& sdk,
             std::span<const sdk::Option> options, bool holdSignals = true, std::unique_ptr<LoopSink> sink = nullptr);
  // A driver whose calls go to caller (a scripted one), on the caller's clock, whose events go to sink (none: a
  // progress line that shows nothing); it holds no signals.
  LoopDriver(const ProcessEnv& process, output::Target target, std::unique_ptr<LoopCaller> caller,
             std::unique_ptr<LoopSink> sink = nullptr);
  ~LoopDriver();
  LoopDriver(const LoopDriver&) = delete;
  LoopDriver& operator=(const LoopDriver&) = delete;

  // Why no loop may run here: a loop already runs in this process and holds the signals (a loop inside a loop
  // shares its driver instead). None else.
  Error Refusal() const;

  const output::Target& target() const { return target_; }
  bool dryRun() const { return dryRun_; }
  // The signal caught (or the stop asked for), 0 while none has come; its name.
  int caught() const;
  std::string_view SignalName() const;
  // Stops the run as a signal would (a test's, a tool server's cancel).
  void Stop(int sig);
  http::Clock::time_point Now() const;
  // The context of the loop's calls: the first signal ends it.
  const http::Context& context() const { return ctx_; }
  // The context a run's calls start from when the first signal must not end them (a bulk run's lines end within
  // their own time limits).
  const http::Context& base() const { return base_; }
  LoopSink& progress() { return *sink_; }

  // Runs the source's policies until every one ended and no more will start, then the source's Finish; a signal
  // that came ends the process once the text is out. At most `most` calls are under way at once.
  Error Run(LoopSource& source, size_t most);
  // A source of one policy.
  Error Run(LoopPolicy& policy);
  // A loop's failure, with the process's real exit code after a signal; once a call followed the command's own, no
  // answer makes it a usage error: the command line was taken.
  Error Failure(Error cause, output::Hint hint, bool callFailed) const;
  // Ends the process by the signal caught, if one was, once what was written is out.
  void Reraise();

 private:
  struct Slot;
  void Apply(size_t slot, LoopStep step);
  // After the first signal: the calls it let go on, on the progress line, as long as they last.
  void ShowStopping(size_t goingOn);
  // A second signal the loop took: what it cut is said where a person reads it.
  void TakeCut();
  LoopCaller& CallerFor(size_t most);
  // The slots under way; of those calling, the calls the first signal lets go on (their context is not the loop's).
  size_t Live() const;
  size_t GoingOn() const;
  // Starts the policies the source hands out while at most `most` are under way; when the next may start.
  http::Clock::time_point StartPolicies(LoopSource& source, size_t most);
  // Wakes the pauses that are over and goes on with the clocks shown: the slots calling and pausing, the latest the
  // next wait may last (from wake, the next start), and the time once that was done.
  struct Tended {
    size_t calling = 0, waiting = 0;
    http::Clock::time_point wake{};
    http::Clock::time_point now{};
  };
  Tended TendSlots(http::Clock::time_point now, http::Clock::time_point wake);

  const output::Target target_;
  const sdk::Vorn* sdk_ = nullptr;
  std::vector<sdk::Option> options_;
  const bool dryRun_;
  const bool nested_;
  LoopSignals signals_;
  std::atomic<bool> stop_{false};  // set by the first signal, or by Stop
  int stopSignal_ = 0;
  const std::atomic<bool>* interrupt_;  // what the first signal (or Stop) sets
  std::atomic<bool> ownCut_{false};
  const std::atomic<bool>* cut_;  // what a second signal the loop takes sets: it ends base_'s calls too
  bool cutTaken_ = false;
  size_t stoppingShown_ = 0;  // the calls under way the stopping line last said
  int sayFd_ = -1;            // standard error, a regular file that a second signal's words go to
  http::Context base_;
  http::Context ctx_;
  int64_t callsSent_ = 0;  // calls that went out (a dry run's preview is none)
  std::unique_ptr<LoopSink> sink_;
  std::unique_ptr<LoopCaller> caller_;
  std::unique_ptr<LoopCaller> own_;  // the caller made for the run's width, when none was given
  bool clockWhileCalling_ = false;   // a loop of one: the progress line's clock goes on while its call is under way
  std::vector<Slot> slots_;
  LoopSource* source_ = nullptr;
};

}  // namespace vorn::calls
