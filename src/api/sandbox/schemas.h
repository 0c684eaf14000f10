// The JSON Schemas (draft 2020-12) of the sandbox request bodies, as --schema prints them: one compact line,
// members sorted by key at every level, <, > and & escaped.
#pragma once

#include <string_view>

namespace vorn::sdk::components {

// Adjacent literals of one text; the line breaks between them are not in it.
inline constexpr std::string_view kCreateSessionBodySchema =
    R"json({"$defs":{"CreateSessionRequest":{"properties":{"environment_id":{"anyOf":[{"minimum":1,"type":"inte)json"
    R"json(ger"},{"type":"null"}],"title":"Environment Id"},"memory_mounts":{"items":{"$ref":"#/$defs/MemoryMou)json"
    R"json(nt"},"title":"Memory Mounts","type":"array"},"queue_if_full":{"default":false,"title":"Queue If Full)json"
    R"json(","type":"boolean"},"resource_class":{"anyOf":[{"$ref":"#/$defs/SandboxResourceClass"},{"type":"null)json"
    R"json("}]},"runtime_profile":{"$ref":"#/$defs/SandboxRuntimeProfile","default":"standard"},"sandbox_featur)json"
    R"json(es":{"items":{"$ref":"#/$defs/SandboxFeature"},"title":"Sandbox Features","type":"array"},"session_i)json"
    R"json(d":{"maxLength":255,"minLength":1,"title":"Session Id","type":"string"},"session_key":{"anyOf":[{"ty)json"
    R"json(pe":"string"},{"type":"null"}],"title":"Session Key"},"session_kind":{"$ref":"#/$defs/SessionKind",")json"
    R"json(default":"standard"},"skip_llm_credential_exchange":{"default":false,"title":"Skip Llm Credential Ex)json"
    R"json(change","type":"boolean"},"ttl_seconds":{"default":600,"minimum":1,"title":"Ttl Seconds","type":"int)json"
    R"json(eger"},"user_id":{"default":"demo-user","title":"User Id","type":"string"}},"required":["session_id")json"
    R"json(],"title":"CreateSessionRequest","type":"object"},"MemoryMount":{"properties":{"access":{"$ref":"#/$)json"
    R"json(defs/MemoryMountAccess","default":"read_only"},"label":{"minLength":1,"pattern":"^[A-Za-z0-9._-]+$",)json"
    R"json("title":"Label","type":"string"},"store_id":{"minLength":1,"title":"Store Id","type":"string"}},"req)json"
    R"json(uired":["store_id","label"],"title":"MemoryMount","type":"object"},"MemoryMountAccess":{"enum":["rea)json"
    R"json(d_only","read_write"],"title":"MemoryMountAccess","type":"string"},"SandboxFeature":{"enum":["python)json"
    R"json(","git","claude-code"],"title":"SandboxFeature","type":"string"},"SandboxResourceClass":{"descriptio)json"
    R"json(n":"Sandbox sizing classes. The server owns these classes; they are independent of the language or r)json"
    R"json(untime profile.\n\nIn particular, Coding Harness always uses the Medium class, even when a caller se)json"
    R"json(nds a smaller or absent legacy `memory_mib` value.","enum":["medium"],"title":"SandboxResourceClass")json"
    R"json(,"type":"string"},"SandboxRuntimeProfile":{"enum":["standard","eval-python"],"title":"SandboxRuntime)json"
    R"json(Profile","type":"string"},"SessionKind":{"enum":["standard","browser","coding_harness"],"title":"Ses)json"
    R"json(sionKind","type":"string"}},"$ref":"#/$defs/CreateSessionRequest","$schema":"https://json-schema.org)json"
    R"json(/draft/2020-12/schema"})json";

