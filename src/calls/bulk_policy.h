// The rules, for bulk runs, as functions over plain data: what follows one send of a line, how many calls may be
// under way, when the next line may start, the exit code of the run. Nothing here sleeps or reads a clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "calls/call_kind.h"

namespace vorn::calls {

using BulkClock = std::chrono::steady_clock;

// A line's state as a record names it: "ok", "sent", "failed", "unknown", "created".
// kInvalid: a line read as it came that did not check; nothing was sent.
enum class BulkStatus : uint8_t { kOk, kSent, kFailed, kUnknown, kCreated, kInvalid };

inline constexpr int kBulkMostSends = 6;                           // a line's sends that may reach the gateway
inline constexpr std::chrono::seconds kBulkFirstPause{1};          // doubling from here ...
inline constexpr std::chrono::seconds kBulkLongestBackoff{30};     // ... to here
inline constexpr std::chrono::seconds kBulkLongestPause{10 * 60};  // a longer pause asked for ends the run
inline constexpr int kBulkSuccessesPerSlot = 10;                   // a halved in-flight limit grows back by one
inline constexpr int kBulkUnreachableInRow = 16;                   // sends in a row reaching no gateway stop the run

// t + d and a + b, held at the clock's ends instead of overflowing.
BulkClock::time_point SaturatingAdd(BulkClock::time_point t, std::chrono::nanoseconds d);
std::chrono::nanoseconds SaturatingAdd(std::chrono::nanoseconds a, std::chrono::nanoseconds b);

// What the rules need to know of a line.
struct BulkCall {
  CallKind kind;                   // the operation's (KindOf): how often it may reach the gateway
  bool ownIdempotencyKey = false;  // the line carries its own Idempotency-Key
};

// A call that may arrive any number of times (a GET, a HEAD): sending one again changes nothing.
bool IsRead(const BulkCall& call);
// A call that arrives twice is applied once (a PUT, a DELETE), or a line with its own idempotency key.
bool IsIdempotent(const BulkCall& call);
// A line that may be applied by a send and must then never be sent again: its "sent" record is written before its
// first send (a POST, a PATCH, any other method, without its own key).
bool NeedsSentRecord(const BulkCall& call);

// How one send of a line ended.
struct BulkOutcome {
  enum class Kind : uint8_t {
    kAnswered,            // an HTTP answer came
    kNotWritten,          // the connection failed before the request was written: name lookup, connect, TLS handshake
    kAfterWritten,        // a failure, time-out or reset after the request was written
    kCertificateRefused,  // a certificate was checked and refused in the handshake: nothing was written
    // The gateway turned the request away unprocessed as often in a row as the transport sends it, with no answer
    // to any line between: nothing was acted on, and it goes no more on this run.
    kRefused,
  };
  Kind kind = Kind::kAnswered;
  int http = 0;                                    // kAnswered
  bool success = false;                            // kAnswered: a success the operation declares
  std::optional<std::chrono::seconds> retryAfter;  // kAnswered: the Retry-After, as seconds from now
  int sends = 1;                                   // requests this send took, the transport's own resends included
  int unprocessed = 0;                             // of them, those the gateway turned away unprocessed
};

// What a line has been through so far.
struct BulkTries {
  int attempts = 0;           // requests sent
  int unprocessed = 0;        // of them, those the gateway turned away unprocessed (never acted on)
  int pauses = 0;             // pauses waited, the exponent of the doubling
  bool mayHaveActed = false;  // a send got an answer or a failure after which the gateway may have applied it
};

enum class BulkStop : uint8_t {
  kNone,
  kAuth,         // a 401 or 403: no new line starts, exit 3
  kLongPause,    // the gateway asked for a pause longer than kBulkLongestPause: no new line starts
  kCertificate,  // a certificate was refused: no new line starts, exit 1
  kUnreachable,  // kBulkUnreachableInRow calls in a row reached no gateway (BulkReach): no new line, no resend
};

// What follows a send.
struct BulkNext {
  enum class Kind : uint8_t {
    kSendAfter,  // send the line again after pause (zero: now)
    kEnd,        // the line ends with status and retry
  };
  Kind kind = Kind::kEnd;
  std::chrono::nanoseconds pause{0};
  // kSendAfter: the gateway's own pause (a 429, a 503 with Retry-After): no new line starts until it is over, and
  // the in-flight limit halves (BulkInFlight::Paused).
  bool gatewayPause = false;
  BulkStatus status = BulkStatus::kOk;  // kEnd: kOk, kFailed or kUnknown
  std::optional<bool> retry;            // kEnd, failed or unknown: whether a rerun sends the line again
  BulkStop stop = BulkStop::kNone;
  std::chrono::seconds askedPause{0};  // kLongPause: what the gateway asked for, for the summary
  BulkTries tries;                     // the line's tries with this send counted
};

// The rules of one send:
// - a declared success ends the line ok;
// - a 401 or 403 ends it failed, "retry":true, and stops the run (kAuth);
// - a 429, or a 503 with Retry-After, is sent again for any method after the gateway's pause (Retry-After, else
//   the doubling); a pause asked for longer than kBulkLongestPause ends the line failed and stops the run;
// - a failure before the request was written is sent again after the doubling pause;
// - a refused certificate ends the line failed, "retry":true, and stops the run (kCertificate): no pause mends it;
// - a 5xx, or a failure after the request was written, is sent again only for a read;
// - a request the gateway turned away unprocessed each time the transport sent it (kRefused) ends the line unknown;
// - at most kBulkMostSends requests that may have reached the gateway, those turned away unprocessed aside; any
//   other answer ends the line failed, "retry":false.
// A line that ends failed without a success (the gateway answered) or unknown (no answer came) has "retry":true
// when it is a read or idempotent, or when no send may have been applied (every answer a 429 or a 503 with
// Retry-After, every failure before the request was written); else "retry":false, except as above.
BulkNext NextAfter(const BulkCall& call, const BulkTries& tries, const BulkOutcome& outcome);

// The requests a line may still send that may reach the gateway, given to the transport with each send: it sends a
// read again by itself after its kept connection ended only within them, so that its sends and the run's come to
// kBulkMostSends at most; the sends turned away unprocessed are none of them.
int BulkSendsLeft(const BulkTries& tries);

// Whether the gateway can be reached at all: kBulkUnreachableInRow sends in a row, across lines, that failed before
// any request was written (a server that turned requests away unprocessed was reached), with no answer between
// them, say it cannot, and the run stops (kUnreachable) instead of pausing each line through its six sends.
class BulkReach {
 public:
  // One send's end; whether the run stops now.
  bool Ended(const BulkOutcome& outcome);

