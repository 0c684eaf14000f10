// The default prompter: a header on standard error, then one small form per planned field, the
// ordinary optional fields behind one yes/no question; and the writing of the answers into the
// command's flags and positional arguments.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "cmdline/command.h"
#include "interactive/plan.h"
#include "tui/form.h"
#include "tui/theme.h"

namespace vorn::interactive {

// Runs one prepared form until it is submitted or cancelled (the toolkit's ErrUserAborted()).
using FormRunner = std::function<Error(tui::Form& form)>;

// The runner of real prompts: the toolkit's normal interactive mode on standard input and output,
// never its accessible mode, without a time limit.
Error RunFormInteractive(tui::Form& form);
// The runner of real prompts on a terminal that cannot draw a form (a dumb one): the toolkit's accessible mode, one
// line prompt after another.
Error RunFormLinePrompts(tui::Form& form, bool cleanTyped);

// What every prompt form gets before it runs: the width (when positive) on the form, its groups and
// fields, the theme on every group, and no key-help line.
void PrepareForm(tui::Form& form, const tui::Theme& theme, int width);

// The prompter used unless the command's context supplies one. It keeps nothing between calls; the
// runner is there so that tests can answer the forms.
class formPrompter final : public Prompter {
 public:
  formPrompter() : run_(RunFormInteractive) {}
  explicit formPrompter(FormRunner run) : run_(std::move(run)) {}

  // Prints the header, asks the required fields, the optional arguments and the direct fields,
  // then offers the other fields behind "Fill in %d optional field(s)?". One answer per field, at
  // the field's position; the first form error ends the call with that error.
  Result<std::vector<PromptAnswer>> Prompt(cmdline::Command& cmd, const std::vector<PromptField>& fields) override;

 private:
  FormRunner run_;
};

// Asks one field with the form its kind calls for; a repeatable flag goes to
// runRepeatableFlagPrompt.
Result<PromptAnswer> runPromptField(const PromptField& field, const tui::Theme& theme, int width,
                                    const FormRunner& run = RunFormInteractive);

// Asks a repeatable flag one entry at a time until an entry is left blank.
Result<PromptAnswer> runRepeatableFlagPrompt(const PromptField& field, const tui::Theme& theme, int width,
                                             const FormRunner& run = RunFormInteractive);

// Writes the answers into the command's flags (as if typed, so they count as given) and appends
// the answers of positional arguments to a copy of args, which is returned.
Result<std::vector<std::string>> applyAnswers(cmdline::Command& cmd, const std::vector<std::string>& args,
                                              const std::vector<PromptField>& fields,
                                              const std::vector<PromptAnswer>& answers);

// Writes the command path, the first line of its description and the field counts to the
// command's standard error, between empty lines.
void printCommandHeader(cmdline::Command& cmd, int required, int optional);

// The description of an optional positional argument: its summary and the hint that it may be
// left empty.
std::string optionalArgDescription(std::string_view summary);

}  // namespace vorn::interactive
