// The JSON Schemas (draft 2020-12) of the grant and revoke request bodies, as --schema prints them: one compact
// line, members sorted by key at every level, <, > and & escaped.
#pragma once

#include <string_view>

namespace vorn::sdk::components {

// Adjacent literals of one text; the line breaks between them are not in it.
inline constexpr std::string_view kLlmGrantBodySchema =
    R"json({"$defs":{"GrantPermissionRequest":{"examples":[{"resourceId":"my-completion-123","resourceType":"comple)json"
    R"json(tion","role":"writer","userId":"user-abc456"}],"properties":{"resourceId":{"$ref":"#/$defs/ResourceId"},)json"
    R"json("resourceType":{"$ref":"#/$defs/LlmResourceType"},"role":{"$ref":"#/$defs/ResourceRole"},"userId":{"$ref)json"
    R"json(":"#/$defs/UserId"}},"required":["resourceType","resourceId","userId","role"],"type":"object"},"LlmResou)json"
    R"json(rceType":{"description":"Type of LLM resource","enum":["completion","file","vector_store","conversation")json"
    R"json(,"response","skill"],"type":"string"},"ResourceId":{"description":"Unique identifier for the resource",")json"
    R"json(maxLength":79,"minLength":1,"type":"string"},"ResourceRole":{"description":"Permission role for the reso)json"
    R"json(urce (owner \u003e writer \u003e reader)","enum":["owner","writer","reader"],"type":"string"},"UserId":{)json"
    R"json("description":"Unique identifier for the user, or \"*\" to grant/revoke public access","maxLength":169,")json"
    R"json(minLength":1,"type":"string"}},"$ref":"#/$defs/GrantPermissionRequest","$schema":"https://json-schema.or)json"
    R"json(g/draft/2020-12/schema"})json";

inline constexpr std::string_view kLlmRevokeBodySchema =
    R"json({"$defs":{"LlmResourceType":{"description":"Type of LLM resource","enum":["completion","file","vector_st)json"
    R"json(ore","conversation","response","skill"],"type":"string"},"ResourceId":{"description":"Unique identifier )json"
    R"json(for the resource","maxLength":79,"minLength":1,"type":"string"},"ResourceRole":{"description":"Permissio)json"
    R"json(n role for the resource (owner \u003e writer \u003e reader)","enum":["owner","writer","reader"],"type":")json"
    R"json(string"},"RevokePermissionRequest":{"examples":[{"resourceId":"my-completion-123","resourceType":"comple)json"
    R"json(tion","role":"reader","userId":"user-abc456"}],"properties":{"resourceId":{"$ref":"#/$defs/ResourceId"},)json"
    R"json("resourceType":{"$ref":"#/$defs/LlmResourceType"},"role":{"$ref":"#/$defs/ResourceRole"},"userId":{"$ref)json"
    R"json(":"#/$defs/UserId"}},"required":["resourceType","resourceId","userId","role"],"type":"object"},"UserId":)json"
    R"json({"description":"Unique identifier for the user, or \"*\" to grant/revoke public access","maxLength":169,)json"
    R"json("minLength":1,"type":"string"}},"$ref":"#/$defs/RevokePermissionRequest","$schema":"https://json-schema.)json"
    R"json(org/draft/2020-12/schema"})json";

}  // namespace vorn::sdk::components
