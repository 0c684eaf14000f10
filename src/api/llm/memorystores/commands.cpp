// The `llm memory-stores` command group as data: the five store commands, then the five entry commands; the generic
// group initialiser and run function do the rest.
#include <string_view>

#include "api/llm/memorystores/model.h"
#include "api/shared/agentrows.h"
#include "api/shared/pagingrows.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::llm::memorystores {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;
using agentrows::kLimitRow;
using agentrows::kOrderRow;

// -m names the store on get, delete, list-entries, get-entry and delete-entry only.
constexpr FlagMeta kStoreIDRow = {.FlagName = "memory-store-id"sv, .FieldPath = "MemoryStoreID"sv, .Required = true};
constexpr FlagMeta kStoreIDShortRow = {
    .FlagName = "memory-store-id"sv, .Shorthand = "m"sv, .FieldPath = "MemoryStoreID"sv, .Required = true};
constexpr FlagMeta kEntryIDRow = {
    .FlagName = "entry-id"sv, .Shorthand = "e"sv, .FieldPath = "EntryID"sv, .Required = true};
constexpr FlagMeta kAfterRow = {.FlagName = "after"sv, .Shorthand = "a"sv, .FieldPath = "After"sv};

constexpr FlagMeta kCreateFlags[] = {
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Name"sv, .Required = true, .MinLength = 1},
    {.FlagName = "description"sv, .FieldPath = "Description"sv},
    {.FlagName = "instructions"sv, .Shorthand = "i"sv, .FieldPath = "Instructions"sv},
    {.FlagName = "visibility"sv, .Shorthand = "v"sv, .FieldPath = "Visibility"sv},
    {.FlagName = "metadata"sv, .Shorthand = "m"sv, .FieldPath = "Metadata"sv},
};

constexpr FlagMeta kListFlags[] = {kLimitRow, kOrderRow, kAfterRow};

constexpr FlagMeta kStoreIDFlags[] = {kStoreIDShortRow};

constexpr FlagMeta kUpdateFlags[] = {
    kStoreIDRow,
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Body.Name"sv, .MinLength = 1},
    {.FlagName = "description"sv, .FieldPath = "Body.Description"sv},
    {.FlagName = "instructions"sv, .Shorthand = "i"sv, .FieldPath = "Body.Instructions"sv},
    {.FlagName = "visibility"sv, .Shorthand = "v"sv, .FieldPath = "Body.Visibility"sv},
    {.FlagName = "metadata"sv, .FieldPath = "Body.Metadata"sv},
};

constexpr FlagMeta kContentRow = {
    .FlagName = "content"sv, .Shorthand = "c"sv, .FieldPath = "Body.Content"sv, .Required = true};
constexpr FlagMeta kEntryMetadataRow = {.FlagName = "metadata"sv, .FieldPath = "Body.Metadata"sv};

constexpr FlagMeta kCreateEntryFlags[] = {
    kStoreIDRow,
    {.FlagName = "path"sv, .Shorthand = "p"sv, .FieldPath = "Body.Path"sv, .Required = true, .MinLength = 1},
    kContentRow,
    kEntryMetadataRow,
};

constexpr FlagMeta kListEntriesFlags[] = {kStoreIDShortRow, kLimitRow, kOrderRow, kAfterRow};

constexpr FlagMeta kEntryIDFlags[] = {kStoreIDShortRow, kEntryIDRow};

// update-entry sends the if-match value in its body; delete-entry has a flag for each place.
constexpr FlagMeta kBodyIfMatchRow = {.FlagName = "if-match"sv, .Shorthand = "i"sv, .FieldPath = "Body.IfMatch"sv};
constexpr FlagMeta kUpdateEntryFlags[] = {kStoreIDRow, kEntryIDRow, kContentRow, kBodyIfMatchRow, kEntryMetadataRow};

