// A bulk run's line builder over real commands of the tables: a line's keys build the request the same flags typed on
// the command line build, over the command line's own, refused by key and never by value, and the flags are given
// back as the command line left them after every line.
#include "calls/line_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/process.h"
#include "cli/bulk_inputs.h"
#include "cli/bulk_lines.h"
#include "cli/cli.h"
#include "cli/group.h"
#include "clierrors/clierrors.h"
#include "flagutil/body.h"
#include "flagutil/derive.h"
#include "sdk/utils/codec.h"
#include "tables/rows.h"
#include "unit/cli/bulk_fixture.h"
#include "unit/cli/commands.h"

namespace vorn::cli {
namespace {

using Words = std::vector<std::string>;

// The request as text, every field written, so that two requests compare by what they hold.
std::string Written(const Parsed& p, const sdk::utils::Value& request) {
  auto text = sdk::utils::MarshalStandaloneJSON(request, *p.desc->Operation->RequestType);
  EXPECT_TRUE(text) << text.error().Text();
  return text ? *text : std::string();
}

// The request a single call builds from a command line.
std::string SingleCall(const Words& words, const Words& args) {
  Parsed p = Parse(words, args);
  const sdk::utils::OperationDesc& op = *p.desc->Operation;
  auto built =
      flagutil::BuildRequest(*p.cmd, *op.RequestType, p.table->rows(), BodyFieldOf(op),
                             HasBodyFlag(op) ? flagutil::kBodyFlagName : std::string_view(), {.stdinBody = false});
  EXPECT_TRUE(built) << built.error().Text();
  return built ? Written(p, *built) : std::string();
}

// Every flag's value, whether it was given, and where its next value goes.
std::string FlagState(cmdline::Command& cmd) {
  std::string out;
  for (cmdline::Flag* f : cmd.Flags().Flags()) {
    out += f->name + "=" + f->ValueString() + (f->changed ? " given\n" : "\n");
    // A list that would grow after the command line's values shows it by one more value.
    if (f->IsList() || f->joinsRepeats) {
      cmdline::Flag::Saved saved = f->Save();
      (void)f->SetValue("probe");
      out += "  then " + f->ValueString() + "\n";
      f->Restore(std::move(saved));
    }
  }
  return out;
}

const Words kEmbed = {"llm", "embeddings", "embed"};
const Words kSearch = {"llm", "vector-stores", "search"};
const Words kUsage = {"llm", "usage-stats", "completions"};
const Words kOrg = {"auth", "orgs", "get-by-id"};
const Words kJob = {"compute-jobs", "create-job"};

struct LineCase {
  std::string name;
  Words words;
  Words args;  // the command line every line shares
  std::string line;
  Words single;  // the command line that builds the same request; empty for a refusal
  std::string refusal;
};

TEST(LineBuilderTest, LinesBuildWhatTheSameFlagsTypedBuildOrAreRefusedByKey) {
  const std::vector<LineCase> cases = {
      {"a JSON flag takes the JSON value",
       kEmbed,
       {"--model", "m"},
       R"({"input":"hi"})",
       {"--model", "m", "--input", R"("hi")"}},
      {"keys replace the command line's values",
       kEmbed,
       {"--model", "m", "--dimensions", "9"},
       R"({"input":["a","b"],"dimensions":3,"encoding-format":"base64","model":"m2"})",
       {"--model", "m2", "--input", R"(["a","b"])", "--dimensions", "3", "--encoding-format", "base64"}},
      {"what a line leaves out the command line gives",
       kEmbed,
       {"--model", "m", "--user", "u1"},
       R"({"input":"x"})",
       {"--model", "m", "--user", "u1", "--input", R"("x")"}},
      {"the body is its JSON value",
       kEmbed,
       {},
       R"({"body":{"input":"x","model":"m"}})",
       {"--body", R"({"input":"x","model":"m"})"}},
      {"a body's string is the text --body takes",
       kEmbed,
       {},
       R"({"body":"{\"input\":\"x\",\"model\":\"m\"}"})",
       {"--body", R"({"input":"x","model":"m"})"}},
      {"a list starts over and an element keeps its comma",
       kUsage,
       {"--start-time", "1", "--models", "a", "--models", "b"},
       R"({"models":["c,d","e"]})",
       {"--start-time", "1", "--models", "c,d", "--models", "e"}},
      {"a variant's flag, a switch and an integer",
       kSearch,
       {"--vector-store-id", "vs_1", "--query", R"("q")"},
       R"({"filters.eq":{"type":"eq","key":"k","value":1},"rewrite-query":true,"max-num-results":5})",
       {"--vector-store-id", "vs_1", "--query", R"("q")", "--filters.eq", R"({"type":"eq","key":"k","value":1})",
        "--rewrite-query", "--max-num-results", "5"}},
      {"a path parameter",
       kSearch,
       {"--vector-store-id", "vs_1", "--query", R"("q")"},
       R"({"vector-store-id":"vs_2"})",
       {"--vector-store-id", "vs_2", "--query", R"("q")"}},
      {"an empty line object builds the command line's request",
       kSearch,
       {"--vector-store-id", "vs_1", "--query", R"("q")"},
       "{}",
       {"--vector-store-id", "vs_1", "--query", R"("q")"}},

      {"a line must give what the command requires",
       kEmbed,
       {"--model", "m"},
       R"({"user":"u"})",
       {},
       "missing required flag: --input"},
      {"a required file flag too",
       {"llm", "files", "upload"},
       {},
       R"({"purpose":"batch"})",
       {},
       "missing required flag: --file"},
      {"a header value the call would refuse",
       kJob,
       {"--compute", "{}", "--container", "{}"},
       R"({"idempotency-key":"s3cr3t\r\nX: y"})",
       {},
       "invalid value for header Idempotency-Key: CR, LF and NUL are not allowed"},
      {"a path parameter the call would refuse",
       kSearch,
       {"--vector-store-id", "vs_1", "--query", R"("q")"},
       R"({"vector-store-id":".."})",
       {},
       R"(error generating URL: invalid path parameter vector_store_id: ".." is not allowed)"},
      {"an unknown key", kEmbed, {}, R"({"inptu":"s3cr3t"})", {}, R"(unknown flag "inptu" (did you mean "input"?))"},
      {"an unknown key like none", kEmbed, {}, R"({"zzzzzzzz":"s3cr3t"})", {}, R"(unknown flag "zzzzzzzz")"},
      {"a global flag", kEmbed, {}, R"({"server-url":"http://s3cr3t"})", {}, R"("server-url" is a global flag)"},
      {"a global header", kEmbed, {}, R"({"header":["X: s3cr3t"]})", {}, R"("header" is a global flag)"},
      {"a global credential", kEmbed, {}, R"({"bearer-auth":"s3cr3t"})", {}, R"("bearer-auth" is a global flag)"},
      {"the command's own credential",
       kOrg,
       {},
       R"({"session-cookie":"s3cr3t"})",
       {},
       R"("session-cookie" is a credential)"},
      {"help", kEmbed, {}, R"({"help":true})", {}, R"("help" asks for the command's help)"},
      {"schema", kEmbed, {}, R"({"schema":true})", {}, R"("schema" asks for the body's schema)"},
      {"a walk", kUsage, {}, R"({"all-pages":true})", {}, R"("all-pages" is a loop flag)"},
      {"a walk's limit", kUsage, {}, R"({"max-items":3})", {}, R"("max-items" is a loop flag)"},
      {"a bulk flag", kEmbed, {}, R"({"bulk-rate":3})", {}, R"("bulk-rate" is a loop flag)"},
      {"text for an integer",
       kEmbed,
       {},
       R"({"dimensions":"3"})",
       {},
       R"("dimensions" takes an integer, not a string)"},
      {"a fraction for an integer", kEmbed, {}, R"({"dimensions":1.5})", {}, R"("dimensions" takes an integer of)"},
      {"a number for a text", kEmbed, {}, R"({"model":3})", {}, R"("model" takes a string, not a number)"},
      {"text for a switch",
       kSearch,
       {},
       R"({"rewrite-query":"yes"})",
       {},
       R"("rewrite-query" takes true or false, not a string)"},
      {"text for a list", kUsage, {}, R"({"models":"a"})", {}, R"("models" takes an array of strings, not a string)"},
      {"a number in a list",
       kUsage,
       {},
       R"({"models":["a",1]})",
       {},
       R"("models" takes an array of strings; element 2 is a number)"},
      {"a body from standard input", kEmbed, {}, R"({"body":"@-"})", {}, R"("body" cannot read standard input)"},
      {"no JSON", kEmbed, {}, R"({"input":)", {}, "not JSON: unexpected end of JSON input"},
      {"no object", kEmbed, {}, R"(["s3cr3t"])", {}, "a line is a JSON object of the command's flags, not an array"},
      {"the builder's own refusal",
       kEmbed,
       {},
       R"({"input":"x","model":"m","encoding-format":"bogus"})",
       {},
       "invalid value"},
      {"a JSON flag's value that does not decode",
       kSearch,
       {"--vector-store-id", "v", "--query", R"("q")"},
       R"({"filters.eq":[1]})",
       {},
       "invalid value for --filters.eq"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    Parsed p = Parse(c.words, c.args);
    ASSERT_NE(p.cmd, nullptr);
    const std::string before = FlagState(*p.cmd);
    LineBuilder builder(*p.cmd, *p.desc, p.table->rows());
    for (flagutil::BuildMode mode : {flagutil::BuildMode::kCheck, flagutil::BuildMode::kSend}) {
      auto built = builder.Build(c.line, mode);
      EXPECT_EQ(FlagState(*p.cmd), before) << "the flags are given back";
      if (c.refusal.empty()) {
        ASSERT_TRUE(built) << built.error().Text();
        if (mode == flagutil::BuildMode::kSend) {
          EXPECT_EQ(Written(p, *built), SingleCall(c.words, c.single));
        }
        continue;
      }
      ASSERT_FALSE(built);
      EXPECT_NE(built.error().Text().find(c.refusal), std::string::npos) << built.error().Text();
      EXPECT_EQ(built.error().Text().find("s3cr3t"), std::string::npos) << built.error().Text();
      EXPECT_EQ(built.error().node()->CLIReason(), clierrors::kCLIValidationReason) << "a usage error";
    }
  }
}

// A line's value is refused where the command line refuses the same value given to the flag, in the words of the
// value given with "=", and a value the command line takes (an ordinary word with dashes) is sent.
TEST(LineBuilderTest, AValueThatSpellsACredentialFlagIsRefusedAsTheCommandLineRefusesIt) {
  const Words kAgent = {"agents", "create"};
  const std::string kName = R"(invalid argument "[REDACTED]" for "-n, --name" flag: its value is the credential flag )";
  struct ValueCase {
    std::string line;
    std::string refusal;  // empty: builds as "--name=VALUE" on the command line does
  };
  const std::vector<ValueCase> cases = {
      {R"({"name":"--bearer-auth=s3cr3t"})", kName + "--bearer-auth"},
      {R"({"name":"--bearer-auth"})", kName + "--bearer-auth"},
      {R"({"name":"-bearer-auth=s3cr3t"})", kName + "--bearer-auth"},
      {R"({"name":"---bearer-auth=s3cr3t"})", kName + "--bearer-auth"},
      {R"({"name":"—bearer-auth=s3cr3t"})", kName + "--bearer-auth"},
      {R"({"name":"–-bearer-auth=s3cr3t"})", kName + "--bearer-auth"},
      {R"({"name":"－bearer-auth=s3cr3t"})", kName + "--bearer-auth"},
      {R"({"name":"﹣bearer-auth=s3cr3t"})", kName + "--bearer-auth"},
      {R"({"name":"⁃bearer-auth=s3cr3t"})", kName + "--bearer-auth"},
      {R"({"name":"­bearer-auth=s3cr3t"})", kName + "--bearer-auth"},
      {R"({"name":"--Bearer_Auth=s3cr3t"})", kName + "--bearer-auth"},
      {R"({"name":"-o--bearer-auth=s3cr3t"})", kName + "--bearer-auth"},
      {R"({"name":"-obearer-auth=s3cr3t"})", kName + "--bearer-auth"},
      {R"({"name":"--timeout=--bearer-auth=s3cr3t"})", kName + "--bearer-auth"},
      {R"({"name":"bearer-auth=s3cr3t"})", kName + "--bearer-auth"},
      {R"({"name":"--session-cookie=s3cr3t"})", kName + "--session-cookie"},
      {R"({"model":"-password=s3cr3t"})",
       R"(invalid argument "[REDACTED]" for "--model" flag: its value is the credential flag --password)"},
      // A JSON flag's text is the value written as JSON, as "--description '\"-password=1\"'" is sent.
      {R"({"description":"-password=1"})", ""},
      {R"({"name":"-x_token=1"})", ""},
      {R"({"name":"-v1:password=2"})", ""},
      {R"({"name":"-HCookie: session-token=abc"})", ""},
      {R"({"name":"-HX-Trace: a-password=1"})", ""},
      {R"({"name":"--keyword"})", ""},
      {R"({"name":"--max-tokens=5"})", ""},
      {R"({"name":"a-token=1"})", ""},
      {R"({"name":"--"})", ""},
      {R"({"metadata":{"note":"--bearer-auth=s3cr3t"}})", ""},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.line);
    Parsed p = Parse(kAgent, {"--model", "m", "--name", "n"});
    ASSERT_NE(p.cmd, nullptr);
    LineBuilder builder(*p.cmd, *p.desc, p.table->rows());
    for (flagutil::BuildMode mode : {flagutil::BuildMode::kCheck, flagutil::BuildMode::kSend}) {
      auto built = builder.Build(c.line, mode);
      if (c.refusal.empty()) {
        ASSERT_TRUE(built) << built.error().Text();
        continue;
      }
      ASSERT_FALSE(built);
      EXPECT_EQ(built.error().Text(), c.refusal);
      EXPECT_EQ(built.error().node()->CLIReason(), clierrors::kCLIValidationReason) << "a usage error";
    }
  }
  // Each element of a list is a value of its own.
  Parsed usage = Parse(kUsage, {"--start-time", "1"});
  LineBuilder listed(*usage.cmd, *usage.desc, usage.table->rows());
  auto refused = listed.Build(R"({"models":["a","-token=s3cr3t"]})", flagutil::BuildMode::kCheck);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().Text(),
            R"(invalid argument "[REDACTED]" for "-m, --models" flag: its value is the credential flag --token)");
  // What is sent is the value as the line gives it.
  Parsed p = Parse(kAgent, {"--model", "m"});
  LineBuilder builder(*p.cmd, *p.desc, p.table->rows());
  auto built = builder.Build(R"({"name":"-x_token=1"})", flagutil::BuildMode::kSend);
  ASSERT_TRUE(built) << built.error().Text();
  EXPECT_EQ(Written(p, *built), SingleCall(kAgent, {"--model", "m", "--name=-x_token=1"}));
}

TEST(LineBuilderTest, LinesNeverLeakIntoEachOther) {
  Parsed p = Parse(kUsage, {"--start-time", "1", "--models", "a"});
  const std::string before = FlagState(*p.cmd);
  LineBuilder builder(*p.cmd, *p.desc, p.table->rows());
  ASSERT_TRUE(builder.Build(R"({"models":["x","y"],"limit":5,"page":"p2"})", flagutil::BuildMode::kSend));
  // A line that fails half way, after setting a flag, gives it back too.
  EXPECT_FALSE(builder.Build(R"({"limit":7,"inptu":1})", flagutil::BuildMode::kSend));
  auto second = builder.Build(R"({"group-by":["model"]})", flagutil::BuildMode::kSend);
  ASSERT_TRUE(second) << second.error().Text();
  EXPECT_EQ(Written(p, *second), SingleCall(kUsage, {"--start-time", "1", "--models", "a", "--group-by", "model"}));
  EXPECT_EQ(FlagState(*p.cmd), before);
}

TEST(LineBuilderTest, AnEmptyListEmptiesTheCommandLinesList) {
  Parsed p = Parse(kUsage, {"--start-time", "1", "--models", "a"});
  LineBuilder builder(*p.cmd, *p.desc, p.table->rows());
  auto built = builder.Build(R"({"models":[]})", flagutil::BuildMode::kSend);
  ASSERT_TRUE(built) << built.error().Text();
  const std::string written = Written(p, *built);
  EXPECT_EQ(written.find(R"("a")"), std::string::npos) << written;
}

TEST(LineBuilderTest, TellsALineWithItsOwnIdempotencyKey) {
  Parsed p = Parse(kJob, {"--compute", "{}", "--container", "{}"});
  LineBuilder builder(*p.cmd, *p.desc, p.table->rows());
  auto built = builder.Build(R"({"idempotency-key":"k1"})", flagutil::BuildMode::kCheck);
  EXPECT_TRUE(built) << built.error().Text();
  EXPECT_TRUE(builder.OwnIdempotencyKey());
  // The key is required here: a line without one is refused, and it has none.
  EXPECT_FALSE(builder.Build("{}", flagutil::BuildMode::kCheck));
  EXPECT_FALSE(builder.OwnIdempotencyKey());

  Parsed embed = Parse(kEmbed, {});
  LineBuilder other(*embed.cmd, *embed.desc, embed.table->rows());
  EXPECT_TRUE(other.Build(R"({"input":"x","model":"m"})", flagutil::BuildMode::kCheck));
  EXPECT_FALSE(other.OwnIdempotencyKey());
}

// A body file is read and parsed by the check, as the send will read it, and must be a regular file within the
// limit of a file read whole; an upload's file must open for reading, and is not read.
TEST(LineBuilderTest, ACheckReadsABodyFileAndOpensEveryOtherFileALineNames) {
  bulktest::ScratchDir dir;
  const std::string file = dir.Write("a.txt", "hello");
  const std::string body = dir.Write("body.json", R"({"input":"x","model":"m"})");
  const std::string notes = dir.Write("notes.txt", "s3cr3t notes\n");
  const std::string at = dir.Write("at.txt", "@body.json");
  const std::string missing = dir.File("missing.txt");
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = dir.File("big.json");
  {
    // Sparse: its size alone refuses it.
    const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(flagutil::kWholeFileLimit) + 1), 0);
    ::close(fd);
  }
  const std::string atLimit = dir.File("limit.json");
  {
    // A JSON string of exactly the limit.
    std::string text(flagutil::kWholeFileLimit, 'a');
    text.front() = '"';
    text.back() = '"';
    dir.Write("limit.json", text);
  }
  struct FileCase {
    Words words;
    std::string line;
    std::string refusal;  // empty: builds
  };
  const std::vector<FileCase> cases = {
      {{"llm", "files", "upload"}, R"({"purpose":"batch","file":")" + file + R"("})", ""},
      {{"llm", "files", "upload"},
       R"({"purpose":"batch","file":")" + missing + R"("})",
       "failed to read file for --file: open " + missing},
      // An upload is streamed as it is sent: a FIFO is looked at, never opened nor read.
      {{"llm", "files", "upload"}, R"({"purpose":"batch","file":")" + fifo + R"("})", ""},
      {kEmbed, R"({"body":"@)" + body + R"("})", ""},
      {kEmbed, R"({"body":"@)" + missing + R"("})", "failed to read file for --body: open " + missing},
      {kEmbed, R"({"body":"@)" + notes + R"("})", "failed to parse --body as JSON: invalid character"},
      // The file's text is the body, never a name of another file.
      {kEmbed, R"({"body":"@)" + at + R"("})", "failed to parse --body as JSON: invalid character '@'"},
      {kEmbed, R"({"body":"@)" + fifo + R"("})",
       "failed to read file for --body: " + fifo + " is not a regular file, which a file read more than once must be"},
      {kEmbed, R"({"body":"@/dev/zero"})",
       "failed to read file for --body: /dev/zero is not a regular file, which a file read more than once must be"},
      {kEmbed, R"({"body":"@)" + big + R"("})",
       "failed to read file for --body: " + big + " is over 64 MiB, the most a file read whole may hold"},
      {kEmbed, R"({"body":"@)" + atLimit + R"("})", "failed to parse --body as JSON: json: cannot unmarshal string"},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.line);
    Parsed p = Parse(c.words, {});
    LineBuilder builder(*p.cmd, *p.desc, p.table->rows());
    auto checked = builder.Build(c.line, flagutil::BuildMode::kCheck);
    if (c.refusal.empty()) {
      EXPECT_TRUE(checked) << checked.error().Text();
      auto sent = builder.Build(c.line, flagutil::BuildMode::kSend);
      EXPECT_TRUE(sent) << sent.error().Text();
    } else {
      ASSERT_FALSE(checked);
      EXPECT_NE(checked.error().Text().find(c.refusal), std::string::npos) << checked.error().Text();
      EXPECT_EQ(checked.error().Text().find("s3cr3t"), std::string::npos) << checked.error().Text();
      EXPECT_EQ(checked.error().node()->CLIReason(), clierrors::kCLIValidationReason) << "a usage error";
    }
  }
}

