// Replays every input the fuzzers kept through the entry of its target, so that their findings stay fixed: a broken
// invariant or a sanitizer report ends the test naming the input.
#include <gtest/gtest.h>

#include <string>

#include "fuzz/target.h"
#include "support/corpus.h"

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
    {"mcp_http_request", McpHttpRequestOneInput},
    {"transcode", TranscodeOneInput},
};

TEST(FuzzCorpus, EveryTargetReplaysItsKeptInputs) {
  for (const Target& target : kTargets) {
    const auto files = testing::CorpusFiles(target.name);
    EXPECT_GE(files.size(), 5u) << target.name;
    for (const auto& file : files) {
      const std::string input = testing::ReadCorpusFile(file);
      const std::string label = std::string(target.name) + "/" + file.filename().string();
      replaying = label.c_str();
      EXPECT_EQ(target.entry(reinterpret_cast<const uint8_t*>(input.data()), input.size()), 0) << label;
    }
    replaying = "";
  }
}

}  // namespace
}  // namespace vorn::fuzz
