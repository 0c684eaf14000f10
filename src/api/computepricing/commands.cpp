// The `compute-pricing` command group as data: read the committed storage price and write its next version.
// A write names the version it replaces, so both of its headers are required.
#include <string_view>

#include "api/computepricing/model.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::computepricing {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

// FieldPath must spell the field names of PutPricingRequest; the prefix "Body." leads into
// ComputePricingUpdate. If-Match is text, so "0" passes MinLength 1 and only an empty value fails.
// The price minimum of 1e-18 shuts out zero and negative prices.
constexpr FlagMeta kPutPricingFlags[] = {
    {.FlagName = "idempotency-key"sv, .FieldPath = "IdempotencyKey"sv, .Required = true, .MinLength = 1},
    {.FlagName = "if-match"sv,
     .FieldPath = "IfMatch"sv,
     .Required = true,
     .MinLength = 1,
     .Description = "Current pricing version. Use 0 for the first write."sv},
    {.FlagName = "volume-storage-usd-per-gib-hour"sv,
     .Shorthand = "v"sv,
     .FieldPath = "Body.VolumeStorageUsdPerGibHour"sv,
     .Required = true,
     .HasMinimum = true,
     .Minimum = 1e-18,
     .HasMaximum = true,
     .Maximum = 1e10},
};

// get-pricing lists no flags because its operation row has no request type. The Operation pointers
// need only the addresses of rows defined in model.cpp, so the table can still be constexpr.
constexpr CommandDesc kCommands[] = {
    {.Name = "get-pricing"sv,
     .Aliases = Words<"gp">,
     .Short = "Get the latest committed storage price"sv,
     .Long = "The latest version may be scheduled for the next UTC hour. Before the first version is written this "
             "route returns pricing_not_configured."sv,
     .Example = "  vorn compute-pricing get-pricing"sv,
     .Operation = &ops::kGetPricing},
    {.Name = "put-pricing"sv,
     .Aliases = Words<"pp">,
     .Short = "Create an immutable storage-price version"sv,
     .Long = "Cluster administrators only. If-Match: 0 performs the explicit bootstrap. Every version activates at "
             "the next UTC-hour boundary; equivalent idempotent replay precedes version comparison."sv,
     .Example = "  vorn compute-pricing put-pricing --idempotency-key <value> --if-match <value> "
                "--volume-storage-usd-per-gib-hour 6479.35"sv,
     .Operation = &ops::kPutPricing,
     .Flags = kPutPricingFlags},
};

}  // namespace

// A const object at namespace scope has internal linkage by default. This declaration gives kGroup
// external linkage, so other source files can refer to it; constinit then guarantees that it is
// filled before any dynamic initialization runs.
extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "compute-pricing"sv,
                                    .Aliases = Words<"cp">,
                                    .Short = "Operations for compute-pricing"sv,
                                    .Commands = kCommands};

}  // namespace vorn::cli::computepricing
