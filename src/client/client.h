// Building the SDK root of one operation command: credential, server, time limit and the client stack
// (phase-bounded transport or test client, under the debug or dry-run wrapper, and redirects followed on top),
// and the per-call options of the --header entries.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "cmdline/command.h"
#include "http/http.h"
#include "sdk/sdk.h"
#include "sdk/utils/descriptor.h"

namespace vorn::client {

// The SDK-wide security record: one optional text field BearerAuth sent as a bearer Authorization header.
extern constinit const sdk::utils::TypeDesc Security;

// The SDK root for cmd. Fails with a serverURLValidationError for an unparsable --server-url, with ServerIndex's
// error for an unusable --server when no --server-url is given, and with a CLI validation error
// "invalid --timeout value %q: %w" for an unparsable time limit.
Result<sdk::Vorn> NewClient(cmdline::Command& cmd, std::span<const std::string_view> securitySchemes);

// --server as an index into a server list of count entries: none when it is not given; a CLI validation error
// when it is not a decimal integer (strconv.Atoi) or lies outside the list.
Result<std::optional<int>> ServerIndex(size_t count);

// The per-call options of the --header entries: one WithSetHeaders option, none without entries. A malformed
// entry (http::ParseHeaderEntries) is a CLI validation error.
Result<std::vector<sdk::Option>> PrepareCallOpts();

// A DryRunClient under --dry-run, a DebugClient around client under --debug, else client.
std::shared_ptr<sdk::HTTPClient> WrapClientForDiagnostics(cmdline::Command& cmd,
                                                          std::shared_ptr<sdk::HTTPClient> client);

bool IsDryRun();
// Under --dry-run: the output format (agent mode off) is "json", or --jq was given.
bool IsJSONDryRun();
// --debug without --dry-run.
bool IsDebug();

// The process-wide transport bounded by the configured time limit; none when the limit is unset, does not
// parse, or is zero or negative.
std::shared_ptr<http::Client> newPhaseBoundedTransport();
// The bearer credential (flag, environment, keyring unless --dry-run, file); none when empty. An operation that
// sends a credential fails when the one to send is kept locked in the keyring.
Result<std::optional<std::string>> buildGlobalSecurity(std::span<const std::string_view> securitySchemes);
// The configured time limit: none when the text is empty; a CLI validation error when it does not parse.
Result<std::optional<std::chrono::nanoseconds>> resolveTimeout();

}  // namespace vorn::client
