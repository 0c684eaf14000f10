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
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "calls/driver.h"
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

  // Serves on the driver until a signal stops it; the error the run ends with.
  Error Run(calls::LoopDriver& driver);

  calls::LoopPolicy* Next(http::Clock::time_point now, size_t underWay, http::Clock::time_point* at) override;
  void Ended(calls::LoopPolicy& policy, http::Clock::time_point now) override;
  void Turned(http::Clock::time_point now, size_t calling, size_t waiting) override;
  std::optional<std::chrono::nanoseconds> TurnEvery() const override;
  int Descriptor() const override { return http_.Descriptor(); }
  Error Finish() override;

  std::optional<HttpAnswer> Other(const HttpHead& head) override;
  std::optional<HttpAnswer> Admit(const HttpHead& head, uint64_t* caller) override;
  void Released(uint64_t caller) override;

 private:
  class View;
  struct Served;
  // What one caller may still do: its requests open at once, and its rate.
  struct Limited {
    explicit Limited(const ServerSettings& caller) : limits(caller) {}
    CallerLimits limits;
  };

  void Message(std::string_view message, Exchange from) override;
  void TooLong(Exchange from) override;
  void Closed(Exchange from) override;
  // The serving an open exchange's requests go to; none when it is not known (it never is).
  Served* Of(Exchange from) const;
  // The serving of a caller, query and subject: made the first time; a refusal answers the request.
  Result<Served*> ServingOf(const Caller* caller, std::string_view query, std::string_view subject);
  // The transport is read once a turn, before the first source is asked for a call.
  void ReadOnce();
  // Progress notifications go to the source that holds their call.
  void TellByHolder();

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
};

}  // namespace vorn::mcp
