// Styled terminal text as plain text, for tests that compare what a view or a prompt wrote without its colours
// and cursor sequences.
#pragma once

#include <string>
#include <string_view>

#include "tui/text.h"

namespace vorn::testsupport {

// The text without its escape sequences, each as long as the terminal toolkit reads it.
inline std::string StripAnsi(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '\x1b') {
      i += tui::EscapeLength(s, i);
    } else {
      out += s[i++];
    }
  }
  return out;
}

}  // namespace vorn::testsupport
