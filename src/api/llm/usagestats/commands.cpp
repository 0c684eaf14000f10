// The `llm usage-stats` command group as data: eight usage reports of the LLM endpoints, each a page of time
// buckets, and the cost report, which totals spend per group over a time range. Every input is a query
// parameter; a later page is asked for by passing the previous page's next_page to --page.
#include <span>
#include <string_view>

#include "api/llm/usagestats/model.h"
#include "api/shared/pagingrows.h"
#include "api/shared/timerows.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::llm::usagestats {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

using timerows::TimeRow;

// The rows of the bucketed reports, in table order; a report without Models or Background lacks those rows.
constexpr FlagMeta kStartTimeRow = TimeRow("start-time"sv, "s"sv, "StartTime"sv, true);
constexpr FlagMeta kEndTimeRow = TimeRow("end-time"sv, ""sv, "EndTime"sv, false);
constexpr FlagMeta kBucketWidthRow = {.FlagName = "bucket-width"sv, .Shorthand = "b"sv, .FieldPath = "BucketWidth"sv};
constexpr FlagMeta kLimitRow = paging::LimitRow(1440);
constexpr FlagMeta kPageRow = {.FlagName = "page"sv, .Shorthand = "p"sv, .FieldPath = "Page"sv};
// Each occurrence of a list flag is one value as typed: a comma inside it stays in that value.
constexpr FlagMeta kUserIdsRow = {.FlagName = "user-ids"sv, .Shorthand = "u"sv, .FieldPath = "UserIds"sv};
constexpr FlagMeta kExternalUserIdsRow = {.FlagName = "external-user-ids"sv, .FieldPath = "ExternalUserIds"sv};
// A text, sent as typed: the gateway decides which texts it honours.
constexpr FlagMeta kAllOrgsRow = {.FlagName = "all-orgs"sv, .Shorthand = "a"sv, .FieldPath = "AllOrgs"sv};
constexpr FlagMeta kOrgIdsRow = {.FlagName = "org-ids"sv, .FieldPath = "OrgIds"sv};
// The dimensions go out as typed; the gateway judges them against the report.
constexpr FlagMeta kGroupByRow = {.FlagName = "group-by"sv, .Shorthand = "g"sv, .FieldPath = "GroupBy"sv};
constexpr FlagMeta kModelsRow = {.FlagName = "models"sv, .Shorthand = "m"sv, .FieldPath = "Models"sv};

constexpr FlagMeta kModelReportFlags[] = {
    kStartTimeRow,       kEndTimeRow, kBucketWidthRow, kLimitRow,   kPageRow,   kUserIdsRow,
    kExternalUserIdsRow, kAllOrgsRow, kOrgIdsRow,      kGroupByRow, kModelsRow,
};
// The reports without a model filter: the same rows up to the group-by.
constexpr std::span<const FlagMeta> kReportFlags = std::span(kModelReportFlags).first(10);
// The responses report has -b for nothing: its bucket width is only --bucket-width.
constexpr FlagMeta kResponsesFlags[] = {
    kStartTimeRow,       kEndTimeRow, {.FlagName = "bucket-width"sv, .FieldPath = "BucketWidth"sv},
    kLimitRow,           kPageRow,    kUserIdsRow,
    kExternalUserIdsRow, kAllOrgsRow, kOrgIdsRow,
    kGroupByRow,         kModelsRow,  {.FlagName = "background"sv, .FieldPath = "Background"sv},
};

constexpr flagutil::UnionMeta kCostsGroupByUnion = {
    .Optional = true,
    .TypeDescription = "JSON value (one of: array of CostsUsageGroupBy | CostsUsageGroupBy)"sv,
    .UsageHelp = "array of CostsUsageGroupBy | CostsUsageGroupBy"sv};
constexpr FlagMeta kCostsFlags[] = {
    TimeRow("start-time"sv, "s"sv, "StartTime"sv, true, 0),
    TimeRow("end-time"sv, "e"sv, "EndTime"sv, true, 0),
    {.FlagName = "org-id"sv, .FieldPath = "OrgID"sv},
    {.FlagName = "group-by"sv, .Shorthand = "g"sv, .FieldPath = "GroupBy"sv, .Union = &kCostsGroupByUnion},
};

