// The `llm feedback` command group as data: rate a chat completion or a response, read the ratings back singly,
// in pages or in batches, change them, download them as CSV, and start and follow the bulk export job. The
// completion and response commands of a pair share their flag table.
#include <string_view>

#include "api/llm/feedback/model.h"
#include "api/shared/pagingrows.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::llm::feedback {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

// Used by the create, get and update tables. ID is a top-level field in all three requests, even
// in update, where the other flags reach into Body. The shorthand -i also belongs to --ids of the
// batch commands; that works because no table holds both rows, and a table that did would give one
// command two meanings for -i.
constexpr FlagMeta kIDRow = {.FlagName = "id"sv, .Shorthand = "i"sv, .FieldPath = "ID"sv, .Required = true};

// Help texts of the create and batch rows are their body members' descriptions.
constexpr FlagMeta kCreateFlags[] = {
    kIDRow,
    {.FlagName = "rating"sv, .Shorthand = "r"sv, .FieldPath = "Rating"sv},
    {.FlagName = "description"sv, .FieldPath = "Description"sv},
};

// Serves both list commands, so the two list requests need fields with the same names. The after
// and limit rows come from the shared paging rows and go together with kListPaging, which the same
// commands set. No row here is required: without flags a list starts at the first page, with any
// rating. The default order in the help text is not set by the row, so the text has to be kept in
// step with the gateway.
constexpr FlagMeta kListFlags[] = {
    paging::kAfterRow,
    paging::kLimitRow,
    {.FlagName = "order"sv,
     .FieldPath = "Order"sv,
     .Description = "The order to return feedback entries in by creation date of the underlying request. 'asc' "
                    "returns oldest first, 'desc' returns newest first. Defaults to 'desc' (newest first)."sv},
    {.FlagName = "rating"sv,
     .Shorthand = "r"sv,
     .FieldPath = "Rating"sv,
     .Description = "Only return feedback entries with this rating. Omit to return entries with any rating."sv},
};

// The id is all a lookup needs. The table exists, though it has one row, because a command refers
// to its flags as a table; both get commands share it.
constexpr FlagMeta kGetFlags[] = {kIDRow};

// Both take JSON, so that null clears the stored value; a text is given as a JSON string.
constexpr FlagMeta kUpdateFlags[] = {
    kIDRow,
    {.FlagName = "rating"sv, .Shorthand = "r"sv, .FieldPath = "Body.Rating"sv},
    {.FlagName = "description"sv, .FieldPath = "Body.Description"sv},
};

// Each --ids adds one id as given.
constexpr FlagMeta kBatchGetFlags[] = {
    {.FlagName = "ids"sv, .Shorthand = "i"sv, .FieldPath = "Ids"sv, .Required = true},
};

// The two filters of kListFlags, worded for an export. There is no after or limit row, since the
// exports set no paging: one call yields one CSV, which according to the help text ends at 50,000
// rows. With the default descending order, a caller with 60,000 entries would get the newest
// 50,000, and --order asc the oldest 50,000.
constexpr FlagMeta kExportFlags[] = {
    {.FlagName = "order"sv,
     .FieldPath = "Order"sv,
     .Description = "The order to export feedback entries in by creation date of the underlying request. 'asc' "
                    "exports oldest first, 'desc' exports newest first. Defaults to 'desc' (newest first)."sv},
    {.FlagName = "rating"sv,
     .Shorthand = "r"sv,
     .FieldPath = "Rating"sv,
     .Description = "Only export feedback entries with this rating. Omit to export entries with any rating."sv},
};

// The long help of the two exports, which differ only in what they export.
#define VORN_EXPORT_LONG(WHAT)                                                                                      \
  "Synchronously exports the " WHAT                                                                                 \
  " feedback entries visible to the caller as a CSV file, ordered by the creation date of the underlying request. " \
  "Visibility matches the list endpoint: callers see their own feedback; org owners and admins see their whole "    \
  "team. Supports filtering by rating. The export is capped at 50,000 rows; when the cap is hit the response "      \
  "carries an X-Export-Truncated header and older rows (with the default descending order) are omitted.\n\nThis "   \
  "operation returns binary data. Use --output-file <path> to save to a file, or pipe the output to another "       \
  "command."sv

