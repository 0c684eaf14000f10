// The `agent-schedules` command group as data: create, list, fetch, update, delete, pause and resume the
// schedules that start runs of a saved agent. The schedule is a union flag with one variant flag per kind
// (once, interval, cron), each expandable into its own field flags.
#include <string_view>

#include "api/agentschedules/model.h"
#include "api/shared/agentrows.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::agentschedules {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;
using agentrows::kAgentIDRow;
using agentrows::kLimitRow;
using agentrows::kOrderRow;

// Each built variant always carries a time zone: an ungiven flag takes "UTC".
constexpr FlagMeta TimezoneRow(std::string_view name) { return {.FlagName = name, .FieldPath = "Timezone"sv}; }

constexpr FlagMeta kOnceFields[] = {
    {.FlagName = "schedule.once.run-at"sv, .FieldPath = "RunAt"sv, .Required = true},
    TimezoneRow("schedule.once.timezone"sv),
};
constexpr FlagMeta kIntervalFields[] = {
    {.FlagName = "schedule.interval.interval-seconds"sv,
     .FieldPath = "IntervalSeconds"sv,
     .Required = true,
     .HasMinimum = true,
     .Minimum = 60,
     .HasMaximum = true,
     .Maximum = 31536000},
    {.FlagName = "schedule.interval.start-at"sv, .FieldPath = "StartAt"sv},
    TimezoneRow("schedule.interval.timezone"sv),
};
constexpr FlagMeta kCronFields[] = {
    {.FlagName = "schedule.cron.cron-expression"sv, .FieldPath = "CronExpression"sv, .Required = true, .MinLength = 1},
    TimezoneRow("schedule.cron.timezone"sv),
};

constexpr flagutil::UnionVariantMeta kScheduleVariants[] = {
    {.DiscriminatorValue = "once"sv,
     .FlagName = "schedule.once"sv,
     .FieldName = "AgentScheduleSpecOnce"sv,
     .CanExpand = true,
     .Description = "AgentScheduleSpec_Once variant as JSON"sv,
     .Fields = kOnceFields},
    {.DiscriminatorValue = "interval"sv,
     .FlagName = "schedule.interval"sv,
     .FieldName = "AgentScheduleSpecInterval"sv,
     .CanExpand = true,
     .Description = "AgentScheduleSpec_Interval variant as JSON"sv,
     .Fields = kIntervalFields},
    {.DiscriminatorValue = "cron"sv,
     .FlagName = "schedule.cron"sv,
     .FieldName = "AgentScheduleSpecCron"sv,
     .CanExpand = true,
     .Description = "AgentScheduleSpec_Cron variant as JSON"sv,
     .Fields = kCronFields},
};

// The schedule is required in create and optional in update. The usage document shows the three shapes alone.
constexpr std::string_view kScheduleHelp =
    R"(JSON value (variants: once: { "type": string, "run_at": date-time, "timezone": string (default: UTC) }, )"
    R"(interval: { "type": string, "interval_seconds": integer, "timezone": string (default: UTC), ... }, )"
    R"(cron: { "type": string, "cron_expression": string, "timezone": string (default: UTC) }))"sv;
constexpr std::string_view kScheduleUsageHelp =
    R"({ "type": string, "run_at": date-time, "timezone": string (default: UTC) } | )"
    R"({ "type": string, "interval_seconds": integer, "timezone": string (default: UTC), ... } | )"
    R"({ "type": string, "cron_expression": string, "timezone": string (default: UTC) })"sv;
constexpr flagutil::UnionMeta kCreateScheduleUnion = {.Discriminated = true,
                                                      .DiscriminatorKey = "Type"sv,
                                                      .TypeDescription = kScheduleHelp,
                                                      .Variants = kScheduleVariants,
                                                      .UsageHelp = kScheduleUsageHelp};
constexpr flagutil::UnionMeta kUpdateScheduleUnion = {.Discriminated = true,
                                                      .DiscriminatorKey = "Type"sv,
                                                      .Optional = true,
                                                      .TypeDescription = kScheduleHelp,
                                                      .Variants = kScheduleVariants,
                                                      .UsageHelp = kScheduleUsageHelp};

constexpr std::string_view kInputHelp =
    R"(JSON value (one of: string | array of { "type": string, "AdditionalProperties": object }))"sv;
constexpr std::string_view kInputUsageHelp =
    R"(string | array of { "type": string, "AdditionalProperties": object })"sv;
constexpr flagutil::UnionMeta kCreateInputUnion = {.TypeDescription = kInputHelp, .UsageHelp = kInputUsageHelp};
constexpr flagutil::UnionMeta kUpdateInputUnion = {
    .Optional = true, .TypeDescription = kInputHelp, .UsageHelp = kInputUsageHelp};

constexpr FlagMeta kScheduleIDRow = {
    .FlagName = "schedule-id"sv, .Shorthand = "s"sv, .FieldPath = "ScheduleID"sv, .Required = true};
