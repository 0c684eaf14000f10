// The tool server's behaviour in time, which the case files cannot express: vorn mcp run against the mock gateway with
// its standard input held open, written to as its answers come: the end of input and the first signal end it within a
// second while a call stalls, a ping is answered while calls are under way, a call past --in-flight waits its turn, a
// closed standard output ends it, and standard input on a terminal is refused; a wait's progress comes in order before
// its result, a call is answered while a wait pauses, and a cancel ends a wait with nothing more sent for it; a
// stream's events come as progress while the gateway holds it, and a stream cut short keeps the events that arrived
// whole; a file argument's name swapped for a link between calls is refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runner/home.h"
#include "runner/mock_gateway.h"

namespace vorn::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr std::string_view kInitialize =
    R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-11-25","capabilities":{},)"
    R"("clientInfo":{"name":"driver","version":"1"}}})";
// The longest any step waits for what it looks for; a step that finds it ends at once.
constexpr milliseconds kPatience{10000};

std::string GetAgent(int id, std::string_view agent) {
  return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
         R"(,"method":"tools/call","params":{"name":"call_operation","arguments":{"operation":"agents_get",)"
         R"("arguments":{"agent-id":")" +
         std::string(agent) + R"("}}}})";
}
// A wait for batch_1, reading it again after interval; token: the progress the request asks for, none when empty.
std::string WaitForBatch(int id, std::string_view interval, std::string_view token = {}) {
  std::string meta = token.empty() ? std::string() : R"(,"_meta":{"progressToken":")" + std::string(token) + R"("})";
  return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
         R"(,"method":"tools/call","params":{"name":"call_operation","arguments":{"operation":"llm_batches_get",)"
         R"("arguments":{"batch-id":"batch_1","wait-for":"completed","wait-interval":")" +
         std::string(interval) + R"("}})" + meta + "}}";
}
std::string Cancel(int id) {
  return R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":)" + std::to_string(id) +
         R"(,"reason":"no longer needed"}})";
}
// The batch's answer in a state.
CannedResponse Batch(std::string_view state, int delayMs = 0) {
  CannedResponse r;
  r.forText = "/batches/batch_1";
  r.delayMs = delayMs;
  r.contentType = "application/json";
  r.body = R"({"id":"batch_1","object":"batch","endpoint":"/v1/responses","input_file_id":"f",)"
           R"("completion_window":"24h","created_at":1767225600,"status":")" +
           std::string(state) + R"("})";
  return r;
}
// A chat stream; token: the progress the request asks for, none when empty.
std::string ChatStream(int id, std::string_view token = {}) {
  std::string meta = token.empty() ? std::string() : R"(,"_meta":{"progressToken":")" + std::string(token) + R"("})";
  return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
         R"(,"method":"tools/call","params":{"name":"call_operation","arguments":{"operation":"llm_chat_stream",)"
         R"("arguments":{"model":"m","messages":[{"role":"user","content":"hi"}]}})" +
         meta + "}}";
}
// One event of a chat stream, as the gateway writes it, and as -o json shows it inside a JSON text.
std::string ChatEvent(std::string_view content) {
  return R"(event: message
data: {"id":"c1","object":"chat.completion.chunk","created":1,"model":"m","choices":[{"index":0,"delta":{"content":")" +
         std::string(content) + R"("},"finish_reason":null}]}

)";
}
std::string ShownEvent(std::string_view content) {
  return R"({"data":{"choices":[{"delta":{"content":")" + std::string(content) +
         R"(","role":"assistant"},"finish_reason":null,"index":0}],"created":1,"id":"c1",)"
         R"("model":"m","object":"chat.completion.chunk"},"event":"message"})";
}
// A text as a JSON string: quotes and backslashes escaped, a line end as \n.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}
// A stream that gives two events, the second a while after the first, then half of a third, and is then held open
// until the case ends.
CannedResponse HeldStream() {
  CannedResponse r;
  r.streamed = true;
  r.contentType = "text/event-stream";
  r.chunks.push_back(Chunk{ChatEvent("Hel")});
  r.chunks.push_back(Chunk{ChatEvent("lo") + R"(event: message
data: {"id":"c1",)",
                           200});
  r.chunks.push_back(Chunk{"", 0, Chunk::End::kStall});
  return r;
}

