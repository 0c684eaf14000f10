// Request and response records of the file-store operations, the typed errors of the content download, and
// their operation rows.
// Model types of the file store: one stored file, a page of files and the result of a deletion.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc Purpose;  // open: "assistants", "batch", "fine-tune", "vision", "user_data", "evals"

extern const utils::TypeDesc File;                // "object" is always "file"
extern const utils::TypeDesc FileList;            // "object" is always "list"
extern const utils::TypeDesc FileDeletionStatus;  // "object" is always "file"

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

extern const utils::TypeDesc ListFilesOrder;     // closed: "asc", "desc"
extern const utils::TypeDesc ListFilesPurpose;   // closed: the six purposes
extern const utils::TypeDesc UploadFilePurpose;  // closed: the six purposes

// Request records: UploadFileRequest {File (UploadFileFile {FileName, Content}), Purpose} as a multipart
// form; ListFilesRequest {After, Limit, Order, Purpose}; GetFileRequest, DeleteFileRequest and
// GetFileContentRequest {FileID}.
extern const utils::TypeDesc UploadFileFile;
extern const utils::TypeDesc UploadFileRequest;
extern const utils::TypeDesc ListFilesRequest;
extern const utils::TypeDesc GetFileRequest;
extern const utils::TypeDesc DeleteFileRequest;
extern const utils::TypeDesc GetFileContentRequest;

// Response records: HTTPMeta and one result field ("File", "FileList" or "FileDeletionStatus"); the content
// download has one byte-stream field per media type it accepts.
extern const utils::TypeDesc GetFileContentResponse;

// Error payloads of the content download {Message, Type, Code}, one per declared error status.
extern const utils::TypeDesc BadRequestError;
extern const utils::TypeDesc UnauthorizedError;
extern const utils::TypeDesc NotFoundError;

// Operation rows.
extern const utils::OperationDesc kUploadFile;
extern const utils::OperationDesc kListFiles;
extern const utils::OperationDesc kGetFile;
extern const utils::OperationDesc kDeleteFile;
extern const utils::OperationDesc kGetFileContent;

}  // namespace vorn::sdk::operations

namespace vorn::sdk::sdkerrors {

// The typed errors of the content download {Error_ "error"}; their text lists the payload's members in
// declaration order.
extern const utils::TypeDesc GetFileContentBadRequestError;
extern const utils::TypeDesc GetFileContentUnauthorizedError;
extern const utils::TypeDesc GetFileContentNotFoundError;
extern const utils::TypeDesc GetFileContentInternalServerError;

}  // namespace vorn::sdk::sdkerrors
