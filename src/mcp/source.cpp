// The tool server's source: what is read handed to the methods, the calls queued, handed to the driver as slots
// free, and answered as they end.
#include "mcp/source.h"

#include "base/gofmt.h"
#include "base/secrets.h"
#include "mcp/tool_result.h"
#include "mcp/tools.h"

namespace vorn::mcp {

namespace {

// After the end of input, a call that has no time of its own (it asked for progress, waits for no job, and the server
// has no --timeout) ends within this of it: nothing else would end it once no host can cancel it.
constexpr std::chrono::seconds kBoundAfterEnd = kCallCutAfter;

}  // namespace

bool ToolSource::Tell(const CallProgress& of, const std::string& params) {
  if (transport_.failed()) return true;
  std::optional<Exchange> to;
  const auto find = [&of, &to](const Queued& q) {
    if (!to && q.call->progress() == &of) to = q.exchange;
  };
  for (const Queued& q : under_) find(q);
  for (const Queued& q : queued_) find(q);
  asks_.Each([&of, &to](ToolCall& call) {
    if (!to && call.progress() == &of) to = kSessionExchange;
  });
  if (!to) return false;
  Write(*to, NotificationMessage("notifications/progress", params), false);
  return true;
}

void ToolSource::Closed(Exchange from) {
  for (auto it = queued_.begin(); it != queued_.end();) {
    if (it->exchange == from && !tasks_.Holds(*it->call)) {
      // A task not yet reported is its request's call: no one else will learn of it.
      tasks_.Ended(*it->call, std::nullopt);
      it = queued_.erase(it);
    } else {
      ++it;
    }
  }
  for (const Queued& q : under_) {
    if (q.exchange == from && !tasks_.Holds(*q.call)) q.call->Cancel();
  }
}

void ToolSource::Write(Exchange to, const std::string& message, bool last) {
  if (!transport_.Write(to, message, last) && transport_.reading()) Stop("standard output cannot be written");
}

void ToolSource::Deliver(const Queued& q, const std::string& result) {
  ToolCall& call = *q.call;
  // A cancelled call gets no answer: a task's was cancelled by tasks/cancel, after its request was answered.
  if (call.cancelled()) return tasks_.Ended(call, std::nullopt);
  if (tasks_.Holds(call)) return tasks_.Ended(call, result);
  NoteCall(q, result);
  // A task not yet reported ends as its call's answer, which its request's line notes.
  if (tasks_.Takes(call)) return tasks_.Ended(call, result);
  if (!transport_.failed()) Answer(q, result);
}

void ToolSource::NoteReply(const Reply& reply, Exchange from) {
  AuditEntry* line = transport_.Audit(from);
  if (line == nullptr) return;
  if (reply.tool != nullptr) {
    line->operation = reply.tool->command->Operation->OperationID;
    line->kind = KindName(reply.tool->kind);
  }
  line->guard = reply.guard;
  if (reply.failed() || reply.refused) line->outcome = AuditOutcome::kRefused;
}

void ToolSource::NoteCall(const Queued& q, const std::string& result) {
  AuditEntry* line = transport_.Audit(q.exchange);
  if (line == nullptr) return;
  const ToolCall& call = *q.call;
  line->status = call.gatewayStatus();
  line->requestId = call.gatewayRequestId();
  line->job = call.Job();
  // A call that ends in an error before the gateway answered any of it was refused with nothing sent (it never
  // started); one that had answers failed.
  if (!IsErrorResult(result)) {
    line->outcome = AuditOutcome::kAnswered;
  } else {
    line->outcome = call.answers() > 0 ? AuditOutcome::kFailed : AuditOutcome::kRefused;
  }
}

void ToolSource::Warn(std::string_view text, Exchange to) {
  // The level says what the text's own lead said.
  if (text.starts_with("Warning: ")) text.remove_prefix(9);
  Write(to,
        NotificationMessage(
            "notifications/message",
            json::Object().String("level", "warning").String("logger", "vorn").String("data", MaskURLsInText(text)).Done()),
        false);
}

void ToolSource::Stop(std::string why) {
  transport_.Stop();
  if (cutWhy_.empty()) cutWhy_ = std::move(why);
  cut_.store(true);
}

void ToolSource::CutWhenDue(http::Clock::time_point now) {
  if (!boundAt_ || now < *boundAt_) return;
  for (Queued& q : under_) {
    if (Unbounded(q) && !q.call->halted()) q.call->Halt();
  }
  boundAt_.reset();
}

void ToolSource::Remind(http::Clock::time_point now) {
  const auto remind = [&](Queued& q) {
    CallProgress* progress = q.call->progress();
    if (progress == nullptr || q.call->cancelled()) return;
    if (std::optional<std::string> params = progress->Due(now)) notices_.Notify(*progress, *params);
  };
  for (Queued& q : under_) remind(q);
  for (Queued& q : queued_) remind(q);
  asks_.Each([&](ToolCall& call) {
    if (CallProgress* progress = call.progress(); progress != nullptr) {
      if (std::optional<std::string> params = progress->Due(now)) notices_.Notify(*progress, *params);
    }
  });
}

std::optional<std::chrono::nanoseconds> ToolSource::TurnEvery() const {
  if (driver_ == nullptr) return std::nullopt;
  std::optional<http::Clock::time_point> at;
  if (boundAt_ && !cut_.load()) at = *boundAt_;
  // A call that asked for progress hears of itself at its time, whatever it waits for.
  const auto earliest = [&at](const Queued& q) {
    const CallProgress* progress = q.call->progress();
    if (progress == nullptr || q.call->cancelled()) return;
    if (const std::optional<http::Clock::time_point> due = progress->DueAt(); due && (!at || *due < *at)) at = *due;
  };
  for (const Queued& q : under_) earliest(q);
  for (const Queued& q : queued_) earliest(q);
  asks_.Each([&at](ToolCall& call) {
    const CallProgress* progress = call.progress();
    if (progress == nullptr) return;
    if (const std::optional<http::Clock::time_point> due = progress->DueAt(); due && (!at || *due < *at)) at = *due;
  });
  if (const std::optional<http::Clock::time_point> due = asks_.DueAt(); due && (!at || *due < *at)) at = *due;
  if (!at) return std::nullopt;
  const http::Clock::time_point now = driver_->Now();
  return *at > now ? std::chrono::nanoseconds(*at - now) : std::chrono::nanoseconds(0);
}

void ToolSource::SettleEnd(http::Clock::time_point now, size_t underWay) {
  if (!transport_.ended() || endSettled_) return;
  endSettled_ = true;
  // No answer of a person can come any more.
  asks_.EndAll(false);
  // What fits the free slots runs as if input went on; what waits beyond them would start only as calls end, for a
  // host that is gone: it is answered at once, and nothing is sent for it.
  // A dry run's calls go one at a time, each at once: its room is what --in-flight gives.
  const size_t most = static_cast<size_t>(settings_.inFlight);
  const size_t room = underWay < most ? most - underWay : 0;
  while (queued_.size() > room) {
    Queued q = std::move(queued_[room]);
    queued_.erase(queued_.begin() + static_cast<std::ptrdiff_t>(room));
    Deliver(q, calls_.Refused(NewError(Format(
                         "the call was not started: the server's standard input ended while it waited for a free slot "
                         "(--in-flight %d); nothing was sent for it",
                         most))));
  }
  bool unbounded = false;
  for (const Queued& q : under_) unbounded = unbounded || Unbounded(q);
  for (const Queued& q : queued_) unbounded = unbounded || Unbounded(q);
  if (unbounded) boundAt_ = now + kBoundAfterEnd;
}

calls::LoopPolicy* ToolSource::Next(http::Clock::time_point now, size_t underWay, http::Clock::time_point* at) {
  *at = http::Clock::time_point::max();
  if (transport_.reading()) transport_.Read();
  // Slots are counted by this source's own calls: a shared server runs one source a caller on one driver.
  underWay = under_.size();
  SettleEnd(now, underWay);
  CutWhenDue(now);
  // Once calls are cut, what waits to start never does, nor does a call asked about.
  if (cut_.load()) asks_.EndAll(!transport_.failed());
  while (cut_.load() && !queued_.empty()) {
    Queued q = std::move(queued_.front());
    queued_.pop_front();
    Deliver(q, calls_.Refused(NewError(
                         Format("the call was not started: %s", cutWhy_.empty() ? "the server stopped" : cutWhy_))));
  }
  // A task's call cancelled before it started never does.
  while (!queued_.empty() && queued_.front().call->cancelled()) {
    tasks_.Ended(*queued_.front().call, std::nullopt);
    queued_.pop_front();
  }
  if (queued_.empty() || underWay >= inFlight_) return nullptr;
  Queued q = std::move(queued_.front());
  queued_.pop_front();
  // A call's own cancel cuts its context alone, as its halt does; the server's cut, every call's.
  q.call->Hand(driver_->context().WithInterrupt(&cut_).WithInterrupt(q.call->cancelFlag()).WithInterrupt(
                   q.call->haltFlag()),
               q.call->progress() != nullptr ? std::nullopt : std::optional<http::Clock::time_point>(now + kCallCutAfter), &cut_,
               &notices_);
  notices_.Handing(q.call->progress());
  under_.push_back(std::move(q));
  return under_.back().call.get();
}

void ToolSource::Ended(calls::LoopPolicy& policy, http::Clock::time_point) {
  for (auto it = under_.begin(); it != under_.end(); ++it) {
    ToolCall& call = *it->call;
    if (&call != &policy) continue;
    // A cancelled call gets no answer.
    if (call.cancelled()) {
      tasks_.Ended(call, std::nullopt);
      under_.erase(it);
      return;
    }
    std::string why = cutWhy_;
    if (why.empty() && driver_->caught() != 0) why = "the server was stopped by " + std::string(driver_->SignalName());
    const bool stopped = cut_.load() || driver_->caught() != 0;
    if (!stopped && call.halted()) {
      why = Format(
          "the server's standard input ended %d s before, and a call that waits for no job ends within that of the "
          "end of input unless --timeout bounds it",
          kBoundAfterEnd.count());
    }
    const std::string result = calls_.ResultOf(call, stopped || call.halted() ? why : std::string());
    Deliver(*it, result);
    under_.erase(it);
    return;
  }
}

Error ToolSource::Finish() {
  asks_.EndAll(!transport_.failed());
  // A signal leaves calls that never started: each still gets its answer.
  while (!queued_.empty() && !transport_.failed()) {
    Queued q = std::move(queued_.front());
    queued_.pop_front();
    std::string why = cutWhy_.empty() ? "the server was stopped by " + std::string(driver_->SignalName()) : cutWhy_;
    Deliver(q, calls_.Refused(NewError(Format("the call was not started: %s", why))));
  }
  if (transport_.failed()) return transport_.failed();
  return {};
}

void ToolSource::TooLong(Exchange from) {
  Fail("null", kParseError, Format("parse error: a message is at most %d bytes", kLongestLine), {}, from);
}

void ToolSource::Message(std::string_view message, Exchange from) {
  Incoming in = ReadMessage(message);
  switch (in.kind) {
    case Incoming::Kind::kParseError:
      Fail("null", kParseError, "parse error: " + in.why, {}, from);
      return;
    case Incoming::Kind::kInvalid:
      Fail(in.id, kInvalidRequest, "invalid request: " + in.why, {}, from);
      return;
    case Incoming::Kind::kResponse:
      // A response answers a question the server asked; any other is let be.
      asks_.Answered(in);
      transport_.Done(from);
      return;
    case Incoming::Kind::kNotification:
      // Over a transport of an exchange a request, a request is cancelled by its client going away, and an id is
      // no more than its own exchange's.
      if (in.method == "notifications/cancelled" && from == kSessionExchange) Cancelled(in);
      transport_.Done(from);
      return;
    case Incoming::Kind::kRequest:
      Request(in, from);
      return;
  }
}

void ToolSource::Cancelled(const Incoming& in) {
  // A call that has not started yet is dropped, unanswered, as a cancelled request is; any other cancel is let be.
  const json::Node* id = in.Param("requestId");
  if (id == nullptr) return;
  const std::optional<std::string> wanted = Compact(id->raw());
  if (!wanted) return;
  for (auto it = queued_.begin(); it != queued_.end(); ++it) {
    // A task is cancelled by tasks/cancel alone; its request id is the client's to use again.
    if (tasks_.Holds(*it->call)) continue;
    if (SameId(it->call->id(), *wanted)) {
      tasks_.Ended(*it->call, std::nullopt);
      queued_.erase(it);
      return;
    }
  }
  // One whose person is asked about it is dropped, and the question withdrawn.
  if (asks_.Cancelled(*wanted)) return;
  // One under way is cut through its own context: the driver ends it at its next turn, and it is not answered.
  for (const Queued& q : under_) {
    if (SameId(q.call->id(), *wanted) && !tasks_.Holds(*q.call)) q.call->Cancel();
  }
}

bool ToolSource::InUse(std::string_view id) const {
  if (asks_.Holds(id)) return true;
  for (const Queued& q : queued_) {
    if (SameId(q.call->id(), id) && !q.call->cancelled() && !tasks_.Holds(*q.call)) return true;
  }
  // A call cancelled is the client's no more, though it may not have ended yet.
  for (const Queued& q : under_) {
    if (SameId(q.call->id(), id) && !q.call->cancelled() && !tasks_.Holds(*q.call)) return true;
  }
  return false;
}

void ToolSource::Settled(AskedCall asked, bool send) {
  // A task cancelled while its person was asked has ended already; one answered goes on, or ends with its refusal.
  if (asked.call->cancelled()) return tasks_.Ended(*asked.call, std::nullopt);
  if (tasks_.Holds(*asked.call)) {
    tasks_.Answered(*asked.call, send);
    if (!send) return;
  } else if (!send) {
    if (!transport_.failed()) Answer(asked.id, asked.refusal);
    return;
  }
  // Only a session's revisions ask the person by a request of the server's own.
  Queue(std::move(asked.call), RequestContext{}, kSessionExchange);
}

void ToolSource::Queue(std::unique_ptr<ToolCall> call, RequestContext cx, Exchange from) {
  if (CallProgress* told = call->progress(); told != nullptr && driver_ != nullptr) told->Queued(driver_->Now());
  queued_.push_back(Queued{std::move(call), std::move(cx), from});
}

void ToolSource::Request(const Incoming& in, Exchange from) {
  // Two answers with one id could not be told apart: the second request is refused before anything is done for it.
  // A request of an exchange of its own is answered by that exchange, whatever id another holds.
  if (from == kSessionExchange && InUse(in.id)) return Fail(in.id, kInvalidRequest, Format("id %s is already in use", in.id), {}, from);
  std::variant<RequestContext, Reply> opened = session_.ContextOf(in);
  if (Reply* refused = std::get_if<Reply>(&opened)) {
    return Fail(in.id, refused->code, refused->message, refused->data, from);
  }
  RequestContext& cx = std::get<RequestContext>(opened);
  cx.exchange = from;
  Reply reply = session_.Dispatch(in, cx);
  NoteReply(reply, from);
  // Every message of a call comes before its result.
  if (cx.revision.tellsWarnings()) {
    for (const std::string& warning : reply.warnings) Warn(warning, from);
  }
  Follow(in, std::move(reply), cx, from);
}

void ToolSource::Follow(const Incoming& in, Reply reply, const RequestContext& cx, Exchange from) {
  switch (reply.kind) {
    case Reply::Kind::kAnswer:
      if (reply.code != 0) return Fail(in.id, reply.code, reply.message, reply.data, from);
      return Answer(in.id, reply.result, from);
    case Reply::Kind::kLater:
      if (reply.call) Queue(std::move(reply.call), cx, from);
      return;
    case Reply::Kind::kCall:
      return Queue(std::move(reply.call), cx, from);
    case Reply::Kind::kTask:
      // A task's call is answered now with its task, and goes on as the task's; its question, when its person is
      // asked first, names the task.
      Answer(in.id, reply.result, from);
      if (!reply.call) return;
      if (reply.ask.empty() || driver_ == nullptr) return Queue(std::move(reply.call), cx, from);
      break;
    case Reply::Kind::kAsk:
      if (driver_ == nullptr) return Queue(std::move(reply.call), cx, from);
      break;
  }
  // A call the guards leave to a person waits for the answer, held apart from the calls that go.
  const bool progress = reply.call->progress() != nullptr;
  asks_.Ask(AskedCall{.id = in.id,
                      .call = std::move(reply.call),
                      .progress = progress,
                      .refusal = std::move(reply.result),
                      .form = std::move(reply.ask),
                      .task = reply.kind == Reply::Kind::kTask},
            driver_->Now());
}

}  // namespace vorn::mcp
