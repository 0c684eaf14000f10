// The service objects of the saved-agent API tags. A service is a view of the SDK root whose
// methods are the generic call sequence over their operation rows; it holds nothing but the root,
// so it stays valid however the root is copied or moved, as long as the root lives.
#pragma once

#include <initializer_list>
#include <span>

#include "base/error.h"
#include "http/http.h"
#include "sdk/models/operations/agentconnectors.h"
#include "sdk/models/operations/agents.h"
#include "sdk/models/operations/agentversions.h"
#include "sdk/sdk.h"
#include "sdk/utils/call.h"
#include "sdk/utils/value.h"

namespace vorn::sdk::services {

// One method of a service: (context, request record, per-call options) -> response or error.
class Method {
 public:
  Method(const Vorn& root, const utils::OperationDesc& op) : root_(&root), op_(&op) {}

  Result<utils::OperationResponse> operator()(const http::Context& ctx, const utils::Value& request,
                                              std::span<const Option> options = {}) const;
  Result<utils::OperationResponse> operator()(const http::Context& ctx, const utils::Value& request,
                                              std::initializer_list<Option> options) const;

  const utils::OperationDesc& Operation() const { return *op_; }

 private:
  const Vorn* root_;
  const utils::OperationDesc* op_;
};

struct Agents {
  explicit Agents(const Vorn& root) : root_(root) {}

 private:
  const Vorn& root_;

 public:
  const Method ListAgents{root_, operations::kListAgents};
  const Method CreateAgent{root_, operations::kCreateAgent};
  const Method GetAgent{root_, operations::kGetAgent};
  const Method UpdateAgent{root_, operations::kUpdateAgent};
  const Method DeleteAgent{root_, operations::kDeleteAgent};
};

struct AgentVersions {
  explicit AgentVersions(const Vorn& root) : root_(root) {}

 private:
  const Vorn& root_;

 public:
  const Method ListAgentVersions{root_, operations::kListAgentVersions};
  const Method GetAgentVersion{root_, operations::kGetAgentVersion};
  const Method RollbackAgentVersion{root_, operations::kRollbackAgentVersion};
};

struct AgentConnectors {
  explicit AgentConnectors(const Vorn& root) : root_(root) {}

 private:
  const Vorn& root_;

 public:
  const Method ListAgentConnectors{root_, operations::kListAgentConnectors};
  const Method CreateAgentConnector{root_, operations::kCreateAgentConnector};
  const Method SetupWhatsAppAppWebhook{root_, operations::kSetupWhatsAppAppWebhook};
  const Method GetAgentConnector{root_, operations::kGetAgentConnector};
  const Method DeleteAgentConnector{root_, operations::kDeleteAgentConnector};
  const Method ActivateAgentConnector{root_, operations::kActivateAgentConnector};
};

}  // namespace vorn::sdk::services
