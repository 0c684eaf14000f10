// Keyboard, mouse and paste events, and the incremental decoder that turns the bytes a terminal
// sends into them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorn::tui {

enum class KeyType {
  kRunes,  // a character in `text`; with ctrl set, a control character (ctrl+c is "c" with ctrl)
  kSpace,
  kEnter,
  kTab,
  kBackspace,
  kDelete,
  kInsert,
  kEsc,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPgUp,
  kPgDown,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

struct KeyMsg {
  KeyType type = KeyType::kRunes;
  std::string text;  // UTF-8 of one character, for kRunes
  bool ctrl = false;
  bool alt = false;
  bool shift = false;

  // The key's name as bindings spell it: a character as itself ("a", "A", "/", "é"), named keys
  // as "enter", "tab", "space", "backspace", "delete", "insert", "esc", "up", "down", "left",
  // "right", "home", "end", "pgup", "pgdown", "f1"…"f12", with the prefixes "ctrl+", "alt+",
  // "shift+" in that order ("ctrl+c", "alt+x", "shift+tab", "ctrl+shift+up").
  std::string String() const;
  // A typed character: a rune without ctrl or alt. Space is a key of its own.
  bool IsText() const { return type == KeyType::kRunes && !ctrl && !alt; }

  friend bool operator==(const KeyMsg&, const KeyMsg&) = default;
};

// Whether the key's name is one of names (a binding such as {"up", "k"}).
bool Matches(const KeyMsg& key, std::initializer_list<std::string_view> names);
bool Matches(const KeyMsg& key, const std::vector<std::string>& names);

enum class MouseButton {
  kNone,
  kLeft,
  kMiddle,
  kRight,
  kWheelUp,
  kWheelDown,
  kWheelLeft,
  kWheelRight,
  kBackward,
  kForward
};
enum class MouseAction { kPress, kRelease, kMotion };

// A mouse report; x and y are 0-based cells from the top-left corner.
struct MouseMsg {
  int x = 0;
  int y = 0;
  MouseButton button = MouseButton::kNone;
  MouseAction action = MouseAction::kPress;
  bool ctrl = false, alt = false, shift = false;

  // "left press", "left release", "wheel up", "none motion", with the key prefixes.
  std::string String() const;
  friend bool operator==(const MouseMsg&, const MouseMsg&) = default;
};

// Text pasted while bracketed paste was on, whole and unchanged.
struct PasteMsg {
  std::string text;
  friend bool operator==(const PasteMsg&, const PasteMsg&) = default;
};

using InputEvent = std::variant<KeyMsg, MouseMsg, PasteMsg>;

// Decodes terminal input incrementally: bytes may arrive split anywhere, and an incomplete
// sequence waits for the next Feed. A lone ESC cannot be told from the start of a sequence by
// the bytes alone, so the caller waits a short time while Pending() holds and then calls
// Flush(), which resolves what is held as plain keys (a held ESC becomes "esc"). A paste in
// progress is never flushed. Unknown escape sequences are dropped. Each character is a key of
// its own, so bindings match typed letters one by one.
class InputDecoder {
 public:
  // Appends the events the bytes complete to out.
  void Feed(std::string_view bytes, std::vector<InputEvent>& out);
  std::vector<InputEvent> Feed(std::string_view bytes);
  // Resolves held bytes (an ESC, a partial sequence, a partial character) into keys.
  void Flush(std::vector<InputEvent>& out);
  std::vector<InputEvent> Flush();
  // Bytes are held that a timeout would resolve.
  bool Pending() const { return !inPaste_ && !buf_.empty(); }

 private:
  void Drain(std::vector<InputEvent>& out, bool flushing);
  // Decodes one event at the start of s; returns the bytes used, 0 when s is an incomplete
  // sequence and more input may complete it.
  size_t ParseOne(std::string_view s, bool flushing, std::vector<InputEvent>& out);
  size_t ParseCsi(std::string_view s, std::vector<InputEvent>& out);

  std::string buf_;
  bool inPaste_ = false;
  std::string paste_;
};

}  // namespace vorn::tui
