// The `llm responses` command group as data: one flag table and one command row per operation of the
// Responses service; the generic group initialiser and run function do the rest.
#include "sdk/models/operations/responses.h"

#include <string_view>

#include "cli/rows.h"
#include "flagutil/meta.h"

namespace vorn::cli::llm::responses {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

constexpr FlagMeta kResponseIDRow = TextFlag("response-id"sv, "r"sv, "ResponseID"sv, kFlagRequired, "[required]"sv);
constexpr FlagMeta kAfterRow = TextFlag("after"sv, "a"sv, "After"sv, kFlagOptional, "string value"sv);
constexpr FlagMeta kLimitRow = BoundedIntFlag("limit"sv, "l"sv, "Limit"sv, 20, 1, 100, "integer value"sv);

constexpr FlagMeta kListResponsesFlags[] = {
    kAfterRow,
    TextFlag("before"sv, "b"sv, "Before"sv, kFlagOptional, "string value"sv),
    kLimitRow,
    EnumFlag("order"sv, ""sv, "Order"sv, kOrderValues, "desc"sv,
             "The order to return the responses in by creation date. 'asc' returns oldest responses first, 'desc' "
             "returns newest responses first. Defaults to 'desc' (newest first). (options: asc, desc)"sv),
};

constexpr FlagMeta kGetResponseFlags[] = {
    kResponseIDRow,
    {.FlagName = "include"sv,
     .FieldPath = "Include"sv,
     .Kind = flagutil::FlagKindStringArray,
     .Optional = true,
     .Description = "list of values"sv},
    {.FlagName = "include-obfuscation"sv,
     .FieldPath = "IncludeObfuscation"sv,
     .Kind = flagutil::FlagKindBool,
     .Optional = true,
     .Description = "boolean flag"sv},
    {.FlagName = "starting-after"sv,
     .FieldPath = "StartingAfter"sv,
     .Kind = flagutil::FlagKindInt64,
     .Optional = true,
     .HasMinimum = true,
     .Minimum = -9007199254740991,
     .HasMaximum = true,
     .Maximum = 9007199254740991,
     .Description = "integer value"sv},
    {.FlagName = "stream"sv,
     .FieldPath = "Stream"sv,
     .Kind = flagutil::FlagKindBool,
     .Optional = true,
     .Description = "boolean flag"sv},
};

constexpr FlagMeta kUpdateResponseFlags[] = {
    kResponseIDRow,
    {.FlagName = "metadata"sv,
     .Shorthand = "m"sv,
     .FieldPath = "Body.Metadata"sv,
     .Kind = flagutil::FlagKindJSON,
     .Required = true,
     .Annotations = R"(json:"metadata")"sv,
     .Description = "Set of 16 key-value pairs to update. Keys must be strings up to 64 characters, values must be "
                    "strings up to 512 characters. [required]"sv},
};

constexpr FlagMeta kResponseIDFlags[] = {kResponseIDRow};

constexpr FlagMeta kWakeResponseFlags[] = {
    kResponseIDRow,
    {.FlagName = "input"sv,
     .Shorthand = "i"sv,
     .FieldPath = "Body.Input"sv,
     .Kind = flagutil::FlagKindString,
     .Required = true,
     .MinLength = 1,
     .Description = "[required]"sv},
};

constexpr FlagMeta kListInputItemsFlags[] = {
    kResponseIDRow,
    kAfterRow,
    {.FlagName = "include"sv,
     .Shorthand = "i"sv,
     .FieldPath = "Include"sv,
     .Kind = flagutil::FlagKindStringArray,
     .Optional = true,
     .Description = "list of values"sv},
    kLimitRow,
    EnumFlag("order"sv, ""sv, "Order"sv, kOrderValues, ""sv,
             "The order to return the input items in. 'asc' returns oldest items first, 'desc' returns newest items "
             "first. Defaults to 'desc' (newest first). (options: asc, desc)"sv),
};

// The input of a compaction: a text or a list of items, given as one JSON value.
constexpr flagutil::UnionMeta kCompactInputUnion = {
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

constexpr FlagMeta kCompactResponseFlags[] = {
    {.FlagName = "model"sv,
     .Shorthand = "m"sv,
     .FieldPath = "Model"sv,
     .Kind = flagutil::FlagKindString,
     .Required = true,
     .Description = "The model to use for generating the compaction summary. [required]"sv},
    {.FlagName = "input"sv,
     .Shorthand = "i"sv,
     .FieldPath = "Input"sv,
     .Kind = flagutil::FlagKindUnion,
     .Union = &kCompactInputUnion,
     .Description = kCompactInputUnion.TypeDescription},
    TextFlag("previous-response-id"sv, "p"sv, "PreviousResponseID"sv, kFlagOptional,
             "The ID of a previous response whose conversation history should be compacted. If omitted, only the "
             "provided input is compacted."sv),
};

constexpr std::string_view kListInputItemsAliases[] = {"lii"sv};

constexpr CommandDesc kCommands[] = {
    {.Name = "list"sv,
     .Short = "List all responses with pagination"sv,
     .Long = "Retrieve a paginated list of all agent responses of the authenticated user."sv,
     .Example = "  vorn responses list"sv,
     .Operation = &ops::kListResponses,
     .Flags = kListResponsesFlags},
    {.Name = "get"sv,
     .Short = "Retrieve response by ID with status and results"sv,
     .Long = "Retrieve a previously created agent response by its ID. When stream is true, it returns server-sent "
             "events with live updates of an in-progress background response."sv,
     .Example = "  vorn responses get --response-id resp_get123"sv,
     .Operation = &ops::kGetResponse,
     .Flags = kGetResponseFlags,
     .Render = RenderKind::kStream,
     .StreamField = "Object"sv},
    {.Name = "update"sv,
     .Short = "Update a response"sv,
     .Long = "Update the metadata of a response."sv,
     .Example =
         R"(  vorn responses update --response-id resp_abc123 --metadata '{"status":"reviewed","reviewer":"jane.doe"}')"sv,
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
     .Flags = kResponseIDFlags},
    {.Name = "wake"sv,
     .Short = "Wake a sleeping background response"sv,
     .Long = "Interrupt a short sleep tool call of an in-progress background response by giving it follow-up "
             "input. The sleeping agent polls for the wake, so delivery may take up to one second."sv,
     .Example =
         R"(  vorn responses wake --response-id resp_sleep123 --input "I have more context now; resume immediately.")"sv,
     .Operation = &ops::kWakeResponse,
     .Flags = kWakeResponseFlags},
    {.Name = "list-input-items"sv,
     .Aliases = kListInputItemsAliases,
     .Short = "List paginated input items for a response"sv,
     .Long = "Retrieve a paginated list of all input items that were given when the named agent response was "
             "created."sv,
     .Example = "  vorn responses list-input-items --response-id resp_abc123"sv,
     .Operation = &ops::kListInputItems,
     .Flags = kListInputItemsFlags},
    {.Name = "compact"sv,
     .Short = "Compact a conversation"sv,
     .Long = "Create a compacted summary of the conversation history of a response, which reduces the context size "
             "while keeping the key information, and return a compacted response object."sv,
     .Example = "  vorn responses compact --model chat-large-v1"sv,
     .Operation = &ops::kCompactResponse,
     .Flags = kCompactResponseFlags},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "responses"sv,
                                    .Short = "Operations for responses"sv,
                                    .Long = "Operations for responses"sv,
                                    .Commands = kCommands};

}  // namespace vorn::cli::llm::responses
