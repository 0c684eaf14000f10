// Descriptor tables and operation rows of the fine-tuning operations. The create request is itself the JSON
// body; its method carries hyperparameters whose values are "auto" or a number, and for reinforcement a grader.
// The "object" and "type" members hold no value of their own: they are always written with their constant and
// checked against it when read.

#include "api/llm/finetuning/model.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// ---- Graders ------------------------------------------------------------------------------------------------

VORN_OPEN_ENUM(Operation, "eq"sv, "ne"sv, "like"sv, "ilike"sv);
// Uses the value list that belongs to Operation above, so a comparison added there reaches both
// enums. The second type serves the graders inside a multi grader.
VORN_OPEN_ENUM_OF(GradersOperation, kOperationValues);
// The values are sent as spelt. The order has no effect on the JSON, but a changed spelling
// changes what the API receives.
VORN_OPEN_ENUM(EvaluationMetric, "cosine"sv, "fuzzy_match"sv, "bleu"sv, "gleu"sv, "meteor"sv, "rouge_1"sv, "rouge_2"sv,
               "rouge_3"sv, "rouge_4"sv, "rouge_5"sv, "rouge_l"sv);
VORN_OPEN_ENUM_OF(GradersEvaluationMetric, kEvaluationMetricValues);
// These are the efforts of a model that grades. The effort in the reinforcement hyperparameters is
// a separate enum further down, which also has "default".
VORN_OPEN_ENUM(MethodReasoningEffort, "low"sv, "medium"sv, "high"sv);
VORN_OPEN_ENUM_OF(GradersReasoningEffort, kMethodReasoningEffortValues);

// Shared by four message types. Role is plain text and not an enum, so the table sets no limit on
// the roles.
constexpr FieldDesc kFineTuningMessageFields[] = {
    {"Role"sv, kText, R"(json:"role")"sv},
    {"Content"sv, kText, R"(json:"content")"sv},
};
// The four inputs have the same members but stay distinct types. The ones ending in 1 belong to
// score model graders and those ending in 2 to label model graders; the prefix Method is for
// graders that stand alone, Graders for those in a multi grader.
constinit const TypeDesc MethodInput1 = utils::Record(kPkg, "MethodInput1"sv, kFineTuningMessageFields);
constinit const TypeDesc MethodInput2 = utils::Record(kPkg, "MethodInput2"sv, kFineTuningMessageFields);
constinit const TypeDesc GradersInput1 = utils::Record(kPkg, "GradersInput1"sv, kFineTuningMessageFields);
constinit const TypeDesc GradersInput2 = utils::Record(kPkg, "GradersInput2"sv, kFineTuningMessageFields);

// The graders stand alone and again as the values of a multi grader, as two families of distinct types that are
// field for field the same: each table is written once, over the types of its family. The token limit's key is
// spelt "max_completions_tokens" by the API.
template <const TypeDesc& Effort>
constexpr FieldDesc kSamplingFields[] = {
    {"MaxCompletionsTokens"sv, NullableOf(kInt64), R"(json:"max_completions_tokens,omitzero")"sv},
    {"ReasoningEffort"sv, NullableOf(Effort), R"(json:"reasoning_effort,omitzero")"sv},
    {"Seed"sv, NullableOf(kInt64), R"(json:"seed,omitzero")"sv},
    {"Temperature"sv, NullableOf(kDouble), R"(json:"temperature,omitzero")"sv},
    {"TopP"sv, NullableOf(kDouble), R"(json:"top_p,omitzero")"sv},
};
// The template argument is a reference to an enum's descriptor, so the enum must be declared above
// this line. The resulting table differs from the next one only in the type of ReasoningEffort.
constinit const TypeDesc SamplingParams =
    utils::Record(kPkg, "SamplingParams"sv, kSamplingFields<MethodReasoningEffort>);
constinit const TypeDesc GradersSamplingParams =
    utils::Record(kPkg, "GradersSamplingParams"sv, kSamplingFields<GradersReasoningEffort>);

