// Replays every input the fuzzers kept through the entry of its target, so that their findings stay fixed: a broken
// invariant or a sanitizer report ends the test naming the input.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/target.h"

namespace vorn::fuzz {
namespace {

struct Target {
  const char* name;
  int (*entry)(const uint8_t*, size_t);
};

constexpr Target kTargets[] = {
    {"json_reader", JsonReaderOneInput},
    {"event_stream", EventStreamOneInput},
    {"gzip", GzipOneInput},
    {"config", ConfigOneInput},
    {"url", UrlOneInput},
    {"cmdline", CmdlineOneInput},
};

std::vector<std::filesystem::path> CorpusFiles(const char* name) {
  const std::filesystem::path dir = std::filesystem::path(VORN_TEST_DATA_DIR) / "fuzz" / "corpus" / name;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(FuzzCorpus, EveryTargetReplaysItsKeptInputs) {
  for (const Target& target : kTargets) {
    const auto files = CorpusFiles(target.name);
    EXPECT_GE(files.size(), 5u) << target.name;
    for (const auto& file : files) {
      const std::string input = ReadFile(file);
      const std::string label = std::string(target.name) + "/" + file.filename().string();
      replaying = label.c_str();
      EXPECT_EQ(target.entry(reinterpret_cast<const uint8_t*>(input.data()), input.size()), 0) << label;
    }
    replaying = "";
  }
}

}  // namespace
}  // namespace vorn::fuzz
