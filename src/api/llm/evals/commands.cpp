// The `llm evals` command group as data: suites and their versions, leaderboards, runs with their samples, audio and
// artifacts, sample trajectories, the two imports and schedules, one command row per operation, in the order the group
// registers them.
#include <string_view>

#include "api/llm/evals/model.h"
#include "api/shared/pagingrows.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::llm::evals {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

// The largest signed 32-bit integer, 2^31 - 1. It is the upper bound of suite versions and sample
// indexes, and a double holds it exactly.
constexpr double kMaxInt32 = 2147483647;
// This is 2^53 - 1. Up to here a double tells neighbouring whole numbers apart; 9007199254740993
// would round to 9007199254740992. The negated value serves as the lower bound where negative
// numbers are allowed, as for --created-at and the two score filters.
constexpr double kMaxSafeInteger = 9007199254740991;

// The suite is addressed beside the body and not inside it, so the path stays "SuiteID" even in
// create-suite-version, whose other rows start with "Body.". The tables hold copies of this row,
// so a change made here reaches each command that lists it.
constexpr FlagMeta kSuiteIDRow = {
    .FlagName = "suite-id"sv, .Shorthand = "s"sv, .FieldPath = "SuiteID"sv, .Required = true};
// The two leaderboard commands give --suite-id no shorthand.
constexpr FlagMeta kLeaderboardSuiteIDRow = {.FlagName = "suite-id"sv, .FieldPath = "SuiteID"sv, .Required = true};
// Versions count from 1, so 0 and negative numbers fall outside the range. The row is optional and
// has no shorthand. get-suite-version cannot reuse it because there the version is required and
// has another flag name, and update-schedule has its own row without bounds.
constexpr FlagMeta kSuiteVersionRow = {.FlagName = "suite-version"sv,
                                       .FieldPath = "SuiteVersion"sv,
                                       .HasMinimum = true,
                                       .Minimum = 1,
                                       .HasMaximum = true,
                                       .Maximum = kMaxInt32};
// The cursor of the six listings that set Paging: the next page starts after the last ID of the
// one before. A command without this row is free to give -a to something else, as
// get-suite-leaderboard does with --agent.
constexpr FlagMeta kAfterRow = {.FlagName = "after"sv, .Shorthand = "a"sv, .FieldPath = "After"sv};
// The maximum of 100 is the number passed to kListPaging, and the two have to move together.
// list-samples pages up to 500 and therefore has both its own limit row and its own paging
// descriptor.
constexpr FlagMeta kPageLimitRow = {.FlagName = "limit"sv,
                                    .Shorthand = "l"sv,
                                    .FieldPath = "Limit"sv,
                                    .HasMinimum = true,
                                    .Minimum = 1,
                                    .HasMaximum = true,
                                    .Maximum = 100};
// The wait descriptor finds the run through this row's names: kRunKeys repeats both "RunID" and
// "run-id". Renaming the flag or the field here means changing that key as well.
constexpr FlagMeta kRunIDRow = {.FlagName = "run-id"sv, .Shorthand = "r"sv, .FieldPath = "RunID"sv, .Required = true};
// Optional, although a sample index alone may not pick out one sample: indexes are unique per task
// and model, not per run. With two tasks in a run, index 0 exists twice, and the gateway answers
// 400 until the task is given.
constexpr FlagMeta kTaskIDRow = {.FlagName = "task-id"sv, .Shorthand = "t"sv, .FieldPath = "TaskID"sv};
// This narrows a sample lookup by model in the same way that the task does. -m belongs to it only
// in the tables that list this row; get-run-overview uses -m for --metric.
constexpr FlagMeta kTrajectoryModelRow = {.FlagName = "model"sv, .Shorthand = "m"sv, .FieldPath = "Model"sv};

// The request is the body itself, so the paths have no "Body." prefix. Compare
// create-suite-version, where the same manifest is "Body.Manifest" because a suite ID travels
// beside the body. --manifest and --metadata share an initial, and neither takes -m.
constexpr FlagMeta kCreateSuiteFlags[] = {
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Name"sv, .Required = true, .MinLength = 1},
    {.FlagName = "description"sv, .FieldPath = "Description"sv},
    {.FlagName = "manifest"sv, .FieldPath = "Manifest"sv, .Required = true},
    {.FlagName = "metadata"sv, .FieldPath = "Metadata"sv},
};

// Both rows are needed for paging: --after places the page and --limit sizes it. The command pairs
// this table with kListPaging.
constexpr FlagMeta kListSuitesFlags[] = {kAfterRow, kPageLimitRow};

// Shared by get-suite and delete-suite, so a flag added for one of them would also appear on the
// other.
constexpr FlagMeta kSuiteFlags[] = {kSuiteIDRow};

// Two sources are mixed here: the suite ID stands at the top of the request, while the manifest,
// the metadata and the activation switch lie inside its body. A body row without the "Body."
// prefix would point at a field of the outer request instead.
constexpr FlagMeta kCreateSuiteVersionFlags[] = {
    kSuiteIDRow,
    {.FlagName = "manifest"sv, .FieldPath = "Body.Manifest"sv, .Required = true},
    {.FlagName = "metadata"sv, .FieldPath = "Body.Metadata"sv},
    {.FlagName = "make-active"sv, .FieldPath = "Body.MakeActive"sv},
};

// The suite is required while the two paging rows are optional, so naming a suite alone is enough
// to get its first page.
constexpr FlagMeta kListSuiteVersionsFlags[] = {kSuiteIDRow, kAfterRow, kPageLimitRow};

// The path parameter "version" cannot take --version, the root's own flag.
constexpr FlagMeta kGetSuiteVersionFlags[] = {
    kSuiteIDRow,
    {.FlagName = "version-param"sv,
     .Shorthand = "v"sv,
     .FieldPath = "Version"sv,
     .Required = true,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = kMaxInt32},
};

