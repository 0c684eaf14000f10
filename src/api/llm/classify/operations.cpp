// Descriptor table and operation row of text classification: the request record is itself the JSON body.
#include "api/llm/classify/operations.h"

#include "api/llm/classify/records.h"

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

constexpr FieldDesc kClassifyTextResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ClassificationResponse"sv, Ptr(components::ClassificationResponse), ""sv},
};

}  // namespace

constinit const TypeDesc ClassifyTextResponse =
    utils::Record(kPkg, "ClassifyTextResponse"sv, kClassifyTextResponseFields);

namespace {

constexpr std::string_view kService = "Classify"sv;

constexpr ResponseContent kClassifyContent[] = {{"application/json"sv, ContentKind::JSON, "ClassificationResponse"sv}};
constexpr SuccessStatus kClassifySuccess[] = {{200, kClassifyContent}};

}  // namespace

constinit const OperationDesc kClassifyText{.Service = kService,
                                            .Method = "Classify"sv,
                                            .OperationID = "classifyText"sv,
                                            .HTTPMethod = "POST"sv,
                                            .PathTemplate = "/api/v1/llm/classify"sv,
                                            .RequestType = &components::ClassificationRequest,
                                            .Body = &utils::kJSONWholeRequest,
                                            .Accept = utils::kJSONAccept,
                                            .SupportedOptions = utils::kDefaultOptions,
                                            .SecuritySchemes = utils::kBearerAuth,
                                            .ResponseType = &ClassifyTextResponse,
                                            .Success = kClassifySuccess};

namespace {
constexpr const OperationDesc* kClassifyOperations[] = {&kClassifyText};
}  // namespace

constinit const utils::ServiceDesc kClassifyService{kService, kClassifyOperations};

}  // namespace vorn::sdk::operations
