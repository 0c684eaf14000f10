// Descriptor tables and operation rows of the agent connector operations.
#include "api/agentconnectors/operations.h"


#include "api/agentconnectors/records.h"
#include "api/shared/sdkerrors.h"

namespace vorn::sdk::operations {

using namespace std::literals;
using utils::Ptr;
using utils::ListOf;
using utils::MapOf;
using utils::kText;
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

constexpr FieldDesc kListAgentConnectorsRequestFields[] = {
    {"ID"sv, kText, R"(pathParam:"style=simple,explode=false,name=id")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(ListAgentConnectorsOrder), R"(default:"desc" queryParam:"style=form,explode=true,name=order")"sv},
};
constexpr FieldDesc kCreateAgentConnectorRequestFields[] = {
    {"ID"sv, kText, R"(pathParam:"style=simple,explode=false,name=id")"sv},
    {"Body"sv, components::CreateAgentConnectorRequest, R"(request:"mediaType=application/json")"sv},
};
constexpr FieldDesc kSetupWhatsAppAppWebhookRequestFields[] = {
    {"ID"sv, kText, R"(pathParam:"style=simple,explode=false,name=id")"sv},
    {"Body"sv, components::WhatsAppWebhookSetupRequest, R"(request:"mediaType=application/json")"sv},
};
constexpr FieldDesc kConnectorRequestFields[] = {
    {"ID"sv, kText, R"(pathParam:"style=simple,explode=false,name=id")"sv},
    {"ConnectorID"sv, kText, R"(pathParam:"style=simple,explode=false,name=connectorId")"sv},
};

constexpr FieldDesc kListAgentConnectorsResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"AgentConnectorList"sv, Ptr(components::AgentConnectorList), ""sv},
};
constexpr FieldDesc kAgentConnectorResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"AgentConnector"sv, Ptr(components::AgentConnector), ""sv},
};
constexpr FieldDesc kSetupWhatsAppAppWebhookResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"WhatsAppWebhookSetup"sv, Ptr(components::WhatsAppWebhookSetup), ""sv},
    {"Headers"sv, MapOf(ListOf(kText)), R"(json:"-")"sv},
};
constexpr FieldDesc kDeleteAgentConnectorResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"AgentConnectorDeleted"sv, Ptr(components::AgentConnectorDeleted), ""sv},
};

}  // namespace

constinit const TypeDesc ListAgentConnectorsOrder =
    utils::TextEnum(kPkg, "ListAgentConnectorsOrder"sv, kOrderValues, false);

constinit const TypeDesc ListAgentConnectorsRequest =
    utils::Record(kPkg, "ListAgentConnectorsRequest"sv, kListAgentConnectorsRequestFields);
constinit const TypeDesc CreateAgentConnectorRequest =
    utils::Record(kPkg, "CreateAgentConnectorRequest"sv, kCreateAgentConnectorRequestFields, 0);
constinit const TypeDesc SetupWhatsAppAppWebhookRequest =
    utils::Record(kPkg, "SetupWhatsAppAppWebhookRequest"sv, kSetupWhatsAppAppWebhookRequestFields, 0);
constinit const TypeDesc GetAgentConnectorRequest =
    utils::Record(kPkg, "GetAgentConnectorRequest"sv, kConnectorRequestFields, 0);
constinit const TypeDesc DeleteAgentConnectorRequest =
    utils::Record(kPkg, "DeleteAgentConnectorRequest"sv, kConnectorRequestFields, 0);
constinit const TypeDesc ActivateAgentConnectorRequest =
    utils::Record(kPkg, "ActivateAgentConnectorRequest"sv, kConnectorRequestFields, 0);

constinit const TypeDesc ListAgentConnectorsResponse =
    utils::Record(kPkg, "ListAgentConnectorsResponse"sv, kListAgentConnectorsResponseFields);
constinit const TypeDesc CreateAgentConnectorResponse =
    utils::Record(kPkg, "CreateAgentConnectorResponse"sv, kAgentConnectorResponseFields);
