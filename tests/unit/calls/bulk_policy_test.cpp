// The rules of bulk runs: what follows each kind of send for each kind of line, the in-flight limit's halving and
// growth, the spacing of --bulk-rate, the exit code, and time sums at the clock's ends.
#include "calls/bulk_policy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <limits>
#include <string>
#include <vector>

namespace vorn::calls {
namespace {

using std::chrono::nanoseconds;
using std::chrono::seconds;
using Kind = BulkOutcome::Kind;

constexpr CallKind kRead{OperationKind::kRead, CallRepeat::kFree};
constexpr CallKind kWrite{OperationKind::kWrite, CallRepeat::kOnce};
constexpr BulkCall kGet{kRead, false};
constexpr BulkCall kPost{kWrite, false};
constexpr BulkCall kPostWithKey{kWrite, true};
constexpr BulkCall kPatch{kWrite, false};
constexpr BulkCall kPut{{OperationKind::kIdempotentWrite, CallRepeat::kIdempotent}, false};
constexpr BulkCall kDelete{{OperationKind::kDestructive, CallRepeat::kIdempotent}, false};

BulkOutcome Answer(int http, bool success = false, std::optional<seconds> retryAfter = std::nullopt) {
  return {.kind = Kind::kAnswered, .http = http, .success = success, .retryAfter = retryAfter};
}
BulkOutcome NotWritten() { return {.kind = Kind::kNotWritten}; }
BulkOutcome AfterWritten() { return {.kind = Kind::kAfterWritten}; }
BulkOutcome CertificateRefused() { return {.kind = Kind::kCertificateRefused}; }

struct NextWant {
  BulkNext::Kind kind;
  nanoseconds pause{0};
  bool gatewayPause = false;
  BulkStatus status = BulkStatus::kOk;
  std::optional<bool> retry;
  BulkStop stop = BulkStop::kNone;
};

constexpr auto kSendsAgain = BulkNext::Kind::kSendAfter;
constexpr auto kLineEnds = BulkNext::Kind::kEnd;

struct NextCase {
  std::string_view name;
  BulkCall call;
  BulkTries tries;
  BulkOutcome outcome;
  NextWant want;
};

const NextCase kNextCases[] = {
    {"a success", kPost, {}, Answer(201, true), {kLineEnds, {}, false, BulkStatus::kOk, std::nullopt}},
    {"a success after pauses", kPost, {.attempts = 3, .pauses = 3}, Answer(200, true), {kLineEnds}},
    {"401 stops the run", kPost, {}, Answer(401), {kLineEnds, {}, false, BulkStatus::kFailed, true, BulkStop::kAuth}},
    {"403 stops the run", kGet, {}, Answer(403), {kLineEnds, {}, false, BulkStatus::kFailed, true, BulkStop::kAuth}},
    {"429 without Retry-After: one second", kPost, {.attempts = 0}, Answer(429), {kSendsAgain, seconds(1), true}},
    {"429 doubles", kPost, {.attempts = 3, .pauses = 3}, Answer(429), {kSendsAgain, seconds(8), true}},
    {"429 with Retry-After", kPatch, {}, Answer(429, false, seconds(7)), {kSendsAgain, seconds(7), true}},
    {"503 with Retry-After pauses any method",
     kPost,
     {},
     Answer(503, false, seconds(2)),
     {kSendsAgain, seconds(2), true}},
    {"Retry-After of ten minutes is waited out",
     kPost,
     {},
     Answer(429, false, seconds(600)),
     {kSendsAgain, seconds(600), true}},
    {"Retry-After past ten minutes ends the run",
     kPost,
     {},
     Answer(429, false, seconds(601)),
     {kLineEnds, {}, false, BulkStatus::kFailed, true, BulkStop::kLongPause}},
    {"a Retry-After of centuries",
     kPost,
     {},
     Answer(503, false, seconds(99999999999)),
     {kLineEnds, {}, false, BulkStatus::kFailed, true, BulkStop::kLongPause}},
    {"a negative Retry-After is now", kPost, {}, Answer(429, false, seconds(-5)), {kSendsAgain, seconds(0), true}},
    {"429 on the sixth send ends the line, never applied",
     kPost,
     {.attempts = 5, .pauses = 5},
     Answer(429),
     {kLineEnds, {}, false, BulkStatus::kFailed, true}},
    {"429 after a send that may have acted",
     kPost,
     {.attempts = 5, .pauses = 5, .mayHaveActed = true},
     Answer(429),
     {kLineEnds, {}, false, BulkStatus::kFailed, false}},
    {"503 without Retry-After is a server error for a POST",
     kPost,
     {},
     Answer(503),
     {kLineEnds, {}, false, BulkStatus::kFailed, false}},
    {"500 on a POST", kPost, {}, Answer(500), {kLineEnds, {}, false, BulkStatus::kFailed, false}},
    {"500 on a PATCH", kPatch, {}, Answer(500), {kLineEnds, {}, false, BulkStatus::kFailed, false}},
    {"500 on a PUT", kPut, {}, Answer(500), {kLineEnds, {}, false, BulkStatus::kFailed, true}},
    {"500 on a DELETE", kDelete, {}, Answer(502), {kLineEnds, {}, false, BulkStatus::kFailed, true}},
    {"500 on a POST with its own key",
     kPostWithKey,
     {},
     Answer(500),
     {kLineEnds, {}, false, BulkStatus::kFailed, true}},
    {"500 on a GET is sent again", kGet, {.attempts = 1, .pauses = 1}, Answer(500), {kSendsAgain, seconds(2), false}},
    {"500 on a GET with Retry-After", kGet, {}, Answer(500, false, seconds(3)), {kSendsAgain, seconds(3), false}},
    {"500 on a GET's sixth send",
     kGet,
     {.attempts = 5, .pauses = 5},
     Answer(500),
     {kLineEnds, {}, false, BulkStatus::kFailed, true}},
    {"other 4xx", kPut, {}, Answer(404), {kLineEnds, {}, false, BulkStatus::kFailed, false}},
    {"other 4xx on a GET", kGet, {}, Answer(422), {kLineEnds, {}, false, BulkStatus::kFailed, false}},
    {"an undeclared 2xx", kPost, {}, Answer(202), {kLineEnds, {}, false, BulkStatus::kFailed, false}},
    {"not written is sent again", kPost, {.attempts = 2, .pauses = 2}, NotWritten(), {kSendsAgain, seconds(4), false}},
    {"not written on the sixth send",
     kPost,
     {.attempts = 5, .pauses = 5},
     NotWritten(),
     {kLineEnds, {}, false, BulkStatus::kUnknown, true}},
    {"not written after a send that may have acted",
     kPatch,
     {.attempts = 5, .mayHaveActed = true},
     NotWritten(),
     {kLineEnds, {}, false, BulkStatus::kUnknown, false}},
    {"a refused certificate stops the run",
     kPost,
     {},
     CertificateRefused(),
     {kLineEnds, {}, false, BulkStatus::kFailed, true, BulkStop::kCertificate}},
    {"a refused certificate on a resend of a GET",
     kGet,
     {.attempts = 2, .pauses = 2},
     CertificateRefused(),
     {kLineEnds, {}, false, BulkStatus::kFailed, true, BulkStop::kCertificate}},
    {"reset after writing a POST", kPost, {}, AfterWritten(), {kLineEnds, {}, false, BulkStatus::kUnknown, false}},
    {"time-out after writing a PUT", kPut, {}, AfterWritten(), {kLineEnds, {}, false, BulkStatus::kUnknown, true}},
    {"reset after writing a GET is sent again", kGet, {}, AfterWritten(), {kSendsAgain, seconds(1), false}},
    {"reset after writing a GET's sixth send",
     kGet,
     {.attempts = 5},
     AfterWritten(),
     {kLineEnds, {}, false, BulkStatus::kUnknown, true}},
};

TEST(NextAfter, EachSendOfEachKindOfLine) {
  for (const NextCase& c : kNextCases) {
    const BulkNext next = NextAfter(c.call, c.tries, c.outcome);
    EXPECT_EQ(next.kind, c.want.kind) << c.name;
    EXPECT_EQ(next.pause, c.want.pause) << c.name;
    EXPECT_EQ(next.gatewayPause, c.want.gatewayPause) << c.name;
    EXPECT_EQ(next.stop, c.want.stop) << c.name;
    EXPECT_EQ(next.tries.attempts, c.tries.attempts + 1) << c.name;
    if (c.want.kind == kLineEnds) {
      EXPECT_EQ(next.status, c.want.status) << c.name;
      EXPECT_EQ(next.retry, c.want.retry) << c.name;
    } else {
      EXPECT_EQ(next.tries.pauses, c.tries.pauses + 1) << c.name;
    }
  }
  EXPECT_EQ(NextAfter(kPost, {}, Answer(429, false, seconds(601))).askedPause, seconds(601));
}

// A line driven through the rules until it ends, each send answered by the next outcome.
struct DrivenLine {
  std::vector<nanoseconds> pauses;
  BulkNext last;
};
DrivenLine Drive(const BulkCall& call, std::deque<BulkOutcome> outcomes) {
  DrivenLine run;
  BulkTries tries;
  for (;;) {
    const BulkOutcome outcome = outcomes.size() > 1 ? outcomes.front() : outcomes.back();
    if (outcomes.size() > 1) outcomes.pop_front();
    run.last = NextAfter(call, tries, outcome);
    tries = run.last.tries;
    if (run.last.kind == BulkNext::Kind::kEnd) return run;
    run.pauses.push_back(run.last.pause);
  }
}

TEST(NextAfter, AtMostSixSendsALine) {
  struct Case {
    std::string_view name;
    BulkCall call;
    std::deque<BulkOutcome> outcomes;  // the last repeats
    std::vector<int> pauses;           // seconds
    int attempts;
    BulkStatus status;
    std::optional<bool> retry;
  };
  const Case kCases[] = {
      {"429s throughout", kPost, {Answer(429)}, {1, 2, 4, 8, 16}, 6, BulkStatus::kFailed, true},
      {"500s on a GET", kGet, {Answer(500)}, {1, 2, 4, 8, 16}, 6, BulkStatus::kFailed, true},
      {"a 429, then a 500 on a POST", kPost, {Answer(429), Answer(500)}, {1}, 2, BulkStatus::kFailed, false},
      {"connect failures, then a success",
       kPost,
       {NotWritten(), NotWritten(), Answer(200, true)},
       {1, 2},
       3,
       BulkStatus::kOk,
       std::nullopt},
      {"the transport's own resends count",
       kPost,
       {{.kind = Kind::kAnswered, .http = 429, .sends = 4}, {.kind = Kind::kAnswered, .http = 429, .sends = 2}},
       {1},
       6,
       BulkStatus::kFailed,
       true},
  };
  for (const Case& c : kCases) {
    const DrivenLine run = Drive(c.call, c.outcomes);
    std::vector<int> pauses;
    for (nanoseconds p : run.pauses) pauses.push_back(static_cast<int>(std::chrono::duration_cast<seconds>(p).count()));
    EXPECT_EQ(pauses, c.pauses) << c.name;
    EXPECT_EQ(run.last.tries.attempts, c.attempts) << c.name;
    EXPECT_EQ(run.last.status, c.status) << c.name;
    EXPECT_EQ(run.last.retry, c.retry) << c.name;
  }
}

// Each send hands the transport the sends the line has left, and the transport sends a request again by itself (a
// read whose kept connection ended with no answer, a stream refused unprocessed) only within them: however often it
// would, a line sends six requests at most, and its attempts are the requests it sent.
TEST(BulkSendsLeft, TheTransportsOwnSendsStayWithinTheLinesSix) {
  EXPECT_EQ(BulkSendsLeft({}), 6);
  EXPECT_EQ(BulkSendsLeft({.attempts = 5}), 1);
  EXPECT_EQ(BulkSendsLeft({.attempts = 6}), 0);
  EXPECT_EQ(BulkSendsLeft({.attempts = std::numeric_limits<int>::max()}), 0);
  struct Case {
    std::string_view name;
    BulkCall call;
    BulkOutcome outcome;    // of every send
    std::deque<int> would;  // what the transport would send of each send were there no limit; the last repeats
    BulkStatus status;
    std::optional<bool> retry;
  };
  const Case kCases[] = {
      {"a GET reset after each send: a new connection first, then kept ones the transport sends it again after",
       kGet,
       AfterWritten(),
       {1, 2},
       BulkStatus::kUnknown,
       true},
      {"a GET that libcurl sends six times over kept connections that are gone",
       kGet,
       AfterWritten(),
       {1, 6},
       BulkStatus::kUnknown,
       true},
      {"a 500 on a GET after five sends", kGet, Answer(500), {5, 2}, BulkStatus::kFailed, true},
  };
  for (const Case& c : kCases) {
    std::deque<int> would = c.would;
    BulkTries tries;
    int sent = 0;
    BulkNext next;
    for (int send = 0; send < 10; ++send) {
      const int left = BulkSendsLeft(tries);
      ASSERT_GT(left, 0) << c.name;
      BulkOutcome outcome = c.outcome;
      outcome.sends = std::min(would.front(), left);
      if (would.size() > 1) would.pop_front();
      sent += outcome.sends;
      next = NextAfter(c.call, tries, outcome);
      tries = next.tries;
      if (next.kind == BulkNext::Kind::kEnd) break;
    }
    EXPECT_EQ(next.kind, BulkNext::Kind::kEnd) << c.name;
    EXPECT_EQ(sent, kBulkMostSends) << c.name;
    EXPECT_EQ(next.tries.attempts, kBulkMostSends) << c.name;
    EXPECT_EQ(next.status, c.status) << c.name;
    EXPECT_EQ(next.retry, c.retry) << c.name;
  }
}

// A send the gateway turned away unprocessed was never acted on: it spends none of the six sends that may reach the
// gateway, however many the transport made while the gateway answered other lines, and the attempts still count it.
TEST(BulkSendsLeft, SendsTurnedAwayUnprocessedSpendNone) {
  EXPECT_EQ(BulkSendsLeft({.attempts = 9, .unprocessed = 8}), 5);
  EXPECT_EQ(BulkSendsLeft({.attempts = 12, .unprocessed = 6}), 0);
  EXPECT_EQ(BulkSendsLeft({.attempts = 3, .unprocessed = 7}), 6);
  // Eight refusals, then a 503 with Retry-After on the ninth send: the gateway's pause is waited out and the line
  // goes again, as after a first send.
  BulkNext next = NextAfter(kPost, {}, {.kind = Kind::kAnswered, .http = 503, .retryAfter = seconds(1), .sends = 9,
                                        .unprocessed = 8});
  EXPECT_EQ(next.kind, BulkNext::Kind::kSendAfter);
  EXPECT_EQ(next.tries.attempts, 9);
  EXPECT_EQ(next.tries.unprocessed, 8);
  EXPECT_EQ(BulkSendsLeft(next.tries), 5);
  // Five sends more that reach the gateway end it as six sends do.
  for (int i = 0; i < 5; ++i) {
    next = NextAfter(kPost, next.tries, {.kind = Kind::kAnswered, .http = 503, .retryAfter = seconds(1)});
  }
  EXPECT_EQ(next.kind, BulkNext::Kind::kEnd);
  EXPECT_EQ(next.status, BulkStatus::kFailed);
  EXPECT_EQ(next.tries.attempts, 14);
}

// The transport ends a request the gateway refused unprocessed six times in a row with no answer between: the line
// ends unknown, to be sent again by a rerun, whatever sends it had left, and no pause sends it again on this run.
TEST(NextAfter, ALineRefusedSixTimesInARowEnds) {
  for (const BulkCall& call : {kPost, kGet}) {
    const BulkNext next = NextAfter(call, {}, {.kind = Kind::kRefused, .sends = 6, .unprocessed = 6});
    EXPECT_EQ(next.kind, BulkNext::Kind::kEnd);
    EXPECT_EQ(next.status, BulkStatus::kUnknown);
    EXPECT_EQ(next.retry, true);
    EXPECT_EQ(next.tries.attempts, 6);
    EXPECT_EQ(next.stop, BulkStop::kNone);
  }
  // A POST that an earlier send may have applied is not sent again by a rerun.
  const BulkNext after = NextAfter(kPost, {.attempts = 1, .mayHaveActed = true},
                                   {.kind = Kind::kRefused, .sends = 6, .unprocessed = 6});
  EXPECT_EQ(after.retry, false);
  // A refusal reached the gateway: it breaks a row of sends that reached none.
  BulkReach reach;
  for (int i = 0; i < kBulkUnreachableInRow - 1; ++i) EXPECT_FALSE(reach.Ended({.kind = Kind::kNotWritten, .sends = 0}));
  EXPECT_FALSE(reach.Ended({.kind = Kind::kRefused, .sends = 6, .unprocessed = 6}));
  EXPECT_FALSE(reach.Ended({.kind = Kind::kNotWritten, .sends = 0}));
}

TEST(BulkBackoff, DoublesFromOneSecondToThirty) {
  const int kWant[] = {1, 2, 4, 8, 16, 30, 30, 30};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(BulkBackoff(i), seconds(kWant[i])) << i;
  EXPECT_EQ(BulkBackoff(std::numeric_limits<int>::max()), seconds(30));
  EXPECT_EQ(BulkBackoff(-3), seconds(1));
}

TEST(BulkCall, MethodsAndWhatTheyAllow) {
  struct Case {
    std::string_view text;
    bool read, idempotent, sentRecord;
  };
  const Case kCases[] = {
      {"GET", true, false, false},      {"head", true, false, false}, {"PUT", false, true, false},
      {"DELETE", false, true, false},   {"POST", false, false, true}, {"Patch", false, false, true},
      {"PROPFIND", false, false, true}, {"", false, false, true},
  };
  for (const Case& c : kCases) {
    const BulkCall call{KindByMethod(c.text), false};
    EXPECT_EQ(IsRead(call), c.read) << c.text;
    EXPECT_EQ(IsIdempotent(call), c.idempotent) << c.text;
    EXPECT_EQ(NeedsSentRecord(call), c.sentRecord) << c.text;
  }
  EXPECT_FALSE(NeedsSentRecord(kPostWithKey));
  EXPECT_TRUE(IsIdempotent(kPostWithKey));
}

TEST(BulkInFlight, HalvesOnAPauseAndGrowsBackByOnePerTenSuccesses) {
  BulkInFlight inFlight(8);
  EXPECT_EQ(inFlight.limit(), 8);
  inFlight.Succeeded();
  EXPECT_EQ(inFlight.limit(), 8);  // never above N
  const int kHalvings[] = {4, 2, 1, 1};
  for (int want : kHalvings) {
    inFlight.Paused();
    EXPECT_EQ(inFlight.limit(), want);
  }
  for (int i = 0; i < 9; ++i) inFlight.Succeeded();
  EXPECT_EQ(inFlight.limit(), 1);
  inFlight.Succeeded();
  EXPECT_EQ(inFlight.limit(), 2);
  for (int i = 0; i < 5; ++i) inFlight.Succeeded();
  inFlight.Paused();  // the count starts again
  EXPECT_EQ(inFlight.limit(), 1);
  for (int i = 0; i < 9; ++i) inFlight.Succeeded();
  EXPECT_EQ(inFlight.limit(), 1);
  for (int i = 0; i < 1000; ++i) inFlight.Succeeded();
  EXPECT_EQ(inFlight.limit(), 8);
  EXPECT_EQ(BulkInFlight(0).limit(), 1);
}

TEST(BulkRate, NoSecondHoldsMoreThanNStarts) {
  const BulkClock::time_point t0{std::chrono::hours(1)};
  for (int64_t n : {1, 3, 7, 8, 1000}) {
    BulkRate rate(n);
    // Start whenever allowed, asking at uneven moments, for five seconds.
    std::vector<BulkClock::time_point> starts;
    BulkClock::time_point now = t0;
    while (now < t0 + seconds(5)) {
      const BulkClock::time_point at = rate.NextStart(now);
      ASSERT_GE(at, now);
      rate.Started(at);
      starts.push_back(at);
      now = at + nanoseconds(starts.size() % 3 == 0 ? 17 : 0);
    }
    for (size_t i = 0; i + static_cast<size_t>(n) < starts.size(); ++i) {
      EXPECT_GE(starts[i + static_cast<size_t>(n)] - starts[i], seconds(1)) << n << " a second, start " << i;
    }
    EXPECT_GE(starts.size(), static_cast<size_t>(5 * n)) << n;
    EXPECT_LE(starts.size(), static_cast<size_t>(5 * n + 1)) << n;
  }
}

TEST(BulkRate, SpacedEvenlyAndNoBurstAfterAnIdleSpell) {
  const BulkClock::time_point t0{std::chrono::hours(1)};
  BulkRate rate(4);
  EXPECT_EQ(rate.NextStart(t0), t0);
  rate.Started(t0);
  EXPECT_EQ(rate.NextStart(t0), t0 + std::chrono::milliseconds(250));
  rate.Started(t0 + std::chrono::milliseconds(250));
  const BulkClock::time_point later = t0 + seconds(30);
  EXPECT_EQ(rate.NextStart(later), later);
  rate.Started(later);
  EXPECT_EQ(rate.NextStart(later), later + std::chrono::milliseconds(250));
  BulkRate none(0);
  none.Started(t0);
  none.Started(t0);
  EXPECT_EQ(none.NextStart(t0), t0);
  BulkRate fastest(std::numeric_limits<int64_t>::max());
  fastest.Started(t0);
  EXPECT_EQ(fastest.NextStart(t0), t0 + nanoseconds(1));
}

TEST(SaturatingAdd, HeldAtTheClocksEnds) {
  using TP = BulkClock::time_point;
  const nanoseconds kMax = nanoseconds::max();
  const nanoseconds kMin = nanoseconds::min();
  EXPECT_EQ(SaturatingAdd(kMax, nanoseconds(1)), kMax);
  EXPECT_EQ(SaturatingAdd(kMin, nanoseconds(-1)), kMin);
  EXPECT_EQ(SaturatingAdd(kMax, kMin), nanoseconds(-1));
  EXPECT_EQ(SaturatingAdd(seconds(2), seconds(3)), seconds(5));
  EXPECT_EQ(SaturatingAdd(TP::max(), seconds(600)), TP::max());
  EXPECT_EQ(SaturatingAdd(TP::min(), -seconds(600)), TP::min());
  EXPECT_EQ(SaturatingAdd(TP{seconds(1)}, seconds(1)), TP{seconds(2)});
  BulkRate rate(1);
  rate.Started(TP::max());
  EXPECT_EQ(rate.NextStart(TP::max()), TP::max());
}

TEST(BulkExitCode, ASignalOverThreeOverOne) {
  struct Case {
    BulkTally tally;
    bool auth;
    int signal;
    int code;
  };
  const Case kCases[] = {
      {{.ok = 10}, false, 0, 0},
      {{}, false, 0, 0},
      {{.ok = 9, .failed = 1}, false, 0, 1},
      {{.ok = 9, .unknown = 1}, false, 0, 1},
      {{.ok = 9, .notSent = 1}, false, 0, 1},
      {{.ok = 3, .failed = 1, .notSent = 6}, true, 0, 3},
      {{.ok = 3, .failed = 1, .notSent = 6}, true, 15, 143},
      {{.ok = 10}, false, 2, 130},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(BulkExitCode(c.tally, c.auth, c.signal), c.code)
        << c.tally.ok << "/" << c.tally.failed << "/" << c.tally.unknown << "/" << c.tally.notSent;
  }
}

TEST(BulkReach, SixteenSendsInARowThatReachNoGatewayStopTheRun) {
  const BulkOutcome unreached{.kind = Kind::kNotWritten, .sends = 0};
  const BulkOutcome turnedAway{.kind = Kind::kNotWritten, .sends = 6};  // a server refused each request unprocessed
  struct Case {
    std::string_view name;
    std::vector<BulkOutcome> sends;
    bool stops;  // after the last send
  };
  const std::vector<BulkOutcome> fifteen(kBulkUnreachableInRow - 1, unreached);
  auto then = [](std::vector<BulkOutcome> sends, std::initializer_list<BulkOutcome> more) {
    sends.insert(sends.end(), more);
    return sends;
  };
  const Case kCases[] = {
      {"fifteen", fifteen, false},
      {"sixteen", then(fifteen, {unreached}), true},
      {"and on", then(fifteen, {unreached, unreached}), true},
      {"an answer between", then(fifteen, {Answer(500), unreached}), false},
      {"a send that reached the gateway between", then(fifteen, {AfterWritten(), unreached}), false},
      {"a server that turns requests away is reached", then(fifteen, {turnedAway}), false},
      {"an answer last", then(then(fifteen, {unreached}), {Answer(200, true)}), false},
      {"a refused certificate is no send that reached no gateway", then(fifteen, {CertificateRefused()}), false},
  };
  for (const Case& c : kCases) {
    BulkReach reach;
    bool stops = false;
    for (const BulkOutcome& outcome : c.sends) stops = reach.Ended(outcome);
    EXPECT_EQ(stops, c.stops) << c.name;
  }
  // An answer starts the count again.
  BulkReach again;
  for (int i = 0; i < kBulkUnreachableInRow; ++i) again.Ended(unreached);
  again.Ended(Answer(429));
  for (int i = 1; i < kBulkUnreachableInRow; ++i) EXPECT_FALSE(again.Ended(unreached)) << i;
  EXPECT_TRUE(again.Ended(unreached));
}

TEST(BulkFailuresStop, AfterNLinesFailed) {
  EXPECT_FALSE(BulkFailuresStop(1000, std::nullopt));
  EXPECT_FALSE(BulkFailuresStop(2, 3));
  EXPECT_TRUE(BulkFailuresStop(3, 3));
  EXPECT_TRUE(BulkFailuresStop(4, 3));
  EXPECT_TRUE(BulkFailuresStop(1, 1));
  EXPECT_FALSE(BulkFailuresStop(0, 1));
}

}  // namespace
}  // namespace vorn::calls
