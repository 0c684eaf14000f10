// The `llm extract` command group as data: two uploads of a document with an inline or a stored JSON Schema,
// whose form parts come from flags alone (no --body, no standard input), and the four commands that manage
// the stored schema templates.
#include <string_view>

#include "api/llm/extract/model.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::llm::extract {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

constexpr std::string_view kModelHelp = "ID of the model to use for extraction [required]"sv;
constexpr std::string_view kFileHelp = "The file to extract structured data from [required]"sv;
constexpr std::string_view kPromptHelp = "Optional custom system prompt to guide extraction"sv;

// The schema and metadata texts go out as typed: only the gateway judges whether they are JSON.
constexpr FlagMeta kExtractFlags[] = {
    {.FlagName = "model"sv, .FieldPath = "Model"sv, .Required = true, .Description = kModelHelp},
    {.FlagName = "schema-param"sv,
     .Shorthand = "s"sv,
     .FieldPath = "Schema"sv,
     .Required = true,
     .Description = "JSON Schema object or JSON string defining the structure of data to extract"sv},
    {.FlagName = "metadata"sv,
     .FieldPath = "Metadata"sv,
     .Description = "Optional metadata as JSON object or JSON string"sv},
    {.FlagName = "file"sv, .Shorthand = "f"sv, .FieldPath = "File"sv, .Required = true, .Description = kFileHelp},
    {.FlagName = "prompt"sv, .Shorthand = "p"sv, .FieldPath = "Prompt"sv, .Description = kPromptHelp},
};

constexpr FlagMeta kExtractWithSchemaFlags[] = {
    {.FlagName = "schema-id"sv, .Shorthand = "s"sv, .FieldPath = "SchemaID"sv, .Required = true},
    {.FlagName = "model"sv,
     .Shorthand = "m"sv,
     .FieldPath = "Body.Model"sv,
     .Required = true,
     .Description = kModelHelp},
    {.FlagName = "file"sv, .Shorthand = "f"sv, .FieldPath = "Body.File"sv, .Required = true, .Description = kFileHelp},
    {.FlagName = "prompt"sv, .Shorthand = "p"sv, .FieldPath = "Body.Prompt"sv, .Description = kPromptHelp},
};

constexpr FlagMeta kCreateSchemaFlags[] = {
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Name"sv, .Required = true, .MinLength = 1},
    {.FlagName = "description"sv, .FieldPath = "Description"sv},
    {.FlagName = "schema-param"sv, .Shorthand = "s"sv, .FieldPath = "Schema"sv, .Required = true},
    {.FlagName = "metadata"sv, .Shorthand = "m"sv, .FieldPath = "Metadata"sv},
};

constexpr FlagMeta kSchemaIDFlags[] = {
    {.FlagName = "schema-id"sv, .Shorthand = "s"sv, .FieldPath = "SchemaID"sv, .Required = true},
};

constexpr FlagMeta kUpdateSchemaFlags[] = {
    {.FlagName = "schema-id"sv, .FieldPath = "SchemaID"sv, .Required = true},
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Body.Name"sv, .MinLength = 1},
    {.FlagName = "description"sv, .FieldPath = "Body.Description"sv},
    {.FlagName = "schema-param"sv, .FieldPath = "Body.Schema"sv},
    {.FlagName = "metadata"sv, .Shorthand = "m"sv, .FieldPath = "Body.Metadata"sv},
};

constexpr CommandDesc kCommands[] = {
    {.Name = "extract"sv,
     .Short = "Extract structured data with inline JSON Schema"sv,
     .Long = "Extracts structured data from files using a custom inline JSON schema."sv,
     .Example = R"(  vorn extract extract --model chat-large-v1 --schema-param '{"type":"object","properties":)"
                R"({"invoice_number":{"type":"string"},"vendor_name":{"type":"string"},"total_amount":{"type":)"
                R"("number"},"date":{"type":"string","format":"date"}},"required":["invoice_number",)"
                R"("total_amount"]}' --file <path/to/file>)"sv,
     .Operation = &ops::kExtract,
     .Flags = kExtractFlags,
     .Kind = OperationKind::kCompute},
    {.Name = "create-schema"sv,
     .Aliases = Words<"cs">,
     .Short = "Create reusable extraction schema template"sv,
     .Long = "Creates and stores a reusable JSON Schema template for structured data extraction."sv,
     .Example = R"(  vorn extract create-schema --name 'Invoice Extraction' --schema-param '{"type":"object",)"
                R"("properties":{"invoice_number":{"type":"string"},"vendor_name":{"type":"string"},)"
                R"("total_amount":{"type":"number"},"date":{"type":"string","format":"date"}},"required":)"
                R"(["invoice_number","total_amount"]}')"sv,
     .Operation = &ops::kCreateExtractSchema,
     .Flags = kCreateSchemaFlags},
    {.Name = "get-schema"sv,
     .Aliases = Words<"gs">,
     .Short = "Get extraction schema by ID"sv,
     .Long = "Retrieve a stored extraction schema and its metadata."sv,
     .Example = "  vorn extract get-schema --schema-id schema_invoice_123"sv,
     .Operation = &ops::kGetExtractSchema,
     .Flags = kSchemaIDFlags},
    {.Name = "update-schema"sv,
     .Aliases = Words<"us">,
     .Short = "Update extraction schema by ID"sv,
     .Long = "Update an existing extraction schema and its metadata."sv,
     .Example = "  vorn extract update-schema --schema-id schema_invoice_123"sv,
     .Operation = &ops::kUpdateExtractSchema,
     .Flags = kUpdateSchemaFlags},
    {.Name = "delete-schema"sv,
     .Aliases = Words<"ds">,
     .Short = "Delete extraction schema by ID"sv,
     .Long = "Remove a stored extraction schema."sv,
     .Example = "  vorn extract delete-schema --schema-id schema_invoice_123"sv,
     .Operation = &ops::kDeleteExtractSchema,
     .Flags = kSchemaIDFlags},
    {.Name = "extract-with-schema"sv,
     .Aliases = Words<"ews">,
     .Short = "Extract data using saved schema template"sv,
     .Long = "Extracts structured data from files using a previously saved extraction schema template."sv,
     .Example = "  vorn extract extract-with-schema --schema-id schema_invoice_123 --model chat-large-v1 --file "
                "./invoice.pdf"sv,
     .Operation = &ops::kExtractWithSchema,
     .Flags = kExtractWithSchemaFlags,
     .Kind = OperationKind::kCompute},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "extract"sv, .Short = "Operations for extract"sv, .Commands = kCommands};

}  // namespace vorn::cli::llm::extract
