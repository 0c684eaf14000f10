// Descriptor table and operation row of text classification: the request record is itself the JSON body.
#include "api/llm/classify/operations.h"

#include "api/llm/classify/records.h"
#include "api/shared/tables.h"

namespace vorn::sdk::operations {

using namespace std::literals;

constexpr std::string_view kPkg = "operations"sv;

// The quoted name is the response field that holds the decoded body. The Success entry of
// kClassifyText repeats it, so the two must change together.
VORN_BODY_RESPONSE(ClassifyTextResponse, "ClassificationResponse", components::ClassificationResponse);

constexpr std::string_view kService = "Classify"sv;

// Passing the whole request record as the body works because the path has no placeholder that one
// of its fields would have to fill.
constinit const OperationDesc kClassifyText{.Method = "Classify"sv,
                                            .OperationID = "classifyText"sv,
                                            .HTTPMethod = "POST"sv,
                                            .PathTemplate = "/api/v1/llm/classify"sv,
                                            .RequestType = &components::ClassificationRequest,
                                            .Body = &utils::kJSONWholeRequest,
                                            .ResponseType = &ClassifyTextResponse,
                                            .Success = utils::JSONAnswer<"ClassificationResponse">};

// Holds the operation's address, so the service and code that uses kClassifyText directly share
// one descriptor.
constexpr const OperationDesc* kClassifyOperations[] = {&kClassifyText};

// Constant initialisation means the service is complete before any dynamic initialiser runs.
constinit const utils::ServiceDesc kClassifyService{kService, kClassifyOperations};
}  // namespace vorn::sdk::operations
