// The command groups of the tree, from the one list in groups.def.
#include "tables/rows.h"

namespace vorn::cli {

// Expands the one group list three times under different macro definitions: first to declare each
// group's kGroup, then to build the parent-and-child table, then the table of top-level groups.
// The two functions at the end return views of those static tables, so the spans never dangle.
#define VORN_GROUP(ns, count)    \
  namespace ns {                 \
  extern const GroupDesc kGroup; \
  }
// The parent is ignored here because a subgroup's namespace sits directly in vorn::cli, not inside
// its parent's.
#define VORN_SUBGROUP(parent, ns, count) VORN_GROUP(ns, count)
#include "api/groups.def"
#undef VORN_SUBGROUP
#undef VORN_GROUP

namespace {

// A null parent marks a top-level group. Rows keep the order of groups.def.
constexpr GroupRegistration kRegistrations[] = {
#define VORN_GROUP(ns, count) {nullptr, &ns::kGroup, count},
#define VORN_SUBGROUP(parent, ns, count) {&parent::kGroup, &ns::kGroup, count},
#include "api/groups.def"
#undef VORN_SUBGROUP
#undef VORN_GROUP
};

// VORN_SUBGROUP expands to nothing here, so subgroups are reachable only through their
// registration row.
constexpr const GroupDesc* kRootGroups[] = {
#define VORN_GROUP(ns, count) &ns::kGroup,
#define VORN_SUBGROUP(parent, ns, count)
#include "api/groups.def"
#undef VORN_SUBGROUP
#undef VORN_GROUP
};

}  // namespace

std::span<const GroupDesc* const> CommandGroups() { return kRootGroups; }
std::span<const GroupRegistration> GroupRegistrations() { return kRegistrations; }

}  // namespace vorn::cli
