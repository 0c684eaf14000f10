// Descriptor tables and operation rows of the agent-run operations.
#include "api/agentruns/model.h"

#include "api/shared/agentruns.h"
#include "api/shared/sdkerrors.h"
#include "api/shared/tables.h"

namespace vorn::sdk::operations {

using namespace std::literals;

constexpr FieldDesc kCreateAgentRunRequestFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
    {"Body"sv, components::CreateAgentRunRequest, R"(request:"mediaType=application/json")"sv},
};
constexpr FieldDesc kAgentRunsRunIDRequestFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"RunID"sv, kText, R"(pathParam:"style=simple,explode=false,name=run_id")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
};
constexpr FieldDesc kWakeAgentRunRequestFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"RunID"sv, kText, R"(pathParam:"style=simple,explode=false,name=run_id")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
    {"Body"sv, components::WakeAgentRunRequest, R"(request:"mediaType=application/json")"sv},
};
constexpr FieldDesc kDecideAgentRunMcpApprovalRequestFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"RunID"sv, kText, R"(pathParam:"style=simple,explode=false,name=run_id")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
    {"Body"sv, components::DecideAgentRunMcpApprovalRequest, R"(request:"mediaType=application/json")"sv},
};

constexpr FieldDesc kStreamAgentRunEventsResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"Res"sv, Ptr(kText), ""sv},
};

VORN_CLOSED_ENUM(ListAgentRunsOrder, "asc"sv, "desc"sv);

constexpr FieldDesc kListAgentRunsRequestFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(ListAgentRunsOrder), R"(default:"desc" queryParam:"style=form,explode=true,name=order")"sv},
};

VORN_RECORD(ListAgentRunsRequest);
VORN_RECORD_WITHOUT_JSON(CreateAgentRunRequest);
constinit const TypeDesc GetAgentRunRequest = utils::Record(kPkg, "GetAgentRunRequest"sv, kAgentRunsRunIDRequestFields, 0);
constinit const TypeDesc StreamAgentRunEventsRequest =
    utils::Record(kPkg, "StreamAgentRunEventsRequest"sv, kAgentRunsRunIDRequestFields, 0);
VORN_RECORD_WITHOUT_JSON(WakeAgentRunRequest);
VORN_RECORD_WITHOUT_JSON(DecideAgentRunMcpApprovalRequest);

VORN_BODY_RESPONSE(ListAgentRunsResponse, "AgentRunList", components::AgentRunList);
VORN_BODY_RESPONSE(CreateAgentRunResponse, "AgentRun", components::AgentRun);
VORN_BODY_RESPONSE(GetAgentRunResponse, "AgentRun", components::AgentRun);
// The event stream is read whole into text; the record has no JSON form of its own.
VORN_RECORD_WITHOUT_JSON(StreamAgentRunEventsResponse);
VORN_BODY_RESPONSE(WakeAgentRunResponse, "AgentRunWake", components::AgentRunWake);
constinit const TypeDesc DecideAgentRunMcpApprovalResponse =
    utils::BodyResponse<"AgentRunMcpApproval", components::AgentRunMcpApproval>(kPkg,
                                                                                "DecideAgentRunMcpApprovalResponse"sv);

constexpr ResponseContent kEventsContent[] = {{"text/event-stream"sv, ContentKind::Text, "Res"sv}};
constexpr SuccessStatus kEventsSuccess[] = {{200, kEventsContent}};

constexpr const TypeDesc* kAgentRunsEnvelope = &sdkerrors::ErrorEnvelope;

constinit const OperationDesc kListAgentRuns{.OperationID = "listAgentRuns"sv,
                                             .HTTPMethod = "GET"sv,
                                             .PathTemplate = "/api/v1/agents/{agent_id}/runs"sv,
                                             .RequestType = &ListAgentRunsRequest,
                                             .ResponseType = &ListAgentRunsResponse,
                                             .Success = utils::JSONAnswer<"AgentRunList">,
                                             .Errors = utils::Errors<kAgentRunsEnvelope, 401, 404>};
constinit const OperationDesc kCreateAgentRun{.OperationID = "createAgentRun"sv,
                                              .HTTPMethod = "POST"sv,
                                              .PathTemplate = "/api/v1/agents/{agent_id}/runs"sv,
                                              .RequestType = &CreateAgentRunRequest,
                                              .Body = &utils::kJSONBodyField,
                                              .ResponseType = &CreateAgentRunResponse,
                                              .Success = utils::JSONAnswer<"AgentRun", 201>,
                                              .Errors = utils::Errors<kAgentRunsEnvelope, 400, 401, 404, 502>};
constinit const OperationDesc kGetAgentRun{.OperationID = "getAgentRun"sv,
                                           .HTTPMethod = "GET"sv,
                                           .PathTemplate = "/api/v1/agents/{agent_id}/runs/{run_id}"sv,
                                           .RequestType = &GetAgentRunRequest,
                                           .ResponseType = &GetAgentRunResponse,
                                           .Success = utils::JSONAnswer<"AgentRun">,
                                           .Errors = utils::Errors<kAgentRunsEnvelope, 401, 404>};
// The whole stream is read before the call returns, within the call's time limit.
constinit const OperationDesc kStreamAgentRunEvents{.OperationID = "streamAgentRunEvents"sv,
                                                    .HTTPMethod = "GET"sv,
                                                    .PathTemplate = "/api/v1/agents/{agent_id}/runs/{run_id}/events"sv,
                                                    .RequestType = &StreamAgentRunEventsRequest,
                                                    .Accept = "text/event-stream"sv,
                                                    .ResponseType = &StreamAgentRunEventsResponse,
                                                    .Success = kEventsSuccess,
                                                    .Errors = utils::Errors<kAgentRunsEnvelope, 401, 404, 409, 502>};
constinit const OperationDesc kWakeAgentRun{.OperationID = "wakeAgentRun"sv,
                                            .HTTPMethod = "POST"sv,
                                            .PathTemplate = "/api/v1/agents/{agent_id}/runs/{run_id}/wake"sv,
                                            .RequestType = &WakeAgentRunRequest,
                                            .Body = &utils::kJSONBodyField,
                                            .ResponseType = &WakeAgentRunResponse,
                                            .Success = utils::JSONAnswer<"AgentRunWake">,
                                            .Errors = utils::Errors<kAgentRunsEnvelope, 400, 401, 404, 409, 502>};
constinit const OperationDesc kDecideAgentRunMcpApproval{
    .OperationID = "decideAgentRunMcpApproval"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/agents/{agent_id}/runs/{run_id}/mcp-approvals"sv,
    .RequestType = &DecideAgentRunMcpApprovalRequest,
    .Body = &utils::kJSONBodyField,
    .ResponseType = &DecideAgentRunMcpApprovalResponse,
    .Success = utils::JSONAnswer<"AgentRunMcpApproval", 201>,
    .Errors = utils::Errors<kAgentRunsEnvelope, 400, 401, 404, 409, 502>};
}  // namespace vorn::sdk::operations
