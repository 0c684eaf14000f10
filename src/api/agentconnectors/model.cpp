// Descriptor tables and operation rows of the agent connector operations.
// Descriptor tables of agent connectors and their create and webhook-setup bodies.

#include "api/agentconnectors/model.h"

#include "api/shared/sdkerrors.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// The access modes of both the Telegram and the WhatsApp create body are built from this list, so
// a value added here is accepted in both.
constexpr std::string_view kAllowlistValues[] = {"allowlist"sv};

// An entry holds the field's name, its type and a tag with the JSON key. The types named here are
// defined further down, so they need a declaration ahead of these tables.
constexpr FieldDesc kAgentConnectorDeletedFields[] = {
    {"Object"sv, AgentConnectorDeletedObject, R"(json:"object")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Deleted"sv, kBool, R"(json:"deleted")"sv},
};

// `FirstID` and `LastID` are wrapped in `Ptr` because they may have no value, as opposed to
// `HasMore`, which is a plain flag.
constexpr FieldDesc kAgentConnectorListFields[] = {
    {"Object"sv, AgentConnectorListObject, R"(json:"object")"sv},
    {"Data"sv, ListOf(AgentConnector), R"(json:"data")"sv},
    {"FirstID"sv, Ptr(kText), R"(json:"first_id")"sv},
    {"LastID"sv, Ptr(kText), R"(json:"last_id")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
};

constexpr FieldDesc kTelegramCredentialsFields[] = {
    {"BotToken"sv, kText, R"(json:"bot_token")"sv},
};
// Telegram chat ids are numbers, negative for groups and possibly wider than 32 bits, hence signed
// 64-bit integers. WhatsApp's sender ids below are text.
constexpr FieldDesc kTelegramAccessFields[] = {
    {"Mode"sv, CreateTelegramAgentConnectorRequestMode, R"(json:"mode")"sv},
    {"ChatIds"sv, ListOf(kInt64), R"(json:"chat_ids")"sv},
};

constexpr FieldDesc kWhatsAppCredentialsFields[] = {
    {"AccessToken"sv, kText, R"(json:"access_token")"sv},
    {"AppSecret"sv, kText, R"(json:"app_secret")"sv},
};
// These ids are digits but are kept as text, so nothing is lost to number conversion. `AppID` uses
// the same JSON key as the webhook setup body.
constexpr FieldDesc kAccountFields[] = {
    {"AppID"sv, kText, R"(json:"app_id")"sv},
    {"WhatsappBusinessAccountID"sv, kText, R"(json:"whatsapp_business_account_id")"sv},
    {"PhoneNumberID"sv, kText, R"(json:"phone_number_id")"sv},
};
// User ids are digit strings without a leading plus sign, as the flag's help says. A number in the
// JSON would not match this text type.
constexpr FieldDesc kWhatsAppAccessFields[] = {
    {"Mode"sv, CreateWhatsAppAgentConnectorRequestMode, R"(json:"mode")"sv},
    {"UserIds"sv, ListOf(kText), R"(json:"user_ids")"sv},
};

// A member gives the variant's name, its discriminator value and its record. A body with
// "provider":"whatsapp" therefore belongs to the second one. The names and values are repeated in
// `kCreateBodyVariants` in commands.cpp.
constexpr UnionMemberDesc kCreateAgentConnectorRequestMembers[] = {
    {"CreateTelegramAgentConnectorRequest"sv, "telegram"sv, CreateTelegramAgentConnectorRequest},
    {"CreateWhatsAppAgentConnectorRequest"sv, "whatsapp"sv, CreateWhatsAppAgentConnectorRequest},
};

constexpr FieldDesc kWhatsAppWebhookSetupRequestFields[] = {
    {"AppID"sv, kText, R"(json:"app_id")"sv},
};
// The callback URL and verification token are what the user must save in Meta before connecting
// the first phone number.
constexpr FieldDesc kWhatsAppWebhookSetupFields[] = {
    {"Object"sv, WhatsAppWebhookSetupObject, R"(json:"object")"sv},
    {"AppID"sv, kText, R"(json:"app_id")"sv},
    {"CallbackURL"sv, kText, R"(json:"callback_url")"sv},
    {"VerifyToken"sv, kText, R"(json:"verify_token")"sv},
};

VORN_CLOSED_ENUM(AgentConnectorObject, "agent.connector"sv);
// The provider of a returned connector is an open enum, while the create bodies pin theirs with
// closed one-value enums. Closing this one would tie the reading of answers to the two names
// listed.
VORN_OPEN_ENUM(AgentConnectorProvider, "telegram"sv, "whatsapp"sv);

// This record is the answer to create, get and activate and the element type of the list, so a
// change reaches four operations. It reports `CredentialsConfigured` instead of the credentials
// themselves. `Config` and `LastError` are `kAny`, with no shape fixed here, and `Status` is plain
// text, not an enum.
constexpr FieldDesc kAgentConnectorFields[] = {
    {"Object"sv, AgentConnectorObject, R"(json:"object")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"AgentID"sv, kText, R"(json:"agent_id")"sv},
    {"Provider"sv, AgentConnectorProvider, R"(json:"provider")"sv},
    {"Name"sv, Ptr(kText), R"(json:"name")"sv},
    {"Status"sv, kText, R"(json:"status")"sv},
    {"ProviderAccountID"sv, kText, R"(json:"provider_account_id")"sv},
    {"ProviderAccountName"sv, Ptr(kText), R"(json:"provider_account_name")"sv},
    {"Config"sv, kAny, R"(json:"config")"sv},
    {"CredentialsConfigured"sv, kBool, R"(json:"credentials_configured")"sv},
    {"LastError"sv, kAny, R"(json:"last_error")"sv},
    {"CreatedAt"sv, kDateTimeType, R"(json:"created_at")"sv},
    {"UpdatedAt"sv, kDateTimeType, R"(json:"updated_at")"sv},
    {"DeletedAt"sv, Ptr(kDateTimeType), R"(json:"deleted_at")"sv},
};
// The macro is given just the type's name; the field tables beside it follow the pattern
// k<Name>Fields. Keep that pattern when renaming, and keep the table above its record.
VORN_RECORD(AgentConnector);
VORN_CLOSED_ENUM(AgentConnectorDeletedObject, "agent.connector.deleted"sv);
VORN_RECORD(AgentConnectorDeleted);
VORN_CLOSED_ENUM(AgentConnectorListObject, "list"sv);
VORN_RECORD(AgentConnectorList);

// The single value equals the member's discriminator in `kCreateAgentConnectorRequestMembers`; the
// two must stay equal.
VORN_CLOSED_ENUM(CreateTelegramAgentConnectorRequestProvider, "telegram"sv);
VORN_CLOSED_ENUM_OF(CreateTelegramAgentConnectorRequestMode, kAllowlistValues);
// Written out instead of using `VORN_RECORD` because the field table has a shorter name than the
// type. The nested records of the WhatsApp body do the same.
constinit const TypeDesc CreateTelegramAgentConnectorRequestCredentials =
    utils::Record(kPkg, "CreateTelegramAgentConnectorRequestCredentials"sv, kTelegramCredentialsFields);
constinit const TypeDesc CreateTelegramAgentConnectorRequestAccess =
    utils::Record(kPkg, "CreateTelegramAgentConnectorRequestAccess"sv, kTelegramAccessFields);
// `omitzero` leaves the name out of the JSON when it is not set. `dropPendingUpdates` is tagged as
// the constant true, so it is not a choice for the caller. The table of the same name in
// commands.cpp does not clash, as both have internal linkage.
constexpr FieldDesc kTelegramFields[] = {
    {"Provider"sv, CreateTelegramAgentConnectorRequestProvider, R"(json:"provider")"sv},
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
    {"Credentials"sv, CreateTelegramAgentConnectorRequestCredentials, R"(json:"credentials")"sv},
    {"Access"sv, CreateTelegramAgentConnectorRequestAccess, R"(json:"access")"sv},
    {"dropPendingUpdates"sv, kBool, R"(const:"true" json:"drop_pending_updates")"sv},
};
constinit const TypeDesc CreateTelegramAgentConnectorRequest =
    utils::Record(kPkg, "CreateTelegramAgentConnectorRequest"sv, kTelegramFields);

VORN_CLOSED_ENUM(CreateWhatsAppAgentConnectorRequestProvider, "whatsapp"sv);
VORN_CLOSED_ENUM_OF(CreateWhatsAppAgentConnectorRequestMode, kAllowlistValues);
constinit const TypeDesc CreateWhatsAppAgentConnectorRequestCredentials =
    utils::Record(kPkg, "CreateWhatsAppAgentConnectorRequestCredentials"sv, kWhatsAppCredentialsFields);
// The macro works here because the table is called `kAccountFields`, although the record belongs
// to the WhatsApp body.
VORN_RECORD(Account);
constinit const TypeDesc CreateWhatsAppAgentConnectorRequestAccess =
    utils::Record(kPkg, "CreateWhatsAppAgentConnectorRequestAccess"sv, kWhatsAppAccessFields);
// Compared with the Telegram body, this has an account and no `drop_pending_updates`.
constexpr FieldDesc kWhatsAppFields[] = {
    {"Provider"sv, CreateWhatsAppAgentConnectorRequestProvider, R"(json:"provider")"sv},
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
    {"Credentials"sv, CreateWhatsAppAgentConnectorRequestCredentials, R"(json:"credentials")"sv},
    {"Account"sv, Account, R"(json:"account")"sv},
    {"Access"sv, CreateWhatsAppAgentConnectorRequestAccess, R"(json:"access")"sv},
};
constinit const TypeDesc CreateWhatsAppAgentConnectorRequest =
    utils::Record(kPkg, "CreateWhatsAppAgentConnectorRequest"sv, kWhatsAppFields);

// "provider" is the JSON key that tells the variants apart, and both bodies carry it as their
// first field.
VORN_UNION(CreateAgentConnectorRequest, "provider"sv, false);

VORN_RECORD(WhatsAppWebhookSetupRequest);
VORN_CLOSED_ENUM(WhatsAppWebhookSetupObject, "agent.connector.whatsapp_webhook_setup"sv);
VORN_RECORD(WhatsAppWebhookSetup);
}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

// The tag says where a value goes and under what name; defaults are written as strings even for
// numbers. With `ID` A, `Limit` 5 and `Order` "asc" the request is
// /api/v1/agents/A/connectors?limit=5&order=asc.
constexpr FieldDesc kListAgentConnectorsRequestFields[] = {
    {"ID"sv, kText, R"(pathParam:"style=simple,explode=false,name=id")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(ListAgentConnectorsOrder), R"(default:"desc" queryParam:"style=form,explode=true,name=order")"sv},
};
// The `components::` qualifier matters: this namespace has its own `CreateAgentConnectorRequest`,
// the whole request with id and body, and the bare name would refer to that.
constexpr FieldDesc kCreateAgentConnectorRequestFields[] = {
    {"ID"sv, kText, R"(pathParam:"style=simple,explode=false,name=id")"sv},
    {"Body"sv, components::CreateAgentConnectorRequest, R"(request:"mediaType=application/json")"sv},
};
constexpr FieldDesc kSetupWhatsAppAppWebhookRequestFields[] = {
    {"ID"sv, kText, R"(pathParam:"style=simple,explode=false,name=id")"sv},
    {"Body"sv, components::WhatsAppWebhookSetupRequest, R"(request:"mediaType=application/json")"sv},
};
// The names in the tags must match the placeholders of the path templates exactly, including the
// capital in `connectorId`.
constexpr FieldDesc kConnectorRequestFields[] = {
    {"ID"sv, kText, R"(pathParam:"style=simple,explode=false,name=id")"sv},
    {"ConnectorID"sv, kText, R"(pathParam:"style=simple,explode=false,name=connectorId")"sv},
};

// The "-" tags keep `HTTPMeta` and `Headers` out of the JSON. A header can occur more than once,
// so its name maps to a list of values. The middle field receives the decoded body and is found by
// its name, which `kSetupContent` repeats.
constexpr FieldDesc kSetupWhatsAppAppWebhookResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"WhatsAppWebhookSetup"sv, Ptr(components::WhatsAppWebhookSetup), ""sv},
    {"Headers"sv, MapOf(ListOf(kText)), R"(json:"-")"sv},
};

