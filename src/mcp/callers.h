// The callers of a shared tool server (`vorn mcp --listen --callers FILE`): who may call, how each is known (the
// SHA-256 of a static token, or a claim of an OAuth access token), and the flags each one's calls are held to.
// Read and checked once at start; a refusal names the file and the line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace vorn::mcp {

// allow-writes or allow-destructive of an entry: false (allowed false), true (every toolset) or the toolsets named.
struct Allowance {
  bool allowed = false;
  std::vector<std::string> toolsets;  // empty: every one
  friend bool operator==(const Allowance&, const Allowance&) = default;
};

// The flags of one caller's entry, each as its value was written; a key left out is none, and the server's flag
// holds. Each value's shape is checked here (and toolset names against the toolsets there are); how they combine
// with each other and with the server's flags is the policy's to judge.
struct CallerPolicy {
  std::optional<std::string> profile;
  std::optional<std::vector<std::string>> toolsets, tools;
  std::optional<bool> readOnly, confirmWrites, confirmDestructive;
  std::optional<Allowance> allowWrites, allowDestructive;
  std::optional<std::string> onBehalfOf;
  bool onBehalfOfSubject = false;  // on-behalf-of: subject, the token's subject
  std::optional<int> inFlight;
  std::optional<double> rate;  // calls a second
  std::optional<uint64_t> maxAnswer;
  friend bool operator==(const CallerPolicy&, const CallerPolicy&) = default;
};

struct Caller {
  std::string name;
  std::string tokenSha256;  // 64 lower-case hex digits; empty: not known by a static token
  std::string oauthClaim, oauthEquals;  // empty: not known by an OAuth token
  CallerPolicy policy;
  int line = 0;  // where its entry starts in the file
};

// The most a caller's in-flight may be: the --in-flight flag's own bound.
inline constexpr int kCallerInFlightMost = 64;

// The callers file read and checked. Refused when it cannot be read, when group or others may read or change it
// (it says who may call), or when it is no valid list of callers; each refusal names the file and, for its text, the
// line.
Result<std::vector<Caller>> ReadCallers(const std::string& path);

// The checks of ReadCallers on the file's text, shown as path in the refusals.
Result<std::vector<Caller>> ParseCallers(std::string_view text, std::string_view path);

}  // namespace vorn::mcp