// The parameter is the enum of the Operation member, the one place where the two families differ
// for this grader. An example of the JSON is
// {"type":"string_check","name":"n","input":"a","reference":"a","operation":"eq"}.
template <const TypeDesc& Comparison>
constexpr FieldDesc kStringCheckFields[] = {
    {"type_"sv, kText, R"(const:"string_check" json:"type")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Input"sv, kText, R"(json:"input")"sv},
    {"Reference"sv, kText, R"(json:"reference")"sv},
    {"Operation"sv, Comparison, R"(json:"operation")"sv},
};
// Built like the string check, with a metric in place of a comparison. The record has no pass
// threshold; it names the metric and the two texts.
template <const TypeDesc& Metric>
constexpr FieldDesc kTextSimilarityFields[] = {
    {"type_"sv, kText, R"(const:"text_similarity" json:"type")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Input"sv, kText, R"(json:"input")"sv},
    {"Reference"sv, kText, R"(json:"reference")"sv},
    {"EvaluationMetric"sv, Metric, R"(json:"evaluation_metric")"sv},
};
// Not a template, because no member refers to a type of either family: Grader3 and Graders3 use
// this same table. ImageTag is the one member that may be left out.
constexpr FieldDesc kPythonFields[] = {
    {"type_"sv, kText, R"(const:"python" json:"type")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Source"sv, kText, R"(json:"source")"sv},
    {"ImageTag"sv, NullableOf(kText), R"(json:"image_tag,omitzero")"sv},
};
// Takes two family types, the message and the sampling parameters, and they must come from the
// same family. Range is a list of numbers whose length the table does not fix, so it does not
// itself refuse a list of one or three.
template <const TypeDesc& Message, const TypeDesc& Sampling>
constexpr FieldDesc kScoreModelFields[] = {
    {"type_"sv, kText, R"(const:"score_model" json:"type")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Model"sv, kText, R"(json:"model")"sv},
    {"Input"sv, ListOf(Message), R"(json:"input")"sv},
    {"Range"sv, NullableOf(ListOf(kDouble)), R"(json:"range,omitzero")"sv},
    {"SamplingParams"sv, NullableOf(Sampling), R"(json:"sampling_params,omitzero")"sv},
};
// Has no sampling parameters, hence the single template argument. The table does not relate the
// two label lists, so a passing label that is missing from Labels is not noticed here.
template <const TypeDesc& Message>
constexpr FieldDesc kLabelModelFields[] = {
    {"type_"sv, kText, R"(const:"label_model" json:"type")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Model"sv, kText, R"(json:"model")"sv},
    {"Input"sv, ListOf(Message), R"(json:"input")"sv},
    {"Labels"sv, ListOf(kText), R"(json:"labels")"sv},
    {"PassingLabels"sv, ListOf(kText), R"(json:"passing_labels")"sv},
};

// The stand-alone family. The numbers follow the order of the tables above, and the same number in
// Graders1 to Graders5 means the same kind of grader.
constinit const TypeDesc Grader1 = utils::Record(kPkg, "Grader1"sv, kStringCheckFields<Operation>);
constinit const TypeDesc Grader2 = utils::Record(kPkg, "Grader2"sv, kTextSimilarityFields<EvaluationMetric>);
constinit const TypeDesc Grader3 = utils::Record(kPkg, "Grader3"sv, kPythonFields);
constinit const TypeDesc Grader4 = utils::Record(kPkg, "Grader4"sv, kScoreModelFields<MethodInput1, SamplingParams>);
constinit const TypeDesc Grader5 = utils::Record(kPkg, "Grader5"sv, kLabelModelFields<MethodInput2>);
// The family used inside a multi grader. Its template arguments are the enums and inputs whose
// names begin with Graders; an argument from the other family would compile, but would mix the
// types.
constinit const TypeDesc Graders1 = utils::Record(kPkg, "Graders1"sv, kStringCheckFields<GradersOperation>);
constinit const TypeDesc Graders2 = utils::Record(kPkg, "Graders2"sv, kTextSimilarityFields<GradersEvaluationMetric>);
constinit const TypeDesc Graders3 = utils::Record(kPkg, "Graders3"sv, kPythonFields);
constinit const TypeDesc Graders4 =
    utils::Record(kPkg, "Graders4"sv, kScoreModelFields<GradersInput1, GradersSamplingParams>);
constinit const TypeDesc Graders5 = utils::Record(kPkg, "Graders5"sv, kLabelModelFields<GradersInput2>);

// A grader of a kind not listed is kept as it came ("UNKNOWN") and sent back unchanged.
constexpr UnionMemberDesc kGradersUnionMembers[] = {
    {"Graders1"sv, "string_check"sv, Graders1}, {"Graders2"sv, "text_similarity"sv, Graders2},
    {"Graders3"sv, "python"sv, Graders3},       {"Graders4"sv, "score_model"sv, Graders4},
    {"Graders5"sv, "label_model"sv, Graders5},
};
// The middle column is compared with the "type" key and must equal the constant in that record's
// own table. For example, {"type":"python",...} selects Grader3, whose table fixes "python". If
// the two differed, the member would be selected and then fail its own constant.
constexpr UnionMemberDesc kGraderUnion1Members[] = {
    {"Grader1"sv, "string_check"sv, Grader1}, {"Grader2"sv, "text_similarity"sv, Grader2},
    {"Grader3"sv, "python"sv, Grader3},       {"Grader4"sv, "score_model"sv, Grader4},
    {"Grader5"sv, "label_model"sv, Grader5},
};
// The flag true is what keeps an unlisted kind raw. The member table is again found by name, here
// kGradersUnionMembers.
VORN_UNION(GradersUnion, "type"sv, true);
// The same rule for graders that stand alone. The union becomes a member of GraderUnion2 below, so
// it has to be declared first.
VORN_UNION(GraderUnion1, "type"sv, true);

// A multi grader's values are simple graders only: a nested multi grader stays raw in its entry.
constexpr FieldDesc kGrader6Fields[] = {
    {"type_"sv, kText, R"(const:"multi" json:"type")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Graders"sv, MapOf(GradersUnion), R"(json:"graders")"sv},
    {"CalculateOutput"sv, kText, R"(json:"calculate_output")"sv},
};
// The record for "multi". It is not listed in kGraderUnion1Members, which is why a second union is
// needed to accept either form.
VORN_RECORD(Grader6);

