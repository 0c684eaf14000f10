// Descriptor table and operation row of image generation: the request record is itself the JSON body, its
// unset defaulted fields written with their defaults.
#include "api/llm/images/operations.h"

#include "api/llm/images/records.h"
#include "api/shared/tables.h"

namespace vorn::sdk::operations {

using namespace std::literals;

namespace {

constexpr std::string_view kPkg = "operations"sv;

}  // namespace

constinit const TypeDesc CreateImageResponse =
    utils::BodyResponse<"ImageGenerationResponse", components::ImageGenerationResponse>(kPkg, "CreateImageResponse"sv);

namespace {

constexpr std::string_view kService = "Images"sv;

}  // namespace

constinit const OperationDesc kCreateImage{.Method = "Create"sv,
                                           .OperationID = "createImage"sv,
                                           .HTTPMethod = "POST"sv,
                                           .PathTemplate = "/api/v1/llm/images/generations"sv,
                                           .RequestType = &components::ImageGenerationRequest,
                                           .Body = &utils::kJSONWholeRequest,
                                           .ResponseType = &CreateImageResponse,
                                           .Success = utils::JSONAnswer<"ImageGenerationResponse">};

namespace {
constexpr const OperationDesc* kImagesOperations[] = {&kCreateImage};
}  // namespace

constinit const utils::ServiceDesc kImagesService{kService, kImagesOperations};

}  // namespace vorn::sdk::operations
