// Runs the outside KDL 2 parser (node and the npm package the test tools install) over a document.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

namespace vorn::usage::testing {

struct KDLParser {
  std::string node;     // the node executable
  std::string modules;  // the node_modules directory holding @bgotink/kdl
  std::string script;
};

// nullopt when node or the package is missing.
inline std::optional<KDLParser> FindKDLParser() {
  namespace fs = std::filesystem;
  KDLParser p;
  const fs::path tests = VORN_TEST_DATA_DIR;
  p.modules = (tests.parent_path() / ".tools" / "node_modules").string();
  p.script = (tests / "unit" / "usage" / "kdl_parse.mjs").string();
  if (!fs::exists(fs::path(p.modules) / "@bgotink" / "kdl" / "package.json")) return std::nullopt;
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const fs::path candidate = fs::path(dirs.substr(start, end - start)) / "node";
    if (!candidate.parent_path().empty() && ::access(candidate.c_str(), X_OK) == 0) {
      p.node = candidate.string();
      return p;
    }
    start = end + 1;
  }
  return std::nullopt;
}

struct KDLResult {
  bool ok = false;
  std::string json;   // the parsed document as JSON (nodes with args, props, children)
  std::string error;  // the parser's message
};

inline std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the parser; the status and the two output streams.
inline KDLResult RunParser(const KDLParser& p, std::string_view input, std::string_view extraArg) {
  namespace fs = std::filesystem;
  char dirTemplate[] = "/tmp/usage_kdl_XXXXXX";
  const fs::path dir = ::mkdtemp(dirTemplate);
  const fs::path in = dir / "in.kdl", out = dir / "out.json", err = dir / "err.txt";
  std::ofstream(in, std::ios::binary) << input;
  const std::string command = "'" + p.node + "' '" + p.script + "' '" + p.modules + "' " + std::string(extraArg) +
                              " < '" + in.string() + "' > '" + out.string() + "' 2> '" + err.string() + "'";
  const int status = std::system(command.c_str());
  KDLResult r{status == 0, ReadAll(out), ReadAll(err)};
  fs::remove_all(dir);
  return r;
}

inline KDLResult ParseKDL(const KDLParser& p, std::string_view document) { return RunParser(p, document, ""); }

// Several documents in one run of the parser: one result per document, in order. The documents hold no NUL.
inline std::vector<KDLResult> ParseKDLAll(const KDLParser& p, const std::vector<std::string>& documents) {
  std::string input;
  for (size_t i = 0; i < documents.size(); ++i) {
    if (i > 0) input += '\0';
    input += documents[i];
  }
  KDLResult all = RunParser(p, input, "--split-nul");
  std::vector<KDLResult> out(documents.size());
  auto parsed = json::Document::Parse(all.json);
  if (!parsed || parsed->root().items().size() != documents.size()) {
    for (KDLResult& r : out) r.error = all.error.empty() ? "parser output unreadable: " + all.json : all.error;
    return out;
  }
  for (size_t i = 0; i < documents.size(); ++i) {
    const json::Node* item = parsed->root().items()[i];
    const json::Node* ok = item->Find("ok");
    out[i].ok = ok != nullptr && ok->boolean;
    if (const json::Node* nodes = item->Find("nodes")) out[i].json = std::string(nodes->raw());
    if (const json::Node* error = item->Find("error")) out[i].error = std::string(error->str());
  }
  return out;
}

}  // namespace vorn::usage::testing
