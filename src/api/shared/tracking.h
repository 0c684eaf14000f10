// The key-value tag that experiments, runs and dataset inputs of experiment tracking all carry.
#pragma once

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

// {Key, Value}: both always written.
extern const utils::TypeDesc Tag;

}  // namespace vorn::sdk::components
