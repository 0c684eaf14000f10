// Decoding and encoding of agent runs and agent schedules: the run and schedule records, the input unions of
// the run and schedule bodies, the schedule timing union with its raw kind, and the create and update bodies.
#include "api/shared/agentruns.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "api/agentschedules/model.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/union.h"
#include "sdk/utils/value.h"

namespace vorn::sdk::components {
namespace {

using utils::TypeDesc;
using utils::Value;

// One row is decoded and then checked by whichever fields are filled in. A non-empty `error` makes
// it a failure row, and `output` and `label` are then not looked at. Otherwise decoding has to
// succeed, and an empty `label` or `output` just skips that check, so a row with all three empty,
// such as "schedule of another status", only has to decode.
struct Case {
  std::string_view name;
  const TypeDesc* type;
  std::string_view input;
  std::string_view output;  // the value encoded again; empty when decoding must fail
  std::string_view error;   // a part of the decoding error, when it must fail
  std::string_view label;   // the member label of a union value, when checked
};

// Outputs list members in name order whatever the input order, so `type` moves behind `role` in
// the item list row. Unions differ in what they refuse: the input unions fail on a shape they
// don't know, while the schedule timing keeps an unknown kind, a null or an array as raw JSON
// under the label UNKNOWN. A known kind with a bad member still fails, as the `once` row shows,
// and its error quotes the whole input.
const Case kCases[] = {
    {"text input", &CreateAgentRunRequestInputUnion, R"("hello")", R"("hello")", "", "str"},
    {"item list keeps extra members", &CreateAgentRunRequestInputUnion, R"([{"type":"message","role":"user"}])",
     R"([{"role":"user","type":"message"}])", "", "arrayOfCreateAgentRunRequestInput"},
    {"empty item list", &WakeAgentRunRequestInputUnion, "[]", "[]", "", "arrayOfWakeAgentRunRequestInput"},
    {"number input", &CreateAgentRunRequestInputUnion, "42", "",
     "could not unmarshal `42` into any supported union types for CreateAgentRunRequestInputUnion", ""},
    {"object input", &WakeAgentRunRequestInputUnion, R"({"type":"x"})", "",
     "into any supported union types for WakeAgentRunRequestInputUnion", ""},
    {"list of text input", &CreateAgentScheduleRequestInputUnion, R"(["a"])", "",
     "into any supported union types for CreateAgentScheduleRequestInputUnion", ""},
    {"item type that is not text", &UpdateAgentScheduleRequestInputUnion, R"([{"type":1}])", "",
     "into any supported union types for UpdateAgentScheduleRequestInputUnion", ""},
    {"create body without stream writes false", &CreateAgentRunRequest, R"({"input":"x"})",
     R"({"input":"x","stream":false})", "", ""},
    {"create body with another compaction type", &CreateAgentRunRequest,
     R"({"input":"x","context_management":[{"type":"summary","compact_threshold":1000}]})", "",
     "invalid value for AgentCompactionContextManagementType: summary", ""},
    {"run keeps an unlisted status", &AgentRun, R"({"object":"agent.run","status":"paused"})",
     R"({"agent_id":"","agent_version":null,"completed_at":null,"conversation":null,)"
     R"("created_at":"0001-01-01T00:00:00Z","error":null,"gateway_response":null,"gateway_response_id":null,)"
     R"("id":"","input":null,"metadata":null,"object":"agent.run","previous_response_id":null,"status":"paused"})",
     "", ""},
    {"run of another kind", &AgentRun, R"({"object":"agent.schedule"})", "",
     "invalid value for AgentRunObject: agent.schedule", ""},
    {"cron without a zone takes UTC", &AgentScheduleSpec, R"({"type":"cron","cron_expression":"0 9 * * 1"})",
     R"({"cron_expression":"0 9 * * 1","timezone":"UTC","type":"cron"})", "", "cron"},
    {"interval without a start", &AgentScheduleSpec, R"({"interval_seconds":3600,"type":"interval"})",
     R"({"interval_seconds":3600,"timezone":"UTC","type":"interval"})", "", "interval"},
    {"interval with a start", &AgentScheduleSpec,
     R"({"interval_seconds":60,"type":"interval","start_at":"2026-01-01T00:00:00Z","timezone":"UTC"})",
     R"({"interval_seconds":60,"start_at":"2026-01-01T00:00:00Z","timezone":"UTC","type":"interval"})", "", "interval"},
    {"unknown kind stays raw", &AgentScheduleSpec, R"({"type": "weekly"})", R"({"type":"weekly"})", "", "UNKNOWN"},
    {"null stays raw", &AgentScheduleSpec, "null", "null", "", "UNKNOWN"},
    {"array of numbers stays raw", &AgentScheduleSpec, "[1,2]", "[1,2]", "", "UNKNOWN"},
    {"once with a bad time names the member", &AgentScheduleSpec, R"({"type":"once","run_at":"soon"})", "",
     R"(could not unmarshal `{"type":"once","run_at":"soon"}` into expected (Type == once) type )"
     "AgentScheduleSpecOnce within AgentScheduleSpec",
     ""},
    {"update with a null name", &UpdateAgentScheduleRequest, R"({"name":null})", R"({"name":null})", "", ""},
    {"update null schedule input and metadata are absent", &UpdateAgentScheduleRequest,
     R"({"schedule":null,"input":null,"metadata":null,"context_management":null})", R"({"context_management":null})",
     "", ""},
    {"update with nothing", &UpdateAgentScheduleRequest, "{}", "{}", "", ""},
    {"schedule of another status", &AgentScheduleList,
     R"({"object":"list","data":[{"object":"agent.schedule","status":"archived","schedule":{"type":"x"}}]})", "", "",
     ""},
    {"deletion of another kind", &operations::DeleteAgentScheduleResponseBody, R"({"object":"agent.deleted"})", "",
     "invalid value for DeleteAgentScheduleObject: agent.deleted", ""},
};

// An ASSERT that fails leaves the whole test function, so the rows after it are not run; an EXPECT
// that fails lets the loop go on.
TEST(AgentRunsAndSchedules, DecodeAndEncodeAgain) {
  for (const Case& c : kCases) {
    // The trace lasts until the end of this pass of the loop and adds the row's name to any
    // failure in it.
    SCOPED_TRACE(c.name);
    // A new value for each row keeps one row's result from leaking into the next, which matters
    // because a failed decode leaves a union's earlier content in place.
    Value v;
    auto decoded = utils::UnmarshalJSON(c.input, v, *c.type, "", true);
    if (!c.error.empty()) {
      ASSERT_FALSE(decoded);
      // Only a part of the text is searched for, so rows can leave out wording around it, as those
      // starting with "into any supported union types" do.
      EXPECT_NE(decoded.error().Text().find(c.error), std::string::npos) << decoded.error().Text();
      continue;
    }
    ASSERT_TRUE(decoded) << decoded.error().Text();
    if (!c.label.empty()) {
      // The state is asserted first because the label can only be read from a value that holds a
      // union.
      ASSERT_EQ(v.state(), Value::State::Union);
      EXPECT_EQ(v.asUnion().label, c.label);
    }
    if (c.output.empty()) continue;
    // Encoding uses the same type description as decoding, so defaults filled in on the way show
    // up here: a cron schedule without a zone comes back with `"timezone":"UTC"`.
    auto out = utils::MarshalJSON(v, *c.type);
    ASSERT_TRUE(out) << out.error().Text();
    EXPECT_EQ(*out, c.output);
  }
}

// A failed decode leaves the union with what it held before.
TEST(AgentRunsAndSchedules, FailedUnionDecodeKeepsTheEarlierValue) {
  // The two types stand for the two ways a union picks its member: by trying the shapes of the
  // input, and by reading the `type` member.
  for (const TypeDesc* t : {&CreateAgentRunRequestInputUnion, &AgentScheduleSpec}) {
    SCOPED_TRACE(t->name);
    Value v;
    const std::string_view first =
        t == &AgentScheduleSpec ? R"({"type":"cron","cron_expression":"x"})" : std::string_view(R"("kept")");
    // This fills `v` with a good value; the bad input below is decoded into the same `v`, which is
    // what makes the comparison meaningful.
    ASSERT_TRUE(utils::UnmarshalJSON(first, v, *t, "", true));
    const std::string before = *utils::MarshalJSON(v, *t);
    // The bad schedule has to keep a known `type`. With an unknown one it would be kept raw and
    // decode without error, whereas `cron` selects a member whose expression can't be the number
    // 1. For the input union, 42 is neither text nor a list.
    const std::string_view bad = t == &AgentScheduleSpec ? R"({"type":"cron","cron_expression":1})" : "42";
    EXPECT_FALSE(utils::UnmarshalJSON(bad, v, *t, "", true));
    auto after = utils::MarshalJSON(v, *t);
    ASSERT_TRUE(after);
    // The values are compared through their encoded text, so `"kept"` must come out again after 42
    // was refused.
    EXPECT_EQ(*after, before);
  }
}

// A union with no member set cannot be written, so no request is built from it.
TEST(AgentRunsAndSchedules, EmptyUnionsFailToEncode) {
  // Each row pairs a union type with the message it must give, which carries the type's own name.
  const struct {
    const TypeDesc* type;
    std::string_view error;
  } kEmpty[] = {
      {&CreateAgentRunRequestInputUnion,
       "could not marshal union type CreateAgentRunRequestInputUnion: all fields are null"},
      {&WakeAgentRunRequestInputUnion,
       "could not marshal union type WakeAgentRunRequestInputUnion: all fields are null"},
      {&AgentScheduleSpec, "could not marshal union type AgentScheduleSpec: all fields are null"},
  };
  for (const auto& c : kEmpty) {
    // `MakeUnion` with only the type gives a union in which no member is chosen. Encoding has to
    // return an error for it rather than write null or an empty object.
    auto out = utils::MarshalJSON(Value::MakeUnion(*c.type), *c.type);
    // If encoding succeeds after all, the text it wrote is printed; `*out` is read only in that
    // case.
    ASSERT_FALSE(out) << *out;
    EXPECT_NE(out.error().Text().find(c.error), std::string::npos) << out.error().Text();
  }
}

}  // namespace
}  // namespace vorn::sdk::components
