// Descriptor table and operation row of image generation: the request record is itself the JSON body, its
// unset defaulted fields written with their defaults.
// Descriptor tables of image generation. Every enumeration is closed; an absent defaulted field is written
// with its default, while the output format and the end user stay out until set.

#include "api/llm/images/model.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

constexpr FieldDesc kImageGenerationResponseDataFields[] = {
    {"URL"sv, Ptr(kText), R"(json:"url,omitzero")"sv},
    {"B64JSON"sv, Ptr(kText), R"(json:"b64_json,omitzero")"sv},
    {"RevisedPrompt"sv, Ptr(kText), R"(json:"revised_prompt,omitzero")"sv},
};
VORN_CLOSED_ENUM(ImageGenerationRequestQuality, "low"sv, "medium"sv, "high"sv, "auto"sv, "standard"sv, "hd"sv);
VORN_CLOSED_ENUM(ResponseFormatEnum, "url"sv, "b64_json"sv);
VORN_CLOSED_ENUM(ImageGenerationRequestSize, "256x256"sv, "512x512"sv, "1024x1024"sv, "1024x1536"sv, "1536x1024"sv,
                 "1792x1024"sv, "1024x1792"sv, "auto"sv);
VORN_CLOSED_ENUM(Style, "vivid"sv, "natural"sv);
VORN_CLOSED_ENUM(ImageGenerationRequestOutputFormat, "png"sv, "webp"sv, "jpeg"sv);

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

VORN_RECORD(ImageGenerationRequest);
VORN_RECORD_WITHOUT_JSON(ImageGenerationResponseData);
constexpr FieldDesc kImageGenerationResponseFields[] = {
    {"Created"sv, kDouble, R"(json:"created")"sv},
    {"Data"sv, ListOf(ImageGenerationResponseData), R"(json:"data")"sv},
};

VORN_RECORD_WITHOUT_JSON(ImageGenerationResponse);
}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

VORN_BODY_RESPONSE(CreateImageResponse, "ImageGenerationResponse", components::ImageGenerationResponse);

constinit const OperationDesc kCreateImage{.OperationID = "createImage"sv,
                                           .HTTPMethod = "POST"sv,
                                           .PathTemplate = "/api/v1/llm/images/generations"sv,
                                           .RequestType = &components::ImageGenerationRequest,
                                           .Body = &utils::kJSONWholeRequest,
                                           .ResponseType = &CreateImageResponse,
                                           .Success = utils::JSONAnswer<"ImageGenerationResponse">};
}  // namespace vorn::sdk::operations
