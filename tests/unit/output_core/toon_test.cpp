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

fs::path toonFixtureDir() {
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
  const fs::path dir = toonFixtureDir();
  if (!fs::exists(dir)) GTEST_SKIP() << "TOON fixtures not installed at " << dir;
  int cases = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    auto doc = json::Document::Parse(readFile(entry.path()));
    ASSERT_TRUE(doc) << entry.path();
    for (const json::Node* t : doc->root().Find("tests")->items()) {
      ++cases;
      const json::Node* input = t->Find("input");
      std::string got = EncodeToonDocument(*input, optionsOf(t->Find("options")));
      EXPECT_EQ(got, t->Find("expected")->str())
          << entry.path().filename() << ": " << t->Find("name")->str() << "\ninput: " << input->raw();
    }
  }
  EXPECT_GT(cases, 100);
}

// Doubles are written in plain decimal notation at every magnitude, in both number modes; literals that no
// int64 or double reproduces stay strings in the exact mode.
TEST(ToonNumbers, DoublesInDecimalForm) {
  struct Case {
    std::string json, exact, canonical;
  } cases[] = {
      {"[1e+21]", "[1]: 1000000000000000000000", "[1]: 1000000000000000000000"},
      {"[1.5e-7]", "[1]: 0.00000015", "[1]: 0.00000015"},
      {"[-1.2345e+25]", "[1]: -12345000000000000000000000", "[1]: -12345000000000000000000000"},
      {"[5e-324]", "[1]: 0." + std::string(323, '0') + "5", "[1]: 0." + std::string(323, '0') + "5"},
      {"[1.7976931348623157e+308]", "[1]: 17976931348623157" + std::string(292, '0'),
       "[1]: 17976931348623157" + std::string(292, '0')},
      {"[100000000000000000000, 0.000001, 2.5, -0]", "[4]: 100000000000000000000,0.000001,2.5,0",
       "[4]: 100000000000000000000,0.000001,2.5,0"},
      {"[1e20, 1e-6, 1.0]", R"([3]: "1e20","1e-6","1.0")", "[3]: 100000000000000000000,0.000001,1"},
  };
  for (const Case& c : cases) {
    auto doc = json::Document::Parse(c.json);
    ASSERT_TRUE(doc) << c.json;
    EXPECT_EQ(EncodeToonDocument(doc->root()), c.exact) << c.json;
    ToonOptions canonical;
    canonical.exactNumbers = false;
    EXPECT_EQ(EncodeToonDocument(doc->root(), canonical), c.canonical) << c.json;
  }
}

// A quoted text's plain runs go out many bytes at a time: each escape is found wherever it falls in a long text.
TEST(ToonStrings, EscapesFoundAtEveryOffsetOfALongText) {
  struct Case {
    std::string_view json, shown;  // the character as a JSON escape, and as a quoted TOON text holds it
  } cases[] = {{"\\\"", "\\\""}, {"\\\\", "\\\\"},       {"\\n", "\\n"},        {"\\t", "\\t"},
               {"\\r", "\\r"},   {"\\u0001", "\\u0001"}, {"\\u001f", "\\u001f"}};
  for (const Case& c : cases) {
    for (size_t before = 0; before <= 40; ++before) {
      // The lead quote makes every text quoted; the é and DEL in the runs go out as they are.
      const std::string head = "\\\"" + std::string(before, 'x') + "\u00e9\x7f", tail(40 - before, 'y');
      auto doc = json::Document::Parse("[\"" + head + std::string(c.json) + tail + "\"]");
      ASSERT_TRUE(doc) << c.json;
      EXPECT_EQ(EncodeToonDocument(doc->root()), "[1]: \"" + head + std::string(c.shown) + tail + "\"")
          << before << " " << c.json;
    }
  }
}

// Whether a text is quoted is decided by every byte of it: a character that calls for quotes is found wherever it
// falls in a long text, and a text with none of them (é and DEL included) stays bare.
TEST(ToonStrings, QuotesCalledForAtEveryOffsetOfALongText) {
  const std::string_view kSpecials[] = {":", "\\\"", "\\\\", "[", "]", "{", "}", ",", "\\u0001", "\\n"};
  for (std::string_view special : kSpecials) {
    for (size_t before = 1; before <= 40; ++before) {
      const std::string text = std::string(before, 'x') + std::string(special) + std::string(40 - before, 'y');
      auto doc = json::Document::Parse("{\"k\":\"" + text + "\"}");
      ASSERT_TRUE(doc) << text;
      const std::string toon = EncodeToonDocument(doc->root());
      EXPECT_TRUE(toon.starts_with("k: \"")) << before << " " << special << ": " << toon;
    }
  }
  for (size_t length = 1; length <= 40; ++length) {
    const std::string text = std::string(length, 'x') + "\u00e9\x7f z";
    auto doc = json::Document::Parse("{\"k\":\"" + text + "\"}");
    ASSERT_TRUE(doc);
    EXPECT_EQ(EncodeToonDocument(doc->root()), "k: " + std::string(length, 'x') + "\u00e9\x7f z") << length;
  }
}

}  // namespace
}  // namespace vorn::output
