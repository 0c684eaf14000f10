// The pretty output form: an indented, YAML-like tree of the value's JSON form, coloured by kind.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "base/error.h"
#include "json/json.h"

namespace vorn::output {

// A generic JSON value (numbers print as their literal text).
vorn::Error prettyPrint(std::ostream& w, const json::Node& generic, bool color);

}  // namespace vorn::output
