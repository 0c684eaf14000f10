// Display widths, cutting, padding and wrapping with wide and combining characters and styling
// escapes in the text.
#include "tui/text.h"

#include <gtest/gtest.h>

namespace vorn::tui {
namespace {

TEST(TextTest, Width) {
  struct Case {
    const char* name;
    std::string text;
    int width;
  };
  const Case kCases[] = {
      {"ascii", "abc", 3},
      {"empty", "", 0},
      {"wide", "日本", 4},
      {"combining mark", "e\xCC\x81", 1},
      {"emoji", "\xF0\x9F\x91\x8D", 2},
      {"sgr ignored", "\x1b[1;38;2;1;2;3mab\x1b[0m", 2},
      {"osc hyperlink ignored", "\x1b]8;;http://x\x1b\\link\x1b]8;;\x1b\\", 4},
      {"widest line", "ab\ncdef\ng", 4},
      {"box drawing", "┃─", 2},
      {"invalid byte counts as replacement", "a\xFF", 2},
      {"control characters", "a\tb\r", 2},
  };
  for (const auto& c : kCases) EXPECT_EQ(Width(c.text), c.width) << c.name;
}

TEST(TextTest, CutToWidth) {
  struct Case {
    const char* name;
    std::string text;
    int width;
    std::string tail;
    std::string want;
  };
  const Case kCases[] = {
      {"fits unchanged", "abc", 3, "...", "abc"},
      {"ten letters to 8", "abcdefghij", 8, "...", "abcde..."},
      {"tail does not fit", "abcdefghij", 3, "...", "abc"},
      {"width 4 keeps one", "abcdefghij", 4, "...", "a..."},
      {"zero width", "abcdefghij", 0, "...", ""},
      {"negative width", "abc", -1, "", ""},
      {"no tail", "abcdef", 2, "", "ab"},
      {"wide char does not fit half", "日本語", 3, "", "日"},
      {"wide with tail", "日本語", 5, "...", "日..."},
      {"combining mark stays with its letter", "e\xCC\x81xyz", 2, "", "e\xCC\x81x"},
      {"styles still close", "\x1b[1mabcdef\x1b[0m", 4, "…", "\x1b[1mabc…\x1b[0m"},
      {"styled text that fits", "\x1b[1mab\x1b[0m", 2, "...", "\x1b[1mab\x1b[0m"},
  };
  for (const auto& c : kCases) EXPECT_EQ(CutToWidth(c.text, c.width, c.tail), c.want) << c.name;
}

TEST(TextTest, PadToWidth) {
  struct Case {
    std::string text;
    int width;
    std::string want;
  };
  const Case kCases[] = {
      {"ab", 4, "ab  "},
      {"日", 4, "日  "},
      {"abcdef", 3, "abcdef"},
      {"\x1b[1mab\x1b[0m", 3, "\x1b[1mab\x1b[0m "},
  };
  for (const auto& c : kCases) EXPECT_EQ(PadToWidth(c.text, c.width), c.want) << c.text;
}

TEST(TextTest, Wrap) {
  struct Case {
    const char* name;
    std::string text;
    int width;
    std::string want;
  };
  const Case kCases[] = {
      {"at spaces", "the quick brown fox", 10, "the quick\nbrown fox"},
      {"long word broken", "abcdefghij", 4, "abcd\nefgh\nij"},
      {"lines kept", "a\n\nb", 5, "a\n\nb"},
      {"fits", "short", 10, "short"},
      {"no width", "the quick brown fox", 0, "the quick brown fox"},
      {"wide characters", "日本語 日本", 6, "日本語\n日本"},
      {"escapes ride along", "\x1b[1mbold\x1b[0m word", 5, "\x1b[1mbold\x1b[0m\nword"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Wrap(c.text, c.width), c.want) << c.name;
}

TEST(TextTest, RunesRoundTrip) {
  struct Case {
    std::string text;
    std::u32string runes;
  };
  const Case kCases[] = {
      {"a", U"a"},
      {"é日\xF0\x9F\x91\x8D", U"é日\U0001F44D"},
      {"\xFF", U"\uFFFD"},
      {"\xE6\x97", U"\uFFFD\uFFFD"},            // truncated sequence
      {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
  };
  for (const auto& c : kCases) EXPECT_EQ(ToRunes(c.text), c.runes) << c.text;
  EXPECT_EQ(FromRunes(U"é日"), "é日");
}

TEST(TextTest, CleanPaste) {
  struct Case {
    const char* name;
    std::string text;
    std::u32string oneLine;
    std::u32string lines;
  };
  const Case kCases[] = {
      {"plain text stays", "agents get", U"agents get", U"agents get"},
      {"a trailing line break", "list\n", U"list", U"list\n"},
      {"line breaks at the end, also behind a sequence", "list\r\n\n\x1b[0m", U"list", U"list\n\n"},
      {"a line break at the start", "\nlist", U" list", U"\nlist"},
      {"CR LF and a lone CR", "a\r\nb\rc", U"a b c", U"a\nb\nc"},
      {"a tab is a space", "a\tb", U"a b", U"a b"},
      {"CSI and C1 CSI go whole", "ab \x1b[31m cd \u009b2J ef", U"ab  cd  ef", U"ab  cd  ef"},
      {"CSI with private parameters and intermediates", "a\x1b[?2004hb\x1b[1 qc\x1b[201~d", U"abcd", U"abcd"},
      {"OSC ended by BEL, by ESC \\ and by ST",
       "\x1b]0;t\x07"
       "a\x1b]8;;http://x\x1b\\b\u009d52;c;d\u009cc",
       U"abc", U"abc"},
      {"DCS, SOS, PM and APC strings", "\x1bPq#0;2\x1b\\a\u0090$q\u009cb\x1bXs\x1b\\c\x1b^p\x1b\\d\x1b_a\u009ce",
       U"abcde", U"abcde"},
      {"an unterminated control string runs to the end", "ab\x1b]0;title\nrest", U"ab", U"ab"},
      {"CAN cancels a control string",
       "a\x1b]0;t\x18"
       "b",
       U"ab", U"ab"},
      {"an ESC inside a string starts a sequence of its own", "a\x1b]0;t\x1b[2Jb", U"ab", U"ab"},
      {"a line break inside a CSI ends it", "a\x1b[3\n1mb", U"a 1mb", U"a\n1mb"},
      {"other escapes with their intermediates",
       "a\x1b(Bb\x1b"
       "7c\x1b"
       "cd\x1b#8e",
       U"abcde", U"abcde"},
      {"an ESC at the end, and ESC ESC", "a\x1b\x1b[1mb\x1b", U"ab", U"ab"},
      {"NUL, DEL and backspace", std::string("a\0b\x7f\bc", 6), U"abc", U"abc"},
      {"other C1 controls", "a\u0085b\u0084c", U"abc", U"abc"},
      {"printable text past C1", "\u00a0é日", U"\u00a0é日", U"\u00a0é日"},
      {"text after a sequence keeps its characters", "\x1b[1m日本\x1b[0m", U"日本", U"日本"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(CleanPaste(c.text, false), c.oneLine) << c.name;
    EXPECT_EQ(CleanPaste(c.text, true), c.lines) << c.name;
  }
}

TEST(TextTest, EscapeLength) {
  const std::string_view kText = "\x1b[1;31mred\x1b[0m \x1b]0;title\x07x";
  struct Case {
    size_t pos;
    size_t want;
  };
  const Case kCases[] = {{0, 7}, {10, 4}, {15, 10}};  // CSI, CSI, OSC ended by BEL
  for (const auto& c : kCases) EXPECT_EQ(EscapeLength(kText, c.pos), c.want) << c.pos;
}

}  // namespace
}  // namespace vorn::tui
