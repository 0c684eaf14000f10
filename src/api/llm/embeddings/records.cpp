// Descriptor tables of embeddings. The request's input and the answer's vectors are best-fit unions chosen
// by the JSON shape alone: the request's encoding format never decides which member a vector lands in.
#include "api/llm/embeddings/records.h"

namespace vorn::sdk::components {

using namespace std::literals;
using utils::FieldDesc;
using utils::kDouble;
using utils::kInt64;
using utils::kText;
using utils::ListOf;
using utils::Ptr;
using utils::TypeDesc;
using utils::UnionMemberDesc;

namespace {
constexpr std::string_view kPkg = "components"sv;

// These are the only two values of the closed enum, and the body schema lists the same two. A
// third format has to be added in both places.
constexpr std::string_view kEncodingFormatValues[] = {"float"sv, "base64"sv};

// Dimensions and User are marked omitzero and are left out when unset. EncodingFormat has no such
// mark but a default, "float", so the two kinds of optional field are not interchangeable.
constexpr FieldDesc kEmbeddingsRequestFields[] = {
    {"Input"sv, EmbeddingsRequestInput, R"(json:"input")"sv},
    {"Model"sv, kText, R"(json:"model")"sv},
    {"Dimensions"sv, Ptr(kInt64), R"(json:"dimensions,omitzero")"sv},
    {"EncodingFormat"sv, Ptr(EncodingFormat), R"(default:"float" json:"encoding_format")"sv},
    {"User"sv, Ptr(kText), R"(json:"user,omitzero")"sv},
};
// Given "hello" the input is Str, given ["hello","world"] it is ArrayOfStr. A list with a single
// text is still a list.
constexpr UnionMemberDesc kEmbeddingsRequestInputMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"ArrayOfStr"sv, "arrayOfStr"sv, ListOf(kText)},
};

// Usage is the one optional part of the answer: it is a pointer and marked omitzero, so a reader
// has to allow for its absence.
constexpr FieldDesc kEmbeddingsResponseFields[] = {
    {"Data"sv, ListOf(EmbeddingsResponseData), R"(json:"data")"sv},
    {"Model"sv, kText, R"(json:"model")"sv},
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Usage"sv, Ptr(EmbeddingsResponseUsage), R"(json:"usage,omitzero")"sv},
};
// Index is a JSON number held as a double; convert it before using it to match a vector with its
// input text.
constexpr FieldDesc kEmbeddingsResponseDataFields[] = {
    {"object"sv, kText, R"(const:"embedding" json:"object")"sv},
    {"Embedding"sv, Embedding, R"(json:"embedding")"sv},
    {"Index"sv, kDouble, R"(json:"index")"sv},
};
constexpr UnionMemberDesc kEmbeddingMembers[] = {
    {"ArrayOfNumber"sv, "arrayOfNumber"sv, ListOf(kDouble)},
    {"Str"sv, "str"sv, kText},
};
// Token counts are doubles too, exact for whole numbers up to 2^53.
constexpr FieldDesc kEmbeddingsResponseUsageFields[] = {
    {"PromptTokens"sv, kDouble, R"(json:"prompt_tokens")"sv},
    {"TotalTokens"sv, kDouble, R"(json:"total_tokens")"sv},
};

constexpr FieldDesc kEmbeddingModelListResponseFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(EmbeddingModel), R"(json:"data")"sv},
};
// Limits is embedded directly and not through a pointer, so a model has no way to say that its
// limits are absent.
constexpr FieldDesc kEmbeddingModelFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Provider"sv, kText, R"(json:"provider")"sv},
    {"Model"sv, kText, R"(json:"model")"sv},
    {"Limits"sv, EmbeddingModelLimits, R"(json:"limits")"sv},
};
// MaxBatchSize bounds how many texts one request may hold, and MaxInputLength how long each may
// be; the schema's description of the input sends callers to these limits.
constexpr FieldDesc kEmbeddingModelLimitsFields[] = {
    {"MaxBatchSize"sv, kDouble, R"(json:"max_batch_size")"sv},
    {"MaxInputTokens"sv, kDouble, R"(json:"max_input_tokens")"sv},
    {"MaxInputLength"sv, kDouble, R"(json:"max_input_length")"sv},
};

}  // namespace

constinit const TypeDesc EmbeddingsRequest = utils::Record(kPkg, "EmbeddingsRequest"sv, kEmbeddingsRequestFields);
// The final false is the opposite of what Embedding passes below, where a value that fits no
// member is kept.
constinit const TypeDesc EmbeddingsRequestInput =
    utils::Union(kPkg, "EmbeddingsRequestInput"sv, kEmbeddingsRequestInputMembers, ""sv, false);
constinit const TypeDesc EncodingFormat = utils::TextEnum(kPkg, "EncodingFormat"sv, kEncodingFormatValues, false);

constinit const TypeDesc EmbeddingsResponse = utils::Record(kPkg, "EmbeddingsResponse"sv, kEmbeddingsResponseFields);
constinit const TypeDesc EmbeddingsResponseData =
    utils::Record(kPkg, "EmbeddingsResponseData"sv, kEmbeddingsResponseDataFields);
constinit const TypeDesc Embedding = utils::Union(kPkg, "Embedding"sv, kEmbeddingMembers, ""sv, true);
// The trailing 0 is passed for the three records whose fields have plain json tags only. The
// records that leave it out each have a field with a const or default tag, so look at this
// argument again when adding such a tag here.
constinit const TypeDesc EmbeddingsResponseUsage =
    utils::Record(kPkg, "EmbeddingsResponseUsage"sv, kEmbeddingsResponseUsageFields, 0);

constinit const TypeDesc EmbeddingModelListResponse =
    utils::Record(kPkg, "EmbeddingModelListResponse"sv, kEmbeddingModelListResponseFields);
constinit const TypeDesc EmbeddingModel = utils::Record(kPkg, "EmbeddingModel"sv, kEmbeddingModelFields, 0);
constinit const TypeDesc EmbeddingModelLimits =
    utils::Record(kPkg, "EmbeddingModelLimits"sv, kEmbeddingModelLimitsFields, 0);

}  // namespace vorn::sdk::components
