// The loop driver: the loop flags read once, the one call seam of every loop (a walk, a wait, a bulk run, a tool
// server), its pauses, its events and its ending.
#include "calls/driver.h"

#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <tuple>
#include <utility>

#include "base/gofmt.h"
#include "base/streams.h"
#include "calls/call_kind.h"
#include "client/client.h"
#include "flagutil/runsettings.h"
#include "output/loops.h"
#include "output/mode.h"
#include "output/result.h"
#include "sdk/utils/facts.h"
#include "sdk/utils/tags.h"

namespace vorn::calls {

namespace {

// How often a clock on the progress line goes on.
constexpr std::chrono::seconds kLoopClockEvery{1};
// The longest one sleep lasts (a day: what poll can be given is bounded); the sleep goes on after it.
constexpr std::chrono::hours kLoopLongestSleep{24};

// Sleeps until the time, the stop, or input on one of fds, and says whether input came. A signal's handler ends the
// sleep under way (a poll is never taken up again after a handler), and the first signal's wake descriptor is one
// of fds, so one that came just before the sleep began ends it too: nothing wakes the process before its time
// otherwise.
bool SleepUntil(const http::Context& clock, http::Clock::time_point until, const std::atomic<bool>& stop,
                std::span<const int> fds) {
  std::vector<pollfd> watched;
  for (int fd : fds) watched.push_back(pollfd{fd, POLLIN, 0});
  while (!stop.load()) {
    const http::Clock::time_point now = clock.Now();
    if (now >= until) return false;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        std::min<std::chrono::nanoseconds>(until - now, kLoopLongestSleep));
    if (::poll(watched.data(), watched.size(), static_cast<int>(left.count())) > 0) return true;
  }
  return false;
}

// The bytes of a body up to its end or to the failure that cuts it, which is returned; "" and none for no body.
Error ReadUntilCut(http::Response& res, std::string& text) {
  if (res.body == nullptr) return {};
  char block[64 * 1024];
  Error cut;
  for (;;) {
    Result<size_t> n = res.body->Read(block, sizeof block);
    if (!n) {
      cut = n.error();
      break;
    }
    if (*n == 0) break;
    text.append(block, *n);
  }
  (void)res.body->Close();
  return cut;
}

// What a taker's saying it has enough cuts its call with.
const Error& TakerHadEnough() {
  static const Error kEnough = NewError("the answer was cut: enough of it arrived");
  return kEnough;
}

// The rest of a body handed to the step's taker in blocks, up to its end, the failure that cuts it (returned), or
// the taker's having enough.
Error TakeRest(http::Response& res, LoopPolicy& taker, bool& stopped) {
  if (res.body == nullptr || stopped) return stopped ? TakerHadEnough() : Error();
  http::BodyArrival block{res.statusCode, std::string(res.header.Get("Content-Type")), {}};
  block.bytes.resize(64 * 1024);
  Error cut;
  for (;;) {
    block.bytes.resize(64 * 1024);
    Result<size_t> n = res.body->Read(block.bytes.data(), block.bytes.size());
    if (!n) {
      cut = n.error();
      break;
    }
    if (*n == 0) break;
    block.bytes.resize(*n);
    if (!taker.Arriving(block)) {
      stopped = true;
      cut = TakerHadEnough();
      break;
    }
  }
  (void)res.body->Close();
  return cut;
}

// A call's answer read whole (the body of one that is no success too, so that judging it never waits on the
// network; one that cannot be read is left for the judge to find); none for a dry run's preview. keepCutStream: a
// declared success that is an event stream keeps what arrived when its body is cut short. taker: the policy the
// body's bytes went to, which the answer is read from (Held); stopped: it said it had enough; rest: what cut the
// body short.
LoopReply ReadWhole(Result<sdk::utils::OperationResponse> response, const sdk::utils::OperationDesc& op,
                    bool keepCutStream = false, LoopPolicy* taker = nullptr, bool stopped = false,
                    const Error& rest = {}) {
  if (client::Previewed(response)) return std::optional<LoopAnswer>();
  if (!response) return Fail(response.error());
  LoopAnswer answer{std::move(*response)};
  answer.declared = sdk::utils::DeclaredSuccess(op, answer.response);
  auto& res = answer.response.HTTPMeta.Response;
  if (res != nullptr && taker != nullptr && !res->previewed) {
    // The body was handed to the taker, and what it holds stands in for it.
    answer.taken = true;
    answer.cutShort = rest;
    answer.takerStopped = stopped;
    std::shared_ptr<const std::string> held = taker->Held();
    if (held == nullptr) held = std::make_shared<const std::string>();
    res->body = http::MemoryBody(held);
    if (answer.declared) answer.text = std::move(held);
  } else if (res != nullptr && keepCutStream && answer.declared &&
      sdk::utils::MatchContentType(res->header.Get("Content-Type"), "text/event-stream")) {
    std::string text;
    answer.cutShort = ReadUntilCut(*res, text);
    answer.text = std::make_shared<const std::string>(std::move(text));
    res->body = http::MemoryBody(answer.text);
  } else if (res != nullptr) {
    auto body = output::tryReadRawBody(res);
    if (!body && answer.declared) return Fail(body.error());
    if (body) {
      auto text = std::make_shared<const std::string>(std::move(*body));
      res->body = http::MemoryBody(text);
      if (answer.declared) answer.text = std::move(text);
    }
  }
  return std::optional<LoopAnswer>(std::move(answer));
}

// A call's context: the caller's, cut at the step's time if it has one; the function that ends the cut.
std::pair<http::Context, std::function<void()>> CutContext(const http::Context& base, const LoopStep& step) {
  if (!step.cutAt) return {base, nullptr};
  const http::Clock::time_point now = base.Now();
  return base.WithTimeout(*step.cutAt > now ? *step.cutAt - now : std::chrono::nanoseconds(0));
}

// Whether the step's cut time ended the call: not the signal, nor a limit of the caller's context.
bool CutAtItsTime(const LoopStep& step, const http::Context& ctx, const http::Context& base) {
  return step.cutAt.has_value() && ctx.Done() && !base.Done();
}

// The time on the steady clock that is as far from now as `until` is from `now` on the loop's clock; a time too far
// off to add (no time at all: max) stays as far off as the steady clock goes.
http::Clock::time_point OnSteadyClock(http::Clock::time_point until, http::Clock::time_point now) {
  const http::Clock::time_point steady = http::Clock::now();
  if (until <= now) return steady;
  if (until - now >= http::Clock::time_point::max() - steady) return http::Clock::time_point::max();
  return steady + (until - now);
}

// The calls of a loop, under way at once on this thread: each an exchange the client started (an easy handle on the
// kept connections' multi handle), the one wait the connections' poll until the earliest time any of them or the
// loop has.
class MultiCaller final : public LoopCaller {
 public:
  MultiCaller(const sdk::Vorn& sdk, std::span<const sdk::Option> options, const http::Context& clock)
      : clock_(clock), sdk_(sdk), options_(options) {}
  http::Clock::time_point Now() const override { return clock_.Now(); }

