// The JSON Schemas (draft 2020-12) of the API key request bodies, as --schema prints them: one compact line,
// members sorted by key at every level, <, > and & escaped.
#pragma once

#include <string_view>

namespace vorn::sdk::operations {

// Adjacent literals of one text; the line breaks between them are not in it.
// The two token exchanges take the same body.
inline constexpr std::string_view kExchangeTokenBodySchema =
    R"json({"$schema":"https://json-schema.org/draft/2020-12/schema","properties":{"audience":{"description":"JWT a)json"
    R"json(udience (aud) claim for the exchanged token. Set this to the target API/service URL that should accept t)json"
    R"json(he token.","format":"uri","maxLength":2048,"type":"string"},"expiresIn":{"default":3600,"description":"T)json"
    R"json(oken lifetime in seconds. Must be between 300 (5 minutes) and 2592000 (30 days). Defaults to 3600 (1 hou)json"
    R"json(r).","maximum":2592000,"minimum":300,"type":"number"},"externalUserId":{"description":"Your external use)json"
    R"json(r identifier to place in the JWT subject (sub) claim. Must be 1–150 printable-ASCII characters and not t)json"
    R"json(he wildcard `*`.","maxLength":150,"minLength":1,"pattern":"^[\\x20-\\x7E]+$","type":"string"},"permissio)json"
    R"json(ns":{"description":"Optional subset of the API key's scopes to embed in the token (e.g. read:responses).)json"
    R"json( The exchanged token is attenuated to this set at the gateway perimeter. If omitted, all of the key's sc)json"
    R"json(opes are embedded (no attenuation).","items":{"type":"string"},"type":"array"}},"required":["audience",")json"
    R"json(externalUserId"],"type":"object"})json";

inline constexpr std::string_view kCreateScopedAPIKeyBodySchema =
    R"json({"$schema":"https://json-schema.org/draft/2020-12/schema","properties":{"expiresIn":{"exclusiveMinimum":)json"
    R"json(0,"maximum":9007199254740991,"type":"integer"},"name":{"maxLength":120,"minLength":1,"type":"string"},"o)json"
    R"json(nBehalfOf":{"properties":{"serviceAccountId":{"minLength":1,"type":"string"},"userType":{"const":"servic)json"
    R"json(e-account","type":"string"}},"required":["userType","serviceAccountId"],"type":"object"},"rateLimitEnabl)json"
    R"json(ed":{"default":false,"type":"boolean"},"rateLimitMax":{"minimum":1,"type":"number"},"rateLimitTimeWindow)json"
    R"json(":{"anyOf":[{"const":60000,"type":"number"},{"const":3600000,"type":"number"},{"const":86400000,"type":")json"
    R"json(number"}]},"scopes":{"items":{"minLength":1,"type":"string"},"minItems":1,"type":"array"},"teamId":{"min)json"
    R"json(Length":1,"type":"string"}},"required":["name","teamId","scopes"],"type":"object"})json";

inline constexpr std::string_view kUpdateScopedAPIKeyBodySchema =
    R"json({"$schema":"https://json-schema.org/draft/2020-12/schema","properties":{"keyId":{"minLength":1,"type":"s)json"
    R"json(tring"},"name":{"maxLength":120,"minLength":1,"type":"string"},"rateLimitEnabled":{"type":"boolean"},"ra)json"
    R"json(teLimitMax":{"minimum":1,"type":"number"},"rateLimitTimeWindow":{"anyOf":[{"const":60000,"type":"number")json"
    R"json(},{"const":3600000,"type":"number"},{"const":86400000,"type":"number"}]},"scopes":{"items":{"minLength":)json"
    R"json(1,"type":"string"},"minItems":1,"type":"array"}},"required":["keyId","scopes"],"type":"object"})json";

inline constexpr std::string_view kRegenerateScopedAPIKeyBodySchema =
    R"json({"$schema":"https://json-schema.org/draft/2020-12/schema","properties":{"keyId":{"minLength":1,"type":"s)json"
    R"json(tring"}},"required":["keyId"],"type":"object"})json";

}  // namespace vorn::sdk::operations
