// The hints of a tool call's failure: the command line's hints name flags a call cannot take (--dry-run, --help,
// --usage, --schema, --debug), so a result's hints say what a call can do instead.
#pragma once

#include <string>
#include <string_view>

namespace vorn::mcp {

// What the hints of a result depend on beyond the failure.
struct HintFacts {
  bool noCredential = false;  // the server started without a credential
  // The command that stores the server's credential, as the hints name it.
  std::string_view configure = "vorn configure";
  // Why the keychain, where the credential may be, could not be asked (config::Sources::KeyringUnreached); empty:
  // it answered, or there was no keychain to ask.
  std::string_view keychainUnreached;
  // The configuration file the server reads, which can hold the credential instead.
  std::string_view configFile;
};

// What a server without the gateway's credential says of it: "no credential: run vorn configure, or give
// --bearer-auth"; where the keychain could not be reached, that, and how a host hands it the keychain's bus.
std::string NoCredential(const HintFacts& facts);

// An error object as agent mode writes it (compact JSON), its hints those of a tool call; any other text unchanged.
std::string ToolCallHints(std::string object, const HintFacts& facts);

}  // namespace vorn::mcp
