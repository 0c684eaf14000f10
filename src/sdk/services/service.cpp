// The generic service and method views over the operation rows.
#include "sdk/services/service.h"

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

std::optional<Method> Service::Find(std::string_view method) const {
  for (const utils::OperationDesc* op : desc_->Operations) {
    if (op->Method == method) return Method(*root_, *op);
  }
  return std::nullopt;
}

}  // namespace services

services::Service Vorn::Service(const utils::ServiceDesc& desc) const { return services::Service(*this, desc); }

}  // namespace vorn::sdk
