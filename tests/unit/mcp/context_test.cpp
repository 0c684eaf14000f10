// Each request handled with its own context: two requests of different revisions handled interleaved each answered
// as its own revision writes answers, and what the session agrees later changing nothing of a context already made;
// and the kind of reply, one for each path a request can take.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "cli/cli.h"
#include "mcp/methods.h"
#include "mcp/tasks.h"

namespace vorn::mcp {
namespace {

constexpr std::string_view kStandaloneMeta =
    R"("_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28","io.modelcontextprotocol/clientCapabilities":{})";

std::string Message(int id, std::string_view method, std::string_view params = "{}") {
  return "{\"jsonrpc\":\"2.0\",\"id\":" + std::to_string(id) + ",\"method\":\"" + std::string(method) +
         "\",\"params\":" + std::string(params) + "}";
}

std::string OpenSession(std::string_view version, std::string_view capabilities = "{}") {
  return Message(
      0, "initialize",
      "{\"protocolVersion\":\"" + std::string(version) + "\",\"capabilities\":" + std::string(capabilities) + "}");
}

// A session on the tables, with the settings given; its calls are made, never run.
struct SessionOnTables {
  ServerSettings settings;
  std::unique_ptr<cmdline::Command> root;
  std::unique_ptr<ToolCalls> calls;
  std::unique_ptr<Session> session;
  std::unique_ptr<TaskStore> tasks;
  std::vector<std::string> written;  // what the tasks wrote

  explicit SessionOnTables(ServerSettings given = {}) : settings(std::move(given)) {
    auto made = cli::NewRootCommand();
    EXPECT_TRUE(made);
    root = std::move(*made);
    calls = std::make_unique<ToolCalls>(*root, settings.calls, settings.run, nullptr);
    session = std::make_unique<Session>(settings, *calls, std::vector<const Tool*>{}, false);
    tasks = std::make_unique<TaskStore>([this](const std::string& m, Exchange) { written.push_back(m); },
                                        [] { return int64_t{1767225600000}; }, "9.9");
    session->SetTasks(tasks.get());
  }

