// The base form theme.
#include "tui/theme.h"

namespace vorn::tui {

Theme ThemeBase() {
  Theme t;
  t.groupTitle = Style().Bold();
  t.fieldSeparator = Style().SetString("\n\n");
  t.help = Style().Faint();

  FieldStyles& f = t.focused;
  f.base = Style().Border(ThickBorder(), false, false, false, true).PaddingLeft(1);
  f.errorIndicator = Style().SetString(" *");
  f.selectSelector = Style().SetString("> ");
  f.selectedPrefix = Style().SetString("[x] ");
  f.unselectedPrefix = Style().SetString("[ ] ");
  f.focusedButton = Style().Padding(0, 2, 0, 2).Foreground(Color::Ansi(0)).Background(Color::Ansi(7));
  f.blurredButton = Style().Padding(0, 2, 0, 2).Foreground(Color::Ansi(7)).Background(Color::Ansi(0));
  f.next = f.focusedButton;
  f.textInput.cursor = Style().Reverse();
  f.textInput.placeholder = Style().Faint();
  f.textInput.prompt = Style().SetString("> ");

  // Without the focus the bar gives way to blank space, so the text does not shift.
  t.blurred = f;
  t.blurred.base = Style().Border(HiddenBorder(), false, false, false, true).PaddingLeft(1);
  return t;
}

}  // namespace vorn::tui
