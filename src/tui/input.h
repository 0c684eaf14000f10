// A one-line text field, optionally hiding what is typed.
#pragma once

#include <string>

#include "tui/edit.h"
#include "tui/field.h"

namespace vorn::tui {

enum class EchoMode {
  kNormal,    // the text as typed
  kPassword,  // one "*" per character
  kNone,      // nothing at all, not even the length
};

// Keys: the editing keys of LineEditor; enter moves on. A paste is inserted as CleanPaste takes
// it, its line breaks removed.
class Input final : public Field {
 public:
  // The text, with the cursor at its end.
  void SetValue(const std::string& value);
  std::string Value() const;
  void SetPlaceholder(std::string text) { placeholder_ = std::move(text); }
  void SetEchoMode(EchoMode mode) { echo_ = mode; }

  FieldAction Update(const Msg& msg) override;
  std::string Help(bool last) const override;
  // One "> " prompt per attempt; a hidden input is read with echo off. An empty line keeps the
  // value set before.
  Error RunAccessible(LineIO& io) override;
  std::string ValueText() const override { return Value(); }

 protected:
  std::string Body(const FieldStyles& styles, bool focused, int contentWidth) const override;

 private:
  LineEditor editor_;
  std::string placeholder_;
  EchoMode echo_ = EchoMode::kNormal;
};

}  // namespace vorn::tui
