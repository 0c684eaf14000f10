// Descriptor tables and operation rows of the saved-agent operations.
#include "api/agents/operations.h"


#include "api/shared/agents.h"
#include "api/shared/sdkerrors.h"

namespace vorn::sdk::operations {

using namespace std::literals;
using utils::Ptr;
using utils::kText;
using utils::kBool;
using utils::kInt64;
using utils::kAny;
using utils::BodyDesc;
using utils::ContentKind;
using utils::ErrorStatus;
using utils::FieldDesc;
using utils::OperationDesc;
using utils::ResponseContent;
using utils::SuccessStatus;
using utils::TypeDesc;

namespace {

constexpr std::string_view kPkg = "operations"sv;

constexpr std::string_view kOrderValues[] = {"asc"sv, "desc"sv};
constexpr std::string_view kDeleteAgentObjectValues[] = {"agent.deleted"sv};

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

constexpr FieldDesc kDeleteAgentResponseBodyFields[] = {
    {"Object"sv, DeleteAgentObject, R"(json:"object")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Deleted"sv, kBool, R"(json:"deleted")"sv},
};

constexpr FieldDesc kListAgentsResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"AgentList"sv, Ptr(components::AgentList), ""sv},
};
constexpr FieldDesc kAgentResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"Agent"sv, Ptr(components::Agent), ""sv},
};
constexpr FieldDesc kDeleteAgentResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"Object"sv, Ptr(DeleteAgentResponseBody), ""sv},
};

}  // namespace

constinit const TypeDesc ListAgentsOrder = utils::TextEnum(kPkg, "ListAgentsOrder"sv, kOrderValues, false);
constinit const TypeDesc DeleteAgentObject =
    utils::TextEnum(kPkg, "DeleteAgentObject"sv, kDeleteAgentObjectValues, false);
constinit const TypeDesc DeleteAgentResponseBody =
    utils::Record(kPkg, "DeleteAgentResponseBody"sv, kDeleteAgentResponseBodyFields);

constinit const TypeDesc ListAgentsRequest = utils::Record(kPkg, "ListAgentsRequest"sv, kListAgentsRequestFields);
constinit const TypeDesc CreateAgentRequest = utils::Record(kPkg, "CreateAgentRequest"sv, kCreateAgentRequestFields, 0);
constinit const TypeDesc GetAgentRequest = utils::Record(kPkg, "GetAgentRequest"sv, kAgentIDRequestFields, 0);
constinit const TypeDesc UpdateAgentRequest = utils::Record(kPkg, "UpdateAgentRequest"sv, kUpdateAgentRequestFields, 0);
constinit const TypeDesc DeleteAgentRequest = utils::Record(kPkg, "DeleteAgentRequest"sv, kAgentIDRequestFields, 0);

constinit const TypeDesc ListAgentsResponse = utils::Record(kPkg, "ListAgentsResponse"sv, kListAgentsResponseFields);
constinit const TypeDesc CreateAgentResponse = utils::Record(kPkg, "CreateAgentResponse"sv, kAgentResponseFields);
constinit const TypeDesc GetAgentResponse = utils::Record(kPkg, "GetAgentResponse"sv, kAgentResponseFields);
constinit const TypeDesc UpdateAgentResponse = utils::Record(kPkg, "UpdateAgentResponse"sv, kAgentResponseFields);
constinit const TypeDesc DeleteAgentResponse = utils::Record(kPkg, "DeleteAgentResponse"sv, kDeleteAgentResponseFields);

namespace {

constexpr std::string_view kService = "Agents"sv;
constexpr std::string_view kAccept = utils::kJSONAccept;
constexpr auto& kOptions = utils::kDefaultOptions;
constexpr auto& kSecurity = utils::kBearerAuth;
constexpr const BodyDesc& kJSONBody = utils::kJSONBodyField;

constexpr ResponseContent kAgentListContent[] = {{"application/json"sv, ContentKind::JSON, "AgentList"sv}};
constexpr ResponseContent kAgentContent[] = {{"application/json"sv, ContentKind::JSON, "Agent"sv}};
constexpr ResponseContent kObjectContent[] = {{"application/json"sv, ContentKind::JSON, "Object"sv}};
constexpr SuccessStatus kListSuccess[] = {{200, kAgentListContent}};
constexpr SuccessStatus kCreateSuccess[] = {{201, kAgentContent}};
constexpr SuccessStatus kAgentSuccess[] = {{200, kAgentContent}};
constexpr SuccessStatus kDeleteSuccess[] = {{200, kObjectContent}};

constexpr const TypeDesc* kEnvelope = &sdkerrors::ErrorEnvelope;
constexpr ErrorStatus kListErrors[] = {{401, kEnvelope}};
constexpr ErrorStatus kCreateErrors[] = {{400, kEnvelope}, {401, kEnvelope}};
constexpr ErrorStatus kGetErrors[] = {{401, kEnvelope}, {404, kEnvelope}};
constexpr ErrorStatus kUpdateErrors[] = {{400, kEnvelope}, {401, kEnvelope}, {404, kEnvelope}};
constexpr ErrorStatus kDeleteErrors[] = {{401, kEnvelope}, {404, kEnvelope}, {409, kEnvelope}};

}  // namespace

