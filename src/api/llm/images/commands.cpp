// The `llm images` command group as data: one command that sends the image generation request built from
// its flags or a JSON body. The body's output_format is --output-format-param, --output-format being the
// global rendering flag.
#include <string_view>

#include "api/llm/images/model.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::llm::images {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

constexpr FlagMeta kCreateFlags[] = {
    {.FlagName = "model"sv, .Shorthand = "m"sv, .FieldPath = "Model"sv},
    {.FlagName = "prompt"sv, .Shorthand = "p"sv, .FieldPath = "Prompt"sv, .Required = true, .MinLength = 1},
    {.FlagName = "n"sv,
     .Shorthand = "n"sv,
     .FieldPath = "N"sv,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = 10},
    {.FlagName = "quality"sv, .FieldPath = "Quality"sv},
    {.FlagName = "response-format"sv, .Shorthand = "r"sv, .FieldPath = "ResponseFormat"sv},
    {.FlagName = "size"sv, .FieldPath = "Size"sv},
    {.FlagName = "style"sv, .FieldPath = "Style"sv},
    {.FlagName = "output-format-param"sv, .FieldPath = "OutputFormat"sv},
    {.FlagName = "user"sv, .Shorthand = "u"sv, .FieldPath = "User"sv},
};

constexpr CommandDesc kCommands[] = {
    {.Name = "create"sv,
     .Short = "Generate images from text descriptions"sv,
     .Long = "Creates AI-generated images from text descriptions."sv,
     .Example = "  vorn images create --prompt 'A serene mountain landscape at sunset with a lake reflection'"sv,
     .Operation = &ops::kCreateImage,
     .Flags = kCreateFlags,
     .Kind = OperationKind::kCompute},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "images"sv, .Short = "Operations for images"sv, .Commands = kCommands};

}  // namespace vorn::cli::llm::images
