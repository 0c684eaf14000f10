// Agent mode from the environment and flags, the early pass over the raw arguments, and the output decisions read
// from the resolved settings.
#include "output/mode.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cmdline/command.h"
#include "config/config.h"
#include "flagutil/runsettings.h"
#include "settings/settings.h"

namespace vorn::output {
namespace {

// Every variable a case may touch, cleared before each case.
const char* const kTouched[] = {
    "CLAUDECODE", "CLAUDE_CODE",      "CURSOR_AGENT",   "CODEX",       "AIDER",
    "CLINE",      "WINDSURF_AGENT",   "GITHUB_COPILOT", "AMAZON_Q",    "GEMINI_CODE_ASSIST",
    "SRC_CODY",   "FORCE_AGENT_MODE", "NO_COLOR",       "FORCE_COLOR", "VORN_OUTPUT_FORMAT"};

struct Env {
  std::vector<std::pair<const char*, const char*>> vars;
};

// A root with the rendering flags and one child command, as the real tree has them.
struct Tree {
  cmdline::Command root{"vorn"};
  cmdline::Command* get = nullptr;

  Tree() {
    auto& pf = root.PersistentFlags();
    pf.Bool("agent-mode", "", false, "");
    pf.String("output-format", "o", "pretty", "");
    pf.String("jq", "q", "", "");
    pf.String("color", "", "auto", "");
    auto child = std::make_unique<cmdline::Command>("get");
    child->Flags().String("agent-id", "a", "", "");
    child->Flags().Bool("verbose", "v", false, "");
    get = root.AddCommand(std::move(child));
  }
  // Parses args on the child, as the real parse would after lookup.
  void Parse(const std::vector<std::string>& args) {
    get->MergePersistentFlags();
    (void)get->ParseFlags(args);
  }
};

class ModeTest : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear() {
    for (const char* v : kTouched) unsetenv(v);
    flagutil::ResetRunSettingsForTest();
  }
  static void Apply(const Env& env) {
    for (auto [k, v] : env.vars) setenv(k, v, 1);
  }
};

TEST_F(ModeTest, MarkersInOrder) {
  const std::vector<std::string_view> want = {
      "CLAUDECODE",     "CLAUDE_CODE", "CURSOR_AGENT",       "CODEX",    "AIDER",           "CLINE", "WINDSURF_AGENT",
      "GITHUB_COPILOT", "AMAZON_Q",    "GEMINI_CODE_ASSIST", "SRC_CODY", "FORCE_AGENT_MODE"};
  EXPECT_EQ(flagutil::kAgentEnvMarkers, want);
  // Each marker alone turns agent mode on.
  for (std::string_view m : want) {
    Clear();
    setenv(std::string(m).c_str(), "1", 1);
    Tree t;
    flagutil::ResolveRunSettings(&t.root);
    EXPECT_TRUE(IsAgentMode()) << m;
  }
}

TEST_F(ModeTest, TruthyValues) {
  struct Case {
    const char* value;  // nullptr: unset
    bool truthy;
  };
  const Case kCases[] = {{"1", true},   {"true", true}, {"TRUE", true}, {"Yes", true}, {"yes", true},   {"on", false},
                         {" 1", false}, {"y", false},   {"", false},    {"0", false},  {nullptr, false}};
  for (const Case& c : kCases) {
    if (c.value) {
      setenv("CODEX", c.value, 1);
    } else {
      unsetenv("CODEX");
    }
    EXPECT_EQ(flagutil::isTruthyEnvVar("CODEX"), c.truthy) << (c.value ? c.value : "(unset)");
  }
}

TEST_F(ModeTest, EnvironmentAndFlag) {
  struct Case {
    const char* name;
    Env env;
    std::vector<std::string> args;  // parsed on the child before the second resolution
    bool afterEnv;
    bool afterFlag;
  };
  const Case kCases[] = {
      {"claudecode", {{{"CLAUDECODE", "1"}}}, {}, true, true},
      {"explicit false wins", {{{"CLAUDECODE", "1"}}}, {"--agent-mode=false"}, true, false},
      {"scan passes a set but false marker", {{{"CODEX", "0"}, {"AIDER", "yes"}}}, {}, true, true},
      {"FORCE_AGENT_MODE TRUE", {{{"FORCE_AGENT_MODE", "TRUE"}}}, {}, true, true},
      {"FORCE_AGENT_MODE on", {{{"FORCE_AGENT_MODE", "on"}}}, {}, false, false},
      {"bare flag", {}, {"--agent-mode"}, false, true},
  };
  for (const Case& c : kCases) {
    Clear();
    Apply(c.env);
    Tree t;
    flagutil::ResolveRunSettings(&t.root);
    EXPECT_EQ(IsAgentMode(), c.afterEnv) << c.name;
    t.Parse(c.args);
    flagutil::ResolveRunSettings(t.get);
    EXPECT_EQ(IsAgentMode(), c.afterFlag) << c.name;
  }
}

TEST_F(ModeTest, EnvironmentScannedOnce) {
  Tree t;
  flagutil::ResolveRunSettings(&t.root);
  EXPECT_FALSE(IsAgentMode());
  setenv("CLAUDECODE", "1", 1);
  flagutil::ResolveRunSettings(&t.root);
  EXPECT_FALSE(IsAgentMode());
}

TEST_F(ModeTest, AgentModeDefaults) {
  setenv("CLAUDECODE", "1", 1);
  Tree t;
  flagutil::ResolveRunSettings(&t.root);
  t.Parse({});
  flagutil::ResolveRunSettings(t.get);
  EXPECT_EQ(resolveOutputFormat(), "toon");
  EXPECT_FALSE(ShouldColorize("always"));
  EXPECT_TRUE(shouldRenderStructuredError("pretty", ""));
  EXPECT_TRUE(IsMachineMode());
}

TEST_F(ModeTest, Preparse) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool withTarget;
    std::string format;
    std::string jq;
    bool agent;
  };
  const Case kCases[] = {
      {"format behind an unknown flag", {"agents", "get", "--nonsense", "-o", "json"}, true, "json", "", false},
      {"jq behind an unknown flag", {"agents", "get", "--bogus", "-q", ".id"}, true, "", ".id", false},
      {"bare agent mode", {"get", "--agent-mode"}, true, "", "", true},
      {"unreadable agent mode", {"get", "--agent-mode=maybe"}, true, "", "", false},
      {"bool flag does not swallow", {"get", "-v", "-o", "yaml"}, true, "yaml", "", false},
      {"target flag value consumed", {"get", "--agent-id", "-o", "-o", "table"}, true, "table", "", false},
      {"help stops the scan", {"get", "--help", "-o", "json"}, true, "", "", false},
      {"no target", {"--jq=.x", "--output-format", "toon"}, false, "toon", ".x", false},
  };
  for (const Case& c : kCases) {
    Clear();
    Tree t;
    flagutil::PreparseRenderingFlags(c.withTarget ? t.get : nullptr, c.args);
    EXPECT_EQ(settings::Current().preparsedOutputFormat, c.format) << c.name;
    EXPECT_EQ(settings::Current().preparsedJq, c.jq) << c.name;
    EXPECT_EQ(IsAgentMode(), c.agent) << c.name;
  }
}

