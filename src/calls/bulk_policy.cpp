// The rules of bulk runs: resending, the in-flight limit, the rate of starts and the exit code, with every sum of
// times held at the clock's ends.
#include "calls/bulk_policy.h"

#include <algorithm>
#include <limits>

namespace vorn::calls {

namespace {

using std::chrono::nanoseconds;
using std::chrono::seconds;

int SaturatingSends(int attempts, int sends) {
  const int add = std::max(sends, 1);
  return attempts > std::numeric_limits<int>::max() - add ? std::numeric_limits<int>::max() : attempts + add;
}

// Where a line that may not be sent again on this run stands for the next run.
bool RerunMaySend(const BulkCall& call, const BulkTries& tries) {
  return IsRead(call) || IsIdempotent(call) || !tries.mayHaveActed;
}

BulkNext Ended(BulkStatus status, std::optional<bool> retry, const BulkTries& tries) {
  BulkNext next;
  next.kind = BulkNext::Kind::kEnd;
  next.status = status;
  next.retry = retry;
  next.tries = tries;
  return next;
}

BulkNext Again(nanoseconds pause, bool gatewayPause, BulkTries tries) {
  BulkNext next;
  next.kind = BulkNext::Kind::kSendAfter;
  next.pause = pause;
  next.gatewayPause = gatewayPause;
  ++tries.pauses;
  next.tries = tries;
  return next;
}

}  // namespace

BulkClock::time_point SaturatingAdd(BulkClock::time_point t, nanoseconds d) {
  const nanoseconds since = std::chrono::duration_cast<nanoseconds>(t.time_since_epoch());
  return BulkClock::time_point(std::chrono::duration_cast<BulkClock::duration>(SaturatingAdd(since, d)));
}

nanoseconds SaturatingAdd(nanoseconds a, nanoseconds b) {
  using Rep = nanoseconds::rep;
  Rep sum;
  if (__builtin_add_overflow(a.count(), b.count(), &sum)) {
    sum = b.count() > 0 ? std::numeric_limits<Rep>::max() : std::numeric_limits<Rep>::min();
  }
  return nanoseconds(sum);
}

bool IsRead(const BulkCall& call) { return call.kind.repeat == CallRepeat::kFree; }

bool IsIdempotent(const BulkCall& call) {
  return call.kind.repeat == CallRepeat::kIdempotent || call.ownIdempotencyKey;
}

bool NeedsSentRecord(const BulkCall& call) { return !IsRead(call) && !IsIdempotent(call); }

nanoseconds BulkBackoff(int pauses) {
  const int doublings = std::clamp(pauses, 0, 5);
  return std::min<nanoseconds>(kBulkFirstPause * (int64_t{1} << doublings), kBulkLongestBackoff);
}

BulkNext NextAfter(const BulkCall& call, const BulkTries& before, const BulkOutcome& outcome) {
  BulkTries tries = before;
  tries.attempts = SaturatingSends(before.attempts, outcome.sends);
  tries.unprocessed = std::clamp(before.unprocessed + outcome.unprocessed, 0, tries.attempts);
  const bool sendsLeft = tries.attempts - tries.unprocessed < kBulkMostSends;

  switch (outcome.kind) {
    case BulkOutcome::Kind::kNotWritten:
      if (sendsLeft) return Again(BulkBackoff(tries.pauses), false, tries);
      return Ended(BulkStatus::kUnknown, RerunMaySend(call, tries), tries);
    case BulkOutcome::Kind::kAfterWritten:
      tries.mayHaveActed = true;
      if (IsRead(call) && sendsLeft) return Again(BulkBackoff(tries.pauses), false, tries);
      return Ended(BulkStatus::kUnknown, RerunMaySend(call, tries), tries);
    case BulkOutcome::Kind::kRefused:
      return Ended(BulkStatus::kUnknown, RerunMaySend(call, tries), tries);
    case BulkOutcome::Kind::kCertificateRefused: {
      BulkNext next = Ended(BulkStatus::kFailed, true, tries);
      next.stop = BulkStop::kCertificate;
      return next;
    }
    case BulkOutcome::Kind::kAnswered:
      break;
  }

  const int http = outcome.http;
  if (outcome.success) return Ended(BulkStatus::kOk, std::nullopt, tries);
  if (http == 401 || http == 403) {
    BulkNext next = Ended(BulkStatus::kFailed, true, tries);
    next.stop = BulkStop::kAuth;
    return next;
  }
  const bool gatewayPause = http == 429 || (http == 503 && outcome.retryAfter.has_value());
  const bool serverError = http >= 500 && http <= 599 && !gatewayPause;
  if (!gatewayPause) tries.mayHaveActed = true;
  if (!gatewayPause && !serverError) return Ended(BulkStatus::kFailed, false, tries);

  const bool resend = gatewayPause || IsRead(call);
  // Compared as seconds: a pause of centuries would overflow as nanoseconds.
  if (resend && outcome.retryAfter && *outcome.retryAfter > kBulkLongestPause) {
    BulkNext next = Ended(BulkStatus::kFailed, RerunMaySend(call, tries), tries);
    next.stop = BulkStop::kLongPause;
    next.askedPause = *outcome.retryAfter;
    return next;
  }
  if (resend && sendsLeft) {
    const nanoseconds pause =
        outcome.retryAfter ? nanoseconds(std::max(*outcome.retryAfter, seconds(0))) : BulkBackoff(tries.pauses);
    return Again(pause, gatewayPause, tries);
  }
  return Ended(BulkStatus::kFailed, RerunMaySend(call, tries), tries);
}

int BulkSendsLeft(const BulkTries& tries) {
  return std::max(kBulkMostSends - (tries.attempts - std::clamp(tries.unprocessed, 0, tries.attempts)), 0);
}

bool BulkReach::Ended(const BulkOutcome& outcome) {
  if (outcome.kind != BulkOutcome::Kind::kNotWritten || outcome.sends > 0) {
    inRow_ = 0;
    return false;
  }
  if (inRow_ < kBulkUnreachableInRow) ++inRow_;
  return inRow_ >= kBulkUnreachableInRow;
}

BulkInFlight::BulkInFlight(int most) : most_(std::max(most, 1)), limit_(most_) {}

void BulkInFlight::Paused() {
  limit_ = std::max(limit_ / 2, 1);
  successes_ = 0;
}

void BulkInFlight::Succeeded() {
  if (limit_ >= most_) return;
  if (++successes_ < kBulkSuccessesPerSlot) return;
  successes_ = 0;
  ++limit_;
}

// More than one start a nanosecond is no limit the clock can tell from none; the bound keeps the spacing's products
// within 64 bits.
BulkRate::BulkRate(int64_t perSecond) : perSecond_(std::clamp<int64_t>(perSecond, 0, 1000000000)) {}

BulkClock::time_point BulkRate::Scheduled() const {
  // The since_-th start after base_, rounded up to the clock's tick: N starts span exactly one second, so the
  // rounding never lets an extra one into a second.
  constexpr int64_t kPerSecond = std::chrono::duration_cast<nanoseconds>(seconds(1)).count();
  const int64_t offset = (since_ * kPerSecond + perSecond_ - 1) / perSecond_;
  return SaturatingAdd(base_, nanoseconds(offset));
}

BulkClock::time_point BulkRate::NextStart(BulkClock::time_point now) const {
  if (perSecond_ == 0 || !started_) return now;
  return std::max(now, Scheduled());
}

void BulkRate::Started(BulkClock::time_point now) {
  if (perSecond_ == 0) return;
  if (!started_ || now > Scheduled()) {
    started_ = true;
    base_ = now;
    since_ = 1;
  } else {
    ++since_;
  }
  if (since_ == perSecond_) {
    base_ = SaturatingAdd(base_, seconds(1));
    since_ = 0;
  }
}

bool BulkFailuresStop(uint64_t failedOrUnknown, std::optional<int64_t> maxFailures) {
  return maxFailures && *maxFailures >= 1 && failedOrUnknown >= static_cast<uint64_t>(*maxFailures);
}

int BulkExitCode(const BulkTally& tally, bool authStopped, int signal) {
  if (signal > 0) return 128 + signal;
  if (authStopped) return 3;
  if (tally.failed > 0 || tally.unknown > 0 || tally.notSent > 0) return 1;
  return 0;
}

}  // namespace vorn::calls
