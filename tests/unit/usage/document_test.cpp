// The usage documents of a fixture tree: the documented entries, the root document they are cut from, the live
// document, the choice between them, and their validity as KDL 2.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "json/json.h"
#include "unit/usage/fixture.h"
#include "unit/usage/kdl_parser.h"
#include "usage/usage.h"

namespace vorn::usage {
namespace {

using testing::BuildTree;

constexpr std::string_view kConnectorListEntry =
    R"(cmd "list" help="List connectors for an agent" {
  flag "--id <id>" help="The agent ID. [required]"
  flag "--limit <limit>" help="integer value" default=20
  flag "--order <order>" help="options: asc, desc" default="desc"
}
)";

constexpr std::string_view kAgentListEntry = R"KDL(cmd "list" help="List agents" {
  alias "ls"
  flag "--user-ids <user_ids...>" help="Filter by users" var=#true
  flag "--include-archived" help="Include archived agents" default=#false
  flag "--page-size <page_size>" help="integer value"
  flag "--x-on-behalf-of <x_on_behalf_of>" help="""
    Optional external end-user identifier
    forwarded by the gateway.
    """
  flag "--files <file...>" help="Files to attach" var=#true
  flag "--temperature <temperature>" help="number value" default=0.7
  flag "--note <note>" help="""
    Three quotes ""\" and a tab\tend
    second line
    """ default=""
  flag "--schedule <schedule>" help="JSON value (variants: once: { \"once\": object })"
  flag "--schedule.once <once>" help="AgentScheduleSpec_Once variant as JSON"
  flag "--schedule.once.run-at <run_at>" help="[required]"
  flag "--body <body>" help="Request body as JSON (alternative to individual flags). Can also be provided via stdin; @path reads a file, @- reads stdin to EOF. Use --schema to print the exact JSON Schema."
  flag "--schema" help="Print the exact JSON Schema of the request body and exit"
}
)KDL";

constexpr std::string_view kRootHead = R"KDL(name "vorn"
bin "vorn"
about "vorn talks to the gateway.\nSee the docs."
version "1.2.3"
config {
  file "~/.config/vorn/config.yaml"
}
flag "--usage" help="Print the CLI Usage schema in KDL format" global=#true
flag "-o --output-format <format>" help="Specify the output format. Options: pretty, json, yaml, table, toon." global=#true config="output_format" default="pretty"
flag "--color <color>" help="Control colored output: auto (color when output is a TTY), always, or never. Respects NO_COLOR and FORCE_COLOR env vars." global=#true default="auto"
flag "-q --jq <jq>" help="Filter and transform output using a jq expression (e.g., '.name', '.items[] | .id')" global=#true
flag "--raw-output" help="Write --jq string results as raw text instead of JSON strings (like jq -r); non-string results stay JSON" global=#true default=#false
flag "--server-url <url>" help="Override the default server URL" global=#true config="server_url"
flag "--server <server>" help="Select a server by index (for indexed servers) or name (for named servers)" global=#true
flag "-H --header <header...>" help="Set a custom HTTP request header (format: \"Key: Value\"). Can be specified multiple times." global=#true var=#true
flag "--include-headers" help="Include HTTP response headers in the output" global=#true default=#false
flag "--timeout <duration>" help="HTTP request timeout (e.g., 30s, 5m, 100ms)" global=#true config="timeout"
flag "--interactive" help="Prompt for missing inputs and open guided configure/auth forms (forms fall back to line prompts on stdin off-TTY)" global=#true default=#true
flag "--no-interactive" help="Disable all interactive features (auto-prompting, explorer auto-launch, TUI forms)" global=#true default=#false
flag "--dry-run" help="Preview API requests without sending them (no network, no OS keychain). Human preview on stderr; with -o json or --jq, one JSON object per request on stdout. Local mutation commands (auth login, auth logout and configure) make no request: they skip prompts and writes and report a no-op (stderr, or one JSON object on stdout in the machine form)" global=#true default=#false
flag "-d --debug" help="Log request and response diagnostics to stderr" global=#true default=#false
flag "--agent-mode" help="Enable structured errors and default TOON output for AI coding agents. Automatically enabled when a known agent environment is detected (CLAUDECODE, CURSOR_AGENT, etc.). Use --agent-mode=false to disable." global=#true default=#false
flag "--bearer-auth <bearer_auth>" help="Gateway auth: send `Authorization: Bearer <vorn-api-key>`. For multi-user server-side integrations, you can also send `X-On-Behalf-Of: <external-user-id>`." global=#true env="VORN_BEARER_AUTH" config="security.bearer_auth"
flag "--profile <name>" help="Use the named profile: its own config file (~/.config/vorn/profiles/NAME/config.yaml) and OS keychain entry; configure --profile NAME creates it" global=#true env="VORN_PROFILE"
cmd "agent-connectors" help="Manage agent connectors" {
  alias "ac"
  cmd "list" help="List connectors for an agent" {
)KDL";

std::string Emit(cmdline::Command& cmd) {
  std::ostringstream out;
  EXPECT_FALSE(EmitSchema(cmd, out));
  return out.str();
}

// Every documented command of the tree, parents before children.
void Collect(cmdline::Command& cmd, std::vector<cmdline::Command*>& out) {
  out.push_back(&cmd);
  for (cmdline::Command* c : cmd.Commands()) {
    if (!c->Hidden()) Collect(*c, out);
  }
}

int Depth(const cmdline::Command& cmd) {
  int d = -1;
  for (const cmdline::Command* c = &cmd; c->HasParent(); c = c->Parent()) ++d;
  return d;
}

// The text moved right by n spaces, empty lines left empty.
std::string Shift(std::string_view text, size_t n) {
  std::string out;
  for (size_t start = 0; start < text.size();) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) nl = text.size();
    if (nl > start) out += std::string(n, ' ');
    out += text.substr(start, nl - start);
    out += '\n';
    start = nl + 1;
  }
  return out;
}

