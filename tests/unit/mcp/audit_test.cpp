// The audit log's lines: a member that does not apply left out, every text cut at 200 bytes on a character's boundary,
// hostile values (line ends, NUL, invalid UTF-8) kept inside one line of valid JSON, no secret of the server's nor the
// request's own credential in any member; and the file: made 0600, appended to, opened again after a rotation.
#include "mcp/audit.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "json/json.h"
#include "mcp/tool_result.h"

namespace vorn::mcp {
namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;

constexpr std::string_view kAuditReplica = "web-3:8765";
const system_clock::time_point kAuditAt = system_clock::time_point(milliseconds(1767225600123));  // 2026-01-01

AuditEntry FullAuditEntry() {
  AuditEntry e;
  e.time = kAuditAt;
  e.caller = "ops";
  e.clientName = "agent-host";
  e.clientVersion = "2.1.0";
  e.traceparent = "00-4bf92f3577b34da6a3ce929d0e0e4736-00f067aa0ba902b7-01";
  e.method = "tools/call";
  e.tool = "llm_batches_create";
  e.operation = "createBatch";
  e.kind = "write";
  e.guard = GuardDecision::kAllowed;
  e.status = 201;
  e.requestId = "req-77";
  e.job = {{"batch-id", "batch_1"}};
  e.ms = 42;
  e.bytes = 512;
  e.http = 200;
  e.outcome = AuditOutcome::kAnswered;
  return e;
}

// The line parsed back; fails the test when it is not one line of one JSON object.
json::Document LineParsed(const std::string& line) {
  EXPECT_FALSE(line.empty());
  EXPECT_EQ(line.back(), '\n');
  EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
  auto doc = json::Document::Parse(std::string_view(line).substr(0, line.size() - 1));
  EXPECT_TRUE(doc) << line;
  if (!doc) return *json::Document::Parse("{}");
  EXPECT_EQ(doc->root().type, json::Type::Object) << line;
  return std::move(*doc);
}

std::vector<std::string> LineKeys(const json::Document& doc) {
  std::vector<std::string> keys;
  for (const json::Member& m : doc.root().members()) keys.emplace_back(m.key);
  return keys;
}

std::string LineStringAt(const json::Document& doc, std::string_view key) {
  const json::Node* n = doc.root().Find(key);
  return n != nullptr && n->type == json::Type::String ? std::string(n->str()) : std::string("<none>");
}

TEST(AuditLine, HoldsEveryMemberInItsOrderAndLeavesOutWhatDoesNotApply) {
  EXPECT_EQ(AuditLine(FullAuditEntry(), kAuditReplica, Redaction()),
            R"({"time":"2026-01-01T00:00:00.123Z","replica":"web-3:8765","caller":"ops",)"
            R"("client":{"name":"agent-host","version":"2.1.0"},)"
            R"("traceparent":"00-4bf92f3577b34da6a3ce929d0e0e4736-00f067aa0ba902b7-01","method":"tools/call",)"
            R"("tool":"llm_batches_create","operation":"createBatch","kind":"write","guard":"allowed",)"
            R"("status":201,"request_id":"req-77","job":{"batch-id":"batch_1"},"ms":42,"bytes":512,"http":200,)"
            R"("outcome":"answered"})"
            "\n");
  // Three digits of milliseconds always, so that times sort as their text does.
  AuditEntry round;
  round.time = system_clock::time_point(milliseconds(1767225600100));
  EXPECT_EQ(LineStringAt(LineParsed(AuditLine(round, kAuditReplica, Redaction())), "time"), "2026-01-01T00:00:00.100Z");
  // A request refused at the gate: no caller known, no body read, nothing of a call.
  AuditEntry refused;
  refused.time = kAuditAt;
  refused.method = "tools/call";
  refused.ms = 0;
  refused.bytes = 60;
  refused.http = 401;
  refused.outcome = AuditOutcome::kRefused;
  EXPECT_EQ(LineKeys(LineParsed(AuditLine(refused, kAuditReplica, Redaction()))),
            (std::vector<std::string>{"time", "replica", "method", "ms", "bytes", "http", "outcome"}));
  // A client that names itself without a version.
  AuditEntry named;
  named.clientName = "x";
  EXPECT_NE(AuditLine(named, kAuditReplica, Redaction()).find(R"("client":{"name":"x"})"), std::string::npos);
  // An empty value sent is a value: the header as sent.
  AuditEntry empty;
  empty.traceparent = "";
  EXPECT_NE(AuditLine(empty, kAuditReplica, Redaction()).find(R"("traceparent":"")"), std::string::npos);
}

TEST(AuditLine, NamesEachDecisionAndOutcome) {
  const std::pair<GuardDecision, std::string_view> kDecisions[] = {{GuardDecision::kAllowed, "allowed"},
                                                                   {GuardDecision::kRefused, "refused"},
                                                                   {GuardDecision::kAsked, "asked"},
                                                                   {GuardDecision::kConfirmed, "confirmed"},
                                                                   {GuardDecision::kDeclined, "declined"}};
  for (const auto& [decision, name] : kDecisions) {
    AuditEntry e;
    e.guard = decision;
    EXPECT_EQ(LineStringAt(LineParsed(AuditLine(e, kAuditReplica, Redaction())), "guard"), name);
  }
  const std::pair<AuditOutcome, std::string_view> kOutcomes[] = {{AuditOutcome::kAnswered, "answered"},
                                                                 {AuditOutcome::kRefused, "refused"},
                                                                 {AuditOutcome::kFailed, "failed"},
                                                                 {AuditOutcome::kCancelled, "cancelled"}};
  for (const auto& [outcome, name] : kOutcomes) {
    AuditEntry e;
    e.outcome = outcome;
    EXPECT_EQ(LineStringAt(LineParsed(AuditLine(e, kAuditReplica, Redaction())), "outcome"), name);
  }
}

TEST(AuditLine, CutsEachTextAt200BytesOnACharactersBoundary) {
  struct Case {
    std::string value;
    std::string kept;
  };
  const std::string a199(199, 'a'), a200(200, 'a');
  const std::vector<Case> kCases = {
      {a200, a200},
      {a200 + "b", a200},
      {std::string(5000, 'x'), std::string(200, 'x')},
      // A character of two bytes across the cut goes whole; one of four likewise.
      {a199 + "\xc3\xa9" + "z", a199},
      {std::string(198, 'a') + "\xf0\x9f\x98\x80", std::string(198, 'a')},
      {a200 + "\xc3\xa9", a200},
  };
  for (const Case& c : kCases) {
    AuditEntry e;
    e.tool = c.value;
    const json::Document doc = LineParsed(AuditLine(e, kAuditReplica, Redaction()));
    EXPECT_EQ(LineStringAt(doc, "tool"), c.kept) << c.value.size();
  }
  // Bytes that are no character's are cut where the limit falls, and each is written as U+FFFD.
  AuditEntry e;
  e.traceparent = std::string(300, '\x80');
  const json::Document doc = LineParsed(AuditLine(e, kAuditReplica, Redaction()));
  std::string replaced;
  for (int i = 0; i < 200; ++i) replaced += "\xef\xbf\xbd";
  EXPECT_EQ(LineStringAt(doc, "traceparent"), replaced);
  // The job's ids and the gateway's request id are cut too.
  AuditEntry gateway;
  gateway.requestId = std::string(400, 'r');
  gateway.job = {{"batch-id", std::string(400, 'b')}};
  const json::Document cut = LineParsed(AuditLine(gateway, kAuditReplica, Redaction()));
  EXPECT_EQ(LineStringAt(cut, "request_id").size(), 200u);
  EXPECT_EQ(std::string(cut.root().Find("job")->Find("batch-id")->str()).size(), 200u);
}

TEST(AuditLine, KeepsHostileValuesInsideOneLineOfValidJson) {
  const std::string kHostile[] = {
      std::string("00-a\r\n{\"forged\":\"line\"}\n-01"),
      std::string("nul\0byte", 8),
      "tab\there \"quoted\" back\\slash",
      "\xff\xfe invalid \xc3",
      "sep\xe2\x80\xa8"
      "arator\xe2\x80\xa9",
      "\x1b[31mred\x1b[0m",
  };
  for (const std::string& value : kHostile) {
    AuditEntry e;
    e.traceparent = value;
    e.method = value;
    e.tool = value;
    e.clientName = value;
    e.clientVersion = value;
    e.caller = value;
    const std::string line = AuditLine(e, kAuditReplica, Redaction());
    const json::Document doc = LineParsed(line);
    // Nothing but printable ASCII and valid UTF-8 between the braces: no control byte reaches a terminal or a reader.
    for (char c : line.substr(0, line.size() - 1)) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << line;
    EXPECT_EQ(LineKeys(doc),
              (std::vector<std::string>{"time", "replica", "caller", "client", "traceparent", "method", "tool"}));
    if (value.find('\xff') == std::string::npos && value.find('\xc3') == std::string::npos) {
      EXPECT_EQ(LineStringAt(doc, "traceparent"), value);
    }
  }
}

TEST(AuditLine, HoldsNoSecretOfTheServersNorTheRequestsOwnCredential) {
  const std::string server = "sk-gateway-Q7h3Zt9xx", own = "vmcp_ops_0123456789abcdef";
  const Redaction masked({server});
  const Redaction also({own});
  AuditEntry e = FullAuditEntry();
  e.traceparent = "00-" + own + "-01";
  e.requestId = "req " + server;
  e.tool = "call " + own;
  // A secret whose bytes go on past the cut is masked before the cut, so that none of its start is kept.
  e.method = std::string(190, 'm') + server;
  e.job = {{"batch-id", "id-" + server}};
  // Spelt as a JSON escape or a percent escape, it is the same secret.
  e.clientName = "c\\u0073k-gateway-Q7h3Zt9xx";
  e.clientVersion = "v%73k-gateway-Q7h3Zt9xx";
  const std::string line = AuditLine(e, kAuditReplica, masked, &also);
  LineParsed(line);
  // No eight bytes of either in a row, wherever they stand in it.
  for (const std::string& secret : {server, own}) {
    for (size_t at = 0; at + 8 <= secret.size(); ++at) {
      EXPECT_EQ(line.find(secret.substr(at, 8)), std::string::npos) << secret.substr(at, 8) << "\n" << line;
    }
  }
  EXPECT_NE(line.find("[REDACTED]"), std::string::npos);
}

TEST(AuditLine, TakesTheCredentialOfAnAuthorizationHeader) {
  const std::pair<std::string_view, std::string_view> kCases[] = {
      {"Bearer vmcp_a_123", "vmcp_a_123"},
      {"  bearer\tvmcp_a_123  ", "vmcp_a_123"},
      {"vmcp_a_123", "vmcp_a_123"},
      {"Basic dXNlcjpwYXNz", "dXNlcjpwYXNz"},
      {"", ""},
  };
  for (const auto& [header, credential] : kCases) EXPECT_EQ(AuthorizationCredential(header), credential) << header;
}

TEST(AuditLine, NamesTheReplicaByHostAndPort) {
  const std::string name = ReplicaName(8765);
  EXPECT_TRUE(name.ends_with(":8765")) << name;
  EXPECT_GT(name.size(), 5u);
}

TEST(AuditLine, ToldAnErrorResultFromAnAnswer) {
  EXPECT_TRUE(IsErrorResult(TextResult("refused", true)));
  EXPECT_FALSE(IsErrorResult(TextResult("ok", false)));
  // Text that spells the member is no error: only the result's own last member says so.
  EXPECT_FALSE(IsErrorResult(TextResult(R"({"isError":true})", false, R"({"isError":true})")));
}

class AuditFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/vorn-audit-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    dir_ = dir;
    path_ = dir_ + "/audit.log";
  }
  void TearDown() override {
    for (const std::string& p : {path_, path_ + ".1"}) ::unlink(p.c_str());
    ::rmdir(dir_.c_str());
  }
  std::vector<std::string> Lines(const std::string& path) const {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  static AuditEntry WithTool(std::string tool) {
    AuditEntry e;
    e.tool = std::move(tool);
    return e;
  }
  std::string dir_, path_;
};

