// Descriptor tables and operation rows of structured extraction. The two extractions are multipart forms
// whose file part is named after the uploaded file; the four template operations share one path and differ
// by their verb alone.
#include "api/llm/extract/operations.h"

#include "api/llm/extract/records.h"
#include "api/shared/tables.h"

namespace vorn::sdk::operations {

using namespace std::literals;

// The package half of a descriptor's name: the Record and BodyResponse calls written out below
// pass it just ahead of the type's own name. It is constexpr at namespace scope and therefore
// local to this file, so the constant of the same name in records.cpp, with another value, does
// not clash with it.
constexpr std::string_view kPkg = "operations"sv;

// The form of an extraction that brings its schema along. There is no path parameter here, so each
// field is a form part. Metadata and Prompt are pointers and can be absent; Model, Schema and File
// are plain values. ExtractFile is defined only further down: a constexpr table may refer to it by
// address before that, but could not read its contents.
constexpr FieldDesc kExtractRequestFields[] = {
    {"Model"sv, kText, R"(multipartForm:"name=model")"sv},
    {"Schema"sv, kText, R"(multipartForm:"name=schema")"sv},
    {"Metadata"sv, Ptr(kText), R"(multipartForm:"name=metadata")"sv},
    {"File"sv, ExtractFile, R"(multipartForm:"file,name=file")"sv},
    {"Prompt"sv, Ptr(kText), R"(multipartForm:"name=prompt")"sv},
};
// Shared by ExtractFile and ExtractWithSchemaFile, which differ in name only, so a field added
// here shows up in both uploads.
constexpr FieldDesc kFileFields[] = {
    {"FileName"sv, kText, R"(multipartForm:"name=fileName")"sv},
    {"Content"sv, kBytes, R"(multipartForm:"content")"sv},
};
// SchemaID goes into the path and Body becomes the form. The split keeps the id out of the
// multipart parts, which is why this operation has a separate body record while ExtractRequest
// does not.
constexpr FieldDesc kExtractWithSchemaRequestFields[] = {
    {"SchemaID"sv, kText, R"(pathParam:"style=simple,explode=false,name=schema_id")"sv},
    {"Body"sv, ExtractWithSchemaRequestBody, R"(request:"mediaType=multipart/form-data")"sv},
};
// The parts of ExtractRequest without Schema and Metadata: the schema is the stored template that
// the path names. Model, File and Prompt keep the same part names in both forms.
constexpr FieldDesc kExtractWithSchemaRequestBodyFields[] = {
    {"Model"sv, kText, R"(multipartForm:"name=model")"sv},
    {"File"sv, ExtractWithSchemaFile, R"(multipartForm:"file,name=file")"sv},
    {"Prompt"sv, Ptr(kText), R"(multipartForm:"name=prompt")"sv},
};

// Serves both the get and the delete request, which carry nothing but the id.
constexpr FieldDesc kSchemaIDRequestFields[] = {
    {"SchemaID"sv, kText, R"(pathParam:"style=simple,explode=false,name=schema_id")"sv},
};
// Same split as in ExtractWithSchemaRequest, but the body travels as JSON instead of a form.
constexpr FieldDesc kUpdateExtractSchemaRequestFields[] = {
    {"SchemaID"sv, kText, R"(pathParam:"style=simple,explode=false,name=schema_id")"sv},
    {"Body"sv, UpdateExtractSchemaRequestBody, R"(request:"mediaType=application/json")"sv},
};
// Each field is optional and tagged omitzero, so an unset one stays out of the JSON. Setting only
// Name to "Invoices" sends {"name":"Invoices"} and says nothing about the other three. In the
// create body, by contrast, name and schema have no omitzero.
constexpr FieldDesc kUpdateExtractSchemaRequestBodyFields[] = {
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
    {"Schema"sv, MapOf(kAny), R"(json:"schema,omitzero")"sv},
    {"Metadata"sv, MapOf(kAny), R"(json:"metadata,omitzero")"sv},
};

// The macro receives the type name alone, so the field table has to follow the pattern
// k<Name>Fields, here kExtractRequestFields. Records whose table is named otherwise, such as the
// two file records on kFileFields, are written out with utils::Record.
VORN_RECORD_WITHOUT_JSON(ExtractRequest);
constinit const TypeDesc ExtractFile = utils::Record(kPkg, "ExtractFile"sv, kFileFields, 0);
VORN_RECORD_WITHOUT_JSON(ExtractWithSchemaRequest);
VORN_RECORD_WITHOUT_JSON(ExtractWithSchemaRequestBody);
constinit const TypeDesc ExtractWithSchemaFile = utils::Record(kPkg, "ExtractWithSchemaFile"sv, kFileFields, 0);

// Written out because its table, kSchemaIDRequestFields, is shared with DeleteExtractSchemaRequest
// and so is not named after either type.
constinit const TypeDesc GetExtractSchemaRequest =
    utils::Record(kPkg, "GetExtractSchemaRequest"sv, kSchemaIDRequestFields, 0);
VORN_RECORD_WITHOUT_JSON(UpdateExtractSchemaRequest);
VORN_RECORD(UpdateExtractSchemaRequestBody);
constinit const TypeDesc DeleteExtractSchemaRequest =
    utils::Record(kPkg, "DeleteExtractSchemaRequest"sv, kSchemaIDRequestFields, 0);

// The string names the response's body field, and the Success entry of the matching operation row
// repeats it. The two must stay equal: "ExtractionResponse" here and in
// JSONAnswer<"ExtractionResponse"> of kExtract. Both extractions have a response type of their own
// around the same components record.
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

constexpr std::string_view kService = "Extract"sv;
// Get, update, delete and the extraction with a stored template use this path with GET, PUT,
// DELETE and POST; create posts to the path without the id. The placeholder must match
// name=schema_id in the pathParam tags. A SchemaID of "abc" gives /api/v1/llm/extract/schema/abc.
constexpr std::string_view kSchemaPath = "/api/v1/llm/extract/schema/{schema_id}"sv;

// The whole request is the form, since ExtractRequest has no field that belongs elsewhere. The row
// holds addresses of descriptors, which are constants, so constinit can guarantee that it is ready
// before any dynamic initialization runs.
constinit const OperationDesc kExtract{.Method = "Extract"sv,
                                       .OperationID = "extract"sv,
                                       .HTTPMethod = "POST"sv,
                                       .PathTemplate = "/api/v1/llm/extract"sv,
                                       .RequestType = &ExtractRequest,
                                       .Body = &utils::kMultipartWholeRequest,
                                       .ResponseType = &ExtractResponse,
                                       .Success = utils::JSONAnswer<"ExtractionResponse">};
// The request type is the components record itself, with no wrapper in between, so the whole
// request is the JSON body. Adding a path or query parameter would call for a wrapper with a Body
// field, as update has.
constinit const OperationDesc kCreateExtractSchema{.Method = "CreateSchema"sv,
                                                   .OperationID = "createExtractSchema"sv,
                                                   .HTTPMethod = "POST"sv,
                                                   .PathTemplate = "/api/v1/llm/extract/schema"sv,
                                                   .RequestType = &components::ExtractionSchema,
                                                   .Body = &utils::kJSONWholeRequest,
                                                   .ResponseType = &CreateExtractSchemaResponse,
                                                   .Success = utils::JSONAnswer<"SchemaCreateResponse">};
// No Body entry: the only field of the request goes into the path.
constinit const OperationDesc kGetExtractSchema{.Method = "GetSchema"sv,
                                                .OperationID = "getExtractSchema"sv,
                                                .HTTPMethod = "GET"sv,
                                                .PathTemplate = kSchemaPath,
                                                .RequestType = &GetExtractSchemaRequest,
                                                .ResponseType = &GetExtractSchemaResponse,
                                                .Success = utils::JSONAnswer<"SchemaGetResponse">};
// Only the Body field is sent as JSON; kJSONWholeRequest would be the wrong choice here, because
// the request also holds the path's SchemaID.
constinit const OperationDesc kUpdateExtractSchema{.Method = "UpdateSchema"sv,
                                                   .OperationID = "updateExtractSchema"sv,
                                                   .HTTPMethod = "PUT"sv,
                                                   .PathTemplate = kSchemaPath,
                                                   .RequestType = &UpdateExtractSchemaRequest,
                                                   .Body = &utils::kJSONBodyField,
                                                   .ResponseType = &UpdateExtractSchemaResponse,
                                                   .Success = utils::JSONAnswer<"SchemaUpdateResponse">};
constinit const OperationDesc kDeleteExtractSchema{.Method = "DeleteSchema"sv,
                                                   .OperationID = "deleteExtractSchema"sv,
                                                   .HTTPMethod = "DELETE"sv,
                                                   .PathTemplate = kSchemaPath,
                                                   .RequestType = &DeleteExtractSchemaRequest,
                                                   .ResponseType = &DeleteExtractSchemaResponse,
                                                   .Success = utils::JSONAnswer<"SchemaDeleteResponse">};
// Takes the Body field as the form, for the same reason as update. It shares its path with the
// template operations, so the POST verb is what sets it apart from them.
constinit const OperationDesc kExtractWithSchema{.Method = "ExtractWithSchema"sv,
                                                 .OperationID = "extractWithSchema"sv,
                                                 .HTTPMethod = "POST"sv,
                                                 .PathTemplate = kSchemaPath,
                                                 .RequestType = &ExtractWithSchemaRequest,
                                                 .Body = &utils::kMultipartBodyField,
                                                 .ResponseType = &ExtractWithSchemaResponse,
                                                 .Success = utils::JSONAnswer<"ExtractionResponse">};

// An operation row defined above belongs to the service only once its address is listed here.
constexpr const OperationDesc* kExtractOperations[] = {
    &kExtract,           &kCreateExtractSchema, &kGetExtractSchema, &kUpdateExtractSchema, &kDeleteExtractSchema,
    &kExtractWithSchema,
};

constinit const utils::ServiceDesc kExtractService{kService, kExtractOperations};
}  // namespace vorn::sdk::operations