// The default in the list request's `Order` tag, "desc", has to remain one of these values.
VORN_CLOSED_ENUM(ListAgentConnectorsOrder, "asc"sv, "desc"sv);

VORN_RECORD(ListAgentConnectorsRequest);
VORN_RECORD_WITHOUT_JSON(CreateAgentConnectorRequest);
VORN_RECORD_WITHOUT_JSON(SetupWhatsAppAppWebhookRequest);
// Get, delete and activate take the same two path parameters, so their three records share one
// table and differ by name. A field added to that table appears in all three.
constinit const TypeDesc GetAgentConnectorRequest =
    utils::Record(kPkg, "GetAgentConnectorRequest"sv, kConnectorRequestFields, 0);
constinit const TypeDesc DeleteAgentConnectorRequest =
    utils::Record(kPkg, "DeleteAgentConnectorRequest"sv, kConnectorRequestFields, 0);
constinit const TypeDesc ActivateAgentConnectorRequest =
    utils::Record(kPkg, "ActivateAgentConnectorRequest"sv, kConnectorRequestFields, 0);

// The quoted name is the response field that holds the body. The operation's `JSONAnswer` uses the
// same string, so rename both together.
VORN_BODY_RESPONSE(ListAgentConnectorsResponse, "AgentConnectorList", components::AgentConnectorList);
VORN_BODY_RESPONSE(CreateAgentConnectorResponse, "AgentConnector", components::AgentConnector);
VORN_RECORD(SetupWhatsAppAppWebhookResponse);
VORN_BODY_RESPONSE(GetAgentConnectorResponse, "AgentConnector", components::AgentConnector);
constinit const TypeDesc DeleteAgentConnectorResponse =
    utils::BodyResponse<"AgentConnectorDeleted", components::AgentConnectorDeleted>(kPkg,
                                                                                    "DeleteAgentConnectorResponse"sv);
