// Descriptor tables and operation rows of the evals operations for suites, suite versions, leaderboards, sample
// trajectories and imports. Every one of them asks for JSON and accepts only a 200 JSON answer: any other status fails
// as the default API error.

#include "api/llm/evals/model.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// ---- Leaderboard ------------------------------------------------------------------------------

constexpr FieldDesc kAccuracyCiFields[] = {
    {"Low"sv, kDouble, R"(json:"low")"sv},
    {"High"sv, kDouble, R"(json:"high")"sv},
    {"Margin"sv, kDouble, R"(json:"margin")"sv},
};
// Of the records in these tables, those whose own members carry no const or default tag use this
// form, and those with at least one such tag use VORN_RECORD. When a first default or const is
// added to a table, the macro has to change with it. The macro is given only the type name, so the
// table above it must keep the name k, type name, Fields.
VORN_RECORD_WITHOUT_JSON(AccuracyCi);

// Every member of a row is written, absent figures as null rather than 0.
constexpr FieldDesc kEvalLeaderboardRowFields[] = {
    {"AgentName"sv, kText, R"(json:"agent_name")"sv},
    {"AgentVersion"sv, Ptr(kText), R"(json:"agent_version")"sv},
    {"AgentEffort"sv, Ptr(kText), R"(json:"agent_effort")"sv},
    {"Model"sv, kText, R"(json:"model")"sv},
    {"Accuracy"sv, Ptr(kDouble), R"(json:"accuracy")"sv},
    {"AccuracyCi"sv, Ptr(AccuracyCi), R"(json:"accuracy_ci")"sv},
    {"Trials"sv, kInt64, R"(json:"trials")"sv},
    {"ScoredTrials"sv, kInt64, R"(json:"scored_trials")"sv},
    {"FailedTrials"sv, kInt64, R"(json:"failed_trials")"sv},
    {"CostUsd"sv, Ptr(kDouble), R"(json:"cost_usd")"sv},
    {"RunCount"sv, kInt64, R"(json:"run_count")"sv},
    {"RunIds"sv, ListOf(kText), R"(json:"run_ids")"sv},
    {"LastRunAt"sv, kInt64, R"(json:"last_run_at")"sv},
};
// The counts are plain integers because 0 is a real count, while the optional figures are
// pointers. A row with no confidence interval is therefore written with accuracy_ci as null, not
// as an object whose low, high and margin are all 0.
VORN_RECORD_WITHOUT_JSON(EvalLeaderboardRow);

// SuiteVersion has no omitzero, so an answer without a version still shows the key as null. Data
// holds the rows described above, each written with its full set of keys.
constexpr FieldDesc kEvalSuiteLeaderboardFields[] = {
    {"object"sv, kText, R"(const:"eval.leaderboard" json:"object")"sv}, {"SuiteID"sv, kText, R"(json:"suite_id")"sv},
    {"SuiteVersion"sv, Ptr(kInt64), R"(json:"suite_version")"sv},       {"Metric"sv, kText, R"(json:"metric")"sv},
    {"Data"sv, ListOf(EvalLeaderboardRow), R"(json:"data")"sv},
};
// VORN_RECORD is needed here because object is a constant, which the row records nested inside do
// not have.
VORN_RECORD(EvalSuiteLeaderboard);

// One run's place in one ranking group; a run may rank in several.
constexpr FieldDesc kEvalLeaderboardRunGroupFields[] = {
    {"Model"sv, kText, R"(json:"model")"sv},
    {"TaskID"sv, Ptr(kText), R"(json:"task_id")"sv},
    {"Rank"sv, kInt64, R"(json:"rank")"sv},
    {"RunID"sv, kText, R"(json:"run_id")"sv},
};
// Each record ties one run to one group and its rank there. A run that ranks first for task a and
// third for task b appears as two records with the same run_id, so run_id alone is not a unique
// key in this list. A group without a task keeps its task_id key, as null.
VORN_RECORD_WITHOUT_JSON(EvalLeaderboardRunGroup);

// ---- Coding-agent imports ---------------------------------------------------------------------

VORN_CLOSED_ENUM(ImportAgentRunRequestStatus, "completed"sv, "failed"sv);
// This enum reuses the value list of the import status, so both accept exactly "completed" and
// "failed". They remain two separate types, but a value added to the import list is accepted for
// appends as well.
VORN_CLOSED_ENUM_OF(AppendAgentTrialsRequestStatus, kImportAgentRunRequestStatusValues);

