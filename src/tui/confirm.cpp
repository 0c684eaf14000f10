// The yes/no field.
#include "tui/confirm.h"

#include "base/strings.h"

namespace vorn::tui {

FieldAction Confirm::Update(const Msg& msg) {
  const auto* key = std::get_if<KeyMsg>(&msg);
  if (!key) return FieldAction::kStay;
  if (Matches(*key, {"enter"})) return FieldAction::kNext;
  if (Matches(*key, {"left", "right", "h", "l", "space"})) {
    value_ = !value_;
  } else if (Matches(*key, {"y", "Y"})) {
    value_ = true;
  } else if (Matches(*key, {"n", "N"})) {
    value_ = false;
  } else {
    return FieldAction::kStay;
  }
  Recheck();
  return FieldAction::kStay;
}

std::string Confirm::Help(bool last) const {
  return last ? "←/→ toggle • y/n set • enter submit" : "←/→ toggle • y/n set • enter next";
}

std::string Confirm::Body(const FieldStyles& styles, bool, int) const {
  const Style& yes = value_ ? styles.focusedButton : styles.blurredButton;
  const Style& no = value_ ? styles.blurredButton : styles.focusedButton;
  return yes.Render("Yes") + " " + no.Render("No");
}

Error Confirm::RunAccessible(LineIO& io) {
  if (Error err = WriteHeading(io)) return err;
  while (true) {
    if (Error err = io.Write(value_ ? "(Y/n) " : "(y/N) ")) return err;
    auto line = io.ReadLine(false);
    if (!line) return line.error();
    std::string answer;
    if (*line) {
      for (char c : **line) {
        if (c != ' ') answer += ToLowerASCII(c);
      }
    }
    if (answer == "y" || answer == "yes") {
      value_ = true;
    } else if (answer == "n" || answer == "no") {
      value_ = false;
    } else if (!answer.empty()) {
      if (Error err = io.Write("Error: answer y or n\n")) return err;
      if (!*line) return ErrInputClosed();
      continue;
    }
    auto ok = CheckAnswer(io);
    if (!ok) return ok.error();
    if (*ok) return {};
    if (!*line) return ErrInputClosed();
  }
}

}  // namespace vorn::tui
