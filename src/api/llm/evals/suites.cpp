// Descriptor tables of eval suites and the manifest they carry: the suite record, its list page and deletion
// receipt, the two creation bodies, and the manifest's tasks with their datasets, embedding and few-shot
// settings, output extraction, metrics, grader and preprocessor. What a user gives is checked here as the types
// check it (closed enumerations, the fixed "type" of grader and preprocessor, the shapes of the unions) and
// completed with the defaults the types carry; every other value goes to the gateway as given.

#include "api/llm/evals/model.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// ---- Datasets ---------------------------------------------------------------------------------

VORN_CLOSED_ENUM(EvalDatasetSource, "file"sv, "huggingface"sv);
VORN_CLOSED_ENUM(EvalDatasetFormat, "jsonl"sv, "csv"sv);

// One value of a data_files map, and data_files itself: the JSON shape alone decides the member.
constexpr UnionMemberDesc kDataFiles1Members[] = {
    {"Str"sv, "str"sv, kText},
    {"ArrayOfStr"sv, "arrayOfStr"sv, ListOf(kText)},
};
VORN_UNION(DataFiles1, ""sv, false);
constexpr UnionMemberDesc kDataFiles2Members[] = {
    {"Str"sv, "str"sv, kText},
    {"ArrayOfStr"sv, "arrayOfStr"sv, ListOf(kText)},
    {"MapOfDataFiles1"sv, "mapOfDataFiles1"sv, MapOf(DataFiles1)},
};
VORN_UNION(DataFiles2, ""sv, false);

constexpr FieldDesc kEvalDatasetFields[] = {
    {"Source"sv, Ptr(EvalDatasetSource), R"(json:"source,omitzero")"sv},
    {"FileID"sv, Ptr(kText), R"(json:"file_id,omitzero")"sv},
    {"Format"sv, Ptr(EvalDatasetFormat), R"(json:"format,omitzero")"sv},
    {"Path"sv, Ptr(kText), R"(json:"path,omitzero")"sv},
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
    {"Split"sv, Ptr(kText), R"(json:"split,omitzero")"sv},
    {"Revision"sv, Ptr(kText), R"(json:"revision,omitzero")"sv},
    {"DataFiles"sv, Ptr(DataFiles2), R"(json:"data_files,omitzero")"sv},
    {"DatasetKwargs"sv, MapOf(kAny), R"(json:"dataset_kwargs,omitzero")"sv},
    {"MaxRows"sv, Ptr(kInt64), R"(json:"max_rows,omitzero")"sv},
    {"AudioColumn"sv, Ptr(kText), R"(json:"audio_column,omitzero")"sv},
};
VORN_RECORD(EvalDataset);

// ---- Embedding and few-shot settings ----------------------------------------------------------

// A configuration the client sends always carries every defaulted column name and number.
VORN_CLOSED_ENUM(Kind, "sts"sv, "classification"sv, "multilabel_classification"sv, "retrieval"sv, "reranking"sv);
constexpr FieldDesc kEvalEmbeddingConfigFields[] = {
    {"Kind"sv, Kind, R"(json:"kind")"sv},
    {"TextColumn"sv, Ptr(kText), R"(default:"text" json:"text_column")"sv},
    {"Text1Column"sv, Ptr(kText), R"(default:"sentence1" json:"text1_column")"sv},
    {"Text2Column"sv, Ptr(kText), R"(default:"sentence2" json:"text2_column")"sv},
    {"ScoreColumn"sv, Ptr(kText), R"(default:"score" json:"score_column")"sv},
    {"LabelColumn"sv, Ptr(kText), R"(default:"label" json:"label_column")"sv},
    {"IDColumn"sv, Ptr(kText), R"(default:"_id" json:"id_column")"sv},
    {"TitleColumn"sv, Ptr(kText), R"(default:"title" json:"title_column")"sv},
    {"QueryIDColumn"sv, Ptr(kText), R"(default:"query-id" json:"query_id_column")"sv},
    {"CorpusIDColumn"sv, Ptr(kText), R"(default:"corpus-id" json:"corpus_id_column")"sv},
    {"CorpusIdsColumn"sv, Ptr(kText), R"(default:"corpus-ids" json:"corpus_ids_column")"sv},
    {"TrainDataset"sv, Ptr(EvalDataset), R"(json:"train_dataset,omitzero")"sv},
    {"CorpusDataset"sv, Ptr(EvalDataset), R"(json:"corpus_dataset,omitzero")"sv},
    {"QrelsDataset"sv, Ptr(EvalDataset), R"(json:"qrels_dataset,omitzero")"sv},
    {"TopRankedDataset"sv, Ptr(EvalDataset), R"(json:"top_ranked_dataset,omitzero")"sv},
    {"SamplesPerLabel"sv, Ptr(kInt64), R"(default:"8" json:"samples_per_label")"sv},
    {"NExperiments"sv, Ptr(kInt64), R"(default:"10" json:"n_experiments")"sv},
    {"Seed"sv, Ptr(kInt64), R"(default:"42" json:"seed")"sv},
    {"KValues"sv, ListOf(kInt64), R"(json:"k_values,omitzero")"sv},
    {"MaxChars"sv, Ptr(kInt64), R"(default:"60000" json:"max_chars")"sv},
    {"MaxTexts"sv, Ptr(kInt64), R"(default:"50000" json:"max_texts")"sv},
};
VORN_RECORD(EvalEmbeddingConfig);