// No discriminator tells a simple grader from a multi one: the better fit wins, and input that neither decodes
// is kept raw ("Unknown").
constexpr UnionMemberDesc kGraderUnion2Members[] = {
    {"GraderUnion1"sv, "grader_union_1"sv, GraderUnion1},
    {"Grader6"sv, "grader_6"sv, Grader6},
};
// For example, {"type":"multi","name":"m","graders":{},"calculate_output":"x"} names no kind that
// GraderUnion1 lists, while its keys are those of Grader6, so Grader6 fits better. A
// "string_check" grader goes the other way, since Grader6 demands the constant "multi".
VORN_UNION(GraderUnion2, ""sv, true);

// ---- Method and hyperparameters -----------------------------------------------------------------------------

// Every hyperparameter value is text (normally "auto") or a number. The members of the legacy request object
// refuse anything else; all others keep it raw and send it back unchanged.
constexpr UnionMemberDesc kAutoOrIntegerMembers[] = {{"Str"sv, "str"sv, kText}, {"Integer"sv, "integer"sv, kInt64}};
// Differs from the integer list in its second member: 0.1 is a Number here but fits neither member
// of the other list. Use this one for multipliers and the integer one for counts.
constexpr UnionMemberDesc kAutoOrNumberMembers[] = {{"Str"sv, "str"sv, kText}, {"Number"sv, "number"sv, kDouble}};
// Names for the last argument of the two builders below, so that the long run of definitions shows
// at a glance which values are refused and which are kept.
constexpr bool kStrict = false;
constexpr bool kLenient = true;
// Being constexpr, it can initialise the constinit objects below. The result refers to the member
// table, which has static lifetime, and differs between calls in name and leniency. With these
// members "auto" is read as Str and 8 as Integer, while the quoted "8" is Str, since the JSON type
// decides. The value true is neither: strict refuses it and lenient keeps it raw.
constexpr TypeDesc AutoOrInteger(std::string_view name, bool lenient) {
  return utils::Union(kPkg, name, kAutoOrIntegerMembers, ""sv, lenient);
}
// The counterpart for values that may have a fraction: 0.1 is read as Number. The text is not
// compared with "auto", so a different word is passed on as well.
constexpr TypeDesc AutoOrNumber(std::string_view name, bool lenient) {
  return utils::Union(kPkg, name, kAutoOrNumberMembers, ""sv, lenient);
}

// The three strict unions belong to the hyperparameters placed directly in the create request. A
// wrong value there is reported before anything is sent.
constinit const TypeDesc CreateFineTuningJobRequestBatchSize =
    AutoOrInteger("CreateFineTuningJobRequestBatchSize"sv, kStrict);
constinit const TypeDesc CreateFineTuningJobRequestLearningRateMultiplier =
    AutoOrNumber("CreateFineTuningJobRequestLearningRateMultiplier"sv, kStrict);
// Epochs are counted in whole numbers, hence the integer form, while the multiplier above takes
// fractions.
constinit const TypeDesc CreateFineTuningJobRequestNEpochs =
    AutoOrInteger("CreateFineTuningJobRequestNEpochs"sv, kStrict);
// The job that comes back uses lenient unions, so a value of an unforeseen kind does not make the
// whole job unreadable.
constinit const TypeDesc FineTuningJobBatchSize = AutoOrInteger("FineTuningJobBatchSize"sv, kLenient);
constinit const TypeDesc FineTuningJobLearningRateMultiplier =
    AutoOrNumber("FineTuningJobLearningRateMultiplier"sv, kLenient);
constinit const TypeDesc FineTuningJobNEpochs = AutoOrInteger("FineTuningJobNEpochs"sv, kLenient);
// From here on the unions belong to the settings of one method. Their names carry the method's
// prefix because batch size, multiplier and epochs occur in each of the three.
constinit const TypeDesc SupervisedHyperparametersBatchSize =
    AutoOrInteger("SupervisedHyperparametersBatchSize"sv, kLenient);
constinit const TypeDesc SupervisedHyperparametersLearningRateMultiplier =
    AutoOrNumber("SupervisedHyperparametersLearningRateMultiplier"sv, kLenient);
constinit const TypeDesc SupervisedHyperparametersNEpochs =
    AutoOrInteger("SupervisedHyperparametersNEpochs"sv, kLenient);
constinit const TypeDesc DpoHyperparametersBatchSize = AutoOrInteger("DpoHyperparametersBatchSize"sv, kLenient);
// Has no prefix because only the DPO settings have such a member. The same goes for
// ComputeMultiplier, EvalInterval and EvalSamples in the reinforcement settings.
constinit const TypeDesc Beta = AutoOrNumber("Beta"sv, kLenient);
constinit const TypeDesc DpoHyperparametersLearningRateMultiplier =
    AutoOrNumber("DpoHyperparametersLearningRateMultiplier"sv, kLenient);
constinit const TypeDesc DpoHyperparametersNEpochs = AutoOrInteger("DpoHyperparametersNEpochs"sv, kLenient);
constinit const TypeDesc ReinforcementHyperparametersBatchSize =
    AutoOrInteger("ReinforcementHyperparametersBatchSize"sv, kLenient);