constinit const TypeDesc SetupWhatsAppAppWebhookResponse =
    utils::Record(kPkg, "SetupWhatsAppAppWebhookResponse"sv, kSetupWhatsAppAppWebhookResponseFields);
constinit const TypeDesc GetAgentConnectorResponse =
    utils::Record(kPkg, "GetAgentConnectorResponse"sv, kAgentConnectorResponseFields);
constinit const TypeDesc DeleteAgentConnectorResponse =
    utils::Record(kPkg, "DeleteAgentConnectorResponse"sv, kDeleteAgentConnectorResponseFields);
constinit const TypeDesc ActivateAgentConnectorResponse =
    utils::Record(kPkg, "ActivateAgentConnectorResponse"sv, kAgentConnectorResponseFields);

namespace {

constexpr std::string_view kService = "AgentConnectors"sv;
constexpr std::string_view kAccept = utils::kJSONAccept;
constexpr auto& kOptions = utils::kDefaultOptions;
constexpr auto& kSecurity = utils::kBearerAuth;
constexpr const BodyDesc& kJSONBody = utils::kJSONBodyField;

constexpr ResponseContent kListContent[] = {{"application/json"sv, ContentKind::JSON, "AgentConnectorList"sv}};
constexpr ResponseContent kConnectorContent[] = {{"application/json"sv, ContentKind::JSON, "AgentConnector"sv}};
constexpr ResponseContent kSetupContent[] = {{"application/json"sv, ContentKind::JSON, "WhatsAppWebhookSetup"sv}};
constexpr ResponseContent kDeletedContent[] = {{"application/json"sv, ContentKind::JSON, "AgentConnectorDeleted"sv}};
constexpr SuccessStatus kListSuccess[] = {{200, kListContent}};
constexpr SuccessStatus kCreateSuccess[] = {{201, kConnectorContent}};
constexpr SuccessStatus kSetupSuccess[] = {{200, kSetupContent, true}};
constexpr SuccessStatus kConnectorSuccess[] = {{200, kConnectorContent}};
constexpr SuccessStatus kDeleteSuccess[] = {{200, kDeletedContent}};

constexpr const TypeDesc* kEnvelope = &sdkerrors::ErrorEnvelope;
constexpr ErrorStatus kReadErrors[] = {{401, kEnvelope}, {403, kEnvelope}, {404, kEnvelope}};
constexpr ErrorStatus kCreateErrors[] = {{400, kEnvelope}, {401, kEnvelope}, {403, kEnvelope}, {404, kEnvelope},
                                         {409, kEnvelope}, {502, kEnvelope}, {503, kEnvelope}};
constexpr ErrorStatus kSetupErrors[] = {
    {400, kEnvelope}, {401, kEnvelope}, {403, kEnvelope}, {404, kEnvelope}, {503, kEnvelope}};
constexpr ErrorStatus kDeleteErrors[] = {{401, kEnvelope}, {403, kEnvelope}, {404, kEnvelope}, {502, kEnvelope}};
constexpr ErrorStatus kActivateErrors[] = {{401, kEnvelope}, {403, kEnvelope}, {404, kEnvelope},
                                           {409, kEnvelope}, {502, kEnvelope}, {503, kEnvelope}};

}  // namespace

constinit const OperationDesc kListAgentConnectors{.Service = kService,
                                                   .Method = "ListAgentConnectors"sv,
                                                   .OperationID = "listAgentConnectors"sv,
                                                   .HTTPMethod = "GET"sv,
                                                   .PathTemplate = "/api/v1/agents/{id}/connectors"sv,
                                                   .RequestType = &ListAgentConnectorsRequest,
                                                   .Accept = kAccept,
                                                   .SupportedOptions = kOptions,
                                                   .SecuritySchemes = kSecurity,
                                                   .ResponseType = &ListAgentConnectorsResponse,
                                                   .Success = kListSuccess,
                                                   .Errors = kReadErrors};
