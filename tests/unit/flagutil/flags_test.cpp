// Flag accessors over a small command tree, output-format resolution, enum and server-URL checks, the dry-run
// marker, and the texts, reasons and hints of the flag-binding errors.
#include "flagutil/flags.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/gofmt.h"
#include "base/secrets.h"
#include "clierrors/clierrors.h"
#include "support/global_flags.h"

namespace vorn::flagutil {
namespace {

using cmdline::Command;

constexpr std::string_view kOutputFormats[] = {"pretty", "json", "yaml", "table", "toon"};
constexpr std::string_view kColors[] = {"auto", "always", "never"};

// A root with global flags and one operation command with local flags.
struct Tree {
  std::unique_ptr<Command> root;
  Command* create = nullptr;

  Tree() : root(std::make_unique<Command>("vorn", "Gateway client")) {
    testsupport::DeclareGlobalFlags(*root);
    // Inherited flags of kinds the table has none of.
    cmdline::FlagSet& global = root->PersistentFlags();
    global.String("insecure", "", "true", "A text that reads as a boolean");
    global.Int64("retries", "", 3, "Retries");
    global.Float64("backoff", "", 1.5, "Backoff factor");
    auto cmd = std::make_unique<Command>("create", "Create a schedule");
    cmdline::FlagSet& local = cmd->Flags();
    local.String("agent-id", "a", "", "Agent");
    local.String("schedule.once.run-at", "", "", "Run once at");
    local.Bool("schedule.once.enabled", "", false, "Enabled");
    local.Int64("limit", "", 10, "Limit");
    local.Float64("temperature", "", 0.5, "Temperature");
    local.StringArray("tag", "", {"a"}, "Tags");
    local.String("color", "", "never", "Shadows the global color");
    create = root->AddCommand(std::move(cmd));
  }

  // Parses args as the command's flags (which merges the inherited ones into its set).
  Command& Parse(const std::vector<std::string>& args) {
    Error err = create->ParseFlags(args);
    EXPECT_FALSE(err) << err.Text();
    return *create;
  }
};

TEST(Accessors, LookupOwnThenInherited) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool merged;  // parsed, so the inherited flags sit in the command's own set too
    std::string flag;
    std::string text;
    bool given;
  };
  const Case kCases[] = {
      {"inherited given",
       {"--server-url", "https://gw.example.com"},
       true,
       "server-url",
       "https://gw.example.com",
       true},
      {"inherited default", {}, true, "output-format", "pretty", false},
      {"inherited before any parse", {}, false, "output-format", "pretty", false},
      {"local shadows global", {}, true, "color", "never", false},
      {"local given", {"-a", "ag_1"}, true, "agent-id", "ag_1", true},
      {"bool as text", {"-d"}, true, "debug", "true", true},
      {"int as text", {}, true, "limit", "10", false},
      {"list as text", {"--tag", "x", "--tag", "y,z"}, true, "tag", "[x,\"y,z\"]", true},
      {"missing", {"-a", "x"}, true, "nope", "", false},
      {"missing before parse", {}, false, "nope", "", false},
  };
  for (const auto& c : kCases) {
    Tree t;
    Command& cmd = c.merged ? t.Parse(c.args) : *t.create;
    auto [text, given] = GetStringFlag(cmd, c.flag);
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(given, c.given) << c.name;
  }
}

TEST(Accessors, ChangedByLaterSet) {
  Tree t;
  Command& cmd = t.Parse({});
  EXPECT_FALSE(GetStringFlag(cmd, "agent-id").second);
  ASSERT_FALSE(cmd.Flags().Set("agent-id", "prompted"));
  EXPECT_EQ(GetStringFlag(cmd, "agent-id"), std::make_pair(std::string("prompted"), true));
}