// A trial: the import may leave its index to the trial's position, an append always pins it. Three-state
// members are left out when unset and sent as null when set to null.
template <bool PinnedIndex, utils::TypeRef Status>
constexpr FieldDesc kTrialFields[] = {
    {"TaskID"sv, kText, R"(json:"task_id")"sv},
    PinnedIndex ? FieldDesc{"SampleIndex"sv, kInt64, R"(json:"sample_index")"sv}
                : FieldDesc{"SampleIndex"sv, Ptr(kInt64), R"(json:"sample_index,omitzero")"sv},
    {"Status"sv, Ptr(Status), R"(default:"completed" json:"status")"sv},
    {"Prompt"sv, Ptr(kText), R"(default:"" json:"prompt")"sv},
    {"Target"sv, NullableOf(kText), R"(json:"target,omitzero")"sv},
    {"OutputText"sv, NullableOf(kText), R"(json:"output_text,omitzero")"sv},
    {"Scores"sv, MapOf(kDouble), R"(json:"scores,omitzero")"sv},
    {"Error"sv, NullableOf(MapOf(kAny)), R"(json:"error,omitzero")"sv},
    {"CostUsd"sv, NullableOf(kDouble), R"(json:"cost_usd,omitzero")"sv},
    {"InputTokens"sv, NullableOf(kInt64), R"(json:"input_tokens,omitzero")"sv},
    {"OutputTokens"sv, NullableOf(kInt64), R"(json:"output_tokens,omitzero")"sv},
    {"CachedTokens"sv, NullableOf(kInt64), R"(json:"cached_tokens,omitzero")"sv},
    {"PhaseTimings"sv, NullableOf(MapOf(kAny)), R"(json:"phase_timings,omitzero")"sv},
};
// The false argument picks the optional index. An unset index drops the key, while an index
// explicitly set to 0 is still sent, because the pointer is what counts as empty and not the
// number behind it. The status is a pointer too, and a trial that leaves it unset counts as
// "completed".
constinit const TypeDesc ImportAgentRunRequestTrial =
    utils::Record(kPkg, "ImportAgentRunRequestTrial"sv, kTrialFields<false, ImportAgentRunRequestStatus>);
// The true argument picks the plain integer, whose tag has no omitzero. That matters for the first
// sample: with omitzero an index of 0 would be taken for unset and dropped. A trial's position in
// one append says nothing about its place in the whole run, which is why the index cannot be left
// to the position here.
constinit const TypeDesc AppendAgentTrialsRequestTrial =
    utils::Record(kPkg, "AppendAgentTrialsRequestTrial"sv, kTrialFields<true, AppendAgentTrialsRequestStatus>);

// The idempotency key travels in the body; no header carries it.
constexpr FieldDesc kImportAgentRunRequestFields[] = {
    {"SuiteID"sv, kText, R"(json:"suite_id")"sv},
    {"SuiteVersion"sv, Ptr(kInt64), R"(json:"suite_version,omitzero")"sv},
    {"AgentName"sv, kText, R"(json:"agent_name")"sv},
    {"AgentVersion"sv, NullableOf(kText), R"(json:"agent_version,omitzero")"sv},
    {"AgentEffort"sv, NullableOf(kText), R"(json:"agent_effort,omitzero")"sv},
    {"Model"sv, kText, R"(json:"model")"sv},
    {"CostUsd"sv, NullableOf(kDouble), R"(json:"cost_usd,omitzero")"sv},
    {"CreatedAt"sv, Ptr(kInt64), R"(json:"created_at,omitzero")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata,omitzero")"sv},
    {"IdempotencyKey"sv, Ptr(kText), R"(json:"idempotency_key,omitzero")"sv},
    {"Trials"sv, ListOf(ImportAgentRunRequestTrial), R"(json:"trials,omitzero")"sv},
    {"ExpectedTrials"sv, Ptr(kInt64), R"(json:"expected_trials,omitzero")"sv},
    {"Finalize"sv, Ptr(kBool), R"(default:"true" json:"finalize")"sv},
};
// Finalize defaults to true, so an import closes the run unless told otherwise. A run sent in
// parts has to set it to false here. For 250 trials, import 100 with finalize false, append 100
// with finalize unset, then append the last 50 with finalize true. Trials may be left out
// altogether, which leaves the key out of the body.
VORN_RECORD(ImportAgentRunRequest);

// An append leaves the run open unless it says to close it.
constexpr FieldDesc kAppendAgentTrialsRequestFields[] = {
    {"Trials"sv, ListOf(AppendAgentTrialsRequestTrial), R"(json:"trials,omitzero")"sv},
    {"Finalize"sv, Ptr(kBool), R"(default:"false" json:"finalize")"sv},
};
// The default is the opposite of the import's, so the two Finalize rows must not be merged into
// one shared row. A series of appends needs finalize set to true on its last call, or the run
// stays open.
VORN_RECORD(AppendAgentTrialsRequest);

// ---- Historical imports -----------------------------------------------------------------------