constinit const OperationDesc kCreateAgentConnector{.Service = kService,
                                                    .Method = "CreateAgentConnector"sv,
                                                    .OperationID = "createAgentConnector"sv,
                                                    .HTTPMethod = "POST"sv,
                                                    .PathTemplate = "/api/v1/agents/{id}/connectors"sv,
                                                    .RequestType = &CreateAgentConnectorRequest,
                                                    .Body = &kJSONBody,
                                                    .Accept = kAccept,
                                                    .SupportedOptions = kOptions,
                                                    .SecuritySchemes = kSecurity,
                                                    .ResponseType = &CreateAgentConnectorResponse,
                                                    .Success = kCreateSuccess,
                                                    .Errors = kCreateErrors};
constinit const OperationDesc kSetupWhatsAppAppWebhook{
    .Service = kService,
    .Method = "SetupWhatsAppAppWebhook"sv,
    .OperationID = "setupWhatsAppAppWebhook"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/agents/{id}/connectors/whatsapp/setup"sv,
    .RequestType = &SetupWhatsAppAppWebhookRequest,
    .Body = &kJSONBody,
    .Accept = kAccept,
    .SupportedOptions = kOptions,
    .SecuritySchemes = kSecurity,
    .ResponseType = &SetupWhatsAppAppWebhookResponse,
    .Success = kSetupSuccess,
    .Errors = kSetupErrors};
constinit const OperationDesc kGetAgentConnector{.Service = kService,
                                                 .Method = "GetAgentConnector"sv,
                                                 .OperationID = "getAgentConnector"sv,
                                                 .HTTPMethod = "GET"sv,
                                                 .PathTemplate = "/api/v1/agents/{id}/connectors/{connectorId}"sv,
                                                 .RequestType = &GetAgentConnectorRequest,
                                                 .Accept = kAccept,
                                                 .SupportedOptions = kOptions,
                                                 .SecuritySchemes = kSecurity,
                                                 .ResponseType = &GetAgentConnectorResponse,
                                                 .Success = kConnectorSuccess,
                                                 .Errors = kReadErrors};
constinit const OperationDesc kDeleteAgentConnector{.Service = kService,
                                                    .Method = "DeleteAgentConnector"sv,
                                                    .OperationID = "deleteAgentConnector"sv,
                                                    .HTTPMethod = "DELETE"sv,
                                                    .PathTemplate = "/api/v1/agents/{id}/connectors/{connectorId}"sv,
                                                    .RequestType = &DeleteAgentConnectorRequest,
                                                    .Accept = kAccept,
                                                    .SupportedOptions = kOptions,
                                                    .SecuritySchemes = kSecurity,
                                                    .ResponseType = &DeleteAgentConnectorResponse,
                                                    .Success = kDeleteSuccess,
                                                    .Errors = kDeleteErrors};
constinit const OperationDesc kActivateAgentConnector{
    .Service = kService,
    .Method = "ActivateAgentConnector"sv,
    .OperationID = "activateAgentConnector"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/agents/{id}/connectors/{connectorId}/activate"sv,
    .RequestType = &ActivateAgentConnectorRequest,
    .Accept = kAccept,
    .SupportedOptions = kOptions,
    .SecuritySchemes = kSecurity,
    .ResponseType = &ActivateAgentConnectorResponse,
    .Success = kConnectorSuccess,
    .Errors = kActivateErrors};

namespace {
constexpr const OperationDesc* kAgentConnectorsOperations[] = {
    &kListAgentConnectors,
    &kCreateAgentConnector,
    &kSetupWhatsAppAppWebhook,
    &kGetAgentConnector,
    &kDeleteAgentConnector,
    &kActivateAgentConnector,
};
}  // namespace

constinit const utils::ServiceDesc kAgentConnectorsService{kService, kAgentConnectorsOperations};

}  // namespace vorn::sdk::operations
