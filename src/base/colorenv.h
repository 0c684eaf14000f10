// What the environment says about colour, the same for every writer of the process: NO_COLOR (set, even to the
// empty text) turns colour off and wins over FORCE_COLOR, which turns it on where the stream alone would not.
#pragma once

namespace vorn {

enum class ColorEnvironment {
  kUnset,       // neither variable: the stream decides
  kNoColor,     // NO_COLOR is set
  kForceColor,  // FORCE_COLOR is set and NO_COLOR is not
};

ColorEnvironment ReadColorEnvironment();

}  // namespace vorn
