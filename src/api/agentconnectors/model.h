// Request and response records of the agent connector operations, and their operation rows.
// Schema types of agent connectors: the connector, its list and deletion results, the create body
// (a Telegram or a WhatsApp form, chosen by "provider") and the WhatsApp app webhook setup.
#pragma once

#include "sdk/utils/operation.h"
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

namespace vorn::sdk::operations {

extern const utils::TypeDesc ListAgentConnectorsOrder;  // closed: "asc", "desc"

// Request records: ListAgentConnectorsRequest {ID, Limit, Order}; CreateAgentConnectorRequest {ID, Body: the
// components.CreateAgentConnectorRequest union}; SetupWhatsAppAppWebhookRequest {ID, Body:
// components.WhatsAppWebhookSetupRequest}; Get/Delete/ActivateAgentConnectorRequest {ID, ConnectorID}.
extern const utils::TypeDesc ListAgentConnectorsRequest;
extern const utils::TypeDesc CreateAgentConnectorRequest;
extern const utils::TypeDesc SetupWhatsAppAppWebhookRequest;
extern const utils::TypeDesc GetAgentConnectorRequest;
extern const utils::TypeDesc DeleteAgentConnectorRequest;
extern const utils::TypeDesc ActivateAgentConnectorRequest;

// Response records: HTTPMeta and one result field ("AgentConnectorList", "AgentConnector",
// "WhatsAppWebhookSetup" with Headers, "AgentConnectorDeleted").
extern const utils::TypeDesc SetupWhatsAppAppWebhookResponse;

// Operation rows.
extern const utils::OperationDesc kListAgentConnectors;
extern const utils::OperationDesc kCreateAgentConnector;
extern const utils::OperationDesc kSetupWhatsAppAppWebhook;
extern const utils::OperationDesc kGetAgentConnector;
extern const utils::OperationDesc kDeleteAgentConnector;
extern const utils::OperationDesc kActivateAgentConnector;

}  // namespace vorn::sdk::operations