// Where to read from; an empty source reads the default repository at "main".
constexpr FieldDesc kImportHistoricalEvalResultsRequestSourceFields[] = {
    {"type_"sv, Ptr(kText), R"(const:"huggingface" json:"type")"sv},
    {"Repo"sv, Ptr(kText), R"(default:"tolvane/lm-eval-historical-results" json:"repo")"sv},
    {"Revision"sv, Ptr(kText), R"(default:"main" json:"revision")"sv},
    {"PathPrefix"sv, Ptr(kText), R"(json:"path_prefix,omitzero")"sv},
    {"Files"sv, ListOf(kText), R"(json:"files,omitzero")"sv},
};
// Repo and Revision fall back to their defaults one by one: a source that sets only Repo still
// reads revision "main". PathPrefix and Files have no default, so they are absent from the body
// when unset and do not narrow the import.
VORN_RECORD(ImportHistoricalEvalResultsRequestSource);

// Source is itself optional and has no default at this level. Leaving it unset drops the whole
// key, whereas setting an empty source sends an object in which the defaults of the source record
// apply.
constexpr FieldDesc kImportHistoricalEvalResultsRequestFields[] = {
    {"Source"sv, Ptr(ImportHistoricalEvalResultsRequestSource), R"(json:"source,omitzero")"sv},
    {"SuiteID"sv, Ptr(kText), R"(json:"suite_id,omitzero")"sv},
    {"SuiteName"sv, Ptr(kText), R"(default:"Historical lm-eval harness results" json:"suite_name")"sv},
    {"SuiteDescription"sv, Ptr(kText), R"(json:"suite_description,omitzero")"sv},
    {"CreateMissingTasks"sv, Ptr(kBool), R"(default:"true" json:"create_missing_tasks")"sv},
    {"DryRun"sv, Ptr(kBool), R"(default:"false" json:"dry_run")"sv},
    {"LimitFiles"sv, Ptr(kInt64), R"(json:"limit_files,omitzero")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata,omitzero")"sv},
};
// DryRun defaults to false and CreateMissingTasks to true, so a request with nothing set asks for
// a real import that may add tasks. A caller who wants a trial pass must set DryRun explicitly.
VORN_RECORD(ImportHistoricalEvalResultsRequest);

// The member is called type_ but its JSON key is "type". Repo and Revision are plain text here,
// unlike in the request, because the answer states the values that were used and has no defaults
// to fall back on.
constexpr FieldDesc kEvalHistoricalImportObjectSourceFields[] = {
    {"type_"sv, kText, R"(const:"huggingface" json:"type")"sv},
    {"Repo"sv, kText, R"(json:"repo")"sv},
    {"Revision"sv, kText, R"(json:"revision")"sv},
};
VORN_RECORD(EvalHistoricalImportObjectSource);

// None of these members is optional or dropped when zero. An import that skipped every run still
// writes imported_runs as 0, and a false flag is written as false, so a reader can rely on each
// key being there. DryRun is part of the answer so that the counts can be read in the right light.
constexpr FieldDesc kEvalHistoricalImportObjectFields[] = {
    {"object"sv, kText, R"(const:"eval.import" json:"object")"sv},
    {"Source"sv, EvalHistoricalImportObjectSource, R"(json:"source")"sv},
    {"SuiteID"sv, kText, R"(json:"suite_id")"sv},
    {"SuiteVersion"sv, kInt64, R"(json:"suite_version")"sv},
    {"CreatedSuite"sv, kBool, R"(json:"created_suite")"sv},
    {"CreatedSuiteVersion"sv, kBool, R"(json:"created_suite_version")"sv},
    {"DryRun"sv, kBool, R"(json:"dry_run")"sv},
    {"DiscoveredFiles"sv, kInt64, R"(json:"discovered_files")"sv},
    {"ImportedRuns"sv, kInt64, R"(json:"imported_runs")"sv},
    {"SkippedRuns"sv, kInt64, R"(json:"skipped_runs")"sv},
    {"ImportedSamples"sv, kInt64, R"(json:"imported_samples")"sv},
};
VORN_RECORD(EvalHistoricalImportObject);

// ---- Sample trajectories ----------------------------------------------------------------------

// Steps are carried as generic JSON and never looked into.
constexpr FieldDesc kUploadEvalSampleTrajectoryRequestFields[] = {
    {"SchemaVersion"sv, Ptr(kText), R"(default:"ATIF-v1.7" json:"schema_version")"sv},
    {"Steps"sv, ListOf(kAny), R"(json:"steps")"sv},
    {"Logs"sv, NullableOf(MapOf(kText)), R"(json:"logs,omitzero")"sv},
};
// Steps has no omitzero and no default, so the key belongs in each upload, even with an empty
// list. Logs has three states: left out when unset, null when set to null, or a map of text.
VORN_RECORD(UploadEvalSampleTrajectoryRequest);

