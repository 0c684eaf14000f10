// The `compute-volumes` command group as data: list, create, fetch and delete standalone volumes, and page
// through one volume's attachments. The creation's idempotency key is a header, never part of the body.
#include <string_view>

#include "api/computevolumes/model.h"
#include "api/shared/computerows.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::computevolumes {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

constexpr FlagMeta kStatusRow = {.FlagName = "status"sv, .Shorthand = "s"sv, .FieldPath = "Status"sv};

constexpr FlagMeta kListStandaloneVolumesFlags[] = {kStatusRow, compute::kCursorRow, compute::kLimitRow};

constexpr FlagMeta kCreateStandaloneVolumeFlags[] = {
    compute::kIdempotencyKeyRow,
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Body.Name"sv, .Required = true, .MinLength = 1},
};

// delete and get share one request shape.
constexpr FlagMeta kVolumeIDFlags[] = {compute::kIDRow};

constexpr FlagMeta kListStandaloneVolumeAttachmentsFlags[] = {
    compute::kIDRow,
    kStatusRow,
    compute::kCursorRow,
    compute::kLimitRow,
};

constexpr PagingDesc kListPaging = {
    .Cursor = "Cursor"sv, .NextCursor = "NextCursor"sv, .Items = "Data"sv, .PageSize = "Limit"sv, .MaxPageSize = 200};

constexpr CommandDesc kCommands[] = {
    {.Name = "list-standalone-volumes"sv,
     .Aliases = Words<"lsv">,
     .Short = "List organization volumes"sv,
     .Example = "  vorn compute-volumes list-standalone-volumes"sv,
     .Operation = &ops::kListStandaloneVolumes,
     .Flags = kListStandaloneVolumesFlags,
     .Paging = &kListPaging},
    {.Name = "create-standalone-volume"sv,
     .Aliases = Words<"csv">,
     .Short = "Create a standalone shared volume"sv,
     .Example = "  vorn compute-volumes create-standalone-volume --idempotency-key <value> --name <value>"sv,
     .Operation = &ops::kCreateStandaloneVolume,
     .Flags = kCreateStandaloneVolumeFlags},
    {.Name = "delete-standalone-volume"sv,
     .Aliases = Words<"dsv">,
     .Short = "Permanently delete a standalone volume"sv,
     .Long = "Deletion bypasses tenant enablement and budget gates, but is refused while non-terminal attachments "
             "exist."sv,
     .Example = "  vorn compute-volumes delete-standalone-volume --id <id>"sv,
     .Operation = &ops::kDeleteStandaloneVolume,
     .Flags = kVolumeIDFlags},
    {.Name = "get-standalone-volume"sv,
     .Aliases = Words<"gsv">,
     .Short = "Get a standalone volume"sv,
     .Example = "  vorn compute-volumes get-standalone-volume --id <id>"sv,
     .Operation = &ops::kGetStandaloneVolume,
     .Flags = kVolumeIDFlags},
    {.Name = "list-standalone-volume-attachments"sv,
     .Aliases = Words<"lsva">,
     .Short = "List volume attachments"sv,
     .Example = "  vorn compute-volumes list-standalone-volume-attachments --id <id>"sv,
     .Operation = &ops::kListStandaloneVolumeAttachments,
     .Flags = kListStandaloneVolumeAttachmentsFlags,
     .Paging = &kListPaging},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "compute-volumes"sv,
                                    .Aliases = Words<"cv">,
                                    .Short = "Operations for compute-volumes"sv,
                                    .Commands = kCommands};

}  // namespace vorn::cli::computevolumes
