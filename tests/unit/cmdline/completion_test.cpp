// The "__complete" request and the completion scripts; the bash script is sourced in a real bash that
// calls this test binary back as the fixture program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "base/shellquote.h"
#include "cmdline/command.h"
#include "fixture.h"

namespace vorn::cmdline {
namespace {

using cmdtest::MakeFixture;

constexpr const char* kHelperVariable = "VORN_CMDLINE_FIXTURE";

// Flags whose values name files: a bare path, "@path" and "file:<path>".
void AddFileFlags(cmdtest::Fixture& fx) {
  FlagSet& flags = fx.Path({"agents", "list"})->Flags();
  flags.String("upload", "u", "", "file to upload")->SetAnnotation(kFlagFilesAnnotation, {""});
  flags.String("body", "", "", "@path reads a file")->SetAnnotation(kFlagFilesAnnotation, {"@"});
  flags.String("data", "", "", "file:<path> or b64:<base64>")->SetAnnotation(kFlagFilesAnnotation, {"file:"});
  // A comma-separated list of fixed values.
  Flag* states = flags.String("states", "", "", "states, comma-separated");
  states->SetAnnotation(kFlagValuesAnnotation, {"completed", "failed", "expired"});
  states->SetAnnotation(kFlagValueListAnnotation, {"true"});
}

// Run with the helper variable set, the binary is the fixture program: it executes its arguments on the
// fixture tree and exits before any test starts.
const bool kHelperMode = [] {
  if (std::getenv(kHelperVariable) == nullptr) return false;
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Args args;
  size_t start = 0;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\0') {
      args.push_back(raw.substr(start, i - start));
      start = i + 1;
    }
  }
  if (!args.empty()) args.erase(args.begin());
  auto fx = MakeFixture();
  AddFileFlags(*fx);
  fx->root->SetArgs(args);
  const Executed ex = fx->root->ExecuteC();
  std::cout.flush();
  std::_Exit(ex.error ? 1 : 0);
}();

std::unique_ptr<cmdtest::Fixture> Tree() {
  auto fx = MakeFixture();
  fx->root->InitDefaultHelpCmd();
  fx->root->InitDefaultCompletionCmd();
  AddFileFlags(*fx);
  return fx;
}

