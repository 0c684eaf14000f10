// The feedback records as the gateway and the commands exchange them: a batch entry told apart by how well its
// JSON fits (not found, found, or kept raw), the closed rating of a create body beside the open ones of the
// answers, the three-state update body, and the export job's records with their dates and counts.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "api/llm/feedback/model.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/value.h"
#include "support/codec_cases.h"
#include "support/union_state.h"

namespace vorn::sdk {
namespace {

namespace cs = components;
namespace ops = operations;
using testing::CodecCase;
using testing::DecodeAndEncode;
using utils::Value;

// The form in which a full found entry is written: keys in alphabetical order and no description,
// although the input below gives its keys in another order and sends the description as null.
constexpr std::string_view kFound =
    R"({"created_at":"2024-05-01T10:00:00Z","id":"b","rating":"thumbs_up","updated_at":"2024-05-01T10:00:00Z"})";

// Each row gives a name, the type to decode into, the input, the expected union label and the
// expected text. Rows for plain records have an empty label. An output that starts with "error: "
// stands for a failure. Constant fields are written even when the input lacked them: {"id":"d"}
// becomes {"error":"not_found","id":"d"}. Plain fields that were missing may appear as zero
// values, such as "id":"" or a count of 0, while absent optional ones are left out.
constexpr CodecCase kBatchEntryCases[] = {
    {"an id with not_found is a missing entry", &cs::Result, R"({"id":"a","error":"not_found"})",
     "BatchGetFeedbackResponse_result_1", R"({"error":"not_found","id":"a"})"},
    {"a full entry is a found one and drops its null description", &cs::Result,
     R"({"id":"b","rating":"thumbs_up","description":null,"created_at":"2024-05-01T10:00:00Z",)"
     R"("updated_at":"2024-05-01T10:00:00Z"})",
     "BatchGetFeedbackResponse_result_2", kFound},
    {"a rating outside the two still finds the entry", &cs::Result, R"({"id":"c","rating":"neutral"})",
     "BatchGetFeedbackResponse_result_2", R"({"id":"c","rating":"neutral"})"},
    {"an id alone misses fewer not-found fields", &cs::Result, R"({"id":"d"})", "BatchGetFeedbackResponse_result_1",
     R"({"error":"not_found","id":"d"})"},
    {"the empty object is a missing entry", &cs::Result, "{}", "BatchGetFeedbackResponse_result_1",
     R"({"error":"not_found","id":""})"},
    {"another error leaves only the found member", &cs::Result, R"({"id":"e","error":"gone"})",
     "BatchGetFeedbackResponse_result_2", R"({"id":"e"})"},
    {"a date that does not parse leaves only the missing member", &cs::Result, R"({"id":"f","created_at":"soon"})",
     "BatchGetFeedbackResponse_result_1", R"({"error":"not_found","id":"f"})"},
    // What neither member takes is kept and written back as it came.
    {"a text is kept raw", &cs::Result, R"("odd")", "Unknown", R"("odd")"},
    {"a number is kept raw", &cs::Result, "5", "Unknown", "5"},
    {"a list is kept raw", &cs::Result, R"([1,"x"])", "Unknown", R"([1,"x"])"},
    {"an object no member takes is kept raw", &cs::Result, R"({"id":7,"error":"not_found"})", "Unknown",
     R"({"id":7,"error":"not_found"})"},
    {"the batch result writes each entry its own way", &cs::BatchGetFeedbackResponse,
     R"({"results":[{"id":"a","error":"not_found"},"odd",{"id":"c"}]})", "",
     R"({"results":[{"error":"not_found","id":"a"},"odd",{"error":"not_found","id":"c"}]})"},
    {"a batch result without results writes null", &cs::BatchGetFeedbackResponse, "{}", "", R"({"results":null})"},
    // The create body refuses a rating it does not know; a null one is no rating.
    {"a create body with a null rating", &cs::CreateFeedbackRequest, R"({"id":"x","rating":null})", "",
     R"({"id":"x"})"},
    {"a create body refuses an unknown rating", &cs::CreateFeedbackRequest, R"({"id":"x","rating":"meh"})", "",
     "error: invalid value for CreateFeedbackRequestRating: meh"},
    {"a create body refuses a rating in capitals", &cs::CreateFeedbackRequest, R"({"rating":"Thumbs_Up"})", "",
     "error: invalid value for CreateFeedbackRequestRating: Thumbs_Up"},
    {"an answer keeps an unknown rating", &cs::GetFeedbackResponse, R"({"id":"x","rating":"neutral"})", "",
     R"({"id":"x","rating":"neutral"})"},
    {"a list page leaves out the cursors it lacks", &cs::ListFeedbackResponse,
     R"({"object":"list","data":[{"id":"x","model":"m","created_at":"2024-05-01T10:00:00+02:00"}],"has_more":true})",
     "",
     R"({"data":[{"created_at":"2024-05-01T10:00:00+02:00","id":"x","model":"m",)"
     R"("updated_at":"0001-01-01T00:00:00Z"}],"has_more":true,"object":"list"})"},
    {"a list page of another object fails", &cs::ListFeedbackResponse, R"({"object":"page"})", "",
     "error: const field `object` does not match expected value `list` got `page`"},
    // The update body: unset is left out, null is sent as null.
    {"an update with a rating alone", &ops::UpdateCompletionFeedbackRequestBody, R"({"rating":"thumbs_up"})", "",
     R"({"rating":"thumbs_up"})"},
    {"an update clearing the description", &ops::UpdateCompletionFeedbackRequestBody, R"({"description":null})", "",
     R"({"description":null})"},
    {"an update with nothing", &ops::UpdateCompletionFeedbackRequestBody, "{}", "", "{}"},
    {"an update refuses an unknown rating", &ops::UpdateCompletionFeedbackRequestBody, R"({"rating":"thumbs-up"})", "",
     "error: invalid value for UpdateCompletionFeedbackRating: thumbs-up"},
    // The export job: what was sent is written back, counts of 0 included, dates to the nanosecond.
    {"a running job without outcome", &cs::GetExportStatusResponse,
     R"({"status":"RUNNING","progress":{"stage":"fetching","message":"m","record_count":0}})", "",
     R"({"progress":{"message":"m","record_count":0,"stage":"fetching"},"status":"RUNNING"})"},
    {"a finished job without a duration writes 0", &cs::GetExportStatusResponse,
     R"({"status":"COMPLETED","result":{"output_path":"s3://x","exported_at":"2024-05-01T10:00:00.123456789Z"}})", "",
     R"({"result":{"completion_feedback_count":0,"completions_file":"","duration_ms":0,)"
     R"("exported_at":"2024-05-01T10:00:00.123456789Z","output_path":"s3://x","record_count":0,)"
     R"("response_feedback_count":0,"responses_file":""},"status":"COMPLETED"})"},
    {"a status outside the list is kept", &cs::StartExportFeedbackResponse, R"({"started":false,"status":"PAUSED"})",
     "", R"({"started":false,"status":"PAUSED"})"},
    {"a count that is a text fails", &cs::GetExportStatusResponse,
     R"({"status":"RUNNING","progress":{"stage":"x","message":"m","parquet_bytes":"1"}})", "",
     "error: cannot unmarshal string"},
};

// One loop serves all the rows, for union entries and plain records alike, and the row's name in
// each message tells which one failed.
TEST(FeedbackRecords, DecodeAndEncodeAgain) {
  for (const CodecCase& c : kBatchEntryCases) {
    // The label is declared inside the loop, so each row starts with an empty one and cannot pass
    // on a label left by the row before.
    std::string label;
    const std::string out = DecodeAndEncode(c.input, *c.type, &label);
    // The prefix marks a row that must fail. DecodeAndEncode hands back the failure as text too,
    // so both kinds of row are judged from the same string.
    if (c.output.starts_with("error: ")) {
      // Seven is the length of "error: ". Only the rest has to occur somewhere in the result, so
      // "error: cannot unmarshal string" matches any text that contains "cannot unmarshal string",
      // whatever stands around it.
      EXPECT_NE(out.find(c.output.substr(7)), std::string::npos) << c.name << ": " << out;
      // A failed row has no chosen member to compare, so the label check is skipped.
      continue;
    }
    // The whole text is compared, so key order, null handling and the spelling of dates all count.
    EXPECT_EQ(out, c.output) << c.name;
    EXPECT_EQ(label, c.label) << c.name;
  }
}

// The same union value is decoded into twice, first with JSON that no member takes and then with
// JSON that one does, to show that the second decode leaves nothing of the first behind.
TEST(FeedbackRecords, BatchEntryKeepsWhatNoMemberTakes) {
  Value v = Value::MakeUnion(cs::Result);
  // Decoding succeeds although the numeric id fits neither member: the union falls back to keeping
  // the raw text instead of reporting an error.
  ASSERT_TRUE(utils::UnmarshalJSON(R"({"id":7})", v, cs::Result, {}, true));
  EXPECT_TRUE(testing::IsUnknownUnion(v));
  EXPECT_EQ(testing::RawSlot(v), R"({"id":7})");
  // This input fits a member, so the value must leave the unknown state and its raw text must be
  // emptied. If the old text stayed, the union would hold {"id":7} beside the entry just decoded.
  ASSERT_TRUE(utils::UnmarshalJSON(R"({"id":"a"})", v, cs::Result, {}, true));
  EXPECT_FALSE(testing::IsUnknownUnion(v));
  EXPECT_EQ(testing::RawSlot(v), "");

  // A union that was made but never decoded has neither a member nor raw text. Writing it is an
  // error, not a null, unlike the missing results list in the table above.
  auto empty = utils::MarshalJSON(Value::MakeUnion(cs::Result), cs::Result);
  ASSERT_FALSE(empty);
  // Only the end of the message is fixed, so text placed before it by the encoder does not matter.
  EXPECT_TRUE(empty.error().Text().ends_with("could not marshal union type Result: all fields are null"))
      << empty.error().Text();
}

}  // namespace
}  // namespace vorn::sdk
