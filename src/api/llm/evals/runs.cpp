// Descriptor tables of the eval run record and its generation settings. The record is declared once per
// operation that answers with it, under that operation's names: the rows below are written once and every copy
// is made from them by name, so the copies cannot drift apart. The request-side settings share the same rows with
// closed enumerations and unions that refuse a shape they do not know; the answers' copies keep such values.
// Then the run and sample operations: what they send, what they answer beside the run record, and their rows.
// Last the schedules, whose record is copied per operation the same way, with the run settings each fire uses.

#include "api/llm/evals/model.h"
#include "api/shared/responsetools.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// An open enumeration: a status that is not listed is kept as its text when it arrives in an
// answer. The list generated here, kEvalRunStatusValues, is used again further down for the closed
// status filters of the two run listings. A status added to this line is therefore also accepted
// by both filters, and one removed is refused by them although the answers still show it.
VORN_OPEN_ENUM(EvalRunStatus, "queued"sv, "in_progress"sv, "finalizing"sv, "completed"sv, "failed"sv, "cancelling"sv,
               "cancelled"sv);

}  // namespace vorn::sdk::components

namespace vorn::sdk {
namespace evalruns {

using namespace std::literals;
using utils::FieldDesc;
using utils::kAny;
using utils::kBool;
using utils::kDouble;
using utils::kInt64;
using utils::kText;
using utils::ListOf;
using utils::MapOf;
using utils::Ptr;
using utils::TypeRef;
using utils::UnionMemberDesc;

// Shared by the closed request enumeration and by the open copy in each answer. A value added here
// becomes sendable at once, while the answers keep values that are not listed in either case.
constexpr std::string_view kTruncationValues[] = {"auto"sv, "disabled"sv};
// No row gives the service tier a default, so leaving it unset sends no key at all, which is not
// the same as sending "auto".
constexpr std::string_view kServiceTierValues[] = {"auto"sv, "default"sv, "flex"sv, "priority"sv};
// The JSON type decides the member: "stop":"END" is a Str and "stop":["END","###"] is an
// ArrayOfStr. The two types cannot be confused with each other. A number fits neither, so the
// request union refuses it while the answers' copies keep it raw.
constexpr UnionMemberDesc kStopMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"ArrayOfStr"sv, "arrayOfStr"sv, ListOf(kText)},
};
// A bare true fits Boolean and a quoted "true" fits Str, so the quotes change which member a
// caller has to read. A caller must look at the member that is set and not assume a flag.
constexpr UnionMemberDesc kPrefillThinkMembers[] = {
    {"Boolean"sv, "boolean"sv, kBool},
    {"Str"sv, "str"sv, kText},
};

// A generation setting's tool is any JSON the gateway hands to the model as a response tool, secrets included.
constinit const utils::TypeDesc GenerationTool = utils::AnyShapedAs(components::ResponsesCreateRequestTool);

// The 29 generation settings, both sides: a setting without a value is left out, and members the record does
// not declare are kept and written back beside the declared ones.
template <TypeRef Stop, TypeRef PrefillThink, TypeRef Truncation, TypeRef ServiceTier>
constexpr FieldDesc kGenerationFields[] = {
    {"Instructions"sv, Ptr(kText), R"(json:"instructions,omitzero")"sv},
    {"Temperature"sv, Ptr(kDouble), R"(json:"temperature,omitzero")"sv},
    {"TopP"sv, Ptr(kDouble), R"(json:"top_p,omitzero")"sv},
    {"MaxOutputTokens"sv, Ptr(kInt64), R"(json:"max_output_tokens,omitzero")"sv},
    {"MaxGenToks"sv, Ptr(kInt64), R"(json:"max_gen_toks,omitzero")"sv},
    {"Stop"sv, Ptr(Stop), R"(json:"stop,omitzero")"sv},
    {"Until"sv, ListOf(kText), R"(json:"until,omitzero")"sv},
    {"MaxToolCalls"sv, Ptr(kInt64), R"(json:"max_tool_calls,omitzero")"sv},
    {"Reasoning"sv, kAny, R"(json:"reasoning,omitzero")"sv},
    {"Text"sv, kAny, R"(json:"text,omitzero")"sv},
    {"Tools"sv, ListOf(GenerationTool), R"(json:"tools,omitzero")"sv},
    {"ToolChoice"sv, kAny, R"(json:"tool_choice,omitzero")"sv},
    {"ParallelToolCalls"sv, Ptr(kBool), R"(json:"parallel_tool_calls,omitzero")"sv},
    {"Truncation"sv, Ptr(Truncation), R"(json:"truncation,omitzero")"sv},
    {"ServiceTier"sv, Ptr(ServiceTier), R"(json:"service_tier,omitzero")"sv},
    {"PresencePenalty"sv, Ptr(kDouble), R"(json:"presence_penalty,omitzero")"sv},
    {"FrequencyPenalty"sv, Ptr(kDouble), R"(json:"frequency_penalty,omitzero")"sv},
    {"TopK"sv, Ptr(kInt64), R"(json:"top_k,omitzero")"sv},
    {"MinP"sv, Ptr(kDouble), R"(json:"min_p,omitzero")"sv},
    {"RepetitionPenalty"sv, Ptr(kDouble), R"(json:"repetition_penalty,omitzero")"sv},
    {"DoSample"sv, Ptr(kBool), R"(json:"do_sample,omitzero")"sv},
    {"ExtraBody"sv, MapOf(kAny), R"(json:"extra_body,omitzero")"sv},
    {"ChatTemplateKwargs"sv, MapOf(kAny), R"(json:"chat_template_kwargs,omitzero")"sv},
    {"PrefillThink"sv, Ptr(PrefillThink), R"(json:"prefill_think,omitzero")"sv},
    {"UseCache"sv, Ptr(kBool), R"(json:"use_cache,omitzero")"sv},
    {"TimeoutSeconds"sv, Ptr(kInt64), R"(json:"timeout_seconds,omitzero")"sv},
    {"MaxRetries"sv, Ptr(kInt64), R"(json:"max_retries,omitzero")"sv},
    {"MaxEmptyRetries"sv, Ptr(kInt64), R"(json:"max_empty_retries,omitzero")"sv},
    {"AdditionalProperties"sv, MapOf(kAny), R"(additionalProperties:"true" json:"-")"sv},
};

// Plain integers without omitzero, so a zero count is written: a run with nothing finished still
// shows "completed":0 and "failed":0. The rows have no template parameter because nothing in them
// differs between the copies; each copy merely wraps them in a record under its own name.
constexpr FieldDesc kRequestCountsFields[] = {
    {"Total"sv, kInt64, R"(json:"total")"sv},
    {"Completed"sv, kInt64, R"(json:"completed")"sv},
    {"Failed"sv, kInt64, R"(json:"failed")"sv},
};

