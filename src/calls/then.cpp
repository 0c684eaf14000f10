#include "calls/then.h"

#include <utility>

namespace vorn::calls {

void ThenPolicy::FirstCall(LoopStep step, LoopPolicy* second, Onward onward) {
  call_ = step;
  second_ = second;
  onward_ = std::move(onward);
}

void ThenPolicy::FirstPolicy(LoopPolicy& first) { first_ = &first; }

LoopStep ThenPolicy::HandOn(LoopPolicy& second, LoopStep step) {
  then_ = &second;
  return step;
}

LoopStep ThenPolicy::Start() {
  if (LoopPolicy* under = Under()) return under->Start();
  return call_ ? *call_ : LoopStep::End();
}

LoopStep ThenPolicy::Answered(LoopReply reply, bool cut) {
  if (LoopPolicy* under = Under()) return under->Answered(std::move(reply), cut);
  if (second_ != nullptr && reply && *reply && (*reply)->declared) {
    then_ = second_;
    return onward_(std::move(reply), cut);
  }
  end_.emplace(std::move(reply));
  return LoopStep::End();
}

// A first call makes no pause of its own: nothing wakes it.
LoopStep ThenPolicy::Woken() {
  LoopPolicy* under = Under();
  return under != nullptr ? under->Woken() : LoopStep::End();
}

bool ThenPolicy::WakeNow() const {
  const LoopPolicy* under = Under();
  return under != nullptr && under->WakeNow();
}

void ThenPolicy::Waiting() {
  if (LoopPolicy* under = Under()) under->Waiting();
}

bool ThenPolicy::ShowsClock() const {
  const LoopPolicy* under = Under();
  return under != nullptr && under->ShowsClock();
}

const http::Context* ThenPolicy::CallContext() const {
  const LoopPolicy* under = Under();
  return under != nullptr ? under->CallContext() : nullptr;
}

bool ThenPolicy::Arriving(const http::BodyArrival& arrival) {
  LoopPolicy* under = Under();
  return under == nullptr || under->Arriving(arrival);
}

std::shared_ptr<const std::string> ThenPolicy::Held() {
  LoopPolicy* under = Under();
  return under != nullptr ? under->Held() : nullptr;
}

Error ThenPolicy::Finish() {
  LoopPolicy* under = Under();
  return under != nullptr ? under->Finish() : Error();
}

}  // namespace vorn::calls
