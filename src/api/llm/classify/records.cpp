// Descriptor tables of text classification. Only the metadata, which holds a date-time, has JSON operations
// of its own; the other records are read and written by the plain walk, with the same JSON.
#include "api/llm/classify/records.h"

namespace vorn::sdk::components {

using namespace std::literals;
using utils::FieldDesc;
using utils::kBool;
using utils::kDateTimeType;
using utils::kDouble;
using utils::kText;
using utils::ListOf;
using utils::Ptr;
using utils::TypeDesc;

namespace {
// Package name given to all four Record calls below.
constexpr std::string_view kPkg = "components"sv;

// Prompt is the one optional field and is left out of the JSON when unset. The other three have no
// omitzero, so their keys stay.
constexpr FieldDesc kClassificationRequestFields[] = {
    {"Model"sv, kText, R"(json:"model")"sv},
    {"Text"sv, kText, R"(json:"text")"sv},
    {"Labels"sv, ListOf(kText), R"(json:"labels")"sv},
    {"Prompt"sv, Ptr(kText), R"(json:"prompt,omitzero")"sv},
};
// Data and Metadata are nested records, so handling a response continues into the next two tables.
constexpr FieldDesc kClassificationResponseFields[] = {
    {"Success"sv, kBool, R"(json:"success")"sv},
    {"Data"sv, ClassificationResponseData, R"(json:"data")"sv},
    {"Metadata"sv, ClassificationResponseMetadata, R"(json:"metadata")"sv},
};
// Confidence and Reasoning are optional, so code that reads a verdict must be ready for a label
// with neither.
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

}  // namespace

// The trailing 0 leaves this record without JSON operations of its own. The plain walk follows the
// field table instead, so a change to the table is enough.
constinit const TypeDesc ClassificationRequest =
    utils::Record(kPkg, "ClassificationRequest"sv, kClassificationRequestFields, 0);
constinit const TypeDesc ClassificationResponse =
    utils::Record(kPkg, "ClassificationResponse"sv, kClassificationResponseFields, 0);
constinit const TypeDesc ClassificationResponseData =
    utils::Record(kPkg, "ClassificationResponseData"sv, kClassificationResponseDataFields, 0);
// No trailing 0 here: ClassifiedAt is a date-time, and the default argument gives this record its
// own JSON operations.
constinit const TypeDesc ClassificationResponseMetadata =
    utils::Record(kPkg, "ClassificationResponseMetadata"sv, kClassificationResponseMetadataFields);

}  // namespace vorn::sdk::components