TEST_F(ModeTest, PreparsedValuesDriveErrors) {
  Tree t;
  flagutil::PreparseRenderingFlags(t.get, {"get", "--nonsense", "-o", "json"});
  t.Parse({"--nonsense", "-o", "json"});  // the real parse stops at the unknown flag
  flagutil::ResolveRunSettings(t.get);
  EXPECT_EQ(resolveOutputFormat(), "json");
  EXPECT_TRUE(outputFormatExplicit());
  // Each early pass starts afresh.
  flagutil::PreparseRenderingFlags(t.get, {"get"});
  EXPECT_EQ(settings::Current().preparsedOutputFormat, "");
}

TEST_F(ModeTest, FormatPrecedence) {
  namespace fs = std::filesystem;
  const fs::path home = fs::temp_directory_path() / ("outcore-home-" + std::to_string(getpid()));
  fs::create_directories(home / ".config" / "vorn");
  std::ofstream(home / ".config" / "vorn" / "config.yaml") << "output_format: table\n";
  const char* oldHome = getenv("HOME");
  std::string savedHome = oldHome ? oldHome : "";
  setenv("HOME", home.c_str(), 1);
  config::ResetForTesting();
  ASSERT_FALSE(config::Init("vorn", "VORN"));

  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* envFormat;
    bool agent;
    std::string want;
  };
  const Case kCases[] = {
      {"flag beats environment", {"-o", "yaml"}, "json", false, "yaml"},
      {"environment beats file", {}, "json", false, "json"},
      {"file when nothing else", {}, nullptr, false, "table"},
      {"file beats agent default", {}, nullptr, true, "table"},
  };
  for (const Case& c : kCases) {
    Clear();
    if (c.envFormat) setenv("VORN_OUTPUT_FORMAT", c.envFormat, 1);
    if (c.agent) setenv("CLAUDECODE", "1", 1);
    Tree t;
    flagutil::ResolveRunSettings(&t.root);
    t.Parse(c.args);
    flagutil::ResolveRunSettings(t.get);
    EXPECT_EQ(resolveOutputFormat(), c.want) << c.name;
  }
  config::ResetForTesting();
  if (oldHome) setenv("HOME", savedHome.c_str(), 1);
  fs::remove_all(home);
}

