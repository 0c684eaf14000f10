// The prompt forms: one single-field form per planned input, the optional group behind a yes/no
// question, and the answers written back into the command as given values.
#include "interactive/forms.h"

#include <cstdint>
#include <memory>
#include <ostream>

#include "base/gofmt.h"
#include "base/strings.h"
#include "base/timeval.h"
#include "flagutil/flags.h"
#include "flagutil/runsettings.h"
#include "interactive/theme.h"
#include "json/json.h"
#include "output/mode.h"
#include "settings/settings.h"
#include "tui/confirm.h"
#include "tui/input.h"
#include "tui/select.h"
#include "tui/textarea.h"

namespace vorn::interactive {

namespace {

// Turns planned fields into forms run one at a time, and their answers into flag values and
// positional arguments. Prompt prints the header, groups the fields and sends each one it asks
// through runPromptField, which picks a widget by kind and hands the form to the FormRunner. The
// first error from a form ends the whole sequence. Answers travel in a vector parallel to the
// fields, and applyAnswers relies on that pairing by index. Throughout, a blank text or an empty
// choice means no answer, so the flag or argument stays as it was.
constexpr std::string_view kSkipLabel = "Skip (use default)";
constexpr std::string_view kRequiredSuffix = " (required)";

bool Blank(std::string_view s) { return TrimSpace(s).empty(); }

// strconv.ParseInt(s, 10, 64): an optional sign and decimal digits only, within range.
bool ParsesAsInt64(std::string_view s) {
  // The sign only selects the limit; the digits are accumulated unsigned, because the magnitude of
  // the lowest int64, 2^63, does not fit in the signed type.
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Refuses an empty string and also a lone "+" or "-", whose sign was removed above.
  if (s.empty()) return false;
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  uint64_t n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    uint64_t d = static_cast<uint64_t>(c - '0');
    // Tests before multiplying, so n never passes the limit or wraps. For 9223372036854775808 the
    // last step has n = 922337203685477580 and d = 8: without a sign (limit - 8) / 10 is
    // 922337203685477579 and the value is refused; with "-" the limit is one higher, the quotient
    // equals n and it passes.
    if (n > (limit - d) / 10) return false;
    n = n * 10 + d;
  }
  return true;
}

tui::Validator RequiredCheck() {
  return [](const std::string& value) -> Error {
    if (Blank(value)) return NewError("required");
    return {};
  };
}

// A check of a non-blank value as typed; a blank one is left to the required check.
tui::Validator ParseCheck(bool (*parses)(std::string_view), std::string message) {
  return [parses, message = std::move(message)](const std::string& value) -> Error {
    if (Blank(value) || parses(value)) return {};
    return NewError(message);
  };
}

bool ParsesAsFloat64(std::string_view s) { return ParseFloat(s).has_value(); }

// Where Enter ends a JSON field: nothing typed, or a whole JSON value. A value still open (an
// object or array under way) takes Enter as a line break, so it can be typed over several lines.
bool CompleteJSON(const std::string& text) { return Blank(text) || json::Valid(text); }

// The flag's own refusal of a non-blank answer; a blank one is the required check's, or skips the field.
void AddFlagCheck(tui::Field& text, const PromptField& field) {
  if (!field.check) return;
  // The validator holds its own copy of the check, so it does not depend on the PromptField, which
  // for optional arguments is a local copy made in Prompt.
  text.AddValidator([check = field.check](const std::string& value) -> Error {
    if (Blank(value)) return {};
    return check(value);
  });
}

// Callers keep their own pointer to the field and read its value from it after this returns
// without error; the form itself is gone by then.
Error RunSingleField(std::shared_ptr<tui::Field> field, const tui::Theme& theme, int width, const FormRunner& run) {
  std::vector<tui::Group> groups;
  groups.emplace_back(std::vector<std::shared_ptr<tui::Field>>{std::move(field)});
  tui::Form form(std::move(groups));
  PrepareForm(form, theme, width);
  return run(form);
}

// The value is kept as typed, with any surrounding spaces; trimming serves only to decide whether
// there is an answer.
PromptAnswer TextAnswer(const std::string& value) {
  if (Blank(value)) return {};
  return PromptAnswer{.Set = true, .Values = {value}};
}

// The empty string is the value behind the skip option, so choosing it gives Set = false. The
// empty entry left in Values is harmless, as applyAnswers looks at Set first.
PromptAnswer ChoiceAnswer(const std::string& value) { return PromptAnswer{.Set = !value.empty(), .Values = {value}}; }

Result<PromptAnswer> AskSelect(const PromptField& field, std::vector<tui::Option> options, const tui::Theme& theme,
                               int width, const FormRunner& run) {
  auto select = std::make_shared<tui::Select>();
  select->SetTitle(field.Name);
  select->SetDescription(field.Summary);
  select->SetOptions(std::move(options));
  select->SetValue("");
  if (Error err = RunSingleField(select, theme, width, run)) return Fail(err);
  return ChoiceAnswer(select->Value());
}

}  // namespace