VORN_BODY_RESPONSE(ActivateAgentConnectorResponse, "AgentConnector", components::AgentConnector);

constexpr ResponseContent kSetupContent[] = {{"application/json"sv, ContentKind::JSON, "WhatsAppWebhookSetup"sv}};
// Setup succeeds with status 200 and a JSON body. It has its own table here, where the other
// operations use `JSONAnswer`.
constexpr SuccessStatus kSetupSuccess[] = {{200, kSetupContent, true}};

// The six operations pass this one constant to `utils::Errors`, so they share one error shape. It
// is constexpr because a template argument must be a constant expression.
constexpr const TypeDesc* kAgentConnectorsEnvelope = &sdkerrors::ErrorEnvelope;

constinit const OperationDesc kListAgentConnectors{.OperationID = "listAgentConnectors"sv,
                                                   .HTTPMethod = "GET"sv,
                                                   .PathTemplate = "/api/v1/agents/{id}/connectors"sv,
                                                   .RequestType = &ListAgentConnectorsRequest,
                                                   .ResponseType = &ListAgentConnectorsResponse,
                                                   .Success = utils::JSONAnswer<"AgentConnectorList">,
                                                   .Errors = utils::Errors<kAgentConnectorsEnvelope, 401, 403, 404>};
// Success is 201 here, as a connector is created. `Body` is set just for the two operations that
// send one. Designated initializers must follow the order in which the members are declared, so
// `Body` stays between the request and response types.
constinit const OperationDesc kCreateAgentConnector{
    .OperationID = "createAgentConnector"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/agents/{id}/connectors"sv,
    .RequestType = &CreateAgentConnectorRequest,
    .Body = &utils::kJSONBodyField,
    .ResponseType = &CreateAgentConnectorResponse,
    .Success = utils::JSONAnswer<"AgentConnector", 201>,
    .Errors = utils::Errors<kAgentConnectorsEnvelope, 400, 401, 403, 404, 409, 502, 503>};
