// The service objects of the API tags. A service is a view of the SDK root over its tag's operation rows; a
// method is the generic call sequence over one row. Neither holds anything but the root and the rows, so
// they stay valid however the root is copied or moved, as long as the root lives.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "base/error.h"
#include "http/http.h"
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

// The service of one API tag.
class Service {
 public:
  Service(const Vorn& root, const utils::ServiceDesc& desc) : root_(&root), desc_(&desc) {}

  std::string_view Name() const { return desc_->Name; }
  // The method of that name ("ListAgents"); none when the service has no such method.
  std::optional<Method> Find(std::string_view method) const;
  // The method of a row of this service.
  Method operator[](const utils::OperationDesc& op) const { return Method(*root_, op); }
  std::span<const utils::OperationDesc* const> Operations() const { return desc_->Operations; }

 private:
  const Vorn* root_;
  const utils::ServiceDesc* desc_;
};

}  // namespace vorn::sdk::services
