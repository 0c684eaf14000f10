// The pretty output form: an indented, YAML-like tree of the value's JSON form, coloured by kind.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "base/error.h"
#include "json/json.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/value.h"

namespace vorn::output {

vorn::Error prettyPrint(std::ostream& w, const sdk::utils::Value& v, const sdk::utils::TypeDesc& type, bool color);
// A generic JSON value (numbers print as their literal text).
vorn::Error prettyPrint(std::ostream& w, const json::Node& generic, bool color);

// An integral double as an integer, else the shortest general form.
std::string formatNumber(double f);
std::string formatJSONNumber(std::string_view literal);

}  // namespace vorn::output
