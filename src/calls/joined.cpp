#include "calls/joined.h"

#include <utility>

#include "base/gofmt.h"
#include "sdk/utils/facts.h"

namespace vorn::calls {

Error UndeclaredAnswer(const sdk::utils::OperationDesc& op, const LoopAnswer& answer) {
  if (Error err = sdk::utils::DefaultAnswerError(op, answer.response)) return err;
  const auto& res = answer.response.HTTPMeta.Response;
  return NewError(Format("unexpected status %d", res != nullptr ? res->statusCode : 0));
}

void JoinedCall::Alone(LoopStep step) { call_ = step; }

void JoinedCall::Then(OnwardPolicy& onward) { onward_ = &onward; }

void JoinedCall::Then(OwnSends& sends, OnwardPolicy* onward) {
  sends_ = &sends;
  onward_ = onward;
}

LoopStep JoinedCall::HandOn(LoopPolicy& policy, LoopStep step) {
  then_ = &policy;
  return step;
}

LoopStep JoinedCall::SendOwn(LoopStep step) {
  if (step.kind == LoopStep::Kind::kCall) op_ = step.op;
  return step;
}

LoopStep JoinedCall::Start() {
  if (then_ != nullptr) return then_->Start();
  if (onward_ != nullptr) {
    // The onward begins before the command's call goes out, so that what it counts counts that call; what it refuses,
    // it refuses before anything is sent.
    refused_ = onward_->Begin();
    if (refused_) return LoopStep::End();
    if (sends_ == nullptr) {
      std::optional<LoopStep> own = onward_->OwnCall();
      // No call of the command's goes before: the onward's first step is it.
      if (!own) return HandOn(*onward_, onward_->Start());
      return SendOwn(*own);
    }
  }
  if (sends_ != nullptr) return SendOwn(sends_->Start());
  return call_ ? SendOwn(*call_) : LoopStep::End();
}

LoopStep JoinedCall::Answered(LoopReply reply, bool cut) {
  if (then_ != nullptr) return then_->Answered(std::move(reply), cut);
  if (sends_ != nullptr) {
    if (std::optional<LoopStep> again = sends_->After(reply, cut)) return *again;
  }
  // Only a success the operation declares goes on: any other answer is the command's end, as a single call's is.
  if (onward_ != nullptr && reply && *reply && (*reply)->declared) {
    then_ = onward_;
    return onward_->From(std::move(reply));
  }
  end_.emplace(std::move(reply));
  return LoopStep::End();
}

LoopStep JoinedCall::Woken() {
  if (then_ != nullptr) return then_->Woken();
  return sends_ != nullptr ? sends_->Woken() : LoopStep::End();
}

bool JoinedCall::WakeNow() const {
  if (then_ != nullptr) return then_->WakeNow();
  return sends_ != nullptr && sends_->WakeNow();
}

void JoinedCall::Waiting() {
  if (then_ != nullptr) then_->Waiting();
}

bool JoinedCall::ShowsClock() const { return then_ != nullptr && then_->ShowsClock(); }

const http::Context* JoinedCall::CallContext() const { return then_ != nullptr ? then_->CallContext() : nullptr; }

bool JoinedCall::Arriving(const http::BodyArrival& arrival) { return then_ == nullptr || then_->Arriving(arrival); }

std::shared_ptr<const std::string> JoinedCall::Held() { return then_ != nullptr ? then_->Held() : nullptr; }

Error JoinedCall::Finish() {
  if (then_ != nullptr) return then_->Finish();
  if (onward_ == nullptr) return {};
  if (refused_) return onward_->Finish();
  if (!end_) return {};
  LoopReply end = std::move(*end_);
  end_.reset();
  if (end && *end && !(*end)->declared && op_ != nullptr) end = Fail(UndeclaredAnswer(*op_, **end));
  return onward_->Ended(std::move(end));
}

}  // namespace vorn::calls
