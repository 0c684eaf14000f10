// Go's strconv texts: quoting, unquoting, float forms, and integer and float parsing with their errors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "base/gofmt.h"

namespace vorn {
namespace {

using namespace std::string_view_literals;

TEST(QuoteTest, Cases) {
  struct Case {
    std::string_view in;
    const char* want;
    const char* wantASCII;
  };
  const Case kCases[] = {
      {"plain", R"("plain")", R"("plain")"},
      {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")", R"("\a\b\f\n\r\t\v")"},
      {"\\\"'", R"("\\\"'")", R"("\\\"'")"},
      {"\x00\x1f\x7f"sv, R"("\x00\x1f\x7f")", R"("\x00\x1f\x7f")"},
      {"h\u00e9llo \u263a \U0001F600", "\"h\u00e9llo \u263a \U0001F600\"", R"("h\u00e9llo \u263a \U0001f600")"},
      // Not printable: no-break space, soft hyphen, zero-width space, BOM, a tag character.
      {"\u00a0\u00ad\u200b\ufeff\U000E0001", R"("\u00a0\u00ad\u200b\ufeff\U000e0001")",
       R"("\u00a0\u00ad\u200b\ufeff\U000e0001")"},
      // Invalid UTF-8: a lone continuation byte, a truncated sequence, an encoded surrogate.
      {"\xff", R"("\xff")", R"("\xff")"},
      {"a\xe2\x82", R"("a\xe2\x82")", R"("a\xe2\x82")"},
      {"\xed\xa0\x80", R"("\xed\xa0\x80")", R"("\xed\xa0\x80")"},
      {"\ufffd", "\"\ufffd\"", R"("\ufffd")"},  // a real U+FFFD is printable
      {"", R"("")", R"("")"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Quote(c.in), c.want) << c.want;
    EXPECT_EQ(QuoteToASCII(c.in), c.wantASCII) << c.wantASCII;
  }
}

TEST(QuoteTest, RunesAndBackquotes) {
  EXPECT_EQ(QuoteRune(U'\u263a'), "'\u263a'");
  EXPECT_EQ(QuoteRune(U'\''), R"('\'')");
  EXPECT_EQ(QuoteRune(U'"'), R"('"')");
  EXPECT_EQ(QuoteRune(0xD800), "'\ufffd'");
  EXPECT_TRUE(CanBackquote("a\tb \u00e9"));
  EXPECT_FALSE(CanBackquote("a`b"));
  EXPECT_FALSE(CanBackquote("a\nb"));
  EXPECT_FALSE(CanBackquote("\xff"));
  EXPECT_FALSE(CanBackquote("\ufeff"));
}

TEST(UnquoteTest, Cases) {
  struct Case {
    std::string_view in;
    bool ok;
    std::string_view want;
  };
  const Case kCases[] = {
      {R"("abc")", true, "abc"},
      {R"("\a\b\f\n\r\t\v\\\"")", true, "\a\b\f\n\r\t\v\\\""},
      {R"("\x41\u263a\U0001F600\101")", true, "A\u263a\U0001F600A"},
      {R"("\xff\377")", true, "\xff\xff"},  // byte escapes need not be UTF-8
      {"\"\xff\"", true, "\ufffd"},         // a raw invalid byte reads as U+FFFD
      {R"("")", true, ""},
      {"`raw \\n`", true, "raw \\n"},
      {"`a\r\nb`", true, "a\nb"},  // carriage returns are dropped from raw literals
      {"``", true, ""},
      {"'a'", true, "a"},
      {R"('\'')", true, "'"},
      {R"('\u263a')", true, "\u263a"},
      {R"("abc)", false, ""},
      {"abc", false, ""},
      {"\"", false, ""},
      {R"("a"b")", false, ""},
      {"\"a\nb\"", false, ""},  // a raw line feed
      {R"("\'")", false, ""},   // \' only inside single quotes
      {R"('\"')", false, ""},
      {R"("\400")", false, ""},  // octal above 255
      {R"("\uD800")", false, ""},
      {R"("\x4")", false, ""},
      {R"("\q")", false, ""},
      {"'ab'", false, ""},
      {"''", false, ""},
      {"`a`b`", false, ""},
  };
  for (const auto& c : kCases) {
    const auto got = Unquote(c.in);
    ASSERT_EQ(got.has_value(), c.ok) << c.in;
    if (c.ok) {
      EXPECT_EQ(*got, c.want) << c.in;
    } else {
      EXPECT_EQ(got.error().Text(), "invalid syntax") << c.in;
      EXPECT_TRUE(got.error() == ErrSyntax());
    }
  }
}

TEST(UnquoteTest, RoundTripsQuote) {
  const std::string_view kTexts[] = {"plain", "\x00\x01\x7f"sv, "tab\there", "\u00e9\u200b\U0001F600", "q\"\\"};
  for (const auto text : kTexts) {
    const auto back = Unquote(Quote(text));
    ASSERT_TRUE(back.has_value()) << Quote(text);
    EXPECT_EQ(*back, text);
  }
}

TEST(FormatFloatTest, ShortestForms) {
  struct Case {
    double f;
    const char* g;
    const char* json;
  };
  const double kMax = std::numeric_limits<double>::max();
  const Case kCases[] = {
      {1e6, "1e+06", "1000000"},
      {100000, "100000", "100000"},
      {123456, "123456", "123456"},
      {1234567, "1.234567e+06", "1234567"},
      {1e-5, "1e-05", "0.00001"},
      {1.5e-5, "1.5e-05", "0.000015"},
      {0.0001, "0.0001", "0.0001"},
      {0.25, "0.25", "0.25"},
      {0.1, "0.1", "0.1"},
      {0, "0", "0"},
      {-0.0, "-0", "0"},
      {1e20, "1e+20", "100000000000000000000"},
      {1e21, "1e+21", "1e+21"},
      {1e-6, "1e-06", "0.000001"},
      {1e-7, "1e-07", "1e-7"},
      {-2.5e-8, "-2.5e-08", "-2.5e-8"},
      {1.5e-10, "1.5e-10", "1.5e-10"},
      {5e-324, "5e-324", "5e-324"},
      {kMax, "1.7976931348623157e+308", "1.7976931348623157e+308"},
      {123456789, "1.23456789e+08", "123456789"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(FormatFloatG(c.f), c.g) << c.g;
    EXPECT_EQ(FormatFloatJSON(c.f), c.json) << c.g;
  }
}

TEST(FormatFloatTest, PlainAndFixed) {
  struct Case {
    std::string got;
    const char* want;
  };
  const Case kCases[] = {
      {FormatFloatF(1e21), "1000000000000000000000"},
      {FormatFloatF(1.5e-7), "0.00000015"},
      {FormatFloatF(0.1), "0.1"},
      {FormatFloatF(-2), "-2"},
      {FormatFloatF(100), "100"},
      {FormatFloat(3.14159, 'f', 2), "3.14"},
      {FormatFloat(0.125, 'f', 2), "0.12"},  // exact halfway: to even
      {FormatFloat(0.375, 'f', 2), "0.38"},
      {FormatFloat(1.005, 'f', 2), "1.00"},  // 1.005 is just below the halfway point
      {FormatFloat(2.5, 'f', 0), "2"},
      {FormatFloat(-0.001, 'f', 2), "-0.00"},
      {FormatFloat(7, 'f', 3), "7.000"},
      {FormatFloat(1.5, 'e', -1), "1.5e+00"},
      {FormatFloat(1e100, 'e', 3), "1.000e+100"},
      {FormatFloat(1.5, 'x', -1), "0x1.8p+00"},
      {FormatFloat(5e-324, 'x', -1), "0x1p-1074"},
      {FormatFloat(1.5, 'b', -1), "6755399441055744p-52"},
      {FormatFloatG(std::nan("")), "NaN"},
      {FormatFloatG(INFINITY), "+Inf"},
      {FormatFloatG(-INFINITY), "-Inf"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.got, c.want);
  // The smallest denormal in plain notation: 323 zeros after the point, then its one digit.
  EXPECT_EQ(FormatFloatF(5e-324), "0." + std::string(323, '0') + "5");
}

TEST(ParseFloatTest, Cases) {
  struct Case {
    const char* in;
    double want;      // ignored on error
    const char* err;  // nullptr: success
  };
  const double kInf = std::numeric_limits<double>::infinity();
  const Case kCases[] = {
      {"1e3", 1000, nullptr},
      {"-0.5", -0.5, nullptr},
      {"+.5", 0.5, nullptr},
      {"5.", 5, nullptr},
      {"1E-2", 0.01, nullptr},
      {"inf", kInf, nullptr},
      {"-Infinity", -kInf, nullptr},
      {"+INF", kInf, nullptr},
      {"0x1p-2", 0.25, nullptr},
      {"0x1.8P3", 12, nullptr},
      {"0x_1p-2", 0.25, nullptr},
      {"1_000.5", 1000.5, nullptr},  // Go literal underscores, between digits only
      {"1_23.50_0_0e+1_2", 1.235e14, nullptr},
      {"5e-324", 5e-324, nullptr},
      {"1e-400", 0, nullptr},  // underflow is zero, not an error
      {"1.7976931348623157e308", std::numeric_limits<double>::max(), nullptr},
      {"1e400", 0, R"(strconv.ParseFloat: parsing "1e400": value out of range)"},
      {"-1e400", 0, R"(strconv.ParseFloat: parsing "-1e400": value out of range)"},
      {"0x1p1024", 0, R"(strconv.ParseFloat: parsing "0x1p1024": value out of range)"},
      {"", 0, R"(strconv.ParseFloat: parsing "": invalid syntax)"},
      {"x", 0, R"(strconv.ParseFloat: parsing "x": invalid syntax)"},
      {"1x", 0, R"(strconv.ParseFloat: parsing "1x": invalid syntax)"},
      {"1e", 0, R"(strconv.ParseFloat: parsing "1e": invalid syntax)"},
      {".e1", 0, R"(strconv.ParseFloat: parsing ".e1": invalid syntax)"},
      {"0x1", 0, R"(strconv.ParseFloat: parsing "0x1": invalid syntax)"},  // hex needs its p exponent
      {"+nan", 0, R"(strconv.ParseFloat: parsing "+nan": invalid syntax)"},
      {"infinit", 0, R"(strconv.ParseFloat: parsing "infinit": invalid syntax)"},
      {"_1", 0, R"(strconv.ParseFloat: parsing "_1": invalid syntax)"},
      {"1__0", 0, R"(strconv.ParseFloat: parsing "1__0": invalid syntax)"},
      {"1_.5", 0, R"(strconv.ParseFloat: parsing "1_.5": invalid syntax)"},
      {" 1", 0, R"(strconv.ParseFloat: parsing " 1": invalid syntax)"},
  };
  for (const auto& c : kCases) {
    const auto got = ParseFloat(c.in);
    if (c.err == nullptr) {
      ASSERT_TRUE(got.has_value()) << c.in << ": " << got.error().Text();
      EXPECT_EQ(*got, c.want) << c.in;
    } else {
      ASSERT_FALSE(got.has_value()) << c.in;
      EXPECT_EQ(got.error().Text(), c.err);
    }
  }
  const auto nan = ParseFloat("NaN");
  ASSERT_TRUE(nan.has_value());
  EXPECT_TRUE(std::isnan(*nan));
  const auto negZero = ParseFloat("-0");
  ASSERT_TRUE(negZero.has_value());
  EXPECT_TRUE(std::signbit(*negZero));
}

TEST(ParseFloatTest, ReadsBackEveryShortestForm) {
  const double kValues[] = {0.1, 1.0 / 3, 1e21, 1e-7, 5e-324, 2.2250738585072014e-308, 123456.789e200};
  for (const double v : kValues) {
    for (const std::string& text : {FormatFloatG(v), FormatFloatJSON(v), FormatFloat(v, 'x', -1)}) {
      const auto back = ParseFloat(text);
      ASSERT_TRUE(back.has_value()) << text;
      EXPECT_EQ(*back, v) << text;
    }
  }
}

TEST(ParseIntBase0Test, Cases) {
  struct Case {
    const char* in;
    int64_t want;
    const char* err;  // the cause's text; nullptr: success
  };
  const Case kCases[] = {
      {"0", 0, nullptr},
      {"-0", 0, nullptr},
      {"42", 42, nullptr},
      {"+42", 42, nullptr},
      {"0x1f", 31, nullptr},
      {"0X1F", 31, nullptr},
      {"-0x1f", -31, nullptr},
      {"0o17", 15, nullptr},
      {"017", 15, nullptr},
      {"0b101", 5, nullptr},
      {"0x_1f", 31, nullptr},
      {"0_17", 15, nullptr},
      {"1_000", 1000, nullptr},  // base 0 takes Go literal underscores, with or without a prefix
      {"9223372036854775807", std::numeric_limits<int64_t>::max(), nullptr},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min(), nullptr},
      {"9223372036854775808", 0, "value out of range"},
      {"-9223372036854775809", 0, "value out of range"},
      {"0x10000000000000000", 0, "value out of range"},
      {"99999999999999999999x", 0, "value out of range"},  // overflow is seen before the bad byte
      {"", 0, "invalid syntax"},
      {"-", 0, "invalid syntax"},
      {"abc", 0, "invalid syntax"},
      {"0x", 0, "invalid syntax"},
      {"0b", 0, "invalid syntax"},
      {"08", 0, "invalid syntax"},
      {"0b2", 0, "invalid syntax"},
      {"0x-f", 0, "invalid syntax"},
      {"1.5", 0, "invalid syntax"},
      {" 1", 0, "invalid syntax"},
      {"_1000", 0, "invalid syntax"},
      {"1__000", 0, "invalid syntax"},
      {"1000_", 0, "invalid syntax"},
      {"0x__1f", 0, "invalid syntax"},
  };
  for (const auto& c : kCases) {
    const auto got = ParseIntBase0(c.in);
    if (c.err == nullptr) {
      ASSERT_TRUE(got.has_value()) << c.in << ": " << got.error().Text();
      EXPECT_EQ(*got, c.want) << c.in;
      continue;
    }
    ASSERT_FALSE(got.has_value()) << c.in;
    EXPECT_EQ(got.error().Text(), "strconv.ParseInt: parsing " + Quote(c.in) + ": " + c.err);
    const auto* num = FindAs<NumError>(got.error());
    ASSERT_NE(num, nullptr) << c.in;
    EXPECT_EQ(num->num, c.in);
    EXPECT_TRUE(Is(got.error(), std::string_view(c.err) == "invalid syntax" ? ErrSyntax() : ErrRange())) << c.in;
  }
}

// Decimal only, all of the text, one sign at most: what a server index or a status code is read with.
TEST(AtoiTest, Cases) {
  struct Case {
    const char* in;
    std::optional<int64_t> want;
  };
  const Case kCases[] = {
      {"0", 0},
      {"+7", 7},
      {"-7", -7},
      {"007", 7},
      {"9223372036854775807", std::numeric_limits<int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
      {"9223372036854775808", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"+-1", std::nullopt},
      {"--1", std::nullopt},
      {"++1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"0x10", std::nullopt},
      {"1_000", std::nullopt},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Atoi(c.in), c.want) << c.in;
  }
}

}  // namespace
}  // namespace vorn
