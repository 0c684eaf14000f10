// Help texts and flag rows that the experiment-tracking command groups (experiments, runs) share: the scope
// notes of their long help and the paging and filtering flags of their searches.
#pragma once

#include <string_view>

#include "tables/rows.h"

namespace vorn::cli::tracking {

inline constexpr std::string_view kReadLong =
    "Requires `read:tracking`. Results are restricted to the API key organization and team.";
inline constexpr std::string_view kWriteLong =
    "Requires `write:tracking`. Results are restricted to the API key organization and team.";

inline constexpr flagutil::FlagMeta kMaxResultsRow = {
    .FlagName = "max-results", .Shorthand = "m", .FieldPath = "MaxResults", .HasMinimum = true, .Minimum = 1};
inline constexpr flagutil::FlagMeta kFilterRow = {.FlagName = "filter", .Shorthand = "f", .FieldPath = "Filter"};
inline constexpr flagutil::FlagMeta kOrderByRow = {.FlagName = "order-by", .FieldPath = "OrderBy"};
inline constexpr flagutil::FlagMeta kPageTokenRow = {
    .FlagName = "page-token", .Shorthand = "p", .FieldPath = "PageToken"};

}  // namespace vorn::cli::tracking
