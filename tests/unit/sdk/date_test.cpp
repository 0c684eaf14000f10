// The calendar-date type: reading with greedy quote stripping, the zero date on failure, text
// and JSON forms, and the value-tree conversion.
#include "sdk/types/date.h"

#include <gtest/gtest.h>

#include "base/timeval.h"

namespace vorn::sdk::types {
namespace {

DateTime Midnight(int64_t year, int month, int day) { return FromCivil(year, month, day, 0, 0, 0, 0, 0); }

TEST(DateTest, UnmarshalJSON) {
  struct Case {
    std::string_view input;
    std::optional<DateTime> want;  // none: rejected
  };
  const Case kCases[] = {
      {R"("2024-02-29")", Midnight(2024, 2, 29)},
      {R"("2024-01-15")", Midnight(2024, 1, 15)},
      {R"(2024-01-05)", Midnight(2024, 1, 5)},
      {R"(""2024-01-05"")", Midnight(2024, 1, 5)},
      {R"("2024-01-05)", Midnight(2024, 1, 5)},
      {R"("2023-02-29")", std::nullopt},
      {R"("2024-13-01")", std::nullopt},
      {R"("2024-00-10")", std::nullopt},
      {R"("2024-04-31")", std::nullopt},
      {R"("2024-1-05")", std::nullopt},
      {R"("2024-01-05T00:00:00Z")", std::nullopt},
      {R"("2024-01-05 ")", std::nullopt},
      {R"("2024-"01-05")", std::nullopt},      // inner quotes are kept
      {R"("2024\u002d01-05")", std::nullopt},  // and nothing is unescaped
      {"null", std::nullopt},
      {R"("")", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : kCases) {
    Date d(Midnight(1999, 12, 31));
    Result<void> r = d.UnmarshalJSON(c.input);
    if (c.want) {
      ASSERT_TRUE(r) << c.input << ": " << r.error().Text();
      EXPECT_EQ(d.GetTime(), *c.want) << c.input;
    } else {
      ASSERT_FALSE(r) << c.input;
      EXPECT_EQ(d, Date()) << c.input;
      EXPECT_TRUE(d.GetTime().IsZero()) << c.input;
    }
  }
}

TEST(DateTest, FailureCarriesTheParserErrorUnchanged) {
  Date d;
  Result<void> r = d.UnmarshalJSON(R"(""2024-13-01"")");
  ASSERT_FALSE(r);
  Result<DateTime> direct = ParseFullDate("2024-13-01");
  ASSERT_FALSE(direct);
  EXPECT_EQ(r.error().Text(), direct.error().Text());
  EXPECT_FALSE(r.error().Text().empty());
}

TEST(DateTest, TextAndJSONForms) {
  struct Case {
    Date date;
    std::string text;
  };
  const Case kCases[] = {
      {Date(), "0001-01-01"},
      {Date(Midnight(2024, 1, 15)), "2024-01-15"},
      {Date(Midnight(987, 3, 4)), "0987-03-04"},
      // The day is taken in the held value's own offset, not in UTC.
      {Date(FromCivil(2024, 1, 16, 0, 30, 0, 0, 2 * 3600)), "2024-01-16"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.date.String(), c.text);
    EXPECT_EQ(c.date.MarshalJSON(), "\"" + c.text + "\"");
  }
}

TEST(DateTest, RoundTrip) {
  for (std::string_view json : {R"("2024-02-29")", R"("0001-01-01")", R"("9999-12-31")"}) {
    Date d;
    ASSERT_TRUE(d.UnmarshalJSON(json)) << json;
    EXPECT_EQ(d.MarshalJSON(), json);
    EXPECT_EQ(d.GetTime().offsetSeconds, 0) << json;
  }
}

TEST(DateTest, ParseAndValueConversion) {
  auto parsed = Date::Parse("2024-02-29");
  ASSERT_TRUE(parsed);
  utils::Value v = parsed->ToValue();
  ASSERT_EQ(v.state(), utils::Value::State::Date);
  EXPECT_EQ(v.asDate(), Midnight(2024, 2, 29));
  EXPECT_EQ(DateFromValue(v), *parsed);
  EXPECT_EQ(DateFromValue(utils::Value::Text("2024-02-29")), Date());
  EXPECT_EQ(DateFromValue(utils::Value()), Date());
  EXPECT_FALSE(Date::Parse("\"2024-02-29\""));
}

}  // namespace
}  // namespace vorn::sdk::types
