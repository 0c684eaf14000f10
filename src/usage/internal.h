// Helpers shared by the usage module's files.
#pragma once

#include <cerrno>
#include <ostream>
#include <string_view>

#include "base/error.h"

namespace vorn::usage::internal {

// Writes the whole text in one call; a failed or short write is the error, with the system's reason.
inline Error WriteAll(std::ostream& out, std::string_view text) {
  errno = 0;
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  if (!out) return WriteFailure(StandardStreamDescriptor(out), errno);
  return {};
}

}  // namespace vorn::usage::internal
