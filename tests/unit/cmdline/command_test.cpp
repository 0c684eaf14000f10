// Target lookup, the hook chain of one execution, flag inheritance, suggestions, and help and usage texts.
#include "cmdline/command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "fixture.h"

namespace vorn::cmdline {
namespace {

using cmdtest::Fixture;
using cmdtest::MakeFixture;

// What one run left behind, held as plain strings so that it outlives the command tree. RunTree
// fills it by position, and four neighbouring fields share a type, so reordering them would
// compile and silently swap values.
struct Outcome {
  std::string out, err, error, executed;
  std::vector<std::string> trace;
};

// Builds a new tree for each call, so parsed flags and traces do not leak between cases. The
// silence argument switches both the error line and the usage text, and setup can adjust the tree
// just before it runs.
Outcome RunTree(const std::vector<std::string>& args, bool silence = true,
                const std::function<void(Fixture&)>& setup = nullptr) {
  auto fx = MakeFixture();
  // The tree is given the addresses of these streams, so they have to stay alive until ExecuteC
  // has returned.
  std::ostringstream out, err;
  fx->root->SetOut(&out);
  fx->root->SetErr(&err);
  fx->root->SetSilenceErrors(silence);
  fx->root->SetSilenceUsage(silence);
  fx->root->SetArgs(args);
  // Runs after the defaults above, so a setup function can override them as well as replace hooks
  // or flags.
  if (setup) setup(*fx);
  Executed ex = fx->root->ExecuteC();
  // The command path is copied out here because ex.command points into the tree that fx owns, and
  // that tree is gone once this function returns. A missing command becomes an empty path.
  return {out.str(), err.str(), ex.error.Text(), ex.command ? ex.command->CommandPath() : "", fx->trace};
}

// The root's global flags from the one table, in the standard listing: those before the root's own help flag and
// those after it.
const std::string kGlobalFlagsBeforeHelp =
    "      --agent-mode                                         Enable structured errors and default TOON output for "
    "AI coding agents. Automatically enabled when a known agent environment is detected (CLAUDECODE, CURSOR_AGENT, "
    "etc.). Use --agent-mode=false to disable.\n"
    "      --bearer-auth Authorization: Bearer <vorn-api-key>   Gateway auth: send Authorization: Bearer "
    "<vorn-api-key>. For multi-user server-side integrations, you can also send `X-On-Behalf-Of: <external-user-id>`.\n"
    "      --color string                                       Control colored output: auto (color when output is a "
    "TTY), always, or never. Respects NO_COLOR and FORCE_COLOR env vars. (default \"auto\")\n"
    "  -d, --debug                                              Log request and response diagnostics to stderr\n"
    "      --dry-run                                            Preview API requests without sending them (no network, "
    "no OS keychain). Human preview on stderr; with -o json or --jq, one JSON object per request on stdout. Local "
    "mutation commands (auth login, auth logout and configure) make no request: they skip prompts and writes and "
    "report a no-op (stderr, or one JSON object on stdout in the machine form)\n"
    "  -H, --header stringArray                                 Set a custom HTTP request header (format: \"Key: "
    "Value\"). Can be specified multiple times.\n";
const std::string kGlobalFlagsAfterHelp =
    "      --include-headers                                    Include HTTP response headers in the output\n"
    "      --interactive                                        Prompt for missing inputs and open guided "
    "configure/auth forms (forms fall back to line prompts on stdin off-TTY) (default true)\n"
    "  -q, --jq string                                          Filter and transform output using a jq expression "
    "(e.g., '.name', '.items[] | .id')\n"
    "      --no-interactive                                     Disable all interactive features (auto-prompting, "
    "explorer auto-launch, TUI forms)\n"
    "  -o, --output-format string                               Specify the output format. Options: pretty, json, "
    "yaml, table, toon. (default \"pretty\")\n"
    "      --profile string                                     Use the named profile: its own config file "
    "(~/.config/vorn/profiles/NAME/config.yaml) and OS keychain entry; configure --profile NAME creates it\n"
    "      --raw-output                                         Write --jq string results as raw text instead of JSON "
    "strings (like jq -r); non-string results stay JSON\n"
    "      --server string                                      Select a server by index (for indexed servers) or name "
    "(for named servers)\n"
    "      --server-url string                                  Override the default server URL\n"
    "      --timeout string                                     HTTP request timeout (e.g., 30s, 5m, 100ms)\n"
    "      --usage                                              Print the CLI Usage schema in KDL format\n";
// The root's help flag, padded to the column of the global flags.
const std::string kRootHelpFlag = "  -h, --help                                               help for vorn\n";

// Put together from the strings above, which works because objects in one source file are
// initialised in the order of their definitions; moving this above them would read unconstructed
// strings. The root has no "Global Flags" section, since its persistent flags count as its own,
// and the hidden command "secret" is not listed.
const std::string kRootHelp =
    "Gateway client. Every operation is a command.\n"
    "\n"
    "Usage:\n"
    "  vorn [flags]\n"
    "  vorn [command]\n"
    "\n"
    "Available Commands:\n"
    "  agent-runs  Manage agent runs\n"
    "  agents      Manage agents\n"
    "  completion  Generate the autocompletion script for the specified shell\n"
    "  configure   Configure credentials\n"
    "  help        Help about any command\n"
    "\n"
    "Flags:\n" +
    kGlobalFlagsBeforeHelp + kRootHelpFlag + kGlobalFlagsAfterHelp +
    "\n"
    "Use \"vorn [command] --help\" for more information about a command.\n";

// How a subcommand lists the global flags: both halves joined without the root's help line,
// because each command shows a help flag of its own under "Flags".
const std::string kGlobalFlags = "Global Flags:\n" + kGlobalFlagsBeforeHelp + kGlobalFlagsAfterHelp;

// Each section sets its own column: here --parallel-tool-calls is the longest entry and the
// descriptions start three spaces after it, independent of the wider global section. Flags are
// sorted by name, with help among them, and --min-score shows no default.
const std::string kListHelp = std::string(
                                  "List agents\n"
                                  "\n"
                                  "Usage:\n"
                                  "  vorn agents list [flags]\n"
                                  "\n"
                                  "Flags:\n"
                                  "  -h, --help                  help for list\n"
                                  "  -l, --limit int             integer value (default 20)\n"
                                  "      --min-score float       number value\n"
                                  "      --order string          options: asc, desc (default \"desc\")\n"
                                  "  -p, --parallel-tool-calls   boolean flag (default true)\n"
                                  "  -t, --tag stringArray       list of values\n"
                                  "\n") +
                              kGlobalFlags;

// The opening line is the command's longer text, while the parent's listing shows "Get an agent".
// The second line of a multi-line flag description is indented to the description column, and a
// placeholder such as "Bearer <key>" takes the place of the type name.
const std::string kGetHelp = std::string(
                                 "Get one agent by its ID.\n"
                                 "\n"
                                 "Usage:\n"
                                 "  vorn agents get [flags]\n"
                                 "\n"
                                 "Examples:\n"
                                 "  vorn agents get --agent-id ag_1\n"
                                 "\n"
                                 "Flags:\n"
                                 "  -a, --agent-id string         [required]\n"
                                 "      --api-key Bearer <key>    Send Bearer <key>. Or send `X-Id: <id>`.\n"
                                 "  -h, --help                    help for get\n"
                                 "  -x, --x-on-behalf-of string   Optional external end-user identifier.\n"
                                 "                                Forwarded as a header.\n"
                                 "\n") +
                             kGlobalFlags;

// There is no "vorn agents [flags]" line here, in keeping with the cases below where running the
// bare group prints this help and calls no hooks. Command names are padded to the same width as in
// the root's list, although "list" is the longest one here.
const std::string kAgentsHelp = std::string(
                                    "Manage agents\n"
                                    "\n"
                                    "Usage:\n"
                                    "  vorn agents [command]\n"
                                    "\n"
                                    "Available Commands:\n"
                                    "  get         Get an agent\n"
                                    "  list        List agents\n"
                                    "\n"
                                    "Flags:\n"
                                    "  -h, --help   help for agents\n"
                                    "\n") +
                                kGlobalFlags +
                                "\n"
                                "Use \"vorn agents [command] --help\" for more information about a command.\n";

// Builds the expected trace for hooks that all report the same path: Chain("vorn", {"run"}) gives
// {"run:vorn"}. The order of the hooks is the order in which they must have run.
std::vector<std::string> Chain(const std::string& path, std::initializer_list<const char*> hooks) {
  std::vector<std::string> out;
  for (const char* h : hooks) out.push_back(std::string(h) + ":" + path);
  return out;
}

// One command line and everything it must leave behind. The executed path is checked on failures
// too, since it names the command that had been found when the error arose. An empty trace means
// that no hook ran.
struct ExecCase {
  const char* name;
  std::vector<std::string> args;
  std::string error;
  std::string executed;
  std::vector<std::string> trace;
  std::string out;
};

// The traces pin down the order of the steps. Unknown commands, flag parsing errors and surplus
// arguments are reported with an empty trace, so they come before the hooks. The required-flag
// check comes after the pre-run hooks and before run, which lets a pre-run hook still supply the
// value. The help texts used here must be defined above this table.
const ExecCase kExecCases[] = {
    {"operation with its flag",
     {"agents", "get", "--agent-id", "a1"},
     "",
     "vorn agents get",
     Chain("vorn agents get", {"root-persistent-pre", "pre", "run", "post", "root-persistent-post"}),
     ""},
    {"global flags before and after the command words",
     {"-o", "json", "agents", "--header", "k: v", "get", "-a", "a1", "-d"},
     "",
     "vorn agents get",
     Chain("vorn agents get", {"root-persistent-pre", "pre", "run", "post", "root-persistent-post"}),
     ""},
    {"the nearest persistent pre-run replaces the root's",
     {"ar", "list"},
     "",
     "vorn agent-runs list",
     {"runs-persistent-pre:vorn agent-runs list", "run:vorn agent-runs list",
      "root-persistent-post:vorn agent-runs list"},
     ""},
    {"root with no arguments runs",
     {},
     "",
     "vorn",
     Chain("vorn", {"root-persistent-pre", "run", "root-persistent-post"}),
     ""},
    {"hidden command runs",
     {"secret"},
     "",
     "vorn secret",
     Chain("vorn secret", {"root-persistent-pre", "run", "root-persistent-post"}),
     ""},
    {"positional argument to an operation",
     {"agents", "get", "-a", "x", "extra"},
     "unknown command \"extra\" for \"vorn agents get\"",
     "vorn agents get",
     {},
     ""},
    {"flags after a double dash are positional",
     {"agents", "list", "--", "--limit", "5"},
     "unknown command \"--limit\" for \"vorn agents list\"",
     "vorn agents list",
     {},
     ""},
    {"missing required flag after the pre-run hooks",
     {"agents", "get"},
     "required flag(s) \"agent-id\" not set",
     "vorn agents get",
     Chain("vorn agents get", {"root-persistent-pre", "pre"}),
     ""},
    {"unknown flag", {"agents", "list", "--nope"}, "unknown flag: --nope", "vorn agents list", {}, ""},
    {"global flag without its value",
     {"configure", "-o"},
     "flag needs an argument: 'o' in -o",
     "vorn configure",
     {},
     ""},
    {"invalid integer",
     {"agents", "list", "-l", "ten"},
     "invalid argument \"ten\" for \"-l, --limit\" flag: strconv.ParseInt: parsing \"ten\": invalid syntax",
     "vorn agents list",
     {},
     ""},
    {"unknown command with a near name",
     {"agnets"},
     "unknown command \"agnets\" for \"vorn\"\n\nDid you mean this?\n\tagents\n",
     "vorn",
     {},
     ""},
    {"unknown command with prefix matches",
     {"agent", "list"},
     "unknown command \"agent\" for \"vorn\"\n\nDid you mean this?\n\tagent-runs\n\tagents\n",
     "vorn",
     {},
     ""},
    {"hidden and help commands are never suggested",
     {"secre"},
     "unknown command \"secre\" for \"vorn\"",
     "vorn",
     {},
     ""},
    {"a false after a bare bool is a word",
     {"--debug", "false"},
     "unknown command \"false\" for \"vorn\"",
     "vorn",
     {},
     ""},
    {"unknown word below the root is not a lookup error", {"agents", "nosuch"}, "", "vorn agents", {}, kAgentsHelp},
    {"group without a command shows its help", {"agents"}, "", "vorn agents", {}, kAgentsHelp},
    {"help flag answers before any hook",
     {"agents", "list", "-l", "5", "--help"},
     "",
     "vorn agents list",
     {},
     kListHelp},
    {"short help flag", {"agents", "get", "-h"}, "", "vorn agents get", {}, kGetHelp},
    {"root help", {"--help"}, "", "vorn", {}, kRootHelp},
    {"help command, which passes through the persistent hooks",
     {"help", "agents", "get"},
     "",
     "vorn help",
     {"root-persistent-pre:vorn help agents get", "root-persistent-post:vorn help agents get"},
     kGetHelp},
};

TEST(CommandTest, ExecutesTheTargetWithItsHooks) {
  for (const auto& c : kExecCases) {
    SCOPED_TRACE(c.name);
    Outcome o = RunTree(c.args);
    EXPECT_EQ(o.error, c.error);
    EXPECT_EQ(o.executed, c.executed);
    EXPECT_EQ(o.trace, c.trace);
    EXPECT_EQ(o.out, c.out);
    // Holds for the failing cases as well, because RunTree silences errors and usage by default;
    // the error is then visible just through the returned value.
    EXPECT_EQ(o.err, "");
  }
}

// The root's credential flag from the one table: the command lookup never takes it as another flag's value, and an
// unknown-command error never quotes a word that is or follows it.
TEST(CommandTest, ACredentialFlagIsNeverAnotherFlagsValueNorAQuotedWord) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string error;
    std::string executed;
  };
  // In the first case -o would normally take the next word as its value. As that word is the
  // credential flag, -o is left without one, k3y stays with --bearer-auth, and the lookup still
  // reaches "agents list" before parsing reports the error. The last case shows the limit: once
  // the flag has its value, a later word is quoted unchanged.
  const Case kCases[] = {
      {"a value flag before the credential flag ahead of the command words",
       {"-o", "--bearer-auth", "k3y", "agents", "list"},
       "flag needs an argument: 'o' in -o (the word after it is the credential flag --bearer-auth)",
       "vorn agents list"},
      {"a value flag before the credential flag's equals form",
       {"agents", "list", "--limit", "--bearer-auth=k3y"},
       "flag needs an argument: --limit (the word after it is the credential flag --bearer-auth)",
       "vorn agents list"},
      {"the credential flag after a double dash",
       {"agents", "list", "--", "--bearer-auth=k3y"},
       "unknown command \"[REDACTED]\" for \"vorn agents list\"",
       "vorn agents list"},
      {"the word after the credential flag given empty",
       {"agents", "list", "--bearer-auth=", "k3y"},
       "unknown command \"[REDACTED]\" for \"vorn agents list\"",
       "vorn agents list"},
      {"the word after the credential flag given empty ahead of the command words",
       {"--bearer-auth=", "k3y", "agents"},
       "unknown command \"[REDACTED]\" for \"vorn\"",
       "vorn"},
      {"a typographic credential flag ahead of the command words is no command word",
       {"\u2014bearer-auth=k3y", "agents", "list"},
       "bad flag syntax: \u2014bearer-auth=[REDACTED] (a misspelt credential flag --bearer-auth)",
       "vorn agents list"},
      {"nor the key after a bare misspelt one",
       {"-bearer-auth", "k3y", "agents", "list"},
       "bad flag syntax: -bearer-auth (a misspelt credential flag --bearer-auth)",
       "vorn agents list"},
      {"nor the key after the credential flag and a double dash",
       {"--bearer-auth", "--", "k3y", "agents"},
       "flag needs an argument: --bearer-auth (the word after it is \"--\")",
       "vorn agents"},
      {"a typographic credential flag after the end of the flags is not quoted",
       {"agents", "list", "--", "\u2013-bearer-auth=k3y"},
       "unknown command \"[REDACTED]\" for \"vorn agents list\"",
       "vorn agents list"},
      {"another word is quoted as it stands",
       {"agents", "list", "--bearer-auth=k3y", "extra"},
       "unknown command \"extra\" for \"vorn agents list\"",
       "vorn agents list"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Outcome o = RunTree(c.args);
    EXPECT_EQ(o.error, c.error);
    EXPECT_EQ(o.executed, c.executed);
    // Does not depend on the expected texts, so it still fails if someone edits one of them to
    // include the key.
    EXPECT_EQ(o.error.find("k3y"), std::string::npos);
  }
}

// The empty value in "--bearer-auth=" makes the next word suspect, so k3y is redacted, while the
// word after that is quoted as usual.
TEST(CommandTest, AHelpTopicAfterACredentialFlagIsNotQuoted) {
  Outcome o = RunTree({"help", "--bearer-auth=", "k3y", "nosuch"});
  // Compares just the beginning, because more output may follow the first line, as the test of an
  // unknown topic further down shows.
  EXPECT_TRUE(o.out.starts_with("Unknown help topic [`[REDACTED]` `nosuch`]\n")) << o.out;
  EXPECT_EQ(o.out.find("k3y"), std::string::npos);
}

// Find removes the command words and returns the remaining words in their old order. From "-o json
// agents list" it must know that -o takes a value, or "json" would be tried as a command name. A
// double dash ends the search, so "agents" behind it stays an argument of the root.
TEST(CommandTest, FindSkipsFlagsAndTheirValues) {
  struct Case {
    std::vector<std::string> args;
    std::string path;
    std::vector<std::string> rest;
  };
  const Case kCases[] = {
      {{"agents", "get", "--agent-id", "x"}, "vorn agents get", {"--agent-id", "x"}},
      {{"-o", "json", "agents", "list"}, "vorn agents list", {"-o", "json"}},
      {{"--output-format", "json", "-H", "a", "agents"}, "vorn agents", {"--output-format", "json", "-H", "a"}},
      {{"--output-format=agents", "configure"}, "vorn configure", {"--output-format=agents"}},
      {{"-d", "configure"}, "vorn configure", {"-d"}},
      // A value-taking flag swallows the word after it, even when that word names a command.
      {{"-o", "configure", "agents"}, "vorn agents", {"-o", "configure"}},
      {{"ar", "list"}, "vorn agent-runs list", {}},
      {{"--", "agents"}, "vorn", {"--", "agents"}},
      {{"agents", "list", "-l", "5", "-p"}, "vorn agents list", {"-l", "5", "-p"}},
  };
  for (const auto& c : kCases) {
    auto fx = MakeFixture();
    Command::Found f = fx->root->Find(c.args);
    // Stops the test here, since the lines below dereference the pointer.
    ASSERT_NE(f.command, nullptr);
    EXPECT_FALSE(f.error) << f.error.Text();
    // The first word labels a failure, so every case in the table needs at least one argument.
    EXPECT_EQ(f.command->CommandPath(), c.path) << c.args[0];
    EXPECT_EQ(f.args, c.rest) << c.args[0];
  }
}

TEST(CommandTest, ParsedValuesAreSharedWithAncestors) {
  auto fx = MakeFixture();
  // Mixes the spellings that matter: a hexadecimal integer, a list flag given twice under both of
  // its names, and a bool turned off with an equals sign, since a separate "false" would be read
  // as a word.
  fx->root->SetArgs({"-o", "json", "agents", "list", "-l", "0x10", "-H", "a", "--header", "b,c", "-p=false"});
  Executed ex = fx->root->ExecuteC();
  ASSERT_FALSE(ex.error) << ex.error.Text();
  // Refers into the tree owned by fx and is taken after the assertion that the run succeeded.
  Command& list = *ex.command;
  // The prefix selects the base, so "0x10" is read as 16.
  EXPECT_EQ(list.LookupFlag("limit")->Int64Value(), 16);
  // The default is true, so a false here can come from nothing but the parsed argument.
  EXPECT_FALSE(list.LookupFlag("parallel-tool-calls")->BoolValue());
  EXPECT_TRUE(list.LookupFlag("parallel-tool-calls")->changed);
  // Repeated uses add to the list in order, and a comma does not split a value: "b,c" stays one
  // element.
  EXPECT_EQ(list.LookupFlag("header")->StringArrayValue(), (std::vector<std::string>{"a", "b,c"}));
  // The root's own flag object was parsed, so the root sees what the operation was given.
  Flag* format = fx->root->PersistentFlags().Lookup("output-format");
  // Compares addresses: both lookups must give the same Flag object, as a copy would leave the
  // root with the old value.
  EXPECT_EQ(format, list.LookupFlag("output-format"));
  EXPECT_EQ(format->StringValue(), "json");
  EXPECT_TRUE(format->changed);
  EXPECT_FALSE(fx->root->PersistentFlags().Changed("jq"));
  EXPECT_EQ(list.LookupFlag("nope"), nullptr);
}

// One lookup answers every reader of flags: own flags (local, then persistent) first, then the nearest ancestor's
// persistent flag, whether or not a parse has merged the inherited flags into the command's set.
TEST(CommandTest, FindFlagOwnThenNearestAncestor) {
  Command root("vorn");
  Flag* rootFormat = root.PersistentFlags().String("output-format", "o", "pretty", "");
  Flag* rootDebug = root.PersistentFlags().Bool("debug", "", false, "");
  Flag* rootJq = root.PersistentFlags().String("jq", "", "", "");
  // The tree takes ownership and hands back a plain pointer, which is valid as long as root is in
  // scope.
  Command* agents = root.AddCommand(std::make_unique<Command>("agents"));
  // Shadows the root's flag of the same name for this group and the commands below it.
  Flag* groupDebug = agents->PersistentFlags().Bool("debug", "", false, "");
  Flag* groupScope = agents->PersistentFlags().String("scope", "", "", "");
  Command* get = agents->AddCommand(std::make_unique<Command>("get"));
  // Shadows the root's flag with another default and no short name, so a mix-up of the two objects
  // would show in the pointer comparison.
  Flag* ownFormat = get->Flags().String("output-format", "", "json", "");
  Flag* ownTrace = get->PersistentFlags().Bool("trace", "", false, "");
  struct Case {
    Command* cmd;
    const char* name;
    Flag* want;
    // Also false when nothing is found, so it has to be read together with the flag pointer.
    bool inherited;
  };
  const Case kCases[] = {
      {get, "output-format", ownFormat, false},
      {get, "trace", ownTrace, false},
      {get, "debug", groupDebug, true},
      {get, "scope", groupScope, true},
      {get, "jq", rootJq, true},
      {get, "nope", nullptr, false},
      {agents, "debug", groupDebug, false},
      {agents, "output-format", rootFormat, true},
      {&root, "debug", rootDebug, false},
      {&root, "scope", nullptr, false},
  };
  // The unmerged pass has to come first, because merging changes the commands and nothing here
  // undoes it. Both passes expect identical answers from the same table.
  for (bool merged : {false, true}) {
    if (merged) {
      for (Command* c : {&root, agents, get}) c->MergePersistentFlags();
    }
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.cmd->Name()) + " --" + c.name + (merged ? " merged" : ""));
      const Command::FlagLookup found = c.cmd->FindFlag(c.name);
      EXPECT_EQ(found.flag, c.want);
      EXPECT_EQ(found.inherited, c.inherited);
      EXPECT_EQ(c.cmd->LookupFlag(c.name), c.want);
      // Inherits takes a flag object, not a name, so the cases without a match have nothing to
      // pass.
      if (c.want != nullptr) {
        EXPECT_EQ(c.cmd->Inherits(c.want), c.inherited);
      }
    }
  }
  // The ancestor's flag a command shadows is still an ancestor's.
  EXPECT_TRUE(get->Inherits(rootFormat));
  EXPECT_TRUE(get->Inherits(rootDebug));
}

