// The shared tool server's start: the callers read and their keys, each caller's profile client made once, the HTTP
// endpoint opened, and its source run on the one loop driver until SIGTERM drains it (SIGHUP reads the callers again).
#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "base/gofmt.h"
#include "clierrors/clierrors.h"
#include "flagutil/runsettings.h"
#include "mcp/audit.h"
#include "mcp/caller_policy.h"
#include "mcp/callers.h"
#include "mcp/http_transport.h"
#include "mcp/oauth.h"
#include "mcp/profile_clients.h"
#include "mcp/server_engine.h"
#include "mcp/shared_source.h"

namespace vorn::mcp {

namespace {

Error SharedStartRefusal(Error err) {
  return clierrors::WithExitCode(clierrors::WithCLIValidation(std::move(err)), 2);
}

// The gate the transport is opened with, before the source it hands to is made.
class GateUntilMade final : public HttpGate {
 public:
  HttpGate* to = nullptr;
  std::optional<HttpAnswer> Other(const HttpHead& head) override {
    return to != nullptr ? to->Other(head) : std::nullopt;
  }
  std::optional<HttpAnswer> Admit(const HttpHead& head, uint64_t* caller, std::optional<std::string>* name) override {
    if (to != nullptr) return to->Admit(head, caller, name);
    return HttpAnswer{.status = 503, .contentType = "text/plain", .body = "starting\n", .headers = {}};
  }
  void Released(uint64_t caller) override {
    if (to != nullptr) to->Released(caller);
  }
};

// "http://127.0.0.1:8765/mcp": where the server is reached, as a person copies it into a host's entry.
std::string EndpointURL(const ListenSettings& listen, uint16_t port) {
  const bool v6 = listen.host.find(':') != std::string::npos;
  return Format("%s://%s%s%s:%d%s", listen.tls() ? "https" : "http", v6 ? "[" : "", listen.host, v6 ? "]" : "",
                port, listen.path);
}

// The clients a caller's calls go with: its profile's, and the options of its own headers; kept for the process.
struct CallerClients {
  std::deque<std::vector<sdk::Option>> options;
  std::deque<calls::CallClient> clients;
};

// Each caller's entry over the server's flags, by its name.
using CallerEntries = std::map<std::string, CallerSettings, std::less<>>;

// The callers of a file judged, at start and when it is read again: each caller's profile made (a profile that does
// not exist is refused, naming the caller; its credential masked once), and its entry over the server's flags (a
// refusal names the file and the entry's line).
Result<CallerEntries> JudgeCallers(const std::vector<Caller>& callers, const ServerSettings& settings,
                                   std::string_view file, ProfileClients& profiles, ServerEngine& engine,
                                   std::set<std::string>& masked, std::vector<std::string>& secrets) {
  for (const Caller& caller : callers) {
    if (!caller.policy.profile) continue;
    auto client = profiles.Of(*caller.policy.profile, Format("the profile of caller %s", caller.name));
    if (!client) return Fail(client.error());
    if (masked.insert(*caller.policy.profile).second) {
      engine.AlsoMask((*client)->secrets);
      secrets.insert(secrets.end(), (*client)->secrets.begin(), (*client)->secrets.end());
    }
  }
  CallerEntries entries;
  for (const Caller& caller : callers) {
    auto entry = EntrySettings(settings, caller.name, caller.policy);
    if (!entry) return Fail(NewError(Format("%s:%d: %s", file, caller.line, entry.error().Text())));
    entries.emplace(caller.name, std::move(*entry));
  }
  return entries;
}

// The callers whose servings may serve no new request once the file read again is in force: those whose entry
// changed, and those it no longer has. One whose token alone changed is served as before.
std::vector<std::string> ChangedCallers(const std::vector<Caller>& before, const std::vector<Caller>& after) {
  std::vector<std::string> changed;
  for (const Caller& was : before) {
    const auto now = std::find_if(after.begin(), after.end(), [&was](const Caller& c) { return c.name == was.name; });
    if (now == after.end() || !(now->policy == was.policy)) changed.push_back(was.name);
  }
  return changed;
}

}  // namespace

Error ServeShared(cmdline::Command& cmd, ServerSettings settings, std::vector<const Tool*>, bool) {
  const ListenSettings listen = *settings.listen;
  std::unique_ptr<Authenticator> auth;
  if (!listen.callersFile.empty()) {
    auto callers = ReadCallers(listen.callersFile);
    if (!callers) return SharedStartRefusal(callers.error());
    std::optional<OAuthSettings> oauth;
    if (listen.oauth()) {
      oauth = OAuthSettings{.issuer = listen.oauthIssuer,
                            .jwks = listen.oauthJwks,
                            .audience = listen.oauthAudience,
                            .network = http::NetworkSettings::FromProcess(flagutil::ProcessOf(cmd).vars),
                            .now = nullptr};
    }
    auto made = Authenticator::Make(std::move(*callers), std::move(oauth));
    if (!made) return SharedStartRefusal(made.error());
    auth = std::move(*made);
  }
  // The keys every replica shares, read at start; without --state-key, the configuration directory's, as a server of
  // standard input and output has.
  if (!listen.stateKeys.empty()) {
    auto keys = ReadStateKeyFiles(listen.stateKeys);
    if (!keys) return SharedStartRefusal(keys.error());
    // A key that cannot seal would make every task id and confirmation fail later: refused now.
    if (auto tried = keys->Seal("try.", "x"); !tried) return SharedStartRefusal(tried.error());
    settings.seal = std::make_shared<StateSeal>(std::move(*keys));
  } else {
    settings.seal = ConfigStateSeal(cmd);
  }
  const std::string runProfile = flagutil::SourcesOf(cmd).Profile();
  auto engine = ServerEngine::Make(cmd, settings);
  if (!engine) return engine.error();
  ProfileClients profiles(cmd, settings.run, (*engine)->sdk());
  CallerClients kept;
  std::set<std::string> masked;
  // The secrets the audit log never holds: the server's, and those of its callers' profiles.
  std::vector<std::string> secrets = settings.calls.secrets;
  // Each caller's profile is made once, and its entry judged, at start: a refusal refuses the start.
  CallerEntries entries;
  if (auth == nullptr) {
    auto alone = EntrySettings(settings, "", CallerPolicy{});
    if (!alone) return SharedStartRefusal(alone.error());
    entries.emplace("", std::move(*alone));
  } else {
    auto judged = JudgeCallers(auth->callers(), settings, listen.callersFile, profiles, **engine, masked, secrets);
    if (!judged) return SharedStartRefusal(judged.error());
    entries = std::move(*judged);
  }
  // SIGHUP: the file read and judged again as at start; a file refused leaves the callers in force, and says why.
  const auto reload = [&]() -> std::vector<std::string> {
    std::ostream& err = cmd.ErrOrStderr();
    const auto stay = [&err](const Error& why) {
      err << "vorn mcp: SIGHUP: the callers in force stay: " << why.Text() << "\n";
      err.flush();
      return std::vector<std::string>();
    };
    auto callers = ReadCallers(listen.callersFile);
    if (!callers) return stay(callers.error());
    auto judged = JudgeCallers(*callers, settings, listen.callersFile, profiles, **engine, masked, secrets);
    if (!judged) return stay(judged.error());
    std::vector<std::string> changed = ChangedCallers(auth->callers(), *callers);
    const size_t count = callers->size();
    if (Error refused = auth->UseCallers(std::move(*callers))) {
      return stay(NewError(Format("%s: %s", listen.callersFile, refused.Text())));
    }
    entries = std::move(*judged);
    err << Format("vorn mcp: SIGHUP: the callers file %s read again: %d %s, %d of those before changed or gone\n",
                  listen.callersFile, count, count == 1 ? "caller" : "callers", changed.size());
    err.flush();
    return changed;
  };
  CallerServingMaker make = [&](const Caller* caller, std::string_view query,
                                std::string_view subject) -> Result<CallerServing> {
    const auto entry = entries.find(caller != nullptr ? std::string_view(caller->name) : std::string_view());
    if (entry == entries.end()) return Fail(NewError("the request's caller is not known"));
    auto policy = NarrowedBy(entry->second, query);
    if (!policy) return Fail(policy.error());
    CallerServing serving{.settings = std::move(policy->settings),
                          .listed = std::move(policy->listed),
                          .selected = policy->selected,
                          .client = nullptr};
    // What is sealed for the caller is opened for it alone: another caller's task id is unknown to it.
    serving.settings.owner = StateOwner{.caller = caller != nullptr ? caller->name : std::string(),
                                        .profile = policy->profile.value_or(runProfile)};
    if (policy->onBehalfOfSubject) {
      if (Error err = WithSubject(serving.settings.calls, subject)) return Fail(std::move(err));
    }
    const ProfileClient* profile = nullptr;
    if (policy->profile) {
      auto of = profiles.Of(*policy->profile);
      if (!of) return Fail(of.error());
      profile = *of;
      UseProfile(*profile, serving.settings.calls);
    }
    // A caller's own profile or its own end user's id: its calls go with a client of its own.
    if (profile != nullptr || serving.settings.calls.onBehalfOf != settings.calls.onBehalfOf) {
      auto options = CallOptions(serving.settings.run, serving.settings.calls.onBehalfOf);
      if (!options) return Fail(options.error());
      kept.options.push_back(std::move(*options));
      kept.clients.push_back(calls::CallClient{.sdk = profile != nullptr ? &profile->sdk : &(*engine)->sdk(),
                                               .options = kept.options.back()});
      serving.client = &kept.clients.back();
    }
    return serving;
  };
  HttpSettings http{.host = listen.host,
                    .port = listen.port,
                    .path = listen.path,
                    .tlsCertFile = listen.tlsCert,
                    .tlsKeyFile = listen.tlsKey,
                    .allowedOrigins = listen.allowedOrigins};
  // The log is opened before anything is listened on, and outlives the transport, which writes the lines of the
  // requests it still holds as it closes.
  std::unique_ptr<AuditLog> audit;
  if (listen.auditFile.empty()) {
    audit = AuditLog::ToStandardError(Redaction(secrets));
  } else {
    auto opened = AuditLog::Open(listen.auditFile, Redaction(secrets));
    if (!opened) return SharedStartRefusal(opened.error());
    audit = std::move(*opened);
  }
  GateUntilMade gate;
  auto transport = HttpTransport::Listen(http, gate);
  if (!transport) return SharedStartRefusal(transport.error());
  audit->NameReplica(ReplicaName((*transport)->port()));
  (*transport)->AuditTo(audit.get());
  // SIGHUP: the audit file is opened again, so that a log rotated away is followed by a new one. The server's SIGHUP
  // hooks take audit->Reopen() here, run on the loop (never in the signal handler); the error it returns, when the
  // file cannot be opened again, is the hook's to tell on standard error, and the lines go on to the file open until
  // then.
  SharedSource source(**transport, auth.get(), std::move(make), *cmd.Root(), listen.path,
                      settings.run.dryRun ? &(*engine)->previews() : nullptr, (*engine)->notices());
  gate.to = &source;
  source.SetLife(SharedLife{.drainTimeout = listen.drainTimeout,
                            .log = &cmd.ErrOrStderr(),
                            .reload = auth != nullptr ? std::function<std::vector<std::string>()>(reload) : nullptr});
  source.OnHangUp([&cmd, &audit] {
    if (Error err = audit->Reopen()) {
      cmd.ErrOrStderr() << "vorn mcp: SIGHUP: " << err.Text() << "\n";
      cmd.ErrOrStderr().flush();
    }
  });
  cmd.ErrOrStderr() << "vorn mcp: listening on " << EndpointURL(listen, (*transport)->port()) << "\n";
  cmd.ErrOrStderr().flush();
  return source.Run((*engine)->driver());
}

}  // namespace vorn::mcp
