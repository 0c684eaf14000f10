// A profile's client for the callers that send its credential, and the options of a caller's calls.
#include "mcp/profile_clients.h"

#include <utility>

#include "base/gofmt.h"
#include "base/strings.h"
#include "client/client.h"
#include "config/config.h"
#include "flagutil/runsettings.h"
#include "mcp/settings.h"
#include "sdk/utils/operation.h"

namespace vorn::mcp {

namespace {

// Whether the client holds a bearer credential, and its bytes into secrets.
bool LearnBearer(const sdk::Vorn& sdk, std::vector<std::string>& secrets) {
  const sdk::utils::SecuritySource& security = sdk.sdkConfiguration().Security;
  if (!security) return false;
  Result<sdk::utils::Value> record = security.fn(http::Context::Background());
  if (!record || record->absent()) return false;
  const sdk::utils::Value& bearer = record->field("BearerAuth");
  if (bearer.state() == sdk::utils::Value::State::Text) secrets.push_back(bearer.asText());
  return !bearer.absent();
}

// What the person who set the server up is told, once, of a profile that holds no credential.
std::string NoProfileCredential(const ProfileClient& client) {
  if (client.keychainUnreached.empty()) {
    return Format("Warning: profile %s holds no credential: the calls of its callers go without one; run %s\n",
                  client.profile, client.configure);
  }
  return Format(
      "Warning: profile %s holds no credential here: %s, so a credential kept there cannot be read; it can "
      "be kept in the profile's config file instead (security.bearer_auth in %s)\n",
      client.profile, client.keychainUnreached, client.configFile);
}

}  // namespace

ProfileClients::ProfileClients(cmdline::Command& cmd, const settings::RunSettings& run, const sdk::Vorn& shared)
    : cmd_(cmd), run_(run), shared_(shared) {}

Result<const ProfileClient*> ProfileClients::Of(const std::string& profile, std::string_view from) {
  if (auto it = made_.find(profile); it != made_.end()) return static_cast<const ProfileClient*>(it->second.get());
  config::Sources& sources = flagutil::SourcesOf(cmd_);
  if (Error refused = flagutil::ProfileRefusal(sources, profile, from, false)) return Fail(refused);
  std::unique_ptr<config::Sources> own = sources.ForProfile(profile);
  if (Error unread = own->Load()) return Fail(unread);
  Result<sdk::Vorn> sdk =
      client::NewSharingClient(flagutil::ProfileRunSettings(run_, *own), *own, shared_, sdk::utils::kBearerAuth);
  if (!sdk && Is(sdk.error(), config::ErrKeyringLocked())) {
    // No flag or variable gives a profile's credential: the keychain, or the profile's file, is where it is kept.
    return Fail(WrapWithText(Format("the OS keychain is locked, so the credential of profile %s stored there cannot be "
                                    "read: unlock the keychain, or keep the credential in the profile's config file "
                                    "(security.bearer_auth in %s), then start the server again",
                                    profile, own->GetConfigPath()),
                             {config::ErrKeyringLocked()}));
  }
  if (!sdk) return Fail(sdk.error());
  auto made = std::make_unique<ProfileClient>(ProfileClient{.profile = profile, .sdk = std::move(*sdk)});
  made->configure = Format("%s configure --profile %s", config::kAppName, profile);
  made->configFile = own->GetConfigPath();
  // A dry run asks no keychain, and needs no credential.
  if (!run_.dryRun) {
    made->noCredential = !LearnBearer(made->sdk, made->secrets);
    if (made->noCredential) {
      made->keychainUnreached = own->KeyringUnreached();
      cmd_.ErrOrStderr() << NoProfileCredential(*made);
      cmd_.ErrOrStderr().flush();
    }
  }
  const ProfileClient* kept = made.get();
  made_.emplace(profile, std::move(made));
  return kept;
}

Result<std::vector<sdk::Option>> CallOptions(const settings::RunSettings& run, std::string_view onBehalfOf) {
  auto options = client::PrepareCallOpts(run);
  if (!options || onBehalfOf.empty()) return options;
  std::map<std::string, std::string> headers;
  if (*run.headers) headers = **run.headers;
  // The caller's end user is the one sent, whatever a header of the server's of that name says.
  std::erase_if(headers, [](const auto& header) { return EqualFoldASCII(header.first, kOnBehalfOfHeader); });
  headers.emplace(std::string(kOnBehalfOfHeader), std::string(onBehalfOf));
  return std::vector<sdk::Option>{sdk::WithSetHeaders(std::move(headers))};
}

void UseProfile(const ProfileClient& client, CallSettings& calls) {
  calls.noCredential = client.noCredential;
  calls.configure = client.configure;
  calls.keychainUnreached = client.keychainUnreached;
  calls.configFile = client.configFile;
  calls.secrets.insert(calls.secrets.end(), client.secrets.begin(), client.secrets.end());
}

}  // namespace vorn::mcp