  void Start(size_t slot, const http::Context& base, const LoopStep& step) override {
    auto [ctx, endCut] = CutContext(base, step);
    // A call whose bytes go to a taker can be cut by it.
    std::function<void()> cancel;
    if (step.takes != nullptr) std::tie(ctx, cancel) = ctx.WithCancel();
    // A policy's own client makes its request, with its own options; the run's makes every other.
    const CallClient* own = step.client;
    const sdk::Vorn& root = own != nullptr && own->sdk != nullptr ? *own->sdk : sdk_;
    std::vector<sdk::Option> options;
    if (own != nullptr) {
      options.assign(own->options.begin(), own->options.end());
      // Answers are read as the gateway sent them, whoever's client made the request.
      options.push_back(sdk::WithSkipDeserialization());
    } else {
      options.assign(options_.begin(), options_.end());
    }
    // The call's kind says whether its request may go out again after a send that may have reached the gateway.
    options.push_back(sdk::WithMayLeaveTwice(KindOf(*step.op).MayLeaveTwice()));
    Result<sdk::utils::MadeRequest> made = sdk::utils::MakeRequest(
        root.sdkConfiguration(), root.hooks(), &root, *step.op, ctx, *step.request, options, step.security);
    Call call{slot, step, base, ctx, std::move(endCut), nullptr, std::nullopt};
    call.cancel = std::move(cancel);
    call.hooks = &root.hooks();
    if (!made) {
      End(call, Fail(made.error()));
      return;
    }
    // Every exchange goes over the run's client: its connections are the ones the wait polls.
    call.exchange = sdk_.sdkConfiguration().Client->Start(made->request, true);
    call.made.emplace(std::move(*made));
    calls_.push_back(std::move(call));
  }

