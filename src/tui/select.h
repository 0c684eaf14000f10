// A single-choice field: a list of options, one highlighted.
#pragma once

#include <string>
#include <vector>

#include "tui/field.h"

namespace vorn::tui {

struct Option {
  std::string label;  // what is shown
  std::string value;  // what is chosen
};

// Keys: up/k/ctrl+p and down/j/ctrl+n move (without wrapping), home/g and end/G jump, pgup and
// pgdown move by the shown height; enter chooses the highlighted option and moves on.
class Select final : public Field {
 public:
  void SetOptions(std::vector<Option> options);
  // Highlights the first option with this value; the first option when none has it.
  void SetValue(const std::string& value);
  // The highlighted option's value; empty without options.
  std::string Value() const;
  size_t Cursor() const { return cursor_; }

  FieldAction Update(const Msg& msg) override;
  std::string Help(bool last) const override;
  // Lists the options numbered from 1 and reads a number; an empty line takes the highlighted
  // option.
  Error RunAccessible(LineIO& io) override;
  std::string ValueText() const override { return Value(); }

 protected:
  std::string Body(const FieldStyles& styles, bool focused, int contentWidth) const override;

 private:
  void Move(long delta);

  std::vector<Option> options_;
  size_t cursor_ = 0;
};

}  // namespace vorn::tui