Error RunFormInteractive(tui::Form& form) {
  form.SetAccessible(false);
  return form.Run();
}

Error RunFormLinePrompts(tui::Form& form, bool cleanTyped) {
  form.SetAccessible(true);
  form.SetCleanTyped(cleanTyped);
  return form.Run();
}

// A width of zero or less leaves the form's own width in place.
void PrepareForm(tui::Form& form, const tui::Theme& theme, int width) {
  if (width > 0) form.SetWidth(width);
  form.SetTheme(theme);
  form.SetShowHelp(false);
}

std::string optionalArgDescription(std::string_view summary) {
  if (Blank(summary)) return "Optional, leave empty to skip";
  return std::string(summary) + " · optional, leave empty to skip";
}

Result<PromptAnswer> runPromptField(const PromptField& field, const tui::Theme& theme, int width,
                                    const FormRunner& run) {
  // Tested before the kind, so a repeatable bool or enum flag is asked as free text, one value per
  // entry, with the flag's own check as its filter. A repeatable field with another target is
  // asked once below.
  if (field.Repeatable && field.target == kPromptTargetFlag) return runRepeatableFlagPrompt(field, theme, width, run);

  if (field.Kind == "bool" && field.Required) {
    auto confirm = std::make_shared<tui::Confirm>();
    confirm->SetTitle(field.Name);
    confirm->SetDescription(field.Summary);
    confirm->SetValue(false);
    if (Error err = RunSingleField(confirm, theme, width, run)) return Fail(err);
    // Set is true for "No" as well: a required bool answered "No" yields the value "false", which
    // applyAnswers counts as a real answer.
    return PromptAnswer{.Set = true, .Values = {confirm->ValueText()}};
  }
  if (field.Kind == "bool") {
    // Three choices keep "No" apart from no answer: "No" sets the flag to "false" explicitly,
    // while skipping leaves it untouched.
    return AskSelect(field, {{"Yes", "true"}, {"No", "false"}, {std::string(kSkipLabel), ""}}, theme, width, run);
  }
  if (field.Kind == "enum") {
    std::vector<tui::Option> options;
    // The skip option comes first and only for optional fields; a required enum offers nothing but
    // its own options.
    if (!field.Required) options.push_back({std::string(kSkipLabel), ""});
    for (const auto& o : field.Options) options.push_back({o, o});
    return AskSelect(field, std::move(options), theme, width, run);
  }

  std::shared_ptr<tui::Field> text;
  // text is typed as the base Field, so this closure keeps the concrete widget for reading its
  // Value once the form has run.
  std::function<std::string()> value;
  // A secret is typed into a one-line field that shows no character of it, JSON included.
  if (field.Kind == "json" && !field.Secret) {
    auto area = std::make_shared<tui::TextArea>();
    area->SetDescription(field.Summary + " (JSON)");
    area->SetEnterEnds(CompleteJSON);
    value = [area] { return area->Value(); };
    text = area;
  } else {
    auto input = std::make_shared<tui::Input>();
    input->SetDescription(field.Kind == "json" ? field.Summary + " (JSON)" : field.Summary);
    if (field.Secret) input->SetEchoMode(tui::EchoMode::kPassword);
    if (field.Kind == "int64") input->AddValidator(ParseCheck(ParsesAsInt64, "must be an integer"));
    if (field.Kind == "float64") input->AddValidator(ParseCheck(ParsesAsFloat64, "must be a number"));
    value = [input] { return input->Value(); };
    text = input;
  }
  text->SetTitle(field.Name);
  // The parse and flag checks let a blank value through, so on a blank entry this is the one that
  // speaks, with "required" rather than a complaint about the format.
  if (field.Required) text->AddValidator(RequiredCheck());
  AddFlagCheck(*text, field);
  if (Error err = RunSingleField(text, theme, width, run)) return Fail(err);
  return TextAnswer(value());
}

