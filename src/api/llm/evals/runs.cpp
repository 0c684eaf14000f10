// Descriptor tables of the eval run record and its generation settings. The record is declared once per
// operation that answers with it, under that operation's names: the rows below are written once and every copy
// is made from them by name, so the copies cannot drift apart. The request-side settings share the same rows with
// closed enumerations and unions that refuse a shape they do not know; the answers' copies keep such values.

#include "api/llm/evals/model.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

constexpr std::string_view kPkg = "components"sv;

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

constexpr std::string_view kTruncationValues[] = {"auto"sv, "disabled"sv};
constexpr std::string_view kServiceTierValues[] = {"auto"sv, "default"sv, "flex"sv, "priority"sv};
constexpr UnionMemberDesc kStopMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"ArrayOfStr"sv, "arrayOfStr"sv, ListOf(kText)},
};
constexpr UnionMemberDesc kPrefillThinkMembers[] = {
    {"Boolean"sv, "boolean"sv, kBool},
    {"Str"sv, "str"sv, kText},
};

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
    {"Tools"sv, ListOf(kAny), R"(json:"tools,omitzero")"sv},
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
constinit const TypeDesc EvalGenerationConfigPrefillThink =
    utils::Union(kPkg, "EvalGenerationConfigPrefillThink"sv, evalruns::kPrefillThinkMembers, ""sv, false);
VORN_CLOSED_ENUM_OF(EvalGenerationConfigTruncation, evalruns::kTruncationValues);
VORN_CLOSED_ENUM_OF(EvalGenerationConfigServiceTier, evalruns::kServiceTierValues);
constinit const TypeDesc EvalGenerationConfig =
    utils::Record(kPkg, "EvalGenerationConfig"sv,
                  evalruns::kGenerationFields<EvalGenerationConfigStop, EvalGenerationConfigPrefillThink,
                                              EvalGenerationConfigTruncation, EvalGenerationConfigServiceTier>);

}  // namespace components

namespace operations {

using namespace std::literals;

constexpr std::string_view kPkg = "operations"sv;

VORN_EVAL_RUN_COPY(CreateEvalRun, CreateEvalRunResponseBody);
VORN_EVAL_RUN_COPY(GetEvalRun, GetEvalRunResponseBody);
VORN_EVAL_RUN_COPY(CancelEvalRun, CancelEvalRunResponseBody);
VORN_EVAL_RUN_COPY(RerunFailedEvalSamples, RerunFailedEvalSamplesResponseBody);
VORN_EVAL_RUN_COPY(RetryFailedEvalRun, RetryFailedEvalRunResponseBody);
VORN_EVAL_RUN_COPY(ImportAgentEvalRun, ImportAgentEvalRunResponseBody);
VORN_EVAL_RUN_COPY(AppendAgentEvalTrials, AppendAgentEvalTrialsResponseBody);
VORN_EVAL_RUN_COPY(ListEvalRuns, ListEvalRunsData);
VORN_EVAL_RUN_COPY(ListEvalScheduleRuns, ListEvalScheduleRunsData);
VORN_EVAL_RUN_COPY(ListEvalSuiteLeaderboardRuns, ListEvalSuiteLeaderboardRunsData);

}  // namespace operations

}  // namespace vorn::sdk
