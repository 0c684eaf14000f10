// The state a question asked inside a result carries to its retry: it lets through the one call it was made for, once,
// until it expires, and carries the idempotency key of an operation that takes one; a state changed anywhere, sealed
// with another key (a server given another), asked for another caller, given for another tool or other arguments,
// expired or spent lets nothing through. And the input_required members that carry the question.
#include "mcp/confirm.h"

#include <gtest/gtest.h>

#include <string>

#include "json/json.h"

namespace vorn::mcp {
namespace {

using Check = ConfirmStates::Check;

constexpr int64_t kNow = 1767225600000;
constexpr std::string_view kTool = "agents_delete";
constexpr std::string_view kArguments = R"({"agent-id":"agt_1"})";

StateSeal KeyOf(char c) { return StateSeal(StateKeys({std::string(kStateKeySize, c)})); }

TEST(ConfirmStates, LetsTheCallItWasMadeForThroughOnce) {
  StateSeal seal = KeyOf('k');
  ConfirmStates states(seal, {});
  const std::string state = states.Issue(kTool, kArguments, kNow);
  EXPECT_TRUE(state.starts_with("c2.")) << state;
  EXPECT_EQ(state.find_first_of("+/=\n\""), std::string::npos) << state;
  // Nothing of the call shows in the clear.
  EXPECT_EQ(state.find("agt_1"), std::string::npos);
  EXPECT_EQ(state.find("agents"), std::string::npos);
  EXPECT_EQ(states.Spend(state, kTool, kArguments, kNow + 1000).check, Check::kValid);
  EXPECT_EQ(states.Spend(state, kTool, kArguments, kNow + 2000).check, Check::kSpent);
  // Each question has a state of its own.
  const std::string again = states.Issue(kTool, kArguments, kNow);
  EXPECT_NE(again, state);
  EXPECT_EQ(states.Spend(again, kTool, kArguments, kNow).check, Check::kValid);
}

TEST(ConfirmStates, CarriesAnIdempotencyKeyWhereTheOperationTakesOne) {
  StateSeal seal = KeyOf('k');
  ConfirmStates states(seal, {});
  const ConfirmStates::Spent keyed =
      states.Spend(states.Issue(kTool, kArguments, kNow, "key-1"), kTool, kArguments, kNow);
  ASSERT_EQ(keyed.check, Check::kValid);
  EXPECT_EQ(keyed.idempotencyKey, "key-1");
  EXPECT_EQ(states.Spend(states.Issue(kTool, kArguments, kNow), kTool, kArguments, kNow).idempotencyKey, "");
  // Seen again by another replica (its own spent states, the same keys), the state carries the same key.
  const std::string state = states.Issue(kTool, kArguments, kNow, "key-2");
  StateSeal replica = KeyOf('k');
  const std::string here = states.Spend(state, kTool, kArguments, kNow).idempotencyKey;
  const std::string there = ConfirmStates(replica, {}).Spend(state, kTool, kArguments, kNow).idempotencyKey;
  EXPECT_EQ(here, "key-2");
  EXPECT_EQ(there, "key-2");
}

TEST(ConfirmStates, TurnsAwayAnotherCall) {
  StateSeal seal = KeyOf('k');
  ConfirmStates states(seal, {});
  const std::string state = states.Issue(kTool, kArguments, kNow);
  EXPECT_EQ(states.Spend(state, "agents_update", kArguments, kNow).check, Check::kOtherCall);
  EXPECT_EQ(states.Spend(state, kTool, R"({"agent-id":"agt_2"})", kNow).check, Check::kOtherCall);
  EXPECT_EQ(states.Spend(state, kTool, R"({"agent-id":"agt_1","force":true})", kNow).check, Check::kOtherCall);
  // Turning another call away does not spend it.
  EXPECT_EQ(states.Spend(state, kTool, kArguments, kNow).check, Check::kValid);
}

TEST(ConfirmStates, IsAnotherCallersAsIfMadeUp) {
  StateSeal seal = KeyOf('k');
  const std::string state = ConfirmStates(seal, {.caller = "alice", .profile = ""}).Issue(kTool, kArguments, kNow);
  const StateOwner others[] = {
      {.caller = "bob", .profile = ""}, {.caller = "", .profile = ""}, {.caller = "alice", .profile = "staging"}};
  for (const StateOwner& other : others) {
    EXPECT_EQ(ConfirmStates(seal, other).Spend(state, kTool, kArguments, kNow).check, Check::kForged) << other.caller;
  }
  EXPECT_EQ(ConfirmStates(seal, {.caller = "alice", .profile = ""}).Spend(state, kTool, kArguments, kNow).check,
            Check::kValid);
}

TEST(ConfirmStates, ExpiresAfterItsLifetime) {
  StateSeal seal = KeyOf('k');
  ConfirmStates states(seal, {});
  const std::string state = states.Issue(kTool, kArguments, kNow);
  EXPECT_EQ(states.Spend(state, kTool, kArguments, kNow + ConfirmStates::kLifetimeMs).check, Check::kExpired);
  EXPECT_EQ(states.Spend(state, kTool, kArguments, kNow + ConfirmStates::kLifetimeMs - 1).check, Check::kValid);
}

TEST(ConfirmStates, ASpentStateStaysSpentUntilItWouldHaveExpired) {
  StateSeal seal = KeyOf('k');
  ConfirmStates states(seal, {});
  const std::string first = states.Issue(kTool, kArguments, kNow);
  ASSERT_EQ(states.Spend(first, kTool, kArguments, kNow).check, Check::kValid);
  // A later spend's bookkeeping forgets only what expired.
  const std::string later = states.Issue(kTool, kArguments, kNow + ConfirmStates::kLifetimeMs - 10);
  EXPECT_EQ(states.Spend(later, kTool, kArguments, kNow + ConfirmStates::kLifetimeMs - 8).check, Check::kValid);
  EXPECT_EQ(states.Spend(first, kTool, kArguments, kNow + ConfirmStates::kLifetimeMs - 5).check, Check::kSpent);
  EXPECT_EQ(states.Spend(first, kTool, kArguments, kNow + ConfirmStates::kLifetimeMs).check, Check::kExpired);
  // The sources of one process share what was spent.
  const std::string shared = states.Issue(kTool, kArguments, kNow);
  ASSERT_EQ(states.Spend(shared, kTool, kArguments, kNow).check, Check::kValid);
  EXPECT_EQ(ConfirmStates(seal, {}).Spend(shared, kTool, kArguments, kNow).check, Check::kSpent);
}

TEST(ConfirmStates, TurnsAwayWhatItDidNotMake) {
  StateSeal seal = KeyOf('k');
  ConfirmStates states(seal, {});
  const std::string state = states.Issue(kTool, kArguments, kNow);
  // Another key: a server given another, or none.
  StateSeal other = KeyOf('K');
  EXPECT_EQ(ConfirmStates(other, {}).Spend(state, kTool, kArguments, kNow).check, Check::kForged);
  // Every byte changed, cut or added.
  for (size_t i = 0; i < state.size(); ++i) {
    std::string changed = state;
    changed[i] = changed[i] == 'A' ? 'B' : 'A';
    EXPECT_EQ(states.Spend(changed, kTool, kArguments, kNow).check, Check::kForged) << i;
  }
  EXPECT_EQ(states.Spend(state.substr(0, state.size() - 1), kTool, kArguments, kNow).check, Check::kForged);
  EXPECT_EQ(states.Spend(state + "A", kTool, kArguments, kNow).check, Check::kForged);
  for (std::string_view made : {"", "c2.", "c1.", "c1.eyJ0b29sIjoiYWdlbnRzX2RlbGV0ZSJ9.AAAA", "not a state"}) {
    EXPECT_EQ(states.Spend(made, kTool, kArguments, kNow).check, Check::kForged) << made;
  }
  // A task id sealed with the same key is no state.
  Result<std::string> task = seal.Seal("w2.", R"({"tool":"agents_delete"})");
  ASSERT_TRUE(task);
  EXPECT_EQ(states.Spend("c2." + task->substr(3), kTool, kArguments, kNow).check, Check::kForged);
  // None of these spent it.
  EXPECT_EQ(states.Spend(state, kTool, kArguments, kNow).check, Check::kValid);
}

TEST(InputRequired, CarriesTheQuestionAsAnElicitationForm) {
  const Question q{.message = "Send agents_delete (DELETE /api/v1/agents/{agent_id}, agent_id \"agt_1\")?"};
  const std::string members = InputRequired(q, "c1.abc.def");
  auto doc = json::Document::Parse(members);
  ASSERT_TRUE(doc) << members;
  EXPECT_EQ(members, R"({"inputRequests":{"confirm":{"method":"elicitation/create","params":)" + q.Form(true) +
                         R"(}},"requestState":"c1.abc.def"})");
}

}  // namespace
}  // namespace vorn::mcp