std::string Ping(int id) { return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"ping"})"; }
std::string Id(int id) { return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + ","; }

// An answer the gateway holds back for longer than any step waits: only the server can end the call.
CannedResponse Stalled(std::string forText) {
  CannedResponse r;
  r.forText = std::move(forText);
  r.delayMs = 30000;
  r.contentType = "application/json";
  r.body = "{}";
  return r;
}
CannedResponse Answer(std::string forText, int delayMs = 0) {
  CannedResponse r;
  r.forText = std::move(forText);
  r.delayMs = delayMs;
  r.contentType = "application/json";
  r.body = R"({"id":"a1"})";
  return r;
}

// vorn mcp as a child: its standard input and output pipes held here, its standard error a file of the home.
class Server {
 public:
  // memoryMiB: the child's address space is limited to that many MiB; 0: not limited.
  Server(const TempHome& home, const std::vector<std::string>& args, bool terminalInput = false, size_t memoryMiB = 0)
      : errPath_(home.path() + "/stderr.txt") {
    std::vector<std::string> argv{VORN_BINARY, "mcp"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = ChildEnvironment(home.path(), {{"VORN_BEARER_AUTH", "t0ken-e2e-bearer"}});
    int in[2] = {-1, -1}, out[2];
    int terminal = -1, controller = -1;
    if (terminalInput) {
      EXPECT_EQ(::openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
    } else {
      EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
    }
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    const int err = ::open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(terminalInput ? terminal : in[0], 0);
      ::dup2(out[1], 1);
      ::dup2(err, 2);
      if (::chdir(home.path().c_str()) != 0) ::_exit(126);
      ::signal(SIGPIPE, SIG_DFL);
      if (memoryMiB != 0) {
        const rlimit limit{memoryMiB << 20, memoryMiB << 20};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
      }
      std::vector<char*> a, e;
      for (std::string& s : argv) a.push_back(s.data());
      a.push_back(nullptr);
      for (std::string& s : env) e.push_back(s.data());
      e.push_back(nullptr);
      ::execve(a[0], a.data(), e.data());
      ::_exit(127);
    }
    started_ = Clock::now();
    ::close(err);
    ::close(out[1]);
    out_ = out[0];
    if (terminalInput) {
      ::close(terminal);
      in_ = controller;
    } else {
      ::close(in[0]);
      in_ = in[1];
    }
  }
  ~Server() {
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
    if (!ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  void Send(std::string_view line) {
    std::string text(line);
    text += '\n';
    ASSERT_EQ(::write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void CloseInput() {
    ::close(in_);
    in_ = -1;
  }
  void CloseOutput() {
    ::close(out_);
    out_ = -1;
  }
  void Signal(int sig) { ::kill(pid_, sig); }

  // The next line of standard output, or none once it ends or the wait is over.
  std::optional<std::string> Line(milliseconds within = kPatience) {
    const auto until = Clock::now() + within;
    for (;;) {
      if (const size_t end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now()).count();
      if (left <= 0 || out_ < 0) return std::nullopt;
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char chunk[65536];
      const ssize_t n = ::read(out_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }
  // The next line that starts as prefix says, the lines before it passed over.
  std::optional<std::string> LineStarting(std::string_view prefix) {
    while (auto line = Line()) {
      if (line->starts_with(prefix)) return line;
    }
    return std::nullopt;
  }

  struct Ended {
    int code = -1;  // -1: ended by a signal
    int signal = 0;
    milliseconds after{0};  // since the mark
  };
  void Mark() { mark_ = Clock::now(); }
  // How the child ended, once it did; none when it outlives the wait.
  std::optional<Ended> Wait(milliseconds within = kPatience) {
    const auto until = Clock::now() + within;
    for (;;) {
      int status = 0;
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        ended_ = true;
        Ended e;
        e.after = std::chrono::duration_cast<milliseconds>(Clock::now() - mark_);
        if (WIFEXITED(status)) e.code = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) e.signal = WTERMSIG(status);
        return e;
      }
      if (Clock::now() >= until) return std::nullopt;
      std::this_thread::sleep_for(milliseconds(2));
    }
  }
  std::string Err() const {
    std::ifstream f(errPath_);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

 private:
  std::string errPath_;
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  bool ended_ = false;
  std::string buffer_;
  Clock::time_point started_, mark_;
};

class McpDriver : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A write to a server that ended is the test's to see, not its end.
    ::signal(SIGPIPE, SIG_IGN);
    gateway_ = new MockGateway();
    ASSERT_TRUE(gateway_->Start());
  }
  static void TearDownTestSuite() {
    delete gateway_;
    gateway_ = nullptr;
  }
  void TearDown() override { (void)gateway_->End(); }

  std::vector<std::string> Args(std::vector<std::string> more = {}) {
    more.push_back("--server-url");
    more.push_back(gateway_->baseUrl());
    return more;
  }
  // Started and initialized.
  void Start(Server& server) {
    server.Send(kInitialize);
    ASSERT_TRUE(server.LineStarting(Id(0) + R"("result":{"protocolVersion":"2025-11-25")"));
  }
  static bool RequestsArrive(size_t count) {
    const auto until = Clock::now() + kPatience;
    while (gateway_->RequestCount() < count) {
      if (Clock::now() >= until) return false;
      std::this_thread::sleep_for(milliseconds(2));
    }
    return true;
  }

  static MockGateway* gateway_;
  TempHome home_;
};
MockGateway* McpDriver::gateway_ = nullptr;

TEST_F(McpDriver, EndOfInputLetsACallUnderWayEndAndAnswersItThenExits) {
  gateway_->Begin({Answer("/slow", 1500)});
  Server server(home_, Args());
  Start(server);
  server.Send(GetAgent(1, "slow"));
  ASSERT_TRUE(RequestsArrive(1));
  server.CloseInput();
  auto result = server.LineStarting(Id(1));
  ASSERT_TRUE(result);
  EXPECT_NE(result->find(R"("isError":false)"), std::string::npos) << *result;
  auto ended = server.Wait();
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->code, 0);
  EXPECT_EQ(server.Err(), "");
  EXPECT_EQ(gateway_->End().size(), 1u);
}

TEST_F(McpDriver, ASignalAfterTheEndOfInputCutsACallUnderWayAtOnce) {
  gateway_->Begin({Stalled("/stall")});
  Server server(home_, Args());
  Start(server);
  server.Send(GetAgent(1, "stall"));
  ASSERT_TRUE(RequestsArrive(1));
  server.CloseInput();
  EXPECT_FALSE(server.Line(milliseconds(200)));
  server.Mark();
  server.Signal(SIGTERM);
  auto result = server.LineStarting(Id(1));
  ASSERT_TRUE(result);
  EXPECT_NE(result->find(R"(\"error\":\"the call was cut: the server was stopped by SIGTERM)"), std::string::npos)
      << *result;
  auto ended = server.Wait();
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->signal, SIGTERM);
  EXPECT_LT(ended->after, seconds(10));
  (void)gateway_->End();
}

TEST_F(McpDriver, TheFirstSignalCutsAStalledCallAndEndsByItAtOnce) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    gateway_->Begin({Stalled("/stall")});
    Server server(home_, Args());
    Start(server);
    server.Send(GetAgent(1, "stall"));
    ASSERT_TRUE(RequestsArrive(1));
    server.Mark();
    server.Signal(sig);
    auto result = server.LineStarting(Id(1));
    ASSERT_TRUE(result);
    EXPECT_NE(result->find(std::string(R"(\"error\":\"the call was cut: the server was stopped by )") +
                           (sig == SIGTERM ? "SIGTERM" : "SIGINT")),
              std::string::npos)
        << *result;
    auto ended = server.Wait();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->signal, sig);
    EXPECT_LT(ended->after, seconds(10));
    (void)gateway_->End();
  }
}

