// The colour sequences of the text output forms.
#pragma once

#include <string>
#include <string_view>

namespace vorn::output {

inline constexpr std::string_view kColorKey = "\x1b[1;34m";
inline constexpr std::string_view kColorString = "\x1b[32m";
inline constexpr std::string_view kColorNumber = "\x1b[33m";
inline constexpr std::string_view kColorBool = "\x1b[35m";
inline constexpr std::string_view kColorNull = "\x1b[36m";
inline constexpr std::string_view kColorReset = "\x1b[0m";

// The text wrapped in the colour and the reset when on; unchanged otherwise.
std::string colorStr(std::string_view text, std::string_view color, bool on);

}  // namespace vorn::output
