// Entry point of the end-to-end runner: loads the case files named on the command line (all of
// tests/e2e/cases when none is named), registers one test per case and runs each against the real binary.
#include <fcntl.h>
#include <fmt/format.h>
#include <glob.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runner/case.h"
#include "runner/check.h"
#include "runner/child.h"
#include "runner/home.h"
#include "runner/mock_gateway.h"

#ifndef VORN_BINARY
#error "VORN_BINARY must name the vorn executable"
#endif
#ifndef VORN_E2E_DIR
#error "VORN_E2E_DIR must name the tests/e2e directory"
#endif

namespace vorn::e2e {
namespace {

namespace fs = std::filesystem;

// One gateway for the whole process, started by the first case that runs; never destroyed, so no
// static destructor races its server thread at exit.
MockGateway* Gateway(std::string& error) {
  // The lambda below runs once, on the first call, so a failed start is final: later cases get the
  // same null gateway, and this static keeps the reason for them.
  static std::string startError;
  static MockGateway* gateway = [] {
    auto* g = new MockGateway();
    if (auto started = g->Start(); !started) {
      startError = started.error().Text();
      delete g;
      return static_cast<MockGateway*>(nullptr);
    }
    return g;
  }();
  error = startError;
  return gateway;
}

// Returns a word unchanged when it is non-empty and made up of characters the shell takes
// literally; otherwise wraps it in single quotes. A quote inside closes the string, adds an
// escaped quote and opens it again, so it's becomes 'it'\''s'. An empty argument becomes '' and
// stays visible in the printed command.
std::string ShellQuote(std::string_view s) {
  bool plain = !s.empty() && std::all_of(s.begin(), s.end(), [](char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) ||
           std::string_view("-_=.,/:@%+").find(ch) != std::string_view::npos;
  });
  if (plain) return std::string(s);
  std::string out = "'";
  for (char ch : s) {
    if (ch == '\'') {
      out += "'\\''";
    } else {
      out += ch;
    }
  }
  return out + "'";
}

// False means the file could not be opened, and leaves the target untouched. For an empty file the
// insertion sets failbit on the string stream, but its text is still empty and the call succeeds.
bool ReadFile(const std::string& path, std::string& into) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  into = text.str();
  return true;
}

// Returns an empty text on success, else a message naming the first file that failed; files after
// it are not written. A directory that cannot be made is not reported here but shows up when the
// stream does not open.
std::string WriteFiles(const std::string& home, const std::vector<std::pair<std::string, std::string>>& files) {
  for (const auto& [rel, content] : files) {
    fs::path p = fs::path(home) / rel;
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) return fmt::format("cannot write the file {}", p.string());
  }
  return {};
}

// The paths inside home that match a pattern (relative to home), in order.
std::vector<std::string> Matching(const std::string& home, const std::string& pattern) {
  std::vector<std::string> out;
  glob_t g{};
  // No match also gives a nonzero result, so it yields an empty list like an error. The order glob
  // would give is not needed because the result is sorted below.
  if (::glob((home + "/" + pattern).c_str(), GLOB_NOSORT, nullptr, &g) == 0) {
    for (size_t i = 0; i < g.gl_pathc; ++i) {
      const std::string name = fs::path(g.gl_pathv[i]).filename().string();
      // A pattern such as ".*" can match the two directory entries themselves, which say nothing
      // about the case. The rest lose home and its slash: with home /tmp/h, /tmp/h/out/a becomes
      // out/a.
      if (name != "." && name != "..") out.emplace_back(std::string(g.gl_pathv[i]).substr(home.size() + 1));
    }
  }
  ::globfree(&g);
  std::sort(out.begin(), out.end());
  return out;
}

// Continuation lines of a failure are indented under their "- " bullet.
std::string Bullet(const std::string& text) {
  std::string out = "\n- ";
  for (char ch : text) {
    out += ch;
    if (ch == '\n') out += "  ";
  }
  return out;
}

