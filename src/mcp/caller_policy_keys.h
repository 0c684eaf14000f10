// The keys of a caller's entry in the callers file, each the server's flag of the same name, as the file is read into
// them; a key left out holds the server's flag.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn::mcp {

// allow-writes or allow-destructive: true (every toolset), false, or the toolsets it names.
struct Allowance {
  bool allowed = false;
  std::vector<std::string> toolsets;  // empty: every one
};

struct CallerPolicy {  // each key left out: the server's flag holds
  std::optional<std::string> profile;
  std::optional<std::vector<std::string>> toolsets, tools;
  std::optional<bool> readOnly, confirmWrites, confirmDestructive;
  std::optional<Allowance> allowWrites, allowDestructive;
  std::optional<std::string> onBehalfOf;
  bool onBehalfOfSubject = false;  // on-behalf-of: subject
  std::optional<int> inFlight;
  std::optional<double> rate;
  std::optional<uint64_t> maxAnswer;
};

}  // namespace vorn::mcp
