// Descriptor tables and operation rows of the sandbox session operations.
#include "sdk/models/operations/sandbox.h"

#include "sdk/models/components/sandbox.h"
#include "sdk/models/components/sandbox_schemas.h"
#include "sdk/models/sdkerrors/types.h"

namespace vorn::sdk::operations {

using namespace std::literals;
using utils::BodyDesc;
using utils::ContentKind;
using utils::ErrorStatus;
using utils::FieldDesc;
using utils::kAny;
using utils::kInt64;
using utils::kText;
using utils::ListOf;
using utils::NullableOf;
using utils::OperationDesc;
using utils::Ptr;
using utils::ResponseContent;
using utils::SuccessStatus;
using utils::TypeDesc;

namespace {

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

constexpr FieldDesc kCreateSessionResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"CreateSessionResponse"sv, Ptr(components::CreateSessionResponse), ""sv},
};
constexpr FieldDesc kListSessionsResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ResponseListSessionsAPIV1SandboxSessionsGet"sv, ListOf(components::SessionRecord), ""sv},
};
constexpr FieldDesc kGetSessionResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"SessionRecord"sv, Ptr(components::SessionRecord), ""sv},
};
constexpr FieldDesc kTerminateSessionResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"TerminateSessionResponse"sv, Ptr(components::TerminateSessionResponse), ""sv},
};
constexpr FieldDesc kRunCodeResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"CodeResult"sv, Ptr(components::CodeResult), ""sv},
};
constexpr FieldDesc kRunCommandResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"CommandResult"sv, Ptr(components::CommandResult), ""sv},
};
constexpr FieldDesc kPricingResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"SandboxPricingCard"sv, Ptr(components::SandboxPricingCard), ""sv},
};
constexpr FieldDesc kSessionURLResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"SessionURLResponse"sv, Ptr(components::SessionURLResponse), ""sv},
};
constexpr FieldDesc kProxyBrowserPortRequestResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"Any"sv, kAny, ""sv},
};
constexpr FieldDesc kGetWorkspaceResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"WorkspaceManifest"sv, Ptr(components::WorkspaceManifest), ""sv},
};

}  // namespace

constinit const TypeDesc GetSessionRequest = utils::Record(kPkg, "GetSessionRequest"sv, kGetSessionRequestFields, 0);
constinit const TypeDesc TerminateSessionRequest =
    utils::Record(kPkg, "TerminateSessionRequest"sv, kTerminateSessionRequestFields, 0);
constinit const TypeDesc RunCodeRequest = utils::Record(kPkg, "RunCodeRequest"sv, kRunCodeRequestFields, 0);
constinit const TypeDesc RunCommandRequest = utils::Record(kPkg, "RunCommandRequest"sv, kRunCommandRequestFields, 0);
constinit const TypeDesc GetBrowserSessionURLRequest =
    utils::Record(kPkg, "GetBrowserSessionURLRequest"sv, kSessionTokenRequestFields, 0);
constinit const TypeDesc GetSessionURLRequest =
    utils::Record(kPkg, "GetSessionURLRequest"sv, kGetSessionURLRequestFields, 0);
constinit const TypeDesc ProxyBrowserPortRequestRequest =
    utils::Record(kPkg, "ProxyBrowserPortRequestRequest"sv, kProxyBrowserPortRequestRequestFields, 0);
constinit const TypeDesc GetWorkspaceRequest =
    utils::Record(kPkg, "GetWorkspaceRequest"sv, kSessionTokenRequestFields, 0);

constinit const TypeDesc CreateSessionResponse =
    utils::Record(kPkg, "CreateSessionResponse"sv, kCreateSessionResponseFields);
constinit const TypeDesc ListSessionsResponse =
    utils::Record(kPkg, "ListSessionsResponse"sv, kListSessionsResponseFields);
constinit const TypeDesc GetSessionResponse = utils::Record(kPkg, "GetSessionResponse"sv, kGetSessionResponseFields);
constinit const TypeDesc TerminateSessionResponse =
    utils::Record(kPkg, "TerminateSessionResponse"sv, kTerminateSessionResponseFields);
