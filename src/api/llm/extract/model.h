// Request and response records of the extraction operations and their operation rows.
// Model types of structured extraction: what the gateway answers to an extraction, and the schema templates
// it stores, as the client defines one and as the gateway returns it.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

// The create body: the template as the client defines it.
extern const utils::TypeDesc ExtractionSchema;

// The answers of create, get, update and delete; the three data records are twins.

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

// Multipart requests: ExtractRequest {Model, Schema, Metadata, File (ExtractFile), Prompt} is the whole form;
// ExtractWithSchemaRequest {SchemaID, Body (ExtractWithSchemaRequestBody {Model, File, Prompt})}. A file
// record is {FileName, Content}.
extern const utils::TypeDesc ExtractRequest;
extern const utils::TypeDesc ExtractFile;
extern const utils::TypeDesc ExtractWithSchemaRequest;
extern const utils::TypeDesc ExtractWithSchemaRequestBody;
extern const utils::TypeDesc ExtractWithSchemaFile;

// The stored templates by id: {SchemaID}, and for update {SchemaID, Body} with only the named fields.
extern const utils::TypeDesc GetExtractSchemaRequest;
extern const utils::TypeDesc UpdateExtractSchemaRequest;
extern const utils::TypeDesc UpdateExtractSchemaRequestBody;
extern const utils::TypeDesc DeleteExtractSchemaRequest;

extern const utils::OperationDesc kExtract;
extern const utils::OperationDesc kCreateExtractSchema;
extern const utils::OperationDesc kGetExtractSchema;
extern const utils::OperationDesc kUpdateExtractSchema;
extern const utils::OperationDesc kDeleteExtractSchema;
extern const utils::OperationDesc kExtractWithSchema;

}  // namespace vorn::sdk::operations
