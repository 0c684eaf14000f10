// Building the SDK root from a parsed command: credential precedence, server choice, time limit, the client
// stack (transport, test client, debug and dry-run wrappers), the per-call header options and the test client's
// own behaviour.
#include "client/client.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <span>
#include <sstream>
#include <vector>

#include "client/diagnostic.h"
#include "client/redirect.h"
#include "clierrors/clierrors.h"
#include "config/config.h"
#include "flagutil/flags.h"
#include "flagutil/runsettings.h"
#include "http/transport.h"
#include "sdk/utils/security.h"
#include "settings/settings.h"
#include "support/fake_body.h"
#include "support/global_flags.h"
#include "testclient/testclient.h"

namespace vorn::client {
namespace {

using namespace std::chrono_literals;
using cmdline::Command;

// Stands in for the system keyring: holds one value for the user "bearer-auth", counts lookups and
// can be locked by a test. Delete and Set report success and change nothing.
class FakeKeyring final : public config::KeyringBackend {
 public:
  explicit FakeKeyring(std::string value) : value_(std::move(value)) {}
  Error Delete(std::string_view, std::string_view) override { return {}; }
  Result<std::string> Get(std::string_view, std::string_view user) override {
    // Counted before the value is looked at, so a lookup that finds nothing still counts and zero
    // means the keyring was not asked at all.
    ++reads;
    // Tested before the lock, so a locked keyring reports the lock just for a credential it holds;
    // an empty value reads as not found.
    if (value_.empty() || user != "bearer-auth") return Fail(config::ErrKeyringNotFound());
    // Wraps the locked error under another text, so code that tells the two failures apart must
    // search the error chain and not compare messages.
    if (locked) return Fail(WrapWithText("secret service: locked", {config::ErrKeyringLocked()}));
    return value_;
  }
  Error Set(std::string_view, std::string_view, std::string_view) override { return {}; }
  int reads = 0;
  bool locked = false;

 private:
  std::string value_;
};

// A fresh process-like setting: its own home (with an optional config file), environment and keyring, and a
// root whose global flags an operation command inherits, kept with the environment it runs in.
struct World {
  std::unique_ptr<Command> root;
  // Borrowed: root owns this command, so the pointer is good as long as root is.
  Command* create = nullptr;
  // Shared with runEnv, so a test can lock the keyring or read its count after the World is built.
  std::shared_ptr<FakeKeyring> keyring;
  std::unique_ptr<config::Sources> runEnv;

