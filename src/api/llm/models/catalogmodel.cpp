// Descriptor tables of a bring-your-own catalog model: the definition that adding sends and the partial update.
// The update's nested records, enumerations and unions are twins of the definition's: the same fields, keys,
// values and members under names with the update's prefix, so that every message names the family it came from.
// One macro writes a family for a prefix; the member records that name no type of the family are shared.
#include "api/llm/models/model.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

constexpr std::string_view kAPIProviderTypeValues[] = {"groq"sv,           "azure"sv, "tolvane"sv,
                                                       "tolvaneGateway"sv, "fal"sv,   "openai"sv};
constexpr std::string_view kModalityValues[] = {"text"sv, "image"sv, "audio"sv, "video"sv};
constexpr std::string_view kScopeValues[] = {"global"sv, "org"sv, "user"sv, "apiKey"sv, "externalUser"sv};
constexpr std::string_view kMethodValues[] = {"GET"sv, "HEAD"sv};

// The gateway's credentials for the upstream model are secrets: an API key's value and the custom headers.
constexpr FieldDesc kAPIKeyAuthFields[] = {
    {"type_"sv, kText, R"(const:"api-key" json:"type")"sv},
    {"Value"sv, Ptr(kText), R"(json:"value,omitzero")"sv, utils::kSecretField},
    {"EnvVar"sv, Ptr(kText), R"(json:"envVar,omitzero")"sv},
    {"HeaderName"sv, Ptr(kText), R"(json:"headerName,omitzero")"sv},
};
constexpr FieldDesc kCustomHeadersAuthFields[] = {
    {"type_"sv, kText, R"(const:"custom-headers" json:"type")"sv},
    {"Headers"sv, MapOf(kText), R"(json:"headers")"sv, utils::kSecretField},
    {"EnvVars"sv, MapOf(kText), R"(json:"envVars,omitzero")"sv},
};
constexpr FieldDesc kNoneAuthFields[] = {
    {"type_"sv, kText, R"(const:"none" json:"type")"sv},
};
// The third level of a composite keeps its strategies as parsed JSON and writes them back as they came; they are
// strategies as above, whose credentials are secrets there too (either family's union tells them).
extern const TypeDesc AddCatalogModelRequestStrategyUnion1;
constinit const TypeDesc InnerCompositeStrategies = utils::AnyShapedAs(ListOf(AddCatalogModelRequestStrategyUnion1));
constexpr FieldDesc kInnerCompositeAuthFields[] = {
    {"type_"sv, kText, R"(const:"composite" json:"type")"sv},
    {"Strategies"sv, InnerCompositeStrategies, R"(json:"strategies,omitzero")"sv},
};

constexpr FieldDesc kBase64InputTriggerFields[] = {
    {"type_"sv, kText, R"(const:"base64-input" json:"type")"sv},
};
constexpr FieldDesc kContextExceededTriggerFields[] = {
    {"type_"sv, kText, R"(const:"context-exceeded" json:"type")"sv},
};
constexpr FieldDesc kErrorFallbackTriggerFields[] = {
    {"type_"sv, kText, R"(const:"error-fallback" json:"type")"sv},
};
constexpr FieldDesc kOffHealthCheckFields[] = {
    {"mode_"sv, kText, R"(const:"off" json:"mode")"sv},
};