// The app id travels in the body, not in the path, whose last two segments are fixed text.
constinit const OperationDesc kSetupWhatsAppAppWebhook{
    .OperationID = "setupWhatsAppAppWebhook"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/agents/{id}/connectors/whatsapp/setup"sv,
    .RequestType = &SetupWhatsAppAppWebhookRequest,
    .Body = &utils::kJSONBodyField,
    .ResponseType = &SetupWhatsAppAppWebhookResponse,
    .Success = kSetupSuccess,
    .Errors = utils::Errors<kAgentConnectorsEnvelope, 400, 401, 403, 404, 503>};
constinit const OperationDesc kGetAgentConnector{.OperationID = "getAgentConnector"sv,
                                                 .HTTPMethod = "GET"sv,
                                                 .PathTemplate = "/api/v1/agents/{id}/connectors/{connectorId}"sv,
                                                 .RequestType = &GetAgentConnectorRequest,
                                                 .ResponseType = &GetAgentConnectorResponse,
                                                 .Success = utils::JSONAnswer<"AgentConnector">,
                                                 .Errors = utils::Errors<kAgentConnectorsEnvelope, 401, 403, 404>};
// The path is the same as for get; the method alone tells them apart. Delete also lists 502, and
// its help says that it unregisters the webhook at the provider.
constinit const OperationDesc kDeleteAgentConnector{.OperationID = "deleteAgentConnector"sv,
                                                    .HTTPMethod = "DELETE"sv,
                                                    .PathTemplate = "/api/v1/agents/{id}/connectors/{connectorId}"sv,
                                                    .RequestType = &DeleteAgentConnectorRequest,
                                                    .ResponseType = &DeleteAgentConnectorResponse,
                                                    .Success = utils::JSONAnswer<"AgentConnectorDeleted">,
                                                    .Errors = utils::Errors<kAgentConnectorsEnvelope, 401, 403, 404, 502>};
// Activate is a POST without a body: the two ids in the path are its whole input, since the
// credentials it checks are the stored ones. Its error list is that of create without 400.
constinit const OperationDesc kActivateAgentConnector{
    .OperationID = "activateAgentConnector"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/agents/{id}/connectors/{connectorId}/activate"sv,
    .RequestType = &ActivateAgentConnectorRequest,
    .ResponseType = &ActivateAgentConnectorResponse,
    .Success = utils::JSONAnswer<"AgentConnector">,
    .Errors = utils::Errors<kAgentConnectorsEnvelope, 401, 403, 404, 409, 502, 503>};
}  // namespace vorn::sdk::operations
