// The `agent-connectors` command group as data: list, create, set up the WhatsApp app webhook, get, delete and
// activate an agent's messaging-channel connectors. The create body is a provider union on the command line.
#include <string_view>

#include "api/agentconnectors/model.h"
#include "api/shared/agentrows.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::agentconnectors {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;
using agentrows::kLimitRow;
using agentrows::kOrderRow;

// The four flag tables below start with this row, so a change here reaches all six commands.
// `FieldPath` "ID" names the `ID` field of the request records in model.cpp, whose path parameter
// fills `{id}` in the URL.
constexpr FlagMeta kIDRow = {
    .FlagName = "id"sv, .Shorthand = "i"sv, .FieldPath = "ID"sv, .Required = true, .Description = "The agent ID."sv};

// The limit and order rows are shared ones from api/shared/agentrows.h, so their wording is
// changed there. They serve the `Limit` and `Order` query fields of the list request, which carry
// the defaults 20 and "desc".
constexpr FlagMeta kListAgentConnectorsFlags[] = {
    kIDRow,
    kLimitRow,
    kOrderRow,
};

// The expanded fields of the two create forms. Their record-typed rows keep the string kind they are
// declared with: complete bodies come as JSON through --body, --body-param or a variant flag.
constexpr FlagMeta kTelegramFields[] = {
    {.FlagName = "body-param.telegram.name"sv, .FieldPath = "Name"sv, .MinLength = 1},
    {.FlagName = "body-param.telegram.credentials"sv, .FieldPath = "Credentials"sv, .Required = true},
    {.FlagName = "body-param.telegram.access"sv,
     .FieldPath = "Access"sv,
     .Required = true,
     .Description = "The explicit Telegram chat allowlist permitted to invoke the agent."sv},
};

// Field paths are relative to the WhatsApp body record, not to the whole request: "Account" is the
// record's own field. There is no row for the provider, because choosing this variant already
// settles it. The name may be left out, but an empty one falls below `MinLength`. Unlike the
// Telegram form, this one also requires an account.
constexpr FlagMeta kWhatsAppFields[] = {
    {.FlagName = "body-param.whatsapp.name"sv, .FieldPath = "Name"sv, .MinLength = 1},
    {.FlagName = "body-param.whatsapp.credentials"sv, .FieldPath = "Credentials"sv, .Required = true},
    {.FlagName = "body-param.whatsapp.account"sv, .FieldPath = "Account"sv, .Required = true},
    {.FlagName = "body-param.whatsapp.access"sv,
     .FieldPath = "Access"sv,
     .Required = true,
     .Description =
         "Exact WhatsApp sender IDs permitted to invoke the agent. These are digit strings without a leading plus sign."sv},
};

// The discriminator values and field names repeat those of `kCreateAgentConnectorRequestMembers`
// in model.cpp, so rename them together. A variant's flag name is also the prefix of its expanded
// fields: "body-param.telegram" leads to "body-param.telegram.name". The Telegram record's
// `drop_pending_updates` has no flag because model.cpp declares it a constant.
constexpr flagutil::UnionVariantMeta kCreateBodyVariants[] = {
    {.DiscriminatorValue = "telegram"sv,
     .FlagName = "body-param.telegram"sv,
     .FieldName = "CreateTelegramAgentConnectorRequest"sv,
     .CanExpand = true,
     .Description = "CreateTelegramAgentConnectorRequest variant as JSON"sv,
     .Fields = kTelegramFields},
    {.DiscriminatorValue = "whatsapp"sv,
     .FlagName = "body-param.whatsapp"sv,
     .FieldName = "CreateWhatsAppAgentConnectorRequest"sv,
     .CanExpand = true,
     .Description = "CreateWhatsAppAgentConnectorRequest variant as JSON"sv,
     .Fields = kWhatsAppFields},
};

