// The form theme and width rule of the command line's forms.
#include "interactive/theme.h"

#include <unistd.h>

#include "tui/terminal.h"

namespace vorn::interactive {

namespace {

// Sets the colours and marks that forms are drawn with, and the width they get. The theme starts
// from the toolkit's base and is overridden field by field, first for the focused state, then for
// the blurred one, so a style not touched here keeps its base look. The width and the header
// styles are worked out apart from the theme, and nothing is kept between calls.
tui::Color Hex(std::string_view hex) { return tui::Color::Hex(hex); }

// Only the left bar of the heavy set, one column of padding before the content.
tui::Style LeftBar(const tui::Style& base, std::string_view color) {
  return base.Border(tui::ThickBorder(), false, false, false, true).BorderForeground(Hex(color)).PaddingLeft(1);
}

}  // namespace

tui::Theme formTheme() {
  tui::Theme t = tui::ThemeBase();

  // A reference, not a copy: the edits below land in the theme that is returned.
  tui::FieldStyles& f = t.focused;
  f.base = LeftBar(f.base, kAccentColor);
  f.title = f.title.Foreground(Hex(kAccentColor)).Bold();
  f.description = f.description.Foreground(Hex(kMutedColor)).Italic();
  f.errorIndicator = f.errorIndicator.Foreground(Hex(kErrorColor));
  f.errorMessage = f.errorMessage.Foreground(Hex(kErrorColor));
  f.selectSelector = f.selectSelector.Foreground(Hex(kAccentColor)).SetString("> ");
  f.selectedOption = f.selectedOption.Foreground(Hex(kAccentColor)).Bold();
  // Built from a fresh style, so nothing of the base mark carries over; both prefixes take two
  // columns, which keeps option texts aligned.
  f.selectedPrefix = tui::Style().Foreground(Hex(kCheckColor)).SetString("✓ ").Bold();
  f.unselectedPrefix = tui::Style().SetString("  ");
  f.focusedButton = f.focusedButton.Background(Hex(kAccentColor)).Foreground(Hex("#FFFFFF"));
  f.blurredButton = f.blurredButton.Background(Hex(kDimColor));
  // Copied only after the button has its colours; placed earlier, it would keep the base look.
  f.next = f.focusedButton;
  f.textInput.cursor = f.textInput.cursor.Foreground(Hex(kAccentColor));
  f.textInput.placeholder = f.textInput.placeholder.Foreground(Hex(kDimColor)).Italic();
  f.textInput.prompt = f.textInput.prompt.Foreground(Hex(kAccentColor));

  tui::FieldStyles& b = t.blurred;
  b.base = LeftBar(b.base, kDimColor);
  b.title = b.title.Foreground(Hex(kMutedColor));
  b.description = b.description.Foreground(Hex(kDimColor)).Italic();
  b.textInput.text = b.textInput.text.Foreground(Hex(kMutedColor));
  b.textInput.placeholder = b.textInput.placeholder.Foreground(Hex(kDimColor)).Italic();
  b.selectedOption = b.selectedOption.Foreground(Hex(kMutedColor));
  b.selectSelector = b.selectSelector.Foreground(Hex(kMutedColor));
  b.selectedPrefix = tui::Style().Foreground(Hex(kMutedColor)).SetString("✓ ");
  b.unselectedPrefix = tui::Style().SetString("  ");
  return t;
}

int formWidth(const ProcessEnv& process) {
  auto size = process.windowSize ? process.windowSize(STDOUT_FILENO) : std::nullopt;
  // Height counts too, though only width is returned: 120 columns by 0 rows is taken as unmeasured
  // and gives 80.
  if (!size || size->width <= 0 || size->height <= 0) return 80;
  return size->width;
}

HeaderStyles CommandHeaderStyles() {
  return HeaderStyles{
      .path = tui::Style().Foreground(Hex(kAccentColor)).Bold(),
      .description = tui::Style().Foreground(Hex(kMutedColor)).Italic(),
      .count = tui::Style().Foreground(Hex(kMutedColor)),
  };
}

}  // namespace vorn::interactive
