// Loading and saving the configuration file, setting and credential precedence, and the keyring probe and
// fallback, over a temporary home directory and a keyring kept in memory.
#include "config/config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "settings/settings.h"

namespace vorn::config {
namespace {

namespace fs = std::filesystem;

// A keyring in memory; probeErr makes every call of it fail, as an unreachable service does, and locked keeps
// its entries locked, as a Secret Service whose collection is locked does.
class MemoryKeyring final : public KeyringBackend {
 public:
  Error Delete(std::string_view service, std::string_view user) override {
    ++calls;
    if (probeErr) return probeErr;
    if (locked && entries.contains({std::string(service), std::string(user)})) return LockedErr();
    return entries.erase({std::string(service), std::string(user)}) ? Error() : ErrKeyringNotFound();
  }
  Result<std::string> Get(std::string_view service, std::string_view user) override {
    ++calls;
    if (probeErr) return Fail(probeErr);
    auto it = entries.find({std::string(service), std::string(user)});
    if (it == entries.end()) return Fail(ErrKeyringNotFound());
    if (locked) return Fail(LockedErr());
    return it->second;
  }
  Error Set(std::string_view service, std::string_view user, std::string_view secret) override {
    ++calls;
    if (probeErr) return probeErr;
    if (locked) return LockedErr();
    if (setErr) return setErr;
    entries[{std::string(service), std::string(user)}] = std::string(secret);
    return {};
  }

  static Error LockedErr() { return WrapWithText("secret service: locked", {ErrKeyringLocked()}); }

  std::map<std::pair<std::string, std::string>, std::string> entries;
  Error probeErr;
  Error setErr;
  bool locked = false;
  int calls = 0;
};

// What a table of cases compares of a resolved credential: its value and its source.
std::pair<std::string, std::string> ValueAndSource(const Credential& c) { return {c.value, c.source}; }

// Sources of their own over keyring_, variables of their own: a temporary HOME and no VORN_* variables.
class ConfigTest : public ::testing::Test {
 protected:
  // A variable set to value, or unset without one; the sources made next (Fresh) see it.
  void SetVar(std::string_view name, const std::optional<std::string>& value) {
    if (value) {
      vars_.Set(name, *value);
    } else {
      vars_.Unset(name);
    }
  }
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "vorn-config-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    home_ = tmpl;
    vars_.Set("HOME", home_);
    keyring_ = std::make_shared<MemoryKeyring>();
    Fresh();
  }
  void TearDown() override {
    env_.reset();
    fs::remove_all(home_);
  }

  std::string Dir() const { return home_ + "/.config/vorn"; }
  std::string Path() const { return Dir() + "/config.yaml"; }
  void WriteConfig(const std::string& text, fs::perms perms = fs::perms(0644)) {
    fs::create_directories(Dir());
    std::ofstream(Path()) << text;
    fs::permissions(Path(), perms);
  }
  static std::string ReadFile(const std::string& path) {
    std::stringstream ss;
    ss << std::ifstream(path).rdbuf();
    return ss.str();
  }

  // A new environment over the temporary home and keyring_, as a new process makes one: nothing loaded, the
  // keyring not yet probed.
  Sources& Fresh() {
    env_ = std::make_unique<Sources>("vorn", "VORN", vars_, keyring_);
    return *env_;
  }
  Sources& env() { return *env_; }

