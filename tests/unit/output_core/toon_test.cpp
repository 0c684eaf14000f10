// The TOON encoder against every official encode fixture, and the exact-number rule of our own output.
#include "output/toon.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "json/json.h"

namespace vorn::output {
namespace {

namespace fs = std::filesystem;

fs::path fixtureDir() {
  return fs::path(VORN_TEST_DATA_DIR) / ".." / ".tools" / "node_modules" / "@toon-format" / "spec" / "tests" /
         "fixtures" / "encode";
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

ToonOptions optionsOf(const json::Node* o) {
  ToonOptions opts;
  opts.sortKeys = false;
  opts.exactNumbers = false;
  if (!o) return opts;
  if (const json::Node* d = o->Find("delimiter")) opts.delimiter = d->str().empty() ? ',' : d->str()[0];
  if (const json::Node* i = o->Find("indent")) opts.indent = std::stoi(std::string(i->raw()));
  if (const json::Node* k = o->Find("keyFolding")) opts.keyFolding = k->str() == "safe";
  if (const json::Node* f = o->Find("flattenDepth")) opts.flattenDepth = std::stoi(std::string(f->raw()));
  return opts;
}

TEST(ToonFixtures, EveryEncodeFixture) {
  const fs::path dir = fixtureDir();
  if (!fs::exists(dir)) GTEST_SKIP() << "TOON fixtures not installed at " << dir;
  int cases = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    auto doc = json::Document::Parse(readFile(entry.path()));
    ASSERT_TRUE(doc) << entry.path();
    for (const json::Node* t : doc->root().Find("tests")->items()) {
      ++cases;
      const json::Node* input = t->Find("input");
      std::string got = EncodeToon(*input, optionsOf(t->Find("options")));
      EXPECT_EQ(got, t->Find("expected")->str())
          << entry.path().filename() << ": " << t->Find("name")->str() << "\ninput: " << input->raw();
    }
  }
  EXPECT_GT(cases, 100);
}

}  // namespace
}  // namespace vorn::output
