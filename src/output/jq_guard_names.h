// The libjq functions that output/jq_guard.cpp defines in the library's place, one X(name) a line: the build
// exports each of them from the executable (src/CMakeLists.txt reads the names from this list), and the guard's
// table of the library's own functions, its counts and its load-time check are made from it.
#pragma once

// clang-format off
#define VORN_JQ_GUARDS(X) \
  X(onig_search)          \
  X(jv_get)               \
  X(jv_set)               \
  X(jv_delpaths)          \
  X(jv_string_indexes)    \
  X(jv_dumpf)
// clang-format on
