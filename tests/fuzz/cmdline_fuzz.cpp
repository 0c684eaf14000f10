// libFuzzer target for the command line: words from the input, one per line, run as a command line of the real
// tree under --dry-run, so that the flags are parsed, the body is read from --body, @files and standard input, and
// the request is built and previewed without anything being sent. Whatever the words, the run ends with a result
// or an error, and the credential given never shows in clear.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/process.h"
#include "cli/cli.h"
#include "cmdline/command.h"
#include "flagutil/body.h"
#include "flagutil/flags.h"
#include "flagutil/runsettings.h"
#include "target.h"

namespace vorn::fuzz {
namespace {

constexpr std::string_view kCredential = "fuzz-credential-4d1c9e";
// The line after which the rest of the input is standard input.
constexpr std::string_view kStdinMark = "<<<";
constexpr size_t kMaxWords = 48;

// Files in the working directory that @path and file flags may name.
const std::set<std::string>& FixtureFiles() {
  static const std::set<std::string> names{"body.json", "note.txt", "empty"};
  return names;
}

// A working directory and home of the process's own under the temporary directory, a clean environment (no
// keychain, no agent, no terminal), and a null stream behind std::cout and std::cerr.
const std::filesystem::path& WorkDir() {
  static const std::filesystem::path dir = [] {
    std::string path = (std::filesystem::temp_directory_path() / "vorn-cmdline-fuzz-XXXXXX").string();
    Require(mkdtemp(path.data()) != nullptr, "a temporary directory is made");
    // The keychain library reads the process's own environment: it finds no bus there.
    clearenv();
    Require(chdir(path.c_str()) == 0, "the working directory is the temporary one");
    std::ofstream("body.json") << R"({"name":"fuzz","metadata":{"k":"v"},"items":[1,2]})";
    std::ofstream("note.txt") << "some text\n";
    std::ofstream("empty");
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(WorkDir(), ignored);
    });
    return std::filesystem::path(path);
  }();
  return dir;
}

class InputStdin final : public StdinSource {
 public:
  explicit InputStdin(std::optional<std::string> text) : text_(std::move(text)) {}
  Kind Stat() override { return text_ ? Kind::kOther : Kind::kCharDevice; }
  Result<std::string> ReadAll() override { return text_.value_or(""); }

 private:
  std::optional<std::string> text_;
};

// Whether a word could reach outside the working directory (a path with a slash, other than a URL's "://"), start
// the explorer, run a jq program (which has loops of its own) or undo the dry run.
bool Refused(std::string_view word) {
  std::string rest(word);
  for (size_t at; (at = rest.find("://")) != std::string::npos;) rest.erase(at, 3);
  if (rest.find('/') != std::string::npos || rest.find("..") != std::string::npos ||
      rest.find('~') != std::string::npos) {
    return true;
  }
  if (word == "explore" || word.starts_with("--j") || word.starts_with("--dry-run")) return true;
  return word.size() > 1 && word[0] == '-' && word[1] != '-' && word.find('q') != std::string_view::npos;
}

void RemoveStrayFiles() {
  for (const auto& entry : std::filesystem::directory_iterator(WorkDir())) {
    if (!FixtureFiles().count(entry.path().filename().string())) {
      std::error_code ignored;
      std::filesystem::remove_all(entry.path(), ignored);
    }
  }
}

int Run(const uint8_t* data, size_t size) {
  Require(chdir(WorkDir().c_str()) == 0, "the working directory is the temporary one");
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words;
  std::optional<std::string> stdinText;
  while (!text.empty() && words.size() < kMaxWords) {
    const size_t nl = text.find('\n');
    const std::string_view word = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (word == kStdinMark) {
      stdinText = std::string(text);
      break;
    }
    if (Refused(word)) return 0;
    words.emplace_back(word);
  }
  const bool quotesCredential =
      std::string_view(reinterpret_cast<const char*>(data), size).find("4d1c") != std::string_view::npos;
  // The run's own flags come first, each whole in one word, so that no flag of the input takes one as its value.
  words.insert(words.begin(), {"--bearer-auth=" + std::string(kCredential), "--dry-run", "--no-interactive"});

  static std::ostringstream sink;
  static std::streambuf* const keptOut = std::cout.rdbuf(sink.rdbuf());
  static std::streambuf* const keptErr = std::cerr.rdbuf(sink.rdbuf());
  (void)keptOut;
  (void)keptErr;

  std::ostringstream out, err;
  {
    auto root = cli::NewRootCommand();
    Require(bool(root), "the tree builds");
    ProcessEnv process = DetachedProcess();
    process.stdinDeadline = std::chrono::nanoseconds(flagutil::kStdinBodyTimeout.nanos);
    process.vars = Variables{{"HOME", WorkDir().string()}, {"PATH", "/usr/bin:/bin"}, {"TERM", "dumb"}};
    process.stdinSource = std::make_shared<InputStdin>(stdinText);
    flagutil::KeepProcess(**root, std::move(process));
    (*root)->SetOut(&out);
    (*root)->SetErr(&err);
    Error failed = cli::ExecuteRoot(cmdline::Context(), **root, words);
    if (failed) Require(!failed.Text().empty() || failed.node()->Rendered(), "a failure says why");
    if (!quotesCredential) {
      Require(out.str().find(kCredential) == std::string::npos, "the preview shows no credential");
      Require(err.str().find(kCredential) == std::string::npos, "no message shows the credential");
      Require(sink.str().find(kCredential) == std::string::npos, "nothing written shows the credential");
      if (failed) Require(failed.Text().find(kCredential) == std::string::npos, "the error shows no credential");
    }
  }
  sink.str("");
  RemoveStrayFiles();
  return 0;
}

}  // namespace

int CmdlineOneInput(const uint8_t* data, size_t size) { return Run(data, size); }

}  // namespace vorn::fuzz

VORN_FUZZ_ENTRY(vorn::fuzz::CmdlineOneInput)
