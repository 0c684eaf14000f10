// Request and response records of the agent connector operations, and their operation rows.
#pragma once

#include <span>

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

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

// Operation rows of the AgentConnectors service.
extern const utils::OperationDesc kListAgentConnectors;
extern const utils::OperationDesc kCreateAgentConnector;
extern const utils::OperationDesc kSetupWhatsAppAppWebhook;
extern const utils::OperationDesc kGetAgentConnector;
extern const utils::OperationDesc kDeleteAgentConnector;
extern const utils::OperationDesc kActivateAgentConnector;

// The AgentConnectors service: its operations in the order it lists them.
extern const utils::ServiceDesc kAgentConnectorsService;

}  // namespace vorn::sdk::operations
