// Descriptor tables of LLM resource permissions; their keys on the wire are camel case.
#include "api/permissions/llm/records.h"

namespace vorn::sdk::components {

using namespace std::literals;
using utils::FieldDesc;
using utils::kBool;
using utils::kText;
using utils::TypeDesc;

namespace {
constexpr std::string_view kPkg = "components"sv;

constexpr std::string_view kLlmResourceTypeValues[] = {"completion"sv,   "file"sv,     "vector_store"sv,
                                                       "conversation"sv, "response"sv, "skill"sv};
constexpr std::string_view kResourceRoleValues[] = {"owner"sv, "writer"sv, "reader"sv};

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

constinit const TypeDesc LlmResourceType = utils::TextEnum(kPkg, "LlmResourceType"sv, kLlmResourceTypeValues, false);
constinit const TypeDesc ResourceRole = utils::TextEnum(kPkg, "ResourceRole"sv, kResourceRoleValues, false);

// None of the three has JSON operations of its own.
constinit const TypeDesc GrantPermissionRequest =
    utils::Record(kPkg, "GrantPermissionRequest"sv, kPermissionRequestFields, 0);
constinit const TypeDesc RevokePermissionRequest =
    utils::Record(kPkg, "RevokePermissionRequest"sv, kPermissionRequestFields, 0);
constinit const TypeDesc CheckPermissionResponse =
    utils::Record(kPkg, "CheckPermissionResponse"sv, kCheckPermissionResponseFields, 0);

}  // namespace vorn::sdk::components
