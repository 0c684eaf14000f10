// Display-width arithmetic for terminal text; widths come from libutf8proc.
#include "tui/text.h"

#include <utf8proc.h>

#include <algorithm>

#include "base/utf8.h"

namespace vorn::tui {

char32_t DecodeRune(std::string_view s, size_t& pos) {
  const utf8::DecodedRune r = utf8::Decode(s, pos);
  pos += r.size;
  return r.rune;
}

void AppendRune(std::string& out, char32_t r) { utf8::AppendRune(out, r); }

std::u32string ToRunes(std::string_view s) {
  std::u32string out;
  size_t pos = 0;
  while (pos < s.size()) out += DecodeRune(s, pos);
  return out;
}

std::string FromRunes(std::u32string_view runes) {
  std::string out;
  for (char32_t r : runes) AppendRune(out, r);
  return out;
}

namespace {

constexpr char32_t kEsc = 0x1B;
constexpr char32_t kCsi = 0x9B;
constexpr char32_t kOsc = 0x9D;
constexpr char32_t kStringTerminator = 0x9C;

bool IsC1(char32_t r) { return r >= 0x80 && r <= 0x9F; }

// One past the escape sequence that starts at raw[i] (ESC or a C1 control), as a terminal reads it: a CSI with its
// parameters and final byte; a control string (OSC, DCS, SOS, PM, APC) up to its string terminator (ESC \ or
// U+009C; BEL too for OSC; CAN or SUB cancel it), or to the end of the text when it has none, or up to an ESC that
// starts a sequence of its own; any other ESC with its intermediate and final bytes; any other C1 control alone.
size_t PastEscapeSequence(const std::u32string& raw, size_t i) {
  const size_t n = raw.size();
  char32_t kind = raw[i];
  size_t j = i + 1;
  if (kind == kEsc) {
    if (j >= n) return j;
    switch (raw[j]) {
      case U'[':
        kind = kCsi;
        break;
      case U']':
        kind = kOsc;
        break;
      case U'P':  // DCS
      case U'X':  // SOS
      case U'^':  // PM
      case U'_':  // APC
        kind = 0x40 + raw[j];
        break;
      default:
        while (j < n && raw[j] >= 0x20 && raw[j] <= 0x2F) ++j;
        if (j < n && raw[j] >= 0x30 && raw[j] <= 0x7E) ++j;
        return j;
    }
    ++j;
  }
  if (kind == kCsi) {
    while (j < n && raw[j] >= 0x20 && raw[j] <= 0x3F) ++j;
    if (j < n && raw[j] >= 0x40 && raw[j] <= 0x7E) ++j;
    return j;
  }
  const bool controlString = kind == 0x90 || kind == 0x98 || kind == kOsc || kind == 0x9E || kind == 0x9F;
  if (!controlString) return j;
  for (; j < n; ++j) {
    const char32_t c = raw[j];
    if (c == kStringTerminator || c == 0x18 || c == 0x1A || (c == 0x07 && kind == kOsc)) return j + 1;
    if (c == kEsc) return j + 1 < n && raw[j + 1] == U'\\' ? j + 2 : j;
  }
  return n;
}

}  // namespace

std::u32string CleanPaste(std::string_view text, bool keepLineBreaks) {
  std::u32string out;
  std::u32string raw = ToRunes(text);
  // On one line, the spaces of line breaks not yet followed by text: a copied line's own end adds none.
  size_t breaks = 0;
  auto put = [&](char32_t r) {
    out.append(breaks, U' ');
    breaks = 0;
    out += r;
  };
  for (size_t i = 0; i < raw.size();) {
    const char32_t r = raw[i];
    if (r == kEsc || IsC1(r)) {
      i = PastEscapeSequence(raw, i);
      continue;
    }
    ++i;
    if (r == U'\r' || r == U'\n') {
      if (r == U'\r' && i < raw.size() && raw[i] == U'\n') ++i;
      if (keepLineBreaks) {
        out += U'\n';
      } else {
        ++breaks;
      }
    } else if (r == U'\t') {
      put(U' ');
    } else if (r >= 0x20 && r != 0x7F) {
      put(r);
    }
  }
  return out;
}

std::string WithoutEscapeSequences(std::string_view text) {
  bool any = false;
  for (size_t i = 0; i < text.size() && !any; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    any = c == 0x1B || (c == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80);
  }
  if (!any) return std::string(text);
  const std::u32string raw = ToRunes(text);
  std::u32string out;
  for (size_t i = 0; i < raw.size();) {
    if (raw[i] == kEsc || IsC1(raw[i])) {
      i = PastEscapeSequence(raw, i);
    } else {
      out += raw[i++];
    }
  }
  return FromRunes(out);
}

int RuneWidth(char32_t r) {
  if (r < 0x20 || (r >= 0x7F && r < 0xA0)) return 0;
  if (r < 0x7F) return 1;
  return utf8proc_charwidth(static_cast<utf8proc_int32_t>(r));
}

size_t EscapeLength(std::string_view s, size_t pos) {
  size_t i = pos + 1;
  if (i >= s.size()) return 1;
  char kind = s[i++];
  if (kind == '[') {
    while (i < s.size()) {
      auto c = static_cast<unsigned char>(s[i++]);
      if (c >= 0x40 && c <= 0x7E) break;
    }
    return i - pos;
  }
  if (kind == ']') {
    while (i < s.size()) {
      if (s[i] == '\a') return i + 1 - pos;
      if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '\\') return i + 2 - pos;
      ++i;
    }
    return i - pos;
  }
  return 2;
}