TEST_F(AuditFile, IsMadeForItsOwnerAloneAndAppendedTo) {
  const mode_t before = ::umask(0);
  auto log = AuditLog::Open(path_, Redaction());
  ::umask(before);
  ASSERT_TRUE(log) << log.error().Text();
  (*log)->NameReplica(std::string(kAuditReplica));
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  (*log)->Write(WithTool("first"));
  // A second log on the same file, as a replica sharing it has: each line whole, after the ones before.
  auto other = AuditLog::Open(path_, Redaction());
  ASSERT_TRUE(other);
  (*other)->NameReplica("web-4:8765");
  (*other)->Write(WithTool("second"));
  (*log)->Write(WithTool("third"));
  const std::vector<std::string> lines = Lines(path_);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find(R"("tool":"first")"), std::string::npos);
  EXPECT_NE(lines[1].find(R"("replica":"web-4:8765","tool":"second")"), std::string::npos);
  EXPECT_NE(lines[2].find(R"("tool":"third")"), std::string::npos);
}

TEST_F(AuditFile, FollowsARotationOnceOpenedAgain) {
  auto log = AuditLog::Open(path_, Redaction());
  ASSERT_TRUE(log);
  (*log)->Write(WithTool("before"));
  ASSERT_EQ(::rename(path_.c_str(), (path_ + ".1").c_str()), 0);
  // Until it is opened again, its lines go on to the file moved away.
  (*log)->Write(WithTool("moved"));
  ASSERT_FALSE((*log)->Reopen());
  (*log)->Write(WithTool("after"));
  const std::vector<std::string> old = Lines(path_ + ".1"), fresh = Lines(path_);
  ASSERT_EQ(old.size(), 2u);
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_NE(fresh[0].find(R"("tool":"after")"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0077, 0u);
}

TEST_F(AuditFile, IsRefusedWhenItCannotBeOpenedAndKeptWhenItCannotBeOpenedAgain) {
  auto refused = AuditLog::Open(dir_ + "/missing/audit.log", Redaction());
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().Text().find("cannot be opened"), std::string::npos) << refused.error().Text();
  auto log = AuditLog::Open(path_, Redaction());
  ASSERT_TRUE(log);
  // Its path taken by a folder, the file cannot be opened again: the lines go on to the one open.
  ASSERT_EQ(::rename(path_.c_str(), (path_ + ".1").c_str()), 0);
  ASSERT_EQ(::mkdir(path_.c_str(), 0700), 0);
  const Error err = (*log)->Reopen();
  ::rmdir(path_.c_str());
  ASSERT_TRUE(err);
  EXPECT_NE(err.Text().find("cannot be opened again"), std::string::npos) << err.Text();
  (*log)->Write(WithTool("kept"));
  const std::vector<std::string> lines = Lines(path_ + ".1");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(R"("tool":"kept")"), std::string::npos);
}

}  // namespace
}  // namespace vorn::mcp
