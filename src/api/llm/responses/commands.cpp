// The `llm responses` command group as data: one flag table and one command row per operation; the generic group
// initialiser and run function do the rest.
#include <string_view>

#include "api/llm/responses/model.h"
#include "api/shared/pagingrows.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::llm::responses {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

// Turns nine commands on agent responses into constant rows that generic code can run. A command
// row joins an operation to a flag table, and a flag's FieldPath says which request field its
// value fills; some rows add a paging or a wait description. For a wait, the response ID is taken
// from the request or from the answer and handed to `llm responses get`, whose Status then decides
// between success, failure and another poll. Rows refer to one another by address, so the parts
// are namespace-scope constants declared ahead of their users. Only the group at the end is
// visible outside.
constexpr FlagMeta kResponseIDRow = {
    .FlagName = "response-id"sv, .Shorthand = "r"sv, .FieldPath = "ResponseID"sv, .Required = true};
// The shared rows are copied into the tables that list them, so a change here reaches both list
// and list-input-items.
constexpr FlagMeta kAfterRow = {.FlagName = "after"sv, .Shorthand = "a"sv, .FieldPath = "After"sv};
// The bounds come with separate Has switches because 0 is itself a usable bound, as for
// temperature, and could not also mean that no bound is set. Here 1 and 100 are accepted, while 0
// and 101 are out of range.
constexpr FlagMeta kLimitRow = {.FlagName = "limit"sv,
                                .Shorthand = "l"sv,
                                .FieldPath = "Limit"sv,
                                .HasMinimum = true,
                                .Minimum = 1,
                                .HasMaximum = true,
                                .Maximum = 100};

// Shorthands belong to a single command: b is before here but background in create, and a is after
// here but audio there. A new shorthand has to be unique only within its own table.
constexpr FlagMeta kListResponsesFlags[] = {
    kAfterRow,
    {.FlagName = "before"sv, .Shorthand = "b"sv, .FieldPath = "Before"sv},
    kLimitRow,
    {.FlagName = "order"sv,
     .FieldPath = "Order"sv,
     .Description =
         "The order to return the responses in by creation date. 'asc' returns oldest responses first, 'desc' returns newest responses first. Defaults to 'desc' (newest first)."sv},
};

// The bounds of starting-after are plus and minus 2^53 - 1, the range in which a double holds
// every integer exactly; negative values are let through. Stream is the field that the get command
// names again as its StreamSwitch and that its wait refuses, so renaming it means changing those
// places too.
constexpr FlagMeta kGetResponseFlags[] = {
    kResponseIDRow,
    {.FlagName = "include"sv, .FieldPath = "Include"sv},
    {.FlagName = "include-obfuscation"sv, .FieldPath = "IncludeObfuscation"sv},
    {.FlagName = "starting-after"sv,
     .FieldPath = "StartingAfter"sv,
     .HasMinimum = true,
     .Minimum = -9007199254740991,
     .HasMaximum = true,
     .Maximum = 9007199254740991},
    {.FlagName = "stream"sv, .FieldPath = "Stream"sv},
};

// A dotted path steps into a nested record: ResponseID is a field of the request itself, while
// Body.Metadata lies inside its body. The create table has no such prefix, since its paths start
// at the body's fields. Metadata is required because it is the only thing this command changes.
constexpr FlagMeta kUpdateResponseFlags[] = {
    kResponseIDRow,
    {.FlagName = "metadata"sv, .Shorthand = "m"sv, .FieldPath = "Body.Metadata"sv, .Required = true},
};

// Delete and cancel share this table, so a flag added for one of them would appear on the other.
constexpr FlagMeta kResponseIDFlags[] = {kResponseIDRow};

// Required asks for the flag and MinLength for some content: --input "" names the flag but has
// length 0, which is below 1. The input has no union here, so it is taken as plain text and not as
// a JSON value, unlike the input of create.
constexpr FlagMeta kWakeResponseFlags[] = {
    kResponseIDRow,
    {.FlagName = "input"sv, .Shorthand = "i"sv, .FieldPath = "Body.Input"sv, .Required = true, .MinLength = 1},
};

