// The KDL string writers: escapes, multi-line strings and their fallbacks, checked against a KDL 2 parser.
#include <gtest/gtest.h>

#include <string>

#include "json/json.h"
#include "unit/usage/kdl_parser.h"
#include "usage/usage.h"

namespace vorn::usage {
namespace {

using namespace std::string_literals;

// Pins the exact text of the KDL string writers and then proves it by reading it back. Three
// tables cover the one-line form, the escaping of a single line inside a multi-line string, and
// the choice between the two forms. The round trip writes each text both ways and hands all
// documents to an outside parser in one run, so results are matched to texts by index. Tests that
// need the parser are skipped when it is not installed.
TEST(KdlQuote, Escapes) {
  struct Case {
    std::string in, want;
  };
  const Case kCases[] = {
      {"plain", R"("plain")"},
      {"tab\there\xE2\x80\x8F", R"("tab\there\u{200f}")"},
      {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
      {"say \"hi\" \\ back", R"("say \"hi\" \\ back")"},
      {"a\nb\rc", R"("a\nb\rc")"},
      {std::string("nul\0x", 5), R"("nul\u{0}x")"},
      {"\x7F\xC2\x85\xE2\x80\xA8\xE2\x80\xAE\xE2\x81\xA6\xEF\xBB\xBF",
       R"("\u{7f}\u{85}\u{2028}\u{202e}\u{2066}\u{feff}")"},
      {"\x1B[0m", R"("\u{1b}[0m")"},
      {"bad\xFFz", "\"bad\xEF\xBF\xBDz\""},
      {"", R"("")"},
  };
  for (const auto& c : kCases) EXPECT_EQ(kdlQuote(c.in), c.want) << c.in;
}

// The count starts again after an escaped quote, so in six quotes the third and the sixth are
// escaped. Any other character breaks the row: in the fourth case the quote before "a" does not
// count towards the three after it.
TEST(KDLEscapeMultilineLine, OnlyTheThirdQuoteInARowIsEscaped) {
  struct Case {
    std::string in, want;
  };
  const Case kCases[] = {
      {R"(a "b" c)", R"(a "b" c)"}, {R"(x """ y)", R"(x ""\" y)"},     {R"("""""")", R"(""\"""\")"},
      {R"("a""")", R"("a""\")"},    {"tab\tand \\", R"(tab\tand \\)"},
  };
  for (const auto& c : kCases) EXPECT_EQ(KDLEscapeMultilineLine(c.in), c.want) << c.in;
}

TEST(KdlQuoteAt, MultiLineStringsAndFallbacks) {
  struct Case {
    std::string text, indent, want;
  };
  // The indent goes before each line that has text and before the closing quotes; an empty line
  // gets none. A final line break shows as an empty line above the closing quotes, since the break
  // just before them is not part of the value. A KDL reader takes a line of white space alone as
  // empty, so "a\n   \nb" would lose its three spaces and is written on one line. A space or tab
  // at the end of a line also selects the one-line form.
  const Case kCases[] = {
      {"one line", "    ", R"("one line")"},
      {"first\nsecond", "    ", "\"\"\"\n    first\n    second\n    \"\"\""},
      {"first\nsecond\n", "    ", "\"\"\"\n    first\n    second\n\n    \"\"\""},
      {"first\n\nthird", "  ", "\"\"\"\n  first\n\n  third\n  \"\"\""},
      {"ends with space \nnext", "    ", R"("ends with space \nnext")"},
      {"ends with tab\t\nnext", "    ", R"("ends with tab\t\nnext")"},
      {"a\n   \nb", "    ", R"("a\n   \nb")"},
      // Lines of white space alone other than spaces and tabs: no-break space, ideographic space, a mix.
      {"a\n\xC2\xA0\nb", "    ", "\"a\\n\xC2\xA0\\nb\""},
      {"a\n\xE3\x80\x80\xE3\x80\x80", "    ", "\"a\\n\xE3\x80\x80\xE3\x80\x80\""},
      {"a\n\xE2\x80\x83 \xE2\x80\xAF\nb", "  ", "\"a\\n\xE2\x80\x83 \xE2\x80\xAF\\nb\""},
      // White space that only starts a line keeps the multi-line form.
      {"a\n\u00A0b", "  ", "\"\"\"\n  a\n  \u00A0b\n  \"\"\""},
      {"say \"\"\"\nok", "  ", "\"\"\"\n  say \"\"\\\"\n  ok\n  \"\"\""},
  };
  for (const auto& c : kCases) EXPECT_EQ(kdlQuoteAt(c.text, c.indent), c.want) << c.text;
}

// Every form the writers produce reads back, through a KDL 2 parser, as the text it was made from.
TEST(KdlQuote, ReadsBackThroughAKdlParser) {
  auto parser = testing::FindKDLParser();
  if (!parser) GTEST_SKIP() << "node or @bgotink/kdl is not installed (scripts/test-tools)";
  // The s suffix on the second text keeps what follows the NUL; as a plain literal it would end at
  // "nul".
  const std::string kTexts[] = {
      "tab\there\xE2\x80\x8F caf\xC3\xA9",
      "nul\0 \x7F \xEF\xBB\xBF \xE2\x80\xA8 \xC2\x85 \x0B\x0C"s,
      "first\nsecond",
      "first\nsecond\n",
      "say \"\"\"\"\" twice \"\"\"\n\"quoted\" \\ back\\slash",
      "ends with space \nnext",
      "\n\nleading breaks",
      "    indented\n  less",
      "a\n\xC2\xA0\nb",
      "a\n\xE3\x80\x80\xE3\x80\x80\nb",
      "a\n\xE2\x80\x83\xE2\x80\xAF\xE2\x81\x9F\xE1\x9A\x80\nb",
      "a\n\u00A0b",
  };
  std::vector<std::string> docs;
  for (const std::string& text : kTexts) {
    docs.push_back("node help=" + kdlQuoteAt(text, "  ") + " one=" + kdlQuote(text) + "\n");
  }
  const std::vector<testing::KDLResult> results = testing::ParseKDLAll(*parser, docs);
  for (size_t i = 0; i < docs.size(); ++i) {
    const std::string& text = kTexts[i];
    const std::string& doc = docs[i];
    const testing::KDLResult& r = results[i];
    ASSERT_TRUE(r.ok) << doc << "\n" << r.error;
    auto parsed = json::Document::Parse(r.json);
    ASSERT_TRUE(parsed) << r.json;
    const json::Node* props = parsed->root().items()[0]->Find("props");
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(props->Find("help")->str(), text) << doc;
    EXPECT_EQ(props->Find("one")->str(), text) << doc;
  }
}

// The harness itself tells a broken document from a good one.
TEST(KdlParser, ReportsEachDocument) {
  auto parser = testing::FindKDLParser();
  if (!parser) GTEST_SKIP() << "node or @bgotink/kdl is not installed (scripts/test-tools)";
  // The broken document stands between two good ones, to show that its unclosed string neither
  // spoils its neighbours nor shifts their results.
  const std::vector<testing::KDLResult> r = testing::ParseKDLAll(*parser, {"a \"ok\"\n", "a \"broken\n", "b #true\n"});
  ASSERT_EQ(r.size(), 3u);
  EXPECT_TRUE(r[0].ok);
  EXPECT_FALSE(r[1].ok);
  EXPECT_FALSE(r[1].error.empty());
  EXPECT_TRUE(r[2].ok);
  // The single form takes another path: ok comes from the exit status of the parser, not from a
  // field in its output.
  EXPECT_FALSE(testing::ParseKDL(*parser, "a \"broken\n").ok);
}

}  // namespace
}  // namespace vorn::usage