// The answer to an upload gives the step count and size but not the steps or logs themselves.
// Those come back only from the trajectory read.
constexpr FieldDesc kEvalSampleTrajectoryUploadedObjectFields[] = {
    {"object"sv, kText, R"(const:"eval.sample.trajectory.uploaded" json:"object")"sv},
    {"RunID"sv, kText, R"(json:"run_id")"sv},
    {"SampleIndex"sv, kInt64, R"(json:"sample_index")"sv},
    {"TaskID"sv, kText, R"(json:"task_id")"sv},
    {"Model"sv, kText, R"(json:"model")"sv},
    {"StepCount"sv, kInt64, R"(json:"step_count")"sv},
    {"SizeBytes"sv, kInt64, R"(json:"size_bytes")"sv},
};
// The constant "eval.sample.trajectory.uploaded" differs from the "eval.sample.trajectory" of the
// read answer, so the two records cannot stand in for each other even though many of their keys
// are the same.
VORN_RECORD(EvalSampleTrajectoryUploadedObject);

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

// ---- Suite versions ---------------------------------------------------------------------------

// A stored version's tasks stay generic JSON, so whatever the gateway returns survives decoding and printing.
constexpr FieldDesc kVersionManifestFields[] = {
    {"SchemaVersion"sv, Ptr(kText), R"(default:"2026-05-27" json:"schema_version")"sv},
    {"Tasks"sv, ListOf(kAny), R"(json:"tasks")"sv},
    {"Metadata"sv, MapOf(kAny), R"(json:"metadata,omitzero")"sv},
};
// The manifest type is the one thing that differs between the three instances, so a member added
// here reaches the create, get and list answers together. Two Metadata members must be kept apart:
// this one maps to text and is always written, while the one inside the manifest holds any JSON
// and is left out when unset.
template <utils::TypeRef Manifest>
constexpr FieldDesc kVersionFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"eval.suite.version" json:"object")"sv},
    {"SuiteID"sv, kText, R"(json:"suite_id")"sv},
    {"Version"sv, kInt64, R"(json:"version")"sv},
    {"Manifest"sv, Manifest, R"(json:"manifest")"sv},
    {"DatasetFileIds"sv, ListOf(kText), R"(json:"dataset_file_ids")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata")"sv},
    {"CreatedAt"sv, kInt64, R"(json:"created_at")"sv},
};
// The three manifest types share one field table and differ only in name. They are built with a
// direct call because the macros take their table from the type name, and no table is named after
// any of the three.
constinit const TypeDesc CreateEvalSuiteVersionManifest =
    utils::Record(kPkg, "CreateEvalSuiteVersionManifest"sv, kVersionManifestFields);
constinit const TypeDesc GetEvalSuiteVersionManifest =
    utils::Record(kPkg, "GetEvalSuiteVersionManifest"sv, kVersionManifestFields);
constinit const TypeDesc ListEvalSuiteVersionsManifest =
    utils::Record(kPkg, "ListEvalSuiteVersionsManifest"sv, kVersionManifestFields);
// Each version record takes the manifest type of its own operation. Mixing them up would still
// compile and describe the same JSON, but the manifest would be reported under another operation's
// type name.
constinit const TypeDesc CreateEvalSuiteVersionResponseBody =
    utils::Record(kPkg, "CreateEvalSuiteVersionResponseBody"sv, kVersionFields<CreateEvalSuiteVersionManifest>);
constinit const TypeDesc GetEvalSuiteVersionResponseBody =
    utils::Record(kPkg, "GetEvalSuiteVersionResponseBody"sv, kVersionFields<GetEvalSuiteVersionManifest>);
constinit const TypeDesc ListEvalSuiteVersionsData =
    utils::Record(kPkg, "ListEvalSuiteVersionsData"sv, kVersionFields<ListEvalSuiteVersionsManifest>);

// FirstID and LastID carry omitzero, so a page without them has no such keys at all. HasMore is
// plain and always present, which makes it the member to test for a further page.
constexpr FieldDesc kListEvalSuiteVersionsResponseBodyFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(ListEvalSuiteVersionsData), R"(json:"data")"sv},
    {"FirstID"sv, Ptr(kText), R"(json:"first_id,omitzero")"sv},
    {"LastID"sv, Ptr(kText), R"(json:"last_id,omitzero")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
};
VORN_RECORD(ListEvalSuiteVersionsResponseBody);

// ---- Leaderboard runs and trajectories --------------------------------------------------------

