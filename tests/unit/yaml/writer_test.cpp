// The YAML writer's exact text: layouts and scalars whose form is easy to get subtly wrong, the number rule, the
// key order, the calls after each scalar, and the texts the two quoting rules write differently.
#include "yaml/writer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace vorn::yaml {
namespace {

// The -o yaml form of a JSON text.
std::string yamlOf(std::string_view json, bool exact = true) {
  auto doc = json::Document::Parse(json);
  EXPECT_TRUE(doc) << json;
  std::string out;
  if (doc) Write(out, doc->root(), {.quoting = Quoting::kOutput, .exactNumbers = exact});
  return out;
}

TEST(YamlWriter, Layout) {
  const std::string longKey(1025, 'k');
  struct Case {
    std::string json, want;
  } cases[] = {
      {R"({"a":{"b":{"c":1}},"d":[1,[2,3],[],{}]})",
       "a:\n  b:\n    c: 1\nd:\n  - 1\n  -\n    - 2\n    - 3\n  - []\n  - {}\n"},
      {R"([{"x":1,"w":{"z":null}},[[true]],"s"])", "- w:\n    z: null\n  x: 1\n-\n  -\n    - true\n- s\n"},
      {R"([{"x":1,"y":{"z":null}},[[true]],"s"])", "- x: 1\n  \"y\":\n    z: null\n-\n  -\n    - true\n- s\n"},
      {R"({"m":[{"a":[{"b":1}]}]})", "m:\n  - a:\n      - b: 1\n"},
      {"{}", "{}\n"},
      {"[]", "[]\n"},
      {R"("top")", "top\n"},
      {"null", "null\n"},
      {"{\"" + longKey + R"(":1,"b":2})", "b: 2\n? " + longKey + "\n: 1\n"},
      {"{\"" + longKey + R"(":{"x":1,"w":2}})", "? " + longKey + "\n: w: 2\n  x: 1\n"},
      {"{\"" + longKey + R"(":[1,2]})", "? " + longKey + "\n: - 1\n  - 2\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(yamlOf(c.json), c.want) << c.json;
}

TEST(YamlWriter, Scalars) {
  struct Case {
    std::string_view json, want;
  } cases[] = {
      // Would read back as another type, or start with an indicator: double-quoted.
      {R"(["", "~", "yes", "Off", "12", "-1", ".5", "<<", "null"])",
       "- \"\"\n- \"~\"\n- \"yes\"\n- \"Off\"\n- \"12\"\n- \"-1\"\n- \".5\"\n- \"<<\"\n- \"null\"\n"},
      {R"(["-", "- x", "-x", "? x", ":x", "#c", "&a", "*a", "!t", "|", ">", "'", "%", "@", "`", "[", "{", ","])",
       "- \"-\"\n- \"- x\"\n- -x\n- \"? x\"\n- :x\n- \"#c\"\n- \"&a\"\n- \"*a\"\n- \"!t\"\n- \"|\"\n- \">\"\n- \"'\"\n"
       "- \"%\"\n- \"@\"\n- \"`\"\n- \"[\"\n- \"{\"\n- \",\"\n"},
      // Inside the text: ": " and " #" end a plain scalar, a trailing space would be lost.
      {R"(["a: b", "a:b", "a:", "a #b", "a#b", "a ", " a", "a&b", "x]y"])",
       "- \"a: b\"\n- a:b\n- \"a:\"\n- \"a #b\"\n- a#b\n- \"a \"\n- \" a\"\n- a&b\n- x]y\n"},
      // Escapes, as the double-quoted style spells them.
      {R"(["l1\nl2", "t\tb", "q\"b\\s", "\b\f\u0001\u001f\u007f", "\u0085\u00a0\ufeffx"])",
       "- \"l1\\nl2\"\n- \"t\\tb\"\n- q\"b\\s\n- \"\\b\\f\\x01\\x1f\\x7f\"\n- \"\\x85\\xa0\\ufeffx\"\n"},
      // Characters a YAML 1.1 reader refuses, or reads as line breaks, never appear raw: DEL, C1 controls, the
      // three Unicode line breaks, U+FFFE/U+FFFF and the other noncharacters are quoted and escaped.
      {R"(["a\u007fb", "a\u0085b", "a\u2028b", "a\u2029b", "a\u0080b\u009f"])",
       "- \"a\\x7fb\"\n- \"a\\x85b\"\n- \"a\\u2028b\"\n- \"a\\u2029b\"\n- \"a\\x80b\\x9f\"\n"},
      {R"(["\ufffe\u0001", "\uffff", "x\ufdd0", "\ud83f\udffe", "\u0085"])",
       "- \"\\ufffe\\x01\"\n- \"\\uffff\"\n- \"x\\ufdd0\"\n- \"\\U0001fffe\"\n- \"\\x85\"\n"},
      {R"({"k\u2028ey": "v\u007f"})", "\"k\\u2028ey\": \"v\\x7f\"\n"},
      // Other text stays as it is, plain where it can.
      {R"(["é日😀", "no\u00a0break", "\ufffd"])", "- é日😀\n- no\u00A0break\n- \uFFFD\n"},
      // A carriage return or DEL is quoted, so the value reads back unchanged.
      {R"(["a\rb"])", "- \"a\\rb\"\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(yamlOf(c.json), c.want) << c.json;
}

