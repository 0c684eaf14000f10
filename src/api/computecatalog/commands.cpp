// The `compute-catalog` command group as data: accelerator families, provider offers, provider health and
// price quotes. The quote's request is its body, so every quote flag is a body field.
#include "api/computecatalog/operations.h"

#include <string_view>

#include "cli/rows.h"
#include "flagutil/meta.h"

namespace vorn::cli::computecatalog {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

constexpr std::string_view kAliases[] = {"cc"sv};
constexpr std::string_view kListAcceleratorsAliases[] = {"la"sv};
constexpr std::string_view kGetAcceleratorAliases[] = {"ga"sv};
constexpr std::string_view kListComputeOffersAliases[] = {"lco"sv};
constexpr std::string_view kListComputeProvidersAliases[] = {"lcp"sv};
constexpr std::string_view kCreateComputeQuoteAliases[] = {"ccq"sv};

constexpr std::string_view kVendorValues[] = {"nvidia"sv, "amd"sv};
constexpr std::string_view kInterconnectValues[] = {"pcie"sv, "nvlink"sv, "infinity_fabric"sv};
constexpr std::string_view kResourceTypeValues[] = {"job"sv, "service"sv};

constexpr FlagMeta kCursorRow = TextFlag("cursor"sv, "c"sv, "Cursor"sv, kFlagOptional, "string value"sv);
constexpr FlagMeta kLimitRow = BoundedIntFlag("limit"sv, "l"sv, "Limit"sv, 50, 1, 200, "integer value"sv);

constexpr FlagMeta kListAcceleratorsFlags[] = {
    EnumFlag("vendor"sv, "v"sv, "Vendor"sv, kVendorValues, ""sv, "options: nvidia, amd"sv),
    kCursorRow,
    kLimitRow,
};

constexpr FlagMeta kGetAcceleratorFlags[] = {
    TextFlag("name"sv, "n"sv, "Name"sv, kFlagRequired, "[required]"sv),
};

constexpr FlagMeta kListComputeOffersFlags[] = {
    TextFlag("accelerator"sv, ""sv, "Accelerator"sv, kFlagOptional, "string value"sv),
    {.FlagName = "gpu-count"sv,
     .Shorthand = "g"sv,
     .FieldPath = "GpuCount"sv,
     .Kind = flagutil::FlagKindInt64,
     .Optional = true,
     .HasMinimum = true,
     .Minimum = 0,
     .HasMaximum = true,
     .Maximum = 8,
     .Description = "integer value"sv},
    EnumFlag("interconnect"sv, "i"sv, "Interconnect"sv, kInterconnectValues, ""sv,
             "options: pcie, nvlink, infinity_fabric"sv),
    {.FlagName = "provider"sv,
     .Shorthand = "p"sv,
     .FieldPath = "Provider"sv,
     .Kind = flagutil::FlagKindString,
     .Optional = true,
     .MinLength = 1,
     .Description = "string value"sv},
    TextFlag("region"sv, "r"sv, "Region"sv, kFlagOptional, "string value"sv),
    {.FlagName = "available"sv,
     .FieldPath = "Available"sv,
     .Kind = flagutil::FlagKindBool,
     .Optional = true,
     .Description = "boolean flag"sv},
    kCursorRow,
    kLimitRow,
};

constexpr FlagMeta kListComputeProvidersFlags[] = {
    kCursorRow,
    kLimitRow,
};

constexpr FlagMeta kCreateComputeQuoteFlags[] = {
    JSONFlag("access"sv, "a"sv, "Access"sv, R"(json:"access,omitempty")"sv, "JSON object"sv),
    {.FlagName = "compute"sv,
     .FieldPath = "Compute"sv,
     .Kind = flagutil::FlagKindJSON,
     .Required = true,
     .Annotations = R"(json:"compute")"sv,
     .Description = "[required]"sv},
    {.FlagName = "container"sv,
     .FieldPath = "Container"sv,
     .Kind = flagutil::FlagKindJSON,
     .Required = true,
     .Annotations = R"(json:"container")"sv,
     .Description = "[required]"sv},
    JSONFlag("placement"sv, "p"sv, "Placement"sv, R"(json:"placement,omitempty")"sv, "JSON object"sv),
    {.FlagName = "resource-type"sv,
     .Shorthand = "r"sv,
     .FieldPath = "ResourceType"sv,
     .Kind = flagutil::FlagKindEnum,
     .Required = true,
     .EnumValues = kResourceTypeValues,
     .Description = "options: job, service [required]"sv},
    JSONFlag("service"sv, "s"sv, "Service"sv, R"(json:"service,omitempty")"sv, "JSON object"sv),
};

constexpr std::string_view kAdminReadLong =
    "Cluster administrators may always read this route. Organization administrators may read it only when "
    "provider anonymity is disabled."sv;

constexpr CommandDesc kCommands[] = {
    {.Name = "list-accelerators"sv,
     .Aliases = kListAcceleratorsAliases,
     .Short = "List accelerators"sv,
     .Long = "List accelerators"sv,
     .Example = "  vorn compute-catalog list-accelerators"sv,
     .Operation = &ops::kListAccelerators,
     .Flags = kListAcceleratorsFlags},
    {.Name = "get-accelerator"sv,
     .Aliases = kGetAcceleratorAliases,
     .Short = "Get an accelerator"sv,
     .Long = "Get an accelerator"sv,
     .Example = "  vorn compute-catalog get-accelerator --name <value>"sv,
     .Operation = &ops::kGetAccelerator,
     .Flags = kGetAcceleratorFlags},
    {.Name = "list-compute-offers"sv,
     .Aliases = kListComputeOffersAliases,
     .Short = "List provider offers"sv,
     .Long = kAdminReadLong,
     .Example = "  vorn compute-catalog list-compute-offers"sv,
     .Operation = &ops::kListComputeOffers,
     .Flags = kListComputeOffersFlags},
    {.Name = "list-compute-providers"sv,
     .Aliases = kListComputeProvidersAliases,
     .Short = "List provider health"sv,
     .Long = kAdminReadLong,
     .Example = "  vorn compute-catalog list-compute-providers"sv,
     .Operation = &ops::kListComputeProviders,
     .Flags = kListComputeProvidersFlags},
    {.Name = "create-compute-quote"sv,
     .Aliases = kCreateComputeQuoteAliases,
     .Short = "Create a quote"sv,
     .Long = "Create a quote"sv,
     .Example = "  vorn compute-catalog create-compute-quote"
                R"( --compute '{"accelerator":"<value>","ephemeral_disk_gb":986693,"gpu_count":546670}')"
                R"( --container '{"image":"registry.example.com/acme/trainer:latest"}' --resource-type job)"sv,
     .Operation = &ops::kCreateComputeQuote,
     .Flags = kCreateComputeQuoteFlags},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "compute-catalog"sv,
                                    .Aliases = kAliases,
                                    .Short = "Operations for compute-catalog"sv,
                                    .Long = "Operations for compute-catalog"sv,
                                    .Commands = kCommands};

}  // namespace vorn::cli::computecatalog