// Splits the flags of one command into its own and those from its ancestors. The two lists do not
// overlap: help and agent-id are local to "get", and the global names appear just in the inherited
// list.
TEST(CommandTest, LocalAndInheritedFlags) {
  auto fx = MakeFixture();
  Command* get = fx->Path({"agents", "get"});
  // Nothing is executed in this test, so the help flag has to be added by hand to appear among the
  // local flags.
  get->InitDefaultHelpFlag();
  // Collects names in visiting order, so the comparisons below check the sorting as well as the
  // content.
  auto names = [](const FlagSet& fs) {
    std::vector<std::string> out;
    fs.VisitAll([&](const Flag& f) { out.push_back(f.name); });
    return out;
  };
  const std::vector<std::string> kGlobal = {
      "agent-mode",      "bearer-auth", "color",      "debug",          "dry-run",       "header",
      "include-headers", "interactive", "jq",         "no-interactive", "output-format", "profile",
      "raw-output",      "server",      "server-url", "timeout",        "usage"};
  EXPECT_EQ(names(get->LocalFlags()), (std::vector<std::string>{"agent-id", "api-key", "help", "x-on-behalf-of"}));
  EXPECT_EQ(names(get->InheritedFlags()), kGlobal);
  // The root's persistent flags are its local flags.
  EXPECT_EQ(names(fx->root->InheritedFlags()), std::vector<std::string>{});
  // Equal to the global list without "help", because the root's default help flag was not set up
  // in this test.
  EXPECT_EQ(names(fx->root->LocalFlags()), kGlobal);
}

