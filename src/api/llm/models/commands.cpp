// The `llm models` command group as data: the models a caller may use, the organization's model catalog with its
// bring-your-own definitions, cluster model access, the registry of active names, automatic model choice, the
// cluster currency and the cluster and organization prices. The group registers its commands in this order: list,
// get, list-catalog, add-catalog-entry, update-catalog-entry, delete-catalog-entry, check-catalog-health,
// list-catalog-org-access, add-catalog-org-access, replace-catalog-org-access, list-catalog-model-access,
// list-registry, activate-registry-entry, deactivate-registry-entry, list-org-auto-models, put-org-auto-model,
// delete-org-auto-model, get-cluster-currency, set-cluster-currency, list-cluster-prices, set-cluster-price,
// clear-cluster-price, list-org-prices, set-org-price, clear-org-price, list-effective-prices; the rows below
// keep that order.
#include <string_view>

#include "api/llm/models/model.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::llm::models {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
using flagutil::UnionMeta;
using flagutil::UnionVariantMeta;
namespace ops = sdk::operations;

// The flags check only these loose bounds; the stricter ones of the schema are the gateway's to enforce.
constexpr double kMaxSafeInteger = 9007199254740991;

// Builds an optional row for a whole-number flag that has both a lower and an upper limit. The
// upper limit is fixed at 2^53 - 1, up to which a double holds every integer exactly; 2^53 + 1
// would already round to 2^53. Callers choose the lower limit: max-retries passes 0 and so spans 0
// to 9007199254740991, while rpm passes -kMaxSafeInteger and so also spans the negative values.
// The row has no shorthand and is not marked as required; a caller that needs the latter wraps the
// result in Required() or writes the row out.
constexpr FlagMeta Bounded(std::string_view flag, std::string_view field, double minimum) {
  // Designated initializers must follow the order in which FlagMeta declares its members, so new
  // ones can't be added at just any place. HasMinimum is set beside Minimum so that a lower limit
  // of 0 counts as a stated limit and not as a field left alone.
  return {.FlagName = flag,
          .FieldPath = field,
          .HasMinimum = true,
          .Minimum = minimum,
          .HasMaximum = true,
          .Maximum = kMaxSafeInteger};
}

// ---- get, delete-catalog-entry, check-catalog-health, deactivate-registry-entry -----------------

constexpr FlagMeta kGetModelFlags[] = {
    {.FlagName = "model-id"sv, .Shorthand = "m"sv, .FieldPath = "ModelID"sv, .Required = true},
};
// The catalog id of delete-catalog-entry and check-catalog-health, and the registry name of
// deactivate-registry-entry.
constexpr FlagMeta kIDFlags[] = {
    {.FlagName = "id"sv, .Shorthand = "i"sv, .FieldPath = "ID"sv, .Required = true, .MinLength = 1},
};

// ---- the auth and health-check unions of add-catalog-entry and update-catalog-entry ------------

