// Settings from outside the command line: the per-user YAML file, VORN_* environment variables and, for the
// bearer credential, the OS keyring; their precedence, and saving the file with owner-only permissions.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/process.h"
#include "config/keyring.h"
#include "settings/settings.h"

namespace vorn::config {

// Empty members are left out of the file.
struct SecurityConfig {
  std::string BearerAuth;  // "bearer_auth"
};

struct Config {
  int64_t Version = 0;       // "version"; every save writes 1
  SecurityConfig Security;   // "security"
  std::string OutputFormat;  // "output_format"
  std::string Timeout;       // "timeout", a duration text
  std::string ServerURL;     // "server_url", the base URL commands reach unless --server-url or --server says otherwise
};

// The names the configuration goes by: the folder of the file and the keyring's service, and the prefix of the
// environment variables.
inline constexpr std::string_view kAppName = "vorn";
inline constexpr std::string_view kEnvPrefix = "VORN";

// Setting keys; each is also its keyring user and, upper-cased with "_", its environment variable's suffix.
inline constexpr std::string_view kBearerAuthKey = "bearer-auth";
inline constexpr std::string_view kOutputFormatKey = "output-format";
inline constexpr std::string_view kTimeoutKey = "timeout";
// Read from the file only: no environment variable names a server.
inline constexpr std::string_view kServerURLKey = "server-url";

// A named profile: a configuration file of its own, <home>/.config/<name>/profiles/<profile>/config.yaml, and a
// keyring entry of its own (the user "profiles/<profile>/<key>" of the same service). The key selecting one by
// environment is "profile" (VORN_PROFILE).
inline constexpr std::string_view kProfileKey = "profile";
inline constexpr size_t kProfileNameMost = 64;
// Whether name is a profile's name: letters, digits, "-", "_" and "." (not first), 1 to kProfileNameMost ASCII
// characters; so that it is one path segment, never "." or "..", and one word on a command line.
bool ValidProfileName(std::string_view name);

// The configuration a file's text holds; a text that is not a mapping of these keys, holds a quoted scalar that
// never ends or gives a key twice in one mapping (at any depth), is an error in yaml-cpp's words.
Result<Config> ParseConfig(const std::string& text);
// A quoted scalar that yaml-cpp would read as swallowing the lines below it (one never closed, or one going on over
// lines indented no more than its own): an error naming its line and column, or none. For every YAML file the
// program reads with yaml-cpp.
Error CheckQuotedScalars(std::string_view text);
// The file's text for cfg: the keys in the order above, empty members left out, texts quoted by the configuration
// file's rule (yaml::Quoting::kConfig), so that ParseConfig reads every one of them back unchanged.
std::string EncodeConfig(const Config& cfg);

// A credential and its source ("flag", "env", "keyring", "config", "unset"). When the keyring holds the entry that
// would be used but keeps it locked, the source is "keyring", the value is empty and locked says so, in words for
// the user.
struct Credential {
  std::string value;
  std::string source;
  Error locked;
};

// What a run knows from outside its command line: the configuration file, the environment variables under the
// program's prefix and the keychain. The entry point makes one and hands it down beside the run's settings, and a
// test makes its own. Nothing is read when it is made: the file on Load, the keychain on its first question, so a
// run that needs neither pays for neither. One run's thread uses it.
class Sources {
 public:
  // vars: the process's environment variables (HOME and those under the prefix); keyring: the keychain to ask;
  // none: the Secret Service (defaultKeyring).
  Sources(std::string appName, std::string envPrefix, Variables vars,
          std::shared_ptr<KeyringBackend> keyring = nullptr);
  Sources(const Sources&) = delete;
  Sources& operator=(const Sources&) = delete;

  // Loads <home>/.config/<name>/config.yaml and from then on answers the environment under the prefix. Loads once;
  // later calls return the first call's error and change nothing. Read and parse failures are CLI validation
  // errors; the empty configuration is published all the same.
  Error Load();

  // <home>/.config/<application name>/config.yaml, or the selected profile's file; empty when the home directory is
  // unknown.
  std::string GetConfigPath() const;

  // Selects a profile (a name ValidProfileName accepts) before Load: its file and keyring entry are the ones read
  // and written from then on. Empty: none, the unnamed configuration.
  void SelectProfile(std::string name) { profile_ = std::move(name); }
  const std::string& Profile() const { return profile_; }
  // The variable that selects a profile (VORN_PROFILE), and the profile it selects; empty when none.
  std::string ProfileVariable() const { return EnvName(kProfileKey); }
  std::string ProfileFromEnvironment() const {
    return envPrefix_.empty() ? std::string() : vars_.Get(ProfileVariable());
  }
  // The profiles there are, by name in byte order: each folder of <home>/.config/<name>/profiles with a valid name
  // that holds a config.yaml.
  std::vector<std::string> ListProfiles() const;
  // The sources of another profile (empty: the unnamed configuration), sharing this one's environment and keychain.
  std::unique_ptr<Sources> ForProfile(std::string name);

