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

// A library's functions, bound on first use, or why they could not be.
template <class Api>
struct LoadedFunctions {
  Api api{};
  Error err;
};

// Loads soname by dlopen with flags and binds its functions by bindAll(SymbolBinder&, Api&), the binder naming the
// library as shown; a library that does not load gives the error cannotLoad(dlerror's reason) makes.
template <class Api, class CannotLoad, class BindAll>
LoadedFunctions<Api> LoadFunctions(const char* soname, int flags, std::string shown, CannotLoad cannotLoad,
                                   BindAll bindAll) {
  LoadedFunctions<Api> l;
  void* lib = dlopen(soname, flags);
  if (lib == nullptr) {
    const char* why = dlerror();
    l.err = cannotLoad(std::string(why != nullptr ? why : "not found"));
    return l;
  }
  SymbolBinder bind(lib, std::move(shown), l.err);
  bindAll(bind, l.api);
  return l;
}

}  // namespace vorn