// This listing continues by --cursor and not by --after, and its command row sets no Paging. When
// an answer says it is truncated, the caller passes next_cursor back as --cursor and joins the
// answers. --per-group, from 1 to 20, sets how many recent runs each ranking group contributes.
constexpr FlagMeta kListSuiteLeaderboardRunsFlags[] = {
    kLeaderboardSuiteIDRow,
    kSuiteVersionRow,
    {.FlagName = "per-group"sv,
     .Shorthand = "p"sv,
     .FieldPath = "PerGroup"sv,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = 20},
    {.FlagName = "model"sv, .Shorthand = "m"sv, .FieldPath = "Model"sv, .MinLength = 1},
    {.FlagName = "cursor"sv, .Shorthand = "c"sv, .FieldPath = "Cursor"sv, .MinLength = 1},
};

// The limit goes up to 200 but there is no cursor and no Paging, so the board is a single answer.
// The limit is written out here because kPageLimitRow stops at 100. --model has neither the
// shorthand nor the minimum length that list-suite-leaderboard-runs gives it.
constexpr FlagMeta kGetSuiteLeaderboardFlags[] = {
    kLeaderboardSuiteIDRow,
    kSuiteVersionRow,
    {.FlagName = "metric"sv, .FieldPath = "Metric"sv},
    {.FlagName = "agent"sv, .Shorthand = "a"sv, .FieldPath = "Agent"sv},
    {.FlagName = "model"sv, .FieldPath = "Model"sv},
    {.FlagName = "limit"sv,
     .Shorthand = "l"sv,
     .FieldPath = "Limit"sv,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = 200},
};

// Builds the required row for one sample's index. Only the shorthand varies between callers: the
// two reads pass "s" and the upload gives none. The row keeps a view of that text and not a copy,
// so pass a literal, which lives as long as the program.
constexpr FlagMeta SampleIndexRow(std::string_view shorthand) {
  // Indexes start at 0, unlike suite versions, which start at 1. HasMinimum states that a lower
  // bound exists, so a Minimum of 0 counts as a real bound: -1 lies outside it and 0 inside.
  return {.FlagName = "sample-index"sv,
          .Shorthand = shorthand,
          .FieldPath = "SampleIndex"sv,
          .Required = true,
          .HasMinimum = true,
          .Minimum = 0,
          .HasMaximum = true,
          .Maximum = kMaxInt32};
}

// The run and the index are required, the task and the model are not. For a run with one task and
// one model the first two are enough; otherwise an index that matches several trials is refused
// and no trial is picked by guess.
constexpr FlagMeta kGetSampleTrajectoryFlags[] = {kRunIDRow, SampleIndexRow("s"sv), kTaskIDRow, kTrajectoryModelRow};

// The model comes before the task here.
constexpr FlagMeta kGetSampleAudioFlags[] = {kRunIDRow, SampleIndexRow("s"sv), kTrajectoryModelRow, kTaskIDRow};

// -s is not the sample index here: the upload gives it no shorthand.
constexpr FlagMeta kUploadSampleTrajectoryFlags[] = {
    kRunIDRow,
    SampleIndexRow(""sv),
    kTaskIDRow,
    kTrajectoryModelRow,
    {.FlagName = "schema-version"sv, .FieldPath = "Body.SchemaVersion"sv, .MinLength = 1},
    {.FlagName = "steps"sv, .FieldPath = "Body.Steps"sv, .Required = true},
    {.FlagName = "logs"sv, .Shorthand = "l"sv, .FieldPath = "Body.Logs"sv},
};

// The paths have no prefix because the whole request is the body; kImportRunWait relies on this
// when it names "Finalize". --trials is not required, so a run can be opened first and filled
// later through append-agent-trials. --created-at accepts negative numbers, and --expected-trials
// runs from 0 to 1000. The suite row is written out because, unlike kSuiteIDRow, it has a minimum
// length and no shorthand.
constexpr FlagMeta kImportAgentRunFlags[] = {
    {.FlagName = "suite-id"sv, .FieldPath = "SuiteID"sv, .Required = true, .MinLength = 1},
    kSuiteVersionRow,
    {.FlagName = "agent-name"sv, .FieldPath = "AgentName"sv, .Required = true, .MinLength = 1},
    {.FlagName = "agent-version"sv, .FieldPath = "AgentVersion"sv},
    {.FlagName = "agent-effort"sv, .FieldPath = "AgentEffort"sv},
    {.FlagName = "model"sv, .FieldPath = "Model"sv, .Required = true, .MinLength = 1},
    {.FlagName = "cost-usd"sv, .FieldPath = "CostUsd"sv},
    {.FlagName = "created-at"sv,
     .FieldPath = "CreatedAt"sv,
     .HasMinimum = true,
     .Minimum = -kMaxSafeInteger,
     .HasMaximum = true,
     .Maximum = kMaxSafeInteger},
    {.FlagName = "metadata"sv, .FieldPath = "Metadata"sv},
    {.FlagName = "idempotency-key"sv, .Shorthand = "i"sv, .FieldPath = "IdempotencyKey"sv, .MinLength = 1},
    {.FlagName = "trials"sv, .Shorthand = "t"sv, .FieldPath = "Trials"sv},
    {.FlagName = "expected-trials"sv,
     .Shorthand = "e"sv,
     .FieldPath = "ExpectedTrials"sv,
     .HasMinimum = true,
     .Minimum = 0,
     .HasMaximum = true,
     .Maximum = 1000},
    {.FlagName = "finalize"sv, .Shorthand = "f"sv, .FieldPath = "Finalize"sv},
};

// The run is named beside the body, so the finalize switch is "Body.Finalize" here and plain
// "Finalize" in the import. Neither body flag is required: a last call may carry --finalize alone
// to close the run without adding trials.
constexpr FlagMeta kAppendAgentTrialsFlags[] = {
    kRunIDRow,
    {.FlagName = "trials"sv, .Shorthand = "t"sv, .FieldPath = "Body.Trials"sv},
    {.FlagName = "finalize"sv, .Shorthand = "f"sv, .FieldPath = "Body.Finalize"sv},
};

