// Descriptor tables and operation rows of the agent version operations.
#include "api/agentversions/operations.h"

#include "api/agentversions/records.h"
#include "api/shared/agents.h"
#include "api/shared/sdkerrors.h"
#include "api/shared/tables.h"

namespace vorn::sdk::operations {

using namespace std::literals;

// Defines the requests, responses and operation rows for listing, fetching and rolling back agent
// versions, and gathers the rows into one service descriptor. The field tables say where a value
// goes in the HTTP request, the records wrap those tables, and the operation rows point at the
// records. The order from tables to records to rows to service lets a later definition refer to an
// earlier one. The result types come from the components namespace and are only referred to here.
constexpr std::string_view kPkg = "operations"sv;
// The first two tags fill {agent_id} and {version} in the path templates below, so a renamed
// placeholder needs the same change here. Simple style puts the bare value in the path: version 7
// becomes /versions/7.
constexpr FieldDesc kAgentVersionRequestFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"Version"sv, kInt64, R"(pathParam:"style=simple,explode=false,name=version")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
};

VORN_CLOSED_ENUM(ListAgentVersionsOrder, "asc"sv, "desc"sv);

// The defaults in the tags are text even for the integer Limit, so 20 is written "20". The values
// of Order are limited to the two in the enum above, and its default has to be one of them.
constexpr FieldDesc kListAgentVersionsRequestFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(ListAgentVersionsOrder), R"(default:"desc" queryParam:"style=form,explode=true,name=order")"sv},
};

VORN_RECORD(ListAgentVersionsRequest);
// The record name is passed by hand here, since the shared field table serves two records and
// cannot supply it.
constinit const TypeDesc GetAgentVersionRequest =
    utils::Record(kPkg, "GetAgentVersionRequest"sv, kAgentVersionRequestFields, 0);
constinit const TypeDesc RollbackAgentVersionRequest =
    utils::Record(kPkg, "RollbackAgentVersionRequest"sv, kAgentVersionRequestFields, 0);

VORN_BODY_RESPONSE(ListAgentVersionsResponse, "AgentVersionList", components::AgentVersionList);
VORN_BODY_RESPONSE(GetAgentVersionResponse, "AgentVersion", components::AgentVersion);
// The result field is Agent, so a caller that wants the version record created by a rollback has
// to fetch it separately.
VORN_BODY_RESPONSE(RollbackAgentVersionResponse, "Agent", components::Agent);

constexpr std::string_view kService = "AgentVersions"sv;

// Method is the operation's name within the service, while OperationID is the same name with a
// lower-case first letter. Success names the result field that the JSON answer fills, so it has to
// match the response record above.
constinit const OperationDesc kListAgentVersions{.Method = "ListAgentVersions"sv,
                                                 .OperationID = "listAgentVersions"sv,
                                                 .HTTPMethod = "GET"sv,
                                                 .PathTemplate = "/api/v1/agents/{agent_id}/versions"sv,
                                                 .RequestType = &ListAgentVersionsRequest,
                                                 .ResponseType = &ListAgentVersionsResponse,
                                                 .Success = utils::JSONAnswer<"AgentVersionList">,
                                                 .Errors = utils::Errors<&sdkerrors::ErrorEnvelope, 401, 404>};
constinit const OperationDesc kGetAgentVersion{.Method = "GetAgentVersion"sv,
                                               .OperationID = "getAgentVersion"sv,
                                               .HTTPMethod = "GET"sv,
                                               .PathTemplate = "/api/v1/agents/{agent_id}/versions/{version}"sv,
                                               .RequestType = &GetAgentVersionRequest,
                                               .ResponseType = &GetAgentVersionResponse,
                                               .Success = utils::JSONAnswer<"AgentVersion">,
                                               .Errors = utils::Errors<&sdkerrors::ErrorEnvelope, 401, 404>};
// Rollback shares its path prefix with get and differs by the /rollback suffix and the POST
// method.
constinit const OperationDesc kRollbackAgentVersion{
    .Method = "RollbackAgentVersion"sv,
    .OperationID = "rollbackAgentVersion"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/agents/{agent_id}/versions/{version}/rollback"sv,
    .RequestType = &RollbackAgentVersionRequest,
    .ResponseType = &RollbackAgentVersionResponse,
    .Success = utils::JSONAnswer<"Agent">,
    .Errors = utils::Errors<&sdkerrors::ErrorEnvelope, 401, 404>};

// The service reaches its operations through this array only, so a new operation row has to be
// added here as well. The entries are addresses of objects with static storage, which stay valid
// for the whole run.
constexpr const OperationDesc* kAgentVersionsOperations[] = {
    &kListAgentVersions,
    &kGetAgentVersion,
    &kRollbackAgentVersion,
};

// The service name and the operation array are both constants, so constinit can hold the
// descriptor to compile-time setup.
constinit const utils::ServiceDesc kAgentVersionsService{kService, kAgentVersionsOperations};
}  // namespace vorn::sdk::operations
