// The tool server's source on the loop driver against a scripted caller, with no network and no real time: its calls
// held to --in-flight and answered as they end, those waiting for a slot when the input ends answered that they were
// not started, a cancel of a call that waits dropping it unanswered, and a call that asked for no progress cut at its
// time while one that asked hears where it stands; the results of calls that stood alone (2026-07-28) written as that
// revision writes them, however they end, beside a session's.
#include "mcp/source.h"
#include "mcp/line_transport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/gofmt.h"
#include "cli/cli.h"
#include "json/json.h"
#include "unit/calls/scripted_caller.h"

namespace vorn::mcp {
namespace {

using calls::scripted::Answer;
using calls::scripted::milliseconds;
using calls::scripted::ScriptedCaller;
using calls::scripted::Scripted;
using calls::scripted::seconds;

std::string Initialize() { return R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})"; }

// A tools/call of agents_get through call_operation; progress: the request asks for it.
std::string GetAgent(int id, bool progress = false) {
  return Format(R"({"jsonrpc":"2.0","id":%d,"method":"tools/call","params":{"name":"call_operation",)"
                R"("arguments":{"operation":"agents_get","arguments":{"agent-id":"a%d"}}%s}})",
                id, id, progress ? Format(R"(,"_meta":{"progressToken":"p%d"})", id) : "");
}

// The same call standing alone: the revision and the client's capabilities in its _meta, no initialize needed.
std::string StandaloneGetAgent(int id) {
  return Format(R"({"jsonrpc":"2.0","id":%d,"method":"tools/call","params":{"name":"call_operation",)"
                R"("arguments":{"operation":"agents_get","arguments":{"agent-id":"a%d"}},)"
                R"("_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28",)"
                R"("io.modelcontextprotocol/clientCapabilities":{}}}})",
                id, id);
}

std::string Cancel(int id) {
  return Format(R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":%d}})", id);
}

// A tools/call of an operation through call_operation with arguments (a JSON object's text); progress: the request asks
// for it, with the token p and the id.
std::string CallOf(int id, std::string_view operation, std::string_view arguments, bool progress = false) {
  return Format(R"({"jsonrpc":"2.0","id":%d,"method":"tools/call","params":{"name":"call_operation",)"
                R"("arguments":{"operation":"%s","arguments":%s}%s}})",
                id, operation, arguments, progress ? Format(R"(,"_meta":{"progressToken":"p%d"})", id) : "");
}

// A session of the source on a scripted caller: its messages written to a pipe, what it writes kept in a file.
struct Served {
  ServerSettings server;
  CallSettings& settings = server.calls;
  std::unique_ptr<cmdline::Command> root;
  int in[2] = {-1, -1};
  FILE* out = nullptr;
  ScriptedCaller* caller = nullptr;
  std::unique_ptr<calls::LoopDriver> driver;
  ProgressNotices* notices = nullptr;
  std::ostringstream loopOut, loopErr;  // where the loop's own writes go: the server makes none

  explicit Served(int inFlight, std::function<Scripted(int)> script) {
    server.inFlight = inFlight;
    auto made = cli::NewRootCommand();
    EXPECT_TRUE(made);
    root = std::move(*made);
    EXPECT_EQ(::pipe(in), 0);
    out = std::tmpfile();
    auto c = std::make_unique<ScriptedCaller>(milliseconds(10));
    caller = c.get();
    caller->script = std::move(script);
    auto sink = std::make_unique<ProgressNotices>([this] { return driver->Now(); });
    notices = sink.get();
    driver = std::make_unique<calls::LoopDriver>(DetachedProcess(), output::Target{.out = &loopOut, .err = &loopErr},
                                               std::move(c), std::move(sink));
  }
  ~Served() {
    CloseInput();
    if (in[0] >= 0) ::close(in[0]);
    if (out != nullptr) std::fclose(out);
  }