  explicit World(std::map<std::string, std::string> env = {}, std::string keyringValue = "",
                 std::string configFile = "") {
    // The process id keeps test processes that run side by side apart. Worlds within one process
    // share the path, so building one removes the directory of the one before it.
    std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("vorn-client-test-" + std::to_string(getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / ".config" / "vorn");
    // The file has to be written before Load below, as the variables have to be set before Sources
    // is built from them.
    if (!configFile.empty()) std::ofstream(home / ".config" / "vorn" / "config.yaml") << configFile;
    ProcessEnv process = DetachedProcess();
    process.vars.Set("HOME", home.string());
    // Goes into this World's own process record, after HOME, so a case could override HOME and its
    // variables do not pass on to the next case.
    for (const auto& [k, v] : env) process.vars.Set(k, v);
    keyring = std::make_shared<FakeKeyring>(keyringValue);
    runEnv = std::make_unique<config::Sources>("vorn", "VORN", process.vars, keyring);
    EXPECT_FALSE(runEnv->Load());

    root = std::make_unique<Command>("vorn", "Gateway client");
    testsupport::DeclareGlobalFlags(*root);
    flagutil::KeepSources(*root, *runEnv);
    // Moves the process record away, so this comes after the last use of its variables, in the
    // construction of Sources.
    flagutil::KeepProcess(*root, std::move(process));
    create = root->AddCommand(std::make_unique<Command>("create", "Create"));
  }
  Command& Parse(const std::vector<std::string>& args) {
    // A malformed value such as "--server x" or "--timeout abc" does not fail here. It is carried
    // as an error in the resolved settings and comes out when the client or a test reads them.
    Error err = create->ParseFlags(args);
    EXPECT_FALSE(err) << err.Text();
    // Has to follow the flag parsing: Run and NewClientFor read the settings that this step
    // resolves.
    testsupport::ResolveParsed(*create);
    return *create;
  }
  // The settings the last Parse resolved.
  const settings::RunSettings& Run() const { return flagutil::RunSettingsOf(*create); }
};

// The scheme list of an operation that sends a credential. Tests pass an empty list for one that
// sends none.
constexpr std::string_view kBearer[] = {"BearerAuth"};

// The SDK root of a parsed command, with the test run's client offered as the command layer offers it.
Result<sdk::Vorn> NewClientFor(Command& cmd, std::span<const std::string_view> securitySchemes) {
  // The test client is offered as a callback that reads the command's kept variables, so a case
  // turns a test run on through its World alone.
  return NewClient(flagutil::RunSettingsOf(cmd), flagutil::SourcesOf(cmd), cmd.OutOrStdout(), cmd.ErrOrStderr(),
                   securitySchemes, [&cmd] { return testclient::NewTestHTTPClient(flagutil::ProcessOf(cmd).vars); });
}

// Runs the root's security source and keeps four outcomes apart: no source, an error, no
// credential (nullopt) and the credential's text. The bracketed markers match no expected value,
// so a mismatch shows which step failed.
std::optional<std::string> Credential(const sdk::Vorn& root) {
  const sdk::SDKConfiguration& c = root.sdkConfiguration();
  if (!c.Security) return "<no source>";
  Result<sdk::utils::Value> v = c.Security.fn(http::Context::Background());
  if (!v) return "<error>";
  const sdk::utils::Value& field = v->field("BearerAuth");
  // An absent field becomes nullopt and not an empty string, so "no credential" and "an empty one"
  // cannot be taken for each other.
  if (field.absent()) return std::nullopt;
  return field.asText();
}

TEST(NewClient, CredentialPrecedence) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string keyring, file;
    std::optional<std::string> want;
    bool wantKeyringRead;
  };
  const std::string file = "security:\n  bearer_auth: from-file\n";
  // Lower sources stay filled in the upper cases, so each win is over a real rival: flag over
  // variable, keyring and file, then variable over keyring and file, then keyring over file. The
  // dry-run cases show the keyring passed over while the file still counts.
  const Case kCases[] = {
      {"flag",
       {"--bearer-auth", "from-flag"},
       {{"VORN_BEARER_AUTH", "from-env"}},
       "from-keyring",
       file,
       "from-flag",
       false},
      {"env", {}, {{"VORN_BEARER_AUTH", "from-env"}}, "from-keyring", file, "from-env", false},
      {"keyring", {}, {}, "from-keyring", file, "from-keyring", true},
      {"file", {}, {}, "", file, "from-file", true},
      {"none", {}, {}, "", "", std::nullopt, true},
      {"dry run skips the keyring", {"--dry-run"}, {}, "from-keyring", "", std::nullopt, false},
      {"dry run still reads the file", {"--dry-run"}, {}, "from-keyring", file, "from-file", false},
  };
  for (const auto& c : kCases) {
    World w(c.env, c.keyring, c.file);
    Result<sdk::Vorn> root = NewClientFor(w.Parse(c.args), kBearer);
    ASSERT_TRUE(root) << c.name << ": " << root.error().Text();
    EXPECT_EQ(Credential(*root), c.want) << c.name;
    // False demands that the keyring was not touched; true puts no demand on the count.
    if (!c.wantKeyringRead) {
      EXPECT_EQ(w.keyring->reads, 0) << c.name;
    }
  }
}

// A credential kept locked in the keyring stops an operation that would send one, before anything is sent; an
// operation that sends none goes ahead, and a credential given directly is used.
TEST(NewClient, LockedKeyringCredential) {
  // The file holds a usable credential too, so the first block proves that a locked keyring is an
  // error and does not fall through to the next source.
  const std::string file = "security:\n  bearer_auth: from-file\n";
  {
    World w({}, "from-keyring", file);
    w.keyring->locked = true;
    Result<sdk::Vorn> root = NewClientFor(w.Parse({}), kBearer);
    ASSERT_FALSE(root);
    EXPECT_TRUE(Is(root.error(), config::ErrKeyringLocked())) << root.error().Text();
  }
  {
    World w({}, "from-keyring", file);
    w.keyring->locked = true;
    // With no security scheme the operation sends no credential, so the lock is no obstacle.
    Result<sdk::Vorn> root = NewClientFor(w.Parse({}), {});
    ASSERT_TRUE(root) << root.error().Text();
  }
  {
    World w({}, "from-keyring", file);
    w.keyring->locked = true;
    // The flag ranks above the keyring, so the lock is not met, although the operation does send a
    // credential.
    Result<sdk::Vorn> root = NewClientFor(w.Parse({"--bearer-auth", "from-flag"}), kBearer);
    ASSERT_TRUE(root) << root.error().Text();
    EXPECT_EQ(Credential(*root), "from-flag");
  }
}

TEST(NewClient, CredentialTravelsAsBearerHeader) {
  struct Case {
    std::vector<std::string> args;
    std::string want;
  };
  const Case kCases[] = {{{"--bearer-auth", "sk-1"}, "Bearer sk-1"}, {{}, ""}};
  for (const auto& c : kCases) {
    World w;
    Result<sdk::Vorn> root = NewClientFor(w.Parse(c.args), kBearer);
    ASSERT_TRUE(root);
    http::Request req;
    // Applies the root's security source to an empty request, the step that turns "sk-1" into
    // "Bearer sk-1".
    ASSERT_TRUE(sdk::utils::PopulateSecurity(http::Context::Background(), req, root->sdkConfiguration().Security));
    EXPECT_EQ(req.header.Get("Authorization"), c.want);
    // Get gives an empty string for a missing header as well as for an empty one, so Has is needed
    // to prove that no header was placed.
    EXPECT_EQ(req.header.Has("Authorization"), !c.want.empty());
  }
}

// A credential is refused where it is given exactly as a request that sends it would refuse it, and only then.
TEST(CheckCredential, RefusesWhatARequestRefuses) {
  struct Case {
    std::string name;
    std::string credential;
    std::string wantErr;  // empty: accepted
  };
  // The message names the header and the rule but repeats no part of the credential, and the same
  // text is expected from both checks below.
  const std::string refused = "invalid value for header Authorization: CR, LF and NUL are not allowed";
  // The NUL case gives its length, 6, because a string built from the bare literal would end at
  // the NUL and lose the character under test.
  const Case kCases[] = {
      {"a plain key", "sk-live-1", ""},
      {"empty: nothing is sent", "", ""},
      {"already in the bearer form", "Bearer sk-live-1", ""},
      {"a line feed", "sk-a\nb", refused},
      {"a carriage return", "sk-a\rb", refused},
      {"a NUL", std::string("sk-a\0b", 6), refused},
      {"a line break after the bearer form", "Bearer sk-a\r\nX-Evil: 1", refused},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Error err = CheckCredential(c.credential);
    EXPECT_EQ(err ? err.Text() : "", c.wantErr);
    // The refusal is the header check's own, which reports it as a usage error.
    if (err) {
      // Looks for the typed error in the chain, since matching text alone would not show that the
      // refusal came from the header check.
      EXPECT_NE(FindAs<http::HeaderValueError>(err), nullptr);
    }
    // What the request itself says of the same credential.
    World w;
    Result<sdk::Vorn> root = NewClientFor(w.Parse({"--bearer-auth", c.credential}), kBearer);
    // Building the client succeeds even with a credential that will be refused; the refusal
    // appears when the credential is placed on a request.
    ASSERT_TRUE(root);
    http::Request req;
    Result<void> placed =
        sdk::utils::PopulateSecurity(http::Context::Background(), req, root->sdkConfiguration().Security);
    EXPECT_EQ(placed ? "" : placed.error().Text(), c.wantErr);
  }
}

TEST(NewClient, ServerChoice) {
  struct Case {
    std::vector<std::string> args;
    std::string wantURL;
    std::string wantError;
  };
  // In the first case the index 7 is out of range, yet no error is expected: a given URL settles
  // the server and the index is not consulted. An index of 0 leaves the URL empty.
  const Case kCases[] = {
      {{"--server-url", "https://gw.example.com/base", "--server", "7"}, "https://gw.example.com/base", ""},
      // A path without a host: the transport could never send it, so nothing is built.
      {{"--server-url", "gw.example.com"}, "", "invalid --server-url \"gw.example.com\": no host in URL"},
      {{"--server", "0"}, "", ""},
      {{"--server", "+0"}, "", ""},
      // The one parse of --server: what the command's checks refuse, the client refuses too.
      {{"--server", "1"}, "", "server index 1 out of range (0-0)"},
      {{"--server", "-1"}, "", "server index -1 out of range (0-0)"},
      {{"--server", "x"}, "", "invalid server index \"x\": must be an integer (0-0)"},
      {{"--server", "99999999999999999999"}, "", "invalid server index \"99999999999999999999\": "},
      {{"--server-url", "http://[::1"}, "", "invalid --server-url \"http://[::1\": "},
  };
  for (const auto& c : kCases) {
    World w;
    Result<sdk::Vorn> root = NewClientFor(w.Parse(c.args), kBearer);
    if (!c.wantError.empty()) {
      ASSERT_FALSE(root) << c.args[1];
      // rfind from position 0 tests for a prefix, so a case may leave off the detail after the
      // colon, as the URL and overflow cases do.
      EXPECT_EQ(root.error().Text().rfind(c.wantError, 0), 0u) << root.error().Text();
      EXPECT_EQ(root.error().node()->CLIReason(), "CLI_VALIDATION") << root.error().Text();
      // URL errors must also be findable by type; index errors are held to their text and reason
      // alone.
      if (c.args[0] == "--server-url") {
        EXPECT_NE(FindAs<clierrors::serverURLValidationError>(root.error()), nullptr);
      }
      continue;
    }
    ASSERT_TRUE(root) << c.args[1] << ": " << root.error().Text();
    EXPECT_EQ(root->sdkConfiguration().ServerURL, c.wantURL);
    // Holds for the URL case too, where the index 7 was given: it must not reach the
    // configuration.
    EXPECT_EQ(root->sdkConfiguration().ServerIndex, 0);
  }
}

TEST(ServerIndex, AgainstOneServer) {
  // No value and no error together mean that the flag was not given, which is different from index
  // 0.
  struct Case {
    std::string value;
    std::optional<int> want;
    std::string wantErr;
  };
  // An integer outside the range and text that is no integer have different messages. Twenty nines
  // fit no int and get the second one, not "out of range". A sign is accepted once, so "+0" and
  // "-0" are 0 while "+-0" is refused.
  const Case kCases[] = {
      {"", std::nullopt, ""},
      {"0", 0, ""},
      {"+0", 0, ""},
      {"-0", 0, ""},
      {"1", std::nullopt, "server index 1 out of range (0-0)"},
      {"-1", std::nullopt, "server index -1 out of range (0-0)"},
      {"x", std::nullopt, R"(invalid server index "x": must be an integer (0-0))"},
      {"+-0", std::nullopt, R"(invalid server index "+-0": must be an integer (0-0))"},
      {" 0", std::nullopt, R"(invalid server index " 0": must be an integer (0-0))"},
      {"99999999999999999999", std::nullopt,
       R"(invalid server index "99999999999999999999": must be an integer (0-0))"},
      // A URL given in its place keeps its credentials out of the message.
      {"https://u:pw@gw.example.com", std::nullopt,
       R"(invalid server index "https://gw.example.com": must be an integer (0-0))"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    World w;
    // The empty case leaves the flag out altogether instead of passing it with an empty value.
    if (c.value.empty()) {
      w.Parse({});
    } else {
      // The joined form keeps a value with a leading dash or space, such as "-1" or " 0", in one
      // argument with its flag.
      w.Parse({"--server=" + c.value});
    }
    // The record holds the one parse of the flag; the parser gives the same against a list of one.
    const Result<std::optional<int>>& index = w.Run().serverIndex;
    // A list of one server allows just index 0, hence the range "(0-0)" in the messages.
    const Result<std::optional<int>> parsed = ServerIndex(c.value, 1);
    // Compares success or failure of the two parses; the value and the message are then checked on
    // the settings record.
    EXPECT_EQ(static_cast<bool>(index), static_cast<bool>(parsed));
    if (!c.wantErr.empty()) {
      ASSERT_FALSE(index);
      EXPECT_EQ(index.error().Text(), c.wantErr);
      EXPECT_EQ(index.error().node()->CLIReason(), "CLI_VALIDATION");
      continue;
    }
    ASSERT_TRUE(index) << index.error().Text();
    EXPECT_EQ(*index, c.want);
  }
}

TEST(PrepareCallOpts, HeaderEntries) {
  struct Case {
    const char* name;
    std::vector<std::string> entries;
    std::map<std::string, std::string> want;
    std::string wantErr;
  };
  // The expected messages keep a possible secret out: an entry without a colon shows at most its
  // first word, and a lone word is hidden whole because it may be the key itself. Content-Length
  // is matched without regard to case or to the space before the colon. The NUL case states its
  // length, 8, so that the text is not cut short.
  const Case kCases[] = {
      {"name, colon, space and value", {"X-Team: core"}, {{"X-Team", "core"}}, ""},
      {"without the space", {"X-Team:core"}, {{"X-Team", "core"}}, ""},
      {"ending in the colon gives an empty value", {"X-Empty:"}, {{"X-Empty", ""}}, ""},
      {"the later entry of a name wins", {"X-A: 1", "X-A: 2"}, {{"X-A", "2"}}, ""},
      {"names are kept as typed", {"x-a: 1", "X-A: 2"}, {{"X-A", "2"}, {"x-a", "1"}}, ""},
      {"no colon: one word may be the key itself",
       {"X-A: 1", "broken"},
       {},
       R"(invalid header format "[REDACTED]": expected "Key: Value")"},
      {"no colon: the first word only",
       {"Authorization Bearer sk-live-1"},
       {},
       R"(invalid header format "Authorization [REDACTED]": expected "Key: Value")"},
      {"a line break in the name",
       {"Bearer sk-live-1\nX-A: 1"},
       {},
       R"(invalid header name "Bearer [REDACTED]": CR, LF and NUL are not allowed)"},
      {"a line break in the value",
       {"X-A: 1\r\nX-Evil: 2"},
       {},
       "invalid value for header X-A: CR, LF and NUL are not allowed"},
      {"a NUL in the value",
       {std::string("X-A: a\0b", 8)},
       {},
       "invalid value for header X-A: CR, LF and NUL are not allowed"},
      {"the body's length is not for the user to state",
       {"content-length : 2"},
       {},
       R"(invalid header "content-length : 2": Content-Length is set from the request body and cannot be given )"
       "with --header"},
      {"nor its transfer encoding",
       {"X-A: 1", "Transfer-Encoding: chunked"},
       {},
       R"(invalid header "Transfer-Encoding: chunked": Transfer-Encoding is set from the request body and cannot )"
       "be given with --header"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    World w;
    std::vector<std::string> args;
    // Each entry becomes a --header flag of its own in the order given, on which the case of the
    // later entry winning depends.
    for (const std::string& e : c.entries) {
      args.push_back("--header");
      args.push_back(e);
    }
    w.Parse(args);
    auto opts = PrepareCallOpts(w.Run());
    if (!c.wantErr.empty()) {
      ASSERT_FALSE(opts);
      EXPECT_EQ(opts.error().Text(), c.wantErr);
      EXPECT_EQ(opts.error().node()->CLIReason(), "CLI_VALIDATION");
      // A bad value is the same error whether it came from -H, a header flag or the credential.
      EXPECT_EQ(FindAs<http::HeaderValueError>(opts.error()) != nullptr, c.wantErr.starts_with("invalid value"));
      continue;
    }
    ASSERT_TRUE(opts) << opts.error().Text();
    // However many headers were given, they arrive as one option that sets the whole map.
    ASSERT_EQ(opts->size(), 1u);
    sdk::Options o;
    // An option is a function: it has to be applied to empty Options before its headers can be
    // compared.
    ASSERT_TRUE((*opts)[0](o, {}));
    EXPECT_EQ(o.SetHeaders, c.want);
  }
  // Without --header there is no option at all, as opposed to one that sets an empty map.
  World w;
  w.Parse({});
  auto none = PrepareCallOpts(w.Run());
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

TEST(NewClient, TimeLimit) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string file;
    // Zero and negative limits are kept as given, so nullopt is the one sign that no limit was
    // set.
    std::optional<std::chrono::nanoseconds> want;
    std::string wantError;
  };
  // "1.5m100ms" is 90 s plus 100 ms, so 90100 ms. 3000000h is about 1.08e19 ns, beyond the 9.22e18
  // a signed 64-bit count can hold, and is refused instead of wrapping. A bad variable is reported
  // under the flag's name, --timeout.
  const Case kCases[] = {
      {"flag", {"--timeout", "30s"}, {{"VORN_TIMEOUT", "1m"}}, "", 30s, ""},
      {"fractions and units", {"--timeout", "1.5m100ms"}, {}, "", 90100ms, ""},
      {"zero", {"--timeout", "0"}, {}, "", 0ns, ""},
      {"negative", {"--timeout", "-5s"}, {}, "", -5s, ""},
      {"unset", {}, {}, "", std::nullopt, ""},
      {"empty flag falls back to env", {"--timeout", ""}, {{"VORN_TIMEOUT", "2s"}}, "", 2s, ""},
      {"env", {}, {{"VORN_TIMEOUT", "5000ms"}}, "", 5s, ""},
      {"file", {}, {}, "timeout: 45s\n", 45s, ""},
      {"invalid flag", {"--timeout", "abc"}, {}, "", std::nullopt, "invalid --timeout value \"abc\": "},
      {"invalid env", {}, {{"VORN_TIMEOUT", "abc"}}, "", std::nullopt, "invalid --timeout value \"abc\": "},
      {"no unit", {"--timeout", "30"}, {}, "", std::nullopt, "invalid --timeout value \"30\": "},
      {"overflow", {"--timeout", "3000000h"}, {}, "", std::nullopt, "invalid --timeout value \"3000000h\": "},
  };
  for (const auto& c : kCases) {
    World w(c.env, "", c.file);
    Result<sdk::Vorn> root = NewClientFor(w.Parse(c.args), kBearer);
    if (!c.wantError.empty()) {
      ASSERT_FALSE(root) << c.name;
      // Just the start is compared, as the cases leave off the parser's own reason; the check
      // after the loop holds one message in full.
      EXPECT_EQ(root.error().Text().rfind(c.wantError, 0), 0u) << root.error().Text();
      EXPECT_EQ(root.error().node()->CLIReason(), "CLI_VALIDATION") << c.name;
      continue;
    }
    ASSERT_TRUE(root) << c.name << ": " << root.error().Text();
    EXPECT_EQ(root->sdkConfiguration().Timeout, c.want) << c.name;
  }
  // Pins the complete text once, including the duration parser's reason that the table leaves out.
  World w;
  Result<sdk::Vorn> bad = NewClientFor(w.Parse({"--timeout", "abc"}), kBearer);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().Text(), "invalid --timeout value \"abc\": time: invalid duration \"abc\"");
}

TEST(NewClient, PhaseBoundedTransport) {
  struct Case {
    std::string timeout;
    std::optional<http::TransportOptions> want;
  };
  // The three limits are the time limit capped at 30 s, capped at 10 s, and uncapped: 45s gives
  // 30, 10 and 45, 29s gives 29, 10 and 29, and 5s stays below both caps. A zero, negative,
  // missing or unreadable limit gives no bounded transport.
  const Case kCases[] = {
      {"5s", http::TransportOptions{5s, 5s, 5s}},
      {"45s", http::TransportOptions{30s, 10s, 45s}},
      {"29s", http::TransportOptions{29s, 10s, 29s}},
      {"0", std::nullopt},
      {"-1s", std::nullopt},
      {"", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const auto& c : kCases) {
    World w;
    // The comma operator makes the order certain: Parse resolves the settings first, then the
    // transport is made from them.
    std::shared_ptr<http::Client> t = (w.Parse({"--timeout", c.timeout}), newPhaseBoundedTransport(w.Run()));
    if (!c.want) {
      EXPECT_EQ(t, nullptr) << c.timeout;
      continue;
    }
    // The limits can be read just from the concrete transport, so the cast has to succeed before
    // the comparison.
    auto curl = std::dynamic_pointer_cast<http::CurlTransport>(t);
    ASSERT_NE(curl, nullptr) << c.timeout;
    EXPECT_EQ(curl->options(), *c.want) << c.timeout;
  }
  World a, b;
  a.Parse({"--timeout", "5s"});
  std::shared_ptr<http::Client> five = newPhaseBoundedTransport(a.Run());
  b.Parse({"--timeout", "5000ms"});
  // Compares addresses: "5s" and "5000ms" are the same limit and must share one transport, so the
  // sharing goes by the value and not by the text typed.
  EXPECT_EQ(five, newPhaseBoundedTransport(b.Run()));
}

// A client asked to keep its connections has a transport of its own that keeps them, with the limits the run's
// time limit gives; without the ask, and under a dry run, the process-wide transport as before.
TEST(NewClient, KeptConnections) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    bool keep;
    std::optional<http::TransportOptions> want;  // none: the process-wide transport of the run's limits
  };
  const Case kCases[] = {
      {"kept", {}, true, http::DefaultTransportOptions()},
      {"kept, bounded", {"--timeout", "5s"}, true, http::TransportOptions{5s, 5s, 5s}},
      {"kept under the debug log", {"--debug"}, true, http::DefaultTransportOptions()},
      {"not asked", {}, false, std::nullopt},
      {"not asked, bounded", {"--timeout", "5s"}, false, std::nullopt},
      {"dry run", {"--dry-run"}, true, std::nullopt},
  };
  for (const auto& c : kCases) {
    World w;
    Command& cmd = w.Parse(c.args);
    // Passes an empty test-client offer, so that the bottom of the stack is a transport or the
    // dry-run client.
    Result<sdk::Vorn> root =
        NewClient(w.Run(), *w.runEnv, cmd.OutOrStdout(), cmd.ErrOrStderr(), kBearer, {}, {.keepConnections = c.keep});
    ASSERT_TRUE(root) << c.name;
    std::shared_ptr<sdk::HTTPClient> client = root->sdkConfiguration().Client;
    // Takes the layers off from the outside in, redirects and then the debug log. Each step leaves
    // the client as it is when that layer is missing.
    if (auto redirects = std::dynamic_pointer_cast<RedirectClient>(client)) client = redirects->Inner;
    if (auto debug = std::dynamic_pointer_cast<DebugClient>(client)) client = debug->Inner;
    // A dry run has no connection to keep, so the ask makes no difference and the dry-run client
    // is expected.
    if (IsDryRun(w.Run())) {
      EXPECT_NE(std::dynamic_pointer_cast<DryRunClient>(client), nullptr) << c.name;
      continue;
    }
    auto curl = std::dynamic_pointer_cast<http::CurlTransport>(client);
    ASSERT_NE(curl, nullptr) << c.name;
    if (!c.want) {
      std::shared_ptr<http::Client> shared = newPhaseBoundedTransport(w.Run());
      // newPhaseBoundedTransport gives null when the run has no usable limit; the shared transport
      // is then the default one. Equal pointers prove that nothing was made for this client alone.
      EXPECT_EQ(client, shared ? shared : http::DefaultTransport({})) << c.name;
      continue;
    }
    EXPECT_EQ(curl->options(), *c.want) << c.name;
    // Equal options could also come from the shared transport, so the address has to differ as
    // well.
    EXPECT_NE(client, http::DefaultTransport({})) << c.name;
  }
}

