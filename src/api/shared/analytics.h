// What the product-analytics groups (analytics, its projects and its capture keys) share: the error statuses
// every analytics operation declares, the project id path field, and the flags of the project id and of the list
// pages.
#pragma once

#include <span>
#include <string_view>

#include "api/shared/sdkerrors.h"
#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"
#include "tables/rows.h"

namespace vorn::sdk::sdkerrors {

// Every analytics operation answers these statuses with the {code, message} body.
inline constexpr std::span<const utils::ErrorStatus> kAnalyticsErrors =
    utils::Errors<&AnalyticsError, 400, 401, 403, 404, 409, 413, 415, 429, 500, 503>;

}  // namespace vorn::sdk::sdkerrors

namespace vorn::sdk::operations {

// The project an operation addresses, as the path's {id}.
inline constexpr utils::FieldDesc kProjectIDField = {"ID", utils::kText,
                                                     R"(pathParam:"style=simple,explode=false,name=id")"};

}  // namespace vorn::sdk::operations

namespace vorn::cli::analyticsrows {

inline constexpr flagutil::FlagMeta kProjectIDRow = {.FlagName = "id",
                                                     .Shorthand = "i",
                                                     .FieldPath = "ID",
                                                     .Required = true,
                                                     .MinLength = 1,
                                                     .Description = "ID of the analytics project."};
// One page of a list: its size and the cursor it starts after.
inline constexpr flagutil::FlagMeta kLimitRow = {.FlagName = "limit",
                                                 .Shorthand = "l",
                                                 .FieldPath = "Limit",
                                                 .HasMinimum = true,
                                                 .Minimum = 1,
                                                 .HasMaximum = true,
                                                 .Maximum = 100};
inline constexpr flagutil::FlagMeta kAfterRow = {
    .FlagName = "after", .Shorthand = "a", .FieldPath = "After", .MinLength = 1};

}  // namespace vorn::cli::analyticsrows
