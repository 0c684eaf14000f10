// Building the SDK root of one operation command: credential, server, time limit and the client stack
// (phase-bounded transport, or the client the command layer offers in its place, under the debug or dry-run wrapper,
// and redirects followed on top), and the per-call options of the --header entries.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "config/config.h"
#include "http/http.h"
#include "http/transport.h"
#include "sdk/sdk.h"
#include "sdk/utils/call.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/value.h"
#include "settings/settings.h"

namespace vorn::client {

// The SDK-wide security record: one optional text field BearerAuth sent as a bearer Authorization header.
extern constinit const sdk::utils::TypeDesc Security;

// A client that stands in for the transport, or none: the command layer's choice (a test run's client).
using TransportOverride = std::function<std::shared_ptr<http::Client>()>;

// How the client stack of one command is built beyond what the run's settings say.
struct ClientOptions {
  // Keep each connection open for the next request to the same server (a walk of many pages); otherwise each
  // request has a connection of its own.
  bool keepConnections = false;
  // The proxy and certificate settings of the process, for the transport.
  http::NetworkSettings network;
};

// The SDK root of one operation command for the run's settings and the configuration's sources (the credential's),
// whose dry-run preview and debug log go to the command's out and errOut. Fails with the refusal of an unusable
// --server-url, with the server index's error for an unusable --server when no --server-url is given, and with the time
// limit's error: the record holds each already checked. The override is asked once the transport is chosen; a client it
// answers replaces it.
Result<sdk::Vorn> NewClient(const settings::RunSettings& run, config::Sources& env, std::ostream& out,
                            std::ostream& errOut, std::span<const std::string_view> securitySchemes,
                            const TransportOverride& transportOverride = {}, const ClientOptions& clientOptions = {});

// The SDK root of another profile's calls in a run that made its own (shared) already: a tool server's caller whose
// calls send a profile's credential. The credential is the one the profile keeps itself (its keychain entry, else its
// file: config::Sources::ResolveStoredCredential); the server and the time limit are the run's (the command layer
// puts the profile's server in them); the client stack is shared's own, so that its exchanges go over the same kept
// connections (the ones the one wait polls), the same dry run and the same debug log. Fails as NewClient does.
Result<sdk::Vorn> NewSharingClient(const settings::RunSettings& run, config::Sources& profile, const sdk::Vorn& shared,
                                   std::span<const std::string_view> securitySchemes);

// --server as an index into a server list of count entries: none when it is not given; a CLI validation error
// when it is not a decimal integer (strconv.Atoi) or lies outside the list.
Result<std::optional<int>> ServerIndex(std::string_view text, size_t count);

// The --header entries as the fields each call sets: none without entries; a malformed entry
// (http::ParseHeaderEntries) is a CLI validation error.
Result<std::optional<std::map<std::string, std::string>>> ParseCallHeaders(std::span<const std::string> entries);

// The time limit's text: none when it is empty; a CLI validation error "invalid --timeout value %q: %w" when it
// does not parse.
Result<std::optional<std::chrono::nanoseconds>> ParseTimeLimit(std::string_view text);

// The per-call options of the run's --header entries: one WithSetHeaders option, none without entries; the
// entries' error when one is malformed.
Result<std::vector<sdk::Option>> PrepareCallOpts(const settings::RunSettings& run);

// A DryRunClient under --dry-run, a DebugClient around client under --debug, else client.
std::shared_ptr<sdk::HTTPClient> WrapClientForDiagnostics(const settings::RunSettings& run, std::ostream& out,
                                                          std::ostream& errOut,
                                                          std::shared_ptr<sdk::HTTPClient> client);

bool IsDryRun(const settings::RunSettings& run);
// Whether the dry-run client answered the call: its made-up answer, or what the SDK made of that answer (a status
// the operation does not declare), stands in for the preview it printed.
bool Previewed(const Result<sdk::utils::OperationResponse>& response);
// Under --dry-run: the output format (agent mode off) is "json", or --jq was given.
bool IsJSONDryRun(const settings::RunSettings& run);
// --debug without --dry-run.
bool IsDebug(const settings::RunSettings& run);

// The process-wide transport bounded by the run's time limit; none when the limit is unset, does not parse, or is
// zero or negative.
std::shared_ptr<http::Client> newPhaseBoundedTransport(const settings::RunSettings& run,
                                                       const http::NetworkSettings& network = {});
// A transport of its own with the limits newPhaseBoundedTransport or the default transport would have, which keeps
// its connections for the requests after the first.
std::shared_ptr<http::Client> newKeptConnectionsTransport(const settings::RunSettings& run,
                                                          const http::NetworkSettings& network = {});
// The bearer credential (flag, environment, keyring unless --dry-run, file); none when empty. An operation that
// sends a credential fails when the one to send is kept locked in the keyring.
Result<std::optional<std::string>> buildGlobalSecurity(const settings::RunSettings& run, config::Sources& env,
                                                       std::span<const std::string_view> securitySchemes);
// The record of type Security that NewClient hands to the SDK: BearerAuth from buildGlobalSecurity, absent when
// there is no credential; buildGlobalSecurity's error when the credential is kept locked.
Result<sdk::utils::Value> SecurityRecord(const settings::RunSettings& run, config::Sources& env,
                                         std::span<const std::string_view> securitySchemes);
// The refusal a request would give credential as the one it sends (the header that carries it would hold CR, LF
// or NUL), in the request's own words; none for a credential a request can send, or an empty one. Lets the commands
// that store a credential refuse it where it is given instead of on every later request.
Error CheckCredential(std::string_view credential);

}  // namespace vorn::client
