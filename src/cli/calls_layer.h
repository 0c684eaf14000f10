// The command line runs its calls on the calls layer beneath it: the layer's names, as the command line's code reads
// them, and the one reading of a flag the loops' inputs are taken from.
#pragma once

#include <string_view>

#include "cmdline/command.h"

namespace vorn::calls {}

namespace vorn::cli {

using namespace calls;  // NOLINT(google-build-using-namespace): the layer every loop of the command line runs on

// A flag given on the command line; none when it was left at its default.
inline const cmdline::Flag* GivenFlag(const cmdline::Command& cmd, std::string_view name) {
  const cmdline::Flag* f = const_cast<cmdline::Command&>(cmd).Flags().Lookup(name);
  return f != nullptr && f->changed ? f : nullptr;
}

}  // namespace vorn::cli
