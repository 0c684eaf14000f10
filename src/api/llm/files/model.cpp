// Descriptor tables and operation rows of the file-store operations. The upload is a multipart form built
// from the request record; the content download hands the answer's body over unread, in the stream field of
// the media type it came with.
// Descriptor tables of the file store's records. The "object" members hold no value of their own: they are
// always written with their constant and checked against it when read.

#include "api/llm/files/model.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

constexpr FieldDesc kFileListFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(File), R"(json:"data")"sv},
    {"FirstID"sv, Ptr(kText), R"(json:"first_id,omitzero")"sv},
    {"LastID"sv, Ptr(kText), R"(json:"last_id,omitzero")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
};
// The answer to a deletion is this small record and not the deleted file. Deleted is a plain bool,
// so a false one is still written. The constant here is "file", the same as in File, so "object"
// does not tell the two records apart.
constexpr FieldDesc kFileDeletionStatusFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"file" json:"object")"sv},
    {"Deleted"sv, kBool, R"(json:"deleted")"sv},
};

// This list is separate from kPurposeValues in the operations namespace, which the requests use. A
// new purpose has to be added to both: here for files that are read, there for values that may be
// sent.
VORN_OPEN_ENUM(Purpose, "assistants"sv, "batch"sv, "fine-tune"sv, "vision"sv, "user_data"sv, "evals"sv);
// Defined ahead of kFileFields, which refers to it; model.h declares Purpose but not this enum.
VORN_OPEN_ENUM(FileStatus, "uploaded"sv, "processed"sv, "error"sv);

// Three degrees of presence meet here. Plain members such as Bytes are always written, pointer
// members such as Status are either set or left out, and the nullable ExpiresAt also keeps an
// explicit null apart from a missing key. Here "object" is a pointer, while the list and deletion
// records hold it as plain text. Bytes is 64 bits wide, so a size of 5000000000, which does not
// fit 32 bits, is kept whole.
constexpr FieldDesc kFileFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, Ptr(kText), R"(const:"file" json:"object")"sv},
    {"Bytes"sv, kInt64, R"(json:"bytes")"sv},
    {"CreatedAt"sv, kInt64, R"(json:"created_at")"sv},
    {"ExpiresAt"sv, NullableOf(kInt64), R"(json:"expires_at,omitzero")"sv},
    {"Filename"sv, kText, R"(json:"filename")"sv},
    {"Purpose"sv, Purpose, R"(json:"purpose")"sv},
    {"Status"sv, Ptr(FileStatus), R"(json:"status,omitzero")"sv},
    {"StatusDetails"sv, Ptr(kText), R"(json:"status_details,omitzero")"sv},
};

// The record finds its table by name: File goes with kFileFields, which nothing else in this file
// mentions. Renaming one without the other breaks the pair.
VORN_RECORD(File);
VORN_RECORD(FileList);
VORN_RECORD(FileDeletionStatus);
}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

// One list for both request enums, so that listing and uploading accept the same purposes. Both
// are closed, unlike the Purpose enum of the records that come back.
constexpr std::string_view kPurposeValues[] = {"assistants"sv, "batch"sv,     "fine-tune"sv,
                                               "vision"sv,     "user_data"sv, "evals"sv};

