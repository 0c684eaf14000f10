// Key names and the terminal input decoder: control bytes, CSI and SS3 sequences with xterm
// modifiers, SGR and X10 mouse reports, bracketed paste and ESC as the alt prefix.
#include "tui/key.h"

#include <algorithm>
#include <charconv>

#include "tui/text.h"

namespace vorn::tui {

namespace {

// Turns raw terminal bytes into key, mouse and paste events, and builds the names that bindings
// are matched against. Feed appends to buf_, and Drain takes events off its front through
// ParseOne, which passes ESC [ sequences to ParseCsi and ordinary characters to ParseChar. A
// result of 0 from these parsers means more bytes are needed, so the rest stays in buf_ until the
// next Feed or Flush. Once a paste start sets inPaste_, Drain gathers bytes into paste_ up to
// kPasteEnd instead of decoding them.
constexpr std::string_view kPasteEnd = "\x1b[201~";
// A CSI longer than this is garbage, not a sequence still arriving.
constexpr size_t kMaxCsi = 64;

std::string_view BaseName(KeyType t) {
  switch (t) {
    case KeyType::kRunes:
      return "";
    case KeyType::kSpace:
      return "space";
    case KeyType::kEnter:
      return "enter";
    case KeyType::kTab:
      return "tab";
    case KeyType::kBackspace:
      return "backspace";
    case KeyType::kDelete:
      return "delete";
    case KeyType::kInsert:
      return "insert";
    case KeyType::kEsc:
      return "esc";
    case KeyType::kUp:
      return "up";
    case KeyType::kDown:
      return "down";
    case KeyType::kLeft:
      return "left";
    case KeyType::kRight:
      return "right";
    case KeyType::kHome:
      return "home";
    case KeyType::kEnd:
      return "end";
    case KeyType::kPgUp:
      return "pgup";
    case KeyType::kPgDown:
      return "pgdown";
    case KeyType::kF1:
      return "f1";
    case KeyType::kF2:
      return "f2";
    case KeyType::kF3:
      return "f3";
    case KeyType::kF4:
      return "f4";
    case KeyType::kF5:
      return "f5";
    case KeyType::kF6:
      return "f6";
    case KeyType::kF7:
      return "f7";
    case KeyType::kF8:
      return "f8";
    case KeyType::kF9:
      return "f9";
    case KeyType::kF10:
      return "f10";
    case KeyType::kF11:
      return "f11";
    case KeyType::kF12:
      return "f12";
  }
  return "";
}

KeyMsg Named(KeyType t) { return KeyMsg{t, {}, false, false, false}; }

KeyMsg Ctrl(char c) { return KeyMsg{KeyType::kRunes, std::string(1, c), true, false, false}; }

// Relies on kF1 to kF12 being consecutive in KeyType, with n from 1 to 12: n = 5 gives kF1 + 4,
// which is kF5.
KeyType FunctionKey(int n) { return static_cast<KeyType>(static_cast<int>(KeyType::kF1) + n - 1); }

// xterm's modifier parameter: 1 + (shift 1, alt 2, ctrl 4, meta 8).
void ApplyModifier(KeyMsg& k, int param) {
  // Covers a missing parameter (0), an unreadable one (-1) and 1, which means no modifier.
  if (param < 2) return;
  // A parameter of 6 gives bits 5, which is shift and ctrl. Flags are only ever added, so one set
  // earlier by the caller survives.
  int bits = param - 1;
  if (bits & 1) k.shift = true;
  if (bits & (2 | 8)) k.alt = true;
  if (bits & 4) k.ctrl = true;
}

// Keeps one entry per position so callers can index by meaning: an empty piece becomes 0 and one
// that is not a plain number, or overflows int, becomes -1. For example, ";5" gives {0, 5}.
std::vector<int> Numbers(std::string_view params) {
  std::vector<int> nums;
  size_t start = 0;
  // Equality is allowed so that an empty last piece still counts: "1;" gives {1, 0} and an empty
  // string gives {0}.
  while (start <= params.size()) {
    size_t semi = params.find(';', start);
    std::string_view part = params.substr(start, semi == std::string_view::npos ? semi : semi - start);
    int v = 0;
    if (!part.empty()) {
      auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
      if (ec != std::errc() || ptr != part.data() + part.size()) v = -1;
    }
    nums.push_back(v);
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }
  return nums;
}

// The low two bits choose a button within a bank selected by 64 (wheel) or 128 (extra buttons); 4,
// 8 and 16 are modifiers and 32 marks motion. Code 65 is thus wheel down, and 20 is a left press
// with ctrl and shift.
MouseMsg MouseFromCode(int code, int x, int y, bool release) {
  MouseMsg m;
  // An X10 coordinate byte below 33 would otherwise give a negative cell.
  m.x = std::max(0, x);
  m.y = std::max(0, y);
  m.shift = code & 4;
  m.alt = code & 8;
  m.ctrl = code & 16;
  bool motion = code & 32;
  int low = code & 3;
  if (code & 64) {
    static constexpr MouseButton kWheel[] = {MouseButton::kWheelUp, MouseButton::kWheelDown, MouseButton::kWheelLeft,
                                             MouseButton::kWheelRight};
    m.button = kWheel[low];
  } else if (code & 128) {
    m.button = low == 0 ? MouseButton::kBackward : low == 1 ? MouseButton::kForward : MouseButton::kNone;
  } else {
    static constexpr MouseButton kPlain[] = {MouseButton::kLeft, MouseButton::kMiddle, MouseButton::kRight,
                                             MouseButton::kNone};
    m.button = kPlain[low];
  }
  // Checked before release, since motion with no button held is code 35, whose low bits are also
  // 3.
  if (motion) {
    m.action = MouseAction::kMotion;
  } else if (release || (low == 3 && !(code & (64 | 128)))) {
    // Low bits 3 in the plain bank mean a release that does not say which button, the only way an
    // X10 report shows one. The wheel bank is excluded because 3 there is wheel right.
    m.action = MouseAction::kRelease;
  } else {
    m.action = MouseAction::kPress;
  }
  return m;
}

// Bytes a UTF-8 sequence with this lead byte needs; 1 for anything that is not a lead byte.
size_t Utf8Length(unsigned char b) {
  // 0xC0 and 0xC1 are left out because they never occur in valid UTF-8, so they count as single
  // bytes and nothing waits for a continuation.
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 1;
}

// One key that is not introduced by ESC. Returns the bytes used, 0 for a character whose bytes
// have not all arrived.
size_t ParseChar(std::string_view s, bool flushing, KeyMsg& key) {
  auto b = static_cast<unsigned char>(s[0]);
  switch (b) {
    case 0x0d:
      key = Named(KeyType::kEnter);
      return 1;
    case 0x09:
      key = Named(KeyType::kTab);
      return 1;
    // Both bytes are taken as backspace, so ctrl+h cannot be told apart from it.
    case 0x08:
    case 0x7f:
      key = Named(KeyType::kBackspace);
      return 1;
    case 0x00:
      key = Ctrl('@');
      return 1;
    case 0x1c:
      key = Ctrl('\\');
      return 1;
    case 0x1d:
      key = Ctrl(']');
      return 1;
    case 0x1e:
      key = Ctrl('^');
      return 1;
    case 0x1f:
      key = Ctrl('_');
      return 1;
    case 0x20:
      key = Named(KeyType::kSpace);
      return 1;
    default:
      break;
  }
  // Maps the remaining control bytes to letters: 0x03 becomes 'a' + 2, ctrl+c. A line feed, 0x0a,
  // lands here too and is ctrl+j, not enter.
  if (b < 0x20) {
    key = Ctrl(static_cast<char>('a' + b - 1));
    return 1;
  }
  size_t need = Utf8Length(b);
  // Waits only while the bytes so far could still become a character: E2 82 is held, but E2 41 is
  // decoded at once because no later byte can complete it. A flush decodes whatever is there.
  if (need > s.size() && !flushing) {
    bool valid = true;
    for (size_t i = 1; i < s.size(); ++i) valid = valid && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
    if (valid) return 0;
  }
  size_t pos = 0;
  char32_t r = DecodeRune(s, pos);
  key = KeyMsg{};
  AppendRune(key.text, r);
  return pos;
}

}  // namespace

std::string KeyMsg::String() const {
  std::string out;
  if (ctrl) out += "ctrl+";
  if (alt) out += "alt+";
  if (shift) out += "shift+";
  // ParseChar leaves shift unset, so a typed capital is named "A" and not "shift+a".
  if (type == KeyType::kRunes) {
    out += text;
  } else {
    out += BaseName(type);
  }
  return out;
}

// The comparison is exact, so a binding must use the prefix order of String(): "alt+ctrl+x" never
// matches, "ctrl+alt+x" can.
bool Matches(const KeyMsg& key, std::initializer_list<std::string_view> names) {
  std::string name = key.String();
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool Matches(const KeyMsg& key, const std::vector<std::string>& names) {
  std::string name = key.String();
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string MouseMsg::String() const {
  std::string out;
  if (ctrl) out += "ctrl+";
  if (alt) out += "alt+";
  if (shift) out += "shift+";
  switch (button) {
    case MouseButton::kNone:
      out += "none";
      break;
    case MouseButton::kLeft:
      out += "left";
      break;
    case MouseButton::kMiddle:
      out += "middle";
      break;
    case MouseButton::kRight:
      out += "right";
      break;
    case MouseButton::kWheelUp:
      // Wheel names return early because they carry no action suffix.
      return out + "wheel up";
    case MouseButton::kWheelDown:
      return out + "wheel down";
    case MouseButton::kWheelLeft:
      return out + "wheel left";
    case MouseButton::kWheelRight:
      return out + "wheel right";
    case MouseButton::kBackward:
      out += "backward";
      break;
    case MouseButton::kForward:
      out += "forward";
      break;
  }
  switch (action) {
    case MouseAction::kPress:
      out += " press";
      break;
    case MouseAction::kRelease:
      out += " release";
      break;
    case MouseAction::kMotion:
      out += " motion";
      break;
  }
  return out;
}

void InputDecoder::Feed(std::string_view bytes, std::vector<InputEvent>& out) {
  buf_.append(bytes);
  Drain(out, false);
}

std::vector<InputEvent> InputDecoder::Feed(std::string_view bytes) {
  std::vector<InputEvent> out;
  Feed(bytes, out);
  return out;
}

void InputDecoder::Flush(std::vector<InputEvent>& out) { Drain(out, true); }

std::vector<InputEvent> InputDecoder::Flush() {
  std::vector<InputEvent> out;
  Flush(out);
  return out;
}

void InputDecoder::Drain(std::vector<InputEvent>& out, bool flushing) {
  // A view into buf_, so buf_ must not be changed until the loop is done; consumed bytes are
  // erased in one go at the end.
  std::string_view s = buf_;
  size_t pos = 0;
  while (pos < s.size()) {
    if (inPaste_) {
      size_t end = s.find(kPasteEnd, pos);
      if (end != std::string_view::npos) {
        paste_.append(s.substr(pos, end - pos));
        out.emplace_back(PasteMsg{std::move(paste_)});
        // A moved-from string has an unspecified value, so it is emptied before the next paste
        // uses it.
        paste_.clear();
        inPaste_ = false;
        pos = end + kPasteEnd.size();
        continue;
      }
      // Keep a tail that may be the start of the end marker.
      size_t keep = 0;
      // Tries the longest possible tail first, at most 5 of the marker's 6 bytes and never more
      // than is unread. With "ab" ESC "[2" waiting, "ab" joins the paste and 3 bytes stay in buf_,
      // so a marker split across two reads is still found.
      for (size_t n = std::min(kPasteEnd.size() - 1, s.size() - pos); n > 0; --n) {
        if (s.substr(s.size() - n) == kPasteEnd.substr(0, n)) {
          keep = n;
          break;
        }
      }
      paste_.append(s.substr(pos, s.size() - pos - keep));
      pos = s.size() - keep;
      break;
    }
    size_t used = ParseOne(s.substr(pos), flushing, out);
    if (used == 0) break;
    pos += used;
  }
  buf_.erase(0, pos);
}

size_t InputDecoder::ParseOne(std::string_view s, bool flushing, std::vector<InputEvent>& out) {
  if (s[0] != '\x1b') {
    KeyMsg key;
    size_t used = ParseChar(s, flushing, key);
    if (used > 0) out.emplace_back(std::move(key));
    return used;
  }
  if (s.size() == 1) {
    if (!flushing) return 0;
    out.emplace_back(Named(KeyType::kEsc));
    return 1;
  }
  char c = s[1];
  if (c == '[') {
    size_t used = ParseCsi(s, out);
    // A flushed partial sequence becomes alt+[ and uses only two bytes; Drain then decodes the
    // rest as ordinary keys, so ESC [ 1 ; gives alt+[, "1" and ";".
    if (used > 0 || !flushing) return used;
    KeyMsg k{KeyType::kRunes, "[", false, true, false};
    out.emplace_back(std::move(k));
    return 2;
  }
  if (c == 'O') {
    // ESC O may be alt+O or the start of a longer sequence, and only a flush settles which.
    if (s.size() < 3) {
      if (!flushing) return 0;
      out.emplace_back(KeyMsg{KeyType::kRunes, "O", false, true, false});
      return 2;
    }
    KeyType t;
    switch (s[2]) {
      case 'A':
        t = KeyType::kUp;
        break;
      case 'B':
        t = KeyType::kDown;
        break;
      case 'C':
        t = KeyType::kRight;
        break;
      case 'D':
        t = KeyType::kLeft;
        break;
      case 'H':
        t = KeyType::kHome;
        break;
      case 'F':
        t = KeyType::kEnd;
        break;
      case 'M':
        t = KeyType::kEnter;
        break;
      case 'P':
        t = KeyType::kF1;
        break;
      case 'Q':
        t = KeyType::kF2;
        break;
      case 'R':
        t = KeyType::kF3;
        break;
      case 'S':
        t = KeyType::kF4;
        break;
      default:
        // An unknown third byte is consumed along with the prefix, without an event, so it does
        // not show up as typed text.
        return 3;
    }
    out.emplace_back(Named(t));
    return 3;
  }
  if (c == '\x1b') {
    // ESC ESC [ … is alt with a sequence; any other second ESC starts a key of its own.
    if (s.size() < 3) {
      if (!flushing) return 0;
      out.emplace_back(Named(KeyType::kEsc));
      return 1;
    }
    if (s[2] != '[' && s[2] != 'O') {
      out.emplace_back(Named(KeyType::kEsc));
      return 1;
    }
    // Decoded into a list of its own because alt can only be added to a single key. If a mouse
    // report comes out instead, it is discarded here, esc is emitted for the first byte alone, and
    // Drain decodes the report again from the second ESC.
    std::vector<InputEvent> inner;
    size_t used = ParseOne(s.substr(1), flushing, inner);
    if (used == 0) return 0;
    if (inner.size() == 1 && std::holds_alternative<KeyMsg>(inner[0])) {
      KeyMsg k = std::get<KeyMsg>(inner[0]);
      k.alt = true;
      out.emplace_back(std::move(k));
      // The extra 1 is the outer ESC, which the inner call did not see.
      return used + 1;
    }
    out.emplace_back(Named(KeyType::kEsc));
    return 1;
  }
  // ESC before any other character is alt with that key: ESC x is alt+x. If the character is still
  // incomplete, the ESC is held with it, so the pair is not split.
  KeyMsg key;
  size_t used = ParseChar(s.substr(1), flushing, key);
  if (used == 0) return 0;
  key.alt = true;
  out.emplace_back(std::move(key));
  return used + 1;
}

// Does not know about flushing: it returns 0 for an incomplete sequence and ParseOne decides what
// a flush makes of it. A nonzero result without an event drops the sequence.
size_t InputDecoder::ParseCsi(std::string_view s, std::vector<InputEvent>& out) {
  // X10 mouse: ESC [ M and three bytes.
  if (s.size() >= 3 && s[2] == 'M') {
    // The three bytes after M are raw data rather than parameters, so they are counted here and
    // must not reach the scan below.
    if (s.size() < 6) return 0;
    auto b = static_cast<unsigned char>(s[3]);
    auto x = static_cast<unsigned char>(s[4]);
    auto y = static_cast<unsigned char>(s[5]);
    // The button code is offset by 32 and the 1-based coordinates by 32 as well, hence 33 for
    // 0-based cells: bytes 0x20 0x21 0x21 are a left press at 0,0.
    out.emplace_back(MouseFromCode(b - 32, x - 33, y - 33, false));
    return 6;
  }
  size_t i = 2;
  while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F) ++i;
  // Marks the end of the parameters, so that intermediate bytes skipped next are not handed to
  // Numbers.
  size_t paramsEnd = i;
  while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F) ++i;
  if (i >= s.size()) {
    // Not complete yet, unless it has grown past any real sequence.
    return s.size() > kMaxCsi ? s.size() : 0;
  }
  auto final = static_cast<unsigned char>(s[i]);
  // The stray byte may begin something of its own: in ESC [ 1 ESC [ A three bytes are dropped and
  // the up key is still decoded.
  if (final < 0x40 || final > 0x7E) return i;  // malformed: drop what came before the stray byte
  size_t used = i + 1;
  std::string_view params = s.substr(2, paramsEnd - 2);

  if (!params.empty() && params[0] == '<' && (final == 'M' || final == 'm')) {
    std::vector<int> n = Numbers(params.substr(1));
    // Coordinates arrive 1-based, so ESC [ < 0 ; 5 ; 3 M is a left press at x 4, y 2. Reports with
    // missing or unreadable numbers are consumed silently.
    if (n.size() == 3 && n[0] >= 0 && n[1] >= 1 && n[2] >= 1) {
      out.emplace_back(MouseFromCode(n[0], n[1] - 1, n[2] - 1, final == 'm'));
    }
    return used;
  }
  std::vector<int> n = Numbers(params);
  // The modifier is the second parameter: ESC [ 1 ; 5 A gives 5, ctrl+up, while a bare ESC [ A
  // gives 0 and stays plain.
  int mod = n.size() >= 2 ? n[1] : 0;
  KeyMsg key;
  switch (final) {
    case 'A':
      key = Named(KeyType::kUp);
      break;
    case 'B':
      key = Named(KeyType::kDown);
      break;
    case 'C':
      key = Named(KeyType::kRight);
      break;
    case 'D':
      key = Named(KeyType::kLeft);
      break;
    case 'H':
      key = Named(KeyType::kHome);
      break;
    case 'F':
      key = Named(KeyType::kEnd);
      break;
    case 'P':
      key = Named(KeyType::kF1);
      break;
    case 'Q':
      key = Named(KeyType::kF2);
      break;
    case 'R':
      key = Named(KeyType::kF3);
      break;
    case 'S':
      key = Named(KeyType::kF4);
      break;
    case 'Z':
      key = Named(KeyType::kTab);
      key.shift = true;
      break;
    case '~': {
      int code = n.empty() ? 0 : n[0];
      switch (code) {
        case 200:
          // No event yet: Drain sees the flag on its next round and treats the following bytes as
          // pasted text, so control bytes in them do not act as keys.
          inPaste_ = true;
          paste_.clear();
          return used;
        case 1:
        case 7:
          key = Named(KeyType::kHome);
          break;
        case 2:
          key = Named(KeyType::kInsert);
          break;
        case 3:
          key = Named(KeyType::kDelete);
          break;
        case 4:
        case 8:
          key = Named(KeyType::kEnd);
          break;
        case 5:
          key = Named(KeyType::kPgUp);
          break;
        case 6:
          key = Named(KeyType::kPgDown);
          break;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
          // Codes 11 to 15 are f1 to f5. The numbering skips 16 and 22, so the offset grows by one
          // after each gap: 17 - 11 is f6 and 23 - 12 is f11.
          key = Named(FunctionKey(code - 10));
          break;
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
          key = Named(FunctionKey(code - 11));
          break;
        case 23:
        case 24:
          key = Named(FunctionKey(code - 12));
          break;
        default:
          return used;  // 201 outside a paste, and sequences we do not know
      }
      break;
    }
    default:
      return used;
  }
  // Reached by every recognised key, including the ones ending in ~, so ESC [ 3 ; 5 ~ becomes
  // ctrl+delete.
  ApplyModifier(key, mod);
  out.emplace_back(std::move(key));
  return used;
}

}  // namespace vorn::tui