  void Send(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      const std::string text = line + "\n";
      EXPECT_EQ(::write(in[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
  }
  void CloseInput() {
    if (in[1] >= 0) ::close(in[1]);
    in[1] = -1;
  }

  // Runs the session to its end; the messages it wrote, one a line.
  std::vector<std::string> Run() {
    settings::RunSettings json;
    json.form = settings::OutputForm::kJSON;
    json.formExplicit = true;
    json.agentMode = true;
    json.color = settings::ColorMode::kNever;
    server.run = json;
    LineTransport transport(in[0], ::fileno(out));
    ToolSource source(transport, server, nullptr, *root, {}, false, *notices);
    EXPECT_FALSE(source.Run(*driver));
    EXPECT_EQ(loopOut.str(), "");
    std::rewind(out);
    std::vector<std::string> lines;
    std::string line;
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) {
      if (c != '\n') {
        line += static_cast<char>(c);
      } else {
        lines.push_back(std::move(line));
        line.clear();
      }
    }
    return lines;
  }
};

// What a message is, in a word: the id it answers ("0"), or the method of a notification.
std::string What(const std::string& message) {
  auto doc = json::Document::Parse(message);
  EXPECT_TRUE(doc) << message;
  if (!doc) return "?";
  if (const json::Node* id = doc->root().Find("id")) return std::string(id->raw());
  return std::string(doc->root().Find("method")->str());
}
std::vector<std::string> Whats(const std::vector<std::string>& messages) {
  std::vector<std::string> out;
  for (const std::string& m : messages) out.push_back(What(m));
  return out;
}

// A result's text block, compact when it is JSON, with "error " before it when the result is an error.
std::string ResultText(const std::string& message) {
  auto doc = json::Document::Parse(message);
  EXPECT_TRUE(doc) << message;
  if (!doc) return "?";
  const json::Node* result = doc->root().Find("result");
  const json::Node* content = result != nullptr ? result->Find("content") : nullptr;
  if (content == nullptr || content->items().empty()) return "?";
  const std::string text(content->items()[0]->Find("text")->str());
  const json::Node* isError = result->Find("isError");
  std::string compact;
  if (!json::AppendCompactAsRead(compact, text)) compact = text;
  return (isError != nullptr && isError->boolean ? "error " : "") + compact;
}

// One page of batches, more after it or not.
Scripted BatchPage(std::vector<std::string> ids, bool more) {
  std::string items;
  for (const std::string& id : ids) items += std::string(items.empty() ? "" : ",") + R"({"id":")" + id + R"("})";
  return Answer(R"({"object":"list","data":[)" + items + R"(],"first_id":")" + ids.front() + R"(","last_id":")" +
                ids.back() + R"(","has_more":)" + (more ? "true" : "false") + "}");
}

// The batch in the given state, as its get (or its create) answers it.
std::string Batch(std::string_view status) {
  return R"({"id":"batch_1","object":"batch","endpoint":"/v1/responses","input_file_id":"f",)"
         R"("completion_window":"24h","created_at":1,"status":")" +
         std::string(status) + R"("})";
}

// A failure of the gateway's, with status.
Scripted Refused(int status) {
  auto res = std::make_shared<http::Response>();
  res->statusCode = status;
  return {milliseconds(5), Fail(MakeError<sdk::sdkerrors::SDKDefaultError>(
                               "API error occurred", status, R"({"error":{"message":"no such file"}})", std::move(res)))};
}

