// The resume hint's value, read back the way a user's shell reads it: pasted into `sh -c 'printf %s VALUE'`, it
// gives exactly what the flag takes (the cursor, or the cursor as a JSON string for a JSON flag); on a terminal no
// control byte of the gateway's reaches the screen.
#include "calls/resume_hint.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <span>
#include <string>
#include <string_view>

#include "flagutil/credential_names.h"
#include "json/json.h"

namespace vorn::cli {
// Listed by the build from the program's own command tree, as the program hands them in.
extern const std::span<const std::string_view> kBuiltCredentialEverywhere;
extern const std::span<const std::string_view> kBuiltCredentialSomewhere;
}  // namespace vorn::cli

namespace vorn::calls {
namespace {

// What sh prints for `printf %s WORD`.
std::string ReadByShell(const std::string& word) {
  const std::string command = "printf %s " + word;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return "<no shell>";
  std::string out;
  char buf[256];
  size_t n;
  while ((n = ::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

struct HintCase {
  std::string cursor;
  flagutil::FlagKind kind;
  std::string hint;  // on a pipe
};

const HintCase kHintCases[] = {
    {"b_10", flagutil::FlagKindString, "--after b_10"},
    {"12345", flagutil::FlagKindInt64, "--after 12345"},
    {"ft\"job\\2", flagutil::FlagKindJSON, R"(--after '"ft\"job\\2"')"},
    {"ft_1", flagutil::FlagKindJSON, R"(--after '"ft_1"')"},
    {"it's mine", flagutil::FlagKindString, R"(--after 'it'\''s mine')"},
    {"it's mine", flagutil::FlagKindJSON, R"(--after '"it'\''s mine"')"},
    {"a b\tc $HOME `x` *", flagutil::FlagKindString, "--after 'a b\tc $HOME `x` *'"},
    {"\x1b]0;owned\x07\x1b[2J\xC2\x9B", flagutil::FlagKindString, "--after '\x1b]0;owned\x07\x1b[2J\xC2\x9B'"},
    {"\x1b]0;owned\x07\xC2\x9B", flagutil::FlagKindJSON, "--after '\"\\u001b]0;owned\\u0007\xC2\x9B\"'"},
    {"", flagutil::FlagKindString, "--after ''"},
    {"-x1", flagutil::FlagKindString, "--after=-x1"},
    {"--limit=5", flagutil::FlagKindString, "--after=--limit=5"},
    {"-a b", flagutil::FlagKindString, "--after='-a b'"},
    {"--keyword", flagutil::FlagKindJSON, R"(--after '"--keyword"')"},
    {"\u2014bearer", flagutil::FlagKindString, "--after '\u2014bearer'"},
};

TEST(ResumeHint, OnAPipeTheShellHandsTheFlagWhatItTakes) {
  for (const HintCase& c : kHintCases) {
    SCOPED_TRACE(c.hint);
    const std::string hint = ResumeFlag("after", c.kind, c.cursor, false);
    EXPECT_EQ(hint, c.hint);
    const std::string value = ResumeValue(c.kind, c.cursor, false);
    EXPECT_EQ((c.hint.starts_with("--after=") ? "--after=" : "--after ") + value, hint);
    const std::string read = ReadByShell(value);
    if (c.kind == flagutil::FlagKindJSON) {
      auto decoded = json::Document::Parse(read);
      ASSERT_TRUE(decoded.has_value()) << read;
      ASSERT_EQ(decoded->root().type, json::Type::String) << read;
      EXPECT_EQ(decoded->root().str(), c.cursor);
    } else {
      EXPECT_EQ(read, c.cursor);
    }
  }
}

// On a terminal the hint is shown, not run: no C0 (but tab and newline), DEL or C1 byte is left, the rest as on a
// pipe.
TEST(ResumeHint, OnATerminalControlBytesAreShownEscaped) {
  for (const HintCase& c : kHintCases) {
    SCOPED_TRACE(c.hint);
    const std::string shown = ResumeFlag("after", c.kind, c.cursor, true);
    for (size_t i = 0; i < shown.size(); ++i) {
      const auto b = static_cast<unsigned char>(shown[i]);
      EXPECT_FALSE((b < 0x20 && b != '\t' && b != '\n') || b == 0x7f) << "byte " << i;
      EXPECT_FALSE(b == 0xC2 && i + 1 < shown.size() && static_cast<unsigned char>(shown[i + 1]) < 0xA0) << i;
    }
  }
  EXPECT_EQ(ResumeFlag("after", flagutil::FlagKindString, "\x1b]0;owned\x07\xC2\x9B", true),
            "--after '\\x1b]0;owned\\a\\u009b'");
  EXPECT_EQ(ResumeFlag("after", flagutil::FlagKindJSON, "ft\"job\\2", true), R"(--after '"ft\"job\\2"')");
}

// A cursor the parser would refuse as a credential word, in any of its spellings, cannot be handed back: no hint
// writes it, and the caller says why instead.
TEST(ResumeHint, ACursorThatIsACredentialWordGivesNoHint) {
  flagutil::SetBuiltCredentialFlags({cli::kBuiltCredentialEverywhere, cli::kBuiltCredentialSomewhere});
  struct Case {
    std::string cursor;
    flagutil::FlagKind kind;
    bool refused;
  };
  const Case kCases[] = {
      {"--bearer-auth=x", flagutil::FlagKindString, true},  {"--bearer-auth", flagutil::FlagKindString, true},
      {"-bearer-auth", flagutil::FlagKindString, true},     {"\u2014session-cookie=x", flagutil::FlagKindString, true},
      {"-x=--token=y", flagutil::FlagKindString, true},     {"-x=token=y", flagutil::FlagKindString, true},
      {"--webhook-secret", flagutil::FlagKindString, true}, {"--bearer-auth=x", flagutil::FlagKindJSON, false},
      {"bearer-auth=x", flagutil::FlagKindString, false},   {"--keyword", flagutil::FlagKindString, false},
      {"--max-tokens=3", flagutil::FlagKindString, false},  {"-x1", flagutil::FlagKindString, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.cursor);
    EXPECT_EQ(ResumeRefused("after", c.kind, c.cursor), c.refused);
    if (!c.refused) continue;
    const std::string hint = ResumeFlag("after", c.kind, c.cursor, false);
    EXPECT_EQ(hint, "--after [REDACTED]");
    EXPECT_EQ(ResumeValue(c.kind, c.cursor, false).find(c.cursor), std::string::npos);
  }
  EXPECT_EQ(UnresumableNote("cursor"),
            "the gateway's cursor looks like a credential flag, which no flag takes as its value");
}

}  // namespace
}  // namespace vorn::calls
