// Schema types of compute jobs: the job as the gateway returns it, its page, its pricing model and the body
// that creates one.
#pragma once

#include <span>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc ComputeJob;
extern const utils::TypeDesc ComputeJobList;
extern const utils::TypeDesc ComputeJobCreate;

}  // namespace vorn::sdk::components
