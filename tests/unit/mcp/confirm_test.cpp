// The state a question asked inside a result carries to its retry: it lets through the one call it was made for, once,
// until it expires; a state changed anywhere, made with another key (a server started again), given for another tool
// or other arguments, expired or spent lets nothing through. And the input_required members that carry the question.
#include "mcp/confirm.h"

#include <gtest/gtest.h>

#include <string>

#include "base/base64.h"
#include "json/json.h"

namespace vorn::mcp {
namespace {

using Check = ConfirmStates::Check;

constexpr int64_t kNow = 1767225600000;
constexpr std::string_view kTool = "agents_delete";
constexpr std::string_view kArguments = R"({"agent-id":"agt_1"})";

TEST(ConfirmStates, LetsTheCallItWasMadeForThroughOnce) {
  ConfirmStates states;
  const std::string state = states.Issue(kTool, kArguments, kNow);
  EXPECT_TRUE(state.starts_with("c1.")) << state;
  EXPECT_EQ(state.find_first_of("+/=\n\""), std::string::npos) << state;
  // Nothing of the arguments shows in the clear.
  EXPECT_EQ(state.find("agt_1"), std::string::npos);
  EXPECT_EQ(states.Spend(state, kTool, kArguments, kNow + 1000), Check::kValid);
  EXPECT_EQ(states.Spend(state, kTool, kArguments, kNow + 2000), Check::kSpent);
  // Each question has a state of its own.
  const std::string again = states.Issue(kTool, kArguments, kNow);
  EXPECT_NE(again, state);
  EXPECT_EQ(states.Spend(again, kTool, kArguments, kNow), Check::kValid);
}

TEST(ConfirmStates, TurnsAwayAnotherCall) {
  ConfirmStates states;
  const std::string state = states.Issue(kTool, kArguments, kNow);
  EXPECT_EQ(states.Spend(state, "agents_update", kArguments, kNow), Check::kOtherCall);
  EXPECT_EQ(states.Spend(state, kTool, R"({"agent-id":"agt_2"})", kNow), Check::kOtherCall);
  EXPECT_EQ(states.Spend(state, kTool, R"({"agent-id":"agt_1","force":true})", kNow), Check::kOtherCall);
  // Turning another call away does not spend it.
  EXPECT_EQ(states.Spend(state, kTool, kArguments, kNow), Check::kValid);
}

TEST(ConfirmStates, ExpiresAfterItsLifetime) {
  ConfirmStates states;
  const std::string state = states.Issue(kTool, kArguments, kNow);
  EXPECT_EQ(states.Spend(state, kTool, kArguments, kNow + ConfirmStates::kLifetimeMs), Check::kExpired);
  EXPECT_EQ(states.Spend(state, kTool, kArguments, kNow + ConfirmStates::kLifetimeMs - 1), Check::kValid);
}

TEST(ConfirmStates, ASpentStateStaysSpentUntilItWouldHaveExpired) {
  ConfirmStates states;
  const std::string first = states.Issue(kTool, kArguments, kNow);
  ASSERT_EQ(states.Spend(first, kTool, kArguments, kNow), Check::kValid);
  // A later question's bookkeeping forgets only what expired.
  states.Issue(kTool, kArguments, kNow + ConfirmStates::kLifetimeMs - 10);
  EXPECT_EQ(states.Spend(first, kTool, kArguments, kNow + ConfirmStates::kLifetimeMs - 5), Check::kSpent);
  EXPECT_EQ(states.Spend(first, kTool, kArguments, kNow + ConfirmStates::kLifetimeMs), Check::kExpired);
}

TEST(ConfirmStates, TurnsAwayWhatItDidNotMake) {
  ConfirmStates states(std::string(32, 'k'));
  const std::string state = states.Issue(kTool, kArguments, kNow);
  // Another key: another process, or this server started again.
  EXPECT_EQ(ConfirmStates(std::string(32, 'K')).Spend(state, kTool, kArguments, kNow), Check::kForged);
  EXPECT_EQ(ConfirmStates().Spend(state, kTool, kArguments, kNow), Check::kForged);
  // Every byte changed, cut or added.
  for (size_t i = 0; i < state.size(); ++i) {
    std::string changed = state;
    changed[i] = changed[i] == 'A' ? 'B' : 'A';
    EXPECT_EQ(states.Spend(changed, kTool, kArguments, kNow), Check::kForged) << i;
  }
  EXPECT_EQ(states.Spend(state.substr(0, state.size() - 1), kTool, kArguments, kNow), Check::kForged);
  EXPECT_EQ(states.Spend(state + "A", kTool, kArguments, kNow), Check::kForged);
  for (std::string_view made : {"", "c1.", "c1..", "c2.x.y", "not a state"}) {
    EXPECT_EQ(states.Spend(made, kTool, kArguments, kNow), Check::kForged) << made;
  }
  // A body that claims a later expiry, with the old tag.
  const size_t dot = state.find('.', 3);
  auto body = base64::Decode(state.substr(3, dot - 3), base64::kRawURL);
  ASSERT_TRUE(body);
  std::string later = *body;
  const size_t line = later.rfind('\n', later.rfind('\n') - 1) + 1;
  later.replace(line, 13, "9999999999999");
  EXPECT_EQ(states.Spend("c1." + base64::Encode(later, base64::kRawURL) + state.substr(dot), kTool, kArguments,
                         kNow + ConfirmStates::kLifetimeMs),
            Check::kForged);
  // None of these spent it.
  EXPECT_EQ(states.Spend(state, kTool, kArguments, kNow), Check::kValid);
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
