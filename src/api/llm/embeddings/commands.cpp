// The `llm embeddings` command group as data: the model list, which takes no input, and the embedding
// request built from its flags or a JSON body.
#include <string_view>

#include "api/llm/embeddings/model.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::llm::embeddings {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

// This is 2^53 - 1, the limit up to which a double holds every whole number exactly; 2^53 + 1
// would already round to 2^53. It caps --dimensions, and the body schema states the same maximum.
constexpr double kMaxSafeInteger = 9007199254740991;

// The input is one JSON value: a quoted text or a list of texts.
constexpr flagutil::UnionMeta kInputUnion = {.TypeDescription = "JSON value (one of: string | array of string)"sv};

// Each FieldPath names a field of EmbeddingsRequest directly, with no prefix, because the request
// itself is the JSON body. The encoding-format row states no default; that stands in the field's
// own tag.
constexpr FlagMeta kEmbedFlags[] = {
    {.FlagName = "input"sv,
     .Shorthand = "i"sv,
     .FieldPath = "Input"sv,
     .Required = true,
     .Union = &kInputUnion,
     .Description = kInputUnion.TypeDescription},
    {.FlagName = "model"sv, .Shorthand = "m"sv, .FieldPath = "Model"sv, .Required = true, .MinLength = 1},
    {.FlagName = "dimensions"sv,
     .FieldPath = "Dimensions"sv,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = kMaxSafeInteger},
    {.FlagName = "encoding-format"sv, .Shorthand = "e"sv, .FieldPath = "EncodingFormat"sv},
    {.FlagName = "user"sv, .Shorthand = "u"sv, .FieldPath = "User"sv},
};

// The input is JSON, so the embed example quotes its text twice: the single quotes are for the
// shell, the double quotes inside make it a JSON string. A list would be '["a","b"]'.
constexpr CommandDesc kCommands[] = {
    {.Name = "list-models"sv,
     .Aliases = Words<"lm">,
     .Short = "List available embedding models"sv,
     .Long = "Returns a list of available embedding models with their limits. Use this endpoint to discover which "
             "models are available and their constraints (batch size, input length) before making embedding "
             "requests."sv,
     .Example = "  vorn embeddings list-models"sv,
     .Operation = &ops::kListEmbeddingModels},
    {.Name = "embed"sv,
     .Short = "Create text embeddings"sv,
     .Long = "Generates vector embeddings for single or multiple text inputs. Returns floating-point vectors along "
             "with token usage statistics."sv,
     .Example = R"(  vorn embeddings embed --input '"The quick brown fox jumps over the lazy dog."' --model auto)"sv,
     .Operation = &ops::kEmbed,
     .Flags = kEmbedFlags,
     .Kind = OperationKind::kCompute},
};

}  // namespace

// A const at namespace scope has internal linkage unless it is first declared extern, so without
// this line other translation units could not link to kGroup.
extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {
    .Name = "embeddings"sv, .Short = "Operations for embeddings"sv, .Commands = kCommands};

}  // namespace vorn::cli::llm::embeddings