// The body's dry_run is --dry-run-param: --dry-run is the root's preview that sends nothing.
constexpr FlagMeta kImportHistoricalResultsFlags[] = {
    {.FlagName = "x-hugging-face-token"sv,
     .Shorthand = "x"sv,
     .FieldPath = "XHuggingFaceToken"sv,
     .Required = true,
     .Description = "Caller-owned Hugging Face token with read access to the source dataset repository. Gateway does "
                    "not use its server-side Hugging Face token for historical imports."sv},
    {.FlagName = "source"sv, .FieldPath = "Body.Source"sv},
    {.FlagName = "suite-id"sv, .FieldPath = "Body.SuiteID"sv, .MinLength = 1},
    {.FlagName = "suite-name"sv, .FieldPath = "Body.SuiteName"sv, .MinLength = 1},
    {.FlagName = "suite-description"sv, .FieldPath = "Body.SuiteDescription"sv},
    {.FlagName = "create-missing-tasks"sv, .Shorthand = "c"sv, .FieldPath = "Body.CreateMissingTasks"sv},
    {.FlagName = "dry-run-param"sv, .FieldPath = "Body.DryRun"sv},
    {.FlagName = "limit-files"sv,
     .Shorthand = "l"sv,
     .FieldPath = "Body.LimitFiles"sv,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = 100},
    {.FlagName = "metadata"sv, .Shorthand = "m"sv, .FieldPath = "Body.Metadata"sv},
};

// A row with bounds of both sides.
constexpr FlagMeta BoundedRow(std::string_view name, std::string_view shorthand, std::string_view field, double min,
                              double max) {
  // Both bounds are switched on together, and the fields not named here keep their defaults, so
  // each row built this way is optional. BoundedRow("limit", "l", "Limit", 1, 500) accepts 1 and
  // 500 and rejects 0 and 501. Nothing here compares min with max, so the caller must pass them in
  // order.
  return {.FlagName = name,
          .Shorthand = shorthand,
          .FieldPath = field,
          .HasMinimum = true,
          .Minimum = min,
          .HasMaximum = true,
          .Maximum = max};
}

// --models and --task-ids take one element per occurrence: a value is never split at its commas.
constexpr FlagMeta kCreateRunFlags[] = {
    {.FlagName = "suite-id"sv, .FieldPath = "SuiteID"sv, .Required = true, .MinLength = 1},
    kSuiteVersionRow,
    {.FlagName = "models"sv, .FieldPath = "Models"sv, .Required = true},
    {.FlagName = "task-ids"sv, .Shorthand = "t"sv, .FieldPath = "TaskIds"sv},
    {.FlagName = "judge-model"sv, .Shorthand = "j"sv, .FieldPath = "JudgeModel"sv},
    {.FlagName = "embedding-model"sv, .Shorthand = "e"sv, .FieldPath = "EmbeddingModel"sv},
    {.FlagName = "generation"sv, .FieldPath = "Generation"sv},
    BoundedRow("generation-concurrency"sv, ""sv, "GenerationConcurrency"sv, 1, 256),
    BoundedRow("concurrency"sv, "c"sv, "Concurrency"sv, 1, 256),
    BoundedRow("grader-concurrency"sv, ""sv, "GraderConcurrency"sv, 1, 256),
    BoundedRow("max-samples-per-task"sv, ""sv, "MaxSamplesPerTask"sv, 1, kMaxSafeInteger),
    BoundedRow("max-workflow-sample-activities"sv, ""sv, "MaxWorkflowSampleActivities"sv, 100, 50000),
    {.FlagName = "metadata"sv, .FieldPath = "Metadata"sv},
};

// No values are listed, which lets one row serve both run listings and the sample listing,
// although runs and samples have statuses of their own.
constexpr FlagMeta kStatusRow = {.FlagName = "status"sv, .FieldPath = "Status"sv};

// A run listing's suite filter has no shorthand.
constexpr FlagMeta kSuiteFilterRow = {.FlagName = "suite-id"sv, .FieldPath = "SuiteID"sv, .MinLength = 1};
// The gateway answers 400 when --suite-version comes without --suite-id, since a version number
// means something only within its suite. These rows do not express that pairing: both are optional
// on their own.
constexpr FlagMeta kListRunsFlags[] = {kAfterRow, kPageLimitRow, kSuiteFilterRow, kSuiteVersionRow, kStatusRow};

// Six commands share this table: get, delete, cancel, rerun, retry and artifacts. What is added
// here shows up on all of them, so a flag for a single command needs a table of its own, as
// get-run-overview has.
constexpr FlagMeta kRunFlags[] = {kRunIDRow};

// --metric takes -m, which is free because an overview covers the whole run and has no model
// filter.
constexpr FlagMeta kGetRunOverviewFlags[] = {
    kRunIDRow,
    {.FlagName = "metric"sv, .Shorthand = "m"sv, .FieldPath = "Metric"sv},
};

// --sample-index here is a filter text sent as typed, not the integer index of one sample.
constexpr FlagMeta kListSamplesFlags[] = {
    kRunIDRow,
    kAfterRow,
    BoundedRow("limit"sv, "l"sv, "Limit"sv, 1, 500),
    kTaskIDRow,
    kTrajectoryModelRow,
    kStatusRow,
    {.FlagName = "score-metric"sv, .FieldPath = "ScoreMetric"sv},
    BoundedRow("score-min"sv, ""sv, "ScoreMin"sv, -kMaxSafeInteger, kMaxSafeInteger),
    BoundedRow("score-max"sv, ""sv, "ScoreMax"sv, -kMaxSafeInteger, kMaxSafeInteger),
    {.FlagName = "include-dataset-row"sv, .FieldPath = "IncludeDatasetRow"sv},
    {.FlagName = "include-reasoning"sv, .FieldPath = "IncludeReasoning"sv},
    {.FlagName = "sample-index"sv, .FieldPath = "SampleIndex"sv},
};

