// The calendar-date type: reading its text form and the value-tree conversion.
#include "sdk/types/date.h"

#include <gtest/gtest.h>

#include "base/timeval.h"

namespace vorn::sdk::types {
namespace {

DateTime Midnight(int64_t year, int month, int day) { return FromCivil(year, month, day, 0, 0, 0, 0, 0); }

TEST(DateTest, ParseAndValueConversion) {
  auto parsed = Date::Parse("2024-02-29");
  ASSERT_TRUE(parsed);
  utils::Value v = parsed->ToValue();
  ASSERT_EQ(v.state(), utils::Value::State::Date);
  EXPECT_EQ(v.asDate(), Midnight(2024, 2, 29));
  EXPECT_FALSE(Date::Parse("\"2024-02-29\""));
}

}  // namespace
}  // namespace vorn::sdk::types