// A factor, so it takes a fraction such as 1.5; the two evaluation members after it are counts and
// take whole numbers.
constinit const TypeDesc ComputeMultiplier = AutoOrNumber("ComputeMultiplier"sv, kLenient);
constinit const TypeDesc EvalInterval = AutoOrInteger("EvalInterval"sv, kLenient);
constinit const TypeDesc EvalSamples = AutoOrInteger("EvalSamples"sv, kLenient);
constinit const TypeDesc ReinforcementHyperparametersLearningRateMultiplier =
    AutoOrNumber("ReinforcementHyperparametersLearningRateMultiplier"sv, kLenient);
constinit const TypeDesc ReinforcementHyperparametersNEpochs =
    AutoOrInteger("ReinforcementHyperparametersNEpochs"sv, kLenient);

// The values are the JSON keys of the three settings in kMethodFields, but nothing in the tables
// ties the chosen type to the settings that are given.
VORN_OPEN_ENUM(MethodType, "supervised"sv, "dpo"sv, "reinforcement"sv);
// Here "default" is a value that is sent, which differs from leaving the member out or sending
// null.
VORN_OPEN_ENUM(ReinforcementHyperparametersReasoningEffort, "default"sv, "low"sv, "medium"sv, "high"sv);

// The hyperparameters records have no JSON operations of their own: held in an optional-nullable they are read
// without regard to letter case where no key matches exactly, and written in declaration order.
constexpr FieldDesc kSupervisedHyperparametersFields[] = {
    {"BatchSize"sv, NullableOf(SupervisedHyperparametersBatchSize), R"(json:"batch_size,omitzero")"sv},
    {"LearningRateMultiplier"sv, NullableOf(SupervisedHyperparametersLearningRateMultiplier),
     R"(json:"learning_rate_multiplier,omitzero")"sv},
    {"NEpochs"sv, NullableOf(SupervisedHyperparametersNEpochs), R"(json:"n_epochs,omitzero")"sv},
};
// The supervised members plus Beta. Written in declaration order, "beta" comes between the batch
// size and the multiplier.
constexpr FieldDesc kDpoHyperparametersFields[] = {
    {"BatchSize"sv, NullableOf(DpoHyperparametersBatchSize), R"(json:"batch_size,omitzero")"sv},
    {"Beta"sv, NullableOf(Beta), R"(json:"beta,omitzero")"sv},
    {"LearningRateMultiplier"sv, NullableOf(DpoHyperparametersLearningRateMultiplier),
     R"(json:"learning_rate_multiplier,omitzero")"sv},
    {"NEpochs"sv, NullableOf(DpoHyperparametersNEpochs), R"(json:"n_epochs,omitzero")"sv},
};
// ReasoningEffort is the one member here that is an enum and not a text-or-number union. The
// others may be "auto" or a number, as in {"eval_interval":5,"compute_multiplier":1.5}.
constexpr FieldDesc kReinforcementHyperparametersFields[] = {
    {"BatchSize"sv, NullableOf(ReinforcementHyperparametersBatchSize), R"(json:"batch_size,omitzero")"sv},
    {"ComputeMultiplier"sv, NullableOf(ComputeMultiplier), R"(json:"compute_multiplier,omitzero")"sv},
    {"EvalInterval"sv, NullableOf(EvalInterval), R"(json:"eval_interval,omitzero")"sv},
    {"EvalSamples"sv, NullableOf(EvalSamples), R"(json:"eval_samples,omitzero")"sv},
    {"LearningRateMultiplier"sv, NullableOf(ReinforcementHyperparametersLearningRateMultiplier),
     R"(json:"learning_rate_multiplier,omitzero")"sv},
    {"NEpochs"sv, NullableOf(ReinforcementHyperparametersNEpochs), R"(json:"n_epochs,omitzero")"sv},
    {"ReasoningEffort"sv, NullableOf(ReinforcementHyperparametersReasoningEffort),
     R"(json:"reasoning_effort,omitzero")"sv},
};
// These three must keep the variant without JSON: the reading and writing rules described above
// depend on it.
VORN_RECORD_WITHOUT_JSON(SupervisedHyperparameters);
VORN_RECORD_WITHOUT_JSON(DpoHyperparameters);
VORN_RECORD_WITHOUT_JSON(ReinforcementHyperparameters);

// The single member is nullable, so {} and {"hyperparameters":null} remain two different inputs
// and are written back as such.
constexpr FieldDesc kSupervisedFields[] = {
    {"Hyperparameters"sv, NullableOf(SupervisedHyperparameters), R"(json:"hyperparameters,omitzero")"sv},
};
constexpr FieldDesc kDpoFields[] = {
    {"Hyperparameters"sv, NullableOf(DpoHyperparameters), R"(json:"hyperparameters,omitzero")"sv},
};
// The grader is always written: a reinforcement method without one cannot be sent.
constexpr FieldDesc kReinforcementFields[] = {
    {"Grader"sv, GraderUnion2, R"(json:"grader")"sv},
    {"Hyperparameters"sv, NullableOf(ReinforcementHyperparameters), R"(json:"hyperparameters,omitzero")"sv},
};
// Unlike the hyperparameters they contain, the three method settings are records with JSON
// operations.
VORN_RECORD(Supervised);
VORN_RECORD(Dpo);
VORN_RECORD(Reinforcement);