// The two halves of the uploaded file. The tag "content" marks the member that holds the bytes,
// and "name=fileName" the one that holds the file's name. Both are plain members, so there is no
// unset state to tell a missing name from an empty one.
constexpr FieldDesc kUploadFileFileFields[] = {
    {"FileName"sv, kText, R"(multipartForm:"name=fileName")"sv},
    {"Content"sv, kBytes, R"(multipartForm:"content")"sv},
};
// The form has two parts. The "file" mark in the first tag makes the nested UploadFileFile a file
// part with the field name "file"; the second is the value under "purpose". The form names come
// from the tags, so a member can be renamed here without changing what is sent.
constexpr FieldDesc kUploadFileRequestFields[] = {
    {"File"sv, UploadFileFile, R"(multipartForm:"file,name=file")"sv},
    {"Purpose"sv, UploadFilePurpose, R"(multipartForm:"name=purpose")"sv},
};
// The four filters are pointers, so that an unset one can be told from an empty text or a zero.
// Limit and Order carry a default in their tags: with neither given, the request stands for
// limit=10000 and order=desc. After and Purpose have no default.
constexpr FieldDesc kListFilesRequestFields[] = {
    {"After"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=after")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"10000" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(ListFilesOrder), R"(default:"desc" queryParam:"style=form,explode=true,name=order")"sv},
    {"Purpose"sv, Ptr(ListFilesPurpose), R"(queryParam:"style=form,explode=true,name=purpose")"sv},
};
// Shared by the get, delete and content requests, which need nothing but the id. The tag's name
// must equal the placeholder in their path templates: with FileID "file-1",
// "/api/v1/llm/files/{file_id}/content" becomes "/api/v1/llm/files/file-1/content".
constexpr FieldDesc kFilesFileIDRequestFields[] = {
    {"FileID"sv, kText, R"(pathParam:"style=simple,explode=false,name=file_id")"sv},
};

// One stream per media type, in the order the answer's type is tested; the last one takes a body the gateway
// labels as plain bytes (or does not label), so that a stored file of any type can still be downloaded.
constexpr FieldDesc kGetFileContentResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"TwoHundredTextPlainResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredTextCsvResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredTextHTMLResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredTextCSSResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredTextJavascriptResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredTextMarkdownResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredTextXMLResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredTextXPythonResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredApplicationJSONResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredApplicationXNdjsonResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredApplicationJsonlResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredApplicationXMLResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredApplicationJavascriptResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredApplicationPdfResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredImagePngResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredImageJpegResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredImageJpgResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredImageGifResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredImageWebpResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredImageTiffResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredApplicationMswordResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredApplicationVndOpenxmlformatsOfficedocumentWordprocessingmlDocumentResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredApplicationVndMsExcelResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredApplicationVndOpenxmlformatsOfficedocumentSpreadsheetmlSheetResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredApplicationVndMsPowerpointResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredApplicationVndOpenxmlformatsOfficedocumentPresentationmlPresentationResponseStream"sv, kByteStream,
     ""sv},
    {"TwoHundredApplicationRtfResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredImageSvgPlusXMLResponseStream"sv, kByteStream, ""sv},
    {"TwoHundredApplicationOctetStreamResponseStream"sv, kByteStream, ""sv},
};

// Shared by the four error payloads. The members are pointers, so an error body that leaves some
// out still fits and shows which were given. The error text lists them in this order, so moving a
// row changes what users see.
constexpr FieldDesc kErrorPayloadFields[] = {
    {"Message"sv, Ptr(kText), R"(json:"message,omitzero")"sv},
    {"Type"sv, Ptr(kText), R"(json:"type,omitzero")"sv},
    {"Code"sv, Ptr(kInt64), R"(json:"code,omitzero")"sv},
};

// The spellings are those sent in the query. "desc" must stay in the list, because
// kListFilesRequestFields names it as the default.
VORN_CLOSED_ENUM(ListFilesOrder, "asc"sv, "desc"sv);
// A type apart from UploadFilePurpose although the values are the same, so that each request
// record refers to its own enum.
VORN_CLOSED_ENUM_OF(ListFilesPurpose, kPurposeValues);
VORN_CLOSED_ENUM_OF(UploadFilePurpose, kPurposeValues);

// The upload records have form tags and no JSON keys, so they are declared without JSON. They
// travel through the multipart body named in kUploadFile.
VORN_RECORD_WITHOUT_JSON(UploadFileFile);
VORN_RECORD_WITHOUT_JSON(UploadFileRequest);
VORN_RECORD(ListFilesRequest);
// The three id requests are built by hand because they share one table, whose name does not follow
// from any of the record names as it does with VORN_RECORD. They stay separate types so that an
// operation row can point to its own.
constinit const TypeDesc GetFileRequest = utils::Record(kPkg, "GetFileRequest"sv, kFilesFileIDRequestFields, 0);
constinit const TypeDesc DeleteFileRequest = utils::Record(kPkg, "DeleteFileRequest"sv, kFilesFileIDRequestFields, 0);
constinit const TypeDesc GetFileContentRequest =
    utils::Record(kPkg, "GetFileContentRequest"sv, kFilesFileIDRequestFields, 0);