VORN_CLOSED_ENUM(StrategyEnum, "first"sv, "random"sv);
constexpr FieldDesc kEvalFewshotConfigFields[] = {
    {"Count"sv, Ptr(kInt64), R"(default:"0" json:"count")"sv},
    {"Dataset"sv, Ptr(EvalDataset), R"(json:"dataset,omitzero")"sv},
    {"PromptTemplate"sv, Ptr(kText), R"(json:"prompt_template,omitzero")"sv},
    {"TargetTemplate"sv, Ptr(kText), R"(json:"target_template,omitzero")"sv},
    {"ExampleTemplate"sv, Ptr(kText), R"(default:"{{prompt}}\n{{target}}" json:"example_template")"sv},
    {"Separator"sv, Ptr(kText), R"(default:"\n\n" json:"separator")"sv},
    {"Strategy"sv, Ptr(StrategyEnum), R"(default:"first" json:"strategy")"sv},
    {"Seed"sv, Ptr(kInt64), R"(default:"0" json:"seed")"sv},
};
VORN_RECORD(EvalFewshotConfig);

// ---- Output extraction ------------------------------------------------------------------------

// A regex capture group: an integer or a name, by shape.
constexpr UnionMemberDesc kEvalOutputExtractionGroupMembers[] = {
    {"Integer"sv, "integer"sv, kInt64},
    {"Str"sv, "str"sv, kText},
};
constinit const TypeDesc EvalOutputExtractionGroup1 =
    utils::Union(kPkg, "EvalOutputExtractionGroup1"sv, kEvalOutputExtractionGroupMembers, ""sv, false);
constinit const TypeDesc EvalOutputExtractionGroup2 =
    utils::Union(kPkg, "EvalOutputExtractionGroup2"sv, kEvalOutputExtractionGroupMembers, ""sv, false);

constexpr FieldDesc kEvalOutputExtraction1Fields[] = {
    {"type_"sv, kText, R"(const:"none" json:"type")"sv},
};
constexpr FieldDesc kEvalOutputExtraction2Fields[] = {
    {"type_"sv, kText, R"(const:"take_first" json:"type")"sv},
    {"Lines"sv, Ptr(kInt64), R"(default:"1" json:"lines")"sv},
};
constexpr FieldDesc kEvalOutputExtraction3Fields[] = {
    {"type_"sv, kText, R"(const:"regex" json:"type")"sv},
    {"Pattern"sv, kText, R"(json:"pattern")"sv},
    {"Group"sv, Ptr(EvalOutputExtractionGroup1), R"(json:"group,omitzero")"sv},
    {"Flags"sv, Ptr(kText), R"(json:"flags,omitzero")"sv},
};
constexpr FieldDesc kEvalOutputExtraction4Fields[] = {
    {"type_"sv, kText, R"(const:"regex_last" json:"type")"sv},
    {"Pattern"sv, kText, R"(json:"pattern")"sv},
    {"Group"sv, Ptr(EvalOutputExtractionGroup2), R"(json:"group,omitzero")"sv},
    {"Flags"sv, Ptr(kText), R"(json:"flags,omitzero")"sv},
};
constexpr FieldDesc kEvalOutputExtraction5Fields[] = {
    {"type_"sv, kText, R"(const:"label_set" json:"type")"sv},
    {"Labels"sv, ListOf(kText), R"(json:"labels")"sv},
    {"CaseSensitive"sv, Ptr(kBool), R"(default:"false" json:"case_sensitive")"sv},
};
constexpr FieldDesc kEvalOutputExtraction6Fields[] = {
    {"type_"sv, kText, R"(const:"number" json:"type")"sv},
};
VORN_RECORD(EvalOutputExtraction1);
VORN_RECORD(EvalOutputExtraction2);
VORN_RECORD(EvalOutputExtraction3);
VORN_RECORD(EvalOutputExtraction4);
VORN_RECORD(EvalOutputExtraction5);
VORN_RECORD(EvalOutputExtraction6);