// Only the flags that fill the create body check lengths and bounds: an update's three-state rows take JSON and
// leave every judgement of the value to the gateway.
constexpr FlagMeta kCreateScheduleFlags[] = {
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Name"sv, .Required = true, .MinLength = 1},
    {.FlagName = "description"sv, .FieldPath = "Description"sv},
    {.FlagName = "suite-id"sv, .FieldPath = "SuiteID"sv, .Required = true, .MinLength = 1},
    kSuiteVersionRow,
    {.FlagName = "cron"sv, .Shorthand = "c"sv, .FieldPath = "Cron"sv, .MinLength = 1},
    BoundedRow("interval-seconds"sv, "i"sv, "IntervalSeconds"sv, 60, 31536000),
    {.FlagName = "timezone"sv, .Shorthand = "t"sv, .FieldPath = "Timezone"sv, .MinLength = 1},
    {.FlagName = "overlap-policy"sv, .FieldPath = "OverlapPolicy"sv},
    {.FlagName = "enabled"sv, .Shorthand = "e"sv, .FieldPath = "Enabled"sv},
    {.FlagName = "webhook-url"sv, .FieldPath = "WebhookURL"sv},
    {.FlagName = "webhook-secret"sv, .FieldPath = "WebhookSecret"sv, .MinLength = 16},
    {.FlagName = "run"sv, .Shorthand = "r"sv, .FieldPath = "Run"sv, .Required = true},
    {.FlagName = "metadata"sv, .Shorthand = "m"sv, .FieldPath = "Metadata"sv},
};

// The schedule id has no shorthand where -s could be read as the suite.
constexpr FlagMeta kScheduleIDRow = {.FlagName = "schedule-id"sv, .FieldPath = "ScheduleID"sv, .Required = true};

// The webhook rows keep the plain help of their kind rather than the body's descriptions.
constexpr FlagMeta kUpdateScheduleFlags[] = {
    kScheduleIDRow,
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Body.Name"sv, .MinLength = 1},
    {.FlagName = "description"sv, .FieldPath = "Body.Description"sv},
    {.FlagName = "suite-version"sv, .FieldPath = "Body.SuiteVersion"sv},
    {.FlagName = "cron"sv, .Shorthand = "c"sv, .FieldPath = "Body.Cron"sv},
    {.FlagName = "interval-seconds"sv, .Shorthand = "i"sv, .FieldPath = "Body.IntervalSeconds"sv},
    {.FlagName = "timezone"sv, .Shorthand = "t"sv, .FieldPath = "Body.Timezone"sv, .MinLength = 1},
    {.FlagName = "overlap-policy"sv, .FieldPath = "Body.OverlapPolicy"sv},
    {.FlagName = "enabled"sv, .Shorthand = "e"sv, .FieldPath = "Body.Enabled"sv},
    {.FlagName = "webhook-url"sv, .FieldPath = "Body.WebhookURL"sv, .Description = "string value"sv},
    {.FlagName = "webhook-secret"sv, .FieldPath = "Body.WebhookSecret"sv, .Description = "string value"sv},
    {.FlagName = "run"sv, .Shorthand = "r"sv, .FieldPath = "Body.Run"sv},
    {.FlagName = "metadata"sv, .Shorthand = "m"sv, .FieldPath = "Body.Metadata"sv},
};

// -s is the suite filter here, and --enabled a text the gateway reads.
constexpr FlagMeta kListSchedulesFlags[] = {
    kAfterRow,
    kPageLimitRow,
    {.FlagName = "suite-id"sv, .Shorthand = "s"sv, .FieldPath = "SuiteID"sv, .MinLength = 1},
    {.FlagName = "enabled"sv, .Shorthand = "e"sv, .FieldPath = "Enabled"sv},
};

// Used where the schedule is the only thing to name: get, delete and trigger. Here -s means the
// schedule, while in list-schedules it means the suite; update-schedule and list-schedule-runs use
// the row without a shorthand.
constexpr FlagMeta kScheduleFlags[] = {
    {.FlagName = "schedule-id"sv, .Shorthand = "s"sv, .FieldPath = "ScheduleID"sv, .Required = true},
};

// Here --suite-version may stand without --suite-id, unlike in list-runs, because the schedule
// already fixes the suite. A suite ID that differs from the schedule's own is answered with 400.
constexpr FlagMeta kListScheduleRunsFlags[] = {kScheduleIDRow,  kAfterRow,        kPageLimitRow,
                                               kSuiteFilterRow, kSuiteVersionRow, kStatusRow};