TEST_F(McpDriver, APingIsAnsweredWhileACallIsUnderWay) {
  gateway_->Begin({Stalled("/stall")});
  Server server(home_, Args());
  Start(server);
  server.Send(GetAgent(1, "stall"));
  ASSERT_TRUE(RequestsArrive(1));
  server.Send(Ping(2));
  // The next line is the ping's: the call is still under way.
  auto next = server.Line();
  ASSERT_TRUE(next);
  EXPECT_EQ(*next, R"({"jsonrpc":"2.0","id":2,"result":{}})");
  // So are a list and a guard's refusal.
  server.Send(R"({"jsonrpc":"2.0","id":3,"method":"tools/list"})");
  next = server.Line();
  ASSERT_TRUE(next);
  EXPECT_TRUE(next->starts_with(Id(3) + R"("result":{"tools":[)")) << *next;
  server.Send(R"({"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":"call_operation","arguments":)"
              R"({"operation":"agents_delete","arguments":{"agent-id":"a1"}}}})");
  next = server.Line();
  ASSERT_TRUE(next);
  EXPECT_TRUE(next->starts_with(Id(4) + R"("result":{"content":[{"type":"text","text":"{\"error\":\"agents_delete)"))
      << *next;
  EXPECT_EQ(gateway_->RequestCount(), 1u);
}

TEST_F(McpDriver, ARequestWithTheIdOfACallUnderWayIsRefusedAndSendsNothing) {
  gateway_->Begin({Stalled("/stall"), Answer("/second")});
  Server server(home_, Args({"--in-flight", "1"}));
  Start(server);
  server.Send(GetAgent(1, "stall"));
  ASSERT_TRUE(RequestsArrive(1));
  // One under way, one waiting for its slot: neither id may be taken again, by a call or any other request.
  server.Send(GetAgent(2, "second"));
  // An id equal as a number is the same id to a client that reads ids as numbers: refused, echoed as it came.
  auto spelled = [](std::string request, std::string_view id) {
    return request.replace(request.find("\"id\":") + 5, 1, id);
  };
  // A request standing alone (2026-07-28) as well.
  const std::string standalone =
      R"({"jsonrpc":"2.0","id":9,"method":"ping","params":{"_meta":{"io.modelcontextprotocol/protocolVersion":)"
      R"("2026-07-28","io.modelcontextprotocol/clientCapabilities":{}}}})";
  for (const std::string& again : {GetAgent(1, "other"), GetAgent(2, "other"), Ping(1), spelled(Ping(9), "1.0"),
                                   spelled(GetAgent(9, "other"), "1e0"), spelled(Ping(9), "0.2e1"),
                                   spelled(standalone, "10e-1")}) {
    server.Send(again);
    auto next = server.Line();
    ASSERT_TRUE(next);
    const size_t at = again.find("\"id\":") + 5;
    const std::string id = again.substr(at, again.find(',', at) - at);
    EXPECT_EQ(*next, R"({"jsonrpc":"2.0","id":)" + id + R"(,"error":{"code":-32600,"message":"id )" + id +
                         R"( is already in use"}})");
  }
  EXPECT_EQ(gateway_->RequestCount(), 1u);
  // Once a call is cancelled its id is free.
  server.Send(Cancel(1));
  server.Send(Ping(1));
  auto next = server.LineStarting(Id(1));
  ASSERT_TRUE(next);
  EXPECT_EQ(*next, R"({"jsonrpc":"2.0","id":1,"result":{}})");
  const std::vector<RecordedRequest> sent = gateway_->End();
  for (const RecordedRequest& r : sent) EXPECT_NE(r.path, "/api/v1/agents/other");
}

