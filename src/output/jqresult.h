// What a jq run gives: its results, and the end a program gave itself.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vorn::output {

// One result of a jq run: its compact JSON text (members sorted, numbers as doubles), and its text when it is
// a string.
struct JqResult {
  std::string json;
  std::optional<std::string> str;
};

// The end a program gave itself with halt or halt_error: the exit code it asked for (0, or 1 for any other code:
// the codes 2 and 3 name vorn's own usage and authentication failures) and what halt_error shows on standard
// error, as jq shows it (a string as it is, null as nothing, any other value as compact JSON and a newline).
struct JqHalt {
  int exitCode = 0;
  std::string message;
};

// What a run gave: its results in order, and the halt that ended it early.
struct JqOutput {
  std::vector<JqResult> results;
  std::optional<JqHalt> halt;
};

}  // namespace vorn::output
