// Descriptor tables and operation rows of the model-response operations.
#include "api/llm/responses/model.h"

#include "api/llm/responses/events.h"
#include "api/shared/responses.h"
#include "api/shared/tables.h"

namespace vorn::sdk::operations {

using namespace std::literals;

constexpr std::string_view kIncludeValues[] = {
    "web_search_call.action.sources"sv, "code_interpreter_call.outputs"sv, "computer_call_output.output.image_url"sv,
    "file_search_call.results"sv,       "message.input_image.image_url"sv, "message.output_text.logprobs"sv,
    "reasoning.encrypted_content"sv};
constexpr FieldDesc kUpdateResponseRequestFields[] = {
    {"ResponseID"sv, kText, R"(pathParam:"style=simple,explode=false,name=response_id")"sv},
    {"Body"sv, components::UpdateResponseRequest, R"(request:"mediaType=application/json")"sv},
};
constexpr FieldDesc kResponseIDRequestFields[] = {
    {"ResponseID"sv, kText, R"(pathParam:"style=simple,explode=false,name=response_id")"sv},
};
constexpr FieldDesc kWakeResponseRequestBodyFields[] = {
    {"Input"sv, kText, R"(json:"input")"sv},
};

// One message of a streamed answer: its event name, id and retry as sent, and its data as one event.
constexpr FieldDesc kStreamEnvelopeFields[] = {
    {"Event"sv, Ptr(kText), R"(json:"event,omitzero")"sv},
    {"Data"sv, components::ResponseStreamingEvent, R"(json:"data")"sv},
    {"ID"sv, Ptr(kText), R"(json:"id,omitzero")"sv},
    {"Retry"sv, Ptr(kInt64), R"(json:"retry,omitzero")"sv},
};

// Create and get also answer with an event stream, which goes to Object.
constexpr FieldDesc kStreamingResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ResponseObject"sv, Ptr(components::ResponseObject), ""sv},
    {"Object"sv, Ptr(utils::kEventStream), ""sv},
};

