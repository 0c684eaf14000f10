// The eval run record and its generation settings where no command reaches them yet: the ten copies of the run
// record behave alike under their own names, and the request-side settings refuse what the answers keep. Then the
// run listings' status filters, which a command only ever writes, and the records of a schedule's run listing.
// Last the five copies of the schedule record, each of which a command only ever decodes.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "api/llm/evals/model.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/params.h"
#include "sdk/utils/value.h"
#include "support/union_state.h"

namespace vorn::sdk {
namespace {

using utils::TypeDesc;
using utils::Value;

// An empty run: every one of the 27 members is written, absent ones as null and the nested records in full.
constexpr std::string_view kEmptyRun =
    R"({"agent_effort":null,"agent_name":null,"agent_version":null,"artifact_file_ids":null,"cancelled_at":null,)"
    R"("completed_at":null,"cost_usd":null,"created_at":0,"embedding_model":null,"error":null,"failed_at":null,)"
    R"("generation":{},"id":"","judge_model":null,"metadata":null,"metrics":null,"models":null,"object":"eval.run",)"
    R"("org_id":"","request_counts":{"completed":0,"failed":0,"total":0},"started_at":null,"status":"",)"
    R"("suite_id":"","suite_version":0,"suite_version_id":"","task_ids":null,"team_id":""})";

// One copy of a record: its descriptor and the start of the names its nested types carry. The
// prefix "GetEvalRun", for example, leads to the type names "GetEvalRunGeneration" and
// "GetEvalRunRequestCounts". The schedule table further down uses the same type.
struct Copy {
  // In the schedule table this points to the schedule record itself; the run settings inside it
  // are looked up separately as its "Run" member.
  const TypeDesc* run;
  std::string_view prefix;
};
// The listing rows name the type of one element of the page, not the page, so the same checks fit
// them as fit a single answer. A further copy of the record is covered once it has a row here.
const Copy kCopies[] = {
    {&operations::CreateEvalRunResponseBody, "CreateEvalRun"},
    {&operations::GetEvalRunResponseBody, "GetEvalRun"},
    {&operations::CancelEvalRunResponseBody, "CancelEvalRun"},
    {&operations::RerunFailedEvalSamplesResponseBody, "RerunFailedEvalSamples"},
    {&operations::RetryFailedEvalRunResponseBody, "RetryFailedEvalRun"},
    {&operations::ImportAgentEvalRunResponseBody, "ImportAgentEvalRun"},
    {&operations::AppendAgentEvalTrialsResponseBody, "AppendAgentEvalTrials"},
    {&operations::ListEvalRunsData, "ListEvalRuns"},
    {&operations::ListEvalScheduleRunsData, "ListEvalScheduleRuns"},
    {&operations::ListEvalSuiteLeaderboardRunsData, "ListEvalSuiteLeaderboardRuns"},
};

// Finds a member's type by its declared name, such as "PrefillThink", not by its key in the JSON,
// prefill_think. The result has passed through Deref, so a caller can read the name of the type
// behind an optional member or look up members inside it. An undeclared name gives a null pointer.
const TypeDesc* FieldType(const TypeDesc& record, std::string_view name) {
  const utils::ResolvedType& rt = utils::Resolve(record);
  const int i = rt.FieldIndex(name);
  // The sign is tested before the cast, because a negative index turned into size_t would be a
  // huge one.
  return i < 0 ? nullptr : utils::Deref(rt.fields[static_cast<size_t>(i)].type);
}

// Decodes a text and encodes the result, folding both outcomes into one string. A failure on
// either side becomes "error: " and its message, so a table needs one output column for values and
// errors alike, and a failed trip shows its reason in the mismatch.
std::string RoundTrip(std::string_view input, const TypeDesc& type) {
  Value v;
  auto decoded = utils::UnmarshalJSON(input, v, type, "", true);
  if (!decoded) return "error: " + decoded.error().Text();
  auto out = utils::MarshalJSON(v, type);
  return out ? *out : "error: " + out.error().Text();
}

// The copies are separate descriptors that must agree in behaviour and differ in names. Each one
// therefore gets the same inputs, and its expected names are built from the prefix.
TEST(EvalRunCopies, EachCopyBehavesAlikeUnderItsOwnNames) {
  for (const Copy& c : kCopies) {
    // The trace adds the copy's prefix to each failure in this pass; without it a mismatch would
    // not tell which of the ten it came from.
    SCOPED_TRACE(c.prefix);
    // An empty object must decode, and the defaults appear on writing: the constant object is
    // filled in, numbers become 0 and the request counts are written with three zeros.
    EXPECT_EQ(RoundTrip("{}", *c.run), kEmptyRun);
    const TypeDesc* generation = FieldType(*c.run, "Generation");
    // The pointer is followed from here on, so a copy without the member stops the test.
    ASSERT_NE(generation, nullptr);
    EXPECT_EQ(generation->name, std::string(c.prefix) + "Generation");
    EXPECT_EQ(FieldType(*c.run, "RequestCounts")->name, std::string(c.prefix) + "RequestCounts");
    // These two unions are kept for the loop at the end of the pass, which writes an empty one of
    // each.
    const TypeDesc* stop = FieldType(*generation, "Stop");
    const TypeDesc* prefill = FieldType(*generation, "PrefillThink");
    EXPECT_EQ(FieldType(*generation, "Truncation")->name, std::string(c.prefix) + "Truncation");
    EXPECT_EQ(FieldType(*generation, "ServiceTier")->name, std::string(c.prefix) + "ServiceTier");

    // A stop the answer's union does not know is kept raw and sent back as it came.
    Value g;
    // The three members hold what the request side refuses: a numeric stop, a prefill object and a
    // truncation outside the list. An answer that carries them must still decode.
    ASSERT_TRUE(
        utils::UnmarshalJSON(R"({"stop":7,"prefill_think":{"x":1},"truncation":"middle"})", g, *generation, "", true));
    // Slots follow the order of the resolved fields, so the index found by name also picks the
    // slot in the value.
    const Value& kept = g.slot(static_cast<size_t>(utils::Resolve(*generation).FieldIndex("Stop")));
    EXPECT_TRUE(testing::IsUnknownUnion(kept));
    // The raw text is compared and not a number, since no member of the union has taken the 7.
    EXPECT_EQ(testing::RawSlot(kept), "7");
    // The trip is lossless apart from order: stop came first in the input, and prefill_think comes
    // first here because the keys are sorted.
    EXPECT_EQ(*utils::MarshalJSON(g, *generation), R"({"prefill_think":{"x":1},"stop":7,"truncation":"middle"})");

    // A union holding nothing names this copy's type when it cannot be written.
    for (const TypeDesc* u : {stop, prefill}) {
      // A union made this way has no member chosen. Writing it must fail, as there is nothing to
      // write, and must not yield a null.
      auto out = utils::MarshalJSON(Value::MakeUnion(*u), *u);
      ASSERT_FALSE(out);
      // Just the end of the text is compared, so words in front of the message are allowed. The
      // type name in it is what tells one copy's error from another's.
      EXPECT_TRUE(out.error().Text().ends_with("could not marshal union type " + std::string(u->name) +
                                               ": all fields are null"))
          << out.error().Text();
    }
  }
}

// One trip through RoundTrip. The output column doubles as the expected error when it starts with
// "error: ", the same marker RoundTrip puts in front.
struct Case {
  std::string_view name;
  const TypeDesc* type;
  std::string_view input;
  std::string_view output;  // the value encoded again, or the start of the decoding error
};

// Takes the table by reference to an array, so its length is deduced and the loop covers each row
// without a count being passed.
template <size_t N>
void ExpectRoundTrips(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string got = RoundTrip(c.input, *c.type);
    // An expected error needs to match just from its start, so a row can stop before the part that
    // varies: "error: json: cannot unmarshal number" accepts whatever follows. An expected value
    // is compared whole.
    if (c.output.starts_with("error: ")) {
      EXPECT_TRUE(got.starts_with(c.output)) << got;
    } else {
      EXPECT_EQ(got, c.output);
    }
  }
}

// Presence decides what is written, not the value: a temperature of 0, a false, an empty text, an
// empty list and an empty map all come back, while a null stop or truncation is left out as if it
// had not been sent. The stop of 7 that an answer keeps is refused here, and so is a list of
// numbers, since [1] is neither a text nor a list of texts. The last two rows turn to the run
// record, where a suite version of 1.5 fails because the member takes whole numbers.
const Case kGenerationCases[] = {
    {"settings without a value are left out and zero is kept", &components::EvalGenerationConfig,
     R"({"temperature":0,"parallel_tool_calls":false,"instructions":"","tools":[],"extra_body":{}})",
     R"({"extra_body":{},"instructions":"","parallel_tool_calls":false,"temperature":0,"tools":[]})"},
    {"undeclared members are kept beside the declared ones", &components::EvalGenerationConfig,
     R"({"extra_setting":7,"top_k":3})", R"({"extra_setting":7,"top_k":3})"},
    {"a stop text, an empty stop list and a prefill text", &components::EvalGenerationConfig,
     R"({"stop":[],"prefill_think":"true"})", R"({"prefill_think":"true","stop":[]})"},
    {"null leaves a union and an enumeration out", &components::EvalGenerationConfig,
     R"({"stop":null,"truncation":null,"prefill_think":false})", R"({"prefill_think":false})"},
    {"a stop of 7 is refused on the request side", &components::EvalGenerationConfig, R"({"stop":7})",
     "error: could not unmarshal `7` into any supported union types for EvalGenerationConfigStop"},
    {"a list of numbers is no stop", &components::EvalGenerationConfig, R"({"stop":[1]})",
     "error: could not unmarshal `[1]` into any supported union types for EvalGenerationConfigStop"},
    {"a prefill object is refused", &components::EvalGenerationConfig, R"({"prefill_think":{}})",
     "error: could not unmarshal `{}` into any supported union types for EvalGenerationConfigPrefillThink"},
    {"an undeclared truncation is refused", &components::EvalGenerationConfig, R"({"truncation":"middle"})",
     "error: invalid value for EvalGenerationConfigTruncation: middle"},
    {"an undeclared service tier is refused", &components::EvalGenerationConfig, R"({"service_tier":"turbo"})",
     "error: invalid value for EvalGenerationConfigServiceTier: turbo"},
    {"a run's open status and a fractional version", &operations::GetEvalRunResponseBody, R"({"suite_version":1.5})",
     "error: json: cannot unmarshal number 1.5"},
    {"a run of another kind", &operations::GetEvalRunResponseBody, R"({"object":5})",
     "error: const field `object` does not match expected value `eval.run` got `5`"},
};

// The rows share no state, as each one is decoded into a value of its own.
TEST(EvalGeneration, RequestSideRefusesWhatAnswersKeep) { ExpectRoundTrips(kGenerationCases); }

// A refused stop leaves the settings' earlier stop in place.
TEST(EvalGeneration, RefusedStopKeepsTheEarlierOne) {
  const TypeDesc& stop = components::EvalGenerationConfigStop;
  // One value is used for both decodes, because the point is what the second, failed one leaves
  // behind.
  Value v;
  ASSERT_TRUE(utils::UnmarshalJSON(R"(["a"])", v, stop, "", true));
  EXPECT_FALSE(utils::UnmarshalJSON("7", v, stop, "", true));
  // The list ["a"] must come out again: the failed attempt may neither clear the union nor leave
  // it holding the raw 7.
  EXPECT_EQ(*utils::MarshalJSON(v, stop), R"(["a"])");
}

// The three filters decode only their seven texts, case included; the open sample status keeps any text.
const Case kFilterCases[] = {
    {"a run filter takes a listed status", &operations::ListEvalRunsStatus, R"("cancelling")", R"("cancelling")"},
    {"a run filter refuses a status in capitals", &operations::ListEvalRunsStatus, R"("COMPLETED")",
     "error: invalid value for ListEvalRunsStatus: COMPLETED"},
    {"a schedule's run filter refuses a sample status", &operations::ListEvalScheduleRunsStatus, R"("generating")",
     "error: invalid value for ListEvalScheduleRunsStatus: generating"},
    {"a sample filter takes a sample status", &operations::ListEvalSamplesStatus, R"("ready_to_score")",
     R"("ready_to_score")"},
    {"a sample filter refuses a run status", &operations::ListEvalSamplesStatus, R"("cancelled")",
     "error: invalid value for ListEvalSamplesStatus: cancelled"},
    {"a filter that is no text fails as the reader does", &operations::ListEvalSamplesStatus, "1",
     "error: json: cannot unmarshal number"},
    {"the sample status itself is open", &components::EvalSampleStatus, R"("paused")", R"("paused")"},
    {"a schedule's run page keeps its runs under their own names", &operations::ListEvalScheduleRunsResponseBody,
     R"({"data":[{"id":"r","status":"paused","generation":{"stop":7}}],"has_more":true})",
     R"({"data":[{"agent_effort":null,"agent_name":null,"agent_version":null,"artifact_file_ids":null,)"
     R"("cancelled_at":null,"completed_at":null,"cost_usd":null,"created_at":0,"embedding_model":null,"error":null,)"
     R"("failed_at":null,"generation":{"stop":7},"id":"r","judge_model":null,"metadata":null,"metrics":null,)"
     R"("models":null,"object":"eval.run","org_id":"","request_counts":{"completed":0,"failed":0,"total":0},)"
     R"("started_at":null,"status":"paused","suite_id":"","suite_version":0,"suite_version_id":"","task_ids":null,)"
     R"("team_id":""}],"has_more":true,"object":"list"})"},
    {"a schedule's run page refuses a page of another kind", &operations::ListEvalScheduleRunsResponseBody,
     R"({"object":"eval.run"})", "error: const field `object` does not match expected value `list` got `eval.run`"},
};

// Refusal belongs to the filters alone. In the page row a run with the status "paused" and a stop
// of 7 is kept as it came, and the members it lacks are filled in as for an empty run. The page
// itself gains its missing object, "list", yet a page that names another object is refused.
TEST(EvalRunListings, FiltersAreClosedAndPagesKeepTheirRuns) { ExpectRoundTrips(kFilterCases); }

// A schedule's runs are asked for 20 at a time, and a suite version may be sent without a suite.
TEST(EvalRunListings, ScheduleRunsQuery) {
  const TypeDesc& type = operations::ListEvalScheduleRunsRequest;
  const http::Context ctx = http::Context::Background();
  // The record starts with no member set, so what the first call adds to the URL comes from the
  // descriptor's default alone.
  Value v = Value::MakeRecord(type);
  http::Request req;
  req.url = "https://h/runs";
  ASSERT_TRUE(utils::PopulateQueryParams(ctx, req, v, type).has_value());
  // Members without a value leave no parameter behind; just the limit appears, with its default of
  // 20.
  EXPECT_EQ(req.url, "https://h/runs?limit=20");

  // Members are set by their declared names, and the query uses the wire names, so SuiteVersion
  // appears as suite_version.
  v.field("SuiteVersion") = Value::Int(2);
  v.field("Status") = Value::Text("queued");
  // The call writes its result into the request's URL, so the address is put back before the
  // second call; otherwise that call would start from one that already ends in ?limit=20.
  req.url = "https://h/runs";
  ASSERT_TRUE(utils::PopulateQueryParams(ctx, req, v, type).has_value());
  // The parameters come out sorted by name. The suite version was set before the status, yet
  // status stands first.
  EXPECT_EQ(req.url, "https://h/runs?limit=20&status=queued&suite_version=2");
}

// An empty schedule: every one of the 21 members is written, absent ones as null and the run settings as an object.
constexpr std::string_view kEmptySchedule =
    R"({"created_at":0,"cron":null,"description":null,"enabled":false,"id":"","interval_seconds":null,)"
    R"("last_run_at":null,"last_run_id":null,"last_run_status":null,"metadata":null,"name":"","next_run_at":null,)"
    R"("object":"eval.schedule","overlap_policy":"","run":{"models":null},"suite_id":"","suite_version":null,)"
    R"("timezone":"","updated_at":0,"webhook_configured":false,"webhook_url":null})";

// A schedule with every member set, in the gateway's order; encoded again it comes out sorted.
constexpr std::string_view kFullSchedule =
    R"({"id":"eval_sched_1","object":"eval.schedule","name":"n","description":"d","suite_id":"s","suite_version":2,)"
    R"("cron":"0 9 * * 1","interval_seconds":null,"timezone":"UTC","overlap_policy":"buffer_one","enabled":true,)"
    R"("webhook_url":"https://h/x","webhook_configured":true,"run":{"models":["m"],"task_ids":[],)"
    R"("generation":{"stop":"END","prefill_think":false,"service_tier":"flex","seed":7},"concurrency":0},)"
    R"("metadata":{},"last_run_id":"r","last_run_at":1,"last_run_status":"weird","next_run_at":2,"created_at":3,)"
    R"("updated_at":4})";
// Sorting reaches each level: concurrency, generation, models and task_ids inside the run, and the
// settings inside generation. Empty and zero values survive the trip, among them the empty
// task_ids, the empty metadata, a concurrency of 0 and a prefill_think of false. The null interval
// is written as null, and a last run status of "weird" is kept as it came.
constexpr std::string_view kFullScheduleSorted =
    R"({"created_at":3,"cron":"0 9 * * 1","description":"d","enabled":true,"id":"eval_sched_1",)"
    R"("interval_seconds":null,"last_run_at":1,"last_run_id":"r","last_run_status":"weird","metadata":{},"name":"n",)"
    R"("next_run_at":2,"object":"eval.schedule","overlap_policy":"buffer_one","run":{"concurrency":0,)"
    R"("generation":{"prefill_think":false,"seed":7,"service_tier":"flex","stop":"END"},"models":["m"],"task_ids":[]},)"
    R"("suite_id":"s","suite_version":2,"timezone":"UTC","updated_at":4,"webhook_configured":true,)"
    R"("webhook_url":"https://h/x"})";

// Each row points to a whole schedule record, and for the listing to one element of its page. The
// prefixes are again the start of the nested type names.
const Copy kScheduleCopies[] = {
    {&operations::CreateEvalScheduleResponseBody, "CreateEvalSchedule"},
    {&operations::GetEvalScheduleResponseBody, "GetEvalSchedule"},
    {&operations::ListEvalSchedulesData, "ListEvalSchedules"},
    {&operations::TriggerEvalScheduleResponseBody, "TriggerEvalSchedule"},
    {&operations::UpdateEvalScheduleResponseBody, "UpdateEvalSchedule"},
};

// Follows the plan of the run copies one level deeper, since the generation settings sit inside
// the schedule's run settings and not in the record itself.
TEST(EvalScheduleCopies, EachCopyBehavesAlikeUnderItsOwnNames) {
  for (const Copy& c : kScheduleCopies) {
    SCOPED_TRACE(c.prefix);
    // The run settings are written even when the input has none, as an object with a null models
    // and no other member.
    EXPECT_EQ(RoundTrip("{}", *c.run), kEmptySchedule);
    // The same input and output serve for all five copies, so a member missing from one of them,
    // or spelled differently, shows up as a mismatch here.
    EXPECT_EQ(RoundTrip(kFullSchedule, *c.run), kFullScheduleSorted);
    const TypeDesc* run = FieldType(*c.run, "Run");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->name, std::string(c.prefix) + "Run");
    const TypeDesc* generation = FieldType(*run, "Generation");
    ASSERT_NE(generation, nullptr);
    // Nested names are not chained: the generation inside "GetEvalScheduleRun" is
    // "GetEvalScheduleGeneration", built from the copy's prefix without the "Run" between.
    EXPECT_EQ(generation->name, std::string(c.prefix) + "Generation");
    EXPECT_EQ(FieldType(*generation, "Truncation")->name, std::string(c.prefix) + "Truncation");
    EXPECT_EQ(FieldType(*generation, "ServiceTier")->name, std::string(c.prefix) + "ServiceTier");
    // Both unions are looked up on this copy's own generation type, so the names in the errors
    // below are those of this copy.
    for (const TypeDesc* u : {FieldType(*generation, "Stop"), FieldType(*generation, "PrefillThink")}) {
      auto out = utils::MarshalJSON(Value::MakeUnion(*u), *u);
      // The error is read right after this, so an empty union that could be written has to stop
      // the test here.
      ASSERT_FALSE(out);
      EXPECT_TRUE(out.error().Text().ends_with("could not marshal union type " + std::string(u->name) +
                                               ": all fields are null"))
          << out.error().Text();
    }
  }
}

}  // namespace
}  // namespace vorn::sdk