// The error line goes to stderr and the usage text to stdout. A flag error prints the full usage
// of the command that was found, whereas an unknown command gets a one-line pointer to the help
// and leaves stdout empty.
TEST(CommandTest, ErrorsAndUsagePrintedWhenNotSilenced) {
  Outcome o = RunTree({"agents", "list", "--nope"}, /*silence=*/false);
  EXPECT_EQ(o.err, "Error: unknown flag: --nope\n");
  // Usage is the help text without its leading description, so it is cut from the same constant.
  // The printed form ends with one more newline, added in the comparison below.
  const std::string usage = kListHelp.substr(kListHelp.find("Usage:"));
  EXPECT_EQ(o.out, usage + "\n");

  o = RunTree({"xyz"}, /*silence=*/false);
  EXPECT_EQ(o.err, "Error: unknown command \"xyz\" for \"vorn\"\nRun 'vorn --help' for usage.\n");
  EXPECT_EQ(o.out, "");
}

// The function is set on the root yet receives the command that was being parsed, "vorn agents
// list". A surplus argument is not a flag error and keeps its text without the prefix.
TEST(CommandTest, FlagErrorFunctionSeesOnlyFlagErrors) {
  auto setup = [](Fixture& fx) {
    fx.root->SetFlagErrorFunc([](Command& cmd, const Error& err) {
      // Passes the old error along as the wrapped one, so the chain keeps the original and not
      // just its text.
      return WrapWithText("flag error in " + cmd.CommandPath() + ": " + err.Text(), {err});
    });
  };
  EXPECT_EQ(RunTree({"agents", "list", "--nope"}, true, setup).error,
            "flag error in vorn agents list: unknown flag: --nope");
  EXPECT_EQ(RunTree({"agents", "list", "x"}, true, setup).error, "unknown command \"x\" for \"vorn agents list\"");
}

