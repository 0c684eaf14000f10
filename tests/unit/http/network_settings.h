// The proxy and trust settings of one test, built for it: the variables it names, no others.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "http/transport.h"

namespace vorn::http {

inline NetworkSettings Network(const std::vector<std::pair<const char*, std::string>>& vars) {
  NetworkSettings s;
  for (const auto& [name, value] : vars) s.Set(name, value);
  return s;
}

}  // namespace vorn::http