constexpr FlagMeta kAPIKeyFields[] = {
    {.FlagName = "auth.api-key.value"sv, .FieldPath = "Value"sv},
    {.FlagName = "auth.api-key.env-var"sv, .FieldPath = "EnvVar"sv},
    {.FlagName = "auth.api-key.header-name"sv, .FieldPath = "HeaderName"sv},
};
// Rows for the single fields of the preflight variant. The flag name spells out the whole route
// from the parent flag, but FieldPath is relative to the variant's own struct, hence plain "Path"
// and not "HealthCheck.Path". Only the path is required; the method carries no list of accepted
// values here, and both numbers accept negatives as far as these limits go.
constexpr FlagMeta kPreflightFields[] = {
    {.FlagName = "health-check.preflight.path"sv, .FieldPath = "Path"sv, .Required = true, .MinLength = 1},
    {.FlagName = "health-check.preflight.method"sv, .FieldPath = "Method"sv},
    Bounded("health-check.preflight.timeout-ms"sv, "TimeoutMs"sv, -kMaxSafeInteger),
    Bounded("health-check.preflight.cache-ttl-seconds"sv, "CacheTTLSeconds"sv, -kMaxSafeInteger),
};
// Rows for the single fields of the periodic variant, with FieldPath again relative to that
// variant. The interval has the limits Bounded would give but must also be required, so it is
// written out: the Required() helper is defined further down and can't be called at this point.
// The path is required too, so a periodic check needs two values where a preflight check needs
// one.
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
// Same scheme for the health-check family. #P turns the argument into a literal, which joins the
// literal after it, and the sv suffix then covers the joined text: with P =
// AddCatalogModelRequest, the preflight field becomes "AddCatalogModelRequestHealthCheck2" and its
// help "AddCatalogModelRequest_healthCheck_2 variant as JSON". The number belongs to the member
// name, so off, preflight and periodic must keep 1, 2 and 3 even if rows are moved. The off
// variant can expand but lists no fields, since it is an empty choice. The body ends without a
// semicolon; each use supplies it.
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
// Each use defines one constexpr array, so it has to stand after the field tables it names and
// before the #undef lines. Here the first variant gets the field name
// "AddCatalogModelRequestAuth1".
VORN_AUTH_VARIANTS(kAddAuthVariants, AddCatalogModelRequest);
// The update request has variant members of its own, so it needs its own array: the first field
// name is "UpdateCatalogModelRequestAuth1". Flag names, discriminator values and the api-key rows
// are the same as for the add command, so users type the same auth flags in both.
VORN_AUTH_VARIANTS(kUpdateAuthVariants, UpdateCatalogModelRequest);
// Points at kPreflightFields and kPeriodicFields, as the update array below does; a change to
// either field table therefore reaches both commands.
VORN_HEALTH_CHECK_VARIANTS(kAddHealthCheckVariants, AddCatalogModelRequest);
// Differs from the add array only in the prefix of the member names and help texts.
VORN_HEALTH_CHECK_VARIANTS(kUpdateHealthCheckVariants, UpdateCatalogModelRequest);
#undef VORN_AUTH_VARIANTS
#undef VORN_HEALTH_CHECK_VARIANTS

// The usage document shows the variant shapes alone.
constexpr std::string_view kAuthHelp =
    R"(JSON value (variants: api-key: { "value": string, "envVar": string, "headerName": string }, )"
    R"(custom-headers: { "headers": object, ... }, none: object, composite: { "strategies": object[] }))"sv;
// Lists the shapes in the order of the variant array, without the discriminator values: api-key,
// custom-headers, none, composite. The two raw literals join into one text, and the bar at the end
// of the first separates "object" from the composite shape. A change to a variant has to be made
// here, in kAuthHelp and in the array, because nothing derives one from another.
constexpr std::string_view kAuthUsageHelp =
    R"({ "value": string, "envVar": string, "headerName": string } | { "headers": object, ... } | object | )"
    R"({ "strategies": object[] })"sv;
// Spells out just the fields that the tables above mark as required, "path" for preflight and
// "intervalSeconds" with "path" for periodic; the dots stand for the method, timeout and cache
// fields. A field that becomes required should move out of the dots, both here and in the usage
// text.
constexpr std::string_view kHealthCheckHelp =
    R"(JSON value (variants: off: object, preflight: { "path": string, ... }, )"
    R"(periodic: { "intervalSeconds": integer, "path": string, ... }))"sv;
// The leading "object" is the off variant, followed by preflight and periodic in array order.
constexpr std::string_view kHealthCheckUsageHelp =
    R"(object | { "path": string, ... } | { "intervalSeconds": integer, "path": string, ... })"sv;

// A definition needs its credentials; an update leaves them unless it gives new ones.
constexpr UnionMeta kAddAuthUnion = {.Discriminated = true,
                                     .DiscriminatorKey = "Type"sv,
                                     .TypeDescription = kAuthHelp,
                                     .Variants = kAddAuthVariants,
                                     .UsageHelp = kAuthUsageHelp};
// Optional is what sets this apart from kAddAuthUnion, apart from the variant array with the
// update request's member names. The discriminator key and both help texts must stay equal, since
// the two commands describe the same JSON.
constexpr UnionMeta kUpdateAuthUnion = {.Discriminated = true,
                                        .DiscriminatorKey = "Type"sv,
                                        .Optional = true,
                                        .TypeDescription = kAuthHelp,
                                        .Variants = kUpdateAuthVariants,
                                        .UsageHelp = kAuthUsageHelp};
// Optional even when a model is being defined, unlike the credentials: an entry may be added
// without naming a health check. The variants are told apart by "Mode" here, where the auth unions
// use "Type".
constexpr UnionMeta kAddHealthCheckUnion = {.Discriminated = true,
                                            .DiscriminatorKey = "Mode"sv,
                                            .Optional = true,
                                            .TypeDescription = kHealthCheckHelp,
                                            .Variants = kAddHealthCheckVariants,
                                            .UsageHelp = kHealthCheckUsageHelp};