constexpr FieldDesc kListEvalSuiteLeaderboardRunsResponseBodyFields[] = {
    {"object"sv, kText, R"(const:"eval.leaderboard_runs" json:"object")"sv},
    {"Data"sv, ListOf(ListEvalSuiteLeaderboardRunsData), R"(json:"data")"sv},
    {"Groups"sv, ListOf(components::EvalLeaderboardRunGroup), R"(json:"groups")"sv},
    {"Truncated"sv, kBool, R"(json:"truncated")"sv},
    {"NextCursor"sv, Ptr(kText), R"(json:"next_cursor")"sv},
};
// Unlike the ids of the version list, next_cursor is written as null when there is none. Its value
// goes back in the cursor query parameter of the next request. Data holds the runs and Groups
// their ranks, to be joined on the run id.
VORN_RECORD(ListEvalSuiteLeaderboardRunsResponseBody);

// SchemaVersion is required and has no default here, unlike in the upload, so a stored version is
// reported as it is and never filled in. Logs is a plain map, without the null state that the
// upload allows.
constexpr FieldDesc kGetEvalSampleTrajectoryResponseBodyFields[] = {
    {"object"sv, kText, R"(const:"eval.sample.trajectory" json:"object")"sv},
    {"RunID"sv, kText, R"(json:"run_id")"sv},
    {"SampleIndex"sv, kInt64, R"(json:"sample_index")"sv},
    {"TaskID"sv, kText, R"(json:"task_id")"sv},
    {"Model"sv, kText, R"(json:"model")"sv},
    {"SchemaVersion"sv, kText, R"(json:"schema_version")"sv},
    {"StepCount"sv, kInt64, R"(json:"step_count")"sv},
    {"SizeBytes"sv, kInt64, R"(json:"size_bytes")"sv},
    {"Steps"sv, ListOf(kAny), R"(json:"steps")"sv},
    {"Logs"sv, MapOf(kText), R"(json:"logs")"sv},
};
VORN_RECORD(GetEvalSampleTrajectoryResponseBody);

// ---- Request records --------------------------------------------------------------------------

constexpr std::string_view kSuiteIDTag = R"(pathParam:"style=simple,explode=false,name=suite_id")"sv;
// The name part of each of these tags must match the placeholder in the path template: name=run_id
// fills {run_id}. Renaming one side alone leaves the placeholder without a value. The tags are
// shared so that requests on the same path cannot drift apart.
constexpr std::string_view kRunIDTag = R"(pathParam:"style=simple,explode=false,name=run_id")"sv;
constexpr std::string_view kSampleIndexTag = R"(pathParam:"style=simple,explode=false,name=sample_index")"sv;

