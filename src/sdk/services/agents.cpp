// The service objects of the saved-agent API tags and the generic method they are made of.
#include "sdk/services/agents.h"

namespace vorn::sdk {

namespace services {

Result<utils::OperationResponse> Method::operator()(const http::Context& ctx, const utils::Value& request,
                                                    std::span<const Option> options) const {
  return utils::Call(*root_, *op_, ctx, request, options);
}

Result<utils::OperationResponse> Method::operator()(const http::Context& ctx, const utils::Value& request,
                                                    std::initializer_list<Option> options) const {
  return utils::Call(*root_, *op_, ctx, request, std::span<const Option>(options.begin(), options.size()));
}

}  // namespace services

services::Agents Vorn::Agents() const { return services::Agents(*this); }
services::AgentVersions Vorn::AgentVersions() const { return services::AgentVersions(*this); }
services::AgentConnectors Vorn::AgentConnectors() const { return services::AgentConnectors(*this); }

}  // namespace vorn::sdk