// Both health-check unions are optional, so the variant array is the one difference between them.
// It has to be the update array, as its field names refer to members of the update request.
constexpr UnionMeta kUpdateHealthCheckUnion = {.Discriminated = true,
                                               .DiscriminatorKey = "Mode"sv,
                                               .Optional = true,
                                               .TypeDescription = kHealthCheckHelp,
                                               .Variants = kUpdateHealthCheckVariants,
                                               .UsageHelp = kHealthCheckUsageHelp};

// ---- add-catalog-entry, update-catalog-entry ---------------------------------------------------

// Rows both tables share: the field decides the kind (a three-state field of the update takes JSON).
constexpr FlagMeta kDisplayNameRow = {.FlagName = "display-name"sv, .FieldPath = "DisplayName"sv};
// The letter b is used again by body-param of put-org-auto-model. That causes no clash because a
// shorthand needs to be unique only among the flags of one command; check both tables that use
// this row before giving another flag the same letter. No minimum length is set, in contrast to
// the provider and model-id rows.
constexpr FlagMeta kBaseURLRow = {.FlagName = "base-url"sv, .Shorthand = "b"sv, .FieldPath = "BaseURL"sv};
// This row and the similar ones below carry only a flag name and a field path. Kept as constants,
// they give add and update the same spelling, and a limit added to one of them would apply to both
// commands.
constexpr FlagMeta kRateLimitsRow = {.FlagName = "rate-limits"sv, .FieldPath = "RateLimits"sv};
constexpr FlagMeta kConcurrencyRow = {.FlagName = "concurrency"sv, .FieldPath = "Concurrency"sv};
constexpr FlagMeta kDefaultParamsRow = {.FlagName = "default-params"sv, .FieldPath = "DefaultParams"sv};
constexpr FlagMeta kRerouteRulesRow = {.FlagName = "reroute-rules"sv, .FieldPath = "RerouteRules"sv};
constexpr FlagMeta kHiddenRow = {.FlagName = "hidden"sv, .FieldPath = "Hidden"sv};
// Shares the letter e with the endpoint flag of the auto-model commands, which is in other tables
// and so does not collide.
constexpr FlagMeta kEmbeddingLimitsRow = {
    .FlagName = "embedding-limits"sv, .Shorthand = "e"sv, .FieldPath = "EmbeddingLimits"sv};
constexpr FlagMeta kModelCardRow = {.FlagName = "model-card"sv, .FieldPath = "ModelCard"sv};
// The lower limit is 0, so the range is 0 to 9007199254740991 and a negative time lies outside it.
// The row itself is optional, as the update needs it; the add table wraps it in Required(). Among
// the update table's own rows it is the one that keeps numeric limits.
constexpr FlagMeta kCreatedRow = Bounded("created"sv, "Created"sv, 0);

// Returns a required version of a shared row. The row is taken by value, so the constant passed in
// keeps its own setting: Required(kCreatedRow) makes --created mandatory for add-catalog-entry
// while update-catalog-entry, which uses kCreatedRow directly, still lets it be left out. Being
// constexpr, it can be called inside the constexpr tables, but only in those placed after it.
constexpr FlagMeta Required(FlagMeta row) {
  // Changes the local copy only; limits, names and path go through untouched.
  row.Required = true;
  return row;
}

// Flags of add-catalog-entry. The identifying values, the API format and provider type, the
// creation time and the capabilities are required row by row. The auth row carries no such mark:
// whether its value may be left out is a matter for kAddAuthUnion, as it is for
// kAddHealthCheckUnion with the health check. The model-id flag has no shorthand here, although
// get and the access commands give it m. The union pointers refer to namespace-scope constants,
// which last for the whole run, so the table owns nothing.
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

// ---- organization access, the registry and automatic model choice ----------------------------

// The organization travels in the path only, never in a body.
constexpr FlagMeta kOrgIDRow = {.FlagName = "org-id"sv, .FieldPath = "OrgID"sv, .Required = true, .MinLength = 1};
// Each occurrence is one id as given: a value is never split at commas.
constexpr FlagMeta kModelIDsRow = {
    .FlagName = "model-ids"sv, .Shorthand = "m"sv, .FieldPath = "Body.ModelIds"sv, .Required = true};

