// Sprintf/Errorf with Go's fmt behaviour, and canonical header names.
#include "base/gofmt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/strings.h"

namespace vorn {
namespace {

struct FormatCase {
  const char* name;
  std::string got;
  std::string want;
};

TEST(SprintfTest, Verbs) {
  const Error boom = NewError("boom");
  const FormatCase kCases[] = {
      {"string", Format("%s", "hi"), "hi"},
      {"decimal", Format("%d", -42), "-42"},
      {"unsigned", Format("%d", 18446744073709551615ull), "18446744073709551615"},
      {"quote", Format("%q", "a\"b\n"), R"("a\"b\n")"},
      {"quote of error", Format("%q", boom), R"("boom")"},
      {"bool", Format("%t %v", true, false), "true false"},
      {"hex int", Format("%x %X %#x", 255, -255, 255), "ff -FF 0xff"},
      {"hex string", Format("%x % x %X", "hi", "hi", "\xff"), "6869 68 69 FF"},
      {"percent", Format("100%%"), "100%"},
      {"v of string and int", Format("%v/%v", "x", 7), "x/7"},
      {"v of error", Format("%v", boom), "boom"},
      {"w prints the text", Format("%w", boom), "boom"},
      {"v of time", Format("%v", DateTime{1705314600, 120000000, 0}), "2024-01-15T10:30:00.12Z"},
      {"sharp v quotes strings", Format("%#v", "a"), R"("a")"},
      {"type", Format("%T %T %T %T %T", "s", 1, 1.5, true, boom), "string int float64 bool error"},
      {"rune", Format("%c %q %U", 0x263A, 65, 0x263A), "\u263a 'A' U+263A"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(SprintfTest, FloatsUseGoForms) {
  const FormatCase kCases[] = {
      {"million", Format("%v", 1e6), "1e+06"},
      {"hundred thousand", Format("%v", 100000.0), "100000"},
      {"small", Format("%v", 1e-5), "1e-05"},
      {"fraction", Format("%v", 0.25), "0.25"},
      {"seven digits", Format("%v", 1234567.0), "1.234567e+06"},
      {"special values", Format("%v %v %v", std::nan(""), INFINITY, -INFINITY), "NaN +Inf -Inf"},
      {"negative zero", Format("%v", -0.0), "-0"},
      {"f default precision", Format("%f", 3.14159265), "3.141593"},
      {"precision and width", Format("%8.3f|%-8.2f|%08.3f", 3.14159, 2.5, -3.14159), "   3.142|2.50    |-003.142"},
      {"e and g", Format("%e %.2e %g %G", 1234.5678, 12345.0, 1234.5678, 1e21),
       "1.234568e+03 1.23e+04 1234.5678 1E+21"},
      {"g with precision", Format("%.3g %.2g %.3g", 1.0, 100.0, 123456.0), "1 1e+02 1.23e+05"},
      {"plus flag", Format("%+.1f %+d", 2.0, 5), "+2.0 +5"},
      {"half to even", Format("%.2f %.0f %.0f", 0.125, 2.5, 3.5), "0.12 2 4"},
      {"hex float", Format("%x", 1.5), "0x1.8p+00"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(SprintfTest, WidthAndPrecision) {
  const FormatCase kCases[] = {
      {"right aligned", Format("[%10s]", "ab"), "[        ab]"},
      {"left aligned", Format("[%-10s]", "ab"), "[ab        ]"},
      {"width counts runes", Format("[%4s]", "\u00e9\u00e9"), "[  \u00e9\u00e9]"},
      {"truncate string", Format("%.3s|%.1q", "abcdef", "xyz"), R"(abc|"x")"},
      {"truncate by runes", Format("%.1s", "\u00e9t\u00e9"), "\u00e9"},
      {"int width", Format("[%5d][%-5d][%05d][%05d]", 42, 42, 42, -42), "[   42][42   ][00042][-0042]"},
      {"int precision", Format("[%.3d][%6.3d][%.0d]", 7, -7, 0), "[007][  -007][]"},
      {"star width and precision", Format("[%*d][%-*d][%.*f]", 5, 1, 4, 2, 2, 3.14159), "[    1][2   ][3.14]"},
      {"negative star width", Format("[%*d]", -3, 1), "[1  ]"},
      {"bad star width", Format("%*d", "x", 1), "%!(BADWIDTH)1"},
      {"explicit indexes", Format("%[2]d %[1]d %d", 1, 2), "2 1 2"},
      {"bad index", Format("%[3]d", 1), "%!d(BADINDEX)"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(SprintfTest, MisfitsMissingAndExtra) {
  const FormatCase kCases[] = {
      {"missing", Format("%d"), "%!d(MISSING)"},
      {"missing second", Format("%d %s", 1), "1 %!s(MISSING)"},
      {"extra", Format("x", 1, "a"), "x%!(EXTRA int=1, string=a)"},
      {"extra nil error", Format("", Error()), "%!(EXTRA <nil>)"},
      {"string verb on int", Format("%s", 5), "%!s(int=5)"},
      {"int verb on string", Format("%d", "x"), "%!d(string=x)"},
      {"bool verb on float", Format("%t", 1.5), "%!t(float64=1.5)"},
      {"unknown verb", Format("%z", true), "%!z(bool=true)"},
      {"w on a non-error", Format("%w", "text"), "%!w(string=text)"},
      {"w on no error", Format("%w", Error()), "%!w(<nil>)"},
      {"v on no error", Format("%v", Error()), "<nil>"},
      {"s on no error", Format("%s", Error()), "%!s(<nil>)"},
      {"no verb", Format("abc%"), "abc%!(NOVERB)"},
      {"percent takes no argument", Format("%%", 1), "%%!(EXTRA int=1)"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(ErrorfTest, WrapsEveryPercentWArgument) {
  const Error first = NewError("first");
  const Error second = NewError("second");
  struct Case {
    const char* name;
    Error err;
    std::string wantText;
    std::vector<Error> wantCauses;
  };
  const Case kCases[] = {
      {"no verb w", Errorf("plain %d", 1), "plain 1", {}},
      {"one cause", Errorf("ctx: %w", first), "ctx: first", {first}},
      {"two causes in order", Errorf("%w then %w", first, second), "first then second", {first, second}},
      {"v does not wrap", Errorf("%v and %w", first, second), "first and second", {second}},
      {"nil cause is dropped", Errorf("a: %w", Error()), "a: %!w(<nil>)", {}},
      {"non-error w is dropped", Errorf("a: %w", "x"), "a: %!w(string=x)", {}},
      {"reordered causes sorted and unique",
       Errorf("%[2]w %[1]w %[2]w", first, second),
       "second first second",
       {first, second}},
  };
  for (const auto& c : kCases) {
    ASSERT_TRUE(c.err) << c.name;
    EXPECT_EQ(c.err.Text(), c.wantText) << c.name;
    const std::vector<Error> causes = c.err.Unwrap();
    ASSERT_EQ(causes.size(), c.wantCauses.size()) << c.name;
    for (size_t i = 0; i < causes.size(); ++i) EXPECT_TRUE(causes[i] == c.wantCauses[i]) << c.name << " #" << i;
  }
}

TEST(ErrorfTest, WrappedCauseStaysReachable) {
  const Error sentinel = NewError("gone");
  const Error err = Errorf("outer: %w", Errorf("middle %q: %w", "k", sentinel));
  EXPECT_EQ(err.Text(), R"(outer: middle "k": gone)");
  EXPECT_TRUE(Is(err, sentinel));
}

TEST(CanonicalHeaderKeyTest, Cases) {
  struct Case {
    const char* in;
    const char* want;
  };
  const Case kCases[] = {
      {"x-on-behalf-of", "X-On-Behalf-Of"},
      {"content-type", "Content-Type"},
      {"CONTENT-TYPE", "Content-Type"},
      {"Content-Type", "Content-Type"},
      {"x--y", "X--Y"},
      {"-x-", "-X-"},
      {"x_y", "X_y"},              // only '-' starts a new word
      {"1abc", "1abc"},            // digits stay, the letter after one is lower-cased
      {"a b", "a b"},              // a space: not a token, left alone
      {"x\xc3\xbc", "x\xc3\xbc"},  // non-ASCII: left alone
      {"bad:name", "bad:name"},
      {"", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(CanonicalHeaderKey(c.in), c.want) << c.in;
}

// A value from outside is repeated whole up to 200 bytes, and cut there (never inside a character) with its length.
TEST(EchoedTest, CutAt200BytesWithTheLength) {
  const std::string ell = "\xE2\x80\xA6";
  const std::string a200(200, 'a');
  // 199 bytes, then a character of two that would end past the 200th byte.
  const std::string split = std::string(199, 'a') + "\xC3\xA9" + "tail";
  struct Case {
    std::string in;
    std::string plain;
    std::string quoted;
  };
  const Case kCases[] = {
      {"", "", "\"\""},
      {"2099-01-01", "2099-01-01", "\"2099-01-01\""},
      {a200, a200, "\"" + a200 + "\""},
      {a200 + "b", a200 + ell + " (201 bytes)", "\"" + a200 + ell + "\" (201 bytes)"},
      {std::string(10240, 'a'), a200 + ell + " (10240 bytes)", "\"" + a200 + ell + "\" (10240 bytes)"},
      {split, std::string(199, 'a') + ell + " (205 bytes)", "\"" + std::string(199, 'a') + ell + "\" (205 bytes)"},
      {std::string(300, '\n'), std::string(200, '\n') + ell + " (300 bytes)", "\"" + Repeat("\\n", 200) + ell + "\" (300 bytes)"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Echoed(c.in), c.plain) << c.in.size();
    EXPECT_EQ(QuoteEchoed(c.in), c.quoted) << c.in.size();
  }
}

}  // namespace
}  // namespace vorn
