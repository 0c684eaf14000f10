// The colour variables of the environment.
#include "base/colorenv.h"

#include <cstdlib>

namespace vorn {

ColorEnvironment ReadColorEnvironment() {
  if (std::getenv("NO_COLOR") != nullptr) return ColorEnvironment::kNoColor;
  if (std::getenv("FORCE_COLOR") != nullptr) return ColorEnvironment::kForceColor;
  return ColorEnvironment::kUnset;
}

}  // namespace vorn
