// Rows of the list commands that page by a cursor: the flags of the id to start after and of a page size of 1 to 100
// (the default comes from each request's own field), or to another largest size, and how such a list is walked.
#pragma once

#include <cstdint>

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

// How most of these lists are walked: the next page starts after the page's last_id while has_more says there is
// more, up to the listing's largest page.
constexpr PagingDesc AfterLastIDPaging(int64_t maxPageSize) {
  return {.Cursor = "After",
          .NextCursor = "LastID",
          .More = "HasMore",
          .Items = "Data",
          .PageSize = "Limit",
          .MaxPageSize = maxPageSize};
}

}  // namespace vorn::cli::paging
