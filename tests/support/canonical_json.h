// Test helper: the canonical text of a JSON document (compact, members sorted by key, <, > and & escaped), the
// form every stored request-body schema has.
#pragma once

#include <string>

#include "base/error.h"
#include "json/json.h"

namespace vorn::testsupport {

inline Result<std::string> Canonical(const json::Node& n) { return json::Canonical(n); }
inline Result<std::string> Canonical(std::string_view text) { return json::Canonical(text); }

}  // namespace vorn::testsupport