constinit const TypeDesc RunCodeResponse = utils::Record(kPkg, "RunCodeResponse"sv, kRunCodeResponseFields);
constinit const TypeDesc RunCommandResponse = utils::Record(kPkg, "RunCommandResponse"sv, kRunCommandResponseFields);
constinit const TypeDesc GetSandboxPricingResponse =
    utils::Record(kPkg, "GetSandboxPricingResponse"sv, kPricingResponseFields);
constinit const TypeDesc SetSandboxPricingResponse =
    utils::Record(kPkg, "SetSandboxPricingResponse"sv, kPricingResponseFields);
constinit const TypeDesc GetBrowserSessionURLResponse =
    utils::Record(kPkg, "GetBrowserSessionURLResponse"sv, kSessionURLResponseFields);
constinit const TypeDesc GetSessionURLResponse =
    utils::Record(kPkg, "GetSessionURLResponse"sv, kSessionURLResponseFields);
constinit const TypeDesc ProxyBrowserPortRequestResponse =
    utils::Record(kPkg, "ProxyBrowserPortRequestResponse"sv, kProxyBrowserPortRequestResponseFields);
constinit const TypeDesc GetWorkspaceResponse =
    utils::Record(kPkg, "GetWorkspaceResponse"sv, kGetWorkspaceResponseFields);

namespace {

constexpr std::string_view kService = "Sandbox"sv;
constexpr std::string_view kAccept = utils::kJSONAccept;
constexpr auto& kOptions = utils::kDefaultOptions;
constexpr auto& kSecurity = utils::kBearerAuth;
constexpr BodyDesc kJSONBody{"Body"sv, "json"sv, kBodyTag, false};
// Create and set-pricing send the request record itself.
constexpr BodyDesc kWholeJSONBody{"Request"sv, "json"sv, kBodyTag, false};
// A subpath is a path of its own below the port: each of its segments is escaped and checked, and its first "?"
// starts the query of the proxied request.
constexpr std::string_view kSubpathParam[] = {"subpath"sv};

constexpr ResponseContent kCreateContent[] = {{"application/json"sv, ContentKind::JSON, "CreateSessionResponse"sv}};
constexpr ResponseContent kListContent[] = {
    {"application/json"sv, ContentKind::JSON, "ResponseListSessionsAPIV1SandboxSessionsGet"sv}};
constexpr ResponseContent kSessionContent[] = {{"application/json"sv, ContentKind::JSON, "SessionRecord"sv}};
constexpr ResponseContent kTerminateContent[] = {
    {"application/json"sv, ContentKind::JSON, "TerminateSessionResponse"sv}};
constexpr ResponseContent kCodeContent[] = {{"application/json"sv, ContentKind::JSON, "CodeResult"sv}};
constexpr ResponseContent kCommandContent[] = {{"application/json"sv, ContentKind::JSON, "CommandResult"sv}};
constexpr ResponseContent kPricingContent[] = {{"application/json"sv, ContentKind::JSON, "SandboxPricingCard"sv}};
constexpr ResponseContent kURLContent[] = {{"application/json"sv, ContentKind::JSON, "SessionURLResponse"sv}};
constexpr ResponseContent kAnyContent[] = {{"application/json"sv, ContentKind::JSON, "Any"sv}};
constexpr ResponseContent kWorkspaceContent[] = {{"application/json"sv, ContentKind::JSON, "WorkspaceManifest"sv}};

// 200 and 202 are alike: only the status kept with the answer tells them apart.
constexpr SuccessStatus kCreateSuccess[] = {{200, kCreateContent}, {202, kCreateContent}};
constexpr SuccessStatus kListSuccess[] = {{200, kListContent}};
constexpr SuccessStatus kSessionSuccess[] = {{200, kSessionContent}};
constexpr SuccessStatus kTerminateSuccess[] = {{200, kTerminateContent}};
constexpr SuccessStatus kCodeSuccess[] = {{200, kCodeContent}};
constexpr SuccessStatus kCommandSuccess[] = {{200, kCommandContent}};
constexpr SuccessStatus kPricingSuccess[] = {{200, kPricingContent}};
constexpr SuccessStatus kURLSuccess[] = {{200, kURLContent}};
constexpr SuccessStatus kAnySuccess[] = {{200, kAnyContent}};
constexpr SuccessStatus kWorkspaceSuccess[] = {{200, kWorkspaceContent}};

// A declared 501 has no body type: it is answered like every other 5XX.
constexpr ErrorStatus kValidationErrors[] = {{422, &sdkerrors::HTTPValidationError}};

}  // namespace

