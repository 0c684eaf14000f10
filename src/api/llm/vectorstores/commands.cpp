// The `llm vector-stores` command group as data: create, list, fetch, modify, delete and search vector stores.
// The chunking strategy and the search filter are union flags with one variant flag per kind; the eight
// comparison flags of the filter share one member, whose operator follows the flag used.
#include <string_view>

#include "api/llm/vectorstores/model.h"
#include "cli/rows.h"
#include "flagutil/meta.h"

namespace vorn::cli::llm::vectorstores {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
using flagutil::UnionMeta;
using flagutil::UnionVariantMeta;
namespace ops = sdk::operations;

// ---- create ----

constexpr FlagMeta kStaticChunkingFields[] = {
    {.FlagName = "chunking-strategy.static.static"sv, .FieldPath = "Static"sv, .Required = true},
};
constexpr UnionVariantMeta kChunkingStrategyVariants[] = {
    {.DiscriminatorValue = "auto"sv,
     .FlagName = "chunking-strategy.auto"sv,
     .FieldName = "AutoChunkingStrategy"sv,
     .Description = "AutoChunkingStrategy variant as JSON"sv},
    {.DiscriminatorValue = "static"sv,
     .FlagName = "chunking-strategy.static"sv,
     .FieldName = "StaticChunkingStrategy"sv,
     .CanExpand = true,
     .Description = "StaticChunkingStrategy variant as JSON"sv,
     .Fields = kStaticChunkingFields},
};
constexpr UnionMeta kChunkingStrategyUnion = {
    .Discriminated = true,
    .DiscriminatorKey = "Type"sv,
    .Optional = true,
    .TypeDescription = R"(JSON value (variants: auto: object, static: { "static": object }))"sv,
    .Variants = kChunkingStrategyVariants,
    .UsageHelp = R"(object | { "static": object })"sv};

constexpr double kMaxSafeInteger = 9007199254740991;

// Descriptions of body members come from the body's schema.
constexpr FlagMeta kCreateFlags[] = {
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Name"sv},
    {.FlagName = "description"sv, .FieldPath = "Description"sv},
    {.FlagName = "file-ids"sv, .Shorthand = "f"sv, .FieldPath = "FileIds"sv},
    {.FlagName = "expires-after"sv, .FieldPath = "ExpiresAfter"sv},
    {.FlagName = "chunking-strategy"sv,
     .Shorthand = "c"sv,
     .FieldPath = "ChunkingStrategy"sv,
     .Union = &kChunkingStrategyUnion},
    {.FlagName = "metadata"sv, .FieldPath = "Metadata"sv},
    {.FlagName = "embedding-model"sv, .FieldPath = "EmbeddingModel"sv},
    {.FlagName = "embedding-dimensions"sv,
     .FieldPath = "EmbeddingDimensions"sv,
     .HasMinimum = true,
     .Minimum = -kMaxSafeInteger,
     .HasMaximum = true,
     .Maximum = kMaxSafeInteger},
    {.FlagName = "retrieval-mode"sv, .Shorthand = "r"sv, .FieldPath = "RetrievalMode"sv},
    {.FlagName = "extraction-model"sv, .FieldPath = "ExtractionModel"sv},
    {.FlagName = "max-hops"sv,
     .FieldPath = "MaxHops"sv,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = 4},
};

// ---- list, get, update, delete ----

constexpr FlagMeta kListFlags[] = {
    {.FlagName = "limit"sv,
     .Shorthand = "l"sv,
     .FieldPath = "Limit"sv,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = 100},
    {.FlagName = "order"sv,
     .FieldPath = "Order"sv,
     .Description = "Sort order by the created_at timestamp of the objects. 'asc' for ascending order and 'desc' for "
                    "descending order."sv},
    {.FlagName = "after"sv, .Shorthand = "a"sv, .FieldPath = "After"sv},
    {.FlagName = "before"sv, .Shorthand = "b"sv, .FieldPath = "Before"sv},
};

constexpr FlagMeta kVectorStoreIDRow = {
    .FlagName = "vector-store-id"sv, .Shorthand = "v"sv, .FieldPath = "VectorStoreID"sv, .Required = true};

// get and delete share one request shape.
constexpr FlagMeta kVectorStoreIDFlags[] = {kVectorStoreIDRow};

constexpr FlagMeta kUpdateFlags[] = {
    kVectorStoreIDRow,
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Body.Name"sv},
    {.FlagName = "expires-after"sv, .Shorthand = "e"sv, .FieldPath = "Body.ExpiresAfter"sv},
    {.FlagName = "metadata"sv, .Shorthand = "m"sv, .FieldPath = "Body.Metadata"sv},
};

// ---- search ----

constexpr UnionMeta kQueryUnion = {.TypeDescription = "JSON value (one of: string | array of string)"sv,
                                   .UsageHelp = "string | array of string"sv};

constexpr std::string_view kComparisonHelp = "Filter_1 variant as JSON"sv;
constexpr std::string_view kCompoundHelp = "Filter_5 variant as JSON"sv;
constexpr UnionVariantMeta Comparison(std::string_view op, std::string_view flag) {
  return {.DiscriminatorValue = op, .FlagName = flag, .FieldName = "Filter1"sv, .Description = kComparisonHelp};
}
constexpr UnionVariantMeta Compound(std::string_view op, std::string_view flag) {
  return {.DiscriminatorValue = op, .FlagName = flag, .FieldName = "Filter5"sv, .Description = kCompoundHelp};
}
constexpr UnionVariantMeta kFiltersVariants[] = {
    Comparison("eq"sv, "filters.eq"sv),   Comparison("ne"sv, "filters.ne"sv),   Comparison("gt"sv, "filters.gt"sv),
    Comparison("gte"sv, "filters.gte"sv), Comparison("lt"sv, "filters.lt"sv),   Comparison("lte"sv, "filters.lte"sv),
    Comparison("in"sv, "filters.in"sv),   Comparison("nin"sv, "filters.nin"sv), Compound("and"sv, "filters.and"sv),
    Compound("or"sv, "filters.or"sv),
};
constexpr UnionMeta kFiltersUnion = {
    .Discriminated = true,
    .DiscriminatorKey = "Type"sv,
    .Optional = true,
    .TypeDescription =
        R"(JSON value (variants: eq: { "type": string, "key": string, "value": string | number | boolean }, )"
        R"(ne: { "type": string, "key": string, "value": string | number | boolean }, )"
        R"(gt: { "type": string, "key": string, "value": string | number | boolean }, )"
        R"(gte: { "type": string, "key": string, "value": string | number | boolean }, )"
        R"(lt: { "type": string, "key": string, "value": string | number | boolean }, )"
        R"(lte: { "type": string, "key": string, "value": string | number | boolean }, )"
        R"(in: { "type": string, "key": string, "value": string | number | boolean }, )"
        R"(nin: { "type": string, "key": string, "value": string | number | boolean }, )"
        R"(and: { "type": string, "filters": object[] }, )"
        R"(or: { "type": string, "filters": object[] }))"sv,
    .Variants = kFiltersVariants,
    .UsageHelp = R"({ "type": string, "key": string, "value": string | number | boolean } | )"
                 R"({ "type": string, "filters": object[] })"sv};

constexpr FlagMeta kSearchFlags[] = {
    kVectorStoreIDRow,
    {.FlagName = "query"sv, .FieldPath = "Body.Query"sv, .Union = &kQueryUnion},
    {.FlagName = "filters"sv, .Shorthand = "f"sv, .FieldPath = "Body.Filters"sv, .Union = &kFiltersUnion},
    {.FlagName = "max-num-results"sv,
     .Shorthand = "m"sv,
     .FieldPath = "Body.MaxNumResults"sv,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = 50},
    {.FlagName = "ranking-options"sv, .FieldPath = "Body.RankingOptions"sv},
    {.FlagName = "rewrite-query"sv, .FieldPath = "Body.RewriteQuery"sv},
};

// The file and file-batch commands follow these six.
constexpr CommandDesc kCommands[] = {
    {.Name = "create"sv,
     .Short = "Create a vector store"sv,
     .Long = "Creates a new vector store for storing and searching through document embeddings."sv,
     .Example = "  vorn vector-stores create"sv,
     .Operation = &ops::kCreateVectorStore,
     .Flags = kCreateFlags},
    {.Name = "list"sv,
     .Short = "List vector stores"sv,
     .Long = "Retrieves a paginated list of all vector stores for the authenticated user."sv,
     .Example = "  vorn vector-stores list"sv,
     .Operation = &ops::kListVectorStores,
     .Flags = kListFlags},
    {.Name = "get"sv,
     .Short = "Retrieve a vector store"sv,
     .Long = "Retrieves a vector store by its ID."sv,
     .Example = "  vorn vector-stores get --vector-store-id vs_abc123"sv,
     .Operation = &ops::kGetVectorStore,
     .Flags = kVectorStoreIDFlags},
    {.Name = "update"sv,
     .Short = "Modify a vector store"sv,
     .Long = "Updates the properties of an existing vector store."sv,
     .Example = "  vorn vector-stores update --vector-store-id vs_abc123"sv,
     .Operation = &ops::kModifyVectorStore,
     .Flags = kUpdateFlags},
    {.Name = "delete"sv,
     .Short = "Delete a vector store"sv,
     .Long = "Permanently deletes a vector store and its associated embeddings."sv,
     .Example = "  vorn vector-stores delete --vector-store-id vs_abc123"sv,
     .Operation = &ops::kDeleteVectorStore,
     .Flags = kVectorStoreIDFlags},
    {.Name = "search"sv,
     .Short = "Search a vector store"sv,
     .Long = "Performs semantic search within a vector store to find the most relevant document chunks for a query."sv,
     .Example = R"(  vorn vector-stores search --vector-store-id vs_abc123 --query '"What is the return policy?"')"sv,
     .Operation = &ops::kSearchVectorStore,
     .Flags = kSearchFlags},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "vector-stores"sv,
                                    .Aliases = Words<"vs">,
                                    .Short = "Operations for vector-stores"sv,
                                    .Commands = kCommands};

}  // namespace vorn::cli::llm::vectorstores
