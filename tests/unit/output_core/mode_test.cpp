// Agent mode from the environment and flags, the early pass over the raw arguments, and the output decisions read
// from the resolved settings.
#include "output/mode.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "cmdline/command.h"
#include "config/config.h"
#include "flagutil/runsettings.h"
#include "settings/settings.h"
#include "support/global_flags.h"

namespace vorn::output {
namespace {

// The variables of a case's process.
struct Env {
  // Kept as plain name and value pairs so that a case table can spell an environment as a braced
  // literal; an empty list gives a process with no variables.
  std::vector<std::pair<const char*, const char*>> vars;
  // Builds a fresh set on each call, so the tree and a separate resolution in the same case get
  // equal but independent copies.
  Variables Vars() const {
    Variables out;
    for (auto [k, v] : vars) out.Set(k, v);
    return out;
  }
};

// A root with the rendering flags and one child command, as the real tree has them, in a process of its own with
// the variables given, no terminal.
struct Tree {
  cmdline::Command root{"vorn"};
  // Points into root, which owns the child once it is added, so it is valid only as long as this
  // Tree lives.
  cmdline::Command* get = nullptr;

  // The variables given replace those of the detached process, so a case sees these alone. The
  // process is kept on root before anything is resolved, because later checks take it back with
  // ProcessOf(t.root).
  explicit Tree(Variables vars = {}) {
    ProcessEnv process = DetachedProcess();
    process.vars = std::move(vars);
    flagutil::KeepProcess(root, std::move(process));
    testsupport::DeclareGlobalFlags(root);
    auto child = std::make_unique<cmdline::Command>("get");
    // One flag that takes a value and one boolean: the early pass has to tell them apart to know
    // whether the next argument belongs to the flag.
    child->Flags().String("agent-id", "a", "", "");
    child->Flags().Bool("verbose", "v", false, "");
    get = root.AddCommand(std::move(child));
  }
  // Parses args on the child, as the real parse would after lookup.
  void Parse(const std::vector<std::string>& args) {
    // The rendering flags are declared on root, so they have to be merged into the child before it
    // can read arguments such as -o or --color.
    get->MergePersistentFlags();
    (void)get->ParseFlags(args);
  }
};

// Holds no state: each test builds its own Tree and variables, so the tests do not depend on the
// order they run in.
class ModeTest : public ::testing::Test {};

TEST_F(ModeTest, MarkersInOrder) {
  const std::vector<std::string_view> want = {
      "CLAUDECODE",     "CLAUDE_CODE", "CURSOR_AGENT",       "CODEX",    "AIDER",           "CLINE", "WINDSURF_AGENT",
      "GITHUB_COPILOT", "AMAZON_Q",    "GEMINI_CODE_ASSIST", "SRC_CODY", "FORCE_AGENT_MODE"};
  // Compares the whole list, so adding, removing or reordering a marker fails here until the
  // expected list is changed too.
  EXPECT_EQ(flagutil::kAgentEnvMarkers, want);
  // Each marker alone turns agent mode on.
  for (std::string_view m : want) {
    // A new tree with this single variable set, so no other marker can account for the result.
    Tree t(Variables{{m, "1"}});
    EXPECT_TRUE(IsAgentMode(testsupport::ResolveParsed(t.root))) << m;
  }
}

// Only 1, true and yes count, the words in the capitalisations listed. The value is not trimmed,
// so " 1" is false, and neither "on" nor "y" is accepted.
TEST_F(ModeTest, TruthyValues) {
  struct Case {
    const char* value;  // nullptr: unset
    bool truthy;
  };
  const Case kCases[] = {{"1", true},   {"true", true}, {"TRUE", true}, {"Yes", true}, {"yes", true},   {"on", false},
                         {" 1", false}, {"y", false},   {"", false},    {"0", false},  {nullptr, false}};
  for (const Case& c : kCases) {
    Variables vars;
    // Skipping Set for nullptr keeps an unset variable apart from one set to the empty text; both
    // have to read as false.
    if (c.value) vars.Set("CODEX", c.value);
    EXPECT_EQ(flagutil::isTruthyEnvVar(vars, "CODEX"), c.truthy) << (c.value ? c.value : "(unset)");
  }
}

// Each case is resolved three times: without a tree, on the root before any parse, and on the
// child after its flags are parsed. With CLAUDECODE=1 and --agent-mode=false that gives true,
// true, false, so an explicit flag overrides the marker. CODEX=0 does not end the search, and
// AIDER=yes after it still turns the mode on.
TEST_F(ModeTest, EnvironmentAndFlag) {
  struct Case {
    const char* name;
    Env env;
    std::vector<std::string> args;  // parsed on the child before the second resolution
    // Expected of both resolutions made before the arguments are parsed; afterFlag is expected of
    // the one made after.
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
    Tree t(c.env.Vars());
    EXPECT_EQ(IsAgentMode(testsupport::ResolveUnparsed({}, c.env.Vars())), c.afterEnv) << c.name;
    EXPECT_EQ(IsAgentMode(testsupport::ResolveParsed(t.root)), c.afterEnv) << c.name;
    // Has to come after the two checks above, which expect what the environment gives on its own.
    t.Parse(c.args);
    EXPECT_EQ(IsAgentMode(testsupport::ResolveParsed(*t.get)), c.afterFlag) << c.name;
  }
}

TEST_F(ModeTest, MarkersAreAnInputReadFromTheVariablesGiven) {
  Tree t;
  Variables vars;
  // Read while the variables are still empty. The markers are a snapshot, which is why the second
  // resolution with them stays false after CLAUDECODE is set.
  const flagutil::RunMarkers before = flagutil::ReadRunMarkers(vars);
  EXPECT_FALSE(IsAgentMode(flagutil::ResolveRunSettings({}, &t.root, before, {})));
  vars.Set("CLAUDECODE", "1");
  // What was read stays what it was; a new reading sees the marker.
  EXPECT_FALSE(IsAgentMode(flagutil::ResolveRunSettings({}, &t.root, before, {})));
  EXPECT_TRUE(IsAgentMode(flagutil::ResolveRunSettings({}, &t.root, flagutil::ReadRunMarkers(vars), {})));
}

TEST_F(ModeTest, AgentModeDefaults) {
  Tree t(Variables{{"CLAUDECODE", "1"}});
  // Asks for colour outright, to show that agent mode still turns it off. No format is given, so
  // the form comes out as the agent default, TOON.
  t.Parse({"--color", "always"});
  const settings::RunSettings& run = testsupport::ResolveParsed(*t.get);
  EXPECT_EQ(resolveOutputFormat(run), settings::OutputForm::kTOON);
  EXPECT_FALSE(ShouldColorize(run, flagutil::ProcessOf(t.root)));
  // The jq text is empty and no format was asked for, so agent mode alone is enough to make errors
  // structured.
  EXPECT_TRUE(shouldRenderStructuredError(run, ""));
  EXPECT_TRUE(IsMachineMode(run));
}

// In "--agent-id -o -o table" the first -o is the value of --agent-id, so the second one is the
// format flag and the result is "table". A scan that did not know the target's flags could take
// "-o" as the format. Unknown flags are passed over without ending the scan, while --help ends it
// and leaves the format after it unread.
TEST_F(ModeTest, Preparse) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    // When false, the scan gets a null target and has to manage with the rendering flags alone, as
    // when no command was found.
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
    Tree t;
    const flagutil::EarlyPass early = flagutil::PreparseRenderingFlags(c.withTarget ? t.get : nullptr, c.args);
    EXPECT_EQ(early.outputFormat, c.format) << c.name;
    EXPECT_EQ(early.jq, c.jq) << c.name;
    // Nothing has been parsed on the tree here, so the values checked below can come only from the
    // early pass.
    const settings::RunSettings before = testsupport::ResolveUnparsed(early);
    EXPECT_EQ(IsAgentMode(before), c.agent) << c.name;
    EXPECT_EQ(before.errorJq, c.jq) << c.name;
    // A format counts as explicit exactly when the early pass found one; an empty text means none
    // was given.
    EXPECT_EQ(outputFormatExplicit(before), !c.format.empty()) << c.name;
  }
}

