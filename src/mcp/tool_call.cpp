// A tool call as a policy of one call on the server's loop driver: started, told of its answer as it arrives, woken,
// and its progress shown while it is stepped.
#include <algorithm>
#include <cerrno>
#include <utility>

#include "base/gofmt.h"
#include "mcp/call_shared.h"
#include "mcp/calls.h"
#include "output/classify.h"

namespace vorn::mcp {

namespace {

// The lines a policy shows while it is stepped are the call's own.
class StepOf {
 public:
  StepOf(ProgressNotices* notices, CallProgress* call) : notices_(notices) {
    if (notices_ != nullptr) notices_->Stepping(call);
  }
  ~StepOf() {
    if (notices_ != nullptr) notices_->Stepping(nullptr);
  }
  StepOf(const StepOf&) = delete;
  StepOf& operator=(const StepOf&) = delete;

 private:
  ProgressNotices* notices_;
};

}  // namespace

ToolCall::ToolCall(std::string id, const Tool& tool, sdk::utils::Value request,
                   std::optional<sdk::utils::SecuritySource> own, std::string arguments, LoopArguments loop,
                   std::optional<std::string> progressToken)
    : id_(std::move(id)),
      tool_(&tool),
      request_(std::move(request)),
      own_(std::move(own)),
      arguments_(std::move(arguments)),
      loop_(std::move(loop)),
      ctx_(http::Context::Background()) {
  if (progressToken) progress_.emplace(std::move(*progressToken));
}

ToolCall::~ToolCall() {
  // A file an answer went on into that no result linked (the call was cancelled) is closed as it stands.
  if (hold_.spill >= 0) ::close(hold_.spill);
}

void ToolCall::Hand(http::Context ctx, std::optional<http::Clock::time_point> cutAt, const std::atomic<bool>* cutAll,
                    ProgressNotices* notices) {
  ctx_ = std::move(ctx);
  cutAt_ = cutAt;
  cutAll_ = cutAll;
  notices_ = notices;
}

void ToolCall::Cancel() { cancel_.store(true); }

void ToolCall::Standing(const calls::LoopStep& step) {
  if (!progress_ || notices_ == nullptr || step.kind == calls::LoopStep::Kind::kEnd) return;
  const http::Clock::time_point now = notices_->Now();
  // The wait's own call, before any read, is a single call's.
  const bool waiting = wait_ != nullptr && (steps_.then() == wait_.get() || wait_->Polls() > 0);
  if (step.kind == calls::LoopStep::Kind::kPause) {
    // Each read of a wait is told as its pause begins, with the time until the next.
    notices_->Notify(*progress_, progress_->Pausing(now, step.until, waiting ? WaitStanding(*progress_, *wait_, true) : ""));
    return;
  }
  if (walk_ != nullptr && steps_.then() == walk_.get()) {
    // Each page of a walk is told as the next one is asked for.
    std::string where = WalkStanding(*walk_);
    notices_->Notify(*progress_, progress_->Told(now, where));
    progress_->Calling(now, std::move(where));
    return;
  }
  progress_->Calling(now, waiting ? WaitStanding(*progress_, *wait_, false) : "");
}

calls::LoopStep ToolCall::Going(calls::LoopStep step) {
  Standing(step);
  if (step.kind != calls::LoopStep::Kind::kCall) return step;
  if (cutAt_) step.cutAt = step.cutAt ? std::min(*step.cutAt, *cutAt_) : *cutAt_;
  // Every answer's bytes come to the call, which holds no more of them than a result can hold.
  if (calls_ != nullptr) {
    step.takes = this;
    if (hold_.spill >= 0) ::close(hold_.spill);
    hold_ = Hold();
    held_.reset();
  }
  return step;
}

calls::LoopStep ToolCall::Start() {
  // A walk goes on from its first page, a wait from the command's own call (or from its first read, for a command
  // that is its job's get); any other end of that call is the call's, as the command line shows it.
  if (wait_ != nullptr || walk_ != nullptr) {
    StepOf step(notices_, progress());
    if (wait_ != nullptr) {
      steps_.Then(*wait_);
    } else {
      steps_.Then(*walk_);
    }
    return Going(steps_.Start());
  }
  calls::LoopStep call = calls::LoopStep::Call(*tool_->command->Operation, request_, own_ ? &*own_ : nullptr);
  // A stream-only command's events are what arrived, whatever cuts its stream; with progress, each as it arrives.
  if (StreamsOnly(*tool_->command)) call.keepsCutStream = true;
  steps_.Alone(call);
  return Going(steps_.Start());
}

bool ToolCall::Arriving(const http::BodyArrival& arrival) {
  if (cancelled() || calls_ == nullptr) return false;
  return calls_->Take(*this, arrival);
}

std::shared_ptr<const std::string> ToolCall::Held() {
  if (held_ == nullptr) held_ = std::make_shared<const std::string>(std::move(hold_.raw));
  hold_.raw.clear();
  return held_;
}

void ToolCall::NoteAnswer(const calls::LoopReply& reply) {
  std::optional<http::Header> headers;
  if (reply && *reply && (*reply)->response.HTTPMeta.Response != nullptr) {
    const http::Response& res = *(*reply)->response.HTTPMeta.Response;
    gatewayStatus_ = res.statusCode;
    headers = res.header;
  } else if (!reply) {
    // A failure of an answer the gateway sent (an error status) carries it; one of the transport has none.
    const int status = output::extractErrorStatusCode(reply.error());
    if (status == 0) return;
    gatewayStatus_ = status;
    headers = output::extractErrorResponseHeaders(reply.error());
  } else {
    return;
  }
  const std::string id = headers ? headers->Get(kGatewayRequestIdHeader) : std::string();
  gatewayRequestId_ = id.empty() ? std::nullopt : std::optional<std::string>(id);
}

std::vector<std::pair<std::string, std::string>> ToolCall::Job() const {
  std::vector<std::pair<std::string, std::string>> job;
  if (wait_ == nullptr || !wait_->Named()) return job;
  auto record = json::Document::Parse(wait_->JobRecord());
  if (!record || record->root().type != json::Type::Object) return job;
  for (const json::Member& m : record->root().members()) {
    if (m.value->type == json::Type::String) job.emplace_back(std::string(m.key), std::string(m.value->str()));
  }
  return job;
}

calls::LoopStep ToolCall::Answered(calls::LoopReply reply, bool cut) {
  if (cancelled()) return calls::LoopStep::End();
  ++answers_;
  NoteAnswer(reply);
  if (reply && *reply && (*reply)->taken && !hold_.events && hold_.spill < 0) {
    calls::LoopAnswer& answer = **reply;
    const bool single = walk_ == nullptr && wait_ == nullptr;
    // A page or a job's state over what a call holds ends the walk or the wait; a single call's result says how
    // much of it came. A body cut short is no answer, as when it is read whole.
    if (answer.declared && hold_.over && !single) {
      reply = Fail(NewError(wait_ != nullptr
                                ? Format("the answer is more than %d bytes, more than a read of a job holds",
                                         std::max<uint64_t>(kPollHeld, calls_->HoldBound()))
                                : Format("the answer is more than %d bytes, more than a call holds (--max-answer %d)",
                                         calls_->HoldBound(), calls_->settings_.maxAnswer)));
    } else if (answer.declared && answer.cutShort && !answer.takerStopped) {
      reply = Fail(answer.cutShort);
    }
  }
  const bool ok = reply && *reply && (*reply)->declared;
  lastFailed_ = !ok;
  lastCut_ = cut;
  if (ok) lastAnswer_ = (*reply)->response.HTTPMeta.Response;
  StepOf step(notices_, progress());
  // A wait the server cuts reads its job no more; a walk ends by itself on the page that was cut.
  if (wait_ != nullptr && steps_.then() == wait_.get() && CutAll()) {
    stopped_ = true;
    return calls::LoopStep::End();
  }
  // The walk or the wait goes on from the call's own answer, a success the operation declares; any other end is the
  // call's, as the command line shows it.
  calls::LoopStep next = steps_.Answered(std::move(reply), cut);
  if (std::optional<calls::LoopReply> end = steps_.TakeEnd()) {
    reply_.emplace(std::move(*end));
    cut_ = cut;
    return calls::LoopStep::End();
  }
  return Going(next);
}

calls::LoopStep ToolCall::Woken() {
  if (cancelled() || steps_.then() == nullptr) return calls::LoopStep::End();
  if (steps_.then() == wait_.get() && CutAll()) {
    stopped_ = true;
    return calls::LoopStep::End();
  }
  StepOf step(notices_, progress());
  return Going(steps_.Woken());
}

bool ToolCall::WakeNow() const { return cancelled() || CutAll() || steps_.WakeNow(); }

}  // namespace vorn::mcp
