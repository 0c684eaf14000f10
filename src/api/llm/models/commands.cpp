// The `llm models` command group as data: the models a caller may use and the organization's model catalog with
// its bring-your-own definitions. The group registers its commands in this order: list, get, list-catalog,
// add-catalog-entry, update-catalog-entry, delete-catalog-entry, check-catalog-health, list-catalog-org-access,
// add-catalog-org-access, replace-catalog-org-access, list-catalog-model-access, list-registry,
// activate-registry-entry, deactivate-registry-entry, list-org-auto-models, put-org-auto-model,
// delete-org-auto-model, get-cluster-currency, set-cluster-currency, list-cluster-prices, set-cluster-price,
// clear-cluster-price, list-org-prices, set-org-price, clear-org-price, list-effective-prices; the rows below
// keep that order.
#include <string_view>

#include "api/llm/models/model.h"
#include "cli/rows.h"
#include "flagutil/meta.h"

namespace vorn::cli::llm::models {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
using flagutil::UnionMeta;
using flagutil::UnionVariantMeta;
namespace ops = sdk::operations;

// The flags check only these loose bounds; the stricter ones of the schema are the gateway's to enforce.
constexpr double kMaxSafeInteger = 9007199254740991;

constexpr FlagMeta Bounded(std::string_view flag, std::string_view field, double minimum) {
  return {.FlagName = flag,
          .FieldPath = field,
          .HasMinimum = true,
          .Minimum = minimum,
          .HasMaximum = true,
          .Maximum = kMaxSafeInteger};
}

// ---- get, delete-catalog-entry, check-catalog-health ------------------------------------------

constexpr FlagMeta kGetModelFlags[] = {
    {.FlagName = "model-id"sv, .Shorthand = "m"sv, .FieldPath = "ModelID"sv, .Required = true},
};
constexpr FlagMeta kCatalogIDFlags[] = {
    {.FlagName = "id"sv, .Shorthand = "i"sv, .FieldPath = "ID"sv, .Required = true, .MinLength = 1},
};

// ---- the auth and health-check unions of add-catalog-entry and update-catalog-entry ------------

constexpr FlagMeta kAPIKeyFields[] = {
    {.FlagName = "auth.api-key.value"sv, .FieldPath = "Value"sv},
    {.FlagName = "auth.api-key.env-var"sv, .FieldPath = "EnvVar"sv},
    {.FlagName = "auth.api-key.header-name"sv, .FieldPath = "HeaderName"sv},
};
constexpr FlagMeta kPreflightFields[] = {
    {.FlagName = "health-check.preflight.path"sv, .FieldPath = "Path"sv, .Required = true, .MinLength = 1},
    {.FlagName = "health-check.preflight.method"sv, .FieldPath = "Method"sv},
    Bounded("health-check.preflight.timeout-ms"sv, "TimeoutMs"sv, -kMaxSafeInteger),
    Bounded("health-check.preflight.cache-ttl-seconds"sv, "CacheTTLSeconds"sv, -kMaxSafeInteger),
};
constexpr FlagMeta kPeriodicFields[] = {
    {.FlagName = "health-check.periodic.interval-seconds"sv,
     .FieldPath = "IntervalSeconds"sv,
     .Required = true,
     .HasMinimum = true,
     .Minimum = -kMaxSafeInteger,
     .HasMaximum = true,
     .Maximum = kMaxSafeInteger},
    {.FlagName = "health-check.periodic.path"sv, .FieldPath = "Path"sv, .Required = true, .MinLength = 1},
    {.FlagName = "health-check.periodic.method"sv, .FieldPath = "Method"sv},
    Bounded("health-check.periodic.timeout-ms"sv, "TimeoutMs"sv, -kMaxSafeInteger),
    Bounded("health-check.periodic.cache-ttl-seconds"sv, "CacheTTLSeconds"sv, -kMaxSafeInteger),
};

// The variants of one family: P names the member fields ("AddCatalogModelRequestAuth1") and the help of the
// variant flags ("AddCatalogModelRequest_auth_1 variant as JSON").
#define VORN_AUTH_VARIANTS(NAME, P)                    \
  constexpr UnionVariantMeta NAME[] = {                \
      {.DiscriminatorValue = "api-key"sv,              \
       .FlagName = "auth.api-key"sv,                   \
       .FieldName = #P "Auth1"sv,                      \
       .CanExpand = true,                              \
       .Description = #P "_auth_1 variant as JSON"sv,  \
       .Fields = kAPIKeyFields},                       \
      {.DiscriminatorValue = "custom-headers"sv,       \
       .FlagName = "auth.custom-headers"sv,            \
       .FieldName = #P "Auth2"sv,                      \
       .Description = #P "_auth_2 variant as JSON"sv}, \
      {.DiscriminatorValue = "none"sv,                 \
       .FlagName = "auth.none"sv,                      \
       .FieldName = #P "Auth3"sv,                      \
       .CanExpand = true,                              \
       .Description = #P "_auth_3 variant as JSON"sv}, \
      {.DiscriminatorValue = "composite"sv,            \
       .FlagName = "auth.composite"sv,                 \
       .FieldName = #P "Auth4"sv,                      \
       .Description = #P "_auth_4 variant as JSON"sv}, \
  }
#define VORN_HEALTH_CHECK_VARIANTS(NAME, P)                   \
  constexpr UnionVariantMeta NAME[] = {                       \
      {.DiscriminatorValue = "off"sv,                         \
       .FlagName = "health-check.off"sv,                      \
       .FieldName = #P "HealthCheck1"sv,                      \
       .CanExpand = true,                                     \
       .Description = #P "_healthCheck_1 variant as JSON"sv}, \
      {.DiscriminatorValue = "preflight"sv,                   \
       .FlagName = "health-check.preflight"sv,                \
       .FieldName = #P "HealthCheck2"sv,                      \
       .CanExpand = true,                                     \
       .Description = #P "_healthCheck_2 variant as JSON"sv,  \
       .Fields = kPreflightFields},                           \
      {.DiscriminatorValue = "periodic"sv,                    \
       .FlagName = "health-check.periodic"sv,                 \
       .FieldName = #P "HealthCheck3"sv,                      \
       .CanExpand = true,                                     \
       .Description = #P "_healthCheck_3 variant as JSON"sv,  \
       .Fields = kPeriodicFields},                            \
  }
VORN_AUTH_VARIANTS(kAddAuthVariants, AddCatalogModelRequest);
VORN_AUTH_VARIANTS(kUpdateAuthVariants, UpdateCatalogModelRequest);
VORN_HEALTH_CHECK_VARIANTS(kAddHealthCheckVariants, AddCatalogModelRequest);
VORN_HEALTH_CHECK_VARIANTS(kUpdateHealthCheckVariants, UpdateCatalogModelRequest);
#undef VORN_AUTH_VARIANTS
#undef VORN_HEALTH_CHECK_VARIANTS

// The usage document shows the variant shapes alone.
constexpr std::string_view kAuthHelp =
    R"(JSON value (variants: api-key: { "value": string, "envVar": string, "headerName": string }, )"
    R"(custom-headers: { "headers": object, ... }, none: object, composite: { "strategies": object[] }))"sv;
constexpr std::string_view kAuthUsageHelp =
    R"({ "value": string, "envVar": string, "headerName": string } | { "headers": object, ... } | object | )"
    R"({ "strategies": object[] })"sv;
constexpr std::string_view kHealthCheckHelp =
    R"(JSON value (variants: off: object, preflight: { "path": string, ... }, )"
    R"(periodic: { "intervalSeconds": integer, "path": string, ... }))"sv;
constexpr std::string_view kHealthCheckUsageHelp =
    R"(object | { "path": string, ... } | { "intervalSeconds": integer, "path": string, ... })"sv;

// A definition needs its credentials; an update leaves them unless it gives new ones.
constexpr UnionMeta kAddAuthUnion = {.Discriminated = true,
                                     .DiscriminatorKey = "Type"sv,
                                     .TypeDescription = kAuthHelp,
                                     .Variants = kAddAuthVariants,
                                     .UsageHelp = kAuthUsageHelp};
constexpr UnionMeta kUpdateAuthUnion = {.Discriminated = true,
                                        .DiscriminatorKey = "Type"sv,
                                        .Optional = true,
                                        .TypeDescription = kAuthHelp,
                                        .Variants = kUpdateAuthVariants,
                                        .UsageHelp = kAuthUsageHelp};
constexpr UnionMeta kAddHealthCheckUnion = {.Discriminated = true,
                                            .DiscriminatorKey = "Mode"sv,
                                            .Optional = true,
                                            .TypeDescription = kHealthCheckHelp,
                                            .Variants = kAddHealthCheckVariants,
                                            .UsageHelp = kHealthCheckUsageHelp};
constexpr UnionMeta kUpdateHealthCheckUnion = {.Discriminated = true,
                                               .DiscriminatorKey = "Mode"sv,
                                               .Optional = true,
                                               .TypeDescription = kHealthCheckHelp,
                                               .Variants = kUpdateHealthCheckVariants,
                                               .UsageHelp = kHealthCheckUsageHelp};

// ---- add-catalog-entry, update-catalog-entry ---------------------------------------------------

// Rows both tables share: the field decides the kind (a three-state field of the update takes JSON).
constexpr FlagMeta kDisplayNameRow = {.FlagName = "display-name"sv, .FieldPath = "DisplayName"sv};
constexpr FlagMeta kBaseURLRow = {.FlagName = "base-url"sv, .Shorthand = "b"sv, .FieldPath = "BaseURL"sv};
constexpr FlagMeta kRateLimitsRow = {.FlagName = "rate-limits"sv, .FieldPath = "RateLimits"sv};
constexpr FlagMeta kConcurrencyRow = {.FlagName = "concurrency"sv, .FieldPath = "Concurrency"sv};
constexpr FlagMeta kDefaultParamsRow = {.FlagName = "default-params"sv, .FieldPath = "DefaultParams"sv};
constexpr FlagMeta kRerouteRulesRow = {.FlagName = "reroute-rules"sv, .FieldPath = "RerouteRules"sv};
constexpr FlagMeta kHiddenRow = {.FlagName = "hidden"sv, .FieldPath = "Hidden"sv};
constexpr FlagMeta kEmbeddingLimitsRow = {
    .FlagName = "embedding-limits"sv, .Shorthand = "e"sv, .FieldPath = "EmbeddingLimits"sv};
constexpr FlagMeta kModelCardRow = {.FlagName = "model-card"sv, .FieldPath = "ModelCard"sv};
constexpr FlagMeta kCreatedRow = Bounded("created"sv, "Created"sv, 0);

constexpr FlagMeta Required(FlagMeta row) {
  row.Required = true;
  return row;
}

constexpr FlagMeta kAddCatalogEntryFlags[] = {
    {.FlagName = "id"sv, .Shorthand = "i"sv, .FieldPath = "ID"sv, .Required = true, .MinLength = 1},
    {.FlagName = "provider"sv, .Shorthand = "p"sv, .FieldPath = "Provider"sv, .Required = true, .MinLength = 1},
    {.FlagName = "model-id"sv, .FieldPath = "ModelID"sv, .Required = true, .MinLength = 1},
    kDisplayNameRow,
    kBaseURLRow,
    {.FlagName = "api-format"sv, .FieldPath = "APIFormat"sv, .Required = true},
    {.FlagName = "api-provider-type"sv, .FieldPath = "APIProviderType"sv, .Required = true},
    Required(kCreatedRow),
    {.FlagName = "auth"sv, .FieldPath = "Auth"sv, .Union = &kAddAuthUnion},
    {.FlagName = "capabilities"sv, .FieldPath = "Capabilities"sv, .Required = true},
    Bounded("context-window"sv, "ContextWindow"sv, -kMaxSafeInteger),
    Bounded("rpm"sv, "Rpm"sv, -kMaxSafeInteger),
    kRateLimitsRow,
    kConcurrencyRow,
    Bounded("request-timeout-ms"sv, "RequestTimeoutMs"sv, -kMaxSafeInteger),
    Bounded("max-retries"sv, "MaxRetries"sv, 0),
    kDefaultParamsRow,
    kRerouteRulesRow,
    kHiddenRow,
    kEmbeddingLimitsRow,
    {.FlagName = "health-check"sv, .FieldPath = "HealthCheck"sv, .Union = &kAddHealthCheckUnion},
    kModelCardRow,
};

// The id comes last, as in the update record; the three-state integers take JSON and check no bounds.
constexpr FlagMeta kUpdateCatalogEntryFlags[] = {
    {.FlagName = "provider"sv, .Shorthand = "p"sv, .FieldPath = "Provider"sv, .MinLength = 1},
    {.FlagName = "model-id"sv, .FieldPath = "ModelID"sv, .MinLength = 1},
    kDisplayNameRow,
    kBaseURLRow,
    {.FlagName = "api-format"sv, .FieldPath = "APIFormat"sv},
    {.FlagName = "api-provider-type"sv, .FieldPath = "APIProviderType"sv},
    kCreatedRow,
    {.FlagName = "auth"sv, .FieldPath = "Auth"sv, .Union = &kUpdateAuthUnion},
    {.FlagName = "capabilities"sv, .FieldPath = "Capabilities"sv},
    {.FlagName = "context-window"sv, .FieldPath = "ContextWindow"sv},
    {.FlagName = "rpm"sv, .FieldPath = "Rpm"sv},
    kRateLimitsRow,
    kConcurrencyRow,
    {.FlagName = "request-timeout-ms"sv, .FieldPath = "RequestTimeoutMs"sv},
    {.FlagName = "max-retries"sv, .FieldPath = "MaxRetries"sv},
    kDefaultParamsRow,
    kRerouteRulesRow,
    kHiddenRow,
    kEmbeddingLimitsRow,
    {.FlagName = "health-check"sv, .FieldPath = "HealthCheck"sv, .Union = &kUpdateHealthCheckUnion},
    kModelCardRow,
    {.FlagName = "id"sv, .Shorthand = "i"sv, .FieldPath = "ID"sv, .Required = true, .MinLength = 1},
};

constexpr CommandDesc kCommands[] = {
    {.Name = "list"sv,
     .Short = "List available models"sv,
     .Long = "Lists the currently available models. Provides basic information about each model including its ID and "
             "owner."sv,
     .Example = "  vorn models list"sv,
     .Operation = &ops::kListModels},
    {.Name = "get"sv,
     .Short = "Retrieve a model"sv,
     .Long = "Retrieves a model instance, providing basic information about the model such as the owner and "
             "supported capabilities."sv,
     .Example = "  vorn models get --model-id tolvane:orion-mini"sv,
     .Operation = &ops::kGetModel,
     .Flags = kGetModelFlags},
    {.Name = "list-catalog"sv,
     .Aliases = Words<"lc">,
     .Short = "List the organization's model catalog"sv,
     .Long = "Lists all BYO, serving, and cluster-access definitions with activation state, blocker, health, and "
             "price preview."sv,
     .Example = "  vorn models list-catalog"sv,
     .Operation = &ops::kListModelCatalog},
    {.Name = "add-catalog-entry"sv,
     .Aliases = Words<"ace">,
     .Short = "Define a BYO catalog model"sv,
     .Long = "Creates an API-owned BYO definition without activating its name."sv,
     .Example = "  vorn models add-catalog-entry --id tolvane:chat-small-v2 --provider openai-compatible "
                "--model-id chat-small-v2 --api-format responses --api-provider-type openai"sv,
     .Operation = &ops::kAddModelCatalogEntry,
     .Flags = kAddCatalogEntryFlags},
    {.Name = "update-catalog-entry"sv,
     .Aliases = Words<"uce">,
     .Short = "Update a BYO catalog model"sv,
     .Long = "Updates an API-owned BYO definition; yaml-origin entries are file-managed and immutable through this "
             "API."sv,
     .Example = "  vorn models update-catalog-entry --id tolvane:chat-small-v2"sv,
     .Operation = &ops::kUpdateModelCatalogEntry,
     .Flags = kUpdateCatalogEntryFlags},
    {.Name = "delete-catalog-entry"sv,
     .Aliases = Words<"dce">,
     .Short = "Remove a BYO catalog model"sv,
     .Long = "Withdraws a BYO definition and deactivates it only when the active name is sourced from that BYO "
             "lineage."sv,
     .Example = "  vorn models delete-catalog-entry --id tolvane:chat-small-v2"sv,
     .Operation = &ops::kDeleteModelCatalogEntry,
     .Flags = kCatalogIDFlags},
    {.Name = "check-catalog-health"sv,
     .Aliases = Words<"cch">,
     .Short = "Check a BYO catalog model's health"sv,
     .Long = "Probes an available BYO definition whether or not it is active."sv,
     .Example = "  vorn models check-catalog-health --id tolvane:chat-small-v2"sv,
     .Operation = &ops::kCheckModelCatalogHealth,
     .Flags = kCatalogIDFlags},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "models"sv, .Short = "Operations for models"sv, .Commands = kCommands};

}  // namespace vorn::cli::llm::models
