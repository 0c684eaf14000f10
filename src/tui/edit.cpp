// Line editing keys and the cursor window.
#include "tui/edit.h"

#include <algorithm>

#include "tui/text.h"

namespace vorn::tui {

namespace {

// A space or a tab: what separates the words the word motions step over.
bool IsBlank(char32_t r) { return r == U' ' || r == U'\t'; }

int RunesWidth(std::u32string_view runes) {
  int w = 0;
  for (char32_t r : runes) w += RuneWidth(r);
  return w;
}

}  // namespace

void LineEditor::Set(std::u32string runes, size_t cursor) {
  runes_ = std::move(runes);
  SetCursor(cursor);
}

void LineEditor::Insert(std::u32string_view runes) {
  runes_.insert(cursor_, runes);
  cursor_ += runes.size();
}

size_t LineEditor::WordLeft() const {
  size_t i = cursor_;
  while (i > 0 && IsBlank(runes_[i - 1])) --i;
  while (i > 0 && !IsBlank(runes_[i - 1])) --i;
  return i;
}

size_t LineEditor::WordRight() const {
  size_t i = cursor_;
  while (i < runes_.size() && IsBlank(runes_[i])) ++i;
  while (i < runes_.size() && !IsBlank(runes_[i])) ++i;
  return i;
}

bool LineEditor::HandleKey(const KeyMsg& key) {
  if (key.IsText()) {
    Insert(ToRunes(key.text));
    return true;
  }
  if (key.type == KeyType::kSpace && !key.ctrl && !key.alt) {
    Insert(U" ");
    return true;
  }
  std::string name = key.String();
  if (name == "backspace") {
    if (cursor_ > 0) runes_.erase(--cursor_, 1);
  } else if (name == "delete" || name == "ctrl+d") {
    if (cursor_ < runes_.size()) runes_.erase(cursor_, 1);
  } else if (name == "left" || name == "ctrl+b") {
    if (cursor_ > 0) --cursor_;
  } else if (name == "right" || name == "ctrl+f") {
    if (cursor_ < runes_.size()) ++cursor_;
  } else if (name == "home" || name == "ctrl+a") {
    cursor_ = 0;
  } else if (name == "end" || name == "ctrl+e") {
    cursor_ = runes_.size();
  } else if (name == "alt+left" || name == "ctrl+left" || name == "alt+b") {
    cursor_ = WordLeft();
  } else if (name == "alt+right" || name == "ctrl+right" || name == "alt+f") {
    cursor_ = WordRight();
  } else if (name == "ctrl+w" || name == "alt+backspace") {
    size_t start = WordLeft();
    runes_.erase(start, cursor_ - start);
    cursor_ = start;
  } else if (name == "alt+d" || name == "alt+delete") {
    runes_.erase(cursor_, WordRight() - cursor_);
  } else if (name == "ctrl+u") {
    runes_.erase(0, cursor_);
    cursor_ = 0;
  } else if (name == "ctrl+k") {
    runes_.erase(cursor_);
  } else {
    return false;
  }
  return true;
}

std::string RenderCursorLine(std::u32string_view shown, size_t pos, int avail, const TextInputStyles& styles,
                             bool focused) {
  if (pos > shown.size()) pos = shown.size();
  if (!focused) {
    std::string text = FromRunes(shown);
    return styles.text.Render(avail > 0 ? CutToWidth(text, avail) : text);
  }
  char32_t under = pos < shown.size() ? shown[pos] : U' ';
  int underWidth = std::max(1, RuneWidth(under));
  size_t start = 0;
  if (avail > 0) {
    while (start < pos && RunesWidth(shown.substr(start, pos - start)) + underWidth > avail) ++start;
  }
  size_t end = pos < shown.size() ? pos + 1 : pos;
  if (avail > 0) {
    int used = RunesWidth(shown.substr(start, end - start)) + (pos < shown.size() ? 0 : 1);
    while (end < shown.size() && used + RuneWidth(shown[end]) <= avail) used += RuneWidth(shown[end++]);
  } else {
    end = shown.size();
  }
  std::string out = styles.text.Render(FromRunes(shown.substr(start, pos - start)));
  std::string cell;
  AppendRune(cell, under);
  out += styles.cursor.Render(cell);
  if (pos < shown.size()) out += styles.text.Render(FromRunes(shown.substr(pos + 1, end - pos - 1)));
  return out;
}

}  // namespace vorn::tui