TEST(NewClient, ClientStack) {
  // Names what is expected under the redirect layer; DebugOverTest is the one value that stands
  // for two layers.
  enum class Want { Transport, Bounded, DryRun, DryRunJSON, Debug, Test, DebugOverTest };
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    Want want;
  };
  const std::map<std::string, std::string> testRun = {{"MINTFORGE_TEST_NAME", "suite-a"}};
  // Shows which setting wins: a dry run replaces the debug log and the test client alike, while
  // --debug wraps the test client. --jq alone makes the preview JSON, and an output format given
  // by flag beats the one in the environment.
  const Case kCases[] = {
      {"plain", {}, {}, Want::Transport},
      {"bounded", {"--timeout", "5s"}, {}, Want::Bounded},
      {"dry run", {"--dry-run"}, {}, Want::DryRun},
      {"dry run json", {"--dry-run", "-o", "json"}, {}, Want::DryRunJSON},
      {"dry run jq", {"--dry-run", "--jq", ".id"}, {}, Want::DryRunJSON},
      {"dry run json from env", {"--dry-run"}, {{"VORN_OUTPUT_FORMAT", "json"}}, Want::DryRunJSON},
      {"dry run flag beats env", {"--dry-run", "-o", "yaml"}, {{"VORN_OUTPUT_FORMAT", "json"}}, Want::DryRun},
      {"debug", {"--debug"}, {}, Want::Debug},
      {"dry run wins over debug", {"--dry-run", "--debug"}, {}, Want::DryRun},
      {"test run", {}, testRun, Want::Test},
      {"empty test name", {}, {{"MINTFORGE_TEST_NAME", ""}}, Want::Transport},
      {"debug over test run", {"--debug"}, testRun, Want::DebugOverTest},
      {"dry run replaces test run", {"--dry-run"}, testRun, Want::DryRun},
  };
  for (const auto& c : kCases) {
    World w(c.env);
    Command& cmd = w.Parse(c.args);
    Result<sdk::Vorn> root = NewClientFor(cmd, kBearer);
    ASSERT_TRUE(root) << c.name;
    std::shared_ptr<sdk::HTTPClient> client = root->sdkConfiguration().Client;
    // Whatever sends follows redirects on top, above the debug log; a dry run sends nothing to follow.
    auto redirects = std::dynamic_pointer_cast<RedirectClient>(client);
    const bool dryRun = c.want == Want::DryRun || c.want == Want::DryRunJSON;
    // Both sides are conditions, so this fails when a sending stack lacks the redirect layer and
    // also when a dry run has one.
    EXPECT_EQ(redirects == nullptr, dryRun) << c.name;
    if (redirects) client = redirects->Inner;
    auto dry = std::dynamic_pointer_cast<DryRunClient>(client);
    auto debug = std::dynamic_pointer_cast<DebugClient>(client);
    switch (c.want) {
      case Want::Transport:
        // Compares addresses, so an equal but separate transport would fail: plain runs share the
        // process-wide one.
        EXPECT_EQ(client, http::DefaultTransport({})) << c.name;
        break;
      case Want::Bounded:
        // The second call must give the same shared object that the client was built on.
        EXPECT_EQ(client, newPhaseBoundedTransport(w.Run())) << c.name;
        break;
      case Want::DryRun:
      case Want::DryRunJSON:
        ASSERT_NE(dry, nullptr) << c.name;
        EXPECT_EQ(dry->JSON, c.want == Want::DryRunJSON) << c.name;
        // The preview has to write to the command's own streams, so addresses are compared and not
        // contents.
        EXPECT_EQ(dry->Stdout, &cmd.OutOrStdout());
        EXPECT_EQ(dry->Stderr, &cmd.ErrOrStderr());
        EXPECT_EQ(IsJSONDryRun(w.Run()), c.want == Want::DryRunJSON) << c.name;
        // Covers the case of --dry-run with --debug too: the dry run turns debug off in the
        // settings and not just in the stack.
        EXPECT_FALSE(IsDebug(w.Run())) << c.name;
        break;
      case Want::Debug:
        ASSERT_NE(debug, nullptr) << c.name;
        EXPECT_EQ(debug->Inner, http::DefaultTransport({}));
        EXPECT_TRUE(IsDebug(w.Run()));
        break;
      case Want::Test: {
        auto test = std::dynamic_pointer_cast<testclient::TestHTTPClient>(client);
        ASSERT_NE(test, nullptr) << c.name;
        EXPECT_EQ(test->testName(), "suite-a");
        // The environment names a test but no instance, which must come out as an empty id.
        EXPECT_EQ(test->instanceID(), "");
        break;
      }
      case Want::DebugOverTest:
        ASSERT_NE(debug, nullptr) << c.name;
        // The cast on Inner fixes the order of the layers: the log sits above the test client and
        // so sees what is handed to it.
        EXPECT_NE(std::dynamic_pointer_cast<testclient::TestHTTPClient>(debug->Inner), nullptr) << c.name;
        break;
    }
  }
  // The client picks no test client of its own: the command layer offers it.
  {
    World w(testRun);
    Command& cmd = w.Parse({});
    // Leaves out the offer, so the test name in the environment must have no effect and the
    // default transport is used.
    Result<sdk::Vorn> root = NewClient(w.Run(), *w.runEnv, cmd.OutOrStdout(), cmd.ErrOrStderr(), kBearer);
    ASSERT_TRUE(root);
    auto redirects = std::dynamic_pointer_cast<RedirectClient>(root->sdkConfiguration().Client);
    ASSERT_NE(redirects, nullptr);
    EXPECT_EQ(redirects->Inner, http::DefaultTransport({}));
  }
  // Declares none of the global flags, so the three questions must answer false and not depend on
  // the flags being there.
  Command bare("bare", "No flags");
  const settings::RunSettings& run = testsupport::ResolveParsed(bare);
  EXPECT_FALSE(IsDryRun(run));
  EXPECT_FALSE(IsJSONDryRun(run));
  EXPECT_FALSE(IsDebug(run));
}

