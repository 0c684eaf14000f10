// The shell quoting of suggested command lines.
#include "base/shellquote.h"

#include "base/strings.h"

namespace vorn {

std::string ShellQuoted(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::string ShellWord(std::string_view text) {
  constexpr std::string_view kLiteral = "_-.:/=+,@%";
  bool plain = !text.empty();
  for (const char c : text) {
    if (!IsAlnum(c) && kLiteral.find(c) == std::string_view::npos) plain = false;
  }
  return plain ? std::string(text) : ShellQuoted(text);
}

}  // namespace vorn