VORN_CLOSED_ENUM_OF(GetResponseInclude, kIncludeValues);
constexpr FieldDesc kGetResponseRequestFields[] = {
    {"ResponseID"sv, kText, R"(pathParam:"style=simple,explode=false,name=response_id")"sv},
    {"Include"sv, ListOf(GetResponseInclude), R"(queryParam:"style=form,explode=true,name=include")"sv},
    {"IncludeObfuscation"sv, Ptr(kBool), R"(queryParam:"style=form,explode=true,name=include_obfuscation")"sv},
    {"StartingAfter"sv, Ptr(kInt64), R"(queryParam:"style=form,explode=true,name=starting_after")"sv},
    {"Stream"sv, Ptr(kBool), R"(queryParam:"style=form,explode=true,name=stream")"sv},
};
VORN_CLOSED_ENUM_OF(ListInputItemsInclude, kIncludeValues);
VORN_CLOSED_ENUM_OF(ListInputItemsOrder, kOrderValues);
constexpr FieldDesc kListInputItemsRequestFields[] = {
    {"ResponseID"sv, kText, R"(pathParam:"style=simple,explode=false,name=response_id")"sv},
    {"After"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=after")"sv},
    {"Include"sv, ListOf(ListInputItemsInclude), R"(queryParam:"style=form,explode=true,name=include")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(ListInputItemsOrder), R"(queryParam:"style=form,explode=true,name=order")"sv},
};
VORN_CLOSED_ENUM_OF(ListResponsesOrder, kOrderValues);

constexpr FieldDesc kListResponsesRequestFields[] = {
    {"After"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=after")"sv},
    {"Before"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=before")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(ListResponsesOrder), R"(default:"desc" queryParam:"style=form,explode=true,name=order")"sv},
};
VORN_CLOSED_ENUM(WakeResponseObject, "response.sleep_wake"sv);
constexpr FieldDesc kWakeResponseResponseBodyFields[] = {
    {"Object"sv, WakeResponseObject, R"(json:"object")"sv},
    {"ResponseID"sv, kText, R"(json:"response_id")"sv},
    {"CreatedAt"sv, kDateTimeType, R"(json:"created_at")"sv},
};

VORN_RECORD(ListResponsesRequest);
VORN_RECORD(GetResponseRequest);
VORN_RECORD_WITHOUT_JSON(UpdateResponseRequest);
constinit const TypeDesc DeleteResponseRequest =
    utils::Record(kPkg, "DeleteResponseRequest"sv, kResponseIDRequestFields, 0);
constinit const TypeDesc CancelResponseRequest =
    utils::Record(kPkg, "CancelResponseRequest"sv, kResponseIDRequestFields, 0);
VORN_RECORD_WITHOUT_JSON(WakeResponseRequestBody);
constexpr FieldDesc kWakeResponseRequestFields[] = {
    {"ResponseID"sv, kText, R"(pathParam:"style=simple,explode=false,name=response_id")"sv},
    {"Body"sv, WakeResponseRequestBody, R"(request:"mediaType=application/json")"sv},
};
VORN_RECORD_WITHOUT_JSON(WakeResponseRequest);
VORN_RECORD(ListInputItemsRequest);
VORN_RECORD(WakeResponseResponseBody);

// The envelopes have no JSON operations of their own: the generic walk reads and writes them.
constinit const TypeDesc CreateResponseResponseBody =
    utils::Record(kPkg, "CreateResponseResponseBody"sv, kStreamEnvelopeFields, 0);
constinit const TypeDesc GetResponseResponseBody =
    utils::Record(kPkg, "GetResponseResponseBody"sv, kStreamEnvelopeFields, 0);

constinit const TypeDesc CreateResponseResponse =
    utils::Record(kPkg, "CreateResponseResponse"sv, kStreamingResponseFields);
VORN_BODY_RESPONSE(ListResponsesResponse, "ResponseListObject", components::ResponseListObject);
constinit const TypeDesc GetResponseResponse = utils::Record(kPkg, "GetResponseResponse"sv, kStreamingResponseFields);
VORN_BODY_RESPONSE(UpdateResponseResponse, "ResponseObject", components::ResponseObject);
VORN_BODY_RESPONSE(DeleteResponseResponse, "DeleteResponseObject", components::DeleteResponseObject);
VORN_BODY_RESPONSE(CancelResponseResponse, "ResponseObject", components::ResponseObject);
VORN_BODY_RESPONSE(WakeResponseResponse, "Object", WakeResponseResponseBody);
VORN_BODY_RESPONSE(ListInputItemsResponse, "InputItemListObject", components::InputItemListObject);
VORN_BODY_RESPONSE(CompactResponseResponse, "CompactedResponse", components::CompactedResponse);

constexpr std::string_view kStreamingAccept = "application/json;q=1, text/event-stream;q=0"sv;
constexpr std::string_view kStreamingOptions[] = {SupportedOptionTimeout, SupportedOptionAcceptHeaderOverride,
                                                  SupportedOptionSkipDeserialization};

// Every message's data is embedded as JSON, whatever its event name.
std::string_view JSONEventEncoding(std::string_view /*eventName*/) { return "application/json"; }
constexpr ResponseContent kResponsesCreateContent[] = {
    {"application/json"sv, ContentKind::JSON, "ResponseObject"sv},
    {"text/event-stream"sv, ContentKind::EventStream, "Object"sv, &CreateResponseResponseBody, &JSONEventEncoding}};
constexpr ResponseContent kGetContent[] = {
    {"application/json"sv, ContentKind::JSON, "ResponseObject"sv},
    {"text/event-stream"sv, ContentKind::EventStream, "Object"sv, &GetResponseResponseBody, &JSONEventEncoding}};
constexpr SuccessStatus kResponsesCreateSuccess[] = {{200, kResponsesCreateContent}};
constexpr SuccessStatus kGetSuccess[] = {{200, kGetContent}};

constinit const OperationDesc kCreateResponse{.OperationID = "createResponse"sv,
                                              .HTTPMethod = "POST"sv,
                                              .PathTemplate = "/api/v1/llm/responses"sv,
                                              .RequestType = &components::ResponsesCreateRequest,
                                              .Body = &utils::kJSONWholeRequest,
                                              .Accept = kStreamingAccept,
                                              .SupportedOptions = kStreamingOptions,
                                              .ResponseType = &CreateResponseResponse,
                                              .Success = kResponsesCreateSuccess};
constinit const OperationDesc kListResponses{.OperationID = "listResponses"sv,
                                             .HTTPMethod = "GET"sv,
                                             .PathTemplate = "/api/v1/llm/responses"sv,
                                             .RequestType = &ListResponsesRequest,
                                             .ResponseType = &ListResponsesResponse,
                                             .Success = utils::JSONAnswer<"ResponseListObject">};
constinit const OperationDesc kGetResponse{.OperationID = "getResponse"sv,
                                           .HTTPMethod = "GET"sv,
                                           .PathTemplate = "/api/v1/llm/responses/{response_id}"sv,
                                           .RequestType = &GetResponseRequest,
                                           .Accept = kStreamingAccept,
                                           .SupportedOptions = kStreamingOptions,
                                           .ResponseType = &GetResponseResponse,
                                           .Success = kGetSuccess};
constinit const OperationDesc kUpdateResponse{.OperationID = "updateResponse"sv,
                                              .HTTPMethod = "POST"sv,
                                              .PathTemplate = "/api/v1/llm/responses/{response_id}"sv,
                                              .RequestType = &UpdateResponseRequest,
                                              .Body = &utils::kJSONBodyField,
                                              .ResponseType = &UpdateResponseResponse,
                                              .Success = utils::JSONAnswer<"ResponseObject">};
constinit const OperationDesc kDeleteResponse{.OperationID = "deleteResponse"sv,
                                              .HTTPMethod = "DELETE"sv,
                                              .PathTemplate = "/api/v1/llm/responses/{response_id}"sv,
                                              .RequestType = &DeleteResponseRequest,
                                              .ResponseType = &DeleteResponseResponse,
                                              .Success = utils::JSONAnswer<"DeleteResponseObject">};
constinit const OperationDesc kCancelResponse{.OperationID = "cancelResponse"sv,
                                              .HTTPMethod = "POST"sv,
                                              .PathTemplate = "/api/v1/llm/responses/{response_id}/cancel"sv,
                                              .RequestType = &CancelResponseRequest,
                                              .ResponseType = &CancelResponseResponse,
                                              .Success = utils::JSONAnswer<"ResponseObject">};
constinit const OperationDesc kWakeResponse{.OperationID = "wakeResponse"sv,
                                            .HTTPMethod = "POST"sv,
                                            .PathTemplate = "/api/v1/llm/responses/{response_id}/wake"sv,
                                            .RequestType = &WakeResponseRequest,
                                            .Body = &utils::kJSONBodyField,
                                            .ResponseType = &WakeResponseResponse,
                                            .Success = utils::JSONAnswer<"Object">};
constinit const OperationDesc kListInputItems{.OperationID = "listInputItems"sv,
                                              .HTTPMethod = "GET"sv,
                                              .PathTemplate = "/api/v1/llm/responses/{response_id}/input_items"sv,
                                              .RequestType = &ListInputItemsRequest,
                                              .ResponseType = &ListInputItemsResponse,
                                              .Success = utils::JSONAnswer<"InputItemListObject">};
constinit const OperationDesc kCompactResponse{.OperationID = "compactResponse"sv,
                                               .HTTPMethod = "POST"sv,
                                               .PathTemplate = "/api/v1/llm/responses/compact"sv,
                                               .RequestType = &components::CompactResponseRequest,
                                               .Body = &utils::kJSONWholeRequest,
                                               .ResponseType = &CompactResponseResponse,
                                               .Success = utils::JSONAnswer<"CompactedResponse">};
}  // namespace vorn::sdk::operations