// The eight bucketed reports page alike: a report has more while it says so and names the page that follows.
constexpr PagingDesc kReportPaging = {.Cursor = "Page"sv,
                                      .NextCursor = "NextPage"sv,
                                      .More = "HasMore"sv,
                                      .Items = "Data"sv,
                                      .PageSize = "Limit"sv,
                                      .MaxPageSize = 1440,
                                      .MoreNeedsCursor = true};

constexpr CommandDesc kCommands[] = {
    {.Name = "completions"sv,
     .Short = "Get completions usage"sv,
     .Long = "Retrieve usage metrics for chat completions, aggregated from the ChatCompletion table."sv,
     .Example = "  vorn usage-stats completions --start-time 1704067200"sv,
     .Operation = &ops::kGetCompletionsUsage,
     .Flags = kModelReportFlags,
     .Paging = &kReportPaging},
    {.Name = "responses"sv,
     .Short = "Get responses usage"sv,
     .Long = "Retrieve usage metrics for agent responses, aggregated from the Response table."sv,
     .Example = "  vorn usage-stats responses --start-time 1704067200"sv,
     .Operation = &ops::kGetResponsesUsage,
     .Flags = kResponsesFlags,
     .Paging = &kReportPaging},
    {.Name = "conversations"sv,
     .Short = "Get conversations usage"sv,
     .Long = "Retrieve usage metrics for conversation operations."sv,
     .Example = "  vorn usage-stats conversations --start-time 1704067200"sv,
     .Operation = &ops::kGetConversationsUsage,
     .Flags = kReportFlags,
     .Paging = &kReportPaging},
    {.Name = "embeddings"sv,
     .Short = "Get embeddings usage"sv,
     .Long = "Retrieve usage metrics for embedding operations."sv,
     .Example = "  vorn usage-stats embeddings --start-time 1704067200"sv,
     .Operation = &ops::kGetEmbeddingsUsage,
     .Flags = kModelReportFlags,
     .Paging = &kReportPaging},
    {.Name = "extract"sv,
     .Short = "Get extract usage"sv,
     .Long = "Retrieve usage metrics for extract operations."sv,
     .Example = "  vorn usage-stats extract --start-time 1704067200"sv,
     .Operation = &ops::kGetExtractUsage,
     .Flags = kModelReportFlags,
     .Paging = &kReportPaging},
    {.Name = "classify"sv,
     .Short = "Get classify usage"sv,
     .Long = "Retrieve usage metrics for classify operations."sv,
     .Example = "  vorn usage-stats classify --start-time 1704067200"sv,
     .Operation = &ops::kGetClassifyUsage,
     .Flags = kModelReportFlags,
     .Paging = &kReportPaging},
    {.Name = "vector-stores"sv,
     .Aliases = Words<"vs">,
     .Short = "Get vector stores usage"sv,
     .Long = "Retrieve usage metrics for vector storage operations."sv,
     .Example = "  vorn usage-stats vector-stores --start-time 1704067200"sv,
     .Operation = &ops::kGetVectorStoresUsage,
     .Flags = kReportFlags,
     .Paging = &kReportPaging},
    {.Name = "files"sv,
     .Short = "Get files usage"sv,
     .Long = "Retrieve bytes of files created per period from durable file creation events. This does not reflect "
             "current retained storage, buckets remain counted after file deletion, and grouped results collapse by "
             "requested output dimensions rather than one row per UserContext."sv,
     .Example = "  vorn usage-stats files --start-time 1704067200"sv,
     .Operation = &ops::kGetFilesUsage,
     .Flags = kReportFlags,
     .Paging = &kReportPaging},
    {.Name = "costs"sv,
     .Short = "Get cost by model"sv,
     .Long =
         "Aggregates spend by model over a time range, priced in the cluster currency from the model price book. "
         "Org-scoped: org admins see their org; cluster admins may pass `org_id`. Includes billable work with no "
         "usage row of its own (store=false responses, agent tool calls), so totals cover all LLM spend. "
         "Platform-wide, cross-service cost reporting lives in the budgeting API (/api/v1/budgeting/usage/costs)."sv,
     .Example = "  vorn usage-stats costs --start-time 612474 --end-time 211313"sv,
     .Operation = &ops::kGetCostsUsage,
     .Flags = kCostsFlags},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {
    .Name = "usage-stats"sv, .Aliases = Words<"us">, .Short = "Operations for usage-stats"sv, .Commands = kCommands};

}  // namespace vorn::cli::llm::usagestats
