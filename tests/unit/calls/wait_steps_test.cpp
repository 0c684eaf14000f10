// The wait's steps as functions of what is known: the next call and its cut, the pause, the gateway's pause, the
// instants that show a new final state, the ids a get can read, and what a failed poll means.
#include "calls/wait_steps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <optional>
#include <string>

namespace vorn::calls {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

const WaitClock::time_point kWaitStart = WaitClock::time_point() + 1000h;

TEST(WaitSteps, TimeSumsHoldAtTheClocksEnds) {
  EXPECT_EQ(SaturatingLater(kWaitStart, nanoseconds::max()), WaitClock::time_point::max());
  EXPECT_EQ(SaturatingLater(WaitClock::time_point::max() - 1s, 2s), WaitClock::time_point::max());
  EXPECT_EQ(SaturatingLater(WaitClock::time_point() - 1h, nanoseconds::min()), WaitClock::time_point::min());
  EXPECT_EQ(SaturatingLater(kWaitStart, -5s), kWaitStart - 5s);
  EXPECT_EQ(SaturatingLater(kWaitStart, 5s), kWaitStart + 5s);
  EXPECT_EQ(SaturatingSeconds(std::numeric_limits<std::int64_t>::max()), nanoseconds::max());
  EXPECT_EQ(SaturatingSeconds(99999999999), nanoseconds::max());
  EXPECT_EQ(SaturatingSeconds(40), 40s);
}

TEST(WaitSteps, ThePauseGrowsByHalfUpToTheLongestAndNeverWraps) {
  struct Case {
    nanoseconds pause, interval;
    bool changed;
    nanoseconds want;
  };
  const Case kCases[] = {
      {2s, 2s, false, 3s},
      {3s, 2s, false, 4500ms},
      {24s, 2s, false, 30s},
      {30s, 2s, true, 2s},
      {nanoseconds::max(), nanoseconds::max(), false, nanoseconds::max()},  // the interval is longer than 30s
      {1min, 1min, false, 1min},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(NextPause(c.pause, c.interval, 30s, c.changed), c.want) << c.pause.count();
  }
}

TEST(WaitSteps, RetryAfterIsSecondsOrADateAndSaturates) {
  const std::time_t now = 1767225600;  // Thu, 01 Jan 2026 00:00:00 GMT
  struct Case {
    std::string value;
    std::optional<nanoseconds> want;
  };
  const Case kCases[] = {
      {"40", 40s},
      {"0", 0s},
      {"86400", 24h},
      {"99999999999", nanoseconds::max()},
      {"999999999999999999999999", nanoseconds::max()},
      {"Thu, 01 Jan 2026 00:01:00 GMT", 60s},
      {"Wed, 31 Dec 2025 23:00:00 GMT", 0s},
      {"-5", std::nullopt},
      {"soon", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : kCases) EXPECT_EQ(RetryAfterPause(c.value, now), c.want) << c.value;
  // The year 9999 is far past the longest pause a wait sits out, and counts without wrapping.
  const auto far = RetryAfterPause("Fri, 31 Dec 9999 23:59:59 GMT", now);
  ASSERT_TRUE(far);
  EXPECT_GT(*far, kLongestRetryAfter);
}

TEST(WaitSteps, AnInstantLaterThanTheStartCountsOnlyWithinADayOfTheClock) {
  const std::time_t started = 1767225600, now = started + 5;
  EXPECT_TRUE(EndedAfterStart(started + 3, started, now));
  EXPECT_TRUE(EndedAfterStart(now + 3600, started, now));  // a gateway's clock a little ahead
  EXPECT_FALSE(EndedAfterStart(started, started, now));
  EXPECT_FALSE(EndedAfterStart(started - 60, started, now));
  EXPECT_FALSE(EndedAfterStart(static_cast<std::int64_t>(started) * 1000, started, now));  // milliseconds
  EXPECT_FALSE(EndedAfterStart(now + kClockSkewAllowed + 1, started, now));
}

TEST(WaitSteps, AnIdTheGetCannotReadIsRefused) {
  for (std::string_view id : {"", ".", ".."}) EXPECT_FALSE(PollableID(id)) << id;
  for (std::string_view id : {"batch_1", "...", ".a", "a/.."}) EXPECT_TRUE(PollableID(id)) << id;
}

TEST(WaitSteps, TheNextCallIsCutAtTheDeadlineAndTheLastLookStartsThere) {
  // No deadline: the call after the pause, never cut.
  WaitStep s = NextStep(kWaitStart, 2s, std::nullopt);
  EXPECT_EQ(s.kind, WaitStep::Kind::kCall);
  EXPECT_EQ(s.at, kWaitStart + 2s);
  EXPECT_EQ(s.cutAt, WaitClock::time_point::max());
  EXPECT_FALSE(s.lastLook);
  // A pause too long to count waits for ever, without wrapping into the past.
  s = NextStep(kWaitStart, nanoseconds::max(), std::nullopt);
  EXPECT_EQ(s.at, WaitClock::time_point::max());

  // Within the deadline: the call after the pause, cut at the deadline.
  s = NextStep(kWaitStart, 2s, kWaitStart + 10s);
  EXPECT_EQ(s.kind, WaitStep::Kind::kCall);
  EXPECT_EQ(s.at, kWaitStart + 2s);
  EXPECT_EQ(s.cutAt, kWaitStart + 10s);
  EXPECT_FALSE(s.lastLook);

  // A pause that would pass it: one last look at the deadline, with a second to answer.
  for (nanoseconds pause : {nanoseconds(10s), nanoseconds(1h), nanoseconds::max()}) {
    s = NextStep(kWaitStart, pause, kWaitStart + 10s);
    EXPECT_EQ(s.kind, WaitStep::Kind::kCall);
    EXPECT_EQ(s.at, kWaitStart + 10s);
    EXPECT_EQ(s.cutAt, kWaitStart + 10s + kLastLookLimit);
    EXPECT_TRUE(s.lastLook);
  }

  // At or past the deadline: the end.
  EXPECT_EQ(NextStep(kWaitStart + 10s, 2s, kWaitStart + 10s).kind, WaitStep::Kind::kEnd);
  EXPECT_EQ(NextStep(kWaitStart + 11s, 0s, kWaitStart + 10s).kind, WaitStep::Kind::kEnd);
  // A deadline at the clock's end still gives a last look without wrapping.
  s = NextStep(kWaitStart, nanoseconds::max(), WaitClock::time_point::max());
  EXPECT_EQ(s.cutAt, WaitClock::time_point::max());
}

TEST(WaitSteps, AFailedPollEndsWaitsOrReachesTheGoal) {
  using F = PollFailure;
  struct Case {
    const char* what;
    PollFailureFacts facts;
    F want;
  };
  const Case kCases[] = {
      {"401", {.status = 401}, F::kEnd},
      {"403 that would be waited out", {.status = 403, .transient = true}, F::kEnd},
      {"404 of a job waited for gone", {.status = 404, .goneIsGoal = true, .mayNotBeThereYet = true}, F::kGone},
      {"404 just after a create", {.status = 404, .mayNotBeThereYet = true}, F::kNotYet},
      {"404 otherwise", {.status = 404}, F::kEnd},
      {"429 with a pause", {.status = 429, .transient = true, .pause = 40s}, F::kRetryAfter},
      {"503 with the longest pause waited out", {.status = 503, .pause = kLongestRetryAfter}, F::kRetryAfter},
      {"429 with a day's pause", {.status = 429, .transient = true, .pause = 24h}, F::kTooLong},
      {"503 with a pause too long to count", {.status = 503, .pause = nanoseconds::max()}, F::kTooLong},
      {"429 without a pause", {.status = 429, .transient = true}, F::kRetry},
      {"500, the fifth in a row", {.status = 500, .transient = true, .failuresInRow = 4}, F::kRetry},
      {"500, the sixth in a row", {.status = 500, .transient = true, .failuresInRow = 5}, F::kEnd},
      {"a refused connection", {.transient = true}, F::kRetry},
      {"400", {.status = 400}, F::kEnd},
  };
  for (const Case& c : kCases) EXPECT_EQ(ClassifyPollFailure(c.facts), c.want) << c.what;
}

}  // namespace
}  // namespace vorn::calls