TEST_F(ModeTest, PreparsedValuesDriveErrors) {
  Tree t;
  flagutil::EarlyPass early = flagutil::PreparseRenderingFlags(t.get, {"get", "--nonsense", "-o", "json"});
  t.Parse({"--nonsense", "-o", "json"});  // the real parse stops at the unknown flag
  // The parse stopped before it reached -o, so the JSON form, the explicit mark and the structured
  // errors below all rest on the early pass handed in here.
  const settings::RunSettings& run = testsupport::ResolveParsed(*t.get, early);
  EXPECT_EQ(resolveOutputFormat(run), settings::OutputForm::kJSON);
  EXPECT_TRUE(outputFormatExplicit(run));
  EXPECT_TRUE(shouldRenderStructuredError(run, run.errorJq));
  // Each early pass starts afresh.
  early = flagutil::PreparseRenderingFlags(t.get, {"get"});
  EXPECT_EQ(early.outputFormat, "");
  // Uses the same tree, whose parse broke off at --nonsense: the format is no longer explicit once
  // the early pass has none, so nothing of the first pass was left behind on the tree.
  EXPECT_FALSE(outputFormatExplicit(testsupport::ResolveParsed(*t.get, early)));
}

TEST_F(ModeTest, FormatPrecedence) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test processes running at the same time from sharing a
  // directory.
  const fs::path home = fs::temp_directory_path() / ("outcore-home-" + std::to_string(getpid()));
  fs::create_directories(home / ".config" / "vorn");
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the first Load reads it. The directories have to exist by now, since opening the stream does
  // not create them.
  std::ofstream(home / ".config" / "vorn" / "config.yaml") << "output_format: table\n";

  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* envFormat;
    bool agent;
    settings::OutputForm want;
  };
  // The order shown is flag, environment, file, then the agent default. In the last case agent
  // mode alone would give TOON, but the file's table wins.
  const Case kCases[] = {
      {"flag beats environment", {"-o", "yaml"}, "json", false, settings::OutputForm::kYAML},
      {"environment beats file", {}, "json", false, settings::OutputForm::kJSON},
      {"file when nothing else", {}, nullptr, false, settings::OutputForm::kTable},
      {"file beats agent default", {}, nullptr, true, settings::OutputForm::kTable},
  };
  for (const Case& c : kCases) {
    // HOME leads the loader to the configuration file written above instead of the one of the user
    // running the test.
    Variables vars{{"HOME", home.string()}};
    if (c.envFormat) vars.Set("VORN_OUTPUT_FORMAT", c.envFormat);
    if (c.agent) vars.Set("CLAUDECODE", "1");
    config::Sources env("vorn", "VORN", vars);
    ASSERT_FALSE(env.Load());
    Tree t(vars);
    // The loaded sources have to be attached before the settings are resolved, or the environment
    // and the file would have no part in the format. They are declared before the tree and so
    // outlive it.
    flagutil::KeepSources(t.root, env);
    t.Parse(c.args);
    EXPECT_EQ(resolveOutputFormat(testsupport::ResolveParsed(*t.get)), c.want) << c.name;
  }
  // Removed only after the loop, since all the cases read the same file.
  fs::remove_all(home);
}

