// Descriptor tables and operation rows of the sandbox session operations.
#include "api/sandbox/operations.h"

#include "api/sandbox/records.h"
#include "api/shared/sdkerrors.h"
#include "api/shared/tables.h"

namespace vorn::sdk::operations {

using namespace std::literals;

constexpr std::string_view kPkg = "operations"sv;

constexpr std::string_view kSessionIDTag = R"(pathParam:"style=simple,explode=false,name=session_id")"sv;
constexpr std::string_view kSessionTokenTag = R"(queryParam:"style=form,explode=true,name=session_token")"sv;
constexpr std::string_view kBodyTag = R"(request:"mediaType=application/json")"sv;

constexpr FieldDesc kGetSessionRequestFields[] = {
    {"SessionID"sv, kText, kSessionIDTag},
};
constexpr FieldDesc kTerminateSessionRequestFields[] = {
    {"SessionID"sv, kText, kSessionIDTag},
    {"Body"sv, components::TerminateSessionRequest, kBodyTag},
};
constexpr FieldDesc kRunCodeRequestFields[] = {
    {"SessionID"sv, kText, kSessionIDTag},
    {"Body"sv, components::CodeRequest, kBodyTag},
};
constexpr FieldDesc kRunCommandRequestFields[] = {
    {"SessionID"sv, kText, kSessionIDTag},
    {"Body"sv, components::CommandRequest, kBodyTag},
};
constexpr FieldDesc kSessionTokenRequestFields[] = {
    {"SessionID"sv, kText, kSessionIDTag},
    {"SessionToken"sv, NullableOf(kText), kSessionTokenTag},
};
constexpr FieldDesc kGetSessionURLRequestFields[] = {
    {"SessionID"sv, kText, kSessionIDTag},
    {"SessionToken"sv, NullableOf(kText), kSessionTokenTag},
    {"Port"sv, NullableOf(kInt64), R"(queryParam:"style=form,explode=true,name=port")"sv},
};
constexpr FieldDesc kProxyBrowserPortRequestRequestFields[] = {
    {"SessionID"sv, kText, kSessionIDTag},
    {"Port"sv, kInt64, R"(pathParam:"style=simple,explode=false,name=port")"sv},
    {"Subpath"sv, kText, R"(pathParam:"style=simple,explode=false,name=subpath")"sv},
    {"SessionToken"sv, NullableOf(kText), kSessionTokenTag},
};

constexpr FieldDesc kListSessionsResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ResponseListSessionsAPIV1SandboxSessionsGet"sv, ListOf(components::SessionRecord), ""sv},
};
constexpr FieldDesc kProxyBrowserPortRequestResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"Any"sv, kAny, ""sv},
};

VORN_RECORD_WITHOUT_JSON(GetSessionRequest);
VORN_RECORD_WITHOUT_JSON(TerminateSessionRequest);
VORN_RECORD_WITHOUT_JSON(RunCodeRequest);
VORN_RECORD_WITHOUT_JSON(RunCommandRequest);
constinit const TypeDesc GetBrowserSessionURLRequest =
    utils::Record(kPkg, "GetBrowserSessionURLRequest"sv, kSessionTokenRequestFields, 0);
VORN_RECORD_WITHOUT_JSON(GetSessionURLRequest);
VORN_RECORD_WITHOUT_JSON(ProxyBrowserPortRequestRequest);
constinit const TypeDesc GetWorkspaceRequest =
    utils::Record(kPkg, "GetWorkspaceRequest"sv, kSessionTokenRequestFields, 0);

VORN_BODY_RESPONSE(CreateSessionResponse, "CreateSessionResponse", components::CreateSessionResponse);
VORN_RECORD(ListSessionsResponse);
VORN_BODY_RESPONSE(GetSessionResponse, "SessionRecord", components::SessionRecord);
constinit const TypeDesc TerminateSessionResponse =
    utils::BodyResponse<"TerminateSessionResponse", components::TerminateSessionResponse>(kPkg,
                                                                                          "TerminateSessionResponse"sv);
