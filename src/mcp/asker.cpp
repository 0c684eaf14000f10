// The asker of requests: each question an elicitation/create request of the server's own, its call held until the
// question is settled.
#include "mcp/asker.h"

#include <algorithm>
#include <utility>

#include "base/gofmt.h"
#include "json/ordered.h"

namespace vorn::mcp {

RequestAsker::RequestAsker(Write write, Settle settle) : write_(std::move(write)), settle_(std::move(settle)) {}

RequestAsker::~RequestAsker() = default;

void RequestAsker::Ask(AskedCall asked, http::Clock::time_point now) {
  Held held;
  held.request = JSONString(Format("confirm-%d", ++sent_));
  held.until = now + (asked.progress ? std::chrono::duration_cast<std::chrono::seconds>(kAnswerWithin)
                                     : std::chrono::seconds(kCallCutAfter));
  if (CallProgress* progress = asked.call->progress(); progress != nullptr) progress->Asking(now);
  const std::string message = json::Object()
                                  .String("jsonrpc", "2.0")
                                  .Raw("id", held.request)
                                  .String("method", "elicitation/create")
                                  .Raw("params", asked.form)
                                  .Done();
  held.asked = std::move(asked);
  held_.push_back(std::move(held));
  write_(message);
}

bool RequestAsker::Answered(const Incoming& in) {
  for (auto it = held_.begin(); it != held_.end(); ++it) {
    if (it->request != in.id) continue;
    const json::Node* result = in.doc ? in.doc->root().Find("result") : nullptr;
    const bool send = SaysSend(result);
    AskedCall asked = std::move(it->asked);
    held_.erase(it);
    settle_(std::move(asked), send);
    return true;
  }
  return false;
}

bool RequestAsker::Cancelled(std::string_view id) {
  for (auto it = held_.begin(); it != held_.end(); ++it) {
    // A task's request id is the client's again once the task answered it.
    if (!SameId(it->asked.id, id) || it->asked.task) continue;
    Withdraw(*it, "the call was cancelled");
    held_.erase(it);
    return true;
  }
  return false;
}

void RequestAsker::Due(http::Clock::time_point now) {
  for (auto it = held_.begin(); it != held_.end();) {
    const bool cancelled = it->asked.call->cancelled();
    if (now < it->until && !cancelled) {
      ++it;
      continue;
    }
    Withdraw(*it, cancelled ? "the task was cancelled: the call was not sent"
                            : "no answer came in time: the call was not sent");
    AskedCall asked = std::move(it->asked);
    it = held_.erase(it);
    settle_(std::move(asked), false);
  }
}

std::optional<http::Clock::time_point> RequestAsker::DueAt() const {
  std::optional<http::Clock::time_point> at;
  for (const Held& held : held_) {
    if (!at || held.until < *at) at = held.until;
  }
  return at;
}

void RequestAsker::EndAll(bool tell) {
  while (!held_.empty()) {
    Held held = std::move(held_.front());
    held_.pop_front();
    if (tell) Withdraw(held, "the server stops: the call was not sent");
    settle_(std::move(held.asked), false);
  }
}

bool RequestAsker::Holds(std::string_view id) const {
  return std::any_of(held_.begin(), held_.end(),
                     [id](const Held& held) { return SameId(held.asked.id, id) && !held.asked.task; });
}

void RequestAsker::Each(const std::function<void(ToolCall& call)>& fn) const {
  for (const Held& held : held_) fn(*held.asked.call);
}

void RequestAsker::Withdraw(const Held& held, std::string_view why) {
  write_(NotificationMessage("notifications/cancelled",
                             json::Object().Raw("requestId", held.request).String("reason", why).Done()));
}

}  // namespace vorn::mcp