// The run's settings say whether the exchange is logged: a dry run sends nothing, so --debug beside it logs nothing.
TEST(NewClient, TheSettingsDecideDebugLogging) {
  struct Case {
    std::vector<std::string> args;
    bool debug;
  };
  const Case kCases[] = {
      {{}, false},
      {{"--debug"}, true},
      {{"--debug", "--dry-run"}, false},
      {{"--dry-run"}, false},
  };
  for (const Case& c : kCases) {
    World w;
    w.Parse(c.args);
    // Checks the resolved record and, next, the helper that reads it, so the two cannot drift
    // apart.
    EXPECT_EQ(w.Run().debug, c.debug) << ::testing::PrintToString(c.args);
    EXPECT_EQ(IsDebug(w.Run()), c.debug) << ::testing::PrintToString(c.args);
  }
}

TEST(NewClient, DryRunSendsNothingAndLoadsNoTransport) {
  World w;
  Command& cmd = w.Parse({"--dry-run", "-o", "json", "--bearer-auth", "sk-live"});
  std::ostringstream out, err;
  // The streams are replaced before the client is built, because the dry-run client takes the
  // command's streams at that moment.
  cmd.SetOut(&out);
  cmd.SetErr(&err);
  Result<sdk::Vorn> root = NewClientFor(cmd, kBearer);
  ASSERT_TRUE(root);
  auto req = std::make_shared<http::Request>();
  req->method = "GET";
  req->url = "https://api.vorn.dev/v1/models";
  // Set by hand because the request goes straight to the client, past the step that places the
  // credential. The preview must show it redacted.
  req->header.Set("Authorization", "Bearer sk-live");
  Result<std::shared_ptr<http::Response>> answer = root->sdkConfiguration().Client->Do(req);
  ASSERT_TRUE(answer);
  // Marks the answer as a preview, so that a caller can tell it from a gateway's response.
  EXPECT_TRUE((*answer)->previewed);
  // Compared as exact text: the field order, the null body for a request without one and the
  // closing newline are part of the output.
  EXPECT_EQ(out.str(), R"({"dry_run":true,"request":{"method":"GET","url":"https://api.vorn.dev/v1/models",)"
                       R"("headers":{"Authorization":["[REDACTED]"]},"body":null}})"
                       "\n");
  EXPECT_EQ(err.str(), "");
  // On Linux this lists the files mapped into the process, so a loaded libcurl would show by name.
  // The list is of the whole process, so the check holds as long as nothing else run in it has
  // loaded the library.
  std::ifstream maps("/proc/self/maps");
  std::stringstream loaded;
  loaded << maps.rdbuf();
  EXPECT_EQ(loaded.str().find("libcurl"), std::string::npos);
}

