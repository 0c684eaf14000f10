// Flag rows that the compute command groups share: the resource id of a path, the filters and paging flags of
// their listings (a page of 1 to 200; the default of 50 comes from each request's own field) and the flags of the
// job and service creation bodies, whose container is one JSON flag that the union reads as the command or the
// script form.
#pragma once

#include "tables/rows.h"

namespace vorn::cli::compute {

inline constexpr flagutil::FlagMeta kIDRow = {.FlagName = "id", .Shorthand = "i", .FieldPath = "ID", .Required = true};
inline constexpr flagutil::FlagMeta kStateRow = {.FlagName = "state", .Shorthand = "s", .FieldPath = "State"};
inline constexpr flagutil::FlagMeta kSourceRow = {.FlagName = "source", .Shorthand = "s", .FieldPath = "Source"};
inline constexpr flagutil::FlagMeta kCursorRow = {.FlagName = "cursor", .Shorthand = "c", .FieldPath = "Cursor"};
inline constexpr flagutil::FlagMeta kLimitRow = {.FlagName = "limit",
                                                 .Shorthand = "l",
                                                 .FieldPath = "Limit",
                                                 .HasMinimum = true,
                                                 .Minimum = 1,
                                                 .HasMaximum = true,
                                                 .Maximum = 200};
inline constexpr flagutil::FlagMeta kOrderRow = {
    .FlagName = "order",
    .FieldPath = "Order",
    .Description =
        "asc pages oldest-first (default); desc pages newest-first. A cursor is only valid within a "
        "traversal that keeps the same order."};

// Neither required nor optional: without a body the container must be given, with one the body may carry it.
inline constexpr flagutil::UnionMeta kContainerUnion = {
    .TypeDescription = R"(JSON value (one of: { "command": string[], "image": string, ... } | )"
                       R"({ "image": string, "script_b64": string, ... }))"};

inline constexpr flagutil::FlagMeta kIdempotencyKeyRow = {
    .FlagName = "idempotency-key", .Shorthand = "i", .FieldPath = "IdempotencyKey", .Required = true, .MinLength = 1};
inline constexpr flagutil::FlagMeta kAccessRow = {.FlagName = "access", .Shorthand = "a", .FieldPath = "Body.Access"};
inline constexpr flagutil::FlagMeta kComputeRow = {
    .FlagName = "compute", .FieldPath = "Body.Compute", .Required = true};
inline constexpr flagutil::FlagMeta kContainerRow = {
    .FlagName = "container", .FieldPath = "Body.Container", .Union = &kContainerUnion};
inline constexpr flagutil::FlagMeta kLimitsRow = {.FlagName = "limits", .Shorthand = "l", .FieldPath = "Body.Limits"};
inline constexpr flagutil::FlagMeta kNameRow = {.FlagName = "name", .Shorthand = "n", .FieldPath = "Body.Name"};
inline constexpr flagutil::FlagMeta kPlacementRow = {
    .FlagName = "placement", .Shorthand = "p", .FieldPath = "Body.Placement"};
inline constexpr flagutil::FlagMeta kVolumesRow = {
    .FlagName = "volumes", .Shorthand = "v", .FieldPath = "Body.Volumes"};

}  // namespace vorn::cli::compute