// The after and limit rows are the same as in the list of responses, which is what lets both
// commands use one paging description. The shorthand i means include here, but input in wake and
// compact.
constexpr FlagMeta kListInputItemsFlags[] = {
    kResponseIDRow,
    kAfterRow,
    {.FlagName = "include"sv, .Shorthand = "i"sv, .FieldPath = "Include"sv},
    kLimitRow,
    {.FlagName = "order"sv,
     .FieldPath = "Order"sv,
     .Description =
         "The order to return the input items in. 'asc' returns oldest items first, 'desc' returns newest items first. Defaults to 'desc' (newest first)."sv},
};

// The input of a new response or of a compaction: a text or a list of items, given as one JSON value.
constexpr flagutil::UnionMeta kItemsInputUnion = {
    .Optional = true,
    .TypeDescription =
        R"(JSON value (one of: string | array of { "role": string, "content": string | string | object[], ... } | )"
        R"({ "id": string, "content": object[], "status": string, ... } | { "data": string, "transcript": string, )"
        R"("id": string, "status": string } | { "id": string, "queries": string[], "status": string, ... } | )"
        R"({ "id": string, "call_id": string, "action": object, "pending_safety_checks": object[], ... } | )"
        R"({ "call_id": string, "output": object, ... } | { "id": string, "action": object, "status": string } | )"
        R"({ "arguments": string, "call_id": string, "name": string, ... } | { "call_id": string, "output": )"
        R"(string, ... } | { "id": string, "summary": object[], ... } | { "id": string, "status": string, )"
        R"("result": string, ... } | { "id": string, "code": string, "container_id": string, "outputs": )"
        R"(object[], ... } | { "id": string, "call_id": string, "action": object, "status": string } | )"
        R"({ "id": string, "output": string, ... } | { "id": string, "call_id": string, "output": object, ... } )"
        R"(| { "id": string, "server_label": string, "tools": object[], ... } | { "id": string, "arguments": )"
        R"(string, "name": string, "server_label": string } | { "approval_request_id": string, "approve": )"
        R"(boolean, ... } | { "id": string, "arguments": string, "name": string, "server_label": string, ... } )"
        R"(| { "call_id": string, "input": string, "name": string, ... } | { "id": string } | { "id": string, )"
        R"("content": string, ... }))"sv,
};

// The unions of the create body, each given as one JSON value.
constexpr flagutil::UnionMeta kConversationUnion = {
    .Optional = true, .TypeDescription = R"(JSON value (one of: string | { "id": string }))"sv};
// The accepted shapes are written once, in the union, and the flag row reuses them as its
// Description, so the help text cannot drift from the union. The row keeps the union's address,
// hence a named constant and not a temporary.
constexpr flagutil::UnionMeta kToolChoiceUnion = {
    .Optional = true,
    .TypeDescription =
        R"(JSON value (one of: ToolChoiceMode | { "mode": string, "tools": object[] } | { "type": string } | )"
        R"({ "name": string } | { "server_label": string, ... }))"sv};
// As JSON, a single stop text keeps its quotes, "END", and several go in an array, ["END","STOP"];
// the shell needs its own quoting around either.
constexpr flagutil::UnionMeta kStopUnion = {.Optional = true,
                                            .TypeDescription = "JSON value (one of: string | array of string)"sv};
// Quotes decide the branch: true is the JSON boolean, while "true" is a string.
constexpr flagutil::UnionMeta kPrefillThinkUnion = {.Optional = true,
                                                    .TypeDescription = "JSON value (one of: boolean | string)"sv};

