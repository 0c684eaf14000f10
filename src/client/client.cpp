// The SDK root of one operation command: the options handed to New, in the order the SDK expects, and the
// client stack under them. Nothing here loads the transport; that happens on the first request sent.
#include "client/client.h"

#include <charconv>
#include <utility>
#include <vector>

#include "base/gofmt.h"
#include "base/timeval.h"
#include "client/diagnostic.h"
#include "client/redirect.h"
#include "config/config.h"
#include "flagutil/flags.h"
#include "http/transport.h"
#include "settings/settings.h"
#include "testclient/testclient.h"

namespace vorn::client {

namespace {

constexpr sdk::utils::FieldDesc kSecurityFields[] = {
    {"BearerAuth", sdk::utils::Ptr(sdk::utils::kText),
     R"(security:"scheme,type=http,subtype=bearer,name=Authorization")"},
};

// strconv.Atoi: an optional sign and decimal digits that fit in 64 bits.
std::optional<int64_t> ParseDecimal(std::string_view s) {
  if (s.starts_with('+')) s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return std::nullopt;
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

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

Result<std::optional<std::chrono::nanoseconds>> resolveTimeout() {
  const std::string& text = settings::Current().timeout;
  if (text.empty()) return std::optional<std::chrono::nanoseconds>();
  Result<Duration> d = ParseDuration(text);
  if (!d) return Fail(flagutil::WithCLIValidation(Errorf("invalid --timeout value %q: %w", text, d.error())));
  return std::optional<std::chrono::nanoseconds>(std::chrono::nanoseconds(d->nanos));
}

std::shared_ptr<http::Client> newPhaseBoundedTransport() {
  std::optional<std::chrono::nanoseconds> d = PositiveLimit();
  if (!d) return nullptr;
  return http::TransportFor(http::PhaseBoundedOptions(*d));
}

std::shared_ptr<sdk::HTTPClient> WrapClientForDiagnostics(cmdline::Command& cmd,
                                                          std::shared_ptr<sdk::HTTPClient> client) {
  if (IsDryRun()) return std::make_shared<DryRunClient>(&cmd.ErrOrStderr(), &cmd.OutOrStdout(), IsJSONDryRun());
  if (settings::Current().debug) return std::make_shared<DebugClient>(std::move(client), &cmd.ErrOrStderr());
  return client;
}

Result<sdk::Vorn> NewClient(cmdline::Command& cmd, std::span<const std::string_view> securitySchemes) {
  std::vector<sdk::SDKOption> options;

  sdk::utils::Value security = sdk::utils::Value::MakeRecord(Security);
  Result<std::optional<std::string>> credential = buildGlobalSecurity(securitySchemes);
  if (!credential) return Fail(credential.error());
  if (*credential) security.field("BearerAuth") = sdk::utils::Value::Text(std::move(**credential));
  options.push_back(sdk::WithSecurity(Security, std::move(security)));

  const settings::RunSettings& run = settings::Current();
  const std::string& serverURL = run.serverURL;
  if (!serverURL.empty()) {
    if (Error err = flagutil::ValidateServerURL(serverURL)) return Fail(err);
    options.push_back(sdk::WithServerURL(serverURL));
  } else {
    // Any other --server value is left for the command's own check to report.
    std::optional<int64_t> index = ParseDecimal(run.server);
    if (index && *index >= 0 && static_cast<uint64_t>(*index) < sdk::ServerList().size()) {
      options.push_back(sdk::WithServerIndex(static_cast<int>(*index)));
    }
  }

  Result<std::optional<std::chrono::nanoseconds>> timeout = resolveTimeout();
  if (!timeout) return Fail(timeout.error());
  if (*timeout) options.push_back(sdk::WithTimeout(**timeout));

  std::shared_ptr<sdk::HTTPClient> client = newPhaseBoundedTransport();
  if (!client) client = http::DefaultTransport();
  if (std::shared_ptr<testclient::TestHTTPClient> test = testclient::NewTestHTTPClient()) client = test;
  client = WrapClientForDiagnostics(cmd, std::move(client));
  // Redirects are followed above the debug log, so that it shows every hop; a dry run has nothing to follow.
  if (!IsDryRun()) client = std::make_shared<RedirectClient>(std::move(client));
  options.push_back(sdk::WithClient(std::move(client)));

  return sdk::New({[&options](sdk::Vorn& root) {
    for (const sdk::SDKOption& option : options) option(root);
  }});
}

}  // namespace vorn::client
