// Descriptor tables and operation rows of structured extraction. The two extractions are multipart forms
// whose file part is named after the uploaded file; the four template operations share one path and differ
// by their verb alone.
#include "api/llm/extract/operations.h"

#include "api/llm/extract/records.h"

namespace vorn::sdk::operations {

using namespace std::literals;
using utils::BodyDesc;
using utils::ContentKind;
using utils::FieldDesc;
using utils::kAny;
using utils::kBytes;
using utils::kText;
using utils::MapOf;
using utils::OperationDesc;
using utils::Ptr;
using utils::ResponseContent;
using utils::SuccessStatus;
using utils::TypeDesc;

namespace {

constexpr std::string_view kPkg = "operations"sv;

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

constexpr FieldDesc kExtractionResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ExtractionResponse"sv, Ptr(components::ExtractionResponse), ""sv},
};
constexpr FieldDesc kCreateExtractSchemaResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"SchemaCreateResponse"sv, Ptr(components::SchemaCreateResponse), ""sv},
};
constexpr FieldDesc kGetExtractSchemaResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"SchemaGetResponse"sv, Ptr(components::SchemaGetResponse), ""sv},
};
constexpr FieldDesc kUpdateExtractSchemaResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"SchemaUpdateResponse"sv, Ptr(components::SchemaUpdateResponse), ""sv},
};
constexpr FieldDesc kDeleteExtractSchemaResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"SchemaDeleteResponse"sv, Ptr(components::SchemaDeleteResponse), ""sv},
};

}  // namespace

constinit const TypeDesc ExtractRequest = utils::Record(kPkg, "ExtractRequest"sv, kExtractRequestFields, 0);
constinit const TypeDesc ExtractFile = utils::Record(kPkg, "ExtractFile"sv, kFileFields, 0);
constinit const TypeDesc ExtractWithSchemaRequest =
    utils::Record(kPkg, "ExtractWithSchemaRequest"sv, kExtractWithSchemaRequestFields, 0);
constinit const TypeDesc ExtractWithSchemaRequestBody =
    utils::Record(kPkg, "ExtractWithSchemaRequestBody"sv, kExtractWithSchemaRequestBodyFields, 0);
constinit const TypeDesc ExtractWithSchemaFile = utils::Record(kPkg, "ExtractWithSchemaFile"sv, kFileFields, 0);

constinit const TypeDesc GetExtractSchemaRequest =
    utils::Record(kPkg, "GetExtractSchemaRequest"sv, kSchemaIDRequestFields, 0);
constinit const TypeDesc UpdateExtractSchemaRequest =
    utils::Record(kPkg, "UpdateExtractSchemaRequest"sv, kUpdateExtractSchemaRequestFields, 0);
constinit const TypeDesc UpdateExtractSchemaRequestBody =
    utils::Record(kPkg, "UpdateExtractSchemaRequestBody"sv, kUpdateExtractSchemaRequestBodyFields);
constinit const TypeDesc DeleteExtractSchemaRequest =
    utils::Record(kPkg, "DeleteExtractSchemaRequest"sv, kSchemaIDRequestFields, 0);

constinit const TypeDesc ExtractResponse = utils::Record(kPkg, "ExtractResponse"sv, kExtractionResponseFields);
constinit const TypeDesc ExtractWithSchemaResponse =
    utils::Record(kPkg, "ExtractWithSchemaResponse"sv, kExtractionResponseFields);
constinit const TypeDesc CreateExtractSchemaResponse =
    utils::Record(kPkg, "CreateExtractSchemaResponse"sv, kCreateExtractSchemaResponseFields);
constinit const TypeDesc GetExtractSchemaResponse =
    utils::Record(kPkg, "GetExtractSchemaResponse"sv, kGetExtractSchemaResponseFields);
constinit const TypeDesc UpdateExtractSchemaResponse =
    utils::Record(kPkg, "UpdateExtractSchemaResponse"sv, kUpdateExtractSchemaResponseFields);
constinit const TypeDesc DeleteExtractSchemaResponse =
    utils::Record(kPkg, "DeleteExtractSchemaResponse"sv, kDeleteExtractSchemaResponseFields);

namespace {

constexpr std::string_view kService = "Extract"sv;
constexpr std::string_view kSchemaPath = "/api/v1/llm/extract/schema/{schema_id}"sv;
constexpr auto& kAccept = utils::kJSONAccept;
constexpr auto& kOptions = utils::kDefaultOptions;
constexpr auto& kSecurity = utils::kBearerAuth;

constexpr ResponseContent kExtractionContent[] = {{"application/json"sv, ContentKind::JSON, "ExtractionResponse"sv}};
constexpr ResponseContent kCreateContent[] = {{"application/json"sv, ContentKind::JSON, "SchemaCreateResponse"sv}};
constexpr ResponseContent kGetContent[] = {{"application/json"sv, ContentKind::JSON, "SchemaGetResponse"sv}};
constexpr ResponseContent kUpdateContent[] = {{"application/json"sv, ContentKind::JSON, "SchemaUpdateResponse"sv}};
constexpr ResponseContent kDeleteContent[] = {{"application/json"sv, ContentKind::JSON, "SchemaDeleteResponse"sv}};
constexpr SuccessStatus kExtractionSuccess[] = {{200, kExtractionContent}};
constexpr SuccessStatus kCreateSuccess[] = {{200, kCreateContent}};
constexpr SuccessStatus kGetSuccess[] = {{200, kGetContent}};
constexpr SuccessStatus kUpdateSuccess[] = {{200, kUpdateContent}};
constexpr SuccessStatus kDeleteSuccess[] = {{200, kDeleteContent}};

}  // namespace