constinit const OperationDesc kCreateSession{.Service = kService,
                                             .Method = "Create"sv,
                                             .OperationID = "createSession"sv,
                                             .HTTPMethod = "POST"sv,
                                             .PathTemplate = "/api/v1/sandbox/sessions"sv,
                                             .RequestType = &components::CreateSessionRequest,
                                             .Body = &kWholeJSONBody,
                                             .Accept = kAccept,
                                             .SupportedOptions = kOptions,
                                             .SecuritySchemes = kSecurity,
                                             .ResponseType = &CreateSessionResponse,
                                             .Success = kCreateSuccess,
                                             .Errors = kValidationErrors,
                                             .BodySchema = components::kCreateSessionBodySchema};
constinit const OperationDesc kListSessions{.Service = kService,
                                            .Method = "List"sv,
                                            .OperationID = "listSessions"sv,
                                            .HTTPMethod = "GET"sv,
                                            .PathTemplate = "/api/v1/sandbox/sessions"sv,
                                            .Accept = kAccept,
                                            .SupportedOptions = kOptions,
                                            .SecuritySchemes = kSecurity,
                                            .ResponseType = &ListSessionsResponse,
                                            .Success = kListSuccess,
                                            .Errors = kValidationErrors};
constinit const OperationDesc kGetSession{.Service = kService,
                                          .Method = "Get"sv,
                                          .OperationID = "getSession"sv,
                                          .HTTPMethod = "GET"sv,
                                          .PathTemplate = "/api/v1/sandbox/sessions/{session_id}"sv,
                                          .RequestType = &GetSessionRequest,
                                          .Accept = kAccept,
                                          .SupportedOptions = kOptions,
                                          .SecuritySchemes = kSecurity,
                                          .ResponseType = &GetSessionResponse,
                                          .Success = kSessionSuccess,
                                          .Errors = kValidationErrors};
constinit const OperationDesc kTerminateSession{.Service = kService,
                                                .Method = "Terminate"sv,
                                                .OperationID = "terminateSession"sv,
                                                .HTTPMethod = "POST"sv,
                                                .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/terminate"sv,
                                                .RequestType = &TerminateSessionRequest,
                                                .Body = &kJSONBody,
                                                .Accept = kAccept,
                                                .SupportedOptions = kOptions,
                                                .SecuritySchemes = kSecurity,
                                                .ResponseType = &TerminateSessionResponse,
                                                .Success = kTerminateSuccess,
                                                .Errors = kValidationErrors,
                                                .BodySchema = components::kTerminateSessionBodySchema};
constinit const OperationDesc kRunCode{.Service = kService,
                                       .Method = "RunCode"sv,
                                       .OperationID = "runCode"sv,
                                       .HTTPMethod = "POST"sv,
                                       .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/code"sv,
                                       .RequestType = &RunCodeRequest,
                                       .Body = &kJSONBody,
                                       .Accept = kAccept,
                                       .SupportedOptions = kOptions,
                                       .SecuritySchemes = kSecurity,
                                       .ResponseType = &RunCodeResponse,
                                       .Success = kCodeSuccess,
                                       .Errors = kValidationErrors,
                                       .BodySchema = components::kRunCodeBodySchema};
constinit const OperationDesc kRunCommand{.Service = kService,
                                          .Method = "RunCommand"sv,
                                          .OperationID = "runCommand"sv,
                                          .HTTPMethod = "POST"sv,
                                          .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/commands"sv,
                                          .RequestType = &RunCommandRequest,
                                          .Body = &kJSONBody,
                                          .Accept = kAccept,
                                          .SupportedOptions = kOptions,
                                          .SecuritySchemes = kSecurity,
                                          .ResponseType = &RunCommandResponse,
                                          .Success = kCommandSuccess,
                                          .Errors = kValidationErrors,
                                          .BodySchema = components::kRunCommandBodySchema};
