// The `compute-usage` command group as data: one page of the usage and cost report for a time window. The
// window's bounds are sent as given; the gateway judges their minute boundaries.
#include <string_view>

#include "api/computeusage/model.h"
#include "api/shared/computerows.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::computeusage {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

constexpr FlagMeta kGetComputeUsageFlags[] = {
    {.FlagName = "from"sv,
     .Shorthand = "f"sv,
     .FieldPath = "From"sv,
     .Description = "Inclusive RFC 3339 timestamp on an exact UTC minute boundary; never rounded."sv},
    {.FlagName = "to"sv,
     .Shorthand = "t"sv,
     .FieldPath = "To"sv,
     .Description = "Exclusive RFC 3339 timestamp on an exact UTC minute boundary; never rounded and cannot be later "
                    "than the server's current UTC minute boundary."sv},
    {.FlagName = "resource-type"sv, .Shorthand = "r"sv, .FieldPath = "ResourceType"sv},
    compute::kCursorRow,
    compute::kLimitRow,
};

constexpr CommandDesc kCommands[] = {
    {.Name = "get"sv,
     .Short = "Get usage"sv,
     .Example = "  vorn compute-usage get"sv,
     .Operation = &ops::kGetComputeUsage,
     .Flags = kGetComputeUsageFlags},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "compute-usage"sv,
                                    .Aliases = Words<"cu">,
                                    .Short = "Operations for compute-usage"sv,
                                    .Commands = kCommands};

}  // namespace vorn::cli::computeusage
