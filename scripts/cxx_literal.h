// Build helpers' C++ string literals of arbitrary text: adjacent literals, one per line of the text, with quotes,
// backslashes and line ends escaped and every other byte outside printable ASCII as a three-digit octal escape,
// which no following digit can extend.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

inline std::string CxxLiteral(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '?': out += "\\?"; continue;
      case '\t': out += "\\t"; continue;
      case '\n': out += "\\n\"\n    \""; continue;
      default: break;
    }
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      continue;
    }
    char esc[8];
    std::snprintf(esc, sizeof esc, "\\%03o", c);
    out += esc;
  }
  out += '"';
  return out;
}
