// The `llm images` command group as data: one command that sends the image generation request built from
// its flags or a JSON body. The body's output_format is --output-format-param, --output-format being the
// global rendering flag.
#include "api/llm/images/operations.h"

#include <string_view>

#include "cli/rows.h"
#include "flagutil/meta.h"

namespace vorn::cli::llm::images {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

constexpr std::string_view kQualityValues[] = {"low"sv, "medium"sv, "high"sv, "auto"sv, "standard"sv, "hd"sv};
constexpr std::string_view kResponseFormatValues[] = {"url"sv, "b64_json"sv};
constexpr std::string_view kSizeValues[] = {"256x256"sv,   "512x512"sv,   "1024x1024"sv, "1024x1536"sv,
                                            "1536x1024"sv, "1792x1024"sv, "1024x1792"sv, "auto"sv};
constexpr std::string_view kStyleValues[] = {"vivid"sv, "natural"sv};
constexpr std::string_view kOutputFormatValues[] = {"png"sv, "webp"sv, "jpeg"sv};

constexpr FlagMeta kCreateFlags[] = {
    {.FlagName = "model"sv,
     .Shorthand = "m"sv,
     .FieldPath = "Model"sv,
     .Kind = flagutil::FlagKindString,
     .Optional = true,
     .HasDefault = true,
     .Description = "The model to use for image generation. Defaults to 'auto'."sv,
     .DefaultStr = "auto"sv},
    {.FlagName = "prompt"sv,
     .Shorthand = "p"sv,
     .FieldPath = "Prompt"sv,
     .Kind = flagutil::FlagKindString,
     .Required = true,
     .MinLength = 1,
     .Description = "A text description of the desired image(s). The maximum length is 1000 characters. [required]"sv},
    BoundedIntFlag("n"sv, "n"sv, "N"sv, 1, 1, 10,
                   "The number of images to generate. Must be between 1 and 10. Defaults to 1."sv),
    EnumFlag("quality"sv, ""sv, "Quality"sv, kQualityValues, "auto"sv,
             "The quality tier of the generated image. Higher tiers may incur higher latency or cost. 'auto' lets "
             "the gateway pick a sensible value per model. 'standard' and 'hd' are accepted as legacy aliases. "
             "(options: low, medium, high, auto, standard, hd)"sv),
    EnumFlag("response-format"sv, "r"sv, "ResponseFormat"sv, kResponseFormatValues, "url"sv,
             "The format in which the generated images are returned. 'url' returns a URL to the image, 'b64_json' "
             "returns the image as a base64-encoded JSON string. Defaults to 'url'. (options: url, b64_json)"sv),
    EnumFlag("size"sv, ""sv, "Size"sv, kSizeValues, "1024x1024"sv,
             "The size of the generated image. 'auto' defers to the model's default. (options: 256x256, 512x512, "
             "1024x1024, 1024x1536, 1536x1024, 1792x1024, 1024x1792, auto)"sv),
    EnumFlag("style"sv, ""sv, "Style"sv, kStyleValues, "vivid"sv,
             "The style of the generated image. 'vivid' leans toward hyper-real and dramatic. 'natural' produces "
             "more naturalistic results. Conditionally supported. (options: vivid, natural)"sv),
    EnumFlag("output-format-param"sv, ""sv, "OutputFormat"sv, kOutputFormatValues, ""sv,
             "Output file format. Conditionally supported. (options: png, webp, jpeg)"sv),
    TextFlag("user"sv, "u"sv, "User"sv, kFlagOptional,
             "A unique identifier representing your end-user, which can help monitor and detect abuse."sv),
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
constinit const GroupDesc kGroup = {
    .Name = "images"sv, .Short = "Operations for images"sv, .Long = "Operations for images"sv, .Commands = kCommands};

}  // namespace vorn::cli::llm::images
