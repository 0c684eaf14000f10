// The loop driver: the loop flags read once, the one call of every loop, its pauses and its ending.
#include "cli/loop.h"

#include <algorithm>
#include <thread>
#include <tuple>
#include <utility>

#include "cli/render.h"
#include "client/client.h"
#include "flagutil/runsettings.h"
#include "output/loops.h"
#include "output/mode.h"
#include "output/result.h"
#include "sdk/utils/facts.h"

namespace vorn::cli {

namespace {

// The longest a pause sleeps before it looks for a signal again.
constexpr std::chrono::milliseconds kLoopSleepSlice{20};

}  // namespace

const cmdline::Flag* GivenFlag(const cmdline::Command& cmd, std::string_view name) {
  const cmdline::Flag* f = const_cast<cmdline::Command&>(cmd).Flags().Lookup(name);
  return f != nullptr && f->changed ? f : nullptr;
}

LoopDriver::LoopDriver(cmdline::Command& cmd, const sdk::Vorn& sdk, std::span<const sdk::Option> options)
    : LoopDriver(flagutil::ProcessOf(cmd), OutputTarget(cmd), flagutil::RequestContext(cmd), sdk, options) {}

LoopDriver::LoopDriver(const ProcessEnv& process, output::Target target, const http::Context& base,
                       const sdk::Vorn& sdk, std::span<const sdk::Option> options)
    : target_(std::move(target)),
      sdk_(sdk),
      options_(options.begin(), options.end()),
      dryRun_(client::IsDryRun(target_.run)),
      nested_(!dryRun_ && LoopSignals::Held()),
      signals_(!dryRun_ && !nested_),
      ctx_(base.WithInterrupt(signals_.interrupt())),
      calls_(ctx_),
      progress_(process, target_.Err(), !dryRun_ && !nested_ && !output::IsAgentMode(target_.run), &target_.Out()) {
  // Answers are read as the gateway sent them: a loop reads its fields from the text, and writes the text or its
  // decoding once it knows what to show.
  options_.push_back(sdk::WithSkipDeserialization());
}

Error LoopDriver::Refusal() const {
  if (!nested_) return {};
  return NewError("a loop of calls cannot start inside another: the signals that stop it are the other loop's");
}

LoopReply LoopDriver::Call(const LoopStep& step) { return CallIn(calls_, step, &lastCut_); }

LoopReply LoopDriver::CallIn(const http::Context& base, const LoopStep& step, bool* cut) {
  http::Context ctx = base;
  std::function<void()> endCut;
  if (step.cutAt) {
    const http::Clock::time_point now = Now();
    std::tie(ctx, endCut) = base.WithTimeout(*step.cutAt > now ? *step.cutAt - now : std::chrono::nanoseconds(0));
  }
  LoopReply reply = CallWith(ctx, step);
  // Cut at its time, not by the signal or a limit of the caller's context.
  if (cut != nullptr) *cut = step.cutAt.has_value() && ctx.Done() && !base.Done();
  if (endCut) endCut();
  return reply;
}

LoopReply LoopDriver::CallWith(const http::Context& ctx, const LoopStep& step) {
  auto response = sdk::utils::Call(sdk_, *step.op, ctx, *step.request, options_, step.security);
  if (client::Previewed(response)) return std::optional<LoopAnswer>();
  ++callsSent_;
  if (!response) return Fail(response.error());
  LoopAnswer answer{std::move(*response)};
  answer.declared = sdk::utils::DeclaredSuccess(*step.op, answer.response);
  if (answer.declared) {
    auto body = output::tryReadRawBody(answer.response);
    if (!body) return Fail(body.error());
    answer.text = std::make_shared<const std::string>(std::move(*body));
    if (answer.response.HTTPMeta.Response != nullptr)
      answer.response.HTTPMeta.Response->body = http::MemoryBody(answer.text);
  }
  return std::optional<LoopAnswer>(std::move(answer));
}

void LoopDriver::Sleep(http::Clock::time_point until, LoopPolicy& policy) {
  http::Clock::time_point shown = Now();
  while (caught() == 0) {
    const http::Clock::time_point now = Now();
    if (now >= until) break;
    if (now - shown >= std::chrono::seconds(1)) {
      policy.Waiting();
      shown = now;
    }
    std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(until - now, kLoopSleepSlice));
  }
}

Error LoopDriver::Run(LoopPolicy& policy) {
  if (Error refused = Refusal()) return refused;
  // A clock on the progress line goes on while a call waits for its answer, on this thread.
  if (progress_.on()) {
    calls_ = ctx_.WithIdle([&policy] {
      if (policy.ShowsClock()) policy.Waiting();
    });
  }
  LoopStep step = policy.Start();
  while (step.kind != LoopStep::Kind::kEnd) {
    if (step.kind == LoopStep::Kind::kCall) {
      step = policy.Answered(Call(step));
    } else {
      Sleep(step.until, policy);
      step = policy.Woken();
    }
  }
  calls_ = ctx_;
  Error shown = policy.Finish();
  progress_.Clear();
  Reraise();
  return shown;
}

Error LoopDriver::Failure(Error cause, std::string hint, bool callFailed) const {
  return output::LoopFailure(std::move(cause), std::move(hint), callFailed, caught(), callsSent_ > 1);
}

void LoopDriver::Reraise() {
  progress_.Clear();
  signals_.Reraise(target_.Out(), target_.Err());
}

}  // namespace vorn::cli