  std::vector<LoopCallEnd> Wait(http::Clock::time_point until, const std::atomic<bool>& stop,
                                std::span<const int> wakeFds) override {
    // The network is looked at once in every wait, so that a wait whose time has come moves the calls on too.
    bool polled = false, input = false;
    for (;;) {
      for (size_t i = 0; i < calls_.size();) {
        if (!calls_[i].exchange->Advance()) {
          // A taker that has enough cuts its call, which the exchange then ends at once.
          if (!Hand(calls_[i])) ++i;
          continue;
        }
        Call call = std::move(calls_[i]);
        calls_.erase(calls_.begin() + static_cast<ptrdiff_t>(i));
        Result<std::shared_ptr<http::Response>> sent = call.exchange->Finish();
        call.exchange.reset();
        // A taker gets the rest of the body before the answer is read, from what it holds.
        Error rest;
        if (call.step.takes != nullptr && sent && *sent != nullptr && !(*sent)->previewed) {
          rest = TakeRest(**sent, *call.step.takes, call.stopped);
          std::shared_ptr<const std::string> held = call.step.takes->Held();
          (*sent)->body = http::MemoryBody(held != nullptr ? held : std::make_shared<const std::string>());
        }
        End(call, sdk::utils::ReadAnswer(*call.hooks, *call.step.op, std::move(*call.made), std::move(sent)), rest);
      }
      if (!ended_.empty()) return std::exchange(ended_, {});
      const bool due = input || clock_.Now() >= until || stop.load();
      if (calls_.empty()) {
        if (due) return {};
        input = SleepUntil(clock_, until, stop, wakeFds);
        polled = true;
        continue;
      }
      if (polled && due) return {};
      // The loop's time is on its own clock; the network's on the steady one.
      http::Clock::time_point wake = OnSteadyClock(until, clock_.Now());
      for (const Call& call : calls_) {
        if (auto at = call.exchange->WakeAt()) wake = std::min(wake, *at);
      }
      input = sdk_.sdkConfiguration().Client->Poll(wake, wakeFds);
      polled = true;
    }
  }

 private:
  struct Call {
    size_t slot;
    LoopStep step;
    http::Context base, ctx;
    std::function<void()> endCut;
    std::unique_ptr<http::Exchange> exchange;
    std::optional<sdk::utils::MadeRequest> made;
    std::function<void()> cancel;  // cuts the call when its taker has enough
    bool stopped = false;          // its taker had enough
    const sdk::Hooks* hooks = nullptr;  // those of the client that made its request
  };
  // Hands the policy that takes a call's answer the bytes that arrived since; true when it had enough just now, and
  // the call is cut.
  static bool Hand(Call& call) {
    if (call.step.takes == nullptr || call.stopped) return false;
    std::optional<http::BodyArrival> arrived = call.exchange->TakeArrived();
    if (!arrived || arrived->bytes.empty()) return false;
    if (call.step.takes->Arriving(*arrived)) return false;
    call.stopped = true;
    if (call.cancel) call.cancel();
    return true;
  }
  void End(Call& call, Result<sdk::utils::OperationResponse> response, const Error& rest = {}) {
    LoopCallEnd end{call.slot, ReadWhole(std::move(response), *call.step.op, call.step.keepsCutStream,
                                         call.step.takes, call.stopped, rest)};
    end.cut = !call.stopped && CutAtItsTime(call.step, call.ctx, call.base);
    if (call.cancel) call.cancel();
    if (call.endCut) call.endCut();
    ended_.push_back(std::move(end));
  }

  const http::Context& clock_;
  const sdk::Vorn& sdk_;
  std::span<const sdk::Option> options_;
  std::vector<Call> calls_;
  std::vector<LoopCallEnd> ended_;
};

// The terminal's progress line as a receiver of a run's events.
class ProgressSink final : public LoopSink {
 public:
  ProgressSink(const ProcessEnv& process, std::ostream& err, bool wanted, std::ostream* out)
      : line_(process, err, wanted, out) {}
  void Show(const LoopEvent& e) override {
    if (e.kind != LoopEvent::Kind::kShown) return;
    if (e.parts.empty()) {
      line_.Show(e.text, e.id, e.shorter);
    } else {
      line_.Show(e.parts);
    }
  }
  void Clear() override { line_.Clear(); }
  bool on() const override { return line_.on(); }

