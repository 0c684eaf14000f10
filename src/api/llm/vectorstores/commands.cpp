// The `llm vector-stores` command group as data: create, list, fetch, modify, delete and search vector stores,
// add, list, fetch, re-attribute and remove a store's files and read their parsed text, and add files in batches.
// The chunking strategy and the search filter are union flags with one variant flag per kind; the eight
// comparison flags of the filter share one member, whose operator follows the flag used.
#include <string_view>

#include "api/llm/vectorstores/model.h"
#include "api/shared/pagingrows.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::llm::vectorstores {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
using flagutil::UnionMeta;
using flagutil::UnionVariantMeta;
namespace ops = sdk::operations;

// ---- create ----

constexpr FlagMeta kStaticChunkingFields[] = {
    {.FlagName = "chunking-strategy.static.static"sv, .FieldPath = "Static"sv, .Required = true},
};
// Each FieldName is a member name of the request chunking unions in the model, and each
// DiscriminatorValue is that member's label, so a rename has to be made on both sides. There is no
// flag for "other" because the request unions have no such member. The static variant has a nested
// object to fill, hence its Fields; the auto record holds nothing but its type.
constexpr UnionVariantMeta kChunkingStrategyVariants[] = {
    {.DiscriminatorValue = "auto"sv,
     .FlagName = "chunking-strategy.auto"sv,
     .FieldName = "AutoChunkingStrategy"sv,
     .Description = "AutoChunkingStrategy variant as JSON"sv},
    {.DiscriminatorValue = "static"sv,
     .FlagName = "chunking-strategy.static"sv,
     .FieldName = "StaticChunkingStrategy"sv,
     .CanExpand = true,
     .Description = "StaticChunkingStrategy variant as JSON"sv,
     .Fields = kStaticChunkingFields},
};
// Shared by create, create-file and create-file-batch. Optional matches the request bodies, where
// the strategy is a pointer that is left out when unset. The help text spells out the variants by
// hand, so it has to follow the table above.
constexpr UnionMeta kChunkingStrategyUnion = {
    .Discriminated = true,
    .DiscriminatorKey = "Type"sv,
    .Optional = true,
    .TypeDescription = R"(JSON value (variants: auto: object, static: { "static": object }))"sv,
    .Variants = kChunkingStrategyVariants,
    .UsageHelp = R"(object | { "static": object })"sv};

// The value is 2^53 - 1: up to here a double holds every integer exactly, while 2^53 + 1 would
// already round to 2^53. It bounds embedding-dimensions on both sides, although the field behind
// the flag is a 64-bit integer with a wider range.
constexpr double kMaxSafeInteger = 9007199254740991;

// Descriptions of body members come from the body's schema.
constexpr FlagMeta kCreateFlags[] = {
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Name"sv},
    {.FlagName = "description"sv, .FieldPath = "Description"sv},
    {.FlagName = "file-ids"sv, .Shorthand = "f"sv, .FieldPath = "FileIds"sv},
    {.FlagName = "expires-after"sv, .FieldPath = "ExpiresAfter"sv},
    {.FlagName = "chunking-strategy"sv,
     .Shorthand = "c"sv,
     .FieldPath = "ChunkingStrategy"sv,
     .Union = &kChunkingStrategyUnion},
    {.FlagName = "metadata"sv, .FieldPath = "Metadata"sv},
    {.FlagName = "embedding-model"sv, .FieldPath = "EmbeddingModel"sv},
    {.FlagName = "embedding-dimensions"sv,
     .FieldPath = "EmbeddingDimensions"sv,
     .HasMinimum = true,
     .Minimum = -kMaxSafeInteger,
     .HasMaximum = true,
     .Maximum = kMaxSafeInteger},
    {.FlagName = "retrieval-mode"sv, .Shorthand = "r"sv, .FieldPath = "RetrievalMode"sv},
    {.FlagName = "extraction-model"sv, .FieldPath = "ExtractionModel"sv},
    {.FlagName = "max-hops"sv,
     .FieldPath = "MaxHops"sv,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = 4},
};

// ---- list, get, update, delete ----

