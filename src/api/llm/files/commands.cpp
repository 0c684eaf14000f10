// The `llm files` command group as data: one flag table and one command row per operation; the generic group
// initialiser and run function do the rest (the upload's form is built from its flags, the content download takes the
// binary output path).
#include <string_view>

#include "api/llm/files/model.h"
#include "api/shared/pagingrows.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::llm::files {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

// Declares the commands for uploading, listing, reading and deleting files as constant tables with
// no logic of their own. A command row ties a name and its help text to an operation descriptor
// and a flag table, and each FieldPath there names the request field that the flag fills, so a
// field renamed in the model must be renamed here too. The group at the end is the only name
// visible outside, and the rest is reached through it.
constexpr FlagMeta kUploadFileFlags[] = {
    {.FlagName = "file"sv,
     .Shorthand = "f"sv,
     .FieldPath = "File"sv,
     .Required = true,
     .Description =
         R"(The file to upload. Multipart file parts must include a nonblank filename; the lowercase WHATWG placeholder filename "blob" is treated as missing.)"sv},
    {.FlagName = "purpose"sv,
     .Shorthand = "p"sv,
     .FieldPath = "Purpose"sv,
     .Required = true,
     .Description = "The intended purpose of the file"sv},
};

// A bound counts only with its Has flag, which tells a real limit of 0 from none given. Here 1 and
// 10000 are allowed, 0 and 10001 are not. Unlike in the upload, purpose is optional.
constexpr FlagMeta kListFilesFlags[] = {
    {.FlagName = "after"sv, .Shorthand = "a"sv, .FieldPath = "After"sv},
    {.FlagName = "limit"sv,
     .Shorthand = "l"sv,
     .FieldPath = "Limit"sv,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = 10000},
    {.FlagName = "order"sv, .FieldPath = "Order"sv},
    {.FlagName = "purpose"sv, .Shorthand = "p"sv, .FieldPath = "Purpose"sv},
};

// Shared by get, delete and content, so a change here alters all three commands.
constexpr FlagMeta kFileIDFlags[] = {
    {.FlagName = "file-id"sv, .Shorthand = "f"sv, .FieldPath = "FileID"sv, .Required = true},
};

// The same 10000 as the maximum of the limit flag; change the two together.
constexpr PagingDesc kListPaging = paging::AfterLastIDPaging(10000);

// Designated initialisers must follow the member order of CommandDesc, so Paging and Render stay
// after Flags. Only list sets Paging and only content sets Render.
constexpr CommandDesc kCommands[] = {
    {.Name = "upload"sv,
     .Short = "Upload file"sv,
     .Long = "Upload a file that can be used with Assistants, Vector Stores, and other features. Files are uploaded "
             "to S3 for durable storage."sv,
     .Example = "  vorn files upload --file <path/to/file> --purpose assistants"sv,
     .Operation = &ops::kUploadFile,
     .Flags = kUploadFileFlags},
    {.Name = "list"sv,
     .Short = "List files"sv,
     .Long = "Returns a list of files that have been uploaded."sv,
     .Example = "  vorn files list"sv,
     .Operation = &ops::kListFiles,
     .Flags = kListFilesFlags,
     .Paging = &kListPaging},
    {.Name = "get"sv,
     .Short = "Retrieve file"sv,
     .Long = "Returns information about a specific file."sv,
     .Example = "  vorn files get --file-id file-abc123"sv,
     .Operation = &ops::kGetFile,
     .Flags = kFileIDFlags},
    {.Name = "delete"sv,
     .Short = "Delete file"sv,
     .Long = "Delete a file from storage. This will also remove it from any vector stores."sv,
     .Example = "  vorn files delete --file-id file-abc123"sv,
     .Operation = &ops::kDeleteFile,
     .Flags = kFileIDFlags},
    {.Name = "content"sv,
     .Short = "Retrieve file content"sv,
     .Long = "Returns the raw binary contents of the specified file with appropriate Content-Type header.\n\nThis "
             "operation returns binary data. Use --output-file <path> to save to a file, or pipe the output to another "
             "command."sv,
     .Example = "  vorn files content --file-id file-abc123"sv,
     .Operation = &ops::kGetFileContent,
     .Flags = kFileIDFlags,
     .Render = RenderKind::kBinary},
};

}  // namespace

// A const object at namespace scope has internal linkage by default; this declaration makes the
// group visible to other source files.
extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "files"sv, .Short = "Operations for files"sv, .Commands = kCommands};

}  // namespace vorn::cli::llm::files