namespace {

// Width of one line (no newline inside).
int LineWidth(std::string_view s) {
  int w = 0;
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '\x1b') {
      i += EscapeLength(s, i);
      continue;
    }
    w += RuneWidth(DecodeRune(s, i));
  }
  return w;
}

}  // namespace

int Width(std::string_view s) {
  int widest = 0;
  size_t start = 0;
  while (true) {
    size_t nl = s.find('\n', start);
    widest = std::max(widest, LineWidth(s.substr(start, nl == std::string_view::npos ? nl : nl - start)));
    if (nl == std::string_view::npos) return widest;
    start = nl + 1;
  }
}

std::vector<std::string> SplitLines(std::string_view s) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t nl = s.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.emplace_back(s.substr(start));
      return lines;
    }
    lines.emplace_back(s.substr(start, nl - start));
    start = nl + 1;
  }
}

std::string CutToWidth(std::string_view s, int width, std::string_view tail) {
  if (width <= 0) return {};
  if (LineWidth(s) <= width) return std::string(s);
  int tailWidth = LineWidth(tail);
  int limit = width;
  if (tailWidth < width) {
    limit = width - tailWidth;
  } else {
    tail = {};
  }
  std::string out;
  int used = 0;
  bool cut = false;
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '\x1b') {
      size_t n = EscapeLength(s, i);
      // Escapes after the cut are kept so that a style opened before it is still closed.
      out.append(s.substr(i, n));
      i += n;
      continue;
    }
    size_t start = i;
    int w = RuneWidth(DecodeRune(s, i));
    if (!cut && used + w <= limit) {
      out.append(s.substr(start, i - start));
      used += w;
    } else if (!cut) {
      cut = true;
      out.append(tail);
    }
  }
  return out;
}

std::string PadToWidth(std::string_view s, int width) {
  std::string out(s);
  int w = LineWidth(s);
  if (w < width) out.append(static_cast<size_t>(width - w), ' ');
  return out;
}

namespace {

// One line wrapped; appends to out.
void WrapLine(std::string_view line, int width, std::string& out) {
  int lineWidth = 0;
  bool lineHasText = false;
  size_t i = 0;
  bool firstWord = true;
  while (i < line.size()) {
    // Spaces before the word.
    size_t spaceStart = i;
    while (i < line.size() && line[i] == ' ') ++i;
    int spaces = static_cast<int>(i - spaceStart);
    // The word: everything up to the next space; escapes belong to it.
    size_t wordStart = i;
    int wordWidth = 0;
    while (i < line.size() && line[i] != ' ') {
      if (line[i] == '\x1b') {
        i += EscapeLength(line, i);
      } else {
        wordWidth += RuneWidth(DecodeRune(line, i));
      }
    }
    std::string_view word = line.substr(wordStart, i - wordStart);
    if (firstWord) {
      // Indentation at the start of a line is kept as far as it fits.
      int keep = std::min(spaces, width);
      out.append(static_cast<size_t>(keep), ' ');
      lineWidth = keep;
      lineHasText = keep > 0;
      firstWord = false;
    } else if (lineHasText && lineWidth + spaces + wordWidth > width) {
      out += '\n';
      lineWidth = 0;
      lineHasText = false;
    } else {
      out.append(static_cast<size_t>(spaces), ' ');
      lineWidth += spaces;
    }
    if (lineWidth + wordWidth <= width) {
      out.append(word);
      lineWidth += wordWidth;
      lineHasText = lineHasText || !word.empty();
      continue;
    }
    // The word does not fit on a line of its own: break it where the line is full.
    if (lineHasText && wordWidth <= width) {
      out += '\n';
      out.append(word);
      lineWidth = wordWidth;
      continue;
    }
    for (size_t j = 0; j < word.size();) {
      if (word[j] == '\x1b') {
        size_t n = EscapeLength(word, j);
        out.append(word.substr(j, n));
        j += n;
        continue;
      }
      size_t start = j;
      int w = RuneWidth(DecodeRune(word, j));
      if (lineWidth + w > width && lineWidth > 0) {
        out += '\n';
        lineWidth = 0;
      }
      out.append(word.substr(start, j - start));
      lineWidth += w;
    }
    lineHasText = lineWidth > 0;
  }
}

}  // namespace

std::string Wrap(std::string_view s, int width) {
  if (width <= 0) return std::string(s);
  std::string out;
  auto lines = SplitLines(s);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    if (LineWidth(lines[i]) <= width) {
      out += lines[i];
    } else {
      WrapLine(lines[i], width, out);
    }
  }
  return out;
}

}  // namespace vorn::tui