// The two answers differ: YAML is machine output but not raw JSON, while a jq filter makes both
// true even next to -o pretty. An unknown format name counts as machine output without being raw
// JSON.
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
    Tree t;
    t.Parse(c.args);
    const settings::RunSettings& run = testsupport::ResolveParsed(*t.get);
    EXPECT_EQ(IsMachineMode(run), c.machine) << ::testing::PrintToString(c.args);
    EXPECT_EQ(WantsRawJSON(run), c.raw) << ::testing::PrintToString(c.args);
  }
}

// An explicit never or always beats the colour variables, and agent mode beats even always. Under
// auto, NO_COLOR and FORCE_COLOR count by being set, even to the empty text, and NO_COLOR wins
// when both are.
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
    Tree t(c.env.Vars());
    t.Parse({std::string("--color=") + c.mode});
    EXPECT_EQ(ShouldColorize(testsupport::ResolveParsed(*t.get), flagutil::ProcessOf(t.root)), c.want) << c.name;
  }
}

// Under --color auto a terminal colours by the one terminal rule: TERM unset colours, a dumb terminal does not.
TEST_F(ModeTest, ColourOnATerminalFollowsTheTerminalRule) {
  struct Case {
    const char* term;  // nullptr: unset
    bool terminal;
    bool want;
  };
  const Case kCases[] = {
      {"xterm-256color", true, true}, {nullptr, true, true},   {"", true, true},
      {"dumb", true, false},          {"xterm", false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.term ? c.term : "(unset)") + (c.terminal ? " terminal" : " pipe"));
    Tree t;
    // The decision is made against this process and not the one kept on the tree, so TERM and the
    // terminal answer have to be set here.
    ProcessEnv process = DetachedProcess();
    if (c.term != nullptr) process.vars.Set("TERM", c.term);
    const bool terminal = c.terminal;
    // Gives the same answer for every descriptor, so the result does not depend on how the test
    // binary's own output is connected.
    process.isTerminal = [terminal](int) { return terminal; };
    t.Parse({"--color=auto"});
    const settings::RunSettings& run = testsupport::ResolveParsed(*t.get);
    EXPECT_EQ(ShouldColorize(run, process), c.want);
    EXPECT_EQ(ResolvePresentation(run, process).color, c.want);
  }
}

