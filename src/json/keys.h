// Looking for a member key in a JSON text without building its tree.
#pragma once

#include <functional>
#include <string_view>

#include "json/json.h"

namespace vorn::json {

// Whether input begins (white space before it allowed) with a well-formed value that holds, at any depth, an object
// member whose decoded key match accepts, answered as a document of that value would answer it: of a key given twice
// in one object only the last value is looked into. One pass that builds no tree and ends with that value: what
// follows it is never read.
bool FirstValueHoldsKey(std::string_view input, const std::function<bool(std::string_view)>& match,
                        ParseOptions opts = {});

}  // namespace vorn::json
