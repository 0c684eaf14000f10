// The `analytics keys` command group as data: the capture keys of one analytics project, which
// `analytics capture` sends. The commands themselves send the configured bearer credential; creation prints the
// new key's secret, which is returned only then.
#include <string_view>

#include "api/analytics/keys/model.h"
#include "api/shared/analytics.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::analytics::keys {
namespace {

using namespace std::literals;
using analyticsrows::kAfterRow;
using analyticsrows::kLimitRow;
using analyticsrows::kProjectIDRow;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

// Declares the commands that create, list and revoke a project's capture keys, as constant tables.
// The three flag tables start with the same project row, so a key is always addressed within its
// project. List also has a paging descriptor that links its request fields to its response fields
// by name.
constexpr FlagMeta kCreateFlags[] = {
    kProjectIDRow,
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Body.Name"sv, .Required = true, .MinLength = 1},
};
constexpr FlagMeta kListFlags[] = {kProjectIDRow, kLimitRow, kAfterRow};
// KeyID has no Body prefix, unlike the name in create, so it is a field of the request record
// itself. MinLength 1 rules out an empty key id.
constexpr FlagMeta kRevokeFlags[] = {
    kProjectIDRow,
    {.FlagName = "key-id"sv, .Shorthand = "k"sv, .FieldPath = "KeyID"sv, .Required = true, .MinLength = 1},
};

// The NextCursor of one response supplies After for the next request, and Keys holds the page's
// items. With at most 100 keys a page, 250 keys need at least three requests. These strings must
// match the record field names.
constexpr PagingDesc kListPaging = {
    .Cursor = "After"sv, .NextCursor = "NextCursor"sv, .Items = "Keys"sv, .PageSize = "Limit"sv, .MaxPageSize = 100};

// Only list sets Paging. It stores the address of kListPaging, which therefore has to be a static
// object and not a temporary.
constexpr CommandDesc kCommands[] = {
    {.Name = "create"sv,
     .Short = "Create a capture key and return its secret once"sv,
     .Long = "Create a key that can send events to this project. Save the key from this response; its secret is "
             "only returned once. Capture keys cannot read analytics or manage projects."sv,
     .Example = "  vorn keys create --id <id> --name <value>"sv,
     .Operation = &ops::kAnalyticsKeysCreate,
     .Flags = kCreateFlags},
    {.Name = "list"sv,
     .Short = "List capture key metadata"sv,
     .Example = "  vorn keys list --id <id>"sv,
     .Operation = &ops::kAnalyticsKeysList,
     .Flags = kListFlags,
     .Paging = &kListPaging},
    {.Name = "revoke"sv,
     .Short = "Revoke a capture key"sv,
     .Example = "  vorn keys revoke --id <id> --key-id <id>"sv,
     .Operation = &ops::kAnalyticsKeysRevoke,
     .Flags = kRevokeFlags},
};

}  // namespace

// Gives the group external linkage; the enclosing namespace keeps it apart from the kGroup of the
// parent analytics commands.
extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "keys"sv,
                                    .Short = "Create and revoke project keys for sending events"sv,
                                    .Long = "Create and revoke project keys for sending events."sv,
                                    .Commands = kCommands};

}  // namespace vorn::cli::analytics::keys