TEST(UsageEntry, MatchesTheDocumentedForm) {
  auto t = BuildTree();
  EXPECT_EQ(Emit(*t->connectorList), kConnectorListEntry);
  EXPECT_EQ(Emit(*t->agentList), kAgentListEntry);
  EXPECT_EQ(Emit(*t->agentGet),
            "cmd \"get\" help=\"Get an agent\" {\n"
            "  flag \"--bearer-auth <bearerAuth>\" help=\"Security credential\"\n"
            "}\n");
  // Local commands without flags are one line.
  EXPECT_EQ(Emit(*t->version), "cmd \"version\" help=\"Print the version\"\n");
}

TEST(RootDocument, HeadGlobalFlagsAndEveryEntryCutFromIt) {
  auto t = BuildTree();
  SetProgramVersion("1.2.3");
  const std::string root = Emit(*t->root);
  EXPECT_EQ(root.substr(0, kRootHead.size()), kRootHead);
  EXPECT_EQ(root.find("internal"), std::string::npos);
  EXPECT_EQ(root.find("\n\n"), std::string::npos);
  ASSERT_FALSE(root.empty());
  EXPECT_EQ(root.back(), '\n');

  std::vector<cmdline::Command*> all;
  Collect(*t->root, all);
  for (cmdline::Command* cmd : all) {
    if (!cmd->HasParent()) continue;
    const std::string entry = Emit(*cmd);
    EXPECT_NE(root.find(Shift(entry, 2 * static_cast<size_t>(Depth(*cmd)))), std::string::npos) << entry;
  }
  // Top-level commands in name order, the help and completion commands among them.
  std::vector<std::string> top;
  for (size_t pos = 0; (pos = root.find("\ncmd \"", pos)) != std::string::npos; ++pos) {
    top.push_back(root.substr(pos + 6, root.find('"', pos + 6) - pos - 6));
  }
  EXPECT_EQ(top, (std::vector<std::string>{"agent-connectors", "agents", "completion", "help", "version"}));
}