// One description for both list commands. The rows hold its address, so it has to be an object
// with static storage and cannot be written inside a row. A command that sets it should also carry
// the after and limit rows, as kListFlags does.
constexpr PagingDesc kListPaging = paging::AfterLastIDPaging(100);

// Each row ties a command name and its help to an operation and a flag table. The FieldPath
// entries of that table must exist in the operation's request type; since completion and response
// commands share tables, a field renamed in one request breaks the pair. Aliases are the initials
// of the name and have to be unique within the group: a new clear-completion-feedback would yield
// ccf, which create already has. The batch rows are marked as reads, the export rows as binary
// output because they return CSV bytes, and the two job commands take no flags of their own.
constexpr CommandDesc kCommands[] = {
    {.Name = "create-completion-feedback"sv,
     .Aliases = Words<"ccf">,
     .Short = "Submit feedback for chat completion"sv,
     .Long = "Submit user feedback for a specific chat completion to track satisfaction and model performance. Each "
             "completion can only receive feedback once."sv,
     .Example = "  vorn feedback create-completion-feedback --id chatcmpl-abc123def456"sv,
     .Operation = &ops::kCreateCompletionFeedback,
     .Flags = kCreateFlags},
    {.Name = "list-completion-feedback"sv,
     .Aliases = Words<"lcf">,
     .Short = "List chat completion feedback"sv,
     .Long = "Retrieves a paginated list of feedback entries recorded on the caller's chat completions, ordered by the "
             "completion's creation date. Supports filtering by rating. An `after` cursor that no longer resolves to "
             "a completion visible to the caller returns 400; restart pagination from the first page."sv,
     .Example = "  vorn feedback list-completion-feedback"sv,
     .Operation = &ops::kListCompletionFeedback,
     .Flags = kListFlags,
     .Paging = &kListPaging},
    {.Name = "get-completion-feedback"sv,
     .Aliases = Words<"gcf">,
     .Short = "Retrieve feedback by completion ID"sv,
     .Long = "Retrieves the existing feedback rating and description for a specific chat completion."sv,
     .Example = "  vorn feedback get-completion-feedback --id chatcmpl-abc123def456"sv,
     .Operation = &ops::kGetCompletionFeedback,
     .Flags = kGetFlags},
    {.Name = "update-completion-feedback"sv,
     .Aliases = Words<"ucf">,
     .Short = "Update existing completion feedback"sv,
     .Long = "Updates or modifies existing feedback for a specific chat completion. Useful for allowing users to "
             "revise their initial submissions."sv,
     .Example = "  vorn feedback update-completion-feedback --id chatcmpl-abc123def456"sv,
     .Operation = &ops::kUpdateCompletionFeedback,
     .Flags = kUpdateFlags},
    {.Name = "batch-get-completion-feedback"sv,
     .Aliases = Words<"bgcf">,
     .Short = "Batch retrieve feedback for multiple completions"sv,
     .Long = "Retrieves feedback for multiple chat completions in a single batch request."sv,
     .Example =
         R"(  vorn feedback batch-get-completion-feedback --ids '["chatcmpl-abc123def456","chatcmpl-missing123"]')"sv,
     .Operation = &ops::kBatchGetCompletionFeedback,
     .Flags = kBatchGetFlags,
     .Kind = OperationKind::kRead},
    {.Name = "create-response-feedback"sv,
     .Aliases = Words<"crf">,
     .Short = "Submit feedback for response"sv,
     .Long = "Submit user feedback for a specific agent response to track satisfaction and model performance. Each "
             "response can only receive feedback once."sv,
     .Example = "  vorn feedback create-response-feedback --id resp-xyz789"sv,
     .Operation = &ops::kCreateResponseFeedback,
     .Flags = kCreateFlags},
    {.Name = "list-response-feedback"sv,
     .Aliases = Words<"lrf">,
     .Short = "List response feedback"sv,
     .Long = "Retrieves a paginated list of feedback entries recorded on the caller's agent responses, ordered by the "
             "response's creation date. Supports filtering by rating. An `after` cursor that no longer resolves to a "
             "response visible to the caller — including responses that have since been deleted — returns "
             "400; restart pagination from the first page."sv,
     .Example = "  vorn feedback list-response-feedback"sv,
     .Operation = &ops::kListResponseFeedback,
     .Flags = kListFlags,
     .Paging = &kListPaging},
    {.Name = "get-response-feedback"sv,
     .Aliases = Words<"grf">,
     .Short = "Retrieve feedback by response ID"sv,
     .Long = "Retrieves the existing feedback rating and description for a specific agent response."sv,
     .Example = "  vorn feedback get-response-feedback --id resp-xyz789"sv,
     .Operation = &ops::kGetResponseFeedback,
     .Flags = kGetFlags},
    {.Name = "update-response-feedback"sv,
     .Aliases = Words<"urf">,
     .Short = "Update existing response feedback"sv,
     .Long = "Updates or modifies existing feedback for a specific agent response. Useful for allowing users to "
             "revise their initial submissions."sv,
     .Example = "  vorn feedback update-response-feedback --id resp-xyz789"sv,
     .Operation = &ops::kUpdateResponseFeedback,
     .Flags = kUpdateFlags},
    {.Name = "batch-get-response-feedback"sv,
     .Aliases = Words<"bgrf">,
     .Short = "Batch retrieve feedback for multiple responses"sv,
     .Long = "Retrieves feedback for multiple agent responses in a single batch request."sv,
     .Example = R"(  vorn feedback batch-get-response-feedback --ids '["resp-xyz789","resp-missing123"]')"sv,
     .Operation = &ops::kBatchGetResponseFeedback,
     .Flags = kBatchGetFlags,
     .Kind = OperationKind::kRead},
    {.Name = "export-completion-feedback"sv,
     .Aliases = Words<"ecf">,
     .Short = "Export completion feedback as CSV"sv,
     .Long = VORN_EXPORT_LONG("completion"),
     .Example = "  vorn feedback export-completion-feedback"sv,
     .Operation = &ops::kExportCompletionFeedback,
     .Flags = kExportFlags,
     .Render = RenderKind::kBinary},
    {.Name = "export-response-feedback"sv,
     .Aliases = Words<"erf">,
     .Short = "Export response feedback as CSV"sv,
     .Long = VORN_EXPORT_LONG("response"),
     .Example = "  vorn feedback export-response-feedback"sv,
     .Operation = &ops::kExportResponseFeedback,
     .Flags = kExportFlags,
     .Render = RenderKind::kBinary},
    {.Name = "start-export"sv,
     .Aliases = Words<"se">,
     .Short = "Start feedback export"sv,
     .Long = "Starts a background job to export all feedback data across every tenant to parquet files in S3/R2. Only "
             "one export can run simultaneously. Restricted to cluster administrators."sv,
     .Example = "  vorn feedback start-export"sv,
     .Operation = &ops::kStartExportFeedback},
    {.Name = "get-export-status"sv,
     .Aliases = Words<"ges">,
     .Short = "Get feedback export status"sv,
     .Long = "Checks the status and progress of the currently running or most recently completed feedback export job. "
             "Restricted to cluster administrators."sv,
     .Example = "  vorn feedback get-export-status"sv,
     .Operation = &ops::kGetExportStatus},
};

#undef VORN_EXPORT_LONG

}  // namespace

// A const object at namespace scope is local to its file unless it was first declared extern.
// Without this line, another file that refers to kGroup would fail to link. For the same reason
// both lines stand outside the unnamed namespace.
extern const GroupDesc kGroup;
// The command table stays private to this file and is reached through this object alone. With
// constinit the group is complete before any dynamic initialization, so code that runs during
// startup in another file can already read it. A new command needs only a row in kCommands;
// nothing changes here.
constinit const GroupDesc kGroup = {.Name = "feedback"sv, .Short = "Operations for feedback"sv, .Commands = kCommands};

}  // namespace vorn::cli::llm::feedback