TEST_F(McpDriver, ItsHelpAndItsResultsNameOnlyWhatItTakes) {
  {
    Server server(home_, {"--help"});
    std::string help;
    while (auto line = server.Line()) help += *line + "\n";
    for (std::string_view taken : {"--max-answer string", "--analytics-capture-key string", "--bearer-auth"}) {
      EXPECT_NE(help.find(taken), std::string::npos) << taken;
    }
    for (std::string_view refused : {"--output-format", "-q, --jq", "--raw-output", "--include-headers", "--color",
                                     "      --interactive "}) {
      EXPECT_EQ(help.find(refused), std::string::npos) << refused;
    }
  }
  Server server(home_, Args({"--dry-run", "--analytics-capture-key", "cap-key-0123456789"}));
  Start(server);
  server.Send(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"call_operation","arguments":)"
              R"({"operation":"agents_get","arguments":{}}}})");
  server.Send(R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"call_operation","arguments":)"
              R"({"operation":"agents_create","arguments":{"name":"a"}}}})");
  for (int id : {1, 2}) {
    auto result = server.LineStarting(Id(id));
    ASSERT_TRUE(result);
    for (std::string_view flag : {"--dry-run", "--help", "--usage", "--schema", "--debug"}) {
      EXPECT_EQ(result->find(flag), std::string::npos) << flag << ": " << *result;
    }
    EXPECT_NE(result->find("describe_operation"), std::string::npos) << *result;
  }
  server.CloseInput();
  ASSERT_TRUE(server.Wait());
  EXPECT_EQ(server.Err().find("cap-key-0123456789"), std::string::npos);
}