constexpr UnionMemberDesc kEvalOutputExtractionUnionMembers[] = {
    {"EvalOutputExtraction1"sv, "none"sv, EvalOutputExtraction1},
    {"EvalOutputExtraction2"sv, "take_first"sv, EvalOutputExtraction2},
    {"EvalOutputExtraction3"sv, "regex"sv, EvalOutputExtraction3},
    {"EvalOutputExtraction4"sv, "regex_last"sv, EvalOutputExtraction4},
    {"EvalOutputExtraction5"sv, "label_set"sv, EvalOutputExtraction5},
    {"EvalOutputExtraction6"sv, "number"sv, EvalOutputExtraction6},
};
VORN_UNION(EvalOutputExtractionUnion, "type"sv, false);

// ---- Metrics, grader and preprocessor ---------------------------------------------------------

VORN_CLOSED_ENUM(Aggregation, "mean"sv, "none"sv);
constexpr FieldDesc kEvalMetricFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Aggregation"sv, Ptr(Aggregation), R"(default:"mean" json:"aggregation")"sv},
    {"HigherIsBetter"sv, Ptr(kBool), R"(default:"true" json:"higher_is_better")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
    {"AdditionalProperties"sv, MapOf(kAny), R"(additionalProperties:"true" json:"-")"sv},
};
VORN_RECORD(EvalMetric);

VORN_CLOSED_ENUM(EvalPythonGraderContract, "sample"sv, "batch"sv, "model_backed"sv);
VORN_CLOSED_ENUM(EvalPythonGraderExecution, "per_sample"sv, "aggregate"sv);
VORN_CLOSED_ENUM(EvalPythonGraderModelAccess, "none"sv, "vorn"sv);
constexpr FieldDesc kEvalPythonGraderFields[] = {
    {"type_"sv, kText, R"(const:"python" json:"type")"sv},
    {"Contract"sv, Ptr(EvalPythonGraderContract), R"(json:"contract,omitzero")"sv},
    {"Execution"sv, Ptr(EvalPythonGraderExecution), R"(json:"execution,omitzero")"sv},
    {"ModelAccess"sv, Ptr(EvalPythonGraderModelAccess), R"(json:"model_access,omitzero")"sv},
    {"MetricID"sv, Ptr(kText), R"(default:"score" json:"metric_id")"sv},
    {"Source"sv, Ptr(kText), R"(json:"source,omitzero")"sv},
    {"FileID"sv, Ptr(kText), R"(json:"file_id,omitzero")"sv},
    {"TimeoutSeconds"sv, Ptr(kInt64), R"(default:"120" json:"timeout_seconds")"sv},
    {"MaxModelCalls"sv, Ptr(kInt64), R"(default:"64" json:"max_model_calls")"sv},
};
VORN_RECORD(EvalPythonGrader);

VORN_CLOSED_ENUM(Contract, "row"sv, "batch"sv);
constexpr FieldDesc kEvalPythonPreprocessorFields[] = {
    {"type_"sv, kText, R"(const:"python" json:"type")"sv},
    {"Contract"sv, Ptr(Contract), R"(default:"row" json:"contract")"sv},
    {"Source"sv, Ptr(kText), R"(json:"source,omitzero")"sv},
    {"FileID"sv, Ptr(kText), R"(json:"file_id,omitzero")"sv},
    {"TimeoutSeconds"sv, Ptr(kInt64), R"(default:"120" json:"timeout_seconds")"sv},
};
VORN_RECORD(EvalPythonPreprocessor);

// ---- Tasks and the manifest -------------------------------------------------------------------

VORN_CLOSED_ENUM(EvalTaskType, "classification"sv, "multiple_choice"sv, "qa"sv, "summarization"sv,
                 "semantic_similarity"sv, "llm_judge"sv, "numeric"sv, "math"sv, "custom"sv, "transcription"sv,
                 "embedding"sv);

