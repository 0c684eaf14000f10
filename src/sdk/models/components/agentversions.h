// Schema types of an agent's configuration history: one version and a page of versions.
#pragma once

#include <span>

#include "sdk/utils/descriptor.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc AgentVersionObject;  // closed: "agent.version"
extern const utils::TypeDesc AgentVersion;
extern const utils::TypeDesc AgentVersionListObject;  // closed: "list"
extern const utils::TypeDesc AgentVersionList;

// The table of this file's types, for the model registry.
std::span<const utils::TypeDesc* const> AgentVersionTypes();

}  // namespace vorn::sdk::components
