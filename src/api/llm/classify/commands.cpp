// The `llm classify` command group as data: one command that sends the classification request built from
// its flags or a JSON body.
#include <string_view>

#include "api/llm/classify/model.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::llm::classify {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

constexpr FlagMeta kClassifyFlags[] = {
    {.FlagName = "model"sv, .Shorthand = "m"sv, .FieldPath = "Model"sv, .Required = true, .MinLength = 1},
    {.FlagName = "text"sv, .Shorthand = "t"sv, .FieldPath = "Text"sv, .Required = true, .MinLength = 1},
    // Each occurrence is one label as typed: a comma inside a value stays in that label.
    {.FlagName = "labels"sv, .Shorthand = "l"sv, .FieldPath = "Labels"sv, .Required = true},
    {.FlagName = "prompt"sv, .Shorthand = "p"sv, .FieldPath = "Prompt"sv},
};

constexpr CommandDesc kCommands[] = {
    {.Name = "classify"sv,
     .Short = "Classify text into predefined categories"sv,
     .Long = "Classifies text content into one of the provided predefined labels."sv,
     .Example = "  vorn classify classify --model chat-large-v1 --text 'I love this product! It works great and "
                "exceeded my expectations.' --labels positive --labels negative --labels neutral"sv,
     .Operation = &ops::kClassifyText,
     .Flags = kClassifyFlags,
     .Kind = OperationKind::kCompute},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "classify"sv, .Short = "Operations for classify"sv, .Commands = kCommands};

}  // namespace vorn::cli::llm::classify
