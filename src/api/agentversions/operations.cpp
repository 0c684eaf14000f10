// Descriptor tables and operation rows of the agent version operations.
#include "api/agentversions/operations.h"
#include "api/shared/agents.h"

#include "api/agentversions/records.h"
#include "api/shared/sdkerrors.h"

namespace vorn::sdk::operations {

using namespace std::literals;
using utils::Ptr;
using utils::kText;
using utils::kInt64;
using utils::kAny;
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

constexpr FieldDesc kListAgentVersionsRequestFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(ListAgentVersionsOrder), R"(default:"desc" queryParam:"style=form,explode=true,name=order")"sv},
};
constexpr FieldDesc kAgentVersionRequestFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"Version"sv, kInt64, R"(pathParam:"style=simple,explode=false,name=version")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
};

constexpr FieldDesc kListAgentVersionsResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"AgentVersionList"sv, Ptr(components::AgentVersionList), ""sv},
};
constexpr FieldDesc kGetAgentVersionResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"AgentVersion"sv, Ptr(components::AgentVersion), ""sv},
};
constexpr FieldDesc kRollbackAgentVersionResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"Agent"sv, Ptr(components::Agent), ""sv},
};

}  // namespace

constinit const TypeDesc ListAgentVersionsOrder =
    utils::TextEnum(kPkg, "ListAgentVersionsOrder"sv, kOrderValues, false);

constinit const TypeDesc ListAgentVersionsRequest =
    utils::Record(kPkg, "ListAgentVersionsRequest"sv, kListAgentVersionsRequestFields);
constinit const TypeDesc GetAgentVersionRequest =
    utils::Record(kPkg, "GetAgentVersionRequest"sv, kAgentVersionRequestFields, 0);
constinit const TypeDesc RollbackAgentVersionRequest =
    utils::Record(kPkg, "RollbackAgentVersionRequest"sv, kAgentVersionRequestFields, 0);

constinit const TypeDesc ListAgentVersionsResponse =
    utils::Record(kPkg, "ListAgentVersionsResponse"sv, kListAgentVersionsResponseFields);
constinit const TypeDesc GetAgentVersionResponse =
    utils::Record(kPkg, "GetAgentVersionResponse"sv, kGetAgentVersionResponseFields);
constinit const TypeDesc RollbackAgentVersionResponse =
    utils::Record(kPkg, "RollbackAgentVersionResponse"sv, kRollbackAgentVersionResponseFields);

namespace {

constexpr std::string_view kService = "AgentVersions"sv;
constexpr std::string_view kAccept = utils::kJSONAccept;
constexpr auto& kOptions = utils::kDefaultOptions;
constexpr auto& kSecurity = utils::kBearerAuth;

constexpr ResponseContent kListContent[] = {{"application/json"sv, ContentKind::JSON, "AgentVersionList"sv}};
constexpr ResponseContent kVersionContent[] = {{"application/json"sv, ContentKind::JSON, "AgentVersion"sv}};
constexpr ResponseContent kAgentContent[] = {{"application/json"sv, ContentKind::JSON, "Agent"sv}};
constexpr SuccessStatus kListSuccess[] = {{200, kListContent}};
constexpr SuccessStatus kVersionSuccess[] = {{200, kVersionContent}};
constexpr SuccessStatus kAgentSuccess[] = {{200, kAgentContent}};

constexpr ErrorStatus kErrors[] = {{401, &sdkerrors::ErrorEnvelope}, {404, &sdkerrors::ErrorEnvelope}};

}  // namespace

constinit const OperationDesc kListAgentVersions{.Service = kService,
                                                 .Method = "ListAgentVersions"sv,
                                                 .OperationID = "listAgentVersions"sv,
                                                 .HTTPMethod = "GET"sv,
                                                 .PathTemplate = "/api/v1/agents/{agent_id}/versions"sv,
                                                 .RequestType = &ListAgentVersionsRequest,
                                                 .Accept = kAccept,
                                                 .SupportedOptions = kOptions,
                                                 .SecuritySchemes = kSecurity,
                                                 .ResponseType = &ListAgentVersionsResponse,
                                                 .Success = kListSuccess,
                                                 .Errors = kErrors};
constinit const OperationDesc kGetAgentVersion{.Service = kService,
                                               .Method = "GetAgentVersion"sv,
                                               .OperationID = "getAgentVersion"sv,
                                               .HTTPMethod = "GET"sv,
                                               .PathTemplate = "/api/v1/agents/{agent_id}/versions/{version}"sv,
                                               .RequestType = &GetAgentVersionRequest,
                                               .Accept = kAccept,
                                               .SupportedOptions = kOptions,
                                               .SecuritySchemes = kSecurity,
                                               .ResponseType = &GetAgentVersionResponse,
                                               .Success = kVersionSuccess,
                                               .Errors = kErrors};
constinit const OperationDesc kRollbackAgentVersion{
    .Service = kService,
    .Method = "RollbackAgentVersion"sv,
    .OperationID = "rollbackAgentVersion"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/agents/{agent_id}/versions/{version}/rollback"sv,
    .RequestType = &RollbackAgentVersionRequest,
    .Accept = kAccept,
    .SupportedOptions = kOptions,
    .SecuritySchemes = kSecurity,
    .ResponseType = &RollbackAgentVersionResponse,
    .Success = kAgentSuccess,
    .Errors = kErrors};

namespace {
constexpr const OperationDesc* kAgentVersionsOperations[] = {
    &kListAgentVersions,
    &kGetAgentVersion,
    &kRollbackAgentVersion,
};
}  // namespace

constinit const utils::ServiceDesc kAgentVersionsService{kService, kAgentVersionsOperations};

}  // namespace vorn::sdk::operations