// Not a union: the type and the three settings are independent, and any combination is sent as given.
constexpr FieldDesc kMethodFields[] = {
    {"Type"sv, MethodType, R"(json:"type")"sv},
    {"Supervised"sv, NullableOf(Supervised), R"(json:"supervised,omitzero")"sv},
    {"Dpo"sv, NullableOf(Dpo), R"(json:"dpo,omitzero")"sv},
    {"Reinforcement"sv, NullableOf(Reinforcement), R"(json:"reinforcement,omitzero")"sv},
};
// Used in the create request and again in the job that comes back. A change to its table therefore
// affects both what is sent and what can be read.
VORN_RECORD(Method);

// ---- Jobs ---------------------------------------------------------------------------------------------------

constexpr FieldDesc kCreateFineTuningJobRequestHyperparametersFields[] = {
    {"BatchSize"sv, NullableOf(CreateFineTuningJobRequestBatchSize), R"(json:"batch_size,omitzero")"sv},
    {"LearningRateMultiplier"sv, NullableOf(CreateFineTuningJobRequestLearningRateMultiplier),
     R"(json:"learning_rate_multiplier,omitzero")"sv},
    {"NEpochs"sv, NullableOf(CreateFineTuningJobRequestNEpochs), R"(json:"n_epochs,omitzero")"sv},
};
// The older place for hyperparameters, beside the ones inside Method. The request has room for
// both, and the tables do not exclude giving them together. Its three members use the strict
// unions.
VORN_RECORD_WITHOUT_JSON(CreateFineTuningJobRequestHyperparameters);

// Project is plain text and always written, even when empty. The other three can be given, set to
// null or left out.
constexpr FieldDesc kWandbFields[] = {
    {"Project"sv, kText, R"(json:"project")"sv},
    {"Entity"sv, NullableOf(kText), R"(json:"entity,omitzero")"sv},
    {"Name"sv, NullableOf(kText), R"(json:"name,omitzero")"sv},
    {"Tags"sv, NullableOf(ListOf(kText)), R"(json:"tags,omitzero")"sv},
};
VORN_RECORD(Wandb);
constexpr FieldDesc kIntegrationObjectFields[] = {
    {"type_"sv, kText, R"(const:"wandb" json:"type")"sv},
    {"Wandb"sv, Wandb, R"(json:"wandb")"sv},
};
// A record and not a union: "wandb" is a constant that is checked on reading, so an integration
// with another "type" does not pass. Supporting a second kind means turning this into a union, as
// was done for the graders.
VORN_RECORD(IntegrationObject);

// Model and training file are always sent, empty or not; the gateway judges what is missing.
constexpr FieldDesc kCreateFineTuningJobRequestFields[] = {
    {"Model"sv, kText, R"(json:"model")"sv},
    {"TrainingFile"sv, kText, R"(json:"training_file")"sv},
    {"ValidationFile"sv, NullableOf(kText), R"(json:"validation_file,omitzero")"sv},
    {"Suffix"sv, NullableOf(kText), R"(json:"suffix,omitzero")"sv},
    {"Seed"sv, NullableOf(kInt64), R"(json:"seed,omitzero")"sv},
    {"Hyperparameters"sv, NullableOf(CreateFineTuningJobRequestHyperparameters),
     R"(json:"hyperparameters,omitzero")"sv},
    {"Method"sv, NullableOf(Method), R"(json:"method,omitzero")"sv},
    {"Integrations"sv, NullableOf(ListOf(IntegrationObject)), R"(json:"integrations,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
};
// Lives among the components although it is a request, because the record is itself the JSON body.
// kCreateFineTuningJob points to it directly, with no wrapper in the operations namespace.
VORN_RECORD(CreateFineTuningJobRequest);

// The wait settings in commands.cpp sort these six: "succeeded" ends well, "failed" and
// "cancelled" end badly, and "validating_files", "queued" and "running" mean the job is still in
// progress. A status added here needs a place there too.
VORN_OPEN_ENUM(JobStatus, "validating_files"sv, "queued"sv, "running"sv, "succeeded"sv, "failed"sv, "cancelled"sv);

// Held by value in the job: read with exact keys and written in key order, like the job around it.
constexpr FieldDesc kFineTuningJobHyperparametersFields[] = {
    {"BatchSize"sv, NullableOf(FineTuningJobBatchSize), R"(json:"batch_size,omitzero")"sv},
    {"LearningRateMultiplier"sv, NullableOf(FineTuningJobLearningRateMultiplier),
     R"(json:"learning_rate_multiplier,omitzero")"sv},
    {"NEpochs"sv, NullableOf(FineTuningJobNEpochs), R"(json:"n_epochs,omitzero")"sv},
};
// Has the same keys as the hyperparameters of the create request, but over the lenient unions. The
// two cannot share a table, since a table fixes the union types.
VORN_RECORD_WITHOUT_JSON(FineTuningJobHyperparameters);
// Code is text here, unlike the integer code in the error payload of the file download. Param is
// the only member that may be null or missing.
constexpr FieldDesc kFineTuningErrorFields[] = {
    {"Code"sv, kText, R"(json:"code")"sv},
    {"Message"sv, kText, R"(json:"message")"sv},
    {"Param"sv, NullableOf(kText), R"(json:"param,omitzero")"sv},
};
VORN_RECORD_WITHOUT_JSON(FineTuningError);

// Times are plain integers, passed through unconverted.
constexpr FieldDesc kFineTuningJobFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"fine_tuning.job" json:"object")"sv},
    {"CreatedAt"sv, kInt64, R"(json:"created_at")"sv},
    {"Model"sv, kText, R"(json:"model")"sv},
    {"TrainingFile"sv, kText, R"(json:"training_file")"sv},
    {"ValidationFile"sv, NullableOf(kText), R"(json:"validation_file,omitzero")"sv},
    {"FineTunedModel"sv, NullableOf(kText), R"(json:"fine_tuned_model,omitzero")"sv},
    {"OrganizationID"sv, kText, R"(json:"organization_id")"sv},
    {"Status"sv, JobStatus, R"(json:"status")"sv},
    {"ResultFiles"sv, ListOf(kText), R"(json:"result_files")"sv},
    {"Seed"sv, kInt64, R"(json:"seed")"sv},
    {"Hyperparameters"sv, FineTuningJobHyperparameters, R"(json:"hyperparameters")"sv},
    {"Method"sv, NullableOf(Method), R"(json:"method,omitzero")"sv},
    {"FinishedAt"sv, NullableOf(kInt64), R"(json:"finished_at,omitzero")"sv},
    {"EstimatedFinish"sv, NullableOf(kInt64), R"(json:"estimated_finish,omitzero")"sv},
    {"TrainedTokens"sv, NullableOf(kInt64), R"(json:"trained_tokens,omitzero")"sv},
    {"Error"sv, NullableOf(FineTuningError), R"(json:"error,omitzero")"sv},
    {"Integrations"sv, NullableOf(ListOf(IntegrationObject)), R"(json:"integrations,omitzero")"sv},
    {"Metadata"sv, NullableOf(MapOf(kText)), R"(json:"metadata,omitzero")"sv},
    {"Suffix"sv, NullableOf(kText), R"(json:"suffix,omitzero")"sv},
};
// The answer to create, retrieve, cancel, pause and resume, and the item of the job list. The wait
// settings in commands.cpp refer to ID, Status and Error as texts, so renaming one of these
// members breaks them without a compile error.
VORN_RECORD(FineTuningJob);

