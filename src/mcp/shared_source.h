// The shared tool server's source of the loop driver: one HTTP transport read on the driver's one wait, each
// request admitted by who its caller is and what the caller may still do, and handed to that caller's own tool
// source (its policy, its tools, its tasks, its gateway client). The callers' sources take turns at the driver's
// slots, so that no caller's calls hold back another's.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "calls/driver.h"
#include "calls/signals.h"
#include "mcp/caller_policy.h"
#include "mcp/callers.h"
#include "mcp/http_transport.h"
#include "mcp/oauth.h"
#include "mcp/settings.h"
#include "mcp/source.h"

namespace vorn::mcp {

// What one caller's requests are served with: its settings, the tools it is offered, and the gateway client its
// calls go by (none: the server's own).
struct CallerServing {
  ServerSettings settings;
  std::vector<const Tool*> listed;
  bool selected = false;
  const calls::CallClient* client = nullptr;
};

// How the shared server ends and reads its callers again, set before it runs. SIGTERM or SIGINT drains it: /readyz
// and every new request are answered 503 (a request with Retry-After), the listening socket stays and the probes are
// answered, the requests under way (and the calls of tasks) have drainTimeout to end, and what remains then is cut:
// its client sees its connection or stream end with no result, and a job it started at the gateway goes on. The run
// then ends with no error. A second SIGTERM or SIGINT cuts at once; a third ends the process by the signal. SIGHUP
// reads the callers again and runs the hang-up hooks.
struct SharedLife {
  std::chrono::nanoseconds drainTimeout = std::chrono::seconds(30);
  // Where the server says what it does (its standard error); none: nowhere.
  std::ostream* log = nullptr;
  // Reads the callers again (SIGHUP); the names of the callers whose servings may serve no new request (their entry
  // changed, or they are gone). A file it does not take leaves the callers as they are, and it says why itself.
  std::function<std::vector<std::string>()> reload;
};

// How the serving of a caller is made, once for each caller, query and subject: its entry (none: the one caller of a
// server without a callers file), the endpoint's query, and the subject of its token; a refusal is the request's.
using CallerServingMaker =
    std::function<Result<CallerServing>(const Caller* caller, std::string_view query, std::string_view subject)>;

class SharedSource final : public calls::LoopSource, Transport::Receiver, public HttpGate {
 public:
  // auth: who a request is (none: every request is the one caller's); root, previews, notices: as ToolSource takes
  // them.
  // path: the endpoint's, under which the resource's metadata is published too.
  SharedSource(HttpTransport& http, const Authenticator* auth, CallerServingMaker make, cmdline::Command& root,
               std::string path, std::ostringstream* previews, ProgressNotices& notices);
  ~SharedSource() override;

  // Serves on the driver until a signal drains it (SharedLife); the error the run ends with.
  Error Run(calls::LoopDriver& driver);
  void SetLife(SharedLife life) { life_ = std::move(life); }
  // Runs hook on every SIGHUP, after the callers were read again, on the server's one thread, in the order added:
  // what keeps a file open (an audit log) opens it again by its name there, so that a rotated file is let go.
  void OnHangUp(std::function<void()> hook) { hangUpHooks_.push_back(std::move(hook)); }

  calls::LoopPolicy* Next(http::Clock::time_point now, size_t underWay, http::Clock::time_point* at) override;
  void Ended(calls::LoopPolicy& policy, http::Clock::time_point now) override;
  void CallEnded(const calls::LoopReply& reply) override;
  void Turned(http::Clock::time_point now, size_t calling, size_t waiting) override;
  std::optional<std::chrono::nanoseconds> TurnEvery() const override;
  // The transport's descriptor with the signals' wake; none once a drain has nothing left under way.
  int Descriptor() const override;
  Error Finish() override;

  // The well-known metadata, and the probes: /healthz (200 while the loop turns) and /readyz (200 when serving and
  // not draining, the gateway's reachability in its body).
  std::optional<HttpAnswer> Other(const HttpHead& head) override;
  std::optional<HttpAnswer> Admit(const HttpHead& head, uint64_t* caller, std::optional<std::string>* name) override;
  void Released(uint64_t caller) override;

 private:
  class View;
  struct Served;
  // What one caller may still do: its requests open at once, and its rate.
  struct Limited {
    explicit Limited(const ServerSettings& caller) : limits(caller) {}
    CallerLimits limits;
    bool stale = false;  // the caller's entry changed: its next serving bounds it anew
  };

  void Message(std::string_view message, Exchange from) override;
  void TooLong(Exchange from) override;
  void Closed(Exchange from) override;
  // The serving an open exchange's requests go to; none when it is not known (it never is).
  Served* Of(Exchange from) const;
  // The serving of a caller, query and subject: made the first time; a refusal answers the request.
  Result<Served*> ServingOf(const Caller* caller, std::string_view query, std::string_view subject);
  // The transport is read once a turn, before the first source is asked for a call; the signals that came are taken
  // first, so that a request after SIGTERM is refused.
  void ReadOnce();
  void Read();
  // Progress notifications go by the exchange of the serving whose call they are about.
  void TellBySource();
  void TakeSignals();
  void BeginDrain(int sig);
  // The drain's time ran out, or a second signal came: what is under way is cut.
  void Cut(std::string_view why);
  void HangUp();
  // Requests admitted and not yet ended, or calls of tasks: what a drain waits for.
  bool Busy() const;
  // After a drain's turn: the cut at its time, and what it says once nothing is left.
  void TendDrain();
  // The servings of callers whose entries changed serve no new request, and go once nothing of theirs is open.
  void Retire(const std::vector<std::string>& callers);
  void FreeRetired();
  std::string Readiness() const;
  void Say(std::string_view text) const;

  HttpTransport& http_;
  const Authenticator* auth_;
  CallerServingMaker make_;
  cmdline::Command& root_;
  const std::string path_;
  std::ostringstream* previews_;
  ProgressNotices& notices_;
  calls::LoopDriver* driver_ = nullptr;

  std::vector<std::unique_ptr<Served>> served_;  // a gate's mark is an index here, plus one
  std::map<std::string, Served*, std::less<>> byKey_;
  std::map<std::string, std::unique_ptr<Limited>, std::less<>> limits_;  // by caller name
  std::unordered_map<const calls::LoopPolicy*, Served*> policies_;
  size_t nextTurn_ = 0;  // the serving asked first for its next call, in turn
  bool readThisTurn_ = false;

  SharedLife life_;
  std::vector<std::function<void()>> hangUpHooks_;
  std::unique_ptr<calls::ServerSignals> signals_;
  int wait_ = -1;  // an epoll set of the transport's descriptor and the signals' wake
  int stopsTaken_ = 0;
  unsigned hangUpsTaken_ = 0;
  size_t admitted_ = 0;  // requests the gate admitted that have not ended
  bool draining_ = false, cut_ = false, drainedSaid_ = false;
  http::Clock::time_point drainUntil_{};
  // What the last call that went to the gateway said of it: reached (any answer), or not (a connection, name or
  // certificate failure); none before the first.
  std::optional<bool> gatewayReached_;
  std::chrono::system_clock::time_point gatewaySeenAt_{};
};

}  // namespace vorn::mcp