// A folder holding a file, a hidden file and a folder, removed at the end of the test.
class Folder {
 public:
  Folder() {
    char tmpl[] = "/tmp/vorn-completion-XXXXXX";
    if (::mkdtemp(tmpl) != nullptr) dir_ = std::string(tmpl) + "/";
    std::ofstream(dir_ + "req.json") << "{}";
    std::ofstream(dir_ + ".hidden") << "";
    std::ofstream(dir_ + "new\nline") << "";
    ::mkdir((dir_ + "reqs").c_str(), 0700);
  }
  ~Folder() { (void)std::system(("rm -rf '" + dir_ + "'").c_str()); }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

TEST(CompletionTest, Answers) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    std::string answer;
  };
  const Case kCases[] = {
      {"top-level commands, hidden ones left out",
       {""},
       "agent-runs\tManage agent runs\nagents\tManage agents\n"
       "completion\tGenerate the autocompletion script for the specified shell\n"
       "configure\tConfigure credentials\nhelp\tHelp about any command\n:4\n"},
      {"command prefix", {"ag"}, "agent-runs\tManage agent runs\nagents\tManage agents\n:4\n"},
      {"subcommands", {"agents", ""}, "get\tGet an agent\nlist\tList agents\n:4\n"},
      {"after a global flag and its value", {"-o", "json", "agents", "l"}, "list\tList agents\n:4\n"},
      {"flag prefix", {"agents", "list", "--l"}, "--limit\tinteger value\n:4\n"},
      {"flags given already are not offered again", {"agents", "list", "--order", "asc", "-o", "x", "--o"}, ":4\n"},
      {"repeatable flags stay on offer",
       {"agents", "list", "-t", "x", "--t"},
       "--tag\tlist of values\n--timeout\tHTTP request timeout (e.g., 30s, 5m, 100ms)\n:4\n"},
      {"shorthands beside long names", {"agents", "list", "-p"}, "-p\tboolean flag\n:4\n"},
      {"a leaf offers its flags for an empty word",
       {"agents", "get", "-a", "x", ""},
       "--agent-mode\tEnable structured errors and default TOON output for AI coding agents. Automatically enabled "
       "when a known agent environment is detected (CLAUDECODE, CURSOR_AGENT, etc.). Use --agent-mode=false to "
       "disable.\n"
       "--api-key\tSend `Bearer <key>`. Or send `X-Id: <id>`.\n"
       "--bearer-auth\tGateway auth: send `Authorization: Bearer <vorn-api-key>`. For multi-user server-side "
       "integrations, you can also send `X-On-Behalf-Of: <external-user-id>`.\n"
       "--color\tControl colored output: auto (color when output is a TTY), always, or never. Respects NO_COLOR and "
       "FORCE_COLOR env vars.\n"
       "--debug\tLog request and response diagnostics to stderr\n"
       "--dry-run\tPreview API requests without sending them (no network, no OS keychain). Human preview on stderr; "
       "with -o json or --jq, one JSON object per request on stdout. Local mutation commands (auth login, auth "
       "logout and configure) make no request: they skip prompts and writes and report a no-op (stderr, or one JSON "
       "object on stdout in the machine form)\n"
       "--header\tSet a custom HTTP request header (format: \"Key: Value\"). Can be specified multiple times.\n"
       "--help\thelp for get\n"
       "--include-headers\tInclude HTTP response headers in the output\n"
       "--interactive\tPrompt for missing inputs and open guided configure/auth forms (forms fall back to line "
       "prompts on stdin off-TTY)\n"
       "--jq\tFilter and transform output using a jq expression (e.g., '.name', '.items[] | .id')\n"
       "--no-interactive\tDisable all interactive features (auto-prompting, explorer auto-launch, TUI forms)\n"
       "--output-format\tSpecify the output format. Options: pretty, json, yaml, table, toon.\n"
       "--profile\tUse the named profile: its own config file (~/.config/vorn/profiles/NAME/config.yaml) and OS "
       "keychain entry; configure --profile NAME creates it\n"
       "--raw-output\tWrite --jq string results as raw text instead of JSON strings (like jq -r); non-string results "
       "stay JSON\n"
       "--server\tSelect a server by index (for indexed servers) or name (for named servers)\n"
       "--server-url\tOverride the default server URL\n"
       "--timeout\tHTTP request timeout (e.g., 30s, 5m, 100ms)\n"
       "--usage\tPrint the CLI Usage schema in KDL format\n"
       "--x-on-behalf-of\tOptional external end-user identifier.\n:4\n"},
      {"a number takes no file name", {"agents", "list", "--limit", ""}, ":4\n"},
      {"a number after an equals sign", {"agents", "list", "--limit="}, ":4\n"},
      {"free text takes no file name", {"agents", "get", "--agent-id", "a"}, ":4\n"},
      {"a list of texts takes no file name", {"agents", "list", "-t", ""}, ":4\n"},
      {"a file flag leaves its value to the shell's file names", {"agents", "list", "--upload", ""}, ":0\n"},
      {"a file flag after an equals sign", {"agents", "list", "--upload=x"}, ":0\n"},
      {"a file flag's shorthand after an equals sign", {"agents", "list", "-u="}, ":0\n"},
      {"a flag reading @path offers no file name without the @", {"agents", "list", "--body", ""}, ":4\n"},
      {"@@ starts a literal text", {"agents", "list", "--body", "@@"}, ":4\n"},
      {"@- reads standard input", {"agents", "list", "--body", "@-"}, ":4\n"},
      {"a lead begun is offered whole", {"agents", "list", "--data", "fi"}, "file:\n:6\n"},
      {"text other than the lead", {"agents", "list", "--data", "b64:"}, ":4\n"},
      {"a folder that does not exist", {"agents", "list", "--body", "@/nonexistent-vorn/"}, ":4\n"},
      {"bool flag values after an equals sign",
       {"agents", "list", "--parallel-tool-calls="},
       "--parallel-tool-calls=true\n--parallel-tool-calls=false\n:4\n"},
      {"bool flag values that begin with the word", {"agents", "list", "-p=t"}, "-p=true\n:4\n"},
      {"the values of a flag with a fixed set", {"agents", "list", "-o", ""}, "pretty\njson\nyaml\ntable\ntoon\n:4\n"},
      {"values that begin with the word", {"agents", "list", "--output-format", "t"}, "table\ntoon\n:4\n"},
      {"no value begins with the word", {"agents", "list", "-o", "x"}, ":4\n"},
      {"values after an equals sign", {"agents", "--color="}, "--color=auto\n--color=always\n--color=never\n:4\n"},
      {"values after a shorthand's equals sign", {"-o=j"}, "-o=json\n:4\n"},
      {"a shorthand without a fixed set after an equals sign", {"agents", "list", "-l="}, ":4\n"},
      {"help takes a command path", {"help", "agents", "l"}, "list\tList agents\n:4\n"},
      {"completion shells",
       {"completion", ""},
       "bash\tGenerate the autocompletion script for bash\nfish\tGenerate the autocompletion script for fish\n"
       "powershell\tGenerate the autocompletion script for powershell\n"
       "zsh\tGenerate the autocompletion script for zsh\n:4\n"},
      {"unknown command", {"nosuch", ""}, ":1\n"},
  };
  for (const auto& c : kCases) {
    auto fx = Tree();
    EXPECT_EQ(CompletionResponse(*fx->root, c.words), c.answer) << c.name;
  }
  auto fx = Tree();
  EXPECT_EQ(CompletionResponse(*fx->root, {"agents", ""}, /*withDescriptions=*/false), "get\nlist\n:4\n");
}

