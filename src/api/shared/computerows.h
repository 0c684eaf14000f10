// Flag rows the compute command groups share: the resource id of a path and the cursor paging of their lists
// (a page of 1 to 200; the default of 50 comes from each request's own field).
#pragma once

#include "cli/rows.h"

namespace vorn::cli::compute {

inline constexpr flagutil::FlagMeta kIDRow = {.FlagName = "id", .Shorthand = "i", .FieldPath = "ID", .Required = true};
inline constexpr flagutil::FlagMeta kCursorRow = {.FlagName = "cursor", .Shorthand = "c", .FieldPath = "Cursor"};
inline constexpr flagutil::FlagMeta kLimitRow = {.FlagName = "limit",
                                                 .Shorthand = "l",
                                                 .FieldPath = "Limit",
                                                 .HasMinimum = true,
                                                 .Minimum = 1,
                                                 .HasMaximum = true,
                                                 .Maximum = 200};

}  // namespace vorn::cli::compute
