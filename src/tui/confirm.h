// A yes/no field.
#pragma once

#include <string>

#include "tui/field.h"

namespace vorn::tui {

// Keys: left/h, right/l and space switch the answer, y and n set it, enter accepts it and moves
// on. The checks see "true" or "false".
class Confirm final : public Field {
 public:
  void SetValue(bool value) { value_ = value; }
  bool Value() const { return value_; }

  FieldAction Update(const Msg& msg) override;
  std::string Help(bool last) const override;
  // Asks "(y/N)" or "(Y/n)", the capital letter marking the current answer, which an empty line
  // keeps; y, yes, n and no are accepted in any case.
  Error RunAccessible(LineIO& io) override;
  std::string ValueText() const override { return value_ ? "true" : "false"; }

 protected:
  std::string Body(const FieldStyles& styles, bool focused, int contentWidth) const override;

 private:
  bool value_ = false;
};

}  // namespace vorn::tui
