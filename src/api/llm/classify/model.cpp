// Descriptor table and operation row of text classification: the request record is itself the JSON body.
// Descriptor tables of text classification. Only the metadata, which holds a date-time, has JSON operations
// of its own; the other records are read and written by the plain walk, with the same JSON.

#include "api/llm/classify/model.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

constexpr FieldDesc kClassificationRequestFields[] = {
    {"Model"sv, kText, R"(json:"model")"sv},
    {"Text"sv, kText, R"(json:"text")"sv},
    {"Labels"sv, ListOf(kText), R"(json:"labels")"sv},
    {"Prompt"sv, Ptr(kText), R"(json:"prompt,omitzero")"sv},
};
constexpr FieldDesc kClassificationResponseDataFields[] = {
    {"Label"sv, kText, R"(json:"label")"sv},
    {"Confidence"sv, Ptr(kDouble), R"(json:"confidence,omitzero")"sv},
    {"Reasoning"sv, Ptr(kText), R"(json:"reasoning,omitzero")"sv},
};
constexpr FieldDesc kClassificationResponseMetadataFields[] = {
    {"Model"sv, kText, R"(json:"model")"sv},
    {"Labels"sv, ListOf(kText), R"(json:"labels")"sv},
    {"ClassifiedAt"sv, kDateTimeType, R"(json:"classified_at")"sv},
};

VORN_RECORD_WITHOUT_JSON(ClassificationRequest);
VORN_RECORD_WITHOUT_JSON(ClassificationResponseData);
VORN_RECORD(ClassificationResponseMetadata);
constexpr FieldDesc kClassificationResponseFields[] = {
    {"Success"sv, kBool, R"(json:"success")"sv},
    {"Data"sv, ClassificationResponseData, R"(json:"data")"sv},
    {"Metadata"sv, ClassificationResponseMetadata, R"(json:"metadata")"sv},
};
VORN_RECORD_WITHOUT_JSON(ClassificationResponse);
}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

VORN_BODY_RESPONSE(ClassifyTextResponse, "ClassificationResponse", components::ClassificationResponse);

constinit const OperationDesc kClassifyText{.OperationID = "classifyText"sv,
                                            .HTTPMethod = "POST"sv,
                                            .PathTemplate = "/api/v1/llm/classify"sv,
                                            .RequestType = &components::ClassificationRequest,
                                            .Body = &utils::kJSONWholeRequest,
                                            .ResponseType = &ClassifyTextResponse,
                                            .Success = utils::JSONAnswer<"ClassificationResponse">};
}  // namespace vorn::sdk::operations
