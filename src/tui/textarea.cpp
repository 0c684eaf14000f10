// The multi-line text field: a list of line editors and the cursor row.
#include "tui/textarea.h"

#include "tui/text.h"

namespace vorn::tui {

void TextArea::SetValue(const std::string& value) {
  lines_.assign(1, LineEditor());
  row_ = 0;
  top_ = 0;
  InsertText(ToRunes(value));
}

std::string TextArea::Value() const {
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) out += '\n';
    out += FromRunes(lines_[i].Runes());
  }
  return out;
}

void TextArea::InsertText(std::u32string_view text) {
  size_t start = 0;
  while (true) {
    size_t nl = text.find(U'\n', start);
    lines_[row_].Insert(text.substr(start, nl == std::u32string_view::npos ? nl : nl - start));
    if (nl == std::u32string_view::npos) break;
    LineEditor& cur = lines_[row_];
    size_t col = cur.Cursor();
    std::u32string tail = cur.Runes().substr(col);
    cur.Set(cur.Runes().substr(0, col), col);
    LineEditor next;
    next.Set(std::move(tail), 0);
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(row_) + 1, std::move(next));
    ++row_;
    start = nl + 1;
  }
  Scroll();
}

void TextArea::Scroll() {
  if (row_ < top_) top_ = row_;
  if (row_ >= top_ + static_cast<size_t>(kHeight)) top_ = row_ - static_cast<size_t>(kHeight) + 1;
}

FieldAction TextArea::Update(const Msg& msg) {
  if (const auto* paste = std::get_if<PasteMsg>(&msg)) {
    InsertText(CleanPaste(paste->text, true));
    Recheck();
    return FieldAction::kStay;
  }
  const auto* key = std::get_if<KeyMsg>(&msg);
  if (!key) return FieldAction::kStay;
  std::string name = key->String();
  if (name == "ctrl+d") return FieldAction::kNext;
  if (name == "enter" && enterEnds_ && enterEnds_(Value())) return FieldAction::kNext;
  LineEditor& cur = lines_[row_];
  size_t col = cur.Cursor();
  bool last = row_ + 1 == lines_.size();
  if (name == "enter" || name == "ctrl+j" || name == "alt+enter") {
    InsertText(U"\n");
  } else if (name == "up" || name == "ctrl+p") {
    if (row_ > 0) lines_[--row_].SetCursor(col);
  } else if (name == "down" || name == "ctrl+n") {
    if (!last) lines_[++row_].SetCursor(col);
  } else if ((name == "left" || name == "ctrl+b") && col == 0 && row_ > 0) {
    --row_;
    lines_[row_].SetCursor(lines_[row_].Runes().size());
  } else if ((name == "right" || name == "ctrl+f") && col == cur.Runes().size() && !last) {
    lines_[++row_].SetCursor(0);
  } else if (name == "backspace" && col == 0 && row_ > 0) {
    LineEditor& prev = lines_[row_ - 1];
    size_t join = prev.Runes().size();
    prev.Set(prev.Runes() + cur.Runes(), join);
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(row_));
    --row_;
  } else if (name == "delete" && col == cur.Runes().size() && !last) {
    cur.Set(cur.Runes() + lines_[row_ + 1].Runes(), col);
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(row_) + 1);
  } else if (!cur.HandleKey(*key)) {
    return FieldAction::kStay;
  }
  Scroll();
  Recheck();
  return FieldAction::kStay;
}

std::string TextArea::Help(bool last) const {
  if (enterEnds_) {
    return last ? "enter submit when complete • ctrl+j new line" : "enter next when complete • ctrl+j new line";
  }
  return last ? "enter new line • ctrl+d submit" : "enter new line • ctrl+d next";
}

std::string TextArea::Body(const FieldStyles& styles, bool focused, int contentWidth) const {
  const TextInputStyles& ts = styles.textInput;
  std::vector<std::string> rows;
  bool empty = lines_.size() == 1 && lines_[0].Runes().empty();
  if (empty && !placeholder_.empty()) {
    std::u32string ph = ToRunes(contentWidth > 0 ? CutToWidth(placeholder_, contentWidth) : placeholder_);
    rows.push_back(focused
                       ? ts.cursor.Render(FromRunes(ph.substr(0, 1))) + ts.placeholder.Render(FromRunes(ph.substr(1)))
                       : ts.placeholder.Render(FromRunes(ph)));
  } else {
    for (size_t i = top_; i < lines_.size() && i < top_ + static_cast<size_t>(kHeight); ++i) {
      if (i == row_) {
        rows.push_back(RenderCursorLine(lines_[i].Runes(), lines_[i].Cursor(), contentWidth, ts, focused));
      } else {
        std::string text = FromRunes(lines_[i].Runes());
        rows.push_back(ts.text.Render(contentWidth > 0 ? CutToWidth(text, contentWidth) : text));
      }
    }
  }
  // A fixed height keeps the form from jumping as lines come and go.
  while (rows.size() < static_cast<size_t>(kHeight)) rows.emplace_back();
  std::string out;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) out += '\n';
    out += rows[i];
  }
  return out;
}

Error TextArea::RunAccessible(LineIO& io) {
  if (Error err = WriteHeading(io)) return err;
  if (Error err = io.Write("Enter the text; an empty line ends it.\n")) return err;
  std::string preset = Value();
  while (true) {
    std::vector<std::string> got;
    bool ended = false;
    while (true) {
      if (Error err = io.Write("> ")) return err;
      auto line = io.ReadLine(false);
      if (!line) return line.error();
      if (!*line) {
        ended = true;
        break;
      }
      if ((*line)->empty()) break;
      got.push_back(**line);
    }
    std::string value = preset;
    if (!got.empty()) {
      value.clear();
      for (size_t i = 0; i < got.size(); ++i) value += (i > 0 ? "\n" : "") + got[i];
    }
    SetValue(value);
    auto ok = CheckAnswer(io);
    if (!ok) return ok.error();
    if (*ok) return {};
    if (ended) return ErrInputClosed();
  }
}

}  // namespace vorn::tui
