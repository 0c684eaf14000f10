// Flag rows of the list commands that page by a cursor: the id to start after and a page size of 1 to 100 (the
// default comes from each request's own field).
#pragma once

#include "cli/rows.h"

namespace vorn::cli::paging {

inline constexpr flagutil::FlagMeta kAfterRow = {.FlagName = "after", .Shorthand = "a", .FieldPath = "After"};
inline constexpr flagutil::FlagMeta kLimitRow = {.FlagName = "limit",
                                                 .Shorthand = "l",
                                                 .FieldPath = "Limit",
                                                 .HasMinimum = true,
                                                 .Minimum = 1,
                                                 .HasMaximum = true,
                                                 .Maximum = 100};

}  // namespace vorn::cli::paging
