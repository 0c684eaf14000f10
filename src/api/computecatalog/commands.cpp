// The `compute-catalog` command group as data: accelerator families, provider offers, provider health and
// price quotes. The quote's request is its body, so every quote flag is a body field.
#include <string_view>

#include "api/computecatalog/model.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::computecatalog {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

// Builds the constant tables behind the compute-catalog group: flag rows go into commands,
// commands into the group, and the group is what other translation units link to. A command points
// at its operation row, and its flags name fields of that operation's request record through
// FieldPath. That text has to match a field name in the request table, so renaming one side means
// renaming the other.
constexpr FlagMeta kCursorRow = {.FlagName = "cursor"sv, .Shorthand = "c"sv, .FieldPath = "Cursor"sv};
// The upper bound equals MaxPageSize in kListPaging, so the two 200s have to move together. Limits
// of 1 and 200 are in range, 0 and 201 are not.
constexpr FlagMeta kLimitRow = {.FlagName = "limit"sv,
                                .Shorthand = "l"sv,
                                .FieldPath = "Limit"sv,
                                .HasMinimum = true,
                                .Minimum = 1,
                                .HasMaximum = true,
                                .Maximum = 200};

constexpr FlagMeta kListAcceleratorsFlags[] = {
    {.FlagName = "vendor"sv, .Shorthand = "v"sv, .FieldPath = "Vendor"sv},
    kCursorRow,
    kLimitRow,
};

constexpr FlagMeta kGetAcceleratorFlags[] = {
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Name"sv, .Required = true},
};

// Zero is a real lower bound for gpu-count, so HasMinimum is set beside it: 0 to 8 fits the row
// and 9 does not. Shorthands belong to one table, so p means provider here and placement in the
// quote flags.
constexpr FlagMeta kListComputeOffersFlags[] = {
    {.FlagName = "accelerator"sv, .FieldPath = "Accelerator"sv},
    {.FlagName = "gpu-count"sv,
     .Shorthand = "g"sv,
     .FieldPath = "GpuCount"sv,
     .HasMinimum = true,
     .Minimum = 0,
     .HasMaximum = true,
     .Maximum = 8},
    {.FlagName = "interconnect"sv, .Shorthand = "i"sv, .FieldPath = "Interconnect"sv},
    {.FlagName = "provider"sv, .Shorthand = "p"sv, .FieldPath = "Provider"sv, .MinLength = 1},
    {.FlagName = "region"sv, .Shorthand = "r"sv, .FieldPath = "Region"sv},
    {.FlagName = "available"sv, .FieldPath = "Available"sv},
    kCursorRow,
    kLimitRow,
};

constexpr FlagMeta kListComputeProvidersFlags[] = {
    kCursorRow,
    kLimitRow,
};

// Required mirrors the request record: compute, container and resource-type map to plain fields,
// while access, placement and service map to pointers that may stay unset.
constexpr FlagMeta kCreateComputeQuoteFlags[] = {
    {.FlagName = "access"sv, .Shorthand = "a"sv, .FieldPath = "Access"sv},
    {.FlagName = "compute"sv, .FieldPath = "Compute"sv, .Required = true},
    {.FlagName = "container"sv, .FieldPath = "Container"sv, .Required = true},
    {.FlagName = "placement"sv, .Shorthand = "p"sv, .FieldPath = "Placement"sv},
    {.FlagName = "resource-type"sv, .Shorthand = "r"sv, .FieldPath = "ResourceType"sv, .Required = true},
    {.FlagName = "service"sv, .Shorthand = "s"sv, .FieldPath = "Service"sv},
};

constexpr std::string_view kAdminReadLong =
    "Cluster administrators may always read this route. Organization administrators may read it only when "
    "provider anonymity is disabled."sv;

// One row serves the three listings because their requests share Cursor and Limit and their list
// records share NextCursor and Data. A listing with other field names needs its own row.
constexpr PagingDesc kListPaging = {
    .Cursor = "Cursor"sv, .NextCursor = "NextCursor"sv, .Items = "Data"sv, .PageSize = "Limit"sv, .MaxPageSize = 200};

// The quote is sent as a POST, so its Kind states that it is a read. Its example is several
// adjacent literals joined into one, and the sv suffix on the last covers the whole string.
constexpr CommandDesc kCommands[] = {
    {.Name = "list-accelerators"sv,
     .Aliases = Words<"la">,
     .Short = "List accelerators"sv,
     .Example = "  vorn compute-catalog list-accelerators"sv,
     .Operation = &ops::kListAccelerators,
     .Flags = kListAcceleratorsFlags,
     .Paging = &kListPaging},
    {.Name = "get-accelerator"sv,
     .Aliases = Words<"ga">,
     .Short = "Get an accelerator"sv,
     .Example = "  vorn compute-catalog get-accelerator --name <value>"sv,
     .Operation = &ops::kGetAccelerator,
     .Flags = kGetAcceleratorFlags},
    {.Name = "list-compute-offers"sv,
     .Aliases = Words<"lco">,
     .Short = "List provider offers"sv,
     .Long = kAdminReadLong,
     .Example = "  vorn compute-catalog list-compute-offers"sv,
     .Operation = &ops::kListComputeOffers,
     .Flags = kListComputeOffersFlags,
     .Paging = &kListPaging},
    {.Name = "list-compute-providers"sv,
     .Aliases = Words<"lcp">,
     .Short = "List provider health"sv,
     .Long = kAdminReadLong,
     .Example = "  vorn compute-catalog list-compute-providers"sv,
     .Operation = &ops::kListComputeProviders,
     .Flags = kListComputeProvidersFlags,
     .Paging = &kListPaging},
    {.Name = "create-compute-quote"sv,
     .Aliases = Words<"ccq">,
     .Short = "Create a quote"sv,
     .Example = "  vorn compute-catalog create-compute-quote"
                R"( --compute '{"accelerator":"<value>","ephemeral_disk_gb":986693,"gpu_count":546670}')"
                R"( --container '{"image":"registry.example.com/acme/trainer:latest"}' --resource-type job)"sv,
     .Operation = &ops::kCreateComputeQuote,
     .Flags = kCreateComputeQuoteFlags,
     .Kind = OperationKind::kRead},
};

}  // namespace

// A const object at namespace scope has internal linkage by default; this declaration ahead of the
// definition gives kGroup external linkage.
extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "compute-catalog"sv,
                                    .Aliases = Words<"cc">,
                                    .Short = "Operations for compute-catalog"sv,
                                    .Commands = kCommands};

}  // namespace vorn::cli::computecatalog
