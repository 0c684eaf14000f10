// Credentials on the request: the security source an operation is given and the writer that
// places the fields of its security record as headers, a cookie or query parameters.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"
#include "http/http.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/value.h"

namespace vorn::sdk::utils {

// A function of the call context that yields the security record, with the record's declared
// type (a record, or an optional one). An empty source means "no security".
struct SecuritySource {
  const TypeDesc* type = nullptr;
  std::function<Result<Value>(const http::Context&)> fn;
  explicit operator bool() const { return type != nullptr && static_cast<bool>(fn); }
};

// A source that always yields the given record.
SecuritySource AsSecuritySource(const TypeDesc& type, Value security);

// Applies the security record the source yields to req. fieldNames picks the fields to consider,
// in that order (empty: all, in declaration order); the first present scheme field wins unless
// its tag is composite. A source error is returned unchanged and the request is left as it was;
// so it is when a header value holds CR, LF or NUL (HeaderValueError).
Result<void> PopulateSecurity(const http::Context& ctx, http::Request& req, const SecuritySource& source,
                              std::span<const std::string_view> fieldNames = {});

// The bearer form of a credential: unchanged when it already starts with "bearer " in any
// letter case, else "Bearer " and the text.
std::string prefixBearer(std::string_view text);

}  // namespace vorn::sdk::utils