TEST(CompletionTest, PathsAfterALead) {
  const Folder folder;
  ASSERT_FALSE(folder.dir().empty());
  const std::string& d = folder.dir();
  struct Case {
    const char* name;
    std::vector<std::string> words;
    std::string answer;
  };
  const Case kCases[] = {
      // A folder goes on, so no space follows; a name with a line break in it cannot be one line of the answer.
      {"every entry but the hidden ones", {"--body", "@" + d}, "@" + d + "req.json\n@" + d + "reqs/\n:6\n"},
      {"entries that begin with the word", {"--body", "@" + d + "req."}, "@" + d + "req.json\n:4\n"},
      {"hidden entries when the name starts with a dot", {"--body", "@" + d + "."}, "@" + d + ".hidden\n:4\n"},
      {"inside a folder", {"--body", "@" + d + "reqs/"}, ":4\n"},
      {"after an equals sign", {"--body=@" + d + "req.j"}, "--body=@" + d + "req.json\n:4\n"},
      {"after another lead", {"--data", "file:" + d + "reqs"}, "file:" + d + "reqs/\n:6\n"},
  };
  for (const auto& c : kCases) {
    auto fx = Tree();
    std::vector<std::string> words = {"agents", "list"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    EXPECT_EQ(CompletionResponse(*fx->root, words, false), c.answer) << c.name;
  }
}

TEST(CompletionTest, RequestCommandSkipsTheHooks) {
  for (const char* request : {"__complete", "__completeNoDesc"}) {
    auto fx = MakeFixture();
    std::ostringstream out;
    fx->root->SetOut(&out);
    fx->root->SetArgs({request, "agents", "--debug", ""});
    Executed ex = fx->root->ExecuteC();
    ASSERT_FALSE(ex.error) << ex.error.Text();
    EXPECT_EQ(fx->trace, std::vector<std::string>{}) << request;
    EXPECT_EQ(out.str(),
              std::string(request) == "__complete" ? "get\tGet an agent\nlist\tList agents\n:4\n" : "get\nlist\n:4\n");
    // The request command exists only for a request and is never listed.
    EXPECT_TRUE(ex.command->Hidden());
  }
  auto fx = MakeFixture();
  fx->root->SetArgs({"configure"});
  ASSERT_FALSE(fx->root->Execute());
  for (const Command* c : fx->root->Commands()) EXPECT_NE(c->Name(), "__complete");
}

TEST(CompletionTest, CompletionCommandPrintsEachScript) {
  struct Case {
    const char* shell;
    const char* marker;
  };
  const Case kCases[] = {
      {"bash", "complete -F __vorn_complete vorn\n"},
      {"zsh", "compdef __vorn_complete vorn\n"},
      {"fish", "complete -c vorn -f -a '(__vorn_complete)'\n"},
      {"powershell", "Register-ArgumentCompleter -Native -CommandName 'vorn'"},
  };
  for (const auto& c : kCases) {
    auto fx = MakeFixture();
    std::ostringstream out;
    fx->root->SetOut(&out);
    fx->root->SetArgs({"completion", c.shell});
    ASSERT_FALSE(fx->root->Execute()) << c.shell;
    EXPECT_NE(out.str().find(c.marker), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("__complete"), std::string::npos) << c.shell;
  }
  // The completion group cannot run, so an unknown shell shows its help.
  auto fx = MakeFixture();
  std::ostringstream out;
  fx->root->SetOut(&out);
  fx->root->SetArgs({"completion", "tcsh"});
  EXPECT_FALSE(fx->root->Execute());
  EXPECT_EQ(out.str().substr(0, 69), "Generate the autocompletion script for vorn for the specified shell.\n");
  // Once it can run, as the tree's interceptors make it, the shell word is an unknown command.
  Command* completion = fx->Path({"completion"});
  completion->SetRunE([](Command&, const Args&) { return Error(); });
  fx->root->SetSilenceErrors(true);
  fx->root->SetSilenceUsage(true);
  EXPECT_EQ(fx->root->Execute().Text(), "unknown command \"tcsh\" for \"vorn completion\"");
}

std::string SelfPath() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// Runs the driver in bash with the script sourced and "vorn" calling this binary as the fixture program; the paths
// reach the child in its own environment, this process's is left as it is.
std::string RunBash(const std::string& scriptPath, const std::string& driver) {
  const std::string command = "VORN_TEST_SCRIPT=" + ShellQuoted(scriptPath) +
                              " VORN_TEST_BINARY=" + ShellQuoted(SelfPath()) +
                              " bash --norc --noprofile -c 'source \"$VORN_TEST_SCRIPT\"; vorn() { " +
                              std::string(kHelperVariable) + "=1 \"$VORN_TEST_BINARY\" \"$@\"; }; " + driver + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "<popen failed>";
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

TEST(CompletionTest, BashScriptCompletesInARealBash) {
  if (std::system("command -v bash >/dev/null 2>&1") != 0) GTEST_SKIP() << "no bash";
  auto fx = MakeFixture();
  const std::string scriptPath = ::testing::TempDir() + "vorn_completion.bash";
  {
    std::ofstream script(scriptPath);
    script << BashCompletionScript(*fx->root);
  }
  EXPECT_EQ(RunBash(scriptPath, "complete -p vorn"), "complete -F __vorn_complete vorn\n");

  struct Case {
    const char* words;  // COMP_WORDS as bash splits the line ("=" is a word of its own)
    int cword;
    std::string reply;           // COMPREPLY, one per line
    const char* line = nullptr;  // COMP_LINE up to the cursor, when the case gives it
  };
  const Case kCases[] = {
      {"vorn ag", 1, "agent-runs\nagents\n"},
      {"vorn agents \"\"", 2, "get\nlist\n"},
      {"vorn -o json agents l", 4, "list\n"},
      {"vorn agents list --l", 3, "--limit\n"},
      {"vorn completion \"\"", 2, "bash\nfish\npowershell\nzsh\n"},
      {"vorn help agents \"\"", 3, "get\nlist\n"},
      {"vorn nosuch \"\"", 2, ""},
      {"vorn agents list -o \"\"", 4, "pretty\njson\nyaml\ntable\ntoon\n"},
      {"vorn agents list --output-format = j", 5, "json\n"},
      {"vorn agents list --color =", 4, "auto\nalways\nnever\n"},
      {"vorn -o = t", 3, "table\ntoon\n"},
      // With the line, pieces that bash split at a break character ("=", "@") and no blank between them are one
      // word, and bash replaces only the text after the last break character ("=").
      {"vorn agents list --color =", 4, "auto\nalways\nnever\n", "vorn agents list --color="},
      {"vorn agents list --parallel-tool-calls = f", 5, "false\n", "vorn agents list --parallel-tool-calls=f"},
      {"vorn agents list --data fi", 4, "file:\n", "vorn agents list --data fi"},
      {"vorn agents list --body @ /nonexistent-vorn/", 5, "", "vorn agents list --body @/nonexistent-vorn/"},
      // bash leaves an "@" in the text it replaces.
      {"vorn agents list --body @ DIRreq.", 5, "@DIRreq.json\n", "vorn agents list --body @DIRreq."},
      {"vorn agents list --body =@ DIRr", 5, "@DIRreq.json\n@DIRreqs/\n", "vorn agents list --body=@DIRr"},
      {"vorn agents list --body \"\"", 4, "", "vorn agents list --body "},
      {"vorn agents list --limit \"\"", 4, "", "vorn agents list --limit "},
      {"vorn agents list --upload DIRreq.", 4, "DIRreq.json\n", "vorn agents list --upload DIRreq."},
      {"vorn agents list --upload = DIRreq.", 5, "DIRreq.json\n", "vorn agents list --upload=DIRreq."},
      // A list's values before the last stay as typed, its commas unquoted, so that the next Tab reads them again.
      {"vorn agents list --states completed,f", 4, "completed,failed\n", "vorn agents list --states completed,f"},
      {"vorn agents list --states = completed,", 5, "completed,failed\ncompleted,expired\n",
       "vorn agents list --states=completed,"},
  };
  // DIR stands for a folder of the test's own.
  const Folder folder;
  const auto placed = [&](std::string text) {
    for (size_t at = text.find("DIR"); at != std::string::npos; at = text.find("DIR", at)) {
      text.replace(at, 3, folder.dir());
    }
    return text;
  };
  for (const auto& c : kCases) {
    std::string driver = "COMP_WORDS=(" + placed(c.words) + "); COMP_CWORD=" + std::to_string(c.cword) + "; ";
    if (c.line != nullptr) {
      driver += "COMP_LINE=\"" + placed(c.line) + "\"; COMP_POINT=${#COMP_LINE}; ";
    }
    driver += "__vorn_complete; ((${#COMPREPLY[@]})) && printf \"%s\\n\" \"${COMPREPLY[@]}\"; true";
    EXPECT_EQ(RunBash(scriptPath, driver), placed(c.reply)) << c.words;
  }
}

}  // namespace
}  // namespace vorn::cmdline