TEST(NewClient, TimeoutFlagBeforeConfiguredValue) {
  const std::map<std::string, std::string> env = {{"VORN_TIMEOUT", "9s"}};
  World w(env);
  w.Parse({"--timeout", "3s"});
  // The first star opens the parse result and leaves the optional limit, which is compared as
  // such.
  EXPECT_EQ(*w.Run().timeLimit, std::optional<std::chrono::nanoseconds>(3s));
  World v(env);
  v.Parse({});
  EXPECT_EQ(*v.Run().timeLimit, std::optional<std::chrono::nanoseconds>(9s));
  World e(env);
  // An empty flag counts as not given, so the 9s of the environment applies again.
  e.Parse({"--timeout", ""});
  EXPECT_EQ(*e.Run().timeLimit, std::optional<std::chrono::nanoseconds>(9s));
}

// ---- the test client ----

class RecordingClient final : public http::AnsweringClient {
 public:
  // Records the request and reads its body to the end, as a sending client would, so a test can
  // tell whether the layer above passed the body on whole.
  Result<std::shared_ptr<http::Response>> Respond(std::shared_ptr<http::Request> req) override {
    ++calls;
    sent = req;
    // A request without a body leaves sentBody empty; one that fails to read leaves a marker that
    // matches no case.
    if (req->body) sentBody = http::ReadAll(*req->body).value_or("<unreadable>");
    auto res = std::make_shared<http::Response>();
    // Differs from the 200 of the mocked token answer, so a response from here cannot pass for the
    // mock.
    res->statusCode = 201;
    res->body = http::MemoryBody("");
    return res;
  }
  int calls = 0;
  std::shared_ptr<http::Request> sent;
  std::string sentBody;
};

