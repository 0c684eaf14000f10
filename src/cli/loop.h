// The driver of a loop of calls (a page walk, a wait for a job): what every loop needs, built once per run (the
// target, the dry run, the signals, one context for the interrupt and the deadline, the progress line, the client
// with its kept connections), one call and one ending. A loop is a policy over it: step functions that, given what
// the last call returned, say what comes next (a call now, a pause until a time, or the end) and block on nothing.
#pragma once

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
#include "cli/loop_signals.h"
#include "cli/progress_line.h"
#include "cmdline/command.h"
#include "http/http.h"
#include "output/target.h"
#include "sdk/sdk.h"
#include "sdk/utils/call.h"
#include "sdk/utils/security.h"
#include "sdk/utils/value.h"
#include "tables/rows.h"

namespace vorn::cli {

// A flag given on the command line; none when it was left at its default.
const cmdline::Flag* GivenFlag(const cmdline::Command& cmd, std::string_view name);

// The loop a command runs, read once from its flags: none (the one call it always made), a walk or a wait.
enum class LoopKind : uint8_t { kNone, kWalk, kWait };

// A walk's flags: --all-pages given false is no walk.
struct WalkFlags {
  bool walk = false;
  int64_t maxItems = 0;  // 0: every page
  std::string given;     // the flag that asked for the walk, as the refusals name it
  std::string maxText;   // --max-items as given
};

// A wait's flags.
struct WaitFlags {
  bool wait = false;
  std::string given;              // the flag that asked for the wait, as the refusals name it
  std::vector<std::string> goal;  // --wait-for
  std::optional<std::chrono::nanoseconds> deadline;
  std::chrono::nanoseconds interval = std::chrono::seconds(2);
  bool intervalGiven = false;
  Error refused;  // a value that does not parse
};

// The loop flags of a run, read once, where the command runs.
struct LoopFlags {
  LoopKind kind = LoopKind::kNone;
  WalkFlags walk;
  WaitFlags wait;
  // Whether the calls go over kept connections: every loop's do.
  bool keepConnections() const { return kind != LoopKind::kNone; }
};

// One call's answer as a loop reads it.
struct LoopAnswer {
  sdk::utils::OperationResponse response;
  bool declared = false;  // its status is one the operation declares a success
  // The body as sent, for a declared success (the response's body then reads it again); none else.
  std::shared_ptr<const std::string> text;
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

// A loop's own decisions.
class LoopPolicy {
 public:
  virtual ~LoopPolicy() = default;
  virtual LoopStep Start() = 0;
  virtual LoopStep Answered(LoopReply reply) = 0;
  // The pause asked for ended, at its time or by a signal.
  virtual LoopStep Woken() { return LoopStep::End(); }
  // About once a second while a pause lasts, and while a call is under way when ShowsClock(): a clock on the progress
  // line goes on.
  virtual void Waiting() {}
  virtual bool ShowsClock() const { return false; }
  // Writes what the loop has to show; the error the command ends with.
  virtual Error Finish() = 0;
};

class LoopDriver {
 public:
  LoopDriver(cmdline::Command& cmd, const sdk::Vorn& sdk, std::span<const sdk::Option> options);
  // The same from its parts: the process it runs in, where the loop writes, the context its calls start from, the
  // client and its options.
  LoopDriver(const ProcessEnv& process, output::Target target, const http::Context& base, const sdk::Vorn& sdk,
             std::span<const sdk::Option> options);
  LoopDriver(const LoopDriver&) = delete;
  LoopDriver& operator=(const LoopDriver&) = delete;

  // Why no loop may run here: a loop already runs in this process and holds the signals (a loop inside a loop
  // shares its driver instead). None else.
  Error Refusal() const;

  const output::Target& target() const { return target_; }
  bool dryRun() const { return dryRun_; }
  // The signal caught, 0 while none has come; its name.
  int caught() const { return signals_.caught(); }
  std::string_view SignalName() const { return signals_.Name(); }
  http::Clock::time_point Now() const { return ctx_.Now(); }
  // The context of the loop's calls: the first signal ends it.
  const http::Context& context() const { return ctx_; }
  ProgressLine& progress() { return progress_; }

  // The one call: the request sent as every call of the command is, cut at the step's time if it has one, its
  // answer read as the gateway sent it.
  LoopReply Call(const LoopStep& step);
  // The same call on a context of the caller's: one that the first signal does not end (a bulk run's lines end
  // within their own time limits), with the caller's own counters and labels; *cut, when asked for, says whether
  // the step's cut time ended it (many calls under way at once each have their own).
  LoopReply CallIn(const http::Context& ctx, const LoopStep& step, bool* cut = nullptr);
  // Whether the last call ended because its step's cut time came.
  bool LastCallCut() const { return lastCut_; }
  // Steps the policy until it ends, then its Finish; a signal that came ends the process once the text is out.
  Error Run(LoopPolicy& policy);
  // A loop's failure, with the process's real exit code after a signal; once a call followed the command's own, no
  // answer makes it a usage error: the command line was taken.
  Error Failure(Error cause, std::string hint, bool callFailed) const;
  // Ends the process by the signal caught, if one was, once what was written is out.
  void Reraise();

 private:
  // Sleeps until the time, cut short by a signal.
  void Sleep(http::Clock::time_point until, LoopPolicy& policy);
  LoopReply CallWith(const http::Context& ctx, const LoopStep& step);

  const output::Target target_;
  const sdk::Vorn& sdk_;
  std::vector<sdk::Option> options_;
  const bool dryRun_;
  const bool nested_;
  LoopSignals signals_;
  http::Context ctx_;
  http::Context calls_;  // ctx_, or a child that gives the policy's clock its turn while a call waits
  bool lastCut_ = false;
  int64_t callsSent_ = 0;  // calls that went out (a dry run's preview is none)
  ProgressLine progress_;
};

}  // namespace vorn::cli
