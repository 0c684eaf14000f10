// The colour and terminal variables of the environment.
#include "base/colorenv.h"

#include <cstdlib>

namespace vorn {

ColorEnvironment ReadColorEnvironment() {
  if (std::getenv("NO_COLOR") != nullptr) return ColorEnvironment::kNoColor;
  if (std::getenv("FORCE_COLOR") != nullptr) return ColorEnvironment::kForceColor;
  return ColorEnvironment::kUnset;
}

bool IsDumbTerminalName(std::string_view term) { return term == "dumb"; }

bool IsDumbTerminal() {
  const char* term = std::getenv("TERM");
  return term != nullptr && IsDumbTerminalName(term);
}

}  // namespace vorn