TEST(Accessors, TypedReads) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool merged;
    std::pair<bool, bool> boolean;
    std::pair<std::vector<std::string>, bool> list;
    std::string flag;
  };
  const Case kCases[] = {
      {"own int", {"--limit", "0x10"}, true, {false, true}, {{}, true}, "limit"},
      {"own float", {}, true, {false, false}, {{}, false}, "temperature"},
      {"own list", {"--tag", "b"}, true, {false, true}, {{"b"}, true}, "tag"},
      {"own bool",
       {"--schedule.once.enabled"},
       true,
       {true, true},
       {{}, true},
       "schedule.once.enabled"},
      // An inherited flag of another type reads empty and not given, except as a bool (the merged set decides).
      {"inherited int", {"--retries", "5"}, true, {false, true}, {{}, false}, "retries"},
      {"inherited list", {"-H", "A: 1"}, true, {false, true}, {{"A: 1"}, true}, "header"},
      {"inherited bool", {"-d"}, true, {true, true}, {{}, false}, "debug"},
      // Before a parse merged them, the bool read falls back to the text.
      {"unmerged int", {}, false, {false, false}, {{}, false}, "retries"},
      {"unmerged float", {}, false, {false, false}, {{}, false}, "backoff"},
      {"unmerged text true", {}, false, {true, false}, {{}, false}, "insecure"},
      {"unmerged bool", {}, false, {false, false}, {{}, false}, "debug"},
      {"missing", {}, true, {false, false}, {{}, false}, "nope"},
  };
  for (const auto& c : kCases) {
    Tree t;
    Command& cmd = c.merged ? t.Parse(c.args) : *t.create;
    EXPECT_EQ(GetBoolFlag(cmd, c.flag), c.boolean) << c.name;
    EXPECT_EQ(GetStringArrayFlag(cmd, c.flag), c.list) << c.name;
  }
}

TEST(Accessors, OwnTextFlagIsNotABool) {
  // Only an inherited flag falls back to its text; an own one of another type reads false.
  Tree t;
  t.create->Flags().String("dry", "", "true", "");
  EXPECT_EQ(GetBoolFlag(*t.create, "dry"), std::make_pair(false, false));
  EXPECT_EQ(GetBoolFlag(*t.create, "insecure"), std::make_pair(true, false));
}

TEST(ValidateEnumFlag, SuggestsTheClosestValue) {
  struct Case {
    std::vector<std::string> args;
    std::string flag;
    std::span<const std::string_view> allowed;
    std::string want;  // empty: passes
  };
  const Case kCases[] = {
      {{"--color", "NEVER"},
       "color",
       kColors,
       R"(invalid value "NEVER" for --color; valid options: auto, always, never (did you mean "never"?))"},
      {{"-o", "jsn"},
       "output-format",
       kOutputFormats,
       R"(invalid value "jsn" for --output-format; valid options: pretty, json, yaml, table, toon (did you mean "json"?))"},
      {{"-o", "t"},
       "output-format",
       kOutputFormats,
       R"(invalid value "t" for --output-format; valid options: pretty, json, yaml, table, toon)"},
      {{"-o", "ya"},
       "output-format",
       kOutputFormats,
       R"(invalid value "ya" for --output-format; valid options: pretty, json, yaml, table, toon (did you mean "yaml"?))"},
      {{"-o", "JSON"},
       "output-format",
       kOutputFormats,
       R"(invalid value "JSON" for --output-format; valid options: pretty, json, yaml, table, toon (did you mean "json"?))"},
      {{"-o", "toon"}, "output-format", kOutputFormats, ""},
      {{}, "output-format", kOutputFormats, ""},  // the default is validated and passes
      {{"-o", "a\tb"},
       "output-format",
       kOutputFormats,
       R"(invalid value "a\tb" for --output-format; valid options: pretty, json, yaml, table, toon)"},
      // A flag that does not exist validates the empty text.
      {{}, "nope", kColors, R"(invalid value "" for --nope; valid options: auto, always, never)"},
  };
  for (const auto& c : kCases) {
    Tree t;
    Error err = ValidateEnumFlag(t.Parse(c.args), c.flag, c.allowed);
    EXPECT_EQ(err.Text(), c.want);
    if (!c.want.empty()) {
      ASSERT_NE(dynamic_cast<const cliValidationError*>(err.node()), nullptr) << c.want;
      EXPECT_EQ(err.node()->CLIReason(), "CLI_VALIDATION");
    }
  }
}

TEST(ValidateEnumFlag, InvalidDefaultFails) {
  Tree t;
  t.create->Flags().String("mode", "", "fast", "");
  EXPECT_EQ(ValidateEnumFlag(*t.create, "mode", kColors).Text(),
            R"(invalid value "fast" for --mode; valid options: auto, always, never)");
}

