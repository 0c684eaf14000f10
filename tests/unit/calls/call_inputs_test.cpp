// A call's inputs given as a map of flag names to values (a bulk line's keys, a tool's arguments) make the request
// the same flags typed on the command line make, byte for byte (method, URL, headers, body), over every kind of flag
// of real operations; a flag the map leaves out reads its row's default as the command's own flag does; and the
// requests of many maps of one command are built at once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/calls_layer.h"
#include "calls/line_builder.h"
#include "cli/cli.h"
#include "cli/group.h"
#include "calls/operation_facts.h"
#include "flagutil/build.h"
#include "flagutil/derive.h"
#include "flagutil/flags.h"
#include "flagutil/inputs.h"
#include "http/http.h"
#include "sdk/sdk.h"
#include "sdk/utils/call.h"
#include "tables/rows.h"
#include "unit/cli/bulk_fixture.h"
#include "unit/cli/commands.h"

namespace vorn::cli {
namespace {

using Words = std::vector<std::string>;

// One command of a tree of its own, its command line parsed, what it writes on its error stream kept.
struct CallCommand {
  std::unique_ptr<cmdline::Command> root;
  cmdline::Command* cmd = nullptr;
  const CommandDesc* desc = nullptr;
  std::shared_ptr<const flagutil::DerivedTable> table;
  std::ostringstream err;
  Error parseError;
};

std::unique_ptr<CallCommand> ParseCall(const Words& words, const Words& args) {
  auto c = std::make_unique<CallCommand>();
  auto root = NewRootCommand();
  EXPECT_TRUE(root);
  if (!root) return c;
  c->root = std::move(*root);
  c->root->SetErr(&c->err);
  Words all = words;
  all.insert(all.end(), args.begin(), args.end());
  cmdline::Command::Found found = c->root->Find(all);
  EXPECT_FALSE(found.error) << found.error.Text();
  c->cmd = found.command;
  c->cmd->InitDefaultHelpFlag();
  c->parseError = c->cmd->ParseFlags(found.args);
  c->desc = FindDesc(CommandGroups(), words);
  EXPECT_NE(c->desc, nullptr);
  c->table = flagutil::DeriveFlagTable(c->desc->Operation->RequestType, c->desc->Flags, c->desc->Operation);
  return c;
}

// The request as it would go out: method and URL, every header, the body, what the build warned; a multipart body's
// boundary, which is new for each request, written BOUNDARY.
std::string SentText(const CommandDesc& desc, const sdk::utils::Value& request, const std::string& warnings) {
  const sdk::Vorn sdk = sdk::New({sdk::WithServerURL("http://127.0.0.1:9")});
  auto made = sdk::utils::MakeRequest(sdk.sdkConfiguration(), sdk.hooks(), &sdk, *desc.Operation,
                                      http::Context::Background(), request);
  if (!made) return "refused: " + made.error().Text();
  const http::Request& r = *made->request;
  std::string out = r.method + " " + r.url + "\n";
  for (const auto& [name, values] : r.header.Fields()) {
    for (const std::string& v : values) out += name + ": " + v + "\n";
  }
  if (r.body != nullptr) {
    auto body = http::ReadAll(*r.body);
    out += "\n" + (body ? *body : "unreadable: " + body.error().Text());
  }
  if (const std::string type = r.header.Get("Content-Type"); type.starts_with("multipart/")) {
    const std::string boundary = type.substr(type.find("boundary=") + 9);
    for (size_t at = out.find(boundary); at != std::string::npos; at = out.find(boundary, at)) {
      out.replace(at, boundary.size(), "BOUNDARY");
    }
  }
  return out + "\nwarnings: " + warnings;
}

// What the command line sends: its check before the prompts, then its request, as a single call builds them.
std::string SentByCommandLine(const Words& words, const Words& args) {
  std::unique_ptr<CallCommand> c = ParseCall(words, args);
  if (c->parseError) return "refused: " + c->parseError.Text();
  const sdk::utils::OperationDesc& op = *c->desc->Operation;
  const std::string_view bodyFlag = HasBodyFlag(op) ? flagutil::kBodyFlagName : std::string_view();
  for (flagutil::BuildMode mode : {flagutil::BuildMode::kCheck, flagutil::BuildMode::kSend}) {
    auto built = flagutil::BuildRequest(*c->cmd, *op.RequestType, c->table->rows(), BodyFieldOf(op), bodyFlag,
                                        {.mode = mode, .stdinBody = false, .refuseMissing = true});
    if (!built) return "refused: " + built.error().Text();
    if (mode == flagutil::BuildMode::kSend) return SentText(*c->desc, *built, c->err.str());
  }
  return {};
}

// What the same inputs as a map send, on a command whose command line gave nothing.
std::string SentByMap(const Words& words, const std::string& map) {
  std::unique_ptr<CallCommand> c = ParseCall(words, {});
  const LineBuilder builder(*c->cmd, *c->desc, c->table->rows());
  for (flagutil::BuildMode mode : {flagutil::BuildMode::kCheck, flagutil::BuildMode::kSend}) {
    auto built = builder.BuildLine(map, mode);
    if (!built) return "refused: " + built.error().Text();
    if (mode == flagutil::BuildMode::kSend) return SentText(*c->desc, built->request, c->err.str());
  }
  return {};
}

struct KindCase {
  std::string kind;
  Words words;
  Words args;        // the command line
  std::string map;   // the same inputs as a map
  std::string want;  // what both refuse, in the same words ("refused: ..."); empty: both build a request
};

TEST(CallInputsTest, AMapOfInputsSendsWhatTheCommandLineSendsForEveryKindOfFlag) {
  bulktest::ScratchDir dir;
  const std::string upload = dir.Write("notes.txt", "first line\nsecond\n");
  const std::string other = dir.Write("more.md", "# more\n");
  const std::string body = dir.Write("body.json", R"({"input":"from a file","model":"m"})");
  const Words kEmbed = {"llm", "embeddings", "embed"};
  const Words kChat = {"llm", "chat", "create-chat"};
  const Words kAgent = {"agents", "create"};
  const Words kUsage = {"llm", "usage-stats", "completions"};
  const Words kCatalog = {"llm", "models", "add-catalog-entry"};
  const Words kCatalogArgs = {
      "--api-format", "responses", "--api-provider-type", "openai", "--capabilities", "{}", "--created", "1",
      "--id",         "i",         "--model-id",          "m",      "--provider",     "p"};
  const std::string kCatalogMap =
      R"("api-format":"responses","api-provider-type":"openai","capabilities":{},"created":1,"id":"i",)"
      R"("model-id":"m","provider":"p")";
  auto catalog = [&](Words more) {
    Words args = kCatalogArgs;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  const std::vector<KindCase> cases = {
      {"text",
       kEmbed,
       {"--model", "m", "--input", R"("x")", "-u", "end user 7", "--model", "m2"},
       R"({"model":"m2","input":"x","user":"end user 7"})"},
      {"text left empty", kAgent, {"--model", "m", "--name", ""}, R"({"model":"m","name":""})"},
      {"integer",
       kEmbed,
       {"--model", "m", "--input", R"("x")", "--dimensions", "0x10"},
       R"({"model":"m","input":"x","dimensions":16})"},
      {"number",
       kChat,
       {"--model", "m", "--messages", "[]", "--temperature", "0.25", "--top-p", "1e-1"},
       R"({"model":"m","messages":[],"temperature":0.25,"top-p":1e-1})"},
      {"number out of bounds",
       kChat,
       {"--model", "m", "--messages", "[]", "--temperature", "7"},
       R"({"model":"m","messages":[],"temperature":7})"},
      {"boolean",
       kChat,
       {"--model", "m", "--messages", "[]", "--logprobs", "--parallel-tool-calls=false"},
       R"({"model":"m","messages":[],"logprobs":true,"parallel-tool-calls":false})"},
      {"boolean left at its default", kAgent, {"--model", "m", "--name", "n"}, R"({"model":"m","name":"n"})"},
      {"list",
       kUsage,
       {"--start-time", "1", "--models", "a,b", "--models", "c", "--group-by", "model"},
       R"({"start-time":1,"models":["a,b","c"],"group-by":["model"]})"},
      {"enum",
       kEmbed,
       {"--model", "m", "--input", R"("x")", "--encoding-format", "base64"},
       R"({"model":"m","input":"x","encoding-format":"base64"})"},
      {"enum not among its options",
       kEmbed,
       {"--model", "m", "--input", R"("x")", "--encoding-format", "hex"},
       R"({"model":"m","input":"x","encoding-format":"hex"})",
       "refused: invalid value for --encoding-format: \"hex\"; valid options: float, base64"},
      {"JSON",
       kAgent,
       {"--model", "m", "--name", "n", "--metadata", R"({"team": "a\u00e9"})", "--tools", R"([{"type":"web"}])",
        "--tool-choice", "null"},
       R"({"model":"m","name":"n","metadata":{"team": "a\u00e9"},"tools":[{"type":"web"}],"tool-choice":null})"},
      {"JSON with a key the request drops",
       kAgent,
       {"--model", "m", "--name", "n", "--reasoning", R"({"efort":1})"},
       R"({"model":"m","name":"n","reasoning":{"efort":1}})"},
      {"union as JSON", kEmbed, {"--model", "m", "--input", R"(["a","b"])"}, R"({"model":"m","input":["a","b"]})"},
      {"union by its variant's fields", kCatalog,
       catalog({"--health-check.preflight.path", "/h", "--health-check.preflight.timeout-ms", "5",
                "--auth.api-key.env-var", "KEY", "--auth.api-key.header-name", "X-Key"}),
       "{" + kCatalogMap +
           R"(,"health-check.preflight.path":"/h","health-check.preflight.timeout-ms":5,)"
           R"("auth.api-key.env-var":"KEY","auth.api-key.header-name":"X-Key"})"},
      {"union by its variant's JSON", kCatalog, catalog({"--health-check.off", "{}", "--auth.none", "{}"}),
       "{" + kCatalogMap + R"(,"health-check.off":{},"auth.none":{}})"},
      {"union given twice", kCatalog, catalog({"--health-check", R"({"mode":"off"})", "--health-check.off", "{}"}),
       "{" + kCatalogMap + R"(,"health-check":{"mode":"off"},"health-check.off":{}})",
       "refused: --health-check.off cannot be used with --health-check, whose JSON gives the whole value; set the "
       "variant in that JSON or leave out --health-check"},
      {"file",
       {"llm", "files", "upload"},
       {"--file", upload, "--purpose", "batch"},
       R"({"file":")" + upload + R"(","purpose":"batch"})"},
      {"file list",
       {"llm", "skills", "create"},
       {"--files", upload + ";fileName=a.txt", "--files", other},
       R"({"files":[")" + upload + R"(;fileName=a.txt",")" + other + R"("]})"},
      {"binary",
       {"sandbox", "upload-file"},
       {"--session-id", "s", "--file-path", "w/a", "--body-param", "b64:aGk="},
       R"({"session-id":"s","file-path":"w/a","body-param":"b64:aGk="})"},
      {"binary from a file",
       {"sandbox", "upload-file"},
       {"--session-id", "s", "--file-path", "w/a b", "--body-param", "file:" + upload},
       R"({"session-id":"s","file-path":"w/a b","body-param":"file:)" + upload + R"("})"},
      {"date",
       {"auth", "cluster", "update-invite"},
       {"--id", "inv", "--expires-at", "2024-01-15T10:30:00+02:00"},
       R"({"id":"inv","expires-at":"2024-01-15T10:30:00+02:00"})"},
      {"date that is none",
       {"auth", "cluster", "update-invite"},
       {"--id", "inv", "--expires-at", "soon"},
       R"({"id":"inv","expires-at":"soon"})",
       "refused: invalid value for --expires-at: expected RFC3339 format (e.g., 2024-01-15T10:30:00Z), got \"soon\""},
      {"header",
       {"compute-jobs", "create-job"},
       {"--compute", "{}", "--container", R"({"image":"busybox"})", "--idempotency-key", "k-1", "-n", "job"},
       R"({"compute":{},"container":{"image":"busybox"},"idempotency-key":"k-1","name":"job"})"},
      {"header and path",
       {"agents", "get"},
       {"--agent-id", "a1", "-x", "user 7"},
       R"({"agent-id":"a1","x-on-behalf-of":"user 7"})"},
      {"path parameter with escapes",
       {"agents", "get"},
       {"--agent-id", "a/b c%2F?#é"},
       R"({"agent-id":"a/b c%2F?#é"})"},
      {"path parameter that is a dot",
       {"agents", "get"},
       {"--agent-id", ".."},
       R"({"agent-id":".."})",
       "refused: error generating URL: invalid path parameter agent_id: \"..\" is not allowed"},
      {"query", {"llm", "batches", "list"}, {"--limit", "5", "--after", "b_1"}, R"({"limit":5,"after":"b_1"})"},
      {"body",
       kEmbed,
       {"--body", R"({"input":"x","model":"m","dimensions":3})"},
       R"({"body":{"input":"x","model":"m","dimensions":3}})"},
      {"body with flags over it",
       kEmbed,
       {"--body", R"({"input":"x","model":"m"})", "--dimensions", "4"},
       R"({"body":"{\"input\":\"x\",\"model\":\"m\"}","dimensions":4})"},
      {"body from a file", kEmbed, {"--body", "@" + body}, R"({"body":"@)" + body + R"("})"},
      {"required flag left out",
       kEmbed,
       {"--model", "m"},
       R"({"model":"m"})",
       "refused: missing required flag: --input"},
      {"a value that is a credential flag",
       kAgent,
       {"--model", "m", "--name=--bearer-auth=s3cr3t"},
       R"({"model":"m","name":"--bearer-auth=s3cr3t"})",
       "refused: invalid argument \"[REDACTED]\" for \"-n, --name\" flag: its value is the credential flag "
       "--bearer-auth"},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string line = SentByCommandLine(c.words, c.args);
    EXPECT_EQ(SentByMap(c.words, c.map), line);
    if (c.want.empty()) {
      EXPECT_FALSE(line.starts_with("refused: ")) << line;
    } else {
      EXPECT_EQ(line, c.want);
    }
  }
}

// A credential comes from the command line, the environment or the configuration, never from a map of inputs.
TEST(CallInputsTest, AMapNeverGivesACredential) {
  const Words kInvite = {"auth", "cluster", "invite-org-members"};
  struct Case {
    Words words;
    std::string map;
    std::string refusal;
  };
  const std::vector<Case> cases = {
      {{"agents", "get"},
       R"({"agent-id":"a","bearer-auth":"s3cr3t"})",
       "refused: \"bearer-auth\" is a global flag, given on the command line for every line"},
      {kInvite, R"({"session-cookie":"s3cr3t"})",
       "refused: \"session-cookie\" is a credential, given on the command line or by the configuration, never by a "
       "line"},
      // A variant's field that the model marks secret.
      {{"llm", "models", "add-catalog-entry"},
       R"({"auth.api-key.value":"s3cr3t"})",
       "refused: \"auth.api-key.value\" is a credential, given on the command line or by the configuration, never by "
       "a line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    EXPECT_EQ(SentByMap(c.words, c.map), c.refusal);
  }
}

// Every row of every command reads, when the inputs leave its flag out, what the command's own flag of that name
// reads when the command line does: its row registered it, with the row's default, as no row before it and no flag
// of an ancestor did.
TEST(CallInputsTest, AFlagLeftOutReadsItsRowsDefaultAsTheCommandsFlagDoes) {
  auto root = NewRootCommand();
  ASSERT_TRUE(root);
  const flagutil::CallInputs none;
  size_t checked = 0;
  std::function<void(const std::string&, cmdline::Command&, std::span<const flagutil::FlagMeta>)> check =
      [&](const std::string& where, cmdline::Command& cmd, std::span<const flagutil::FlagMeta> rows) {
        for (const flagutil::FlagMeta& row : rows) {
          SCOPED_TRACE(where + " --" + std::string(row.FlagName));
          const cmdline::Command::FlagLookup f = cmd.FindFlag(row.FlagName);
          ASSERT_NE(f.flag, nullptr);
          EXPECT_FALSE(f.inherited);
          ++checked;
          switch (row.Kind) {
            case flagutil::FlagKindBool:
              EXPECT_EQ(f.flag->type, cmdline::FlagType::kBool);
              EXPECT_EQ(none.Bool(row), flagutil::GetBoolFlag(cmd, row.FlagName));
              break;
            case flagutil::FlagKindInt64:
              EXPECT_EQ(f.flag->type, cmdline::FlagType::kInt64);
              EXPECT_EQ(none.Int64(row), std::make_pair(f.flag->Int64Value(), false));
              break;
            case flagutil::FlagKindFloat64:
              EXPECT_EQ(f.flag->type, cmdline::FlagType::kFloat64);
              EXPECT_EQ(none.Float64(row), std::make_pair(f.flag->Float64Value(), false));
              break;
            case flagutil::FlagKindStringArray:
              EXPECT_EQ(f.flag->type, cmdline::FlagType::kStringArray);
              EXPECT_EQ(none.List(row), flagutil::GetStringArrayFlag(cmd, row.FlagName));
              break;
            default:
              EXPECT_EQ(f.flag->type, cmdline::FlagType::kString);
              EXPECT_EQ(f.flag->joinsRepeats, row.Kind == flagutil::FlagKindFileArray);
              EXPECT_EQ(none.Text(row), flagutil::GetStringFlag(cmd, row.FlagName));
              break;
          }
          if (row.Union == nullptr) continue;
          for (const flagutil::UnionVariantMeta& v : row.Union->Variants) {
            EXPECT_EQ(none.Text(v.FlagName), flagutil::GetStringFlag(cmd, v.FlagName)) << v.FlagName;
            if (v.CanExpand) check(where, cmd, v.Fields);
          }
        }
      };
  std::vector<std::pair<Words, const CommandDesc*>> commands;
  std::function<void(const GroupDesc&, Words)> collect = [&](const GroupDesc& g, Words words) {
    words.emplace_back(g.Name);
    for (const CommandDesc& c : g.Commands) {
      Words path = words;
      path.emplace_back(c.Name);
      commands.emplace_back(std::move(path), &c);
    }
    for (const GroupDesc* sub : Subgroups(g)) collect(*sub, words);
  };
  for (const GroupDesc* g : CommandGroups()) collect(*g, {});
  for (const auto& [words, desc] : commands) {
    cmdline::Command::Found found = (*root)->Find(words);
    ASSERT_FALSE(found.error) << found.error.Text();
    auto table = flagutil::DeriveFlagTable(desc->Operation->RequestType, desc->Flags, desc->Operation);
    check(std::string(desc->Operation->OperationID), *found.command, table->rows());
    EXPECT_EQ(none.Text(flagutil::kBodyFlagName), flagutil::GetStringFlag(*found.command, flagutil::kBodyFlagName));
  }
  EXPECT_GT(commands.size(), 400u);
  EXPECT_GT(checked, 1000u);
}

// One builder builds the lines of many threads at once, each as it builds alone: building shares nothing that
// changes, neither the command's flags nor the builder.
TEST(CallInputsTest, ManyRequestsOfOneCommandAreBuiltAtOnce) {
  const Words kUsage = {"llm", "usage-stats", "completions"};
  std::unique_ptr<CallCommand> c = ParseCall(kUsage, {"--start-time", "1", "--models", "a"});
  const LineBuilder builder(*c->cmd, *c->desc, c->table->rows());
  std::vector<std::string> lines, alone;
  for (int i = 0; i < 8; ++i) {
    lines.push_back(R"({"models":[")" + std::to_string(i) + R"(","x"],"limit":)" + std::to_string(i + 1) +
                    R"(,"page":"p)" + std::to_string(i) + R"(","group-by":["model"]})");
    auto built = builder.BuildLine(lines.back(), flagutil::BuildMode::kSend);
    ASSERT_TRUE(built) << built.error().Text();
    alone.push_back(SentText(*c->desc, built->request, ""));
  }
  std::vector<std::string> wrong(lines.size());
  std::vector<std::thread> threads;
  for (size_t t = 0; t < lines.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 200 && wrong[t].empty(); ++round) {
        auto built = builder.BuildLine(lines[t], flagutil::BuildMode::kSend);
        const std::string sent = built ? SentText(*c->desc, built->request, "") : built.error().Text();
        if (sent != alone[t]) wrong[t] = sent;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (size_t t = 0; t < lines.size(); ++t) EXPECT_EQ(wrong[t], "") << lines[t];
}

}  // namespace
}  // namespace vorn::cli