// The paging rows of the three listings.
constexpr FlagMeta kLimitRow = {.FlagName = "limit"sv,
                                .Shorthand = "l"sv,
                                .FieldPath = "Limit"sv,
                                .HasMinimum = true,
                                .Minimum = 1,
                                .HasMaximum = true,
                                .Maximum = 100};
// The allowed words are not repeated in a variant table: they come from the order enumeration of
// each listing's request in the model. Left unset, the order is sent as "desc".
constexpr FlagMeta kOrderRow = {
    .FlagName = "order"sv,
    .FieldPath = "Order"sv,
    .Description =
        "Sort order by the created_at timestamp of the objects. 'asc' for ascending order and 'desc' for "
        "descending order."sv};
// In the listings -a means this cursor, while the commands that write attributes use -a for those.
// No table holds both rows, so the letter stays unambiguous within a command.
constexpr FlagMeta kAfterRow = {.FlagName = "after"sv, .Shorthand = "a"sv, .FieldPath = "After"sv};
// Used as it stands by list and list-files. The listing of a batch writes its own row for the same
// field, without the letter.
constexpr FlagMeta kBeforeRow = {.FlagName = "before"sv, .Shorthand = "b"sv, .FieldPath = "Before"sv};

// These four rows match the four fields of ListVectorStoresRequest. It is the one listing that
// needs no store id and offers no status filter.
constexpr FlagMeta kListFlags[] = {kLimitRow, kOrderRow, kAfterRow, kBeforeRow};

// The path has no "Body." prefix because the id fills {vector_store_id} in the URL, which cannot
// be built without it; hence Required. The row opens every flag table here except those of create
// and list.
constexpr FlagMeta kVectorStoreIDRow = {
    .FlagName = "vector-store-id"sv, .Shorthand = "v"sv, .FieldPath = "VectorStoreID"sv, .Required = true};

// get and delete share one request shape.
constexpr FlagMeta kVectorStoreIDFlags[] = {kVectorStoreIDRow};

// The request wraps its JSON body beside the path parameter, so body members are reached through
// "Body.": --name sets Body.Name, while the id sets VectorStoreID. None of the body flags is
// required, so an update can name a single property. Here -e and -m are free to use; in create
// several names start with these letters and none takes them.
constexpr FlagMeta kUpdateFlags[] = {
    kVectorStoreIDRow,
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Body.Name"sv},
    {.FlagName = "expires-after"sv, .Shorthand = "e"sv, .FieldPath = "Body.ExpiresAfter"sv},
    {.FlagName = "metadata"sv, .Shorthand = "m"sv, .FieldPath = "Body.Metadata"sv},
};

// ---- search ----

constexpr UnionMeta kQueryUnion = {.TypeDescription = "JSON value (one of: string | array of string)"sv,
                                   .UsageHelp = "string | array of string"sv};

