// Flag rows of Unix times in seconds, bounded by the largest integers a JSON number holds exactly: the usage and
// cost reports take their ranges this way.
#pragma once

#include <string_view>

#include "tables/rows.h"

namespace vorn::cli::timerows {

inline constexpr double kMaxExactInteger = 9007199254740991;

constexpr flagutil::FlagMeta TimeRow(std::string_view name, std::string_view shorthand, std::string_view field,
                                     bool required, double minimum = -kMaxExactInteger) {
  return {.FlagName = name,
          .Shorthand = shorthand,
          .FieldPath = field,
          .Required = required,
          .HasMinimum = true,
          .Minimum = minimum,
          .HasMaximum = true,
          .Maximum = kMaxExactInteger};
}

}  // namespace vorn::cli::timerows
