// What the environment says about colour and the terminal, the same for every writer of the process: NO_COLOR (set,
// even to the empty text) turns colour off and wins over FORCE_COLOR, which turns it on where the stream alone would
// not; TERM=dumb names a terminal that shows every escape sequence as text.
#pragma once

#include <string_view>

namespace vorn {

enum class ColorEnvironment {
  kUnset,       // neither variable: the stream decides
  kNoColor,     // NO_COLOR is set
  kForceColor,  // FORCE_COLOR is set and NO_COLOR is not
};

ColorEnvironment ReadColorEnvironment();

// Whether TERM names a dumb terminal: one that moves no cursor and shows no colour, so colour under --color auto,
// the inline forms, the full-screen explorer and a progress line redrawn in place are all left out on it (line
// prompts stand in for the forms). --color always and FORCE_COLOR still colour: they ask for the sequences whatever
// the terminal.
bool IsDumbTerminal();
// The same for a given value of TERM.
bool IsDumbTerminalName(std::string_view term);

}  // namespace vorn
