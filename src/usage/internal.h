// Helpers shared by the usage module's files.
#pragma once

#include <ostream>
#include <string_view>

#include "base/error.h"

namespace vorn::usage::internal {

// Writes the whole text in one call; a failed or short write is the error.
inline Error WriteAll(std::ostream& out, std::string_view text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  if (!out) return NewError("write failed");
  return {};
}

}  // namespace vorn::usage::internal
