// The JSON Schemas (draft 2020-12) of the agent-schedule request bodies, as --schema prints them: one compact
// line, members sorted by key at every level.
#pragma once

#include <string_view>

namespace vorn::sdk::components {

// Adjacent literals of one text; the line breaks between them are not in it.
inline constexpr std::string_view kCreateAgentScheduleBodySchema =
    R"json({"$defs":{"AgentCompactionContextManagement":{"additionalProperties":false,"properties":{"compact_th)json"
    R"json(reshold":{"description":"The token threshold above which conversation context should be compacted. M)json"
    R"json(ust be at least 1000.","minimum":1000,"type":"integer"},"type":{"enum":["compaction"],"type":"string)json"
    R"json("}},"required":["type","compact_threshold"],"type":"object"},"AgentScheduleSpec":{"oneOf":[{"additio)json"
    R"json(nalProperties":false,"properties":{"run_at":{"format":"date-time","type":"string"},"timezone":{"defa)json"
    R"json(ult":"UTC","type":"string"},"type":{"enum":["once"],"type":"string"}},"required":["type","run_at"],")json"
    R"json(type":"object"},{"additionalProperties":false,"properties":{"interval_seconds":{"maximum":31536000,")json"
    R"json(minimum":60,"type":"integer"},"start_at":{"format":"date-time","type":"string"},"timezone":{"default)json"
    R"json(":"UTC","type":"string"},"type":{"enum":["interval"],"type":"string"}},"required":["type","interval_)json"
    R"json(seconds"],"type":"object"},{"additionalProperties":false,"properties":{"cron_expression":{"maxLength)json"
    R"json(":200,"minLength":1,"type":"string"},"timezone":{"default":"UTC","type":"string"},"type":{"enum":["c)json"
    R"json(ron"],"type":"string"}},"required":["type","cron_expression"],"type":"object"}]},"CreateAgentSchedul)json"
    R"json(eRequest":{"additionalProperties":false,"properties":{"context_management":{"description":"Context m)json"
    R"json(anagement strategies to apply during agent-run response generation. Supports compaction, which summa)json"
    R"json(rizes older conversation history when the context exceeds a token threshold.","items":{"$ref":"#/$de)json"
    R"json(fs/AgentCompactionContextManagement"},"type":"array"},"conversation":{"$ref":"#/$defs/JsonValue"},"i)json"
    R"json(nput":{"oneOf":[{"maxLength":20000,"minLength":1,"type":"string"},{"items":{"additionalProperties":t)json"
    R"json(rue,"properties":{"type":{"type":"string"}},"type":"object"},"minItems":1,"type":"array"}]},"metadat)json"
    R"json(a":{"additionalProperties":{"type":"string"},"type":"object"},"name":{"maxLength":120,"minLength":1,)json"
    R"json("type":"string"},"previous_response_id":{"type":"string"},"schedule":{"$ref":"#/$defs/AgentScheduleS)json"
    R"json(pec"}},"required":["schedule","input"],"type":"object"},"JsonValue":{"description":"Arbitrary JSON v)json"
    R"json(alue."}},"$ref":"#/$defs/CreateAgentScheduleRequest","$schema":"https://json-schema.org/draft/2020-1)json"
    R"json(2/schema"})json";
// An empty object validates here, because the update request has no required list; the create
// request demands schedule and input. Null is accepted for context_management, conversation, name
// and previous_response_id, but not for input, metadata or schedule. minLength binds only strings,
// so a null name passes and "" fails. JsonValue already admits null, so conversation needs anyOf:
// under oneOf, null would match both branches and fail. A schedule that is sent must be complete:
// {"type":"interval","interval_seconds":60} passes, 59 fails. The compaction and schedule
// definitions repeat the create schema's text, so a change to either belongs in both constants.
inline constexpr std::string_view kUpdateAgentScheduleBodySchema =
    R"json({"$defs":{"AgentCompactionContextManagement":{"additionalProperties":false,"properties":{"compact_th)json"
    R"json(reshold":{"description":"The token threshold above which conversation context should be compacted. M)json"
    R"json(ust be at least 1000.","minimum":1000,"type":"integer"},"type":{"enum":["compaction"],"type":"string)json"
    R"json("}},"required":["type","compact_threshold"],"type":"object"},"AgentScheduleSpec":{"oneOf":[{"additio)json"
    R"json(nalProperties":false,"properties":{"run_at":{"format":"date-time","type":"string"},"timezone":{"defa)json"
    R"json(ult":"UTC","type":"string"},"type":{"enum":["once"],"type":"string"}},"required":["type","run_at"],")json"
    R"json(type":"object"},{"additionalProperties":false,"properties":{"interval_seconds":{"maximum":31536000,")json"
    R"json(minimum":60,"type":"integer"},"start_at":{"format":"date-time","type":"string"},"timezone":{"default)json"
    R"json(":"UTC","type":"string"},"type":{"enum":["interval"],"type":"string"}},"required":["type","interval_)json"
    R"json(seconds"],"type":"object"},{"additionalProperties":false,"properties":{"cron_expression":{"maxLength)json"
    R"json(":200,"minLength":1,"type":"string"},"timezone":{"default":"UTC","type":"string"},"type":{"enum":["c)json"
    R"json(ron"],"type":"string"}},"required":["type","cron_expression"],"type":"object"}]},"JsonValue":{"descr)json"
    R"json(iption":"Arbitrary JSON value."},"UpdateAgentScheduleRequest":{"additionalProperties":false,"propert)json"
    R"json(ies":{"context_management":{"anyOf":[{"description":"Context management strategies to apply during a)json"
    R"json(gent-run response generation. Set to null to clear the schedule-level strategies.","items":{"$ref":")json"
    R"json(#/$defs/AgentCompactionContextManagement"},"type":"array"},{"type":"null"}]},"conversation":{"anyOf")json"
    R"json(:[{"$ref":"#/$defs/JsonValue"},{"type":"null"}]},"input":{"oneOf":[{"maxLength":20000,"minLength":1,)json"
    R"json("type":"string"},{"items":{"additionalProperties":true,"properties":{"type":{"type":"string"}},"type)json"
    R"json(":"object"},"minItems":1,"type":"array"}]},"metadata":{"additionalProperties":{"type":"string"},"typ)json"
    R"json(e":"object"},"name":{"maxLength":120,"minLength":1,"type":["string","null"]},"previous_response_id":)json"
    R"json({"type":["string","null"]},"schedule":{"$ref":"#/$defs/AgentScheduleSpec"}},"type":"object"}},"$ref")json"
    R"json(:"#/$defs/UpdateAgentScheduleRequest","$schema":"https://json-schema.org/draft/2020-12/schema"})json";

}  // namespace vorn::sdk::components