// Keys a task does not declare are dropped without a word: only a body's top level is checked for them.
constexpr FieldDesc kEvalTaskFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
    {"Type"sv, EvalTaskType, R"(json:"type")"sv},
    {"Dataset"sv, EvalDataset, R"(json:"dataset")"sv},
    {"PromptTemplate"sv, Ptr(kText), R"(json:"prompt_template,omitzero")"sv},
    {"TargetTemplate"sv, Ptr(kText), R"(json:"target_template,omitzero")"sv},
    {"Choices"sv, ListOf(kText), R"(json:"choices,omitzero")"sv},
    {"OutputExtraction"sv, Ptr(EvalOutputExtractionUnion), R"(json:"output_extraction,omitzero")"sv},
    {"Metrics"sv, ListOf(EvalMetric), R"(json:"metrics,omitzero")"sv},
    {"Grader"sv, Ptr(EvalPythonGrader), R"(json:"grader,omitzero")"sv},
    {"Embedding"sv, Ptr(EvalEmbeddingConfig), R"(json:"embedding,omitzero")"sv},
    {"Preprocess"sv, Ptr(EvalPythonPreprocessor), R"(json:"preprocess,omitzero")"sv},
    {"Fewshot"sv, Ptr(EvalFewshotConfig), R"(json:"fewshot,omitzero")"sv},
    {"NumFewshot"sv, Ptr(kInt64), R"(json:"num_fewshot,omitzero")"sv},
    {"Language"sv, Ptr(kText), R"(json:"language,omitzero")"sv},
    {"Metadata"sv, MapOf(kAny), R"(json:"metadata,omitzero")"sv},
};
VORN_RECORD(EvalTask);

constexpr FieldDesc kEvalSuiteManifestFields[] = {
    {"SchemaVersion"sv, Ptr(kText), R"(default:"2026-05-27" json:"schema_version")"sv},
    {"Tasks"sv, ListOf(EvalTask), R"(json:"tasks")"sv},
    {"Metadata"sv, MapOf(kAny), R"(json:"metadata,omitzero")"sv},
};
VORN_RECORD(EvalSuiteManifest);

// ---- Suites -----------------------------------------------------------------------------------

constexpr FieldDesc kCreateEvalSuiteRequestFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
    {"Manifest"sv, EvalSuiteManifest, R"(json:"manifest")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata,omitzero")"sv},
};
VORN_RECORD(CreateEvalSuiteRequest);

// A new version becomes the active one unless the body says otherwise.
constexpr FieldDesc kCreateEvalSuiteVersionRequestFields[] = {
    {"Manifest"sv, EvalSuiteManifest, R"(json:"manifest")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata,omitzero")"sv},
    {"MakeActive"sv, Ptr(kBool), R"(default:"true" json:"make_active")"sv},
};
VORN_RECORD(CreateEvalSuiteVersionRequest);

// Every member of a suite is always written, an unset description as null.
constexpr FieldDesc kEvalSuiteObjectFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"eval.suite" json:"object")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description")"sv},
    {"OrgID"sv, kText, R"(json:"org_id")"sv},
    {"TeamID"sv, kText, R"(json:"team_id")"sv},
    {"ActiveVersion"sv, kInt64, R"(json:"active_version")"sv},
    {"LatestVersion"sv, kInt64, R"(json:"latest_version")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata")"sv},
    {"CreatedAt"sv, kInt64, R"(json:"created_at")"sv},
    {"UpdatedAt"sv, kInt64, R"(json:"updated_at")"sv},
};
VORN_RECORD(EvalSuiteObject);

constexpr FieldDesc kEvalSuiteListFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(EvalSuiteObject), R"(json:"data")"sv},
    {"FirstID"sv, Ptr(kText), R"(json:"first_id,omitzero")"sv},
    {"LastID"sv, Ptr(kText), R"(json:"last_id,omitzero")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
};
VORN_RECORD(EvalSuiteList);

constexpr FieldDesc kEvalSuiteDeletedObjectFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"eval.suite.deleted" json:"object")"sv},
    {"Deleted"sv, kBool, R"(json:"deleted")"sv},
    {"DeletedRuns"sv, kInt64, R"(json:"deleted_runs")"sv},
};
VORN_RECORD(EvalSuiteDeletedObject);

}  // namespace vorn::sdk::components
