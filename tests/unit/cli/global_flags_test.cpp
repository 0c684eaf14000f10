// The root's global flags carry exactly the help texts users and agents read in every help and usage text;
// they are written out here in full so that no mechanical rewrite of the sources can change one unnoticed.
#include <gtest/gtest.h>

#include <string_view>

#include "cli/cli.h"
#include "cmdline/command.h"

namespace vorn::cli {
namespace {

TEST(GlobalFlags, HelpTexts) {
  struct Case {
    std::string_view name;
    std::string_view shorthand;
    std::string_view usage;
  };
  const Case kCases[] = {
      {"output-format", "o", "Specify the output format. Options: pretty, json, yaml, table, toon."},
      {"color", "",
       "Control colored output: auto (color when output is a TTY), always, or never. Respects NO_COLOR and "
       "FORCE_COLOR env vars."},
      {"jq", "q", "Filter and transform output using a jq expression (e.g., '.name', '.items[] | .id')"},
      {"raw-output", "",
       "Write --jq string results as raw text instead of JSON strings (like jq -r); non-string results stay JSON"},
      {"server-url", "", "Override the default server URL"},
      {"server", "", "Select a server by index (for indexed servers) or name (for named servers)"},
      {"header", "H", "Set a custom HTTP request header (format: \"Key: Value\"). Can be specified multiple times."},
      {"include-headers", "", "Include HTTP response headers in the output"},
      {"timeout", "", "HTTP request timeout (e.g., 30s, 5m, 100ms)"},
      {"interactive", "",
       "Prompt for missing inputs and open guided configure/auth forms (forms fall back to line prompts on stdin "
       "off-TTY)"},
      {"no-interactive", "", "Disable all interactive features (auto-prompting, explorer auto-launch, TUI forms)"},
      {"usage", "", "Print the CLI Usage schema in KDL format"},
      {"dry-run", "",
       "Preview API requests without sending them (no network, no OS keychain). Human preview on stderr; with -o "
       "json or --jq, one JSON object per request on stdout. Local mutation commands (auth login, auth logout and "
       "configure) make no request: they skip prompts and writes and report a no-op (stderr, or one JSON object on "
       "stdout in the machine form)"},
      {"debug", "d", "Log request and response diagnostics to stderr"},
      {"agent-mode", "",
       "Enable structured errors and default TOON output for AI coding agents. Automatically enabled when a known "
       "agent environment is detected (CLAUDECODE, CURSOR_AGENT, etc.). Use --agent-mode=false to disable."},
      {"bearer-auth", "",
       "Gateway auth: send `Authorization: Bearer <vorn-api-key>`. For multi-user server-side integrations, you can "
       "also send `X-On-Behalf-Of: <external-user-id>`."},
      {"profile", "",
       "Use the named profile: its own config file (~/.config/vorn/profiles/NAME/config.yaml) and OS keychain entry; "
       "configure --profile NAME creates it"},
  };
  auto root = NewRootCommand();
  ASSERT_TRUE(root) << root.error().Text();
  const cmdline::FlagSet& flags = (*root)->PersistentFlags();
  EXPECT_EQ(flags.size(), std::size(kCases));
  for (const Case& c : kCases) {
    const cmdline::Flag* f = flags.Lookup(c.name);
    ASSERT_NE(f, nullptr) << c.name;
    EXPECT_EQ(f->usage, c.usage) << c.name;
    EXPECT_EQ(f->ShorthandText(), c.shorthand) << c.name;
  }
}

}  // namespace
}  // namespace vorn::cli