// The minimum resolution uses the maximum's key names.
constexpr FieldDesc kImageResolutionFields[] = {
    {"MaxWidth"sv, kInt64, R"(json:"maxWidth")"sv},
    {"MaxHeight"sv, kInt64, R"(json:"maxHeight")"sv},
};
constexpr FieldDesc kQueueFields[] = {
    {"MaxDepth"sv, kInt64, R"(json:"maxDepth")"sv},
    {"MaxWaitMs"sv, kInt64, R"(json:"maxWaitMs")"sv},
};
constexpr FieldDesc kConcurrencyFields[] = {
    {"Max"sv, kInt64, R"(json:"max")"sv},
    {"MaxWaitMs"sv, Ptr(kInt64), R"(json:"maxWaitMs,omitzero")"sv},
};
constexpr FieldDesc kDefaultParamsFields[] = {
    {"Temperature"sv, Ptr(kDouble), R"(json:"temperature,omitzero")"sv},
    {"TopP"sv, Ptr(kDouble), R"(json:"topP,omitzero")"sv},
    {"PresencePenalty"sv, Ptr(kDouble), R"(json:"presencePenalty,omitzero")"sv},
    {"FrequencyPenalty"sv, Ptr(kDouble), R"(json:"frequencyPenalty,omitzero")"sv},
};
constexpr FieldDesc kDimensionsFields[] = {
    {"Min"sv, kInt64, R"(json:"min")"sv},
    {"Max"sv, kInt64, R"(json:"max")"sv},
    {"Default"sv, kInt64, R"(json:"default")"sv},
};
constexpr FieldDesc kModelCardFields[] = {
    {"ParameterCount"sv, Ptr(kInt64), R"(json:"parameterCount,omitzero")"sv},
    {"ActiveParameterCount"sv, Ptr(kInt64), R"(json:"activeParameterCount,omitzero")"sv},
    {"ReleaseDate"sv, Ptr(kDateType), R"(json:"releaseDate,omitzero")"sv},
};

