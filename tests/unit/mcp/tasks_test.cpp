// A waiting task's id: sealed, what it carries opens back as it was written for the owner it was made for, until it
// expires, and every other text (another owner's, changed, of the readable form of earlier releases) is refused saying
// why, another owner's in the words of one made up; the arguments it reads its job again with are the get's; the tools
// that may run as tasks, and the times tasks show; the extension of 2026-07-28 as client capabilities declare it, and
// the task as that revision writes it.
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

constexpr int64_t kMade = 1767225600123;
const StateOwner kAlice{.caller = "alice", .profile = "staging"};

StateSeal SealOf(char c) { return StateSeal(StateKeys({std::string(kStateKeySize, c)})); }

TEST(WaitTaskId, OpensBackWhatItCarriesForItsOwner) {
  const WaitTaskKey keys[] = {
      {.tool = "llm_batches_get", .job = {{"batch-id", "batch_1"}}, .createdMs = kMade, .expiresMs = kMade + 60000},
      {.tool = "llm_vector-stores_files_get",
       .job = {{"vector-store-id", "vs 1/ü"}, {"file-id", "file_\"2\""}},
       .waitFor = "completed,failed",
       .waitTimeout = "10m",
       .waitInterval = "250ms",
       .endUser = "user 7",
       .owner = kAlice,
       .createdMs = 0,
       .expiresMs = kMade + 1},
  };
  StateSeal seal = SealOf('k');
  for (const WaitTaskKey& key : keys) {
    auto id = SealWaitTaskId(seal, key);
    ASSERT_TRUE(id) << id.error().Text();
    EXPECT_TRUE(id->starts_with("w2.")) << *id;
    EXPECT_EQ(id->find_first_of("+/=\n"), std::string::npos) << *id;
    // Nothing it carries shows in the clear.
    EXPECT_EQ(id->find(base64::Encode("{\"tool\"", base64::kRawURL).substr(0, 8)), std::string::npos) << *id;
    auto read = OpenWaitTaskId(seal, *id, key.owner, kMade);
    ASSERT_TRUE(read) << read.error().Text();
    EXPECT_EQ(*read, key);
    // Two tasks of the same call have ids of their own.
    EXPECT_NE(*SealWaitTaskId(seal, key), *id);
  }
}

TEST(WaitTaskId, RefusesWhatNoWaitingTaskOfThisServerOrCallerCarries) {
  StateSeal seal = SealOf('k');
  const WaitTaskKey key{.tool = "llm_batches_get",
                        .job = {{"batch-id", "b"}},
                        .owner = kAlice,
                        .createdMs = kMade,
                        .expiresMs = kMade + 1000};
  const std::string id = *SealWaitTaskId(seal, key);
  StateSeal other = SealOf('K');
  // A replica that was given the same key first, and another after it, opens what the first sealed.
  StateSeal rotated(StateKeys({std::string(kStateKeySize, 'n'), std::string(kStateKeySize, 'k')}));
  EXPECT_TRUE(OpenWaitTaskId(rotated, id, kAlice, kMade));
  // What it seals, the replicas given the old key alone do not open.
  const std::string newer = *SealWaitTaskId(rotated, key);
  EXPECT_FALSE(OpenWaitTaskId(seal, newer, kAlice, kMade));
  EXPECT_TRUE(OpenWaitTaskId(rotated, newer, kAlice, kMade));
  struct Case {
    std::string id;
    StateSeal* seal;
    StateOwner owner;
    int64_t now;
    std::string says;
  };
  const std::string unknown = "it is no task id this server makes";
  std::string changed = id;
  changed[changed.size() / 2] = changed[changed.size() / 2] == 'A' ? 'B' : 'A';
  const std::string readable =
      R"({"tool":"llm_batches_get","job":{"batch-id":"b"},"created":1,"nonce":"0123456789abcdef"})";
  std::vector<Case> cases = {
      {"", &seal, kAlice, kMade, unknown},
      {"p1.0123456789abcdef", &seal, kAlice, kMade, unknown},
      {"w1." + base64::Encode(readable, base64::kRawURL), &seal, kAlice, kMade, unknown},
      {"w2." + base64::Encode(readable, base64::kRawURL), &seal, kAlice, kMade, unknown},
      {changed, &seal, kAlice, kMade, unknown},
      {id.substr(0, id.size() - 1), &seal, kAlice, kMade, unknown},
      {id + "A", &seal, kAlice, kMade, unknown},
      {id, &other, kAlice, kMade, unknown},
      {id, &seal, {.caller = "bob", .profile = "staging"}, kMade, unknown},
      {id, &seal, {.caller = "alice", .profile = ""}, kMade, unknown},
      {id, &seal, {}, kMade, unknown},
      {id, &seal, kAlice, kMade + 1000, "it expired at 2026-01-01T00:00:01.123Z"},
      // Another caller learns nothing of a task that expired either.
      {id, &seal, {.caller = "bob", .profile = "staging"}, kMade + 1000, unknown},
      {"w2." + std::string(kLongestTaskId, 'A'), &seal, kAlice, kMade, "it is over 4096 bytes"},
  };
  for (size_t i = 0; i < 8; ++i) {
    std::string cut = id;
    cut[3 + i] = cut[3 + i] == 'A' ? 'B' : 'A';
    cases.push_back({cut, &seal, kAlice, kMade, unknown});
  }
  for (const Case& c : cases) {
    auto read = OpenWaitTaskId(*c.seal, c.id, c.owner, c.now);
    ASSERT_FALSE(read) << c.id;
    EXPECT_EQ(read.error().Text(), c.says) << c.id;
  }
}

