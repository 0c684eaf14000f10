// Request and response records of the compute job operations, and their operation rows.
// Schema types of compute jobs: the job as the gateway returns it, its page, its pricing model and the body
// that creates one.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

// Operation rows.
extern const utils::OperationDesc kListJobs;
extern const utils::OperationDesc kCreateJob;
extern const utils::OperationDesc kGetJob;
extern const utils::OperationDesc kListJobEvents;
extern const utils::OperationDesc kListJobInstances;
extern const utils::OperationDesc kListJobLogs;
extern const utils::OperationDesc kTerminateJob;

}  // namespace vorn::sdk::operations