 private:
  ProgressLine line_;
};

// A walk or a wait: a source of one policy.
class OnePolicy final : public LoopSource {
 public:
  explicit OnePolicy(LoopPolicy& policy) : policy_(policy) {}
  LoopPolicy* Next(http::Clock::time_point, size_t, http::Clock::time_point* at) override {
    *at = http::Clock::time_point::max();
    return std::exchange(started_, true) ? nullptr : &policy_;
  }
  void Ended(LoopPolicy&, http::Clock::time_point) override {}
  Error Finish() override { return policy_.Finish(); }

 private:
  LoopPolicy& policy_;
  bool started_ = false;
};

}  // namespace

// A policy under way, and where it stands.
struct LoopDriver::Slot {
  enum class State : uint8_t { kFree, kCalling, kPaused };
  LoopPolicy* policy = nullptr;
  State state = State::kFree;
  http::Clock::time_point wakeAt{};
  http::Clock::time_point shownAt{};  // when its clock went on last
};

bool RunShowsProgress(const settings::RunSettings& run) { return !client::IsDryRun(run) && !output::IsAgentMode(run); }

LoopDriver::LoopDriver(const ProcessEnv& process, output::Target target, const http::Context& base,
                       const sdk::Vorn& sdk, std::span<const sdk::Option> options, bool holdSignals,
                       std::unique_ptr<LoopSink> sink)
    : target_(std::move(target)),
      sdk_(&sdk),
      options_(options.begin(), options.end()),
      dryRun_(client::IsDryRun(target_.run)),
      nested_(holdSignals && !dryRun_ && LoopSignals::Held()),
      signals_(holdSignals && !dryRun_ && !nested_),
      interrupt_(holdSignals && !dryRun_ && !nested_ ? signals_.interrupt() : &stop_),
      cut_(holdSignals && !dryRun_ && !nested_ ? signals_.cut() : &ownCut_),
      base_(base.WithInterrupt(cut_)),
      ctx_(base.WithInterrupt(interrupt_)),
      sink_(sink != nullptr
                ? std::move(sink)
                : std::make_unique<ProgressSink>(
                      process, target_.Err(), holdSignals && !nested_ && RunShowsProgress(target_.run),
                      &target_.Out())) {
  // Answers are read as the gateway sent them: a loop reads its fields from the text, and writes the text or its
  // decoding once it knows what to show.
  options_.push_back(sdk::WithSkipDeserialization());
}

LoopDriver::LoopDriver(const ProcessEnv& process, output::Target target, std::unique_ptr<LoopCaller> caller,
                       std::unique_ptr<LoopSink> sink)
    : target_(std::move(target)),
      dryRun_(client::IsDryRun(target_.run)),
      nested_(false),
      signals_(false),
      interrupt_(&stop_),
      cut_(&ownCut_),
      base_(http::Context::Background().WithClock([c = caller.get()] { return c->Now(); }).WithInterrupt(cut_)),
      ctx_(base_.WithInterrupt(interrupt_)),
      sink_(sink != nullptr ? std::move(sink)
                            : std::make_unique<ProgressSink>(process, target_.Err(), false, &target_.Out())),
      caller_(std::move(caller)) {}

LoopDriver::~LoopDriver() = default;

Error LoopDriver::Refusal() const {
  if (!nested_) return {};
  return NewError("a loop of calls cannot start inside another: the signals that stop it are the other loop's");
}

int LoopDriver::caught() const {
  const int sig = signals_.caught();
  return sig != 0 ? sig : stopSignal_;
}

std::string_view LoopDriver::SignalName() const { return LoopSignals::Name(caught()); }

void LoopDriver::Stop(int sig) {
  stopSignal_ = sig;
  stop_.store(true);
}

http::Clock::time_point LoopDriver::Now() const { return ctx_.Now(); }

LoopCaller& LoopDriver::CallerFor(size_t most) {
  if (caller_ != nullptr) return *caller_;
  own_ = std::make_unique<MultiCaller>(*sdk_, options_, ctx_);
  clockWhileCalling_ = most <= 1;
  return *own_;
}

