// Points in time with an offset, RFC 3339 texts and Go-style durations.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"

namespace vorn {

// A point in time: seconds since the Unix epoch (UTC), nanoseconds, and the offset from UTC
// the value is shown in. Two values are the same instant when seconds and nanos agree.
struct DateTime {
  int64_t seconds = kZeroSeconds;  // the zero value is 0001-01-01T00:00:00Z, as in Go
  int32_t nanos = 0;
  int32_t offsetSeconds = 0;

  static constexpr int64_t kZeroSeconds = -62135596800;

  bool IsZero() const { return seconds == kZeroSeconds && nanos == 0; }
  friend bool operator==(const DateTime& a, const DateTime& b) = default;
};

// Civil fields of a time, in its own offset.
struct CivilTime {
  int64_t year;
  int month;  // 1..12
  int day;    // 1..31
  int hour, minute, second;
  int32_t nanos;
};

CivilTime ToCivil(const DateTime& t);
DateTime FromCivil(int64_t year, int month, int day, int hour, int minute, int second, int32_t nanos,
                   int32_t offsetSeconds);
int DaysInMonth(int64_t year, int month);

// RFC 3339 with up to nine fractional digits, trailing zeros dropped, "Z" for a zero offset.
std::string FormatRFC3339Nano(const DateTime& t);
// Parses RFC 3339 ("2024-01-15T10:30:00Z", optional fraction, "Z" or a ±hh:mm offset).
Result<DateTime> ParseRFC3339(std::string_view s);
// Parses a full date "2024-01-15" as midnight UTC, checking month and day ranges.
Result<DateTime> ParseFullDate(std::string_view s);
// "2024-01-15" of the time in its own offset.
std::string FormatFullDate(const DateTime& t);

// A span of time in nanoseconds, printed like Go's time.Duration ("1m30s", "1.5s", "0s").
struct Duration {
  int64_t nanos = 0;
  static constexpr int64_t kNanosecond = 1, kMicrosecond = 1000, kMillisecond = 1000000,
                           kSecond = 1000000000, kMinute = 60 * kSecond, kHour = 60 * kMinute;
  std::string String() const;
  friend bool operator==(const Duration& a, const Duration& b) = default;
};
// time.ParseDuration: "300ms", "1.5h", "2h45m", "-1.5s".
Result<Duration> ParseDuration(std::string_view s);

}  // namespace vorn