// Runs one case from start to end: prepare home, run the setup script, run the child between Begin
// and End of the gateway, collect what it left behind and hand that to CheckOutcome. GTEST_SKIP
// returns from the function, so nothing is started for a skipped case.
void RunCase(const std::string& file, const Case& original) {
  if (!original.skip.empty()) GTEST_SKIP() << original.skip;
#ifdef VORN_E2E_SANITIZED
  // The sanitizers reserve terabytes of address space up front: no address-space limit leaves them room.
  if (original.memoryLimitMb > 0) GTEST_SKIP() << "a memory limit does not apply to a sanitized build";
#endif
  // Points the failure at the case's own line in its JSON file. It returns void, which lets the
  // code below write "return fail(...)".
  auto fail = [&](const std::string& why) { ADD_FAILURE_AT(file.c_str(), original.line) << why; };

  std::string gatewayError;
  MockGateway* gateway = Gateway(gatewayError);
  if (gateway == nullptr) return fail(gatewayError);
  TempHome home;
  if (home.path().empty()) return fail("cannot create a temporary home directory");

  // Expand rewrites the case in place with values of this run, hence a copy. It has to come before
  // the files, setup, arguments and environment are used, and the port must be chosen before it.
  Case c = original;
  // Raw answers are written by a listener of their own; the loader has made sure a case uses one or the other.
  const bool raw = !c.responses.empty() && c.responses.front().raw;
  const int port = raw ? gateway->rawPort() : gateway->port();
  Expand(c, Placeholders{fmt::format("http://127.0.0.1:{}", port), std::to_string(port), home.path(),
                         std::to_string(std::time(nullptr))});
  if (std::string e = WriteFiles(home.path(), c.files); !e.empty()) return fail(e);
  if (!c.setup.empty()) {
    // The script runs as the runner's own user, before home changes hands below, and before Begin,
    // which clears the record: a request made here is not held against the case.
    ChildResult setup = RunChild(ChildCommand{
        "/bin/sh", {"-c", c.setup}, ChildEnvironment(home.path(), c.env), home.path(), std::nullopt, c.timeoutMs});
    // Status 77 lets the script skip a case the machine cannot run. Any other nonzero status fails
    // it, including the -1 that stands for a timeout or a signal.
    if (setup.exitCode == 77) GTEST_SKIP() << "setup: " << setup.err;
    if (setup.exitCode != 0) return fail(fmt::format("setup failed ({}): {}", setup.exitCode, setup.err));
  }

  ChildCommand child;
  // VORN_E2E_BINARY names a program that stands in for the build's binary: a wrapper that runs it under a limit.
  const char* binary = std::getenv("VORN_E2E_BINARY");
  // An empty variable counts as unset.
  child.program = binary != nullptr && *binary != '\0' ? binary : VORN_BINARY;
  child.args = c.args;
  child.env = ChildEnvironment(home.path(), c.env);
  child.cwd = home.path();
  child.timeoutMs = c.timeoutMs;
  child.out = c.stdoutTo;
  child.err = c.stderrTo;
  child.memoryLimitMb = c.memoryLimitMb;
  child.sigpipeIgnored = c.sigpipeIgnored;
  // Without root the runner is unprivileged already, so the case runs as it is.
  if (c.unprivileged && ::geteuid() == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) return fail("no user \"nobody\" to run the case as");
    child.uid = static_cast<int>(nobody->pw_uid);
    child.gid = static_cast<int>(nobody->pw_gid);
    std::error_code ec;
    // Done after the files and the setup have been written, so that the new user owns them too.
    // lchown changes a link itself and not its target. The iterator does not yield home, which is
    // therefore handed over separately.
    for (const auto& entry : fs::recursive_directory_iterator(home.path(), ec)) {
      (void)::lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid);
    }
    (void)::lchown(home.path().c_str(), nobody->pw_uid, nobody->pw_gid);
  }
  if (c.sendSignal != 0) {
    child.signal = c.sendSignal;
    // The condition owns copies of both texts; the signal goes out once some file matches the
    // pattern.
    child.signalWhen = [home = home.path(), pattern = c.signalWhenFile] { return !Matching(home, pattern).empty(); };
  }
  // A fixture file wins over inline text. With neither, stdinData stays unset.
  if (!c.stdinFile.empty()) {
    std::string data;
    std::string path = std::string(VORN_E2E_DIR) + "/fixtures/" + c.stdinFile;
    if (!ReadFile(path, data)) return fail("cannot read the fixture " + path);
    child.stdinData = std::move(data);
  } else if (c.stdinText) {
    child.stdinData = c.stdinText;
  }

  gateway->Begin(c.responses);
  ChildResult run = RunChild(child);
  Outcome outcome;
  // End must come before MostAtOnce is read and does not reset that count; the next Begin does.
  outcome.requests = gateway->End();
  outcome.mostAtOnce = gateway->MostAtOnce();
  outcome.startError = std::move(run.startError);
  outcome.exitCode = run.exitCode;
  outcome.signal = run.signal;
  outcome.timedOut = run.timedOut;
  outcome.out = std::move(run.out);
  outcome.err = std::move(run.err);
  for (const auto& [rel, want] : c.expect.files) {
    // A pattern is recorded as the list of names it matched, "a.tmp, b.tmp" for two, or as absent
    // when there are none. A plain name is recorded with its content.
    if (IsFilePattern(rel)) {
      std::vector<std::string> found = Matching(home.path(), rel);
      std::string names;
      for (const auto& f : found) names += (names.empty() ? "" : ", ") + f;
      outcome.files.emplace_back(rel, found.empty() ? std::nullopt : std::optional<std::string>(names));
      continue;
    }
    std::string content;
    // symlink_status does not follow links, so a dangling link counts as present and then reads as
    // "(unreadable)" instead of passing for a missing file.
    const bool present = fs::symlink_status(fs::path(home.path()) / rel).type() != fs::file_type::not_found;
    if (present && !ReadFile((fs::path(home.path()) / rel).string(), content)) content = "(unreadable)";
    outcome.files.emplace_back(rel, present ? std::optional<std::string>(std::move(content)) : std::nullopt);
  }

  std::vector<std::string> failures = CheckOutcome(c, outcome);
  if (failures.empty()) return;
  std::string msg = fmt::format("case \"{}\": vorn", c.name);
  for (const auto& a : c.args) msg += " " + ShellQuote(a);
  if (std::getenv("VORN_E2E_KEEP") != nullptr) msg += "\n  home kept at " + home.path();
  for (const auto& f : failures) msg += Bullet(f);
  fail(msg);
}