// Filter_1 is the comparison record and Filter_5 the compound record of the outermost filter
// level. The help uses the underscore, while the member names below are spelled without it.
constexpr std::string_view kComparisonHelp = "Filter_1 variant as JSON"sv;
constexpr std::string_view kCompoundHelp = "Filter_5 variant as JSON"sv;
// Being constexpr, it can initialize the constexpr table below. Comparison("gt", "filters.gt")
// yields discriminator value gt, flag filters.gt and member Filter1. The views refer to string
// literals, so they stay valid after the call.
constexpr UnionVariantMeta Comparison(std::string_view op, std::string_view flag) {
  return {.DiscriminatorValue = op, .FlagName = flag, .FieldName = "Filter1"sv, .Description = kComparisonHelp};
}
// The counterpart for "and" and "or". Filter5 holds a list of filters instead of a key and a
// value. Like a comparison it declares no field flags, so its value is given as one JSON object.
constexpr UnionVariantMeta Compound(std::string_view op, std::string_view flag) {
  return {.DiscriminatorValue = op, .FlagName = flag, .FieldName = "Filter5"sv, .Description = kCompoundHelp};
}
// The ten operators are the same ten labels as in kFilterUnionMembers of the model, with the same
// split between Filter1 and Filter5. A new operator needs an entry in both tables, in the model's
// operator list and in the help text below.
constexpr UnionVariantMeta kFiltersVariants[] = {
    Comparison("eq"sv, "filters.eq"sv),   Comparison("ne"sv, "filters.ne"sv),   Comparison("gt"sv, "filters.gt"sv),
    Comparison("gte"sv, "filters.gte"sv), Comparison("lt"sv, "filters.lt"sv),   Comparison("lte"sv, "filters.lte"sv),
    Comparison("in"sv, "filters.in"sv),   Comparison("nin"sv, "filters.nin"sv), Compound("and"sv, "filters.and"sv),
    Compound("or"sv, "filters.or"sv),
};
// The flags cover the outermost filter; filters nested in a compound are written inside its JSON,
// which is why the help shows them as object[]. A value can be
// {"type":"eq","key":"lang","value":"en"}. The adjacent raw strings join into one literal, and the
// single sv suffix applies to the whole of it.
constexpr UnionMeta kFiltersUnion = {
    .Discriminated = true,
    .DiscriminatorKey = "Type"sv,
    .Optional = true,
    .TypeDescription =
        R"(JSON value (variants: eq: { "type": string, "key": string, "value": string | number | boolean }, )"
        R"(ne: { "type": string, "key": string, "value": string | number | boolean }, )"
        R"(gt: { "type": string, "key": string, "value": string | number | boolean }, )"
        R"(gte: { "type": string, "key": string, "value": string | number | boolean }, )"
        R"(lt: { "type": string, "key": string, "value": string | number | boolean }, )"
        R"(lte: { "type": string, "key": string, "value": string | number | boolean }, )"
        R"(in: { "type": string, "key": string, "value": string | number | boolean }, )"
        R"(nin: { "type": string, "key": string, "value": string | number | boolean }, )"
        R"(and: { "type": string, "filters": object[] }, )"
        R"(or: { "type": string, "filters": object[] }))"sv,
    .Variants = kFiltersVariants,
    .UsageHelp = R"({ "type": string, "key": string, "value": string | number | boolean } | )"
                 R"({ "type": string, "filters": object[] })"sv};

// The query has no flag per kind: one value is either a JSON string, quotes included, or an array
// of strings. Without --max-num-results the model sends 10, which lies within the range of 1 to 50
// given here. The letters change meaning between commands: -f is the filter here and the file id
// in get-file, -m the result count here and the metadata in update.
constexpr FlagMeta kSearchFlags[] = {
    kVectorStoreIDRow,
    {.FlagName = "query"sv, .FieldPath = "Body.Query"sv, .Union = &kQueryUnion},
    {.FlagName = "filters"sv, .Shorthand = "f"sv, .FieldPath = "Body.Filters"sv, .Union = &kFiltersUnion},
    {.FlagName = "max-num-results"sv,
     .Shorthand = "m"sv,
     .FieldPath = "Body.MaxNumResults"sv,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = 50},
    {.FlagName = "ranking-options"sv, .FieldPath = "Body.RankingOptions"sv},
    {.FlagName = "rewrite-query"sv, .FieldPath = "Body.RewriteQuery"sv},
};

// ---- files of a store ----

constexpr FlagMeta kChunkingStrategyRow = {.FlagName = "chunking-strategy"sv,
                                           .Shorthand = "c"sv,
                                           .FieldPath = "Body.ChunkingStrategy"sv,
                                           .Union = &kChunkingStrategyUnion};
// For the commands whose URL names the file: get-file, delete-file, get-file-content and
// update-file. The id fills {file_id}, so it sits beside the body and not in it.
constexpr FlagMeta kFileIDRow = {
    .FlagName = "file-id"sv, .Shorthand = "f"sv, .FieldPath = "FileID"sv, .Required = true};

// The file-id row looks like kFileIDRow but sets Body.FileID: the POST goes to the store's file
// collection, whose URL has no {file_id}, so the id has to travel in the body.
constexpr FlagMeta kCreateFileFlags[] = {
    kVectorStoreIDRow,
    {.FlagName = "file-id"sv, .Shorthand = "f"sv, .FieldPath = "Body.FileID"sv, .Required = true},
    {.FlagName = "attributes"sv, .Shorthand = "a"sv, .FieldPath = "Body.Attributes"sv},
    kChunkingStrategyRow,
};

