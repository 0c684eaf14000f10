// Descriptor tables and operation rows of the embeddings operations: the model list takes no input, and
// the embedding request is itself the JSON body.
#include "api/llm/embeddings/operations.h"

#include "api/llm/embeddings/records.h"
#include "api/shared/tables.h"

namespace vorn::sdk::operations {

using namespace std::literals;

constexpr std::string_view kPkg = "operations"sv;

// EmbeddingsResponse is named twice, as the text that labels the body and as the descriptor that
// shapes it. The same text returns in kEmbed's Success, so the three must agree.
VORN_BODY_RESPONSE(EmbedResponse, "EmbeddingsResponse", components::EmbeddingsResponse);
constinit const TypeDesc ListEmbeddingModelsResponse =
    utils::BodyResponse<"EmbeddingModelListResponse", components::EmbeddingModelListResponse>(
        kPkg, "ListEmbeddingModelsResponse"sv);

constexpr std::string_view kService = "Embeddings"sv;

// One content type under one status: a 200 carrying application/json. kEmbed states its own answer
// through the JSONAnswer template and needs no such pair of tables.
constexpr ResponseContent kModelListContent[] = {
    {"application/json"sv, ContentKind::JSON, "EmbeddingModelListResponse"sv}};
constexpr SuccessStatus kModelListSuccess[] = {{200, kModelListContent}};

// Method is the operation's name within the service, while OperationID is a separate name: here
// "ListModels" against "listEmbeddingModels".
constinit const OperationDesc kListEmbeddingModels{.Method = "ListModels"sv,
                                                   .OperationID = "listEmbeddingModels"sv,
                                                   .HTTPMethod = "GET"sv,
                                                   .PathTemplate = "/api/v1/llm/embeddings/models"sv,
                                                   .ResponseType = &ListEmbeddingModelsResponse,
                                                   .Success = kModelListSuccess};
constinit const OperationDesc kEmbed{.Method = "Embed"sv,
                                     .OperationID = "embed"sv,
                                     .HTTPMethod = "POST"sv,
                                     .PathTemplate = "/api/v1/llm/embeddings"sv,
                                     .RequestType = &components::EmbeddingsRequest,
                                     .Body = &utils::kJSONWholeRequest,
                                     .ResponseType = &EmbedResponse,
                                     .Success = utils::JSONAnswer<"EmbeddingsResponse">};

// The order here is the order in which the service lists its operations. A new operation needs its
// row above, a declaration in the header and its address in this array; without the last, the
// service does not list it.
constexpr const OperationDesc* kEmbeddingsOperations[] = {&kListEmbeddingModels, &kEmbed};

constinit const utils::ServiceDesc kEmbeddingsService{kService, kEmbeddingsOperations};
}  // namespace vorn::sdk::operations