// Both members are optional query parameters. An unset After is left out and so starts at the
// first page, while an unset Limit takes its default of 20.
constexpr FieldDesc kListEvalSuitesRequestFields[] = {
    {"After"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=after")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
};
VORN_RECORD(ListEvalSuitesRequest);
constexpr FieldDesc kSuiteIDRequestFields[] = {
    {"SuiteID"sv, kText, kSuiteIDTag},
};
// Reading and deleting a suite need nothing but its id, so both request types use one field table.
// The direct call is needed because that table is not named after either type.
constinit const TypeDesc GetEvalSuiteRequest = utils::Record(kPkg, "GetEvalSuiteRequest"sv, kSuiteIDRequestFields, 0);
constinit const TypeDesc DeleteEvalSuiteRequest =
    utils::Record(kPkg, "DeleteEvalSuiteRequest"sv, kSuiteIDRequestFields, 0);
// The components qualifier on Body is essential. This record has the same name as its body type,
// so the unqualified name would mean the request record itself rather than the JSON payload.
constexpr FieldDesc kCreateEvalSuiteVersionRequestFields[] = {
    {"SuiteID"sv, kText, kSuiteIDTag},
    {"Body"sv, components::CreateEvalSuiteVersionRequest, kBodyTag},
};
VORN_RECORD_WITHOUT_JSON(CreateEvalSuiteVersionRequest);
constexpr FieldDesc kListEvalSuiteVersionsRequestFields[] = {
    {"SuiteID"sv, kText, kSuiteIDTag},
    {"After"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=after")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
};
VORN_RECORD(ListEvalSuiteVersionsRequest);
// Both members go into the path, so neither may be optional. A version is picked by its number
// within the suite and not by the id of the version record.
constexpr FieldDesc kGetEvalSuiteVersionRequestFields[] = {
    {"SuiteID"sv, kText, kSuiteIDTag},
    {"Version"sv, kInt64, R"(pathParam:"style=simple,explode=false,name=version")"sv},
};
VORN_RECORD_WITHOUT_JSON(GetEvalSuiteVersionRequest);

// PerGroup limits the runs of each ranking group and not the whole answer. With the default of 5
// and three groups, up to 15 places can come back, possibly fewer distinct runs, since one run may
// rank in several groups.
constexpr FieldDesc kListEvalSuiteLeaderboardRunsRequestFields[] = {
    {"SuiteID"sv, kText, kSuiteIDTag},
    {"SuiteVersion"sv, Ptr(kInt64), R"(queryParam:"style=form,explode=true,name=suite_version")"sv},
    {"PerGroup"sv, Ptr(kInt64), R"(default:"5" queryParam:"style=form,explode=true,name=per_group")"sv},
    {"Model"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=model")"sv},
    {"Cursor"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=cursor")"sv},
};
VORN_RECORD(ListEvalSuiteLeaderboardRunsRequest);
// Limit defaults to 100 here, against 20 in the suite and version lists. Only Metric and Limit
// have defaults. The version and the two filters are left out of the query when unset.
constexpr FieldDesc kGetEvalSuiteLeaderboardRequestFields[] = {
    {"SuiteID"sv, kText, kSuiteIDTag},
    {"SuiteVersion"sv, Ptr(kInt64), R"(queryParam:"style=form,explode=true,name=suite_version")"sv},
    {"Metric"sv, Ptr(kText), R"(default:"reward" queryParam:"style=form,explode=true,name=metric")"sv},
    {"Agent"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=agent")"sv},
    {"Model"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=model")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"100" queryParam:"style=form,explode=true,name=limit")"sv},
};
VORN_RECORD(GetEvalSuiteLeaderboardRequest);

// A sample index is unique per task and model, so task and model narrow it to one trial.
constexpr FieldDesc kGetEvalSampleTrajectoryRequestFields[] = {
    {"RunID"sv, kText, kRunIDTag},
    {"SampleIndex"sv, kInt64, kSampleIndexTag},
    {"TaskID"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=task_id")"sv},
    {"Model"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=model")"sv},
};
VORN_RECORD_WITHOUT_JSON(GetEvalSampleTrajectoryRequest);
// The first four members must stay the same as in the trajectory read, so that an upload and a
// later read with the same values address the same trial. Only Body is added, and it again needs
// the components qualifier.
constexpr FieldDesc kUploadEvalSampleTrajectoryRequestFields[] = {
    {"RunID"sv, kText, kRunIDTag},
    {"SampleIndex"sv, kInt64, kSampleIndexTag},
    {"TaskID"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=task_id")"sv},
    {"Model"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=model")"sv},
    {"Body"sv, components::UploadEvalSampleTrajectoryRequest, kBodyTag},
};
VORN_RECORD_WITHOUT_JSON(UploadEvalSampleTrajectoryRequest);

// The run id travels in the path and everything else in Body. The payload type has a slightly
// different name from this request, AppendAgentTrialsRequest.
constexpr FieldDesc kAppendAgentEvalTrialsRequestFields[] = {
    {"RunID"sv, kText, kRunIDTag},
    {"Body"sv, components::AppendAgentTrialsRequest, kBodyTag},
};
VORN_RECORD_WITHOUT_JSON(AppendAgentEvalTrialsRequest);

// The caller's own read token for the source repository: only ever sent in its header, masked in previews.
constexpr FieldDesc kImportHistoricalEvalResultsRequestFields[] = {
    {"XHuggingFaceToken"sv, kText, R"(header:"style=simple,explode=false,name=X-HuggingFace-Token")"sv,
     utils::kSecretField},
    {"Body"sv, components::ImportHistoricalEvalResultsRequest, kBodyTag},
};
// The defaults for dry run, suite name and the rest belong to the body record, so this wrapper has
// none of its own. The token sits beside Body and not inside it, which keeps it out of the JSON
// payload.
VORN_RECORD_WITHOUT_JSON(ImportHistoricalEvalResultsRequest);

// ---- Response records -------------------------------------------------------------------------

VORN_BODY_RESPONSE(CreateEvalSuiteResponse, "EvalSuiteObject", components::EvalSuiteObject);
// The second argument names the response member that holds the decoded body. It must be the same
// text as in the JSONAnswer of the matching operation row below.
VORN_BODY_RESPONSE(ListEvalSuitesResponse, "EvalSuiteList", components::EvalSuiteList);
VORN_BODY_RESPONSE(GetEvalSuiteResponse, "EvalSuiteObject", components::EvalSuiteObject);
VORN_BODY_RESPONSE(DeleteEvalSuiteResponse, "EvalSuiteDeletedObject", components::EvalSuiteDeletedObject);
// Answers whose body type belongs to a single operation use the member name "Object", while those
// built on a components type use that type's own name.
VORN_BODY_RESPONSE(CreateEvalSuiteVersionResponse, "Object", CreateEvalSuiteVersionResponseBody);
VORN_BODY_RESPONSE(ListEvalSuiteVersionsResponse, "Object", ListEvalSuiteVersionsResponseBody);
VORN_BODY_RESPONSE(GetEvalSuiteVersionResponse, "Object", GetEvalSuiteVersionResponseBody);
VORN_BODY_RESPONSE(ListEvalSuiteLeaderboardRunsResponse, "Object", ListEvalSuiteLeaderboardRunsResponseBody);
VORN_BODY_RESPONSE(GetEvalSuiteLeaderboardResponse, "EvalSuiteLeaderboard", components::EvalSuiteLeaderboard);
VORN_BODY_RESPONSE(GetEvalSampleTrajectoryResponse, "Object", GetEvalSampleTrajectoryResponseBody);
VORN_BODY_RESPONSE(UploadEvalSampleTrajectoryResponse, "EvalSampleTrajectoryUploadedObject",
                   components::EvalSampleTrajectoryUploadedObject);
VORN_BODY_RESPONSE(ImportAgentEvalRunResponse, "Object", ImportAgentEvalRunResponseBody);
VORN_BODY_RESPONSE(AppendAgentEvalTrialsResponse, "Object", AppendAgentEvalTrialsResponseBody);
VORN_BODY_RESPONSE(ImportHistoricalEvalResultsResponse, "EvalHistoricalImportObject",
                   components::EvalHistoricalImportObject);

// ---- Operation rows ---------------------------------------------------------------------------

constexpr std::string_view kSuitesPath = "/api/v1/llm/evals/suites"sv;
// This path serves both the read and the delete of a suite. Only the HTTP method in the row tells
// them apart.
constexpr std::string_view kSuitePath = "/api/v1/llm/evals/suites/{suite_id}"sv;
constexpr std::string_view kEvalsVersionsPath = "/api/v1/llm/evals/suites/{suite_id}/versions"sv;
constexpr std::string_view kTrajectoryPath = "/api/v1/llm/evals/runs/{run_id}/samples/{sample_index}/trajectory"sv;

// The request type is the payload record itself, so the whole request is encoded as the body. Rows
// whose request has a Body member beside path, query or header members use kJSONBodyField instead.
// Swapping the two would send the wrong level of the object.
constinit const OperationDesc kCreateEvalSuite{.OperationID = "createEvalSuite"sv,
                                               .HTTPMethod = "POST"sv,
                                               .PathTemplate = kSuitesPath,
                                               .RequestType = &components::CreateEvalSuiteRequest,
                                               .Body = &utils::kJSONWholeRequest,
                                               .ResponseType = &CreateEvalSuiteResponse,
                                               .Success = utils::JSONAnswer<"EvalSuiteObject">};
// Rows that send no body leave Body out. The remaining members must keep this order, because
// designated initializers have to follow the order of declaration.
constinit const OperationDesc kListEvalSuites{.OperationID = "listEvalSuites"sv,
                                              .HTTPMethod = "GET"sv,
                                              .PathTemplate = kSuitesPath,
                                              .RequestType = &ListEvalSuitesRequest,
                                              .ResponseType = &ListEvalSuitesResponse,
                                              .Success = utils::JSONAnswer<"EvalSuiteList">};
constinit const OperationDesc kGetEvalSuite{.OperationID = "getEvalSuite"sv,
                                            .HTTPMethod = "GET"sv,
                                            .PathTemplate = kSuitePath,
                                            .RequestType = &GetEvalSuiteRequest,
                                            .ResponseType = &GetEvalSuiteResponse,
                                            .Success = utils::JSONAnswer<"EvalSuiteObject">};
// A delete is also expected to answer with a JSON object. An empty 204 would therefore be reported
// as an error, even though it is a common answer to a delete.
constinit const OperationDesc kDeleteEvalSuite{.OperationID = "deleteEvalSuite"sv,
                                               .HTTPMethod = "DELETE"sv,
                                               .PathTemplate = kSuitePath,
                                               .RequestType = &DeleteEvalSuiteRequest,
                                               .ResponseType = &DeleteEvalSuiteResponse,
                                               .Success = utils::JSONAnswer<"EvalSuiteDeletedObject">};
constinit const OperationDesc kCreateEvalSuiteVersion{.OperationID = "createEvalSuiteVersion"sv,
                                                      .HTTPMethod = "POST"sv,
                                                      .PathTemplate = kEvalsVersionsPath,
                                                      .RequestType = &CreateEvalSuiteVersionRequest,
                                                      .Body = &utils::kJSONBodyField,
                                                      .ResponseType = &CreateEvalSuiteVersionResponse,
                                                      .Success = utils::JSONAnswer<"Object">};
constinit const OperationDesc kListEvalSuiteVersions{.OperationID = "listEvalSuiteVersions"sv,
                                                     .HTTPMethod = "GET"sv,
                                                     .PathTemplate = kEvalsVersionsPath,
                                                     .RequestType = &ListEvalSuiteVersionsRequest,
                                                     .ResponseType = &ListEvalSuiteVersionsResponse,
                                                     .Success = utils::JSONAnswer<"Object">};
// The request's two path members fill the template: SuiteID "s1" and Version 3 give
// /api/v1/llm/evals/suites/s1/versions/3.
constinit const OperationDesc kGetEvalSuiteVersion{
    .OperationID = "getEvalSuiteVersion"sv,
    .HTTPMethod = "GET"sv,
    .PathTemplate = "/api/v1/llm/evals/suites/{suite_id}/versions/{version}"sv,
    .RequestType = &GetEvalSuiteVersionRequest,
    .ResponseType = &GetEvalSuiteVersionResponse,
    .Success = utils::JSONAnswer<"Object">};
// Each call returns one page. To go on, repeat the request with the same filters and with Cursor
// set to the last answer's NextCursor, until that is null.
constinit const OperationDesc kListEvalSuiteLeaderboardRuns{
    .OperationID = "listEvalSuiteLeaderboardRuns"sv,
    .HTTPMethod = "GET"sv,
    .PathTemplate = "/api/v1/llm/evals/suites/{suite_id}/leaderboard-runs"sv,
    .RequestType = &ListEvalSuiteLeaderboardRunsRequest,
    .ResponseType = &ListEvalSuiteLeaderboardRunsResponse,
    .Success = utils::JSONAnswer<"Object">};
constinit const OperationDesc kGetEvalSuiteLeaderboard{
    .OperationID = "getEvalSuiteLeaderboard"sv,
    .HTTPMethod = "GET"sv,
    .PathTemplate = "/api/v1/llm/evals/suites/{suite_id}/leaderboard"sv,
    .RequestType = &GetEvalSuiteLeaderboardRequest,
    .ResponseType = &GetEvalSuiteLeaderboardResponse,
    .Success = utils::JSONAnswer<"EvalSuiteLeaderboard">};
constinit const OperationDesc kGetEvalSampleTrajectory{.OperationID = "getEvalSampleTrajectory"sv,
                                                       .HTTPMethod = "GET"sv,
                                                       .PathTemplate = kTrajectoryPath,
                                                       .RequestType = &GetEvalSampleTrajectoryRequest,
                                                       .ResponseType = &GetEvalSampleTrajectoryResponse,
                                                       .Success = utils::JSONAnswer<"Object">};
// An upload replaces what the gateway holds for the sample, so sending it again after a time-out is safe.
constinit const OperationDesc kUploadEvalSampleTrajectory{
    .OperationID = "uploadEvalSampleTrajectory"sv,
    .HTTPMethod = "PUT"sv,
    .PathTemplate = kTrajectoryPath,
    .RequestType = &UploadEvalSampleTrajectoryRequest,
    .Body = &utils::kJSONBodyField,
    .ResponseType = &UploadEvalSampleTrajectoryResponse,
    .Success = utils::JSONAnswer<"EvalSampleTrajectoryUploadedObject">};
// Nothing in this request goes into the path, query or headers, so the whole record is the body,
// including its idempotency key. A caller repeating an import has to send the same key again, as
// this row adds none.
constinit const OperationDesc kImportAgentEvalRun{.OperationID = "importAgentEvalRun"sv,
                                                  .HTTPMethod = "POST"sv,
                                                  .PathTemplate = "/api/v1/llm/evals/imports/agent-run"sv,
                                                  .RequestType = &components::ImportAgentRunRequest,
                                                  .Body = &utils::kJSONWholeRequest,
                                                  .ResponseType = &ImportAgentEvalRunResponse,
                                                  .Success = utils::JSONAnswer<"Object">};
// Only the Body member is encoded as JSON. RunID is used for {run_id} and does not appear in the
// payload.
constinit const OperationDesc kAppendAgentEvalTrials{.OperationID = "appendAgentEvalTrials"sv,
                                                     .HTTPMethod = "POST"sv,
                                                     .PathTemplate = "/api/v1/llm/evals/runs/{run_id}/trials"sv,
                                                     .RequestType = &AppendAgentEvalTrialsRequest,
                                                     .Body = &utils::kJSONBodyField,
                                                     .ResponseType = &AppendAgentEvalTrialsResponse,
                                                     .Success = utils::JSONAnswer<"Object">};
// The body is taken from the Body member alone. Encoding the whole request here, as the agent
// import does, would bring the token member into the payload's record.
constinit const OperationDesc kImportHistoricalEvalResults{
    .OperationID = "importHistoricalEvalResults"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/llm/evals/imports/huggingface-results"sv,
    .RequestType = &ImportHistoricalEvalResultsRequest,
    .Body = &utils::kJSONBodyField,
    .ResponseType = &ImportHistoricalEvalResultsResponse,
    .Success = utils::JSONAnswer<"EvalHistoricalImportObject">};
}  // namespace vorn::sdk::operations
