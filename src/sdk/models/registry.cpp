// The list of every model type table, one span per API group and layer.
#include "sdk/utils/descriptor.h"

namespace vorn::sdk::utils {

std::span<const std::span<const TypeDesc* const>> RegisteredTypeTables() { return {}; }

}  // namespace vorn::sdk::utils
