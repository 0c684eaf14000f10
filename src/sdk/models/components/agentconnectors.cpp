// Descriptor tables of agent connectors and their create and webhook-setup bodies.
#include "sdk/models/components/agentconnectors.h"

namespace vorn::sdk::components {

using namespace std::literals;
using utils::FieldDesc;
using utils::TypeDesc;
using utils::UnionMemberDesc;

namespace {

// Describes the JSON shape of agent connectors as constant data: value lists and field rows feed
// the TypeDesc objects built by utils::TextEnum, utils::Record and utils::Union, and
// AgentConnectorTypes hands out pointers to them. A field row holds a member name, its type
// written as text, and a tag with the JSON key. Because rows refer to other types by name, a
// renamed descriptor must be renamed in the rows as well; the compiler does not compare the two.
// The create body is a union that picks the Telegram or WhatsApp record by its provider value.
constexpr std::string_view kPkg = "components"sv;

constexpr std::string_view kAgentConnectorObjectValues[] = {"agent.connector"sv};
// Feeds the enum of the connector that is read back. The create bodies use the one-value lists
// kTelegramValues and kWhatsAppValues instead, so a new provider needs an entry here, a list of
// its own, a request record and a union member.
constexpr std::string_view kAgentConnectorProviderValues[] = {"telegram"sv, "whatsapp"sv};
constexpr std::string_view kAgentConnectorDeletedObjectValues[] = {"agent.connector.deleted"sv};
constexpr std::string_view kListValues[] = {"list"sv};
constexpr std::string_view kTelegramValues[] = {"telegram"sv};
constexpr std::string_view kWhatsAppValues[] = {"whatsapp"sv};
// Shared by the Telegram and the WhatsApp mode enums, so a value added here widens both.
constexpr std::string_view kAllowlistValues[] = {"allowlist"sv};
constexpr std::string_view kWhatsAppWebhookSetupObjectValues[] = {"agent.connector.whatsapp_webhook_setup"sv};

// A leading * marks a member that may be absent. No tag here has omitzero, so the key is still
// written and a connector without a name gives "name":null. Config and LastError are any, which
// leaves their inner shape undescribed, and Status is plain text rather than an enum. Among the
// named keys, credentials appear only as the credentials_configured flag.
constexpr FieldDesc kAgentConnectorFields[] = {
    {"Object"sv, "AgentConnectorObject"sv, R"(json:"object")"sv},
    {"ID"sv, "string"sv, R"(json:"id")"sv},
    {"AgentID"sv, "string"sv, R"(json:"agent_id")"sv},
    {"Provider"sv, "AgentConnectorProvider"sv, R"(json:"provider")"sv},
    {"Name"sv, "*string"sv, R"(json:"name")"sv},
    {"Status"sv, "string"sv, R"(json:"status")"sv},
    {"ProviderAccountID"sv, "string"sv, R"(json:"provider_account_id")"sv},
    {"ProviderAccountName"sv, "*string"sv, R"(json:"provider_account_name")"sv},
    {"Config"sv, "any"sv, R"(json:"config")"sv},
    {"CredentialsConfigured"sv, "bool"sv, R"(json:"credentials_configured")"sv},
    {"LastError"sv, "any"sv, R"(json:"last_error")"sv},
    {"CreatedAt"sv, "time"sv, R"(json:"created_at")"sv},
    {"UpdatedAt"sv, "time"sv, R"(json:"updated_at")"sv},
    {"DeletedAt"sv, "*time"sv, R"(json:"deleted_at")"sv},
};

constexpr FieldDesc kAgentConnectorDeletedFields[] = {
    {"Object"sv, "AgentConnectorDeletedObject"sv, R"(json:"object")"sv},
    {"ID"sv, "string"sv, R"(json:"id")"sv},
    {"Deleted"sv, "bool"sv, R"(json:"deleted")"sv},
};

// An empty page has no first or last entry to name, which the nullable first_id and last_id can
// express.
constexpr FieldDesc kAgentConnectorListFields[] = {
    {"Object"sv, "AgentConnectorListObject"sv, R"(json:"object")"sv},
    {"Data"sv, "[]AgentConnector"sv, R"(json:"data")"sv},
    {"FirstID"sv, "*string"sv, R"(json:"first_id")"sv},
    {"LastID"sv, "*string"sv, R"(json:"last_id")"sv},
    {"HasMore"sv, "bool"sv, R"(json:"has_more")"sv},
};

constexpr FieldDesc kTelegramCredentialsFields[] = {
    {"BotToken"sv, "string"sv, R"(json:"bot_token")"sv},
};
// Telegram chat ids need int64: they can exceed 32 bits, and those of groups are negative. The
// WhatsApp counterpart lists its users as text.
constexpr FieldDesc kTelegramAccessFields[] = {
    {"Mode"sv, "CreateTelegramAgentConnectorRequestMode"sv, R"(json:"mode")"sv},
    {"ChatIds"sv, "[]int64"sv, R"(json:"chat_ids")"sv},
};
// With omitzero, name is left out of the body when unset. The const tag fixes drop_pending_updates
// to true, so it is part of the body's shape and not a choice for the caller.
constexpr FieldDesc kTelegramFields[] = {
    {"Provider"sv, "CreateTelegramAgentConnectorRequestProvider"sv, R"(json:"provider")"sv},
    {"Name"sv, "*string"sv, R"(json:"name,omitzero")"sv},
    {"Credentials"sv, "CreateTelegramAgentConnectorRequestCredentials"sv, R"(json:"credentials")"sv},
    {"Access"sv, "CreateTelegramAgentConnectorRequestAccess"sv, R"(json:"access")"sv},
    {"dropPendingUpdates"sv, "bool"sv, R"(const:"true" json:"drop_pending_updates")"sv},
};

constexpr FieldDesc kWhatsAppCredentialsFields[] = {
    {"AccessToken"sv, "string"sv, R"(json:"access_token")"sv},
    {"AppSecret"sv, "string"sv, R"(json:"app_secret")"sv},
};
// The ids are text, not numbers, so a long run of digits or a leading zero survives unchanged.
constexpr FieldDesc kAccountFields[] = {
    {"AppID"sv, "string"sv, R"(json:"app_id")"sv},
    {"WhatsappBusinessAccountID"sv, "string"sv, R"(json:"whatsapp_business_account_id")"sv},
    {"PhoneNumberID"sv, "string"sv, R"(json:"phone_number_id")"sv},
};
constexpr FieldDesc kWhatsAppAccessFields[] = {
    {"Mode"sv, "CreateWhatsAppAgentConnectorRequestMode"sv, R"(json:"mode")"sv},
    {"UserIds"sv, "[]string"sv, R"(json:"user_ids")"sv},
};
constexpr FieldDesc kWhatsAppFields[] = {
    {"Provider"sv, "CreateWhatsAppAgentConnectorRequestProvider"sv, R"(json:"provider")"sv},
    {"Name"sv, "*string"sv, R"(json:"name,omitzero")"sv},
    {"Credentials"sv, "CreateWhatsAppAgentConnectorRequestCredentials"sv, R"(json:"credentials")"sv},
    {"Account"sv, "Account"sv, R"(json:"account")"sv},
    {"Access"sv, "CreateWhatsAppAgentConnectorRequestAccess"sv, R"(json:"access")"sv},
};

// Each row holds the member name, the provider value that selects it, and the type name. A body
// with "provider":"whatsapp" takes the second row. The middle value must equal the single entry of
// that record's provider enum, or a body would name a provider that does not lead back to its own
// record.
constexpr UnionMemberDesc kCreateAgentConnectorRequestMembers[] = {
    {"CreateTelegramAgentConnectorRequest"sv, "telegram"sv, "CreateTelegramAgentConnectorRequest"sv},
    {"CreateWhatsAppAgentConnectorRequest"sv, "whatsapp"sv, "CreateWhatsAppAgentConnectorRequest"sv},
};

constexpr FieldDesc kWhatsAppWebhookSetupRequestFields[] = {
    {"AppID"sv, "string"sv, R"(json:"app_id")"sv},
};
constexpr FieldDesc kWhatsAppWebhookSetupFields[] = {
    {"Object"sv, "WhatsAppWebhookSetupObject"sv, R"(json:"object")"sv},
    {"AppID"sv, "string"sv, R"(json:"app_id")"sv},
    {"CallbackURL"sv, "string"sv, R"(json:"callback_url")"sv},
    {"VerifyToken"sv, "string"sv, R"(json:"verify_token")"sv},
};

}  // namespace

// The last argument false closes the enum, leaving "agent.connector" as its one value. constinit
// makes the build fail if the initializer needs code at run time, so the descriptors here are
// ready before any dynamic initializer looks at them.
constinit const TypeDesc AgentConnectorObject =
    utils::TextEnum(kPkg, "AgentConnectorObject"sv, kAgentConnectorObjectValues, false);
// Open, unlike the provider enums of the create bodies: a connector read back may name a provider
// that the list does not hold yet.
constinit const TypeDesc AgentConnectorProvider =
    utils::TextEnum(kPkg, "AgentConnectorProvider"sv, kAgentConnectorProviderValues, true);
constinit const TypeDesc AgentConnector = utils::Record(kPkg, "AgentConnector"sv, kAgentConnectorFields);
constinit const TypeDesc AgentConnectorDeletedObject =
    utils::TextEnum(kPkg, "AgentConnectorDeletedObject"sv, kAgentConnectorDeletedObjectValues, false);
constinit const TypeDesc AgentConnectorDeleted =
    utils::Record(kPkg, "AgentConnectorDeleted"sv, kAgentConnectorDeletedFields);
constinit const TypeDesc AgentConnectorListObject =
    utils::TextEnum(kPkg, "AgentConnectorListObject"sv, kListValues, false);
constinit const TypeDesc AgentConnectorList = utils::Record(kPkg, "AgentConnectorList"sv, kAgentConnectorListFields);

constinit const TypeDesc CreateTelegramAgentConnectorRequestProvider =
    utils::TextEnum(kPkg, "CreateTelegramAgentConnectorRequestProvider"sv, kTelegramValues, false);
constinit const TypeDesc CreateTelegramAgentConnectorRequestMode =
    utils::TextEnum(kPkg, "CreateTelegramAgentConnectorRequestMode"sv, kAllowlistValues, false);
constinit const TypeDesc CreateTelegramAgentConnectorRequestCredentials =
    utils::Record(kPkg, "CreateTelegramAgentConnectorRequestCredentials"sv, kTelegramCredentialsFields);
constinit const TypeDesc CreateTelegramAgentConnectorRequestAccess =
    utils::Record(kPkg, "CreateTelegramAgentConnectorRequestAccess"sv, kTelegramAccessFields);
constinit const TypeDesc CreateTelegramAgentConnectorRequest =
    utils::Record(kPkg, "CreateTelegramAgentConnectorRequest"sv, kTelegramFields);

constinit const TypeDesc CreateWhatsAppAgentConnectorRequestProvider =
    utils::TextEnum(kPkg, "CreateWhatsAppAgentConnectorRequestProvider"sv, kWhatsAppValues, false);
constinit const TypeDesc CreateWhatsAppAgentConnectorRequestMode =
    utils::TextEnum(kPkg, "CreateWhatsAppAgentConnectorRequestMode"sv, kAllowlistValues, false);
constinit const TypeDesc CreateWhatsAppAgentConnectorRequestCredentials =
    utils::Record(kPkg, "CreateWhatsAppAgentConnectorRequestCredentials"sv, kWhatsAppCredentialsFields);
// The short name Account is also the type text of the "Account" row in kWhatsAppFields, so both
// must change together.
constinit const TypeDesc Account = utils::Record(kPkg, "Account"sv, kAccountFields);
constinit const TypeDesc CreateWhatsAppAgentConnectorRequestAccess =
    utils::Record(kPkg, "CreateWhatsAppAgentConnectorRequestAccess"sv, kWhatsAppAccessFields);
constinit const TypeDesc CreateWhatsAppAgentConnectorRequest =
    utils::Record(kPkg, "CreateWhatsAppAgentConnectorRequest"sv, kWhatsAppFields);

// "provider" names the key whose value is matched against the labels of the member table, so each
// member record must keep a provider row.
constinit const TypeDesc CreateAgentConnectorRequest =
    utils::Union(kPkg, "CreateAgentConnectorRequest"sv, kCreateAgentConnectorRequestMembers, "provider"sv, false);

constinit const TypeDesc WhatsAppWebhookSetupRequest =
    utils::Record(kPkg, "WhatsAppWebhookSetupRequest"sv, kWhatsAppWebhookSetupRequestFields);
constinit const TypeDesc WhatsAppWebhookSetupObject =
    utils::TextEnum(kPkg, "WhatsAppWebhookSetupObject"sv, kWhatsAppWebhookSetupObjectValues, false);
constinit const TypeDesc WhatsAppWebhookSetup =
    utils::Record(kPkg, "WhatsAppWebhookSetup"sv, kWhatsAppWebhookSetupFields);

namespace {
// Every descriptor defined above has its address here. The list is kept by hand: a new descriptor
// that is not added still compiles but is absent from what AgentConnectorTypes returns.
constexpr const TypeDesc* kTypes[] = {
    &AgentConnectorObject,
    &AgentConnectorProvider,
    &AgentConnector,
    &AgentConnectorDeletedObject,
    &AgentConnectorDeleted,
    &AgentConnectorListObject,
    &AgentConnectorList,
    &CreateTelegramAgentConnectorRequestProvider,
    &CreateTelegramAgentConnectorRequestMode,
    &CreateTelegramAgentConnectorRequestCredentials,
    &CreateTelegramAgentConnectorRequestAccess,
    &CreateTelegramAgentConnectorRequest,
    &CreateWhatsAppAgentConnectorRequestProvider,
    &CreateWhatsAppAgentConnectorRequestMode,
    &CreateWhatsAppAgentConnectorRequestCredentials,
    &Account,
    &CreateWhatsAppAgentConnectorRequestAccess,
    &CreateWhatsAppAgentConnectorRequest,
    &CreateAgentConnectorRequest,
    &WhatsAppWebhookSetupRequest,
    &WhatsAppWebhookSetupObject,
    &WhatsAppWebhookSetup,
};
}  // namespace

// The span only points at kTypes, which has static storage, so the result stays valid for the
// whole run and nothing has to be freed.
std::span<const TypeDesc* const> AgentConnectorTypes() { return kTypes; }

}  // namespace vorn::sdk::components