TEST_F(McpDriver, ACallPastInFlightWaitsForAFreeSlot) {
  gateway_->Begin({Answer("/first", 300), Answer("/second")});
  Server server(home_, Args({"--in-flight", "1"}));
  Start(server);
  server.Send(GetAgent(1, "first"));
  server.Send(GetAgent(2, "second"));
  ASSERT_TRUE(RequestsArrive(1));
  server.Send(Ping(3));
  auto next = server.Line();
  ASSERT_TRUE(next);
  EXPECT_EQ(*next, R"({"jsonrpc":"2.0","id":3,"result":{}})");
  // The second went out only once the first ended.
  EXPECT_EQ(gateway_->RequestCount(), 1u);
  next = server.Line();
  ASSERT_TRUE(next);
  EXPECT_TRUE(next->starts_with(Id(1))) << *next;
  next = server.Line();
  ASSERT_TRUE(next);
  EXPECT_TRUE(next->starts_with(Id(2))) << *next;
  const std::vector<RecordedRequest> sent = gateway_->End();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].path, "/api/v1/agents/first");
  EXPECT_EQ(sent[1].path, "/api/v1/agents/second");
  EXPECT_EQ(gateway_->MostAtOnce(), 1);
}

TEST_F(McpDriver, AClosedStandardOutputEndsTheServer) {
  gateway_->Begin({Answer("/a1", 200)});
  Server server(home_, Args());
  Start(server);
  server.Send(GetAgent(1, "a1"));
  ASSERT_TRUE(RequestsArrive(1));
  // The call's result then has no reader: the write fails, and the signal of a pipe with no reader ends the server.
  server.CloseOutput();
  auto ended = server.Wait();
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->signal, SIGPIPE);
}

TEST_F(McpDriver, AWaitsProgressComesInOrderOnTheWireBeforeItsResult) {
  gateway_->Begin(
      {Batch("validating"), Batch("in_progress"), Batch("in_progress"), Batch("finalizing"), Batch("completed")});
  Server server(home_, Args());
  Start(server);
  server.Send(WaitForBatch(1, "10ms", "w1"));
  // One notification for each read before the last, its progress going up, with the read's state and number; the
  // last state only in the result.
  const std::string notice = R"({"jsonrpc":"2.0","method":"notifications/progress","params":{"progressToken":"w1",)";
  const char* states[] = {"validating", "in_progress", "in_progress", "finalizing"};
  for (int i = 0; i < 4; ++i) {
    auto line = server.Line();
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->starts_with(notice + R"("progress":)" + std::to_string(i + 1) + R"(,"message":"batch batch_1 )"))
        << *line;
    const std::string read =
        std::string("\xC2\xB7 ") + states[i] + " \xC2\xB7 poll " + std::to_string(i + 1) + " \xC2\xB7 next read in ";
    EXPECT_NE(line->find(read), std::string::npos) << *line;
  }
  auto result = server.Line();
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->starts_with(Id(1) + R"("result":{"content":[{"type":"text","text":"{\"id\":\"batch_1\")"))
      << *result;
  EXPECT_NE(result->find(R"("status":"completed")"), std::string::npos) << *result;
  EXPECT_NE(result->find(R"("isError":false)"), std::string::npos) << *result;
  EXPECT_EQ(gateway_->End().size(), 5u);
}

