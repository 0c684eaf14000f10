// Descriptor tables and operation rows of the agent connector operations.
#include "api/agentconnectors/operations.h"

#include "api/agentconnectors/records.h"
#include "api/shared/sdkerrors.h"
#include "api/shared/tables.h"

namespace vorn::sdk::operations {

using namespace std::literals;

// Describes six HTTP calls on an agent's connectors as constant data, with no code that runs a
// call. Field tables feed the request and response records, each operation row points at one of
// each and adds method, path, success and error statuses, and the service at the end lists the
// rows. Tables refer to descriptors by address, so one may name a type that is defined elsewhere.
// The package name keeps these records apart from same-named types in "components".
constexpr std::string_view kPkg = "operations"sv;

// Limit and Order are pointers, so null means the caller gave no value, and the tags carry 20 and
// "desc" as defaults. With Limit 5 and Order "asc", the exploded form style gives
// limit=5&order=asc.
constexpr FieldDesc kListAgentConnectorsRequestFields[] = {
    {"ID"sv, kText, R"(pathParam:"style=simple,explode=false,name=id")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(ListAgentConnectorsOrder), R"(default:"desc" queryParam:"style=form,explode=true,name=order")"sv},
};
// The components qualifier on Body is needed: the bare name would mean the request record of this
// namespace, which wraps the body together with the path id.
constexpr FieldDesc kCreateAgentConnectorRequestFields[] = {
    {"ID"sv, kText, R"(pathParam:"style=simple,explode=false,name=id")"sv},
    {"Body"sv, components::CreateAgentConnectorRequest, R"(request:"mediaType=application/json")"sv},
};
constexpr FieldDesc kSetupWhatsAppAppWebhookRequestFields[] = {
    {"ID"sv, kText, R"(pathParam:"style=simple,explode=false,name=id")"sv},
    {"Body"sv, components::WhatsAppWebhookSetupRequest, R"(request:"mediaType=application/json")"sv},
};
// Shared by the get, delete and activate requests, so a field added here appears in all three. The
// tag's name, not the field's, has to match the placeholder: ConnectorID fills {connectorId}.
constexpr FieldDesc kConnectorRequestFields[] = {
    {"ID"sv, kText, R"(pathParam:"style=simple,explode=false,name=id")"sv},
    {"ConnectorID"sv, kText, R"(pathParam:"style=simple,explode=false,name=connectorId")"sv},
};

// The "-" tags keep HTTPMeta and Headers out of the JSON form. Headers maps a name to a list
// because an HTTP header can occur more than once.
constexpr FieldDesc kSetupWhatsAppAppWebhookResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"WhatsAppWebhookSetup"sv, Ptr(components::WhatsAppWebhookSetup), ""sv},
    {"Headers"sv, MapOf(ListOf(kText)), R"(json:"-")"sv},
};

VORN_CLOSED_ENUM(ListAgentConnectorsOrder, "asc"sv, "desc"sv);

VORN_RECORD(ListAgentConnectorsRequest);
VORN_RECORD_WITHOUT_JSON(CreateAgentConnectorRequest);
VORN_RECORD_WITHOUT_JSON(SetupWhatsAppAppWebhookRequest);
// The three connector requests stay separate types with their own names, though they share one
// field table and the same final argument.
constinit const TypeDesc GetAgentConnectorRequest =
    utils::Record(kPkg, "GetAgentConnectorRequest"sv, kConnectorRequestFields, 0);
constinit const TypeDesc DeleteAgentConnectorRequest =
    utils::Record(kPkg, "DeleteAgentConnectorRequest"sv, kConnectorRequestFields, 0);
constinit const TypeDesc ActivateAgentConnectorRequest =
    utils::Record(kPkg, "ActivateAgentConnectorRequest"sv, kConnectorRequestFields, 0);

VORN_BODY_RESPONSE(ListAgentConnectorsResponse, "AgentConnectorList", components::AgentConnectorList);
VORN_BODY_RESPONSE(CreateAgentConnectorResponse, "AgentConnector", components::AgentConnector);
VORN_RECORD(SetupWhatsAppAppWebhookResponse);
VORN_BODY_RESPONSE(GetAgentConnectorResponse, "AgentConnector", components::AgentConnector);
constinit const TypeDesc DeleteAgentConnectorResponse =
    utils::BodyResponse<"AgentConnectorDeleted", components::AgentConnectorDeleted>(kPkg,
                                                                                    "DeleteAgentConnectorResponse"sv);
VORN_BODY_RESPONSE(ActivateAgentConnectorResponse, "AgentConnector", components::AgentConnector);

constexpr std::string_view kService = "AgentConnectors"sv;

// The last string names the field of the response record that takes the decoded body, so it must
// stay equal to the field name in kSetupWhatsAppAppWebhookResponseFields.
constexpr ResponseContent kSetupContent[] = {{"application/json"sv, ContentKind::JSON, "WhatsAppWebhookSetup"sv}};
// Written out by hand, unlike the other rows' JSONAnswer; this is the response whose record also
// has Headers.
constexpr SuccessStatus kSetupSuccess[] = {{200, kSetupContent, true}};

