// The shared tool server's flags (`vorn mcp --listen`): where it listens, who may call it and how it is reached,
// declared beside the server's other flags and read and refused at start, before anything is listened on.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "cmdline/command.h"

namespace vorn::mcp {

// The section of the help the shared server's flags are listed in.
inline constexpr std::string_view kSharedServerHelpSection = "Shared server";

struct ListenSettings {
  std::string host;  // as given, without the brackets of an IPv6 address
  uint16_t port = 0;
  std::string path = "/mcp";
  std::string callersFile;  // empty: one caller, the flags' policy, on a loopback address only
  std::string tlsCert, tlsKey;
  bool behindProxy = false;
  std::vector<std::string> allowedOrigins;
  std::string oauthIssuer, oauthJwks, oauthAudience;  // all three, or none
  // --state-key, in the order given: the first seals the task ids and confirmations, every one opens them; empty:
  // the key of the configuration directory.
  std::vector<std::string> stateKeys;
  // After SIGTERM, how long the requests under way may take to end before they are cut.
  std::chrono::nanoseconds drainTimeout = std::chrono::seconds(30);
  std::string auditFile;                              // where the audit log's lines are appended; empty: standard error

  bool tls() const { return !tlsCert.empty(); }
  bool oauth() const { return !oauthIssuer.empty(); }
};

void DeclareListenFlags(cmdline::FlagSet& flags);
// Whether the command was given --listen: it serves over HTTP, not standard input and output.
bool Listens(const cmdline::Command& cmd);
// The shared server's flags, each checked; none without --listen (then any other of them is refused).
Result<std::optional<ListenSettings>> ReadListenSettings(const cmdline::Command& cmd);
// Whether a host names this machine's loopback interface.
bool IsLoopbackHost(std::string_view host);

}  // namespace vorn::mcp
