// Random tokens: their length, their digits, and that two draws differ.
#include "base/random.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vorn {
namespace {

TEST(RandomBytes, GivesAsManyAsAsked) {
  for (size_t n : {0UL, 1UL, 16UL, 32UL, 300UL}) EXPECT_EQ(RandomBytes(n).size(), n) << n;
}

TEST(RandomHex, GivesTwoLowercaseHexDigitsPerByte) {
  for (size_t n : {0UL, 1UL, 8UL, 16UL}) {
    const std::string hex = RandomHex(n);
    EXPECT_EQ(hex.size(), 2 * n) << n;
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << hex;
  }
}

TEST(RandomHex, DrawsDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) seen.insert(RandomHex(8));
  EXPECT_EQ(seen.size(), 64U);
}

}  // namespace
}  // namespace vorn
