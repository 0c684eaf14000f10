// A policy that goes on as another in the same slot: a first part (one call, or a policy of its own), then, from the
// answer that ends it, a second policy, every later step the second's. A command's own call and the walk or the wait
// that goes on from its answer are one such (a tool call's, a bulk line's).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/error.h"
#include "calls/driver.h"
#include "http/http.h"

namespace vorn::calls {

class ThenPolicy final : public LoopPolicy {
 public:
  // The second's first step, from the answer it goes on from (a walk's AfterFirstPage; a wait's Answered, when the
  // call was its own first step).
  using Onward = std::function<LoopStep(LoopReply reply, bool cut)>;

  // The first part is one call, step: once its answer is a success the operation declares, second goes on from it,
  // its first step onward's. Any other end of the call (a failure, an answer that is no declared success, a dry run's
  // preview), or any end at all with no second, ends the steps, kept for the owner (TakeEnd).
  void FirstCall(LoopStep step, LoopPolicy* second = nullptr, Onward onward = nullptr);
  // The first part is a policy of its own, whose steps go on until one of them hands on (HandOn).
  void FirstPolicy(LoopPolicy& first);
  // second goes on from here, its first step `step`, which is returned: from a step of the first part's, or in place
  // of Start, for a second that goes on from its own start.
  LoopStep HandOn(LoopPolicy& second, LoopStep step);

  // The policy the steps went on as, once they did; none before.
  LoopPolicy* then() const { return then_; }
  // How the first call ended, when the steps ended on it without going on; none else, and none once taken.
  std::optional<LoopReply> TakeEnd() { return std::exchange(end_, std::nullopt); }

  // Every step is the part's under way: the first part's until it hands on, the second's from then on.
  LoopStep Start() override;
  LoopStep Answered(LoopReply reply, bool cut) override;
  LoopStep Woken() override;
  bool WakeNow() const override;
  void Waiting() override;
  bool ShowsClock() const override;
  const http::Context* CallContext() const override;
  bool Arriving(const http::BodyArrival& arrival) override;
  std::shared_ptr<const std::string> Held() override;
  Error Finish() override;

 private:
  // The policy whose steps these are: the second once handed on, else the first part's own policy; none while the
  // first part is a call.
  LoopPolicy* Under() const { return then_ != nullptr ? then_ : first_; }

  LoopPolicy* first_ = nullptr;
  std::optional<LoopStep> call_;
  LoopPolicy* second_ = nullptr;
  Onward onward_;
  LoopPolicy* then_ = nullptr;
  std::optional<LoopReply> end_;
};

}  // namespace vorn::calls
