// The colour variables: NO_COLOR, even empty, wins over FORCE_COLOR; FORCE_COLOR alone forces; neither leaves the
// stream to decide. TERM=dumb, and only that, names a dumb terminal.
#include "base/colorenv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace vorn {
namespace {

TEST(ColorEnvironment, NoColorWinsThenForceColor) {
  struct Case {
    const char* noColor;     // nullptr: unset
    const char* forceColor;  // nullptr: unset
    ColorEnvironment want;
  };
  const Case kCases[] = {
      {nullptr, nullptr, ColorEnvironment::kUnset}, {"1", nullptr, ColorEnvironment::kNoColor},
      {"", nullptr, ColorEnvironment::kNoColor},    {"", "1", ColorEnvironment::kNoColor},
      {"1", "1", ColorEnvironment::kNoColor},       {nullptr, "1", ColorEnvironment::kForceColor},
      {nullptr, "", ColorEnvironment::kForceColor}, {nullptr, "0", ColorEnvironment::kForceColor},
  };
  const char* names[] = {"NO_COLOR", "FORCE_COLOR"};
  std::optional<std::string> saved[2];
  for (int i = 0; i < 2; ++i) {
    if (const char* v = std::getenv(names[i])) saved[i] = v;
  }
  for (const Case& c : kCases) {
    const char* values[] = {c.noColor, c.forceColor};
    for (int i = 0; i < 2; ++i) {
      if (values[i] != nullptr) {
        ::setenv(names[i], values[i], 1);
      } else {
        ::unsetenv(names[i]);
      }
    }
    EXPECT_EQ(ReadColorEnvironment(), c.want)
        << (c.noColor ? c.noColor : "-") << "/" << (c.forceColor ? c.forceColor : "-");
  }
  for (int i = 0; i < 2; ++i) {
    if (saved[i]) {
      ::setenv(names[i], saved[i]->c_str(), 1);
    } else {
      ::unsetenv(names[i]);
    }
  }
}

TEST(ColorEnvironment, DumbTerminal) {
  struct Case {
    const char* term;  // nullptr: unset
    bool dumb;
  };
  const Case kCases[] = {
      {"dumb", true},  {nullptr, false},      {"", false},      {"xterm", false},
      {"Dumb", false}, {"dumb-emacs", false}, {" dumb", false}, {"xterm-256color", false},
  };
  std::optional<std::string> saved;
  if (const char* v = std::getenv("TERM")) saved = v;
  for (const Case& c : kCases) {
    if (c.term != nullptr) {
      ::setenv("TERM", c.term, 1);
      EXPECT_EQ(IsDumbTerminalName(c.term), c.dumb) << c.term;
    } else {
      ::unsetenv("TERM");
    }
    EXPECT_EQ(IsDumbTerminal(), c.dumb) << (c.term ? c.term : "(unset)");
  }
  if (saved) {
    ::setenv("TERM", saved->c_str(), 1);
  } else {
    ::unsetenv("TERM");
  }
}

}  // namespace
}  // namespace vorn