// The run record: all 27 members are always written, absent ones as null; members beyond them are dropped.
template <TypeRef Generation, TypeRef RequestCounts>
constexpr FieldDesc kRunFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"eval.run" json:"object")"sv},
    {"SuiteID"sv, kText, R"(json:"suite_id")"sv},
    {"SuiteVersion"sv, kInt64, R"(json:"suite_version")"sv},
    {"SuiteVersionID"sv, kText, R"(json:"suite_version_id")"sv},
    {"OrgID"sv, kText, R"(json:"org_id")"sv},
    {"TeamID"sv, kText, R"(json:"team_id")"sv},
    {"Status"sv, components::EvalRunStatus, R"(json:"status")"sv},
    {"Models"sv, ListOf(kText), R"(json:"models")"sv},
    {"TaskIds"sv, ListOf(kText), R"(json:"task_ids")"sv},
    {"JudgeModel"sv, Ptr(kText), R"(json:"judge_model")"sv},
    {"EmbeddingModel"sv, Ptr(kText), R"(json:"embedding_model")"sv},
    {"Generation"sv, Generation, R"(json:"generation")"sv},
    {"RequestCounts"sv, RequestCounts, R"(json:"request_counts")"sv},
    {"Metrics"sv, MapOf(kAny), R"(json:"metrics")"sv},
    {"Error"sv, MapOf(kAny), R"(json:"error")"sv},
    {"ArtifactFileIds"sv, ListOf(kText), R"(json:"artifact_file_ids")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata")"sv},
    {"AgentName"sv, Ptr(kText), R"(json:"agent_name")"sv},
    {"AgentVersion"sv, Ptr(kText), R"(json:"agent_version")"sv},
    {"AgentEffort"sv, Ptr(kText), R"(json:"agent_effort")"sv},
    {"CostUsd"sv, Ptr(kDouble), R"(json:"cost_usd")"sv},
    {"CreatedAt"sv, kInt64, R"(json:"created_at")"sv},
    {"StartedAt"sv, Ptr(kInt64), R"(json:"started_at")"sv},
    {"CompletedAt"sv, Ptr(kInt64), R"(json:"completed_at")"sv},
    {"CancelledAt"sv, Ptr(kInt64), R"(json:"cancelled_at")"sv},
    {"FailedAt"sv, Ptr(kInt64), R"(json:"failed_at")"sv},
};

}  // namespace evalruns

