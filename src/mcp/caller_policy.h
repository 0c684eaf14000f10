// Each caller's policy of the shared tool server: the server's settings with its entry's keys over them, narrowed by
// the query of the endpoint it called, and its limits (calls under way, calls a second).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "mcp/callers.h"
#include "mcp/settings.h"
#include "mcp/tools.h"

namespace vorn::mcp {

// What one caller is served with: what the server computes for itself from its flags, computed for the caller.
struct CallerSettings {
  ServerSettings settings;
  // The tools tools/list offers, when selected; not selected: the meta-tools over every tool the server may offer.
  std::vector<const Tool*> listed;
  bool selected = false;
  // The profile whose gateway credential the caller's calls send; none: the server's own.
  std::optional<std::string> profile;
  // X-On-Behalf-Of is each request's token subject (WithSubject), not a value of the settings.
  bool onBehalfOfSubject = false;
};

// The caller's settings from the server's and its entry: each key given over the server's flag of the same name, and
// judged by the flags' rules in their words (a key the entry gives named as the entry spells it, one it leaves to
// the server's flags as that flag). An entry that gives toolsets or tools names its whole selection: the server's
// --toolsets, --tools and --all hold only for one that gives neither. A refusal names the caller (a usage error).
// server: the server's settings as read, the credential and the run's settings made; its destructive toolsets as
// its flag gave them or as DestructiveToolsets made them, alike.
Result<CallerSettings> EntrySettings(const ServerSettings& server, std::string_view caller, const CallerPolicy& entry);

// The caller's settings narrowed by the endpoint's query (raw, after "?": toolsets, tools, read-only, allow-writes,
// allow-destructive, each percent-decoded): never wider. A key of no other name, a value that would widen the policy,
// or a toolset or glob that selects nothing the caller is offered is refused, for an answer 400.
Result<CallerSettings> NarrowedBy(const CallerSettings& caller, std::string_view query);

// Both: the entry's settings, narrowed by the query.
Result<CallerSettings> PolicyFor(const ServerSettings& server, const CallerPolicy& entry, std::string_view query,
                                 std::string_view caller = {});

// For a caller whose entry says on-behalf-of: subject, the request's settings send its token's subject as
// X-On-Behalf-Of; a subject that is empty or that no header value can hold is refused (the request is not served).
Error WithSubject(CallSettings& calls, std::string_view subject);

// One caller's limits: its requests open at once (in-flight) and its calls a second (a token bucket holding up to
// max(1, rate) calls, refilled at rate). Each caller has its own: one at its limits never holds another back. Used on
// the server's one thread; the time is the steady clock's, handed in.
class CallerLimits {
 public:
  using Clock = std::chrono::steady_clock;
  // inFlight: requests open at once, at least 1; rate: calls a second, 0 for no bound.
  CallerLimits(int inFlight, double rate);
  explicit CallerLimits(const ServerSettings& caller) : CallerLimits(caller.inFlight, caller.rate) {}

  // A request arriving at now: none admits it (it is open until Release), or the whole seconds, at least 1, after
  // which to try again (Retry-After of the 429), when the caller is at its limits. A refused request takes nothing.
  std::optional<std::chrono::seconds> Admit(Clock::time_point now);
  // An admitted request ended.
  void Release();
  // New bounds (the callers file read again), the requests open now still counted and the calls the bucket holds
  // kept, up to its new size.
  void Bound(int inFlight, double rate);

  int open() const { return open_; }

 private:
  int inFlight_;
  double rate_;
  double burst_;
  double tokens_;
  std::optional<Clock::time_point> filled_;  // when the bucket was last filled up to; none: never taken from
  int open_ = 0;
};

}  // namespace vorn::mcp