// The quoted name is the result field of the response and must be the same text as in the
// operation's JSONAnswer: "File" here and in kUploadFile. The third argument is the record that
// the JSON body is decoded into.
VORN_BODY_RESPONSE(UploadFileResponse, "File", components::File);
VORN_BODY_RESPONSE(ListFilesResponse, "FileList", components::FileList);
VORN_BODY_RESPONSE(GetFileResponse, "File", components::File);
// The field is named after the deletion record, so code that reads a result under "File" finds
// none in this response.
VORN_BODY_RESPONSE(DeleteFileResponse, "FileDeletionStatus", components::FileDeletionStatus);
// Takes kGetFileContentResponseFields. It has no JSON form because its payload is a byte stream,
// and HTTPMeta is kept out of JSON by the tag "-".
VORN_RECORD_WITHOUT_JSON(GetFileContentResponse);

// The four payload types have the same members and differ in name, so that the error of each
// declared status has a payload type of its own.
constinit const TypeDesc BadRequestError = utils::Record(kPkg, "BadRequestError"sv, kErrorPayloadFields, 0);
constinit const TypeDesc UnauthorizedError = utils::Record(kPkg, "UnauthorizedError"sv, kErrorPayloadFields, 0);
constinit const TypeDesc NotFoundError = utils::Record(kPkg, "NotFoundError"sv, kErrorPayloadFields, 0);
// model.h does not declare this one, and a const object at namespace scope without an extern
// declaration has internal linkage. It is reached through the Error_ member of
// GetFileContentInternalServerError below.
constinit const TypeDesc InternalServerErrorError =
    utils::Record(kPkg, "InternalServerErrorError"sv, kErrorPayloadFields, 0);

}  // namespace vorn::sdk::operations

namespace vorn::sdk::sdkerrors {

using namespace std::literals;

// The payload sits one level down, under the key "error". Error_ is a pointer, so a body without
// that key leaves it unset, and code that reads the message has to check it first.
constexpr utils::FieldDesc kBadRequestFields[] = {
    {"Error_"sv, utils::Ptr(operations::BadRequestError), R"(json:"error,omitzero")"sv},
};
constexpr utils::FieldDesc kUnauthorizedFields[] = {
    {"Error_"sv, utils::Ptr(operations::UnauthorizedError), R"(json:"error,omitzero")"sv},
};
// For example, the body {"error":{"message":"no such file","code":404}} sets Error_ with Message
// and Code, and leaves Type unset.
constexpr utils::FieldDesc kNotFoundFields[] = {
    {"Error_"sv, utils::Ptr(operations::NotFoundError), R"(json:"error,omitzero")"sv},
};
constexpr utils::FieldDesc kInternalServerErrorFields[] = {
    {"Error_"sv, utils::Ptr(operations::InternalServerErrorError), R"(json:"error,omitzero")"sv},
};

// The outer error types are the ones that kDownloadErrors assigns to a status. Each wraps the
// payload of the same status through its own one-row table.
constinit const utils::TypeDesc GetFileContentBadRequestError =
    utils::Record(kPkg, "GetFileContentBadRequestError"sv, kBadRequestFields, 0);
constinit const utils::TypeDesc GetFileContentUnauthorizedError =
    utils::Record(kPkg, "GetFileContentUnauthorizedError"sv, kUnauthorizedFields, 0);
constinit const utils::TypeDesc GetFileContentNotFoundError =
    utils::Record(kPkg, "GetFileContentNotFoundError"sv, kNotFoundFields, 0);
constinit const utils::TypeDesc GetFileContentInternalServerError =
    utils::Record(kPkg, "GetFileContentInternalServerError"sv, kInternalServerErrorFields, 0);

}  // namespace vorn::sdk::sdkerrors

