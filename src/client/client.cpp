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
#include "settings/settings.h"

namespace vorn::client {

namespace {

constexpr sdk::utils::FieldDesc kSecurityFields[] = {
    {"BearerAuth", sdk::utils::Ptr(sdk::utils::kText),
     R"(security:"scheme,type=http,subtype=bearer,name=Authorization")"},
};

std::optional<std::chrono::nanoseconds> PositiveLimit() {
  const std::string& text = settings::Current().timeout;
  if (text.empty()) return std::nullopt;
  Result<Duration> d = ParseDuration(text);
  if (!d || d->nanos <= 0) return std::nullopt;
  return std::chrono::nanoseconds(d->nanos);
}

}  // namespace

constinit const sdk::utils::TypeDesc Security = sdk::utils::Record("components", "Security", kSecurityFields);

bool IsDryRun() { return settings::Current().dryRun; }

bool IsJSONDryRun() {
  const settings::RunSettings& s = settings::Current();
  if (!s.dryRun) return false;
  return settings::ParseOutputForm(s.requestedOutputFormat) == settings::OutputForm::kJSON || s.jqGiven;
}

bool IsDebug() { return settings::Current().debug && !IsDryRun(); }

Result<std::optional<std::string>> buildGlobalSecurity(std::span<const std::string_view> securitySchemes) {
  config::Credential credential =
      config::ResolveCredential(config::kBearerAuthKey, settings::Current().bearerAuth, true);
  // Sent without it, the request would fail at the gateway as if no credential had ever been stored.
  if (credential.locked && !securitySchemes.empty()) return Fail(credential.locked);
  if (credential.value.empty()) return std::optional<std::string>();
  return std::optional<std::string>(std::move(credential.value));
}

Result<sdk::utils::Value> SecurityRecord(std::span<const std::string_view> securitySchemes) {
  sdk::utils::Value security = sdk::utils::Value::MakeRecord(Security);
  Result<std::optional<std::string>> credential = buildGlobalSecurity(securitySchemes);
  if (!credential) return Fail(credential.error());
  if (*credential) security.field("BearerAuth") = sdk::utils::Value::Text(std::move(**credential));
  return security;
}

Result<std::optional<std::chrono::nanoseconds>> ResolveTimeout() {
  const std::string& text = settings::Current().timeout;
  if (text.empty()) return std::optional<std::chrono::nanoseconds>();
  Result<Duration> d = ParseDuration(text);
  if (!d) return Fail(clierrors::WithCLIValidation(Errorf("invalid --timeout value %q: %w", text, d.error())));
  return std::optional<std::chrono::nanoseconds>(std::chrono::nanoseconds(d->nanos));
}

Result<std::optional<int>> ServerIndex(size_t count) {
  const std::string& text = settings::Current().server;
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

Result<std::vector<sdk::Option>> PrepareCallOpts() {
  const std::vector<std::string>& entries = settings::Current().headers;
  if (entries.empty()) return std::vector<sdk::Option>{};
  Result<std::map<std::string, std::string>> fields = http::ParseHeaderEntries(entries);
  if (!fields) return Fail(clierrors::WithCLIValidation(fields.error()));
  return std::vector<sdk::Option>{sdk::WithSetHeaders(std::move(*fields))};
}

std::shared_ptr<http::Client> newPhaseBoundedTransport() {
  std::optional<std::chrono::nanoseconds> d = PositiveLimit();
  if (!d) return nullptr;
  return http::TransportFor(http::PhaseBoundedOptions(*d));
}

std::shared_ptr<sdk::HTTPClient> WrapClientForDiagnostics(std::ostream& out, std::ostream& errOut,
                                                          std::shared_ptr<sdk::HTTPClient> client) {
  if (IsDryRun()) return std::make_shared<DryRunClient>(&errOut, &out, IsJSONDryRun());
  if (settings::Current().debug) return std::make_shared<DebugClient>(std::move(client), &errOut);
  return client;
}

Result<sdk::Vorn> NewClient(std::ostream& out, std::ostream& errOut, std::span<const std::string_view> securitySchemes,
                            const TransportOverride& transportOverride) {
  std::vector<sdk::SDKOption> options;

  Result<sdk::utils::Value> security = SecurityRecord(securitySchemes);
  if (!security) return Fail(security.error());
  options.push_back(sdk::WithSecurity(Security, std::move(*security)));

  const settings::RunSettings& run = settings::Current();
  const std::string& serverURL = run.serverURL;
  if (!serverURL.empty()) {
    if (Error err = clierrors::ValidateServerURL(serverURL)) return Fail(err);
    options.push_back(sdk::WithServerURL(serverURL));
  } else {
    Result<std::optional<int>> index = ServerIndex(sdk::ServerList().size());
    if (!index) return Fail(index.error());
    if (*index) options.push_back(sdk::WithServerIndex(**index));
  }

  Result<std::optional<std::chrono::nanoseconds>> timeout = ResolveTimeout();
  if (!timeout) return Fail(timeout.error());
  if (*timeout) options.push_back(sdk::WithTimeout(**timeout));

  std::shared_ptr<sdk::HTTPClient> client = newPhaseBoundedTransport();
  if (!client) client = http::DefaultTransport();
  if (transportOverride) {
    if (std::shared_ptr<http::Client> stand = transportOverride()) client = std::move(stand);
  }
  client = WrapClientForDiagnostics(out, errOut, std::move(client));
  // Redirects are followed above the debug log, so that it shows every hop; a dry run has nothing to follow.
  if (!IsDryRun()) client = std::make_shared<RedirectClient>(std::move(client));
  options.push_back(sdk::WithClient(std::move(client)));

  return sdk::New({[&options](sdk::Vorn& root) {
    for (const sdk::SDKOption& option : options) option(root);
  }});
}

}  // namespace vorn::client
