// libjq 1.6 entry points that fault on some values of a jq program, answered by this program first, and where the
// builtin stderr's text goes while a program runs.
#pragma once

#include <string>
#include <string_view>

namespace vorn::output {

// Fills the guards' table of the library's own functions from the loaded libjq (handle from dlopen) and checks
// that the loader binds libjq's calls to the guards, which it does only when the executable exports them. Empty
// when all is in place, else what is missing.
std::string bindJqGuards(void* handle);

// Where the builtin stderr writes its value's text (as libjq dumps it) while set; unset, libjq writes it itself.
using JqStderrSink = void (*)(void* data, std::string_view text);
void setJqStderrSink(JqStderrSink sink, void* data);

}  // namespace vorn::output