// Reading the card declares no 422: one is answered like any other 4XX.
constinit const OperationDesc kGetSandboxPricing{.Service = kService,
                                                 .Method = "GetPricing"sv,
                                                 .OperationID = "getSandboxPricing"sv,
                                                 .HTTPMethod = "GET"sv,
                                                 .PathTemplate = "/api/v1/sandbox/pricing"sv,
                                                 .Accept = kAccept,
                                                 .SupportedOptions = kOptions,
                                                 .SecuritySchemes = kSecurity,
                                                 .ResponseType = &GetSandboxPricingResponse,
                                                 .Success = kPricingSuccess};
constinit const OperationDesc kSetSandboxPricing{.Service = kService,
                                                 .Method = "SetPricing"sv,
                                                 .OperationID = "setSandboxPricing"sv,
                                                 .HTTPMethod = "PUT"sv,
                                                 .PathTemplate = "/api/v1/sandbox/pricing"sv,
                                                 .RequestType = &components::SandboxPricingUpdate,
                                                 .Body = &kWholeJSONBody,
                                                 .Accept = kAccept,
                                                 .SupportedOptions = kOptions,
                                                 .SecuritySchemes = kSecurity,
                                                 .ResponseType = &SetSandboxPricingResponse,
                                                 .Success = kPricingSuccess,
                                                 .Errors = kValidationErrors,
                                                 .BodySchema = components::kSetSandboxPricingBodySchema};
constinit const OperationDesc kGetBrowserSessionURL{
    .Service = kService,
    .Method = "GetBrowserURL"sv,
    .OperationID = "getBrowserSessionUrl"sv,
    .HTTPMethod = "GET"sv,
    .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/browser-url"sv,
    .RequestType = &GetBrowserSessionURLRequest,
    .Accept = kAccept,
    .SupportedOptions = kOptions,
    .SecuritySchemes = kSecurity,
    .ResponseType = &GetBrowserSessionURLResponse,
    .Success = kURLSuccess,
    .Errors = kValidationErrors};
constinit const OperationDesc kGetSessionURL{.Service = kService,
                                             .Method = "GetURL"sv,
                                             .OperationID = "getSessionUrl"sv,
                                             .HTTPMethod = "GET"sv,
                                             .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/url"sv,
                                             .RequestType = &GetSessionURLRequest,
                                             .Accept = kAccept,
                                             .SupportedOptions = kOptions,
                                             .SecuritySchemes = kSecurity,
                                             .ResponseType = &GetSessionURLResponse,
                                             .Success = kURLSuccess,
                                             .Errors = kValidationErrors};
constinit const OperationDesc kProxyBrowserPortRequest{
    .Service = kService,
    .Method = "ProxyBrowserPortRequest"sv,
    .OperationID = "proxyBrowserPortRequest"sv,
    .HTTPMethod = "GET"sv,
    .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/ports/{port}/{subpath}"sv,
    .RequestType = &ProxyBrowserPortRequestRequest,
    .Accept = kAccept,
    .SupportedOptions = kOptions,
    .SecuritySchemes = kSecurity,
    .ResponseType = &ProxyBrowserPortRequestResponse,
    .Success = kAnySuccess,
    .Errors = kValidationErrors,
    .MultiSegmentPathParams = kSubpathParam,
    .PathQueryParam = "subpath"sv};
constinit const OperationDesc kGetWorkspace{.Service = kService,
                                            .Method = "GetWorkspace"sv,
                                            .OperationID = "getWorkspace"sv,
                                            .HTTPMethod = "GET"sv,
                                            .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/workspace"sv,
                                            .RequestType = &GetWorkspaceRequest,
                                            .Accept = kAccept,
                                            .SupportedOptions = kOptions,
                                            .SecuritySchemes = kSecurity,
                                            .ResponseType = &GetWorkspaceResponse,
                                            .Success = kWorkspaceSuccess,
                                            .Errors = kValidationErrors};

namespace {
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
}  // namespace

constinit const utils::ServiceDesc kSandboxService{kService, kSandboxOperations};

}  // namespace vorn::sdk::operations