  std::string home_;
  Variables vars_;
  std::shared_ptr<MemoryKeyring> keyring_;
  std::unique_ptr<Sources> env_;
};

// ---- loading ----

TEST_F(ConfigTest, NoFileGivesAnEmptyConfiguration) {
  EXPECT_FALSE(env().GetConfig());
  ASSERT_FALSE(env().Load());
  ASSERT_TRUE(env().GetConfig());
  EXPECT_EQ(env().GetConfig()->Version, 0);
  EXPECT_EQ(env().GetConfigValue("output-format"), "");
  EXPECT_EQ(env().GetConfigPath(), Path());
}

TEST_F(ConfigTest, LoadsTheFile) {
  WriteConfig("version: 1\nsecurity:\n  bearer_auth: tok\noutput_format: json\ntimeout: 30s\nunknown: [1, 2]\n");
  ASSERT_FALSE(env().Load());
  EXPECT_EQ(env().GetConfig()->Version, 1);
  EXPECT_EQ(env().GetConfigValue("bearer-auth"), "tok");
  EXPECT_EQ(env().GetConfigValue("output-format"), "json");
  EXPECT_EQ(env().GetConfigValue("timeout"), "30s");
  EXPECT_EQ(env().GetConfigValue("server-url"), "");
}

TEST_F(ConfigTest, BrokenFileIsAValidationErrorAndLeavesTheConfigurationEmpty) {
  struct Case {
    const char* name;
    std::string content;  // empty: config.yaml is a directory
    std::string wantText;
  };
  const Case kCases[] = {
      {"unclosed list", "version: 1\nsecurity: [a, b\n",
       "failed to parse config file " + Path() +
           ": yaml-cpp: error at line 3, column 1: end of sequence flow not found"},
      {"version not a number", "version: one\n",
       "failed to parse config file " + Path() + ": yaml-cpp: error at line 1, column 10: bad conversion"},
      {"not a mapping", "- a\n",
       "failed to parse config file " + Path() +
           ": yaml-cpp: error at line 1, column 1: the document is not a mapping"},
      {"a directory", "", "failed to read config file " + Path() + ": not a regular file"},
      {"unterminated double quote", "version: 1\nsecurity:\n  bearer_auth: \"abc\noutput_format: json\n",
       "failed to parse config file " + Path() + ": yaml-cpp: error at line 3, column 16: unterminated quoted scalar"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Fresh();
    fs::remove_all(Dir());
    if (c.content.empty()) {
      fs::create_directories(Path());
    } else {
      WriteConfig(c.content);
    }
    Error err = env().Load();
    ASSERT_TRUE(err);
    EXPECT_EQ(err.Text(), c.wantText);
    EXPECT_EQ(err.node()->CLIReason(), "CLI_VALIDATION");
    ASSERT_TRUE(env().GetConfig());
    EXPECT_EQ(env().GetConfig()->Version, 0);
  }
}

// A quoted scalar must end, and its further lines sit deeper than the line it opened on; everything else that
// merely contains quotes stays as yaml-cpp reads it.
TEST_F(ConfigTest, QuotedScalarsMustEnd) {
  struct Case {
    const char* text;
    std::string error;  // after "failed to parse config file PATH: yaml-cpp: error at "; empty: loads
    std::string bearer;
    std::string format;
  };
  const Case kCases[] = {
      {"security:\n  bearer_auth: \"abc\noutput_format: json\n", "line 2, column 16", "", ""},
      {"security:\n  bearer_auth: \"abc\noutput_format: \"json\"\n", "line 2, column 16", "", ""},
      {"output_format: 'json\n", "line 1, column 16", "", ""},
      {"output_format: \"json\\\"\n", "line 1, column 16", "", ""},  // the quote is escaped
      {"security:\n  bearer_auth: 'it''s\n", "line 2, column 16", "", ""},
      {"security: {bearer_auth: \"abc}\n", "line 1, column 25", "", ""},
      {"- \"a\n", "line 1, column 3", "", ""},
      {"security:\n  bearer_auth: \"ab\n    cd\"\noutput_format: json\n", "", "ab cd", "json"},
      {"security:\n  bearer_auth: 'it''s'  # a \"comment\noutput_format: json\n", "", "it's", "json"},
      {"security:\n  bearer_auth: |\n    \"abc\n    d'e\noutput_format: json\n", "", "\"abc\nd'e\n", "json"},
      {"# \"not a scalar\nsecurity:\n  bearer_auth: a\"b\noutput_format: \"json\" # \"\n", "", "a\"b", "json"},
      {"security: {bearer_auth: \"a,b\", x: 'y'}\n", "", "a,b", ""},
      {"output_format: \"js\r\n\ton\"\r\n", "", "", "js on"},  // CR LF lines, a tab before the continuation
      // Inside a plain scalar a quote is a character of it, after a comma, a bracket or a dash alike.
      {"security:\n  bearer_auth: a,\"b\noutput_format: x[\"y\n", "", "a,\"b", "x[\"y"},
      {"security:\n  bearer_auth: a - 'b\noutput_format: c{'d, e\n", "", "a - 'b", "c{'d, e"},
      // A flow collection goes on over lines; a dash opens a block entry where a node may start.
      {"security: [a,\n  b, \"c]\n", "line 2, column 6", "", ""},
      {"security:\n  - - 'a\n", "line 2, column 7", "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    Fresh();
    WriteConfig(c.text);
    Error err = env().Load();
    if (!c.error.empty()) {
      EXPECT_EQ(err.Text(), "failed to parse config file " + Path() + ": yaml-cpp: error at " + c.error +
                                ": unterminated quoted scalar");
      EXPECT_EQ(env().GetConfigValue("output-format"), "");
      continue;
    }
    ASSERT_FALSE(err) << err.Text();
    EXPECT_EQ(env().GetConfigValue("bearer-auth"), c.bearer);
    EXPECT_EQ(env().GetConfigValue("output-format"), c.format);
  }
}

// A key given twice in one mapping, at any depth and in either style, fails the load naming the key and both lines:
// neither value is taken. Keys that read as different values stay apart.
TEST_F(ConfigTest, RepeatedKeysFail) {
  struct Case {
    const char* text;
    std::string error;  // after "failed to parse config file PATH: yaml-cpp: error at "; empty: loads
    std::string bearer;
  };
  const Case kCases[] = {
      {"security:\n  bearer_auth: old-1\n  bearer_auth: new-2\n",
       "line 3, column 3: duplicate key \"bearer_auth\", first given at line 2", ""},
      {"output_format: json\nversion: 1\noutput_format: yaml\n",
       "line 3, column 1: duplicate key \"output_format\", first given at line 1", ""},
      {"security:\n  bearer_auth: a\n\"security\": {}\n",
       "line 3, column 1: duplicate key \"security\", first given at line 1", ""},
      {"security: {bearer_auth: a, 'bearer_auth': b}\n",
       "line 1, column 28: duplicate key \"bearer_auth\", first given at line 1", ""},
      {"extra:\n  - {x: 1, y: 2}\n  - [{z: {q: 1, q: 2}}]\n",
       "line 3, column 17: duplicate key \"q\", first given at line 3", ""},
      {"~: 1\nnull: 2\n", "line 2, column 1: duplicate key null, first given at line 1", ""},
      {"? [a, {b: 1}]\n: 1\n? [a, {b: 1}]\n: 2\n",
       "line 3, column 3: duplicate key (a sequence), first given at line 1", ""},
      {"? {[a]: 1, b: [c]}\n: 1\n? {[a]: 1, b: [c]}\n: 2\n",
       "line 3, column 3: duplicate key (a mapping), first given at line 1", ""},
      {"k: &k name\n*k : 1\nname: 2\n", "line 3, column 1: duplicate key \"name\", first given at line 2", ""},
      {"security:\n  bearer_auth: a\n  Bearer_auth: b\n", "", "a"},
      {"security:\n  bearer_auth: a\nx:\n  bearer_auth: b\n", "", "a"},
      {"? {[a]: 1}\n: 1\n? {[a]: 2}\n: 2\n? {[[a]]: 1}\n: 3\nsecurity: {bearer_auth: t}\n", "", "t"},
      {"1: a\n\"1\": b\n? [a, b]\n: 1\n? [a, c]\n: 2\nsecurity:\n  bearer_auth: t\n", "", "t"},
      {"a: &m {x: 1}\nb: *m\nc: *m\nsecurity: {bearer_auth: t}\n", "", "t"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    Fresh();
    WriteConfig(c.text);
    Error err = env().Load();
    if (!c.error.empty()) {
      ASSERT_TRUE(err);
      EXPECT_EQ(err.Text(), "failed to parse config file " + Path() + ": yaml-cpp: error at " + c.error);
      EXPECT_EQ(err.node()->CLIReason(), "CLI_VALIDATION");
      EXPECT_EQ(env().GetConfigValue("bearer-auth"), "");
      EXPECT_EQ(env().GetConfigValue("output-format"), "");
      continue;
    }
    ASSERT_FALSE(err) << err.Text();
    EXPECT_EQ(env().GetConfigValue("bearer-auth"), c.bearer);
  }
}

// Only a regular file of at most 1 MiB is read; a pipe, a device or a huge file fails at once, naming the path.
TEST_F(ConfigTest, OnlyASmallRegularFileIsRead) {
  fs::create_directories(Dir());
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string want;  // after "failed to read config file PATH: "; empty: loads
  };
  const Case kCases[] = {
      {"pipe", [&] { ASSERT_EQ(::mkfifo(Path().c_str(), 0600), 0); }, "not a regular file"},
      {"device", [&] { fs::create_symlink("/dev/zero", Path()); }, "not a regular file"},
      {"too large", [&] { std::ofstream(Path()) << std::string((1 << 20) + 1, '#'); }, "larger than 1048576 bytes"},
      {"at the limit", [&] { std::ofstream(Path()) << std::string(1 << 20, '#'); }, ""},
      {"link loop", [&] { fs::create_symlink("config.yaml", Path()); },
       "open " + Path() + ": too many levels of symbolic links"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Fresh();
    fs::remove(Path());
    c.make();
    Error err = env().Load();
    if (c.want.empty()) {
      EXPECT_FALSE(err) << err.Text();
      continue;
    }
    EXPECT_EQ(err.Text(), "failed to read config file " + Path() + ": " + c.want);
    EXPECT_EQ(err.node()->CLIReason(), "CLI_VALIDATION");
  }
}

// A symlinked configuration is written through: the file it leads to is replaced (owner-only), the link stays.
TEST_F(ConfigTest, SaveWritesThroughALink) {
  fs::create_directories(Dir());
  fs::create_directories(home_ + "/dotfiles");
  const std::string target = home_ + "/dotfiles/vorn.yaml";
  std::ofstream(target) << "version: 1\nsecurity:\n  bearer_auth: old-secret\n";
  fs::permissions(target, fs::perms(0644));
  fs::create_symlink("../../dotfiles/vorn.yaml", Path());
  ASSERT_FALSE(env().Load());
  EXPECT_EQ(env().GetConfigValue("bearer-auth"), "old-secret");
  Config cfg = *env().GetConfig();
  cfg.Security.BearerAuth.clear();
  ASSERT_FALSE(env().SaveConfig(cfg));
  EXPECT_TRUE(fs::is_symlink(Path()));
  EXPECT_EQ(fs::read_symlink(Path()), "../../dotfiles/vorn.yaml");
  EXPECT_EQ(ReadFile(target), "version: 1\n");
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(std::distance(fs::directory_iterator(home_ + "/dotfiles"), fs::directory_iterator()), 1);

  // A loop is an error, and nothing is written.
  fs::remove(Path());
  fs::create_symlink("config.yaml", Path());
  Error err = env().SaveConfig(cfg);
  EXPECT_EQ(err.Text(), "failed to write config file: open " + Path() + ": too many levels of symbolic links");
}

// A link another user planted where anyone may write is not written through, whatever the kernel's own rule: the
// credential would land where they chose.
TEST_F(ConfigTest, SaveRefusesALinkAnotherUserPlanted) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant a link of another user";
  WriteConfig("version: 1\n");
  ASSERT_FALSE(env().Load());
  Config cfg = *env().GetConfig();
  fs::create_directories(home_ + "/elsewhere");
  const std::string target = home_ + "/elsewhere/vorn.yaml";
  std::ofstream(target) << "theirs\n";
  fs::remove(Path());
  fs::create_symlink("../../elsewhere/vorn.yaml", Path());
  ASSERT_EQ(::lchown(Path().c_str(), 65534, 65534), 0);
  fs::permissions(Dir(), fs::perms(01777));
  Error err = env().SaveConfig(cfg);
  EXPECT_EQ(err.Text(), "failed to write config file: open " + Path() + ": permission denied");
  EXPECT_EQ(ReadFile(target), "theirs\n");
  EXPECT_TRUE(fs::is_symlink(Path()));
}

// A file or directory others may write is named in a warning, once per place and process; the fallback
// warning then claims no privacy.
TEST_F(ConfigTest, ForeignConfigurationIsWarnedAbout) {
  WriteConfig("security:\n  bearer_auth: planted\n", fs::perms(0666));
  fs::permissions(Dir(), fs::perms(0777));
  ::testing::internal::CaptureStderr();
  ASSERT_FALSE(env().Load());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Warning: " + Path() +
                " is writable by other users; the settings and credential in it may not be yours\n"
                "Warning: " +
                Dir() + " is writable by other users; the settings and credential in it may not be yours\n");
  keyring_->probeErr = WrapWithText("secret service: no bus", {ErrKeyringAbsent()});
  Config cfg = *env().GetConfig();
  ::testing::internal::CaptureStderr();
  (void)env().StoreSecret("bearer-auth", "tok", cfg.Security);
  ASSERT_FALSE(env().SaveConfig(cfg));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Warning: OS keychain unavailable; the credential will be stored in " + Path() + "\n");

  // Private again: no warning, and the claim is made.
  fs::permissions(Dir(), fs::perms(0700));
  Fresh();
  ::testing::internal::CaptureStderr();
  ASSERT_FALSE(env().Load());
  (void)env().StoreSecret("bearer-auth", "tok", cfg.Security);
  EXPECT_EQ(
      ::testing::internal::GetCapturedStderr(),
      "Warning: OS keychain unavailable; the credential will be stored in " + Path() + " (readable only by you)\n");
}

TEST_F(ConfigTest, LoadRunsOnce) {
  WriteConfig("version: [\n");
  Error first = env().Load();
  ASSERT_TRUE(first);
  fs::remove(Path());
  EXPECT_EQ(env().Load(), first);
  EXPECT_EQ(env().GetConfigPath(), Path());
  EXPECT_EQ(env().GetEnvValue("timeout"), "");
  SetVar("VORN_TIMEOUT", "5s");
  SetVar("OTHER_TIMEOUT", "9s");
  Fresh();
  EXPECT_EQ(env().GetEnvValue("timeout"), "");
  ASSERT_FALSE(env().Load());
  EXPECT_EQ(env().GetEnvValue("timeout"), "5s");
}

TEST_F(ConfigTest, UnknownHomeDirectory) {
  SetVar("HOME", std::nullopt);
  Fresh();
  EXPECT_FALSE(env().Load());
  ASSERT_TRUE(env().GetConfig());
  EXPECT_EQ(env().GetConfigPath(), "");
  Config cfg;
  EXPECT_EQ(env().SaveConfig(cfg).Text(), "failed to get home directory: $HOME is not defined");
}

// ---- saving ----

TEST_F(ConfigTest, SaveWritesOwnerOnlyFileAtomically) {
  WriteConfig("output_format: yaml\n", fs::perms(0644));
  ASSERT_FALSE(env().Load());
  Config cfg;
  cfg.Security.BearerAuth = "tok";
  cfg.OutputFormat = "json";
  cfg.Timeout = "30s";
  ASSERT_FALSE(env().SaveConfig(cfg));
  EXPECT_EQ(cfg.Version, 1);
  EXPECT_EQ(ReadFile(Path()), "version: 1\nsecurity:\n  bearer_auth: tok\noutput_format: json\ntimeout: 30s\n");
  struct stat st;
  ASSERT_EQ(::stat(Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Nothing of the write is left beside the file.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir()), fs::directory_iterator()), 1);
  EXPECT_EQ(env().GetConfigValue("bearer-auth"), "tok");
}

// A save killed between writing its temporary file and renaming it leaves that file (with the credential) behind;
// the next save removes such leftovers of ours and nothing else.
TEST_F(ConfigTest, SaveRemovesTemporaryFilesAKilledSaveLeft) {
  WriteConfig("version: 1\n", fs::perms(0600));
  const std::vector<std::string> stale = {".config.yaml.a1B2c3", ".config.yaml.ZZZZZZ"};
  const std::vector<std::string> kept = {".config.yaml.bak", ".config.yaml.abc", ".config.yaml.abc-12", "notes"};
  for (const std::string& name : stale) std::ofstream(Dir() + "/" + name) << "security:\n  bearer_auth: old-secret\n";
  for (const std::string& name : kept) std::ofstream(Dir() + "/" + name) << "mine\n";
  fs::create_directory(Dir() + "/.config.yaml.dir123");
  ASSERT_FALSE(env().Load());
  Config cfg;
  cfg.Security.BearerAuth = "tok";
  ASSERT_FALSE(env().SaveConfig(cfg));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Dir())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".config.yaml.abc", ".config.yaml.abc-12", ".config.yaml.bak",
                                             ".config.yaml.dir123", "config.yaml", "notes"}));
}