constexpr FlagMeta kDeleteEntryFlags[] = {
    kStoreIDShortRow,
    kEntryIDRow,
    {.FlagName = "if-match"sv, .Shorthand = "i"sv, .FieldPath = "IfMatch"sv},
    {.FlagName = "body-param.if-match"sv, .FieldPath = "Body.IfMatch"sv},
};

constexpr PagingDesc kListPaging = paging::AfterLastIDPaging(100);

constexpr CommandDesc kCommands[] = {
    {.Name = "create"sv,
     .Short = "Create memory store"sv,
     .Long = "Creates a memory store for persistent agent notes. Stores are private by default and can be shared "
             "across the workspace."sv,
     .Example = "  vorn memory-stores create --name Bug Reports"sv,
     .Operation = &ops::kCreateMemoryStore,
     .Flags = kCreateFlags},
    {.Name = "list"sv,
     .Short = "List memory stores"sv,
     .Example = "  vorn memory-stores list"sv,
     .Operation = &ops::kListMemoryStores,
     .Flags = kListFlags,
     .Paging = &kListPaging},
    {.Name = "get"sv,
     .Short = "Retrieve memory store"sv,
     .Example = "  vorn memory-stores get --memory-store-id mem_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kGetMemoryStore,
     .Flags = kStoreIDFlags},
    {.Name = "update"sv,
     .Short = "Update memory store"sv,
     .Example = "  vorn memory-stores update --memory-store-id mem_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kUpdateMemoryStore,
     .Flags = kUpdateFlags},
    {.Name = "delete"sv,
     .Short = "Delete memory store"sv,
     .Example = "  vorn memory-stores delete --memory-store-id mem_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kDeleteMemoryStore,
     .Flags = kStoreIDFlags},
    {.Name = "create-entry"sv,
     .Aliases = Words<"ce">,
     .Short = "Create memory entry"sv,
     .Example = "  vorn memory-stores create-entry --memory-store-id mem_aa87e2b1112a455b8deabed784372198 --path "
                "reports/login-rate-limit.md --content # Login rate limit\n\nReported by Acme on 2026-05-05."sv,
     .Operation = &ops::kCreateMemoryEntry,
     .Flags = kCreateEntryFlags},
    {.Name = "list-entries"sv,
     .Aliases = Words<"le">,
     .Short = "List memory entries"sv,
     .Example = "  vorn memory-stores list-entries --memory-store-id mem_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kListMemoryEntries,
     .Flags = kListEntriesFlags,
     .Paging = &kListPaging},
    {.Name = "get-entry"sv,
     .Aliases = Words<"ge">,
     .Short = "Retrieve memory entry"sv,
     .Example = "  vorn memory-stores get-entry --memory-store-id mem_aa87e2b1112a455b8deabed784372198 --entry-id "
                "mem_entry_bb98f3c2223b566c9dfbcef895483209"sv,
     .Operation = &ops::kGetMemoryEntry,
     .Flags = kEntryIDFlags},
    {.Name = "update-entry"sv,
     .Aliases = Words<"ue">,
     .Short = "Update memory entry"sv,
     .Example = "  vorn memory-stores update-entry --memory-store-id mem_aa87e2b1112a455b8deabed784372198 --entry-id "
                "mem_entry_bb98f3c2223b566c9dfbcef895483209 --content # Login rate limit\n\nReported by Acme and "
                "Globex."sv,
     .Operation = &ops::kUpdateMemoryEntry,
     .Flags = kUpdateEntryFlags},
    {.Name = "delete-entry"sv,
     .Aliases = Words<"de">,
     .Short = "Delete memory entry"sv,
     .Example = "  vorn memory-stores delete-entry --memory-store-id mem_aa87e2b1112a455b8deabed784372198 --entry-id "
                "mem_entry_bb98f3c2223b566c9dfbcef895483209"sv,
     .Operation = &ops::kDeleteMemoryEntry,
     .Flags = kDeleteEntryFlags},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "memory-stores"sv,
                                    .Aliases = Words<"ms">,
                                    .Short = "Operations for memory-stores"sv,
                                    .Commands = kCommands};

}  // namespace vorn::cli::llm::memorystores
