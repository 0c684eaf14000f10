// The Secret Service keyring for real: store, read and delete inside the private session that with-keyring.sh
// starts (skipped elsewhere, so that no test ever writes to a developer's own keyring), and the fast failures of a
// missing or silent bus, run in a child process so that no bus connection of this process is reused.
#include "config/keyring.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "config/config.h"
#include "settings/settings.h"

extern char** environ;

namespace vorn::config {
namespace {

using Clock = std::chrono::steady_clock;

// This process's environment, where the keyring finds its bus.
Variables ProcessVariables() { return Variables::FromBlock(environ); }

// Set by with-keyring.sh once its own daemon is up; a session bus of some other origin is never written to.
bool PrivateKeyring() {
  const char* mark = std::getenv("VORN_TEST_PRIVATE_KEYRING");
  if (mark == nullptr || std::string_view(mark) != "1") return false;
  Result<std::string> probe = defaultKeyring(ProcessVariables()).Get("vorn-probe", "availability-check");
  return probe.has_value() || Is(probe.error(), ErrKeyringNotFound());
}

TEST(Keyring, StoreReadDeleteThroughTheSecretService) {
  if (!PrivateKeyring()) {
    GTEST_SKIP() << "no private Secret Service (run under tests/unit/config/with-keyring.sh)";
  }
  defaultKeyring keyring(ProcessVariables());
  ASSERT_FALSE(keyring.Set("vorn", "bearer-auth", "tok-1"));
  ASSERT_FALSE(keyring.Set("vorn", "bearer-auth", "tok-2"));  // replaces, does not add
  ASSERT_FALSE(keyring.Set("vorn-other", "bearer-auth", "elsewhere"));
  Result<std::string> got = keyring.Get("vorn", "bearer-auth");
  ASSERT_TRUE(got) << got.error().Text();
  EXPECT_EQ(*got, "tok-2");
  ASSERT_FALSE(keyring.Delete("vorn", "bearer-auth"));
  Result<std::string> gone = keyring.Get("vorn", "bearer-auth");
  ASSERT_FALSE(gone);
  EXPECT_TRUE(Is(gone.error(), ErrKeyringNotFound()));
  EXPECT_TRUE(Is(keyring.Delete("vorn", "bearer-auth"), ErrKeyringNotFound()));
  EXPECT_EQ(keyring.Get("vorn-other", "bearer-auth").value_or(""), "elsewhere");
  EXPECT_FALSE(keyring.Delete("vorn-other", "bearer-auth"));
}

TEST(Keyring, CredentialResolvedFromTheSecretService) {
  if (!PrivateKeyring()) {
    GTEST_SKIP() << "no private Secret Service (run under tests/unit/config/with-keyring.sh)";
  }
  const std::string home = (std::filesystem::temp_directory_path() / "vorn-keyring-home").string();
  std::filesystem::create_directories(home);
  Sources env("vorn", "VORN",
              Variables{{"HOME", home}, {"DBUS_SESSION_BUS_ADDRESS", ProcessVariables().Get("DBUS_SESSION_BUS_ADDRESS")}});
  ASSERT_FALSE(env.Load());

  EXPECT_TRUE(env.KeyringAvailable());
  SecurityConfig sec{"from-file"};
  EXPECT_FALSE(env.StoreSecret("bearer-auth", "from-keyring", sec));
  EXPECT_EQ(sec.BearerAuth, "from-file");
  Config cfg;
  cfg.Security = sec;
  ASSERT_FALSE(env.SaveConfig(cfg));

  const Credential fromKeyring = env.ResolveCredential(settings::RunSettings(), "bearer-auth", "", false);
  EXPECT_EQ(fromKeyring.value, "from-keyring");
  EXPECT_EQ(fromKeyring.source, "keyring");
  {
    settings::RunSettings run;
    run.dryRun = true;
    const Credential underDryRun = env.ResolveCredential(run, "bearer-auth", "", true);
    EXPECT_EQ(underDryRun.value, "from-file");
    EXPECT_EQ(underDryRun.source, "config");
  }
  EXPECT_FALSE(env.DeleteKeyringValue("bearer-auth"));
  const Credential afterDelete = env.ResolveCredential(settings::RunSettings(), "bearer-auth", "", false);
  EXPECT_EQ(afterDelete.value, "from-file");
  EXPECT_EQ(afterDelete.source, "config");

  std::filesystem::remove_all(home);
}

// A Unix socket bound at path, not yet listening; -1 when it cannot be.
int BoundSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (fd < 0 || path.size() >= sizeof addr.sun_path) return -1;
  path.copy(addr.sun_path, path.size());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The bus is the one the run's variables name, or the socket their runtime folder holds; never one the process's own
// environment names beside them.
TEST(Keyring, TheBusIsTheOneTheRunsVariablesName) {
  const std::string dir = (std::filesystem::temp_directory_path() / ("vorn-runtime-" + std::to_string(::getpid())));
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/bus";
  const int listener = BoundSocket(path);
  ASSERT_GE(listener, 0);
  const std::string empty = dir + "/none";
  std::filesystem::create_directories(empty);

  EXPECT_EQ(defaultKeyring(Variables{{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/x/bus"}, {"XDG_RUNTIME_DIR", dir}})
                .Address(),
            "unix:path=/x/bus");
  EXPECT_EQ(defaultKeyring(Variables{{"XDG_RUNTIME_DIR", dir}}).Address(), "unix:path=" + path);
  EXPECT_EQ(defaultKeyring(Variables{{"DBUS_SESSION_BUS_ADDRESS", ""}, {"XDG_RUNTIME_DIR", dir}}).Address(),
            "unix:path=" + path);
  EXPECT_EQ(defaultKeyring(Variables{{"XDG_RUNTIME_DIR", empty}}).Address(), "");
  ::close(listener);
  std::filesystem::remove_all(dir);
}

// ---- without a usable bus, in a child process ----

// Runs this binary's test `filter` with DBUS_SESSION_BUS_ADDRESS set to address; returns its exit status.
int RunChild(const std::string& filter, const std::string& address) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view v(*e);
    if (v.starts_with("DBUS_SESSION_BUS_ADDRESS=") || v.starts_with("DISPLAY=")) continue;
    env.emplace_back(v);
  }
  env.push_back("DBUS_SESSION_BUS_ADDRESS=" + address);
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filterArg = "--gtest_filter=" + filter;
  std::string disabled = "--gtest_also_run_disabled_tests";
  std::string brief = "--gtest_brief=1";
  char* argv[] = {self.data(), filterArg.data(), disabled.data(), brief.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Keyring, NoSecretServiceFailsFast) {
  const auto start = Clock::now();
  EXPECT_EQ(RunChild("KeyringChild.DISABLED_NoBus", "unix:path=/nonexistent/vorn-test-bus"), 0);
  // The child tells its calls' failures apart from the time limit's; this only catches a child that hangs. Starting
  // an instrumented child on a busy machine alone can take seconds.
  EXPECT_LT(Clock::now() - start, kKeyringCallTimeout * 20);
}

// A bus that takes the connection and never answers: the call gives up at the time limit.
TEST(Keyring, SilentBusIsBoundedInTime) {
  const std::string dir = (std::filesystem::temp_directory_path() / ("vorn-silent-bus-" + std::to_string(::getpid())));
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/bus";
  const int listener = BoundSocket(path);
  ASSERT_GE(listener, 0);
  ASSERT_EQ(::listen(listener, 8), 0);

  const auto start = Clock::now();
  EXPECT_EQ(RunChild("KeyringChild.DISABLED_SilentBus", "unix:path=" + path), 0);
  EXPECT_LT(Clock::now() - start, kKeyringCallTimeout * 20);
  ::close(listener);
  std::filesystem::remove_all(dir);
}

TEST(KeyringChild, DISABLED_NoBus) {
  Sources env("vorn", "VORN", ProcessVariables());
  // Each call fails without waiting for the time limit a silent keychain gets: its failure is the bus's own (nothing
  // listens at the address: there is no keychain), never the limit's, which a call that waited would end with
  // however fast or slow the machine.
  EXPECT_FALSE(env.KeyringAvailable());
  EXPECT_TRUE(env.KeyringAbsent());
  EXPECT_EQ(env.LookupKeyringValue("bearer-auth").value_or(""), "");
  EXPECT_TRUE(env.KeyringUnreached().starts_with(
      "the OS keychain could not be reached at unix:path=/nonexistent/vorn-test-bus (secret service: "))
      << env.KeyringUnreached();
  SecurityConfig sec;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(env.StoreSecret("bearer-auth", "tok", sec).Text(), "OS keychain unavailable");
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(sec.BearerAuth, "tok");
  Result<std::string> got = defaultKeyring(ProcessVariables()).Get("vorn", "bearer-auth");
  ASSERT_FALSE(got);
  EXPECT_FALSE(Is(got.error(), ErrKeyringNotFound()));
  EXPECT_TRUE(Is(got.error(), ErrKeyringAbsent()));
  EXPECT_TRUE(got.error().Text().starts_with("secret service: ")) << got.error().Text();
  EXPECT_EQ(got.error().Text().find("no answer within"), std::string::npos) << got.error().Text();
}

TEST(KeyringChild, DISABLED_SilentBus) {
  const auto start = Clock::now();
  Result<std::string> got = defaultKeyring(ProcessVariables()).Get("vorn", "bearer-auth");
  const auto took = Clock::now() - start;
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().Text(), "secret service: no answer within 3 seconds");
  EXPECT_FALSE(Is(got.error(), ErrKeyringAbsent()));
  EXPECT_GE(took, kKeyringCallTimeout);
  // Bounded: the call gives up once, not after a retry or never.
  EXPECT_LT(took, kKeyringCallTimeout * 3);
}

}  // namespace
}  // namespace vorn::config
