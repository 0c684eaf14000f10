// The `permissions` container: no commands of its own, only its nested group `llm`.
#include <string_view>

#include "tables/rows.h"

namespace vorn::cli::permissions {

using namespace std::literals;

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "permissions"sv, .Short = "Operations for permissions"sv};

}  // namespace vorn::cli::permissions