// The answers' generation settings under one prefix (PGeneration, PStop, PPrefillThink, PTruncation,
// PServiceTier): unknown union shapes kept raw, enumerations open.
#define VORN_EVAL_GENERATION_COPY(P)                                                                           \
  constinit const utils::TypeDesc P##Stop = utils::Union(kPkg, #P "Stop", evalruns::kStopMembers, ""sv, true); \
  constinit const utils::TypeDesc P##PrefillThink =                                                            \
      utils::Union(kPkg, #P "PrefillThink", evalruns::kPrefillThinkMembers, ""sv, true);                       \
  constinit const utils::TypeDesc P##Truncation =                                                              \
      utils::TextEnum(kPkg, #P "Truncation", evalruns::kTruncationValues, true);                               \
  constinit const utils::TypeDesc P##ServiceTier =                                                             \
      utils::TextEnum(kPkg, #P "ServiceTier", evalruns::kServiceTierValues, true);                             \
  constinit const utils::TypeDesc P##Generation = utils::Record(                                               \
      kPkg, #P "Generation", evalruns::kGenerationFields<P##Stop, P##PrefillThink, P##Truncation, P##ServiceTier>)

// One copy of the run record: RECORD over the generation settings and request counts of prefix P.
#define VORN_EVAL_RUN_COPY(P, RECORD)                                             \
  VORN_EVAL_GENERATION_COPY(P);                                                   \
  constinit const utils::TypeDesc P##RequestCounts =                              \
      utils::Record(kPkg, #P "RequestCounts", evalruns::kRequestCountsFields, 0); \
  constinit const utils::TypeDesc RECORD =                                        \
      utils::Record(kPkg, #RECORD, evalruns::kRunFields<P##Generation, P##RequestCounts>)

namespace components {

// The request side: what a new run or a schedule sends.
constinit const TypeDesc EvalGenerationConfigStop =
    utils::Union(kPkg, "EvalGenerationConfigStop"sv, evalruns::kStopMembers, ""sv, false);
// The closing false makes this union closed, where VORN_EVAL_GENERATION_COPY passes true over the
// same members. A value such as 1, neither a boolean nor a text, is refused before it is sent but
// survives when an answer carries it.
constinit const TypeDesc EvalGenerationConfigPrefillThink =
    utils::Union(kPkg, "EvalGenerationConfigPrefillThink"sv, evalruns::kPrefillThinkMembers, ""sv, false);
// Closed over the same list the answers leave open: a text outside it, such as "none", cannot be
// sent, yet the same text in a run's stored settings is still readable. Settings copied from an
// answer into a new request can therefore be refused.
VORN_CLOSED_ENUM_OF(EvalGenerationConfigTruncation, evalruns::kTruncationValues);
// The closed twin of the answers' service tiers. It is a type of its own, so code that moves a
// tier from an answer to a request goes through its text and meets this check.
VORN_CLOSED_ENUM_OF(EvalGenerationConfigServiceTier, evalruns::kServiceTierValues);
// The four template arguments are positional and of one kind, so swapping Truncation and
// ServiceTier would still compile and then check each value against the wrong list. New runs and
// schedule run settings both refer to this record, so a row added to kGenerationFields reaches
// both requests and every answer copy together. A setting without a row can still be sent through
// AdditionalProperties, without a check of its name or type.
constinit const TypeDesc EvalGenerationConfig =
    utils::Record(kPkg, "EvalGenerationConfig"sv,
                  evalruns::kGenerationFields<EvalGenerationConfigStop, EvalGenerationConfigPrefillThink,
                                              EvalGenerationConfigTruncation, EvalGenerationConfigServiceTier>);

}  // namespace components

namespace operations {

using namespace std::literals;

// Each of these lines defines seven descriptors: the stop and prefill unions, the two
// enumerations, the generation settings, the request counts and the run record. For this line they
// run from CreateEvalRunStop to CreateEvalRunRequestCounts, and then CreateEvalRunResponseBody.
// The prefix is pasted into both the C++ names and the registered names, so it must be unique
// within the namespace; using one twice is a redefinition error.
VORN_EVAL_RUN_COPY(CreateEvalRun, CreateEvalRunResponseBody);
// The rows equal those of CreateEvalRunResponseBody, but the descriptor is a separate object with
// a separate name. Code that compares descriptors by address or name sees two types, not one.
VORN_EVAL_RUN_COPY(GetEvalRun, GetEvalRunResponseBody);
// Cancelling answers with the full run record and not with a receipt. The status list holds both
// "cancelling" and "cancelled", so a caller should read Status and not take a successful answer to
// mean that the run has already stopped.
VORN_EVAL_RUN_COPY(CancelEvalRun, CancelEvalRunResponseBody);
VORN_EVAL_RUN_COPY(RerunFailedEvalSamples, RerunFailedEvalSamplesResponseBody);
VORN_EVAL_RUN_COPY(RetryFailedEvalRun, RetryFailedEvalRunResponseBody);
// An imported run has the same 27 rows as a started one, so a reader needs no second shape. The
// agent name, version and effort are nullable in every copy, and a run that has none of them shows
// null in those places.
VORN_EVAL_RUN_COPY(ImportAgentEvalRun, ImportAgentEvalRunResponseBody);
VORN_EVAL_RUN_COPY(AppendAgentEvalTrials, AppendAgentEvalTrialsResponseBody);
// The record is named Data and not ResponseBody because it describes one element of the page:
// ListEvalRunsResponseBody puts it in the "data" list through kPageFields. A listing thus carries
// whole run records, generation settings included, and not a shortened form.
VORN_EVAL_RUN_COPY(ListEvalRuns, ListEvalRunsData);
// The element type for the runs of one schedule. Its rows are those of ListEvalRunsData, but the
// two listings keep separate types, down to their generation settings.
VORN_EVAL_RUN_COPY(ListEvalScheduleRuns, ListEvalScheduleRunsData);
// A run copy and not a suite copy, in spite of its prefix: the elements are the run records of a
// suite's leaderboard. A change to kRunFields therefore also changes what a leaderboard answer
// holds.
VORN_EVAL_RUN_COPY(ListEvalSuiteLeaderboardRuns, ListEvalSuiteLeaderboardRunsData);

}  // namespace operations

// ---- Runs, samples, audio and artifacts ---------------------------------------------------------
// What starting a run sends, the request records of the run and sample operations, and what they answer
// beside the run record: pages, the deletion receipt, the overview, scored samples, a clip reference and a run's
// files. The list filters refuse a status they do not know; the answers keep any status text.

namespace evalruns {

// One page of a listing; the cursors are left out when the gateway sends none.
template <TypeRef Item>
constexpr FieldDesc kPageFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(Item), R"(json:"data")"sv},
    {"FirstID"sv, Ptr(kText), R"(json:"first_id,omitzero")"sv},
    {"LastID"sv, Ptr(kText), R"(json:"last_id,omitzero")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
};

// Samples have their own states, so this list must not be merged with the run statuses:
// "generating" and "ready_to_score" exist only here, and "cancelling" and "cancelled" only for
// runs. It feeds both the open EvalSampleStatus in answers and the closed ListEvalSamplesStatus
// filter.
constexpr std::string_view kSampleStatusValues[] = {"queued"sv,  "generating"sv, "ready_to_score"sv, "scoring"sv,
                                                    "running"sv, "completed"sv,  "failed"sv};

// The name in this tag has to equal the {run_id} placeholder of the path templates, since the name
// is what links the value to its place in the path. With RunID "r1" the path
// /api/v1/llm/evals/runs/{run_id} becomes /api/v1/llm/evals/runs/r1. Rename the tag and the
// templates together.
constexpr std::string_view kRunIDTag = R"(pathParam:"style=simple,explode=false,name=run_id")"sv;

}  // namespace evalruns

namespace components {

// No member has a default of its own: what the caller leaves unset is not sent, and the gateway fills it.
constexpr FieldDesc kCreateEvalRunRequestFields[] = {
    {"SuiteID"sv, kText, R"(json:"suite_id")"sv},
    {"SuiteVersion"sv, Ptr(kInt64), R"(json:"suite_version,omitzero")"sv},
    {"Models"sv, ListOf(kText), R"(json:"models")"sv},
    {"TaskIds"sv, ListOf(kText), R"(json:"task_ids,omitzero")"sv},
    {"JudgeModel"sv, Ptr(kText), R"(json:"judge_model,omitzero")"sv},
    {"EmbeddingModel"sv, Ptr(kText), R"(json:"embedding_model,omitzero")"sv},
    {"Generation"sv, Ptr(EvalGenerationConfig), R"(json:"generation,omitzero")"sv},
    {"GenerationConcurrency"sv, Ptr(kInt64), R"(json:"generation_concurrency,omitzero")"sv},
    {"Concurrency"sv, Ptr(kInt64), R"(json:"concurrency,omitzero")"sv},
    {"GraderConcurrency"sv, Ptr(kInt64), R"(json:"grader_concurrency,omitzero")"sv},
    {"MaxSamplesPerTask"sv, Ptr(kInt64), R"(json:"max_samples_per_task,omitzero")"sv},
    {"MaxWorkflowSampleActivities"sv, Ptr(kInt64), R"(json:"max_workflow_sample_activities,omitzero")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata,omitzero")"sv},
};
// The rows are not passed here; the macro takes them from the array named after the record, so
// renaming one means renaming the other. Suite id and models have no omitzero and are written in
// every request, while the other eleven members are left out when unset. A minimal request is
// {"suite_id":"s1","models":["m1"]}. The optional integers sit behind Ptr so that unset can be
// told from 0.
VORN_RECORD(CreateEvalRunRequest);

// Deletion is soft: the run leaves lists, details and leaderboards.
constexpr FieldDesc kEvalRunDeletedObjectFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"eval.run.deleted" json:"object")"sv},
    {"Deleted"sv, kBool, R"(json:"deleted")"sv},
};
// The object constant differs from the run record's "eval.run", so a receipt cannot pass for a run
// even though both have an "id". Deleted has no omitzero, so a false would be written as well and
// not dropped.
VORN_RECORD(EvalRunDeletedObject);

// Errored trials overlap failed ones: a trial can record an agent time-out and still be scored.
constexpr FieldDesc kTrialsFields[] = {
    {"Total"sv, kInt64, R"(json:"total")"sv},     {"Completed"sv, kInt64, R"(json:"completed")"sv},
    {"Failed"sv, kInt64, R"(json:"failed")"sv},   {"Errored"sv, kInt64, R"(json:"errored")"sv},
    {"Retried"sv, kInt64, R"(json:"retried")"sv},
};
// Because errored and failed trials overlap, the counts must not be added up. With failed 3 and
// errored 2, the trials concerned can be as few as 3 and not 5. Retried is likewise a separate
// count here, and the client relates none of the five to Total.
VORN_RECORD_WITHOUT_JSON(Trials);

// Nullable, unlike the trial counts above: null says that no figure is known, and 0 says that none
// were used. Without omitzero the key is written in both cases, so a reader must test for null
// before adding the figures up.
constexpr FieldDesc kTokensFields[] = {
    {"Input"sv, Ptr(kInt64), R"(json:"input")"sv},
    {"Output"sv, Ptr(kInt64), R"(json:"output")"sv},
    {"Cached"sv, Ptr(kInt64), R"(json:"cached")"sv},
};
// The overview holds this record by value, so "tokens" is an object even when nothing was
// measured: {"input":null,"output":null,"cached":null}. Absence has to be looked for in the
// members and not in the object.
VORN_RECORD_WITHOUT_JSON(Tokens);

// The aggregate header of a run's trials: computed by scanning its samples, hence not part of the run record.
constexpr FieldDesc kEvalRunOverviewFields[] = {
    {"object"sv, kText, R"(const:"eval.run.overview" json:"object")"sv},
    {"RunID"sv, kText, R"(json:"run_id")"sv},
    {"SuiteID"sv, kText, R"(json:"suite_id")"sv},
    {"Status"sv, EvalRunStatus, R"(json:"status")"sv},
    {"AgentName"sv, Ptr(kText), R"(json:"agent_name")"sv},
    {"AgentVersion"sv, Ptr(kText), R"(json:"agent_version")"sv},
    {"AgentEffort"sv, Ptr(kText), R"(json:"agent_effort")"sv},
    {"Models"sv, ListOf(kText), R"(json:"models")"sv},
    {"Metric"sv, kText, R"(json:"metric")"sv},
    {"AvgReward"sv, Ptr(kDouble), R"(json:"avg_reward")"sv},
    {"Trials"sv, Trials, R"(json:"trials")"sv},
    {"CostUsd"sv, Ptr(kDouble), R"(json:"cost_usd")"sv},
    {"Tokens"sv, Tokens, R"(json:"tokens")"sv},
};
// AvgReward is nullable so that a run without an average is not mistaken for one that averaged
// 0.0. Metric is a plain text that is always written, so the average can be labelled from the
// answer alone, even when the request left the metric to its default.
VORN_RECORD(EvalRunOverview);

// Open, so a sample in a state that is not listed still decodes and its page stays readable. The
// filter of the sample listing uses the same values but is closed.
VORN_OPEN_ENUM_OF(EvalSampleStatus, evalruns::kSampleStatusValues);

// One scored sample: every member is written, absent ones as null. A sample with an error may still be scored.
constexpr FieldDesc kEvalSampleObjectFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"eval.sample" json:"object")"sv},
    {"RunID"sv, kText, R"(json:"run_id")"sv},
    {"TaskID"sv, kText, R"(json:"task_id")"sv},
    {"Model"sv, kText, R"(json:"model")"sv},
    {"SampleIndex"sv, kInt64, R"(json:"sample_index")"sv},
    {"Status"sv, EvalSampleStatus, R"(json:"status")"sv},
    {"DatasetRow"sv, MapOf(kAny), R"(json:"dataset_row")"sv},
    {"Prompt"sv, kText, R"(json:"prompt")"sv},
    {"Target"sv, Ptr(kText), R"(json:"target")"sv},
    {"ResponseID"sv, Ptr(kText), R"(json:"response_id")"sv},
    {"OutputText"sv, Ptr(kText), R"(json:"output_text")"sv},
    {"Reasoning"sv, Ptr(kText), R"(json:"reasoning")"sv},
    {"ExtractedOutput"sv, Ptr(kText), R"(json:"extracted_output")"sv},
    {"Scores"sv, MapOf(kAny), R"(json:"scores")"sv},
    {"Judge"sv, MapOf(kAny), R"(json:"judge")"sv},
    {"Error"sv, MapOf(kAny), R"(json:"error")"sv},
    {"CostUsd"sv, Ptr(kDouble), R"(json:"cost_usd")"sv},
    {"InputTokens"sv, Ptr(kInt64), R"(json:"input_tokens")"sv},
    {"OutputTokens"sv, Ptr(kInt64), R"(json:"output_tokens")"sv},
    {"CachedTokens"sv, Ptr(kInt64), R"(json:"cached_tokens")"sv},
    {"PhaseTimings"sv, MapOf(kAny), R"(json:"phase_timings")"sv},
    {"CreatedAt"sv, kInt64, R"(json:"created_at")"sv},
    {"StartedAt"sv, Ptr(kInt64), R"(json:"started_at")"sv},
    {"CompletedAt"sv, Ptr(kInt64), R"(json:"completed_at")"sv},
};
// TaskID, Model and SampleIndex together place a sample within its run; the index alone is not
// enough when a run has several models or tasks. The listing asks for reasoning only on request,
// so a null Reasoning does not prove that the sample had none. Because an errored sample may still
// be scored, Error and Scores have to be read independently of each other.
VORN_RECORD(EvalSampleObject);

// This page is a named component and not a per-operation body, which is why the response below
// calls its member EvalSampleList and not Object. To go on after a page, a caller sends its LastID
// as the next After while HasMore is true; LastID may be absent and has to be tested first.
constinit const TypeDesc EvalSampleList =
    utils::Record(kPkg, "EvalSampleList"sv, evalruns::kPageFields<EvalSampleObject>);

// The clip travels as a reference (a data: URI or a URL), never as the clip's bytes.
constexpr FieldDesc kEvalSampleAudioObjectFields[] = {
    {"object"sv, kText, R"(const:"eval.sample.audio" json:"object")"sv},
    {"Audio"sv, kText, R"(json:"audio")"sv},
    {"SampleIndex"sv, kInt64, R"(json:"sample_index")"sv},
    {"TaskID"sv, kText, R"(json:"task_id")"sv},
    {"Model"sv, kText, R"(json:"model")"sv},
};
// Task and model are optional in the request but plain texts in the answer, so a caller that left
// them out can still see which clip it was given. Audio holds either form of reference in one
// text, so a reader has to look at its start before deciding whether to decode or to fetch it.
VORN_RECORD(EvalSampleAudioObject);

// The record holds file ids and no contents. The result and samples files are nullable and written
// as null when there is no such file, so their keys can be relied on but their values cannot.
// ArtifactFileIds has the same key and type as in the run record.
constexpr FieldDesc kEvalArtifactsObjectFields[] = {
    {"object"sv, kText, R"(const:"eval.artifacts" json:"object")"sv},
    {"RunID"sv, kText, R"(json:"run_id")"sv},
    {"ResultFileID"sv, Ptr(kText), R"(json:"result_file_id")"sv},
    {"SamplesFileID"sv, Ptr(kText), R"(json:"samples_file_id")"sv},
    {"ArtifactFileIds"sv, ListOf(kText), R"(json:"artifact_file_ids")"sv},
};
VORN_RECORD(EvalArtifactsObject);

}  // namespace components

