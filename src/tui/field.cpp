// The parts of a field every kind draws the same way.
#include "tui/field.h"

#include <algorithm>

#include "tui/text.h"

namespace vorn::tui {

Error Field::Validate() {
  err_ = {};
  std::string value = ValueText();
  for (const auto& check : validators_) {
    if (Error e = check(value)) {
      err_ = e;
      break;
    }
  }
  return err_;
}

void Field::Recheck() {
  if (err_) Validate();
}

std::string Field::Render(const Theme& theme, bool focused) const {
  const FieldStyles& styles = focused ? theme.focused : theme.blurred;
  Style frame = styles.base;
  int contentWidth = 0;
  if (width_ > 0) {
    frame = frame.Width(width_);
    contentWidth = std::max(1, width_ - frame.HorizontalFrameSize());
  }
  std::vector<std::string> parts;
  if (!title_.empty() || err_) {
    parts.push_back(styles.title.Render(title_) + (err_ ? styles.errorIndicator.String() : std::string()));
  }
  if (!description_.empty()) {
    parts.push_back(styles.description.Render(contentWidth > 0 ? Wrap(description_, contentWidth) : description_));
  }
  parts.push_back(Body(styles, focused, contentWidth));
  if (err_) parts.push_back(styles.errorMessage.Render(err_.Text()));
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += parts[i];
  }
  return frame.Render(joined);
}

Error Field::WriteHeading(LineIO& io) const {
  std::string text;
  if (!title_.empty()) text += title_ + "\n";
  if (!description_.empty()) text += description_ + "\n";
  return io.Write(text);
}

Result<bool> Field::CheckAnswer(LineIO& io) {
  Error e = Validate();
  if (!e) return true;
  if (Error w = io.Write("Error: " + e.Text() + "\n")) return Fail(w);
  return false;
}

}  // namespace vorn::tui