 private:
  int inRow_ = 0;
};

// The doubling pause before a line's next send: 1 s, 2 s, 4 s ... never more than 30 s.
std::chrono::nanoseconds BulkBackoff(int pauses);

// The in-flight limit: N at the start, halved by each pause of the gateway (never below 1), and one more for each
// ten successes since the last halving (never above N).
class BulkInFlight {
 public:
  explicit BulkInFlight(int most);
  int limit() const { return limit_; }
  int most() const { return most_; }
  void Paused();
  void Succeeded();

 private:
  int most_;
  int limit_;
  int successes_ = 0;
};

// --bulk-rate: at most N lines start in any second. Starts are spaced evenly, 1/N s apart, counted from the last
// start that came late, so an idle spell is not made up for with a burst.
class BulkRate {
 public:
  // perSecond 0: no limit.
  explicit BulkRate(int64_t perSecond);
  // When the next line may start: now, or the earliest time after it.
  BulkClock::time_point NextStart(BulkClock::time_point now) const;
  // A line started at now (no sooner than NextStart said).
  void Started(BulkClock::time_point now);

 private:
  BulkClock::time_point Scheduled() const;

  int64_t perSecond_;
  bool started_ = false;
  BulkClock::time_point base_{};  // the start the spacing counts from
  int64_t since_ = 0;             // starts since base_, fewer than perSecond_
};

// --bulk-max-failures: whether no new line starts once this many lines ended failed or unknown.
bool BulkFailuresStop(uint64_t failedOrUnknown, std::optional<int64_t> maxFailures);

// The lines' final states, in this run or before.
struct BulkTally {
  uint64_t ok = 0;
  uint64_t failed = 0;
  uint64_t unknown = 0;
  uint64_t notSent = 0;  // never sent, nor done before
};

// 0 when every line is ok; 1 when any failed, is unknown or was not sent; 3 when a 401 or 403 stopped the run;
// 128 + the signal's number after a signal. A signal over 3 over 1.
int BulkExitCode(const BulkTally& tally, bool authStopped, int signal);

}  // namespace vorn::calls