// A plain status word, not to be confused with the JSON filter of search. The four words in the
// description are those of kFileStatuses in the model and have to change with them. Both file
// listings use the row.
constexpr FlagMeta kFilterRow = {
    .FlagName = "filter"sv,
    .Shorthand = "f"sv,
    .FieldPath = "Filter"sv,
    .Description = "Filter by file status. One of in_progress, completed, failed, cancelled."sv};
// The rows of the store listing plus the store id and the status filter. The letters -v, -l, -a,
// -b and -f do not collide; the order has none.
constexpr FlagMeta kListFilesFlags[] = {kVectorStoreIDRow, kLimitRow, kOrderRow, kAfterRow, kBeforeRow, kFilterRow};

// get-file, delete-file and get-file-content share one request shape.
constexpr FlagMeta kFileFlags[] = {kVectorStoreIDRow, kFileIDRow};

// The attributes are required here but optional in create-file, because they are the sole member
// of the update's body, and that body writes its key even when no map was given.
constexpr FlagMeta kUpdateFileFlags[] = {
    kVectorStoreIDRow,
    kFileIDRow,
    {.FlagName = "attributes"sv, .Shorthand = "a"sv, .FieldPath = "Body.Attributes"sv, .Required = true},
};

// ---- file batches ----

// The two file lists have no shorthand: -f names a file elsewhere in the group.
constexpr FlagMeta kCreateFileBatchFlags[] = {
    kVectorStoreIDRow,
    {.FlagName = "file-ids"sv, .FieldPath = "Body.FileIds"sv},
    {.FlagName = "files"sv, .FieldPath = "Body.Files"sv},
    {.FlagName = "attributes"sv, .Shorthand = "a"sv, .FieldPath = "Body.Attributes"sv},
    kChunkingStrategyRow,
};

// Fills {batch_id} in the URL. The listing of a batch's files does not use this row but one
// without the letter.
constexpr FlagMeta kBatchIDRow = {
    .FlagName = "batch-id"sv, .Shorthand = "b"sv, .FieldPath = "BatchID"sv, .Required = true};
// get-file-batch and cancel-file-batch share one request shape.
constexpr FlagMeta kBatchFlags[] = {kVectorStoreIDRow, kBatchIDRow};

// In the batch's listing -b is neither the batch nor the lower bound.
constexpr FlagMeta kListFilesInBatchFlags[] = {
    kVectorStoreIDRow, {.FlagName = "batch-id"sv, .FieldPath = "BatchID"sv, .Required = true},
    kLimitRow,         kOrderRow,
    kAfterRow,         {.FlagName = "before"sv, .FieldPath = "Before"sv},
    kFilterRow,
};

// One description serves the three listings, whose answers all carry last_id and has_more. The 100
// equals the maximum of kLimitRow, so the two numbers have to change together.
constexpr PagingDesc kListPaging = paging::AfterLastIDPaging(100);

// A store's ingest: expired is an end of the store, so a failure. A file and a file batch are named by two ids, the
// store's first; a completed batch with failed files is a success, its counts shown.
constexpr WaitKey kStoreKeys[] = {{.Field = "VectorStoreID"sv, .Flag = "vector-store-id"sv}};
// State, Done and Total are field paths in the answer of kGetVectorStore, so they follow the field
// names of VectorStore in the model. With 3 of 10 files ingested, Done reads 3 and Total 10. The
// three word lists together hold the listed values of VectorStoreStatus; that enumeration is open,
// so a status outside them can still arrive.
constexpr WaitDesc kStoreWait = {.Noun = "vector store"sv,
                                 .Poll = "llm vector-stores get"sv,
                                 .Operation = &ops::kGetVectorStore,
                                 .Keys = kStoreKeys,
                                 .State = "Status"sv,
                                 .Success = Words<"completed">,
                                 .Failure = Words<"expired">,
                                 .InProgress = Words<"in_progress">,
                                 .Done = "FileCounts.Completed"sv,
                                 .Total = "FileCounts.Total"sv};
