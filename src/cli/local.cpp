// The local commands that change only local state: `configure`, `auth login` and `auth logout`, and how
// `login`, `whoami` and `logout` join the `auth` group.
#include <algorithm>
#include <optional>
#include <ostream>
#include <string>

#include "base/gofmt.h"
#include "base/secrets.h"
#include "base/strings.h"
#include "cli/cli.h"
#include "cli/render.h"
#include "client/client.h"
#include "config/config.h"
#include "flagutil/flags.h"
#include "flagutil/runsettings.h"
#include "interactive/decision.h"
#include "interactive/forms.h"
#include "interactive/lineprompts.h"
#include "interactive/theme.h"
#include "json/json.h"
#include "output/encode.h"
#include "output/mode.h"
#include "output/result.h"
#include "sdk/sdk.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/value.h"
#include "settings/globalflags.h"
#include "tui/form.h"
#include "tui/input.h"
#include "tui/lineio.h"
#include "tui/select.h"
#include "usage/usage.h"

namespace vorn::cli {

namespace {

constexpr std::string_view kBearerAuthHelp =
    "Gateway auth: send `Authorization: Bearer <vorn-api-key>`. For multi-user server-side integrations, you can "
    "also send `X-On-Behalf-Of: <external-user-id>`.";

constexpr std::string_view kConfigureLong =
    "Interactively configure authentication credentials and preferences for the CLI.\nSettings are stored in "
    "~/.config/vorn/config.yaml.\nSecret credentials are stored in the OS keychain when available.\n\nYou can also "
    "set values via environment variables with the VORN_ prefix\n(e.g., VORN_BEARER_AUTH) or pass them as flags to "
    "individual commands.\n\nPriority: CLI flags > environment variables > OS keychain > config file";
constexpr std::string_view kLoginLong =
    "Interactively configure authentication credentials for vorn.\nSecret credentials are stored in the OS keychain "
    "when available,\nwith a config file fallback.\n\nAll fields are optional \xE2\x80\x94 press Enter to skip any "
    "field you don't need.\nUse the configure command for both authentication and global parameters.";
constexpr std::string_view kLogoutLong =
    "Clear all stored authentication credentials from both the OS keychain and config file.\n\nThis removes all "
    "credentials previously set via auth login or configure.";
constexpr std::string_view kAuthWhoamiLong =
    "Display the currently configured settings and their sources.\n\nSources are shown as:\n  [flag]    - Set via "
    "command line flag\n  [env]     - Set via environment variable (VORN_*)\n  [keyring] - Set via OS keychain "
    "(stored by login/configure command)\n  [config]  - Set via config file (~/.config/vorn/config.yaml)\n  [unset]  "
    " - Not configured\n\nCredential values are masked for security.";
constexpr std::string_view kAuthLong =
    "Manage authentication credentials for vorn.\n\nSubcommands:\n  login   - Interactively configure credentials\n  "
    "whoami  - Display current authentication status\n  logout  - Clear all stored credentials";

constexpr std::string_view kClearFormat = "__CLEAR__";

// How a local command may ask: 1 the full-screen form, 2 line prompts, 0 not at all.
int FormMode(const cmdline::Command& cmd) { return interactive::Resolve(&cmd).FormMode(); }

bool dryRunLocalNoop(cmdline::Command& cmd, std::string_view message) {
  const settings::RunSettings& run = flagutil::RunSettingsOf(cmd);
  if (!client::IsDryRun(run)) return false;
  if (client::IsJSONDryRun(run)) {
    std::string line = "{\"dry_run\":true,\"local\":true,\"command\":";
    json::AppendString(line, cmd.CommandPath(), {.escapeHTML = false});
    line += ",\"message\":";
    json::AppendString(line, message, {.escapeHTML = false});
    line += "}\n";
    cmd.OutOrStdout() << line;
    cmd.OutOrStdout().flush();
  } else {
    cmd.ErrOrStderr() << "[DRY-RUN] " << message << "\n";
  }
  return true;
}

// The stored credential, masked: the keyring's when it holds one (a locked one shows as such), else the file's.
std::string StoredPlaceholder(config::Sources& env, std::string_view fileValue) {
  Result<std::string> kept = env.LookupKeyringValue(config::kBearerAuthKey);
  if (kept && !kept->empty()) return maskSecret(*kept);
  if (!kept && Is(kept.error(), config::ErrKeyringLocked())) return "(locked)";
  return maskSecret(fileValue);
}

struct CredentialRun {
  std::string_view dryRunMessage;
  std::string_view formError;       // "configure: %w"
  std::string_view noFlagsMessage;  // formed with the configuration path
  bool preferences;                 // the output-format choice (full-screen form only)
  bool titled;                      // the credential group is titled "Authentication"
  bool storesServer;                // --server-url is stored as the configuration's server
};

// The form's field for the credential, refused there as the flag refuses it, so that the form asks again.
std::shared_ptr<tui::Input> CredentialInput(std::string placeholder, interactive::RefusalAwareLineIO& prompts) {
  auto credential = std::make_shared<tui::Input>();
  credential->SetTitle(std::string(kBearerAuthHelp));
  credential->SetDescription("--bearer-auth");
  credential->SetEchoMode(tui::EchoMode::kPassword);
  credential->SetPlaceholder(std::move(placeholder));
  credential->AddValidator([&prompts](const std::string& value) {
    Error verdict = client::CheckCredential(value);
    prompts.Checked(verdict);
    return verdict;
  });
  return credential;
}

// The form's choice of the default output form.
std::shared_ptr<tui::Select> DefaultFormSelect() {
  auto format = std::make_shared<tui::Select>();
  format->SetTitle("Default output format");
  format->SetDescription("Choose the default response rendering format for this CLI");
  std::vector<tui::Option> options = {{"Keep current", ""},
                                      {"Clear (use built-in default: pretty)", std::string(kClearFormat)}};
  for (std::string_view f : settings::kOutputFormats) options.push_back({std::string(f), std::string(f)});
  format->SetOptions(std::move(options));
  return format;
}

// Stores what the command or its form gave (a credential, a default output form) and says where it went.
Error StoreChoices(cmdline::Command& cmd, config::Sources& env, config::Config& cfg,
                   const std::optional<std::string>& secret, const std::optional<std::string>& format,
                   const std::optional<std::string>& server) {
  bool inKeychain = false;
  Error locked;
  if (secret) {
    Error err = env.StoreSecret(config::kBearerAuthKey, *secret, cfg.Security);
    if (!err) {
      inKeychain = true;
    } else if (Is(err, config::ErrKeyringLocked())) {
      locked = Errorf(
          "the OS keychain is locked, so the credential was not stored: unlock the keychain and run %s "
          "again",
          cmd.CommandPath());
    }
  }
  if (format) {
    if (*format == kClearFormat) {
      cfg.OutputFormat.clear();
    } else if (!format->empty()) {
      cfg.OutputFormat = *format;
    }
  }
  if (server) cfg.ServerURL = *server;
  if (Error err = env.SaveConfig(cfg)) return Errorf("failed to save configuration: %w", err);
  std::ostream& out = cmd.OutOrStdout();
  if (inKeychain) out << "Secret credentials stored in OS keychain\n";
  out << Format("Configuration saved to %s\n", env.GetConfigPath());
  if (locked) {
    out.flush();
    return locked;
  }
  return {};
}

Error RunCredentialCommand(cmdline::Command& cmd, const CredentialRun& run) {
  // A credential given on the command line is stored as given in every mode, so a form asks only what is left.
  const cmdline::Flag* flag = cmd.LookupFlag(settings::flag::kBearerAuth);
  const bool given = flag != nullptr && flag->changed;
  // One that no request could send is refused here, before any prompt, as a dry run of a request refuses it.
  if (given) {
    if (Error err = client::CheckCredential(flag->StringValue())) return err;
  }
  // A server is stored as given (an empty one clears the stored one), once it is one a request could use.
  std::optional<std::string> server;
  if (const cmdline::Flag* f = cmd.LookupFlag(settings::flag::kServerURL); run.storesServer && f && f->changed) {
    server = f->StringValue();
    if (Error err = flagutil::ValidateServerURL(*server)) return err;
  }
  if (dryRunLocalNoop(cmd, run.dryRunMessage)) return {};
  config::Sources& env = flagutil::SourcesOf(cmd);
  std::shared_ptr<config::Config> loaded = env.GetConfig();
  config::Config cfg = loaded ? *loaded : config::Config{};
  const int mode = FormMode(cmd);
  if (mode == 0 && !given && !server) {
    return flagutil::WithCLIValidation(Errorf(run.noFlagsMessage, env.GetConfigPath()));
  }
  std::vector<tui::Group> groups;
  std::shared_ptr<tui::Input> credential;
  // The line prompts read standard input and write to standard error, as the accessible form does on its own.
  // On a dumb terminal they drop the escape sequences of an answer, as a form drops those of a paste.
  tui::FdLineIO lines(0, 2, flagutil::ProcessOf(cmd).Terminal(0) == TerminalAbility::kDumb);
  interactive::RefusalAwareLineIO prompts(lines);
  if (mode != 0 && !given) {
    credential = CredentialInput(StoredPlaceholder(env, cfg.Security.BearerAuth), prompts);
    groups.emplace_back(std::vector<std::shared_ptr<tui::Field>>{credential});
    if (run.titled) groups.back().SetTitle("Authentication");
  }
  // A person with several profiles sees which one the answers go to.
  if (!groups.empty() && !env.Profile().empty()) {
    groups.front().SetDescription(Format("Profile %s (%s)", env.Profile(), env.GetConfigPath()));
  }
  std::shared_ptr<tui::Select> format;
  if (run.preferences && mode == 1) {
    format = DefaultFormSelect();
    groups.emplace_back(std::vector<std::shared_ptr<tui::Field>>{format});
    groups.back().SetTitle("Preferences");
  }
  if (!groups.empty()) {
    for (tui::Group& g : groups) g.SetShowHelp(false);
    tui::Form form(std::move(groups));
    interactive::PrepareForm(form, interactive::formTheme(), interactive::formWidth(flagutil::ProcessOf(cmd)));
    form.SetAccessible(mode == 2);
    // Input that ends on a refused answer is a usage error: nothing is stored or written.
    if (Error err = mode == 2 ? form.RunAccessible(prompts) : form.Run()) {
      Error out = Errorf(run.formError, err);
      return Is(err, interactive::ErrEndedAfterRefusal()) ? flagutil::WithCLIValidation(out) : out;
    }
  }
  // Stored only once the form is through, so that a form given up changes nothing.
  std::optional<std::string> secret;
  if (given) {
    secret = flag->StringValue();
  } else if (credential && !credential->Value().empty()) {
    secret = credential->Value();
  }
  return StoreChoices(cmd, env, cfg, secret, format ? std::optional<std::string>(format->Value()) : std::nullopt,
                      server);
}

constexpr std::string_view kListProfilesFlag = "list-profiles";
constexpr std::string_view kRemoveProfileFlag = "remove-profile";

// Where a profile's credential is, in words for the listing; never the credential.
std::string CredentialPlace(config::Sources& profile) {
  if (profile.Load()) return "config file unreadable";
  Result<std::string> kept = profile.LookupKeyringValue(config::kBearerAuthKey);
  if (kept && !kept->empty()) return "keyring";
  if (!kept && Is(kept.error(), config::ErrKeyringLocked())) return "keyring (locked)";
  if (!profile.GetConfigValue(config::kBearerAuthKey).empty()) return "config file";
  return "none";
}

// The server a profile's commands reach unless a command names another, as messages show a URL.
std::string ProfileServer(config::Sources& profile) {
  std::string server = profile.GetConfigValue(config::kServerURLKey);
  return server.empty() ? std::string(sdk::ServerList().front()) : MaskURLSecrets(server);
}

// A flag of configure's own that stands alone: none of the flags that store something may come with it.
Error RefuseStoringFlags(cmdline::Command& cmd, std::string_view alone) {
  for (std::string_view name :
       {settings::flag::kBearerAuth, settings::flag::kServerURL, kListProfilesFlag, kRemoveProfileFlag}) {
    if (name == alone) continue;
    if (const cmdline::Flag* f = cmd.LookupFlag(name); f != nullptr && f->changed) {
      return flagutil::WithCLIValidation(Errorf("--%s cannot be used with --%s", alone, name));
    }
  }
  return {};
}

// `configure --list-profiles`: each profile's name, the server its commands reach, where its credential is and its
// file.
Error ListProfiles(cmdline::Command& cmd) {
  if (Error err = RefuseStoringFlags(cmd, kListProfilesFlag)) return err;
  config::Sources& env = flagutil::SourcesOf(cmd);
  struct Row {
    std::string name, server, credential, file;
  };
  std::vector<Row> rows;
  for (std::string& name : env.ListProfiles()) {
    std::unique_ptr<config::Sources> profile = env.ForProfile(name);
    std::string place = CredentialPlace(*profile);
    rows.push_back({std::move(name), ProfileServer(*profile), std::move(place), profile->GetConfigPath()});
  }
  const settings::RunSettings& run = flagutil::RunSettingsOf(cmd);
  if (output::IsMachineMode(run)) {
    sdk::utils::List items;
    for (const Row& r : rows) {
      items.push_back(sdk::utils::Value::MakeMap({{"name", sdk::utils::Value::Text(r.name)},
                                                  {"server", sdk::utils::Value::Text(r.server)},
                                                  {"credential", sdk::utils::Value::Text(r.credential)},
                                                  {"config_file", sdk::utils::Value::Text(r.file)}}));
    }
    return output::LocalResult(OutputTarget(cmd), sdk::utils::Value::MakeList(std::move(items)), sdk::utils::kAny);
  }
  if (rows.empty()) {
    return output::WriteNow(cmd.OutOrStdout(),
                            Format("No profiles yet: %s configure --profile NAME creates one\n", config::kAppName));
  }
  size_t nameWidth = 4, serverWidth = 6, credentialWidth = 10;
  for (const Row& r : rows) {
    nameWidth = std::max(nameWidth, r.name.size());
    serverWidth = std::max(serverWidth, r.server.size());
    credentialWidth = std::max(credentialWidth, r.credential.size());
  }
  auto pad = [](std::string_view text, size_t width) {
    std::string out(text);
    out.resize(std::max(width, text.size()), ' ');
    return out + "  ";
  };
  auto line = [&](std::string_view a, std::string_view b, std::string_view c, std::string_view d) {
    return pad(a, nameWidth) + pad(b, serverWidth) + pad(c, credentialWidth) + std::string(d) + "\n";
  };
  std::string text = line("NAME", "SERVER", "CREDENTIAL", "CONFIG FILE");
  for (const Row& r : rows) text += line(r.name, r.server, r.credential, r.file);
  return output::WriteNow(cmd.OutOrStdout(), text);
}

// `configure --remove-profile NAME`: the profile's file and its keychain entry go; the profiles there are stay.
Error RemoveProfile(cmdline::Command& cmd, const std::string& name) {
  if (Error err = RefuseStoringFlags(cmd, kRemoveProfileFlag)) return err;
  if (const cmdline::Flag* f = cmd.LookupFlag(settings::flag::kProfile); f != nullptr && f->changed) {
    return flagutil::WithCLIValidation(
        Errorf("--%s cannot be used with --%s", kRemoveProfileFlag, settings::flag::kProfile));
  }
  config::Sources& env = flagutil::SourcesOf(cmd);
  const std::vector<std::string> there = env.ListProfiles();
  if (std::find(there.begin(), there.end(), name) == there.end()) {
    const std::string listed =
        there.empty() ? std::string("there are no profiles") : "the profiles there are: " + Join(there, ", ");
    return flagutil::WithCLIValidation(Errorf("profile %q does not exist; %s", name, listed));
  }
  if (dryRunLocalNoop(cmd, "configure changes local settings only (no API request); nothing was changed.")) return {};
  const std::string path = env.ForProfile(name)->GetConfigPath();
  if (Error err = env.RemoveProfile(name)) {
    if (Is(err, config::ErrKeyringLocked())) {
      return Errorf(
          "the OS keychain is locked, so profile %s was not removed: unlock the keychain and run %s --%s %s again",
          name, cmd.CommandPath(), kRemoveProfileFlag, name);
    }
    return Errorf("profile %s was not removed: %w", name, err);
  }
  return output::WriteNow(cmd.OutOrStdout(),
                          Format("Profile %s removed: its config file %s and its OS keychain entry\n", name, path));
}

Error runConfigureCmd(cmdline::Command& cmd, const cmdline::Args&) {
  if (usage::UsageRequested(&cmd)) return usage::EmitSchema(cmd, cmd.OutOrStdout());
  if (const cmdline::Flag* f = cmd.LookupFlag(kListProfilesFlag); f != nullptr && f->BoolValue()) {
    return ListProfiles(cmd);
  }
  if (const cmdline::Flag* f = cmd.LookupFlag(kRemoveProfileFlag); f != nullptr && f->changed) {
    return RemoveProfile(cmd, f->StringValue());
  }
  return RunCredentialCommand(
      cmd, {"configure changes local settings only (no API request); nothing was changed.", "configure: %w",
            "no flags provided; use flags to store values in %s, or pass --interactive to open the form", true, true,
            true});
}

Error runAuthLoginCmd(cmdline::Command& cmd, const cmdline::Args&) {
  return RunCredentialCommand(
      cmd, {"auth login changes local credentials only (no API request); nothing was changed.", "auth login: %w",
            "no flags provided; use flags to store credentials in %s, or pass --interactive to open the form", false,
            false, false});
}

Error runAuthLogoutCmd(cmdline::Command& cmd, const cmdline::Args&) {
  if (dryRunLocalNoop(cmd, "auth logout removes local credentials only (no API request); nothing was changed.")) {
    return {};
  }
  config::Sources& env = flagutil::SourcesOf(cmd);
  std::shared_ptr<config::Config> loaded = env.GetConfig();
  config::Config cfg = loaded ? *loaded : config::Config{};
  // Whatever the keychain answers, the file is cleared; a keychain that could not be asked may still hold a
  // credential, so the run then says so and fails instead of claiming that everything is gone. On a machine
  // without any keychain, the file is all there is to clear.
  Error keyringErr;
  if (env.KeyringAvailable()) {
    if (Error err = env.DeleteKeyringValue(config::kBearerAuthKey)) {
      // An entry that is already gone is what logout wants.
      if (Is(err, config::ErrKeyringLocked())) {
        keyringErr = Errorf(
            "the OS keychain is locked, so the credential stored there remains: unlock the keychain and run %s again",
            cmd.CommandPath());
      } else if (!Is(err, config::ErrKeyringNotFound()) && !Is(err, config::ErrKeyringAbsent())) {
        keyringErr = Errorf(
            "failed to remove the credential from the OS keychain: %w; a credential stored there may "
            "remain",
            err);
      }
    }
  } else if (!env.KeyringAbsent()) {
    keyringErr = NewError("the OS keychain could not be reached; a credential stored there may remain");
  }
  cfg.Security.BearerAuth.clear();
  if (Error err = env.SaveConfig(cfg)) return Errorf("failed to save configuration: %w", err);
  std::ostream& out = cmd.OutOrStdout();
  if (keyringErr) {
    out << "The credential in the config file has been cleared.\n";
    out << Format("Configuration saved to %s\n", env.GetConfigPath());
    out.flush();
    return keyringErr;
  }
  out << "All authentication credentials have been cleared.\n";
  out << Format("Configuration saved to %s\n", env.GetConfigPath());
  return {};
}

std::unique_ptr<cmdline::Command> LocalCommand(std::string_view use, std::string_view shortText,
                                               std::string_view longText, cmdline::RunEFunc run) {
  auto cmd = std::make_unique<cmdline::Command>(use, shortText);
  cmd->SetLong(longText);
  cmd->SetArgsCheck(cmdline::NoArgs);
  cmd->SetRunE(std::move(run));
  return cmd;
}

}  // namespace

void initConfigureCmd(cmdline::Command& root) {
  auto cmd = LocalCommand("configure", "Configure authentication credentials and preferences", kConfigureLong,
                          runConfigureCmd);
  cmd->SetAnnotation(kCreatesProfileAnnotation, "true");
  cmd->Flags().Bool(kListProfilesFlag, "", false,
                    "List the profiles (name, server, where the credential is, config file) instead of configuring");
  cmd->Flags().String(kRemoveProfileFlag, "", "",
                      "Remove the named profile (its config file and OS keychain entry) instead of configuring");
  root.AddCommand(std::move(cmd));
}

Error initAuthCmd(cmdline::Command& root) {
  cmdline::Command* auth = root.FindChild("auth");
  if (auth == nullptr) {
    auth = root.AddCommand(std::make_unique<cmdline::Command>("auth", "Manage authentication credentials"));
    auth->SetLong(kAuthLong);
    auth->SetRunE(GroupRun);
  }
  std::unique_ptr<cmdline::Command> children[] = {
      LocalCommand("login", "Interactively configure authentication credentials", kLoginLong, runAuthLoginCmd),
      LocalCommand("whoami", "Display current authentication configuration", kAuthWhoamiLong, runWhoamiCmd),
      LocalCommand("logout", "Clear all stored authentication credentials", kLogoutLong, runAuthLogoutCmd),
  };
  children[0]->SetAnnotation(kCreatesProfileAnnotation, "true");
  for (auto& child : children) {
    bool taken = false;
    // The children so far: a group's own commands are built when first named, not here.
    for (cmdline::Command* c : auth->BuiltCommands())
      taken = taken || c->Name() == child->Name() || c->HasAlias(child->Name());
    if (!taken) auth->AddCommand(std::move(child));
  }
  return {};
}

}  // namespace vorn::cli
