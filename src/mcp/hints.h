// The hints of a tool call's failure: the command line words a hint's kind in flags a call cannot take (--dry-run,
// --help, --usage, --schema, --debug), so a result's hints word it as what a call can do instead.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "output/hint.h"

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

// A hint as a tool call's result words it: a flag's way as the argument or tool that does the same, or empty where a
// call has no such way (--help, --debug); words of their own as they are, unless they name a flag of the command line
// that no call takes (--dry-run, --help, --usage, --schema, --debug).
std::string ToolCallWords(const output::Hint& hint);
// The hints of a failure of the given error type as a tool call's result gives them, each once: an authentication
// failure's first says how the server is given its credential.
std::vector<std::string> ToolCallWording(std::string_view type, std::span<const output::Hint> hints,
                                         const HintFacts& facts);
// The same, as the wording a target carries; facts' texts must outlive it.
output::HintWording ToolCallWording(const HintFacts& facts);

// An error object as agent mode writes it (compact JSON), its hints written as a tool call's text is, <, > and & as
// they are, each once (masking may make two the same); any other text unchanged.
std::string PlainHints(std::string object);

}  // namespace vorn::mcp
