// The `tracking` container: no commands of its own, only its nested groups. They register in this order:
// experiments, runs; their rows in api/groups.def follow it.
#include <string_view>

#include "tables/rows.h"

namespace vorn::cli::tracking {

using namespace std::literals;

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "tracking"sv, .Short = "Operations for tracking"sv};

}  // namespace vorn::cli::tracking
