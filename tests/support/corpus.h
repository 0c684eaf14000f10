// The kept inputs of a fuzz target, for the tests that replay them: the files of tests/fuzz/corpus/NAME in name
// order, and a file's bytes.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::testing {

inline std::vector<std::filesystem::path> CorpusFiles(std::string_view target) {
  const std::filesystem::path dir = std::filesystem::path(VORN_TEST_DATA_DIR) / "fuzz" / "corpus" / target;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

inline std::string ReadCorpusFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace vorn::testing