TEST(TestClient, FromEnvironment) {
  struct Case {
    std::map<std::string, std::string> env;
    bool want;
    std::string wantInstance;
  };
  // The name alone decides: an instance id beside an empty name gives no client, while a name
  // without an id gives one with an empty id.
  const Case kCases[] = {
      {{}, false, ""},
      {{{"MINTFORGE_TEST_NAME", ""}, {"MINTFORGE_TEST_INSTANCE_ID", "i-1"}}, false, ""},
      {{{"MINTFORGE_TEST_NAME", "t1"}}, true, ""},
      {{{"MINTFORGE_TEST_NAME", "t1"}, {"MINTFORGE_TEST_INSTANCE_ID", "i-1"}}, true, "i-1"},
  };
  for (const auto& c : kCases) {
    World w(c.env);
    std::shared_ptr<testclient::TestHTTPClient> t = testclient::NewTestHTTPClient(flagutil::ProcessOf(*w.root).vars);
    ASSERT_EQ(t != nullptr, c.want);
    if (t) {
      EXPECT_EQ(t->testName(), "t1");
      EXPECT_EQ(t->instanceID(), c.wantInstance);
    }
  }
}

TEST(TestClient, HeadersAndTokenRequests) {
  struct Case {
    std::string name;
    std::string method, contentType, body;
    bool streamed;
    std::string instance;
    bool wantMock;
  };
  // The mock answers just a POST of a form whose first grant_type is client_credentials. A charset
  // after the content type does not matter. With "password" first, the later client_credentials is
  // ignored, and a form spoilt by ";x" is sent on like an ordinary request.
  const Case kCases[] = {
      {"plain get", "GET", "", "", false, "i-7", false},
      {"no instance", "GET", "", "", false, "", false},
      {"token request", "POST", "application/x-www-form-urlencoded", "grant_type=client_credentials&scope=a", false,
       "i-7", true},
      {"streamed token request", "POST", "application/x-www-form-urlencoded; charset=utf-8",
       "grant_type=client_credentials", true, "", true},
      {"first grant type counts", "POST", "application/x-www-form-urlencoded",
       "grant_type=password&grant_type=client_credentials", true, "", false},
      {"other grant type", "POST", "application/x-www-form-urlencoded", "grant_type=password", true, "i-7", false},
      {"not a form", "POST", "application/json", R"({"grant_type":"client_credentials"})", false, "", false},
      {"unparsable form", "POST", "application/x-www-form-urlencoded", "grant_type=client_credentials;x", true, "",
       false},
      {"get with form", "GET", "application/x-www-form-urlencoded", "grant_type=client_credentials", false, "", false},
  };
  for (const auto& c : kCases) {
    auto inner = std::make_shared<RecordingClient>();
    testclient::TestHTTPClient client(inner, "suite-a", c.instance);
    auto req = std::make_shared<http::Request>();
    req->method = c.method;
    req->url = "https://api.vorn.dev/oauth/token";
    // A value left from before must be replaced and not joined, which the comparison with a single
    // "suite-a" below proves.
    req->header.Set("X-Mintforge-Test-Name", "earlier");
    if (!c.contentType.empty()) req->header.Set("Content-Type", c.contentType);
    if (!c.body.empty()) {
      if (c.streamed) {
        // Leaves bodyBytes unset, so the grant type can be found just by reading the stream, and
        // what was read must still reach the inner client.
        req->body = std::make_shared<testing::FakeBody>(c.body, 3);
      } else {
        req->bodyBytes = c.body;
        req->body = http::MemoryBody(c.body);
      }
    }
    Result<std::shared_ptr<http::Response>> res = client.Do(req);
    ASSERT_TRUE(res) << c.name;
    if (c.wantMock) {
      // A token request is answered on the spot and must not reach the inner client.
      EXPECT_EQ(inner->calls, 0) << c.name;
      EXPECT_EQ((*res)->statusCode, 200) << c.name;
      continue;
    }
    ASSERT_EQ(inner->calls, 1) << c.name;
    // Asks in lower case for a header set in mixed case, so the lookup has to ignore case.
    EXPECT_EQ(inner->sent->header.Values("x-mintforge-test-name"), std::vector<std::string>{"suite-a"}) << c.name;
    EXPECT_EQ(inner->sent->header.Has("X-Mintforge-Test-Instance-Id"), !c.instance.empty()) << c.name;
    EXPECT_EQ(inner->sent->header.Get("X-Mintforge-Test-Instance-Id"), c.instance) << c.name;
    // For streamed bodies this proves that looking for the grant type took nothing from what is
    // sent.
    EXPECT_EQ(inner->sentBody, c.body) << c.name;
    // Lookups ignore case and cannot show the spelling, so the raw fields are searched for the
    // exact name.
    bool canonical = false;
    for (const auto& [name, values] : inner->sent->header.Fields()) canonical |= name == "X-Mintforge-Test-Name";
    EXPECT_TRUE(canonical) << c.name;
  }
}

