// Request and response records of the sandbox usage report and the budgeting cost report, and their operation
// rows.
// Model types of the sandbox usage report: its page of time buckets, the counters of one group within a bucket,
// the bucket width and the operation kinds.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc SandboxUsageBucketWidth;  // closed: "1m", "1h", "1d"
extern const utils::TypeDesc SandboxUsageOperation;    // open: session lifecycle, execution, workspace transfer
extern const utils::TypeDesc SandboxUsagePage;         // "object" is always "page"

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

// Request records, every field a query parameter: GetSandboxUsageRequest {StartTime, EndTime (nullable),
// BucketWidth, GroupBy (nullable list), AllOrgs (default false), OrgIds (nullable list)}; GetCostsRequest
// {StartTime, EndTime, GroupBy (default empty), OrgID}.

// Operation rows.
extern const utils::OperationDesc kGetSandboxUsage;
extern const utils::OperationDesc kGetCosts;

}  // namespace vorn::sdk::operations
