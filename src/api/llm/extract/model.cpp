// Descriptor tables and operation rows of structured extraction. The two extractions are multipart forms
// whose file part is named after the uploaded file; the four template operations share one path and differ
// by their verb alone.
// Descriptor tables of the extraction answers and schema templates. An inline extraction carries its JSON
// Schema as text in a form part; a stored template holds it as a JSON object, kept here as a map of any values.

#include "api/llm/extract/model.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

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
constexpr FieldDesc kSchemaDeleteResponseFields[] = {
    {"Success"sv, kBool, R"(json:"success")"sv},
    {"Message"sv, kText, R"(json:"message")"sv},
};
VORN_RECORD(ExtractionResponseMetadata);

constexpr FieldDesc kExtractionResponseFields[] = {
    {"Success"sv, kBool, R"(json:"success")"sv},
    {"Data"sv, kAny, R"(json:"data,omitzero")"sv},
    {"Metadata"sv, ExtractionResponseMetadata, R"(json:"metadata")"sv},
};

VORN_RECORD_WITHOUT_JSON(ExtractionResponse);
VORN_RECORD(ExtractionSchema);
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
VORN_RECORD_WITHOUT_JSON(SchemaDeleteResponse);
}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

constexpr FieldDesc kExtractRequestFields[] = {
    {"Model"sv, kText, R"(multipartForm:"name=model")"sv},
    {"Schema"sv, kText, R"(multipartForm:"name=schema")"sv},
    {"Metadata"sv, Ptr(kText), R"(multipartForm:"name=metadata")"sv},
    {"File"sv, ExtractFile, R"(multipartForm:"file,name=file")"sv},
    {"Prompt"sv, Ptr(kText), R"(multipartForm:"name=prompt")"sv},
};
constexpr FieldDesc kFileFields[] = {
    {"FileName"sv, kText, R"(multipartForm:"name=fileName")"sv},
    {"Content"sv, kBytes, R"(multipartForm:"content")"sv},
};
constexpr FieldDesc kExtractWithSchemaRequestFields[] = {
    {"SchemaID"sv, kText, R"(pathParam:"style=simple,explode=false,name=schema_id")"sv},
    {"Body"sv, ExtractWithSchemaRequestBody, R"(request:"mediaType=multipart/form-data")"sv},
};
constexpr FieldDesc kExtractWithSchemaRequestBodyFields[] = {
    {"Model"sv, kText, R"(multipartForm:"name=model")"sv},
    {"File"sv, ExtractWithSchemaFile, R"(multipartForm:"file,name=file")"sv},
    {"Prompt"sv, Ptr(kText), R"(multipartForm:"name=prompt")"sv},
};

constexpr FieldDesc kSchemaIDRequestFields[] = {
    {"SchemaID"sv, kText, R"(pathParam:"style=simple,explode=false,name=schema_id")"sv},
};
constexpr FieldDesc kUpdateExtractSchemaRequestFields[] = {
    {"SchemaID"sv, kText, R"(pathParam:"style=simple,explode=false,name=schema_id")"sv},
    {"Body"sv, UpdateExtractSchemaRequestBody, R"(request:"mediaType=application/json")"sv},
};
constexpr FieldDesc kUpdateExtractSchemaRequestBodyFields[] = {
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
    {"Schema"sv, MapOf(kAny), R"(json:"schema,omitzero")"sv},
    {"Metadata"sv, MapOf(kAny), R"(json:"metadata,omitzero")"sv},
};

VORN_RECORD_WITHOUT_JSON(ExtractRequest);
constinit const TypeDesc ExtractFile = utils::Record(kPkg, "ExtractFile"sv, kFileFields, 0);
VORN_RECORD_WITHOUT_JSON(ExtractWithSchemaRequest);
VORN_RECORD_WITHOUT_JSON(ExtractWithSchemaRequestBody);
constinit const TypeDesc ExtractWithSchemaFile = utils::Record(kPkg, "ExtractWithSchemaFile"sv, kFileFields, 0);

constinit const TypeDesc GetExtractSchemaRequest =
    utils::Record(kPkg, "GetExtractSchemaRequest"sv, kSchemaIDRequestFields, 0);
