// Descriptor tables of the streaming events of model responses: the lifecycle, output, text and argument
// events, the tool-call progress events with their arguments, the content-part unions, and the one-of record
// that chooses an event's record by its "type".
#include "api/llm/responses/events.h"

#include "api/shared/responseitems.h"
#include "api/shared/responses.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// ---- Lifecycle, output, text and argument events ---------------------------------------------

constexpr FieldDesc kResponseCreatedEventFields[] = {
    {"type_"sv, kText, R"(const:"response.created" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"Response"sv, ResponseObject, R"(json:"response")"sv},
};
// The layout matches the created event, so "type" alone tells the two apart. This constant and the
// label "response.queued" in kResponseStreamingEventMembers are separate literals. They have to
// change together, or the label would select a record whose own constant disagrees with it.
constexpr FieldDesc kResponseQueuedEventFields[] = {
    {"type_"sv, kText, R"(const:"response.queued" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"Response"sv, ResponseObject, R"(json:"response")"sv},
};
// The response travels under the ResponseObject descriptor in this event too, not as a bare
// identifier or a status word, so a consumer can read it with the same code it uses for the
// created event.
constexpr FieldDesc kResponseInProgressEventFields[] = {
    {"type_"sv, kText, R"(const:"response.in_progress" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"Response"sv, ResponseObject, R"(json:"response")"sv},
};
// The dotted string has to be compared whole. "response.shell_call.completed" ends in the same
// word but reports on one output item, so a suffix test for "completed" would take a finished tool
// call for a finished response.
constexpr FieldDesc kResponseCompletedEventFields[] = {
    {"type_"sv, kText, R"(const:"response.completed" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"Response"sv, ResponseObject, R"(json:"response")"sv},
};
// No error field is declared at this level, so details of the failure have to be looked for inside
// "response". The plain "error" type is a different member of the event union, with its own
// record.
constexpr FieldDesc kResponseFailedEventFields[] = {
    {"type_"sv, kText, R"(const:"response.failed" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"Response"sv, ResponseObject, R"(json:"response")"sv},
};
// Completed, failed and incomplete are three separate constants over the same layout. A handler
// that waits for "response.completed" alone would not react to this event.
constexpr FieldDesc kResponseIncompleteEventFields[] = {
    {"type_"sv, kText, R"(const:"response.incomplete" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"Response"sv, ResponseObject, R"(json:"response")"sv},
};
// There is no "item_id" key here, unlike in the text and tool-call events. The item itself is
// nested, so an identifier has to come from inside "item", while "output_index" gives its place in
// the output.
constexpr FieldDesc kResponseOutputItemAddedEventFields[] = {
    {"type_"sv, kText, R"(const:"response.output_item.added" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"Item"sv, Item, R"(json:"item")"sv},
};
// The item is carried again under the same Item descriptor as in the added event. A consumer can
// therefore take the item from here and need not depend on the copy it stored earlier. The two
// events pair up by "output_index".
constexpr FieldDesc kResponseOutputItemDoneEventFields[] = {
    {"type_"sv, kText, R"(const:"response.output_item.done" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"Item"sv, Item, R"(json:"item")"sv},
};
// Three keys locate the part: the item, its place in the output and the place of the part within
// the item. With "output_index" 1 and "content_index" 0, the event concerns content entry 0 of
// output entry 1. Neither index is tagged omitzero, so 0 is an ordinary value and not a sign of
// absence.
constexpr FieldDesc kResponseContentPartAddedEventFields[] = {
    {"type_"sv, kText, R"(const:"response.content_part.added" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"ContentIndex"sv, kInt64, R"(json:"content_index")"sv},
    {"Part"sv, ResponseContentPartAddedEventPart, R"(json:"part")"sv},
};
// The part has its own union descriptor, distinct from the one in the added event, although both
// are built from kContentPartMembers. Code that handles both events meets two type names but the
// same three kinds of part.
constexpr FieldDesc kResponseContentPartDoneEventFields[] = {
    {"type_"sv, kText, R"(const:"response.content_part.done" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"ContentIndex"sv, kInt64, R"(json:"content_index")"sv},
    {"Part"sv, ResponseContentPartDoneEventPart, R"(json:"part")"sv},
};
// Summary parts are numbered by "summary_index" and not by "content_index", so a cache keyed on
// content positions must keep them apart. The part is described directly by SummaryText, where the
// content-part events choose among several records through a union.
constexpr FieldDesc kResponseReasoningSummaryPartAddedEventFields[] = {
    {"type_"sv, kText, R"(const:"response.reasoning_summary_part.added" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"SummaryIndex"sv, kInt64, R"(json:"summary_index")"sv},
    {"Part"sv, SummaryText, R"(json:"part")"sv},
};
// This repeats the location keys and the part type of the added event, so the two can be matched
// on "item_id", "output_index" and "summary_index" together.
constexpr FieldDesc kResponseReasoningSummaryPartDoneEventFields[] = {
    {"type_"sv, kText, R"(const:"response.reasoning_summary_part.done" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"SummaryIndex"sv, kInt64, R"(json:"summary_index")"sv},
    {"Part"sv, SummaryText, R"(json:"part")"sv},
};
// A fragment of text arrives under "delta", and the location keys say which text it extends. For
// example, "Hel" and then "lo" with the same item and content index build up "Hello". Fragments
// from different content indexes must not be joined. "logprobs" is the one key here tagged
// omitzero, so readers have to cope without it.
constexpr FieldDesc kResponseOutputTextDeltaEventFields[] = {
    {"type_"sv, kText, R"(const:"response.output_text.delta" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"ContentIndex"sv, kInt64, R"(json:"content_index")"sv},
    {"Delta"sv, kText, R"(json:"delta")"sv},
    {"Logprobs"sv, ListOf(LogProbToken), R"(json:"logprobs,omitzero")"sv},
};
// The text is under "text" here and not under "delta", so a reader that treats both events alike
// finds nothing under the old key. This value is the finished text and should replace the
// collected fragments; appending it would double the output.
constexpr FieldDesc kResponseOutputTextDoneEventFields[] = {
    {"type_"sv, kText, R"(const:"response.output_text.done" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"ContentIndex"sv, kInt64, R"(json:"content_index")"sv},
    {"Text"sv, kText, R"(json:"text")"sv},
    {"Logprobs"sv, ListOf(LogProbToken), R"(json:"logprobs,omitzero")"sv},
};
// "annotation_index" is a fourth level of position, below the content index, since one text can
// hold several annotations. The label begins with "response.output_text." like the delta and done
// events, so matching on that prefix would mix an annotation in with the text.
constexpr FieldDesc kResponseOutputTextAnnotationAddedEventFields[] = {
    {"type_"sv, kText, R"(const:"response.output_text.annotation.added" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"ContentIndex"sv, kInt64, R"(json:"content_index")"sv},
    {"AnnotationIndex"sv, kInt64, R"(json:"annotation_index")"sv},
    {"Annotation"sv, ResponseOutputTextAnnotationAddedEventAnnotation, R"(json:"annotation")"sv},
};
// Refusal text streams under its own type and not as output text, although the location keys are
// the same. A client that listens only for "response.output_text.delta" would show nothing when
// the model refuses. No "logprobs" field is declared for refusals.
constexpr FieldDesc kResponseRefusalDeltaEventFields[] = {
    {"type_"sv, kText, R"(const:"response.refusal.delta" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"ContentIndex"sv, kInt64, R"(json:"content_index")"sv},
    {"Delta"sv, kText, R"(json:"delta")"sv},
};
// The finished string is under "refusal", not "text", so the done events for output text and for
// refusals cannot share one accessor.
constexpr FieldDesc kResponseRefusalDoneEventFields[] = {
    {"type_"sv, kText, R"(const:"response.refusal.done" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"ContentIndex"sv, kInt64, R"(json:"content_index")"sv},
    {"Refusal"sv, kText, R"(json:"refusal")"sv},
};
// Reasoning text is located by "content_index", while the reasoning summary events further down
// use "summary_index". The two streams can belong to the same item, so the event type has to be
// part of any key used to collect fragments.
constexpr FieldDesc kResponseReasoningTextDeltaEventFields[] = {
    {"type_"sv, kText, R"(const:"response.reasoning_text.delta" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"ContentIndex"sv, kInt64, R"(json:"content_index")"sv},
    {"Delta"sv, kText, R"(json:"delta")"sv},
};
// This has the shape of the output-text done event without "logprobs". The final string is again
// under "text", which leaves "type" as the way to keep reasoning out of the visible answer.
constexpr FieldDesc kResponseReasoningTextDoneEventFields[] = {
    {"type_"sv, kText, R"(const:"response.reasoning_text.done" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"ContentIndex"sv, kInt64, R"(json:"content_index")"sv},
    {"Text"sv, kText, R"(json:"text")"sv},
};
// These fragments extend the text of one summary part, the one that the summary-part events name
// with the same "item_id" and "summary_index".
constexpr FieldDesc kResponseReasoningSummaryTextDeltaEventFields[] = {
    {"type_"sv, kText, R"(const:"response.reasoning_summary_text.delta" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"SummaryIndex"sv, kInt64, R"(json:"summary_index")"sv},
    {"Delta"sv, kText, R"(json:"delta")"sv},
};
// The finished summary text comes as a plain string here, whereas the summary-part done event
// wraps it in a SummaryText record. Code that consumes both has to avoid storing the same summary
// twice.
constexpr FieldDesc kResponseReasoningSummaryTextDoneEventFields[] = {
    {"type_"sv, kText, R"(const:"response.reasoning_summary_text.done" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"SummaryIndex"sv, kInt64, R"(json:"summary_index")"sv},
    {"Text"sv, kText, R"(json:"text")"sv},
};
// Arguments are addressed by item alone; there is no content index, because a call has a single
// argument string. A fragment can stop anywhere, for example after {"ci, so it must not be parsed
// as JSON before the done event.
constexpr FieldDesc kResponseFunctionCallArgumentsDeltaEventFields[] = {
    {"type_"sv, kText, R"(const:"response.function_call_arguments.delta" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"Delta"sv, kText, R"(json:"delta")"sv},
};
// "name" appears only here and not in the delta event, so a consumer that sees nothing but
// fragments does not learn from them which function is called. "arguments" is described as text:
// the JSON inside it stays an unparsed string at this level.
constexpr FieldDesc kResponseFunctionCallArgumentsDoneEventFields[] = {
    {"type_"sv, kText, R"(const:"response.function_call_arguments.done" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Arguments"sv, kText, R"(json:"arguments")"sv},
};
// The layout equals that of the function-call delta, but the fragments form the free input of a
// custom tool. That input need not be JSON, so the two streams should not feed the same parser.
constexpr FieldDesc kResponseCustomToolCallInputDeltaEventFields[] = {
    {"type_"sv, kText, R"(const:"response.custom_tool_call_input.delta" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"Delta"sv, kText, R"(json:"delta")"sv},
};
// The finished value is under "input", not "arguments", and no "name" is declared. The tool has to
// be identified through the item that "item_id" refers to.
constexpr FieldDesc kResponseCustomToolCallInputDoneEventFields[] = {
    {"type_"sv, kText, R"(const:"response.custom_tool_call_input.done" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"Input"sv, kText, R"(json:"input")"sv},
};
// The type says "mcp_call_arguments", while the progress events of the same call say "mcp_call".
// Both carry "item_id", which is the key that ties the argument stream to its call.
constexpr FieldDesc kResponseMCPCallArgumentsDeltaEventFields[] = {
    {"type_"sv, kText, R"(const:"response.mcp_call_arguments.delta" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"Delta"sv, kText, R"(json:"delta")"sv},
};
// Unlike the function-call done event, this one has no "name" field, so the two tables cannot be
// merged even though both put the finished string under "arguments".
constexpr FieldDesc kResponseMCPCallArgumentsDoneEventFields[] = {
    {"type_"sv, kText, R"(const:"response.mcp_call_arguments.done" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"Arguments"sv, kText, R"(json:"arguments")"sv},
};

// ---- Tool-call progress events -----------------------------------------------------------------

constexpr FieldDesc kResponseFileSearchCallInProgressEventFields[] = {
    {"type_"sv, kText, R"(const:"response.file_search_call.in_progress" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
};
// The layout is the same as for the in-progress event, with nothing about the query or the hits.
// The event only marks a step for the given item.
constexpr FieldDesc kResponseFileSearchCallSearchingEventFields[] = {
    {"type_"sv, kText, R"(const:"response.file_search_call.searching" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
};
// No "function_call_output" is declared here, although the web, history, tool-search, read-file,
// shell, sleep and image completion events have one. A generic completion handler has to allow for
// its absence by type and not just by value.
constexpr FieldDesc kResponseFileSearchCallCompletedEventFields[] = {
    {"type_"sv, kText, R"(const:"response.file_search_call.completed" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
};
// Arguments are not repeated in the searching step. A display that wants to show the query has to
// keep it from the in-progress event with the same "item_id".
constexpr FieldDesc kResponseWebSearchCallSearchingEventFields[] = {
    {"type_"sv, kText, R"(const:"response.web_search_call.searching" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
};
// The output is Ptr(kText) with omitzero, so it is optional, and a missing output can be told
// apart from an empty string. Readers must check for its presence before using the text.
constexpr FieldDesc kResponseWebSearchCallCompletedEventFields[] = {
    {"type_"sv, kText, R"(const:"response.web_search_call.completed" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"FunctionCallOutput"sv, Ptr(kText), R"(json:"function_call_output,omitzero")"sv},
};
// The event holds only sequence and location. The history query is in the "args" of the
// in-progress event and is matched through "item_id".
constexpr FieldDesc kResponseHistoryCallSearchingEventFields[] = {
    {"type_"sv, kText, R"(const:"response.history_call.searching" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
};
// This has the same fields as the web-search completion. The output is a single optional string,
// so any structure within it is left for the consumer to interpret.
constexpr FieldDesc kResponseHistoryCallCompletedEventFields[] = {
    {"type_"sv, kText, R"(const:"response.history_call.completed" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"FunctionCallOutput"sv, Ptr(kText), R"(json:"function_call_output,omitzero")"sv},
};
// The argument record is initialized further down. This constexpr table can still name it, because
// it needs the descriptor's declaration and address and not its contents.
constexpr FieldDesc kResponseToolSearchCallInProgressEventFields[] = {
    {"type_"sv, kText, R"(const:"response.tool_search_call.in_progress" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"Args"sv, Ptr(ResponseToolSearchCallInProgressEventArgs), R"(json:"args,omitzero")"sv},
};
// "args" is declared for the in-progress event and not for this one, so the searching step cannot
// be used to recover a query that was missed earlier.
constexpr FieldDesc kResponseToolSearchCallSearchingEventFields[] = {
    {"type_"sv, kText, R"(const:"response.tool_search_call.searching" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
};
// The output text describes the result of the search for tools, not of running them; a tool found
// this way reports through events of its own type.
constexpr FieldDesc kResponseToolSearchCallCompletedEventFields[] = {
    {"type_"sv, kText, R"(const:"response.tool_search_call.completed" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"FunctionCallOutput"sv, Ptr(kText), R"(json:"function_call_output,omitzero")"sv},
};
// The middle step of this tool is called "reading", where the search tools say "searching" and the
// shell says "executing". Code that builds type strings from a tool name and a fixed step word
// would therefore miss some of them.
constexpr FieldDesc kResponseReadFileCallReadingEventFields[] = {
    {"type_"sv, kText, R"(const:"response.read_file_call.reading" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
};
// The file is not named in this record. Its "file_id" comes with the arguments of the in-progress
// event, and the two are joined by "item_id".
constexpr FieldDesc kResponseReadFileCallCompletedEventFields[] = {
    {"type_"sv, kText, R"(const:"response.read_file_call.completed" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"FunctionCallOutput"sv, Ptr(kText), R"(json:"function_call_output,omitzero")"sv},
};
// The arguments are optional, so a shell call can be announced before or without its command. The
// nested record, with its upload and download lists, is described near the end.
constexpr FieldDesc kResponseShellCallInProgressEventFields[] = {
    {"type_"sv, kText, R"(const:"response.shell_call.in_progress" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"Args"sv, Ptr(ResponseShellCallInProgressEventArgs), R"(json:"args,omitzero")"sv},
};
// No command or partial output is declared for this step, so progress shown to a user has to be
// built from the arguments kept since the in-progress event.
constexpr FieldDesc kResponseShellCallExecutingEventFields[] = {
    {"type_"sv, kText, R"(const:"response.shell_call.executing" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
};
// The result is one optional string. The table declares no exit code and no separate error stream,
// so a consumer cannot read success from a field of this event.
constexpr FieldDesc kResponseShellCallCompletedEventFields[] = {
    {"type_"sv, kText, R"(const:"response.shell_call.completed" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"FunctionCallOutput"sv, Ptr(kText), R"(json:"function_call_output,omitzero")"sv},
};
// The arguments are optional here, and so is each field inside them. A consumer therefore needs
// two checks, first for "args" and then for the field it wants.
constexpr FieldDesc kResponseSleepCallInProgressEventFields[] = {
    {"type_"sv, kText, R"(const:"response.sleep_call.in_progress" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"Args"sv, Ptr(ResponseSleepCallInProgressEventArgs), R"(json:"args,omitzero")"sv},
};
// "wake_at" appears both here and inside the arguments of the in-progress event. Both are optional
// text, so a reader has to convert the time itself and cope with it missing in either place.
constexpr FieldDesc kResponseSleepCallSleepingEventFields[] = {
    {"type_"sv, kText, R"(const:"response.sleep_call.sleeping" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"WakeAt"sv, Ptr(kText), R"(json:"wake_at,omitzero")"sv},
};
// This step carries no picture data. Image content comes with the partial-image event below, which
// can be told from this one only by "type".
constexpr FieldDesc kResponseImageGenerationCallGeneratingEventFields[] = {
    {"type_"sv, kText, R"(const:"response.image_generation_call.generating" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
};
// The picture travels as base64 in a plain text field, so the consumer has to decode it.
// "partial_image_index" tells the partial pictures of one call apart and is separate from
// "output_index", which stays with the item.
constexpr FieldDesc kResponseImageGenerationCallPartialImageEventFields[] = {
    {"type_"sv, kText, R"(const:"response.image_generation_call.partial_image" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"PartialImageIndex"sv, kInt64, R"(json:"partial_image_index")"sv},
    {"PartialImageB64"sv, kText, R"(json:"partial_image_b64")"sv},
};
// The optional output is text like that of the other tools. No "partial_image_b64" is declared
// here, so code written for the partial event cannot read the final picture through the same key.
constexpr FieldDesc kResponseImageGenerationCallCompletedEventFields[] = {
    {"type_"sv, kText, R"(const:"response.image_generation_call.completed" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"FunctionCallOutput"sv, Ptr(kText), R"(json:"function_call_output,omitzero")"sv},
};
// No "args" field is declared, unlike for the shell or search tools. The arguments of this call
// arrive through the separate "response.mcp_call_arguments" events with the same "item_id".
constexpr FieldDesc kResponseMCPCallInProgressEventFields[] = {
    {"type_"sv, kText, R"(const:"response.mcp_call.in_progress" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
};
// Completion carries no output field, so the result has to be taken from the output item that
// "item_id" and "output_index" point to.
constexpr FieldDesc kResponseMCPCallCompletedEventFields[] = {
    {"type_"sv, kText, R"(const:"response.mcp_call.completed" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
};
// Failure is a type of its own here, with the same fields as completion. Since no error field is
// declared, a handler that ignores "type" could not tell a failed call from a finished one.
constexpr FieldDesc kResponseMCPCallFailedEventFields[] = {
    {"type_"sv, kText, R"(const:"response.mcp_call.failed" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
};
// Listing a server's tools is reported apart from calling one. The prefix is "mcp_list_tools" and
// not "mcp_call", so a handler for calls does not receive these steps.
constexpr FieldDesc kResponseMCPListToolsInProgressEventFields[] = {
    {"type_"sv, kText, R"(const:"response.mcp_list_tools.in_progress" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
};
// The event signals that the listing ended but does not carry the tools, which have to be read
// from the item it refers to.
constexpr FieldDesc kResponseMCPListToolsCompletedEventFields[] = {
    {"type_"sv, kText, R"(const:"response.mcp_list_tools.completed" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
};
// As with calls, a failed listing has its own type. Anyone waiting for the listing to end has to
// watch for both this label and the completed one, or the wait would not end on failure.
constexpr FieldDesc kResponseMCPListToolsFailedEventFields[] = {
    {"type_"sv, kText, R"(const:"response.mcp_list_tools.failed" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
};

// ---- Records the events carry ------------------------------------------------------------------

constexpr FieldDesc kResponseWebSearchCallInProgressEventArgsFields[] = {
    {"Query"sv, kText, R"(json:"query")"sv},
    {"Location"sv, Ptr(kText), R"(json:"location,omitzero")"sv},
    {"Language"sv, Ptr(kText), R"(json:"language,omitzero")"sv},
    {"Country"sv, Ptr(kText), R"(json:"country,omitzero")"sv},
};
// The query is required and is the sole field. The record still exists as an object, so on the
// wire the text is nested as "args":{"query":"..."} and not given as a bare string.
constexpr FieldDesc kResponseHistoryCallInProgressEventArgsFields[] = {
    {"Query"sv, kText, R"(json:"query")"sv},
};
// "max_results" is described as a double, whereas the other numbers in these tables are 64-bit
// integers. A value such as 10 therefore reaches the consumer as 10.0 and needs converting before
// it serves as a count.
constexpr FieldDesc kResponseToolSearchCallInProgressEventArgsFields[] = {
    {"Query"sv, kText, R"(json:"query")"sv},
    {"MaxResults"sv, Ptr(kDouble), R"(json:"max_results,omitzero")"sv},
};
// Only the identifier is carried, with no path or file name, so a readable name has to be looked
// up elsewhere.
constexpr FieldDesc kResponseReadFileCallInProgressEventArgsFields[] = {
    {"FileID"sv, kText, R"(json:"file_id")"sv},
};
// The three fields are optional and independent: the table does not demand a duration or a wake
// time. A sleep can be given as 30 seconds, as a time in text form, or with both keys absent, and
// readers have to handle each case.
constexpr FieldDesc kResponseSleepCallInProgressEventArgsFields[] = {
    {"DurationSeconds"sv, Ptr(kInt64), R"(json:"duration_seconds,omitzero")"sv},
    {"WakeAt"sv, Ptr(kText), R"(json:"wake_at,omitzero")"sv},
    {"Reason"sv, Ptr(kText), R"(json:"reason,omitzero")"sv},
};
// The prompt is a required field within the record, although the record itself is optional in the
// event. Once "args" is present, "prompt" needs no separate presence check.
constexpr FieldDesc kResponseImageGenerationCallInProgressEventArgsFields[] = {
    {"Prompt"sv, kText, R"(json:"prompt")"sv},
};
// This pairs a stored file, named by its identifier, with the path it should get at the
// destination. Both keys are required, so no default path is expressed here.
constexpr FieldDesc kFileIdsToUploadFields[] = {
    {"FileID"sv, kText, R"(json:"file_id")"sv},
    {"DestPath"sv, kText, R"(json:"dest_path")"sv},
};
// The same pairing, but the source is given by name. The source key differs, "file_name" against
// "file_id", which is why the shell arguments keep two lists and not one mixed list.
constexpr FieldDesc kFileNamesToUploadFields[] = {
    {"FileName"sv, kText, R"(json:"file_name")"sv},
    {"DestPath"sv, kText, R"(json:"dest_path")"sv},
};
// "type" is ordinary text here and has no constant, unlike the "type_" fields of the events. One
// record thus holds annotations of any kind, and the consumer has to look at the value. "start"
// and "end" are not tagged omitzero, so an annotation at the very beginning keeps its start of 0.
constexpr FieldDesc kResponseOutputTextAnnotationAddedEventAnnotationFields[] = {
    {"Type"sv, kText, R"(json:"type")"sv},
    {"Text"sv, kText, R"(json:"text")"sv},
    {"Start"sv, kInt64, R"(json:"start")"sv},
    {"End"sv, kInt64, R"(json:"end")"sv},
};
// Both content-part unions use this one list, so a member added here is accepted in the added and
// the done event alike. The labels are the part's own "type", such as "refusal", and not the
// event's, such as "response.refusal.done". The two levels are resolved separately.
constexpr UnionMemberDesc kContentPartMembers[] = {
    {"OutputText"sv, "output_text"sv, OutputText},
    {"Refusal"sv, "refusal"sv, Refusal},
    {"ReasoningText"sv, "reasoning_text"sv, ReasoningText},
};

// The slots in the order that decides encoding; each label is the "type" that selects it.
constexpr UnionMemberDesc kResponseStreamingEventMembers[] = {
    {"ResponseCreatedEvent"sv, "response.created"sv, ResponseCreatedEvent},
    {"ResponseInProgressEvent"sv, "response.in_progress"sv, ResponseInProgressEvent},
    {"ResponseCompletedEvent"sv, "response.completed"sv, ResponseCompletedEvent},
    {"ResponseFailedEvent"sv, "response.failed"sv, ResponseFailedEvent},
    {"ResponseIncompleteEvent"sv, "response.incomplete"sv, ResponseIncompleteEvent},
    {"ResponseQueuedEvent"sv, "response.queued"sv, ResponseQueuedEvent},
    {"ResponseCancelledEvent"sv, "response.cancelled"sv, ResponseCancelledEvent},
    {"ResponseOutputItemAddedEvent"sv, "response.output_item.added"sv, ResponseOutputItemAddedEvent},
    {"ResponseOutputItemDoneEvent"sv, "response.output_item.done"sv, ResponseOutputItemDoneEvent},
    {"ResponseContentPartAddedEvent"sv, "response.content_part.added"sv, ResponseContentPartAddedEvent},
    {"ResponseContentPartDoneEvent"sv, "response.content_part.done"sv, ResponseContentPartDoneEvent},
    {"ResponseOutputTextDeltaEvent"sv, "response.output_text.delta"sv, ResponseOutputTextDeltaEvent},
    {"ResponseOutputTextDoneEvent"sv, "response.output_text.done"sv, ResponseOutputTextDoneEvent},
    {"ResponseRefusalDeltaEvent"sv, "response.refusal.delta"sv, ResponseRefusalDeltaEvent},
    {"ResponseRefusalDoneEvent"sv, "response.refusal.done"sv, ResponseRefusalDoneEvent},
    {"ResponseFunctionCallArgumentsDeltaEvent"sv, "response.function_call_arguments.delta"sv,
     ResponseFunctionCallArgumentsDeltaEvent},
    {"ResponseFunctionCallArgumentsDoneEvent"sv, "response.function_call_arguments.done"sv,
     ResponseFunctionCallArgumentsDoneEvent},
    {"ResponseFileSearchCallInProgressEvent"sv, "response.file_search_call.in_progress"sv,
     ResponseFileSearchCallInProgressEvent},
    {"ResponseFileSearchCallSearchingEvent"sv, "response.file_search_call.searching"sv,
     ResponseFileSearchCallSearchingEvent},
    {"ResponseFileSearchCallCompletedEvent"sv, "response.file_search_call.completed"sv,
     ResponseFileSearchCallCompletedEvent},
    {"ResponseWebSearchCallInProgressEvent"sv, "response.web_search_call.in_progress"sv,
     ResponseWebSearchCallInProgressEvent},
    {"ResponseWebSearchCallSearchingEvent"sv, "response.web_search_call.searching"sv,
     ResponseWebSearchCallSearchingEvent},
    {"ResponseWebSearchCallCompletedEvent"sv, "response.web_search_call.completed"sv,
     ResponseWebSearchCallCompletedEvent},
    {"ResponseHistoryCallInProgressEvent"sv, "response.history_call.in_progress"sv, ResponseHistoryCallInProgressEvent},
    {"ResponseHistoryCallSearchingEvent"sv, "response.history_call.searching"sv, ResponseHistoryCallSearchingEvent},
    {"ResponseHistoryCallCompletedEvent"sv, "response.history_call.completed"sv, ResponseHistoryCallCompletedEvent},
    {"ResponseSleepCallInProgressEvent"sv, "response.sleep_call.in_progress"sv, ResponseSleepCallInProgressEvent},
    {"ResponseSleepCallSleepingEvent"sv, "response.sleep_call.sleeping"sv, ResponseSleepCallSleepingEvent},
    {"ResponseSleepCallCompletedEvent"sv, "response.sleep_call.completed"sv, ResponseSleepCallCompletedEvent},
    {"ResponseToolSearchCallInProgressEvent"sv, "response.tool_search_call.in_progress"sv,
     ResponseToolSearchCallInProgressEvent},
    {"ResponseToolSearchCallSearchingEvent"sv, "response.tool_search_call.searching"sv,
     ResponseToolSearchCallSearchingEvent},
    {"ResponseToolSearchCallCompletedEvent"sv, "response.tool_search_call.completed"sv,
     ResponseToolSearchCallCompletedEvent},
    {"ResponseReasoningSummaryPartAddedEvent"sv, "response.reasoning_summary_part.added"sv,
     ResponseReasoningSummaryPartAddedEvent},
    {"ResponseReasoningSummaryPartDoneEvent"sv, "response.reasoning_summary_part.done"sv,
     ResponseReasoningSummaryPartDoneEvent},
    {"ResponseReasoningSummaryTextDeltaEvent"sv, "response.reasoning_summary_text.delta"sv,
     ResponseReasoningSummaryTextDeltaEvent},
    {"ResponseReasoningSummaryTextDoneEvent"sv, "response.reasoning_summary_text.done"sv,
     ResponseReasoningSummaryTextDoneEvent},
    {"ResponseReasoningTextDeltaEvent"sv, "response.reasoning_text.delta"sv, ResponseReasoningTextDeltaEvent},
    {"ResponseReasoningTextDoneEvent"sv, "response.reasoning_text.done"sv, ResponseReasoningTextDoneEvent},
    {"ResponseImageGenerationCallInProgressEvent"sv, "response.image_generation_call.in_progress"sv,
     ResponseImageGenerationCallInProgressEvent},
    {"ResponseImageGenerationCallGeneratingEvent"sv, "response.image_generation_call.generating"sv,
     ResponseImageGenerationCallGeneratingEvent},
    {"ResponseImageGenerationCallCompletedEvent"sv, "response.image_generation_call.completed"sv,
     ResponseImageGenerationCallCompletedEvent},
    {"ResponseImageGenerationCallPartialImageEvent"sv, "response.image_generation_call.partial_image"sv,
     ResponseImageGenerationCallPartialImageEvent},
    {"ResponseMCPCallArgumentsDeltaEvent"sv, "response.mcp_call_arguments.delta"sv, ResponseMCPCallArgumentsDeltaEvent},
    {"ResponseMCPCallArgumentsDoneEvent"sv, "response.mcp_call_arguments.done"sv, ResponseMCPCallArgumentsDoneEvent},
    {"ResponseMCPCallInProgressEvent"sv, "response.mcp_call.in_progress"sv, ResponseMCPCallInProgressEvent},
    {"ResponseMCPCallCompletedEvent"sv, "response.mcp_call.completed"sv, ResponseMCPCallCompletedEvent},
    {"ResponseMCPCallFailedEvent"sv, "response.mcp_call.failed"sv, ResponseMCPCallFailedEvent},
    {"ResponseMCPListToolsInProgressEvent"sv, "response.mcp_list_tools.in_progress"sv,
     ResponseMCPListToolsInProgressEvent},
    {"ResponseMCPListToolsCompletedEvent"sv, "response.mcp_list_tools.completed"sv, ResponseMCPListToolsCompletedEvent},
    {"ResponseMCPListToolsFailedEvent"sv, "response.mcp_list_tools.failed"sv, ResponseMCPListToolsFailedEvent},
    {"ResponseReadFileCallInProgressEvent"sv, "response.read_file_call.in_progress"sv,
     ResponseReadFileCallInProgressEvent},
    {"ResponseReadFileCallReadingEvent"sv, "response.read_file_call.reading"sv, ResponseReadFileCallReadingEvent},
    {"ResponseReadFileCallCompletedEvent"sv, "response.read_file_call.completed"sv, ResponseReadFileCallCompletedEvent},
    {"ResponseCodeInterpreterCallInProgressEvent"sv, "response.code_interpreter_call.in_progress"sv,
     ResponseCodeInterpreterCallInProgressEvent},
    {"ResponseCodeInterpreterCallInterpretingEvent"sv, "response.code_interpreter_call.interpreting"sv,
     ResponseCodeInterpreterCallInterpretingEvent},
    {"ResponseCodeInterpreterCallCompletedEvent"sv, "response.code_interpreter_call.completed"sv,
     ResponseCodeInterpreterCallCompletedEvent},
    {"ResponseCodeInterpreterCallCodeDeltaEvent"sv, "response.code_interpreter_call_code.delta"sv,
     ResponseCodeInterpreterCallCodeDeltaEvent},
    {"ResponseCodeInterpreterCallCodeDoneEvent"sv, "response.code_interpreter_call_code.done"sv,
     ResponseCodeInterpreterCallCodeDoneEvent},
    {"ResponseShellCallInProgressEvent"sv, "response.shell_call.in_progress"sv, ResponseShellCallInProgressEvent},
    {"ResponseShellCallExecutingEvent"sv, "response.shell_call.executing"sv, ResponseShellCallExecutingEvent},
    {"ResponseShellCallCompletedEvent"sv, "response.shell_call.completed"sv, ResponseShellCallCompletedEvent},
    {"ResponseCustomToolCallInputDeltaEvent"sv, "response.custom_tool_call_input.delta"sv,
     ResponseCustomToolCallInputDeltaEvent},
    {"ResponseCustomToolCallInputDoneEvent"sv, "response.custom_tool_call_input.done"sv,
     ResponseCustomToolCallInputDoneEvent},
    {"ResponseOutputTextAnnotationAddedEvent"sv, "response.output_text.annotation.added"sv,
     ResponseOutputTextAnnotationAddedEvent},
    {"ErrorEvent"sv, "error"sv, ErrorEvent},
};

// These are the listed outcomes of a finished sleep. "cancelled" and "interrupted" also arrive in
// a completed event, so that event type alone does not prove that the sleep ran its full time. The
// enum stands before the table that uses it as a field type.
VORN_OPEN_ENUM(ResponseSleepCallCompletedEventStatus, "woke"sv, "cancelled"sv, "interrupted"sv);
// "status" is optional, so a missing outcome is a case of its own and must not be read as "woke".
// Of the tool completion tables here, this is the one that adds such a field beside the optional
// output.
constexpr FieldDesc kResponseSleepCallCompletedEventFields[] = {
    {"type_"sv, kText, R"(const:"response.sleep_call.completed" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"FunctionCallOutput"sv, Ptr(kText), R"(json:"function_call_output,omitzero")"sv},
    {"Status"sv, Ptr(ResponseSleepCallCompletedEventStatus), R"(json:"status,omitzero")"sv},
};
// Each record line binds a type name to its field table, so the table has to be declared above it.
// A new event needs a table, a record line and an entry in kResponseStreamingEventMembers; without
// the last, its "type" has no label in the union. The descriptor must also be declared before that
// member table, which names the records ahead of these definitions.
VORN_RECORD(ResponseCreatedEvent);
VORN_RECORD(ResponseQueuedEvent);
VORN_RECORD(ResponseInProgressEvent);
VORN_RECORD(ResponseCompletedEvent);
VORN_RECORD(ResponseFailedEvent);
VORN_RECORD(ResponseIncompleteEvent);
VORN_RECORD(ResponseOutputItemAddedEvent);
VORN_RECORD(ResponseOutputItemDoneEvent);
VORN_RECORD(ResponseContentPartAddedEvent);
VORN_RECORD(ResponseContentPartDoneEvent);
VORN_RECORD(ResponseReasoningSummaryPartAddedEvent);
VORN_RECORD(ResponseReasoningSummaryPartDoneEvent);
// For a text fragment the path is as follows: "type" is "response.output_text.delta", the member
// with that label names this descriptor, and its table then maps "delta" to Delta and
// "content_index" to ContentIndex.
VORN_RECORD(ResponseOutputTextDeltaEvent);
VORN_RECORD(ResponseOutputTextDoneEvent);
VORN_RECORD(ResponseOutputTextAnnotationAddedEvent);
VORN_RECORD(ResponseRefusalDeltaEvent);
VORN_RECORD(ResponseRefusalDoneEvent);
VORN_RECORD(ResponseReasoningTextDeltaEvent);
VORN_RECORD(ResponseReasoningTextDoneEvent);
VORN_RECORD(ResponseReasoningSummaryTextDeltaEvent);
VORN_RECORD(ResponseReasoningSummaryTextDoneEvent);
VORN_RECORD(ResponseFunctionCallArgumentsDeltaEvent);
VORN_RECORD(ResponseFunctionCallArgumentsDoneEvent);
VORN_RECORD(ResponseCustomToolCallInputDeltaEvent);
VORN_RECORD(ResponseCustomToolCallInputDoneEvent);
VORN_RECORD(ResponseMCPCallArgumentsDeltaEvent);
VORN_RECORD(ResponseMCPCallArgumentsDoneEvent);
// The order of these record lines does not affect which event is chosen. Selection goes by the
// label in the member table, whose own order is the one that matters for encoding.
VORN_RECORD(ResponseFileSearchCallInProgressEvent);
VORN_RECORD(ResponseFileSearchCallSearchingEvent);
VORN_RECORD(ResponseFileSearchCallCompletedEvent);
VORN_RECORD(ResponseWebSearchCallSearchingEvent);
VORN_RECORD(ResponseWebSearchCallCompletedEvent);
VORN_RECORD(ResponseHistoryCallSearchingEvent);
VORN_RECORD(ResponseHistoryCallCompletedEvent);
VORN_RECORD(ResponseToolSearchCallInProgressEvent);
VORN_RECORD(ResponseToolSearchCallSearchingEvent);
VORN_RECORD(ResponseToolSearchCallCompletedEvent);
VORN_RECORD(ResponseReadFileCallReadingEvent);
VORN_RECORD(ResponseReadFileCallCompletedEvent);
VORN_RECORD(ResponseShellCallInProgressEvent);
VORN_RECORD(ResponseShellCallExecutingEvent);
VORN_RECORD(ResponseShellCallCompletedEvent);
VORN_RECORD(ResponseSleepCallInProgressEvent);
VORN_RECORD(ResponseSleepCallSleepingEvent);
VORN_RECORD(ResponseSleepCallCompletedEvent);
// The long form shows what goes into a record: the package, the type name as a string and the
// field table. The string is a literal separate from the identifier, so a rename has to touch
// both. constinit makes the build fail if the descriptor would need run-time initialization, so it
// is ready before any dynamic initializer in the program can use it.
constinit const TypeDesc ResponseImageGenerationCallGeneratingEvent = utils::Record(
    kPkg, "ResponseImageGenerationCallGeneratingEvent"sv, kResponseImageGenerationCallGeneratingEventFields);
// The three image records differ in a single word of their names, and a table passed to the wrong
// one would still compile. The name string, the identifier and the table have to be checked
// together when one is copied.
constinit const TypeDesc ResponseImageGenerationCallPartialImageEvent = utils::Record(
    kPkg, "ResponseImageGenerationCallPartialImageEvent"sv, kResponseImageGenerationCallPartialImageEventFields);
constinit const TypeDesc ResponseImageGenerationCallCompletedEvent = utils::Record(
    kPkg, "ResponseImageGenerationCallCompletedEvent"sv, kResponseImageGenerationCallCompletedEventFields);
VORN_RECORD(ResponseMCPCallInProgressEvent);
VORN_RECORD(ResponseMCPCallCompletedEvent);
VORN_RECORD(ResponseMCPCallFailedEvent);
VORN_RECORD(ResponseMCPListToolsInProgressEvent);
VORN_RECORD(ResponseMCPListToolsCompletedEvent);
VORN_RECORD(ResponseMCPListToolsFailedEvent);
// The argument record comes first and the event that embeds it follows directly, which keeps the
// nested type and its user side by side.
VORN_RECORD(ResponseWebSearchCallInProgressEventArgs);
// "args" is the optional place for the query and the location hints. Within it "query" is
// required, while "location", "language" and "country" may each be absent, so a search with no
// regional hints is still a complete record.
constexpr FieldDesc kResponseWebSearchCallInProgressEventFields[] = {
    {"type_"sv, kText, R"(const:"response.web_search_call.in_progress" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"Args"sv, Ptr(ResponseWebSearchCallInProgressEventArgs), R"(json:"args,omitzero")"sv},
};
VORN_RECORD(ResponseWebSearchCallInProgressEvent);
VORN_RECORD(ResponseHistoryCallInProgressEventArgs);
// The event fields repeat the common four, and "args" adds one level of nesting: the query is
// reached as args.query and only after checking that "args" is present.
constexpr FieldDesc kResponseHistoryCallInProgressEventFields[] = {
    {"type_"sv, kText, R"(const:"response.history_call.in_progress" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"Args"sv, Ptr(ResponseHistoryCallInProgressEventArgs), R"(json:"args,omitzero")"sv},
};
VORN_RECORD(ResponseHistoryCallInProgressEvent);
// This is the definition that the in-progress table for tool search refers to far above. Changing
// its field table changes that event as well, with no edit there.
constinit const TypeDesc ResponseToolSearchCallInProgressEventArgs = utils::Record(
    kPkg, "ResponseToolSearchCallInProgressEventArgs"sv, kResponseToolSearchCallInProgressEventArgsFields);
VORN_RECORD(ResponseReadFileCallInProgressEventArgs);
// The file identifier is available only through the optional "args". Where it is missing,
// "item_id" still identifies the call but not the file, and the two must not be confused.
constexpr FieldDesc kResponseReadFileCallInProgressEventFields[] = {
    {"type_"sv, kText, R"(const:"response.read_file_call.in_progress" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"Args"sv, Ptr(ResponseReadFileCallInProgressEventArgs), R"(json:"args,omitzero")"sv},
};
VORN_RECORD(ResponseReadFileCallInProgressEvent);
// This describes the "args" of the sleep in-progress event. Its "wake_at" is separate from the
// field of the same name in the sleeping event, so setting one does not set the other.
VORN_RECORD(ResponseSleepCallInProgressEventArgs);
constinit const TypeDesc ResponseImageGenerationCallInProgressEventArgs = utils::Record(
    kPkg, "ResponseImageGenerationCallInProgressEventArgs"sv, kResponseImageGenerationCallInProgressEventArgsFields);
// The prompt is reported here and in no later image event, so a consumer that wants to show it
// beside the partial pictures has to store it under "item_id".
constexpr FieldDesc kResponseImageGenerationCallInProgressEventFields[] = {
    {"type_"sv, kText, R"(const:"response.image_generation_call.in_progress" json:"type")"sv},
    {"SequenceNumber"sv, kInt64, R"(json:"sequence_number")"sv},
    {"ItemID"sv, kText, R"(json:"item_id")"sv},
    {"OutputIndex"sv, kInt64, R"(json:"output_index")"sv},
    {"Args"sv, Ptr(ResponseImageGenerationCallInProgressEventArgs), R"(json:"args,omitzero")"sv},
};
constinit const TypeDesc ResponseImageGenerationCallInProgressEvent = utils::Record(
    kPkg, "ResponseImageGenerationCallInProgressEvent"sv, kResponseImageGenerationCallInProgressEventFields);
// The two upload records are defined ahead of the shell arguments, whose table uses them as list
// elements.
VORN_RECORD(FileIdsToUpload);
VORN_RECORD(FileNamesToUpload);
// The command is optional, so a call may consist of file transfers alone. Uploads are lists of
// records because each file needs a source and a destination path, while downloads are a list of
// plain strings with one path each. For example, an upload entry is
// {"file_id":"a","dest_path":"b"}, and a download entry is just "b".
constexpr FieldDesc kResponseShellCallInProgressEventArgsFields[] = {
    {"Command"sv, Ptr(kText), R"(json:"command,omitzero")"sv},
    {"FileIdsToUpload"sv, ListOf(FileIdsToUpload), R"(json:"file_ids_to_upload,omitzero")"sv},
    {"FileNamesToUpload"sv, ListOf(FileNamesToUpload), R"(json:"file_names_to_upload,omitzero")"sv},
    {"FilePathsToDownload"sv, ListOf(kText), R"(json:"file_paths_to_download,omitzero")"sv},
};
VORN_RECORD(ResponseShellCallInProgressEventArgs);
// Despite its long name this is a plain record and not a union, so an annotation's "type" value
// does not select another layout.
constinit const TypeDesc ResponseOutputTextAnnotationAddedEventAnnotation =
    utils::Record(kPkg, "ResponseOutputTextAnnotationAddedEventAnnotation"sv,
                  kResponseOutputTextAnnotationAddedEventAnnotationFields);
// The union reads "type" inside the part to pick a record: {"type":"refusal"} leads to Refusal and
// {"type":"output_text"} to OutputText. The enclosing event was chosen earlier by its own "type",
// so the key is used at both levels with different sets of values.
constinit const TypeDesc ResponseContentPartAddedEventPart =
    utils::Union(kPkg, "ResponseContentPartAddedEventPart"sv, kContentPartMembers, "type"sv, true);
// This is a second descriptor over the same members, which gives the done event a part type of its
// own. If the two events ever need different parts, the shared list has to be split first.
constinit const TypeDesc ResponseContentPartDoneEventPart =
    utils::Union(kPkg, "ResponseContentPartDoneEventPart"sv, kContentPartMembers, "type"sv, true);
// This is the entry point for a streamed event. The value under "type" is matched with the labels
// above: "response.sleep_call.sleeping" leads to ResponseSleepCallSleepingEvent, whose table then
// describes the remaining keys. It has the same key and final flag as the two part unions, and its
// labels have to stay unique for the choice to be clear.
VORN_UNION(ResponseStreamingEvent, "type"sv, true);
}  // namespace vorn::sdk::components
