// Styles: SGR per colour profile, colour reduction, blocks with padding, borders and width, and
// joining blocks.
#include "tui/style.h"

#include <gtest/gtest.h>

namespace vorn::tui {
namespace {

const Color kAccent = Color::Hex("#38BDF8");

TEST(StyleTest, RenderPerProfile) {
  struct Case {
    const char* name;
    Style style;
    ColorProfile profile;
    std::string want;
  };
  const Case kCases[] = {
      {"empty style leaves text alone", Style(), ColorProfile::kTrueColor, "hi"},
      {"true colour", Style().Foreground(kAccent).Bold(), ColorProfile::kTrueColor, "\x1b[1;38;2;56;189;248mhi\x1b[0m"},
      {"256 colours", Style().Foreground(kAccent), ColorProfile::kAnsi256, "\x1b[38;5;75mhi\x1b[0m"},
      {"16 colours", Style().Foreground(kAccent), ColorProfile::kAnsi16, "\x1b[36mhi\x1b[0m"},
      {"bright basic", Style().Foreground(Color::Ansi(9)), ColorProfile::kTrueColor, "\x1b[91mhi\x1b[0m"},
      {"palette index", Style().Foreground(Color::Ansi(75)), ColorProfile::kAnsi256, "\x1b[38;5;75mhi\x1b[0m"},
      {"palette index to 16", Style().Foreground(Color::Ansi(75)), ColorProfile::kAnsi16, "\x1b[94mhi\x1b[0m"},
      {"no colour keeps attributes", Style().Foreground(kAccent).Italic().Underline(), ColorProfile::kNoColor,
       "\x1b[3;4mhi\x1b[0m"},
      {"no colour and no attributes", Style().Foreground(kAccent), ColorProfile::kNoColor, "hi"},
      {"attributes", Style().Faint().Reverse(), ColorProfile::kTrueColor, "\x1b[2;7mhi\x1b[0m"},
      {"grey to 256 ramp", Style().Foreground(Color::Hex("#808080")), ColorProfile::kAnsi256,
       "\x1b[38;5;244mhi\x1b[0m"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.style.Render("hi", c.profile), c.want) << c.name;
}

TEST(StyleTest, HexColours) {
  struct Case {
    const char* hex;
    Color want;
  };
  const Case kCases[] = {
      {"#38BDF8", Color::Rgb(56, 189, 248)},
      {"#38bdf8", Color::Rgb(56, 189, 248)},
      {"#fff", Color::Rgb(255, 255, 255)},
      {"38BDF8", Color()},
      {"#GG0000", Color()},
      {"#12345", Color()},
      {"", Color()},
  };
  for (const auto& c : kCases) EXPECT_EQ(Color::Hex(c.hex), c.want) << c.hex;
}

TEST(StyleTest, ProfileFromEnv) {
  struct Case {
    const char* term;
    const char* colorterm;
    ColorProfile want;
  };
  const Case kCases[] = {
      {"xterm-256color", "truecolor", ColorProfile::kTrueColor},
      {"xterm", "24bit", ColorProfile::kTrueColor},
      {"xterm-256color", "", ColorProfile::kAnsi256},
      {"xterm", "", ColorProfile::kAnsi16},
      {"dumb", "", ColorProfile::kNoColor},
      {"", "", ColorProfile::kNoColor},
  };
  for (const auto& c : kCases) EXPECT_EQ(ProfileFromEnv(c.term, c.colorterm), c.want) << c.term << "/" << c.colorterm;
}

TEST(StyleTest, Blocks) {
  struct Case {
    const char* name;
    Style style;
    std::string text;
    std::string want;
  };
  const Case kCases[] = {
      {"left bar with padding pads to the widest line",
       Style().Border(ThickBorder(), false, false, false, true).PaddingLeft(1), "ab\ncde", "┃ ab \n┃ cde"},
      {"top rule at a fixed width",
       Style().Border(NormalBorder(), true, false, false, false).Padding(0, 1, 0, 1).Width(10), "abc",
       "──────────\n abc      "},
      {"full box", Style().Border(RoundedBorder(), true, true, true, true), "x", "╭─╮\n│x│\n╰─╯"},
      {"width wraps", Style().Width(5), "hello world", "hello\nworld"},
      {"width pads wide characters", Style().Width(5), "日本", "日本 "},
      {"hidden border keeps alignment", Style().Border(HiddenBorder(), false, false, false, true), "a", " a"},
      {"attributes on every line", Style().Bold(), "a\n\nb", "\x1b[1ma\x1b[0m\n\n\x1b[1mb\x1b[0m"},
      {"coloured border", Style().Border(ThickBorder(), false, false, false, true).BorderForeground(kAccent), "a",
       "\x1b[38;2;56;189;248m┃\x1b[0ma"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.style.Render(c.text, ColorProfile::kTrueColor), c.want) << c.name;
}

TEST(StyleTest, CarriedString) {
  Style cursor = Style().SetString("> ").Foreground(kAccent);
  EXPECT_EQ(cursor.Value(), "> ");
  SetColorProfile(ColorProfile::kAnsi16);
  EXPECT_EQ(cursor.String(), "\x1b[36m> \x1b[0m");
  SetColorProfile(ColorProfile::kTrueColor);
}

TEST(StyleTest, Join) {
  EXPECT_EQ(JoinHorizontal({"a\nbb", "c"}), "a c\nbb ");
  EXPECT_EQ(JoinHorizontal({"x", "日\n本"}), "x日\n 本");
  EXPECT_EQ(JoinVertical({"a", "bcd"}), "a  \nbcd");
}

}  // namespace
}  // namespace vorn::tui
