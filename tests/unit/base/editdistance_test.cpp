// The edit distance counted over bytes and over code points.
#include "base/editdistance.h"

#include <gtest/gtest.h>

#include <string_view>

namespace vorn {
namespace {

TEST(Levenshtein, BytesAndCodePoints) {
  struct Case {
    std::string_view a, b;
    size_t bytes, codePoints;
  };
  const Case kCases[] = {
      {"", "", 0, 0},
      {"", "abc", 3, 3},
      {"abc", "", 3, 3},
      {"same", "same", 0, 0},
      {"kitten", "sitting", 3, 3},
      {"flaw", "lawn", 2, 2},
      {"Get", "get", 1, 1},  // case counts: callers fold it first
      // One substituted code point is two bytes apart: "é" is C3 A9.
      {"h\u00e9llo", "hello", 2, 1},
      {"\u65e5\u672c", "\u65e5\u672c\u8a9e", 3, 1},
      {"", "\U0001F600", 4, 1},
      // Bytes that are no UTF-8 are each one U+FFFD: two different ones are the same code point.
      {"\xff", "\xfe", 1, 0},
      {"a\xff", "a\xef\xbf\xbd", 3, 0},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Levenshtein(c.a, c.b, TextUnit::kByte), c.bytes) << c.a << " / " << c.b;
    EXPECT_EQ(Levenshtein(c.a, c.b, TextUnit::kCodePoint), c.codePoints) << c.a << " / " << c.b;
    EXPECT_EQ(Levenshtein(c.b, c.a, TextUnit::kByte), c.bytes) << "swapped";
    EXPECT_EQ(Levenshtein(c.b, c.a, TextUnit::kCodePoint), c.codePoints) << "swapped";
  }
}

}  // namespace
}  // namespace vorn
