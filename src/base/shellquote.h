// Text written as a word of a POSIX shell, so that a line the program suggests can be pasted back and the shell
// hands the program exactly that text.
#pragma once

#include <string>
#include <string_view>

namespace vorn {

// The text inside single quotes, each ' in it written '\'': the shell passes every other byte on unchanged.
std::string ShellQuoted(std::string_view text);

// The text as it is when every byte is one a shell takes literally in a word (ASCII letters and digits and
// "_-.:/=+,@%"), else ShellQuoted: a plain word stays readable, anything else is quoted.
std::string ShellWord(std::string_view text);

}  // namespace vorn