namespace vorn::sdk::operations {

// Of the operations in this file, only the content download sets its own list of options. The
// accept override lets a caller replace the long preference list below.
constexpr std::string_view kContentOptions[] = {sdk::SupportedOptionTimeout, sdk::SupportedOptionAcceptHeaderOverride,
                                                sdk::SupportedOptionSkipDeserialization};
// The literals join into one text before the suffix applies, so each piece must end in a comma and
// a space except the last. The weights state a preference and not an order of testing: a server
// that has both CSV (0.96) and plain text (0.93) should choose CSV. A type added here also needs a
// row in kDownloadContent and a stream field in the response.
constexpr std::string_view kContentAccept =
    "application/json;q=1, text/csv;q=0.96, text/plain;q=0.93, application/javascript;q=0.89, "
    "application/jsonl;q=0.86, application/msword;q=0.82, application/pdf;q=0.79, application/rtf;q=0.75, "
    "application/vnd.ms-excel;q=0.71, application/vnd.ms-powerpoint;q=0.68, "
    "application/vnd.openxmlformats-officedocument.presentationml.presentation;q=0.64, "
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;q=0.61, "
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document;q=0.57, "
    "application/x-ndjson;q=0.54, application/xml;q=0.50, image/gif;q=0.46, image/jpeg;q=0.43, image/jpg;q=0.39, "
    "image/png;q=0.36, image/svg+xml;q=0.32, image/tiff;q=0.29, image/webp;q=0.25, text/css;q=0.21, "
    "text/html;q=0.18, text/javascript;q=0.14, text/markdown;q=0.11, text/x-python;q=0.07, text/xml;q=0"sv;

// Connects a media type with the response field that receives its stream. Every row is Binary,
// JSON included, so a stored JSON file reaches the caller as bytes and is not decoded. The third
// column must repeat a name from kGetFileContentResponseFields exactly; these are plain texts, so
// the compiler does not notice a mismatch. For example, an "image/png" answer arrives in
// TwoHundredImagePngResponseStream.
constexpr ResponseContent kDownloadContent[] = {
    {"text/plain"sv, ContentKind::Binary, "TwoHundredTextPlainResponseStream"sv},
    {"text/csv"sv, ContentKind::Binary, "TwoHundredTextCsvResponseStream"sv},
    {"text/html"sv, ContentKind::Binary, "TwoHundredTextHTMLResponseStream"sv},
    {"text/css"sv, ContentKind::Binary, "TwoHundredTextCSSResponseStream"sv},
    {"text/javascript"sv, ContentKind::Binary, "TwoHundredTextJavascriptResponseStream"sv},
    {"text/markdown"sv, ContentKind::Binary, "TwoHundredTextMarkdownResponseStream"sv},
    {"text/xml"sv, ContentKind::Binary, "TwoHundredTextXMLResponseStream"sv},
    {"text/x-python"sv, ContentKind::Binary, "TwoHundredTextXPythonResponseStream"sv},
    {"application/json"sv, ContentKind::Binary, "TwoHundredApplicationJSONResponseStream"sv},
    {"application/x-ndjson"sv, ContentKind::Binary, "TwoHundredApplicationXNdjsonResponseStream"sv},
    {"application/jsonl"sv, ContentKind::Binary, "TwoHundredApplicationJsonlResponseStream"sv},
    {"application/xml"sv, ContentKind::Binary, "TwoHundredApplicationXMLResponseStream"sv},
    {"application/javascript"sv, ContentKind::Binary, "TwoHundredApplicationJavascriptResponseStream"sv},
    {"application/pdf"sv, ContentKind::Binary, "TwoHundredApplicationPdfResponseStream"sv},
    {"image/png"sv, ContentKind::Binary, "TwoHundredImagePngResponseStream"sv},
    {"image/jpeg"sv, ContentKind::Binary, "TwoHundredImageJpegResponseStream"sv},
    {"image/jpg"sv, ContentKind::Binary, "TwoHundredImageJpgResponseStream"sv},
    {"image/gif"sv, ContentKind::Binary, "TwoHundredImageGifResponseStream"sv},
    {"image/webp"sv, ContentKind::Binary, "TwoHundredImageWebpResponseStream"sv},
    {"image/tiff"sv, ContentKind::Binary, "TwoHundredImageTiffResponseStream"sv},
    {"application/msword"sv, ContentKind::Binary, "TwoHundredApplicationMswordResponseStream"sv},
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.document"sv, ContentKind::Binary,
     "TwoHundredApplicationVndOpenxmlformatsOfficedocumentWordprocessingmlDocumentResponseStream"sv},
    {"application/vnd.ms-excel"sv, ContentKind::Binary, "TwoHundredApplicationVndMsExcelResponseStream"sv},
    {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"sv, ContentKind::Binary,
     "TwoHundredApplicationVndOpenxmlformatsOfficedocumentSpreadsheetmlSheetResponseStream"sv},
    {"application/vnd.ms-powerpoint"sv, ContentKind::Binary, "TwoHundredApplicationVndMsPowerpointResponseStream"sv},
    {"application/vnd.openxmlformats-officedocument.presentationml.presentation"sv, ContentKind::Binary,
     "TwoHundredApplicationVndOpenxmlformatsOfficedocumentPresentationmlPresentationResponseStream"sv},
    {"application/rtf"sv, ContentKind::Binary, "TwoHundredApplicationRtfResponseStream"sv},
    {"image/svg+xml"sv, ContentKind::Binary, "TwoHundredImageSvgPlusXMLResponseStream"sv},
    {"application/octet-stream"sv, ContentKind::Binary, "TwoHundredApplicationOctetStreamResponseStream"sv},
};
// Only status 200 has content to hand over.
constexpr SuccessStatus kDownloadSuccess[] = {{200, kDownloadContent}};

