// The YAML writer's exact text for layouts and scalars whose form is easy to get subtly wrong, and the streaming
// forms of YAML and TOON against their string forms.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "output/encode.h"
#include "output/toon.h"

namespace vorn::output {
namespace {

std::string yamlOf(std::string_view json, bool exact = true) {
  auto doc = json::Document::Parse(json);
  EXPECT_TRUE(doc) << json;
  auto out = exact ? marshalYAML(doc->root()) : marshalYAMLDoubles(doc->root());
  EXPECT_TRUE(out) << json;
  return out ? *out : std::string();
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

// A stream that accepts nothing.
class failingBuf : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(YamlWriter, StreamingMatchesText) {
  std::string json = R"({"data":[)";
  for (int i = 0; i < 5000; ++i) {
    if (i) json += ',';
    json +=
        R"({"id":"agt_)" + std::to_string(i) + R"(","n":)" + std::to_string(i) + R"(,"tags":["a","b"],"m":{"k":"v"}})";
  }
  json += "]}";
  auto doc = json::Document::Parse(json);
  ASSERT_TRUE(doc);
  std::ostringstream yaml, toon;
  EXPECT_FALSE(writeYAML(yaml, doc->root()));
  EXPECT_FALSE(writeTOON(toon, doc->root()));
  EXPECT_EQ(yaml.str(), *marshalYAML(doc->root()));
  EXPECT_EQ(toon.str(), *encodeTOON(doc->root()));

  failingBuf bad;
  std::ostream broken(&bad);
  vorn::Error err = writeYAML(broken, doc->root());
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Text(), "write error: output stream failed");
  std::ostream broken2(&bad);
  EXPECT_TRUE(writeTOON(broken2, doc->root()));
}

}  // namespace
}  // namespace vorn::output
