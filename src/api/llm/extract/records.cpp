// Descriptor tables of the extraction answers and schema templates. An inline extraction carries its JSON
// Schema as text in a form part; a stored template holds it as a JSON object, kept here as a map of any values.
#include "api/llm/extract/records.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

constexpr std::string_view kPkg = "components"sv;
// Both extraction operations answer with this record. SchemaID and SchemaName are optional, as an
// extraction with an inline schema sends no template id.
constexpr FieldDesc kExtractionResponseMetadataFields[] = {
    {"Model"sv, kText, R"(json:"model")"sv},
    {"Filename"sv, kText, R"(json:"filename")"sv},
    {"FileSize"sv, kDouble, R"(json:"file_size")"sv},
    {"ExtractedAt"sv, kDateTimeType, R"(json:"extracted_at")"sv},
    {"SchemaID"sv, Ptr(kText), R"(json:"schema_id,omitzero")"sv},
    {"SchemaName"sv, Ptr(kText), R"(json:"schema_name,omitzero")"sv},
};
// Name and Schema have no omitzero and match the two members that the create body's JSON Schema
// lists as required. Description and Metadata drop out of the JSON when unset.
constexpr FieldDesc kExtractionSchemaFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
    {"Schema"sv, MapOf(kAny), R"(json:"schema")"sv},
    {"Metadata"sv, MapOf(kAny), R"(json:"metadata,omitzero")"sv},
};
// The four fields of ExtractionSchema plus the id and the two timestamps. Create, get and update
// all build their data record on this one table, so a change here alters three answers at once.
constexpr FieldDesc kStoredSchemaFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
    {"Schema"sv, MapOf(kAny), R"(json:"schema")"sv},
    {"Metadata"sv, MapOf(kAny), R"(json:"metadata,omitzero")"sv},
    {"CreatedAt"sv, kDateTimeType, R"(json:"created_at")"sv},
    {"UpdatedAt"sv, kDateTimeType, R"(json:"updated_at")"sv},
};
constexpr FieldDesc kSchemaDeleteResponseFields[] = {
    {"Success"sv, kBool, R"(json:"success")"sv},
    {"Message"sv, kText, R"(json:"message")"sv},
};
// This record is not declared in records.h, so it has to be defined before the table below that
// refers to it.
VORN_RECORD(ExtractionResponseMetadata);

// Data is of any type because its shape follows the schema the client supplied; it can also be
// missing from the answer.
constexpr FieldDesc kExtractionResponseFields[] = {
    {"Success"sv, kBool, R"(json:"success")"sv},
    {"Data"sv, kAny, R"(json:"data,omitzero")"sv},
    {"Metadata"sv, ExtractionResponseMetadata, R"(json:"metadata")"sv},
};

VORN_RECORD_WITHOUT_JSON(ExtractionResponse);
VORN_RECORD(ExtractionSchema);
// Like its get and update twins, it is missing from records.h and must come before the response
// table that uses it.
constinit const TypeDesc SchemaCreateResponseData =
    utils::Record(kPkg, "SchemaCreateResponseData"sv, kStoredSchemaFields);
constexpr FieldDesc kSchemaCreateResponseFields[] = {
    {"Success"sv, kBool, R"(json:"success")"sv},
    {"Data"sv, SchemaCreateResponseData, R"(json:"data")"sv},
};

VORN_RECORD_WITHOUT_JSON(SchemaCreateResponse);
constinit const TypeDesc SchemaGetResponseData = utils::Record(kPkg, "SchemaGetResponseData"sv, kStoredSchemaFields);
constexpr FieldDesc kSchemaGetResponseFields[] = {
    {"Success"sv, kBool, R"(json:"success")"sv},
    {"Data"sv, SchemaGetResponseData, R"(json:"data")"sv},
};
VORN_RECORD_WITHOUT_JSON(SchemaGetResponse);
constinit const TypeDesc SchemaUpdateResponseData =
    utils::Record(kPkg, "SchemaUpdateResponseData"sv, kStoredSchemaFields);
constexpr FieldDesc kSchemaUpdateResponseFields[] = {
    {"Success"sv, kBool, R"(json:"success")"sv},
    {"Data"sv, SchemaUpdateResponseData, R"(json:"data")"sv},
};
VORN_RECORD_WITHOUT_JSON(SchemaUpdateResponse);
// Its table stands further up and needs no data record: a deletion is answered with a flag and a
// message, not with the template.
VORN_RECORD_WITHOUT_JSON(SchemaDeleteResponse);
}  // namespace vorn::sdk::components