  // The current configuration; null before Load. The caller may change it and pass it to SaveConfig.
  std::shared_ptr<Config> GetConfig() const { return current_; }

  // Sets cfg.Version to 1, writes the file atomically with mode 0600 (whatever mode an earlier file had) in a
  // directory created with mode 0700, then publishes cfg as the current configuration.
  Error SaveConfig(Config& cfg);

  // The environment variable of key under the prefix; empty when unset, and before Load (a run's settings take
  // the environment's values only once the configuration counts).
  std::string GetEnvValue(std::string_view key) const;
  // Removes the named profile's keyring entry, then its file (and its folder, once empty). The keyring's error,
  // and the file left as it was, when the keyring holds or may hold the entry and did not let it go; none when it
  // has no such entry or there is no keyring at all.
  Error RemoveProfile(const std::string& name);

  // The file's value of key; empty for an unknown key or before Load.
  std::string GetConfigValue(std::string_view key) const;
  // The environment's value when non-empty, else the file's.
  std::string GetString(std::string_view key) const;

  // The credential of flagName: flagValue (the flag's value when given; empty when not given, or given empty), the
  // environment, the keyring (left out for a request when the run's settings say --dry-run), the file.
  Credential ResolveCredential(const settings::RunSettings& run, std::string_view flagName, std::string_view flagValue,
                               bool forRequest);
  // The credential of flagName the selected profile keeps itself: the keyring's entry (left out as above), else the
  // file's. Never a flag's or the environment's: those are the run's own, and another profile's calls send its own.
  Credential ResolveStoredCredential(const settings::RunSettings& run, std::string_view flagName, bool forRequest);

  // Whether the keyring answers; probed once.
  bool KeyringAvailable();
  // Whether the probe found no keyring at all (no session bus, or no Secret Service on it), as opposed to one
  // that is there but cannot be reached.
  bool KeyringAbsent();
  // Why the keyring did not answer where there was a place to ask it: "the OS keychain could not be reached at
  // unix:path=/run/user/1000/bus (secret service: ...)"; empty when it answered or was looked for nowhere.
  std::string KeyringUnreached();

  // The keyring's secret for key or the keyring's error (ErrKeyringNotFound() when it holds none, an error wrapping
  // ErrKeyringLocked() when it keeps the entry locked, "OS keychain unavailable" when there is none to ask).
  Result<std::string> LookupKeyringValue(std::string_view key);
  Error SetKeyringValue(std::string_view key, std::string_view secret);
  Error DeleteKeyringValue(std::string_view key);

  // Into the keyring when it is available and accepts it (security untouched, no error). A locked keyring that
  // holds an entry for key (or cannot say that it holds none) gets nothing and neither does security: the keyring's
  // error (wrapping ErrKeyringLocked()) is returned, since that entry would still take precedence over the file,
  // and the keychain is only a password away. Otherwise the secret is put into security.BearerAuth for the caller's
  // SaveConfig, one warning goes to standard error (none for an empty secret, which only clears the file's copy),
  // and the error is "OS keychain unavailable" or the keyring's own (in its words only, wrapping nothing, when it
  // is locked). So an error wrapping ErrKeyringLocked() means that the secret was stored nowhere.
  Error StoreSecret(std::string_view key, std::string_view secret, SecurityConfig& security);

 private:
  KeyringBackend& Keyring();
  std::string EnvName(std::string_view key) const;
  Credential Resolve(std::string_view flagName, std::string_view flagValue, bool keyring, bool environment = true);
  void WarnIfForeign(const std::string& path);
  void WarnFileFallback(std::string_view why) const;

  Result<std::string> HomeDir() const;
  // The folder of the selected configuration file (home given).
  std::string SelectedDir(const std::string& home) const;
  // The keyring user of a setting's key under the selected profile.
  std::string KeyringUser(std::string_view key) const;

  std::string appName_;
  std::string envPrefix_;
  Variables vars_;
  std::shared_ptr<KeyringBackend> keyring_;
  std::string profile_;

  bool loaded_ = false;
  Error loadErr_;
  std::shared_ptr<Config> current_;
  std::set<std::string> warned_;  // places already named in a warning

  std::optional<bool> keyringAvailable_;
  bool keyringAbsent_ = false;  // the probe found no keychain at all
  std::string keyringUnreached_;  // KeyringUnreached's words, made by the probe
};

// Marks an error of reading or parsing the configuration file as a usage error (reason "CLI_VALIDATION",
// exit code 2); the text is the wrapped error's. The flag layer's own type sits above this one.
class ConfigValidationError final : public ErrorNode {
 public:
  explicit ConfigValidationError(Error err) : err_(std::move(err)) {}
  std::string Message() const override { return err_.Text(); }
  std::vector<Error> Unwrap() const override { return {err_}; }
  std::optional<std::string> CLIReason() const override { return std::string("CLI_VALIDATION"); }

 private:
  Error err_;
};

}  // namespace vorn::config
