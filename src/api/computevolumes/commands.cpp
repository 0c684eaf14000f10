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

// A volume's state: ready is where a working one stays and the goal of its create; a wait for deleted ends there,
// or when the volume is no longer there at all.
constexpr WaitKey kVolumeKeys[] = {{.Field = "ID"sv, .Flag = "id"sv}};
constexpr WaitDesc kVolumeWait = {.Noun = "volume"sv,
                                  .Poll = "compute-volumes get-standalone-volume"sv,
                                  .Operation = &ops::kGetStandaloneVolume,
                                  .Keys = kVolumeKeys,
                                  .State = "Status"sv,
                                  .Success = Words<"deleted">,
                                  .Failure = Words<"failed">,
                                  .InProgress = Words<"creating", "deleting">,
                                  .Steady = Words<"ready">,
                                  .Reasons = Words<"Failure", "CleanupFailure">,
                                  .Gone = "deleted"sv};
constexpr WaitFrom kVolumeInRequest[] = {{.Request = "ID"sv}};
constexpr WaitFrom kVolumeInAnswer[] = {{.Answer = "ID"sv}};
constexpr WaitUse kGetVolumeWait = {.Wait = &kVolumeWait, .IDs = kVolumeInRequest};
constexpr WaitUse kCreateVolumeWait = {
    .Wait = &kVolumeWait, .IDs = kVolumeInAnswer, .Goal = Words<"ready">, .Creates = true};
constexpr WaitUse kDeleteVolumeWait = {.Wait = &kVolumeWait, .IDs = kVolumeInRequest, .Goal = Words<"deleted">};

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
     .Flags = kCreateStandaloneVolumeFlags,
     .Wait = &kCreateVolumeWait},
    {.Name = "delete-standalone-volume"sv,
     .Aliases = Words<"dsv">,
     .Short = "Permanently delete a standalone volume"sv,
     .Long = "Deletion bypasses tenant enablement and budget gates, but is refused while non-terminal attachments "
             "exist."sv,
     .Example = "  vorn compute-volumes delete-standalone-volume --id <id>"sv,
     .Operation = &ops::kDeleteStandaloneVolume,
     .Flags = kVolumeIDFlags,
     .Wait = &kDeleteVolumeWait},
    {.Name = "get-standalone-volume"sv,
     .Aliases = Words<"gsv">,
     .Short = "Get a standalone volume"sv,
     .Example = "  vorn compute-volumes get-standalone-volume --id <id>"sv,
     .Operation = &ops::kGetStandaloneVolume,
     .Flags = kVolumeIDFlags,
     .Wait = &kGetVolumeWait},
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
