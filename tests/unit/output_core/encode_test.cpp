// Encoders and number rules: one set of values through JSON, YAML and TOON; YAML reads back to the same JSON;
// the JSON colouriser.
#include "output/encode.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include "base/gofmt.h"
#include "base/streams.h"
#include "base/utf8.h"
#include "fixtures.h"
#include "output/color.h"
#include "output/toon.h"
#include "sdk/utils/value.h"

namespace vorn::output {
namespace {

namespace su = sdk::utils;

json::Document parse(std::string_view text) {
  auto doc = json::Document::Parse(text);
  EXPECT_TRUE(doc) << text;
  return std::move(*doc);
}

su::Value numbersValue() {
  testtypes::Register();
  su::Value v = su::Value::MakeRecord(testtypes::Numbers);
  v.field("Big") = su::Value::BigInt("123456789012345678901234567890");
  v.field("Raw") = su::Value::Text("1.0");
  v.field("Half") = su::Value::Double(2.5);
  v.field("Answer") = su::Value::Int(42);
  v.field("Text") = su::Value::Text("<b>");
  return v;
}

TEST(Encode, NumberRulesPerFormat) {
  const su::Value v = numbersValue();
  struct Case {
    const char* format;
    std::string want;
  };
  const Case kCases[] = {
      {"json", R"({"answer":42,"big":123456789012345678901234567890,"half":2.5,"raw":1.0,"text":"\u003cb\u003e"})"},
      {"yaml", "answer: 42\nbig: !!int 123456789012345678901234567890\nhalf: 2.5\nraw: 1.0\ntext: <b>\n"},
      {"toon", "answer: 42\nbig: \"123456789012345678901234567890\"\nhalf: 2.5\nraw: \"1.0\"\ntext: <b>"},
  };
  auto doc = normalizeForOutput(v, testtypes::Numbers);
  ASSERT_TRUE(doc);
  for (const Case& c : kCases) {
    Result<std::string> got;
    if (std::string_view(c.format) == "json") got = marshalJSON(v, testtypes::Numbers);
    if (std::string_view(c.format) == "yaml") got = marshalYAML(doc->root());
    if (std::string_view(c.format) == "toon") got = encodeTOON(doc->root());
    ASSERT_TRUE(got) << c.format << ": " << got.error().Text();
    EXPECT_EQ(*got, c.want) << c.format;
  }
}

TEST(Encode, MembersSortedInEveryForm) {
  auto doc = parse(R"({"zeta":1,"alpha":{"b":true,"a":null},"item10":"x","item9":"yy"})");
  EXPECT_EQ(*encodeTOON(doc.root()), "alpha:\n  a: null\n  b: true\nitem10: x\nitem9: yy\nzeta: 1");
  // The YAML writer orders digit runs by their value.
  EXPECT_EQ(*marshalYAML(doc.root()), "alpha:\n  a: null\n  b: true\nitem9: yy\nitem10: x\nzeta: 1\n");
  EXPECT_EQ(*IndentSorted(doc.root()),
            "{\n  \"alpha\": {\n    \"a\": null,\n    \"b\": true\n  },\n  \"item10\": \"x\",\n  \"item9\": \"yy\",\n"
            "  \"zeta\": 1\n}");
}

TEST(Encode, DoubleNumberForms) {
  auto doc = parse(R"({"one":1.0,"big":123456789012345678901234567890,"half":2.5})");
  EXPECT_EQ(*IndentSorted(doc.root(), true),
            "{\n  \"big\": 1.2345678901234568e+29,\n  \"half\": 2.5,\n  \"one\": 1\n}");
  EXPECT_EQ(*MarshalYAMLDoubles(doc.root()), "big: 1.2345678901234568e+29\nhalf: 2.5\none: 1\n");
}

// ---- YAML read-back ----------------------------------------------------------------------------------------

// The value a plain scalar reads as: YAML 1.1 and 1.2 spellings of null and booleans, numbers, else a string.
bool plainIsNull(const std::string& s) { return s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL"; }
bool plainIsBool(const std::string& s, bool* value) {
  static const std::regex t("y|Y|yes|Yes|YES|true|True|TRUE|on|On|ON");
  static const std::regex f("n|N|no|No|NO|false|False|FALSE|off|Off|OFF");
  if (std::regex_match(s, t)) return *value = true, true;
  if (std::regex_match(s, f)) return *value = false, true;
  return false;
}
bool plainIsNumber(const std::string& s) {
  static const std::regex num(
      R"([-+]?(\.[0-9]+|[0-9][0-9_]*(\.[0-9_]*)?)([eE][-+]?[0-9]+)?|0x[0-9a-fA-F_]+|0o?[0-7_]+|[-+]?\.(inf|Inf|INF)|\.(nan|NaN|NAN))");
  return std::regex_match(s, num);
}

// Compares what yaml-cpp read with the JSON it was written from.
::testing::AssertionResult sameValue(const YAML::Node& y, const json::Node& j, const std::string& path) {
  auto fail = [&](const std::string& why) { return ::testing::AssertionFailure() << path << ": " << why; };
  switch (j.type) {
    case json::Type::Object: {
      if (!y.IsMap()) return fail("not a map");
      if (y.size() != j.members().size()) return fail("member count");
      for (const json::Member& m : j.members()) {
        const YAML::Node child = y[std::string(m.key)];
        if (!child) return fail("missing key " + std::string(m.key));
        if (auto r = sameValue(child, *m.value, path + "." + std::string(m.key)); !r) return r;
      }
      return ::testing::AssertionSuccess();
    }
    case json::Type::Array: {
      if (!y.IsSequence() || y.size() != j.items().size()) return fail("not a sequence of the same length");
      for (size_t i = 0; i < j.items().size(); ++i) {
        if (auto r = sameValue(y[i], *j.items()[i], path + "[" + std::to_string(i) + "]"); !r) return r;
      }
      return ::testing::AssertionSuccess();
    }
    default:
      break;
  }
  if (j.type == json::Type::Null) {
    if (y.IsNull() || (y.IsScalar() && y.Tag() == "?" && plainIsNull(y.Scalar()))) return ::testing::AssertionSuccess();
    return fail("not null");
  }
  if (!y.IsScalar()) return fail("not a scalar");
  const std::string s = y.Scalar();
  const std::string tag = y.Tag();
  const bool plain = tag == "?";
  switch (j.type) {
    case json::Type::Bool: {
      bool b = false;
      if (plain && plainIsBool(s, &b) && b == j.boolean) return ::testing::AssertionSuccess();
      return fail("not the boolean " + std::string(j.boolean ? "true" : "false") + ": " + s);
    }
    case json::Type::Number: {
      const bool tagged = tag == "tag:yaml.org,2002:int" || tag == "tag:yaml.org,2002:float";
      if (!(tagged || (plain && plainIsNumber(s)))) return fail("not a number: " + s);
      if (s == j.raw()) return ::testing::AssertionSuccess();
      auto a = ParseFloat(s), b = ParseFloat(j.raw());
      if (a && b && *a == *b) return ::testing::AssertionSuccess();
      return fail("number " + s + " for " + std::string(j.raw()));
    }
    case json::Type::String: {
      bool b = false;
      if (plain && (plainIsNull(s) || plainIsBool(s, &b) || plainIsNumber(s))) return fail("reads as non-string: " + s);
      if (s != j.str()) return fail("string " + s);
      return ::testing::AssertionSuccess();
    }
    default:
      return fail("unexpected");
  }
}

std::filesystem::path fixtureDir() {
  return std::filesystem::path(VORN_TEST_DATA_DIR) / ".." / ".tools" / "node_modules" / "@toon-format" / "spec" /
         "tests" / "fixtures" / "encode";
}

TEST(Encode, YAMLOfFixturesReadsBack) {
  const auto dir = fixtureDir();
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "TOON fixtures not installed at " << dir;
  int cases = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path());
    std::stringstream ss;
    ss << in.rdbuf();
    json::Document doc = parse(ss.str());
    for (const json::Node* t : doc.root().Find("tests")->items()) {
      const json::Node& input = *t->Find("input");
      auto yaml = marshalYAML(input);
      ASSERT_TRUE(yaml) << yaml.error().Text();
      YAML::Node back = YAML::Load(*yaml);
      EXPECT_TRUE(sameValue(back, input, std::string(t->Find("name")->str()))) << *yaml;
      ++cases;
    }
  }
  EXPECT_GT(cases, 100);
}

TEST(Encode, YAMLQuotesStringsThatWouldChangeType) {
  auto doc = parse(R"({"a":"42","b":"true","c":"","d":"yes","e":"null","f":"1.0","g":"-1","h":"~","i":"off",)"
                   R"("j":".5","k":"0x1F","l":"plain text","m":"line1\nline2","n":" padded","o":"- item","p":"a: b"})");
  auto yaml = marshalYAML(doc.root());
  ASSERT_TRUE(yaml);
  EXPECT_TRUE(sameValue(YAML::Load(*yaml), doc.root(), "")) << *yaml;
  EXPECT_NE(yaml->find("l: plain text\n"), std::string::npos) << *yaml;
}

// ---- colour and printing -------------------------------------------------------------------------------------

TEST(Encode, ColorizeJSON) {
  struct Case {
    std::string in;
    std::string want;
  };
  const std::string K = "\x1b[1;34m", S = "\x1b[32m", N = "\x1b[33m", B = "\x1b[35m", Z = "\x1b[36m", R = "\x1b[0m";
  const Case kCases[] = {
      {R"({"name": "x"})", "{" + K + R"("name")" + R + ": " + S + R"("x")" + R + "}"},
      {"{\"k\" \n\t:1}", "{" + K + "\"k\"" + R + " \n\t:" + N + "1" + R + "}"},
      {"[true,false,null,-1.5e+3]",
       "[" + B + "true" + R + "," + B + "false" + R + "," + Z + "null" + R + "," + N + "-1.5e+3" + R + "]"},
      {R"("a\"b")", S + R"("a\"b")" + R},
      {"nope", "nope"},
      {R"("open)", S + R"("open)" + R},
  };
  for (const Case& c : kCases) EXPECT_EQ(ColorizeJSON(c.in), c.want) << c.in;
}

// A string's plain runs are passed many bytes at a time: an escaped quote or backslash never ends it, wherever it
// falls in a long string.
TEST(Encode, ColorizeJSONLongStrings) {
  const std::string S = "\x1b[32m", K = "\x1b[1;34m", R = "\x1b[0m";
  for (std::string_view escape : {"\\\"", "\\\\", "\\n"}) {
    for (size_t before = 0; before <= 40; ++before) {
      const std::string text =
          "\"" + std::string(before, 'x') + std::string(escape) + std::string(40 - before, 'y') + "\"";
      EXPECT_EQ(ColorizeJSON("[" + text + "]"), "[" + S + text + R + "]") << text;
      EXPECT_EQ(ColorizeJSON("{" + text + ":1}"), "{" + K + text + R + ":\x1b[33m1" + R + "}") << text;
    }
  }
}

TEST(Encode, PrintJSON) {
  struct Case {
    bool color;
    std::string want;
  };
  const Case kCases[] = {{false, "{\"a\":1}\n"}, {true, "{\x1b[1;34m\"a\"\x1b[0m:\x1b[33m1\x1b[0m}\n"}};
  for (const Case& c : kCases) {
    std::ostringstream out;
    EXPECT_FALSE(printJSON(out, R"({"a":1})", c.color));
    EXPECT_EQ(out.str(), c.want);
  }
}

// A long text written as a JSON string in pieces reads exactly as the text escaped whole, whatever lies on the
// cuts between pieces (every 64 KiB): a character split in two, a run of stray continuation bytes, a sequence
// cut short, an escaped character.
TEST(Encode, StringInPiecesMatchesTheWhole) {
  const std::string kOnCut[] = {"\xF0\x9F\x98\x80", std::string(9, '\x80'), "\xE2\x82", "<\xE2\x80\xA8\"", "\xC3"};
  constexpr size_t kPiece = 64 * 1024;
  for (const std::string& mark : kOnCut) {
    for (size_t shift = 0; shift < mark.size() + 2; ++shift) {
      std::string text(3 * kPiece, 'a');
      for (size_t cut = kPiece; cut < text.size(); cut += kPiece) text.replace(cut - shift, mark.size(), mark);
      std::ostringstream written;
      {
        OutputBuffer out(written);
        AppendStringInPieces(out, text);
      }
      // Escaped whole and read back, a byte that is not UTF-8 is U+FFFD, written as it is.
      const std::string readBack(json::Document::Parse(json::QuoteString(text))->root().str());
      EXPECT_EQ(written.str(), json::QuoteString(readBack)) << "mark of " << mark.size() << " bytes, shift " << shift;
    }
  }
}

// Where two long texts first differ, with a little of each from there, for a failure message that fits a screen.
std::string firstDifference(std::string_view got, std::string_view want) {
  const size_t at = static_cast<size_t>(
      std::mismatch(got.begin(), got.begin() + std::min(got.size(), want.size()), want.begin()).first - got.begin());
  if (at == got.size() && at == want.size()) return {};
  return "at byte " + std::to_string(at) + ": got \"" + utf8::EscapeControls(got.substr(at, 40)) + "\", want \"" +
         utf8::EscapeControls(want.substr(at, 40)) + "\"";
}

// What a raw pseudo-terminal's other side reads while fn writes to its terminal side, up to the text end.
std::string onTerminal(const std::function<void(std::ostream&)>& fn, std::string_view end) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  EXPECT_GE(master, 0);
  EXPECT_EQ(grantpt(master), 0);
  EXPECT_EQ(unlockpt(master), 0);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  EXPECT_GE(slave, 0);
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  std::string seen;
  std::thread reader([&] {
    char buf[4096];
    for (ssize_t n; !seen.ends_with(end) && (n = read(master, buf, sizeof buf)) > 0;) {
      seen.append(buf, static_cast<size_t>(n));
    }
  });
  {
    FdOStream term(slave);
    fn(term);
  }
  reader.join();
  close(slave);
  close(master);
  return seen;
}

