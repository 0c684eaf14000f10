// The explorer's choice runs on a fresh command tree; every global flag the user gave must reach it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli.h"
#include "cmdline/command.h"

namespace vorn::cli {
namespace {

TEST(ExplorerHandoff, CarriesEveryGlobalFlagGiven) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> given;  // set in this order
    std::vector<std::string> want;                           // before the chosen words
  };
  const Case kCases[] = {
      {"nothing given", {}, {"--interactive"}},
      {"server, credential, time limit and headers",
       {{"server-url", "http://127.0.0.1:9/base"},
        {"bearer-auth", "sk-1"},
        {"timeout", "7s"},
        {"header", "X-A: 1"},
        {"header", "X-B: -2"},
        {"server", "0"}},
       {"--interactive", "--server-url=http://127.0.0.1:9/base", "--server=0", "--header=X-A: 1", "--header=X-B: -2",
        "--timeout=7s", "--bearer-auth=sk-1"}},
      {"rendering and diagnostics",
       {{"output-format", "yaml"},
        {"color", "never"},
        {"jq", ".id"},
        {"raw-output", "true"},
        {"include-headers", "true"},
        {"dry-run", "true"},
        {"debug", "true"},
        {"agent-mode", "false"}},
       {"--interactive", "--output-format=yaml", "--color=never", "--jq=.id", "--raw-output=true",
        "--include-headers=true", "--dry-run=true", "--debug=true", "--agent-mode=false"}},
      {"interaction off", {{"no-interactive", "true"}}, {"--no-interactive"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto root = NewRootCommand();
    ASSERT_TRUE(root) << root.error().Text();
    for (const auto& [name, value] : c.given) {
      ASSERT_FALSE((*root)->PersistentFlags().Set(name, value)) << name;
    }
    std::vector<std::string> want = c.want;
    want.insert(want.end(), {"agents", "get"});
    EXPECT_EQ(ExplorerHandoffArgs(**root, {"agents", "get"}), want);
  }
}

}  // namespace
}  // namespace vorn::cli
