// Descriptor tables and operation rows of the LLM permission operations. Grant and revoke answer 204 without a
// body; no operation declares a typed error body.
// Descriptor tables of LLM resource permissions; their keys on the wire are camel case.

#include "api/permissions/llm/model.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

constexpr FieldDesc kCheckPermissionResponseFields[] = {
    {"Allowed"sv, kBool, R"(json:"allowed")"sv},
};

VORN_CLOSED_ENUM(LlmResourceType, "completion"sv, "file"sv, "vector_store"sv, "conversation"sv, "response"sv,
                 "skill"sv);
VORN_CLOSED_ENUM(ResourceRole, "owner"sv, "writer"sv, "reader"sv);

// Grant and revoke carry the same four members, all always written.
constexpr FieldDesc kPermissionRequestFields[] = {
    {"ResourceType"sv, LlmResourceType, R"(json:"resourceType")"sv},
    {"ResourceID"sv, kText, R"(json:"resourceId")"sv},
    {"UserID"sv, kText, R"(json:"userId")"sv},
    {"Role"sv, ResourceRole, R"(json:"role")"sv},
};

// None of the three has JSON operations of its own.
constinit const TypeDesc GrantPermissionRequest =
    utils::Record(kPkg, "GrantPermissionRequest"sv, kPermissionRequestFields, 0);
constinit const TypeDesc RevokePermissionRequest =
    utils::Record(kPkg, "RevokePermissionRequest"sv, kPermissionRequestFields, 0);
VORN_RECORD_WITHOUT_JSON(CheckPermissionResponse);
}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

constexpr FieldDesc kLlmCheckRequestFields[] = {
    {"ResourceType"sv, components::LlmResourceType, R"(queryParam:"style=form,explode=true,name=resourceType")"sv},
    {"ResourceID"sv, kText, R"(queryParam:"style=form,explode=true,name=resourceId")"sv},
    {"Role"sv, components::ResourceRole, R"(queryParam:"style=form,explode=true,name=role")"sv},
};

constexpr FieldDesc kLLMPermissionsMetaOnlyResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
};

VORN_RECORD_WITHOUT_JSON(LlmCheckRequest);

constinit const TypeDesc LlmGrantResponse = utils::Record(kPkg, "LlmGrantResponse"sv, kLLMPermissionsMetaOnlyResponseFields);
constinit const TypeDesc LlmRevokeResponse = utils::Record(kPkg, "LlmRevokeResponse"sv, kLLMPermissionsMetaOnlyResponseFields);
VORN_BODY_RESPONSE(LlmCheckResponse, "CheckPermissionResponse", components::CheckPermissionResponse);

// The request record is itself the body.
constexpr BodyDesc kLLMPermissionsWholeJSONBody{"Request"sv, "json"sv, ""sv, false};

// 204 and no content: the body is drained.

constinit const OperationDesc kLlmGrant{.OperationID = "llm.grant"sv,
                                        .HTTPMethod = "POST"sv,
                                        .PathTemplate = "/api/v1/authorization/llm/grant"sv,
                                        .RequestType = &components::GrantPermissionRequest,
                                        .Body = &kLLMPermissionsWholeJSONBody,
                                        .Accept = "*/*"sv,
                                        .ResponseType = &LlmGrantResponse,
                                        .Success = kNoContentSuccess};
constinit const OperationDesc kLlmRevoke{.OperationID = "llm.revoke"sv,
                                         .HTTPMethod = "POST"sv,
                                         .PathTemplate = "/api/v1/authorization/llm/revoke"sv,
                                         .RequestType = &components::RevokePermissionRequest,
                                         .Body = &kLLMPermissionsWholeJSONBody,
                                         .Accept = "*/*"sv,
                                         .ResponseType = &LlmRevokeResponse,
                                         .Success = kNoContentSuccess};
constinit const OperationDesc kLlmCheck{.OperationID = "llm.check"sv,
                                        .HTTPMethod = "GET"sv,
                                        .PathTemplate = "/api/v1/authorization/llm/check"sv,
                                        .RequestType = &LlmCheckRequest,
                                        .ResponseType = &LlmCheckResponse,
                                        .Success = utils::JSONAnswer<"CheckPermissionResponse">};
}  // namespace vorn::sdk::operations
