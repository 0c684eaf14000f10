// Byte sizes as the help texts write them.
#include "base/bytesize.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

TEST(ByteSizeTest, ReadsCountsAndBinaryUnits) {
  struct Case {
    std::string_view text;
    uint64_t want;
  };
  // The largest row is 2^63 - 1, and the refusal test below takes one more. "64kib" shows that a
  // unit's letter case does not matter, and " 7 " that blanks around the number are dropped.
  const Case kCases[] = {
      {"65536", 65536},         {"1MiB", 1u << 20},   {"1 MiB", 1u << 20},       {"64KiB", 64u << 10},
      {"64kib", 64u << 10},     {"2GiB", 2ull << 30}, {"1TiB", 1ull << 40},      {"512B", 512},
      {" 7 ", 7},               {"0", 0},             {"9223372036854775807", 9223372036854775807ull},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.text));
    auto got = ParseByteSize(c.text);
    ASSERT_TRUE(got) << got.error().Text();
    EXPECT_EQ(*got, c.want);
  }
}

TEST(ByteSizeTest, RefusesWhatIsNoSizeWithoutQuotingIt) {
  // Two rows reach 2^63 by different routes: 9223372036854775808 in its digits alone, 8388608TiB
  // only once the count is multiplied by its unit (2^23 * 2^40).
  for (std::string_view text : {"", "MiB", "1.5MiB", "1MB", "-1", "1 MiB x", "0x10", "9223372036854775808",
                                "8388608TiB", "1e6"}) {
    SCOPED_TRACE(std::string(text));
    auto got = ParseByteSize(text);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().Text().find("strconv"), std::string::npos);
    EXPECT_EQ(got.error().Text().find('"'), std::string::npos) << got.error().Text();
  }
}

}  // namespace
}  // namespace vorn
