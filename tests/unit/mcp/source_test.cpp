// The tool server's source on the loop driver against a scripted caller, with no network and no real time: its calls
// held to --in-flight and answered as they end, those waiting for a slot when the input ends answered that they were
// not started, a cancel of a call that waits dropping it unanswered, and a call that asked for no progress cut at its
// time while one that asked hears where it stands; the results of calls that stood alone (2026-07-28) written as that
// revision writes them, however they end, beside a session's.
#include "mcp/source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/gofmt.h"
#include "cli/cli.h"
#include "json/json.h"
#include "unit/calls/scripted_caller.h"

namespace vorn::mcp {
namespace {

using cli::scripted::Answer;
using cli::scripted::milliseconds;
using cli::scripted::ScriptedCaller;
using cli::scripted::Scripted;
using cli::scripted::seconds;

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

// A session of the source on a scripted caller: its messages written to a pipe, what it writes kept in a file.
struct Served {
  calls::ToolServerFlags flags;
  std::unique_ptr<cmdline::Command> root;
  int in[2] = {-1, -1};
  FILE* out = nullptr;
  ScriptedCaller* caller = nullptr;
  std::unique_ptr<calls::LoopDriver> driver;
  ProgressNotices* notices = nullptr;
  std::ostringstream loopOut, loopErr;  // where the loop's own writes go: the server makes none

  explicit Served(int inFlight, std::function<Scripted(int)> script) {
    flags.inFlight = inFlight;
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
    ToolSource source(in[0], ::fileno(out), flags, CallSettings{}, json, nullptr, *root, {}, false, false, *notices);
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

}  // namespace
}  // namespace vorn::mcp
