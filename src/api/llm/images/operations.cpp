// Descriptor table and operation row of image generation: the request record is itself the JSON body, its
// unset defaulted fields written with their defaults.
#include "api/llm/images/operations.h"

#include "api/llm/images/records.h"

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

constexpr FieldDesc kCreateImageResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ImageGenerationResponse"sv, Ptr(components::ImageGenerationResponse), ""sv},
};

}  // namespace

constinit const TypeDesc CreateImageResponse = utils::Record(kPkg, "CreateImageResponse"sv, kCreateImageResponseFields);

namespace {

constexpr std::string_view kService = "Images"sv;

constexpr ResponseContent kCreateContent[] = {{"application/json"sv, ContentKind::JSON, "ImageGenerationResponse"sv}};
constexpr SuccessStatus kCreateSuccess[] = {{200, kCreateContent}};

}  // namespace

constinit const OperationDesc kCreateImage{.Service = kService,
                                           .Method = "Create"sv,
                                           .OperationID = "createImage"sv,
                                           .HTTPMethod = "POST"sv,
                                           .PathTemplate = "/api/v1/llm/images/generations"sv,
                                           .RequestType = &components::ImageGenerationRequest,
                                           .Body = &utils::kJSONWholeRequest,
                                           .Accept = utils::kJSONAccept,
                                           .SupportedOptions = utils::kDefaultOptions,
                                           .SecuritySchemes = utils::kBearerAuth,
                                           .ResponseType = &CreateImageResponse,
                                           .Success = kCreateSuccess};

namespace {
constexpr const OperationDesc* kImagesOperations[] = {&kCreateImage};
}  // namespace

constinit const utils::ServiceDesc kImagesService{kService, kImagesOperations};

}  // namespace vorn::sdk::operations