// Flags many commands share are declared once by the root document, which names the commands without them; each
// command's own entry keeps them. A flag registered with a text of its own stays in its node, and its command is
// named as one without the declaration. A help topic is no command of the document.
TEST(RootDocument, DeclaresSharedFlagsOnceAndNamesTheCommandsWithoutThem) {
  auto t = BuildTree();
  SetProgramVersion("1.2.3");
  auto share = [](cmdline::Command& cmd, std::string_view help) {
    cmdline::Flag* bulk = cmd.Flags().String("bulk", "", "", "Run once per line");
    bulk->SetAnnotation(kDeclaredOnceAnnotation, {"true"});
    cmdline::Flag* rate = cmd.Flags().Int64("bulk-rate", "", 0, help);
    rate->SetAnnotation(kDeclaredOnceAnnotation, {"true"});
  };
  share(*t->connectorList, "Starts a second");
  share(*t->agentList, "Starts a second");
  share(*t->agentGet, "Starts a second, of its own");
  t->root->AddCommand(std::make_unique<cmdline::Command>("topic", "A text to read"));
  const std::string connectorEntry = Emit(*t->connectorList);
  EXPECT_EQ(connectorEntry, std::string(kConnectorListEntry.substr(0, kConnectorListEntry.size() - 2)) +
                                "  flag \"--bulk <bulk>\" help=\"Run once per line\"\n"
                                "  flag \"--bulk-rate <bulk_rate>\" help=\"Starts a second\"\n"
                                "}\n");

  const std::string root = Emit(*t->root);
  EXPECT_NE(root.find("config=\"security.bearer_auth\"\n"
                      "flag \"--profile <name>\" help=\"Use the named profile: its own config file "
                      "(~/.config/vorn/profiles/NAME/config.yaml) and OS keychain entry; configure --profile NAME "
                      "creates it\" global=#true env=\"VORN_PROFILE\"\n"
                      "flag \"--bulk <bulk>\" help=\"Run once per line\" global=#true\n"
                      "flag \"--bulk-rate <bulk_rate>\" help=\"Starts a second\" global=#true\n"
                      "not-on \"--bulk\" \"--bulk-rate\" {\n"
                      "  path \"vorn\"\n"
                      "  path \"vorn agent-connectors\"\n"
                      "  path \"vorn agents\"\n"
                      "  path \"vorn completion\"\n"
                      "  path \"vorn completion bash\"\n"
                      "  path \"vorn completion fish\"\n"
                      "  path \"vorn completion powershell\"\n"
                      "  path \"vorn completion zsh\"\n"
                      "  path \"vorn help\"\n"
                      "  path \"vorn version\"\n"
                      "}\n"
                      "not-on \"--bulk-rate\" {\n"
                      "  path \"vorn agents get\"\n"
                      "}\n"
                      "cmd \"agent-connectors\""),
            std::string::npos)
      << root;
  EXPECT_NE(root.find(Shift(kConnectorListEntry, 2)), std::string::npos) << root;
  EXPECT_NE(root.find("  cmd \"get\" help=\"Get an agent\" {\n"
                      "    flag \"--bearer-auth <bearerAuth>\" help=\"Security credential\"\n"
                      "    flag \"--bulk-rate <bulk_rate>\" help=\"Starts a second, of its own\"\n"
                      "  }\n"),
            std::string::npos)
      << root;
  EXPECT_EQ(root.find("topic"), std::string::npos);
}

TEST(LiveDocument, OwnFlagsInNameOrderWithShorthands) {
  auto t = BuildTree();
  EXPECT_EQ(emitLiveSchema(*t->hidden),
            "cmd \"internal\" help=\"Internal helper\" {\n"
            "  flag \"-v --level <level>\" help=\"Verbosity\"\n"
            "}\n");
  EXPECT_EQ(emitLiveSchema(*t->version), "cmd \"version\" help=\"Print the version\" {\n}\n");
  const std::string live = emitLiveSchema(*t->agentList);
  EXPECT_EQ(live.rfind("cmd \"list\" help=\"List agents\" {\n  alias \"ls\"\n  flag \"--body <body>\"", 0), 0u);
  EXPECT_NE(live.find("  flag \"-u --user-ids <user_ids...>\" help=\"Filter by users\" var=#true\n"),
            std::string::npos);
  EXPECT_NE(live.find("  flag \"--schedule.once.run-at <schedule.once.run_at>\" help=\"[required]\"\n"),
            std::string::npos);
  EXPECT_NE(live.find("  flag \"-x --x-on-behalf-of <x_on_behalf_of>\" help=\"\"\"\n"
                      "    Optional external end-user identifier\n"
                      "    forwarded by the gateway.\n"
                      "    \"\"\"\n"),
            std::string::npos);
  EXPECT_LT(live.find("--body"), live.find("--files"));
  EXPECT_LT(live.find("--schema "), live.find("--temperature"));
  EXPECT_EQ(live.find("default="), std::string::npos);
  // The root lists its global flags.
  EXPECT_NE(emitLiveSchema(*t->root).find("  flag \"-H --header <header...>\""), std::string::npos);
}

