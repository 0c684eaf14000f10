// The masking of the server's own secrets: each secret's bytes as they stand and as any reader of JSON or percent
// escapes decodes them, none shorter than the shortest, and a text that comes in pieces masked as the whole would be, wherever the pieces break.
#include "mcp/redaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn::mcp {
namespace {

TEST(Redaction, MasksEachSecretAsItStandsAndAsAJSONTextEscapesIt) {
  const Redaction r({"sk-live-0123456789", "pa\"ss/wo\\rd", "short"});
  EXPECT_EQ(r.Apply("key sk-live-0123456789, again sk-live-0123456789."), "key [REDACTED], again [REDACTED].");
  // Escaped once (a JSON string), twice (a document quoted in a message), and with "/" escaped as some writers do.
  EXPECT_EQ(r.Apply(R"({"k":"pa\"ss/wo\\rd"})"), R"({"k":"[REDACTED]"})");
  EXPECT_EQ(r.Apply(R"("{\"k\":\"pa\\\"ss/wo\\\\rd\"}")"), R"("{\"k\":\"[REDACTED]\"}")");
  EXPECT_EQ(r.Apply(R"({"k":"pa\"ss\/wo\\rd"})"), R"({"k":"[REDACTED]"})");
  // A secret shorter than the shortest masked is text like any other.
  EXPECT_EQ(r.Apply("a short word"), "a short word");
  EXPECT_TRUE(Redaction({"1234567"}).empty());
}

TEST(Redaction, MasksEverySpellingAReaderDecodesToASecretAndNothingElse) {
  const Redaction r({"tok-SECRET-abcdef123456"});
  struct Case {
    const char* text;
    const char* masked;
  };
  const Case kCases[] = {
      // A JSON string's escapes, of one letter, of every letter, and of a member name.
      {R"({"a":"\u0074ok-SECRET-abcdef123456"})", R"({"a":"[REDACTED]"})"},
      {R"({"a":"\u0074\u006f\u006b-SECRET-abcdef123456 end"})", R"({"a":"[REDACTED] end"})"},
      {R"({"tok-SECRET-abcdef12345\u0036":1})", R"({"[REDACTED]":1})"},
      // A document quoted in a string, its own escape escaped again.
      {R"({"body":"{\"a\":\"\\u0074ok-SECRET-abcdef123456\"}"})", R"({"body":"{\"a\":\"[REDACTED]\"}"})"},
      // Percent escapes, upper and lower case, alone and inside a JSON string's escape.
      {"u?k=tok%2DSECRET%2dabcdef123456&x=1", "u?k=[REDACTED]&x=1"},
      {R"({"u":"k=%74ok-SECRET-abcdef123456"})", R"({"u":"k=[REDACTED]"})"},
      {R"({"u":"k=\u002574ok-SECRET-abcdef123456"})", R"({"u":"k=[REDACTED]"})"},
      // Texts that hold no secret stay byte for byte, escapes and all.
      {R"({"a":"\u0074ok \"x\" 100% \ud83d\ude00 %zz \q"})", R"({"a":"\u0074ok \"x\" 100% \ud83d\ude00 %zz \q"})"},
      {R"({"a":"tok-SECRET-abcdef12345"})", R"({"a":"tok-SECRET-abcdef12345"})"},
  };
  for (const Case& c : kCases) EXPECT_EQ(r.Apply(c.text), c.masked) << c.text;
}

TEST(Redaction, ATextInPiecesIsMaskedAsTheWholeWhereverThePiecesBreak) {
  const Redaction r({"sk-live-0123456789"});
  const std::string text = "a sk-live-0123456789 b sk-live-0123456789sk-live-0123456789 c sk-live-01234567";
  const std::string whole = r.Apply(text);
  for (size_t a = 0; a <= text.size(); ++a) {
    for (size_t b = a; b <= text.size(); b += 7) {
      std::string carry, out;
      out += r.Feed(carry, std::string_view(text).substr(0, a));
      out += r.Feed(carry, std::string_view(text).substr(a, b - a));
      out += r.Feed(carry, std::string_view(text).substr(b));
      out += r.Flush(carry);
      ASSERT_EQ(out, whole) << a << " " << b;
    }
  }
}

}  // namespace
}  // namespace vorn::mcp
