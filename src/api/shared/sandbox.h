// Schema types of sandbox sessions that other groups use too: the session kind, which the usage reports group
// their rows by.
#pragma once

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc SessionKind;  // open: "standard", "browser", "coding_harness"

}  // namespace vorn::sdk::components
