// The libraries libcurl needs, each after the ones it needs itself, as the build machine's loader found them
// (scripts/write_curl_load_order.cpp writes the list at build time).
#pragma once

#include <span>

namespace vorn::http {

extern const std::span<const char* const> kCurlLoadOrder;

}  // namespace vorn::http
