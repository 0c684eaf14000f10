// The JSON Schema (draft 2020-12) of the session token exchange body, as --schema prints it: one compact line,
// members sorted by key, <, > and & escaped.
#pragma once

#include <string_view>

namespace vorn::sdk::operations {

// Adjacent literals of one text; the line breaks between them are not in it.
inline constexpr std::string_view kExchangeSessionTokenBodySchema =
    R"json({"$schema":"https://json-schema.org/draft/2020-12/schema","additionalProperties":false,"properties":{"au)json"
    R"json(dience":{"description":"Exact configured HTTPS gateway audience that will accept the session-derived tok)json"
    R"json(en.","format":"uri","maxLength":2048,"type":"string"}},"required":["audience"],"type":"object"})json";

}  // namespace vorn::sdk::operations