// A table of one row, because a command takes its flags as an array even when it has just one.
constexpr FlagMeta kOrgIDFlags[] = {kOrgIDRow};
// The organization id has the bare path "OrgID" while the other two begin with "Body.", which
// keeps the path value apart from the JSON body of the request. The activate flag is optional:
// without it the command asks for availability only, and with it the requested names are to be
// activated as well.
constexpr FlagMeta kAddCatalogOrgAccessFlags[] = {
    kOrgIDRow,
    kModelIDsRow,
    {.FlagName = "activate"sv, .Shorthand = "a"sv, .FieldPath = "Body.Activate"sv},
};
// Offers no activate flag, as replacement deals with access alone. The list given is the complete
// new set, not an addition: for an organization that has models a and b, passing just --model-ids
// a asks for b to be revoked, and by the command's help that also deactivates b and closes its
// price rows. The ids are required, so the command can't be run with the list simply forgotten.
constexpr FlagMeta kReplaceCatalogOrgAccessFlags[] = {kOrgIDRow, kModelIDsRow};
// Not shared with kGetModelFlags, though flag, letter and path are the same: this row also demands
// at least one character.
constexpr FlagMeta kListCatalogModelAccessFlags[] = {
    {.FlagName = "model-id"sv, .Shorthand = "m"sv, .FieldPath = "ModelID"sv, .Required = true, .MinLength = 1},
};
// Both values are needed because one model name may be offered by several catalog sources, and
// activation claims it from exactly one of them. The source row lists no accepted values and sets
// no minimum length; the model id must not be empty.
constexpr FlagMeta kActivateRegistryEntryFlags[] = {
    {.FlagName = "source"sv, .Shorthand = "s"sv, .FieldPath = "Source"sv, .Required = true},
    {.FlagName = "model-id"sv, .Shorthand = "m"sv, .FieldPath = "ModelID"sv, .Required = true, .MinLength = 1},
};

// The endpoint names are checked exactly, although the endpoint type keeps any other name it receives.
constexpr FlagMeta kEndpointRow = {
    .FlagName = "endpoint"sv, .Shorthand = "e"sv, .FieldPath = "Endpoint"sv, .Required = true};
// The endpoint alone identifies an override, so the delete needs nothing else; the same row serves
// put-org-auto-model, which keeps both commands accepting the same names.
constexpr FlagMeta kDeleteOrgAutoModelFlags[] = {kEndpointRow};

// The body names its form by its keys: a direct alias by "model_id", a judge policy by the other three. A body
// that names none of them is a judge policy with the default policy.
constexpr std::string_view kAutoModelVariantKeys[] = {"model_id"sv, "policy"sv, "judge_model_id"sv,
                                                      "candidate_model_ids"sv};
// Has no discriminator, so the form is picked by looking for the listed keys. For example
// {"model_id":"x"} is a direct alias, {"policy":"price"} is a judge policy, and {} names none of
// the keys and so falls to the default {"policy":"balanced"}. No variant array is given, so there
// are no flags for the single forms and the value is passed as one JSON text. The default is
// written out in DefaultJSON and again in the help; change both together.
constexpr UnionMeta kAutoModelUnion = {
    .TypeDescription = R"(JSON value (one of: { "model_id": string } | { "policy": string (default: balanced), )"
                       R"("judge_model_id": string, "candidate_model_ids": string[] }; default when neither is named: )"
                       R"({"policy":"balanced"}))"sv,
    .VariantKeys = kAutoModelVariantKeys,
    .DefaultJSON = R"({"policy":"balanced"})"sv,
    .UsageHelp = R"({ "model_id": string } | { "policy": string (default: balanced), "judge_model_id": string, )"
                 R"("candidate_model_ids": string[] })"sv};
// The JSON value fills the whole "Body" rather than a field inside it, as "Body.ModelIds" does for
// the access commands. The endpoint has a flag and a path of its own and is not part of that JSON.
constexpr FlagMeta kPutOrgAutoModelFlags[] = {
    kEndpointRow,
    {.FlagName = "body-param"sv, .Shorthand = "b"sv, .FieldPath = "Body"sv, .Union = &kAutoModelUnion},
};

// ---- the cluster currency and prices ----------------------------------------------------------

