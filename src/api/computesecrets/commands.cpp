// The `compute-secrets` command group as data: list, create, fetch and delete the secrets workloads refer to.
// The create request is its body, so both of its flags are body fields; its commands have no aliases.
#include <string_view>

#include "api/computesecrets/model.h"
#include "api/shared/computerows.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::computesecrets {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

constexpr FlagMeta kListComputeSecretsFlags[] = {compute::kCursorRow, compute::kLimitRow};

constexpr FlagMeta kCreateComputeSecretFlags[] = {
    {.FlagName = "data"sv, .FieldPath = "Data"sv, .Required = true},
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Name"sv, .Required = true, .MinLength = 1},
};

// delete and get share one request shape.
constexpr FlagMeta kSecretIDFlags[] = {compute::kIDRow};

constexpr PagingDesc kListPaging = {
    .Cursor = "Cursor"sv, .NextCursor = "NextCursor"sv, .Items = "Data"sv, .PageSize = "Limit"sv, .MaxPageSize = 200};

constexpr CommandDesc kCommands[] = {
    {.Name = "list"sv,
     .Short = "List secrets"sv,
     .Example = "  vorn compute-secrets list"sv,
     .Operation = &ops::kListComputeSecrets,
     .Flags = kListComputeSecretsFlags,
     .Paging = &kListPaging},
    {.Name = "create"sv,
     .Short = "Create a secret"sv,
     .Example = R"(  vorn compute-secrets create --data '{"key":"<value>","key1":"<value>"}' --name <value>)"sv,
     .Operation = &ops::kCreateComputeSecret,
     .Flags = kCreateComputeSecretFlags},
    {.Name = "delete"sv,
     .Short = "Delete a secret"sv,
     .Example = "  vorn compute-secrets delete --id <id>"sv,
     .Operation = &ops::kDeleteComputeSecret,
     .Flags = kSecretIDFlags},
    {.Name = "get"sv,
     .Short = "Get a secret"sv,
     .Example = "  vorn compute-secrets get --id <id>"sv,
     .Operation = &ops::kGetComputeSecret,
     .Flags = kSecretIDFlags},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "compute-secrets"sv,
                                    .Aliases = Words<"cs">,
                                    .Short = "Operations for compute-secrets"sv,
                                    .Commands = kCommands};

}  // namespace vorn::cli::computesecrets
