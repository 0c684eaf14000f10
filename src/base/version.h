// The release version, in one place: the command reports it (unless the build overrides it), the SDK sends
// it in its User-Agent, and the build reads it from here.
#pragma once

#include <string_view>

namespace vorn {

inline constexpr std::string_view kVersion = "0.1.13";

}  // namespace vorn
