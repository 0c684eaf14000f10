// The look shared by every form of the command line (the prompts for missing inputs and the
// configure and login forms): one theme, one width rule and the colours they are drawn in.
#pragma once

#include <string_view>

#include "base/process.h"
#include "tui/style.h"
#include "tui/theme.h"

namespace vorn::interactive {

inline constexpr std::string_view kAccentColor = "#38BDF8";  // focus, titles, the chosen button
inline constexpr std::string_view kMutedColor = "#64748B";   // descriptions and blurred text
inline constexpr std::string_view kDimColor = "#475569";     // placeholders, blurred frames and buttons
inline constexpr std::string_view kErrorColor = "#F87171";
inline constexpr std::string_view kCheckColor = "#4ADE80";  // the mark of a chosen option

// The form theme: the toolkit's base theme with the accent colours, built anew on every call.
tui::Theme formTheme();

// The column count of the terminal on the process's standard output; 80 when it cannot be measured or is not
// positive.
int formWidth(const ProcessEnv& process);

// The styles of the header printed above the prompts of a command.
struct HeaderStyles {
  tui::Style path;         // "vorn agents create"
  tui::Style description;  // the first line of the command's description
  tui::Style count;        // "2 required, 9 optional field(s)"
};
HeaderStyles CommandHeaderStyles();

}  // namespace vorn::interactive
