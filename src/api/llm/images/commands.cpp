// The `llm images` command group as data: one command that sends the image generation request built from
// its flags or a JSON body. The body's output_format is --output-format-param, --output-format being the
// global rendering flag.
#include <string_view>

#include "api/llm/images/operations.h"
#include "cli/rows.h"
#include "flagutil/meta.h"

namespace vorn::cli::llm::images {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

constexpr FlagMeta kCreateFlags[] = {
    {.FlagName = "model"sv,
     .Shorthand = "m"sv,
     .FieldPath = "Model"sv,
     .Description = "The model to use for image generation. Defaults to 'auto'."sv},
    {.FlagName = "prompt"sv,
     .Shorthand = "p"sv,
     .FieldPath = "Prompt"sv,
     .Required = true,
     .MinLength = 1,
     .Description = "A text description of the desired image(s). The maximum length is 1000 characters."sv},
    {.FlagName = "n"sv,
     .Shorthand = "n"sv,
     .FieldPath = "N"sv,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = 10,
     .Description = "The number of images to generate. Must be between 1 and 10. Defaults to 1."sv},
    {.FlagName = "quality"sv,
     .FieldPath = "Quality"sv,
     .Description =
         "The quality tier of the generated image. Higher tiers may incur higher latency or cost. 'auto' lets the gateway pick a sensible value per model. 'standard' and 'hd' are accepted as legacy aliases."sv},
    {.FlagName = "response-format"sv,
     .Shorthand = "r"sv,
     .FieldPath = "ResponseFormat"sv,
     .Description =
         "The format in which the generated images are returned. 'url' returns a URL to the image, 'b64_json' returns the image as a base64-encoded JSON string. Defaults to 'url'."sv},
    {.FlagName = "size"sv,
     .FieldPath = "Size"sv,
     .Description = "The size of the generated image. 'auto' defers to the model's default."sv},
    {.FlagName = "style"sv,
     .FieldPath = "Style"sv,
     .Description =
         "The style of the generated image. 'vivid' leans toward hyper-real and dramatic. 'natural' produces more naturalistic results. Conditionally supported."sv},
    {.FlagName = "output-format-param"sv,
     .FieldPath = "OutputFormat"sv,
     .Description = "Output file format. Conditionally supported."sv},
    {.FlagName = "user"sv,
     .Shorthand = "u"sv,
     .FieldPath = "User"sv,
     .Description = "A unique identifier representing your end-user, which can help monitor and detect abuse."sv},
};

constexpr CommandDesc kCommands[] = {
    {.Name = "create"sv,
     .Short = "Generate images from text descriptions"sv,
     .Long = "Creates AI-generated images from text descriptions."sv,
     .Example = "  vorn images create --prompt 'A serene mountain landscape at sunset with a lake reflection'"sv,
     .Operation = &ops::kCreateImage,
     .Flags = kCreateFlags},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "images"sv, .Short = "Operations for images"sv, .Commands = kCommands};

}  // namespace vorn::cli::llm::images
