// The single-choice field.
#include "tui/select.h"

#include <algorithm>
#include <charconv>

#include "tui/text.h"

namespace vorn::tui {

// Keeps one highlighted index into a list of options, which keys, a typed number or a given value
// can move. The index stays below the number of options, or at 0 when there are none, and that
// lets Value and Body use it without a range check. New options put the highlight back on the
// first, so a value has to be set after them to last.
void Select::SetOptions(std::vector<Option> options) {
  options_ = std::move(options);
  cursor_ = 0;
}

void Select::SetValue(const std::string& value) {
  cursor_ = 0;
  for (size_t i = 0; i < options_.size(); ++i) {
    if (options_[i].value == value) {
      cursor_ = i;
      break;
    }
  }
  Move(0);
}

std::string Select::Value() const { return options_.empty() ? std::string() : options_[cursor_].value; }

void Select::Move(long delta) {
  if (options_.empty()) return;
  // Signed, so that a step up from index 0 gives -1 and clamps to 0 instead of wrapping round.
  long target = static_cast<long>(cursor_) + delta;
  long last = static_cast<long>(options_.size()) - 1;
  cursor_ = static_cast<size_t>(std::clamp(target, 0L, last));
}

FieldAction Select::Update(const Msg& msg) {
  const auto* key = std::get_if<KeyMsg>(&msg);
  if (!key) return FieldAction::kStay;
  // Every option is shown, so a page is all of them.
  long all = static_cast<long>(options_.size());
  if (Matches(*key, {"enter"})) return FieldAction::kNext;
  if (Matches(*key, {"up", "k", "ctrl+p"})) {
    Move(-1);
  } else if (Matches(*key, {"down", "j", "ctrl+n"})) {
    Move(1);
  } else if (Matches(*key, {"home", "g"})) {
    // A jump by the whole count always overshoots and is clamped: among 5 options at index 3, -5
    // gives -2 and so 0, and +5 gives 8 and so 4.
    Move(-all);
  } else if (Matches(*key, {"end", "G"})) {
    Move(all);
  } else if (Matches(*key, {"pgup"})) {
    Move(-all);
  } else if (Matches(*key, {"pgdown"})) {
    Move(all);
  } else {
    return FieldAction::kStay;
  }
  Recheck();
  return FieldAction::kStay;
}

std::string Select::Help(bool last) const { return last ? "↑/↓ move • enter submit" : "↑/↓ move • enter choose"; }

std::string Select::Body(const FieldStyles& styles, bool, int contentWidth) const {
  std::string selector = styles.selectSelector.String();
  // Blank cells as wide as the selector keep all labels in one column.
  std::string gap(static_cast<size_t>(tui::Width(selector)), ' ');
  // At least one cell is left for the label, however wide the selector; 0 means the label is not
  // cut.
  int labelWidth = contentWidth > 0 ? std::max(1, contentWidth - tui::Width(selector)) : 0;
  std::string out;
  for (size_t i = 0; i < options_.size(); ++i) {
    if (i > 0) out += '\n';
    std::string label = labelWidth > 0 ? CutToWidth(options_[i].label, labelWidth, "…") : options_[i].label;
    out += i == cursor_ ? selector + styles.selectedOption.Render(label) : gap + styles.option.Render(label);
  }
  return out;
}

Error Select::RunAccessible(LineIO& io) {
  if (options_.empty()) return NewError("no options to choose from");
  if (Error err = WriteHeading(io)) return err;
  std::string list;
  for (size_t i = 0; i < options_.size(); ++i) list += "  " + std::to_string(i + 1) + ". " + options_[i].label + "\n";
  if (Error err = io.Write(list)) return err;
  std::string prompt = "Choose 1-" + std::to_string(options_.size()) + " [" + std::to_string(cursor_ + 1) + "]: ";
  while (true) {
    if (Error err = io.Write(prompt)) return err;
    auto line = io.ReadLine(false);
    if (!line) return line.error();
    // When no line came, the text is empty and the highlighted option is tried once before
    // ErrInputClosed.
    std::string_view text = *line ? std::string_view(**line) : std::string_view();
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty()) {
      size_t n = 0;
      auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
      // The ptr test refuses trailing characters, as in "2x", which from_chars would otherwise
      // read as 2.
      if (ec != std::errc() || ptr != text.data() + text.size() || n < 1 || n > options_.size()) {
        if (Error err = io.Write("Error: enter a number from 1 to " + std::to_string(options_.size()) + "\n")) {
          return err;
        }
        if (!*line) return ErrInputClosed();
        continue;
      }
      cursor_ = n - 1;
    }
    auto ok = CheckAnswer(io);
    if (!ok) return ok.error();
    if (*ok) return {};
    if (!*line) return ErrInputClosed();
  }
}

}  // namespace vorn::tui