TEST(YamlWriter, Numbers) {
  EXPECT_EQ(yamlOf(R"([1, -0, 1.5, 1e10, 12345678901234567890, 1.0, 1e400, 0.1, 1.23456789012345678901])"),
            "- 1\n- 0\n- 1.5\n- 1e10\n- !!int 12345678901234567890\n- 1.0\n- !!float 1e400\n- 0.1\n"
            "- 1.23456789012345678901\n");
  EXPECT_EQ(yamlOf(R"([1, -0, 1e10, 12345678901234567890, 1e400])", false),
            "- 1\n- -0\n- 1e+10\n- 1.2345678901234567e+19\n- 0\n");
}

// The sorted key order compares runs of digits by their value in 64-bit two's complement: a run of 20 digits or more
// wraps (12345678901234567890 counts as -6101065172474983726, 18446744073709551621 as 5), in ASCII keys and in keys
// that must be decoded alike, and no sum overflows on the way.
TEST(YamlWriter, KeyOrder) {
  struct Case {
    std::string_view json, want;
  } cases[] = {
      {R"({"item10":1,"item9":2,"b":3,"a_":4,"aa":5})", "a_: 4\naa: 5\nb: 3\nitem9: 2\nitem10: 1\n"},
      {R"({"2":"a","12345678901234567890":"b"})", "\"12345678901234567890\": b\n\"2\": a\n"},
      {R"({"7":"a","18446744073709551621":"b","3":"c"})", "\"3\": c\n\"18446744073709551621\": b\n\"7\": a\n"},
      {R"({"x2":1,"x99999999999999999999999999999999999999":2})",
       "x2: 1\nx99999999999999999999999999999999999999: 2\n"},
      {R"({"é2":1,"é12345678901234567890":2,"é18446744073709551621":3})",
       "é12345678901234567890: 2\né2: 1\né18446744073709551621: 3\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(yamlOf(c.json), c.want) << c.json;
}

// The configuration file keeps its keys in the order it gives them; numbers and texts follow its own rule.
TEST(YamlWriter, KeysInTheObjectsOrder) {
  auto doc = json::Document::Parse(R"({"version":1,"security":{"bearer_auth":"30s"},"output_format":"tRue"})");
  ASSERT_TRUE(doc);
  std::string out;
  Write(out, doc->root(), {.quoting = Quoting::kConfig, .sortKeys = false});
  EXPECT_EQ(out, "version: 1\nsecurity:\n  bearer_auth: 30s\noutput_format: \"tRue\"\n");
}

// A caller that passes the text on in pieces is called once per scalar, never inside one.
TEST(YamlWriter, CalledAfterEachScalar) {
  auto doc = json::Document::Parse(R"({"a":[1,"two",{},[]],"b":{"c":null},"d":"e f"})");
  ASSERT_TRUE(doc);
  std::string out;
  std::vector<std::string> seen;
  Write(out, doc->root(), {}, [&] { seen.push_back(out); });
  EXPECT_EQ(out, "a:\n  - 1\n  - two\n  - {}\n  - []\nb:\n  c: null\nd: e f\n");
  const std::vector<std::string> want = {"a:\n  - 1",
                                         "a:\n  - 1\n  - two",
                                         "a:\n  - 1\n  - two\n  - {}",
                                         "a:\n  - 1\n  - two\n  - {}\n  - []",
                                         "a:\n  - 1\n  - two\n  - {}\n  - []\nb:\n  c: null",
                                         "a:\n  - 1\n  - two\n  - {}\n  - []\nb:\n  c: null\nd: e f"};
  EXPECT_EQ(seen, want);
}

// The plain runs of a long text are passed many bytes at a time: a character that quotes or escapes the text is
// found wherever it falls, at every offset on either side of a run's sixteen-byte steps.
TEST(YamlWriter, CharactersFoundAtEveryOffsetOfALongText) {
  struct Case {
    std::string_view at, quoted;  // the character; its form inside double quotes ("" when the text stays plain)
  } cases[] = {
      {"\"", ""},          {"\\", ""},
      {":", ""},           {" ", ""},
      {"#", ""},           {"\u00e9", ""},
      {"\n", "\\n"},       {"\t", "\\t"},
      {"\x01", "\\x01"},   {"\x7f", "\\x7f"},
      {"\xff", "\uFFFD"},  {": ", ": "},
      {" #", " #"},        {"\u2028", "\\u2028"},
      {"\u0085", "\\x85"},
  };
  for (const Case& c : cases) {
    for (size_t before = 1; before < 40; ++before) {  // neither at the start nor at the end
      const std::string head(before, 'x'), tail(40 - before, 'y');
      const std::string text = head + std::string(c.at) + tail;
      std::string got;
      AppendText(got, text, Quoting::kOutput);
      const std::string want = c.quoted.empty() ? text : "\"" + head + std::string(c.quoted) + tail + "\"";
      EXPECT_EQ(got, want) << before << " " << c.at;
      // Once the text is quoted, the quote and the backslash are escaped wherever they fall.
      std::string quoted;
      AppendText(quoted, "\n" + head + std::string(c.at == "\"" || c.at == "\\" ? c.at : "") + tail, Quoting::kOutput);
      const std::string escaped = c.at == "\"" ? "\\\"" : c.at == "\\" ? "\\\\" : "";
      EXPECT_EQ(quoted, "\"\\n" + head + escaped + tail + "\"") << before << " " << c.at;
    }
  }
}

// Where the two rules part, each file keeps its own: the output form quotes whatever any reader could take for
// another type and every character a reader could fold or refuse; the configuration file quotes typed words in
// any letter case and leaves to its reader what that reader takes back as it is.
TEST(YamlQuoting, EachFileKeepsItsRule) {
  struct Case {
    std::string_view text, output, config;
  } cases[] = {
      // Typed-looking to one rule only.
      {"30s", "\"30s\"", "30s"},
      {"1.2.3", "\"1.2.3\"", "1.2.3"},
      {"2024-01-02", "\"2024-01-02\"", "2024-01-02"},
      {"0x", "\"0x\"", "0x"},
      {"-.5x", "\"-.5x\"", "-.5x"},
      {"<<", "\"<<\"", "<<"},
      {"=", "\"=\"", "="},
      {"tRUE", "tRUE", "\"tRUE\""},
      {"yEs", "yEs", "\"yEs\""},
      {"oN", "oN", "\"oN\""},
      {".nAn", ".nAn", "\".nAn\""},
      {"-.iNf", "-.iNf", "\"-.iNf\""},
      // Characters the output form keeps out of plain scalars and the configuration file's reader takes as they are.
      {"a\rb", "\"a\\rb\"", "a\rb"},
      {"\ra", "\"\\ra\"", "\ra"},
      {"a\u0085b", "\"a\\x85b\"", "a\u0085b"},
      {"a\u2028b", "\"a\\u2028b\"", "a\u2028b"},
      {"a\u2029", "\"a\\u2029\"", "a\u2029"},
      {"x\uFFFE", "\"x\\ufffe\"", "x\uFFFE"},
      {"x\uFDD0", "\"x\\ufdd0\"", "x\uFDD0"},
      {"x\xff\xc3", "\"x\uFFFD\uFFFD\"", "x\xff\xc3"},
      // Quoted by both, escaped by one: DEL, the separators, bytes that are not UTF-8.
      {"a\x7f", "\"a\\x7f\"", "\"a\x7f\""},
      {"#\u2028", "\"#\\u2028\"", "\"#\u2028\""},
      {"#\xff", "\"#\uFFFD\"", "\"#\xff\""},
      // The same in both.
      {"a\r", "\"a\\r\"", "\"a\\r\""},
      {"#\uFFFE\U0001FFFF", "\"#\\ufffe\\U0001ffff\"", "\"#\\ufffe\\U0001ffff\""},
      {"- x\u00a0\uFEFF", "\"- x\\xa0\\ufeff\"", "\"- x\\xa0\\ufeff\""},
      {"no\u00a0break", "no\u00a0break", "no\u00a0break"},
      {"null", "\"null\"", "\"null\""},
      {"", "\"\"", "\"\""},
  };
  for (const Case& c : cases) {
    std::string output, config;
    AppendText(output, c.text, Quoting::kOutput);
    AppendText(config, c.text, Quoting::kConfig);
    EXPECT_EQ(output, c.output) << c.text;
    EXPECT_EQ(config, c.config) << c.text;
  }
}

}  // namespace
}  // namespace vorn::yaml
