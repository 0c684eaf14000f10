// A waiting task's id: what it carries reads back as it was written, every other text is refused saying why, and the
// arguments it reads its job again with are the get's; the tools that may run as tasks, and the times tasks show; the
// extension of 2026-07-28 as client capabilities declare it, and the task as that revision writes it.
#include "mcp/tasks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/base64.h"
#include "mcp/tools.h"
#include "tool_named.h"

namespace vorn::mcp {
namespace {

std::string IdOf(std::string_view json) { return "w1." + base64::Encode(json, base64::kRawURL); }

TEST(WaitTaskId, ReadsBackWhatItCarries) {
  const WaitTaskKey keys[] = {
      {.tool = "llm_batches_get",
       .job = {{"batch-id", "batch_1"}},
       .createdMs = 1767225600123,
       .nonce = "0123456789abcdef"},
      {.tool = "llm_vector-stores_files_get",
       .job = {{"vector-store-id", "vs 1/ü"}, {"file-id", "file_\"2\""}},
       .waitFor = "completed,failed",
       .waitTimeout = "10m",
       .waitInterval = "250ms",
       .endUser = "user 7",
       .createdMs = 0,
       .nonce = "ffffffffffffffff"},
  };
  for (const WaitTaskKey& key : keys) {
    const std::string id = WaitTaskId(key);
    EXPECT_TRUE(id.starts_with("w1.")) << id;
    EXPECT_EQ(id.find_first_of("+/=\n"), std::string::npos) << id;
    auto read = ReadWaitTaskId(id);
    ASSERT_TRUE(read) << read.error().Text();
    EXPECT_EQ(*read, key);
  }
}

TEST(WaitTaskId, RefusesWhatNoWaitingTaskOfTheServerCarries) {
  struct Case {
    std::string id;
    std::string says;
  };
  const std::string good = R"("tool":"llm_batches_get","job":{"batch-id":"b"},"created":1,"nonce":"0123456789abcdef")";
  const Case cases[] = {
      {"", "no task id this server makes"},
      {"p1.0123456789abcdef", "no task id this server makes"},
      {"w2." + base64::Encode("{" + good + "}", base64::kRawURL), "no task id this server makes"},
      {"w1.***", "no task id this server makes"},
      {"w1." + base64::Encode("{" + good + "}", base64::kURL) + "==", "no task id this server makes"},
      {IdOf("[1]"), "no task id this server makes"},
      {IdOf("{" + good + ",\"extra\":1}"), "member \"extra\" is not one this server writes"},
      {IdOf(R"({"tool":"x","job":{"batch-id":1},"created":1,"nonce":"0123456789abcdef"})"), "ids are not texts"},
      {IdOf(R"({"tool":"x","job":{},"created":1,"nonce":"0123456789abcdef"})"), "member \"job\""},
      {IdOf(R"({"tool":"","job":{"a":"b"},"created":1,"nonce":"0123456789abcdef"})"), "member \"tool\""},
      {IdOf(R"({"tool":"x","job":{"a":"b"},"created":-1,"nonce":"0123456789abcdef"})"), "its time is no time"},
      {IdOf(R"({"tool":"x","job":{"a":"b"},"created":1.5,"nonce":"0123456789abcdef"})"), "member \"created\""},
      {IdOf(R"({"tool":"x","job":{"a":"b"},"created":1,"nonce":"0123456789ABCDEF"})"), "member \"nonce\""},
      {IdOf(R"({"tool":"x","job":{"a":"b"},"created":1,"nonce":"0123"})"), "member \"nonce\""},
      {IdOf(R"({"tool":"x","job":{"a":"b"},"nonce":"0123456789abcdef"})"), "lacks the tool, the job, the time"},
      {IdOf(R"({"tool":"x","created":1,"nonce":"0123456789abcdef"})"), "lacks the tool, the job, the time"},
      {"w1." + std::string(kLongestTaskId, 'A'), "over 4096 bytes"},
  };
  for (const Case& c : cases) {
    auto read = ReadWaitTaskId(c.id);
    ASSERT_FALSE(read) << c.id;
    EXPECT_NE(read.error().Text().find(c.says), std::string::npos) << c.id << ": " << read.error().Text();
  }
}

TEST(WaitTaskId, IsMadeByNowGiveOrTakeTheClocksSkew) {
  constexpr int64_t kNow = 1767225600000;
  const struct {
    int64_t created;
    bool made;
  } cases[] = {
      {0, true},
      {kNow - 1, true},
      {kNow, true},
      {kNow + kTaskClockSkewMs, true},
      {kNow + kTaskClockSkewMs + 1, false},
      {253402300799000, false},  // 9999-12-31T23:59:59Z: later than now
      {INT64_MAX, false},
      {-1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MadeBy({.tool = "t", .job = {{"a", "b"}}, .createdMs = c.created, .nonce = "0123456789abcdef"}, kNow),
              c.made)
        << c.created;
  }
}

TEST(WaitTaskId, ReadsItsJobAgainWithTheGetsArguments) {
  EXPECT_EQ(WaitArgumentsOf({.tool = "llm_batches_get", .job = {{"batch-id", "b_1"}}}),
            R"({"batch-id":"b_1","wait":true})");
  EXPECT_EQ(
      WaitArgumentsOf({.tool = "llm_batches_create",
                       .job = {{"batch-id", "b_1"}},
                       .waitFor = "completed",
                       .waitTimeout = "2m",
                       .waitInterval = "5s",
                       .endUser = "u1"}),
      R"({"batch-id":"b_1","wait-for":"completed","wait-timeout":"2m","wait-interval":"5s","x-on-behalf-of":"u1"})");
}

TEST(ProcessTaskId, IsNoWaitingTasksAndDiffersEachTime) {
  const std::string a = ProcessTaskId(TaskNonce()), b = ProcessTaskId(TaskNonce());
  EXPECT_TRUE(IsProcessTaskId(a));
  EXPECT_NE(a, b);
  EXPECT_EQ(a.size(), 3u + 16u);
  EXPECT_FALSE(ReadWaitTaskId(a));
  EXPECT_FALSE(IsProcessTaskId(WaitTaskId({.tool = "t", .job = {{"a", "b"}}, .nonce = TaskNonce()})));
}

TEST(RunsAsTask, TheToolsThatWaitOrWalk) {
  EXPECT_TRUE(RunsAsTask(*ToolNamed("llm_batches_get")));
  EXPECT_TRUE(RunsAsTask(*ToolNamed("llm_batches_create")));
  EXPECT_TRUE(RunsAsTask(*ToolNamed("llm_batches_list")));
  EXPECT_FALSE(RunsAsTask(*ToolNamed("agents_get")));
  const Tool* get = WaitGetOf(*ToolNamed("llm_batches_create"));
  ASSERT_NE(get, nullptr);
  EXPECT_EQ(get->name, "llm_batches_get");
  EXPECT_EQ(WaitGetOf(*ToolNamed("agents_get")), nullptr);
}

TEST(TaskTime, IsUTCWithMilliseconds) {
  EXPECT_EQ(TaskTime(0), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(TaskTime(1767225600123), "2026-01-01T00:00:00.123Z");
  EXPECT_EQ(WithTaskSupport(R"({"name":"x"})"), R"({"name":"x","execution":{"taskSupport":"optional"}})");
}

TEST(TasksExtension, IsDeclaredAsAnObjectUnderExtensions) {
  EXPECT_TRUE(DeclaresTasksExtension(R"({"extensions":{"io.modelcontextprotocol/tasks":{}}})"));
  EXPECT_FALSE(DeclaresTasksExtension("{}"));
  EXPECT_FALSE(DeclaresTasksExtension(R"({"tasks":{}})"));
  EXPECT_FALSE(DeclaresTasksExtension(R"({"extensions":{"io.modelcontextprotocol/tasks":true}})"));
  EXPECT_FALSE(DeclaresTasksExtension(R"({"extensions":["io.modelcontextprotocol/tasks"]})"));
  EXPECT_FALSE(DeclaresTasksExtension("not json"));
}

// A task that ended as it began (its call refused), read and cancelled in both revisions' shapes.
TEST(TaskStore, WritesATaskAsTheRequestsRevisionDoes) {
  std::vector<std::string> written;
  TaskStore store([&](const std::string& m) { written.push_back(m); }, [] { return int64_t{1767225600000}; }, "9.9");
  const std::string refused = R"({"content":[{"type":"text","text":"no"}],"isError":true})";
  const Revision standalone{.version = kStandaloneVersion, .standalone = true}, session{};
  const std::string created = store.Begin(refused, nullptr, standalone);
  ASSERT_TRUE(created.starts_with(R"({"resultType":"task","taskId":"p1.)")) << created;
  EXPECT_TRUE(created.ends_with(
      R"("status":"working","createdAt":"2026-01-01T00:00:00.000Z",)"
      R"("lastUpdatedAt":"2026-01-01T00:00:00.000Z","ttlMs":null,"pollIntervalMs":1000,)"
      R"("_meta":{"io.modelcontextprotocol/serverInfo":{"name":"vorn","version":"9.9"}}})"))
      << created;
  const size_t at = created.find("p1.");
  const std::string id = created.substr(at, created.find('"', at) - at);
  ASSERT_TRUE(store.Known(id)) << id;
  // 2026-07-28 has a task fail only by a protocol error: a call whose result is an error completed.
  const TaskAnswer now = store.Get(id, standalone);
  EXPECT_EQ(now.result, R"({"taskId":")" + id +
                            R"(","status":"completed","statusMessage":"no","createdAt":"2026-01-01T00:00:00.000Z",)"
                            R"("lastUpdatedAt":"2026-01-01T00:00:00.000Z","ttlMs":null,"pollIntervalMs":1000,)"
                            R"("result":)" +
                            refused + "}");
  EXPECT_NE(store.Get(id, session).result.find(R"("status":"failed")"), std::string::npos);
  // A cancel of an ended task is acknowledged in 2026-07-28, and refused in 2025-11-25.
  EXPECT_EQ(store.Cancel(id, standalone).result, "{}");
  EXPECT_EQ(store.Cancel(id, session).code, kInvalidParams);
  EXPECT_EQ(store.Get("p1.0000000000000000", standalone).code, kInvalidParams);
  EXPECT_TRUE(written.empty());
}

}  // namespace
}  // namespace vorn::mcp
