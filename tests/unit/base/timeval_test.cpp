// Civil time, RFC 3339 and full-date texts, and Go-style durations.
#include "base/timeval.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace vorn {
namespace {

TEST(CivilTest, RoundTripsAcrossEras) {
  struct Case {
    int64_t year;
    int month, day, hour, minute, second;
    int32_t nanos, offset;
    int64_t wantSeconds;
  };
  const Case kCases[] = {
      {1970, 1, 1, 0, 0, 0, 0, 0, 0},
      {2024, 1, 15, 10, 30, 0, 0, 0, 1705314600},
      {2024, 1, 15, 10, 30, 0, 0, 7200, 1705307400},
      {2024, 2, 29, 0, 0, 0, 0, 0, 1709164800},
      {1, 1, 1, 0, 0, 0, 0, 0, DateTime::kZeroSeconds},
      {0, 1, 1, 0, 0, 0, 0, 0, -62167219200},
      {-1, 12, 31, 23, 59, 59, 0, 0, -62167219201},
      {1969, 12, 31, 23, 59, 59, 999999999, 0, -1},
      {9999, 12, 31, 23, 59, 59, 0, -19800, 253402320599},
  };
  for (const auto& c : kCases) {
    const DateTime t = FromCivil(c.year, c.month, c.day, c.hour, c.minute, c.second, c.nanos, c.offset);
    EXPECT_EQ(t.seconds, c.wantSeconds) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(t.offsetSeconds, c.offset);
    const CivilTime back = ToCivil(t);
    EXPECT_EQ(back.year, c.year);
    EXPECT_EQ(back.month, c.month);
    EXPECT_EQ(back.day, c.day);
    EXPECT_EQ(back.hour, c.hour);
    EXPECT_EQ(back.minute, c.minute);
    EXPECT_EQ(back.second, c.second);
    EXPECT_EQ(back.nanos, c.nanos);
  }
}

TEST(CivilTest, OutOfRangeFieldsCarryOver) {
  // Month 13, day 32, hour 25, minute 61, second 61 and 1.5 s of nanoseconds all spill upwards.
  EXPECT_EQ(FormatRFC3339Nano(FromCivil(2024, 13, 32, 25, 61, 61, 1500000000, 0)), "2025-02-02T02:02:02.5Z");
  EXPECT_EQ(FormatRFC3339Nano(FromCivil(2024, 0, 1, 0, 0, 0, -1, 0)), "2023-11-30T23:59:59.999999999Z");
}

TEST(CivilTest, DaysInMonth) {
  struct Case {
    int64_t year;
    int month, want;
  };
  const Case kCases[] = {{2024, 2, 29}, {2023, 2, 28}, {1900, 2, 28}, {2000, 2, 29},  {0, 2, 29},
                         {-4, 2, 29},   {-100, 2, 28}, {2024, 4, 30}, {2024, 12, 31}, {2024, 1, 31}};
  for (const auto& c : kCases) EXPECT_EQ(DaysInMonth(c.year, c.month), c.want) << c.year << "-" << c.month;
}

TEST(RFC3339Test, Formats) {
  struct Case {
    DateTime t;
    const char* want;
  };
  const Case kCases[] = {
      {DateTime{1705314600, 0, 0}, "2024-01-15T10:30:00Z"},
      {DateTime{1705314600, 120000000, 0}, "2024-01-15T10:30:00.12Z"},
      {DateTime{1705314600, 1, 0}, "2024-01-15T10:30:00.000000001Z"},
      {DateTime{1705307400, 0, 7200}, "2024-01-15T10:30:00+02:00"},
      {DateTime{1705334400, 123456789, -19800}, "2024-01-15T10:30:00.123456789-05:30"},
      {DateTime{}, "0001-01-01T00:00:00Z"},
      {FromCivil(-1, 12, 31, 23, 59, 59, 0, 0), "-0001-12-31T23:59:59Z"},
      {FromCivil(10000, 1, 1, 0, 0, 0, 0, 0), "10000-01-01T00:00:00Z"},
  };
  for (const auto& c : kCases) EXPECT_EQ(FormatRFC3339Nano(c.t), c.want);
  EXPECT_TRUE(DateTime{}.IsZero());
}

TEST(RFC3339Test, ParsesAndRoundTrips) {
  struct Case {
    const char* in;
    int64_t seconds;
    int32_t nanos, offset;
    const char* formatted;
  };
  const Case kCases[] = {
      {"2024-01-15T10:30:00Z", 1705314600, 0, 0, "2024-01-15T10:30:00Z"},
      {"2024-01-15T10:30:00.12Z", 1705314600, 120000000, 0, "2024-01-15T10:30:00.12Z"},
      {"2024-01-15T10:30:00+02:00", 1705307400, 0, 7200, "2024-01-15T10:30:00+02:00"},
      {"2024-01-15T10:30:00.123456789-05:30", 1705334400, 123456789, -19800, "2024-01-15T10:30:00.123456789-05:30"},
      {"2024-01-15T10:30:00+00:00", 1705314600, 0, 0, "2024-01-15T10:30:00Z"},
      {"2024-01-15T10:30:00,5Z", 1705314600, 500000000, 0, "2024-01-15T10:30:00.5Z"},                   // comma
      {"2024-01-15T10:30:00.1234567891Z", 1705314600, 123456789, 0, "2024-01-15T10:30:00.123456789Z"},  // cut to ns
      {"2024-02-29T23:59:59Z", 1709251199, 0, 0, "2024-02-29T23:59:59Z"},
      {"0001-01-01T00:00:00Z", DateTime::kZeroSeconds, 0, 0, "0001-01-01T00:00:00Z"},
  };
  for (const auto& c : kCases) {
    const auto got = ParseRFC3339(c.in);
    ASSERT_TRUE(got.has_value()) << c.in << ": " << got.error().Text();
    EXPECT_EQ(got->seconds, c.seconds) << c.in;
    EXPECT_EQ(got->nanos, c.nanos) << c.in;
    EXPECT_EQ(got->offsetSeconds, c.offset) << c.in;
    EXPECT_EQ(FormatRFC3339Nano(*got), c.formatted);
  }
}

TEST(RFC3339Test, Rejects) {
  struct Case {
    const char* in;
    const char* err;
  };
  const Case kCases[] = {
      {"x", R"(parsing time "x" as "2006-01-02T15:04:05Z07:00": cannot parse "x" as "2006")"},
      {"2024-01-15t10:30:00Z",
       R"(parsing time "2024-01-15t10:30:00Z" as "2006-01-02T15:04:05Z07:00": cannot parse "t10:30:00Z" as "T")"},
      {"2024-01-15 10:30:00Z",
       R"(parsing time "2024-01-15 10:30:00Z" as "2006-01-02T15:04:05Z07:00": cannot parse " 10:30:00Z" as "T")"},
      {"2024-01-15T10:30:00z",
       R"(parsing time "2024-01-15T10:30:00z" as "2006-01-02T15:04:05Z07:00": cannot parse "z" as "Z07:00")"},
      {"2024-01-15T10:30:00",
       R"(parsing time "2024-01-15T10:30:00" as "2006-01-02T15:04:05Z07:00": cannot parse "" as "Z07:00")"},
      {"2024-01-15T10:30:00+5:00",
       R"(parsing time "2024-01-15T10:30:00+5:00" as "2006-01-02T15:04:05Z07:00": cannot parse "+5:00" as "Z07:00")"},
      {"2024-01-15T10:30:00.Z",
       R"(parsing time "2024-01-15T10:30:00.Z" as "2006-01-02T15:04:05Z07:00": cannot parse ".Z" as "Z07:00")"},
      {"2024-01-15T10:3:00Z",
       R"(parsing time "2024-01-15T10:3:00Z" as "2006-01-02T15:04:05Z07:00": cannot parse "3:00Z" as "04")"},
      {"2024-13-01T00:00:00Z", R"(parsing time "2024-13-01T00:00:00Z": month out of range)"},
      {"2024-00-01T00:00:00Z", R"(parsing time "2024-00-01T00:00:00Z": month out of range)"},
      {"2023-02-29T00:00:00Z", R"(parsing time "2023-02-29T00:00:00Z": day out of range)"},
      {"2024-04-31T00:00:00Z", R"(parsing time "2024-04-31T00:00:00Z": day out of range)"},
      {"2024-01-15T24:00:00Z", R"(parsing time "2024-01-15T24:00:00Z": hour out of range)"},
      {"2024-01-15T23:60:00Z", R"(parsing time "2024-01-15T23:60:00Z": minute out of range)"},
      {"2024-01-15T23:59:60Z", R"(parsing time "2024-01-15T23:59:60Z": second out of range)"},
      {"2024-01-15T10:30:00+25:00", R"(parsing time "2024-01-15T10:30:00+25:00": time zone offset hour out of range)"},
      {"2024-01-15T10:30:00Zjunk", R"(parsing time "2024-01-15T10:30:00Zjunk": extra text: "junk")"},
      {"\xc3\xa9", R"(parsing time "\xc3\xa9" as "2006-01-02T15:04:05Z07:00": cannot parse "\xc3\xa9" as "2006")"},
  };
  for (const auto& c : kCases) {
    const auto got = ParseRFC3339(c.in);
    ASSERT_FALSE(got.has_value()) << c.in;
    EXPECT_EQ(got.error().Text(), c.err);
  }
}

TEST(FullDateTest, ParsesAndFormats) {
  struct Case {
    const char* in;
    int64_t seconds;
  };
  const Case kCases[] = {{"2024-02-29", 1709164800},
                         {"2024-01-15", 1705276800},
                         {"0000-01-01", -62167219200},
                         {"9999-12-31", 253402214400}};
  for (const auto& c : kCases) {
    const auto got = ParseFullDate(c.in);
    ASSERT_TRUE(got.has_value()) << c.in << ": " << got.error().Text();
    EXPECT_EQ(got->seconds, c.seconds) << c.in;
    EXPECT_EQ(got->nanos, 0);
    EXPECT_EQ(got->offsetSeconds, 0);
    EXPECT_EQ(FormatFullDate(*got), c.in);
  }
  // The date is the one in the value's own offset.
  EXPECT_EQ(FormatFullDate(DateTime{1705276800 - 3600, 0, 3600}), "2024-01-15");
  EXPECT_EQ(FormatFullDate(DateTime{1705276800, 0, -3600}), "2024-01-14");
}

TEST(FullDateTest, Rejects) {
  struct Case {
    const char* in;
    const char* err;
  };
  const Case kCases[] = {
      {"2023-02-29", R"(parsing time "2023-02-29": day out of range)"},
      {"2024-04-31", R"(parsing time "2024-04-31": day out of range)"},
      {"2024-01-00", R"(parsing time "2024-01-00": day out of range)"},
      {"2024-13-01", R"(parsing time "2024-13-01": month out of range)"},
      {"2024-1-05", R"(parsing time "2024-1-05" as "2006-01-02": cannot parse "1-05" as "01")"},
      {"2024-01-5", R"(parsing time "2024-01-5" as "2006-01-02": cannot parse "5" as "02")"},
      {"24-01-05", R"(parsing time "24-01-05" as "2006-01-02": cannot parse "24-01-05" as "2006")"},
      {"2024/01/05", R"(parsing time "2024/01/05" as "2006-01-02": cannot parse "/01/05" as "-")"},
      {"2024-01-05T00:00:00Z", R"(parsing time "2024-01-05T00:00:00Z": extra text: "T00:00:00Z")"},
      {"2024-01-05 ", R"(parsing time "2024-01-05 ": extra text: " ")"},
      {"", R"(parsing time "" as "2006-01-02": cannot parse "" as "2006")"},
  };
  for (const auto& c : kCases) {
    const auto got = ParseFullDate(c.in);
    ASSERT_FALSE(got.has_value()) << c.in;
    EXPECT_EQ(got.error().Text(), c.err);
  }
}

TEST(DurationTest, String) {
  struct Case {
    int64_t nanos;
    const char* want;
  };
  const Case kCases[] = {
      {0, "0s"},
      {1, "1ns"},
      {999, "999ns"},
      {1000, "1\u00b5s"},  // the micro sign U+00B5
      {1500, "1.5\u00b5s"},
      {500 * Duration::kMillisecond, "500ms"},
      {1500000, "1.5ms"},
      {Duration::kSecond, "1s"},
      {1500 * Duration::kMillisecond, "1.5s"},
      {90 * Duration::kSecond, "1m30s"},
      {2 * Duration::kHour, "2h0m0s"},
      {3723004005006, "1h2m3.004005006s"},
      {-1500 * Duration::kMillisecond, "-1.5s"},
      {-1, "-1ns"},
      {std::numeric_limits<int64_t>::max(), "2562047h47m16.854775807s"},
      {std::numeric_limits<int64_t>::min(), "-2562047h47m16.854775808s"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Duration{c.nanos}.String(), c.want) << c.nanos;
}

TEST(DurationTest, Parse) {
  struct Case {
    const char* in;
    int64_t want;
    const char* err;  // nullptr: success
  };
  const Case kCases[] = {
      {"0", 0, nullptr},
      {"-0", 0, nullptr},
      {"300ms", 300 * Duration::kMillisecond, nullptr},
      {"1.5h", 90 * Duration::kMinute, nullptr},
      {"2h45m", 165 * Duration::kMinute, nullptr},
      {"-1.5s", -1500 * Duration::kMillisecond, nullptr},
      {"+5s", 5 * Duration::kSecond, nullptr},
      {"1h1h", 2 * Duration::kHour, nullptr},
      {".5s", 500 * Duration::kMillisecond, nullptr},
      {"1.s", Duration::kSecond, nullptr},
      {"10ns", 10, nullptr},
      {"1us", 1000, nullptr},
      {"1\u00b5s", 1000, nullptr},  // micro sign
      {"1\u03bcs", 1000, nullptr},  // Greek mu
      {"1.0000000000000000000001s", Duration::kSecond, nullptr},
      {"9223372036854775807ns", std::numeric_limits<int64_t>::max(), nullptr},
      {"-9223372036854775808ns", std::numeric_limits<int64_t>::min(), nullptr},
      {"9223372036854775808ns", 0, R"(time: invalid duration "9223372036854775808ns")"},
      {"2562047h47m16.854775808s", 0, R"(time: invalid duration "2562047h47m16.854775808s")"},
      {"x", 0, R"(time: invalid duration "x")"},
      {"", 0, R"(time: invalid duration "")"},
      {"-", 0, R"(time: invalid duration "-")"},
      {".s", 0, R"(time: invalid duration ".s")"},
      {"s", 0, R"(time: invalid duration "s")"},
      {"1", 0, R"(time: missing unit in duration "1")"},
      {"1h30", 0, R"(time: missing unit in duration "1h30")"},
      {"1y", 0, R"(time: unknown unit "y" in duration "1y")"},
      {"1 s", 0, R"(time: unknown unit " s" in duration "1 s")"},
      {"1S", 0, R"(time: unknown unit "S" in duration "1S")"},
      {"1\xc3\xa9", 0, R"(time: unknown unit "\xc3\xa9" in duration "1\xc3\xa9")"},
  };
  for (const auto& c : kCases) {
    const auto got = ParseDuration(c.in);
    if (c.err == nullptr) {
      ASSERT_TRUE(got.has_value()) << c.in << ": " << got.error().Text();
      EXPECT_EQ(got->nanos, c.want) << c.in;
    } else {
      ASSERT_FALSE(got.has_value()) << c.in;
      EXPECT_EQ(got.error().Text(), c.err);
    }
  }
}

TEST(DurationTest, StringParsesBack) {
  const int64_t kValues[] = {0,
                             1,
                             1500,
                             1500000,
                             90 * Duration::kSecond,
                             3723004005006,
                             -7 * Duration::kHour,
                             std::numeric_limits<int64_t>::min()};
  for (const int64_t v : kValues) {
    const auto back = ParseDuration(Duration{v}.String());
    ASSERT_TRUE(back.has_value()) << Duration{v}.String();
    EXPECT_EQ(back->nanos, v);
  }
}

}  // namespace
}  // namespace vorn
