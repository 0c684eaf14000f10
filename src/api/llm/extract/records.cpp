// Descriptor tables of the extraction answers and schema templates. An inline extraction carries its JSON
// Schema as text in a form part; a stored template holds it as a JSON object, kept here as a map of any values.
#include "api/llm/extract/records.h"

namespace vorn::sdk::components {

using namespace std::literals;
using utils::FieldDesc;
using utils::kAny;
using utils::kBool;
using utils::kDateTimeType;
using utils::kDouble;
using utils::kText;
using utils::MapOf;
using utils::Ptr;
using utils::TypeDesc;

namespace {
constexpr std::string_view kPkg = "components"sv;

constexpr FieldDesc kExtractionResponseFields[] = {
    {"Success"sv, kBool, R"(json:"success")"sv},
    {"Data"sv, kAny, R"(json:"data,omitzero")"sv},
    {"Metadata"sv, ExtractionResponseMetadata, R"(json:"metadata")"sv},
};
constexpr FieldDesc kExtractionResponseMetadataFields[] = {
    {"Model"sv, kText, R"(json:"model")"sv},
    {"Filename"sv, kText, R"(json:"filename")"sv},
    {"FileSize"sv, kDouble, R"(json:"file_size")"sv},
    {"ExtractedAt"sv, kDateTimeType, R"(json:"extracted_at")"sv},
    {"SchemaID"sv, Ptr(kText), R"(json:"schema_id,omitzero")"sv},
    {"SchemaName"sv, Ptr(kText), R"(json:"schema_name,omitzero")"sv},
};
constexpr FieldDesc kExtractionSchemaFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
    {"Schema"sv, MapOf(kAny), R"(json:"schema")"sv},
    {"Metadata"sv, MapOf(kAny), R"(json:"metadata,omitzero")"sv},
};
constexpr FieldDesc kStoredSchemaFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
    {"Schema"sv, MapOf(kAny), R"(json:"schema")"sv},
    {"Metadata"sv, MapOf(kAny), R"(json:"metadata,omitzero")"sv},
    {"CreatedAt"sv, kDateTimeType, R"(json:"created_at")"sv},
    {"UpdatedAt"sv, kDateTimeType, R"(json:"updated_at")"sv},
};
constexpr FieldDesc kSchemaCreateResponseFields[] = {
    {"Success"sv, kBool, R"(json:"success")"sv},
    {"Data"sv, SchemaCreateResponseData, R"(json:"data")"sv},
};
constexpr FieldDesc kSchemaGetResponseFields[] = {
    {"Success"sv, kBool, R"(json:"success")"sv},
    {"Data"sv, SchemaGetResponseData, R"(json:"data")"sv},
};
constexpr FieldDesc kSchemaUpdateResponseFields[] = {
    {"Success"sv, kBool, R"(json:"success")"sv},
    {"Data"sv, SchemaUpdateResponseData, R"(json:"data")"sv},
};
constexpr FieldDesc kSchemaDeleteResponseFields[] = {
    {"Success"sv, kBool, R"(json:"success")"sv},
    {"Message"sv, kText, R"(json:"message")"sv},
};

}  // namespace

constinit const TypeDesc ExtractionResponse = utils::Record(kPkg, "ExtractionResponse"sv, kExtractionResponseFields, 0);
constinit const TypeDesc ExtractionResponseMetadata =
    utils::Record(kPkg, "ExtractionResponseMetadata"sv, kExtractionResponseMetadataFields);
constinit const TypeDesc ExtractionSchema = utils::Record(kPkg, "ExtractionSchema"sv, kExtractionSchemaFields);

constinit const TypeDesc SchemaCreateResponse =
    utils::Record(kPkg, "SchemaCreateResponse"sv, kSchemaCreateResponseFields, 0);
constinit const TypeDesc SchemaCreateResponseData =
    utils::Record(kPkg, "SchemaCreateResponseData"sv, kStoredSchemaFields);
constinit const TypeDesc SchemaGetResponse = utils::Record(kPkg, "SchemaGetResponse"sv, kSchemaGetResponseFields, 0);
constinit const TypeDesc SchemaGetResponseData = utils::Record(kPkg, "SchemaGetResponseData"sv, kStoredSchemaFields);
constinit const TypeDesc SchemaUpdateResponse =
    utils::Record(kPkg, "SchemaUpdateResponse"sv, kSchemaUpdateResponseFields, 0);
constinit const TypeDesc SchemaUpdateResponseData =
    utils::Record(kPkg, "SchemaUpdateResponseData"sv, kStoredSchemaFields);
constinit const TypeDesc SchemaDeleteResponse =
    utils::Record(kPkg, "SchemaDeleteResponse"sv, kSchemaDeleteResponseFields, 0);

}  // namespace vorn::sdk::components
