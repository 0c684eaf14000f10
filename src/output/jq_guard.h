// libjq 1.6 entry points that fault on some values of a jq program or answer them wrongly, answered by this program
// first, where the builtin stderr's text goes while a program runs, and how a function of the loaded library is
// found.
#pragma once

#include <dlfcn.h>

#include <string>
#include <string_view>

namespace vorn::output {

// Sets fn to the loaded library's function of that name (handle from dlopen); false when the library lacks it.
template <typename F>
bool BindSymbol(void* handle, const char* name, F& fn) {
  fn = reinterpret_cast<F>(dlsym(handle, name));
  return fn != nullptr;
}

// Fills the guards' table of the library's own functions from the loaded libjq (handle from dlopen) and checks
// that the loader binds libjq's calls to the guards, which it does only when the executable exports them. Empty
// when all is in place, else what is missing.
std::string BindJqGuards(void* handle);

// Where the builtin stderr writes its value's text (as libjq dumps it) while set; unset, libjq writes it itself.
using JqStderrSink = void (*)(void* data, std::string_view text);
void SetJqStderrSink(JqStderrSink sink, void* data);

}  // namespace vorn::output