// The page names no last id. The next page is asked for with the ID of the last item in Data, for
// as long as HasMore is true; that makes the order of Data significant.
constexpr FieldDesc kListFineTuningJobsResponseFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(FineTuningJob), R"(json:"data")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
};
VORN_RECORD(ListFineTuningJobsResponse);

// ---- Events and checkpoints ---------------------------------------------------------------------------------

VORN_OPEN_ENUM(Level, "info"sv, "warn"sv, "error"sv);
// Held as a nullable in the event, so an event without a type can be told from a plain "message".
VORN_OPEN_ENUM(FineTuningEventType, "message"sv, "metrics"sv);

// Data is a map to values of any kind, so its keys are not checked and new ones come through.
// Level and Message are plain members, while Type and Data may be null or missing.
constexpr FieldDesc kFineTuningEventFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"fine_tuning.job.event" json:"object")"sv},
    {"CreatedAt"sv, kInt64, R"(json:"created_at")"sv},
    {"Level"sv, Level, R"(json:"level")"sv},
    {"Message"sv, kText, R"(json:"message")"sv},
    {"Type"sv, NullableOf(FineTuningEventType), R"(json:"type,omitzero")"sv},
    {"Data"sv, NullableOf(MapOf(kAny)), R"(json:"data,omitzero")"sv},
};
// Its ID also serves as the cursor for the next page of events, because that page names no last
// id.
VORN_RECORD(FineTuningEvent);

// "step" is a float, although the checkpoint's step number is an integer.
constexpr FieldDesc kCheckpointMetricsFields[] = {
    {"Step"sv, NullableOf(kDouble), R"(json:"step,omitzero")"sv},
    {"TrainLoss"sv, NullableOf(kDouble), R"(json:"train_loss,omitzero")"sv},
    {"TrainMeanTokenAccuracy"sv, NullableOf(kDouble), R"(json:"train_mean_token_accuracy,omitzero")"sv},
    {"ValidLoss"sv, NullableOf(kDouble), R"(json:"valid_loss,omitzero")"sv},
    {"ValidMeanTokenAccuracy"sv, NullableOf(kDouble), R"(json:"valid_mean_token_accuracy,omitzero")"sv},
    {"FullValidLoss"sv, NullableOf(kDouble), R"(json:"full_valid_loss,omitzero")"sv},
    {"FullValidMeanTokenAccuracy"sv, NullableOf(kDouble), R"(json:"full_valid_mean_token_accuracy,omitzero")"sv},
};
// Since its members are nullable, a loss of 0 is different from a loss that was not reported. Code
// that shows metrics must not treat the two alike.
VORN_RECORD_WITHOUT_JSON(CheckpointMetrics);
// Metrics is held by value and has no "omitzero", so the key is written even when no metric is
// set. FineTuningJobID leads back to the job, whereas ID is the checkpoint's own and is the one
// that paging uses.
constexpr FieldDesc kFineTuningCheckpointFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"fine_tuning.job.checkpoint" json:"object")"sv},
    {"CreatedAt"sv, kInt64, R"(json:"created_at")"sv},
    {"FineTunedModelCheckpoint"sv, kText, R"(json:"fine_tuned_model_checkpoint")"sv},
    {"FineTuningJobID"sv, kText, R"(json:"fine_tuning_job_id")"sv},
    {"StepNumber"sv, kInt64, R"(json:"step_number")"sv},
    {"Metrics"sv, CheckpointMetrics, R"(json:"metrics")"sv},
};
VORN_RECORD(FineTuningCheckpoint);

