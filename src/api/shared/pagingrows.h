// Flag rows of the list commands that page by a cursor: the id to start after and a page size of 1 to 100 (the
// default comes from each request's own field), or to another largest size.
#pragma once

#include "tables/rows.h"

namespace vorn::cli::paging {

inline constexpr flagutil::FlagMeta kAfterRow = {.FlagName = "after", .Shorthand = "a", .FieldPath = "After"};
// A page size from 1 to the listing's own largest.
constexpr flagutil::FlagMeta LimitRow(double maximum) {
  return {.FlagName = "limit",
          .Shorthand = "l",
          .FieldPath = "Limit",
          .HasMinimum = true,
          .Minimum = 1,
          .HasMaximum = true,
          .Maximum = maximum};
}
inline constexpr flagutil::FlagMeta kLimitRow = LimitRow(100);

}  // namespace vorn::cli::paging
