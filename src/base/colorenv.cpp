// The colour variables of the environment.
#include "base/colorenv.h"

namespace vorn {

ColorVariables ReadColorVariables(const Variables& vars) {
  if (vars.Has("NO_COLOR")) return ColorVariables::kNoColor;
  if (vars.Has("FORCE_COLOR")) return ColorVariables::kForceColor;
  return ColorVariables::kUnset;
}

}  // namespace vorn