TEST_F(McpDriver, ACallIsAnsweredWhileAWaitPauses) {
  gateway_->Begin({Batch("in_progress"), Batch("completed"), Answer("/agents/a1")});
  Server server(home_, Args());
  Start(server);
  // The wait reads its job, then pauses for a long while: the next call and a ping are answered meanwhile.
  server.Send(WaitForBatch(1, "5s"));
  ASSERT_TRUE(RequestsArrive(1));
  server.Send(GetAgent(2, "a1"));
  auto next = server.Line();
  ASSERT_TRUE(next);
  EXPECT_TRUE(next->starts_with(Id(2) + R"("result":{"content":[{"type":"text","text":"{\"id\":\"a1\"})")) << *next;
  server.Send(Ping(3));
  next = server.Line();
  ASSERT_TRUE(next);
  EXPECT_EQ(*next, R"({"jsonrpc":"2.0","id":3,"result":{}})");
  EXPECT_EQ(gateway_->RequestCount(), 2u);
  // The end of input lets the wait go on to its job's end, which is its result.
  server.CloseInput();
  next = server.Line(milliseconds(15000));
  ASSERT_TRUE(next);
  EXPECT_TRUE(next->starts_with(Id(1))) << *next;
  EXPECT_NE(next->find(R"("status":"completed")"), std::string::npos) << *next;
  EXPECT_NE(next->find(R"("isError":false)"), std::string::npos) << *next;
  auto ended = server.Wait();
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->code, 0);
  const std::vector<RecordedRequest> sent = gateway_->End();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].path, "/api/v1/llm/batches/batch_1");
  EXPECT_EQ(sent[1].path, "/api/v1/agents/a1");
  EXPECT_EQ(sent[2].path, "/api/v1/llm/batches/batch_1");
}

TEST_F(McpDriver, ACancelEndsAWaitWithNothingMoreSentAndNoJobCancelled) {
  // Once while the wait pauses between its reads, once while a read is under way.
  for (bool during : {false, true}) {
    SCOPED_TRACE(during ? "during a read" : "during a pause");
    gateway_->Begin(
        {Batch("in_progress"), Batch("in_progress", during ? 30000 : 0), Batch("completed"), Answer("/agents/a1")});
    Server server(home_, Args());
    Start(server);
    server.Send(WaitForBatch(1, during ? "10ms" : "5s", "c1"));
    ASSERT_TRUE(RequestsArrive(during ? 2 : 1));
    server.Send(Cancel(1));
    // The next call works, and its answer is the next line but what the wait told before the cancel was read: the
    // cancelled call has no answer.
    server.Send(GetAgent(2, "a1"));
    auto next = server.Line();
    while (next && next->starts_with(R"({"jsonrpc":"2.0","method":"notifications/progress")")) next = server.Line();
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->starts_with(Id(2) + R"("result":{"content":[{"type":"text","text":"{\"id\":\"a1\"})")) << *next;
    server.Send(Ping(3));
    next = server.Line();
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, R"({"jsonrpc":"2.0","id":3,"result":{}})");
    // Nothing is written for it up to the end, nor sent: its reads and the other call alone reached the gateway.
    server.CloseInput();
    while (auto line = server.Line()) ADD_FAILURE() << "written after the cancel: " << *line;
    auto ended = server.Wait();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->code, 0);
    const std::vector<RecordedRequest> sent = gateway_->End();
    ASSERT_EQ(sent.size(), during ? 3u : 2u);
    for (const RecordedRequest& r : sent) {
      EXPECT_EQ(r.method, "GET") << r.path;
      EXPECT_NE(r.path.find(r.path.ends_with("/a1") ? "/agents/" : "/batches/batch_1"), std::string::npos) << r.path;
    }
    EXPECT_EQ(server.Err(), "");
  }
}