TEST(CommandTest, WrappedHooksCanSetFlagsAsIfTyped) {
  // The way an interceptor replaces a command's hooks: keep the old ones, install an error-returning one.
  Outcome o = RunTree({"agents", "get"}, true, [](Fixture& fx) {
    Command* get = fx.Path({"agents", "get"});
    // Has to be read before the setters below replace the hook. The new lambda holds it by value,
    // as it runs long after this setup function has returned.
    RunEFunc previous = get->PreRunE();
    get->SetPreRun(nullptr);
    get->SetPreRunE([previous](Command& cmd, const Args& args) -> Error {
      // An Error converts to true when there is one, so a failed Set is returned before the old
      // hook is called. Without this call the run would end in the missing required flag error for
      // agent-id, as no argument supplies it.
      if (Error err = cmd.Flags().Set("agent-id", "typed")) return err;
      return previous(cmd, args);
    });
    RunEFunc run = get->RunE();
    get->SetRunE([run](Command& cmd, const Args& args) -> Error {
      // Checks from inside run that the value set in the pre-run hook has arrived, and turns a
      // miss into an error that the test sees.
      if (cmd.LookupFlag("agent-id")->StringValue() != "typed") return NewError("not set");
      return run(cmd, args);
    });
  });
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.trace, Chain("vorn agents get", {"root-persistent-pre", "pre", "run", "post", "root-persistent-post"}));
}

