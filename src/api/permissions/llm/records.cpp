// Descriptor tables of LLM resource permissions; their keys on the wire are camel case.
#include "api/permissions/llm/records.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

namespace {
constexpr std::string_view kPkg = "components"sv;

// Grant and revoke carry the same four members, all always written.
constexpr FieldDesc kPermissionRequestFields[] = {
    {"ResourceType"sv, LlmResourceType, R"(json:"resourceType")"sv},
    {"ResourceID"sv, kText, R"(json:"resourceId")"sv},
    {"UserID"sv, kText, R"(json:"userId")"sv},
    {"Role"sv, ResourceRole, R"(json:"role")"sv},
};
constexpr FieldDesc kCheckPermissionResponseFields[] = {
    {"Allowed"sv, kBool, R"(json:"allowed")"sv},
};
}  // namespace

VORN_CLOSED_ENUM(LlmResourceType, "completion"sv, "file"sv, "vector_store"sv, "conversation"sv, "response"sv,
                 "skill"sv);
VORN_CLOSED_ENUM(ResourceRole, "owner"sv, "writer"sv, "reader"sv);

// None of the three has JSON operations of its own.
constinit const TypeDesc GrantPermissionRequest =
    utils::Record(kPkg, "GrantPermissionRequest"sv, kPermissionRequestFields, 0);
constinit const TypeDesc RevokePermissionRequest =
    utils::Record(kPkg, "RevokePermissionRequest"sv, kPermissionRequestFields, 0);
VORN_RECORD_WITHOUT_JSON(CheckPermissionResponse);

}  // namespace vorn::sdk::components
