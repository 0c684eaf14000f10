// The line prompts of the local credential commands.
#include "interactive/lineprompts.h"

namespace vorn::interactive {

const Error& ErrEndedAfterRefusal() {
  static const Error err = NewError("the input ended after a refused answer; nothing was saved");
  return err;
}

Result<std::optional<std::string>> RefusalAwareLineIO::ReadLine(bool hidden) {
  Result<std::optional<std::string>> line = inner_.ReadLine(hidden);
  if (line && !*line && refused_) return Fail(ErrEndedAfterRefusal());
  return line;
}

}  // namespace vorn::interactive