// Any text is sent: the three-letter rule of the schema is the gateway's to enforce.
constexpr FlagMeta kSetClusterCurrencyFlags[] = {
    {.FlagName = "currency"sv, .Shorthand = "c"sv, .FieldPath = "Currency"sv, .Required = true},
};
// Given, even empty, the model asks for its dated history; left out, the listing shows every current price.
constexpr FlagMeta kOptionalModelRow = {
    .FlagName = "model"sv, .Shorthand = "m"sv, .FieldPath = "Model"sv, .MinLength = 1};
// Same flag, letter and path as kOptionalModelRow, but required, for the commands that write or
// close a price: there a missing model must be an error, whereas in a listing it means all models.
constexpr FlagMeta kModelRow = {
    .FlagName = "model"sv, .Shorthand = "m"sv, .FieldPath = "Model"sv, .Required = true, .MinLength = 1};
// The rates replace the body's rates whole; keys outside the nine metrics are dropped as they are read.
constexpr FlagMeta kRatesRow = {.FlagName = "rates"sv, .Shorthand = "r"sv, .FieldPath = "Rates"sv, .Required = true};

// With no flag given this lists current prices; with --model it asks for the dated history of that
// model.
constexpr FlagMeta kListClusterPricesFlags[] = {kOptionalModelRow};
// Model and rates both sit at the top level of the request, as there is no organization to keep
// apart from a body.
constexpr FlagMeta kSetClusterPriceFlags[] = {kModelRow, kRatesRow};
// Needs no rates: clearing closes the price of the named model.
constexpr FlagMeta kClearClusterPriceFlags[] = {kModelRow};
// The organization is required here while the model stays optional, so the choice between current
// overrides and one model's history works as it does for the cluster listing.
constexpr FlagMeta kListOrgPricesFlags[] = {kOrgIDRow, kOptionalModelRow};
// Looks like kSetClusterPriceFlags with an organization added, but kModelRow and kRatesRow can't
// be reused: this request carries the organization in its path and the rest in a body, so the
// field paths are "Body.Model" and "Body.Rates". Names and letters are repeated by hand and should
// stay equal to those rows, so that both price commands read alike.
constexpr FlagMeta kSetOrgPriceFlags[] = {
    kOrgIDRow,
    {.FlagName = "model"sv, .Shorthand = "m"sv, .FieldPath = "Body.Model"sv, .Required = true, .MinLength = 1},
    {.FlagName = "rates"sv, .Shorthand = "r"sv, .FieldPath = "Body.Rates"sv, .Required = true},
};
// Can use kModelRow again, unlike set-org-price, because the model is a direct field of this
// request and not part of a body.
constexpr FlagMeta kClearOrgPriceFlags[] = {kOrgIDRow, kModelRow};

