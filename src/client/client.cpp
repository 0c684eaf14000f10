// The SDK root of one operation command: the options handed to New, in the order the SDK expects, and the
// client stack under them; and the options of each call. Nothing here loads the transport; that happens on the
// first request sent.
#include "client/client.h"

#include <map>
#include <utility>
#include <vector>

#include "base/gofmt.h"
#include "base/secrets.h"
#include "base/timeval.h"
#include "client/diagnostic.h"
#include "client/redirect.h"
#include "clierrors/clierrors.h"
#include "config/config.h"
#include "http/transport.h"
#include "sdk/models/sdkerrors/sdkerrors.h"
#include "sdk/utils/security.h"
#include "settings/settings.h"

namespace vorn::client {

namespace {

constexpr sdk::utils::FieldDesc kSecurityFields[] = {
    {"BearerAuth", sdk::utils::Ptr(sdk::utils::kText),
     R"(security:"scheme,type=http,subtype=bearer,name=Authorization")"},
};

std::optional<std::chrono::nanoseconds> PositiveLimit(const settings::RunSettings& run) {
  if (!run.timeLimit || !*run.timeLimit || **run.timeLimit <= std::chrono::nanoseconds::zero()) return std::nullopt;
  return **run.timeLimit;
}

}  // namespace

constinit const sdk::utils::TypeDesc Security = sdk::utils::Record("components", "Security", kSecurityFields);

bool IsDryRun(const settings::RunSettings& run) { return run.dryRun; }

bool IsJSONDryRun(const settings::RunSettings& run) { return run.dryRun && run.jsonDryRun; }

bool IsDebug(const settings::RunSettings& run) { return run.debug; }

Result<std::optional<std::string>> buildGlobalSecurity(const settings::RunSettings& run, config::Sources& env,
                                                       std::span<const std::string_view> securitySchemes) {
  config::Credential credential = env.ResolveCredential(run, config::kBearerAuthKey, run.bearerAuth, true);
  // Sent without it, the request would fail at the gateway as if no credential had ever been stored.
  if (credential.locked && !securitySchemes.empty()) return Fail(credential.locked);
  if (credential.value.empty()) return std::optional<std::string>();
  return std::optional<std::string>(std::move(credential.value));
}

bool Previewed(const Result<sdk::utils::OperationResponse>& response) {
  std::shared_ptr<http::Response> answer;
  if (response) {
    answer = response->HTTPMeta.Response;
  } else if (const auto* info = FindAs<sdk::sdkerrors::HTTPErrorInfo>(response.error())) {
    answer = info->HTTPResponse();
  }
  return answer != nullptr && answer->previewed;
}

Result<sdk::utils::Value> SecurityRecord(const settings::RunSettings& run, config::Sources& env,
                                         std::span<const std::string_view> securitySchemes) {
  sdk::utils::Value security = sdk::utils::Value::MakeRecord(Security);
  Result<std::optional<std::string>> credential = buildGlobalSecurity(run, env, securitySchemes);
  if (!credential) return Fail(credential.error());
  if (*credential) security.field("BearerAuth") = sdk::utils::Value::Text(std::move(**credential));
  return security;
}

Error CheckCredential(std::string_view credential) {
  if (credential.empty()) return {};
  sdk::utils::Value security = sdk::utils::Value::MakeRecord(Security);
  security.field("BearerAuth") = sdk::utils::Value::Text(std::string(credential));
  // Placed as a request places it, so the header and the refusal are the request's.
  http::Request scratch;
  Result<void> placed = sdk::utils::PopulateSecurity(http::Context::Background(), scratch,
                                                     sdk::utils::AsSecuritySource(Security, std::move(security)));
  if (!placed) return placed.error();
  return {};
}

Result<std::optional<std::chrono::nanoseconds>> ParseTimeLimit(std::string_view text) {
  if (text.empty()) return std::optional<std::chrono::nanoseconds>();
  Result<Duration> d = ParseDuration(text);
  if (!d) return Fail(clierrors::WithCLIValidation(Errorf("invalid --timeout value %q: %w", text, d.error())));
  return std::optional<std::chrono::nanoseconds>(std::chrono::nanoseconds(d->nanos));
}

Result<std::optional<int>> ServerIndex(std::string_view text, size_t count) {
  if (text.empty()) return std::optional<int>();
  const int64_t last = static_cast<int64_t>(count) - 1;
  const std::optional<int64_t> index = Atoi(text);
  if (!index) {
    // A URL given here in place of --server-url is quoted as every other URL is, without its credentials.
    return Fail(clierrors::WithCLIValidation(
        Errorf("invalid server index %q: must be an integer (0-%d)", MaskURLSecrets(text), last)));
  }
  if (*index < 0 || *index > last) {
    return Fail(clierrors::WithCLIValidation(Errorf("server index %d out of range (0-%d)", *index, last)));
  }
  return std::optional<int>(static_cast<int>(*index));
}

Result<std::optional<std::map<std::string, std::string>>> ParseCallHeaders(std::span<const std::string> entries) {
  if (entries.empty()) return std::optional<std::map<std::string, std::string>>();
  Result<std::map<std::string, std::string>> fields = http::ParseHeaderEntries(entries);
  if (!fields) return Fail(clierrors::WithCLIValidation(fields.error()));
  return std::optional<std::map<std::string, std::string>>(std::move(*fields));
}

Result<std::vector<sdk::Option>> PrepareCallOpts(const settings::RunSettings& run) {
  if (!run.headers) return Fail(run.headers.error());
  if (!*run.headers) return std::vector<sdk::Option>{};
  return std::vector<sdk::Option>{sdk::WithSetHeaders(**run.headers)};
}

std::shared_ptr<http::Client> newPhaseBoundedTransport(const settings::RunSettings& run,
                                                       const http::NetworkSettings& network) {
  std::optional<std::chrono::nanoseconds> d = PositiveLimit(run);
  if (!d) return nullptr;
  return http::TransportFor(http::PhaseBoundedOptions(*d, network));
}

std::shared_ptr<http::Client> newKeptConnectionsTransport(const settings::RunSettings& run,
                                                          const http::NetworkSettings& network) {
  std::optional<std::chrono::nanoseconds> d = PositiveLimit(run);
  return std::make_shared<http::CurlTransport>(
      d ? http::PhaseBoundedOptions(*d, network) : http::DefaultTransportOptions(network), http::NewConnections());
}

std::shared_ptr<sdk::HTTPClient> WrapClientForDiagnostics(const settings::RunSettings& run, std::ostream& out,
                                                          std::ostream& errOut,
                                                          std::shared_ptr<sdk::HTTPClient> client) {
  if (IsDryRun(run)) return std::make_shared<DryRunClient>(&errOut, &out, IsJSONDryRun(run));
  if (IsDebug(run)) return std::make_shared<DebugClient>(std::move(client), &errOut);
  return client;
}

namespace {

// The server and the time limit of the run's settings, as options of the root; the refusal of either.
Error AddServerOptions(const settings::RunSettings& run, std::vector<sdk::SDKOption>& options) {
  const std::string& serverURL = run.serverURL;
  if (!serverURL.empty()) {
    if (run.serverURLError) return run.serverURLError;
    options.push_back(sdk::WithServerURL(serverURL));
  } else {
    const Result<std::optional<int>>& index = run.serverIndex;
    if (!index) return index.error();
    if (*index) options.push_back(sdk::WithServerIndex(**index));
  }

  const Result<std::optional<std::chrono::nanoseconds>>& timeout = run.timeLimit;
  if (!timeout) return timeout.error();
  if (*timeout) options.push_back(sdk::WithTimeout(**timeout));
  return {};
}

sdk::Vorn RootOf(const std::vector<sdk::SDKOption>& options) {
  return sdk::New({[&options](sdk::Vorn& root) {
    for (const sdk::SDKOption& option : options) option(root);
  }});
}

}  // namespace

Result<sdk::Vorn> NewSharingClient(const settings::RunSettings& run, config::Sources& profile, const sdk::Vorn& shared,
                                   std::span<const std::string_view> securitySchemes) {
  std::vector<sdk::SDKOption> options;
  config::Credential credential = profile.ResolveStoredCredential(run, config::kBearerAuthKey, true);
  if (credential.locked && !securitySchemes.empty()) return Fail(credential.locked);
  sdk::utils::Value security = sdk::utils::Value::MakeRecord(Security);
  if (!credential.value.empty()) security.field("BearerAuth") = sdk::utils::Value::Text(std::move(credential.value));
  options.push_back(sdk::WithSecurity(Security, std::move(security)));
  if (Error refused = AddServerOptions(run, options)) return Fail(refused);
  options.push_back(sdk::WithClient(shared.sdkConfiguration().Client));
  return RootOf(options);
}

Result<sdk::Vorn> NewClient(const settings::RunSettings& run, config::Sources& env, std::ostream& out,
                            std::ostream& errOut, std::span<const std::string_view> securitySchemes,
                            const TransportOverride& transportOverride, const ClientOptions& clientOptions) {
  std::vector<sdk::SDKOption> options;

  Result<sdk::utils::Value> security = SecurityRecord(run, env, securitySchemes);
  if (!security) return Fail(security.error());
  options.push_back(sdk::WithSecurity(Security, std::move(*security)));

  if (Error refused = AddServerOptions(run, options)) return Fail(refused);

  // A dry run sends nothing, so it keeps nothing.
  std::shared_ptr<sdk::HTTPClient> client = clientOptions.keepConnections && !IsDryRun(run)
                                                ? newKeptConnectionsTransport(run, clientOptions.network)
                                                : newPhaseBoundedTransport(run, clientOptions.network);
  if (!client) client = http::DefaultTransport(clientOptions.network);
  if (transportOverride) {
    if (std::shared_ptr<http::Client> stand = transportOverride()) client = std::move(stand);
  }
  client = WrapClientForDiagnostics(run, out, errOut, std::move(client));
  // Redirects are followed above the debug log, so that it shows every hop; a dry run has nothing to follow.
  if (!IsDryRun(run)) client = std::make_shared<RedirectClient>(std::move(client));
  options.push_back(sdk::WithClient(std::move(client)));
  return RootOf(options);
}

}  // namespace vorn::client
