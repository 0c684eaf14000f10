// The streaming events of model responses: one event of every kind chosen by its "type" and written back,
// unknown input kept byte for byte, failures that name the kind and leave the one-of record as it was, the
// content-part unions, the tool-call arguments and the envelope of one stream message.
#include "api/llm/responses/events.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "api/llm/responses/model.h"
#include "api/shared/responses.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/value.h"
#include "support/codec_cases.h"
#include "support/union_state.h"

namespace vorn::sdk::components {
namespace {

using namespace std::literals;
using testing::Encode;
using utils::TypeDesc;
using utils::Value;

// Shared by the tests that expect decoding to succeed. A failure is recorded with the input and
// the error text but does not stop the test, because the fatal gtest assertions need a function
// returning void; the caller then goes on with whatever v holds. The error is read only when the
// expectation fails, since gtest evaluates the streamed message in that case alone.
Value Decode(std::string_view input, const TypeDesc& t) {
  Value v;
  auto r = utils::UnmarshalJSON(input, v, t, {}, true);
  EXPECT_TRUE(r) << input << ": " << r.error().Text();
  return v;
}

// A row is tied to a union member by its position in the table, not by a lookup, so rows must
// stand in the same order as the members of ResponseStreamingEvent. A kind inserted in the middle
// of the union needs its row inserted at the same index; otherwise every later row is compared
// with the wrong member.
struct KindCase {
  std::string_view record;  // the slot the event fills
  // The keys are deliberately not in sorted order here, so comparing with the output also proves
  // the writer's sorting: "type" comes first in the input and lands behind "sequence_number" in
  // the written form.
  std::string_view input;
  std::string_view output;  // empty: the event carries a response object; a second round trip must agree
};

// One of each kind, in slot order; every field present, so the written form is the input with sorted keys.
// clang-format off
constexpr KindCase kKindCases[] = {
    {"ResponseCreatedEvent"sv, R"({"type":"response.created","sequence_number":1,"response":{"id":"resp_1","object":"response","status":"in_progress","model":"m","tool_choice":"auto","text":{"format":{"type":"text"}}}})"sv, R"()"sv},
    {"ResponseInProgressEvent"sv, R"({"type":"response.in_progress","sequence_number":2,"response":{"id":"resp_1","object":"response","status":"in_progress","model":"m","tool_choice":"auto","text":{"format":{"type":"text"}}}})"sv, R"()"sv},
    {"ResponseCompletedEvent"sv, R"({"type":"response.completed","sequence_number":3,"response":{"id":"resp_1","object":"response","status":"in_progress","model":"m","tool_choice":"auto","text":{"format":{"type":"text"}}}})"sv, R"()"sv},
    {"ResponseFailedEvent"sv, R"({"type":"response.failed","sequence_number":4,"response":{"id":"resp_1","object":"response","status":"in_progress","model":"m","tool_choice":"auto","text":{"format":{"type":"text"}}}})"sv, R"()"sv},
    {"ResponseIncompleteEvent"sv, R"({"type":"response.incomplete","sequence_number":5,"response":{"id":"resp_1","object":"response","status":"in_progress","model":"m","tool_choice":"auto","text":{"format":{"type":"text"}}}})"sv, R"()"sv},
    {"ResponseQueuedEvent"sv, R"({"type":"response.queued","sequence_number":6,"response":{"id":"resp_1","object":"response","status":"in_progress","model":"m","tool_choice":"auto","text":{"format":{"type":"text"}}}})"sv, R"()"sv},
    {"ResponseCancelledEvent"sv, R"({"type":"response.cancelled","sequence_number":7,"response":{"id":"resp_1","object":"response","status":"in_progress","model":"m","tool_choice":"auto","text":{"format":{"type":"text"}}}})"sv, R"()"sv},
    {"ResponseOutputItemAddedEvent"sv, R"({"type":"response.output_item.added","sequence_number":8,"output_index":2,"item":{"id":"x","type":"item_reference"}})"sv, R"({"item":{"id":"x","type":"item_reference"},"output_index":2,"sequence_number":8,"type":"response.output_item.added"})"sv},
    {"ResponseOutputItemDoneEvent"sv, R"({"type":"response.output_item.done","sequence_number":9,"output_index":2,"item":{"id":"x","type":"item_reference"}})"sv, R"({"item":{"id":"x","type":"item_reference"},"output_index":2,"sequence_number":9,"type":"response.output_item.done"})"sv},
    {"ResponseContentPartAddedEvent"sv, R"({"type":"response.content_part.added","sequence_number":10,"item_id":"it_1","output_index":2,"content_index":3,"part":{"type":"refusal","refusal":"no"}})"sv, R"({"content_index":3,"item_id":"it_1","output_index":2,"part":{"refusal":"no","type":"refusal"},"sequence_number":10,"type":"response.content_part.added"})"sv},
    {"ResponseContentPartDoneEvent"sv, R"({"type":"response.content_part.done","sequence_number":11,"item_id":"it_1","output_index":2,"content_index":3,"part":{"type":"output_text","text":"t","annotations":[]}})"sv, R"({"content_index":3,"item_id":"it_1","output_index":2,"part":{"annotations":[],"text":"t","type":"output_text"},"sequence_number":11,"type":"response.content_part.done"})"sv},
    {"ResponseOutputTextDeltaEvent"sv, R"({"type":"response.output_text.delta","sequence_number":12,"item_id":"it_1","output_index":2,"content_index":3,"delta":"de","logprobs":[]})"sv, R"({"content_index":3,"delta":"de","item_id":"it_1","logprobs":[],"output_index":2,"sequence_number":12,"type":"response.output_text.delta"})"sv},
    {"ResponseOutputTextDoneEvent"sv, R"({"type":"response.output_text.done","sequence_number":13,"item_id":"it_1","output_index":2,"content_index":3,"text":"tx","logprobs":[]})"sv, R"({"content_index":3,"item_id":"it_1","logprobs":[],"output_index":2,"sequence_number":13,"text":"tx","type":"response.output_text.done"})"sv},
    {"ResponseRefusalDeltaEvent"sv, R"({"type":"response.refusal.delta","sequence_number":14,"item_id":"it_1","output_index":2,"content_index":3,"delta":"de"})"sv, R"({"content_index":3,"delta":"de","item_id":"it_1","output_index":2,"sequence_number":14,"type":"response.refusal.delta"})"sv},
    {"ResponseRefusalDoneEvent"sv, R"({"type":"response.refusal.done","sequence_number":15,"item_id":"it_1","output_index":2,"content_index":3,"refusal":"no"})"sv, R"({"content_index":3,"item_id":"it_1","output_index":2,"refusal":"no","sequence_number":15,"type":"response.refusal.done"})"sv},
    {"ResponseFunctionCallArgumentsDeltaEvent"sv, R"({"type":"response.function_call_arguments.delta","sequence_number":16,"item_id":"it_1","output_index":2,"delta":"de"})"sv, R"({"delta":"de","item_id":"it_1","output_index":2,"sequence_number":16,"type":"response.function_call_arguments.delta"})"sv},
    {"ResponseFunctionCallArgumentsDoneEvent"sv, R"({"type":"response.function_call_arguments.done","sequence_number":17,"item_id":"it_1","output_index":2,"name":"fn","arguments":"{}"})"sv, R"({"arguments":"{}","item_id":"it_1","name":"fn","output_index":2,"sequence_number":17,"type":"response.function_call_arguments.done"})"sv},
    {"ResponseFileSearchCallInProgressEvent"sv, R"({"type":"response.file_search_call.in_progress","sequence_number":18,"item_id":"it_1","output_index":2})"sv, R"({"item_id":"it_1","output_index":2,"sequence_number":18,"type":"response.file_search_call.in_progress"})"sv},
    {"ResponseFileSearchCallSearchingEvent"sv, R"({"type":"response.file_search_call.searching","sequence_number":19,"item_id":"it_1","output_index":2})"sv, R"({"item_id":"it_1","output_index":2,"sequence_number":19,"type":"response.file_search_call.searching"})"sv},
    {"ResponseFileSearchCallCompletedEvent"sv, R"({"type":"response.file_search_call.completed","sequence_number":20,"item_id":"it_1","output_index":2})"sv, R"({"item_id":"it_1","output_index":2,"sequence_number":20,"type":"response.file_search_call.completed"})"sv},
    {"ResponseWebSearchCallInProgressEvent"sv, R"({"type":"response.web_search_call.in_progress","sequence_number":21,"item_id":"it_1","output_index":2,"args":{"query":"q","location":"l","language":"en","country":"de"}})"sv, R"({"args":{"country":"de","language":"en","location":"l","query":"q"},"item_id":"it_1","output_index":2,"sequence_number":21,"type":"response.web_search_call.in_progress"})"sv},
    {"ResponseWebSearchCallSearchingEvent"sv, R"({"type":"response.web_search_call.searching","sequence_number":22,"item_id":"it_1","output_index":2})"sv, R"({"item_id":"it_1","output_index":2,"sequence_number":22,"type":"response.web_search_call.searching"})"sv},
    {"ResponseWebSearchCallCompletedEvent"sv, R"({"type":"response.web_search_call.completed","sequence_number":23,"item_id":"it_1","output_index":2,"function_call_output":"out"})"sv, R"({"function_call_output":"out","item_id":"it_1","output_index":2,"sequence_number":23,"type":"response.web_search_call.completed"})"sv},
    {"ResponseHistoryCallInProgressEvent"sv, R"({"type":"response.history_call.in_progress","sequence_number":24,"item_id":"it_1","output_index":2,"args":{"query":"q"}})"sv, R"({"args":{"query":"q"},"item_id":"it_1","output_index":2,"sequence_number":24,"type":"response.history_call.in_progress"})"sv},
    {"ResponseHistoryCallSearchingEvent"sv, R"({"type":"response.history_call.searching","sequence_number":25,"item_id":"it_1","output_index":2})"sv, R"({"item_id":"it_1","output_index":2,"sequence_number":25,"type":"response.history_call.searching"})"sv},
    {"ResponseHistoryCallCompletedEvent"sv, R"({"type":"response.history_call.completed","sequence_number":26,"item_id":"it_1","output_index":2,"function_call_output":"out"})"sv, R"({"function_call_output":"out","item_id":"it_1","output_index":2,"sequence_number":26,"type":"response.history_call.completed"})"sv},
    {"ResponseSleepCallInProgressEvent"sv, R"({"type":"response.sleep_call.in_progress","sequence_number":27,"item_id":"it_1","output_index":2,"args":{"duration_seconds":3,"wake_at":"w","reason":"r"}})"sv, R"({"args":{"duration_seconds":3,"reason":"r","wake_at":"w"},"item_id":"it_1","output_index":2,"sequence_number":27,"type":"response.sleep_call.in_progress"})"sv},
    {"ResponseSleepCallSleepingEvent"sv, R"({"type":"response.sleep_call.sleeping","sequence_number":28,"item_id":"it_1","output_index":2,"wake_at":"2026-01-01T00:00:00Z"})"sv, R"({"item_id":"it_1","output_index":2,"sequence_number":28,"type":"response.sleep_call.sleeping","wake_at":"2026-01-01T00:00:00Z"})"sv},
    {"ResponseSleepCallCompletedEvent"sv, R"({"type":"response.sleep_call.completed","sequence_number":29,"item_id":"it_1","output_index":2,"function_call_output":"out","status":"woke"})"sv, R"({"function_call_output":"out","item_id":"it_1","output_index":2,"sequence_number":29,"status":"woke","type":"response.sleep_call.completed"})"sv},
    {"ResponseToolSearchCallInProgressEvent"sv, R"({"type":"response.tool_search_call.in_progress","sequence_number":30,"item_id":"it_1","output_index":2,"args":{"query":"q","max_results":2.5}})"sv, R"({"args":{"max_results":2.5,"query":"q"},"item_id":"it_1","output_index":2,"sequence_number":30,"type":"response.tool_search_call.in_progress"})"sv},
    {"ResponseToolSearchCallSearchingEvent"sv, R"({"type":"response.tool_search_call.searching","sequence_number":31,"item_id":"it_1","output_index":2})"sv, R"({"item_id":"it_1","output_index":2,"sequence_number":31,"type":"response.tool_search_call.searching"})"sv},
    {"ResponseToolSearchCallCompletedEvent"sv, R"({"type":"response.tool_search_call.completed","sequence_number":32,"item_id":"it_1","output_index":2,"function_call_output":"out"})"sv, R"({"function_call_output":"out","item_id":"it_1","output_index":2,"sequence_number":32,"type":"response.tool_search_call.completed"})"sv},
    {"ResponseReasoningSummaryPartAddedEvent"sv, R"({"type":"response.reasoning_summary_part.added","sequence_number":33,"item_id":"it_1","output_index":2,"summary_index":4,"part":{"type":"summary_text","text":"s"}})"sv, R"({"item_id":"it_1","output_index":2,"part":{"text":"s","type":"summary_text"},"sequence_number":33,"summary_index":4,"type":"response.reasoning_summary_part.added"})"sv},
    {"ResponseReasoningSummaryPartDoneEvent"sv, R"({"type":"response.reasoning_summary_part.done","sequence_number":34,"item_id":"it_1","output_index":2,"summary_index":4,"part":{"type":"summary_text","text":"s"}})"sv, R"({"item_id":"it_1","output_index":2,"part":{"text":"s","type":"summary_text"},"sequence_number":34,"summary_index":4,"type":"response.reasoning_summary_part.done"})"sv},
    {"ResponseReasoningSummaryTextDeltaEvent"sv, R"({"type":"response.reasoning_summary_text.delta","sequence_number":35,"item_id":"it_1","output_index":2,"summary_index":4,"delta":"de"})"sv, R"({"delta":"de","item_id":"it_1","output_index":2,"sequence_number":35,"summary_index":4,"type":"response.reasoning_summary_text.delta"})"sv},
    {"ResponseReasoningSummaryTextDoneEvent"sv, R"({"type":"response.reasoning_summary_text.done","sequence_number":36,"item_id":"it_1","output_index":2,"summary_index":4,"text":"tx"})"sv, R"({"item_id":"it_1","output_index":2,"sequence_number":36,"summary_index":4,"text":"tx","type":"response.reasoning_summary_text.done"})"sv},
    {"ResponseReasoningTextDeltaEvent"sv, R"({"type":"response.reasoning_text.delta","sequence_number":37,"item_id":"it_1","output_index":2,"content_index":3,"delta":"de"})"sv, R"({"content_index":3,"delta":"de","item_id":"it_1","output_index":2,"sequence_number":37,"type":"response.reasoning_text.delta"})"sv},
    {"ResponseReasoningTextDoneEvent"sv, R"({"type":"response.reasoning_text.done","sequence_number":38,"item_id":"it_1","output_index":2,"content_index":3,"text":"tx"})"sv, R"({"content_index":3,"item_id":"it_1","output_index":2,"sequence_number":38,"text":"tx","type":"response.reasoning_text.done"})"sv},
    {"ResponseImageGenerationCallInProgressEvent"sv, R"({"type":"response.image_generation_call.in_progress","sequence_number":39,"item_id":"it_1","output_index":2,"args":{"prompt":"p"}})"sv, R"({"args":{"prompt":"p"},"item_id":"it_1","output_index":2,"sequence_number":39,"type":"response.image_generation_call.in_progress"})"sv},
    {"ResponseImageGenerationCallGeneratingEvent"sv, R"({"type":"response.image_generation_call.generating","sequence_number":40,"item_id":"it_1","output_index":2})"sv, R"({"item_id":"it_1","output_index":2,"sequence_number":40,"type":"response.image_generation_call.generating"})"sv},
    {"ResponseImageGenerationCallCompletedEvent"sv, R"({"type":"response.image_generation_call.completed","sequence_number":41,"item_id":"it_1","output_index":2,"function_call_output":"out"})"sv, R"({"function_call_output":"out","item_id":"it_1","output_index":2,"sequence_number":41,"type":"response.image_generation_call.completed"})"sv},
    {"ResponseImageGenerationCallPartialImageEvent"sv, R"({"type":"response.image_generation_call.partial_image","sequence_number":42,"item_id":"it_1","output_index":2,"partial_image_index":1,"partial_image_b64":"aGk="})"sv, R"({"item_id":"it_1","output_index":2,"partial_image_b64":"aGk=","partial_image_index":1,"sequence_number":42,"type":"response.image_generation_call.partial_image"})"sv},
    {"ResponseMCPCallArgumentsDeltaEvent"sv, R"({"type":"response.mcp_call_arguments.delta","sequence_number":43,"item_id":"it_1","output_index":2,"delta":"de"})"sv, R"({"delta":"de","item_id":"it_1","output_index":2,"sequence_number":43,"type":"response.mcp_call_arguments.delta"})"sv},
    {"ResponseMCPCallArgumentsDoneEvent"sv, R"({"type":"response.mcp_call_arguments.done","sequence_number":44,"item_id":"it_1","output_index":2,"arguments":"{}"})"sv, R"({"arguments":"{}","item_id":"it_1","output_index":2,"sequence_number":44,"type":"response.mcp_call_arguments.done"})"sv},
    {"ResponseMCPCallInProgressEvent"sv, R"({"type":"response.mcp_call.in_progress","sequence_number":45,"item_id":"it_1","output_index":2})"sv, R"({"item_id":"it_1","output_index":2,"sequence_number":45,"type":"response.mcp_call.in_progress"})"sv},
    {"ResponseMCPCallCompletedEvent"sv, R"({"type":"response.mcp_call.completed","sequence_number":46,"item_id":"it_1","output_index":2})"sv, R"({"item_id":"it_1","output_index":2,"sequence_number":46,"type":"response.mcp_call.completed"})"sv},
    {"ResponseMCPCallFailedEvent"sv, R"({"type":"response.mcp_call.failed","sequence_number":47,"item_id":"it_1","output_index":2})"sv, R"({"item_id":"it_1","output_index":2,"sequence_number":47,"type":"response.mcp_call.failed"})"sv},
    {"ResponseMCPListToolsInProgressEvent"sv, R"({"type":"response.mcp_list_tools.in_progress","sequence_number":48,"item_id":"it_1","output_index":2})"sv, R"({"item_id":"it_1","output_index":2,"sequence_number":48,"type":"response.mcp_list_tools.in_progress"})"sv},
    {"ResponseMCPListToolsCompletedEvent"sv, R"({"type":"response.mcp_list_tools.completed","sequence_number":49,"item_id":"it_1","output_index":2})"sv, R"({"item_id":"it_1","output_index":2,"sequence_number":49,"type":"response.mcp_list_tools.completed"})"sv},
    {"ResponseMCPListToolsFailedEvent"sv, R"({"type":"response.mcp_list_tools.failed","sequence_number":50,"item_id":"it_1","output_index":2})"sv, R"({"item_id":"it_1","output_index":2,"sequence_number":50,"type":"response.mcp_list_tools.failed"})"sv},
    {"ResponseReadFileCallInProgressEvent"sv, R"({"type":"response.read_file_call.in_progress","sequence_number":51,"item_id":"it_1","output_index":2,"args":{"file_id":"f"}})"sv, R"({"args":{"file_id":"f"},"item_id":"it_1","output_index":2,"sequence_number":51,"type":"response.read_file_call.in_progress"})"sv},
    {"ResponseReadFileCallReadingEvent"sv, R"({"type":"response.read_file_call.reading","sequence_number":52,"item_id":"it_1","output_index":2})"sv, R"({"item_id":"it_1","output_index":2,"sequence_number":52,"type":"response.read_file_call.reading"})"sv},
    {"ResponseReadFileCallCompletedEvent"sv, R"({"type":"response.read_file_call.completed","sequence_number":53,"item_id":"it_1","output_index":2,"function_call_output":"out"})"sv, R"({"function_call_output":"out","item_id":"it_1","output_index":2,"sequence_number":53,"type":"response.read_file_call.completed"})"sv},
    {"ResponseCodeInterpreterCallInProgressEvent"sv, R"({"type":"response.code_interpreter_call.in_progress","sequence_number":54,"item_id":"it_1","output_index":2})"sv, R"({"item_id":"it_1","output_index":2,"sequence_number":54,"type":"response.code_interpreter_call.in_progress"})"sv},
    {"ResponseCodeInterpreterCallInterpretingEvent"sv, R"({"type":"response.code_interpreter_call.interpreting","sequence_number":55,"item_id":"it_1","output_index":2})"sv, R"({"item_id":"it_1","output_index":2,"sequence_number":55,"type":"response.code_interpreter_call.interpreting"})"sv},
    {"ResponseCodeInterpreterCallCompletedEvent"sv, R"({"type":"response.code_interpreter_call.completed","sequence_number":56,"item_id":"it_1","output_index":2})"sv, R"({"item_id":"it_1","output_index":2,"sequence_number":56,"type":"response.code_interpreter_call.completed"})"sv},
    {"ResponseCodeInterpreterCallCodeDeltaEvent"sv, R"({"type":"response.code_interpreter_call_code.delta","sequence_number":57,"item_id":"it_1","output_index":2,"delta":"de"})"sv, R"({"delta":"de","item_id":"it_1","output_index":2,"sequence_number":57,"type":"response.code_interpreter_call_code.delta"})"sv},
    {"ResponseCodeInterpreterCallCodeDoneEvent"sv, R"({"type":"response.code_interpreter_call_code.done","sequence_number":58,"item_id":"it_1","output_index":2,"code":"print 1"})"sv, R"({"code":"print 1","item_id":"it_1","output_index":2,"sequence_number":58,"type":"response.code_interpreter_call_code.done"})"sv},
    {"ResponseShellCallInProgressEvent"sv, R"({"type":"response.shell_call.in_progress","sequence_number":59,"item_id":"it_1","output_index":2,"args":{"command":"ls","file_ids_to_upload":[{"file_id":"f","dest_path":"/a"}],"file_names_to_upload":[{"file_name":"n","dest_path":"/b"}],"file_paths_to_download":["/c"]}})"sv, R"({"args":{"command":"ls","file_ids_to_upload":[{"dest_path":"/a","file_id":"f"}],"file_names_to_upload":[{"dest_path":"/b","file_name":"n"}],"file_paths_to_download":["/c"]},"item_id":"it_1","output_index":2,"sequence_number":59,"type":"response.shell_call.in_progress"})"sv},
    {"ResponseShellCallExecutingEvent"sv, R"({"type":"response.shell_call.executing","sequence_number":60,"item_id":"it_1","output_index":2})"sv, R"({"item_id":"it_1","output_index":2,"sequence_number":60,"type":"response.shell_call.executing"})"sv},
    {"ResponseShellCallCompletedEvent"sv, R"({"type":"response.shell_call.completed","sequence_number":61,"item_id":"it_1","output_index":2,"function_call_output":"out"})"sv, R"({"function_call_output":"out","item_id":"it_1","output_index":2,"sequence_number":61,"type":"response.shell_call.completed"})"sv},
    {"ResponseCustomToolCallInputDeltaEvent"sv, R"({"type":"response.custom_tool_call_input.delta","sequence_number":62,"item_id":"it_1","output_index":2,"delta":"de"})"sv, R"({"delta":"de","item_id":"it_1","output_index":2,"sequence_number":62,"type":"response.custom_tool_call_input.delta"})"sv},
    {"ResponseCustomToolCallInputDoneEvent"sv, R"({"type":"response.custom_tool_call_input.done","sequence_number":63,"item_id":"it_1","output_index":2,"input":"in"})"sv, R"({"input":"in","item_id":"it_1","output_index":2,"sequence_number":63,"type":"response.custom_tool_call_input.done"})"sv},
    {"ResponseOutputTextAnnotationAddedEvent"sv, R"({"type":"response.output_text.annotation.added","sequence_number":64,"item_id":"it_1","output_index":2,"content_index":3,"annotation_index":5,"annotation":{"type":"url_citation","text":"t","start":1,"end":2}})"sv, R"({"annotation":{"end":2,"start":1,"text":"t","type":"url_citation"},"annotation_index":5,"content_index":3,"item_id":"it_1","output_index":2,"sequence_number":64,"type":"response.output_text.annotation.added"})"sv},
    {"ErrorEvent"sv, R"({"type":"error","sequence_number":65,"code":"c","message":"m","param":"p"})"sv, R"({"code":"c","message":"m","param":"p","sequence_number":65,"type":"error"})"sv},
};
// clang-format on

TEST(StreamingEvent, EveryKindIsChosenByItsTypeAndWrittenBack) {
  // Both sizes are fatal checks because the loop uses one index for the table and for the union's
  // members. Adding a kind to the union without a row, or a row without a kind, stops the test
  // here instead of indexing past an end.
  ASSERT_EQ(std::size(kKindCases), 65u);
  ASSERT_EQ(ResponseStreamingEvent.members.size(), 65u);
  // Gathers the discriminator text of each member. Two members sharing one label would collapse
  // into one entry, and the size check after the loop would then find fewer than 65.
  std::set<std::string_view> labels;
  for (size_t i = 0; i < std::size(kKindCases); ++i) {
    const KindCase& c = kKindCases[i];
    // The trace adds the record name to every failure reported until the end of this iteration,
    // which is why the expectations below carry no message of their own about the row.
    SCOPED_TRACE(c.record);
    const utils::UnionMemberDesc& member = ResponseStreamingEvent.members[i];
    // The member's own name and the name of the record descriptor behind its type are checked
    // separately, since they are two fields that could drift apart. The descriptor is reached
    // through the base of the member's type.
    EXPECT_EQ(member.Name, c.record);
    EXPECT_EQ(utils::Deref(member.Type.base)->name, c.record);
    labels.insert(member.Label);
    Value v = Decode(c.input, ResponseStreamingEvent);
    // Fatal, because the lines below read the value as a union.
    ASSERT_EQ(v.state(), Value::State::Union);
    // The member index is signed, as an input of no known kind gives -1, hence the cast of i. For
    // the row of "response.queued", the sixth one, the value expected is 5.
    EXPECT_EQ(v.asUnion().member, static_cast<int>(i));
    EXPECT_EQ(v.asUnion().label, member.Label);
    EXPECT_FALSE(testing::IsUnknownUnion(v));
    // A recognised kind is held as a decoded record, so nothing may be left in the slot that keeps
    // raw input. Raw bytes staying there next to a record would leave two versions of the same
    // event.
    EXPECT_EQ(testing::RawSlot(v), "");
    // Encode hands back a failure as text beginning with "error: " rather than stopping the test,
    // so a writer that fails shows up as a mismatch in the comparisons below.
    const std::string out = Encode(v, ResponseStreamingEvent);
    // With a full output in the row the text must match exactly. Otherwise the event embeds a
    // response object and two weaker checks stand in for it: the object is present in the written
    // text, and that text is a fixed point, meaning that decoding it and encoding it again changes
    // nothing. The second check starts from out and not from c.input, as the first writing may
    // differ from the input.
    if (!c.output.empty()) {
      EXPECT_EQ(out, c.output);
    } else {
      EXPECT_NE(out.find(R"("response":{)"), std::string::npos) << out;
      EXPECT_EQ(Encode(Decode(out, ResponseStreamingEvent), ResponseStreamingEvent), out);
    }
    // The record alone reads and writes the same way.
    const TypeDesc& record = *utils::Deref(member.Type.base);
    // Decodes the same input straight with the member's record type, passing by the choice on
    // "type". Equal text shows that the union adds no wrapper or key of its own to the JSON, so
    // code holding a single record and code holding the union exchange the same bytes.
    EXPECT_EQ(Encode(Decode(c.input, record), record), out);
  }
  // Proves that no two kinds answer to the same "type" value; with a duplicate, one of the two
  // could not be told from the other on reading.
  EXPECT_EQ(labels.size(), 65u);
}

// An input that matches no member of the union, with the form it takes when written again. Reading
// and writing are described apart because the value holds the input exactly as it came, while the
// writer removes the insignificant whitespace.
struct RawCase {
  std::string_view name;
  std::string_view input;
  // Compacting is the sole change: in the first row "[1, 2]" becomes "[1,2]", but "b" still stands
  // before "a". A known kind would have its keys sorted, so the order shows that the bytes were
  // kept and not rebuilt from parsed members.
  std::string_view written;  // what the writer sends of it: the kept bytes, compacted; empty: the input itself
};

// The rows mark the borders of the match on "type". It is case-sensitive and compares the whole
// text, so "RESPONSE.CREATED" and "response.x.error" match neither "response.created" nor "error".
// A missing, null or numeric type is no failure, and neither is input that is not an object at
// all. The kind "UNKNOWN" gets no special treatment: it ends up under the label of that name like
// the others.
constexpr RawCase kRawCases[] = {
    {"unknown kind with other keys", R"({"type":"response.future",  "b" : [1, 2],"a":{}})",
     R"({"type":"response.future","b":[1,2],"a":{}})"},
    {"no type", R"({"sequence_number":1})"},
    {"null type", R"({"type":null})"},
    {"number type", R"({"type":5})"},
    {"kind in capitals", R"({"type":"RESPONSE.CREATED"})"},
    {"kind UNKNOWN itself", R"({"type":"UNKNOWN"})"},
    {"unknown kind ending in .error", R"({"type":"response.x.error","message":"m"})"},
    {"empty kind", R"({"type":""})"},
    {"null", "null"},
    {"array", "[1,2]"},
    {"string", R"("response.created")"},
};

// Lets a stream carry kinds this model does not list without failing: decoding succeeds, the label
// becomes "UNKNOWN", and the input is kept so that it can be passed on.
TEST(StreamingEvent, InputOfNoKnownKindIsKeptByteForByte) {
  for (const RawCase& c : kRawCases) {
    SCOPED_TRACE(c.name);
    Value v = Decode(c.input, ResponseStreamingEvent);
    ASSERT_EQ(v.state(), Value::State::Union);
    EXPECT_EQ(v.asUnion().label, "UNKNOWN");
    // No entry of the union's member list was chosen, so code that indexes the members with this
    // number has to test for -1 first.
    EXPECT_EQ(v.asUnion().member, -1);
    EXPECT_TRUE(testing::IsUnknownUnion(v));
    // Compared with the input before compaction, including the two spaces ahead of "b" in the
    // first row. The whitespace is therefore lost on writing and not on reading.
    EXPECT_EQ(testing::RawSlot(v), c.input);
    // Rows without a written form are already compact, so the input itself is what the writer must
    // give back.
    EXPECT_EQ(Encode(v, ResponseStreamingEvent), c.written.empty() ? c.input : c.written);
  }
}

// Separates a known kind with bad content from an unknown kind. Once "type" has picked a record, a
// field that does not fit is an error; the input does not fall back to the raw form. The value is
// decoded twice on purpose, so that the effect of the failed second attempt on the first result
// can be seen.
TEST(StreamingEvent, AFailedKindNamesItAndKeepsTheEarlierContent) {
  Value v = Decode(R"({"type":"response.output_text.delta","delta":"d"})", ResponseStreamingEvent);
  // The kind is known, but its sequence number is text where the record wants a number, so the
  // failure comes from inside the chosen record and not from the choice.
  constexpr std::string_view bad = R"({"type":"error","sequence_number":"3"})";
  auto r = utils::UnmarshalJSON(bad, v, ResponseStreamingEvent, {}, true);
  ASSERT_FALSE(r);
  const std::string text = r.error().Text();
  // The message quotes the whole input, then names the label that matched, the record tried and
  // the union around it. Only this leading part is pinned; the cause that follows the last colon
  // is free to change its wording without breaking the test.
  EXPECT_TRUE(text.starts_with("could not unmarshal `" + std::string(bad) +
                               "` into expected (Type == error) type ErrorEvent within ResponseStreamingEvent: "))
      << text;
  // The label is still that of the first event, so a reader that reuses one value across messages
  // is not left with a half-filled error event after a failure. A new value must be stored only
  // after its decoding has succeeded.
  EXPECT_EQ(v.asUnion().label, "response.output_text.delta");

  // Here a record type is used directly, so there is no union to choose by "type". The field is
  // then a constant to be checked, and another kind's event is refused even though both records
  // share the fields for item and sequence.
  auto mismatch =
      utils::UnmarshalJSON(R"({"type":"response.shell_call.executing"})", v, ResponseShellCallCompletedEvent, {}, true);
  ASSERT_FALSE(mismatch);
  // Compared in full, unlike the message above: without the union there is no outer text quoting
  // the input, just the constant's own complaint with the expected and the received value.
  EXPECT_EQ(mismatch.error().Text(),
            "const field `type` does not match expected value `response.shell_call.completed` got "
            "`response.shell_call.executing`");
}

// The counterpart of the failed decoding: when the second input is good, it takes over the value
// completely. Nothing of the earlier kind may be merged into the later one.
TEST(StreamingEvent, AFreshDecodingReplacesTheKind) {
  Value v = Decode(R"({"type":"response.queued","response":{}})", ResponseStreamingEvent);
  // Decodes into the same v instead of going through the Decode helper, which starts from a new
  // value and could not show a replacement.
  ASSERT_TRUE(
      utils::UnmarshalJSON(R"({"type":"response.refusal.done","refusal":"r"})", v, ResponseStreamingEvent, {}, true));
  EXPECT_EQ(v.asUnion().label, "response.refusal.done");
  // The "response" key of the queued event is gone, which shows the old record was dropped and not
  // merely relabelled. The members the second input leaves out are written with their zero values,
  // so "content_index" is 0 and "item_id" is the empty string.
  EXPECT_EQ(Encode(v, ResponseStreamingEvent),
            R"({"content_index":0,"item_id":"","output_index":0,"refusal":"r","sequence_number":0,)"
            R"("type":"response.refusal.done"})");
}

// A union value built without decoding has no member chosen and no raw input either. That is a
// third state beside a known and an unknown kind, and the writer has nothing to send for it.
TEST(StreamingEvent, ANeverDecodedRecordDoesNotEncode) {
  Value v = Value::MakeUnion(ResponseStreamingEvent);
  // The unknown state is reached by decoding input, so a value that has seen none does not count
  // as unknown. Treating the two alike would hide a record somebody forgot to fill.
  EXPECT_FALSE(testing::IsUnknownUnion(v));
  // The failure arrives as text with two layers: the outer one names the type whose writer was
  // called, the inner one gives the reason. Tests for nested unions search for the inner part
  // alone, since what surrounds it depends on where the union sits.
  EXPECT_EQ(
      Encode(v, ResponseStreamingEvent),
      "error: json: error calling MarshalJSON for type components.ResponseStreamingEvent: could not marshal union "
      "type ResponseStreamingEvent: all fields are null");
}

// Unlike the rows for kinds, these decode with whatever descriptor the row names. Event records,
// their argument records and the content-part unions can therefore share one table and one loop.
struct RecordCase {
  std::string_view name;
  const TypeDesc* type;
  std::string_view input;
  // The text after the prefix is searched for anywhere in the message, so a row can give just the
  // part that matters. A row with the bare prefix asks for a failure of any wording.
  std::string_view output;  // "error: ..." when decoding or encoding fails, with the text the failure holds
};

// The rows fix how absent, null and empty input differ. An absent required field is written with
// its zero value, a null optional one such as "args" is left out, and an empty list or object
// stays, with its required members filled in. An absent "type" is accepted and written as the
// record's constant, while a wrong one is refused. Number kinds count as well: 2.5 is fine for
// "max_results" but refused for "duration_seconds". A part union keeps unknown kinds, yet a part
// that is wholly absent fails on encoding and not on decoding.
constexpr RecordCase kEventRecordCases[] = {
    {"progress event from nothing", &ResponseWebSearchCallSearchingEvent, "{}",
     R"({"item_id":"","output_index":0,"sequence_number":0,"type":"response.web_search_call.searching"})"},
    {"partial image from nothing", &ResponseImageGenerationCallPartialImageEvent, "{}",
     R"({"item_id":"","output_index":0,"partial_image_b64":"","partial_image_index":0,"sequence_number":0,)"
     R"("type":"response.image_generation_call.partial_image"})"},
    {"undeclared keys dropped", &ResponseShellCallCompletedEvent, R"({"status":"x","function_call_output":""})",
     R"({"function_call_output":"","item_id":"","output_index":0,"sequence_number":0,)"
     R"("type":"response.shell_call.completed"})"},
    {"open sleep outcome kept", &ResponseSleepCallCompletedEvent, R"({"status":"paused"})",
     R"({"item_id":"","output_index":0,"sequence_number":0,"status":"paused","type":"response.sleep_call.completed"})"},
    {"null args left out", &ResponseHistoryCallInProgressEvent, R"({"args":null})",
     R"({"item_id":"","output_index":0,"sequence_number":0,"type":"response.history_call.in_progress"})"},
    {"empty args get their query", &ResponseHistoryCallInProgressEvent, R"({"args":{}})",
     R"({"args":{"query":""},"item_id":"","output_index":0,"sequence_number":0,)"
     R"("type":"response.history_call.in_progress"})"},
    {"empty shell lists kept, entries filled", &ResponseShellCallInProgressEventArgs,
     R"({"file_ids_to_upload":[],"file_names_to_upload":[{"file_name":"n"}],"command":""})",
     R"({"command":"","file_ids_to_upload":[],"file_names_to_upload":[{"dest_path":"","file_name":"n"}]})"},
    {"fractional max results", &ResponseToolSearchCallInProgressEventArgs, R"({"max_results":2.5})",
     R"({"max_results":2.5,"query":""})"},
    {"fractional duration refused", &ResponseSleepCallInProgressEventArgs, R"({"duration_seconds":2.5})", "error: "},
    {"sequence number as text refused", &ResponseOutputTextDeltaEvent, R"({"sequence_number":"7"})", "error: "},
    {"number type refused", &ResponseShellCallCompletedEvent, R"({"type":5})",
     "error: const field `type` does not match expected value `response.shell_call.completed` got `5`"},
    {"missing type accepted", &ResponseOutputTextDeltaEvent, R"({"sequence_number":7,"delta":"d"})",
     R"({"content_index":0,"delta":"d","item_id":"","output_index":0,"sequence_number":7,)"
     R"("type":"response.output_text.delta"})"},
    {"logprobs absent stay absent", &ResponseOutputTextDoneEvent, R"({"logprobs":null})",
     R"({"content_index":0,"item_id":"","output_index":0,"sequence_number":0,"text":"",)"
     R"("type":"response.output_text.done"})"},
    {"annotation keeps any kind, drops other keys", &ResponseOutputTextAnnotationAddedEventAnnotation,
     R"({"type":"file_citation","file_id":"f","text":"t","start":1,"end":2})",
     R"({"end":2,"start":1,"text":"t","type":"file_citation"})"},
    {"part of an unknown kind kept, written compact", &ResponseContentPartAddedEventPart, R"({"type":"audio", "x":1})",
     R"({"type":"audio","x":1})"},
    {"part that is a string kept", &ResponseContentPartDoneEventPart, R"("p")", R"("p")"},
    {"part of the wrong shape names its kind", &ResponseContentPartAddedEventPart, R"({"type":"refusal","refusal":1})",
     "error: could not unmarshal `{\"type\":\"refusal\",\"refusal\":1}` into expected (Type == refusal) type Refusal "
     "within ResponseContentPartAddedEventPart: "},
    {"event without a part does not encode", &ResponseContentPartDoneEvent, "{}",
     "error: could not marshal union type ResponseContentPartDoneEventPart: all fields are null"},
    {"summary part of another kind refused", &ResponseReasoningSummaryPartAddedEvent,
     R"({"part":{"type":"text","text":"s"}})",
     "error: const field `type` does not match expected value `summary_text` got `text`"},
};

// Runs every row through reading and writing and reduces the result to a single string, either
// JSON or an error text. A row therefore need not say which of the two steps is to fail.
TEST(StreamingEventRecords, DecodeAndEncodeByTheirFields) {
  for (const RecordCase& c : kEventRecordCases) {
    SCOPED_TRACE(c.name);
    Value v;
    // Calls the decoder directly, because the Decode helper would mark the test as failed for the
    // rows in which a refusal is the expected result.
    auto r = utils::UnmarshalJSON(c.input, v, *c.type, {}, true);
    std::string got;
    if (!r) {
      // Uses the same prefix Encode gives its own failures, so the check below handles a decoding
      // failure and an encoding failure alike.
      got = "error: " + r.error().Text();
    } else {
      // Reached only after a successful decoding, so a row such as "event without a part does not
      // encode" gets its error text from this call.
      got = Encode(v, *c.type);
    }
    if (c.output.starts_with("error: ")) {
      // A nested writer's failure comes back inside the runtime's own wrapping.
      EXPECT_TRUE(got.starts_with("error: ")) << got;
      // The 7 is the length of "error: ". For the row on the missing part, what remains is "could
      // not marshal union type ResponseContentPartDoneEventPart: all fields are null", which must
      // occur somewhere in the message. When nothing remains, the search succeeds at once and the
      // prefix check above decides alone.
      EXPECT_NE(got.find(c.output.substr(7)), std::string::npos) << got;
    } else {
      EXPECT_EQ(got, c.output);
    }
  }
}

// Checks the descriptors of the two operations that can answer with a stream, then decodes
// messages with the envelope type taken from them. Taking the type from the descriptor, and not
// naming it, ties the test to what the operation itself declares. Both operations must pass the
// same checks, so a change to one of them has to be made to the other.
TEST(StreamEnvelope, CarriesTheMessageAndEmbedsEveryDataAsJSON) {
  for (const utils::OperationDesc* op : {&operations::kCreateResponse, &operations::kGetResponse}) {
    SCOPED_TRACE(op->OperationID);
    // In HTTP a quality of 0 marks a media type as not acceptable, so a request sent with this
    // header value asks for JSON alone. The stream is nevertheless declared as a content below,
    // which lets a streamed answer be described as well.
    EXPECT_EQ(op->Accept, "application/json;q=1, text/event-stream;q=0");
    // The two size checks are fatal since the lines after them index into the lists. The order of
    // the contents is part of what is checked: JSON first, the event stream second.
    ASSERT_EQ(op->Success.size(), 1u);
    const auto& contents = op->Success[0].Contents;
    ASSERT_EQ(contents.size(), 2u);
    EXPECT_EQ(contents[0].MediaType, "application/json");
    EXPECT_EQ(contents[0].Field, "ResponseObject");
    EXPECT_EQ(contents[1].MediaType, "text/event-stream");
    EXPECT_EQ(contents[1].Kind, utils::ContentKind::EventStream);
    // The two contents name different fields, "ResponseObject" and "Object", so a whole response
    // and a stream are kept apart in the result.
    EXPECT_EQ(contents[1].Field, "Object");
    // Must hold before the loop below, which calls through this member.
    ASSERT_NE(contents[1].EventEncoding, nullptr);
    // An empty name, a real kind and an arbitrary word all give JSON. The encoding of the data
    // thus does not hang on the message's event name, and a stream that leaves the name out is
    // read in the same way.
    for (std::string_view name : {""sv, "response.created"sv, "anything"sv}) {
      EXPECT_EQ(contents[1].EventEncoding(name), "application/json");
    }
    const TypeDesc& envelope = *contents[1].EventType;
    // The four keys are the fields of a server-sent event. The event name "e" is unrelated to the
    // data on purpose: the label found below is "response.queued", so the kind is taken from the
    // "type" inside the data and not from the envelope.
    Value v = Decode(R"({"id":"7","event":"e","retry":100,"data":{"type":"response.queued","response":{}}})", envelope);
    EXPECT_EQ(v.field("Data").asUnion().label, "response.queued");
    // The retry value is read as an integer, not kept as text.
    EXPECT_EQ(v.field("Retry").asInt(), 100);
    // A null that is present counts as input of no known kind: it is kept raw under "UNKNOWN" and
    // written back as null. The written envelope also shows that the absent id, event and retry
    // are left out instead of being filled with zero values.
    Value raw = Decode(R"({"data":null})", envelope);
    EXPECT_EQ(raw.field("Data").asUnion().label, "UNKNOWN");
    EXPECT_EQ(Encode(raw, envelope), R"({"data":null})");
    // Without the "data" key decoding still succeeds, but the union has had no input and stays
    // without a member. The loss is reported on encoding, with the same inner text as for a union
    // that was never decoded. Absent and null data must therefore not be treated as equal.
    Value none = Decode(R"({"id":"1"})", envelope);
    EXPECT_NE(Encode(none, envelope).find("all fields are null"), std::string::npos);
  }
}

}  // namespace
}  // namespace vorn::sdk::components
