// A command's own call joined to the walk or the wait that goes on from its answer: one policy in one slot, which the
// command line's --wait and --all-pages, a bulk line and a tool call all run. The own call is sent once (a bulk line's
// sends again where its rules allow); its answer is judged as a single call judges it, so that only a success the
// operation declares goes on, and whether to go on from that success is the walk's or the wait's own decision.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "base/error.h"
#include "calls/driver.h"
#include "http/http.h"

namespace vorn::calls {

// An answer that is no success the operation declares, as a single call judges it: the API error its envelope
// carries, else its status.
Error UndeclaredAnswer(const sdk::utils::OperationDesc& op, const LoopAnswer& answer);

// What goes on from a command's own call in the same slot: a walk from its first page, a wait from the command's
// answer. Once it goes on, every step of the slot is its own.
class OnwardPolicy : public LoopPolicy {
 public:
  // The command's own call as this one has it sent (a walk's first page, the largest the list allows); none when its
  // own first step is that call (a get's wait, whose first read is the command's).
  virtual std::optional<LoopStep> OwnCall() = 0;
  // Before the command's own call goes out: a wait's deadline counts from here. An error: nothing is sent, and the
  // error is what Finish ends with.
  virtual Error Begin() = 0;
  // The first step from the own call's answer, a success the operation declares: the end when it does not go on.
  virtual LoopStep From(LoopReply reply) = 0;
  // The own call ended without going on (a failure, which an undeclared answer is too, or a dry run's preview):
  // writes that end as the command shows it; the error the command ends with.
  virtual Error Ended(LoopReply end) = 0;
};

// The command's own call when it is more than one send: a bulk line's, sent again after a pause where its rules allow.
class OwnSends {
 public:
  virtual ~OwnSends() = default;
  virtual LoopStep Start() = 0;
  // After a send's end: the pause before the next send, or none when this end is the own call's.
  virtual std::optional<LoopStep> After(const LoopReply& reply, bool cut) = 0;
  // The pause ended: the next send, or the end (the sends ended the line themselves).
  virtual LoopStep Woken() = 0;
  virtual bool WakeNow() const = 0;
};

class JoinedCall final : public LoopPolicy {
 public:
  // The own call alone, step: its end is kept for the owner.
  void Alone(LoopStep step);
  // The own call as onward has it sent, then onward from its answer.
  void Then(OnwardPolicy& onward);
  // The own call is sends of their own; then onward from its answer (none: the sends alone).
  void Then(OwnSends& sends, OnwardPolicy* onward);
  // The slot goes on as policy from here, its first step `step`, which is returned: a wait a later run resumes.
  LoopStep HandOn(LoopPolicy& policy, LoopStep step);

  // The policy the steps went on as, once they did; none before.
  LoopPolicy* then() const { return then_; }
  // How the own call ended, when the steps ended on it without going on; none else, and none once taken.
  std::optional<LoopReply> TakeEnd() { return std::exchange(end_, std::nullopt); }
  // Why the onward refused before anything was sent; none else.
  const Error& refused() const { return refused_; }

  LoopStep Start() override;
  LoopStep Answered(LoopReply reply, bool cut) override;
  LoopStep Woken() override;
  bool WakeNow() const override;
  void Waiting() override;
  bool ShowsClock() const override;
  const http::Context* CallContext() const override;
  bool Arriving(const http::BodyArrival& arrival) override;
  std::shared_ptr<const std::string> Held() override;
  // The onward's end once it went on or refused; the own call's end as the onward shows it, when nobody took it.
  Error Finish() override;

 private:
  LoopStep SendOwn(LoopStep step);

  std::optional<LoopStep> call_;
  OwnSends* sends_ = nullptr;
  OnwardPolicy* onward_ = nullptr;
  const sdk::utils::OperationDesc* op_ = nullptr;  // the own call's operation, whose answers are judged
  LoopPolicy* then_ = nullptr;
  std::optional<LoopReply> end_;
  Error refused_;
};

}  // namespace vorn::calls