// The body of a new response: one row per field of the create body, in its field order.
constexpr FlagMeta kCreateResponseFlags[] = {
    {.FlagName = "model"sv, .FieldPath = "Model"sv, .Required = true},
    {.FlagName = "input"sv,
     .FieldPath = "Input"sv,
     .Union = &kItemsInputUnion,
     .Description = kItemsInputUnion.TypeDescription},
    {.FlagName = "instructions"sv, .FieldPath = "Instructions"sv},
    {.FlagName = "conversation"sv,
     .FieldPath = "Conversation"sv,
     .Union = &kConversationUnion,
     .Description = kConversationUnion.TypeDescription},
    {.FlagName = "previous-response-id"sv, .FieldPath = "PreviousResponseID"sv},
    {.FlagName = "prompt"sv, .FieldPath = "Prompt"sv, .Description = "JSON object"sv},
    {.FlagName = "include"sv, .FieldPath = "Include"sv},
    {.FlagName = "text"sv, .FieldPath = "Text"sv, .Description = "JSON object"sv},
    {.FlagName = "stream"sv, .FieldPath = "Stream"sv},
    {.FlagName = "stream-options"sv, .FieldPath = "StreamOptions"sv},
    {.FlagName = "stream-events"sv, .FieldPath = "StreamEvents"sv},
    {.FlagName = "store"sv, .FieldPath = "Store"sv},
    {.FlagName = "background"sv, .Shorthand = "b"sv, .FieldPath = "Background"sv},
    {.FlagName = "webhook-url"sv, .FieldPath = "WebhookURL"sv},
    {.FlagName = "webhook-secret"sv, .FieldPath = "WebhookSecret"sv, .MinLength = 16},
    {.FlagName = "tools"sv, .FieldPath = "Tools"sv},
    {.FlagName = "tool-choice"sv,
     .FieldPath = "ToolChoice"sv,
     .Union = &kToolChoiceUnion,
     .Description = kToolChoiceUnion.TypeDescription},
    {.FlagName = "parallel-tool-calls"sv, .FieldPath = "ParallelToolCalls"sv},
    {.FlagName = "max-tool-calls"sv,
     .FieldPath = "MaxToolCalls"sv,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = 300},
    {.FlagName = "reasoning"sv, .FieldPath = "Reasoning"sv, .Description = "JSON object"sv},
    {.FlagName = "max-output-tokens"sv,
     .FieldPath = "MaxOutputTokens"sv,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = 9007199254740991},
    {.FlagName = "temperature"sv,
     .FieldPath = "Temperature"sv,
     .HasMinimum = true,
     .Minimum = 0,
     .HasMaximum = true,
     .Maximum = 2},
    {.FlagName = "top-p"sv, .FieldPath = "TopP"sv, .HasMinimum = true, .Minimum = 0, .HasMaximum = true, .Maximum = 1},
    {.FlagName = "stop"sv, .FieldPath = "Stop"sv, .Union = &kStopUnion, .Description = kStopUnion.TypeDescription},
    {.FlagName = "top-k"sv,
     .FieldPath = "TopK"sv,
     .HasMinimum = true,
     .Minimum = 0,
     .HasMaximum = true,
     .Maximum = 9007199254740991},
    {.FlagName = "min-p"sv, .FieldPath = "MinP"sv, .HasMinimum = true, .Minimum = 0, .HasMaximum = true, .Maximum = 1},
    {.FlagName = "repetition-penalty"sv, .FieldPath = "RepetitionPenalty"sv, .HasMinimum = true, .Minimum = 0},
    {.FlagName = "do-sample"sv, .FieldPath = "DoSample"sv},
    {.FlagName = "extra-body"sv, .Shorthand = "e"sv, .FieldPath = "ExtraBody"sv},
    {.FlagName = "chat-template-kwargs"sv, .FieldPath = "ChatTemplateKwargs"sv},
    {.FlagName = "prefill-think"sv,
     .FieldPath = "PrefillThink"sv,
     .Union = &kPrefillThinkUnion,
     .Description = kPrefillThinkUnion.TypeDescription},
    {.FlagName = "use-cache"sv, .FieldPath = "UseCache"sv},
    {.FlagName = "top-logprobs"sv,
     .FieldPath = "TopLogprobs"sv,
     .HasMinimum = true,
     .Minimum = 0,
     .HasMaximum = true,
     .Maximum = 20},
    {.FlagName = "truncation"sv, .FieldPath = "Truncation"sv},
    {.FlagName = "context-management"sv, .FieldPath = "ContextManagement"sv},
    {.FlagName = "presence-penalty"sv,
     .FieldPath = "PresencePenalty"sv,
     .HasMinimum = true,
     .Minimum = -2,
     .HasMaximum = true,
     .Maximum = 2},
    {.FlagName = "frequency-penalty"sv,
     .Shorthand = "f"sv,
     .FieldPath = "FrequencyPenalty"sv,
     .HasMinimum = true,
     .Minimum = -2,
     .HasMaximum = true,
     .Maximum = 2},
    {.FlagName = "service-tier"sv, .FieldPath = "ServiceTier"sv},
    {.FlagName = "prompt-cache-key"sv, .FieldPath = "PromptCacheKey"sv},
    {.FlagName = "safety-identifier"sv, .FieldPath = "SafetyIdentifier"sv},
    {.FlagName = "metadata"sv, .FieldPath = "Metadata"sv},
    {.FlagName = "modalities"sv, .FieldPath = "Modalities"sv},
    {.FlagName = "audio"sv, .Shorthand = "a"sv, .FieldPath = "Audio"sv},
    {.FlagName = "user"sv, .FieldPath = "User"sv},
};