// A failing hook ends the run at once: the later hooks are skipped, including the persistent
// post-run, and its error is what the execution returns.
TEST(CommandTest, FailingHooksStopTheChain) {
  // The persistent hooks sit on the root but report "vorn configure", because a hook is passed the
  // command being executed, not the one it was set on.
  const std::string pp = "persistent-pre:vorn configure", pre = "pre:vorn configure", run = "run:vorn configure",
                    post = "post:vorn configure";
  struct Case {
    const char* failing;
    std::vector<std::string> trace;
  };
  const Case kCases[] = {
      {"persistent-pre", {}},
      {"pre", {pp}},
      {"run", {pp, pre}},
      {"post", {pp, pre, run}},
      {"persistent-post", {pp, pre, run, post}},
  };
  for (const auto& c : kCases) {
    Outcome o = RunTree({"configure"}, true, [&](Fixture& fx) {
      // Makes one hook per name. The inner lambda captures the trace pointer and the names by
      // value, since this factory and the setup function are gone when the hooks run. The trace
      // itself belongs to the fixture, which RunTree keeps until the end.
      auto hook = [trace = &fx.trace, failing = std::string(c.failing)](std::string name) -> RunEFunc {
        return [trace, failing, name](Command& cmd, const Args&) -> Error {
          // Returns before recording, so the trace holds just the hooks that succeeded. With "run"
          // failing it ends after "pre".
          if (name == failing) return NewError(name + " failed");
          trace->push_back(name + ":" + cmd.CommandPath());
          return {};
        };
      };
      Command* cfg = fx.Path({"configure"});
      fx.root->SetPersistentPreRunE(hook("persistent-pre"));
      fx.root->SetPersistentPostRunE(hook("persistent-post"));
      cfg->SetPreRunE(hook("pre"));
      cfg->SetRunE(hook("run"));
      cfg->SetPostRunE(hook("post"));
    });
    EXPECT_EQ(o.error, std::string(c.failing) + " failed");
    EXPECT_EQ(o.trace, c.trace) << c.failing;
  }
}