namespace operations {

// Closed over the values the open EvalRunStatus generated, so a misspelt filter such as "complete"
// for "completed" is refused by the client. The price is that a status that is visible in an
// answer but not listed cannot be used as a filter until it is added to EvalRunStatus.
VORN_CLOSED_ENUM_OF(ListEvalRunsStatus, components::kEvalRunStatusValues);
// The same values as the filter above under this operation's own name. Both refer to one array, so
// the two listings cannot come to accept different statuses.
VORN_CLOSED_ENUM_OF(ListEvalScheduleRunsStatus, components::kEvalRunStatusValues);
// Built from the sample states and not from the run states: "scoring" is accepted here and refused
// by the run filters, and "cancelled" the other way round.
VORN_CLOSED_ENUM_OF(ListEvalSamplesStatus, evalruns::kSampleStatusValues);

// ---- Request records --------------------------------------------------------------------------

constexpr FieldDesc kListEvalRunsRequestFields[] = {
    {"After"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=after")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"SuiteID"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=suite_id")"sv},
    {"SuiteVersion"sv, Ptr(kInt64), R"(queryParam:"style=form,explode=true,name=suite_version")"sv},
    {"Status"sv, Ptr(ListEvalRunsStatus), R"(queryParam:"style=form,explode=true,name=status")"sv},
};
// Only the limit has a default, which the client fills in; the other unset members do not appear
// in the query. A request with just Status "failed" asks for limit=20 and status=failed. No row
// ties SuiteVersion to SuiteID, so the client sends a version without its suite if the caller sets
// only that.
VORN_RECORD(ListEvalRunsRequest);

// A schedule's runs: the schedule already pins the suite, so a suite version may stand alone here.
constexpr FieldDesc kListEvalScheduleRunsRequestFields[] = {
    {"ScheduleID"sv, kText, R"(pathParam:"style=simple,explode=false,name=schedule_id")"sv},
    {"After"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=after")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"SuiteID"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=suite_id")"sv},
    {"SuiteVersion"sv, Ptr(kInt64), R"(queryParam:"style=form,explode=true,name=suite_version")"sv},
    {"Status"sv, Ptr(ListEvalScheduleRunsStatus), R"(queryParam:"style=form,explode=true,name=status")"sv},
};
// ScheduleID goes into the path and the rest into the query. Its tag is the same text as
// kScheduleIDTag, which is declared further down with the schedule operations, so a change of the
// parameter's name has to be made in both places.
VORN_RECORD(ListEvalScheduleRunsRequest);

// Six request records share this one row, so a row added here would appear in all of them, the
// delete and cancel requests included. An operation that needs another parameter should get an
// array of its own, as the overview request does.
constexpr FieldDesc kEvalRunsRunIDRequestFields[] = {
    {"RunID"sv, kText, evalruns::kRunIDTag},
};
// Built by a direct call to utils::Record because the shared array does not carry the record's
// name, as the VORN_RECORD lines rely on. Each operation still gets its own request type under its
// own name, although the contents are the same.
constinit const TypeDesc GetEvalRunRequest = utils::Record(kPkg, "GetEvalRunRequest"sv, kEvalRunsRunIDRequestFields, 0);
constinit const TypeDesc DeleteEvalRunRequest = utils::Record(kPkg, "DeleteEvalRunRequest"sv, kEvalRunsRunIDRequestFields, 0);
constinit const TypeDesc CancelEvalRunRequest = utils::Record(kPkg, "CancelEvalRunRequest"sv, kEvalRunsRunIDRequestFields, 0);
// The run id is all there is to send: the request cannot name single samples, and which of them
// count as failed is decided by the gateway.
constinit const TypeDesc RerunFailedEvalSamplesRequest =
    utils::Record(kPkg, "RerunFailedEvalSamplesRequest"sv, kEvalRunsRunIDRequestFields, 0);
constinit const TypeDesc RetryFailedEvalRunRequest =
    utils::Record(kPkg, "RetryFailedEvalRunRequest"sv, kEvalRunsRunIDRequestFields, 0);
// Reading the artifacts takes the run id and nothing more. There is no cursor or limit, in line
// with the answer, which is one object and not a page.
constinit const TypeDesc GetEvalArtifactsRequest =
    utils::Record(kPkg, "GetEvalArtifactsRequest"sv, kEvalRunsRunIDRequestFields, 0);

// The default is filled in by the client, so an unset Metric is sent as metric=reward. Any text is
// accepted, because the client has no list of metric names to check it against.
constexpr FieldDesc kGetEvalRunOverviewRequestFields[] = {
    {"RunID"sv, kText, evalruns::kRunIDTag},
    {"Metric"sv, Ptr(kText), R"(default:"reward" queryParam:"style=form,explode=true,name=metric")"sv},
};
VORN_RECORD(GetEvalRunOverviewRequest);

// The sample-index filter is a text sent as typed, unlike the audio's integer path parameter.
constexpr FieldDesc kListEvalSamplesRequestFields[] = {
    {"RunID"sv, kText, evalruns::kRunIDTag},
    {"After"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=after")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"100" queryParam:"style=form,explode=true,name=limit")"sv},
    {"TaskID"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=task_id")"sv},
    {"Model"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=model")"sv},
    {"Status"sv, Ptr(ListEvalSamplesStatus), R"(queryParam:"style=form,explode=true,name=status")"sv},
    {"ScoreMetric"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=score_metric")"sv},
    {"ScoreMin"sv, Ptr(kDouble), R"(queryParam:"style=form,explode=true,name=score_min")"sv},
    {"ScoreMax"sv, Ptr(kDouble), R"(queryParam:"style=form,explode=true,name=score_max")"sv},
    {"IncludeDatasetRow"sv, Ptr(kBool),
     R"(default:"true" queryParam:"style=form,explode=true,name=include_dataset_row")"sv},
    {"IncludeReasoning"sv, Ptr(kBool),
     R"(default:"false" queryParam:"style=form,explode=true,name=include_reasoning")"sv},
    {"SampleIndex"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=sample_index")"sv},
};
// Three members have client-side defaults, so a request with only RunID "r1" becomes
// /api/v1/llm/evals/runs/r1/samples with limit=100, include_dataset_row=true and
// include_reasoning=false. The limit is five times that of the run listings. ScoreMetric, ScoreMin
// and ScoreMax are three independent rows: the client neither demands a metric beside a bound nor
// compares the bounds with each other.
VORN_RECORD(ListEvalSamplesRequest);

// The clip is the same for every model; the task tells clips apart when a run has several transcription tasks.
constexpr FieldDesc kGetEvalSampleAudioRequestFields[] = {
    {"RunID"sv, kText, evalruns::kRunIDTag},
    {"SampleIndex"sv, kInt64, R"(pathParam:"style=simple,explode=false,name=sample_index")"sv},
    {"Model"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=model")"sv},
    {"TaskID"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=task_id")"sv},
};
// RunID and SampleIndex are both path parameters and are not optional, because the path cannot be
// built without them. RunID "r1" with SampleIndex 7 gives
// /api/v1/llm/evals/runs/r1/samples/7/audio. Model and TaskID add to the query only when set.
VORN_RECORD_WITHOUT_JSON(GetEvalSampleAudioRequest);

// ---- Pages and response records ---------------------------------------------------------------

constinit const TypeDesc ListEvalRunsResponseBody =
    utils::Record(kPkg, "ListEvalRunsResponseBody"sv, evalruns::kPageFields<ListEvalRunsData>);
// The page rows are shared with the other listings, and only the element type is this operation's
// own. A change to kPageFields therefore changes every listing here, samples and schedules
// included.
constinit const TypeDesc ListEvalScheduleRunsResponseBody =
    utils::Record(kPkg, "ListEvalScheduleRunsResponseBody"sv, evalruns::kPageFields<ListEvalScheduleRunsData>);

// The quoted text names the response member that receives the decoded body, and the operation row
// repeats it in JSONAnswer, so the two must be changed together. Bodies that belong to one
// operation go under "Object", and shared components go under their own name.
VORN_BODY_RESPONSE(CreateEvalRunResponse, "Object", CreateEvalRunResponseBody);
// Object is a page here and not a run: the runs are one level deeper, in its Data list.
VORN_BODY_RESPONSE(ListEvalRunsResponse, "Object", ListEvalRunsResponseBody);
VORN_BODY_RESPONSE(GetEvalRunResponse, "Object", GetEvalRunResponseBody);
// The body is a shared component, so the member is called EvalRunDeletedObject. Code that treats
// the run operations alike cannot expect an Object member in this response.
VORN_BODY_RESPONSE(DeleteEvalRunResponse, "EvalRunDeletedObject", components::EvalRunDeletedObject);
VORN_BODY_RESPONSE(CancelEvalRunResponse, "Object", CancelEvalRunResponseBody);
VORN_BODY_RESPONSE(RerunFailedEvalSamplesResponse, "Object", RerunFailedEvalSamplesResponseBody);
VORN_BODY_RESPONSE(RetryFailedEvalRunResponse, "Object", RetryFailedEvalRunResponseBody);
VORN_BODY_RESPONSE(GetEvalRunOverviewResponse, "EvalRunOverview", components::EvalRunOverview);
// The one listing among the run operations whose page is not under Object, because EvalSampleList
// is a component. Generic paging code has to take this member name into account.
VORN_BODY_RESPONSE(ListEvalSamplesResponse, "EvalSampleList", components::EvalSampleList);
VORN_BODY_RESPONSE(GetEvalSampleAudioResponse, "EvalSampleAudioObject", components::EvalSampleAudioObject);
VORN_BODY_RESPONSE(GetEvalArtifactsResponse, "EvalArtifactsObject", components::EvalArtifactsObject);
VORN_BODY_RESPONSE(ListEvalScheduleRunsResponse, "Object", ListEvalScheduleRunsResponseBody);

// ---- Operation rows ---------------------------------------------------------------------------
// The state rules (only a queued or running run can be cancelled, ...) are the gateway's: the client checks none.

constexpr std::string_view kRunsPath = "/api/v1/llm/evals/runs"sv;
// Reading and deleting a run use the same template and differ only in the HTTP method. The paths
// below a run, such as /cancel and /samples, are written out in full in their rows, so a change of
// this prefix has to be repeated there.
constexpr std::string_view kRunPath = "/api/v1/llm/evals/runs/{run_id}"sv;

// The whole request record becomes the JSON body, which works because none of its rows is a path
// or query parameter. An identifier needed in the path would call for the split form that
// kUpdateEvalSchedule uses. In all these rows the designated initializers must follow the order in
// which OperationDesc declares its members; a row with Body moved after ResponseType does not
// compile.
constinit const OperationDesc kCreateEvalRun{.OperationID = "createEvalRun"sv,
                                             .HTTPMethod = "POST"sv,
                                             .PathTemplate = kRunsPath,
                                             .RequestType = &components::CreateEvalRunRequest,
                                             .Body = &utils::kJSONWholeRequest,
                                             .ResponseType = &CreateEvalRunResponse,
                                             .Success = utils::JSONAnswer<"Object">};
// The same path as creating a run, told apart by the method. No Body is set, since every member of
// the request belongs in the query.
constinit const OperationDesc kListEvalRuns{.OperationID = "listEvalRuns"sv,
                                            .HTTPMethod = "GET"sv,
                                            .PathTemplate = kRunsPath,
                                            .RequestType = &ListEvalRunsRequest,
                                            .ResponseType = &ListEvalRunsResponse,
                                            .Success = utils::JSONAnswer<"Object">};
constinit const OperationDesc kGetEvalRun{.OperationID = "getEvalRun"sv,
                                          .HTTPMethod = "GET"sv,
                                          .PathTemplate = kRunPath,
                                          .RequestType = &GetEvalRunRequest,
                                          .ResponseType = &GetEvalRunResponse,
                                          .Success = utils::JSONAnswer<"Object">};
// A deletion is answered with a JSON receipt, so the success rule expects a body to decode and not
// an empty answer.
constinit const OperationDesc kDeleteEvalRun{.OperationID = "deleteEvalRun"sv,
                                             .HTTPMethod = "DELETE"sv,
                                             .PathTemplate = kRunPath,
                                             .RequestType = &DeleteEvalRunRequest,
                                             .ResponseType = &DeleteEvalRunResponse,
                                             .Success = utils::JSONAnswer<"EvalRunDeletedObject">};
// The three state changes are POSTs without a body.
constinit const OperationDesc kCancelEvalRun{.OperationID = "cancelEvalRun"sv,
                                             .HTTPMethod = "POST"sv,
                                             .PathTemplate = "/api/v1/llm/evals/runs/{run_id}/cancel"sv,
                                             .RequestType = &CancelEvalRunRequest,
                                             .ResponseType = &CancelEvalRunResponse,
                                             .Success = utils::JSONAnswer<"Object">};
// The last path segment is "rerun-failed" and does not follow from the operation id, so neither
// can be derived from the other. This row is easily confused with the retry below: both take a run
// id and both answer with a run record, but they are separate operations with separate types.
constinit const OperationDesc kRerunFailedEvalSamples{.OperationID = "rerunFailedEvalSamples"sv,
                                                      .HTTPMethod = "POST"sv,
                                                      .PathTemplate = "/api/v1/llm/evals/runs/{run_id}/rerun-failed"sv,
                                                      .RequestType = &RerunFailedEvalSamplesRequest,
                                                      .ResponseType = &RerunFailedEvalSamplesResponse,
                                                      .Success = utils::JSONAnswer<"Object">};
// The path ends in "retry" and carries nothing about failed samples, although the operation id
// does. Swapping this path with the one above would still compile and still decode, because the
// two answers have the same rows; only the effect on the run would differ.
constinit const OperationDesc kRetryFailedEvalRun{.OperationID = "retryFailedEvalRun"sv,
                                                  .HTTPMethod = "POST"sv,
                                                  .PathTemplate = "/api/v1/llm/evals/runs/{run_id}/retry"sv,
                                                  .RequestType = &RetryFailedEvalRunRequest,
                                                  .ResponseType = &RetryFailedEvalRunResponse,
                                                  .Success = utils::JSONAnswer<"Object">};
// The run's status is also part of the plain run record. A caller that only wants to follow the
// status can use kGetEvalRun and spare the gateway the scan of the samples that this answer is
// computed from.
constinit const OperationDesc kGetEvalRunOverview{.OperationID = "getEvalRunOverview"sv,
                                                  .HTTPMethod = "GET"sv,
                                                  .PathTemplate = "/api/v1/llm/evals/runs/{run_id}/overview"sv,
                                                  .RequestType = &GetEvalRunOverviewRequest,
                                                  .ResponseType = &GetEvalRunOverviewResponse,
                                                  .Success = utils::JSONAnswer<"EvalRunOverview">};
// The filters travel in the query and the run id in the path, both out of one request record: the
// tag on each row decides where its value goes.
constinit const OperationDesc kListEvalSamples{.OperationID = "listEvalSamples"sv,
                                               .HTTPMethod = "GET"sv,
                                               .PathTemplate = "/api/v1/llm/evals/runs/{run_id}/samples"sv,
                                               .RequestType = &ListEvalSamplesRequest,
                                               .ResponseType = &ListEvalSamplesResponse,
                                               .Success = utils::JSONAnswer<"EvalSampleList">};
// Both placeholders must have a path row of the same name in GetEvalSampleAudioRequest. The sample
// listing also has a member SampleIndex, but there it is a text in the query, so the two request
// records are not interchangeable.
constinit const OperationDesc kGetEvalSampleAudio{
    .OperationID = "getEvalSampleAudio"sv,
    .HTTPMethod = "GET"sv,
    .PathTemplate = "/api/v1/llm/evals/runs/{run_id}/samples/{sample_index}/audio"sv,
    .RequestType = &GetEvalSampleAudioRequest,
    .ResponseType = &GetEvalSampleAudioResponse,
    .Success = utils::JSONAnswer<"EvalSampleAudioObject">};
constinit const OperationDesc kGetEvalArtifacts{.OperationID = "getEvalArtifacts"sv,
                                                .HTTPMethod = "GET"sv,
                                                .PathTemplate = "/api/v1/llm/evals/runs/{run_id}/artifacts"sv,
                                                .RequestType = &GetEvalArtifactsRequest,
                                                .ResponseType = &GetEvalArtifactsResponse,
                                                .Success = utils::JSONAnswer<"EvalArtifactsObject">};

}  // namespace operations