TEST(SameId, NumbersOfOneValueAreOneIdAndAStringIsNoNumber) {
  struct Case {
    std::string_view a, b;
    bool same;
  } const cases[] = {
      {"1", "1", true},          {"1", "1.0", true},   {"10", "1e1", true},     {"0", "-0", true},
      {"\"a\"", "\"a\"", true}, {"1", "2", false},    {"\"1\"", "1", false},   {"\"1.0\"", "\"1\"", false},
      {"1e400", "2e400", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SameId(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST(Session, CallOperationsAnnotationsSayWhatTheGuardsLetItDo) {
  struct Case {
    std::string_view name;
    std::function<void(CallSettings&)> guards;
    std::string_view annotations;
  } const cases[] = {
      {"default: reads and computations", [](CallSettings&) {},
       R"({"readOnlyHint":false,"destructiveHint":false,"idempotentHint":false,"openWorldHint":true})"},
      {"read-only", [](CallSettings& s) { s.readOnly = true; },
       R"({"readOnlyHint":true,"destructiveHint":false,"idempotentHint":true,"openWorldHint":true})"},
      {"writes", [](CallSettings& s) { s.allowWrites = true; },
       R"({"readOnlyHint":false,"destructiveHint":false,"idempotentHint":false,"openWorldHint":true})"},
      {"writes in a toolset, destructive there",
       [](CallSettings& s) {
         s.allowWrites = s.allowDestructive = true;
         s.writeToolsets = {"agents"};
       },
       R"({"readOnlyHint":false,"destructiveHint":true,"idempotentHint":false,"openWorldHint":true})"},
      {"writes, destructive asked about",
       [](CallSettings& s) { s.allowWrites = s.confirmDestructive = true; },
       R"({"readOnlyHint":false,"destructiveHint":true,"idempotentHint":false,"openWorldHint":true})"},
  };
  for (const Case& c : cases) {
    Served served(1, [](int) { return Answer("{}"); });
    c.guards(served.settings);
    served.Send({Initialize(), R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})"});
    served.CloseInput();
    const std::vector<std::string> lines = served.Run();
    ASSERT_EQ(lines.size(), 2u) << c.name;
    const std::string& list = lines[1];
    const size_t call = list.find(R"({"name":"call_operation")");
    ASSERT_NE(call, std::string::npos) << c.name;
    const size_t at = list.find(R"("annotations":)", call);
    ASSERT_NE(at, std::string::npos) << c.name;
    EXPECT_EQ(list.substr(at + 14, c.annotations.size()), c.annotations) << c.name;
  }
}

TEST(ToolSource, HoldsCallsToInFlightAndAnswersThoseWaitingAtTheEndOfInputAtOnce) {
  Served s(2, [](int) { return Answer(R"({"id":"a"})", milliseconds(1000)); });
  s.Send({Initialize(), GetAgent(1), GetAgent(2), GetAgent(3), GetAgent(4)});
  s.CloseInput();
  const std::vector<std::string> out = s.Run();
  EXPECT_EQ(s.caller->started, 2);
  EXPECT_EQ(s.caller->mostAtOnce, 2);
  ASSERT_EQ(Whats(out), (std::vector<std::string>{"0", "3", "4", "1", "2"}));
  EXPECT_NE(out[1].find("the call was not started: the server's standard input ended while it waited for a free "
                        "slot (--in-flight 2)"),
            std::string::npos)
      << out[1];
  EXPECT_EQ(out[3].find("not started"), std::string::npos) << out[3];
}

TEST(ToolSource, DropsACancelledCallThatWaitsForASlotAndStartsTheNext) {
  Served s(1, [](int) { return Answer(R"({"id":"a"})", milliseconds(1000)); });
  s.Send({Initialize(), GetAgent(1), GetAgent(2), GetAgent(3)});
  // The cancel comes while the first call is under way, and the input ends with it.
  s.caller->onWait = [&s] {
    if (s.in[1] < 0) return;
    s.Send({Cancel(2)});
    s.CloseInput();
  };
  const std::vector<std::string> out = s.Run();
  EXPECT_EQ(s.caller->started, 2);
  EXPECT_EQ(Whats(out), (std::vector<std::string>{"0", "1", "3"}));
}

TEST(ToolSource, CutsACallThatAskedForNoProgressAtItsTimeAndTellsOneThatAskedWhereItStands) {
  // The first call's answer would come after a minute, the second's after three seconds.
  Served s(2, [](int n) { return Answer(R"({"id":"a"})", n == 1 ? seconds(60) : seconds(3)); });
  s.Send({Initialize(), GetAgent(1), GetAgent(2, true)});
  s.CloseInput();
  const std::vector<std::string> out = s.Run();
  ASSERT_EQ(s.caller->started, 2);
  std::vector<std::string> whats = Whats(out);
  // The second hears of itself once a second until its answer; the first is cut at kCallCutAfter.
  EXPECT_EQ(whats, (std::vector<std::string>{"0", "notifications/progress", "notifications/progress", "2", "1"}));
  ASSERT_EQ(out.size(), 5u);
  EXPECT_NE(out[1].find(R"("progressToken":"p2","progress":1,"message":"waiting for the gateway · 1s")"),
            std::string::npos)
      << out[1];
  EXPECT_NE(out[3].find(R"("isError":false)"), std::string::npos) << out[3];
  EXPECT_NE(out[4].find("the call did not end within 55 s and was cut"), std::string::npos) << out[4];
}

TEST(ToolSource, WritesTheResultsOfCallsThatStoodAloneAsTheirRevisionDoesWhateverEndsThem) {
  Served s(1, [](int) { return Answer(R"({"id":"a"})", milliseconds(1000)); });
  // The first call runs; of the two waiting for the slot when the input ends, one stood alone and one is the
  // session's.
  s.Send({StandaloneGetAgent(1), Initialize(), GetAgent(2), StandaloneGetAgent(3)});
  s.CloseInput();
  const std::vector<std::string> out = s.Run();
  EXPECT_EQ(s.caller->started, 1);
  ASSERT_EQ(Whats(out), (std::vector<std::string>{"0", "2", "3", "1"}));
  const std::string complete = R"("result":{"resultType":"complete",)";
  const std::string server = R"(,"_meta":{"io.modelcontextprotocol/serverInfo":{"name":"vorn","version":")";
  EXPECT_EQ(out[0].find("resultType"), std::string::npos) << out[0];
  EXPECT_EQ(out[1].find("resultType"), std::string::npos) << out[1];
  EXPECT_NE(out[1].find("the call was not started"), std::string::npos) << out[1];
  EXPECT_NE(out[2].find(complete), std::string::npos) << out[2];
  EXPECT_NE(out[2].find("the call was not started"), std::string::npos) << out[2];
  EXPECT_NE(out[2].find(server), std::string::npos) << out[2];
  EXPECT_NE(out[3].find(complete), std::string::npos) << out[3];
  EXPECT_NE(out[3].find(R"("isError":false)" + server), std::string::npos) << out[3];
  for (const std::string& m : out) EXPECT_TRUE(json::Document::Parse(m)) << m;
}

// ---- A call that goes on as a walk or a wait, in its one slot ----------------------------------------------------

TEST(ToolCall, AWalkGoesOnFromItsFirstPageAndAnswersOneDocument) {
  Served s(1, [](int n) { return n == 1 ? BatchPage({"b_1", "b_2"}, true) : BatchPage({"b_3"}, false); });
  s.caller->cursorField = "After";
  s.Send({Initialize(), CallOf(1, "llm_batches_list", R"({"all-pages":true})")});
  s.CloseInput();
  const std::vector<std::string> out = s.Run();
  ASSERT_EQ(Whats(out), (std::vector<std::string>{"0", "1"}));
  // The largest page the list allows, the next one after the first's last item.
  EXPECT_EQ(s.caller->cursors, (std::vector<std::string>{"-/100", "b_2/100"}));
  EXPECT_EQ(ResultText(out[1]), R"({"object":"list","data":[{"id":"b_1"},{"id":"b_2"},{"id":"b_3"}],)"
                                R"("last_id":"b_3","has_more":false,"first_id":"b_1"})");
}

TEST(ToolCall, AWaitReadsTheJobUntilItsGoalAndTellsEachReadBeforeTheLast) {
  Served s(1, [](int n) { return Answer(Batch(n < 3 ? "in_progress" : "completed")); });
  s.Send({Initialize(), CallOf(1, "llm_batches_get", R"({"batch-id":"batch_1","wait":true,"wait-interval":"1s"})",
                               true)});
  s.CloseInput();
  const std::vector<std::string> out = s.Run();
  EXPECT_EQ(s.caller->started, 3);
  ASSERT_EQ(out.size(), 6u);
  // Each read but the last is told as its pause begins; a read under way, and a pause that lasts, as they last.
  std::vector<std::string> told;
  for (size_t i = 1; i + 1 < out.size(); ++i) {
    auto doc = json::Document::Parse(out[i]);
    ASSERT_TRUE(doc) << out[i];
    told.emplace_back(doc->root().Find("params")->Find("message")->str());
  }
  EXPECT_EQ(told, (std::vector<std::string>{"batch batch_1 · in_progress · poll 1 · next read in 1s",
                                            "batch batch_1 · in_progress · poll 2 · waiting for the gateway · 0s",
                                            "batch batch_1 · in_progress · poll 2 · next read in 2s",
                                            "batch batch_1 · in_progress · poll 2 · next read in 500ms"}));
  EXPECT_EQ(ResultText(out.back()), R"({"id":"batch_1","object":"batch","endpoint":"/v1/responses",)"
                                    R"("input_file_id":"f","completion_window":"24h","created_at":1,)"
                                    R"("status":"completed"})");
}

TEST(ToolCall, ACommandsOwnCallGoesOnAsTheWaitOnlyWhenItSucceeds) {
  struct Case {
    std::string name;
    std::function<Scripted(int)> script;
    int calls;
    std::string result;  // the start of the result, or a part of it
  };
  const std::vector<Case> cases = {
      {"the create succeeds", [](int n) { return Answer(Batch(n == 1 ? "validating" : "completed")); }, 2,
       R"("status":"completed")"},
      {"the create fails", [](int) { return Refused(404); }, 1,
       R"(error {"error":{"message":"no such file"},"error_type":"not_found",)"},
  };
  for (const Case& c : cases) {
    Served s(1, c.script);
    s.settings.allowWrites = true;
    s.Send({Initialize(), CallOf(1, "llm_batches_create",
                                 R"({"input-file-id":"f","endpoint":"/v1/responses","wait":true,"wait-interval":"1s"})")});
    s.CloseInput();
    const std::vector<std::string> out = s.Run();
    EXPECT_EQ(s.caller->started, c.calls) << c.name;
    ASSERT_EQ(Whats(out), (std::vector<std::string>{"0", "1"})) << c.name;
    EXPECT_NE(ResultText(out[1]).find(c.result), std::string::npos) << c.name << ": " << ResultText(out[1]);
  }
}

TEST(ToolCall, ACancelDuringTheWaitsPauseEndsItUnansweredAndReadsTheJobNoMore) {
  Served s(1, [](int) { return Answer(Batch("in_progress")); });
  s.Send({Initialize(), CallOf(1, "llm_batches_get", R"({"batch-id":"batch_1","wait":true,"wait-interval":"5s"})")});
  // The cancel comes once the first read is answered, while the wait pauses before the next; the input ends with it.
  s.caller->onWait = [&s] {
    if (s.in[1] < 0 || s.caller->waits < 2) return;
    s.Send({Cancel(1)});
    s.CloseInput();
  };
  const std::vector<std::string> out = s.Run();
  EXPECT_EQ(s.caller->started, 1);
  EXPECT_EQ(Whats(out), (std::vector<std::string>{"0"}));
}

}  // namespace
}  // namespace vorn::mcp
