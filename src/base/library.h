// The functions of a shared library loaded with dlopen, bound by name; the first one missing is named in an error.
#pragma once

#include <dlfcn.h>

#include <string>

#include "base/error.h"

namespace vorn {

class SymbolBinder {
 public:
  // lib: the library's handle; shown: how the error names the library; err: set at the first missing function.
  SymbolBinder(void* lib, std::string shown, Error& err) : lib_(lib), shown_(std::move(shown)), err_(err) {}

  template <class Fn>
  void operator()(Fn& fn, const char* name) {
    void* sym = dlsym(lib_, name);
    if (sym == nullptr) {
      if (!err_) err_ = NewError(shown_ + " lacks " + name);
      return;
    }
    fn = reinterpret_cast<Fn>(sym);
  }

 private:
  void* lib_;
  std::string shown_;
  Error& err_;
};

}  // namespace vorn
