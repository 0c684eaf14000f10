// Schema types of an agent's configuration history: one version and a page of versions.
#pragma once

#include <span>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc AgentVersionObject;  // closed: "agent.version"
extern const utils::TypeDesc AgentVersion;
extern const utils::TypeDesc AgentVersionList;

}  // namespace vorn::sdk::components