// The key is the record's field name, "Provider", while the union in model.cpp is declared with
// the JSON key "provider". The dots in the description stand for members it leaves out, such as
// the optional name. The adjacent raw strings form one literal, and the suffix at the end covers
// both.
constexpr flagutil::UnionMeta kCreateBodyUnion = {
    .Discriminated = true,
    .DiscriminatorKey = "Provider"sv,
    .TypeDescription =
        R"(JSON value (variants: telegram: { "provider": string, "credentials": object, "access": object, ... }, )"
        R"(whatsapp: { "provider": string, "credentials": object, "account": object, "access": object, ... }))"sv,
    .Variants = kCreateBodyVariants};

// The body row is not marked required, since a body can also arrive through `--body` or a variant
// flag. Its path, "Body", is the whole union value, and its help text is the union's own
// description, so the two cannot drift apart.
constexpr FlagMeta kCreateAgentConnectorFlags[] = {
    kIDRow,
    {.FlagName = "body-param"sv,
     .Shorthand = "b"sv,
     .FieldPath = "Body"sv,
     .Union = &kCreateBodyUnion,
     .Description = kCreateBodyUnion.TypeDescription},
};

// The dotted path goes through the request's `Body` to its `AppID`. With `--id A --app-id B`, A
// goes into the path /api/v1/agents/A/connectors/whatsapp/setup and B is sent as {"app_id":"B"}.
constexpr FlagMeta kSetupWhatsAppAppWebhookFlags[] = {
    kIDRow,
    {.FlagName = "app-id"sv, .Shorthand = "a"sv, .FieldPath = "Body.AppID"sv, .Required = true},
};

// get, delete and activate share one request shape.
constexpr FlagMeta kConnectorFlags[] = {
    kIDRow,
    {.FlagName = "connector-id"sv,
     .Shorthand = "c"sv,
     .FieldPath = "ConnectorID"sv,
     .Required = true,
     .Description = "The connector ID."sv},
};

// Adjacent literals join with nothing between them, so each piece but the last must end in a
// space. The scope rules are prose: no flag row here carries them, so a change of scopes has to be
// made in this text by hand.
constexpr std::string_view kCreateLong =
    "Connects the agent to a Telegram bot or WhatsApp Business phone number, validates the provider credentials, "
    "and registers the agent's webhook. WhatsApp connector support is beta. Text, photos, and gateway-supported "
    "documents can invoke the agent; inbound media additionally requires write:files. Managed outbound files "
    "require read:files, and generated images require both read:files and write:files so their transient provider "
    "URLs can be materialized before delivery. The optional write:feedback scope enables native thumbs reaction "
    "synchronization to gateway response feedback. These conditional scopes are not part of x-required-scopes "
    "because text-only connectors do not need them. An API key with every listed scope is required; its identity "
    "tuple and current scopes are stored as a non-widening ceiling, then revalidated with tl-authentication before "
    "every connector run; session and delegated end-user contexts are rejected. The required access policy "
    "controls which provider users or chats may invoke the agent."sv;

// The first example fills in a name and one chat id; the second leaves out the optional name and
// shows an empty list. Both send `drop_pending_updates` as true, the one value the record
// declares. Raw strings keep a backslash as it stands, so the line break between the examples
// needs an ordinary literal. The single quotes stop the shell from eating the JSON's double
// quotes.
constexpr std::string_view kCreateExample =
    R"(  vorn agent-connectors create --id <id> --body '{"provider":"telegram","name":"support-bot",)"
    R"("credentials":{"bot_token":"908172635:substitute-your-chat-agent-cred"},"access":{"mode":"allowlist",)"
    R"("chat_ids":[123456789]},"drop_pending_updates":true}')"
    "\n"
    R"(  vorn agent-connectors create --id <id> --body '{"provider":"telegram","credentials":{"bot_token":"<value>"},)"
    R"("access":{"mode":"allowlist","chat_ids":[]},"drop_pending_updates":true}')"sv;