// An inner client whose exchanges end only once its Poll was called.
class PollingClient final : public http::Client {
 public:
  // Holds the client by reference and shares its poll count, so the client must outlive its
  // exchanges, and one Poll lets all of them end.
  class Pending final : public http::Exchange {
   public:
    Pending(PollingClient& client, std::shared_ptr<http::Request> req) : client_(client), req_(std::move(req)) {}
    // Does no waiting of its own: a wrapper that reports the end before Poll was called must have
    // driven the client itself.
    bool Advance() override { return client_.polls > 0; }
    Result<std::shared_ptr<http::Response>> Finish() override {
      auto res = std::make_shared<http::Response>();
      res->statusCode = 200;
      res->status = "200 OK";
      res->header.Set("Content-Type", "text/plain");
      res->body = http::MemoryBody("done");
      res->request = req_;
      return res;
    }

   private:
    PollingClient& client_;
    std::shared_ptr<http::Request> req_;
  };
  std::unique_ptr<http::Exchange> Start(std::shared_ptr<http::Request> req, bool whole) override {
    // Notes the mode of each start in order, so a test sees both how many starts arrived and in
    // which mode.
    starts.push_back(whole);
    return std::make_unique<Pending>(*this, std::move(req));
  }
  bool Poll(http::Clock::time_point, std::span<const int>) override {
    // The count is the whole effect of a poll; the deadline and the descriptors are ignored, so
    // tests need no real time.
    ++polls;
    return false;
  }
  std::vector<bool> starts;
  int polls = 0;
};