constinit const OperationDesc kExtract{.Service = kService,
                                       .Method = "Extract"sv,
                                       .OperationID = "extract"sv,
                                       .HTTPMethod = "POST"sv,
                                       .PathTemplate = "/api/v1/llm/extract"sv,
                                       .RequestType = &ExtractRequest,
                                       .Body = &utils::kMultipartWholeRequest,
                                       .Accept = kAccept,
                                       .SupportedOptions = kOptions,
                                       .SecuritySchemes = kSecurity,
                                       .ResponseType = &ExtractResponse,
                                       .Success = kExtractionSuccess};
constinit const OperationDesc kCreateExtractSchema{.Service = kService,
                                                   .Method = "CreateSchema"sv,
                                                   .OperationID = "createExtractSchema"sv,
                                                   .HTTPMethod = "POST"sv,
                                                   .PathTemplate = "/api/v1/llm/extract/schema"sv,
                                                   .RequestType = &components::ExtractionSchema,
                                                   .Body = &utils::kJSONWholeRequest,
                                                   .Accept = kAccept,
                                                   .SupportedOptions = kOptions,
                                                   .SecuritySchemes = kSecurity,
                                                   .ResponseType = &CreateExtractSchemaResponse,
                                                   .Success = kCreateSuccess};
constinit const OperationDesc kGetExtractSchema{.Service = kService,
                                                .Method = "GetSchema"sv,
                                                .OperationID = "getExtractSchema"sv,
                                                .HTTPMethod = "GET"sv,
                                                .PathTemplate = kSchemaPath,
                                                .RequestType = &GetExtractSchemaRequest,
                                                .Accept = kAccept,
                                                .SupportedOptions = kOptions,
                                                .SecuritySchemes = kSecurity,
                                                .ResponseType = &GetExtractSchemaResponse,
                                                .Success = kGetSuccess};
constinit const OperationDesc kUpdateExtractSchema{.Service = kService,
                                                   .Method = "UpdateSchema"sv,
                                                   .OperationID = "updateExtractSchema"sv,
                                                   .HTTPMethod = "PUT"sv,
                                                   .PathTemplate = kSchemaPath,
                                                   .RequestType = &UpdateExtractSchemaRequest,
                                                   .Body = &utils::kJSONBodyField,
                                                   .Accept = kAccept,
                                                   .SupportedOptions = kOptions,
                                                   .SecuritySchemes = kSecurity,
                                                   .ResponseType = &UpdateExtractSchemaResponse,
                                                   .Success = kUpdateSuccess};
constinit const OperationDesc kDeleteExtractSchema{.Service = kService,
                                                   .Method = "DeleteSchema"sv,
                                                   .OperationID = "deleteExtractSchema"sv,
                                                   .HTTPMethod = "DELETE"sv,
                                                   .PathTemplate = kSchemaPath,
                                                   .RequestType = &DeleteExtractSchemaRequest,
                                                   .Accept = kAccept,
                                                   .SupportedOptions = kOptions,
                                                   .SecuritySchemes = kSecurity,
                                                   .ResponseType = &DeleteExtractSchemaResponse,
                                                   .Success = kDeleteSuccess};
constinit const OperationDesc kExtractWithSchema{.Service = kService,
                                                 .Method = "ExtractWithSchema"sv,
                                                 .OperationID = "extractWithSchema"sv,
                                                 .HTTPMethod = "POST"sv,
                                                 .PathTemplate = kSchemaPath,
                                                 .RequestType = &ExtractWithSchemaRequest,
                                                 .Body = &utils::kMultipartBodyField,
                                                 .Accept = kAccept,
                                                 .SupportedOptions = kOptions,
                                                 .SecuritySchemes = kSecurity,
                                                 .ResponseType = &ExtractWithSchemaResponse,
                                                 .Success = kExtractionSuccess};

namespace {
constexpr const OperationDesc* kExtractOperations[] = {
    &kExtract,           &kCreateExtractSchema, &kGetExtractSchema, &kUpdateExtractSchema, &kDeleteExtractSchema,
    &kExtractWithSchema,
};
}  // namespace

constinit const utils::ServiceDesc kExtractService{kService, kExtractOperations};

}  // namespace vorn::sdk::operations
