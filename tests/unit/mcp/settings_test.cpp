// `vorn mcp`'s flags read into the server's settings: a table of the words given to what the settings hold, or to the
// refusal the command ends with before standard input is read.
#include "mcp/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "tool_server.h"

namespace vorn::mcp {
namespace {

// The settings the words give `vorn mcp`, or the refusal's text.
struct ReadOfWords {
  // Set only when both the flag parsing and ReadSettings succeed; refusal is then left empty, so
  // testing this optional is enough to tell the two outcomes apart.
  std::optional<ServerSettings> settings;
  std::string refusal;
};

// Takes the words through the program's own command tree, so a case covers flag parsing and
// ReadSettings together. A refusal from either stage lands in the same field, and the table does
// not tell which stage made it.
ReadOfWords ReadWords(const std::vector<std::string>& words) {
  // Declared before root, which is given its address: locals are destroyed in reverse order, so
  // the server outlives the command tree.
  const cli::ToolServer server = ProgramToolServer();
  auto root = cli::NewRootCommand(&server);
  EXPECT_TRUE(root);
  // The subcommand's name goes first so that Find resolves to it: the words --in-flight 0 are
  // looked up as mcp --in-flight 0, and what Find hands back in found.args is what gets parsed.
  std::vector<std::string> args{"mcp"};
  args.insert(args.end(), words.begin(), words.end());
  cmdline::Command::Found found = (*root)->Find(args);
  EXPECT_NE(found.command, nullptr);
  cmdline::Command& cmd = *found.command;
  // Parsing must come before ReadSettings, which reads the flags from the command; words that fail
  // to parse never reach it.
  if (Error err = cmd.ParseFlags(found.args)) return {.refusal = err.Text()};
  auto read = ReadSettings(cmd);
  if (!read) return {.refusal = read.error().Text()};
  return {.settings = std::move(*read)};
}

// Each case builds a new command tree through ReadWords, so a flag set by one case cannot carry
// over into the next.
TEST(ReadSettings, TakesEachFlagIntoTheOneValueAndRefusesWhatCannotHold) {
  struct Case {
    std::vector<std::string> words;
    std::function<bool(const ServerSettings&)> holds;  // none: refused
    std::string refusal;                               // the refusal's text, when refused
  } const cases[] = {
      {{},
       [](const ServerSettings& s) {
         // With no words these are the defaults. A page size of 0 lies outside the 1 to 1000 that
         // the flag accepts, so it can only mean that none was given; 1 << 20 is 1048576 bytes.
         return s.inFlight == 8 && s.pageSize == 0 && s.schemas == SchemaForm::kFull && !s.calls.allowWrites &&
                !s.calls.readOnly && s.calls.maxAnswer == (uint64_t{1} << 20) && s.toolsets.empty() && !s.all;
       }},
      {{"--toolsets", "agents, llm.batches", "--tools", "llm_files_*", "--all"},
       [](const ServerSettings& s) {
         // The list is split at the comma and the space after it dropped, while the glob is kept
         // as written, not expanded into tool names.
         return s.toolsets == std::vector<std::string>{"agents", "llm.batches"} &&
                s.tools == std::vector<std::string>{"llm_files_*"} && s.all;
       }},
      {{"--allow-writes"},
       [](const ServerSettings& s) { return s.calls.allowWrites && s.calls.writeToolsets.empty(); }},
      {{"--allow-writes=llm.batches,llm.files", "--allow-destructive=llm.batches"},
       [](const ServerSettings& s) {
         // A flag with a list sets both the switch and the list. The bare flag, in the case above,
         // sets the switch and leaves the list empty, which stands for every toolset.
         return s.calls.allowWrites && s.calls.allowDestructive &&
                s.calls.writeToolsets == std::vector<std::string>{"llm.batches", "llm.files"} &&
                s.calls.destructiveToolsets == std::vector<std::string>{"llm.batches"};
       }},
      {{"--allow-writes=false"}, [](const ServerSettings& s) { return !s.calls.allowWrites; }},
      {{"--allow-writes", "--confirm-destructive"},
       [](const ServerSettings& s) { return s.calls.confirmDestructive && !s.calls.confirmWrites; }},
      {{"--read-only", "--on-behalf-of", "user-1"},
       [](const ServerSettings& s) { return s.calls.readOnly && s.calls.onBehalfOf == "user-1"; }},
      {{"--in-flight", "64", "--page-size", "10", "--max-answer", "64KiB", "--schemas", "strict"},
       [](const ServerSettings& s) {
         // 64KiB is read as 64 * 1024 = 65536 bytes, and 64 calls is the top of the range that the
         // refusal for 0 names.
         return s.inFlight == 64 && s.pageSize == 10 && s.calls.maxAnswer == 65536 && s.schemas == SchemaForm::kStrict;
       }},
      {{"--files-root", "/"},
       [](const ServerSettings& s) { return s.filesRoot == "/" && s.calls.filesRootReal == "/"; }},
      {{"--toolsets", " , "}, {}, "invalid value for --toolsets: empty; give group paths such as agents,llm.batches"},
      {{"--tools", " "}, {}, "invalid value for --tools: empty; give a glob"},
      {{"--allow-writes="},
       {},
       "invalid value for --allow-writes: empty; give group paths such as agents,llm.batches, or the flag alone for "
       "every one"},
      {{"--read-only", "--allow-writes"}, {}, "--read-only cannot be used with --allow-writes"},
      {{"--allow-destructive"}, {}, "--allow-destructive needs --allow-writes"},
      {{"--read-only", "--confirm-writes"}, {}, "--read-only cannot be used with --confirm-writes"},
      {{"--confirm-destructive"}, {}, "--confirm-destructive needs --allow-writes"},
      {{"--allow-writes", "--allow-destructive", "--confirm-destructive"},
       {},
       "--confirm-destructive cannot be used with --allow-destructive for every toolset: no destructive call is left "
       "to ask about"},
      {{"--allow-writes", "--confirm-writes"},
       {},
       "--confirm-writes cannot be used with --allow-writes for every toolset: no write is left to ask about"},
      {{"--on-behalf-of="}, {}, "invalid value for --on-behalf-of: empty; give the end user's id"},
      {{"--files-root", "/no/such/dir"},
       {},
       "invalid value for --files-root: \"/no/such/dir\": no such file or directory"},
      {{"--in-flight", "0"}, {}, "invalid argument \"0\" for --in-flight: 1 to 64 calls under way at once"},
      {{"--page-size", "1001"}, {}, "invalid argument \"1001\" for --page-size: 1 to 1000 tools a page"},
      {{"--max-answer", "0"}, {}, "invalid argument \"0\" for --max-answer: at least 1 byte"},
      {{"--schemas", "loose"}, {}, "invalid argument \"loose\" for --schemas: give full, portable or strict"},
      {{"-o", "yaml"},
       {},
       "--output-format cannot be used with vorn mcp: each answer is a protocol message holding what -o json prints"},
      {{"--interactive"}, {}, "--interactive cannot be used with vorn mcp: the server never prompts"},
  };
  for (const Case& c : cases) {
    std::string words;
    for (const std::string& w : c.words) words += " " + w;
    const ReadOfWords read = ReadWords(c.words);
    // An empty std::function converts to false, so a case written with {} in this place goes to
    // the refusal branch.
    if (c.holds) {
      // Must be an ASSERT, since the next line dereferences the optional; a failure here ends the
      // test and leaves the later cases unrun.
      ASSERT_TRUE(read.settings) << words << ": " << read.refusal;
      EXPECT_TRUE(c.holds(*read.settings)) << words;
    } else {
      EXPECT_FALSE(read.settings) << words;
      // The whole text is compared, so rewording a refusal means changing its row in the table
      // too.
      EXPECT_EQ(read.refusal, c.refusal) << words;
    }
  }
}

TEST(AnswersRun, WritesWhatJsonPrintsInAgentModeWhateverTheRunAskedFor) {
  settings::RunSettings run;
  // The form, filter, color and headers start at values the result must not keep, so the checks
  // below fail if AnswersRun passes any of them through.
  run.form = settings::OutputForm::kYAML;
  run.jq = ".a";
  run.color = settings::ColorMode::kAlways;
  run.includeHeaders = true;
  run.dryRun = true;
  const settings::RunSettings json = AnswersRun(run);
  EXPECT_EQ(json.form, settings::OutputForm::kJSON);
  EXPECT_TRUE(json.formExplicit);
  EXPECT_TRUE(json.jq.empty());
  EXPECT_EQ(json.color, settings::ColorMode::kNever);
  EXPECT_FALSE(json.includeHeaders);
  EXPECT_TRUE(json.agentMode);
  // The dry run is the one choice carried over from the run, and jsonDryRun must be on beside it.
  EXPECT_TRUE(json.dryRun && json.jsonDryRun);
}

}  // namespace
}  // namespace vorn::mcp
