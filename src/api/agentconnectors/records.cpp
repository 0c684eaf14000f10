// Descriptor tables of agent connectors and their create and webhook-setup bodies.
#include "api/agentconnectors/records.h"

namespace vorn::sdk::components {

using namespace std::literals;
using utils::Ptr;
using utils::ListOf;
using utils::kText;
using utils::kBool;
using utils::kInt64;
using utils::kDateTimeType;
using utils::kAny;
using utils::FieldDesc;
using utils::TypeDesc;
using utils::UnionMemberDesc;

namespace {

// Defines the JSON shapes of connectors as constant tables: value lists and field tables come
// first, then the descriptors built over them. A field table may name a descriptor defined further
// down because it needs only its address, which is a constant before the definition is reached.
// The create body is a union of a Telegram and a WhatsApp record, told apart by "provider". Since
// descriptors point into the tables, a change to a table changes every type built on it.
constexpr std::string_view kPkg = "components"sv;

constexpr std::string_view kAgentConnectorObjectValues[] = {"agent.connector"sv};
// These two strings recur in the one-value lists below and as the labels of the create union, so a
// new provider has to be added in each of those places.
constexpr std::string_view kAgentConnectorProviderValues[] = {"telegram"sv, "whatsapp"sv};
constexpr std::string_view kAgentConnectorDeletedObjectValues[] = {"agent.connector.deleted"sv};
constexpr std::string_view kListValues[] = {"list"sv};
constexpr std::string_view kTelegramValues[] = {"telegram"sv};
constexpr std::string_view kWhatsAppValues[] = {"whatsapp"sv};
// Used by the Telegram and the WhatsApp access mode alike; adding a value here widens both enums.
constexpr std::string_view kAllowlistValues[] = {"allowlist"sv};
constexpr std::string_view kWhatsAppWebhookSetupObjectValues[] = {"agent.connector.whatsapp_webhook_setup"sv};

// Pointer types mark what may be null: Name, ProviderAccountName and DeletedAt. Name has no
// omitzero here, unlike in the create forms, so a missing name stands as null instead of being
// left out. Config and LastError are kAny, so this table fixes no shape for them.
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

constexpr FieldDesc kAgentConnectorDeletedFields[] = {
    {"Object"sv, AgentConnectorDeletedObject, R"(json:"object")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Deleted"sv, kBool, R"(json:"deleted")"sv},
};

// FirstID and LastID are pointers, so a page can carry null for both, as when Data is empty.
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
// Chat ids are 64-bit integers because Telegram ids can be negative and exceed 32 bits, for
// instance -1001234567890. The WhatsApp form lists its users as text instead.
constexpr FieldDesc kTelegramAccessFields[] = {
    {"Mode"sv, CreateTelegramAgentConnectorRequestMode, R"(json:"mode")"sv},
    {"ChatIds"sv, ListOf(kInt64), R"(json:"chat_ids")"sv},
};
// With omitzero, a null Name is left out of the body. The const tag fixes drop_pending_updates at
// true, so it is part of the form's shape rather than a choice for the caller.
constexpr FieldDesc kTelegramFields[] = {
    {"Provider"sv, CreateTelegramAgentConnectorRequestProvider, R"(json:"provider")"sv},
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
    {"Credentials"sv, CreateTelegramAgentConnectorRequestCredentials, R"(json:"credentials")"sv},
    {"Access"sv, CreateTelegramAgentConnectorRequestAccess, R"(json:"access")"sv},
    {"dropPendingUpdates"sv, kBool, R"(const:"true" json:"drop_pending_updates")"sv},
};

// Two secrets are needed here, where the Telegram form takes a single bot token.
constexpr FieldDesc kWhatsAppCredentialsFields[] = {
    {"AccessToken"sv, kText, R"(json:"access_token")"sv},
    {"AppSecret"sv, kText, R"(json:"app_secret")"sv},
};
// All three ids are text and none is a pointer, so a WhatsApp form has to give each of them. They
// are identifiers, not numbers to compute with, even when they consist of digits.
constexpr FieldDesc kAccountFields[] = {
    {"AppID"sv, kText, R"(json:"app_id")"sv},
    {"WhatsappBusinessAccountID"sv, kText, R"(json:"whatsapp_business_account_id")"sv},
    {"PhoneNumberID"sv, kText, R"(json:"phone_number_id")"sv},
};
constexpr FieldDesc kWhatsAppAccessFields[] = {
    {"Mode"sv, CreateWhatsAppAgentConnectorRequestMode, R"(json:"mode")"sv},
    {"UserIds"sv, ListOf(kText), R"(json:"user_ids")"sv},
};
// Account has no counterpart in the Telegram form, and there is no drop_pending_updates here;
// otherwise the two forms share their top-level keys.
constexpr FieldDesc kWhatsAppFields[] = {
    {"Provider"sv, CreateWhatsAppAgentConnectorRequestProvider, R"(json:"provider")"sv},
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
    {"Credentials"sv, CreateWhatsAppAgentConnectorRequestCredentials, R"(json:"credentials")"sv},
    {"Account"sv, Account, R"(json:"account")"sv},
    {"Access"sv, CreateWhatsAppAgentConnectorRequestAccess, R"(json:"access")"sv},
};

// The second string of each row is the "provider" value that selects the member. It must equal the
// one value that member's own Provider enum allows, or the label and the record would disagree.
constexpr UnionMemberDesc kCreateAgentConnectorRequestMembers[] = {
    {"CreateTelegramAgentConnectorRequest"sv, "telegram"sv, CreateTelegramAgentConnectorRequest},
    {"CreateWhatsAppAgentConnectorRequest"sv, "whatsapp"sv, CreateWhatsAppAgentConnectorRequest},
};

constexpr FieldDesc kWhatsAppWebhookSetupRequestFields[] = {
    {"AppID"sv, kText, R"(json:"app_id")"sv},
};
// The answer to a setup request that sends only app_id. WhatsApp uses the callback URL and the
// verify token together: it calls the URL with the token to confirm the webhook.
constexpr FieldDesc kWhatsAppWebhookSetupFields[] = {
    {"Object"sv, WhatsAppWebhookSetupObject, R"(json:"object")"sv},
    {"AppID"sv, kText, R"(json:"app_id")"sv},
    {"CallbackURL"sv, kText, R"(json:"callback_url")"sv},
    {"VerifyToken"sv, kText, R"(json:"verify_token")"sv},
};

}  // namespace

// constinit makes the compiler reject any initialiser that would have to run at startup, so other
// files can point at these descriptors without depending on initialisation order. The final false
// goes with the enums the header calls closed.
constinit const TypeDesc AgentConnectorObject =
    utils::TextEnum(kPkg, "AgentConnectorObject"sv, kAgentConnectorObjectValues, false);
// The one enum here built with true, so it is not closed like the rest. The create forms use
// separate one-value enums for their provider.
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
// The Credentials and Access records carry the full form name as a prefix because both providers
// have a record of each kind and the two differ in fields.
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
// Carries no provider prefix in its name, although only the WhatsApp form uses it.
constinit const TypeDesc Account = utils::Record(kPkg, "Account"sv, kAccountFields);
constinit const TypeDesc CreateWhatsAppAgentConnectorRequestAccess =
    utils::Record(kPkg, "CreateWhatsAppAgentConnectorRequestAccess"sv, kWhatsAppAccessFields);
constinit const TypeDesc CreateWhatsAppAgentConnectorRequest =
    utils::Record(kPkg, "CreateWhatsAppAgentConnectorRequest"sv, kWhatsAppFields);

// The member is picked by the value of "provider": a body with "provider": "whatsapp" is taken as
// the WhatsApp record. The final false corresponds to the header's "no raw slot", so there is no
// place to keep a body that fits neither member.
constinit const TypeDesc CreateAgentConnectorRequest =
    utils::Union(kPkg, "CreateAgentConnectorRequest"sv, kCreateAgentConnectorRequestMembers, "provider"sv, false);

constinit const TypeDesc WhatsAppWebhookSetupRequest =
    utils::Record(kPkg, "WhatsAppWebhookSetupRequest"sv, kWhatsAppWebhookSetupRequestFields);
constinit const TypeDesc WhatsAppWebhookSetupObject =
    utils::TextEnum(kPkg, "WhatsAppWebhookSetupObject"sv, kWhatsAppWebhookSetupObjectValues, false);
constinit const TypeDesc WhatsAppWebhookSetup =
    utils::Record(kPkg, "WhatsAppWebhookSetup"sv, kWhatsAppWebhookSetupFields);



}  // namespace vorn::sdk::components