VORN_RECORD_WITHOUT_JSON(UpdateExtractSchemaRequest);
VORN_RECORD(UpdateExtractSchemaRequestBody);
constinit const TypeDesc DeleteExtractSchemaRequest =
    utils::Record(kPkg, "DeleteExtractSchemaRequest"sv, kSchemaIDRequestFields, 0);

VORN_BODY_RESPONSE(ExtractResponse, "ExtractionResponse", components::ExtractionResponse);
VORN_BODY_RESPONSE(ExtractWithSchemaResponse, "ExtractionResponse", components::ExtractionResponse);
constinit const TypeDesc CreateExtractSchemaResponse =
    utils::BodyResponse<"SchemaCreateResponse", components::SchemaCreateResponse>(kPkg,
                                                                                  "CreateExtractSchemaResponse"sv);
VORN_BODY_RESPONSE(GetExtractSchemaResponse, "SchemaGetResponse", components::SchemaGetResponse);
constinit const TypeDesc UpdateExtractSchemaResponse =
    utils::BodyResponse<"SchemaUpdateResponse", components::SchemaUpdateResponse>(kPkg,
                                                                                  "UpdateExtractSchemaResponse"sv);
constinit const TypeDesc DeleteExtractSchemaResponse =
    utils::BodyResponse<"SchemaDeleteResponse", components::SchemaDeleteResponse>(kPkg,
                                                                                  "DeleteExtractSchemaResponse"sv);

constexpr std::string_view kSchemaPath = "/api/v1/llm/extract/schema/{schema_id}"sv;

constinit const OperationDesc kExtract{.OperationID = "extract"sv,
                                       .HTTPMethod = "POST"sv,
                                       .PathTemplate = "/api/v1/llm/extract"sv,
                                       .RequestType = &ExtractRequest,
                                       .Body = &utils::kMultipartWholeRequest,
                                       .ResponseType = &ExtractResponse,
                                       .Success = utils::JSONAnswer<"ExtractionResponse">};
constinit const OperationDesc kCreateExtractSchema{.OperationID = "createExtractSchema"sv,
                                                   .HTTPMethod = "POST"sv,
                                                   .PathTemplate = "/api/v1/llm/extract/schema"sv,
                                                   .RequestType = &components::ExtractionSchema,
                                                   .Body = &utils::kJSONWholeRequest,
                                                   .ResponseType = &CreateExtractSchemaResponse,
                                                   .Success = utils::JSONAnswer<"SchemaCreateResponse">};
constinit const OperationDesc kGetExtractSchema{.OperationID = "getExtractSchema"sv,
                                                .HTTPMethod = "GET"sv,
                                                .PathTemplate = kSchemaPath,
                                                .RequestType = &GetExtractSchemaRequest,
                                                .ResponseType = &GetExtractSchemaResponse,
                                                .Success = utils::JSONAnswer<"SchemaGetResponse">};
constinit const OperationDesc kUpdateExtractSchema{.OperationID = "updateExtractSchema"sv,
                                                   .HTTPMethod = "PUT"sv,
                                                   .PathTemplate = kSchemaPath,
                                                   .RequestType = &UpdateExtractSchemaRequest,
                                                   .Body = &utils::kJSONBodyField,
                                                   .ResponseType = &UpdateExtractSchemaResponse,
                                                   .Success = utils::JSONAnswer<"SchemaUpdateResponse">};
constinit const OperationDesc kDeleteExtractSchema{.OperationID = "deleteExtractSchema"sv,
                                                   .HTTPMethod = "DELETE"sv,
                                                   .PathTemplate = kSchemaPath,
                                                   .RequestType = &DeleteExtractSchemaRequest,
                                                   .ResponseType = &DeleteExtractSchemaResponse,
                                                   .Success = utils::JSONAnswer<"SchemaDeleteResponse">};
constinit const OperationDesc kExtractWithSchema{.OperationID = "extractWithSchema"sv,
                                                 .HTTPMethod = "POST"sv,
                                                 .PathTemplate = kSchemaPath,
                                                 .RequestType = &ExtractWithSchemaRequest,
                                                 .Body = &utils::kMultipartBodyField,
                                                 .ResponseType = &ExtractWithSchemaResponse,
                                                 .Success = utils::JSONAnswer<"ExtractionResponse">};
}  // namespace vorn::sdk::operations