TEST(ClosestMatch, PrefixThenDistance) {
  constexpr std::string_view kTies[] = {"cat", "car"};
  constexpr std::string_view kPrefixTie[] = {"table", "tabs", "json"};
  constexpr std::string_view kUnicode[] = {"straße", "stream"};
  constexpr std::string_view kMixed[] = {"Always", "never"};
  struct Case {
    std::string value;
    std::span<const std::string_view> allowed;
    std::string want;
  };
  const Case kCases[] = {
      {"NEVER", kColors, "never"},
      {"al", kColors, "always"},
      {"a", kColors, ""},  // prefix of auto and always; both too far
      {"nevr", kColors, "never"},
      {"jsn", kOutputFormats, "json"},
      {"t", kOutputFormats, ""},
      {"ya", kOutputFormats, "yaml"},
      {"csv", kOutputFormats, ""},      // distance 3 and more
      {"", kColors, ""},                // no prefix step; every value is farther than 2
      {"ca", kTies, ""},                // ambiguous prefix, then a tie at distance 1
      {"cab", kTies, ""},               // tie at distance 1
      {"tab", kPrefixTie, "tabs"},      // ambiguous prefix; then tabs at 1 beats table at 2
      {"STRASSE", kUnicode, "straße"},  // distances over code points: 2 to straße, more to stream
      {"STRAßE", kUnicode, "straße"},
      {"ALWAYS", kMixed, "Always"},  // returned as the list writes it
  };
  for (const auto& c : kCases) EXPECT_EQ(closestMatch(c.value, c.allowed), c.want) << c.value;
}