// Tells where the value of each key in kStoreKeys comes from, in the same order. For get, the
// caller has already given the id.
constexpr WaitFrom kStoreInRequest[] = {{.Request = "VectorStoreID"sv}};
// A create request has no store id, so the id is read from the answer.
constexpr WaitFrom kStoreInAnswer[] = {{.Answer = "ID"sv}};
// Waiting on a store that exists already. It shares kStoreWait with the create command and differs
// in the source of the id.
constexpr WaitUse kGetStoreWait = {.Wait = &kStoreWait, .IDs = kStoreInRequest};
// Creates marks that the command itself brings the awaited store into being, so its id is known
// only once the answer is there.
constexpr WaitUse kCreateStoreWait = {.Wait = &kStoreWait, .IDs = kStoreInAnswer, .Creates = true};

// The order matters: the two source tables below list their entries by the same positions, store
// first and file second.
constexpr WaitKey kFileKeys[] = {{.Field = "VectorStoreID"sv, .Flag = "vector-store-id"sv},
                                 {.Field = "FileID"sv, .Flag = "file-id"sv}};
// A single file has no counts, so there is no Done or Total. Reasons points at LastError instead,
// which holds a code and a message for a failed file and is null otherwise.
constexpr WaitDesc kFileWait = {.Noun = "vector store file"sv,
                                .Poll = "llm vector-stores get-file"sv,
                                .Operation = &ops::kGetVectorStoreFile,
                                .Keys = kFileKeys,
                                .State = "Status"sv,
                                .Success = Words<"completed">,
                                .Failure = Words<"failed", "cancelled">,
                                .InProgress = Words<"in_progress">,
                                .Reasons = Words<"LastError">};
// Both ids are path parameters of GetVectorStoreFileRequest, so the request alone identifies the
// file.
constexpr WaitFrom kFileInRequest[] = {{.Request = "VectorStoreID"sv}, {.Request = "FileID"sv}};
// The answer calls the file's own id ID, not FileID, so the second key, FileID, is fed from ID.
// Swapping the entries would poll with the ids exchanged.
constexpr WaitFrom kFileInAnswer[] = {{.Answer = "VectorStoreID"sv}, {.Answer = "ID"sv}};
// Used by get-file, where both ids were given as flags.
constexpr WaitUse kGetFileWait = {.Wait = &kFileWait, .IDs = kFileInRequest};
// Used by create-file. Both ids are taken from the answer, since the request keeps the file id
// inside its body.
constexpr WaitUse kCreateFileWait = {.Wait = &kFileWait, .IDs = kFileInAnswer, .Creates = true};

// As with a file, the store comes first and the batch second, and the source tables below keep to
// that order.
constexpr WaitKey kFileBatchKeys[] = {{.Field = "VectorStoreID"sv, .Flag = "vector-store-id"sv},
                                      {.Field = "BatchID"sv, .Flag = "batch-id"sv}};
// The batch record has no error member, hence no Reasons; what went wrong shows in its counts.
// These count files, not chunks or bytes.
constexpr WaitDesc kFileBatchWait = {.Noun = "vector store file batch"sv,
                                     .Poll = "llm vector-stores get-file-batch"sv,
                                     .Operation = &ops::kGetVectorStoreFileBatch,
                                     .Keys = kFileBatchKeys,
                                     .State = "Status"sv,
                                     .Success = Words<"completed">,
                                     .Failure = Words<"failed", "cancelled">,
                                     .InProgress = Words<"in_progress">,
                                     .Done = "FileCounts.Completed"sv,
                                     .Total = "FileCounts.Total"sv};
// For get-file-batch, whose request carries both ids as path parameters.
constexpr WaitFrom kFileBatchInRequest[] = {{.Request = "VectorStoreID"sv}, {.Request = "BatchID"sv}};
// Serves both create and cancel, because both answer with a VectorStoreFileBatch, which holds its
// own id and that of its store.
constexpr WaitFrom kFileBatchInAnswer[] = {{.Answer = "VectorStoreID"sv}, {.Answer = "ID"sv}};
// The plain case: no Goal and no Creates, so the success and failure words of kFileBatchWait stand
// as they are.
constexpr WaitUse kGetFileBatchWait = {.Wait = &kFileBatchWait, .IDs = kFileBatchInRequest};
// The batch id does not exist before the answer of the create call, so it cannot come from the
// request.
constexpr WaitUse kCreateFileBatchWait = {.Wait = &kFileBatchWait, .IDs = kFileBatchInAnswer, .Creates = true};
// For a cancel, "cancelled" is the end that is wanted, although kFileBatchWait lists it among the
// failures. Goal states that for this one command and leaves the shared description unchanged for
// get and create.
constexpr WaitUse kCancelFileBatchWait = {
    .Wait = &kFileBatchWait, .IDs = kFileBatchInAnswer, .Goal = Words<"cancelled">};

