// The command groups of the tree, in the order the root registers them.
#include "cli/cli.h"

namespace vorn::cli {

std::span<const GroupRoot> CommandGroups() { return {}; }

}  // namespace vorn::cli
