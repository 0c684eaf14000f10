// The `permissions llm` command group as data: granting, revoking and checking roles on LLM resources.
#include <string_view>

#include "api/permissions/llm/model.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::permissions::llm {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

// The row is used by grant, revoke and check alike. FieldPath is looked up by field name, so it
// has to stay equal to "ResourceType" in both the body records and the query record of check.
constexpr FlagMeta kResourceTypeRow = {.FlagName = "resource-type"sv,
                                       .FieldPath = "ResourceType"sv,
                                       .Required = true,
                                       .Description = "Type of LLM resource"sv};
// The order in the text is for the reader only; the row itself ranks nothing. The accepted words
// come from the closed ResourceRole enum of the request field.
constexpr FlagMeta kRoleRow = {.FlagName = "role"sv,
                               .FieldPath = "Role"sv,
                               .Required = true,
                               .Description = "Permission role for the resource (owner > writer > reader)"sv};

// Grant and revoke share their four rows.
constexpr FlagMeta kGrantRevokeFlags[] = {
    kResourceTypeRow,
    {.FlagName = "resource-id"sv,
     .FieldPath = "ResourceID"sv,
     .Required = true,
     .MinLength = 1,
     .Description = "Unique identifier for the resource"sv},
    {.FlagName = "user-id"sv,
     .Shorthand = "u"sv,
     .FieldPath = "UserID"sv,
     .Required = true,
     .MinLength = 1,
     .Description = R"(Unique identifier for the user, or "*" to grant/revoke public access)"sv},
    kRoleRow,
};

// There is no user-id row because check asks about the authenticated caller, and its request
// record has no UserID field for such a flag to fill.
constexpr FlagMeta kCheckFlags[] = {
    kResourceTypeRow,
    {.FlagName = "resource-id"sv, .FieldPath = "ResourceID"sv, .Required = true, .MinLength = 1},
    kRoleRow,
};

// The FieldPaths in Flags must resolve against the request type of the Operation in the same row.
// Grant and revoke can share one table since their records are built from the same four fields.
// Only revoke sets Kind; the other two keep the default.
constexpr CommandDesc kLlmCommands[] = {
    {.Name = "grant"sv,
     .Short = "Grant permission to a user or make public"sv,
     .Long = R"(Grant a role to a user for a resource, or grant public access by using "*" as userId. Only owners )"
             R"(can grant permissions. Public access is allowed only for writer and reader roles.)"sv,
     .Example = "  vorn permissions llm grant --resource-type completion --resource-id my-completion-123 --user-id "
                "user-abc456 --role writer"sv,
     .Operation = &ops::kLlmGrant,
     .Flags = kGrantRevokeFlags},
    {.Name = "revoke"sv,
     .Short = "Revoke permission from a user or remove public access"sv,
     .Long = R"(Revoke a role from a user for a resource, or remove public access by using "*" as userId. Only )"
             R"(owners can revoke permissions.)"sv,
     .Example = "  vorn permissions llm revoke --resource-type completion --resource-id my-completion-123 --user-id "
                "user-abc456 --role reader"sv,
     .Operation = &ops::kLlmRevoke,
     .Flags = kGrantRevokeFlags,
     .Kind = OperationKind::kDestructive},
    {.Name = "check"sv,
     .Short = "Check user permission"sv,
     .Long = "Check whether the authenticated caller has a specific role on a resource."sv,
     .Example = "  vorn permissions llm check --resource-type conversation --resource-id <id> --role writer"sv,
     .Operation = &ops::kLlmCheck,
     .Flags = kCheckFlags},
};

}  // namespace

// A namespace-scope const has internal linkage in C++ by default. This prior extern declaration
// gives the definition external linkage, so another translation unit can refer to it.
extern const GroupDesc kGroup;
// With constinit the group is ready before any dynamic initialisation runs, so a static
// initialiser elsewhere can read it. It views kLlmCommands, which has static storage.
constinit const GroupDesc kGroup = {.Name = "llm"sv, .Short = "Operations for llm"sv, .Commands = kLlmCommands};

}  // namespace vorn::cli::permissions::llm