inline constexpr std::string_view kTerminateSessionBodySchema =
    R"json({"$defs":{"SessionKind":{"enum":["standard","browser","coding_harness"],"title":"SessionKind","type")json"
    R"json(:"string"},"TerminateSessionRequest":{"properties":{"expected_session_kind":{"anyOf":[{"$ref":"#/$de)json"
    R"json(fs/SessionKind"},{"type":"null"}]},"session_id":{"title":"Session Id","type":"string"},"session_toke)json"
    R"json(n":{"anyOf":[{"type":"string"},{"type":"null"}],"title":"Session Token"}},"required":["session_id"],)json"
    R"json("title":"TerminateSessionRequest","type":"object"}},"$ref":"#/$defs/TerminateSessionRequest","$schem)json"
    R"json(a":"https://json-schema.org/draft/2020-12/schema"})json";

inline constexpr std::string_view kRunCodeBodySchema =
    R"json({"$defs":{"CodeRequest":{"properties":{"code":{"title":"Code","type":"string"},"cwd":{"anyOf":[{"typ)json"
    R"json(e":"string"},{"type":"null"}],"title":"Cwd"},"env":{"additionalProperties":{"type":"string"},"title")json"
    R"json(:"Env","type":"object"},"runtime":{"$ref":"#/$defs/CodeRuntime","default":"python"},"session_id":{"t)json"
    R"json(itle":"Session Id","type":"string"},"session_token":{"anyOf":[{"type":"string"},{"type":"null"}],"ti)json"
    R"json(tle":"Session Token"},"timeout_seconds":{"default":60,"title":"Timeout Seconds","type":"integer"}},")json"
    R"json(required":["session_id","code"],"title":"CodeRequest","type":"object"},"CodeRuntime":{"enum":["pytho)json"
    R"json(n","python3","javascript","node","go","bash","shell","sh"],"title":"CodeRuntime","type":"string"}},")json"
    R"json($ref":"#/$defs/CodeRequest","$schema":"https://json-schema.org/draft/2020-12/schema"})json";

inline constexpr std::string_view kRunCommandBodySchema =
    R"json({"$defs":{"CommandRequest":{"properties":{"args":{"items":{"type":"string"},"title":"Args","type":"a)json"
    R"json(rray"},"command":{"title":"Command","type":"string"},"command_request_id":{"anyOf":[{"type":"string")json"
    R"json(},{"type":"null"}],"title":"Command Request Id"},"cwd":{"anyOf":[{"type":"string"},{"type":"null"}],)json"
    R"json("title":"Cwd"},"env":{"additionalProperties":{"type":"string"},"title":"Env","type":"object"},"sessi)json"
    R"json(on_id":{"title":"Session Id","type":"string"},"session_token":{"anyOf":[{"type":"string"},{"type":"n)json"
    R"json(ull"}],"title":"Session Token"},"timeout_seconds":{"default":60,"title":"Timeout Seconds","type":"in)json"
    R"json(teger"}},"required":["session_id","command"],"title":"CommandRequest","type":"object"}},"$ref":"#/$d)json"
    R"json(efs/CommandRequest","$schema":"https://json-schema.org/draft/2020-12/schema"})json";

inline constexpr std::string_view kSetSandboxPricingBodySchema =
    R"json({"$defs":{"SandboxPriceRate":{"properties":{"per_gib_hour":{"default":0,"minimum":0,"title":"Per Gib)json"
    R"json( Hour","type":"number"},"per_hour":{"default":0,"minimum":0,"title":"Per Hour","type":"number"}},"ti)json"
    R"json(tle":"SandboxPriceRate","type":"object"},"SandboxPricingUpdate":{"description":"Full-replace rate ca)json"
    R"json(rd update; omitted SKUs become unpriced.","properties":{"rates":{"additionalProperties":{"$ref":"#/$)json"
    R"json(defs/SandboxPriceRate"},"title":"Rates","type":"object"}},"required":["rates"],"title":"SandboxPrici)json"
    R"json(ngUpdate","type":"object"}},"$ref":"#/$defs/SandboxPricingUpdate","$schema":"https://json-schema.org)json"
    R"json(/draft/2020-12/schema"})json";

}  // namespace vorn::sdk::components
