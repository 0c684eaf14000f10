// The one-line text field.
#include "tui/input.h"

#include <algorithm>

#include "tui/text.h"

namespace vorn::tui {

// Holds one line of text as code points in editor_ and turns messages into edits or a request to
// move on. Preset values, pastes and keys all end up in editor_, and Body draws from it on each
// call, so no second copy has to be kept in step. The line-prompt mode bypasses Update and Body:
// it feeds each answer through SetValue and lets CheckAnswer decide whether to ask again.
void Input::SetValue(const std::string& value) {
  std::u32string runes = ToRunes(value);
  size_t end = runes.size();
  editor_.Set(std::move(runes), end);
}

std::string Input::Value() const { return FromRunes(editor_.Runes()); }

FieldAction Input::Update(const Msg& msg) {
  if (const auto* paste = std::get_if<PasteMsg>(&msg)) {
    editor_.Insert(CleanPaste(paste->text, false));
    Recheck();
    return FieldAction::kStay;
  }
  const auto* key = std::get_if<KeyMsg>(&msg);
  if (!key) return FieldAction::kStay;
  // Tested before the editor sees the key, so plain enter never edits; enter with alt or ctrl goes
  // on to HandleKey.
  if (key->type == KeyType::kEnter && !key->alt && !key->ctrl) return FieldAction::kNext;
  if (editor_.HandleKey(*key)) Recheck();
  return FieldAction::kStay;
}

std::string Input::Help(bool last) const { return last ? "enter submit" : "enter next"; }

std::string Input::Body(const FieldStyles& styles, bool focused, int contentWidth) const {
  const TextInputStyles& ts = styles.textInput;
  std::string prompt = ts.prompt.String();
  // Here 0 means no limit, so a prompt that fills the width must still leave 1: width 2 less a
  // 2-cell prompt gives 1, not 0.
  int avail = contentWidth > 0 ? std::max(1, contentWidth - tui::Width(prompt)) : 0;
  if (editor_.Runes().empty() && !placeholder_.empty()) {
    std::u32string ph = ToRunes(avail > 0 ? CutToWidth(placeholder_, avail) : placeholder_);
    if (!focused) return prompt + ts.placeholder.Render(FromRunes(ph));
    return prompt + ts.cursor.Render(FromRunes(ph.substr(0, 1))) + ts.placeholder.Render(FromRunes(ph.substr(1)));
  }
  switch (echo_) {
    case EchoMode::kNormal:
      return prompt + RenderCursorLine(editor_.Runes(), editor_.Cursor(), avail, ts, focused);
    case EchoMode::kPassword: {
      // One star per code point keeps the cursor index valid for the mask.
      std::u32string mask(editor_.Runes().size(), U'*');
      return prompt + RenderCursorLine(mask, editor_.Cursor(), avail, ts, focused);
    }
    case EchoMode::kNone:
      return prompt + RenderCursorLine(U"", 0, avail, ts, focused);
  }
  return prompt;
}

Error Input::RunAccessible(LineIO& io) {
  if (Error err = WriteHeading(io)) return err;
  // Taken before the loop because each attempt overwrites the value; an empty line after a
  // rejected answer brings back this preset, not the rejected text.
  std::string preset = Value();
  while (true) {
    if (Error err = io.Write("> ")) return err;
    auto line = io.ReadLine(echo_ != EchoMode::kNormal);
    if (!line) return line.error();
    SetValue(*line && !(*line)->empty() ? **line : preset);
    auto ok = CheckAnswer(io);
    if (!ok) return ok.error();
    if (*ok) return {};
    // At the end of the input the preset gets one check; without this return a failing preset
    // would loop forever.
    if (!*line) return ErrInputClosed();
  }
}

}  // namespace vorn::tui