// Chooses the error type by status: a 404 is decoded as GetFileContentNotFoundError. A status such
// as 403 has no row and therefore no typed error from this table. The rows hold addresses, so the
// types must be objects of static lifetime, as they are.
constexpr ErrorStatus kDownloadErrors[] = {
    {400, &sdkerrors::GetFileContentBadRequestError},
    {401, &sdkerrors::GetFileContentUnauthorizedError},
    {404, &sdkerrors::GetFileContentNotFoundError},
    {500, &sdkerrors::GetFileContentInternalServerError},
};

// Designated initializers must follow the order in which OperationDesc declares its members, so a
// new entry cannot go just anywhere. The body setting makes the whole request record the form.
constinit const OperationDesc kUploadFile{.OperationID = "uploadFile"sv,
                                          .HTTPMethod = "POST"sv,
                                          .PathTemplate = "/api/v1/llm/files"sv,
                                          .RequestType = &UploadFileRequest,
                                          .Body = &utils::kMultipartWholeRequest,
                                          .ResponseType = &UploadFileResponse,
                                          .Success = utils::JSONAnswer<"File">};
// Has the same path as the upload and differs by method. No Body is set: the record's members
// travel in the query, as their tags say.
constinit const OperationDesc kListFiles{.OperationID = "listFiles"sv,
                                         .HTTPMethod = "GET"sv,
                                         .PathTemplate = "/api/v1/llm/files"sv,
                                         .RequestType = &ListFilesRequest,
                                         .ResponseType = &ListFilesResponse,
                                         .Success = utils::JSONAnswer<"FileList">};
constinit const OperationDesc kGetFile{.OperationID = "getFile"sv,
                                       .HTTPMethod = "GET"sv,
                                       .PathTemplate = "/api/v1/llm/files/{file_id}"sv,
                                       .RequestType = &GetFileRequest,
                                       .ResponseType = &GetFileResponse,
                                       .Success = utils::JSONAnswer<"File">};
// Has the same path and id member as kGetFile, but answers with a FileDeletionStatus.
constinit const OperationDesc kDeleteFile{.OperationID = "deleteFile"sv,
                                          .HTTPMethod = "DELETE"sv,
                                          .PathTemplate = "/api/v1/llm/files/{file_id}"sv,
                                          .RequestType = &DeleteFileRequest,
                                          .ResponseType = &DeleteFileResponse,
                                          .Success = utils::JSONAnswer<"FileDeletionStatus">};
// The one row here with its own Accept, options, success table and error table. Success names
// kDownloadContent in place of a JSON answer, which is what keeps the body undecoded.
constinit const OperationDesc kGetFileContent{.OperationID = "getFileContent"sv,
                                              .HTTPMethod = "GET"sv,
                                              .PathTemplate = "/api/v1/llm/files/{file_id}/content"sv,
                                              .RequestType = &GetFileContentRequest,
                                              .Accept = kContentAccept,
                                              .SupportedOptions = kContentOptions,
                                              .ResponseType = &GetFileContentResponse,
                                              .Success = kDownloadSuccess,
                                              .Errors = kDownloadErrors};
}  // namespace vorn::sdk::operations
