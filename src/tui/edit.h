// One line of editable text with a cursor, shared by the one-line and multi-line inputs, and the
// drawing of such a line with its cursor kept in view.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tui/key.h"
#include "tui/theme.h"

namespace vorn::tui {

class LineEditor {
 public:
  // Applies an editing or cursor key (characters, space, backspace, delete, arrows, home/end,
  // ctrl+a/e/b/f/d/u/k/w, alt+b/f/d, alt+backspace); false when the key is none of them.
  bool HandleKey(const KeyMsg& key);
  // Inserts at the cursor, as far as the limit allows.
  void Insert(std::u32string_view runes);

  const std::u32string& Runes() const { return runes_; }
  size_t Cursor() const { return cursor_; }
  // Replaces the text; the cursor is clamped to it.
  void Set(std::u32string runes, size_t cursor);
  void SetCursor(size_t cursor) { cursor_ = cursor > runes_.size() ? runes_.size() : cursor; }

 private:
  size_t WordLeft() const;
  size_t WordRight() const;

  std::u32string runes_;
  size_t cursor_ = 0;
};

// shown drawn in the text style with, when focused, the cell at pos in the cursor style (a
// space past the end). With avail > 0 only a window of that many cells is drawn, chosen so that
// the cursor stays in it.
std::string RenderCursorLine(std::u32string_view shown, size_t pos, int avail, const TextInputStyles& styles,
                             bool focused);

}  // namespace vorn::tui