// ---- Schedules ----------------------------------------------------------------------------------
// A schedule starts a run of one suite on a cron expression or a fixed interval. Which of the two, the syntax of
// either and the time zone are the gateway's to judge: the client relates and checks none of them.

namespace evalruns {

// The settings of the run each fire starts: a new run's settings without the suite and metadata, which the
// schedule itself holds.
template <TypeRef Generation>
constexpr FieldDesc kScheduleRunFields[] = {
    {"Models"sv, ListOf(kText), R"(json:"models")"sv},
    {"TaskIds"sv, ListOf(kText), R"(json:"task_ids,omitzero")"sv},
    {"JudgeModel"sv, Ptr(kText), R"(json:"judge_model,omitzero")"sv},
    {"EmbeddingModel"sv, Ptr(kText), R"(json:"embedding_model,omitzero")"sv},
    {"Generation"sv, Ptr(Generation), R"(json:"generation,omitzero")"sv},
    {"GenerationConcurrency"sv, Ptr(kInt64), R"(json:"generation_concurrency,omitzero")"sv},
    {"Concurrency"sv, Ptr(kInt64), R"(json:"concurrency,omitzero")"sv},
    {"GraderConcurrency"sv, Ptr(kInt64), R"(json:"grader_concurrency,omitzero")"sv},
    {"MaxSamplesPerTask"sv, Ptr(kInt64), R"(json:"max_samples_per_task,omitzero")"sv},
    {"MaxWorkflowSampleActivities"sv, Ptr(kInt64), R"(json:"max_workflow_sample_activities,omitzero")"sv},
};

// The schedule record: all 21 members are always written, absent ones as null; members beyond them are dropped.
// It never carries the webhook's secret, only whether one is configured.
template <TypeRef Run>
constexpr FieldDesc kScheduleFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"eval.schedule" json:"object")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description")"sv},
    {"SuiteID"sv, kText, R"(json:"suite_id")"sv},
    {"SuiteVersion"sv, Ptr(kInt64), R"(json:"suite_version")"sv},
    {"Cron"sv, Ptr(kText), R"(json:"cron")"sv},
    {"IntervalSeconds"sv, Ptr(kInt64), R"(json:"interval_seconds")"sv},
    {"Timezone"sv, kText, R"(json:"timezone")"sv},
    {"OverlapPolicy"sv, components::EvalScheduleOverlapPolicy, R"(json:"overlap_policy")"sv},
    {"Enabled"sv, kBool, R"(json:"enabled")"sv},
    {"WebhookURL"sv, Ptr(kText), R"(json:"webhook_url")"sv},
    {"WebhookConfigured"sv, kBool, R"(json:"webhook_configured")"sv},
    {"Run"sv, Run, R"(json:"run")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata")"sv},
    {"LastRunID"sv, Ptr(kText), R"(json:"last_run_id")"sv},
    {"LastRunAt"sv, Ptr(kInt64), R"(json:"last_run_at")"sv},
    {"LastRunStatus"sv, Ptr(kText), R"(json:"last_run_status")"sv},
    {"NextRunAt"sv, Ptr(kInt64), R"(json:"next_run_at")"sv},
    {"CreatedAt"sv, kInt64, R"(json:"created_at")"sv},
    {"UpdatedAt"sv, kInt64, R"(json:"updated_at")"sv},
};

}  // namespace evalruns

