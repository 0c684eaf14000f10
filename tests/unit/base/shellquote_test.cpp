// The shell quoter: a plain word stays as it is, anything else is one single-quoted word that sh reads back whole.
#include "base/shellquote.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(ShellQuote, QuotedAndPlainWords) {
  struct Case {
    std::string_view text;
    std::string_view quoted;
    std::string_view word;
  };
  constexpr Case cases[] = {
      {"b_10", "'b_10'", "b_10"},
      {"a-b.c:d/e=f+g,h@i%j", "'a-b.c:d/e=f+g,h@i%j'", "a-b.c:d/e=f+g,h@i%j"},
      {"", "''", "''"},
      {"it's", R"('it'\''s')", R"('it'\''s')"},
      {"''", R"(''\'''\''')", R"(''\'''\''')"},
      {"$x `y` \\ \"z\" *", "'$x `y` \\ \"z\" *'", "'$x `y` \\ \"z\" *'"},
      {"~home", "'~home'", "'~home'"},
      {"caf\xC3\xA9", "'caf\xC3\xA9'", "'caf\xC3\xA9'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShellQuoted(c.text), c.quoted) << c.text;
    EXPECT_EQ(ShellWord(c.text), c.word) << c.text;
  }
}

}  // namespace
}  // namespace vorn