// The nested types of one family, leaves first. P is the family's prefix; RATE_LIMIT and REROUTE_RULE name its
// list elements, which carry no prefix. The plain records (modalities, resolutions, queue, concurrency, default
// parameters, reroute rules, embedding limits) have no JSON operations of their own: held in a three-state field
// of the update they are written in field order, where the others come out in key order.
#define VORN_CATALOG_MODEL_FAMILY(P, RATE_LIMIT, REROUTE_RULE)                                                       \
  VORN_CLOSED_ENUM_OF(P##APIProviderType, kAPIProviderTypeValues);                                                   \
  VORN_CLOSED_ENUM_OF(P##Input, kModalityValues);                                                                    \
  VORN_CLOSED_ENUM_OF(P##Output, kModalityValues);                                                                   \
  VORN_CLOSED_ENUM_OF(P##Modality, kModalityValues);                                                                 \
  VORN_CLOSED_ENUM_OF(P##Scope, kScopeValues);                                                                       \
  VORN_CLOSED_ENUM_OF(P##Method1, kMethodValues);                                                                    \
  VORN_CLOSED_ENUM_OF(P##Method2, kMethodValues);                                                                    \
                                                                                                                     \
  constinit const TypeDesc P##Strategy4 = utils::Record(kPkg, #P "Strategy4"sv, kAPIKeyAuthFields);                  \
  constinit const TypeDesc P##Strategy5 = utils::Record(kPkg, #P "Strategy5"sv, kCustomHeadersAuthFields);           \
  constinit const TypeDesc P##Strategy6 = utils::Record(kPkg, #P "Strategy6"sv, kNoneAuthFields);                    \
  constinit const TypeDesc P##Strategy7 = utils::Record(kPkg, #P "Strategy7"sv, kInnerCompositeAuthFields);          \
  constexpr UnionMemberDesc k##P##StrategyUnion1Members[] = {                                                        \
      {#P "Strategy4"sv, "api-key"sv, P##Strategy4},                                                                 \
      {#P "Strategy5"sv, "custom-headers"sv, P##Strategy5},                                                          \
      {#P "Strategy6"sv, "none"sv, P##Strategy6},                                                                    \
      {#P "Strategy7"sv, "composite"sv, P##Strategy7},                                                               \
  };                                                                                                                 \
  VORN_UNION(P##StrategyUnion1, "type"sv, false);                                                                    \
  constinit const TypeDesc P##Strategy1 = utils::Record(kPkg, #P "Strategy1"sv, kAPIKeyAuthFields);                  \
  constinit const TypeDesc P##Strategy2 = utils::Record(kPkg, #P "Strategy2"sv, kCustomHeadersAuthFields);           \
  constinit const TypeDesc P##Strategy3 = utils::Record(kPkg, #P "Strategy3"sv, kNoneAuthFields);                    \
  constexpr FieldDesc k##P##Strategy8Fields[] = {                                                                    \
      {"type_"sv, kText, R"(const:"composite" json:"type")"sv},                                                      \
      {"Strategies"sv, ListOf(P##StrategyUnion1), R"(json:"strategies")"sv},                                         \
  };                                                                                                                 \
  VORN_RECORD(P##Strategy8);                                                                                         \
  constexpr UnionMemberDesc k##P##StrategyUnion2Members[] = {                                                        \
      {#P "Strategy1"sv, "api-key"sv, P##Strategy1},                                                                 \
      {#P "Strategy2"sv, "custom-headers"sv, P##Strategy2},                                                          \
      {#P "Strategy3"sv, "none"sv, P##Strategy3},                                                                    \
      {#P "Strategy8"sv, "composite"sv, P##Strategy8},                                                               \
  };                                                                                                                 \
  VORN_UNION(P##StrategyUnion2, "type"sv, false);                                                                    \
  constinit const TypeDesc P##Auth1 = utils::Record(kPkg, #P "Auth1"sv, kAPIKeyAuthFields);                          \
  constinit const TypeDesc P##Auth2 = utils::Record(kPkg, #P "Auth2"sv, kCustomHeadersAuthFields);                   \
  constinit const TypeDesc P##Auth3 = utils::Record(kPkg, #P "Auth3"sv, kNoneAuthFields);                            \
  constexpr FieldDesc k##P##Auth4Fields[] = {                                                                        \
      {"type_"sv, kText, R"(const:"composite" json:"type")"sv},                                                      \
      {"Strategies"sv, ListOf(P##StrategyUnion2), R"(json:"strategies")"sv},                                         \
  };                                                                                                                 \
  VORN_RECORD(P##Auth4);                                                                                             \
  constexpr UnionMemberDesc k##P##AuthUnionMembers[] = {                                                             \
      {#P "Auth1"sv, "api-key"sv, P##Auth1},                                                                         \
      {#P "Auth2"sv, "custom-headers"sv, P##Auth2},                                                                  \
      {#P "Auth3"sv, "none"sv, P##Auth3},                                                                            \
      {#P "Auth4"sv, "composite"sv, P##Auth4},                                                                       \
  };                                                                                                                 \
  VORN_UNION(P##AuthUnion, "type"sv, false);                                                                         \
                                                                                                                     \
  constexpr FieldDesc k##P##ModalitiesFields[] = {                                                                   \
      {"Input"sv, ListOf(P##Input), R"(json:"input")"sv},                                                            \
      {"Output"sv, ListOf(P##Output), R"(json:"output")"sv},                                                         \
  };                                                                                                                 \
  VORN_RECORD_WITHOUT_JSON(P##Modalities);                                                                           \
  constinit const TypeDesc P##MaxImageResolution =                                                                   \
      utils::Record(kPkg, #P "MaxImageResolution"sv, kImageResolutionFields, 0);                                     \
  constinit const TypeDesc P##MinImageResolution =                                                                   \
      utils::Record(kPkg, #P "MinImageResolution"sv, kImageResolutionFields, 0);                                     \
  constexpr FieldDesc k##P##CapabilitiesFields[] = {                                                                 \
      {"Modalities"sv, P##Modalities, R"(json:"modalities")"sv},                                                     \
      {"Reasoning"sv, kBool, R"(json:"reasoning")"sv},                                                               \
      {"SupportedBase64Formats"sv, ListOf(kText), R"(json:"supportedBase64Formats,omitzero")"sv},                    \
      {"SupportsCompletionVideoURLMessage"sv, Ptr(kBool), R"(json:"supportsCompletionVideoUrlMessage,omitzero")"sv}, \
      {"SupportsStructuredOutputs"sv, Ptr(kBool), R"(json:"supportsStructuredOutputs,omitzero")"sv},                 \
      {"SupportsTemperature"sv, Ptr(kBool), R"(json:"supportsTemperature,omitzero")"sv},                             \
      {"SupportsTopP"sv, Ptr(kBool), R"(json:"supportsTopP,omitzero")"sv},                                           \
      {"SupportsImageDetailOriginal"sv, Ptr(kBool), R"(json:"supportsImageDetailOriginal,omitzero")"sv},             \
      {"MaxImageResolution"sv, Ptr(P##MaxImageResolution), R"(json:"maxImageResolution,omitzero")"sv},               \
      {"MinImageResolution"sv, Ptr(P##MinImageResolution), R"(json:"minImageResolution,omitzero")"sv},               \
  };                                                                                                                 \
  VORN_RECORD(P##Capabilities);                                                                                      \
                                                                                                                     \
  constinit const TypeDesc P##Queue = utils::Record(kPkg, #P "Queue"sv, kQueueFields, 0);                            \
  constexpr FieldDesc k##RATE_LIMIT##Fields[] = {                                                                    \
      {"Scope"sv, P##Scope, R"(json:"scope")"sv},                                                                    \
      {"Rpm"sv, kInt64, R"(json:"rpm")"sv},                                                                          \
      {"Duration"sv, Ptr(kInt64), R"(json:"duration,omitzero")"sv},                                                  \
      {"Queue"sv, Ptr(P##Queue), R"(json:"queue,omitzero")"sv},                                                      \
  };                                                                                                                 \
  VORN_RECORD(RATE_LIMIT);                                                                                           \
  constinit const TypeDesc P##Concurrency = utils::Record(kPkg, #P "Concurrency"sv, kConcurrencyFields, 0);          \
  constinit const TypeDesc P##DefaultParams = utils::Record(kPkg, #P "DefaultParams"sv, kDefaultParamsFields, 0);    \
                                                                                                                     \
  constexpr FieldDesc k##P##Trigger1Fields[] = {                                                                     \
      {"type_"sv, kText, R"(const:"input-modality" json:"type")"sv},                                                 \
      {"Modality"sv, P##Modality, R"(json:"modality")"sv},                                                           \
  };                                                                                                                 \
  VORN_RECORD(P##Trigger1);                                                                                          \
  constinit const TypeDesc P##Trigger2 = utils::Record(kPkg, #P "Trigger2"sv, kBase64InputTriggerFields);            \
  constinit const TypeDesc P##Trigger3 = utils::Record(kPkg, #P "Trigger3"sv, kContextExceededTriggerFields);        \
  constinit const TypeDesc P##Trigger4 = utils::Record(kPkg, #P "Trigger4"sv, kErrorFallbackTriggerFields);          \
  constexpr UnionMemberDesc k##P##TriggerUnionMembers[] = {                                                          \
      {#P "Trigger1"sv, "input-modality"sv, P##Trigger1},                                                            \
      {#P "Trigger2"sv, "base64-input"sv, P##Trigger2},                                                              \
      {#P "Trigger3"sv, "context-exceeded"sv, P##Trigger3},                                                          \
      {#P "Trigger4"sv, "error-fallback"sv, P##Trigger4},                                                            \
  };                                                                                                                 \
  VORN_UNION(P##TriggerUnion, "type"sv, false);                                                                      \
  constexpr FieldDesc k##REROUTE_RULE##Fields[] = {                                                                  \
      {"Trigger"sv, P##TriggerUnion, R"(json:"trigger")"sv},                                                         \
      {"TargetModelID"sv, kText, R"(json:"targetModelId")"sv},                                                       \
      {"PreserveParams"sv, Ptr(kBool), R"(json:"preserveParams,omitzero")"sv},                                       \
      {"Log"sv, Ptr(kBool), R"(json:"log,omitzero")"sv},                                                             \
  };                                                                                                                 \
  VORN_RECORD_WITHOUT_JSON(REROUTE_RULE);                                                                            \
                                                                                                                     \
  constinit const TypeDesc P##Dimensions = utils::Record(kPkg, #P "Dimensions"sv, kDimensionsFields);                \
  constexpr UnionMemberDesc k##P##DimensionsUnionMembers[] = {                                                       \
      {"Integer"sv, "integer"sv, kInt64},                                                                            \
      {#P "Dimensions"sv, #P "_dimensions"sv, P##Dimensions},                                                        \
  };                                                                                                                 \
  VORN_UNION(P##DimensionsUnion, ""sv, false);                                                                       \
  constexpr FieldDesc k##P##EmbeddingLimitsFields[] = {                                                              \
      {"MaxBatchSize"sv, Ptr(kInt64), R"(json:"maxBatchSize,omitzero")"sv},                                          \
      {"Dimensions"sv, Ptr(P##DimensionsUnion), R"(json:"dimensions,omitzero")"sv},                                  \
  };                                                                                                                 \
  VORN_RECORD_WITHOUT_JSON(P##EmbeddingLimits);                                                                      \
                                                                                                                     \
  constinit const TypeDesc P##HealthCheck1 = utils::Record(kPkg, #P "HealthCheck1"sv, kOffHealthCheckFields);        \
  constexpr FieldDesc k##P##HealthCheck2Fields[] = {                                                                 \
      {"mode_"sv, kText, R"(const:"preflight" json:"mode")"sv},                                                      \
      {"Path"sv, kText, R"(json:"path")"sv},                                                                         \
      {"Method"sv, Ptr(P##Method1), R"(json:"method,omitzero")"sv},                                                  \
      {"TimeoutMs"sv, Ptr(kInt64), R"(json:"timeoutMs,omitzero")"sv},                                                \
      {"CacheTTLSeconds"sv, Ptr(kInt64), R"(json:"cacheTtlSeconds,omitzero")"sv},                                    \
  };                                                                                                                 \
  VORN_RECORD(P##HealthCheck2);                                                                                      \
  constexpr FieldDesc k##P##HealthCheck3Fields[] = {                                                                 \
      {"mode_"sv, kText, R"(const:"periodic" json:"mode")"sv},                                                       \
      {"IntervalSeconds"sv, kInt64, R"(json:"intervalSeconds")"sv},                                                  \
      {"Path"sv, kText, R"(json:"path")"sv},                                                                         \
      {"Method"sv, Ptr(P##Method2), R"(json:"method,omitzero")"sv},                                                  \
      {"TimeoutMs"sv, Ptr(kInt64), R"(json:"timeoutMs,omitzero")"sv},                                                \
      {"CacheTTLSeconds"sv, Ptr(kInt64), R"(json:"cacheTtlSeconds,omitzero")"sv},                                    \
  };                                                                                                                 \
  VORN_RECORD(P##HealthCheck3);                                                                                      \
  constexpr UnionMemberDesc k##P##HealthCheckUnionMembers[] = {                                                      \
      {#P "HealthCheck1"sv, "off"sv, P##HealthCheck1},                                                               \
      {#P "HealthCheck2"sv, "preflight"sv, P##HealthCheck2},                                                         \
      {#P "HealthCheck3"sv, "periodic"sv, P##HealthCheck3},                                                          \
  };                                                                                                                 \
  VORN_UNION(P##HealthCheckUnion, "mode"sv, false);                                                                  \
                                                                                                                     \
  constinit const TypeDesc P##ModelCard = utils::Record(kPkg, #P "ModelCard"sv, kModelCardFields)

VORN_CATALOG_MODEL_FAMILY(AddCatalogModelRequest, RateLimit, RerouteRule);
VORN_CATALOG_MODEL_FAMILY(UpdateCatalogModelRequest, RateLimits, RerouteRules);

#undef VORN_CATALOG_MODEL_FAMILY

// The eight required keys are always written, empty when nothing gave them a value.
constexpr FieldDesc kAddCatalogModelRequestFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Provider"sv, kText, R"(json:"provider")"sv},
    {"ModelID"sv, kText, R"(json:"modelId")"sv},
    {"DisplayName"sv, Ptr(kText), R"(json:"displayName,omitzero")"sv},
    {"BaseURL"sv, Ptr(kText), R"(json:"baseUrl,omitzero")"sv},
    {"APIFormat"sv, AutoEndpoint, R"(json:"apiFormat")"sv},
    {"APIProviderType"sv, AddCatalogModelRequestAPIProviderType, R"(json:"apiProviderType")"sv},
    {"Created"sv, kInt64, R"(json:"created")"sv},
    {"Auth"sv, AddCatalogModelRequestAuthUnion, R"(json:"auth")"sv},
    {"Capabilities"sv, AddCatalogModelRequestCapabilities, R"(json:"capabilities")"sv},
    {"ContextWindow"sv, Ptr(kInt64), R"(json:"contextWindow,omitzero")"sv},
    {"Rpm"sv, Ptr(kInt64), R"(json:"rpm,omitzero")"sv},
    {"RateLimits"sv, ListOf(RateLimit), R"(json:"rateLimits,omitzero")"sv},
    {"Concurrency"sv, Ptr(AddCatalogModelRequestConcurrency), R"(json:"concurrency,omitzero")"sv},
    {"RequestTimeoutMs"sv, Ptr(kInt64), R"(json:"requestTimeoutMs,omitzero")"sv},
    {"MaxRetries"sv, Ptr(kInt64), R"(json:"maxRetries,omitzero")"sv},
    {"DefaultParams"sv, Ptr(AddCatalogModelRequestDefaultParams), R"(json:"defaultParams,omitzero")"sv},
    {"RerouteRules"sv, ListOf(RerouteRule), R"(json:"rerouteRules,omitzero")"sv},
    {"Hidden"sv, Ptr(kBool), R"(json:"hidden,omitzero")"sv},
    {"EmbeddingLimits"sv, Ptr(AddCatalogModelRequestEmbeddingLimits), R"(json:"embeddingLimits,omitzero")"sv},
    {"HealthCheck"sv, Ptr(AddCatalogModelRequestHealthCheckUnion), R"(json:"healthCheck,omitzero")"sv},
    {"ModelCard"sv, Ptr(AddCatalogModelRequestModelCard), R"(json:"modelCard,omitzero")"sv},
};
VORN_RECORD(AddCatalogModelRequest);

// Only "id" is always sent; the path names no model. An explicit null in a three-state field clears the value on
// the gateway, an unset one leaves it as it is.
constexpr FieldDesc kUpdateCatalogModelRequestFields[] = {
    {"Provider"sv, Ptr(kText), R"(json:"provider,omitzero")"sv},
    {"ModelID"sv, Ptr(kText), R"(json:"modelId,omitzero")"sv},
    {"DisplayName"sv, NullableOf(kText), R"(json:"displayName,omitzero")"sv},
    {"BaseURL"sv, NullableOf(kText), R"(json:"baseUrl,omitzero")"sv},
    {"APIFormat"sv, Ptr(AutoEndpoint), R"(json:"apiFormat,omitzero")"sv},
    {"APIProviderType"sv, Ptr(UpdateCatalogModelRequestAPIProviderType), R"(json:"apiProviderType,omitzero")"sv},
    {"Created"sv, Ptr(kInt64), R"(json:"created,omitzero")"sv},
    {"Auth"sv, Ptr(UpdateCatalogModelRequestAuthUnion), R"(json:"auth,omitzero")"sv},
    {"Capabilities"sv, Ptr(UpdateCatalogModelRequestCapabilities), R"(json:"capabilities,omitzero")"sv},
    {"ContextWindow"sv, NullableOf(kInt64), R"(json:"contextWindow,omitzero")"sv},
    {"Rpm"sv, NullableOf(kInt64), R"(json:"rpm,omitzero")"sv},
    {"RateLimits"sv, NullableOf(ListOf(RateLimits)), R"(json:"rateLimits,omitzero")"sv},
    {"Concurrency"sv, NullableOf(UpdateCatalogModelRequestConcurrency), R"(json:"concurrency,omitzero")"sv},
    {"RequestTimeoutMs"sv, NullableOf(kInt64), R"(json:"requestTimeoutMs,omitzero")"sv},
    {"MaxRetries"sv, NullableOf(kInt64), R"(json:"maxRetries,omitzero")"sv},
    {"DefaultParams"sv, NullableOf(UpdateCatalogModelRequestDefaultParams), R"(json:"defaultParams,omitzero")"sv},
    {"RerouteRules"sv, NullableOf(ListOf(RerouteRules)), R"(json:"rerouteRules,omitzero")"sv},
    {"Hidden"sv, NullableOf(kBool), R"(json:"hidden,omitzero")"sv},
    {"EmbeddingLimits"sv, NullableOf(UpdateCatalogModelRequestEmbeddingLimits), R"(json:"embeddingLimits,omitzero")"sv},
    {"HealthCheck"sv, NullableOf(UpdateCatalogModelRequestHealthCheckUnion), R"(json:"healthCheck,omitzero")"sv},
    {"ModelCard"sv, NullableOf(UpdateCatalogModelRequestModelCard), R"(json:"modelCard,omitzero")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
};
VORN_RECORD(UpdateCatalogModelRequest);

}  // namespace vorn::sdk::components