constinit const OperationDesc kListAgents{.Service = kService,
                                          .Method = "ListAgents"sv,
                                          .OperationID = "listAgents"sv,
                                          .HTTPMethod = "GET"sv,
                                          .PathTemplate = "/api/v1/agents"sv,
                                          .RequestType = &ListAgentsRequest,
                                          .Accept = kAccept,
                                          .SupportedOptions = kOptions,
                                          .SecuritySchemes = kSecurity,
                                          .ResponseType = &ListAgentsResponse,
                                          .Success = kListSuccess,
                                          .Errors = kListErrors};
constinit const OperationDesc kCreateAgent{.Service = kService,
                                           .Method = "CreateAgent"sv,
                                           .OperationID = "createAgent"sv,
                                           .HTTPMethod = "POST"sv,
                                           .PathTemplate = "/api/v1/agents"sv,
                                           .RequestType = &CreateAgentRequest,
                                           .Body = &kJSONBody,
                                           .Accept = kAccept,
                                           .SupportedOptions = kOptions,
                                           .SecuritySchemes = kSecurity,
                                           .ResponseType = &CreateAgentResponse,
                                           .Success = kCreateSuccess,
                                           .Errors = kCreateErrors};
constinit const OperationDesc kGetAgent{.Service = kService,
                                        .Method = "GetAgent"sv,
                                        .OperationID = "getAgent"sv,
                                        .HTTPMethod = "GET"sv,
                                        .PathTemplate = "/api/v1/agents/{agent_id}"sv,
                                        .RequestType = &GetAgentRequest,
                                        .Accept = kAccept,
                                        .SupportedOptions = kOptions,
                                        .SecuritySchemes = kSecurity,
                                        .ResponseType = &GetAgentResponse,
                                        .Success = kAgentSuccess,
                                        .Errors = kGetErrors};
constinit const OperationDesc kUpdateAgent{.Service = kService,
                                           .Method = "UpdateAgent"sv,
                                           .OperationID = "updateAgent"sv,
                                           .HTTPMethod = "POST"sv,
                                           .PathTemplate = "/api/v1/agents/{agent_id}"sv,
                                           .RequestType = &UpdateAgentRequest,
                                           .Body = &kJSONBody,
                                           .Accept = kAccept,
                                           .SupportedOptions = kOptions,
                                           .SecuritySchemes = kSecurity,
                                           .ResponseType = &UpdateAgentResponse,
                                           .Success = kAgentSuccess,
                                           .Errors = kUpdateErrors};
constinit const OperationDesc kDeleteAgent{.Service = kService,
                                           .Method = "DeleteAgent"sv,
                                           .OperationID = "deleteAgent"sv,
                                           .HTTPMethod = "DELETE"sv,
                                           .PathTemplate = "/api/v1/agents/{agent_id}"sv,
                                           .RequestType = &DeleteAgentRequest,
                                           .Accept = kAccept,
                                           .SupportedOptions = kOptions,
                                           .SecuritySchemes = kSecurity,
                                           .ResponseType = &DeleteAgentResponse,
                                           .Success = kDeleteSuccess,
                                           .Errors = kDeleteErrors};

namespace {
constexpr const OperationDesc* kAgentsOperations[] = {
    &kListAgents,
    &kCreateAgent,
    &kGetAgent,
    &kUpdateAgent,
    &kDeleteAgent,
};
}  // namespace

constinit const utils::ServiceDesc kAgentsService{kService, kAgentsOperations};

}  // namespace vorn::sdk::operations
