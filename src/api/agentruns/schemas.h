// The JSON Schemas (draft 2020-12) of the agent-run request bodies, as --schema prints them: one compact line,
// members sorted by key at every level.
#pragma once

#include <string_view>

namespace vorn::sdk::components {

// Adjacent literals of one text; the line breaks between them are not in it.
inline constexpr std::string_view kCreateAgentRunBodySchema =
    R"json({"$defs":{"AgentCompactionContextManagement":{"additionalProperties":false,"properties":{"compact_th)json"
    R"json(reshold":{"description":"The token threshold above which conversation context should be compacted. M)json"
    R"json(ust be at least 1000.","minimum":1000,"type":"integer"},"type":{"enum":["compaction"],"type":"string)json"
    R"json("}},"required":["type","compact_threshold"],"type":"object"},"CreateAgentRunRequest":{"additionalPro)json"
    R"json(perties":false,"properties":{"context_management":{"description":"Context management strategies to a)json"
    R"json(pply during agent-run response generation. Supports compaction, which summarizes older conversation )json"
    R"json(history when the context exceeds a token threshold.","items":{"$ref":"#/$defs/AgentCompactionContext)json"
    R"json(Management"},"type":"array"},"conversation":{"$ref":"#/$defs/JsonValue"},"input":{"oneOf":[{"maxLeng)json"
    R"json(th":20000,"minLength":1,"type":"string"},{"items":{"additionalProperties":true,"properties":{"type":)json"
    R"json({"type":"string"}},"type":"object"},"minItems":1,"type":"array"}]},"metadata":{"additionalProperties)json"
    R"json(":{"type":"string"},"type":"object"},"previous_response_id":{"type":"string"},"stream":{"default":fa)json"
    R"json(lse,"description":"When true, the gateway generates per-token delta events for this run, so the even)json"
    R"json(ts endpoint streams incremental output instead of only item and lifecycle boundaries. The run still )json"
    R"json(executes in the background and this endpoint still returns the queued run record.","type":"boolean"})json"
    R"json(},"required":["input"],"type":"object"},"JsonValue":{"description":"Arbitrary JSON value."}},"$ref":)json"
    R"json("#/$defs/CreateAgentRunRequest","$schema":"https://json-schema.org/draft/2020-12/schema"})json";
inline constexpr std::string_view kWakeAgentRunBodySchema =
    R"json({"$defs":{"WakeAgentRunRequest":{"additionalProperties":false,"properties":{"input":{"oneOf":[{"maxL)json"
    R"json(ength":20000,"minLength":1,"type":"string"},{"items":{"additionalProperties":true,"properties":{"typ)json"
    R"json(e":{"type":"string"}},"type":"object"},"minItems":1,"type":"array"}]}},"required":["input"],"type":")json"
    R"json(object"}},"$ref":"#/$defs/WakeAgentRunRequest","$schema":"https://json-schema.org/draft/2020-12/sche)json"
    R"json(ma"})json";
inline constexpr std::string_view kDecideAgentRunMcpApprovalBodySchema =
    R"json({"$defs":{"DecideAgentRunMcpApprovalRequest":{"additionalProperties":false,"properties":{"approval_r)json"
    R"json(equest_id":{"minLength":1,"type":"string"},"approve":{"type":"boolean"},"reason":{"maxLength":2000,")json"
    R"json(minLength":1,"type":"string"}},"required":["approval_request_id","approve"],"type":"object"}},"$ref")json"
    R"json(:"#/$defs/DecideAgentRunMcpApprovalRequest","$schema":"https://json-schema.org/draft/2020-12/schema")json"
    R"json(})json";

}  // namespace vorn::sdk::components
