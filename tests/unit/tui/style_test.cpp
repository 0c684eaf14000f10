// Styles: SGR per colour profile, colour reduction, blocks with padding, borders and width, and
// joining blocks.
#include "tui/style.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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
      {"palette index to 16", Style().Foreground(Color::Ansi(160)), ColorProfile::kAnsi16, "\x1b[31mhi\x1b[0m"},
      {"no colour keeps attributes", Style().Foreground(kAccent).Italic().Underline(), ColorProfile::kNoColor,
       "\x1b[3;4mhi\x1b[0m"},
      {"no colour and no attributes", Style().Foreground(kAccent), ColorProfile::kNoColor, "hi"},
      {"attributes", Style().Faint().Reverse(), ColorProfile::kTrueColor, "\x1b[2;7mhi\x1b[0m"},
      {"grey to 256 ramp", Style().Foreground(Color::Hex("#808080")), ColorProfile::kAnsi256,
       "\x1b[38;5;244mhi\x1b[0m"},
      // The nearest basic colour as it looks: the error red stays red and the chosen mark's green stays green
      // (their channels are closer to grey and cyan), the muted tones become the bright black.
      {"light red to 16", Style().Foreground(Color::Hex("#F87171")), ColorProfile::kAnsi16, "\x1b[31mhi\x1b[0m"},
      {"light green to 16", Style().Foreground(Color::Hex("#4ADE80")), ColorProfile::kAnsi16, "\x1b[32mhi\x1b[0m"},
      {"muted to 16", Style().Foreground(Color::Hex("#64748B")), ColorProfile::kAnsi16, "\x1b[90mhi\x1b[0m"},
      {"button background to 16", Style().Background(kAccent).Foreground(Color::Hex("#FFFFFF")), ColorProfile::kAnsi16,
       "\x1b[97;46mhi\x1b[0m"},
      {"button background to 256", Style().Background(Color::Hex("#475569")), ColorProfile::kAnsi256,
       "\x1b[48;5;240mhi\x1b[0m"},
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

TEST(StyleTest, ProfileFromTerminal) {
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
      {"dumb", "truecolor", ColorProfile::kNoColor},
      {"", "", ColorProfile::kNoColor},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(ProfileFromTerminal(c.term, c.colorterm), c.want) << c.term << "/" << c.colorterm;
}

// The variables given; nullptr leaves a variable unset.
TEST(StyleTest, DetectColorProfile) {
  struct Case {
    const char* noColor;
    const char* term;
    const char* colorterm;
    ColorProfile want;
  };
  const Case kCases[] = {
      {nullptr, "xterm-256color", nullptr, ColorProfile::kAnsi256},
      {nullptr, "xterm-256color", "truecolor", ColorProfile::kTrueColor},
      {nullptr, "screen-256color", "24bit", ColorProfile::kTrueColor},
      {nullptr, "xterm", nullptr, ColorProfile::kAnsi16},
      {nullptr, "linux", nullptr, ColorProfile::kAnsi16},
      {nullptr, "xterm", "yes", ColorProfile::kAnsi16},
      {nullptr, "dumb", nullptr, ColorProfile::kNoColor},
      {nullptr, nullptr, nullptr, ColorProfile::kNoColor},
      {"", "xterm-256color", "truecolor", ColorProfile::kNoColor},
      {"1", "xterm", nullptr, ColorProfile::kNoColor},
  };
  const char* names[] = {"NO_COLOR", "TERM", "COLORTERM"};
  for (const auto& c : kCases) {
    const char* values[] = {c.noColor, c.term, c.colorterm};
    Variables vars;
    for (int i = 0; i < 3; ++i) {
      if (values[i] != nullptr) vars.Set(names[i], values[i]);
    }
    EXPECT_EQ(DetectColorProfile(vars), c.want)
        << (c.noColor ? c.noColor : "-") << "/" << (c.term ? c.term : "-") << "/" << (c.colorterm ? c.colorterm : "-");
  }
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
      {"full box", Style().Border(BorderSet{"─", "─", "│", "│", "╭", "╮", "╰", "╯"}, true, true, true, true), "x",
       "╭─╮\n│x│\n╰─╯"},
      {"width wraps", Style().Width(5), "hello world", "hello\nworld"},
      {"width pads wide characters", Style().Width(5), "日本", "日本 "},
      {"hidden border keeps alignment", Style().Border(HiddenBorder(), false, false, false, true), "a", " a"},
      {"attributes on every line", Style().Bold(), "a\n\nb", "\x1b[1ma\x1b[0m\n\n\x1b[1mb\x1b[0m"},
      {"coloured border", Style().Border(ThickBorder(), false, false, false, true).BorderForeground(kAccent), "a",
       "\x1b[38;2;56;189;248m┃\x1b[0ma"},
      {"a styled text wrapped by the frame keeps its style on each line, the border none of it",
       Style().Border(ThickBorder(), false, false, false, true).BorderForeground(kAccent).Width(4),
       "\x1b[1mab cd\x1b[0m e",
       "\x1b[38;2;56;189;248m┃\x1b[0m\x1b[1mab\x1b[0m \n\x1b[38;2;56;189;248m┃\x1b[0m\x1b[1mcd\x1b[0m \n"
       "\x1b[38;2;56;189;248m┃\x1b[0me  "},
      {"a style opened again on the next line starts from the last reset", Style().Width(2),
       "\x1b[1m\x1b[0;3ma b\x1b[0m", "\x1b[1m\x1b[0;3ma\x1b[0m \n\x1b[0;3mb\x1b[0m "},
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

}  // namespace
}  // namespace vorn::tui