// The form's own sequences reach a terminal as they are and the text between them escaped, wherever the buffer's
// capacity falls (inside the text, on a sequence, between the two bytes of a C1 control); a pipe gets every byte
// as given.
TEST(OutputBuffer, OwnSequencesPassWhileTheTextIsEscaped) {
  constexpr size_t kCapacity = 64 * 1024;
  const std::string piece = "k\x1b]0;t\x07\xC2\x9B\x7f\u00e9";
  const std::string colour = "\x1b[1;34m";
  const std::string reset(kColorReset);
  std::string wantShown;
  std::string wantRaw;
  // The filler puts the capacity at each byte of a coloured piece in turn.
  const size_t item = colour.size() + piece.size() + reset.size();
  for (size_t cut = 0; cut <= item; ++cut) {
    const std::string filler(kCapacity - cut, 'a');
    wantShown += filler + colour + utf8::EscapeControls(piece) + reset + "\n";
    wantRaw += filler + colour + piece + reset + "\n";
  }
  wantShown += "end";
  wantRaw += "end";
  auto write = [&](std::ostream& w) {
    for (size_t cut = 0; cut <= item; ++cut) {
      OutputBuffer out(w);
      out.text().assign(kCapacity - cut, 'a');
      // Every byte goes in on its own, each followed by a look at the capacity.
      for (char c : colour) {
        out.own(std::string_view(&c, 1));
        out.flushIfFull();
      }
      for (char c : piece) {
        out.text() += c;
        out.flushIfFull();
      }
      for (char c : reset) {
        out.own(std::string_view(&c, 1));
        out.flushIfFull();
      }
      out.text() += '\n';
      EXPECT_FALSE(out.flush());
    }
    w << "end" << std::flush;
  };
  EXPECT_EQ(firstDifference(onTerminal(write, "end"), wantShown), "");
  std::ostringstream pipe;
  write(pipe);
  EXPECT_EQ(firstDifference(pipe.str(), wantRaw), "");
}