VORN_BODY_RESPONSE(RunCodeResponse, "CodeResult", components::CodeResult);
VORN_BODY_RESPONSE(RunCommandResponse, "CommandResult", components::CommandResult);
VORN_BODY_RESPONSE(GetSandboxPricingResponse, "SandboxPricingCard", components::SandboxPricingCard);
VORN_BODY_RESPONSE(SetSandboxPricingResponse, "SandboxPricingCard", components::SandboxPricingCard);
VORN_BODY_RESPONSE(GetBrowserSessionURLResponse, "SessionURLResponse", components::SessionURLResponse);
VORN_BODY_RESPONSE(GetSessionURLResponse, "SessionURLResponse", components::SessionURLResponse);
VORN_RECORD(ProxyBrowserPortRequestResponse);
VORN_BODY_RESPONSE(GetWorkspaceResponse, "WorkspaceManifest", components::WorkspaceManifest);

constexpr std::string_view kService = "Sandbox"sv;
constexpr BodyDesc kJSONBody{"Body"sv, "json"sv, kBodyTag, false};
// Create and set-pricing send the request record itself.
constexpr BodyDesc kWholeJSONBody{"Request"sv, "json"sv, kBodyTag, false};
// A subpath is a path of its own below the port: each of its segments is escaped and checked.
constexpr std::string_view kSubpathParam[] = {"subpath"sv};

constexpr ResponseContent kCreateContent[] = {{"application/json"sv, ContentKind::JSON, "CreateSessionResponse"sv}};
constexpr ResponseContent kListContent[] = {
    {"application/json"sv, ContentKind::JSON, "ResponseListSessionsAPIV1SandboxSessionsGet"sv}};
constexpr ResponseContent kTerminateContent[] = {
    {"application/json"sv, ContentKind::JSON, "TerminateSessionResponse"sv}};

// 200 and 202 are alike: only the status kept with the answer tells them apart.
constexpr SuccessStatus kCreateSuccess[] = {{200, kCreateContent}, {202, kCreateContent}};
constexpr SuccessStatus kListSuccess[] = {{200, kListContent}};
constexpr SuccessStatus kTerminateSuccess[] = {{200, kTerminateContent}};

// A declared 501 has no body type: it is answered like every other 5XX.

constinit const OperationDesc kCreateSession{.Method = "Create"sv,
                                             .OperationID = "createSession"sv,
                                             .HTTPMethod = "POST"sv,
                                             .PathTemplate = "/api/v1/sandbox/sessions"sv,
                                             .RequestType = &components::CreateSessionRequest,
                                             .Body = &kWholeJSONBody,
                                             .ResponseType = &CreateSessionResponse,
                                             .Success = kCreateSuccess,
                                             .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>};
constinit const OperationDesc kListSessions{.Method = "List"sv,
                                            .OperationID = "listSessions"sv,
                                            .HTTPMethod = "GET"sv,
                                            .PathTemplate = "/api/v1/sandbox/sessions"sv,
                                            .ResponseType = &ListSessionsResponse,
                                            .Success = kListSuccess,
                                            .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>};
constinit const OperationDesc kGetSession{.Method = "Get"sv,
                                          .OperationID = "getSession"sv,
                                          .HTTPMethod = "GET"sv,
                                          .PathTemplate = "/api/v1/sandbox/sessions/{session_id}"sv,
                                          .RequestType = &GetSessionRequest,
                                          .ResponseType = &GetSessionResponse,
                                          .Success = utils::JSONAnswer<"SessionRecord">,
                                          .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>};
constinit const OperationDesc kTerminateSession{.Method = "Terminate"sv,
                                                .OperationID = "terminateSession"sv,
                                                .HTTPMethod = "POST"sv,
                                                .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/terminate"sv,
                                                .RequestType = &TerminateSessionRequest,
                                                .Body = &kJSONBody,
                                                .ResponseType = &TerminateSessionResponse,
                                                .Success = kTerminateSuccess,
                                                .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>};
constinit const OperationDesc kRunCode{.Method = "RunCode"sv,
                                       .OperationID = "runCode"sv,
                                       .HTTPMethod = "POST"sv,
                                       .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/code"sv,
                                       .RequestType = &RunCodeRequest,
                                       .Body = &kJSONBody,
                                       .ResponseType = &RunCodeResponse,
                                       .Success = utils::JSONAnswer<"CodeResult">,
                                       .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>};