// Each row binds a name to an operation and a flag table, and the field paths of that table must
// exist in the operation's request type. Paging is set on the three listings, Wait on the commands
// that answer with a store, file or batch whose progress can be followed. Kind is set where the
// POST method does not tell enough: search reads, cancel-file-batch destroys. The alias cfb
// belongs to cancel-file-batch, so create-file-batch has cfba.
constexpr CommandDesc kCommands[] = {
    {.Name = "create"sv,
     .Short = "Create a vector store"sv,
     .Long = "Creates a new vector store for storing and searching through document embeddings."sv,
     .Example = "  vorn vector-stores create"sv,
     .Operation = &ops::kCreateVectorStore,
     .Flags = kCreateFlags,
     .Wait = &kCreateStoreWait},
    {.Name = "list"sv,
     .Short = "List vector stores"sv,
     .Long = "Retrieves a paginated list of all vector stores for the authenticated user."sv,
     .Example = "  vorn vector-stores list"sv,
     .Operation = &ops::kListVectorStores,
     .Flags = kListFlags,
     .Paging = &kListPaging},
    {.Name = "get"sv,
     .Short = "Retrieve a vector store"sv,
     .Long = "Retrieves a vector store by its ID."sv,
     .Example = "  vorn vector-stores get --vector-store-id vs_abc123"sv,
     .Operation = &ops::kGetVectorStore,
     .Flags = kVectorStoreIDFlags,
     .Wait = &kGetStoreWait},
    {.Name = "update"sv,
     .Short = "Modify a vector store"sv,
     .Long = "Updates the properties of an existing vector store."sv,
     .Example = "  vorn vector-stores update --vector-store-id vs_abc123"sv,
     .Operation = &ops::kModifyVectorStore,
     .Flags = kUpdateFlags},
    {.Name = "delete"sv,
     .Short = "Delete a vector store"sv,
     .Long = "Permanently deletes a vector store and its associated embeddings."sv,
     .Example = "  vorn vector-stores delete --vector-store-id vs_abc123"sv,
     .Operation = &ops::kDeleteVectorStore,
     .Flags = kVectorStoreIDFlags},
    {.Name = "search"sv,
     .Short = "Search a vector store"sv,
     .Long = "Performs semantic search within a vector store to find the most relevant document chunks for a query."sv,
     .Example = R"(  vorn vector-stores search --vector-store-id vs_abc123 --query '"What is the return policy?"')"sv,
     .Operation = &ops::kSearchVectorStore,
     .Flags = kSearchFlags,
     .Kind = OperationKind::kRead},
    {.Name = "create-file"sv,
     .Aliases = Words<"cf">,
     .Short = "Add a file to a vector store"sv,
     .Long = "Adds a file to a vector store for semantic search indexing."sv,
     .Example = "  vorn vector-stores create-file --vector-store-id vs_abc123 --file-id file-abc123"sv,
     .Operation = &ops::kCreateVectorStoreFile,
     .Flags = kCreateFileFlags,
     .Wait = &kCreateFileWait},
    {.Name = "list-files"sv,
     .Aliases = Words<"lf">,
     .Short = "List files in a vector store"sv,
     .Long = "Retrieves a paginated list of all files in a specific vector store."sv,
     .Example = "  vorn vector-stores list-files --vector-store-id vs_abc123"sv,
     .Operation = &ops::kListVectorStoreFiles,
     .Flags = kListFilesFlags,
     .Paging = &kListPaging},
    {.Name = "get-file"sv,
     .Aliases = Words<"gf">,
     .Short = "Retrieve a vector store file"sv,
     .Long = "Retrieves detailed information about a specific file within a vector store."sv,
     .Example = "  vorn vector-stores get-file --vector-store-id vs_abc123 --file-id file-abc123"sv,
     .Operation = &ops::kGetVectorStoreFile,
     .Flags = kFileFlags,
     .Wait = &kGetFileWait},
    {.Name = "update-file"sv,
     .Aliases = Words<"uf">,
     .Short = "Update file attributes"sv,
     .Long = "Updates the metadata attributes attached to a file within a vector store."sv,
     .Example = R"(  vorn vector-stores update-file --vector-store-id vs_abc123 --file-id file-abc123 )"
                R"(--attributes '{"category":"manual","version":"3.0"}')"sv,
     .Operation = &ops::kUpdateVectorStoreFileAttributes,
     .Flags = kUpdateFileFlags},
    {.Name = "delete-file"sv,
     .Aliases = Words<"df">,
     .Short = "Remove file from vector store"sv,
     .Long = "Removes a file from a vector store and deletes its associated embeddings."sv,
     .Example = "  vorn vector-stores delete-file --vector-store-id vs_abc123 --file-id file-abc123"sv,
     .Operation = &ops::kDeleteVectorStoreFile,
     .Flags = kFileFlags},
    {.Name = "get-file-content"sv,
     .Aliases = Words<"gfc">,
     .Short = "Retrieve parsed file content"sv,
     .Long = "Retrieves the complete parsed contents of a file within a vector store."sv,
     .Example = "  vorn vector-stores get-file-content --vector-store-id vs_abc123 --file-id file-abc123"sv,
     .Operation = &ops::kGetVectorStoreFileContent,
     .Flags = kFileFlags},
    {.Name = "create-file-batch"sv,
     .Aliases = Words<"cfba">,
     .Short = "Batch add multiple files to vector store"sv,
     .Long = "Adds multiple files to a vector store in a single batch operation."sv,
     .Example = "  vorn vector-stores create-file-batch --vector-store-id vs_abc123"sv,
     .Operation = &ops::kCreateVectorStoreFileBatch,
     .Flags = kCreateFileBatchFlags,
     .Wait = &kCreateFileBatchWait},
    {.Name = "get-file-batch"sv,
     .Aliases = Words<"gfb">,
     .Short = "Retrieve file batch status"sv,
     .Long = "Retrieves the status of a specific file batch operation within a vector store."sv,
     .Example = "  vorn vector-stores get-file-batch --vector-store-id vs_abc123 --batch-id vsfb_abc123"sv,
     .Operation = &ops::kGetVectorStoreFileBatch,
     .Flags = kBatchFlags,
     .Wait = &kGetFileBatchWait},
    {.Name = "cancel-file-batch"sv,
     .Aliases = Words<"cfb">,
     .Short = "Cancel batch file processing"sv,
     .Long = "Cancels an in-progress file batch operation."sv,
     .Example = "  vorn vector-stores cancel-file-batch --vector-store-id vs_abc123 --batch-id vsfb_abc123"sv,
     .Operation = &ops::kCancelVectorStoreFileBatch,
     .Flags = kBatchFlags,
     .Wait = &kCancelFileBatchWait,
     .Kind = OperationKind::kDestructive},
    {.Name = "list-files-in-batch"sv,
     .Aliases = Words<"lfib">,
     .Short = "List files in a batch"sv,
     .Long = "Retrieves a paginated list of all files within a specific batch operation."sv,
     .Example = "  vorn vector-stores list-files-in-batch --vector-store-id vs_abc123 --batch-id vsfb_abc123"sv,
     .Operation = &ops::kListVectorStoreFilesInBatch,
     .Flags = kListFilesInBatchFlags,
     .Paging = &kListPaging},
};

}  // namespace

// A const object at namespace scope has internal linkage unless it is declared extern, so this
// declaration is what lets other translation units refer to kGroup.
extern const GroupDesc kGroup;
// constinit makes the compiler reject an initializer that is not constant, so the group is
// complete before any dynamic initialization runs. It is the way into the tables of the unnamed
// namespace, which have static storage and live as long as the program.
constinit const GroupDesc kGroup = {.Name = "vector-stores"sv,
                                    .Aliases = Words<"vs">,
                                    .Short = "Operations for vector-stores"sv,
                                    .Commands = kCommands};

}  // namespace vorn::cli::llm::vectorstores
