// A multi-line text field.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tui/edit.h"
#include "tui/field.h"

namespace vorn::tui {

// Keys: enter (and ctrl+j, alt+enter) breaks the line; ctrl+d moves on (tab does too, as in
// every field); up and down change lines; the other editing keys of LineEditor work within the
// line, and left, right, backspace and delete also cross line ends. A paste is inserted whole,
// as CleanPaste takes it. With an end test, enter moves on instead whenever the text passes it
// (ctrl+j and alt+enter still break the line).
class TextArea final : public Field {
 public:
  using EndTest = std::function<bool(const std::string& text)>;

  void SetValue(const std::string& value);
  void SetEnterEnds(EndTest test) { enterEnds_ = std::move(test); }
  // The lines joined with "\n".
  std::string Value() const;
  void SetPlaceholder(std::string text) { placeholder_ = std::move(text); }

  FieldAction Update(const Msg& msg) override;
  std::string Help(bool last) const override;
  // Reads lines until an empty line or the end of the input; an immediate empty line keeps the
  // value set before.
  Error RunAccessible(LineIO& io) override;
  std::string ValueText() const override { return Value(); }

 protected:
  std::string Body(const FieldStyles& styles, bool focused, int contentWidth) const override;

 private:
  void InsertText(std::u32string_view text);
  void Scroll();

  std::vector<LineEditor> lines_ = std::vector<LineEditor>(1);
  size_t row_ = 0;
  size_t top_ = 0;
  // Rows shown at a time; the view scrolls to keep the cursor row in sight.
  static constexpr int kHeight = 5;
  std::string placeholder_;
  EndTest enterEnds_;
};

}  // namespace vorn::tui
