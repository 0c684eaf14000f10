// Equality of the parsed tag records for the tests' expectations, field by field.
#pragma once

#include <tuple>

#include "sdk/utils/tags.h"

namespace vorn::sdk::utils {

// Both sides are taken apart by a structured binding of as many names as the record has fields, so a field added to
// a record stops these from compiling until it is compared too. In the records' own namespace, so that EXPECT_EQ
// and the comparisons of optionals find them.
inline bool operator==(const paramTag& a, const paramTag& b) {
  const auto& [x0, x1, x2, x3, x4] = a;
  const auto& [y0, y1, y2, y3, y4] = b;
  return std::tie(x0, x1, x2, x3, x4) == std::tie(y0, y1, y2, y3, y4);
}

inline bool operator==(const requestTag& a, const requestTag& b) {
  const auto& [x0] = a;
  const auto& [y0] = b;
  return std::tie(x0) == std::tie(y0);
}

inline bool operator==(const multipartFormTag& a, const multipartFormTag& b) {
  const auto& [x0, x1, x2, x3] = a;
  const auto& [y0, y1, y2, y3] = b;
  return std::tie(x0, x1, x2, x3) == std::tie(y0, y1, y2, y3);
}

inline bool operator==(const formTag& a, const formTag& b) {
  const auto& [x0, x1, x2, x3] = a;
  const auto& [y0, y1, y2, y3] = b;
  return std::tie(x0, x1, x2, x3) == std::tie(y0, y1, y2, y3);
}

inline bool operator==(const securityTag& a, const securityTag& b) {
  const auto& [x0, x1, x2, x3, x4, x5, x6] = a;
  const auto& [y0, y1, y2, y3, y4, y5, y6] = b;
  return std::tie(x0, x1, x2, x3, x4, x5, x6) == std::tie(y0, y1, y2, y3, y4, y5, y6);
}

}  // namespace vorn::sdk::utils
