// The form theme element by element, the header styles and the width rule.
#include "interactive/theme.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace vorn::interactive {
namespace {

// Renders elements of the form theme to escape sequences and compares them byte for byte, so a
// changed colour, attribute or marker text fails with the element's name. Focused and blurred
// fields have a table of literals each, while elements the theme leaves alone are compared with a
// base theme built in the same test. The colour profile is passed to each render call instead of
// being taken from the terminal the tests run on. The width rule is checked through a process
// whose window size the test supplies.
constexpr auto kTrue = tui::ColorProfile::kTrueColor;

// Both strings are complete once the table is built, so the loops only compare them; element is
// the label printed on a failure.
struct Case {
  const char* element;
  std::string rendered;
  std::string want;
};

TEST(FormTheme, FocusedElements) {
  tui::Theme t = formTheme();
  const tui::FieldStyles& f = t.focused;
  // In the sequences 1 is bold, 3 italic, 38;2;r;g;b the foreground and 48;2;r;g;b the background,
  // so the title's 1;38;2;56;189;248 is bold in the accent colour. Markers such as the cursor and
  // the prefixes render their own Value(), which pins their text together with their colour. A
  // button comes out as three runs, because the padding on each side carries the background alone.
  const Case kCases[] = {
      {"frame", f.base.Render("x", kTrue), "\x1b[38;2;56;189;248m┃\x1b[0m x"},
      {"title", f.title.Render("T", kTrue), "\x1b[1;38;2;56;189;248mT\x1b[0m"},
      {"description", f.description.Render("D", kTrue), "\x1b[3;38;2;100;116;139mD\x1b[0m"},
      {"error marker", f.errorIndicator.Render(f.errorIndicator.Value(), kTrue), "\x1b[38;2;248;113;113m *\x1b[0m"},
      {"error message", f.errorMessage.Render("E", kTrue), "\x1b[38;2;248;113;113mE\x1b[0m"},
      {"select cursor", f.selectSelector.Render(f.selectSelector.Value(), kTrue), "\x1b[38;2;56;189;248m> \x1b[0m"},
      {"highlighted option", f.selectedOption.Render("o", kTrue), "\x1b[1;38;2;56;189;248mo\x1b[0m"},
      {"chosen prefix", f.selectedPrefix.Render(f.selectedPrefix.Value(), kTrue), "\x1b[1;38;2;74;222;128m✓ \x1b[0m"},
      {"unchosen prefix", f.unselectedPrefix.Render(f.unselectedPrefix.Value(), kTrue), "  "},
      {"focused button", f.focusedButton.Render("Yes", kTrue),
       "\x1b[48;2;56;189;248m  \x1b[0m\x1b[38;2;255;255;255;48;2;56;189;248mYes\x1b[0m\x1b[48;2;56;189;248m  \x1b[0m"},
      // The foreground stays the base theme's (palette entry 7).
      {"unfocused button", f.blurredButton.Render("No", kTrue),
       "\x1b[48;2;71;85;105m  \x1b[0m\x1b[37;48;2;71;85;105mNo\x1b[0m\x1b[48;2;71;85;105m  \x1b[0m"},
      {"next button", f.next.Render("Yes", kTrue), f.focusedButton.Render("Yes", kTrue)},
      // The base theme's reverse video stays under the accent colour.
      {"text cursor", f.textInput.cursor.Render("c", kTrue), "\x1b[7;38;2;56;189;248mc\x1b[0m"},
      {"placeholder", f.textInput.placeholder.Render("p", kTrue), "\x1b[2;3;38;2;71;85;105mp\x1b[0m"},
      {"input prompt", f.textInput.prompt.Render(f.textInput.prompt.Value(), kTrue), "\x1b[38;2;56;189;248m> \x1b[0m"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.rendered, c.want) << c.element;
}

TEST(FormTheme, BlurredElements) {
  tui::Theme t = formTheme();
  const tui::FieldStyles& b = t.blurred;
  // The frame keeps its bar but trades the accent 56;189;248 for 71;85;105, and title and
  // highlighted option lose their bold as well as the accent. The unchosen prefix is two plain
  // spaces, as in a focused field.
  const Case kCases[] = {
      {"frame", b.base.Render("x", kTrue), "\x1b[38;2;71;85;105m┃\x1b[0m x"},
      {"title", b.title.Render("T", kTrue), "\x1b[38;2;100;116;139mT\x1b[0m"},
      {"description", b.description.Render("D", kTrue), "\x1b[3;38;2;71;85;105mD\x1b[0m"},
      {"entered text", b.textInput.text.Render("t", kTrue), "\x1b[38;2;100;116;139mt\x1b[0m"},
      {"placeholder", b.textInput.placeholder.Render("p", kTrue), "\x1b[2;3;38;2;71;85;105mp\x1b[0m"},
      {"highlighted option", b.selectedOption.Render("o", kTrue), "\x1b[38;2;100;116;139mo\x1b[0m"},
      {"select cursor", b.selectSelector.Render(b.selectSelector.Value(), kTrue), "\x1b[38;2;100;116;139m> \x1b[0m"},
      {"chosen prefix", b.selectedPrefix.Render(b.selectedPrefix.Value(), kTrue), "\x1b[38;2;100;116;139m✓ \x1b[0m"},
      {"unchosen prefix", b.unselectedPrefix.Render(b.unselectedPrefix.Value(), kTrue), "  "},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.rendered, c.want) << c.element;
}

TEST(FormTheme, UnlistedElementsKeepTheBaseLook) {
  tui::Theme t = formTheme();
  tui::Theme base = tui::ThemeBase();
  // Styles are compared by what they produce. The sample has two lines, so a difference in the
  // handling of line breaks shows up too, and String() has to agree as well.
  auto same = [](const tui::Style& a, const tui::Style& b) {
    return a.Render("x\ny", kTrue) == b.Render("x\ny", kTrue) && a.String() == b.String();
  };
  // got and want are references into t and base, so both themes must outlive the loop below.
  const struct {
    const char* element;
    const tui::Style& got;
    const tui::Style& want;
  } kCases[] = {
      {"form", t.form, base.form},
      {"group", t.group, base.group},
      {"field separator", t.fieldSeparator, base.fieldSeparator},
      {"help", t.help, base.help},
      {"option", t.focused.option, base.focused.option},
      {"blurred option", t.blurred.option, base.blurred.option},
      {"group title", t.groupTitle, base.groupTitle},
      {"focused entered text", t.focused.textInput.text, base.focused.textInput.text},
      {"blurred text cursor", t.blurred.textInput.cursor, base.blurred.textInput.cursor},
  };
  for (const auto& c : kCases) EXPECT_TRUE(same(c.got, c.want)) << c.element;
}

TEST(FormTheme, HeaderStyles) {
  HeaderStyles h = CommandHeaderStyles();
  // The path looks like a focused field's title and the description like its description; the
  // count shares the description's colour without the italics.
  EXPECT_EQ(h.path.Render("p", kTrue), "\x1b[1;38;2;56;189;248mp\x1b[0m");
  EXPECT_EQ(h.description.Render("d", kTrue), "\x1b[3;38;2;100;116;139md\x1b[0m");
  EXPECT_EQ(h.count.Render("c", kTrue), "\x1b[38;2;100;116;139mc\x1b[0m");
}

// The width is the process's standard output's window, 80 where it has none.
TEST(FormWidth, TheWindowOfStandardOutputElseEighty) {
  struct Case {
    std::optional<WindowSize> size;
    int want;
  };
  const Case kCases[] = {{std::nullopt, 80}, {WindowSize{120, 40}, 120}, {WindowSize{33, 10}, 33}};
  for (const Case& c : kCases) {
    ProcessEnv process = DetachedProcess();
    const std::optional<WindowSize> size = c.size;
    // Only standard output reports a size. If the width were taken from another descriptor, the
    // 120 and 33 rows would come out as 80. The 33 row also shows that 80 is a fallback and not a
    // minimum.
    process.windowSize = [size](int fd) { return fd == STDOUT_FILENO ? size : std::nullopt; };
    EXPECT_EQ(formWidth(process), c.want);
  }
  // Here windowSize is left as the detached process has it, which must lead to the same fallback.
  EXPECT_EQ(formWidth(DetachedProcess()), 80);
}

}  // namespace
}  // namespace vorn::interactive
