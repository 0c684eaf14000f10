// Descriptor tables and operation rows of the LLM permission operations. Grant and revoke answer 204 without a
// body; no operation declares a typed error body.
#include "api/permissions/llm/operations.h"

#include "api/permissions/llm/records.h"

namespace vorn::sdk::operations {

using namespace std::literals;
using utils::BodyDesc;
using utils::ContentKind;
using utils::FieldDesc;
using utils::kAny;
using utils::kText;
using utils::OperationDesc;
using utils::Ptr;
using utils::ResponseContent;
using utils::SuccessStatus;
using utils::TypeDesc;

namespace {

// The package name of the records built here; the grant and revoke bodies carry "components"
// instead, from their own table.
constexpr std::string_view kPkg = "operations"sv;

// Check is a GET, so its input travels in the query string. With form style, a file f1 and the
// role writer become resourceType=file&resourceId=f1&role=writer. The parameter names match the
// JSON keys of the grant body.
constexpr FieldDesc kLlmCheckRequestFields[] = {
    {"ResourceType"sv, components::LlmResourceType, R"(queryParam:"style=form,explode=true,name=resourceType")"sv},
    {"ResourceID"sv, kText, R"(queryParam:"style=form,explode=true,name=resourceId")"sv},
    {"Role"sv, components::ResourceRole, R"(queryParam:"style=form,explode=true,name=role")"sv},
};

// The "-" key keeps HTTPMeta out of JSON: it describes the HTTP exchange and is not read from a
// body. Grant and revoke have nothing else to return.
constexpr FieldDesc kMetaOnlyResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
};
// The second field's name is also the string in kCheckContent that says where the decoded body
// goes. Rename both together, or the answer no longer finds its field.
constexpr FieldDesc kLlmCheckResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"CheckPermissionResponse"sv, Ptr(components::CheckPermissionResponse), ""sv},
};

}  // namespace

constinit const TypeDesc LlmCheckRequest = utils::Record(kPkg, "LlmCheckRequest"sv, kLlmCheckRequestFields, 0);

// Grant and revoke share one field table but keep separate type names, so a field added to the
// table appears in both responses.
constinit const TypeDesc LlmGrantResponse = utils::Record(kPkg, "LlmGrantResponse"sv, kMetaOnlyResponseFields);
constinit const TypeDesc LlmRevokeResponse = utils::Record(kPkg, "LlmRevokeResponse"sv, kMetaOnlyResponseFields);
constinit const TypeDesc LlmCheckResponse = utils::Record(kPkg, "LlmCheckResponse"sv, kLlmCheckResponseFields);

namespace {

// Used in each operation row and in the service descriptor below, which keeps the two in
// agreement.
constexpr std::string_view kService = "PermissionsLlm"sv;
// References to the shared defaults, not copies: a change to the defaults reaches these three
// operations without an edit here.
constexpr auto& kOptions = utils::kDefaultOptions;
constexpr auto& kSecurity = utils::kBearerAuth;
// The request record is itself the body.
constexpr BodyDesc kWholeJSONBody{"Request"sv, "json"sv, ""sv, false};

// 204 and no content: the body is drained.
constexpr SuccessStatus kNoContentSuccess[] = {{204, {}}};
// Names the media type, how to decode it, and the response field that receives the result.
constexpr ResponseContent kCheckContent[] = {{"application/json"sv, ContentKind::JSON, "CheckPermissionResponse"sv}};
// A 200 tells only that the check was answered. Whether the role is held is in the body's
// `allowed` member, so callers must read that and not the status.
constexpr SuccessStatus kCheckSuccess[] = {{200, kCheckContent}};

}  // namespace

constinit const OperationDesc kLlmGrant{.Service = kService,
                                        .Method = "Grant"sv,
                                        .OperationID = "llm.grant"sv,
                                        .HTTPMethod = "POST"sv,
                                        .PathTemplate = "/api/v1/authorization/llm/grant"sv,
                                        .RequestType = &components::GrantPermissionRequest,
                                        .Body = &kWholeJSONBody,
                                        .Accept = "*/*"sv,
                                        .SupportedOptions = kOptions,
                                        .SecuritySchemes = kSecurity,
                                        .ResponseType = &LlmGrantResponse,
                                        .Success = kNoContentSuccess};
// Revoke is a POST with a body, not a DELETE, because the role to remove is identified by all four
// members and not by a path.
constinit const OperationDesc kLlmRevoke{.Service = kService,
                                         .Method = "Revoke"sv,
                                         .OperationID = "llm.revoke"sv,
                                         .HTTPMethod = "POST"sv,
                                         .PathTemplate = "/api/v1/authorization/llm/revoke"sv,
                                         .RequestType = &components::RevokePermissionRequest,
                                         .Body = &kWholeJSONBody,
                                         .Accept = "*/*"sv,
                                         .SupportedOptions = kOptions,
                                         .SecuritySchemes = kSecurity,
                                         .ResponseType = &LlmRevokeResponse,
                                         .Success = kNoContentSuccess};
// No Body is set: the request record is spread over query parameters by its field tags. Unlike
// grant and revoke it asks for JSON, since its answer carries content.
constinit const OperationDesc kLlmCheck{.Service = kService,
                                        .Method = "Check"sv,
                                        .OperationID = "llm.check"sv,
                                        .HTTPMethod = "GET"sv,
                                        .PathTemplate = "/api/v1/authorization/llm/check"sv,
                                        .RequestType = &LlmCheckRequest,
                                        .Accept = "application/json"sv,
                                        .SupportedOptions = kOptions,
                                        .SecuritySchemes = kSecurity,
                                        .ResponseType = &LlmCheckResponse,
                                        .Success = kCheckSuccess};

namespace {
// The service sees just the operations listed here. A new operation row needs an entry as well as
// its extern declaration in the header.
constexpr const OperationDesc* kPermissionsLlmOperations[] = {&kLlmGrant, &kLlmRevoke, &kLlmCheck};
}  // namespace

// External linkage comes from the extern declaration in the header, which must stay included for
// other translation units to link to this object.
constinit const utils::ServiceDesc kPermissionsLlmService{kService, kPermissionsLlmOperations};

}  // namespace vorn::sdk::operations