// The manifest both creation examples send.
#define VORN_EVALS_MANIFEST_EXAMPLE                                                                           \
  R"('{"schema_version":"2026-05-27","tasks":[{"id":"spanish_qa","type":"custom","dataset":{"source":)"       \
  R"("huggingface","path":"IIC/AQuAS","split":"test"},"num_fewshot":1,"prompt_template":"Responde usando )"   \
  R"(el contexto.\n\nContexto: {{context}}\n\nPregunta: {{question}}\n\nRespuesta:","target_template":)"      \
  R"("{{answer}}","preprocess":{"type":"python","source":"def transform(row):\n    return row\n"},"grader":)" \
  R"({"type":"python","contract":"model_backed","model_access":"vorn","file_id":"file_grader123",)"           \
  R"("timeout_seconds":120}}]}')"

// The number equals the maximum of kPageLimitRow. Five listings use it: suites, suite versions,
// runs, schedules and a schedule's runs.
constexpr PagingDesc kListPaging = paging::AfterLastIDPaging(100);
// The samples' own page size, equal to the upper bound of --limit in kListSamplesFlags. If only
// one of the two were raised, the flag and the paging would disagree about the largest page.
constexpr PagingDesc kListEvalSamplesPaging = paging::AfterLastIDPaging(500);

// An eval run's state. A rerun or a retry keeps the run's id, so its old final state may show for a while after;
// a coding-agent run stays open until it is finalized, so its import and append wait only with --finalize.
constexpr WaitKey kRunKeys[] = {{.Field = "RunID"sv, .Flag = "run-id"sv}};
// Seven states are sorted into three separate groups: one good end, two bad ends and four that
// mean keep polling. "cancelling" belongs to the last group, so a wait goes on until the run is
// really "cancelled". Each final state has its own timestamp, hence three fields under EndedAt.
// Poll spells out the command path, so it has to follow a rename of the group or of get-run. A new
// run state has to be placed in one of the groups.
constexpr WaitDesc kRunWait = {.Noun = "eval run"sv,
                               .Poll = "llm evals get-run"sv,
                               .Operation = &ops::kGetEvalRun,
                               .Keys = kRunKeys,
                               .State = "Status"sv,
                               .Success = Words<"completed">,
                               .Failure = Words<"failed", "cancelled">,
                               .InProgress = Words<"queued", "in_progress", "finalizing", "cancelling">,
                               .Reasons = Words<"Error">,
                               .Done = "RequestCounts.Completed"sv,
                               .Total = "RequestCounts.Total"sv,
                               .EndedAt = Words<"CompletedAt", "FailedAt", "CancelledAt">};
// For get-run the caller has already typed the ID, so it is taken from the request field that
// --run-id fills.
constexpr WaitFrom kRunInRequest[] = {{.Request = "RunID"sv}};
// For the other waiting commands the ID is read from the run that comes back. create-run has no
// other source, since the ID does not exist before the answer.
constexpr WaitFrom kRunInAnswer[] = {{.Answer = "ID"sv}};
// The plain case: no goal and nothing created, so the outcome is judged by the success and failure
// groups of kRunWait alone.
constexpr WaitUse kGetRunWait = {.Wait = &kRunWait, .IDs = kRunInRequest};
// Creates marks that the request brings a new run into being. There is no older state under that
// ID to be mistaken for the result, so SameID is not set.
constexpr WaitUse kCreateRunWait = {.Wait = &kRunWait, .IDs = kRunInAnswer, .Creates = true};
// kRunWait counts "cancelled" as a failure, yet after cancel-run it is the result the caller asked
// for. Goal names it as such for this command and leaves the shared descriptor unchanged.
constexpr WaitUse kCancelRunWait = {.Wait = &kRunWait, .IDs = kRunInAnswer, .Goal = Words<"cancelled">};
// Used by both rerun-failed-samples and retry-failed-run. For example, a retried run may still
// read "failed" on the first poll, before it turns to "queued"; without SameID that old state
// could pass for the outcome of the retry.
constexpr WaitUse kAgainRunWait = {.Wait = &kRunWait, .IDs = kRunInAnswer, .SameID = true};
// Needs holds the field path of --finalize in kImportAgentRunFlags, and the two spellings must
// stay equal. Without finalizing, the run stays "in_progress" and a wait would have no end to
// reach.
constexpr WaitUse kImportRunWait = {.Wait = &kRunWait, .IDs = kRunInAnswer, .Creates = true, .Needs = "Finalize"sv};
// The same condition as for the import, but the path has the "Body." prefix because append sends
// the run ID beside its body. Creates is absent, since the trials go into a run that is already
// open.
constexpr WaitUse kAppendRunWait = {.Wait = &kRunWait, .IDs = kRunInAnswer, .Needs = "Body.Finalize"sv};

// A row ties a command to its operation, and the operation in turn fixes which flag table fits,
// because each FieldPath must exist in that request. Aliases have to stay unique within the group,
// and some are close: "cr" cancels a run while "cru" creates one. cancel-run is the only row that
// sets Kind. In the two manifest examples the closing ""sv gives its suffix to the whole joined
// literal, since the macro's own pieces have none.
constexpr CommandDesc kCommands[] = {
    {.Name = "create-suite"sv,
     .Aliases = Words<"csu">,
     .Short = "Create an eval suite"sv,
     .Long = "Creates a team-scoped declarative eval suite. Dataset and Python grader files must be uploaded "
             "separately with purpose 'evals'."sv,
     .Example =
         "  vorn evals create-suite --name Multilingual QA smoke suite --manifest " VORN_EVALS_MANIFEST_EXAMPLE ""sv,
     .Operation = &ops::kCreateEvalSuite,
     .Flags = kCreateSuiteFlags},
    {.Name = "list-suites"sv,
     .Aliases = Words<"lsu">,
     .Short = "List eval suites"sv,
     .Long = "Returns eval suites visible to the authenticated team context."sv,
     .Example = "  vorn evals list-suites"sv,
     .Operation = &ops::kListEvalSuites,
     .Flags = kListSuitesFlags,
     .Paging = &kListPaging},
    {.Name = "get-suite"sv,
     .Aliases = Words<"gsu">,
     .Short = "Get an eval suite"sv,
     .Long = "Retrieves an eval suite by ID."sv,
     .Example = "  vorn evals get-suite --suite-id eval_suite_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kGetEvalSuite,
     .Flags = kSuiteFlags},
    {.Name = "delete-suite"sv,
     .Aliases = Words<"dsu">,
     .Short = "Delete an eval suite"sv,
     .Long = "Soft-deletes an eval suite and all of its eval runs so they no longer appear in user-facing reads."sv,
     .Example = "  vorn evals delete-suite --suite-id eval_suite_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kDeleteEvalSuite,
     .Flags = kSuiteFlags},
    {.Name = "create-suite-version"sv,
     .Aliases = Words<"csv">,
     .Short = "Create an eval suite version"sv,
     .Long = "Creates an immutable suite version. Use this endpoint for edits to an existing eval suite."sv,
     .Example = "  vorn evals create-suite-version --suite-id eval_suite_aa87e2b1112a455b8deabed784372198 "
                "--manifest " VORN_EVALS_MANIFEST_EXAMPLE ""sv,
     .Operation = &ops::kCreateEvalSuiteVersion,
     .Flags = kCreateSuiteVersionFlags},
    {.Name = "list-suite-versions"sv,
     .Aliases = Words<"lsv">,
     .Short = "List eval suite versions"sv,
     .Long = "Returns immutable versions for an eval suite, including each version manifest."sv,
     .Example = "  vorn evals list-suite-versions --suite-id eval_suite_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kListEvalSuiteVersions,
     .Flags = kListSuiteVersionsFlags,
     .Paging = &kListPaging},
    {.Name = "get-suite-version"sv,
     .Aliases = Words<"gsv">,
     .Short = "Get an eval suite version"sv,
     .Long = "Retrieves an immutable eval suite version and its manifest."sv,
     .Example =
         "  vorn evals get-suite-version --suite-id eval_suite_aa87e2b1112a455b8deabed784372198 --version-param 1"sv,
     .Operation = &ops::kGetEvalSuiteVersion,
     .Flags = kGetSuiteVersionFlags},
    {.Name = "list-suite-leaderboard-runs"sv,
     .Aliases = Words<"lslr">,
     .Short = "List leaderboard runs for an eval suite"sv,
     .Long = "Returns each ranking group's most recent completed runs for a suite in one request, with the group "
             "assignments in `groups`. A group is (model, targeted task) for task_ids-restricted runs and (model) for "
             "unrestricted runs (task_id null). Build boards from `groups`, not from run.models/run.task_ids — a "
             "returned run may name models or tasks whose groups it did not rank in. `truncated: true` means a server "
             "ceiling trimmed the aggregate; whole runs are kept in (best rank, first model, first task, id) order, so "
             "every group's newest runs survive before any group's fallbacks and no group is dropped for being old. "
             "Resume a truncated board by passing `next_cursor` back as `cursor` and unioning the responses. See the "
             "evals docs for grouping rationale and cost characteristics."sv,
     .Example = "  vorn evals list-suite-leaderboard-runs --suite-id eval_suite_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kListEvalSuiteLeaderboardRuns,
     .Flags = kListSuiteLeaderboardRunsFlags},
    {.Name = "get-suite-leaderboard"sv,
     .Aliases = Words<"gsl">,
     .Short = "Get the coding-agent leaderboard for an eval suite"sv,
     .Long = "Ranks the suite's completed coding-agent runs, one row per (agent, model, effort). Only runs that "
             "recorded an `agent_name` participate — a QA or transcription run of the same suite has no agent to "
             "attribute a score to and is not a board row. `accuracy` is the mean of `metric` (default `reward`) over "
             "the row's scored trials, and `accuracy_ci` is the 95% Wald interval around it; both are derived per "
             "request rather than stored, so rerunning a failed trial moves them instead of leaving a stale copy "
             "behind. `agent_version` is reported but is not part of the row identity, so an agent upgrade does not "
             "split a row in two. Rows are ordered by accuracy descending, nulls last. Pass `suite_version` when the "
             "suite has more than one, otherwise the board mixes task sets."sv,
     .Example = "  vorn evals get-suite-leaderboard --suite-id eval_suite_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kGetEvalSuiteLeaderboard,
     .Flags = kGetSuiteLeaderboardFlags},
    {.Name = "create-run"sv,
     .Aliases = Words<"cru">,
     .Short = "Create an eval run"sv,
     .Long = "Starts a durable eval run over the selected suite version, tasks, and models."sv,
     .Example =
         R"(  vorn evals create-run --suite-id eval_suite_aa87e2b1112a455b8deabed784372198 --models '["auto"]')"sv,
     .Operation = &ops::kCreateEvalRun,
     .Flags = kCreateRunFlags,
     .Wait = &kCreateRunWait},
    {.Name = "list-runs"sv,
     .Aliases = Words<"lr">,
     .Short = "List eval runs"sv,
     .Long = "Returns eval runs visible to the authenticated team context. suite_version is a per-suite ordinal and "
             "must be paired with suite_id; supplying it alone returns 400."sv,
     .Example = "  vorn evals list-runs"sv,
     .Operation = &ops::kListEvalRuns,
     .Flags = kListRunsFlags,
     .Paging = &kListPaging},
    {.Name = "get-run"sv,
     .Aliases = Words<"gr">,
     .Short = "Get an eval run"sv,
     .Long = "Retrieves an eval run by ID."sv,
     .Example = "  vorn evals get-run --run-id eval_run_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kGetEvalRun,
     .Flags = kRunFlags,
     .Wait = &kGetRunWait},
    {.Name = "delete-run"sv,
     .Aliases = Words<"dr">,
     .Short = "Delete an eval run"sv,
     .Long = "Soft-deletes an eval run so it no longer appears in run lists, details, or score leaderboards."sv,
     .Example = "  vorn evals delete-run --run-id eval_run_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kDeleteEvalRun,
     .Flags = kRunFlags},
    {.Name = "cancel-run"sv,
     .Aliases = Words<"cr">,
     .Short = "Cancel an eval run"sv,
     .Long = "Requests cancellation for a queued or running eval run."sv,
     .Example = "  vorn evals cancel-run --run-id eval_run_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kCancelEvalRun,
     .Flags = kRunFlags,
     .Wait = &kCancelRunWait,
     .Kind = OperationKind::kDestructive},
    {.Name = "rerun-failed-samples"sv,
     .Aliases = Words<"rfs">,
     .Short = "Rerun failed eval samples"sv,
     .Long = "Queues a completed eval run to retry only samples with sample status 'failed'. Retried samples keep the "
             "same run ID and sample IDs, replacing errored sample results in place."sv,
     .Example = "  vorn evals rerun-failed-samples --run-id eval_run_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kRerunFailedEvalSamples,
     .Flags = kRunFlags,
     .Wait = &kAgainRunWait},
    {.Name = "retry-failed-run"sv,
     .Aliases = Words<"rfr">,
     .Short = "Retry an eval run"sv,
     .Long = "Queues a failed or cancelled eval run to retry in place. Completed samples keep their results, "
             "generated-but-unscored cancelled samples resume at scoring, unfinished samples are requeued, and runs "
             "with no persisted samples are prepared from scratch with the same run ID."sv,
     .Example = "  vorn evals retry-failed-run --run-id eval_run_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kRetryFailedEvalRun,
     .Flags = kRunFlags,
     .Wait = &kAgainRunWait},
    {.Name = "get-run-overview"sv,
     .Aliases = Words<"gro">,
     .Short = "Get an eval run overview"sv,
     .Long = "Aggregate header for one run's trials view: trial counts, average reward, cost, and the "
             "input/output/cached token split. Its own route rather than fields on the run object because it scans "
             "the run's samples — folding it into `GET /evals/runs/{run_id}` would charge that scan to every run list "
             "and to the status polling that runs for the whole length of an eval. `trials.errored` overlaps "
             "`trials.failed` instead of partitioning it: a coding-agent trial can carry an agent timeout in `error` "
             "and still be completed and scored. `trials.retried` counts trials rerun through rerun-failed, read from "
             "the pre-rerun snapshot, since a rerun overwrites the sample in place."sv,
     .Example = "  vorn evals get-run-overview --run-id eval_run_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kGetEvalRunOverview,
     .Flags = kGetRunOverviewFlags},
    {.Name = "list-samples"sv,
     .Aliases = Words<"ls">,
     .Short = "List eval samples"sv,
     .Long = "Returns prompt, target, model output, extraction, score, and judge details for an eval run."sv,
     .Example = "  vorn evals list-samples --run-id eval_run_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kListEvalSamples,
     .Flags = kListSamplesFlags,
     .Paging = &kListEvalSamplesPaging},
    {.Name = "get-sample-audio"sv,
     .Aliases = Words<"gsa">,
     .Short = "Get eval sample audio"sv,
     .Long = "Returns `{ object, audio, sample_index, task_id, model }` for a single transcription sample — the clip "
             "reference (a base64 `data:` URI or a URL) read from the un-redacted `dataset_row` (list responses "
             "redact inline `data:` blobs), plus the resolved task/model. Prefers the task's configured "
             "`audio_column`, falling back to a heuristic scan. The clip differs across tasks, so pass `task_id` "
             "when a run has more than one transcription task; if the index spans multiple tasks and `task_id` is "
             "omitted, returns 400 rather than guessing. `model` is optional (the clip is identical across models) "
             "and only extends the index prefix. Returns 404 when the sample or its audio is absent, 413 when the "
             "inline clip is too large. Returns 503 when object storage is briefly unreachable, as distinct from 404 "
             "for a clip that is genuinely gone."sv,
     .Example = "  vorn evals get-sample-audio --run-id eval_run_aa87e2b1112a455b8deabed784372198 --sample-index 0"sv,
     .Operation = &ops::kGetEvalSampleAudio,
     .Flags = kGetSampleAudioFlags},
    {.Name = "get-sample-trajectory"sv,
     .Aliases = Words<"gst">,
     .Short = "Get an eval sample trajectory"sv,
     .Long = "Returns one coding-agent trial's session — the steps the agent took, verbatim in the harness's "
             "interchange format (see `schema_version`, e.g. `ATIF-v1.7`). Deliberately not part of the samples list: "
             "a trajectory averages ~92 KB and that list pages up to 500 rows. Sample indices are unique per (task, "
             "model), not per run, so pass `task_id` and/or `model` when the run covers more than one; an index that "
             "matches several trials returns 400 rather than guessing, and never falls back to another trial's "
             "session. Returns 404 when the sample does not exist or recorded no trajectory."sv,
     .Example =
         "  vorn evals get-sample-trajectory --run-id eval_run_aa87e2b1112a455b8deabed784372198 --sample-index 0"sv,
     .Operation = &ops::kGetEvalSampleTrajectory,
     .Flags = kGetSampleTrajectoryFlags},
    {.Name = "upload-sample-trajectory"sv,
     .Aliases = Words<"ust">,
     .Short = "Upload an eval sample trajectory"sv,
     .Long =
         "Stores one coding-agent trial's session, in whatever interchange format the harness produced (record it "
         "in `schema_version`, e.g. `ATIF-v1.7`). `steps` is stored verbatim and never validated, so a harness "
         "format change needs no gateway release. Separate from the run import because a trajectory averages ~92 "
         "KB and a whole run's worth would not fit in one request. Upserts, so re-sending after a timeout replaces "
         "the trajectory rather than failing. Sample indices are unique per (task, model), not per run, so pass "
         "`task_id` and/or `model` when the run covers more than one — an ambiguous index returns 400 rather than "
         "writing to the wrong trial. Rejects a payload whose `steps` and `logs` together exceed 16 MiB with 413."sv,
     .Example = R"(  vorn evals upload-sample-trajectory --run-id eval_run_aa87e2b1112a455b8deabed784372198 )"
                R"(--sample-index 0 --steps '[{"step_id":1,"source":"agent","reasoning_content":"The test fails )"
                R"(because the fixture directory is not writable.","tool_calls":[{"function_name":"bash",)"
                R"("arguments":{"command":"ls -la /workdir"}}]}]')"sv,
     .Operation = &ops::kUploadEvalSampleTrajectory,
     .Flags = kUploadSampleTrajectoryFlags},
    {.Name = "get-artifacts"sv,
     .Aliases = Words<"ga">,
     .Short = "Get eval run artifacts"sv,
     .Long = "Returns generated result and sample artifact file IDs for a completed eval run."sv,
     .Example = "  vorn evals get-artifacts --run-id eval_run_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kGetEvalArtifacts,
     .Flags = kRunFlags},
    {.Name = "import-agent-run"sv,
     .Aliases = Words<"iar">,
     .Short = "Import a finished coding-agent run"sv,
     .Long = "Uploads one completed harness job — the run and its trials — directly, so results never round-trip "
             "through external storage the way the Hugging Face importer does. Every `task_id` must already exist in "
             "the target suite version's manifest; unknown ids are rejected rather than invented, because a typo "
             "would otherwise import as a task the suite does not have and read as a model that never covered the "
             "version. The run is recorded as `completed` and is not executed: this is a write, not a run request, so "
             "no workflow is started. Trials that cover every task of the version get `task_ids: null`, which is what "
             "lets the run rank as a complete sweep. Trajectories are NOT part of this payload — a full 91-task run "
             "measured 8.3 MB of them — so upload each one against `PUT "
             "/evals/runs/{run_id}/samples/{sample_index}/trajectory` afterwards. Pass `idempotency_key` and a "
             "retried upload returns the first run instead of doubling the trials behind a board row."sv,
     .Example = "  vorn evals import-agent-run --suite-id eval_suite_aa87e2b1112a455b8deabed784372198 --agent-name omp "
                "--model tolvane:helix-coder"sv,
     .Operation = &ops::kImportAgentEvalRun,
     .Flags = kImportAgentRunFlags,
     .Wait = &kImportRunWait},
    {.Name = "append-agent-trials"sv,
     .Aliases = Words<"aat">,
     .Short = "Append trials to an open coding-agent run"sv,
     .Long = "Adds finished trials to a run opened with `finalize: false`, so a job started from VORN can be watched "
             "while it runs instead of appearing complete out of nowhere at the end. Each trial pins its own "
             "`sample_index` and upserts on (task, model, sample_index): a harness cannot tell a timeout from a lost "
             "response, so re-sending a batch is safe and replaces rather than duplicates. The whole batch and its "
             "aggregate recompute land in one transaction, serialized per run. Counts, metrics and cost are "
             "recomputed from the stored rows on every call, never accumulated from the request, so a replayed batch "
             "cannot double them. Send `finalize: true` (usually with an empty `trials`) to close the run — until "
             "then it stays `in_progress` and off the leaderboards, which only count completed runs. Appending to an "
             "already-completed or cancelled run is rejected: that record is finished, and rewriting it would "
             "silently move a number someone may have already read."sv,
     .Example = "  vorn evals append-agent-trials --run-id eval_run_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kAppendAgentEvalTrials,
     .Flags = kAppendAgentTrialsFlags,
     .Wait = &kAppendRunWait},
    {.Name = "import-historical-results"sv,
     .Aliases = Words<"ihr">,
     .Short = "Import historical eval results from Hugging Face"sv,
     .Long = "Imports simplified historical samples.jsonl-style eval results from a Hugging Face dataset repository "
             "into a completed eval suite run shape. Aggregates are recomputed from samples and include canonical "
             "score metrics for leaderboards."sv,
     .Example = "  vorn evals import-historical-results --x-hugging-face-token hf_demo_value_xxyz"sv,
     .Operation = &ops::kImportHistoricalEvalResults,
     .Flags = kImportHistoricalResultsFlags},
    {.Name = "create-schedule"sv,
     .Aliases = Words<"cs">,
     .Short = "Create an eval schedule"sv,
     .Long = "Schedules an eval run to fire on a cron or interval cadence, with optional webhook notifications of run "
             "status."sv,
     .Example = R"(  vorn evals create-schedule --name nightly-regression )"
                R"(--suite-id eval_suite_aa87e2b1112a455b8deabed784372198 --run '{"models":["auto"]}')"sv,
     .Operation = &ops::kCreateEvalSchedule,
     .Flags = kCreateScheduleFlags},
    {.Name = "list-schedules"sv,
     .Aliases = Words<"lsc">,
     .Short = "List eval schedules"sv,
     .Long = "Returns eval schedules visible to the authenticated team context."sv,
     .Example = "  vorn evals list-schedules"sv,
     .Operation = &ops::kListEvalSchedules,
     .Flags = kListSchedulesFlags,
     .Paging = &kListPaging},
    {.Name = "get-schedule"sv,
     .Aliases = Words<"gs">,
     .Short = "Get an eval schedule"sv,
     .Long =
         "Retrieves an eval schedule by ID, including the next scheduled fire time from Temporal when resolvable."sv,
     .Example = "  vorn evals get-schedule --schedule-id eval_sched_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kGetEvalSchedule,
     .Flags = kScheduleFlags},
    {.Name = "update-schedule"sv,
     .Aliases = Words<"us">,
     .Short = "Update an eval schedule"sv,
     .Long = "Updates an eval schedule's cadence, run config, webhook, overlap policy, or enabled state."sv,
     .Example = "  vorn evals update-schedule --schedule-id eval_sched_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kUpdateEvalSchedule,
     .Flags = kUpdateScheduleFlags},
    {.Name = "delete-schedule"sv,
     .Aliases = Words<"ds">,
     .Short = "Delete an eval schedule"sv,
     .Long = "Soft-deletes an eval schedule and removes its Temporal schedule. Historical runs are preserved."sv,
     .Example = "  vorn evals delete-schedule --schedule-id eval_sched_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kDeleteEvalSchedule,
     .Flags = kScheduleFlags},
    {.Name = "trigger-schedule"sv,
     .Aliases = Words<"ts">,
     .Short = "Trigger an eval schedule now"sv,
     .Long = "Fires the schedule immediately, in addition to its normal cadence."sv,
     .Example = "  vorn evals trigger-schedule --schedule-id eval_sched_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kTriggerEvalSchedule,
     .Flags = kScheduleFlags},
    {.Name = "list-schedule-runs"sv,
     .Aliases = Words<"lsr">,
     .Short = "List runs created by an eval schedule"sv,
     .Long = "Returns eval runs that were created by the given schedule. suite_version may be used without suite_id "
             "here, since the schedule already pins the suite; supplying a suite_id that is not the schedule's "
             "returns 400."sv,
     .Example = "  vorn evals list-schedule-runs --schedule-id eval_sched_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kListEvalScheduleRuns,
     .Flags = kListScheduleRunsFlags,
     .Paging = &kListPaging},
};

#undef VORN_EVALS_MANIFEST_EXAMPLE

}  // namespace

// Without this declaration the const definition below would have internal linkage, and code in
// other translation units could not refer to the group.
extern const GroupDesc kGroup;
// constinit makes the compiler reject an initializer that would have to run at startup, so the
// group is ready before any dynamic initialization and does not depend on its order. The name
// "evals" is also part of the Poll path in kRunWait.
constinit const GroupDesc kGroup = {.Name = "evals"sv, .Short = "Operations for evals"sv, .Commands = kCommands};

}  // namespace vorn::cli::llm::evals
