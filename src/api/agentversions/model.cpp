// Descriptor tables and operation rows of the agent version operations.
// Descriptor tables of an agent's configuration history.

#include "api/agentversions/model.h"

#include "api/shared/agents.h"
#include "api/shared/sdkerrors.h"
#include "api/shared/tables.h"
#include "api/shared/tools.h"

namespace vorn::sdk::components {

using namespace std::literals;

// Describes the agent version records and operations as constant data: first the JSON records,
// then the requests, responses and operation rows built on them. A field row joins a field name, a
// type descriptor and a tag that says where the value travels: a JSON member, a path segment, a
// query parameter or a header. An operation row then ties a method and path to its request and
// response descriptors. AgentVersionObject may be used here before its definition because the
// header declares it and a constant table can hold its address.
constexpr FieldDesc kAgentVersionFields[] = {
    {"Object"sv, AgentVersionObject, R"(json:"object")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"AgentID"sv, kText, R"(json:"agent_id")"sv},
    {"Version"sv, kInt64, R"(json:"version")"sv},
    {"IsCurrent"sv, kBool, R"(json:"is_current")"sv},
    {"RestoredFromVersion"sv, Ptr(kInt64), R"(json:"restored_from_version")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description")"sv},
    {"Model"sv, kText, R"(json:"model")"sv},
    {"Instructions"sv, Ptr(kText), R"(json:"instructions")"sv},
    {"Tools"sv, ListOf(ToolDefinitionUnion), R"(json:"tools")"sv},
    {"ToolChoice"sv, kAny, R"(json:"tool_choice")"sv},
    {"ParallelToolCalls"sv, kBool, R"(json:"parallel_tool_calls")"sv},
    {"MaxToolCalls"sv, Ptr(kInt64), R"(json:"max_tool_calls")"sv},
    {"Text"sv, Ptr(AgentTextConfiguration), R"(json:"text")"sv},
    {"Reasoning"sv, Ptr(AgentReasoningConfiguration), R"(json:"reasoning")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata")"sv},
    {"CreatedAt"sv, kDateTimeType, R"(json:"created_at")"sv},
};

// The object member has a single allowed value, which tells a version from a page of versions,
// whose value is "list".
VORN_CLOSED_ENUM(AgentVersionObject, "agent.version"sv);
VORN_RECORD(AgentVersion);
// The header does not declare this descriptor, so it has to come before the field table that
// refers to it.
VORN_CLOSED_ENUM(AgentVersionListObject, "list"sv);

// FirstID and LastID are Ptr so that they can be absent, as on an empty page, which has no ids to
// give. Data reuses the AgentVersion descriptor for its elements, so a field added to a version
// also appears in list results.
constexpr FieldDesc kAgentVersionListFields[] = {
    {"Object"sv, AgentVersionListObject, R"(json:"object")"sv},
    {"Data"sv, ListOf(AgentVersion), R"(json:"data")"sv},
    {"FirstID"sv, Ptr(kText), R"(json:"first_id")"sv},
    {"LastID"sv, Ptr(kText), R"(json:"last_id")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
};
VORN_RECORD_WITHOUT_JSON(AgentVersionList);
}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

// The name in a pathParam tag must equal a placeholder in the operation's PathTemplate. With
// agent_id a1 and version 3, the get path becomes /api/v1/agents/a1/versions/3. XOnBehalfOf is a
// Ptr, so the header can be left out.
constexpr FieldDesc kAgentVersionRequestFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"Version"sv, kInt64, R"(pathParam:"style=simple,explode=false,name=version")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
};

VORN_CLOSED_ENUM(ListAgentVersionsOrder, "asc"sv, "desc"sv);

// Limit and Order are Ptr, which keeps an unset value apart from a zero or empty one; the default
// tags give 20 and "desc" for the unset case. Form style writes them as limit=5&order=asc. There
// is no cursor field, so a request chooses only the size and direction of its page.
constexpr FieldDesc kListAgentVersionsRequestFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(ListAgentVersionsOrder), R"(default:"desc" queryParam:"style=form,explode=true,name=order")"sv},
};

VORN_RECORD(ListAgentVersionsRequest);
// Get and rollback call utils::Record directly because they share one field table but need
// distinct record names. A field added to that table reaches both requests.
constinit const TypeDesc GetAgentVersionRequest =
    utils::Record(kPkg, "GetAgentVersionRequest"sv, kAgentVersionRequestFields, 0);
constinit const TypeDesc RollbackAgentVersionRequest =
    utils::Record(kPkg, "RollbackAgentVersionRequest"sv, kAgentVersionRequestFields, 0);

// The quoted name is the response's result field, and the JSONAnswer argument in the matching
// operation row must spell it the same way.
VORN_BODY_RESPONSE(ListAgentVersionsResponse, "AgentVersionList", components::AgentVersionList);
VORN_BODY_RESPONSE(GetAgentVersionResponse, "AgentVersion", components::AgentVersion);
// Rollback answers with the agent itself, not with an AgentVersion, so its result has a different
// shape from that of get.
VORN_BODY_RESPONSE(RollbackAgentVersionResponse, "Agent", components::Agent);

// The path has only {agent_id}; limit and order go in the query string. Statuses 401 and 404 are
// tied to the shared error envelope.
constinit const OperationDesc kListAgentVersions{.OperationID = "listAgentVersions"sv,
                                                 .HTTPMethod = "GET"sv,
                                                 .PathTemplate = "/api/v1/agents/{agent_id}/versions"sv,
                                                 .RequestType = &ListAgentVersionsRequest,
                                                 .ResponseType = &ListAgentVersionsResponse,
                                                 .Success = utils::JSONAnswer<"AgentVersionList">,
                                                 .Errors = utils::Errors<&sdkerrors::ErrorEnvelope, 401, 404>};
constinit const OperationDesc kGetAgentVersion{.OperationID = "getAgentVersion"sv,
                                               .HTTPMethod = "GET"sv,
                                               .PathTemplate = "/api/v1/agents/{agent_id}/versions/{version}"sv,
                                               .RequestType = &GetAgentVersionRequest,
                                               .ResponseType = &GetAgentVersionResponse,
                                               .Success = utils::JSONAnswer<"AgentVersion">,
                                               .Errors = utils::Errors<&sdkerrors::ErrorEnvelope, 401, 404>};
// The POST has no body: the version to restore is named in the path alone, so both path fields are
// needed to form the address.
constinit const OperationDesc kRollbackAgentVersion{
    .OperationID = "rollbackAgentVersion"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/agents/{agent_id}/versions/{version}/rollback"sv,
    .RequestType = &RollbackAgentVersionRequest,
    .ResponseType = &RollbackAgentVersionResponse,
    .Success = utils::JSONAnswer<"Agent">,
    .Errors = utils::Errors<&sdkerrors::ErrorEnvelope, 401, 404>};
}  // namespace vorn::sdk::operations