// One copy of the schedule record: RECORD over the run settings and generation settings of prefix P.
#define VORN_EVAL_SCHEDULE_COPY(P, RECORD)                                                                             \
  VORN_EVAL_GENERATION_COPY(P);                                                                                        \
  constinit const utils::TypeDesc P##Run = utils::Record(kPkg, #P "Run", evalruns::kScheduleRunFields<P##Generation>); \
  constinit const utils::TypeDesc RECORD = utils::Record(kPkg, #RECORD, evalruns::kScheduleFields<P##Run>)

namespace components {

// Open on both sides: a policy the client does not list is sent and shown as it is.
VORN_OPEN_ENUM(EvalScheduleOverlapPolicy, "skip"sv, "buffer_one"sv, "allow_all"sv);

// The request side plugs in the closed EvalGenerationConfig, where the answers' copies use their
// own open settings. Models has no omitzero, so "models" is written whenever this record is sent.
// That matters for updates: a caller that sets Run just to change Concurrency also sends the model
// list and should fill it with the wanted models.
constinit const TypeDesc EvalScheduleRunConfig =
    utils::Record(kPkg, "EvalScheduleRunConfig"sv, evalruns::kScheduleRunFields<EvalGenerationConfig>);

// Time zone and enabled state are filled by the client when unset; the overlap policy and metadata are left to the
// gateway's defaults. The secret signs the webhook's payloads and is never returned.
constexpr FieldDesc kCreateEvalScheduleRequestFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
    {"SuiteID"sv, kText, R"(json:"suite_id")"sv},
    {"SuiteVersion"sv, Ptr(kInt64), R"(json:"suite_version,omitzero")"sv},
    {"Cron"sv, Ptr(kText), R"(json:"cron,omitzero")"sv},
    {"IntervalSeconds"sv, Ptr(kInt64), R"(json:"interval_seconds,omitzero")"sv},
    {"Timezone"sv, Ptr(kText), R"(default:"UTC" json:"timezone")"sv},
    {"OverlapPolicy"sv, Ptr(EvalScheduleOverlapPolicy), R"(json:"overlap_policy,omitzero")"sv},
    {"Enabled"sv, Ptr(kBool), R"(default:"true" json:"enabled")"sv},
    {"WebhookURL"sv, Ptr(kText), R"(json:"webhook_url,omitzero")"sv},
    {"WebhookSecret"sv, Ptr(kText), R"(json:"webhook_secret,omitzero")"sv, utils::kSecretField},
    {"Run"sv, EvalScheduleRunConfig, R"(json:"run")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata,omitzero")"sv},
};
// With name "nightly", suite "s1", a cron text and a run, the body also gains "timezone":"UTC" and
// "enabled":true, but no overlap policy. A schedule that should not fire yet needs Enabled set to
// false explicitly, because unset means true. Cron and interval are each left out when unset, and
// the client also sends both or neither. The secret's row carries kSecretField, and the matching
// row of the update must keep that mark too.
VORN_RECORD(CreateEvalScheduleRequest);

// A partial update: what is unset is not sent and the gateway keeps it. The six three-state members can also be
// cleared by sending null; nothing is filled in.
constexpr FieldDesc kUpdateEvalScheduleRequestFields[] = {
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
    {"Description"sv, NullableOf(kText), R"(json:"description,omitzero")"sv},
    {"SuiteVersion"sv, NullableOf(kInt64), R"(json:"suite_version,omitzero")"sv},
    {"Cron"sv, NullableOf(kText), R"(json:"cron,omitzero")"sv},
    {"IntervalSeconds"sv, NullableOf(kInt64), R"(json:"interval_seconds,omitzero")"sv},
    {"Timezone"sv, Ptr(kText), R"(json:"timezone,omitzero")"sv},
    {"OverlapPolicy"sv, Ptr(EvalScheduleOverlapPolicy), R"(json:"overlap_policy,omitzero")"sv},
    {"Enabled"sv, Ptr(kBool), R"(json:"enabled,omitzero")"sv},
    {"WebhookURL"sv, NullableOf(kText), R"(json:"webhook_url,omitzero")"sv},
    {"WebhookSecret"sv, NullableOf(kText), R"(json:"webhook_secret,omitzero")"sv, utils::kSecretField},
    {"Run"sv, Ptr(EvalScheduleRunConfig), R"(json:"run,omitzero")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata,omitzero")"sv},
};
// The optional members carry no defaults on purpose of the partial update: a default of true on
// Enabled would switch a paused schedule back on when only its name was changed. Moving from a
// cron expression to an hourly interval sends {"cron":null,"interval_seconds":3600}; leaving Cron
// unset would not clear it. The suite id has no row, so an update cannot move a schedule to
// another suite.
VORN_RECORD(UpdateEvalScheduleRequest);

// Deletion is soft: the schedule stops firing and the runs it started remain.
constexpr FieldDesc kEvalScheduleDeletedObjectFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"eval.schedule.deleted" json:"object")"sv},
    {"Deleted"sv, kBool, R"(json:"deleted")"sv},
};
// The same three members as the receipt for a run, told apart by the object constant, so code that
// handles both has to check that constant and not the shape.
VORN_RECORD(EvalScheduleDeletedObject);

}  // namespace components