TEST(LineBuilderTest, TheCheckListsTheFirstBadLinesByNumberAndCountsTheRest) {
  bulktest::ScratchDir dir;
  std::string text = "{\"input\":\"ok\",\"model\":\"m\"}\n\n";      // line 1 good, line 2 blank
  for (int i = 0; i < 25; ++i) text += "{\"inptu\":\"s3cr3t\"}\n";  // lines 3 to 27
  text += "{\"model\":3}\r\n";                                      // line 28
  const std::string path = dir.Write("in.jsonl", text);
  ProcessEnv process = DetachedProcess();
  auto input = BulkInput::Open(path, process, dir.path());
  ASSERT_TRUE(input) << input.error().Text();
  Parsed p = Parse(kEmbed, {});
  LineBuilder builder(*p.cmd, *p.desc, p.table->rows());
  const Error err = CheckBulkLines(builder, **input);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.node()->CLIReason(), clierrors::kCLIValidationReason) << "a usage error";
  std::string want;
  for (int n = 3; n < 23; ++n)
    want += "line " + std::to_string(n) + ": unknown flag \"inptu\" (did you mean \"input\"?)\n";
  want += "\u2026 and 6 more";
  EXPECT_EQ(err.Text(), want);

  const std::string good = dir.Write("good.jsonl", "{\"input\":\"a\",\"model\":\"m\"}\n\n{\"input\":\"b\"}\n");
  auto fine = BulkInput::Open(good, process, dir.path());
  ASSERT_TRUE(fine);
  Parsed shared = Parse(kEmbed, {"--model", "m"});
  LineBuilder ok(*shared.cmd, *shared.desc, shared.table->rows());
  EXPECT_FALSE(CheckBulkLines(ok, **fine));
}

