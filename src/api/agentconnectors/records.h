// Schema types of agent connectors: the connector, its list and deletion results, the create body
// (a Telegram or a WhatsApp form, chosen by "provider") and the WhatsApp app webhook setup.
#pragma once

#include <span>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc AgentConnectorObject;  // closed: "agent.connector"
extern const utils::TypeDesc AgentConnector;
extern const utils::TypeDesc AgentConnectorDeletedObject;  // closed: "agent.connector.deleted"
extern const utils::TypeDesc AgentConnectorDeleted;
extern const utils::TypeDesc AgentConnectorListObject;  // closed: "list"
extern const utils::TypeDesc AgentConnectorList;

extern const utils::TypeDesc CreateTelegramAgentConnectorRequestMode;  // closed: "allowlist"
extern const utils::TypeDesc CreateTelegramAgentConnectorRequest;

extern const utils::TypeDesc CreateWhatsAppAgentConnectorRequestMode;  // closed: "allowlist"
extern const utils::TypeDesc Account;
extern const utils::TypeDesc CreateWhatsAppAgentConnectorRequest;

// The create body: discriminated by "provider", members labelled "telegram" and "whatsapp"; no raw slot.
extern const utils::TypeDesc CreateAgentConnectorRequest;

extern const utils::TypeDesc WhatsAppWebhookSetupRequest;
extern const utils::TypeDesc WhatsAppWebhookSetupObject;  // closed: "agent.connector.whatsapp_webhook_setup"
extern const utils::TypeDesc WhatsAppWebhookSetup;

}  // namespace vorn::sdk::components
