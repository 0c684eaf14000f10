// Terminal styles: colours reduced to what the terminal shows, text attributes, padding, borders
// and fixed widths, rendered as SGR sequences around each line; and joining of rendered blocks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/process.h"

namespace vorn::tui {

// How many colours the terminal shows. kNoColor drops colours but keeps bold, underline and the
// other attributes, as NO_COLOR asks; text meant to be plain is simply not styled.
enum class ColorProfile { kNoColor, kAnsi16, kAnsi256, kTrueColor };

// The profile Render uses when none is given; kTrueColor until set. Process start-up sets it once
// from DetectColorProfile, so that the explorer and every form show only what the terminal can.
void SetColorProfile(ColorProfile profile);
ColorProfile GetColorProfile();

// The profile a terminal announces through TERM and COLORTERM: "truecolor"/"24bit" in COLORTERM
// give true colour, a TERM naming 256 colours gives 256, "dumb" or an empty TERM none, anything
// else the basic sixteen.
ColorProfile ProfileFromTerminal(std::string_view term, std::string_view colorterm);
// The profile of the process's environment variables: none when NO_COLOR is set (even to the empty
// text), else ProfileFromTerminal of TERM and COLORTERM.
ColorProfile DetectColorProfile(const Variables& vars);

// A colour, or none (the terminal's default).
class Color {
 public:
  Color() = default;
  // "#RRGGBB" or "#RGB"; anything else is no colour.
  static Color Hex(std::string_view hex);
  // An index of the 256-colour palette; 0–15 are the basic sixteen.
  static Color Ansi(int index);
  static Color Rgb(uint8_t r, uint8_t g, uint8_t b);

  bool IsSet() const { return kind_ != Kind::kNone; }
  // The SGR parameters selecting this colour as foreground or background under the profile,
  // e.g. "38;2;56;189;248"; a colour the profile lacks becomes the nearest one it has. Empty for
  // no colour or kNoColor.
  std::string SgrParams(bool background, ColorProfile profile) const;

  friend bool operator==(const Color&, const Color&) = default;

 private:
  enum class Kind : uint8_t { kNone, kIndex, kRgb };
  Kind kind_ = Kind::kNone;
  uint8_t index_ = 0;
  uint8_t r_ = 0, g_ = 0, b_ = 0;
};

// The characters of a box. Every entry is one cell wide.
struct BorderSet {
  std::string_view top, bottom, left, right, topLeft, topRight, bottomLeft, bottomRight;
};
BorderSet NormalBorder();  // thin lines: ─ │ ┌ ┐ └ ┘
BorderSet ThickBorder();   // heavy lines: ━ ┃ ┏ ┓ ┗ ┛
BorderSet HiddenBorder();  // spaces, to keep alignment where a border is switched off

// An immutable style; every setter returns a changed copy, so a theme can start from a base
// style and add to it. A default-constructed style renders text unchanged.
class Style {
 public:
  Style Foreground(Color c) const;
  Style Background(Color c) const;
  Style Bold(bool on = true) const;
  Style Faint(bool on = true) const;
  Style Italic(bool on = true) const;
  Style Underline(bool on = true) const;
  Style Reverse(bool on = true) const;

  // The block's whole width, padding and border included: shorter lines are padded with
  // spaces, longer ones wrapped. 0 leaves lines as wide as the widest.
  Style Width(int cells) const;
  Style Padding(int top, int right, int bottom, int left) const;
  Style PaddingLeft(int cells) const;
  Style PaddingRight(int cells) const;
  // The sides of the block that get a border, drawn from set in the border colour.
  Style Border(BorderSet set, bool top, bool right, bool bottom, bool left) const;
  Style BorderForeground(Color c) const;
  // A text carried by the style itself (a cursor mark, a prefix); String() renders it.
  Style SetString(std::string text) const;

  const std::string& Value() const { return value_; }
  // Cells the padding and border add left and right of the content.
  int HorizontalFrameSize() const;

  // text with the style applied to every line, under the process-wide colour profile.
  std::string Render(std::string_view text) const;
  std::string Render(std::string_view text, ColorProfile profile) const;
  std::string String() const { return Render(value_); }

 private:
  // The SGR sequence that switches on colours and attributes; empty when there are none.
  std::string Opening(ColorProfile profile) const;

  Color fg_, bg_, borderFg_;
  bool bold_ = false, faint_ = false, italic_ = false, underline_ = false, reverse_ = false;
  int width_ = 0;
  int padTop_ = 0, padRight_ = 0, padBottom_ = 0, padLeft_ = 0;
  BorderSet border_{};
  bool borderTop_ = false, borderRight_ = false, borderBottom_ = false, borderLeft_ = false;
  std::string value_;
};

}  // namespace vorn::tui
