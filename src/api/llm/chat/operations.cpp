// Descriptor tables and operation rows of the chat-completion operations. Both send the whole request record
// as the body; a completion may also come back as an event stream, kept whole as text.
#include "api/llm/chat/operations.h"

#include "api/llm/chat/records.h"
#include "api/shared/tables.h"

namespace vorn::sdk::operations {

using namespace std::literals;

constexpr std::string_view kPkg = "operations"sv;

constexpr FieldDesc kMessageEventFields[] = {
    {"event"sv, kText, R"(const:"message" json:"event")"sv},
    {"Data"sv, components::OpenAIChatCompletionChunk, R"(json:"data")"sv},
    {"ID"sv, Ptr(kText), R"(json:"id,omitzero")"sv},
    {"Retry"sv, Ptr(kInt64), R"(json:"retry,omitzero")"sv},
};
constexpr FieldDesc kDoneEventFields[] = {
    {"event"sv, kText, R"(const:"done" json:"event")"sv},
    {"Data"sv, NullableOf(kText), R"(json:"data,omitzero")"sv},
    {"ID"sv, Ptr(kText), R"(json:"id,omitzero")"sv},
    {"Retry"sv, Ptr(kInt64), R"(json:"retry,omitzero")"sv},
};
constexpr FieldDesc kErrorEventFields[] = {
    {"event"sv, kText, R"(const:"error" json:"event")"sv},
    {"Data"sv, NullableOf(kText), R"(json:"data,omitzero")"sv},
    {"ID"sv, Ptr(kText), R"(json:"id,omitzero")"sv},
    {"Retry"sv, Ptr(kInt64), R"(json:"retry,omitzero")"sv},
};

constexpr FieldDesc kCreateChatCompletionResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"OpenAIChatCompletion"sv, Ptr(components::OpenAIChatCompletion), ""sv},
    {"Res"sv, Ptr(kText), ""sv},
};
constexpr FieldDesc kCreateChatCompletionStreamResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"OneOf"sv, Ptr(utils::kEventStream), ""sv},
};

constinit const TypeDesc CreateChatCompletionStreamResponseBody1 =
    utils::Record(kPkg, "CreateChatCompletionStreamResponseBody1"sv, kMessageEventFields);
constinit const TypeDesc CreateChatCompletionStreamResponseBody2 =
    utils::Record(kPkg, "CreateChatCompletionStreamResponseBody2"sv, kDoneEventFields);
constinit const TypeDesc CreateChatCompletionStreamResponseBody3 =
    utils::Record(kPkg, "CreateChatCompletionStreamResponseBody3"sv, kErrorEventFields);
constexpr UnionMemberDesc kStreamEventMembers[] = {
    {"CreateChatCompletionStreamResponseBody1"sv, "message"sv, CreateChatCompletionStreamResponseBody1},
    {"CreateChatCompletionStreamResponseBody2"sv, "done"sv, CreateChatCompletionStreamResponseBody2},
    {"CreateChatCompletionStreamResponseBody3"sv, "error"sv, CreateChatCompletionStreamResponseBody3},
};
constinit const TypeDesc CreateChatCompletionStreamResponseBody =
    utils::Union(kPkg, "CreateChatCompletionStreamResponseBody"sv, kStreamEventMembers, "event"sv, true);

VORN_RECORD(CreateChatCompletionResponse);
VORN_RECORD_WITHOUT_JSON(CreateChatCompletionStreamResponse);

// Names compare byte for byte: "Message" is not "message".
std::string_view GetChatEventEncoding(std::string_view eventName) {
  return eventName == "message"sv ? "application/json" : "string";
}

constexpr std::string_view kService = "Chat"sv;
constexpr std::string_view kCreateOptions[] = {SupportedOptionTimeout, SupportedOptionAcceptHeaderOverride,
                                               SupportedOptionSkipDeserialization};

constexpr ResponseContent kCreateContent[] = {{"application/json"sv, ContentKind::JSON, "OpenAIChatCompletion"sv},
                                              {"text/event-stream"sv, ContentKind::Text, "Res"sv}};
constexpr ResponseContent kStreamContent[] = {{"text/event-stream"sv, ContentKind::EventStream, "OneOf"sv,
                                               &CreateChatCompletionStreamResponseBody, &GetChatEventEncoding}};
constexpr SuccessStatus kCreateSuccess[] = {{200, kCreateContent}};
constexpr SuccessStatus kStreamSuccess[] = {{200, kStreamContent}};

constinit const OperationDesc kCreateChat{.Method = "CreateChat"sv,
                                          .OperationID = "createChatCompletion"sv,
                                          .HTTPMethod = "POST"sv,
                                          .PathTemplate = "/api/v1/llm/chat/completions"sv,
                                          .RequestType = &components::OpenAIChatCompletionRequestParams,
                                          .Body = &utils::kJSONWholeRequest,
                                          .Accept = "application/json;q=1, text/event-stream;q=0"sv,
                                          .SupportedOptions = kCreateOptions,
                                          .ResponseType = &CreateChatCompletionResponse,
                                          .Success = kCreateSuccess};
constinit const OperationDesc kStreamChat{.Method = "Stream"sv,
                                          .OperationID = "createChatCompletionStream"sv,
                                          .HTTPMethod = "POST"sv,
                                          .PathTemplate = "/api/v1/llm/chat/completions/stream"sv,
                                          .RequestType = &components::OpenAIChatCompletionRequestParams,
                                          .Body = &utils::kJSONWholeRequest,
                                          .Accept = "text/event-stream"sv,
                                          .ResponseType = &CreateChatCompletionStreamResponse,
                                          .Success = kStreamSuccess};

constexpr const OperationDesc* kChatOperations[] = {&kCreateChat, &kStreamChat};

constinit const utils::ServiceDesc kChatService{kService, kChatOperations};
}  // namespace vorn::sdk::operations
