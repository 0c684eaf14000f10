// `whoami` and `version`: read-only local commands with a human form and a machine form.
#include <ostream>
#include <string>

#include "base/gofmt.h"
#include "cli/cli.h"
#include "cli/render.h"
#include "config/config.h"
#include "flagutil/runsettings.h"
#include "output/encode.h"
#include "output/mode.h"
#include "output/result.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/value.h"
#include "settings/settings.h"
#include "usage/usage.h"

namespace vorn::cli {

using sdk::utils::Value;

namespace {

constexpr std::string_view kWhoamiLong =
    "Display the currently configured settings and their sources.\n\nSources are shown as:\n  [flag]    - Set via "
    "command line flag\n  [env]     - Set via environment variable (VORN_*)\n  [keyring] - Set via OS keychain "
    "(stored by configure command)\n  [config]  - Set via config file (~/.config/vorn/config.yaml)\n  [unset]   - "
    "Not configured\n\nCredential values are masked for security.";

constexpr std::string_view kVersionLong =
    "Print the current version of the vorn CLI.\n\nThe version defaults to the SDK version set during generation, "
    "but can be\noverridden at build time using the CMake cache variables VORN_VERSION and VORN_BUILD_TIME:\n\n"
    "  cmake -S . -B build -DVORN_VERSION=x.y.z -DVORN_BUILD_TIME=$(date -u +%Y-%m-%dT%H:%M:%SZ) && cmake --build "
    "build --target vorn\n\nA build from a git checkout also names its commit, and the commit's time is its build time.";

Error WriteOut(cmdline::Command& cmd, std::string_view text) { return output::WriteNow(cmd.OutOrStdout(), text); }

}  // namespace

std::string maskSecret(std::string_view value) {
  if (value.empty()) return "(not set)";
  if (value.size() <= 4) return "****";
  return std::string(value.substr(0, 2)) + "******" + std::string(value.substr(value.size() - 2));
}

Error runWhoamiCmd(cmdline::Command& cmd, const cmdline::Args&) {
  if (usage::UsageRequested(&cmd)) return usage::EmitSchema(cmd, cmd.OutOrStdout());
  const settings::RunSettings& run = flagutil::RunSettingsOf(cmd);
  config::Sources& env = flagutil::SourcesOf(cmd);
  const config::Credential credential = env.ResolveCredential(run, config::kBearerAuthKey, run.bearerAuth, false);
  const std::string& source = credential.source;
  // The keychain holds it but will not show it: saying "unset" would tell the user there is nothing to clear.
  const std::string masked = credential.locked ? std::string("(locked)") : maskSecret(credential.value);
  const std::string path = env.GetConfigPath();
  // A profile selected names itself beside the file and keyring entry it chose.
  const std::string& profile = env.Profile();
  if (output::IsMachineMode(run)) {
    Value entry = Value::MakeMap({{"source", Value::Text(source)}, {"value", Value::Text(masked)}});
    sdk::utils::MapEntries members = {{"config_file", Value::Text(path)}};
    if (!profile.empty()) members.emplace_back("profile", Value::Text(profile));
    members.emplace_back("environment_prefix", Value::Text("VORN_"));
    members.emplace_back("credentials", Value::MakeMap({{"bearer-auth", std::move(entry)}}));
    return output::LocalResult(OutputTarget(cmd), Value::MakeMap(std::move(members)), sdk::utils::kAny);
  }
  std::string text = "Configuration\n=============\n\n";
  text += Format("Config file: %s\n", path);
  if (!profile.empty()) text += Format("Profile: %s\n", profile);
  text += "Environment prefix: VORN_\n\nCredentials:\n";
  text += Format("  --%-25s [%-7s] %s\n", "bearer-auth", source, masked);
  return WriteOut(cmd, text);
}

void initWhoamiCmd(cmdline::Command& root) {
  auto cmd = std::make_unique<cmdline::Command>("whoami", "Display current authentication configuration");
  cmd->SetLong(kWhoamiLong);
  cmd->SetArgsCheck(cmdline::NoArgs);
  cmd->SetRunE(runWhoamiCmd);
  root.AddCommand(std::move(cmd));
}

Error initVersionCmd(cmdline::Command& root) {
  auto cmd = std::make_unique<cmdline::Command>("version", "Print the CLI version");
  cmd->SetLong(kVersionLong);
  cmd->SetArgsCheck(cmdline::NoArgs);
  cmd->SetRunE([](cmdline::Command& self, const cmdline::Args&) -> Error {
    if (usage::UsageRequested(&self)) return usage::EmitSchema(self, self.OutOrStdout());
    if (output::IsMachineMode(flagutil::RunSettingsOf(self))) {
      sdk::utils::MapEntries entries = {{"name", Value::Text("vorn")}, {"version", Value::Text(Version)}};
      if (!BuildTime.empty()) entries.emplace_back("build_time", Value::Text(BuildTime));
      if (!Commit.empty()) entries.emplace_back("commit", Value::Text(Commit));
      return output::LocalResult(OutputTarget(self), Value::MakeMap(std::move(entries)), sdk::utils::kAny);
    }
    // Two installs of one release tell themselves apart by the commit they were built from.
    const std::string line = Commit.empty() ? Format("vorn %s\n", Version) : Format("vorn %s (%s)\n", Version, Commit);
    if (Error err = WriteOut(self, line)) return err;
    if (!BuildTime.empty()) return WriteOut(self, Format("Built: %s\n", BuildTime));
    return {};
  });
  root.AddCommand(std::move(cmd));
  return {};
}

}  // namespace vorn::cli