void LoopDriver::Apply(size_t index, LoopStep step) {
  Slot& slot = slots_[index];
  switch (step.kind) {
    case LoopStep::Kind::kCall: {
      slot.state = Slot::State::kCalling;
      const http::Context* own = slot.policy->CallContext();
      const http::Context& ctx = own != nullptr ? *own : ctx_;
      LoopCaller& caller = caller_ != nullptr ? *caller_ : *own_;
      slot.shownAt = Now();
      step.client = slot.policy->Client();
      caller.Start(index, ctx, step);
      return;
    }
    case LoopStep::Kind::kPause:
      slot.state = Slot::State::kPaused;
      slot.wakeAt = step.until;
      slot.shownAt = Now();
      sink_->Show(LoopEvent{.kind = LoopEvent::Kind::kPaused, .slot = index, .until = step.until});
      return;
    case LoopStep::Kind::kEnd: {
      LoopPolicy* policy = slot.policy;
      slot = Slot{};
      sink_->Show(LoopEvent{.kind = LoopEvent::Kind::kEnded, .slot = index});
      source_->Ended(*policy, Now());
      return;
    }
  }
}

void LoopDriver::ShowStopping(size_t goingOn) {
  if (!sink_->on() || goingOn == 0 || goingOn == stoppingShown_) return;
  stoppingShown_ = goingOn;
  const std::string calls = GroupThousands(goingOn) + (goingOn == 1 ? " call" : " calls");
  const std::string_view end = goingOn == 1 ? "ends" : "end";
  const std::string text = Format("stopping: %s under way %s first (Ctrl-C again ends at once)", calls, end);
  // A narrow window keeps the count.
  sink_->Show(text, {}, Format("stopping: %s %s first", calls, end));
}

void LoopDriver::TakeCut() {
  cutTaken_ = true;
  if (!sink_->on() && sayFd_ < 0) return;
  sink_->Clear();
  target_.Err() << LoopSignals::SecondSignalWords(caught());
  target_.Err().flush();
}

size_t LoopDriver::Live() const {
  return static_cast<size_t>(
      std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.state != Slot::State::kFree; }));
}

size_t LoopDriver::GoingOn() const {
  size_t goingOn = 0;
  for (const Slot& s : slots_) {
    if (s.state != Slot::State::kCalling) continue;
    const http::Context* own = s.policy->CallContext();
    if (!(own != nullptr ? *own : ctx_).Done()) ++goingOn;
  }
  return goingOn;
}

http::Clock::time_point LoopDriver::StartPolicies(LoopSource& source, size_t most) {
  http::Clock::time_point now = Now();
  http::Clock::time_point startAt = http::Clock::time_point::max();
  while (caught() == 0 && Live() < most) {
    LoopPolicy* policy = source.Next(now, Live(), &startAt);
    if (policy == nullptr) break;
    auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.state == Slot::State::kFree; });
    const size_t index = free != slots_.end() ? static_cast<size_t>(free - slots_.begin()) : slots_.size();
    if (index == slots_.size()) slots_.emplace_back();
    slots_[index].policy = policy;
    slots_[index].state = Slot::State::kPaused;  // until its first step says otherwise
    sink_->Show(LoopEvent{.kind = LoopEvent::Kind::kStarted, .slot = index});
    Apply(index, policy->Start());
    now = Now();
  }
  return startAt;
}

LoopDriver::Tended LoopDriver::TendSlots(http::Clock::time_point now, http::Clock::time_point wake) {
  Tended t;
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].state == Slot::State::kPaused) {
      Slot& s = slots_[i];
      if (caught() != 0 || now >= s.wakeAt || s.policy->WakeNow()) {
        Apply(i, s.policy->Woken());
        now = Now();
      } else if (sink_->on() && now - s.shownAt >= kLoopClockEvery) {
        sink_->Show(LoopEvent{.kind = LoopEvent::Kind::kWaiting, .slot = i});
        s.policy->Waiting();
        s.shownAt = now;
      }
    }
    if (slots_[i].state == Slot::State::kPaused) {
      ++t.waiting;
      wake = std::min(wake, slots_[i].wakeAt);
      // A clock shown goes on once a second; with nothing shown a pause wakes only at its end.
      if (sink_->on()) wake = std::min(wake, slots_[i].shownAt + kLoopClockEvery);
    }
    if (slots_[i].state == Slot::State::kCalling) {
      ++t.calling;
      // A clock on the progress line goes on while the call of a loop of one waits for its answer.
      Slot& s = slots_[i];
      if (clockWhileCalling_ && sink_->on() && s.policy->ShowsClock()) {
        if (now - s.shownAt >= kLoopClockEvery) {
          s.policy->Waiting();
          s.shownAt = now;
        }
        wake = std::min(wake, s.shownAt + kLoopClockEvery);
      }
    }
  }
  t.wake = wake;
  t.now = now;
  return t;
}