TEST(CommandTest, ContextReachesTheCommand) {
  // The address serves as the key, not the value 0. It identifies one entry as long as the lookup
  // passes the same object.
  static const int key = 0;
  auto fx = MakeFixture();
  std::string seen;
  fx->Path({"configure"})->SetRunE([&](Command& cmd, const Args&) -> Error {
    // Gives a null pointer for an unknown key, which the next line turns into "none".
    const std::any* v = cmd.GetContext().Value(&key);
    seen = v ? std::any_cast<std::string>(*v) : "none";
    return {};
  });
  fx->root->SetArgs({"configure"});
  // The value is wrapped in std::string explicitly because any_cast needs the exact stored type: a
  // bare literal would be stored as const char* and make the cast throw.
  ASSERT_FALSE(fx->root->ExecuteContextC(Context().WithValue(&key, std::string("prompter"))).error);
  EXPECT_EQ(seen, "prompter");
  // Looks up another address, which must give null although the context holds a value.
  EXPECT_EQ(Context().WithValue(&key, 1).Value(&seen), nullptr);
}

TEST(CommandTest, AliasesAndCalledAs) {
  auto fx = MakeFixture();
  fx->root->SetArgs({"ar", "list"});
  Executed ex = fx->root->ExecuteC();
  ASSERT_FALSE(ex.error);
  // The name as typed is remembered on the group, not just on the final command, so the parent
  // reports "ar" while its path still uses the full name.
  EXPECT_EQ(ex.command->Parent()->CalledAs(), "ar");
  EXPECT_EQ(ex.command->Parent()->NameAndAliases(), "agent-runs, ar");
}

