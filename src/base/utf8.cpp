// UTF-8 decoding with Go's rules: every byte that does not begin a well-formed sequence is one error rune.
#include "base/utf8.h"

#include <clocale>
#include <cwctype>

namespace vorn::utf8 {

DecodedRune Decode(std::string_view s, size_t pos) {
  if (pos >= s.size()) return {kRuneError, 0};
  const auto at = [&](size_t i) { return static_cast<unsigned char>(s[pos + i]); };
  const size_t avail = s.size() - pos;
  const unsigned char c0 = at(0);
  if (c0 < 0x80) return {c0, 1};
  const auto cont = [&](size_t i) { return i < avail && (at(i) & 0xC0) == 0x80; };
  if (c0 >= 0xC2 && c0 <= 0xDF) {
    if (!cont(1)) return {kRuneError, 1};
    return {static_cast<char32_t>((c0 & 0x1F) << 6 | (at(1) & 0x3F)), 2};
  }
  if (c0 >= 0xE0 && c0 <= 0xEF) {
    if (avail < 2) return {kRuneError, 1};
    const unsigned char c1 = at(1);
    // The second byte's range rules out overlong forms (E0) and surrogates (ED).
    const unsigned char lo = c0 == 0xE0 ? 0xA0 : 0x80;
    const unsigned char hi = c0 == 0xED ? 0x9F : 0xBF;
    if (c1 < lo || c1 > hi || !cont(2)) return {kRuneError, 1};
    return {static_cast<char32_t>((c0 & 0x0F) << 12 | (c1 & 0x3F) << 6 | (at(2) & 0x3F)), 3};
  }
  if (c0 >= 0xF0 && c0 <= 0xF4) {
    if (avail < 2) return {kRuneError, 1};
    const unsigned char c1 = at(1);
    const unsigned char lo = c0 == 0xF0 ? 0x90 : 0x80;
    const unsigned char hi = c0 == 0xF4 ? 0x8F : 0xBF;
    if (c1 < lo || c1 > hi || !cont(2) || !cont(3)) return {kRuneError, 1};
    return {static_cast<char32_t>((c0 & 0x07) << 18 | (c1 & 0x3F) << 12 | (at(2) & 0x3F) << 6 | (at(3) & 0x3F)), 4};
  }
  return {kRuneError, 1};
}

bool ValidRune(char32_t r) { return r <= kMaxRune && !(r >= 0xD800 && r <= 0xDFFF); }

bool Valid(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const DecodedRune r = Decode(s, i);
    if (IsInvalid(r)) return false;
    i += r.size;
  }
  return true;
}

size_t RuneCount(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) i += Decode(s, i).size;
  return n;
}

std::string PadRunes(std::string_view s, size_t n) {
  std::string out(s);
  const size_t runes = RuneCount(s);
  if (runes < n) out.append(n - runes, ' ');
  return out;
}

void AppendRune(std::string& out, char32_t r) {
  if (!ValidRune(r)) r = kRuneError;
  if (r < 0x80) {
    out.push_back(static_cast<char>(r));
  } else if (r < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (r >> 6)));
    out.push_back(static_cast<char>(0x80 | (r & 0x3F)));
  } else if (r < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (r >> 12)));
    out.push_back(static_cast<char>(0x80 | ((r >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (r & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (r >> 18)));
    out.push_back(static_cast<char>(0x80 | ((r >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((r >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (r & 0x3F)));
  }
}

std::string ToLowerRunes(std::string_view s) {
  static const locale_t utf8Locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const DecodedRune d = Decode(s, i);
    char32_t r = d.rune;
    if (r < 0x80) {
      if (r >= 'A' && r <= 'Z') r = r - 'A' + 'a';
    } else if (utf8Locale != static_cast<locale_t>(nullptr)) {
      r = static_cast<char32_t>(towlower_l(static_cast<wint_t>(r), utf8Locale));
    }
    AppendRune(out, r);
    i += d.size;
  }
  return out;
}

bool IsSpace(char32_t r) {
  return (r >= 0x09 && r <= 0x0D) || r == 0x20 || r == 0x85 || r == 0xA0 || r == 0x1680 ||
         (r >= 0x2000 && r <= 0x200A) || r == 0x2028 || r == 0x2029 || r == 0x202F || r == 0x205F || r == 0x3000;
}

namespace {

constexpr char kHex[] = "0123456789abcdef";

bool NeedsEscape(unsigned char c) { return (c < 0x20 && c != '\t' && c != '\n') || c >= 0x7f; }

void AppendUnicodeEscape(std::string& out, char32_t r) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(r >> shift) & 0xf];
}

// The controls that change the order text is shown in (embeddings and overrides U+202A-U+202E, isolates
// U+2066-U+2069): a name from elsewhere holding one reads other than it is ("exe.txt" shown for "txt.exe").
bool ReordersText(char32_t r) { return (r >= 0x202A && r <= 0x202E) || (r >= 0x2066 && r <= 0x2069); }

// The text with its controls escaped, as JSON escapes (json) or as C-style ones where there are such.
std::string EscapeShown(std::string_view s, bool json) {
  size_t first = 0;
  while (first < s.size() && !NeedsEscape(static_cast<unsigned char>(s[first]))) ++first;
  if (first == s.size()) return std::string(s);
  std::string out(s.substr(0, first));
  out.reserve(s.size() + 16);
  for (size_t i = first; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (!NeedsEscape(c)) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if (c < 0x80 && json) {
      AppendUnicodeEscape(out, c);
      ++i;
      continue;
    }
    if (c < 0x80) {
      switch (c) {
        case '\a':
          out += "\\a";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\f':
          out += "\\f";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\v':
          out += "\\v";
          break;
        default:
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 0xf];
      }
      ++i;
      continue;
    }
    const DecodedRune r = Decode(s, i);
    if (IsInvalid(r)) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    } else if (r.rune <= 0x9f || ReordersText(r.rune)) {
      AppendUnicodeEscape(out, r.rune);
    } else {
      out.append(s.substr(i, r.size));
    }
    i += r.size;
  }
  return out;
}

}  // namespace

std::string EscapeControls(std::string_view s) { return EscapeShown(s, false); }

std::string EscapeControlsInJSON(std::string_view s) { return EscapeShown(s, true); }

size_t WholeCharacters(std::string_view s) {
  for (size_t back = 1; back <= 3 && back <= s.size(); ++back) {
    const auto c = static_cast<unsigned char>(s[s.size() - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back for the lead
    const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return need > back ? s.size() - back : s.size();
  }
  return s.size();
}

}  // namespace vorn::utf8