constexpr FlagMeta kMetadataRow = {.FlagName = "metadata"sv, .Shorthand = "m"sv, .FieldPath = "Body.Metadata"sv};

constexpr FlagMeta kListAgentSchedulesFlags[] = {
    kAgentIDRow,
    kOnBehalfOfRow,
    kLimitRow,
    kOrderRow,
};

constexpr FlagMeta kCreateAgentScheduleFlags[] = {
    kAgentIDRow,
    kOnBehalfOfRow,
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Body.Name"sv, .MinLength = 1},
    {.FlagName = "schedule"sv, .Shorthand = "s"sv, .FieldPath = "Body.Schedule"sv, .Union = &kCreateScheduleUnion},
    {.FlagName = "input"sv, .Shorthand = "i"sv, .FieldPath = "Body.Input"sv, .Union = &kCreateInputUnion},
    {.FlagName = "conversation"sv, .FieldPath = "Body.Conversation"sv},
    {.FlagName = "previous-response-id"sv, .Shorthand = "p"sv, .FieldPath = "Body.PreviousResponseID"sv},
    {.FlagName = "context-management"sv, .FieldPath = "Body.ContextManagement"sv},
    kMetadataRow,
};

constexpr FlagMeta kUpdateAgentScheduleFlags[] = {
    kAgentIDRow,
    {.FlagName = "schedule-id"sv, .FieldPath = "ScheduleID"sv, .Required = true},
    kOnBehalfOfRow,
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Body.Name"sv},
    {.FlagName = "schedule"sv, .FieldPath = "Body.Schedule"sv, .Union = &kUpdateScheduleUnion},
    {.FlagName = "input"sv, .Shorthand = "i"sv, .FieldPath = "Body.Input"sv, .Union = &kUpdateInputUnion},
    {.FlagName = "conversation"sv, .FieldPath = "Body.Conversation"sv, .Description = "value"sv},
    {.FlagName = "previous-response-id"sv, .Shorthand = "p"sv, .FieldPath = "Body.PreviousResponseID"sv},
    {.FlagName = "context-management"sv, .FieldPath = "Body.ContextManagement"sv},
    kMetadataRow,
};

// get, delete, pause and resume share one request shape.
constexpr FlagMeta kScheduleFlags[] = {
    kAgentIDRow,
    kScheduleIDRow,
    kOnBehalfOfRow,
};

constexpr CommandDesc kCommands[] = {
    {.Name = "list"sv,
     .Short = "List schedules for an agent"sv,
     .Example = "  vorn agent-schedules list --agent-id <id>"sv,
     .Operation = &ops::kListAgentSchedules,
     .Flags = kListAgentSchedulesFlags},
    {.Name = "create"sv,
     .Short = "Create an agent schedule"sv,
     .Long = "Creates a Temporal-backed one-time, interval, or cron schedule that starts normal saved agent runs."sv,
     .Example = R"(  vorn agent-schedules create --agent-id <id> --schedule )"
                R"('{"type":"interval","interval_seconds":581769,"timezone":"UTC"}' --input '[]')"sv,
     .Operation = &ops::kCreateAgentSchedule,
     .Flags = kCreateAgentScheduleFlags},
    {.Name = "get"sv,
     .Short = "Retrieve an agent schedule"sv,
     .Example = "  vorn agent-schedules get --agent-id <id> --schedule-id <id>"sv,
     .Operation = &ops::kGetAgentSchedule,
     .Flags = kScheduleFlags},
    {.Name = "update"sv,
     .Short = "Update an agent schedule"sv,
     .Example = "  vorn agent-schedules update --agent-id <id> --schedule-id <id>"sv,
     .Operation = &ops::kUpdateAgentSchedule,
     .Flags = kUpdateAgentScheduleFlags},
    {.Name = "delete"sv,
     .Short = "Delete an agent schedule"sv,
     .Example = "  vorn agent-schedules delete --agent-id <id> --schedule-id <id>"sv,
     .Operation = &ops::kDeleteAgentSchedule,
     .Flags = kScheduleFlags},
    {.Name = "pause"sv,
     .Short = "Pause an agent schedule"sv,
     .Example = "  vorn agent-schedules pause --agent-id <id> --schedule-id <id>"sv,
     .Operation = &ops::kPauseAgentSchedule,
     .Flags = kScheduleFlags},
    {.Name = "resume"sv,
     .Short = "Resume an agent schedule"sv,
     .Example = "  vorn agent-schedules resume --agent-id <id> --schedule-id <id>"sv,
     .Operation = &ops::kResumeAgentSchedule,
     .Flags = kScheduleFlags},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "agent-schedules"sv,
                                    .Aliases = Words<"as">,
                                    .Short = "Create and manage scheduled or recurring saved agent runs"sv,
                                    .Long = "Create and manage scheduled or recurring saved agent runs."sv,
                                    .Commands = kCommands};

}  // namespace vorn::cli::agentschedules