// Has the same shape as the page of jobs, so commands.cpp can page both with one setting.
constexpr FieldDesc kListEventsResponseFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(FineTuningEvent), R"(json:"data")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
};
// The one page in this file with FirstID and LastID. The paging of checkpoints takes its cursor
// from LastID and not from the last item. Both are nullable, so a page may come without them.
constexpr FieldDesc kListCheckpointsResponseFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(FineTuningCheckpoint), R"(json:"data")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
    {"FirstID"sv, NullableOf(kText), R"(json:"first_id,omitzero")"sv},
    {"LastID"sv, NullableOf(kText), R"(json:"last_id,omitzero")"sv},
};
// Declared after FineTuningEvent, which its table lists as the item type.
VORN_RECORD(ListEventsResponse);
VORN_RECORD(ListCheckpointsResponse);

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

// Shared by retrieve, cancel, pause and resume. The tag's name must match the placeholder
// {fine_tuning_job_id} in their paths, or the id has nowhere to go.
constexpr FieldDesc kFineTuningJobIDRequestFields[] = {
    {"FineTuningJobID"sv, kText, R"(pathParam:"style=simple,explode=false,name=fine_tuning_job_id")"sv},
};
// With no limit given the default is 20. A list of 45 jobs then takes three requests, of 20, 20
// and 5 items: the second sends the id of the 20th job as "after", the third that of the 40th.
constexpr FieldDesc kListFineTuningJobsRequestFields[] = {
    {"After"sv, NullableOf(kText), R"(queryParam:"style=form,explode=true,name=after")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
};
// The job id goes into the path and the other two into the query. Its row repeats the one in
// kFineTuningJobIDRequestFields, so a change to the path parameter has to be made in both, and in
// the checkpoints table.
constexpr FieldDesc kListFineTuningEventsRequestFields[] = {
    {"FineTuningJobID"sv, kText, R"(pathParam:"style=simple,explode=false,name=fine_tuning_job_id")"sv},
    {"After"sv, NullableOf(kText), R"(queryParam:"style=form,explode=true,name=after")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
};
// Differs from the events request in its default limit, 10 instead of 20, which is why the two do
// not share a table.
constexpr FieldDesc kListFineTuningCheckpointsRequestFields[] = {
    {"FineTuningJobID"sv, kText, R"(pathParam:"style=simple,explode=false,name=fine_tuning_job_id")"sv},
    {"After"sv, NullableOf(kText), R"(queryParam:"style=form,explode=true,name=after")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"10" queryParam:"style=form,explode=true,name=limit")"sv},
};

// The three paged requests have tables named after them, so the macro can find them. The id
// requests below share one table and are built by hand.
VORN_RECORD(ListFineTuningJobsRequest);
VORN_RECORD(ListFineTuningEventsRequest);
VORN_RECORD(ListFineTuningCheckpointsRequest);
// Four distinct types over one table, so that each operation row has its own request type.
// commands.cpp relies on the common shape to give these commands the same flag.
constinit const TypeDesc RetrieveFineTuningJobRequest =
    utils::Record(kPkg, "RetrieveFineTuningJobRequest"sv, kFineTuningJobIDRequestFields, 0);
constinit const TypeDesc CancelFineTuningJobRequest =
    utils::Record(kPkg, "CancelFineTuningJobRequest"sv, kFineTuningJobIDRequestFields, 0);
constinit const TypeDesc PauseFineTuningJobRequest =
    utils::Record(kPkg, "PauseFineTuningJobRequest"sv, kFineTuningJobIDRequestFields, 0);
constinit const TypeDesc ResumeFineTuningJobRequest =
    utils::Record(kPkg, "ResumeFineTuningJobRequest"sv, kFineTuningJobIDRequestFields, 0);

// The result field has the name of the record, "FineTuningJob", and not that of the operation.
// Five operations use it, so code that reads a job from an answer works for any of them.
VORN_BODY_RESPONSE(CreateFineTuningJobResponse, "FineTuningJob", components::FineTuningJob);
// Two types share the name ListFineTuningJobsResponse: the one here is the response with its HTTP
// data, the one in components is the JSON body inside it. The namespace prefix keeps the body type
// from being taken for the response itself.
VORN_BODY_RESPONSE(ListFineTuningJobsResponse, "ListFineTuningJobsResponse", components::ListFineTuningJobsResponse);
VORN_BODY_RESPONSE(RetrieveFineTuningJobResponse, "FineTuningJob", components::FineTuningJob);
VORN_BODY_RESPONSE(CancelFineTuningJobResponse, "FineTuningJob", components::FineTuningJob);
VORN_BODY_RESPONSE(PauseFineTuningJobResponse, "FineTuningJob", components::FineTuningJob);
VORN_BODY_RESPONSE(ResumeFineTuningJobResponse, "FineTuningJob", components::FineTuningJob);
// Here the field and the body record are called ListEventsResponse, shorter than the operation's
// name. The text must match the JSONAnswer in kListFineTuningEvents.
VORN_BODY_RESPONSE(ListFineTuningEventsResponse, "ListEventsResponse", components::ListEventsResponse);
VORN_BODY_RESPONSE(ListFineTuningCheckpointsResponse, "ListCheckpointsResponse", components::ListCheckpointsResponse);

// Used by create and list. The rows with a job id spell out the whole path, so a change to this
// prefix has to be repeated in them.
constexpr std::string_view kJobsPath = "/api/v1/llm/fine_tuning/jobs"sv;

// The whole request record becomes the JSON body; no member goes into the path or query. The
// answer is the new job, whose ID commands.cpp then uses to wait for it.
constinit const OperationDesc kCreateFineTuningJob{.OperationID = "createFineTuningJob"sv,
                                                   .HTTPMethod = "POST"sv,
                                                   .PathTemplate = kJobsPath,
                                                   .RequestType = &components::CreateFineTuningJobRequest,
                                                   .Body = &utils::kJSONWholeRequest,
                                                   .ResponseType = &CreateFineTuningJobResponse,
                                                   .Success = utils::JSONAnswer<"FineTuningJob">};
// Has the same path as create and differs by method. Without a Body, the two members travel in the
// query.
constinit const OperationDesc kListFineTuningJobs{.OperationID = "listFineTuningJobs"sv,
                                                  .HTTPMethod = "GET"sv,
                                                  .PathTemplate = kJobsPath,
                                                  .RequestType = &ListFineTuningJobsRequest,
                                                  .ResponseType = &ListFineTuningJobsResponse,
                                                  .Success = utils::JSONAnswer<"ListFineTuningJobsResponse">};
// commands.cpp also polls this operation while it waits for a job, after create and cancel as well
// as retrieve. A change to its request or answer therefore affects those commands too.
constinit const OperationDesc kRetrieveFineTuningJob{
    .OperationID = "retrieveFineTuningJob"sv,
    .HTTPMethod = "GET"sv,
    .PathTemplate = "/api/v1/llm/fine_tuning/jobs/{fine_tuning_job_id}"sv,
    .RequestType = &RetrieveFineTuningJobRequest,
    .ResponseType = &RetrieveFineTuningJobResponse,
    .Success = utils::JSONAnswer<"FineTuningJob">};
// Cancel, pause and resume are POSTs without a body; the last path segment names the action.
constinit const OperationDesc kCancelFineTuningJob{
    .OperationID = "cancelFineTuningJob"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/llm/fine_tuning/jobs/{fine_tuning_job_id}/cancel"sv,
    .RequestType = &CancelFineTuningJobRequest,
    .ResponseType = &CancelFineTuningJobResponse,
    .Success = utils::JSONAnswer<"FineTuningJob">};
// Answers with the job itself. JobStatus has no paused value, so the status in that job does not
// spell out that it is paused.
constinit const OperationDesc kPauseFineTuningJob{
    .OperationID = "pauseFineTuningJob"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/llm/fine_tuning/jobs/{fine_tuning_job_id}/pause"sv,
    .RequestType = &PauseFineTuningJobRequest,
    .ResponseType = &PauseFineTuningJobResponse,
    .Success = utils::JSONAnswer<"FineTuningJob">};
// The counterpart of pause, with the same request shape and the same answer. The two differ in the
// last path segment and in their types.
constinit const OperationDesc kResumeFineTuningJob{
    .OperationID = "resumeFineTuningJob"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/llm/fine_tuning/jobs/{fine_tuning_job_id}/resume"sv,
    .RequestType = &ResumeFineTuningJobRequest,
    .ResponseType = &ResumeFineTuningJobResponse,
    .Success = utils::JSONAnswer<"FineTuningJob">};
// A GET below the path of one job: the id fills the placeholder, and "after" and "limit" follow in
// the query.
constinit const OperationDesc kListFineTuningEvents{
    .OperationID = "listFineTuningEvents"sv,
    .HTTPMethod = "GET"sv,
    .PathTemplate = "/api/v1/llm/fine_tuning/jobs/{fine_tuning_job_id}/events"sv,
    .RequestType = &ListFineTuningEventsRequest,
    .ResponseType = &ListFineTuningEventsResponse,
    .Success = utils::JSONAnswer<"ListEventsResponse">};
// Built like the events row, but its answer names its own last id, so the command that uses it
// needs a different paging setting.
constinit const OperationDesc kListFineTuningCheckpoints{
    .OperationID = "listFineTuningCheckpoints"sv,
    .HTTPMethod = "GET"sv,
    .PathTemplate = "/api/v1/llm/fine_tuning/jobs/{fine_tuning_job_id}/checkpoints"sv,
    .RequestType = &ListFineTuningCheckpointsRequest,
    .ResponseType = &ListFineTuningCheckpointsResponse,
    .Success = utils::JSONAnswer<"ListCheckpointsResponse">};
}  // namespace vorn::sdk::operations