  RequestContext ContextOf(const Incoming& in) {
    std::variant<RequestContext, Reply> opened = session->ContextOf(in);
    EXPECT_TRUE(std::holds_alternative<RequestContext>(opened)) << in.method;
    return std::holds_alternative<RequestContext>(opened) ? std::get<RequestContext>(opened) : RequestContext{};
  }
  Reply Handle(const std::string& message) {
    const Incoming in = ReadMessage(message);
    return session->Dispatch(in, ContextOf(in));
  }
};

TEST(RequestContext, TwoRequestsOfDifferentRevisionsHandledInterleavedKeepTheirOwn) {
  SessionOnTables s;
  // The session opens as 2025-06-18 and tells warnings; a standalone request asks for no log messages.
  ASSERT_EQ(s.Handle(OpenSession("2025-06-18")).code, 0);
  const Incoming session = ReadMessage(Message(1, "tools/list"));
  const Incoming standalone = ReadMessage(Message(2, "tools/list", "{" + std::string(kStandaloneMeta) + "}}"));
  const RequestContext sessionCx = s.ContextOf(session);
  const RequestContext standaloneCx = s.ContextOf(standalone);
  // The session agrees on another revision between the contexts' making and their requests' handling.
  ASSERT_EQ(s.Handle(OpenSession("2025-11-25", R"({"tasks":{}})")).code, 0);
  for (int round = 0; round < 2; ++round) {
    // Handled in both orders: neither request sees the other's revision.
    const Reply first =
        round == 0 ? s.session->Dispatch(standalone, standaloneCx) : s.session->Dispatch(session, sessionCx);
    const Reply second =
        round == 0 ? s.session->Dispatch(session, sessionCx) : s.session->Dispatch(standalone, standaloneCx);
    const Reply& standaloneReply = round == 0 ? first : second;
    const Reply& sessionReply = round == 0 ? second : first;
    EXPECT_TRUE(standaloneReply.result.starts_with(R"({"resultType":"complete",)")) << standaloneReply.result;
    EXPECT_NE(standaloneReply.result.find(R"("cacheScope":"private")"), std::string::npos);
    EXPECT_EQ(sessionReply.result.find("resultType"), std::string::npos) << sessionReply.result;
    EXPECT_EQ(sessionReply.result.find("cacheScope"), std::string::npos);
    // The session's context was made before it spoke tasks: its list says of no tool that it runs as one.
    EXPECT_EQ(sessionReply.result.find("taskSupport"), std::string::npos);
  }
  EXPECT_EQ(sessionCx.revision.version, "2025-06-18");
  EXPECT_FALSE(sessionCx.revision.standalone);
  EXPECT_TRUE(sessionCx.revision.tellsWarnings());
  EXPECT_EQ(standaloneCx.revision.version, "2026-07-28");
  EXPECT_TRUE(standaloneCx.revision.standalone);
  EXPECT_FALSE(standaloneCx.revision.tellsWarnings());
  // A context made after the session changed has what it agreed.
  EXPECT_EQ(s.ContextOf(ReadMessage(Message(3, "tools/list"))).revision.version, "2025-11-25");
}

TEST(RequestContext, ARevisionNotSpokenOrHalfNamedIsAnsweredBeforeAnyHandler) {
  SessionOnTables s;
  const std::variant<RequestContext, Reply> unsupported = s.session->ContextOf(
      ReadMessage(Message(1, "tools/list", R"({"_meta":{"io.modelcontextprotocol/protocolVersion":"2099-01-01"}})")));
  ASSERT_TRUE(std::holds_alternative<Reply>(unsupported));
  EXPECT_EQ(std::get<Reply>(unsupported).code, kUnsupportedVersion);
  EXPECT_NE(std::get<Reply>(unsupported).data.find("2099-01-01"), std::string::npos);
}

TEST(Reply, EachPathHasItsKind) {
  ServerSettings guarded;
  guarded.calls.allowWrites = true;
  guarded.calls.confirmDestructive = true;
  SessionOnTables s(guarded);
  ASSERT_EQ(s.Handle(OpenSession("2025-11-25", R"({"elicitation":{},"tasks":{}})")).code, 0);
  const auto call = [](int id, std::string_view operation, std::string_view arguments, std::string_view more = "") {
    return Message(id, "tools/call",
                   "{\"name\":\"call_operation\",\"arguments\":{\"operation\":\"" + std::string(operation) +
                       "\",\"arguments\":" + std::string(arguments) + "}" + std::string(more) + "}");
  };
  struct Case {
    std::string name;
    std::string message;
    Reply::Kind kind;
    bool failed = false;
    bool withCall = false;
  } const cases[] = {
      {"a list answered at once", Message(1, "tools/list"), Reply::Kind::kAnswer},
      {"an unknown method's error", Message(2, "tools/nothing"), Reply::Kind::kAnswer, true},
      {"a call refused by its arguments", call(3, "agents_get", "{}"), Reply::Kind::kAnswer},
      {"a call that goes to the driver", call(4, "agents_get", R"({"agent-id":"a1"})"), Reply::Kind::kCall, false,
       true},
      {"a destructive call its person is asked about", call(5, "agents_delete", R"({"agent-id":"a1"})"),
       Reply::Kind::kAsk, false, true},
      {"a call run as a task", call(6, "agents_get", R"({"agent-id":"a1"})", R"(,"task":{})"), Reply::Kind::kTask,
       false, true},
      {"a task asked about first", call(7, "agents_delete", R"({"agent-id":"a1"})", R"(,"task":{})"),
       Reply::Kind::kTask, false, true},
  };
  std::string taskId;
  for (const Case& c : cases) {
    const Reply reply = s.Handle(c.message);
    EXPECT_EQ(reply.kind, c.kind) << c.name;
    EXPECT_EQ(reply.failed(), c.failed) << c.name;
    EXPECT_EQ(reply.call != nullptr, c.withCall) << c.name;
    if (c.kind == Reply::Kind::kAsk) {
      EXPECT_NE(reply.ask.find("agents_delete"), std::string::npos) << c.name;
    }
    if (c.name == "a call run as a task") {
      const size_t at = reply.result.find("\"taskId\":\"");
      ASSERT_NE(at, std::string::npos) << reply.result;
      taskId = reply.result.substr(at + 10, reply.result.find('"', at + 10) - at - 10);
    }
    if (c.name == "a task asked about first") {
      EXPECT_FALSE(reply.ask.empty());
    }
  }
  // The result of a task still under way is answered later, by the tasks.
  const Reply later = s.Handle(Message(8, "tasks/result", "{\"taskId\":\"" + taskId + "\"}"));
  EXPECT_EQ(later.kind, Reply::Kind::kLater);
  EXPECT_EQ(later.call, nullptr);
}

}  // namespace
}  // namespace vorn::mcp
