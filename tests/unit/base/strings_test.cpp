// The ASCII string helpers every layer shares: character classes, trimming, lower case and repetition.
#include "base/strings.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vorn {
namespace {

TEST(StringsTest, CharacterClasses) {
  struct Case {
    char c;
    bool digit;
    int hex;
    bool alnum;
    bool space;
  };
  const Case kCases[] = {
      {'0', true, 0, true, false},     {'9', true, 9, true, false},       {'/', false, -1, false, false},
      {':', false, -1, false, false},  {'a', false, 10, true, false},     {'F', false, 15, true, false},
      {'g', false, -1, true, false},   {'G', false, -1, true, false},     {'z', false, -1, true, false},
      {'@', false, -1, false, false},  {'[', false, -1, false, false},    {'`', false, -1, false, false},
      {' ', false, -1, false, true},   {'\t', false, -1, false, true},    {'\n', false, -1, false, true},
      {'\v', false, -1, false, true},  {'\f', false, -1, false, true},    {'\r', false, -1, false, true},
      {'\0', false, -1, false, false}, {'\x85', false, -1, false, false}, {'\xa0', false, -1, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.c)));
    EXPECT_EQ(IsDigit(c.c), c.digit);
    EXPECT_EQ(HexValue(c.c), c.hex);
    EXPECT_EQ(IsAlnum(c.c), c.alnum);
    EXPECT_EQ(IsSpaceASCII(c.c), c.space);
  }
}

TEST(StringsTest, Trim) {
  struct Case {
    std::string_view in;
    std::string_view both;
    std::string_view right;
  };
  const Case kCases[] = {
      {"", "", ""},
      {" \t\n\v\f\r", "", ""},
      {"  a b \n", "a b", "  a b"},
      {"\va\f", "a", "\va"},
      {"a\xc2\xa0", "a\xc2\xa0", "a\xc2\xa0"},  // a no-break space is not ASCII white space
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(TrimSpace(c.in), c.both) << c.in;
    EXPECT_EQ(TrimRightSpace(c.in), c.right) << c.in;
  }
}

TEST(StringsTest, LowerAndFold) {
  EXPECT_EQ(ToLowerASCII("Content-Type \xc3\x89"), "content-type \xc3\x89");
  EXPECT_TRUE(EqualFoldASCII("X-API-Key", "x-api-key"));
  EXPECT_FALSE(EqualFoldASCII("key", "keys"));
  EXPECT_FALSE(EqualFoldASCII("\xc3\x89", "\xc3\xa9"));  // only ASCII letters fold
  EXPECT_FALSE(EqualFoldASCII("[", "{"));                // 0x5B and 0x7B differ by the case bit but are no letters
}

TEST(StringsTest, Repeat) {
  EXPECT_EQ(Repeat("\xe2\x94\x80", 3), "\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80");
  EXPECT_EQ(Repeat("ab", 0), "");
  EXPECT_EQ(Repeat("ab", -2), "");
}

}  // namespace
}  // namespace vorn