// The settings are filled by hand, so only the form and the jq text vary. The format name is
// matched by case: "json" gives structured errors, while "JSON" is not taken for it.
TEST_F(ModeTest, StructuredErrors) {
  struct Case {
    std::string format;
    std::string jq;
    bool want;
  };
  const Case kCases[] = {
      {"json", "", true},
      {"pretty", ".id", true},
      {"yaml", "", false},
      {"JSON", "", false},
  };
  for (const Case& c : kCases) {
    settings::RunSettings run;
    run.form = settings::ParseOutputForm(c.format);
    EXPECT_EQ(shouldRenderStructuredError(run, c.jq), c.want) << c.format << " " << c.jq;
  }
}

// What a target shows is decided once from the run: each field as the decision it stands for makes it.
TEST_F(ModeTest, PresentationOfARun) {
  struct Case {
    const char* name;
    Env env;
    std::vector<std::string> args;
    // Fields a case does not name keep their defaults and are compared as well. The agent case
    // thereby also checks that its TOON form is not marked explicit and that colour stays off.
    Presentation want;
  };
  using settings::OutputForm;
  const Case kCases[] = {
      // Standard output of the test binary may be a terminal: colour is never asked for where the environment
      // does not decide it.
      {"the defaults, colour off", {}, {"--color=never"}, {}},
      {"json with headers and forced colour",
       {{{"FORCE_COLOR", "1"}}},
       {"-o", "json", "--include-headers"},
       {.form = OutputForm::kJSON,
        .formExplicit = true,
        .headers = true,
        .machine = true,
        .color = true,
        .structuredErrors = true,
        .structuredCLIErrors = true}},
      {"jq with raw strings, NO_COLOR over --color=auto",
       {{{"NO_COLOR", ""}, {"FORCE_COLOR", "1"}}},
       {"--jq", ".id", "--raw-output", "-o", "yaml"},
       {.form = OutputForm::kYAML,
        .formExplicit = true,
        .jq = ".id",
        .rawOutput = true,
        .machine = true,
        .structuredErrors = true,
        .structuredCLIErrors = true}},
      {"agent mode: toon, classified errors, no colour",
       {{{"CLAUDECODE", "1"}, {"FORCE_COLOR", "1"}}},
       {"--color=always"},
       {.form = OutputForm::kTOON,
        .machine = true,
        .classifiedErrors = true,
        .structuredErrors = true,
        .structuredCLIErrors = true}},
      {"table", {}, {"-o", "table", "--color=never"}, {.form = OutputForm::kTable, .formExplicit = true}},
  };
  // Turns a presentation into a tuple that can be compared as a whole. A field added to
  // Presentation goes unchecked until it is listed here too.
  auto fields = [](const Presentation& p) {
    return std::make_tuple(p.form, p.formExplicit, p.jq, p.rawOutput, p.headers, p.machine, p.color, p.classifiedErrors,
                           p.structuredErrors, p.structuredCLIErrors);
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Tree t(c.env.Vars());
    t.Parse(c.args);
    const settings::RunSettings& run = testsupport::ResolveParsed(*t.get);
    EXPECT_EQ(fields(ResolvePresentation(run, flagutil::ProcessOf(t.root))), fields(c.want));
  }
}

}  // namespace
}  // namespace vorn::output
