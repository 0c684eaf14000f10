// The clients of the profiles a shared server's callers name, made from a configuration of several profiles: each
// with the credential the profile keeps and the server its file names, over the run's own client stack, refused in
// --profile's words when there is no such profile; and the calls of callers of two profiles (each for its own end
// user) and of the server's own credential, under way at once on one driver against a loopback gateway, each sent
// with its own credential and X-On-Behalf-Of, and each answer masked of its caller's secrets.
#include "mcp/profile_clients.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli.h"
#include "client/client.h"
#include "config/config.h"
#include "flagutil/runsettings.h"
#include "json/json.h"
#include "mcp/settings.h"
#include "unit/mcp/tool_named.h"

namespace vorn::mcp {
namespace {

// A keychain of the entries given, by user; one whose secret is "locked" is kept locked.
class Keychain final : public config::KeyringBackend {
 public:
  explicit Keychain(std::map<std::string, std::string> entries = {}) : entries_(std::move(entries)) {}
  Error Delete(std::string_view, std::string_view) override { return {}; }
  Result<std::string> Get(std::string_view, std::string_view user) override {
    auto it = entries_.find(std::string(user));
    if (it == entries_.end()) return Fail(config::ErrKeyringNotFound());
    if (it->second == "locked") return Fail(WrapWithText("secret service: locked", {config::ErrKeyringLocked()}));
    return it->second;
  }
  Error Set(std::string_view, std::string_view, std::string_view) override { return {}; }

