// UTF-8 runes as Go's unicode/utf8 sees them, their simple lower case, the printable-rune test that quoting relies
// on, and Unicode white space.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorn::utf8 {

inline constexpr char32_t kRuneError = 0xFFFD;
inline constexpr char32_t kMaxRune = 0x10FFFF;

struct DecodedRune {
  char32_t rune;
  size_t size;  // bytes taken; 1 for an invalid byte, 0 only at the end of the text
};

// The rune starting at pos. A byte that does not start a well-formed sequence (truncated,
// overlong, surrogate, above U+10FFFF) decodes as {U+FFFD, 1}, as utf8.DecodeRuneInString.
DecodedRune Decode(std::string_view s, size_t pos = 0);
// Whether the decoded rune stands for an invalid byte rather than a literal U+FFFD.
inline bool IsInvalid(const DecodedRune& r) { return r.rune == kRuneError && r.size == 1; }

bool ValidRune(char32_t r);
bool Valid(std::string_view s);
size_t RuneCount(std::string_view s);
// s followed by spaces up to n runes (RuneCount), as fmt's %-*s pads a column.
std::string PadRunes(std::string_view s, size_t n);
// Appends r; an invalid rune (surrogate, above U+10FFFF) appends U+FFFD.
void AppendRune(std::string& out, char32_t r);

// The text with every code point lower-cased by its simple Unicode mapping (from the C library's UTF-8 tables; ASCII
// letters only when they are not installed), so that it keeps its count of code points; an invalid byte becomes
// U+FFFD.
std::string ToLowerRunes(std::string_view s);

// unicode.IsPrint: letters, marks, numbers, punctuation, symbols and the ASCII space.
bool IsPrint(char32_t r);

// unicode.IsSpace: Unicode white space, \t to \r, the space, U+0085 and U+00A0 and the wider spaces and
// separators (U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
bool IsSpace(char32_t r);

// The text as it may be shown on a terminal: control characters other than tab and newline (C0, DEL and the
// C1 range U+0080-U+009F), the bidirectional controls that reorder what is read (U+202A-U+202E, U+2066-U+2069)
// and bytes that are not UTF-8 are written as escapes ("\r", "\x1b", "\u009b", "\u202e", "\xff"), so that text
// from elsewhere cannot move the cursor, retitle the window, send keys back or show itself in another order.
std::string EscapeControls(std::string_view s);
// The same for JSON text: every control character as a JSON escape ("\u001b", "\u007f", "\u009b"), so that what
// the screen shows still reads as JSON (with the same value); a byte that is not UTF-8 still shows as "\xff".
std::string EscapeControlsInJSON(std::string_view s);

// The length of s without a character cut short at its end, which a later piece of text completes: where text
// that arrives in pieces can be escaped up to.
size_t WholeCharacters(std::string_view s);

}  // namespace vorn::utf8