Result<PromptAnswer> runRepeatableFlagPrompt(const PromptField& field, const tui::Theme& theme, int width,
                                             const FormRunner& run) {
  std::string_view base = field.Name;
  // Cuts the marker so that the follow-up question does not call further values required. The
  // match is exact: a name ending in any other way is used whole.
  if (base.ends_with(kRequiredSuffix)) base.remove_suffix(kRequiredSuffix.size());
  std::string againTitle = "Add another " + displayName(base, "", false) + "?";

  PromptAnswer answer;
  while (true) {
    auto input = std::make_shared<tui::Input>();
    if (field.Secret) input->SetEchoMode(tui::EchoMode::kPassword);
    if (answer.Values.empty()) {
      input->SetTitle(field.Name);
      input->SetDescription(field.Summary + " (one value per entry)");
      // Only the first entry can be required. On later ones a blank must pass, since it is what
      // ends the loop: "a", "b" and then a blank run three forms and give the values "a" and "b".
      if (field.Required) input->AddValidator(RequiredCheck());
    } else {
      input->SetTitle(againTitle);
      input->SetDescription("Leave empty to finish.");
    }
    AddFlagCheck(*input, field);
    // An error here drops the values already collected, since they are handed back only at the
    // end.
    if (Error err = RunSingleField(input, theme, width, run)) return Fail(err);
    std::string value = input->Value();
    if (Blank(value)) break;
    answer.Values.push_back(std::move(value));
  }
  answer.Set = !answer.Values.empty();
  return answer;
}

Result<std::vector<PromptAnswer>> formPrompter::Prompt(cmdline::Command& cmd, const std::vector<PromptField>& fields) {
  // Holds indexes rather than fields, so questions can be asked in a different order while each
  // answer still lands at its field's place. Required is tested first: a required argument belongs
  // to the first group, not to optionalArgs.
  std::vector<size_t> required, optionalArgs, direct, others;
  for (size_t i = 0; i < fields.size(); ++i) {
    const PromptField& f = fields[i];
    if (f.Required) {
      required.push_back(i);
    } else if (f.ID.starts_with("arg:")) {
      optionalArgs.push_back(i);
    } else if (f.Direct) {
      direct.push_back(i);
    } else {
      others.push_back(i);
    }
  }
  printCommandHeader(cmd, static_cast<int>(required.size()),
                     static_cast<int>(optionalArgs.size() + direct.size() + others.size()));

  tui::Theme theme = formTheme();
  int width = formWidth(flagutil::ProcessOf(cmd));
  // Sized up front with unset answers; the fields of a declined optional group simply keep theirs.
  std::vector<PromptAnswer> answers(fields.size());
  auto ask = [&](size_t i, const PromptField& field) -> Error {
    auto answer = runPromptField(field, theme, width, run_);
    if (!answer) return answer.error();
    answers[i] = std::move(*answer);
    return {};
  };

  for (size_t i : required) {
    if (Error err = ask(i, fields[i])) return Fail(err);
  }
  for (size_t i : optionalArgs) {
    PromptField field = fields[i];
    field.Summary = optionalArgDescription(field.Summary);
    if (Error err = ask(i, field)) return Fail(err);
  }
  for (size_t i : direct) {
    if (Error err = ask(i, fields[i])) return Fail(err);
  }
  // Only this last group sits behind a question; optional arguments and direct fields are asked
  // one by one regardless. The question starts at "No", and declining it is not an error.
  if (!others.empty()) {
    std::vector<std::string> names;
    for (size_t i : others) names.push_back(fields[i].Name);
    auto confirm = std::make_shared<tui::Confirm>();
    confirm->SetTitle(Format("Fill in %d optional field(s)?", others.size()));
    confirm->SetDescription(Join(names, ", "));
    confirm->SetValue(false);
    if (Error err = RunSingleField(confirm, theme, width, run_)) return Fail(err);
    if (confirm->Value()) {
      for (size_t i : others) {
        if (Error err = ask(i, fields[i])) return Fail(err);
      }
    }
  }
  return answers;
}