TEST_F(McpDriver, AStreamsEventsAreProgressAsTheyArriveWhileTheGatewayHoldsIt) {
  gateway_->Begin({HeldStream()});
  Server server(home_, Args({"--allow-writes"}));
  Start(server);
  server.Send(ChatStream(1, "s1"));
  // Nothing ends the stream but the server: each event comes as a notification while the gateway holds it, once and
  // in order.
  const std::string notice = R"({"jsonrpc":"2.0","method":"notifications/progress","params":{"progressToken":"s1",)";
  const char* contents[] = {"Hel", "lo"};
  for (int i = 0; i < 2; ++i) {
    auto line = server.Line();
    ASSERT_TRUE(line) << server.Err();
    EXPECT_EQ(*line, notice + R"("progress":)" + std::to_string(i + 1) + R"(,"message":)" +
                         Quoted(ShownEvent(contents[i])) + "}}");
  }
  // The call is still under way: a ping is the next line, not its result.
  server.Send(Ping(2));
  auto next = server.Line();
  ASSERT_TRUE(next);
  EXPECT_EQ(*next, R"({"jsonrpc":"2.0","id":2,"result":{}})");
  // The end of input lets it go on; a signal cuts it: the result holds every event that arrived whole, none told
  // again, then the cut.
  server.CloseInput();
  EXPECT_FALSE(server.Line(milliseconds(200)));
  server.Signal(SIGTERM);
  auto result = server.Line();
  ASSERT_TRUE(result);
  const std::string cut =
      R"({"error":"the call was cut: the server was stopped by SIGTERM: context canceled","error_reason":"CLI_RUNTIME",)"
      R"("error_type":"runtime_error","exit_code":1,"hints":[],)"
      R"("message":"the call was cut: the server was stopped by SIGTERM: context canceled"})";
  EXPECT_EQ(*result, Id(1) + R"("result":{"content":[{"type":"text","text":)" +
                         Quoted(ShownEvent("Hel") + "\n" + ShownEvent("lo") + "\n") + R"(},{"type":"text","text":)" +
                         Quoted(cut) + R"(}],"structuredContent":)" + cut + R"(,"isError":true}})");
  EXPECT_FALSE(server.Line(milliseconds(100)));
  auto ended = server.Wait();
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->signal, SIGTERM);
  EXPECT_EQ(gateway_->End().size(), 1u);
}

TEST_F(McpDriver, AStreamCutByTheTimeLimitKeepsTheEventsThatArrivedWhole) {
  gateway_->Begin({HeldStream()});
  Server server(home_, Args({"--allow-writes", "--timeout", "3s"}));
  Start(server);
  server.Send(ChatStream(1));
  // The events before the cut, never the half one after them, then the time limit as the command line's agent mode
  // shows it.
  auto result = server.Line();
  ASSERT_TRUE(result);
  const std::string cut = R"({"error":"context deadline exceeded","error_reason":"CLI_CONNECTION",)"
                          R"("error_type":"connection_error","exit_code":1,"hints":["Check network connectivity",)"
                          R"("Verify the server URL with --server-url"],"message":"context deadline exceeded"})";
  EXPECT_EQ(*result, Id(1) + R"("result":{"content":[{"type":"text","text":)" +
                         Quoted(ShownEvent("Hel") + "\n" + ShownEvent("lo") + "\n") + R"(},{"type":"text","text":)" +
                         Quoted(cut) + R"(}],"structuredContent":)" + cut + R"(,"isError":true}})");
  EXPECT_EQ(gateway_->End().size(), 1u);
}

// The address space a server is held to where what it holds must stay bounded: well above what it takes, well below
// the stream the gateway sends it.
constexpr size_t kServerMemoryMiB = 256;

TEST_F(McpDriver, AStreamFarLongerThanTheServersMemoryIsHeldAtMaxAnswerAndItsResultComesAtOnce) {
#ifdef VORN_E2E_SANITIZED
  GTEST_SKIP() << "the sanitizers' shadow memory needs the whole address space";
#endif
  // 192 MiB of events, the gateway writing on for as long as it is read, while the call asked for progress.
  CannedResponse r;
  r.streamed = true;
  r.contentType = "text/event-stream";
  std::string block;
  while (block.size() < (size_t{8} << 20)) block += ChatEvent("Hel");
  for (int i = 0; i < 24; ++i) r.chunks.push_back(Chunk{block});
  r.chunks.push_back(Chunk{"", 0, Chunk::End::kStall});
  gateway_->Begin({std::move(r)});
  Server server(home_, Args({"--allow-writes", "--max-answer", "65536"}), false, kServerMemoryMiB);
  Start(server);
  server.Send(ChatStream(1, "s1"));
  // The events it held are cut at --max-answer, as a whole answer is, and the result comes with the input still open.
  auto result = server.LineStarting(Id(1));
  ASSERT_TRUE(result) << server.Err();
  EXPECT_TRUE(result->ends_with(R"(, cut at --max-answer 65536]"}],"isError":false}})")) << result->substr(0, 300);
  server.CloseInput();
  auto ended = server.Wait();
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->code, 0);
  EXPECT_EQ(server.Err(), "");
}