TEST_F(ConfigTest, SaveCreatesOwnerOnlyDirectoryAndLeavesEmptyKeysOut) {
  ASSERT_FALSE(env().Load());
  Config cfg;
  cfg.Timeout = "1m";
  ASSERT_FALSE(env().SaveConfig(cfg));
  EXPECT_EQ(ReadFile(Path()), "version: 1\ntimeout: 1m\n");
  struct stat st;
  ASSERT_EQ(::stat(Dir().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ConfigTest, SavedTextsReadBackUnchanged) {
  const std::string kTexts[] = {"true",     "30",   "null", "~",           "-1.5e3",    "a: b", "#x",
                                " padded ", "0x1F", "yes",  "line\nbreak", "tab\there", "é"};
  for (const std::string& text : kTexts) {
    SCOPED_TRACE(text);
    Fresh();
    ASSERT_FALSE(env().Load());
    Config cfg;
    cfg.Security.BearerAuth = text;
    cfg.OutputFormat = text;
    ASSERT_FALSE(env().SaveConfig(cfg));
    Fresh();
    ASSERT_FALSE(env().Load());
    EXPECT_EQ(env().GetConfigValue("bearer-auth"), text);
    EXPECT_EQ(env().GetConfigValue("output-format"), text);
  }
}

// Texts the file held in a form that did not read back: a carriage return at the end (read as part of the line
// break), noncharacters and bytes that are not UTF-8 inside quotes (read as U+FFFD), and a plain text with a quote
// after a comma, bracket or dash (refused when the file was read). Each now reads back unchanged.
TEST_F(ConfigTest, SavedTextsThatDidNotReadBack) {
  struct Case {
    std::string text, written;
  };
  const Case kCases[] = {
      {"abc\r", "\"abc\\r\""},
      {"-\r", "\"-\\r\""},
      {"#\uFFFE", "\"#\\ufffe\""},
      {" \U0001FFFF\uFDD0", "\" \\U0001ffff\\ufdd0\""},
      {"#\xff\xc3(", "\"#\xff\xc3(\""},
      {"a,\"b", "a,\"b"},
      {"x - 'y", "x - 'y"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    Fresh();
    fs::remove_all(Dir());
    ASSERT_FALSE(env().Load());
    Config cfg;
    cfg.Security.BearerAuth = c.text;
    ASSERT_FALSE(env().SaveConfig(cfg));
    EXPECT_EQ(ReadFile(Path()), "version: 1\nsecurity:\n  bearer_auth: " + c.written + "\n");
    Fresh();
    Error err = env().Load();
    EXPECT_FALSE(err) << err.Text();
    EXPECT_EQ(env().GetConfigValue("bearer-auth"), c.text);
  }
}

// Texts another YAML reader would take for a boolean or a number are written quoted; all others plain.
TEST_F(ConfigTest, TypedLookingTextsAreQuoted) {
  struct Case {
    std::string text;
    bool quoted;
  };
  const Case kCases[] = {
      {"true", true},    {"TRUE", true},   {"Yes", true},  {"y", true},     {"N", true},     {"off", true},
      {"30", true},      {"-1.5e3", true}, {"+.5", true},  {".5E-3", true}, {"1_000", true}, {"1.", true},
      {"0x1F", true},    {"0X1f", true},   {"0o17", true}, {".inf", true},  {"-.Inf", true}, {".NaN", true},
      {"1e", false},     {"0x", false},    {"0xg", false}, {"0o8", false},  {"abc", false},  {"1.2.3", false},
      {"sk-123", false}, {"1e5x", false},  {"nan", false}, {"inf", false},  {"_1", false},   {"yess", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    Fresh();
    ASSERT_FALSE(env().Load());
    Config cfg;
    cfg.OutputFormat = c.text;
    ASSERT_FALSE(env().SaveConfig(cfg));
    const std::string want = c.quoted ? "output_format: \"" + c.text + "\"\n" : "output_format: " + c.text + "\n";
    EXPECT_EQ(ReadFile(Path()), "version: 1\n" + want);
  }
}

TEST_F(ConfigTest, SaveFailsWhenTheDirectoryCannotBeMade) {
  ASSERT_FALSE(env().Load());
  std::ofstream(home_ + "/.config") << "a file";
  Config cfg;
  EXPECT_EQ(env().SaveConfig(cfg).Text(),
            "failed to create config directory: mkdir " + home_ + "/.config: not a directory");
}

// ---- settings and credential precedence ----

TEST_F(ConfigTest, EnvironmentOverFile) {
  WriteConfig("output_format: yaml\ntimeout: 10s\n");
  ASSERT_FALSE(env().Load());
  struct Case {
    const char* key;
    std::optional<std::string> env;
    const char* want;
  };
  const Case kCases[] = {
      {"output-format", "json", "json"}, {"output-format", "", "yaml"},    {"output-format", std::nullopt, "yaml"},
      {"timeout", "2s", "2s"},           {"timeout", std::nullopt, "10s"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.env.value_or("<unset>"));
    const std::string var = std::string("VORN_") + (std::string_view(c.key) == "timeout" ? "TIMEOUT" : "OUTPUT_FORMAT");
    SetVar(var, c.env);
    Fresh();
    ASSERT_FALSE(env().Load());
    EXPECT_EQ(env().GetString(c.key), c.want);
  }
}

TEST_F(ConfigTest, CredentialPrecedence) {
  struct Case {
    const char* name;
    std::string flag;  // the flag's value as the run's settings hold it (empty: not given, or given empty)
    std::optional<std::string> env;
    std::optional<std::string> keyring;
    std::string file;
    bool dryRun;
    std::pair<std::string, std::string> want;         // value and source for whoami
    std::pair<std::string, std::string> wantRequest;  // value and source for a request
  };
  const Case kCases[] = {
      {"flag first", "f", "e", "k", "c", false, {"f", "flag"}, {"f", "flag"}},
      {"empty flag falls to env", "", "e", "k", "c", false, {"e", "env"}, {"e", "env"}},
      {"empty env falls to keyring", "", "", "k", "c", false, {"k", "keyring"}, {"k", "keyring"}},
      {"keyring over file", "", std::nullopt, "k", "c", false, {"k", "keyring"}, {"k", "keyring"}},
      {"dry run skips keyring", "", std::nullopt, "k", "c", true, {"k", "keyring"}, {"c", "config"}},
      {"dry run keeps flag", "f", std::nullopt, "k", "c", true, {"f", "flag"}, {"f", "flag"}},
      {"file alone", "", std::nullopt, std::nullopt, "c", false, {"c", "config"}, {"c", "config"}},
      {"nothing", "", std::nullopt, "", "", false, {"", "unset"}, {"", "unset"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetVar("VORN_BEARER_AUTH", c.env);
    Fresh();
    WriteConfig(c.file.empty() ? "" : "security:\n  bearer_auth: " + c.file + "\n");
    ASSERT_FALSE(env().Load());
    keyring_->entries.clear();
    if (c.keyring) keyring_->entries[{"vorn", "bearer-auth"}] = *c.keyring;
    settings::RunSettings run;
    run.dryRun = c.dryRun;
    EXPECT_EQ(ValueAndSource(env().ResolveCredential(run, "bearer-auth", c.flag, false)), c.want);
    EXPECT_EQ(ValueAndSource(env().ResolveCredential(run, "bearer-auth", c.flag, true)), c.wantRequest);
  }
}

// A locked entry comes before the file all the same: neither the file's credential nor none stands in for it.
TEST_F(ConfigTest, LockedKeyringEntryIsNeverTakenForAbsent) {
  const std::string kLocked =
      "the OS keychain is locked, so the credential stored there cannot be read: unlock the keychain, or give the "
      "credential with --bearer-auth or VORN_BEARER_AUTH";
  struct Case {
    const char* name;
    bool stored;  // the keyring holds the entry
    std::optional<std::string> env;
    bool dryRun;
    bool forRequest;
    std::string wantValue, wantSource, wantLocked;
  };
  const Case kCases[] = {
      {"whoami", true, std::nullopt, false, false, "", "keyring", kLocked},
      {"request", true, std::nullopt, false, true, "", "keyring", kLocked},
      {"request under dry run", true, std::nullopt, true, true, "c", "config", ""},
      {"environment first", true, "e", false, true, "e", "env", ""},
      {"locked without the entry", false, std::nullopt, false, true, "c", "config", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetVar("VORN_BEARER_AUTH", c.env);
    Fresh();
    WriteConfig("security:\n  bearer_auth: c\n");
    ASSERT_FALSE(env().Load());
    keyring_->entries.clear();
    if (c.stored) keyring_->entries[{"vorn", "bearer-auth"}] = "k";
    keyring_->locked = true;
    settings::RunSettings run;
    run.dryRun = c.dryRun;
    Credential got = env().ResolveCredential(run, "bearer-auth", "", c.forRequest);
    EXPECT_EQ(got.value, c.wantValue);
    EXPECT_EQ(got.source, c.wantSource);
    EXPECT_EQ(got.locked.Text(), c.wantLocked);
  }
}

// A locked keyring's entry would shadow the file, and the keychain is a password away: nothing is stored. With
// no entry there, the file is where reads will look, as for any other keyring that does not take the secret.
TEST_F(ConfigTest, StoreSecretIntoALockedKeyring) {
  struct Case {
    const char* name;
    bool holdsEntry;
    bool wantLocked;
    const char* wantFile;
    bool wantWarning;
  };
  const Case kCases[] = {
      {"holds an entry", true, true, "old", false},
      {"holds none", false, false, "new", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Fresh();
    keyring_->entries.clear();
    if (c.holdsEntry) keyring_->entries[{"vorn", "bearer-auth"}] = "kept";
    keyring_->locked = true;
    ASSERT_FALSE(env().Load());
    SecurityConfig sec{"old"};
    ::testing::internal::CaptureStderr();
    Error err = env().StoreSecret("bearer-auth", "new", sec);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              c.wantWarning ? "Warning: the OS keychain did not take the credential (secret service: locked); the "
                              "credential will be stored in " +
                                  Path() + " (readable only by you)\n"
                            : "");
    EXPECT_EQ(err.Text(), "secret service: locked");
    EXPECT_EQ(Is(err, ErrKeyringLocked()), c.wantLocked);
    EXPECT_EQ(sec.BearerAuth, c.wantFile);
    keyring_->locked = false;
    EXPECT_EQ(env().LookupKeyringValue("bearer-auth").value_or(""), c.holdsEntry ? "kept" : "");
  }
}

TEST_F(ConfigTest, DryRunNeverProbesTheKeyring) {
  ASSERT_FALSE(env().Load());
  settings::RunSettings run;
  run.dryRun = true;
  EXPECT_EQ(ValueAndSource(env().ResolveCredential(run, "bearer-auth", "", true)),
            std::make_pair(std::string(), std::string("unset")));
  EXPECT_EQ(keyring_->calls, 0);
}

// ---- keyring ----

TEST_F(ConfigTest, ProbeAnsweredNotFoundCountsAsAvailable) {
  WriteConfig("security:\n  bearer_auth: c\n");
  ASSERT_FALSE(env().Load());
  EXPECT_TRUE(env().KeyringAvailable());
  EXPECT_TRUE(env().KeyringAvailable());
  EXPECT_EQ(keyring_->calls, 1);
  ASSERT_FALSE(env().SetKeyringValue("bearer-auth", "k"));
  EXPECT_EQ((keyring_->entries[{"vorn", "bearer-auth"}]), "k");
  const settings::RunSettings run;
  EXPECT_EQ(ValueAndSource(env().ResolveCredential(run, "bearer-auth", "", false)),
            std::make_pair(std::string("k"), std::string("keyring")));
  ASSERT_FALSE(env().DeleteKeyringValue("bearer-auth"));
  EXPECT_EQ(ValueAndSource(env().ResolveCredential(run, "bearer-auth", "", false)),
            std::make_pair(std::string("c"), std::string("config")));
  EXPECT_TRUE(Is(env().DeleteKeyringValue("bearer-auth"), ErrKeyringNotFound()));
}

// No keychain at all is told apart from one that is there but fails.
TEST_F(ConfigTest, AbsentKeyringIsToldApartFromAnUnreachableOne) {
  struct Case {
    const char* name;
    Error probeErr;
    bool available;
    bool absent;
  };
  const Case kCases[] = {
      {"answers", Error(), true, false},
      {"no bus", WrapWithText("secret service: Could not connect", {ErrKeyringAbsent()}), false, true},
      {"refuses", NewError("secret service: Rejected send message"), false, false},
      {"silent", NewError("secret service: no answer within 3 seconds"), false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Fresh();
    keyring_->probeErr = c.probeErr;
    ASSERT_FALSE(env().Load());
    EXPECT_EQ(env().KeyringAbsent(), c.absent);
    EXPECT_EQ(env().KeyringAvailable(), c.available);
  }
}

TEST_F(ConfigTest, StoreSecretPrefersTheKeyring) {
  ASSERT_FALSE(env().Load());
  SecurityConfig sec{"old"};
  ::testing::internal::CaptureStderr();
  Error err = env().StoreSecret("bearer-auth", "new", sec);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(err);
  EXPECT_EQ(sec.BearerAuth, "old");
  EXPECT_EQ(env().LookupKeyringValue("bearer-auth").value_or(""), "new");
}

TEST_F(ConfigTest, NoKeyringServiceFallsBackToTheFileWithOneWarning) {
  keyring_->probeErr = NewError("secret service: Could not connect: No such file or directory");
  WriteConfig("security:\n  bearer_auth: c\n");
  ASSERT_FALSE(env().Load());
  EXPECT_FALSE(env().KeyringAvailable());
  Result<std::string> held = env().LookupKeyringValue("bearer-auth");
  ASSERT_FALSE(held);
  EXPECT_EQ(held.error().Text(), "OS keychain unavailable");
  EXPECT_EQ(ValueAndSource(env().ResolveCredential(settings::RunSettings(), "bearer-auth", "", false)),
            std::make_pair(std::string("c"), std::string("config")));
  EXPECT_EQ(keyring_->calls, 1);  // the probe, once
  SecurityConfig sec;
  ::testing::internal::CaptureStderr();
  Error err = env().StoreSecret("bearer-auth", "tok", sec);
  EXPECT_EQ(
      ::testing::internal::GetCapturedStderr(),
      "Warning: OS keychain unavailable; the credential will be stored in " + Path() + " (readable only by you)\n");
  EXPECT_EQ(err.Text(), "OS keychain unavailable");
  EXPECT_EQ(sec.BearerAuth, "tok");
  EXPECT_EQ(keyring_->calls, 1);
}

TEST_F(ConfigTest, KeyringRefusingTheSecretFallsBackWithItsError) {
  keyring_->setErr = NewError("secret service: Cannot create an item in a locked collection");
  ASSERT_FALSE(env().Load());
  SecurityConfig sec;
  ::testing::internal::CaptureStderr();
  Error err = env().StoreSecret("bearer-auth", "tok", sec);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Warning: the OS keychain did not take the credential (secret service: Cannot create an item in a locked "
            "collection); the credential will be stored in " +
                Path() + " (readable only by you)\n");
  EXPECT_EQ(err, keyring_->setErr);
  EXPECT_EQ(sec.BearerAuth, "tok");
}

TEST_F(ConfigTest, AnEmptySecretClearsTheFileWithoutAWarning) {
  struct Case {
    const char* name;
    Error probeErr;
    Error setErr;
    std::string wantErr;
  };
  const Case kCases[] = {
      {"no keyring", NewError("secret service: no bus"), {}, "OS keychain unavailable"},
      {"a keyring refusing the store",
       {},
       NewError("secret service: Cannot create an item in a locked collection"),
       "secret service: Cannot create an item in a locked collection"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Fresh();
    keyring_->probeErr = c.probeErr;
    keyring_->setErr = c.setErr;
    ASSERT_FALSE(env().Load());
    SecurityConfig sec{"old"};
    ::testing::internal::CaptureStderr();
    Error err = env().StoreSecret("bearer-auth", "", sec);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(err.Text(), c.wantErr);
    EXPECT_EQ(sec.BearerAuth, "");
  }
}

// ---- profiles ----

TEST_F(ConfigTest, ProfileNames) {
  struct Case {
    std::string name;
    bool valid;
  };
  const Case kCases[] = {
      {"work", true},
      {"Tenant-2_eu.prod", true},
      {std::string(64, 'a'), true},
      {"", false},
      {".", false},
      {"..", false},
      {".hidden", false},
      {"a/b", false},
      {"../x", false},
      {"a b", false},
      {"caf\xc3\xa9", false},
      {std::string(65, 'a'), false},
      {"x\ny", false},
      {"a\\b", false},
  };
  for (const Case& c : kCases) EXPECT_EQ(ValidProfileName(c.name), c.valid) << c.name;
}

// A profile reads and writes a file and a keyring entry of its own; the precedence of flag, environment, keyring and
// file is the same as without one, and the unnamed configuration is left as it was.
TEST_F(ConfigTest, AProfileHasItsOwnFileAndKeyringEntry) {
  WriteConfig("security:\n  bearer_auth: plain-file\n");
  keyring_->entries[{"vorn", "bearer-auth"}] = "plain-keyring";
  const std::string dir = Dir() + "/profiles/work";
  fs::create_directories(dir);
  std::ofstream(dir + "/config.yaml") << "security:\n  bearer_auth: work-file\ntimeout: 5s\n";
  Sources& work = Fresh();
  work.SelectProfile("work");
  ASSERT_FALSE(work.Load());
  EXPECT_EQ(work.GetConfigPath(), dir + "/config.yaml");
  EXPECT_EQ(work.GetConfigValue("timeout"), "5s");
  settings::RunSettings run;
  // The unnamed configuration's keyring entry is not the profile's: the profile's file answers.
  EXPECT_EQ(ValueAndSource(work.ResolveCredential(run, "bearer-auth", "", true)),
            std::make_pair(std::string("work-file"), std::string("config")));
  keyring_->entries[{"vorn", "profiles/work/bearer-auth"}] = "work-keyring";
  EXPECT_EQ(ValueAndSource(work.ResolveCredential(run, "bearer-auth", "", true)),
            std::make_pair(std::string("work-keyring"), std::string("keyring")));
  EXPECT_EQ(ValueAndSource(work.ResolveCredential(run, "bearer-auth", "f", true)),
            std::make_pair(std::string("f"), std::string("flag")));
  SetVar("VORN_BEARER_AUTH", "e");
  Sources& again = Fresh();
  again.SelectProfile("work");
  ASSERT_FALSE(again.Load());
  EXPECT_EQ(ValueAndSource(again.ResolveCredential(run, "bearer-auth", "", true)),
            std::make_pair(std::string("e"), std::string("env")));

  // Storing and saving under the profile touch only its entry and its file.
  SecurityConfig sec;
  EXPECT_FALSE(again.StoreSecret("bearer-auth", "new-work", sec));
  Config cfg = *again.GetConfig();
  ASSERT_FALSE(again.SaveConfig(cfg));
  EXPECT_EQ((keyring_->entries[{"vorn", "profiles/work/bearer-auth"}]), "new-work");
  EXPECT_EQ((keyring_->entries[{"vorn", "bearer-auth"}]), "plain-keyring");
  EXPECT_EQ(ReadFile(Path()), "security:\n  bearer_auth: plain-file\n");
  EXPECT_EQ(fs::status(dir + "/config.yaml").permissions() & fs::perms::all, fs::perms(0600));
  EXPECT_FALSE(again.DeleteKeyringValue("bearer-auth"));
  EXPECT_FALSE(keyring_->entries.contains({"vorn", "profiles/work/bearer-auth"}));
  EXPECT_TRUE(keyring_->entries.contains({"vorn", "bearer-auth"}));
}

TEST_F(ConfigTest, ProfilesListed) {
  EXPECT_TRUE(env().ListProfiles().empty());
  for (const char* name : {"b", "a", ".x", "no-file"}) fs::create_directories(Dir() + "/profiles/" + name);
  for (const char* name : {"b", "a", ".x"}) std::ofstream(Dir() + "/profiles/" + name + "/config.yaml") << "";
  EXPECT_EQ(env().ListProfiles(), (std::vector<std::string>{"a", "b"}));
  std::unique_ptr<Sources> b = env().ForProfile("b");
  EXPECT_EQ(b->GetConfigPath(), Dir() + "/profiles/b/config.yaml");
  EXPECT_EQ(env().GetConfigPath(), Path());
}

// The server a file may hold is read and written as its other settings are, after them.
TEST_F(ConfigTest, ServerURLReadAndWritten) {
  WriteConfig("version: 1\nserver_url: https://eu.example.test/v1\ntimeout: 5s\n");
  ASSERT_FALSE(env().Load());
  EXPECT_EQ(env().GetConfigValue(kServerURLKey), "https://eu.example.test/v1");
  // No environment variable names a server.
  SetVar("VORN_SERVER_URL", "https://env.example.test");
  Sources& again = Fresh();
  ASSERT_FALSE(again.Load());
  EXPECT_EQ(again.GetConfigValue(kServerURLKey), "https://eu.example.test/v1");
  Config cfg = *again.GetConfig();
  cfg.ServerURL = "https://other.example.test";
  ASSERT_FALSE(again.SaveConfig(cfg));
  EXPECT_EQ(ReadFile(Path()), "version: 1\ntimeout: 5s\nserver_url: https://other.example.test\n");
}

// A profile goes with its keyring entry; a keyring that keeps the entry locked keeps the file too, so that the
// profile is still there to remove again.
TEST_F(ConfigTest, ProfileRemovedWithItsEntry) {
  const std::string dir = Dir() + "/profiles/work";
  fs::create_directories(dir);
  std::ofstream(dir + "/config.yaml") << "version: 1\n";
  keyring_->entries[{"vorn", "profiles/work/bearer-auth"}] = "work-keyring";
  keyring_->entries[{"vorn", "bearer-auth"}] = "plain-keyring";
  keyring_->locked = true;
  Error err = env().RemoveProfile("work");
  EXPECT_TRUE(Is(err, ErrKeyringLocked())) << err.Text();
  EXPECT_TRUE(fs::exists(dir + "/config.yaml"));
  keyring_->locked = false;
  Sources& again = Fresh();
  EXPECT_FALSE(again.RemoveProfile("work"));
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_FALSE(keyring_->entries.contains({"vorn", "profiles/work/bearer-auth"}));
  EXPECT_TRUE(keyring_->entries.contains({"vorn", "bearer-auth"}));
  // A keyring without the entry is no failure, and a folder that holds more than the file stays.
  fs::create_directories(dir);
  std::ofstream(dir + "/config.yaml") << "version: 1\n";
  std::ofstream(dir + "/notes.txt") << "mine";
  EXPECT_FALSE(Fresh().RemoveProfile("work"));
  EXPECT_FALSE(fs::exists(dir + "/config.yaml"));
  EXPECT_TRUE(fs::exists(dir + "/notes.txt"));
}

}  // namespace
}  // namespace vorn::config