TEST(WaitTaskId, ReadsOnlyTheMembersItWrites) {
  struct Case {
    std::string text;
    std::string says;
  };
  const Case cases[] = {
      {"[1]", "no task id this server makes"},
      {R"({"tool":"x","job":{"a":"b"},"created":1,"expires":2,"extra":1})", "member \"extra\" is not one"},
      {R"({"tool":"x","job":{"batch-id":1},"created":1,"expires":2})", "ids are not texts"},
      {R"({"tool":"x","job":{},"created":1,"expires":2})", "member \"job\""},
      {R"({"tool":"","job":{"a":"b"},"created":1,"expires":2})", "member \"tool\""},
      {R"({"tool":"x","job":{"a":"b"},"created":-1,"expires":2})", "its time is no time"},
      {R"({"tool":"x","job":{"a":"b"},"created":1.5,"expires":2})", "its time is no time"},
      {R"({"tool":"x","job":{"a":"b"},"created":1})", "lacks the tool, the job or the times"},
      {R"({"tool":"x","created":1,"expires":2})", "lacks the tool, the job or the times"},
  };
  for (const Case& c : cases) {
    auto read = ReadWaitTaskText(c.text);
    ASSERT_FALSE(read) << c.text;
    EXPECT_NE(read.error().Text().find(c.says), std::string::npos) << c.text << ": " << read.error().Text();
  }
  const WaitTaskKey key{.tool = "t", .job = {{"a", "b"}}, .owner = kAlice, .createdMs = 1, .expiresMs = 2};
  EXPECT_EQ(WaitTaskText(key),
            R"({"tool":"t","job":{"a":"b"},"caller":"alice","profile":"staging","created":1,"expires":2})");
  EXPECT_EQ(*ReadWaitTaskText(WaitTaskText(key)), key);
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
    EXPECT_EQ(MadeBy({.tool = "t", .job = {{"a", "b"}}, .createdMs = c.created}, kNow), c.made) << c.created;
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
  StateSeal seal = SealOf('k');
  EXPECT_FALSE(OpenWaitTaskId(seal, a, {}, kMade));
  EXPECT_FALSE(IsProcessTaskId(*SealWaitTaskId(seal, {.tool = "t", .job = {{"a", "b"}}})));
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
  TaskStore store([&](const std::string& m, Exchange) { written.push_back(m); },
                  [] { return int64_t{1767225600000}; }, "9.9");
  const std::string refused = R"({"content":[{"type":"text","text":"no"}],"isError":true})";
  const Revision standalone{.version = kStandaloneVersion, .standalone = true}, session{};
  const std::string created = *store.Begin(refused, nullptr, TaskRequest{.id = "1", .standalone = true});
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
