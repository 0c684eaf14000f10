// Display-width arithmetic for terminal text: UTF-8 runes, cell widths, and cutting, padding and
// wrapping that step over styling escape sequences (they occupy no cells).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::tui {

inline constexpr char32_t kReplacementRune = 0xFFFD;

// Decodes the rune at s[pos] and advances pos past it. A byte that does not start a well-formed
// sequence (truncated, overlong, surrogate, above U+10FFFF) reads as U+FFFD and advances by one.
char32_t DecodeRune(std::string_view s, size_t& pos);
// Appends the UTF-8 form of r; a value that is not a scalar value appends U+FFFD.
void AppendRune(std::string& out, char32_t r);
std::u32string ToRunes(std::string_view s);
std::string FromRunes(std::u32string_view runes);

// Pasted text as an input takes it in: a tab becomes a space; an escape sequence (CSI, OSC, DCS and the other control
// strings, in their ESC and C1 forms) is dropped whole, its parameters and text with it, and every other control
// character (C0, DEL and C1) is dropped, so that a paste can neither move the focus nor carry an escape sequence, or
// the rest of one, to the terminal. Line breaks (CR, LF, CR LF) become one LF each when keepLineBreaks, and otherwise
// one space each, except those that end the paste (a copied line's own end).
std::u32string CleanPaste(std::string_view text, bool keepLineBreaks);
// The text without its escape sequences, each dropped whole as CleanPaste drops it; everything else stays as it is.
std::string WithoutEscapeSequences(std::string_view text);

// Cells a rune occupies: 2 for East Asian wide and fullwidth characters, 0 for combining marks,
// format and control characters, 1 otherwise.
int RuneWidth(char32_t r);

// Length in bytes of the escape sequence starting at s[pos] (s[pos] is ESC): CSI, OSC (ended by
// BEL or ESC \) or a two-byte escape. An unterminated sequence runs to the end of s.
size_t EscapeLength(std::string_view s, size_t pos);

// Display width in cells of the widest line of s; escape sequences count zero.
int Width(std::string_view s);

std::vector<std::string> SplitLines(std::string_view s);

// s unchanged when it fits in width cells; otherwise as many leading characters as fit in
// width − Width(tail) followed by tail, or, when the tail does not fit either, as many as fit in
// width with no tail. Escape sequences are kept, also those after the cut, so styles still
// close. A width of 0 or less gives the empty text. Works on one line.
std::string CutToWidth(std::string_view s, int width, std::string_view tail = {});

// s followed by spaces up to width cells; a line already as wide is returned unchanged.
std::string PadToWidth(std::string_view s, int width);

// Breaks every line of s so that none is wider than width: at spaces where possible, inside a
// word only when the word alone is wider. Escape sequences stay where they were. A width of 0
// or less returns s unchanged.
std::string Wrap(std::string_view s, int width);

}  // namespace vorn::tui
