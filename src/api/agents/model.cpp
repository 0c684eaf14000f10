// Descriptor tables and operation rows of the saved-agent operations.
#include "api/agents/model.h"

#include "api/shared/agents.h"
#include "api/shared/sdkerrors.h"
#include "api/shared/tables.h"

namespace vorn::sdk::operations {

using namespace std::literals;

constexpr FieldDesc kListAgentsRequestFields[] = {
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(ListAgentsOrder), R"(default:"desc" queryParam:"style=form,explode=true,name=order")"sv},
};
constexpr FieldDesc kCreateAgentRequestFields[] = {
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
    {"Body"sv, components::CreateAgentRequest, R"(request:"mediaType=application/json")"sv},
};
constexpr FieldDesc kAgentIDRequestFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
};
constexpr FieldDesc kUpdateAgentRequestFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
    {"Body"sv, components::UpdateAgentRequest, R"(request:"mediaType=application/json")"sv},
};

VORN_CLOSED_ENUM(ListAgentsOrder, "asc"sv, "desc"sv);
VORN_CLOSED_ENUM(DeleteAgentObject, "agent.deleted"sv);

constexpr FieldDesc kDeleteAgentResponseBodyFields[] = {
    {"Object"sv, DeleteAgentObject, R"(json:"object")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Deleted"sv, kBool, R"(json:"deleted")"sv},
};
VORN_RECORD(DeleteAgentResponseBody);

VORN_RECORD(ListAgentsRequest);
VORN_RECORD_WITHOUT_JSON(CreateAgentRequest);
constinit const TypeDesc GetAgentRequest = utils::Record(kPkg, "GetAgentRequest"sv, kAgentIDRequestFields, 0);
VORN_RECORD_WITHOUT_JSON(UpdateAgentRequest);
constinit const TypeDesc DeleteAgentRequest = utils::Record(kPkg, "DeleteAgentRequest"sv, kAgentIDRequestFields, 0);

VORN_BODY_RESPONSE(ListAgentsResponse, "AgentList", components::AgentList);
VORN_BODY_RESPONSE(CreateAgentResponse, "Agent", components::Agent);
VORN_BODY_RESPONSE(GetAgentResponse, "Agent", components::Agent);
VORN_BODY_RESPONSE(UpdateAgentResponse, "Agent", components::Agent);
VORN_BODY_RESPONSE(DeleteAgentResponse, "Object", DeleteAgentResponseBody);

constexpr const TypeDesc* kAgentsEnvelope = &sdkerrors::ErrorEnvelope;

constinit const OperationDesc kListAgents{.OperationID = "listAgents"sv,
                                          .HTTPMethod = "GET"sv,
                                          .PathTemplate = "/api/v1/agents"sv,
                                          .RequestType = &ListAgentsRequest,
                                          .ResponseType = &ListAgentsResponse,
                                          .Success = utils::JSONAnswer<"AgentList">,
                                          .Errors = utils::Errors<kAgentsEnvelope, 401>};
constinit const OperationDesc kCreateAgent{.OperationID = "createAgent"sv,
                                           .HTTPMethod = "POST"sv,
                                           .PathTemplate = "/api/v1/agents"sv,
                                           .RequestType = &CreateAgentRequest,
                                           .Body = &utils::kJSONBodyField,
                                           .ResponseType = &CreateAgentResponse,
                                           .Success = utils::JSONAnswer<"Agent", 201>,
                                           .Errors = utils::Errors<kAgentsEnvelope, 400, 401>};
constinit const OperationDesc kGetAgent{.OperationID = "getAgent"sv,
                                        .HTTPMethod = "GET"sv,
                                        .PathTemplate = "/api/v1/agents/{agent_id}"sv,
                                        .RequestType = &GetAgentRequest,
                                        .ResponseType = &GetAgentResponse,
                                        .Success = utils::JSONAnswer<"Agent">,
                                        .Errors = utils::Errors<kAgentsEnvelope, 401, 404>};
constinit const OperationDesc kUpdateAgent{.OperationID = "updateAgent"sv,
                                           .HTTPMethod = "POST"sv,
                                           .PathTemplate = "/api/v1/agents/{agent_id}"sv,
                                           .RequestType = &UpdateAgentRequest,
                                           .Body = &utils::kJSONBodyField,
                                           .ResponseType = &UpdateAgentResponse,
                                           .Success = utils::JSONAnswer<"Agent">,
                                           .Errors = utils::Errors<kAgentsEnvelope, 400, 401, 404>};
constinit const OperationDesc kDeleteAgent{.OperationID = "deleteAgent"sv,
                                           .HTTPMethod = "DELETE"sv,
                                           .PathTemplate = "/api/v1/agents/{agent_id}"sv,
                                           .RequestType = &DeleteAgentRequest,
                                           .ResponseType = &DeleteAgentResponse,
                                           .Success = utils::JSONAnswer<"Object">,
                                           .Errors = utils::Errors<kAgentsEnvelope, 401, 404, 409>};
}  // namespace vorn::sdk::operations