// JSON text on a terminal shows its controls as JSON escapes, DEL and raw control bytes included, so the screen
// still shows JSON; a pipe gets the bytes.
TEST(OutputBuffer, JSONTextOnATerminalKeepsJSONEscapes) {
  const std::string text = "{\"a\":\"x\x7f\x1b[2J\xC2\x9B\"}";
  const std::string shown = "{\"a\":\"x\\u007f\\u001b[2J\\u009b\"}";
  auto write = [&](std::ostream& w) {
    EXPECT_FALSE(printJSON(w, text, false));
    EXPECT_FALSE(printJSON(w, text, true));
    {
      OutputBuffer out(w, ShownText::kJSON);
      out.text() += text + "\n";
      EXPECT_EQ(out.shownSize(text), IsInteractiveTTY(w) ? shown.size() : text.size());
    }
    EXPECT_FALSE(WriteShown(w, text + "\n", ShownText::kJSON));
    EXPECT_FALSE(WriteShown(w, text + "\n"));
    w << "end" << std::flush;
  };
  const std::string colored = ColorizeJSON(shown);
  EXPECT_EQ(firstDifference(onTerminal(write, "end"), shown + "\n" + colored + "\n" + shown + "\n" + shown + "\n" +
                                                          utf8::EscapeControls(text) + "\nend"),
            "");
  std::ostringstream pipe;
  write(pipe);
  EXPECT_EQ(pipe.str(), text + "\n" + ColorizeJSON(text) + "\n" + text + "\n" + text + "\n" + text + "\nend");
}

// Alignment counts what a terminal is shown; elsewhere the bytes.
TEST(OutputBuffer, ShownSizeCountsTheEscapes) {
  std::ostringstream pipe;
  OutputBuffer piped(pipe);
  EXPECT_EQ(piped.shownSize("a\x1b\x07"), 3U);
  std::string seen = onTerminal(
      [](std::ostream& w) {
        OutputBuffer out(w);
        EXPECT_EQ(out.shownSize("a\x1b\x07"), 7U);
        EXPECT_EQ(out.shownSize("plain \u00e9"), 8U);
        out.text() += "end";
      },
      "end");
  EXPECT_EQ(seen, "end");
}

}  // namespace
}  // namespace vorn::output