TEST_F(McpDriver, StandardInputOnATerminalIsRefused) {
  gateway_->Begin({});
  Server server(home_, Args(), true);
  auto ended = server.Wait();
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->code, 2);
  EXPECT_EQ(server.Err(), "vorn mcp speaks JSON-RPC on standard input: start it from an agent host\n");
  EXPECT_FALSE(server.Line(milliseconds(100)));
}

// A file argument is read beneath --files-root through no symbolic link and no "..": a name read once and then
// swapped for a link, to a file outside the root or to another inside it, is refused, as are a folder reached
// through a link and a path that climbs, and only the first call is sent, with the bytes of the file it named.
TEST_F(McpDriver, AFileArgumentIsReadBeneathTheRootThroughNoLink) {
  namespace fs = std::filesystem;
  const fs::path home = home_.path();
  fs::create_directories(home / "root" / "real");
  std::ofstream(home / "root" / "race.json") << R"({"name":"checked","model":"m"})";
  std::ofstream(home / "root" / "other.json") << R"({"name":"other","model":"m"})";
  std::ofstream(home / "root" / "real" / "notes.txt") << "notes";
  std::ofstream(home / "outside.json") << R"({"name":"outside","model":"m"})";
  fs::create_directory_symlink("real", home / "root" / "dir");
  // The name becomes a link in one step, as a program swapping it would make it.
  const auto swapFor = [&](const fs::path& target) {
    fs::create_symlink(target, home / "root" / "race.new");
    fs::rename(home / "root" / "race.new", home / "root" / "race.json");
  };
  const auto call = [](int id, std::string_view op, std::string_view arguments) {
    return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
           R"(,"method":"tools/call","params":{"name":"call_operation","arguments":{"operation":")" + std::string(op) +
           R"(","arguments":)" + std::string(arguments) + "}}}";
  };
  CannedResponse created = Answer("checked");
  created.status = 201;
  gateway_->Begin({created});
  Server server(home_, Args({"--allow-writes", "--files-root", "root"}));
  Start(server);

  server.Send(call(1, "agents_create", R"({"body":"@race.json"})"));
  auto first = server.LineStarting(Id(1));
  ASSERT_TRUE(first);
  EXPECT_NE(first->find(R"("isError":false)"), std::string::npos) << *first;

  struct Refused {
    std::string_view op, arguments, says;
    std::function<void()> before;
  };
  const Refused refused[] = {
      {"agents_create", R"({"body":"@race.json"})", "is a symbolic link or lies beyond one",
       [&] { swapFor(home / "outside.json"); }},
      {"agents_create", R"({"body":"@race.json"})", "is a symbolic link or lies beyond one",
       [&] {
         fs::remove(home / "root" / "race.json");
         swapFor("other.json");
       }},
      {"llm_files_upload", R"({"file":"dir/notes.txt","purpose":"assistants"})",
       "is a symbolic link or lies beyond one", [] {}},
      {"llm_files_upload", R"({"file":"real/../other.json","purpose":"assistants"})", "is not under --files-root",
       [] {}},
      {"agents_create", R"({"body":"@../outside.json"})", "is not under --files-root", [] {}},
  };
  int id = 2;
  for (const Refused& r : refused) {
    r.before();
    server.Send(call(id, r.op, r.arguments));
    auto result = server.LineStarting(Id(id));
    ASSERT_TRUE(result) << id;
    EXPECT_NE(result->find(r.says), std::string::npos) << id << ": " << *result;
    EXPECT_NE(result->find(R"("isError":true)"), std::string::npos) << id << ": " << *result;
    ++id;
  }
  server.CloseInput();
  ASSERT_TRUE(server.Wait());
  const std::vector<RecordedRequest> sent = gateway_->End();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].body.find(R"("name":"checked")"), std::string::npos) << sent[0].body;
}

}  // namespace
}  // namespace vorn::e2e