// Each row ties a command name and its help to an SDK operation and, where there are any, a flag
// table; that table's field paths must match the request of the same row's operation. The aliases
// are the initials of the words in the name, so a new command needs a check for clashes:
// "list-catalog-prices" would give lcp, which list-cluster-prices already has. The commands list
// and get have no alias. Only check-catalog-health sets Kind, marking the probe as a read; the
// other rows leave that field at its default.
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
     .Flags = kIDFlags},
    {.Name = "check-catalog-health"sv,
     .Aliases = Words<"cch">,
     .Short = "Check a BYO catalog model's health"sv,
     .Long = "Probes an available BYO definition whether or not it is active."sv,
     .Example = "  vorn models check-catalog-health --id tolvane:chat-small-v2"sv,
     .Operation = &ops::kCheckModelCatalogHealth,
     .Flags = kIDFlags,
     .Kind = OperationKind::kRead},
    {.Name = "list-catalog-org-access"sv,
     .Aliases = Words<"lcoa">,
     .Short = "List an organization's cluster model access"sv,
     .Long = "Cluster operator view of an org's available cluster catalog entries and their activation state."sv,
     .Example = "  vorn models list-catalog-org-access --org-id org-acme"sv,
     .Operation = &ops::kListCatalogOrgAccess,
     .Flags = kOrgIDFlags},
    {.Name = "add-catalog-org-access"sv,
     .Aliases = Words<"acoa">,
     .Short = "Add cluster model access for an organization"sv,
     .Long = "Idempotently adds availability without revoking any model names. Set activate to true to also "
             "activate every requested model from the cluster source in the target organization. Grants and "
             "activations are atomic per request; a name active from another source returns 409 without changing "
             "access or activation. Existing activation audit details are preserved on retries."sv,
     .Example = "  vorn models add-catalog-org-access --org-id org-acme --model-ids verbany"sv,
     .Operation = &ops::kAddCatalogOrgAccess,
     .Flags = kAddCatalogOrgAccessFlags},
    {.Name = "replace-catalog-org-access"sv,
     .Aliases = Words<"rcoa">,
     .Short = "Replace an organization's cluster model access"sv,
     .Long = "Serializable full replacement; revoked active cluster names are deactivated and their org price rows "
             "are closed."sv,
     .Example = "  vorn models replace-catalog-org-access --org-id org-acme --model-ids verbany"sv,
     .Operation = &ops::kReplaceCatalogOrgAccess,
     .Flags = kReplaceCatalogOrgAccessFlags},
    {.Name = "list-catalog-model-access"sv,
     .Aliases = Words<"lcma">,
     .Short = "List organizations with access to a cluster model"sv,
     .Long = "Cluster operator reverse lookup showing availability and activation for one cluster catalog id."sv,
     .Example = "  vorn models list-catalog-model-access --model-id verbany"sv,
     .Operation = &ops::kListCatalogModelAccess,
     .Flags = kListCatalogModelAccessFlags},
    {.Name = "list-registry"sv,
     .Aliases = Words<"lr">,
     .Short = "List the organization's active model registry"sv,
     .Long = "Single management view of every active name with source-qualified definition, health, price, and "
             "activation audit details."sv,
     .Example = "  vorn models list-registry"sv,
     .Operation = &ops::kListRegistry},
    {.Name = "activate-registry-entry"sv,
     .Aliases = Words<"are">,
     .Short = "Activate a catalog entry"sv,
     .Long = "Claims a model name from one catalog source. Re-activation from the same source is idempotent; a "
             "different holder returns 409."sv,
     .Example = "  vorn models activate-registry-entry --source cluster --model-id verbany"sv,
     .Operation = &ops::kActivateRegistryEntry,
     .Flags = kActivateRegistryEntryFlags},
    {.Name = "deactivate-registry-entry"sv,
     .Aliases = Words<"dre">,
     .Short = "Deactivate a model registry name"sv,
     .Long = "Idempotently removes the active name and closes its org-scope price rows without touching the catalog "
             "definition."sv,
     .Example = "  vorn models deactivate-registry-entry --id verbany"sv,
     .Operation = &ops::kDeactivateRegistryEntry,
     .Flags = kIDFlags},
    {.Name = "list-org-auto-models"sv,
     .Aliases = Words<"loam">,
     .Short = "List this org's auto-model overrides"sv,
     .Long = "Returns every endpoint for which this org has set its own `\"auto\"` target. Endpoints not listed fall "
             "through to the operator's YAML defaults."sv,
     .Example = "  vorn models list-org-auto-models"sv,
     .Operation = &ops::kListOrgAutoModels},
    {.Name = "put-org-auto-model"sv,
     .Aliases = Words<"poam">,
     .Short = "Set this org's auto policy for an endpoint"sv,
     .Long = "Stores either the existing direct `{ endpoint → model_id }` alias or a judge policy with candidate "
             "models. Judge routing is supported for responses, completions, transcriptions, and TTS. All configured "
             "models must be active when written; revoked candidates are filtered at request time, while an "
             "unavailable judge is an explicit error."sv,
     .Example = "  vorn models put-org-auto-model --endpoint responses --body "
                R"('{"policy":"price","judge_model_id":"tolvane:orion-mini",)"
                R"("candidate_model_ids":["tolvane:orion-large","tolvane:chat-small-v2"]}')"
                "\n"
                "  vorn models put-org-auto-model --endpoint responses --body "
                R"('{"policy":"balanced","judge_model_id":"<id>","candidate_model_ids":["<value 1>"]}')"sv,
     .Operation = &ops::kPutOrgAutoModel,
     .Flags = kPutOrgAutoModelFlags},
    {.Name = "delete-org-auto-model"sv,
     .Aliases = Words<"doam">,
     .Short = "Clear this org's auto-model override for an endpoint"sv,
     .Long = "Removes the per-org override for the endpoint. Subsequent `model: \"auto\"` requests fall through to "
             "the operator's YAML default again."sv,
     .Example = "  vorn models delete-org-auto-model --endpoint responses"sv,
     .Operation = &ops::kDeleteOrgAutoModel,
     .Flags = kDeleteOrgAutoModelFlags},
    {.Name = "get-cluster-currency"sv,
     .Aliases = Words<"gcc">,
     .Short = "Get the cluster currency"sv,
     .Long = "Returns the single cluster-wide ISO-4217 currency code (null if not set)."sv,
     .Example = "  vorn models get-cluster-currency"sv,
     .Operation = &ops::kGetClusterCurrency},
    {.Name = "set-cluster-currency"sv,
     .Aliases = Words<"scc">,
     .Short = "Set the cluster currency"sv,
     .Long = "Sets the cluster-wide currency. Changing it does not auto-convert existing prices."sv,
     .Example = "  vorn models set-cluster-currency --currency EUR"sv,
     .Operation = &ops::kSetClusterCurrency,
     .Flags = kSetClusterCurrencyFlags},
    {.Name = "list-cluster-prices"sv,
     .Aliases = Words<"lcp">,
     .Short = "List cluster-default model prices"sv,
     .Long = "Without `model`, lists every model's current cluster-default price. With `model`, returns that model's "
             "full dated history."sv,
     .Example = "  vorn models list-cluster-prices"sv,
     .Operation = &ops::kListClusterPrices,
     .Flags = kListClusterPricesFlags},
    {.Name = "set-cluster-price"sv,
     .Aliases = Words<"scp">,
     .Short = "Set a cluster-default model price"sv,
     .Long = "Upserts the cluster-default price for a model as a new dated version. `rates` is a flexible "
             "metric→rate map; omitted metrics are not charged."sv,
     .Example = "  vorn models set-cluster-price --model Cruze --rates '{}'"sv,
     .Operation = &ops::kSetClusterPrice,
     .Flags = kSetClusterPriceFlags},
    {.Name = "clear-cluster-price"sv,
     .Aliases = Words<"ccp">,
     .Short = "Clear a cluster-default model price"sv,
     .Long = "Closes the cluster-default price. Active cluster lineage then uses an org override or becomes unpriced "
             "($0)."sv,
     .Example = "  vorn models clear-cluster-price --model Alpine"sv,
     .Operation = &ops::kClearClusterPrice,
     .Flags = kClearClusterPriceFlags},
    {.Name = "list-org-prices"sv,
     .Aliases = Words<"lop">,
     .Short = "List an org's price overrides"sv,
     .Long = "Without `model`, lists the org's current overrides. With `model`, returns that override's dated "
             "history."sv,
     .Example = "  vorn models list-org-prices --org-id <id>"sv,
     .Operation = &ops::kListOrgPrices,
     .Flags = kListOrgPricesFlags},
    {.Name = "set-org-price"sv,
     .Aliases = Words<"sop">,
     .Short = "Set an org price override"sv,
     .Long = "Upserts a dated per-org price. Cluster lineage falls back to the cluster default; BYO and serving "
             "lineage become unpriced when no org row exists."sv,
     .Example = "  vorn models set-org-price --org-id <id> --model Roadster --rates '{}'"sv,
     .Operation = &ops::kSetOrgPrice,
     .Flags = kSetOrgPriceFlags},
    {.Name = "clear-org-price"sv,
     .Aliases = Words<"cop">,
     .Short = "Clear an org price override"sv,
     .Long = "Closes a per-org price. Only active cluster lineage can then fall back to the cluster default."sv,
     .Example = "  vorn models clear-org-price --org-id <id> --model XTS"sv,
     .Operation = &ops::kClearOrgPrice,
     .Flags = kClearOrgPriceFlags},
    {.Name = "list-effective-prices"sv,
     .Aliases = Words<"lep">,
     .Short = "List effective prices for the caller's models"sv,
     .Long = "For every active model, returns its registry-aware price: an org row, a cluster default for cluster "
             "lineage, or unpriced ($0)."sv,
     .Example = "  vorn models list-effective-prices"sv,
     .Operation = &ops::kListEffectivePrices},
};

}  // namespace

// A const object at namespace scope has internal linkage unless it was first declared extern. This
// declaration gives kGroup external linkage so that other source files can refer to it, and it
// must stay ahead of the definition and outside the unnamed namespace.
extern const GroupDesc kGroup;
// With constinit the build fails if the group ever needs code to run at startup, so code that runs
// during static initialization elsewhere finds it already filled in. It refers to kCommands and,
// through it, to the flag tables; these have static storage and are never freed.
constinit const GroupDesc kGroup = {.Name = "models"sv, .Short = "Operations for models"sv, .Commands = kCommands};

}  // namespace vorn::cli::llm::models
