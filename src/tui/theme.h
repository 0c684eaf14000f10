// The look of forms: one style per element, for the field that has the focus and for the
// others. A theme is a plain value: start from ThemeBase() and change the elements you need.
#pragma once

#include "tui/style.h"

namespace vorn::tui {

struct TextInputStyles {
  Style cursor;       // the cell under the text cursor
  Style placeholder;  // shown while the value is empty
  Style prompt;       // its string is drawn before the text ("> ")
  Style text;         // the entered text
};

struct FieldStyles {
  Style base;  // the field's frame: border, padding
  Style title;
  Style description;
  Style errorIndicator;  // its string follows the title while a check fails (" *")
  Style errorMessage;
  Style selectSelector;  // its string marks the highlighted option ("> ")
  Style option;          // an option that is not highlighted
  Style selectedOption;  // the highlighted option
  // Marks of chosen and unchosen entries in lists where several may be chosen; their strings
  // are drawn before the entry.
  Style selectedPrefix;
  Style unselectedPrefix;
  Style focusedButton;  // the chosen answer of a confirm field
  Style blurredButton;  // the other answer
  Style next;           // a button that moves on to the next field
  TextInputStyles textInput;
};

struct Theme {
  Style form;   // around the whole form
  Style group;  // around the group shown
  Style groupTitle;
  Style groupDescription;
  Style fieldSeparator;  // its string goes between two fields ("\n\n")
  Style help;            // the key-help line under the form
  FieldStyles focused;
  FieldStyles blurred;
};

// A plain theme without colours: a heavy left bar marks the focused field, reverse video the
// text cursor and the chosen button.
Theme ThemeBase();

}  // namespace vorn::tui
