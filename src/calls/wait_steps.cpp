// The wait's steps: the pause, the gateway's pause, the deadline and the last look, the meaning of a failed poll,
// each a function of what is known, with every sum of times held at the clock's ends.
#include "calls/wait_steps.h"

#include <algorithm>
#include <limits>
#include <string>

#include "base/gofmt.h"
#include "base/timeval.h"

namespace vorn::calls {

using std::chrono::nanoseconds;

WaitClock::time_point SaturatingLater(WaitClock::time_point at, nanoseconds by) {
  using Rep = WaitClock::duration::rep;
  const Rep from = at.time_since_epoch().count();
  const Rep step = std::chrono::duration_cast<WaitClock::duration>(by).count();
  // Each bound is taken from the clock's end on the side the step goes, which cannot overflow.
  if (step > 0 && from > std::numeric_limits<Rep>::max() - step) return WaitClock::time_point::max();
  if (step < 0 && from < std::numeric_limits<Rep>::min() - step) return WaitClock::time_point::min();
  return at + WaitClock::duration(step);
}

nanoseconds SaturatingSeconds(std::int64_t seconds) {
  constexpr std::int64_t kMost = std::numeric_limits<nanoseconds::rep>::max() / 1'000'000'000;
  if (seconds >= kMost) return nanoseconds::max();
  if (seconds <= -kMost) return nanoseconds::min();
  return std::chrono::seconds(seconds);
}

std::string Waited(nanoseconds d) {
  if (d >= std::chrono::seconds(1))
    d = std::chrono::duration_cast<std::chrono::seconds>(d);
  else
    d = std::chrono::duration_cast<std::chrono::milliseconds>(d);
  return Duration{d.count()}.String();
}

std::string TooLongPause(nanoseconds pause, nanoseconds longest, std::string_view loop) {
  return Format("the gateway asks for a pause of %s (Retry-After), longer than the %s %s sits out", Waited(pause),
                Waited(longest), loop);
}

nanoseconds NextPause(nanoseconds pause, nanoseconds interval, nanoseconds longest, bool changed) {
  if (changed) return interval;
  const nanoseconds half = pause / 2;
  const nanoseconds grown = pause > nanoseconds::max() - half ? nanoseconds::max() : pause + half;
  return std::max(std::min(grown, longest), interval);
}

std::optional<nanoseconds> RetryAfterPause(std::string_view value, std::time_t now) {
  if (value.empty()) return std::nullopt;
  if (std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    // More digits than a count of seconds can hold is still a pause: the longest one.
    if (auto n = Atoi(value)) return SaturatingSeconds(*n);
    return nanoseconds::max();
  }
  std::tm tm{};
  const std::string text(value);
  if (strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm) == nullptr) return std::nullopt;
  const std::time_t at = timegm(&tm);
  if (at <= now) return nanoseconds(0);
  return SaturatingSeconds(static_cast<std::int64_t>(at) - static_cast<std::int64_t>(now));
}

bool EndedAfterStart(std::int64_t at, std::time_t started, std::time_t now) {
  const std::int64_t latest = static_cast<std::int64_t>(now) + kClockSkewAllowed;
  return at > static_cast<std::int64_t>(started) && at <= latest;
}

bool PollableID(std::string_view id) { return !id.empty() && id != "." && id != ".."; }

WaitStep NextStep(WaitClock::time_point now, nanoseconds pause, std::optional<WaitClock::time_point> deadline) {
  const WaitClock::time_point next = SaturatingLater(now, pause);
  if (!deadline) return {WaitStep::Kind::kCall, next, WaitClock::time_point::max(), false};
  if (now >= *deadline) return {WaitStep::Kind::kEnd, now, now, false};
  if (next < *deadline) return {WaitStep::Kind::kCall, next, *deadline, false};
  return {WaitStep::Kind::kCall, *deadline, SaturatingLater(*deadline, kLastLookLimit), true};
}

PollFailure ClassifyPollFailure(const PollFailureFacts& f) {
  if (f.status == 401 || f.status == 403) return PollFailure::kEnd;
  if (f.status == 404) {
    if (f.goneIsGoal) return PollFailure::kGone;
    return f.mayNotBeThereYet ? PollFailure::kNotYet : PollFailure::kEnd;
  }
  if ((f.status == 429 || f.status == 503) && f.pause) {
    return *f.pause > kLongestRetryAfter ? PollFailure::kTooLong : PollFailure::kRetryAfter;
  }
  if (f.transient) return f.failuresInRow >= kTransientFailuresWaitedOut ? PollFailure::kEnd : PollFailure::kRetry;
  return PollFailure::kEnd;
}

}  // namespace vorn::calls