// An unknown topic is not an error: the message and the root's usage go to stdout and the run
// succeeds.
TEST(CommandTest, HelpOfAnUnknownTopic) {
  Outcome o = RunTree({"help", "nosuch"});
  EXPECT_EQ(o.error, "");
  // The root did not run, so it has no help flag of its own yet.
  std::string rootUsage = kRootHelp.substr(kRootHelp.find("Usage:"));
  // Cutting out the whole line leaves the rest aligned, because the column is set by the much
  // longer --bearer-auth entry.
  rootUsage.erase(rootUsage.find(kRootHelpFlag), kRootHelpFlag.size());
  EXPECT_EQ(o.out, "Unknown help topic [`nosuch`]\n" + rootUsage);
}

// Matches ignore case, accept small misspellings and take prefixes: "a" gives both agent commands,
// in sorted order. Input that is near to nothing gives an empty list.
TEST(CommandTest, Suggestions) {
  auto fx = MakeFixture();
  // Adds the help command, so that the "hlep" case has a near match to leave out; without it the
  // empty result would prove nothing.
  fx->root->InitDefaultHelpCmd();
  struct Case {
    const char* typed;
    std::vector<std::string> want;
  };
  const Case kCases[] = {
      {"AGENTS", {"agents"}}, {"confgure", {"configure"}},   {"hlep", {}}, {"a", {"agent-runs", "agents"}},
      {"zzzzzz", {}},         {"agent-rns", {"agent-runs"}},
  };
  for (const auto& c : kCases) EXPECT_EQ(fx->root->SuggestionsFor(c.typed), c.want) << c.typed;
}