// A body the command line gives every line is read and parsed once, before the lines.
TEST(LineBuilderTest, TheCheckReadsABodyTheCommandLineGivesOnce) {
  bulktest::ScratchDir dir;
  const std::string input = dir.Write("in.jsonl", "{\"dimensions\":3}\n{\"dimensions\":4}\n");
  ProcessEnv process = DetachedProcess();
  auto in = BulkInput::Open(input, process, dir.path());
  ASSERT_TRUE(in);
  const std::string notes = dir.Write("notes.txt", "notes\n");
  const std::string body = dir.Write("body.json", R"({"input":"x","model":"m"})");
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct SharedCase {
    std::string body;
    std::string refusal;  // empty: every line builds
  };
  const std::vector<SharedCase> cases = {
      {"@" + body, ""},
      {"@" + notes, "failed to parse --body as JSON: invalid character 'o' in literal null (expecting 'u')"},
      {"@" + fifo,
       "failed to read file for --body: " + fifo + " is not a regular file, which a file read more than once must be"},
  };
  for (const SharedCase& c : cases) {
    SCOPED_TRACE(c.body);
    Parsed p = Parse(kEmbed, {"--body", c.body});
    const std::string before = FlagState(*p.cmd);
    LineBuilder builder(*p.cmd, *p.desc, p.table->rows());
    const Error err = CheckBulkLines(builder, **in);
    EXPECT_EQ(FlagState(*p.cmd), before) << "the flags are given back";
    EXPECT_EQ(err.Text(), c.refusal);
    if (err) {
      EXPECT_EQ(err.node()->CLIReason(), clierrors::kCLIValidationReason) << "a usage error";
    }
  }
}

TEST(LineBuilderTest, TheCheckRefusesAFileTheCommandLineNamesOnce) {
  bulktest::ScratchDir dir;
  const std::string input = dir.Write("in.jsonl", "{\"purpose\":\"batch\"}\n{\"purpose\":\"batch\"}\n");
  ProcessEnv process = DetachedProcess();
  auto in = BulkInput::Open(input, process, dir.path());
  ASSERT_TRUE(in);
  const std::string missing = dir.File("missing.bin");
  Parsed p = Parse({"llm", "files", "upload"}, {"--file", missing});
  LineBuilder builder(*p.cmd, *p.desc, p.table->rows());
  const Error err = CheckBulkLines(builder, **in);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Text().find("line "), std::string::npos) << err.Text();
  EXPECT_NE(err.Text().find("failed to read file for --file: open " + missing), std::string::npos) << err.Text();
}

}  // namespace
}  // namespace vorn::cli
