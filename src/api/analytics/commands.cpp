// The `analytics` command group as data: capturing a batch of events with a project's capture key, and querying
// a project's event counts or unique visitors. Its `projects` and `keys` groups register before these two.
#include <string_view>

#include "api/analytics/model.h"
#include "api/shared/analytics.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::analytics {
namespace {

using namespace std::literals;
using analyticsrows::kProjectIDRow;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

// Declares the flags and commands for sending analytics events and for querying them, as constant
// tables. A command row joins an operation descriptor to the flags that fill its request. Capture
// has no project flag, since the project's key header identifies where events go, while query
// names the project and puts its other parameters under Body. A shorthand has to be unique only
// within one command: e means events in capture and event-name in query.
constexpr FlagMeta kCaptureFlags[] = {
    {.FlagName = "idempotency-key"sv,
     .Shorthand = "i"sv,
     .FieldPath = "IdempotencyKey"sv,
     .Required = true,
     .MinLength = 1},
    {.FlagName = "events"sv, .Shorthand = "e"sv, .FieldPath = "Events"sv, .Required = true},
};

// The range is half open: from 2026-09-01T00:00:00Z to 2026-09-02T00:00:00Z covers one day, and an
// event at the second instant is left out. Day buckets follow the chosen zone, so in Asia/Tokyo,
// nine hours ahead of UTC, the bucket for 2 September starts at 2026-09-01T15:00:00Z. MinLength 1
// rules out an empty string for the optional text flags that set it. Limit accepts 1 to 1000, and
// HasMinimum and HasMaximum state that the bounds apply.
constexpr FlagMeta kQueryFlags[] = {
    kProjectIDRow,
    {.FlagName = "metric"sv, .Shorthand = "m"sv, .FieldPath = "Body.Metric"sv, .Required = true},
    {.FlagName = "from"sv, .FieldPath = "Body.From"sv, .Required = true},
    {.FlagName = "to"sv, .FieldPath = "Body.To"sv, .Required = true},
    {.FlagName = "event-name"sv, .Shorthand = "e"sv, .FieldPath = "Body.EventName"sv, .MinLength = 1},
    {.FlagName = "bucket"sv, .Shorthand = "b"sv, .FieldPath = "Body.Bucket"sv},
    {.FlagName = "timezone"sv, .FieldPath = "Body.Timezone"sv, .MinLength = 1},
    {.FlagName = "group-by"sv, .Shorthand = "g"sv, .FieldPath = "Body.GroupBy"sv, .MinLength = 1},
    {.FlagName = "filters"sv, .FieldPath = "Body.Filters"sv},
    {.FlagName = "limit"sv,
     .Shorthand = "l"sv,
     .FieldPath = "Body.Limit"sv,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = 1000},
};

// The events example wraps the JSON array in single quotes so that a shell passes its double
// quotes through unchanged; the backslashes belong to the C++ literal. Query sends its parameters
// in a body but changes nothing, and its Kind marks it as a read.
constexpr CommandDesc kCommands[] = {
    {.Name = "capture"sv,
     .Short = "Durably accept a batch of events"sv,
     .Long = "Send a batch of events using the project's X-Analytics-Key header. A 202 response confirms the batch is "
             "stored; events become available to queries after background processing. Retry with the same "
             "idempotency_key and unchanged events if you do not receive a response."sv,
     .Example = "  vorn analytics capture --idempotency-key batch-2026-09-01-001 --events "
                "'[{\"event_id\":\"14fb0864-445b-4ed6-8d67-02c93538d668\",\"event_name\":\"page_view\","
                "\"timestamp\":\"2026-09-01T12:30:00Z\",\"distinct_id\":\"visitor-123\","
                "\"properties\":{\"pathname\":\"/pricing\",\"plan\":\"pro\"}}]'"sv,
     .Operation = &ops::kAnalyticsCapture,
     .Flags = kCaptureFlags},
    {.Name = "query"sv,
     .Short = "Query event counts or unique visitors"sv,
     .Long = "Count events or unique visitors in a time range. Optionally filter by event name or properties, group "
             "by one property, and split results into hour, day, or week buckets that start on the clock of an IANA "
             "time zone, UTC by default. Each bucket is returned as the UTC instant at which it starts. The range "
             "includes from and excludes to. Duplicate event IDs are counted once. An unknown time zone returns "
             "400."sv,
     .Example = "  vorn analytics query --id <id> --metric unique_visitors --from 2026-09-01T00:00:00Z --to "
                "2026-09-02T00:00:00Z"sv,
     .Operation = &ops::kAnalyticsQuery,
     .Flags = kQueryFlags,
     .Kind = OperationKind::kRead},
};

}  // namespace

// Without this declaration the const definition would be local to this source file. It stands
// outside the unnamed namespace for the same reason.
extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "analytics"sv,
                                    .Short = "Send events and query event counts or unique visitors"sv,
                                    .Long = "Send events and query event counts or unique visitors."sv,
                                    .Commands = kCommands};

}  // namespace vorn::cli::analytics
