// KDL 2.0 string literals: one-line quoted strings and indented multi-line strings.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"
#include "usage/usage.h"

namespace vorn::usage {
namespace {

// Characters KDL forbids literally, reads as line breaks, or that reorder text on display.
bool NeedsCodeEscape(char32_t r) {
  return r < 0x20 || r == 0x7F || r == 0x85 || r == 0x200E || r == 0x200F || (r >= 0x2028 && r <= 0x202E) ||
         (r >= 0x2066 && r <= 0x2069) || r == 0xFEFF;
}

// Appends one character as kdlQuote writes it; a quote is left to the caller.
void AppendEscaped(std::string& out, char32_t r) {
  switch (r) {
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\\':
      out += "\\\\";
      return;
    default:
      break;
  }
  if (NeedsCodeEscape(r)) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(r));
    out += buf;
    return;
  }
  utf8::AppendRune(out, r);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Unicode white space only: what a KDL reader may take as indentation or fold away, line breaks included.
bool OnlyWhiteSpace(std::string_view line) {
  for (size_t i = 0; i < line.size();) {
    const utf8::DecodedRune d = utf8::Decode(line, i);
    if (!utf8::IsSpace(d.rune)) return false;
    i += d.size;
  }
  return true;
}

}  // namespace

std::string kdlQuote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (size_t i = 0; i < text.size();) {
    // Printable ASCII other than a quote or a backslash stands as it is: most of a help text.
    const size_t run = i;
    while (i < text.size() && text[i] >= 0x20 && text[i] < 0x7F && text[i] != '"' && text[i] != '\\') ++i;
    out.append(text, run, i - run);
    if (i == text.size()) break;
    const utf8::DecodedRune d = utf8::Decode(text, i);
    i += d.size;
    if (d.rune == '"') {
      out += "\\\"";
    } else {
      AppendEscaped(out, d.rune);
    }
  }
  out += '"';
  return out;
}

std::string KDLEscapeMultilineLine(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  int quotes = 0;  // unescaped quotes written in a row
  for (size_t i = 0; i < line.size();) {
    const utf8::DecodedRune d = utf8::Decode(line, i);
    i += d.size;
    if (d.rune == '"') {
      if (quotes == 2) {
        // Three quotes in a row would close the string.
        out += "\\\"";
        quotes = 0;
      } else {
        out += '"';
        ++quotes;
      }
      continue;
    }
    quotes = 0;
    AppendEscaped(out, d.rune);
  }
  return out;
}

std::string kdlQuoteAt(std::string_view text, std::string_view indent) {
  if (text.find('\n') == std::string_view::npos) return kdlQuote(text);
  std::vector<std::string_view> lines;
  for (size_t start = 0;;) {
    const size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  // Readers of multi-line strings fold a line of white space alone (of any kind) to an empty line and may drop
  // white space at line ends, so such texts stay on one line.
  for (std::string_view line : lines) {
    if (!line.empty() && (IsBlank(line.back()) || OnlyWhiteSpace(line))) return kdlQuote(text);
  }
  std::string out = "\"\"\"\n";
  for (std::string_view line : lines) {
    if (!line.empty()) {
      out += indent;
      out += KDLEscapeMultilineLine(line);
    }
    out += '\n';
  }
  out += indent;
  out += "\"\"\"";
  return out;
}

}  // namespace vorn::usage