// Only the model is marked as required. Input and previous-response-id may each be left out as far
// as these rows go, and no rule here ties one to the other. The input shares its union with
// create, so a new item shape is added for both commands at once. The shorthand m is the model
// here but metadata in update.
constexpr FlagMeta kCompactResponseFlags[] = {
    {.FlagName = "model"sv, .Shorthand = "m"sv, .FieldPath = "Model"sv, .Required = true},
    {.FlagName = "input"sv,
     .Shorthand = "i"sv,
     .FieldPath = "Input"sv,
     .Union = &kItemsInputUnion,
     .Description = kItemsInputUnion.TypeDescription},
    {.FlagName = "previous-response-id"sv, .Shorthand = "p"sv, .FieldPath = "PreviousResponseID"sv},
};

// The 100 equals the upper bound in kLimitRow. Change the two together, or paging could ask for
// pages larger than the limit flag admits.
constexpr PagingDesc kListPaging = paging::AfterLastIDPaging(100);

// A background response's state: incomplete is an end short of the whole answer, so a failure. Only a background
// create goes on after its answer, and a streamed answer is not a state to wait for.
constexpr WaitKey kResponseKeys[] = {{.Field = "ResponseID"sv, .Flag = "response-id"sv}};
// The three word lists do not overlap, so a known status has one meaning: completed ends well,
// failed, incomplete and cancelled end badly, and queued and in_progress mean another poll. A
// response that goes from queued to in_progress to incomplete thus ends as a failure, and
// IncompleteDetails.Reason is one of the two places given for the cause. A status added to the
// service has to be put into one of the lists.
constexpr WaitDesc kResponseWait = {.Noun = "response"sv,
                                    .Poll = "llm responses get"sv,
                                    .Operation = &ops::kGetResponse,
                                    .Keys = kResponseKeys,
                                    .State = "Status"sv,
                                    .Success = Words<"completed">,
                                    .Failure = Words<"failed", "incomplete", "cancelled">,
                                    .InProgress = Words<"queued", "in_progress">,
                                    .Reasons = Words<"Error", "IncompleteDetails.Reason">};
// Get already knows the ID from its own request. The single entry answers the single key in
// kResponseKeys.
constexpr WaitFrom kResponseInRequest[] = {{.Request = "ResponseID"sv}};
// After a create the ID exists only in the answer, under ID and not ResponseID. Cancel uses this
// source too, as its answer is a response as well.
constexpr WaitFrom kResponseInAnswer[] = {{.Answer = "ID"sv}};
// Refuses names a request field: a get with --stream follows the events itself, so it is not
// combined with a wait.
constexpr WaitUse kGetWait = {.Wait = &kResponseWait, .IDs = kResponseInRequest, .Refuses = "Stream"sv};
// Needs and Refuses act together: create with --background can be waited for, without it there is
// nothing left to wait for, and with --background --stream the wait is refused. Creates marks that
// the ID waited for is new and not one the user gave.
constexpr WaitUse kCreateWait = {
    .Wait = &kResponseWait, .IDs = kResponseInAnswer, .Creates = true, .Needs = "Background"sv, .Refuses = "Stream"sv};
// The shared description counts cancelled as a failure, which is right for create and get. Goal
// turns it into the wanted end for this command; without it, a cancellation that worked would be
// reported as a failed wait.
constexpr WaitUse kCancelWait = {.Wait = &kResponseWait, .IDs = kResponseInAnswer, .Goal = Words<"cancelled">};

