// The wait's policy as steps that block on nothing: given what the last call returned and the time, each says what
// comes next (a call now, a pause until a time, or an end), so that one loop can drive many waits.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::calls {

using WaitClock = std::chrono::steady_clock;

// The longest Retry-After a wait sits out; a longer one ends it at once.
inline constexpr std::chrono::nanoseconds kLongestRetryAfter = std::chrono::minutes(10);
// The time limit of the last look, the read that starts at the deadline.
inline constexpr std::chrono::nanoseconds kLastLookLimit = std::chrono::seconds(1);
// How far ahead of this client's clock an instant of the gateway's may be and still be one in Unix seconds.
inline constexpr std::int64_t kClockSkewAllowed = 24 * 60 * 60;

// at + by, held at the clock's ends instead of wrapping round.
WaitClock::time_point SaturatingLater(WaitClock::time_point at, std::chrono::nanoseconds by);
// A count of seconds as nanoseconds, held at the largest count instead of wrapping round.
std::chrono::nanoseconds SaturatingSeconds(std::int64_t seconds);

// "1m12s", "4s", "850ms": a time waited, to the second once it is past one.
std::string Waited(std::chrono::nanoseconds d);

// "the gateway asks for a pause of 24h0m0s (Retry-After), longer than the 10m0s a wait sits out": a gateway's pause
// longer than a loop sits out (loop: "a wait", "a bulk run"), named as every loop names it, however long.
std::string TooLongPause(std::chrono::nanoseconds pause, std::chrono::nanoseconds longest, std::string_view loop);

// The pause after a poll: back to the interval when the state changed, else half as long again, up to the longest
// pause (or the interval, when that is longer); never wraps round.
std::chrono::nanoseconds NextPause(std::chrono::nanoseconds pause, std::chrono::nanoseconds interval,
                                   std::chrono::nanoseconds longest, bool changed);

// A Retry-After value's pause at now: delay seconds or an HTTP date (one past gives none); none when it does not
// parse. A pause too long to count is the longest there is.
std::optional<std::chrono::nanoseconds> RetryAfterPause(std::string_view value, std::time_t now);

// Whether an instant of the gateway's (Unix seconds) shows a state reached after the command started: later than
// the start, and not so far ahead of this client's clock that it cannot be seconds (milliseconds, say).
bool EndedAfterStart(std::int64_t at, std::time_t started, std::time_t now);

// Whether an id can name a job in the get's path: not empty, ".", or "..".
bool PollableID(std::string_view id);

// What comes after a poll: the next call, after a pause until a time, or the end of the wait at its deadline.
struct WaitStep {
  enum class Kind : uint8_t { kCall, kEnd };
  Kind kind = Kind::kCall;
  WaitClock::time_point at;     // when the call starts (a pause until then)
  WaitClock::time_point cutAt;  // when the call is cut: the deadline, a second past it for the last look, or never
  bool lastLook = false;        // the call starts at the deadline
};

// The step after a poll made at now, given the pause the wait would make and its deadline. When the pause would pass
// the deadline, one last look starts at the deadline; once the deadline has come, the wait ends.
WaitStep NextStep(WaitClock::time_point now, std::chrono::nanoseconds pause,
                  std::optional<WaitClock::time_point> deadline);

// What a failed poll means for the wait.
enum class PollFailure : uint8_t {
  kEnd,         // the failure ends the wait, shown as a failed call
  kGone,        // the job is no longer there, which is the goal
  kNotYet,      // a job just created is not there yet
  kRetry,       // a failure of the server or the connection, waited out
  kRetryAfter,  // the gateway asks for a pause, which is waited out
  kTooLong,     // the gateway asks for a pause longer than a wait sits out
};

struct PollFailureFacts {
  int status = 0;                                 // the answer's status; 0 when none came
  bool transient = false;                         // a server, connection or rate-limit failure
  std::optional<std::chrono::nanoseconds> pause;  // the answer's Retry-After
  bool goneIsGoal = false;                        // the goal is reached when the job is no longer there
  bool mayNotBeThereYet = false;                  // the command created the job a short while ago
  int failuresInRow = 0;                          // transient failures before this one, since the last answer
};

inline constexpr int kTransientFailuresWaitedOut = 5;

PollFailure ClassifyPollFailure(const PollFailureFacts& facts);

}  // namespace vorn::calls
