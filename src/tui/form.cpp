// Forms: focus movement between fields and groups, checks on the way, and the two ways of
// running (interactive inline, or line prompts).
#include "tui/form.h"

#include <algorithm>

#include "tui/text.h"

namespace vorn::tui {

const Error& ErrUserAborted() {
  static const Error err = NewError("user aborted");
  return err;
}

void Group::SetWidth(int width) {
  width_ = width;
  for (const auto& f : fields_) f->SetWidth(width);
}

void Form::SetTheme(const Theme& theme) {
  theme_ = theme;
  for (auto& g : groups_) g.SetTheme(theme);
}

void Form::SetWidth(int width) {
  width_ = width;
  for (auto& g : groups_) g.SetWidth(width > 0 ? LayoutWidth() : width);
}

void Form::SetShowHelp(bool show) {
  showHelp_ = show;
  for (auto& g : groups_) g.SetShowHelp(show);
}

int Form::LayoutWidth() const {
  if (width_ > 0 && terminalWidth_ > 0) return std::min(width_, terminalWidth_);
  return width_ > 0 ? width_ : terminalWidth_;
}

const Theme& Form::GroupTheme(size_t g) const {
  const auto& own = groups_[g].GetTheme();
  return own ? *own : theme_;
}

bool Form::IsLastField() const {
  if (field_ + 1 < groups_[group_].Fields().size()) return false;
  for (size_t g = group_ + 1; g < groups_.size(); ++g) {
    if (!groups_[g].Fields().empty()) return false;
  }
  return true;
}

Cmd Form::Init() {
  state_ = FormState::kEditing;
  field_ = 0;
  for (group_ = 0; group_ < groups_.size(); ++group_) {
    if (!groups_[group_].Fields().empty()) return {};
  }
  group_ = 0;
  state_ = FormState::kCompleted;
  return Cmd::Quit();
}

Cmd Form::MoveNext() {
  if (Current().Validate()) return {};
  const auto& fields = groups_[group_].Fields();
  if (field_ + 1 < fields.size()) {
    ++field_;
    return {};
  }
  // Leaving the group: every field of it must pass, the first that does not takes the focus.
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i]->Validate()) {
      field_ = i;
      return {};
    }
  }
  for (size_t g = group_ + 1; g < groups_.size(); ++g) {
    if (!groups_[g].Fields().empty()) {
      group_ = g;
      field_ = 0;
      return {};
    }
  }
  state_ = FormState::kCompleted;
  return Cmd::Quit();
}

void Form::MovePrev() {
  if (field_ > 0) {
    --field_;
    return;
  }
  for (size_t g = group_; g-- > 0;) {
    if (!groups_[g].Fields().empty()) {
      group_ = g;
      field_ = groups_[g].Fields().size() - 1;
      return;
    }
  }
}

Cmd Form::Update(const Msg& msg) {
  if (const auto* size = std::get_if<WindowSizeMsg>(&msg)) {
    const int before = LayoutWidth();
    terminalWidth_ = size->width;
    // A form set wider than the terminal would have each line cut; it is laid out again for the terminal's width,
    // and back at its own width once the terminal is wide enough again.
    if (width_ == 0 || LayoutWidth() != before) {
      for (auto& g : groups_) g.SetWidth(LayoutWidth());
    }
    return {};
  }
  if (state_ != FormState::kEditing || groups_.empty()) return {};
  if (const auto* key = std::get_if<KeyMsg>(&msg)) {
    if (Matches(*key, {"ctrl+c"})) {
      state_ = FormState::kAborted;
      return Cmd::Quit();
    }
    if (Matches(*key, {"tab"})) return MoveNext();
    if (Matches(*key, {"shift+tab"})) {
      MovePrev();
      return {};
    }
  }
  switch (Current().Update(msg)) {
    case FieldAction::kStay:
      return {};
    case FieldAction::kNext:
      return MoveNext();
    case FieldAction::kPrev:
      MovePrev();
      return {};
  }
  return {};
}

std::string Form::View() const {
  if (groups_.empty()) return {};
  const Group& g = groups_[group_];
  const Theme& theme = GroupTheme(group_);
  bool editing = state_ == FormState::kEditing;
  std::string sep = theme.fieldSeparator.String();

  std::string body;
  if (!g.Title().empty()) body += theme.groupTitle.Render(g.Title());
  if (!g.Description().empty()) body += (body.empty() ? "" : "\n") + theme.groupDescription.Render(g.Description());
  for (size_t i = 0; i < g.Fields().size(); ++i) {
    if (!body.empty()) body += sep;
    body += g.Fields()[i]->Render(theme, editing && i == field_);
  }
  Style groupStyle = g.Width() > 0 ? theme.group.Width(g.Width()) : theme.group;
  std::string out = groupStyle.Render(body);

  if (editing && showHelp_ && g.ShowHelp() && !g.Fields().empty()) {
    std::string help = Current().Help(IsLastField());
    if (group_ > 0 || field_ > 0) help += " • shift+tab back";
    help += " • ctrl+c cancel";
    int width = LayoutWidth();
    out += "\n\n" + theme.help.Render(width > 0 ? Wrap(help, width) : help);
  }
  Style formStyle = width_ > 0 ? theme_.form.Width(LayoutWidth()) : theme_.form;
  return formStyle.Render(out);
}

Error Form::Run() {
  if (accessible_) {
    // The prompts go to standard error: standard output may be redirected to take the result.
    FdLineIO io(0, 2, cleanTyped_);
    return RunAccessible(io);
  }
  FdTerminal terminal(0, 1);
  return Run(terminal);
}

Error Form::Run(Terminal& terminal) {
  ProgramOptions options;
  options.altScreen = false;
  options.bracketedPaste = true;
  if (Error err = RunProgram(*this, terminal, options)) return err;
  if (state_ == FormState::kAborted) return ErrUserAborted();
  return {};
}

Error Form::RunAccessible(LineIO& io) {
  state_ = FormState::kEditing;
  bool first = true;
  for (const auto& g : groups_) {
    std::string heading;
    if (!g.Title().empty()) heading += g.Title() + "\n";
    if (!g.Description().empty()) heading += g.Description() + "\n";
    if (!heading.empty()) {
      if (Error err = io.Write(first ? heading : "\n" + heading)) return err;
      first = false;
    }
    for (const auto& f : g.Fields()) {
      if (!first) {
        if (Error err = io.Write("\n")) return err;
      }
      first = false;
      if (Error err = f->RunAccessible(io)) return err;
    }
  }
  state_ = FormState::kCompleted;
  return {};
}

}  // namespace vorn::tui