TEST_F(ModeTest, MachineModeAndRawJSON) {
  struct Case {
    std::vector<std::string> args;
    bool machine;
    bool raw;
  };
  const Case kCases[] = {
      {{"--output-format", "table"}, false, false},
      {{"--output-format", "yaml"}, true, false},
      {{"--jq", "."}, true, true},
      {{"--jq", ".x", "-o", "pretty"}, true, true},
      {{"-o", "json"}, true, true},
      {{"-o", "nonsense"}, true, false},
      {{}, false, false},
  };
  for (const Case& c : kCases) {
    Clear();
    Tree t;
    t.Parse(c.args);
    flagutil::ResolveRunSettings(t.get);
    EXPECT_EQ(IsMachineMode(), c.machine) << ::testing::PrintToString(c.args);
    EXPECT_EQ(WantsRawJSON(), c.raw) << ::testing::PrintToString(c.args);
  }
}

TEST_F(ModeTest, Colour) {
  struct Case {
    const char* name;
    Env env;
    const char* mode;
    bool want;
  };
  // Standard output of the test binary may or may not be a terminal; cases avoid depending on it.
  const Case kCases[] = {
      {"never", {{{"FORCE_COLOR", "1"}}}, "never", false},
      {"always", {{{"NO_COLOR", "1"}}}, "always", true},
      {"empty NO_COLOR wins over FORCE_COLOR", {{{"NO_COLOR", ""}, {"FORCE_COLOR", "1"}}}, "auto", false},
      {"FORCE_COLOR with redirected output", {{{"FORCE_COLOR", ""}}}, "auto", true},
      {"agent mode", {{{"FORCE_COLOR", "1"}, {"CLAUDECODE", "1"}}}, "always", false},
  };
  for (const Case& c : kCases) {
    Clear();
    Apply(c.env);
    Tree t;
    flagutil::ResolveRunSettings(&t.root);
    EXPECT_EQ(ShouldColorize(c.mode), c.want) << c.name;
  }
}

TEST_F(ModeTest, StructuredErrors) {
  EXPECT_TRUE(shouldRenderStructuredError("json", ""));
  EXPECT_TRUE(shouldRenderStructuredError("pretty", ".id"));
  EXPECT_FALSE(shouldRenderStructuredError("yaml", ""));
  EXPECT_FALSE(shouldRenderStructuredError("JSON", ""));
}

}  // namespace
}  // namespace vorn::output