Error LoopDriver::Run(LoopSource& source, size_t most) {
  if (Error refused = Refusal()) return refused;
  source_ = &source;
  // Standard error sent to a file hears of a second signal as a terminal does; a pipe, whose reader may be gone, and
  // a machine's form, whose standard error is one object, do not.
  const bool holds = signals_.WakeFd() >= 0;
  if (struct stat st {}; holds && !output::IsMachineMode(target_.run) && !output::IsAgentMode(target_.run) &&
                         ::fstat(StreamDescriptor(target_.Err()), &st) == 0 && S_ISREG(st.st_mode)) {
    sayFd_ = StreamDescriptor(target_.Err());
    LoopSignals::SayOn(sayFd_);
  }
  LoopCaller& caller = CallerFor(most);
  const std::atomic<bool>& stop = *interrupt_;
  slots_.clear();
  while (true) {
    if (!cutTaken_ && cut_->load()) TakeCut();
    http::Clock::time_point startAt = StartPolicies(source, most);
    if (caught() != 0) startAt = http::Clock::time_point::max();
    http::Clock::time_point now = Now();
    const Tended tended = TendSlots(now, Live() < most ? startAt : http::Clock::time_point::max());
    const size_t calling = tended.calling, waiting = tended.waiting;
    http::Clock::time_point wake = tended.wake;
    now = tended.now;
    source.Turned(now, calling, waiting);
    if (caught() != 0 && !cutTaken_) ShowStopping(GoingOn());
    const int input = caught() == 0 ? source.Descriptor() : -1;
    if (calling + waiting == 0 && startAt == http::Clock::time_point::max() && input < 0) break;
    if (calling + waiting == 0 && caught() != 0) break;
    if (auto every = source.TurnEvery()) wake = std::min(wake, now + *every);
    int wakeFds[2];
    size_t watched = 0;
    // The first signal wakes the wait from any thread; once it came, the stop is set, and the pipe, emptied, is looked
    // at for a second one, which the loop takes while it waits.
    const bool mayCut = caught() != 0 && !cut_->load();
    if (mayCut) signals_.Drain();
    if (const int fd = signals_.WakeFd(); fd >= 0 && (caught() == 0 || mayCut)) wakeFds[watched++] = fd;
    if (input >= 0) wakeFds[watched++] = input;
    if (holds && mayCut) LoopSignals::Deferring(true);
    std::vector<LoopCallEnd> ended = caller.Wait(wake, stop, std::span<const int>(wakeFds, watched));
    if (holds) LoopSignals::Deferring(false);
    for (LoopCallEnd& end : ended) {
      if (!(end.reply && !*end.reply)) ++callsSent_;
      Slot& s = slots_[end.slot];
      s.state = Slot::State::kPaused;
      sink_->Show(LoopEvent{.kind = LoopEvent::Kind::kAnswered, .slot = end.slot});
      source.CallEnded(end.reply);
      Apply(end.slot, s.policy->Answered(std::move(end.reply), end.cut));
    }
  }
  Error shown = source.Finish();
  sink_->Clear();
  Reraise();
  return shown;
}

Error LoopDriver::Run(LoopPolicy& policy) {
  OnePolicy one(policy);
  return Run(one, 1);
}

Error LoopDriver::Failure(Error cause, output::Hint hint, bool callFailed) const {
  return output::LoopFailure(std::move(cause), std::move(hint), callFailed, caught(), callsSent_ > 1);
}

void LoopDriver::Reraise() {
  sink_->Clear();
  signals_.Reraise(target_.Out(), target_.Err());
}

}  // namespace vorn::calls