TEST(ValidateServerURL, RejectsWhatDoesNotParse) {
  struct Case {
    std::string url;
    std::string want;  // empty: passes
  };
  const Case kCases[] = {
      {"", ""},
      {"https://gw.example.com/v1", ""},
      {"http://127.0.0.1:8080", ""},
      {"https://[::1]:9000/x?y=1#z", ""},
      {"https://gw.example.com/v1?a=%zz", ""},  // the query is not checked
      {"https://gw.exa\x01mple.com",
       R"(invalid --server-url "https://gw.exa\x01mple.com": parse "https://gw.exa\x01mple.com": net/url: invalid control character in URL)"},
      {"https://gw.example.com\x7f",
       R"(invalid --server-url "https://gw.example.com\x7f": parse "https://gw.example.com\x7f": net/url: invalid control character in URL)"},
      {"://x", R"(invalid --server-url "://x": parse "://x": missing protocol scheme)"},
      {"https://gw.example.com:port",
       R"(invalid --server-url "https://gw.example.com:port": parse "https://gw.example.com:port": invalid port ":port" after host)"},
      {"https://gw.example.com/%zz",
       R"(invalid --server-url "https://gw.example.com/%zz": parse "https://gw.example.com/%zz": invalid URL escape "%zz")"},
      {"https://gw example.com",
       R"(invalid --server-url "https://gw example.com": parse "https://gw example.com": invalid character " " in host name)"},
      {"https://[::1", R"(invalid --server-url "https://[::1": parse "https://[::1": missing ']' in host)"},
      {"1http:x", R"(invalid --server-url "1http:x": parse "1http:x": first path segment in URL cannot contain colon)"},
      // Parsed, but no host to send the credential to.
      {"http://", R"(invalid --server-url "http://": no host in URL)"},
      {"https:///v1", R"(invalid --server-url "https:///v1": no host in URL)"},
      {"https://user:pw@/v1", R"(invalid --server-url "https:///v1": no host in URL)"},
      {"https://:8080", R"(invalid --server-url "https://:8080": no host in URL)"},
      {"http://[]/x", R"(invalid --server-url "http://[]/x": no host in URL)"},
      {"http:/api", R"(invalid --server-url "http:/api": no host in URL)"},
      {"http:", R"(invalid --server-url "http:": no host in URL)"},
      {"gw.example.com", R"(invalid --server-url "gw.example.com": no host in URL)"},  // a path, not a host
      {"/v1", R"(invalid --server-url "/v1": no host in URL)"},
      // Neither the URL nor the parser's own text shows user information or a secret query value.
      {"http://u:pw-1@h/%zz", R"(invalid --server-url "http://h/%zz": parse "http://h/%zz": invalid URL escape "%zz")"},
      {"http://u:pw-1@h:abc/",
       R"(invalid --server-url "http://h:abc/": parse "http://h:abc/": invalid port ":abc" after host)"},
      {"http://u:p%zzw@h/", R"(invalid --server-url "http://h/": parse "http://h/": invalid URL escape "***")"},
      {"http://u%zz:pw@h/", R"(invalid --server-url "http://h/": parse "http://h/": invalid URL escape "***")"},
      {"http://tok%zz@h/", R"(invalid --server-url "http://h/": parse "http://h/": invalid URL escape "***")"},
      {"https://bob:p#ss@gw.example.com",
       R"(invalid --server-url "https://gw.example.com": parse "https://gw.example.com": invalid port ":***" after host)"},
      {"http://h%zz/?api_key=sk-1",
       R"(invalid --server-url "http://h%zz/?api_key=[REDACTED]": parse "http://h%zz/?api_key=[REDACTED]": invalid URL escape "%zz")"},
      {"http://[::1/?token=tk-1",
       R"(invalid --server-url "http://[::1/?token=[REDACTED]": parse "http://[::1/?token=[REDACTED]": missing ']' in host)"},
  };
  for (const auto& c : kCases) {
    Error err = ValidateServerURL(c.url);
    EXPECT_EQ(err.Text(), c.want) << c.url;
    if (c.want.empty()) continue;
    ASSERT_NE(dynamic_cast<const serverURLValidationError*>(err.node()), nullptr);
    EXPECT_EQ(err.node()->CLIReason(), "CLI_VALIDATION");
    EXPECT_EQ(err.node()->CLIHints(),
              std::vector<std::string>{"Pass a valid URL with --server-url (for example, https://api.example.com)"});
    ASSERT_EQ(err.Unwrap().size(), 1u);
    EXPECT_EQ(err.Text(), "invalid --server-url " + Quote(MaskURLSecrets(c.url)) + ": " + err.Unwrap()[0].Text());
  }
}

TEST(Errors, TextsReasonsHints) {
  const Error inner = NewError("invalid --timeout value \"x\": bad");
  struct Case {
    const char* name;
    Error err;
    std::string text;
    std::vector<Error> unwraps;
  };
  const Case kCases[] = {
      {"validation", WithCLIValidation(inner), inner.Text(), {inner}},
      {"missing flag", MakeError<MissingRequiredFlagError>("agent-id"), "missing required flag: --agent-id", {}},
      {"missing flag with detail",
       MakeError<MissingRequiredFlagError>("body", "(or pipe stdin)"),
       "missing required flag: --body (or pipe stdin)",
       {}},
      {"stdin timeout",
       MakeError<StdinTimeoutError>("body"),
       "stdin body did not reach EOF within 1s \u2014 pipe the complete body promptly, use --body @- to wait for "
       "EOF, or --body @path to read a file",
       {}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.err.Text(), c.text) << c.name;
    EXPECT_EQ(c.err.node()->CLIReason(), "CLI_VALIDATION") << c.name;
    EXPECT_EQ(c.err.node()->CLIHints(), std::nullopt) << c.name;
    EXPECT_EQ(c.err.Unwrap(), c.unwraps) << c.name;
    // The classifier turns the reason into exit code 2; the errors state no code of their own.
    EXPECT_EQ(c.err.node()->ExitCode(), std::nullopt) << c.name;
  }
}

TEST(Errors, WithCLIValidationWrapsEveryTime) {
  EXPECT_FALSE(WithCLIValidation(Error()));
  Error once = WithCLIValidation(NewError("x"));
  Error twice = WithCLIValidation(once);
  EXPECT_NE(once, twice);
  ASSERT_EQ(twice.Unwrap().size(), 1u);
  EXPECT_EQ(twice.Unwrap()[0], once);
  EXPECT_EQ(twice.Text(), "x");
  // A code attached further down stays visible through the wrapper.
  EXPECT_EQ(clierrors::ExitCode(WithCLIValidation(clierrors::WithExitCode(NewError("denied"), 3))), 3);
}

}  // namespace
}  // namespace vorn::flagutil