constinit const OperationDesc kRunCommand{.Method = "RunCommand"sv,
                                          .OperationID = "runCommand"sv,
                                          .HTTPMethod = "POST"sv,
                                          .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/commands"sv,
                                          .RequestType = &RunCommandRequest,
                                          .Body = &kJSONBody,
                                          .ResponseType = &RunCommandResponse,
                                          .Success = utils::JSONAnswer<"CommandResult">,
                                          .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>};
// Reading the card declares no 422: one is answered like any other 4XX.
constinit const OperationDesc kGetSandboxPricing{.Method = "GetPricing"sv,
                                                 .OperationID = "getSandboxPricing"sv,
                                                 .HTTPMethod = "GET"sv,
                                                 .PathTemplate = "/api/v1/sandbox/pricing"sv,
                                                 .ResponseType = &GetSandboxPricingResponse,
                                                 .Success = utils::JSONAnswer<"SandboxPricingCard">};
constinit const OperationDesc kSetSandboxPricing{.Method = "SetPricing"sv,
                                                 .OperationID = "setSandboxPricing"sv,
                                                 .HTTPMethod = "PUT"sv,
                                                 .PathTemplate = "/api/v1/sandbox/pricing"sv,
                                                 .RequestType = &components::SandboxPricingUpdate,
                                                 .Body = &kWholeJSONBody,
                                                 .ResponseType = &SetSandboxPricingResponse,
                                                 .Success = utils::JSONAnswer<"SandboxPricingCard">,
                                                 .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>};
constinit const OperationDesc kGetBrowserSessionURL{
    .Method = "GetBrowserURL"sv,
    .OperationID = "getBrowserSessionUrl"sv,
    .HTTPMethod = "GET"sv,
    .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/browser-url"sv,
    .RequestType = &GetBrowserSessionURLRequest,
    .ResponseType = &GetBrowserSessionURLResponse,
    .Success = utils::JSONAnswer<"SessionURLResponse">,
    .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>};
constinit const OperationDesc kGetSessionURL{.Method = "GetURL"sv,
                                             .OperationID = "getSessionUrl"sv,
                                             .HTTPMethod = "GET"sv,
                                             .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/url"sv,
                                             .RequestType = &GetSessionURLRequest,
                                             .ResponseType = &GetSessionURLResponse,
                                             .Success = utils::JSONAnswer<"SessionURLResponse">,
                                             .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>};
constinit const OperationDesc kProxyBrowserPortRequest{
    .Method = "ProxyBrowserPortRequest"sv,
    .OperationID = "proxyBrowserPortRequest"sv,
    .HTTPMethod = "GET"sv,
    .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/ports/{port}/{subpath}"sv,
    .RequestType = &ProxyBrowserPortRequestRequest,
    .ResponseType = &ProxyBrowserPortRequestResponse,
    .Success = utils::JSONAnswer<"Any">,
    .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>,
    .MultiSegmentPathParams = kSubpathParam};
constinit const OperationDesc kGetWorkspace{.Method = "GetWorkspace"sv,
                                            .OperationID = "getWorkspace"sv,
                                            .HTTPMethod = "GET"sv,
                                            .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/workspace"sv,
                                            .RequestType = &GetWorkspaceRequest,
                                            .ResponseType = &GetWorkspaceResponse,
                                            .Success = utils::JSONAnswer<"WorkspaceManifest">,
                                            .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>};

constexpr const OperationDesc* kSandboxOperations[] = {
    &kCreateSession,
    &kListSessions,
    &kGetSession,
    &kTerminateSession,
    &kRunCode,
    &kRunCommand,
    &kGetSandboxPricing,
    &kSetSandboxPricing,
    &kGetBrowserSessionURL,
    &kGetSessionURL,
    &kProxyBrowserPortRequest,
    &kGetWorkspace,
};

constinit const utils::ServiceDesc kSandboxService{kService, kSandboxOperations};
}  // namespace vorn::sdk::operations