Result<std::vector<std::string>> applyAnswers(cmdline::Command& cmd, const std::vector<std::string>& args,
                                              const std::vector<PromptField>& fields,
                                              const std::vector<PromptAnswer>& answers) {
  // The loop below reads answers by field index, so a prompter that returns a different number is
  // refused before any flag is set.
  if (answers.size() != fields.size()) {
    return Fail(Errorf("interactive prompt returned %d answer(s) for %d field(s)", answers.size(), fields.size()));
  }
  std::vector<std::string> out = args;
  for (size_t i = 0; i < fields.size(); ++i) {
    const PromptField& field = fields[i];
    const PromptAnswer& answer = answers[i];
    // True when at least one value is not blank. An answer marked Set that holds only blanks is
    // thus treated like a skipped one, and an error for a required field.
    bool hasValue = false;
    for (const auto& v : answer.Values) hasValue = hasValue || !Blank(v);

    if (answer.Set && hasValue && field.target == kPromptTargetFlag) {
      // hasValue guarantees at least one entry, so index 0 exists. A flag that is not repeatable
      // takes just the first value; a repeatable one is set once per value, in the order typed.
      size_t count = field.Repeatable ? answer.Values.size() : 1;
      for (size_t k = 0; k < count; ++k) {
        if (Error err = cmd.Flags().Set(field.flagName, answer.Values[k])) {
          return Fail(Errorf("setting flag %q: %w", field.flagName, err));
        }
      }
    } else if (answer.Set && hasValue) {
      for (const auto& v : answer.Values) {
        // Values for other targets go after the arguments already given, in field order, so the
        // fields must be listed in the order the command expects its positional arguments.
        if (!v.empty()) out.push_back(v);
      }
    } else if (field.Required) {
      return Fail(Errorf("interactive prompt left required input %q unset", field.ID));
    }
  }
  return out;
}

void printCommandHeader(cmdline::Command& cmd, int required, int optional) {
  HeaderStyles styles = CommandHeaderStyles();
  std::ostream& err = cmd.ErrOrStderr();
  // The header goes to standard error, which may be a file while the form itself is on the terminal: only a
  // stream that is to be coloured gets any escape sequence.
  const bool color = output::ShouldColorize(flagutil::RunSettingsOf(cmd), flagutil::ProcessOf(cmd), err);
  auto render = [color](const tui::Style& style, std::string_view text) {
    return color ? style.Render(text) : std::string(text);
  };
  std::string out = "\n" + render(styles.path, cmd.CommandPath()) + "\n";

  std::string_view description = cmd.Long();
  // Keeps the first line only; without a line break, find returns npos and substr keeps the whole
  // text. A long text that is empty or starts with a line break falls back to the short one.
  description = description.substr(0, description.find('\n'));
  if (description.empty()) description = cmd.Short();
  if (!description.empty()) out += render(styles.description, description) + "\n";

  // With no fields at all the count line is left out. Two required and one optional give "2
  // required, 1 optional field(s)".
  if (required > 0 || optional > 0) {
    std::vector<std::string> parts;
    if (required > 0) parts.push_back(Format("%d required", required));
    if (optional > 0) parts.push_back(Format("%d optional", optional));
    out += render(styles.count, Join(parts, ", ") + " field(s)") + "\n";
  }
  out += "\n";
  // Written in one piece and flushed before Prompt runs its first form, so the header does not
  // wait in the stream's buffer while the form is shown.
  err << out;
  err.flush();
}

}  // namespace vorn::interactive
