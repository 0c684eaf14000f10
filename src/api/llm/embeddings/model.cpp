// Descriptor tables and operation rows of the embeddings operations: the model list takes no input, and
// the embedding request is itself the JSON body.
// Descriptor tables of embeddings. The request's input and the answer's vectors are best-fit unions chosen
// by the JSON shape alone: the request's encoding format never decides which member a vector lands in.

#include "api/llm/embeddings/model.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// EmbeddingsRequestInput and EncodingFormat are only declared at this point, by the header, and
// are defined further down. That works in a constexpr table because a row refers to the descriptor
// and does not read its contents. The pointer fields keep "not given" apart from a value such as
// 0.
constexpr FieldDesc kEmbeddingsRequestFields[] = {
    {"Input"sv, EmbeddingsRequestInput, R"(json:"input")"sv},
    {"Model"sv, kText, R"(json:"model")"sv},
    {"Dimensions"sv, Ptr(kInt64), R"(json:"dimensions,omitzero")"sv},
    {"EncodingFormat"sv, Ptr(EncodingFormat), R"(default:"float" json:"encoding_format")"sv},
    {"User"sv, Ptr(kText), R"(json:"user,omitzero")"sv},
};
constexpr UnionMemberDesc kEmbeddingsRequestInputMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"ArrayOfStr"sv, "arrayOfStr"sv, ListOf(kText)},
};
// The const tag fixes "object" to "embedding". Index is a double although it counts positions,
// whereas the request's Dimensions is an int64.
constexpr FieldDesc kEmbeddingsResponseDataFields[] = {
    {"object"sv, kText, R"(const:"embedding" json:"object")"sv},
    {"Embedding"sv, Embedding, R"(json:"embedding")"sv},
    {"Index"sv, kDouble, R"(json:"index")"sv},
};
// The two shapes cannot be confused: [0.12, -0.5] fits only the list of numbers, and a quoted
// base64 text fits only Str.
constexpr UnionMemberDesc kEmbeddingMembers[] = {
    {"ArrayOfNumber"sv, "arrayOfNumber"sv, ListOf(kDouble)},
    {"Str"sv, "str"sv, kText},
};
constexpr FieldDesc kEmbeddingsResponseUsageFields[] = {
    {"PromptTokens"sv, kDouble, R"(json:"prompt_tokens")"sv},
    {"TotalTokens"sv, kDouble, R"(json:"total_tokens")"sv},
};
constexpr FieldDesc kEmbeddingModelLimitsFields[] = {
    {"MaxBatchSize"sv, kDouble, R"(json:"max_batch_size")"sv},
    {"MaxInputTokens"sv, kDouble, R"(json:"max_input_tokens")"sv},
    {"MaxInputLength"sv, kDouble, R"(json:"max_input_length")"sv},
};

// The macro gets only the type's name, so the table kEmbeddingsRequestFields is tied to it by
// spelling; rename the two together.
VORN_RECORD(EmbeddingsRequest);
VORN_UNION(EmbeddingsRequestInput, ""sv, false);
VORN_CLOSED_ENUM(EncodingFormat, "float"sv, "base64"sv);
VORN_RECORD(EmbeddingsResponseData);
// The last argument is true here and false for the request's input: an answer that fits neither
// member is kept, as the header says of Embedding.
VORN_UNION(Embedding, ""sv, true);
VORN_RECORD_WITHOUT_JSON(EmbeddingsResponseUsage);

// This table has to stand below the lines that define EmbeddingsResponseData and
// EmbeddingsResponseUsage, because the header declares neither of them. Moving it up beside the
// other tables would leave both names unknown.
constexpr FieldDesc kEmbeddingsResponseFields[] = {
    {"Data"sv, ListOf(EmbeddingsResponseData), R"(json:"data")"sv},
    {"Model"sv, kText, R"(json:"model")"sv},
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Usage"sv, Ptr(EmbeddingsResponseUsage), R"(json:"usage,omitzero")"sv},
};

VORN_RECORD(EmbeddingsResponse);
VORN_RECORD_WITHOUT_JSON(EmbeddingModelLimits);
// The Limits row needs EmbeddingModelLimits, which becomes known only on the line above. The same
// chain continues downwards: limits, then model, then the list of models.
constexpr FieldDesc kEmbeddingModelFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Provider"sv, kText, R"(json:"provider")"sv},
    {"Model"sv, kText, R"(json:"model")"sv},
    {"Limits"sv, EmbeddingModelLimits, R"(json:"limits")"sv},
};
VORN_RECORD_WITHOUT_JSON(EmbeddingModel);

constexpr FieldDesc kEmbeddingModelListResponseFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(EmbeddingModel), R"(json:"data")"sv},
};

VORN_RECORD(EmbeddingModelListResponse);
}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

VORN_BODY_RESPONSE(EmbedResponse, "EmbeddingsResponse", components::EmbeddingsResponse);
// The body's name, "EmbeddingModelListResponse", appears again in kModelListContent, so a rename
// has to change both.
constinit const TypeDesc ListEmbeddingModelsResponse =
    utils::BodyResponse<"EmbeddingModelListResponse", components::EmbeddingModelListResponse>(
        kPkg, "ListEmbeddingModelsResponse"sv);

constexpr ResponseContent kModelListContent[] = {
    {"application/json"sv, ContentKind::JSON, "EmbeddingModelListResponse"sv}};
constexpr SuccessStatus kModelListSuccess[] = {{200, kModelListContent}};

// There is no RequestType and no Body, as the operation takes no input.
constinit const OperationDesc kListEmbeddingModels{.OperationID = "listEmbeddingModels"sv,
                                                   .HTTPMethod = "GET"sv,
                                                   .PathTemplate = "/api/v1/llm/embeddings/models"sv,
                                                   .ResponseType = &ListEmbeddingModelsResponse,
                                                   .Success = kModelListSuccess};
// The whole request is the JSON body, which is why the command's flags address its fields without
// a prefix.
constinit const OperationDesc kEmbed{.OperationID = "embed"sv,
                                     .HTTPMethod = "POST"sv,
                                     .PathTemplate = "/api/v1/llm/embeddings"sv,
                                     .RequestType = &components::EmbeddingsRequest,
                                     .Body = &utils::kJSONWholeRequest,
                                     .ResponseType = &EmbedResponse,
                                     .Success = utils::JSONAnswer<"EmbeddingsResponse">};
}  // namespace vorn::sdk::operations