TEST(LiveDocument, PositionalArguments) {
  struct Case {
    std::string promptArgs, argsHelp, want;
  };
  const Case kCases[] = {
      {R"({"version":1,"args":[{"name":"file","summary":"Input file","required":true,"variadic":true},)"
       R"({"name":"rest"}]})",
       "ignored", "  arg \"file\" help=\"Input file\" required=#true var=#true\n  arg \"rest\"\n"},
      {R"({"version":2,"args":[{"name":"file"}]})", "FILE...", "  args \"FILE...\"\n"},
      {"not json", "two\nlines", "  args \"\"\"\n    two\n    lines\n    \"\"\"\n"},
      {R"({"version":1,"args":[{"name":7}]})", "", ""},
  };
  for (const auto& c : kCases) {
    cmdline::Command cmd("run", "Run it");
    cmd.SetAnnotation(kPromptArgsAnnotation, c.promptArgs);
    if (!c.argsHelp.empty()) cmd.SetAnnotation(kArgsHelpAnnotation, c.argsHelp);
    EXPECT_EQ(emitLiveSchema(cmd), "cmd \"run\" help=\"Run it\" {\n" + c.want + "}\n") << c.promptArgs;
  }
}

TEST(EmitSchema, ChoosesTheLiveDocumentForDynamicAndHiddenCommands) {
  auto t = BuildTree();
  EXPECT_EQ(Emit(*t->hidden), emitLiveSchema(*t->hidden));
  t->connectorList->SetAnnotation(kUsageDynamicAnnotation, "true");
  EXPECT_EQ(Emit(*t->connectorList), emitLiveSchema(*t->connectorList));
  t->connectorList->SetAnnotation(kUsageDynamicAnnotation, "yes");
  EXPECT_EQ(Emit(*t->connectorList), kConnectorListEntry);

  std::ostringstream broken;
  broken.setstate(std::ios::badbit);
  EXPECT_TRUE(EmitSchema(*t->connectorList, broken));
}

TEST(UsageRequested, ReadsTheBooleanUsageFlagOwnOrInherited) {
  auto t = BuildTree();
  EXPECT_FALSE(UsageRequested(nullptr));
  EXPECT_FALSE(UsageRequested(t->agentList));
  ASSERT_FALSE(t->root->PersistentFlags().Set("usage", "true"));
  EXPECT_TRUE(UsageRequested(t->agentList));
  EXPECT_TRUE(UsageRequested(t->root.get()));

  cmdline::Command alone("alone");
  EXPECT_FALSE(UsageRequested(&alone));
  alone.Flags().String("usage", "", "true", "not a switch");
  EXPECT_FALSE(UsageRequested(&alone));
}

TEST(UsageDocuments, AreValidKdl2) {
  auto parser = testing::FindKDLParser();
  if (!parser) GTEST_SKIP() << "node or @bgotink/kdl is not installed (scripts/test-tools)";
  auto t = BuildTree();
  SetProgramVersion("1.2.3");
  std::vector<cmdline::Command*> all;
  Collect(*t->root, all);
  all.push_back(t->hidden);
  std::vector<std::string> docs;
  for (cmdline::Command* cmd : all) {
    docs.push_back(Emit(*cmd));
    docs.push_back(emitLiveSchema(*cmd));
  }
  const std::vector<testing::KDLResult> results = testing::ParseKDLAll(*parser, docs);
  for (size_t i = 0; i < docs.size(); ++i) EXPECT_TRUE(results[i].ok) << docs[i] << "\n" << results[i].error;
  // Values read back as written: the multi-line help of a nested flag, the empty default, the integer default.
  ASSERT_EQ(docs[0], RootDocument(*t->root));
  auto parsed = json::Document::Parse(results[0].json);
  ASSERT_TRUE(parsed);
  auto child = [](const json::Node* nodes, std::string_view name, std::string_view arg) -> const json::Node* {
    for (const json::Node* n : nodes->items()) {
      if (n->Find("name")->str() == name && n->Find("args")->items()[0]->str() == arg) return n;
    }
    return nullptr;
  };
  const json::Node* agents = child(&parsed->root(), "cmd", "agents");
  ASSERT_NE(agents, nullptr);
  const json::Node* list = child(agents->Find("children"), "cmd", "list");
  ASSERT_NE(list, nullptr);
  const json::Node* note = child(list->Find("children"), "flag", "--note <note>");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->Find("props")->Find("help")->str(), "Three quotes \"\"\" and a tab\tend\nsecond line");
  EXPECT_EQ(note->Find("props")->Find("default")->str(), "");
  const json::Node* connectors = child(&parsed->root(), "cmd", "agent-connectors");
  const json::Node* limit =
      child(child(connectors->Find("children"), "cmd", "list")->Find("children"), "flag", "--limit <limit>");
  ASSERT_NE(limit, nullptr);
  EXPECT_EQ(limit->Find("props")->Find("default")->raw(), "20");
}

}  // namespace
}  // namespace vorn::usage
