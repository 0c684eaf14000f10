// The gateway clients of a shared server's callers whose calls send another profile's credential: one a profile, made
// once at start and kept for the process, over the run's own client stack (its kept connections, the one wait that
// polls them, its dry run and its debug log); and the options of a caller's calls.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "calls/driver.h"
#include "cmdline/command.h"
#include "mcp/calls.h"
#include "sdk/sdk.h"
#include "settings/settings.h"

namespace vorn::mcp {

// A profile's client, and what the server learned of its credential at start, as it learns its own.
struct ProfileClient {
  std::string profile;
  sdk::Vorn sdk;  // its credential and server, the run's client stack
  // It holds no credential (and the run sends for real): a call the gateway turns away for it says how to store one.
  bool noCredential = false;
  std::string configure;          // the command that stores its credential: "vorn configure --profile NAME"
  std::string keychainUnreached;  // without the credential: why the keychain could not be asked (empty: it answered)
  std::string configFile;         // the profile's configuration file
  // Its bearer credential, masked in every text that came from the gateway.
  std::vector<std::string> secrets;
};

// The clients of the profiles a server's callers name, each made the first time it is asked for.
class ProfileClients {
 public:
  // cmd: the server's command (its configuration's sources: file, environment, keychain); run: the server's settings;
  // shared: the run's client, whose client stack every profile's shares. Each outlives this.
  ProfileClients(cmdline::Command& cmd, const settings::RunSettings& run, const sdk::Vorn& shared);
  ProfileClients(const ProfileClients&) = delete;
  ProfileClients& operator=(const ProfileClients&) = delete;

  // The client of profile, made once: its credential is the one the profile keeps (its keychain entry, else its file;
  // never the server's --bearer-auth or environment), its server the one its file names (else the server's). A
  // profile that holds no credential is said once on the command's standard error. Refused: a name that is no
  // profile's, in --profile's words with `from` naming where it was given; a keychain that keeps its credential
  // locked; a server URL in its file that cannot be used.
  Result<const ProfileClient*> Of(const std::string& profile, std::string_view from = "--profile");

 private:
  cmdline::Command& cmd_;
  const settings::RunSettings& run_;
  const sdk::Vorn& shared_;
  std::map<std::string, std::unique_ptr<ProfileClient>, std::less<>> made_;
};

// The options of a caller's calls: the run's -H headers, with X-On-Behalf-Of when onBehalfOf is not empty (the
// caller's own end user, over any -H of that name); the headers' refusal.
Result<std::vector<sdk::Option>> CallOptions(const settings::RunSettings& run, std::string_view onBehalfOf);

// A caller's settings with its profile's credential facts in place of the server's, and the profile's secrets added
// to those it masks.
void UseProfile(const ProfileClient& client, CallSettings& calls);

}  // namespace vorn::mcp
