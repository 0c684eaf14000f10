// The configuration file's text against yaml-cpp: a corpus of awkward texts is written as yaml-cpp's emitter writes
// it wherever the emitter's text read back, every text reads back unchanged through the configuration reader, and
// yaml-cpp itself reads each written scalar back as the text it holds.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/gofmt.h"
#include "base/utf8.h"
#include "config/config.h"

namespace vorn::config {
namespace {

// ---- what yaml-cpp reads ----

// What yaml-cpp resolves a scalar node to. A quoted scalar is a text whatever its characters; a plain one is null,
// a boolean or a number wherever one of yaml-cpp's own conversions takes it.
enum class Resolved { kText, kNull, kBool, kInt, kFloat };

// What a scalar's text resolves to when it is plain, by yaml-cpp's conversions.
Resolved PlainDecodes(const YAML::Node& scalar) {
  bool b = false;
  long long i = 0;
  unsigned long long u = 0;
  long double d = 0;
  if (YAML::convert<bool>::decode(scalar, b)) return Resolved::kBool;
  if (YAML::convert<long long>::decode(scalar, i) || YAML::convert<unsigned long long>::decode(scalar, u)) {
    return Resolved::kInt;
  }
  if (YAML::convert<long double>::decode(scalar, d)) return Resolved::kFloat;
  return Resolved::kText;
}

// A loaded node: quoted, a text; plain, what its text resolves to.
Resolved ResolvedOf(const YAML::Node& node) {
  if (node.IsNull()) return Resolved::kNull;
  if (node.Tag() != "?") return Resolved::kText;
  return PlainDecodes(node);
}

// What the text would resolve to if it were written plain.
Resolved PlainResolvesTo(const std::string& text) {
  if (YAML::IsNullString(text)) return Resolved::kNull;
  return PlainDecodes(YAML::Node(text));
}

// Every text member of the written file, loaded by yaml-cpp: each must hold the text written, and whether it
// resolves to a text is the answer (the same for every member).
bool WrittenResolvesToText(const std::string& written, const std::string& t) {
  YAML::Node doc;
  try {
    doc = YAML::Load(written);
  } catch (const YAML::Exception& e) {
    ADD_FAILURE() << Quote(t) << " written as " << Quote(written) << " does not load: " << e.what();
    return false;
  }
  bool text = true;
  for (const YAML::Node& node : {doc["security"]["bearer_auth"], doc["output_format"], doc["timeout"]}) {
    EXPECT_TRUE(node.IsScalar()) << Quote(t) << " written as " << Quote(written);
    if (!node.IsScalar()) return false;
    EXPECT_EQ(node.Scalar(), t) << Quote(t) << " written as " << Quote(written);
    text = text && ResolvedOf(node) == Resolved::kText;
  }
  return text;
}

// ---- the writer before: yaml-cpp's emitter ----

// A text double-quoted when asked, else (no choice given) where yaml-cpp would read it plain as something else.
void OldEmitText(YAML::Emitter& out, std::string_view key, const std::string& value, std::optional<bool> quote) {
  out << YAML::Key << std::string(key) << YAML::Value;
  if (quote.value_or(PlainResolvesTo(value) != Resolved::kText)) out << YAML::DoubleQuoted;
  out << value;
}

std::string OldEncodeConfig(const Config& cfg, std::optional<bool> quote = std::nullopt) {
  YAML::Emitter out;
  out << YAML::BeginMap;
  if (cfg.Version != 0) out << YAML::Key << "version" << YAML::Value << static_cast<long long>(cfg.Version);
  if (!cfg.Security.BearerAuth.empty()) {
    out << YAML::Key << "security" << YAML::Value << YAML::BeginMap;
    OldEmitText(out, "bearer_auth", cfg.Security.BearerAuth, quote);
    out << YAML::EndMap;
  }
  if (!cfg.OutputFormat.empty()) OldEmitText(out, "output_format", cfg.OutputFormat, quote);
  if (!cfg.Timeout.empty()) OldEmitText(out, "timeout", cfg.Timeout, quote);
  out << YAML::EndMap;
  EXPECT_TRUE(out.good()) << out.GetLastError();
  return std::string(out.c_str()) + "\n";
}

// ---- the corpus ----

// Texts picked for what the rules must get right: the ends of a plain scalar, indicators, quotes and escapes,
// every typed-looking spelling, numbers, controls and line breaks, characters outside ASCII, and long texts.
std::vector<std::string> NamedTexts() {
  std::vector<std::string> texts = {
      "", " ", "  ", " a", "a ", " a ", "a  b", ":", "a:", ":a", "a: b", "a:b", "a :b", "::", "#", "#a", "a #b", "a#b",
      "a# b", "- x", "-", "-x", "--", "--- x", "---", "...", "? x", "?", "?x", "'", "\"", "''", "\"\"", "'a'", "\"a\"",
      "it's", "say \"hi\"", "a'b\"c", "\\", "a\\nb", "C:\\path\\", "\\\"", "@a", "`a", "!a", "!!str a", "&a", "*a",
      "%a", "|a", ">a", "{a", "[a", "]a", "}a", ",a", "a,b", "a[b]", "a{b}", "<<", "=", "~", "a,\"b", "a,'b", "a[\"b",
      "a{'b", "a - \"b", "a - 'b", "x, \"y\"", "sk-abc123", "Bearer xyz", "json", "yaml", "30s", "1m30s", "1.5h",
      // Typed-looking words and numbers of every spelling.
      "true", "True", "TRUE", "tRuE", "false", "FALSE", "yes", "Yes", "YES", "yEs", "no", "No", "NO", "on", "On", "ON",
      "off", "Off", "OFF", "y", "Y", "n", "N", "null", "Null", "NULL", "nULL", "nil", ".nan", ".NaN", ".NAN", ".nAn",
      "nan", ".inf", ".Inf", ".INF", "-.inf", "+.inf", "-.Inf", "+.INF", "inf", "-inf", "0", "00", "010", "30", "-1",
      "+1", "-0", "1.5", "-1.5e3", "1e5", "1E+5", "1e-5", "1e", "1e+", ".5", "+.5", "-.5", ".5E-3", "1.", "1_000", "_1",
      "1__0", "0x1F", "0X1f", "0x", "0xg", "0x_1", "0o17", "0o8", "0b101", "12345678901234567890", "1e400", "0.1",
      "1:30", "1.2.3", "2024-01-02", "2024-01-02T03:04:05Z", "12abc", "-.5x", "+", "-.", ".", "..",
      // Controls, tab and line breaks.
      std::string("\0", 1), std::string("a\0b", 3), "\x01", "\x1f", "\x7f", "a\x7f", "\t", "a\tb", "\ta", "a\t", "\r",
      "a\r", "a\rb", "\ra", "\r\r", "a\r\r", "-\r", "?\r", ":\r", "a:\r", "a \r", "\r\n", "a\r\nb", "\n", "a\nb", "a\n",
      "\na", "a\n\n", "\x08\x0c\x0b", "\x1b[31mred",
      // Outside ASCII.
      "é", "日本語", "😀", "a\u00a0", "\u00a0", "no\u00a0break", "\u0080", "a\u0085b", "\u0085", "\u009f", "a\u2028b",
      "\u2028", "\u2029", "\uFEFF", "a\uFEFF", "\uFFFD", "a\uFFFD", "\uFFFE", "\uFFFF", "a\uFFFEb", "\uFDD0", "\uFDEF",
      "\U0001FFFE", "\U0010FFFF", "#\uFFFE", "a \uFFFE ", "\uFDD0: x", "\U0001F600 smile",
      // Bytes that are not UTF-8: stray, cut short, overlong, an encoded surrogate, beyond U+10FFFF.
      "\xff", "\xc3", "a\xc3(", "\xe2\x82", "\xed\xa0\x80", "\xc0\x80", "\xf4\x90\x80\x80", "#\xff", "\xff ", "- \xfe",
      "a: \xc3"};
  texts.push_back(std::string(5000, 'a'));
  texts.push_back(std::string(2000, 'a') + " #");
  texts.push_back(std::string(3000, 'x') + "\r");
  std::string accents;
  for (int i = 0; i < 1500; ++i) accents += "é";
  texts.push_back(accents);
  return texts;
}

// Every text of one to three pieces, so that each piece meets each other one at either end.
std::vector<std::string> GeneratedTexts() {
  static const char* const kPieces[] = {"a",
                                        "1",
                                        ".",
                                        "x",
                                        " ",
                                        ":",
                                        "#",
                                        "-",
                                        "?",
                                        "'",
                                        "\"",
                                        "\\",
                                        ",",
                                        "[",
                                        "{",
                                        "}",
                                        "\r",
                                        "\n",
                                        "\t",
                                        "\x7f",
                                        "~",
                                        "!",
                                        "&",
                                        "\xc2\x85",
                                        "\xc2\xa0",
                                        "\xe2\x80\xa8",
                                        "\xef\xbb\xbf",
                                        "\xef\xbf\xbe",
                                        "\xff",
                                        "true",
                                        "0x",
                                        "e5",
                                        "é"};
  std::vector<std::string> texts = {""};
  size_t from = 0;
  for (int length = 1; length <= 3; ++length) {
    const size_t to = texts.size();
    for (size_t i = from; i < to; ++i) {
      for (const char* piece : kPieces) texts.push_back(texts[i] + piece);
    }
    from = to;
  }
  return texts;
}

// The ways an old text failed to read back, and so the only ones where the new text may differ from it: a carriage
// return at the end, read as part of the line break; a noncharacter or a byte that is not UTF-8 inside quotes, read
// as U+FFFD.
bool OldTextCouldFail(std::string_view t) {
  if (!t.empty() && t.back() == '\r') return true;
  for (size_t i = 0; i < t.size();) {
    const utf8::DecodedRune r = utf8::Decode(t, i);
    const char32_t cp = r.rune;
    if (utf8::IsInvalid(r) || (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE) return true;
    i += r.size;
  }
  return false;
}

bool HoldsEverywhere(const Result<Config>& cfg, const std::string& t) {
  return cfg && cfg->Security.BearerAuth == t && cfg->OutputFormat == t && cfg->Timeout == t;
}

// The texts the file's rule leaves plain that yaml-cpp reads plain as numbers: a hexadecimal with a sign. The file's
// own reader takes them as texts, and stored files keep the rule they were written with.
const std::vector<std::string> kPlainNumbers = {"-0x1", "-0xa", "-0xe5"};

TEST(ConfigText, CorpusWrittenAsBeforeAndReadBack) {
  std::vector<std::string> texts = NamedTexts();
  for (std::string& t : GeneratedTexts()) texts.push_back(std::move(t));
  int same = 0, mended = 0, quotedMore = 0;
  std::vector<std::string> plainNumbers;
  for (const std::string& t : texts) {
    Config cfg;
    cfg.Version = 1;
    cfg.Security.BearerAuth = cfg.OutputFormat = cfg.Timeout = t;
    const std::string text = EncodeConfig(cfg);
    const Result<Config> back = ParseConfig(text);
    ASSERT_TRUE(HoldsEverywhere(back, t))
        << Quote(t) << " written as " << Quote(text) << (back ? "" : " fails: " + back.error().Text());
    if (!t.empty() && !WrittenResolvesToText(text, t)) plainNumbers.push_back(t);
    const bool typed = PlainResolvesTo(t) != Resolved::kText;
    if (text == OldEncodeConfig(cfg, typed)) {
      ++same;
      continue;
    }
    // Where the file's rule and yaml-cpp's reading disagree, the text is written as the emitter would with the other
    // choice: quoted where the rule sees a YAML 1.1 spelling yaml-cpp reads as a text (tRuE, 1_000, 0o17), which
    // still reads back as a text; plain where yaml-cpp reads a number the rule does not know.
    if (text == OldEncodeConfig(cfg, !typed)) {
      if (!typed) ++quotedMore;
      continue;
    }
    // Otherwise a text written otherwise than before is one whose old text did not read back.
    const std::string old = OldEncodeConfig(cfg, typed);
    EXPECT_FALSE(HoldsEverywhere(ParseConfig(old), t)) << Quote(t) << " was written as " << Quote(old);
    EXPECT_TRUE(OldTextCouldFail(t)) << Quote(t) << " was written as " << Quote(old);
    ++mended;
  }
  std::sort(plainNumbers.begin(), plainNumbers.end());
  EXPECT_EQ(plainNumbers, kPlainNumbers);
  EXPECT_GT(same, 30000);
  EXPECT_GT(mended, 1000);
  EXPECT_GT(quotedMore, 0);
}

// An empty configuration, and every member alone, in the file's own order.
TEST(ConfigText, Layout) {
  struct Case {
    Config cfg;
    std::string want;
  };
  const Case kCases[] = {
      {Config{}, "{}\n"},
      {Config{.Version = 1}, "version: 1\n"},
      {Config{.Version = -7, .Security = {.BearerAuth = "t"}}, "version: -7\nsecurity:\n  bearer_auth: t\n"},
      {Config{.OutputFormat = "json", .Timeout = "30s"}, "output_format: json\ntimeout: 30s\n"},
      {Config{.Version = 1, .Security = {.BearerAuth = "on"}, .OutputFormat = "yaml", .Timeout = "1"},
       "version: 1\nsecurity:\n  bearer_auth: \"on\"\noutput_format: yaml\ntimeout: \"1\"\n"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(EncodeConfig(c.cfg), c.want);
    EXPECT_EQ(EncodeConfig(c.cfg), OldEncodeConfig(c.cfg));
  }
}

}  // namespace
}  // namespace vorn::config