// Each callback of the template replaces one section of the usage text, while the layout around
// them stays as it was. The template is set on the root once and also applies to "agents" and
// "get".
TEST(CommandTest, UsageTemplateReplacesSections) {
  auto tmpl = std::make_shared<UsageTemplate>();
  tmpl->localFlags = [](const FlagSet& fs) {
    std::string names;
    fs.VisitAll([&](const Flag& f) { names += " " + f.name; });
    // The surplus newlines are there on purpose: the expected text below shows them trimmed and a
    // single blank line put between the sections.
    return "Local:" + names + "\n\n\n";
  };
  // Seventeen is the number of global flags in the fixture, so adding one changes the counts
  // below, the name list in LocalAndInheritedFlags and the help constants.
  tmpl->inheritedFlags = [](const FlagSet& fs) { return "Inherited: " + std::to_string(fs.size()); };
  // Returns an empty string for commands with a parent, so the extra line appears under the root
  // and leaves no blank line elsewhere.
  tmpl->afterPointer = [](const Command& cmd) { return cmd.HasParent() ? std::string() : "\n\nMachine line"; };
  tmpl->footer = "\n\nExit codes: 0 ok\n";
  auto fx = MakeFixture();
  fx->root->SetUsageTemplate(tmpl);

  Command* agents = fx->Path({"agents"});
  agents->InitDefaultHelpFlag();
  EXPECT_EQ(agents->UsageString(),
            "Usage:\n"
            "  vorn agents [command]\n"
            "\n"
            "Available Commands:\n"
            "  get         Get an agent\n"
            "  list        List agents\n"
            "\n"
            "Local: help\n"
            "\n"
            "Inherited: 17\n"
            "\n"
            "Use \"vorn agents [command] --help\" for more information about a command.\n"
            "\n"
            "Exit codes: 0 ok\n");
  // UsageString is called without an execution, so the default help command and flag have to be
  // set up first.
  fx->root->InitDefaultHelpCmd();
  fx->root->InitDefaultHelpFlag();
  const std::string rootUsage = fx->root->UsageString();
  EXPECT_NE(rootUsage.find("for more information about a command.\n\nMachine line\n\nExit codes: 0 ok\n"),
            std::string::npos)
      << rootUsage;
  Command* get = fx->Path({"agents", "get"});
  get->InitDefaultHelpFlag();
  const std::string getUsage = get->UsageString();
  // A command without subcommands has no "Use ..." pointer, so the footer follows the inherited
  // flags directly.
  EXPECT_TRUE(getUsage.ends_with("\n\nInherited: 17\n\nExit codes: 0 ok\n")) << getUsage;
}

// A check takes the command and its positional words and returns an empty error if they are
// accepted. NoArgs names the first word alone: "x y" is reported as "x".
TEST(CommandTest, ArgumentChecks) {
  struct Case {
    PositionalArgs check;
    std::vector<std::string> args;
    std::string error;
  };
  const Case kCases[] = {
      {NoArgs, {}, ""},
      {NoArgs, {"x", "y"}, "unknown command \"x\" for \"tool\""},
      {ArbitraryArgs, {"x", "y"}, ""},
  };
  for (const auto& c : kCases) {
    Command cmd("tool");
    EXPECT_EQ(c.check(cmd, c.args).Text(), c.error);
  }
}

// The name is the first word of the use text, so "bare [file]" is called "bare". The suffix
// "[flags]" is added for "list" but not for this command, which has no flags defined.
TEST(CommandTest, UseLineAndPaths) {
  auto fx = MakeFixture();
  Command* list = fx->Path({"agents", "list"});
  EXPECT_EQ(list->CommandPath(), "vorn agents list");
  EXPECT_EQ(list->UseLine(), "vorn agents list [flags]");
  Command bare("bare [file]");
  EXPECT_EQ(bare.Name(), "bare");
  EXPECT_EQ(bare.UseLine(), "bare [file]");
  bare.SetAnnotation("mintforge_operation", "getAgent");
  // Setting a key again replaces its value, so one entry remains and it holds "listAgents".
  bare.SetAnnotation("mintforge_operation", "listAgents");
  // A missing key gives null, so this must stop the test before the next line dereferences the
  // result.
  ASSERT_NE(bare.Annotation("mintforge_operation"), nullptr);
  EXPECT_EQ(*bare.Annotation("mintforge_operation"), "listAgents");
  EXPECT_EQ(bare.Annotations().size(), 1u);
  EXPECT_EQ(bare.Annotation("nope"), nullptr);
}

}  // namespace
}  // namespace vorn::cmdline
