// Descriptor tables of image generation. Every enumeration is closed; an absent defaulted field is written
// with its default, while the output format and the end user stay out until set.
#include "api/llm/images/records.h"

namespace vorn::sdk::components {

using namespace std::literals;
using utils::FieldDesc;
using utils::kDouble;
using utils::kInt64;
using utils::kText;
using utils::ListOf;
using utils::Ptr;
using utils::TypeDesc;

namespace {
constexpr std::string_view kPkg = "components"sv;

// Same values in the same order as the quality enum of kCreateImageBodySchema; a value added here
// has to be added to that text too, or --schema describes a different request. The size, style,
// response format and output format lists follow the same rule.
constexpr std::string_view kQualityValues[] = {"low"sv, "medium"sv, "high"sv, "auto"sv, "standard"sv, "hd"sv};
constexpr std::string_view kResponseFormatValues[] = {"url"sv, "b64_json"sv};
constexpr std::string_view kSizeValues[] = {"256x256"sv,   "512x512"sv,   "1024x1024"sv, "1024x1536"sv,
                                            "1536x1024"sv, "1792x1024"sv, "1024x1792"sv, "auto"sv};
constexpr std::string_view kStyleValues[] = {"vivid"sv, "natural"sv};
constexpr std::string_view kOutputFormatValues[] = {"png"sv, "webp"sv, "jpeg"sv};

// Prompt alone is neither a pointer nor defaulted, matching the schema's required list. A request
// with only a prompt goes out with model "auto", n 1, quality "auto", response_format "url", size
// "1024x1024" and style "vivid". The limits on n (1 to 10) and on the prompt (1000 characters)
// stand in the schema text, not in this table.
constexpr FieldDesc kImageGenerationRequestFields[] = {
    {"Model"sv, Ptr(kText), R"(default:"auto" json:"model")"sv},
    {"Prompt"sv, kText, R"(json:"prompt")"sv},
    {"N"sv, Ptr(kInt64), R"(default:"1" json:"n")"sv},
    {"Quality"sv, Ptr(ImageGenerationRequestQuality), R"(default:"auto" json:"quality")"sv},
    {"ResponseFormat"sv, Ptr(ResponseFormatEnum), R"(default:"url" json:"response_format")"sv},
    {"Size"sv, Ptr(ImageGenerationRequestSize), R"(default:"1024x1024" json:"size")"sv},
    {"Style"sv, Ptr(Style), R"(default:"vivid" json:"style")"sv},
    {"OutputFormat"sv, Ptr(ImageGenerationRequestOutputFormat), R"(json:"output_format,omitzero")"sv},
    {"User"sv, Ptr(kText), R"(json:"user,omitzero")"sv},
};
constexpr FieldDesc kImageGenerationResponseFields[] = {
    {"Created"sv, kDouble, R"(json:"created")"sv},
    {"Data"sv, ListOf(ImageGenerationResponseData), R"(json:"data")"sv},
};
// Each member is optional because the requested response_format decides whether an image arrives
// as url or as b64_json. Readers must test for presence before using either.
constexpr FieldDesc kImageGenerationResponseDataFields[] = {
    {"URL"sv, Ptr(kText), R"(json:"url,omitzero")"sv},
    {"B64JSON"sv, Ptr(kText), R"(json:"b64_json,omitzero")"sv},
    {"RevisedPrompt"sv, Ptr(kText), R"(json:"revised_prompt,omitzero")"sv},
};

}  // namespace

// The field tables above refer to these descriptors before their definitions. That works in a
// constant expression only while the address is taken and the contents are not read. constinit
// keeps initialization at compile time, so no start-up order between files matters.
constinit const TypeDesc ImageGenerationRequest =
    utils::Record(kPkg, "ImageGenerationRequest"sv, kImageGenerationRequestFields);
constinit const TypeDesc ImageGenerationRequestQuality =
    utils::TextEnum(kPkg, "ImageGenerationRequestQuality"sv, kQualityValues, false);
constinit const TypeDesc ResponseFormatEnum =
    utils::TextEnum(kPkg, "ResponseFormatEnum"sv, kResponseFormatValues, false);
constinit const TypeDesc ImageGenerationRequestSize =
    utils::TextEnum(kPkg, "ImageGenerationRequestSize"sv, kSizeValues, false);
constinit const TypeDesc Style = utils::TextEnum(kPkg, "Style"sv, kStyleValues, false);
constinit const TypeDesc ImageGenerationRequestOutputFormat =
    utils::TextEnum(kPkg, "ImageGenerationRequestOutputFormat"sv, kOutputFormatValues, false);

constinit const TypeDesc ImageGenerationResponse =
    utils::Record(kPkg, "ImageGenerationResponse"sv, kImageGenerationResponseFields, 0);
constinit const TypeDesc ImageGenerationResponseData =
    utils::Record(kPkg, "ImageGenerationResponseData"sv, kImageGenerationResponseDataFields, 0);

}  // namespace vorn::sdk::components
