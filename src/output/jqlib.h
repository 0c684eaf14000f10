// The libjq entry points the program calls, one table found in a loaded library: the filters (output/jq.cpp), the
// guards' calls of the library's own functions and the check that its calls reach the guards (output/jq_guard.cpp).
#pragma once

#include <dlfcn.h>

// What the library's headers include, first, so that none of it is read again inside the C-linkage block.
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
extern "C" {
#include <jq.h>
}
#pragma GCC diagnostic pop

namespace vorn::output {

// Sets fn to the loaded library's function of that name (handle from dlopen); false when the library lacks it.
template <typename F>
bool BindSymbol(void* handle, const char* name, F& fn) {
  fn = reinterpret_cast<F>(dlsym(handle, name));
  return fn != nullptr;
}

// Each entry point: the table's field and the library's name.
#define VORN_JQ_ENTRY_POINTS(X)            \
  X(init, jq_init)                         \
  X(teardown, jq_teardown)                 \
  X(setErrorCb, jq_set_error_cb)           \
  X(setNomemHandler, jq_set_nomem_handler) \
  X(compile, jq_compile)                   \
  X(start, jq_start)                       \
  X(next, jq_next)                         \
  X(halted, jq_halted)                     \
  X(getExitCode, jq_get_exit_code)         \
  X(getErrorMessage, jq_get_error_message) \
  X(setInputCb, jq_set_input_cb)           \
  X(setDebugCb, jq_set_debug_cb)           \
  X(setAttr, jq_set_attr)                  \
  X(formatError, jq_format_error)          \
  X(getKind, jv_get_kind)                  \
  X(copy, jv_copy)                         \
  X(free, jv_free)                         \
  X(invalid, jv_invalid)                   \
  X(invalidWithMsg, jv_invalid_with_msg)   \
  X(invalidHasMsg, jv_invalid_has_msg)     \
  X(invalidGetMsg, jv_invalid_get_msg)     \
  X(null, jv_null)                         \
  X(yes, jv_true)                          \
  X(no, jv_false)                          \
  X(number, jv_number)                     \
  X(numberValue, jv_number_value)          \
  X(string, jv_string)                     \
  X(stringSized, jv_string_sized)          \
  X(stringValue, jv_string_value)          \
  X(stringLength, jv_string_length_bytes)  \
  X(array, jv_array)                       \
  X(arraySized, jv_array_sized)            \
  X(arrayLength, jv_array_length)          \
  X(arrayGet, jv_array_get)                \
  X(arraySlice, jv_array_slice)            \
  X(arrayAppend, jv_array_append)          \
  X(object, jv_object)                     \
  X(objectGet, jv_object_get)              \
  X(objectSet, jv_object_set)              \
  X(keys, jv_keys)                         \
  X(getpath, jv_getpath)                   \
  X(dumpString, jv_dump_string)

struct JqLib {
#define VORN_JQ_ENTRY_FIELD(field, name) decltype(&::name) field = nullptr;
  VORN_JQ_ENTRY_POINTS(VORN_JQ_ENTRY_FIELD)
#undef VORN_JQ_ENTRY_FIELD
};

// Fills lib from the loaded library (handle from dlopen); false when the library lacks one of the entry points.
bool BindJqLib(void* handle, JqLib& lib);

}  // namespace vorn::output
