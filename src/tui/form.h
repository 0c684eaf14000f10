// Forms: ordered groups of fields, shown one group at a time inline below the cursor, or asked
// as plain line prompts in the accessible mode.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "tui/field.h"
#include "tui/lineio.h"
#include "tui/program.h"
#include "tui/terminal.h"
#include "tui/theme.h"

namespace vorn::tui {

// The error a form returns when the person cancels it (ctrl+c).
const Error& ErrUserAborted();

class Group {
 public:
  explicit Group(std::vector<std::shared_ptr<Field>> fields) : fields_(std::move(fields)) {}

  void SetTitle(std::string title) { title_ = std::move(title); }
  void SetDescription(std::string description) { description_ = std::move(description); }
  // A theme for this group alone; otherwise the form's.
  void SetTheme(Theme theme) { theme_ = std::move(theme); }
  void SetShowHelp(bool show) { showHelp_ = show; }
  // The width of the group and of each of its fields.
  void SetWidth(int width);

  const std::vector<std::shared_ptr<Field>>& Fields() const { return fields_; }
  const std::string& Title() const { return title_; }
  const std::string& Description() const { return description_; }
  const std::optional<Theme>& GetTheme() const { return theme_; }
  bool ShowHelp() const { return showHelp_; }
  int Width() const { return width_; }

 private:
  std::vector<std::shared_ptr<Field>> fields_;
  std::string title_;
  std::string description_;
  std::optional<Theme> theme_;
  bool showHelp_ = true;
  int width_ = 0;
};

enum class FormState { kEditing, kCompleted, kAborted };

// A form is a Model: tab and shift+tab move between fields, each field's own keys act on it
// (enter moves on from most), ctrl+c cancels. Moving on from a field runs its checks and stays
// while they fail; moving on from the last field of a group checks the whole group; moving on
// from the last group completes the form. Answers are read from the fields afterwards.
class Form final : public Model {
 public:
  explicit Form(std::vector<Group> groups) : groups_(std::move(groups)) {}

  // Applies the theme to every group.
  void SetTheme(const Theme& theme);
  // The width of the form, of its groups and of their fields; 0 takes the terminal's. A terminal narrower than
  // the width set lays the form out at the terminal's width while it stays so.
  void SetWidth(int width);
  // Whether the key-help line is shown under the form (and in every group).
  void SetShowHelp(bool show);
  // Line prompts instead of the interactive form.
  void SetAccessible(bool accessible) { accessible_ = accessible; }
  // Whether the accessible mode takes in its answers as a paste is (tui::FdLineIO).
  void SetCleanTyped(bool clean) { cleanTyped_ = clean; }

  // Runs on standard input and output: the inline form, or in the accessible mode line prompts
  // read from standard input and written to standard error. Returns ErrUserAborted() when
  // cancelled.
  Error Run();
  // The interactive form on the given terminal.
  Error Run(Terminal& terminal);
  // The line prompts over io: every group's title and description, then each field in turn.
  Error RunAccessible(LineIO& io);

  FormState State() const { return state_; }

  Cmd Init() override;
  Cmd Update(const Msg& msg) override;
  std::string View() const override;

 private:
  // The width the form is drawn at: the one set, within the terminal's.
  int LayoutWidth() const;
  const Theme& GroupTheme(size_t g) const;
  Field& Current() const { return *groups_[group_].Fields()[field_]; }
  bool IsLastField() const;
  Cmd MoveNext();
  void MovePrev();

  std::vector<Group> groups_;
  Theme theme_ = ThemeBase();
  int width_ = 0;
  int terminalWidth_ = 0;
  bool showHelp_ = true;
  bool accessible_ = false;
  bool cleanTyped_ = false;
  size_t group_ = 0;
  size_t field_ = 0;
  FormState state_ = FormState::kEditing;
};

}  // namespace vorn::tui
