// UTF-8 decoding by Go's rules and the printable-rune test.
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vorn::utf8 {
namespace {

TEST(Utf8Test, Decode) {
  struct Case {
    std::string_view in;
    char32_t rune;
    size_t size;
  };
  const Case kCases[] = {
      {"A", U'A', 1},
      {"\u00e9", 0xE9, 2},
      {"\u20ac", 0x20AC, 3},
      {"\U0001F600", 0x1F600, 4},
      {"\ufffd", kRuneError, 3},            // a real U+FFFD
      {"\xff", kRuneError, 1},              // never a lead byte
      {"\x80", kRuneError, 1},              // lone continuation
      {"\xc0\x80", kRuneError, 1},          // overlong NUL
      {"\xe0\x80\x80", kRuneError, 1},      // overlong
      {"\xed\xa0\x80", kRuneError, 1},      // surrogate U+D800
      {"\xf4\x90\x80\x80", kRuneError, 1},  // above U+10FFFF
      {"\xe2\x82", kRuneError, 1},          // truncated
  };
  for (const auto& c : kCases) {
    const DecodedRune r = Decode(c.in);
    EXPECT_EQ(r.rune, c.rune);
    EXPECT_EQ(r.size, c.size);
  }
  EXPECT_FALSE(IsInvalid(Decode("\ufffd")));
  EXPECT_TRUE(IsInvalid(Decode("\xff")));
  EXPECT_EQ(RuneCount("a\u00e9\xff\U0001F600"), 4u);
  EXPECT_TRUE(Valid("a\u00e9\U0001F600"));
  EXPECT_FALSE(Valid("a\xed\xa0\x80"));
}

TEST(Utf8Test, AppendRune) {
  struct Case {
    char32_t rune;
    std::string_view want;
  };
  const Case kCases[] = {{U'A', "A"},        {0xE9, "\u00e9"},    {0x20AC, "\u20ac"}, {0x1F600, "\U0001F600"},
                         {0xD800, "\ufffd"}, {0x110000, "\ufffd"}};
  for (const auto& c : kCases) {
    std::string out;
    AppendRune(out, c.rune);
    EXPECT_EQ(out, c.want);
  }
}

TEST(Utf8Test, PadRunes) {
  struct Case {
    std::string_view in;
    size_t n;
    std::string want;
  };
  const Case kCases[] = {
      {"ab", 4, "ab  "},
      {"\u00e9t\u00e9", 4, "\u00e9t\u00e9 "},  // runes, not bytes
      {"\xff\x80", 3, "\xff\x80 "},            // each invalid byte is one rune, as RuneCount counts
      {"abcd", 2, "abcd"},                     // never cut
      {"", 0, ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(PadRunes(c.in, c.n), c.want) << c.in;
}

TEST(Utf8Test, ToLowerRunes) {
  struct Case {
    std::string_view in;
    std::string_view want;
  };
  const Case kCases[] = {
      {"", ""},
      {"MiXeD_Case-1", "mixed_case-1"},
      {"\u00c9T\u00c9", "\u00e9t\u00e9"},
      {"\u0394\u0399\u0391", "\u03b4\u03b9\u03b1"},
      {"\u65e5\u672c", "\u65e5\u672c"},
      {"A\xffZ", "a\ufffdz"},  // an invalid byte is one U+FFFD
  };
  for (const auto& c : kCases) EXPECT_EQ(ToLowerRunes(c.in), c.want) << c.in;
}

TEST(Utf8Test, IsPrint) {
  struct Case {
    char32_t rune;
    bool want;
  };
  const Case kCases[] = {
      {U' ', true},   {U'~', true},    {0x7F, false},    {0x00, false},   {0xA0, false},     {0xA1, true},
      {0xAD, false},  {0xE9, true},    {0x2028, false},  {0x200B, false}, {0x263A, true},    {0xFEFF, false},
      {0xFFFD, true}, {0x1F600, true}, {0xE0001, false}, {0xE000, false}, {0x10FFFF, false}, {0x3000, false},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsPrint(c.rune), c.want) << std::hex << static_cast<uint32_t>(c.rune);
}

TEST(Utf8Test, IsSpace) {
  struct Case {
    char32_t rune;
    bool want;
  };
  // The edges of each range, and the near misses: the zero-width space and the BOM are not white space.
  const Case kCases[] = {
      {0x08, false},  {U'\t', true},   {0x0D, true},     {0x0E, false},  {U' ', true},    {U'a', false},
      {0x84, false},  {0x85, true},    {0xA0, true},     {0x1680, true}, {0x1FFF, false}, {0x2000, true},
      {0x200A, true}, {0x200B, false}, {0x2028, true},   {0x2029, true}, {0x202F, true},  {0x205F, true},
      {0x3000, true}, {0xFEFF, false}, {0x1F600, false},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsSpace(c.rune), c.want) << std::hex << static_cast<uint32_t>(c.rune);
}

TEST(Utf8Test, EscapeControls) {
  struct Case {
    std::string in;
    std::string want;
    std::string json;  // as JSON text shows it; the same as want when empty
  };
  const Case kCases[] = {
      {"plain text, tab\tand newline\n", "plain text, tab\tand newline\n"},
      {"caf\xc3\xa9 \xe2\x98\xba", "caf\xc3\xa9 \xe2\x98\xba"},
      {"\x1b]0;owned\x07title", "\\x1b]0;owned\\atitle", "\\u001b]0;owned\\u0007title"},
      {"red \x1b[31mX\x1b[0m", "red \\x1b[31mX\\x1b[0m", "red \\u001b[31mX\\u001b[0m"},
      {"over\rwrite", "over\\rwrite", "over\\u000dwrite"},
      {std::string("nul\0byte", 8), "nul\\x00byte", "nul\\u0000byte"},
      {"\b\f\v\x01\x7f", "\\b\\f\\v\\x01\\x7f", "\\u0008\\u000c\\u000b\\u0001\\u007f"},
      {"\"del\x7f\"", "\"del\\x7f\"", "\"del\\u007f\""},
      {"c1 csi \xc2\x9b"
       "2J next \xc2\x85 nbsp \xc2\xa0",
       "c1 csi \\u009b2J next \\u0085 nbsp \xc2\xa0"},
      {"bad \xff\x9b utf8", "bad \\xff\\x9b utf8"},
      // The controls that reorder what is read: embeddings and overrides (U+202A-U+202E), isolates (U+2066-U+2069).
      {"file\xe2\x80\xaetxt.exe", "file\\u202etxt.exe"},
      {"\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad", "\\u202a\\u202b\\u202c\\u202d"},
      {"\xe2\x81\xa6" "a\xe2\x81\xa7" "b\xe2\x81\xa8" "c\xe2\x81\xa9", "\\u2066a\\u2067b\\u2068c\\u2069"},
      // Their neighbours are text: the marks U+200E/U+200F, U+2029, U+202F, U+2065, U+206A.
      {"\xe2\x80\x8e\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa",
       "\xe2\x80\x8e\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa"},
      {"", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(EscapeControls(c.in), c.want) << c.in;
    EXPECT_EQ(EscapeControlsInJSON(c.in), c.json.empty() ? c.want : c.json) << c.in;
  }
}

}  // namespace
}  // namespace vorn::utf8
