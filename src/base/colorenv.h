// What the environment variables say about colour, the same for every writer of the process: NO_COLOR (set, even to
// the empty text) turns colour off and wins over FORCE_COLOR, which turns it on where the stream alone would not.
// What the terminal itself can show is the process's terminal rule (base/process.h).
#pragma once

#include "base/process.h"

namespace vorn {

enum class ColorVariables {
  kUnset,       // neither variable: the stream decides
  kNoColor,     // NO_COLOR is set
  kForceColor,  // FORCE_COLOR is set and NO_COLOR is not
};

ColorVariables ReadColorVariables(const Variables& vars);

}  // namespace vorn
