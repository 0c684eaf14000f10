// The `auth` container: its nested groups; the root adds its local login, whoami and logout commands to it.
#include <string_view>

#include "tables/rows.h"

namespace vorn::cli::auth {

using namespace std::literals;

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "auth"sv, .Short = "Operations for auth"sv};

}  // namespace vorn::cli::auth
