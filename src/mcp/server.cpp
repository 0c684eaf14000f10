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
#include "mcp/line_transport.h"
#include "mcp/long_calls.h"
#include "mcp/methods.h"
#include "mcp/redaction.h"
#include "mcp/server_engine.h"
#include "mcp/source.h"
#include "output/mode.h"
#include "output/target.h"
#include "sdk/utils/operation.h"
#include "testclient/testclient.h"

namespace vorn::mcp {

namespace {


// A stream that keeps nothing: where the loop's own writes go, which the server makes none of.
class Discard final : public std::streambuf {
 protected:
  int overflow(int c) override { return c == EOF ? 0 : c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

Error StartRefusal(Error err) { return clierrors::WithCLIValidation(std::move(err)); }

}  // namespace

namespace {

// What the server learns of its credential at start, once: whether it has one (said once where the person who set it
// up looks), and the secrets it holds, masked in what the gateway sends back.
void LearnCredential(cmdline::Command& cmd, const sdk::Vorn& sdkRoot, ServerSettings& settings) {
  CallSettings& c = settings.calls;
  // The credential, read once. A server without it would send every call without one and learn of it from each 401:
  // it says so once, where the person who set it up looks and where the agent reads. A dry run asks no keychain, and
  // needs none.
  // A profile chosen in the host's entry, by flag or environment, is one a person at a shell has to name.
  if (const std::string& profile = flagutil::SourcesOf(cmd).Profile(); !profile.empty()) {
    c.configure += " --profile " + profile;
  }
  if (!settings.run.dryRun) {
    c.noCredential = true;
    if (const sdk::utils::SecuritySource& security = sdkRoot.sdkConfiguration().Security; security) {
      if (Result<sdk::utils::Value> record = security.fn(http::Context::Background()); record && !record->absent()) {
        const sdk::utils::Value& bearer = record->field("BearerAuth");
        c.noCredential = bearer.absent();
        if (bearer.state() == sdk::utils::Value::State::Text) c.secrets.push_back(bearer.asText());
      }
    }
  }
  if (c.noCredential) {
    c.keychainUnreached = flagutil::SourcesOf(cmd).KeyringUnreached();
    c.configFile = flagutil::SourcesOf(cmd).GetConfigPath();
    cmd.ErrOrStderr() << "Warning: "
                      << NoCredential({.configure = c.configure,
                                       .keychainUnreached = c.keychainUnreached,
                                       .configFile = c.configFile})
                      << "\n";
    cmd.ErrOrStderr().flush();
  }
  // The secrets the server holds, masked in what the gateway sends back: the bearer credential (above), the values of
  // secret -H headers and the operations' own credentials.
  if (*settings.run.headers) {
    for (const auto& [name, value] : **settings.run.headers) {
      if (IsSecretHeaderName(name)) c.secrets.push_back(value);
    }
  }
  for (const auto& [flag, value] : c.operationCredentials) c.secrets.push_back(value);
  // A credential too short to tell from other text is never masked: the person who gave it is told so, once.
  if (std::any_of(c.secrets.begin(), c.secrets.end(),
                  [](const std::string& secret) { return !secret.empty() && secret.size() < kShortestMaskedSecret; })) {
    cmd.ErrOrStderr() << Format("Warning: a credential the server holds is shorter than %d bytes, too short to mask: "
                                "the gateway's answers that hold it reach the host as they are\n",
                                kShortestMaskedSecret);
    cmd.ErrOrStderr().flush();
  }
}

}  // namespace

// What every run of the server is made of, once: the client, the credential it sends and the secrets it holds, the
// options of its calls, where the loop writes, the progress notices and the one driver.
struct ServerEngine::Parts {
  Discard nothing;
  std::ostream discard{&nothing};
  std::ostringstream previews;
  // The exchanges' log goes to the host's log: the server's secrets are masked in it as in what the host gets.
  std::optional<MaskedStream> debugLog;
  std::vector<std::string> masked;  // what the log masks
  std::optional<sdk::Vorn> sdk;
  std::vector<sdk::Option> options;
  const calls::LoopDriver* clock = nullptr;
  ProgressNotices* notices = nullptr;
  std::unique_ptr<calls::LoopDriver> driver;
};

ServerEngine::ServerEngine() : parts_(std::make_unique<Parts>()) {}
ServerEngine::~ServerEngine() = default;

Result<std::unique_ptr<ServerEngine>> ServerEngine::Make(cmdline::Command& cmd, ServerSettings& settings) {
  std::unique_ptr<ServerEngine> engine(new ServerEngine());
  Parts& p = *engine->parts_;
  // The credential and the client, once for the whole session: the calls go over the connections it keeps.
  const ProcessEnv& process = flagutil::ProcessOf(cmd);
  const Variables& vars = process.vars;
  if (settings.run.debug) p.debugLog.emplace(cmd.ErrOrStderr());
  auto sdkRoot = client::NewClient(
      settings.run, flagutil::SourcesOf(cmd), settings.run.dryRun ? static_cast<std::ostream&>(p.previews) : p.discard,
      cmd.ErrOrStderr(), sdk::utils::kBearerAuth, [&vars] { return testclient::NewTestHTTPClient(vars); },
      client::ClientOptions{.keepConnections = true, .network = http::NetworkSettings::FromProcess(vars)});
  if (!sdkRoot) return Fail(sdkRoot.error());
  p.sdk.emplace(std::move(*sdkRoot));
  LearnCredential(cmd, *p.sdk, settings);
  p.masked = settings.calls.secrets;
  if (p.debugLog) p.debugLog->MaskWith(Redaction(p.masked));
  auto options = client::PrepareCallOpts(settings.run);
  if (!options) return Fail(options.error());
  p.options = std::move(*options);
  if (!settings.calls.onBehalfOf.empty()) {
    std::map<std::string, std::string> headers;
    if (*settings.run.headers) headers = **settings.run.headers;
    headers.emplace(std::string(kOnBehalfOfHeader), settings.calls.onBehalfOf);
    p.options.clear();
    p.options.push_back(sdk::WithSetHeaders(std::move(headers)));
  }
  output::Target target{.out = &p.discard, .err = &cmd.ErrOrStderr(), .run = settings.run};
  target.show = output::ResolvePresentation(settings.run, DetachedProcess());
  // The run's events are the calls' progress notifications.
  Parts* parts = &p;
  auto sink = std::make_unique<ProgressNotices>(
      [parts] { return parts->clock != nullptr ? parts->clock->Now() : http::Clock::now(); });
  p.notices = sink.get();
  // A shared server takes its signals itself: SIGTERM drains it, SIGHUP reads its callers again.
  p.driver = std::make_unique<calls::LoopDriver>(process, target, flagutil::RequestContext(cmd), *p.sdk, p.options,
                                                 !settings.listen, std::move(sink));
  p.clock = p.driver.get();
  return engine;
}

calls::LoopDriver& ServerEngine::driver() { return *parts_->driver; }
ProgressNotices& ServerEngine::notices() { return *parts_->notices; }
std::ostringstream& ServerEngine::previews() { return parts_->previews; }
const sdk::Vorn& ServerEngine::sdk() const { return *parts_->sdk; }

void ServerEngine::AlsoMask(const std::vector<std::string>& secrets) {
  Parts& p = *parts_;
  p.masked.insert(p.masked.end(), secrets.begin(), secrets.end());
  if (p.debugLog) p.debugLog->MaskWith(Redaction(p.masked));
}

std::shared_ptr<StateSeal> ConfigStateSeal(cmdline::Command& cmd) {
  std::string home = flagutil::ProcessOf(cmd).vars.Get("HOME");
  std::ostream* err = &cmd.ErrOrStderr();
  return std::make_shared<StateSeal>(
      [home = std::move(home)]() -> Result<StateKeys> {
        auto key = ConfigStateKey(home);
        if (!key) return Fail(key.error());
        return StateKeys({std::move(*key)});
      },
      [err](const std::string& why) {
        *err << "Warning: the key that seals task ids and confirmations cannot be used (" << why
             << "): those made now are read by this process alone\n";
        err->flush();
      });
}

namespace {

// The session: the client made once, its source run on one loop driver over standard input and output.
Error Run(cmdline::Command& cmd, ServerSettings settings, std::vector<const Tool*> listed, bool selected) {
  auto engine = ServerEngine::Make(cmd, settings);
  if (!engine) return engine.error();
  // Its task ids and confirmations are sealed with the key of the configuration directory, made when first used.
  settings.seal = ConfigStateSeal(cmd);
  settings.owner = StateOwner{.caller = {}, .profile = flagutil::SourcesOf(cmd).Profile()};
  LineTransport transport(STDIN_FILENO, STDOUT_FILENO);
  ToolSource source(transport, settings, settings.run.dryRun ? &(*engine)->previews() : nullptr, *cmd.Root(),
                    std::move(listed), selected, (*engine)->notices());
  return source.Run((*engine)->driver());
}

}  // namespace

Error Serve(cmdline::Command& cmd, Handed handed) {
  auto read = ReadSettings(cmd);
  if (!read) return read.error();
  ServerSettings& settings = *read;
  settings.calls.hintFlags = std::move(handed.hintFlags);
  settings.version = std::move(handed.version);
  // The tools' schemas are read from the program's own tree.
  UseCommandTree(*cmd.Root());
  auto destructiveToolsets = DestructiveToolsets(settings.calls);
  if (!destructiveToolsets) return StartRefusal(destructiveToolsets.error());
  settings.calls.destructiveToolsets = std::move(*destructiveToolsets);
  const bool selected = !settings.toolsets.empty() || !settings.tools.empty() || settings.all;
  std::vector<const Tool*> listed;
  if (selected) {
    auto chosen =
        SelectTools(settings.toolsets, settings.tools, settings.all, !settings.calls.filesRootReal.empty());
    if (!chosen) return StartRefusal(chosen.error());
    listed = std::move(*chosen);
  }
  // Answers and failures are what -o json prints in agent mode, whatever the environment says of the form.
  settings.run = AnswersRun(flagutil::RunSettingsOf(cmd));
  settings.calls.dryRun = settings.run.dryRun;
  if (settings.listen) return ServeShared(cmd, std::move(settings), std::move(listed), selected);
  return Run(cmd, std::move(settings), std::move(listed), selected);
}

}  // namespace vorn::mcp