// No client of the stack sends an exchange whole where it starts it: each passes the start on, in the mode asked
// for, and its wait on to the client below, so that a loop's calls are under way at once, and a single call (Do) is
// that start, waited on until it ended.
TEST(ClientStack, StartsPassOnWithoutWaiting) {
  // wrap builds the layer under test around an inner client, which lets one test body serve the
  // three layers.
  struct Case {
    std::string name;
    std::function<std::shared_ptr<http::Client>(std::shared_ptr<http::Client>)> wrap;
  };
  // Declared before the cases because the debug wrapper keeps writing to it through the address it
  // is given.
  std::ostringstream log;
  const Case kCases[] = {
      {"redirects", [](std::shared_ptr<http::Client> inner) { return std::make_shared<RedirectClient>(inner); }},
      {"debug", [&log](std::shared_ptr<http::Client> inner) { return std::make_shared<DebugClient>(inner, &log); }},
      {"test run",
       [](std::shared_ptr<http::Client> inner) {
         return std::make_shared<testclient::TestHTTPClient>(inner, "suite-a", "");
       }},
  };
  for (const auto& c : kCases) {
    for (const bool whole : {true, false}) {
      // A fresh client for each mode, since polls left from the pass before would let the exchange
      // end at once.
      auto inner = std::make_shared<PollingClient>();
      std::shared_ptr<http::Client> client = c.wrap(inner);
      auto req = std::make_shared<http::Request>();
      req->url = "https://api.vorn.dev/v1/agents";
      std::unique_ptr<http::Exchange> exchange = client->Start(req, whole);
      // Fails if the wrapper polled while starting: the count would no longer be zero and the
      // exchange would be over.
      EXPECT_FALSE(exchange->Advance()) << c.name;
      EXPECT_EQ(inner->starts, std::vector<bool>{whole}) << c.name;
      EXPECT_FALSE(client->Poll(http::Clock::now(), {})) << c.name;
      // Exactly one poll below for one above: the layer neither swallows the wait nor repeats it.
      EXPECT_EQ(inner->polls, 1) << c.name;
      ASSERT_TRUE(exchange->Advance()) << c.name;
      Result<std::shared_ptr<http::Response>> res = exchange->Finish();
      ASSERT_TRUE(res) << c.name;
      EXPECT_EQ((*res)->statusCode, 200) << c.name;
    }
    // The second half runs the single call on a new inner client, so the start and the poll
    // counted are those of Do alone.
    auto inner = std::make_shared<PollingClient>();
    std::shared_ptr<http::Client> client = c.wrap(inner);
    auto req = std::make_shared<http::Request>();
    req->url = "https://api.vorn.dev/v1/agents";
    Result<std::shared_ptr<http::Response>> res = client->Do(req);
    ASSERT_TRUE(res) << c.name;
    EXPECT_EQ(http::ReadAll(*(*res)->body).value_or(""), "done") << c.name;
    // Do starts the exchange in the mode that is not whole, and starts it once.
    EXPECT_EQ(inner->starts, std::vector<bool>{false}) << c.name;
    // One poll is enough to end the exchange; a second would mean that Do waited on after the end.
    EXPECT_EQ(inner->polls, 1) << c.name;
  }
}

TEST(TestClient, MockTokenResponse) {
  std::shared_ptr<http::Response> res = testclient::mockTokenResponse();
  EXPECT_EQ(res->statusCode, 200);
  // The mock sets the numeric code and leaves the status text empty, unlike the "200 OK" of the
  // polling client above.
  EXPECT_EQ(res->status, "");
  EXPECT_EQ(res->header.Get("Content-Type"), "application/json");
  // Compared as text and not as parsed JSON, so the order of the keys and the lack of spaces
  // count.
  EXPECT_EQ(http::ReadAll(*res->body).value(),
            R"({"access_token":"fixture_bearer_qwzv_01","expires_in":3600,"token_type":"Bearer"})");
}

}  // namespace
}  // namespace vorn::client
