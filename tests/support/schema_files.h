// The request-body schema files of the API data as they lie in the source tree (src/api/<group>/schemas/
// <operationId>.json), each beside the text the binary stores for its operation.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/utils/operation.h"

namespace vorn::testing {

struct SchemaFile {
  std::string OperationID;  // the file's name without its extension
  std::string Path;         // relative to src/
  std::string_view Text;    // what the binary stores for the operation; empty when it stores nothing
};

// Every schema file, in the order of their paths.
inline std::vector<SchemaFile> SchemaFiles() {
  const std::filesystem::path src = std::filesystem::path(VORN_TEST_DATA_DIR).parent_path() / "src";
  std::vector<SchemaFile> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src / "api")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    const std::string id = entry.path().stem().string();
    out.push_back({id, std::filesystem::relative(entry.path(), src).generic_string(), sdk::utils::BodySchema(id)});
  }
  std::sort(out.begin(), out.end(), [](const SchemaFile& a, const SchemaFile& b) { return a.Path < b.Path; });
  return out;
}

}  // namespace vorn::testing
