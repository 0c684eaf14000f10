// Descriptor table and operation row of image generation: the request record is itself the JSON body, its
// unset defaulted fields written with their defaults.
#include "api/llm/images/operations.h"

#include "api/llm/images/records.h"
#include "api/shared/tables.h"

namespace vorn::sdk::operations {

using namespace std::literals;

constexpr std::string_view kPkg = "operations"sv;

VORN_BODY_RESPONSE(CreateImageResponse, "ImageGenerationResponse", components::ImageGenerationResponse);

constexpr std::string_view kService = "Images"sv;

constinit const OperationDesc kCreateImage{.Method = "Create"sv,
                                           .OperationID = "createImage"sv,
                                           .HTTPMethod = "POST"sv,
                                           .PathTemplate = "/api/v1/llm/images/generations"sv,
                                           .RequestType = &components::ImageGenerationRequest,
                                           .Body = &utils::kJSONWholeRequest,
                                           .ResponseType = &CreateImageResponse,
                                           .Success = utils::JSONAnswer<"ImageGenerationResponse">};

constexpr const OperationDesc* kImagesOperations[] = {&kCreateImage};

constinit const utils::ServiceDesc kImagesService{kService, kImagesOperations};
}  // namespace vorn::sdk::operations