// Being constexpr, the pointer can be passed as a template argument to utils::Errors, which ties
// each listed status to this one error type.
constexpr const TypeDesc* kEnvelope = &sdkerrors::ErrorEnvelope;

// Designated initialisers must follow the member order of OperationDesc, and a member left out,
// such as Body here, takes its default.
constinit const OperationDesc kListAgentConnectors{.Method = "ListAgentConnectors"sv,
                                                   .OperationID = "listAgentConnectors"sv,
                                                   .HTTPMethod = "GET"sv,
                                                   .PathTemplate = "/api/v1/agents/{id}/connectors"sv,
                                                   .RequestType = &ListAgentConnectorsRequest,
                                                   .ResponseType = &ListAgentConnectorsResponse,
                                                   .Success = utils::JSONAnswer<"AgentConnectorList">,
                                                   .Errors = utils::Errors<kEnvelope, 401, 403, 404>};
// Success is declared as 201 rather than 200. Of the six rows, only this one and the webhook setup
// have a Body, and only these two list 400.
constinit const OperationDesc kCreateAgentConnector{
    .Method = "CreateAgentConnector"sv,
    .OperationID = "createAgentConnector"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/agents/{id}/connectors"sv,
    .RequestType = &CreateAgentConnectorRequest,
    .Body = &utils::kJSONBodyField,
    .ResponseType = &CreateAgentConnectorResponse,
    .Success = utils::JSONAnswer<"AgentConnector", 201>,
    .Errors = utils::Errors<kEnvelope, 400, 401, 403, 404, 409, 502, 503>};
// The path ends in the fixed segments whatsapp/setup under the agent, so the request needs the
// agent id but no connector id.
constinit const OperationDesc kSetupWhatsAppAppWebhook{
    .Method = "SetupWhatsAppAppWebhook"sv,
    .OperationID = "setupWhatsAppAppWebhook"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/agents/{id}/connectors/whatsapp/setup"sv,
    .RequestType = &SetupWhatsAppAppWebhookRequest,
    .Body = &utils::kJSONBodyField,
    .ResponseType = &SetupWhatsAppAppWebhookResponse,
    .Success = kSetupSuccess,
    .Errors = utils::Errors<kEnvelope, 400, 401, 403, 404, 503>};
constinit const OperationDesc kGetAgentConnector{.Method = "GetAgentConnector"sv,
                                                 .OperationID = "getAgentConnector"sv,
                                                 .HTTPMethod = "GET"sv,
                                                 .PathTemplate = "/api/v1/agents/{id}/connectors/{connectorId}"sv,
                                                 .RequestType = &GetAgentConnectorRequest,
                                                 .ResponseType = &GetAgentConnectorResponse,
                                                 .Success = utils::JSONAnswer<"AgentConnector">,
                                                 .Errors = utils::Errors<kEnvelope, 401, 403, 404>};
constinit const OperationDesc kDeleteAgentConnector{.Method = "DeleteAgentConnector"sv,
                                                    .OperationID = "deleteAgentConnector"sv,
                                                    .HTTPMethod = "DELETE"sv,
                                                    .PathTemplate = "/api/v1/agents/{id}/connectors/{connectorId}"sv,
                                                    .RequestType = &DeleteAgentConnectorRequest,
                                                    .ResponseType = &DeleteAgentConnectorResponse,
                                                    .Success = utils::JSONAnswer<"AgentConnectorDeleted">,
                                                    .Errors = utils::Errors<kEnvelope, 401, 403, 404, 502>};
// A POST without a Body: the two path ids are the whole request. With ids a1 and c1 the path
// becomes /api/v1/agents/a1/connectors/c1/activate.
constinit const OperationDesc kActivateAgentConnector{
    .Method = "ActivateAgentConnector"sv,
    .OperationID = "activateAgentConnector"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/agents/{id}/connectors/{connectorId}/activate"sv,
    .RequestType = &ActivateAgentConnectorRequest,
    .ResponseType = &ActivateAgentConnectorResponse,
    .Success = utils::JSONAnswer<"AgentConnector">,
    .Errors = utils::Errors<kEnvelope, 401, 403, 404, 409, 502, 503>};

// A new operation row must be added here too, or the service does not list it. The order here is
// the order the service presents.
constexpr const OperationDesc* kAgentConnectorsOperations[] = {
    &kListAgentConnectors, &kCreateAgentConnector, &kSetupWhatsAppAppWebhook,
    &kGetAgentConnector,   &kDeleteAgentConnector, &kActivateAgentConnector,
};

constinit const utils::ServiceDesc kAgentConnectorsService{kService, kAgentConnectorsOperations};
}  // namespace vorn::sdk::operations
