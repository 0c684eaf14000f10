// The asker of the revisions that let a server send requests of its own: a call the guards leave to a person is held
// while an elicitation/create request asks about it, and settled by the answer, the call's cancel, the time to answer
// or the end of the session.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "http/http.h"
#include "mcp/calls.h"
#include "mcp/jsonrpc.h"

namespace vorn::mcp {

// How long the person has to answer: a call that asked for no progress, the time any such call ends within
// (kCallCutAfter); one that asked for it hears where it stands meanwhile, and has this.
inline constexpr std::chrono::minutes kAnswerWithin{5};

// A call held while its person is asked, and how it is settled.
struct AskedCall {
  std::string id;  // the tools/call request's, JSON text
  std::unique_ptr<ToolCall> call;
  bool progress = false;  // the request asked for progress
  std::string refusal;    // the result that "Do not send" answers: the guard's refusal
  std::string form;       // the params of elicitation/create that ask the person
  bool task = false;      // the call is a task's: its request was answered with the task, which tasks/cancel ends
};

// The asker of the revisions that let a server send requests of its own (2025-11-25, 2025-06-18): an
// elicitation/create request for each call, which is held until the client answers it, the call's own cancel, the
// time to answer, or the end of the session. Nothing blocks meanwhile: the server's other calls and messages go on.
class RequestAsker {
 public:
  using Write = std::function<void(const std::string& message)>;
  // send: the person accepted, and the call goes as if the guards let it, once; else the call's refusal is answered.
  using Settle = std::function<void(AskedCall asked, bool send)>;
  RequestAsker(Write write, Settle settle);
  ~RequestAsker();
  RequestAsker(const RequestAsker&) = delete;
  RequestAsker& operator=(const RequestAsker&) = delete;

  // Sends the request that asks about the call, and holds it; now: when it was asked.
  void Ask(AskedCall asked, http::Clock::time_point now);
  // A response of the client's (a result or an error): the call it answers is settled; false when it answers none
  // held (one settled already, or a request this server never sent).
  bool Answered(const Incoming& in);
  // The client cancelled the tools/call: it is dropped, unanswered, and the client told that the question is over.
  // False when no call held has the id.
  bool Cancelled(std::string_view id);
  // The calls whose time to answer is over, and those cancelled meanwhile (a task's, by tasks/cancel), are settled
  // "Do not send", and the client is told the question is over.
  void Due(http::Clock::time_point now);
  // When the next time to answer is over; none while nothing is held.
  std::optional<http::Clock::time_point> DueAt() const;
  // Every call held is settled "Do not send": no answer can come any more (the input ended, the server stops).
  // tell: the client may still read, and is told each question is over.
  void EndAll(bool tell);
  bool Holds(std::string_view id) const;
  bool empty() const { return held_.empty(); }
  // Each call held, for its progress.
  void Each(const std::function<void(ToolCall& call)>& fn) const;

 private:
  struct Held {
    std::string request;  // the server's request id, JSON text
    http::Clock::time_point until;
    AskedCall asked;
  };
  // Tells the client its request is over, with why.
  void Withdraw(const Held& held, std::string_view why);

  Write write_;
  Settle settle_;
  std::list<Held> held_;
  uint64_t sent_ = 0;
};

}  // namespace vorn::mcp