namespace operations {

// Each of these lines also defines seven descriptors: the five of the generation settings, the run
// settings under the suffix Run, and the schedule record. Here the suffix gives
// CreateEvalScheduleRun, which describes the settings for future runs and is not a run record.
VORN_EVAL_SCHEDULE_COPY(CreateEvalSchedule, CreateEvalScheduleResponseBody);
VORN_EVAL_SCHEDULE_COPY(GetEvalSchedule, GetEvalScheduleResponseBody);
// The prefix yields ListEvalSchedulesRun, one letter's position away from the ListEvalScheduleRuns
// prefix of the run listing above. The first holds a schedule's run settings, the second belongs
// to records of actual runs.
VORN_EVAL_SCHEDULE_COPY(ListEvalSchedules, ListEvalSchedulesData);
// Triggering answers with the schedule and not with the run it starts. The "id" in this answer is
// the schedule's, so it must not be passed to the run operations.
VORN_EVAL_SCHEDULE_COPY(TriggerEvalSchedule, TriggerEvalScheduleResponseBody);
// The answer is the full schedule record and not just the changed members, so a caller can replace
// its copy with it. Unlike the update request, it writes unset members as null, so null here does
// not mean that something was cleared by this call.
VORN_EVAL_SCHEDULE_COPY(UpdateEvalSchedule, UpdateEvalScheduleResponseBody);

// The page shape is the one the run and sample listings use, with whole schedule records as
// elements.
constinit const TypeDesc ListEvalSchedulesResponseBody =
    utils::Record(kPkg, "ListEvalSchedulesResponseBody"sv, evalruns::kPageFields<ListEvalSchedulesData>);

// The enabled filter is a text the gateway reads, sent as typed.
constexpr FieldDesc kListEvalSchedulesRequestFields[] = {
    {"After"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=after")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"SuiteID"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=suite_id")"sv},
    {"Enabled"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=enabled")"sv},
};
// Enabled is a text here but a boolean in the create and update requests. It has no default
// either: unset sends no filter, whereas an unset Enabled on creation means true. Limit is filled
// with 20 when unset.
VORN_RECORD(ListEvalSchedulesRequest);

// The name must equal the {schedule_id} placeholder in the schedule paths. The tag serves the
// records that carry only the id and the wrapper of the update request.
constexpr std::string_view kScheduleIDTag = R"(pathParam:"style=simple,explode=false,name=schedule_id")"sv;

// Shared by the get, delete and trigger requests, so a row added here would reach all three. The
// update needs a body beside the id and has its own rows.
constexpr FieldDesc kEvalRunsScheduleIDRequestFields[] = {
    {"ScheduleID"sv, kText, kScheduleIDTag},
};
constinit const TypeDesc GetEvalScheduleRequest =
    utils::Record(kPkg, "GetEvalScheduleRequest"sv, kEvalRunsScheduleIDRequestFields, 0);
constinit const TypeDesc DeleteEvalScheduleRequest =
    utils::Record(kPkg, "DeleteEvalScheduleRequest"sv, kEvalRunsScheduleIDRequestFields, 0);
// The trigger takes no run settings: the request has only the schedule's id, so a single fire
// cannot be given other models or limits than the schedule holds.
constinit const TypeDesc TriggerEvalScheduleRequest =
    utils::Record(kPkg, "TriggerEvalScheduleRequest"sv, kEvalRunsScheduleIDRequestFields, 0);

// Splits the update into the id for the path and the JSON document. An array of the same name
// exists in components; the namespaces keep them apart. The qualifier on the Body row is needed,
// because inside this namespace UpdateEvalScheduleRequest means the wrapper itself and not the set
// of changes.
constexpr FieldDesc kUpdateEvalScheduleRequestFields[] = {
    {"ScheduleID"sv, kText, kScheduleIDTag},
    {"Body"sv, components::UpdateEvalScheduleRequest, R"(request:"mediaType=application/json")"sv},
};
// The wrapper is not a JSON document: its id belongs in the path, and only Body is encoded, as its
// media type tag says.
VORN_RECORD_WITHOUT_JSON(UpdateEvalScheduleRequest);

// The create, get, update and trigger responses hold one schedule record under Object, each
// through its own copy. The names must agree with JSONAnswer in the operation rows below.
VORN_BODY_RESPONSE(CreateEvalScheduleResponse, "Object", CreateEvalScheduleResponseBody);
VORN_BODY_RESPONSE(ListEvalSchedulesResponse, "Object", ListEvalSchedulesResponseBody);
VORN_BODY_RESPONSE(GetEvalScheduleResponse, "Object", GetEvalScheduleResponseBody);
VORN_BODY_RESPONSE(UpdateEvalScheduleResponse, "Object", UpdateEvalScheduleResponseBody);
// Here too the receipt is a shared component, so it is reached under its own name and not under
// Object.
VORN_BODY_RESPONSE(DeleteEvalScheduleResponse, "EvalScheduleDeletedObject", components::EvalScheduleDeletedObject);
VORN_BODY_RESPONSE(TriggerEvalScheduleResponse, "Object", TriggerEvalScheduleResponseBody);

constexpr std::string_view kSchedulesPath = "/api/v1/llm/evals/schedules"sv;
// Three operations share this template: GET reads, PATCH updates and DELETE removes, so the method
// alone selects the effect. The trigger and run listing paths repeat the prefix in their own rows.
constexpr std::string_view kSchedulePath = "/api/v1/llm/evals/schedules/{schedule_id}"sv;

// The request has no path or query member, so the whole record is the body. The client fills in
// the time zone and enabled state, so those two keys are part of it even when the caller set
// neither.
constinit const OperationDesc kCreateEvalSchedule{.OperationID = "createEvalSchedule"sv,
                                                  .HTTPMethod = "POST"sv,
                                                  .PathTemplate = kSchedulesPath,
                                                  .RequestType = &components::CreateEvalScheduleRequest,
                                                  .Body = &utils::kJSONWholeRequest,
                                                  .ResponseType = &CreateEvalScheduleResponse,
                                                  .Success = utils::JSONAnswer<"Object">};
constinit const OperationDesc kListEvalSchedules{.OperationID = "listEvalSchedules"sv,
                                                 .HTTPMethod = "GET"sv,
                                                 .PathTemplate = kSchedulesPath,
                                                 .RequestType = &ListEvalSchedulesRequest,
                                                 .ResponseType = &ListEvalSchedulesResponse,
                                                 .Success = utils::JSONAnswer<"Object">};
constinit const OperationDesc kGetEvalSchedule{.OperationID = "getEvalSchedule"sv,
                                               .HTTPMethod = "GET"sv,
                                               .PathTemplate = kSchedulePath,
                                               .RequestType = &GetEvalScheduleRequest,
                                               .ResponseType = &GetEvalScheduleResponse,
                                               .Success = utils::JSONAnswer<"Object">};
// Uses kJSONBodyField where creation uses kJSONWholeRequest, because only the Body member belongs
// in the JSON. ScheduleID "sc1" with Enabled set to false becomes a PATCH of
// /api/v1/llm/evals/schedules/sc1 with the body {"enabled":false}.
constinit const OperationDesc kUpdateEvalSchedule{.OperationID = "updateEvalSchedule"sv,
                                                  .HTTPMethod = "PATCH"sv,
                                                  .PathTemplate = kSchedulePath,
                                                  .RequestType = &UpdateEvalScheduleRequest,
                                                  .Body = &utils::kJSONBodyField,
                                                  .ResponseType = &UpdateEvalScheduleResponse,
                                                  .Success = utils::JSONAnswer<"Object">};
// Answers with a JSON receipt. The runs the schedule started are not deleted with it and have to
// be removed one by one through kDeleteEvalRun if they should go as well.
constinit const OperationDesc kDeleteEvalSchedule{.OperationID = "deleteEvalSchedule"sv,
                                                  .HTTPMethod = "DELETE"sv,
                                                  .PathTemplate = kSchedulePath,
                                                  .RequestType = &DeleteEvalScheduleRequest,
                                                  .ResponseType = &DeleteEvalScheduleResponse,
                                                  .Success = utils::JSONAnswer<"EvalScheduleDeletedObject">};
// A fire beside the cadence: a POST without a body.
constinit const OperationDesc kTriggerEvalSchedule{
    .OperationID = "triggerEvalSchedule"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/llm/evals/schedules/{schedule_id}/trigger"sv,
    .RequestType = &TriggerEvalScheduleRequest,
    .ResponseType = &TriggerEvalScheduleResponse,
    .Success = utils::JSONAnswer<"Object">};
// The path lies under a schedule, but the answer is a page of run records. Its request and
// response types are therefore declared with the run operations above, and changes to the schedule
// record do not affect it.
constinit const OperationDesc kListEvalScheduleRuns{.OperationID = "listEvalScheduleRuns"sv,
                                                    .HTTPMethod = "GET"sv,
                                                    .PathTemplate = "/api/v1/llm/evals/schedules/{schedule_id}/runs"sv,
                                                    .RequestType = &ListEvalScheduleRunsRequest,
                                                    .ResponseType = &ListEvalScheduleRunsResponse,
                                                    .Success = utils::JSONAnswer<"Object">};

}  // namespace operations

}  // namespace vorn::sdk
