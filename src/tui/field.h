// What every form field shares: title, description, checks with their failure on display, a
// width, and the two ways of asking (a widget in the form, or plain line prompts).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/error.h"
#include "tui/lineio.h"
#include "tui/program.h"
#include "tui/theme.h"

namespace vorn::tui {

// A check of a field's value; an error (its text is shown in the field) refuses the value.
using Validator = std::function<Error(const std::string& value)>;

// Where the focus goes after a message.
enum class FieldAction { kStay, kNext, kPrev };

class Field {
 public:
  virtual ~Field() = default;

  void SetTitle(std::string title) { title_ = std::move(title); }
  void SetDescription(std::string description) { description_ = std::move(description); }
  // The width of the whole field, frame included; 0 for no limit.
  void SetWidth(int width) { width_ = width; }
  // Adds a check; the checks run in the order added, the first failure counts.
  void AddValidator(Validator check) { validators_.push_back(std::move(check)); }

  const std::string& Title() const { return title_; }
  const std::string& Description() const { return description_; }
  int Width() const { return width_; }

  // Runs the checks on the current value and keeps the failure for display.
  Error Validate();
  // The failure of the last check, shown under the field; empty when it passed.
  const Error& Err() const { return err_; }

  // Handles a message while the field has the focus.
  virtual FieldAction Update(const Msg& msg) = 0;
  // The field inside its frame, drawn with the focused or the blurred styles.
  std::string Render(const Theme& theme, bool focused) const;
  // The keys the field answers, for the help line; last: no field follows.
  virtual std::string Help(bool last) const = 0;
  // Asks the field with line prompts until a value passes the checks; the end of the input
  // gives ErrInputClosed() unless the empty answer passes.
  virtual Error RunAccessible(LineIO& io) = 0;
  // The value as the checks see it.
  virtual std::string ValueText() const = 0;

 protected:
  // The lines between the description and the error message.
  virtual std::string Body(const FieldStyles& styles, bool focused, int contentWidth) const = 0;
  // Shared by the edits of subclasses: after a failed check, re-check as the value changes.
  void Recheck();
  // Writes the title and description lines of a line prompt.
  Error WriteHeading(LineIO& io) const;
  // Checks the value just taken from a line prompt; a failure is written as an "Error: " line
  // and answers false, so the prompt is asked again.
  Result<bool> CheckAnswer(LineIO& io);

 private:
  std::string title_;
  std::string description_;
  int width_ = 0;
  std::vector<Validator> validators_;
  Error err_;
};

}  // namespace vorn::tui
