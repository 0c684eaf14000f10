// Request and response records of the LLM usage reports and the LLM cost report, and their operation rows.
// Model types of the reports: the bucket width, one group-by enumeration per report, the cost dimensions and
// the cost result with its rows.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc BucketWidth;         // closed: "1m", "1h", "1d"
extern const utils::TypeDesc CostsUsageGroupBy;   // open: model, org_id, team_id, api_key_id, external_user_id
extern const utils::TypeDesc UsageCostsResponse;  // "object" is always "usage.costs"

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

// Request records, every field a query parameter: Get<Report>UsageRequest {StartTime, EndTime, BucketWidth,
// Limit, Page, UserIds, ExternalUserIds, AllOrgs, OrgIds, GroupBy}, with Models on completions, responses,
// embeddings, extract and classify and Background on responses; GetCostsUsageRequest {StartTime, EndTime,
// OrgID, GroupBy}, whose GroupBy is one dimension or a list of them (both written as group_by).
extern const utils::TypeDesc GroupBy;

// Operation rows.
extern const utils::OperationDesc kGetCompletionsUsage;
extern const utils::OperationDesc kGetResponsesUsage;
extern const utils::OperationDesc kGetConversationsUsage;
extern const utils::OperationDesc kGetEmbeddingsUsage;
extern const utils::OperationDesc kGetExtractUsage;
extern const utils::OperationDesc kGetClassifyUsage;
extern const utils::OperationDesc kGetVectorStoresUsage;
extern const utils::OperationDesc kGetFilesUsage;
extern const utils::OperationDesc kGetCostsUsage;

}  // namespace vorn::sdk::operations
