// The JSON Schemas (draft 2020-12) of the organization update bodies, as --schema prints them: one compact line
// each, members sorted by key, <, > and & escaped.
#pragma once

#include <string_view>

namespace vorn::sdk::operations {

// Adjacent literals of one text; the line breaks between them are not in it.
inline constexpr std::string_view kUpdateOrganizationBodySchema =
    R"json({"$defs":{"OrganizationCodeConfig":{"additionalProperties":false,"properties":{"releaseManifestUrl":)json"
    R"json({"description":"Canonical public HTTPS URL ending in /latest/manifest.json. Credentials, non-default)json"
    R"json( ports, queries, fragments, path-normalization spellings, and private or reserved hosts are rejected)json"
    R"json(.","maxLength":2048,"type":"string"}},"required":["releaseManifestUrl"],"type":"object"},"Organizati)json"
    R"json(onMetadata":{"additionalProperties":{"$ref":"#/$defs/__schema0"},"properties":{"codeConfig":{"anyOf")json"
    R"json(:[{"$ref":"#/$defs/OrganizationCodeConfig"},{"type":"null"}]}},"type":"object"},"UpdateOrganizationB)json"
    R"json(ody":{"additionalProperties":false,"properties":{"metadata":{"$ref":"#/$defs/OrganizationMetadata"}})json"
    R"json(,"required":["metadata"],"type":"object"},"__schema0":{"anyOf":[{"type":"string"},{"type":"number"},)json"
    R"json({"type":"boolean"},{"type":"null"},{"items":{"$ref":"#/$defs/__schema0"},"type":"array"},{"additiona)json"
    R"json(lProperties":{"$ref":"#/$defs/__schema0"},"propertyNames":{"type":"string"},"type":"object"}]}},"$re)json"
    R"json(f":"#/$defs/UpdateOrganizationBody","$schema":"https://json-schema.org/draft/2020-12/schema"})json";
// No key is required, so {} is valid, but additionalProperties refuses unknown keys. quotaMax is a
// whole number from 1 to 2147483647: 0 and 2147483648 both fail. quotaPeriod repeats the values of
// kOrgsPeriodValues in model.cpp and does not admit null. The pieces break in the middle of words
// ("q" and "uotaPeriod"), so an edit has to keep the joined text intact.
inline constexpr std::string_view kUpdateOrgQuotaBodySchema =
    R"json({"$schema":"https://json-schema.org/draft/2020-12/schema","additionalProperties":false,"properties":)json"
    R"json({"quotaEnabled":{"type":"boolean"},"quotaMax":{"maximum":2147483647,"minimum":1,"type":"integer"},"q)json"
    R"json(uotaPeriod":{"anyOf":[{"const":"day","type":"string"},{"const":"month","type":"string"}]}},"type":"o)json"
    R"json(bject"})json";
// Here too {} is valid and unknown keys are refused. rateLimitMax is a whole number from 1 to
// 100000, or null: {"rateLimitMax":null} passes and {"rateLimitMax":0} fails. The null matches the
// NullableOf member in model.cpp, where it differs from leaving the key out. rateLimitTimeWindow
// is not a range: it takes one of the three listed numbers or null, so 120000 fails although it
// lies between two of them.
inline constexpr std::string_view kUpdateOrgRateLimitBodySchema =
    R"json({"$schema":"https://json-schema.org/draft/2020-12/schema","additionalProperties":false,"properties":)json"
    R"json({"rateLimitEnabled":{"type":"boolean"},"rateLimitMax":{"anyOf":[{"maximum":100000,"minimum":1,"type")json"
    R"json(:"integer"},{"type":"null"}]},"rateLimitTimeWindow":{"anyOf":[{"anyOf":[{"const":60000,"type":"numbe)json"
    R"json(r"},{"const":3600000,"type":"number"},{"const":86400000,"type":"number"}]},{"type":"null"}]}},"type")json"
    R"json(:"object"})json";

}  // namespace vorn::sdk::operations