// Optional parts are simply left out of a row: only create and get are rendered as streams, with
// Stream as the switch and Object as the field that goes with it, and only the two list commands
// have paging. Cancel states its destructive kind outright. Where a text is split over several
// lines, the compiler joins the pieces and the closing sv covers the whole, so a piece needs its
// own space at the break.
constexpr CommandDesc kCommands[] = {
    {.Name = "create"sv,
     .Short = "Create an agent-powered response with tool support"sv,
     .Long = "Create a new agent response with a language model that can use tools on its own."sv,
     .Example = "  vorn responses create --model chat-large-v1"sv,
     .Operation = &ops::kCreateResponse,
     .Flags = kCreateResponseFlags,
     .Render = RenderKind::kStream,
     .StreamField = "Object"sv,
     .StreamSwitch = "Stream"sv,
     .Wait = &kCreateWait},
    {.Name = "list"sv,
     .Short = "List all responses with pagination"sv,
     .Long = "Retrieve a paginated list of all agent responses of the authenticated user."sv,
     .Example = "  vorn responses list"sv,
     .Operation = &ops::kListResponses,
     .Flags = kListResponsesFlags,
     .Paging = &kListPaging},
    {.Name = "get"sv,
     .Short = "Retrieve response by ID with status and results"sv,
     .Long = "Retrieve a previously created agent response by its ID. When stream is true, it returns server-sent "
             "events with live updates of an in-progress background response."sv,
     .Example = "  vorn responses get --response-id resp_get123"sv,
     .Operation = &ops::kGetResponse,
     .Flags = kGetResponseFlags,
     .Render = RenderKind::kStream,
     .StreamField = "Object"sv,
     .StreamSwitch = "Stream"sv,
     .Wait = &kGetWait},
    {.Name = "update"sv,
     .Short = "Update a response"sv,
     .Long = "Update the metadata of a response."sv,
     .Example = R"(  vorn responses update --response-id resp_abc123 --metadata )"
                R"('{"status":"reviewed","reviewer":"jane.doe"}')"sv,
     .Operation = &ops::kUpdateResponse,
     .Flags = kUpdateResponseFlags},
    {.Name = "delete"sv,
     .Short = "Permanently delete a response and its data"sv,
     .Long = "Permanently delete an agent response and all data that belongs to it."sv,
     .Example = "  vorn responses delete --response-id resp_abc123"sv,
     .Operation = &ops::kDeleteResponse,
     .Flags = kResponseIDFlags},
    {.Name = "cancel"sv,
     .Short = "Cancel an in-progress background response"sv,
     .Long = "Cancel an agent response that is still being processed in the background."sv,
     .Example = "  vorn responses cancel --response-id resp_cancel123"sv,
     .Operation = &ops::kCancelResponse,
     .Flags = kResponseIDFlags,
     .Wait = &kCancelWait,
     .Kind = OperationKind::kDestructive},
    {.Name = "wake"sv,
     .Short = "Wake a sleeping background response"sv,
     .Long = "Interrupt a short sleep tool call of an in-progress background response by giving it follow-up "
             "input. The sleeping agent polls for the wake, so delivery may take up to one second."sv,
     .Example = R"(  vorn responses wake --response-id resp_sleep123 --input "I have more context now; resume )"
                R"(immediately.")"sv,
     .Operation = &ops::kWakeResponse,
     .Flags = kWakeResponseFlags},
    {.Name = "list-input-items"sv,
     .Aliases = Words<"lii">,
     .Short = "List paginated input items for a response"sv,
     .Long = "Retrieve a paginated list of all input items that were given when the named agent response was "
             "created."sv,
     .Example = "  vorn responses list-input-items --response-id resp_abc123"sv,
     .Operation = &ops::kListInputItems,
     .Flags = kListInputItemsFlags,
     .Paging = &kListPaging},
    {.Name = "compact"sv,
     .Short = "Compact a conversation"sv,
     .Long = "Create a compacted summary of the conversation history of a response, which reduces the context size "
             "while keeping the key information, and return a compacted response object."sv,
     .Example = "  vorn responses compact --model chat-large-v1"sv,
     .Operation = &ops::kCompactResponse,
     .Flags = kCompactResponseFlags},
};

}  // namespace

// A const object at namespace scope is private to its source file by default. This declaration
// ahead of the definition gives the group external linkage, so other files can refer to it;
// without it they would fail to link.
extern const GroupDesc kGroup;
// Constinit makes the compiler reject the group unless it can be initialised at compile time, so
// it is ready before start-up code in other files runs, whatever the order. The commands stay
// hidden in the unnamed namespace but are reached through this row, and they live as long as the
// program.
constinit const GroupDesc kGroup = {
    .Name = "responses"sv, .Short = "Operations for responses"sv, .Commands = kCommands};

}  // namespace vorn::cli::llm::responses
