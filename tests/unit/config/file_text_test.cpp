// The configuration file's text against the writer it had before the YAML module wrote it (yaml-cpp's emitter, kept
// here as the reference): a corpus of awkward texts is written the same wherever the old text read back, and
// every text reads back unchanged through the configuration reader.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/gofmt.h"
#include "base/strings.h"
#include "base/utf8.h"
#include "config/config.h"

namespace vorn::config {
namespace {

// ---- the writer before, as it was ----

bool OldIsDigit(char c) { return c >= '0' && c <= '9'; }

template <typename F>
bool OldAllOf(std::string_view s, F ok) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!ok(c)) return false;
  }
  return true;
}

bool OldLooksTyped(std::string_view text) {
  const std::string s = ToLowerASCII(text);
  for (std::string_view word : {"true", "false", "yes", "no", "on", "off", "y", "n", ".nan"}) {
    if (s == word) return true;
  }
  if (s.starts_with("0x")) {
    return OldAllOf(std::string_view(s).substr(2),
                    [](char c) { return OldIsDigit(c) || (c >= 'a' && c <= 'f') || c == '_'; });
  }
  if (s.starts_with("0o"))
    return OldAllOf(std::string_view(s).substr(2), [](char c) { return (c >= '0' && c <= '7') || c == '_'; });
  size_t i = 0;
  const size_t n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  if (s.substr(i) == ".inf") return true;
  if (i < n && s[i] == '.') {
    const size_t digits = ++i;
    while (i < n && OldIsDigit(s[i])) ++i;
    if (i == digits) return false;
  } else if (i < n && OldIsDigit(s[i])) {
    while (i < n && (OldIsDigit(s[i]) || s[i] == '_')) ++i;
    if (i < n && s[i] == '.') {
      ++i;
      while (i < n && (OldIsDigit(s[i]) || s[i] == '_')) ++i;
    }
  } else {
    return false;
  }
  if (i < n && s[i] == 'e') {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t digits = i;
    while (i < n && OldIsDigit(s[i])) ++i;
    if (i == digits) return false;
  }
  return i == n;
}

void OldEmitText(YAML::Emitter& out, std::string_view key, const std::string& value) {
  out << YAML::Key << std::string(key) << YAML::Value;
  if (OldLooksTyped(value)) out << YAML::DoubleQuoted;
  out << value;
}

std::string OldEncodeConfig(const Config& cfg) {
  YAML::Emitter out;
  out << YAML::BeginMap;
  if (cfg.Version != 0) out << YAML::Key << "version" << YAML::Value << static_cast<long long>(cfg.Version);
  if (!cfg.Security.BearerAuth.empty()) {
    out << YAML::Key << "security" << YAML::Value << YAML::BeginMap;
    OldEmitText(out, "bearer_auth", cfg.Security.BearerAuth);
    out << YAML::EndMap;
  }
  if (!cfg.OutputFormat.empty()) OldEmitText(out, "output_format", cfg.OutputFormat);
  if (!cfg.Timeout.empty()) OldEmitText(out, "timeout", cfg.Timeout);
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

TEST(ConfigText, CorpusWrittenAsBeforeAndReadBack) {
  std::vector<std::string> texts = NamedTexts();
  for (std::string& t : GeneratedTexts()) texts.push_back(std::move(t));
  int same = 0, mended = 0;
  for (const std::string& t : texts) {
    Config cfg;
    cfg.Version = 1;
    cfg.Security.BearerAuth = cfg.OutputFormat = cfg.Timeout = t;
    const std::string text = EncodeConfig(cfg);
    const Result<Config> back = ParseConfig(text);
    ASSERT_TRUE(HoldsEverywhere(back, t))
        << Quote(t) << " written as " << Quote(text) << (back ? "" : " fails: " + back.error().Text());
    const std::string old = OldEncodeConfig(cfg);
    if (text == old) {
      ++same;
      continue;
    }
    // A text written otherwise than before is one whose old text did not read back.
    EXPECT_FALSE(HoldsEverywhere(ParseConfig(old), t)) << Quote(t) << " was written as " << Quote(old);
    EXPECT_TRUE(OldTextCouldFail(t)) << Quote(t) << " was written as " << Quote(old);
    ++mended;
  }
  EXPECT_GT(same, 30000);
  EXPECT_GT(mended, 1000);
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
