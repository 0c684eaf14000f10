// The command groups of the tree, from the one list in groups.def.
#include "cli/cli.h"
#include "cli/rows.h"

namespace vorn::cli {

#define VORN_GROUP(ns, count) \
  namespace ns {              \
  extern const GroupDesc kGroup;  \
  }
#include "cli/groups.def"
#undef VORN_GROUP

namespace {

constexpr const GroupDesc* kGroups[] = {
#define VORN_GROUP(ns, count) &ns::kGroup,
#include "cli/groups.def"
#undef VORN_GROUP
};

constexpr GroupCount kCounts[] = {
#define VORN_GROUP(ns, count) {&ns::kGroup, count},
#include "cli/groups.def"
#undef VORN_GROUP
};

}  // namespace

std::span<const GroupDesc* const> CommandGroups() { return kGroups; }
std::span<const GroupCount> ExpectedCommandCounts() { return kCounts; }

}  // namespace vorn::cli