 private:
  std::map<std::string, std::string> entries_;
};

// A gateway on 127.0.0.1 that answers every GET of an agent after a while (so that calls are under way together),
// its answer holding the credential it was sent, and keeps what each request was sent with.
class Gateway {
 public:
  struct Seen {
    std::string path, authorization, onBehalfOf;
    bool operator<(const Seen& o) const {
      return std::tie(path, authorization, onBehalfOf) < std::tie(o.path, o.authorization, o.onBehalfOf);
    }
    bool operator==(const Seen&) const = default;
  };
  Gateway() {
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& w) {
      const int now = ++underWay_;
      int most = most_.load();
      while (now > most && !most_.compare_exchange_weak(most, now)) {
      }
      const std::string authorization = req.get_header_value("Authorization");
      {
        std::lock_guard<std::mutex> hold(mu_);
        seen_.insert({req.path, authorization, req.get_header_value("X-On-Behalf-Of")});
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      --underWay_;
      w.status = 200;
      w.set_content(R"({"id":"a1","name":")" + authorization + R"("})", "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Gateway() {
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::set<Seen> seen() const {
    std::lock_guard<std::mutex> hold(mu_);
    return seen_;
  }
  int most() const { return most_.load(); }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mu_;
  std::set<Seen> seen_;
  std::atomic<int> underWay_{0}, most_{0};
};

// A server's home with its own configuration and three profiles (team names a server of its own, ops none, idle no
// credential), the server's credential in its environment; the program's tree, kept with those sources.
struct Home {
  std::filesystem::path home;
  std::unique_ptr<config::Sources> sources;
  std::unique_ptr<cmdline::Command> root;
  std::ostringstream err;
  settings::RunSettings run;

  explicit Home(const std::string& gateway, std::map<std::string, std::string> keychain = {}) {
    home = std::filesystem::temp_directory_path() / ("vorn-profile-clients-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    const std::filesystem::path config = home / ".config" / "vorn";
    const auto write = [&config](const std::string& path, const std::string& text) {
      std::filesystem::create_directories((config / path).parent_path());
      std::ofstream(config / path) << text;
    };
    write("config.yaml", "server_url: " + gateway + "/own\n");
    write("profiles/team/config.yaml",
          "server_url: " + gateway + "/team\nsecurity:\n  bearer_auth: team-secret-0123\n");
    write("profiles/ops/config.yaml", "security:\n  bearer_auth: ops-secret-4567\n");
    write("profiles/idle/config.yaml", "timeout: 5s\n");
    ProcessEnv process = DetachedProcess();
    process.vars.Set("HOME", home.string());
    process.vars.Set("VORN_BEARER_AUTH", "server-secret-89");
    sources = std::make_unique<config::Sources>("vorn", "VORN", process.vars,
                                                std::make_shared<Keychain>(std::move(keychain)));
    EXPECT_FALSE(sources->Load());
    auto made = cli::NewRootCommand();
    EXPECT_TRUE(made);
    root = std::move(*made);
    root->SetErr(&err);
    flagutil::KeepSources(*root, *sources);
    flagutil::KeepProcess(*root, std::move(process));
    run = flagutil::ResolveRunSettings({}, nullptr, {}, flagutil::ReadRunConfiguration(*sources));
  }
  ~Home() { std::filesystem::remove_all(home); }
};

Result<sdk::Vorn> RunClient(Home& h, std::ostream& discard) {
  return client::NewClient(h.run, *h.sources, discard, h.err, sdk::utils::kBearerAuth, {},
                           client::ClientOptions{.keepConnections = true});
}

TEST(ProfileClients, EachHoldsItsProfilesCredentialAndServerOverTheRunsClientStack) {
  Home h("http://127.0.0.1:9");
  std::ostringstream discard;
  auto shared = RunClient(h, discard);
  ASSERT_TRUE(shared) << shared.error().Text();
  ProfileClients clients(*h.root, h.run, *shared);
  const std::string profiles = (h.home / ".config" / "vorn" / "profiles").string();
  struct Case {
    std::string profile, server;
    std::vector<std::string> secrets;
    bool noCredential;
  };
  for (const Case& c : std::vector<Case>{{"team", "http://127.0.0.1:9/team", {"team-secret-0123"}, false},
                                         {"ops", "http://127.0.0.1:9/own", {"ops-secret-4567"}, false},
                                         {"idle", "http://127.0.0.1:9/own", {}, true}}) {
    SCOPED_TRACE(c.profile);
    auto made = clients.Of(c.profile);
    ASSERT_TRUE(made) << made.error().Text();
    const ProfileClient& p = **made;
    EXPECT_EQ(p.profile, c.profile);
    EXPECT_EQ(p.sdk.sdkConfiguration().GetServerDetails().first, c.server);
    EXPECT_EQ(p.sdk.sdkConfiguration().Client, shared->sdkConfiguration().Client) << "not the run's client stack";
    EXPECT_EQ(p.secrets, c.secrets) << "the server's own credential is no profile's";
    EXPECT_EQ(p.noCredential, c.noCredential);
    EXPECT_EQ(p.configure, "vorn configure --profile " + c.profile);
    EXPECT_EQ(p.configFile, profiles + "/" + c.profile + "/config.yaml");
    auto again = clients.Of(c.profile);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *made) << "made twice";
  }
  EXPECT_EQ(h.err.str(),
            "Warning: profile idle holds no credential: the calls of its callers go without one; run vorn configure "
            "--profile idle\n");
  // A profile that is not there, or a name that is no profile's, is refused as --profile refuses it.
  auto missing = clients.Of("nobody", "--profile");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text(),
            "profile \"nobody\" (--profile) does not exist; the profiles there are: idle, ops, team (vorn configure "
            "--profile nobody creates it)");
  auto invalid = clients.Of("../team", "the callers file, line 3");
  ASSERT_FALSE(invalid);
  EXPECT_EQ(invalid.error().Text().rfind("invalid profile name \"../team\" (the callers file, line 3): ", 0), 0u)
      << invalid.error().Text();
}

TEST(ProfileClients, AProfilesKeychainEntryComesBeforeItsFileAndOneKeptLockedIsRefused) {
  Home h("http://127.0.0.1:9", {{"bearer-auth", "server-from-keychain"},
                                {"profiles/team/bearer-auth", "team-from-keychain"},
                                {"profiles/ops/bearer-auth", "locked"}});
  std::ostringstream discard;
  auto shared = RunClient(h, discard);
  ASSERT_TRUE(shared) << shared.error().Text();
  ProfileClients clients(*h.root, h.run, *shared);
  auto team = clients.Of("team");
  ASSERT_TRUE(team) << team.error().Text();
  EXPECT_EQ((*team)->secrets, std::vector<std::string>{"team-from-keychain"});
  auto ops = clients.Of("ops");
  ASSERT_FALSE(ops);
  EXPECT_TRUE(Is(ops.error(), config::ErrKeyringLocked())) << ops.error().Text();
  EXPECT_EQ(ops.error().Text(),
            "the OS keychain is locked, so the credential of profile ops stored there cannot be read: unlock the "
            "keychain, or keep the credential in the profile's config file (security.bearer_auth in " +
                (h.home / ".config/vorn/profiles/ops/config.yaml").string() + "), then start the server again");
  auto idle = clients.Of("idle");
  ASSERT_TRUE(idle);
  EXPECT_TRUE((*idle)->noCredential) << "the keychain's entry of the server's own is no profile's";
}

TEST(CallOptions, TheCallersEndUserWinsOverAHeaderOfTheServersOfThatName) {
  settings::RunSettings run;
  run.headers = std::optional<std::map<std::string, std::string>>(
      std::map<std::string, std::string>{{"x-on-behalf-of", "someone"}, {"X-Trace", "t"}});
  for (std::string_view who : {"", "alice"}) {
    auto options = CallOptions(run, who);
    ASSERT_TRUE(options);
    ASSERT_EQ(options->size(), 1u);
    sdk::Options applied;
    ASSERT_TRUE((*options)[0](applied, {}));
    const std::map<std::string, std::string> want =
        who.empty() ? std::map<std::string, std::string>{{"x-on-behalf-of", "someone"}, {"X-Trace", "t"}}
                    : std::map<std::string, std::string>{{"X-On-Behalf-Of", "alice"}, {"X-Trace", "t"}};
    EXPECT_EQ(applied.SetHeaders, want);
  }
  EXPECT_TRUE(CallOptions(settings::RunSettings{}, "")->empty());
}

// The calls of one server's callers, each its ToolCalls with its own client (or the run's), handed out at once.
class Callers final : public calls::LoopSource {
 public:
  calls::LoopPolicy* Next(http::Clock::time_point, size_t, http::Clock::time_point* at) override {
    *at = http::Clock::time_point::max();
    return next_ < calls.size() ? calls[next_++].get() : nullptr;
  }
  void Ended(calls::LoopPolicy&, http::Clock::time_point) override {}
  Error Finish() override { return {}; }
  std::vector<std::unique_ptr<ToolCall>> calls;

 private:
  size_t next_ = 0;
};

TEST(ProfileClients, CallersOfTwoProfilesAndTheServersOwnSendTheirOwnCredentialsAtOnceOnOneDriver) {
  Gateway gateway;
  Home h(gateway.Url());
  std::ostringstream discard;
  auto shared = RunClient(h, discard);
  ASSERT_TRUE(shared) << shared.error().Text();
  ProfileClients clients(*h.root, h.run, *shared);
  auto runOptions = client::PrepareCallOpts(h.run);
  ASSERT_TRUE(runOptions);
  calls::LoopDriver driver(DetachedProcess(), output::Target{.out = &discard, .err = &discard},
                           flagutil::RequestContext(*h.root), *shared, *runOptions, false);
  settings::RunSettings json;
  json.form = settings::OutputForm::kJSON;
  json.formExplicit = true;
  json.agentMode = true;
  json.color = settings::ColorMode::kNever;
  // Each caller: its profile (none: the server's own credential) and its end user.
  struct Caller {
    std::string profile, onBehalfOf;
    std::vector<sdk::Option> options;
    std::unique_ptr<ToolCalls> calls;
  };
  std::vector<Caller> callers;
  callers.push_back({"team", "alice", {}, nullptr});
  callers.push_back({"ops", "bob", {}, nullptr});
  callers.push_back({"", "", {}, nullptr});
  CallSettings server;
  server.secrets = {"server-secret-89"};
  Callers source;
  const Tool* get = ToolNamed("agents_get");
  ASSERT_NE(get, nullptr);
  auto arguments = json::Document::Parse(R"({"agent-id":"a1"})");
  ASSERT_TRUE(arguments);
  for (Caller& c : callers) {
    CallSettings own = server;
    c.calls = std::make_unique<ToolCalls>(
        *h.root,
        [&] {
          if (c.profile.empty()) return own;
          auto made = clients.Of(c.profile);
          EXPECT_TRUE(made);
          UseProfile(**made, own);
          return own;
        }(),
        json, nullptr);
    if (!c.profile.empty() || !c.onBehalfOf.empty()) {
      auto options = CallOptions(h.run, c.onBehalfOf);
      ASSERT_TRUE(options);
      c.options = std::move(*options);
      c.calls->UseClient({c.profile.empty() ? nullptr : &(*clients.Of(c.profile))->sdk, c.options});
    }
    c.calls->Attach(driver);
    std::vector<std::string> warnings;
    ToolCalls::Made made = c.calls->Make("1", *get, arguments->root(), std::nullopt, warnings);
    ASSERT_NE(made.call, nullptr) << made.result;
    EXPECT_EQ(made.call->Client(), c.calls->client());
    made.call->Hand(driver.context(), std::nullopt, nullptr, nullptr);
    source.calls.push_back(std::move(made.call));
  }
  EXPECT_FALSE(driver.Run(source, callers.size()));
  EXPECT_EQ(gateway.seen(), (std::set<Gateway::Seen>{{"/team/api/v1/agents/a1", "Bearer team-secret-0123", "alice"},
                                                     {"/own/api/v1/agents/a1", "Bearer ops-secret-4567", "bob"},
                                                     {"/own/api/v1/agents/a1", "Bearer server-secret-89", ""}}));
  EXPECT_EQ(gateway.most(), 3) << "the calls were not under way together";
  // Each answer holds the credential it was sent with, masked as its caller's secret.
  for (size_t i = 0; i < callers.size(); ++i) {
    EXPECT_EQ(callers[i].calls->ResultOf(*source.calls[i], ""),
              R"({"content":[{"type":"text","text":"{\"id\":\"a1\",\"name\":\"Bearer [REDACTED]\"}\n"}],)"
              R"("structuredContent":{"id":"a1","name":"Bearer [REDACTED]"},"isError":false})")
        << callers[i].profile;
  }
}

TEST(ProfileClients, ADryRunPreviewsAProfilesCallOnTheRunsPreviewsWithItsCredentialHidden) {
  Home h("http://127.0.0.1:9");
  h.run.dryRun = true;
  h.run.jsonDryRun = true;  // as the server's settings have it
  std::ostringstream previews, discard;
  auto shared = client::NewClient(h.run, *h.sources, previews, h.err, sdk::utils::kBearerAuth, {},
                                  client::ClientOptions{.keepConnections = true});
  ASSERT_TRUE(shared) << shared.error().Text();
  ProfileClients clients(*h.root, h.run, *shared);
  auto team = clients.Of("team");
  ASSERT_TRUE(team) << team.error().Text();
  EXPECT_TRUE((*team)->secrets.empty()) << "a dry run learns no credential";
  EXPECT_FALSE((*team)->noCredential);
  calls::LoopDriver driver(DetachedProcess(), output::Target{.out = &discard, .err = &discard},
                           flagutil::RequestContext(*h.root), *shared, {}, false);
  settings::RunSettings json;
  json.form = settings::OutputForm::kJSON;
  json.formExplicit = true;
  json.agentMode = true;
  json.dryRun = true;
  CallSettings settings;
  settings.dryRun = true;
  ToolCalls calls(*h.root, settings, json, &previews);
  auto options = CallOptions(h.run, "alice");
  ASSERT_TRUE(options);
  calls.UseClient({&(*team)->sdk, *options});
  calls.Attach(driver);
  auto arguments = json::Document::Parse(R"({"agent-id":"a1"})");
  ASSERT_TRUE(arguments);
  std::vector<std::string> warnings;
  ToolCalls::Made made = calls.Make("1", *ToolNamed("agents_get"), arguments->root(), std::nullopt, warnings);
  ASSERT_NE(made.call, nullptr) << made.result;
  made.call->Hand(driver.context(), std::nullopt, nullptr, nullptr);
  Callers source;
  source.calls.push_back(std::move(made.call));
  EXPECT_FALSE(driver.Run(source, 1));
  const std::string result = calls.ResultOf(*source.calls[0], "");
  EXPECT_NE(result.find("http://127.0.0.1:9/team/api/v1/agents/a1"), std::string::npos) << result;
  EXPECT_NE(result.find("alice"), std::string::npos) << result;
  EXPECT_EQ(result.find("team-secret-0123"), std::string::npos) << result;
}

}  // namespace
}  // namespace vorn::mcp