// A row ties a command's words to an operation, which supplies the method and path, and to the
// flags that fill its request. The two must fit: `kConnectorFlags` writes `ConnectorID`, a field
// that the get, delete and activate requests have and the list request lacks.
constexpr CommandDesc kCommands[] = {
    {.Name = "list"sv,
     .Short = "List connectors for an agent"sv,
     .Long = "Lists messaging-channel connectors configured for the agent. Connector credentials are never "
             "returned."sv,
     .Example = "  vorn agent-connectors list --id <id>"sv,
     .Operation = &ops::kListAgentConnectors,
     .Flags = kListAgentConnectorsFlags},
    {.Name = "create"sv,
     .Short = "Create a connector"sv,
     .Long = kCreateLong,
     .Example = kCreateExample,
     .Operation = &ops::kCreateAgentConnector,
     .Flags = kCreateAgentConnectorFlags},
    {.Name = "setup-whats-app-app-webhook"sv,
     .Aliases = Words<"swaaw">,
     .Short = "Set up a WhatsApp app webhook (Beta)"sv,
     .Long = "Beta. Returns the app-level callback URL and verification token that must be saved in Meta "
             "before the first WhatsApp phone connector is created. The caller must be allowed to manage "
             "the agent. The stable verification token is returned only in this no-store response and is "
             "not a Meta access token."sv,
     .Example = "  vorn agent-connectors setup-whats-app-app-webhook --id <id> --app-id <id>"sv,
     .Operation = &ops::kSetupWhatsAppAppWebhook,
     .Flags = kSetupWhatsAppAppWebhookFlags},
    {.Name = "get"sv,
     .Short = "Retrieve a connector"sv,
     .Long = "Retrieves connector configuration and status without exposing credentials."sv,
     .Example = "  vorn agent-connectors get --id <id> --connector-id <id>"sv,
     .Operation = &ops::kGetAgentConnector,
     .Flags = kConnectorFlags},
    {.Name = "delete"sv,
     .Short = "Delete a connector"sv,
     .Long = "Unregisters the connector-specific provider webhook and deletes the stored connector "
             "credentials. Telegram pending updates are dropped; WhatsApp deletion clears only the "
             "phone-number callback and does not unsubscribe other numbers in the business account."sv,
     .Example = "  vorn agent-connectors delete --id <id> --connector-id <id>"sv,
     .Operation = &ops::kDeleteAgentConnector,
     .Flags = kConnectorFlags},
    {.Name = "activate"sv,
     .Short = "Activate a connector"sv,
     .Long = "Revalidates the stored provider credentials and registers the provider webhook. Use this to "
             "retry a connector left in an error state. API-key authentication with every listed scope is "
             "required; session authentication is rejected, and the key must belong to the connector's "
             "original user or service-account principal so existing conversations keep the same owner."sv,
     .Example = "  vorn agent-connectors activate --id <id> --connector-id <id>"sv,
     .Operation = &ops::kActivateAgentConnector,
     .Flags = kConnectorFlags},
};

}  // namespace

// A const object at namespace scope has internal linkage by default. This earlier extern
// declaration makes `kGroup` visible to other source files.
extern const GroupDesc kGroup;
// Being `constinit`, the group is complete before dynamic initialization starts, so static tables
// elsewhere can point at it in any order. Its `Commands` member exposes the table from the unnamed
// namespace. `Short` and `Long` differ by the final full stop alone; edit them together.
constinit const GroupDesc kGroup = {
    .Name = "agent-connectors"sv,
    .Aliases = Words<"ac">,
    .Short =
        "Connect saved agents to external messaging channels such as Telegram, including text, photo, and "
        "supported document exchange"sv,
    .Long =
        "Connect saved agents to external messaging channels such as Telegram, including text, photo, and "
        "supported document exchange."sv,
    .Commands = kCommands};

}  // namespace vorn::cli::agentconnectors