// Registered at run time, hence a hand-written TestBody where the TEST macro would generate one.
class CaseTest : public testing::Test {
 public:
  CaseTest(std::string file, Case c) : file_(std::move(file)), case_(std::move(c)) {}
  void TestBody() override { RunCase(file_, case_); }

 private:
  std::string file_;
  Case case_;
};

// Turns a case file that does not load into one failing test, so the cases of the other files
// still run.
class BrokenFileTest : public testing::Test {
 public:
  BrokenFileTest(std::string file, std::string error) : file_(std::move(file)), error_(std::move(error)) {}
  void TestBody() override { ADD_FAILURE_AT(file_.c_str(), 1) << "the case file is not valid:\n" << error_; }

 private:
  std::string file_;
  std::string error_;
};

std::vector<std::string> AllCaseFiles() {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::path(VORN_E2E_DIR) / "cases", ec)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path().string());
  }
  // Directory order is unspecified; sorting gives the same test order on each run.
  std::sort(files.begin(), files.end());
  return files;
}

// The suite is named after the file's stem. The factories run later, inside RUN_ALL_TESTS, when
// the loaded file is gone, so they capture the path and the case by value.
void Register(const std::string& file) {
  auto loaded = LoadCaseFile(file);
  std::string suite = TestNameOf(fs::path(file).stem().string());
  if (!loaded) {
    std::string error = loaded.error().Text();
    testing::RegisterTest(suite.c_str(), "file_is_valid", nullptr, nullptr, file.c_str(), 1,
                          [file, error]() -> testing::Test* { return new BrokenFileTest(file, error); });
    return;
  }
  for (const Case& c : loaded->cases) {
    testing::RegisterTest(suite.c_str(), c.testName.c_str(), nullptr, nullptr, file.c_str(), c.line,
                          [file, c]() -> testing::Test* { return new CaseTest(file, c); });
  }
}

// Children get 0, 1 and 2 by dup2; a runner started with one of them closed would hand a pipe out twice.
void EnsureStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    // open returns the lowest free descriptor. Going upwards from 0 means the lower ones are
    // taken, so the new one lands exactly on fd.
    if (::fcntl(fd, F_GETFD) < 0) ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
  }
}

}  // namespace
}  // namespace vorn::e2e

// The order matters: descriptors are filled before anything else opens one, InitGoogleTest removes
// its own flags so that what remains in argv are case files, and tests must be registered before
// RUN_ALL_TESTS.
int main(int argc, char** argv) {
  vorn::e2e::EnsureStandardDescriptors();
  testing::InitGoogleTest(&argc, argv);
  // A child that exits before reading all its input must not take the runner down with it.
  ::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> files(argv + 1, argv + argc);
  if (files.empty()) files = vorn::e2e::AllCaseFiles();
  for (const auto& f : files) vorn::e2e::Register(f);
  return RUN_ALL_TESTS();
}
