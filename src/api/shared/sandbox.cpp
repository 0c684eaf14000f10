// Descriptor tables of the shared sandbox session types.
#include "api/shared/sandbox.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

VORN_OPEN_ENUM(SessionKind, "standard"sv, "browser"sv, "coding_harness"sv);

}  // namespace vorn::sdk::components
