// The tool server's start: the flags checked, the session's settings, credential and client made once, and its source
// run on one loop driver over standard input and output.
#include "mcp/server.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

#include "base/gofmt.h"
#include "base/secrets.h"
#include "base/strings.h"
#include "calls/driver.h"
#include "client/client.h"
#include "clierrors/clierrors.h"
#include "flagutil/runsettings.h"
#include "http/transport.h"
#include "mcp/calls.h"
#include "mcp/catalogue.h"
#include "mcp/input_schema.h"
#include "mcp/long_calls.h"
#include "mcp/methods.h"
#include "mcp/redaction.h"
#include "mcp/source.h"
#include "output/mode.h"
#include "output/target.h"
#include "sdk/utils/operation.h"
#include "testclient/testclient.h"

namespace vorn::mcp {

namespace {

constexpr std::string_view kOnBehalfOfHeader = "X-On-Behalf-Of";

// A stream that keeps nothing: where the loop's own writes go, which the server makes none of.
class Discard final : public std::streambuf {
 protected:
  int overflow(int c) override { return c == EOF ? 0 : c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

Error StartRefusal(Error err) { return clierrors::WithCLIValidation(std::move(err)); }

}  // namespace

// --allow-writes=TOOLSETS and --allow-destructive=TOOLSETS: each a toolset there is, and each destructive one where
// writes may send too, since a destructive call writes. Destructive calls given bare go where writes may.
Result<std::vector<std::string>> DestructiveToolsets(const calls::ToolServerFlags& flags) {
  const auto refusal = [](std::string text) {
    return Fail(clierrors::WithExitCode(clierrors::WithCLIValidation(NewError(std::move(text))), 2));
  };
  for (const auto& [flag, toolsets] : {std::pair{"allow-writes", &flags.writeToolsets},
                                       std::pair{"allow-destructive", &flags.destructiveToolsets}}) {
    for (const std::string& toolset : *toolsets) {
      if (!IsToolset(toolset)) {
        return refusal(Format("invalid value for --%s: %s", flag, UnknownToolset("toolset", toolset)));
      }
    }
  }
  if (flags.writeToolsets.empty()) return flags.destructiveToolsets;
  if (flags.destructiveToolsets.empty()) return flags.writeToolsets;
  for (const std::string& toolset : flags.destructiveToolsets) {
    const auto holds = [&toolset](const std::string& w) {
      return toolset == w || (toolset.size() > w.size() && toolset.starts_with(w) && toolset[w.size()] == '.');
    };
    const bool writable = std::any_of(flags.writeToolsets.begin(), flags.writeToolsets.end(), holds);
    if (!writable) {
      return refusal(Format("--allow-destructive=%s needs --allow-writes to name %s, or a group it is in, too (it "
                            "names %s)",
                            toolset, toolset, Join(flags.writeToolsets, ",")));
    }
  }
  return flags.destructiveToolsets;
}

Error Serve(cmdline::Command& cmd, const calls::ToolServerFlags& flags) {
  // The tools' schemas are read from the program's own tree.
  UseCommandTree(*cmd.Root());
  auto destructiveToolsets = DestructiveToolsets(flags);
  if (!destructiveToolsets) return StartRefusal(destructiveToolsets.error());
  const bool selected = !flags.toolsets.empty() || !flags.tools.empty() || flags.all;
  std::vector<const Tool*> listed;
  if (selected) {
    auto chosen = SelectTools(flags.toolsets, flags.tools, flags.all, !flags.filesRootReal.empty());
    if (!chosen) return StartRefusal(chosen.error());
    listed = std::move(*chosen);
  }
  const settings::RunSettings& run = flagutil::RunSettingsOf(cmd);
  // Answers and failures are what -o json prints in agent mode, whatever the environment says of the form.
  settings::RunSettings json = run;
  json.form = settings::OutputForm::kJSON;
  json.formExplicit = true;
  json.jq.clear();
  json.errorJq.clear();
  json.rawOutput = false;
  json.includeHeaders = false;
  json.color = settings::ColorMode::kNever;
  json.agentMode = true;
  json.jsonDryRun = json.dryRun;

  CallSettings settings{.allowWrites = flags.allowWrites,
                        .allowDestructive = flags.allowDestructive,
                        .writeToolsets = flags.writeToolsets,
                        .destructiveToolsets = std::move(*destructiveToolsets),
                        .confirmDestructive = flags.confirmDestructive,
                        .confirmWrites = flags.confirmWrites,
                        .readOnly = flags.readOnly,
                        .dryRun = json.dryRun,
                        .onBehalfOf = flags.onBehalfOf,
                        .filesRootReal = flags.filesRootReal,
                        .maxAnswer = flags.maxAnswer,
                        .operationCredentials = flags.operationCredentials,
                        .hintFlags = flags.hintFlags};

  // The credential and the client, once for the whole session: the calls go over the connections it keeps.
  const ProcessEnv& process = flagutil::ProcessOf(cmd);
  const Variables& vars = process.vars;
  Discard nothing;
  std::ostream discard(&nothing);
  std::ostringstream previews;
  // The exchanges' log goes to the host's log: the server's secrets are masked in it as in what the host gets.
  std::optional<MaskedStream> debugLog;
  if (json.debug) debugLog.emplace(cmd.ErrOrStderr());
  auto sdkRoot = client::NewClient(
      json, flagutil::SourcesOf(cmd), json.dryRun ? static_cast<std::ostream&>(previews) : discard, cmd.ErrOrStderr(),
      sdk::utils::kBearerAuth, [&vars] { return testclient::NewTestHTTPClient(vars); },
      client::ClientOptions{.keepConnections = true, .network = http::NetworkSettings::FromProcess(vars)});
  if (!sdkRoot) return sdkRoot.error();
  // The credential, read once. A server without it would send every call without one and learn of it from each 401:
  // it says so once, where the person who set it up looks and where the agent reads. A dry run asks no keychain, and
  // needs none.
  // A profile chosen in the host's entry, by flag or environment, is one a person at a shell has to name.
  if (const std::string& profile = flagutil::SourcesOf(cmd).Profile(); !profile.empty()) {
    settings.configure += " --profile " + profile;
  }
  if (!json.dryRun) {
    settings.noCredential = true;
    if (const sdk::utils::SecuritySource& security = sdkRoot->sdkConfiguration().Security; security) {
      if (Result<sdk::utils::Value> record = security.fn(http::Context::Background()); record && !record->absent()) {
        const sdk::utils::Value& bearer = record->field("BearerAuth");
        settings.noCredential = bearer.absent();
        if (bearer.state() == sdk::utils::Value::State::Text) settings.secrets.push_back(bearer.asText());
      }
    }
  }
  if (settings.noCredential) {
    settings.keychainUnreached = flagutil::SourcesOf(cmd).KeyringUnreached();
    settings.configFile = flagutil::SourcesOf(cmd).GetConfigPath();
    cmd.ErrOrStderr() << "Warning: "
                      << NoCredential({.configure = settings.configure,
                                       .keychainUnreached = settings.keychainUnreached,
                                       .configFile = settings.configFile})
                      << "\n";
    cmd.ErrOrStderr().flush();
  }
  // The secrets the server holds, masked in what the gateway sends back: the bearer credential (above), the values of
  // secret -H headers and the operations' own credentials.
  if (*json.headers) {
    for (const auto& [name, value] : **json.headers) {
      if (IsSecretHeaderName(name)) settings.secrets.push_back(value);
    }
  }
  for (const auto& [flag, value] : settings.operationCredentials) settings.secrets.push_back(value);
  // A credential too short to tell from other text is never masked: the person who gave it is told so, once.
  if (std::any_of(settings.secrets.begin(), settings.secrets.end(),
                  [](const std::string& secret) { return !secret.empty() && secret.size() < kShortestMaskedSecret; })) {
    cmd.ErrOrStderr() << Format("Warning: a credential the server holds is shorter than %d bytes, too short to mask: "
                                "the gateway's answers that hold it reach the host as they are\n",
                                kShortestMaskedSecret);
    cmd.ErrOrStderr().flush();
  }
  if (debugLog) debugLog->MaskWith(Redaction(settings.secrets));
  auto options = client::PrepareCallOpts(json);
  if (!options) return options.error();
  if (!flags.onBehalfOf.empty()) {
    std::map<std::string, std::string> headers;
    if (*json.headers) headers = **json.headers;
    headers.emplace(std::string(kOnBehalfOfHeader), flags.onBehalfOf);
    options->clear();
    options->push_back(sdk::WithSetHeaders(std::move(headers)));
  }
  output::Target target{.out = &discard, .err = &cmd.ErrOrStderr(), .run = json};
  target.show = output::ResolvePresentation(json, DetachedProcess());
  // The run's events are the calls' progress notifications.
  const calls::LoopDriver* clock = nullptr;
  auto sink =
      std::make_unique<ProgressNotices>([&clock] { return clock != nullptr ? clock->Now() : http::Clock::now(); });
  ProgressNotices& notices = *sink;
  calls::LoopDriver driver(process, target, flagutil::RequestContext(cmd), *sdkRoot, *options, true, std::move(sink));
  clock = &driver;
  const bool timed = json.timeLimit && json.timeLimit->has_value();
  ToolSource source(STDIN_FILENO, STDOUT_FILENO, flags, settings, json, json.dryRun ? &previews : nullptr, *cmd.Root(),
                    std::move(listed), selected, timed, notices);
  return source.Run(driver);
}

}  // namespace vorn::mcp
