// Descriptor tables and operation rows of the embeddings operations: the model list takes no input, and
// the embedding request is itself the JSON body.
#include "api/llm/embeddings/operations.h"

#include "api/llm/embeddings/records.h"

namespace vorn::sdk::operations {

using namespace std::literals;
using utils::BodyDesc;
using utils::ContentKind;
using utils::FieldDesc;
using utils::kAny;
using utils::OperationDesc;
using utils::Ptr;
using utils::ResponseContent;
using utils::SuccessStatus;
using utils::TypeDesc;

namespace {

constexpr std::string_view kPkg = "operations"sv;

constexpr FieldDesc kEmbedResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"EmbeddingsResponse"sv, Ptr(components::EmbeddingsResponse), ""sv},
};
constexpr FieldDesc kListEmbeddingModelsResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"EmbeddingModelListResponse"sv, Ptr(components::EmbeddingModelListResponse), ""sv},
};

}  // namespace

constinit const TypeDesc EmbedResponse = utils::Record(kPkg, "EmbedResponse"sv, kEmbedResponseFields);
constinit const TypeDesc ListEmbeddingModelsResponse =
    utils::Record(kPkg, "ListEmbeddingModelsResponse"sv, kListEmbeddingModelsResponseFields);

namespace {

constexpr std::string_view kService = "Embeddings"sv;

constexpr ResponseContent kModelListContent[] = {
    {"application/json"sv, ContentKind::JSON, "EmbeddingModelListResponse"sv}};
constexpr ResponseContent kEmbedContent[] = {{"application/json"sv, ContentKind::JSON, "EmbeddingsResponse"sv}};
constexpr SuccessStatus kModelListSuccess[] = {{200, kModelListContent}};
constexpr SuccessStatus kEmbedSuccess[] = {{200, kEmbedContent}};

}  // namespace

constinit const OperationDesc kListEmbeddingModels{.Service = kService,
                                                   .Method = "ListModels"sv,
                                                   .OperationID = "listEmbeddingModels"sv,
                                                   .HTTPMethod = "GET"sv,
                                                   .PathTemplate = "/api/v1/llm/embeddings/models"sv,
                                                   .Accept = utils::kJSONAccept,
                                                   .SupportedOptions = utils::kDefaultOptions,
                                                   .SecuritySchemes = utils::kBearerAuth,
                                                   .ResponseType = &ListEmbeddingModelsResponse,
                                                   .Success = kModelListSuccess};
constinit const OperationDesc kEmbed{.Service = kService,
                                     .Method = "Embed"sv,
                                     .OperationID = "embed"sv,
                                     .HTTPMethod = "POST"sv,
                                     .PathTemplate = "/api/v1/llm/embeddings"sv,
                                     .RequestType = &components::EmbeddingsRequest,
                                     .Body = &utils::kJSONWholeRequest,
                                     .Accept = utils::kJSONAccept,
                                     .SupportedOptions = utils::kDefaultOptions,
                                     .SecuritySchemes = utils::kBearerAuth,
                                     .ResponseType = &EmbedResponse,
                                     .Success = kEmbedSuccess};

namespace {
constexpr const OperationDesc* kEmbeddingsOperations[] = {&kListEmbeddingModels, &kEmbed};
}  // namespace

constinit const utils::ServiceDesc kEmbeddingsService{kService, kEmbeddingsOperations};

}  // namespace vorn::sdk::operations
