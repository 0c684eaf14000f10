// jq filtering: results printed as indented JSON or raw strings, several results, and expression errors.
#include "output/jq.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "base/error.h"
#include "clierrors/clierrors.h"
#include "fixtures.h"

namespace vorn::output {
namespace {

namespace su = sdk::utils;

constexpr std::string_view kBody = R"({"id":"ag_1","name":"Ada","n":1.0,"tags":["a","b","c"],"html":"<x>"})";

TEST(Jq, Results) {
  struct Case {
    const char* expr;
    bool raw;
    std::string want;
  };
  const Case kCases[] = {
      {".name", true, "Ada\n"},
      {".name", false, "\"Ada\"\n"},
      {".tags[]", false, "\"a\"\n\"b\"\n\"c\"\n"},
      {".tags[]", true, "a\nb\nc\n"},
      {"{z: .id, a: .n}", true, "{\n  \"a\": 1,\n  \"z\": \"ag_1\"\n}\n"},
      {".html", false, "\"\\u003cx\\u003e\"\n"},
      {"empty", false, ""},
      {".tags | length", true, "3\n"},
  };
  for (const Case& c : kCases) {
    std::ostringstream out;
    Error err = applyJqToRawJSON(out, std::string(kBody), c.expr, false, c.raw, std::cerr);
    EXPECT_FALSE(err) << c.expr << ": " << err.Text();
    EXPECT_EQ(out.str(), c.want) << c.expr;
  }
}

// A string with escapes or bytes from 0x80 on is decoded as the reader decodes it, wherever they fall in it.
TEST(Jq, EscapedStringsDecoded) {
  struct Case {
    std::string_view json, text;
  } cases[] = {{"\\u00e9", "\u00e9"}, {"\\n", "\n"},      {"\\\"", "\""},      {"\\ud83d\\ude00", "\U0001F600"},
               {"\\ud800", "\uFFFD"}, {"\xff", "\uFFFD"}, {"\u00e9", "\u00e9"}};
  for (const Case& c : cases) {
    for (size_t before : {0, 7, 15, 16, 17, 31, 40}) {
      const std::string head(before, 'x'), tail(40 - before, 'y');
      const std::string body =
          "{\"s\":\"" + head + std::string(c.json) + tail + "\",\"k" + std::string(c.json) + "\":1}";
      std::ostringstream out;
      Error err = applyJqToRawJSON(out, std::string(body), ".s, (keys[] | select(. != \"s\"))", false, true, std::cerr);
      EXPECT_FALSE(err) << body << ": " << err.Text();
      EXPECT_EQ(out.str(), head + std::string(c.text) + tail + "\nk" + std::string(c.text) + "\n") << body;
    }
  }
}

TEST(Jq, ColouredResult) {
  std::ostringstream out;
  ASSERT_FALSE(applyJqToRawJSON(out, std::string(kBody), ".id", true, false, std::cerr));
  EXPECT_EQ(out.str(), "\x1b[32m\"ag_1\"\x1b[0m\n");
}

TEST(Jq, TypedValue) {
  testtypes::Register();
  su::Value v = su::Value::MakeRecord(testtypes::Item);
  v.field("ID") = su::Value::Text("it_1");
  v.field("Count") = su::Value::Int(3);
  std::ostringstream out;
  ASSERT_FALSE(applyJqToTyped(out, v, testtypes::Item, "[.id, .count]", false, false, std::cerr));
  EXPECT_EQ(out.str(), "[\n  \"it_1\",\n  3\n]\n");
}

// The numbers jq works on are doubles: a literal too large for one fails the decoding instead of turning into
// the largest double; one too small to tell from zero reads as zero, as such a literal does in any double.
TEST(Jq, NumbersBeyondTheDoubleRange) {
  struct Case {
    std::string body;
    std::string want;  // the output, or the error's text
    bool fails;
  };
  const Case kCases[] = {
      {R"({"n":1e400})",
       "failed to parse response JSON for jq: json: cannot unmarshal number 1e400 into Go value "
       "of type float64",
       true},
      {R"([1, [-2.5E+309]])",
       "failed to parse response JSON for jq: json: cannot unmarshal number -2.5E+309 into Go "
       "value of type float64",
       true},
      {"1" + std::string(309, '0'),
       "failed to parse response JSON for jq: json: cannot unmarshal number 1" + std::string(309, '0') +
           " into Go value of type float64",
       true},
      {R"({"n":1e308,"tiny":1e-400})", "{\n  \"n\": 1e+308,\n  \"tiny\": 0\n}\n", false},
      {R"({"1e400":"1e400 \" 1e400"})", "{\n  \"1e400\": \"1e400 \\\" 1e400\"\n}\n", false},
  };
  for (const Case& c : kCases) {
    std::ostringstream out;
    Error err = applyJqToRawJSON(out, std::string(c.body), ".", false, false, std::cerr);
    if (c.fails) {
      EXPECT_EQ(err.Text(), c.want) << c.body;
      EXPECT_EQ(out.str(), "") << c.body;
    } else {
      EXPECT_FALSE(err) << c.body << ": " << err.Text();
      EXPECT_EQ(out.str(), c.want) << c.body;
    }
  }
  auto typed = ApplyJqFilter(R"({"n":1e400})", ".", std::cerr);
  ASSERT_FALSE(typed);
  EXPECT_EQ(typed.error().Text(),
            "failed to prepare data for jq: json: cannot unmarshal number 1e400 into Go value of type float64");
}

TEST(Jq, Errors) {
  struct Case {
    std::string_view body;
    const char* expr;
    std::string prefix;
    bool validation;
  };
  const Case kCases[] = {
      {kBody, ".[", "invalid jq expression \".[\": ", true},
      {kBody, "error(\"boom\")", "jq error: boom", false},
      {"not json", ".", "failed to parse response JSON for jq: ", false},
  };
  for (const Case& c : kCases) {
    std::ostringstream out;
    Error err = applyJqToRawJSON(out, std::string(c.body), c.expr, false, false, std::cerr);
    ASSERT_TRUE(err) << c.expr;
    EXPECT_EQ(err.Text().substr(0, c.prefix.size()), c.prefix) << err.Text();
    EXPECT_EQ(out.str(), "") << c.expr;
    bool validation = false;
    Walk(err, [&](const Error& e) {
      validation = e.node()->CLIReason() == std::optional<std::string>("CLI_VALIDATION");
      return validation;
    });
    EXPECT_EQ(validation, c.validation) << c.expr;
  }
  // A run error drops the results before it; the state is usable again afterwards.
  auto partial = ApplyJqFilter(kBody, ".tags[] | if . == \"b\" then error(\"stop\") else . end", std::cerr);
  ASSERT_FALSE(partial);
  EXPECT_EQ(partial.error().Text(), "jq error: stop");
  auto again = ApplyJqFilter(kBody, ".tags[] | if . == \"b\" then error(\"stop\") else . end", std::cerr);
  EXPECT_FALSE(again);
  EXPECT_FALSE(ValidateJqExpression(".id"));
  EXPECT_TRUE(ValidateJqExpression("{"));
}

// What a program writes itself and how it ends itself: debug lines and halt_error's message on the error stream
// after the results before them, and the exit code a halt gives the command.
TEST(Jq, DebugAndHalts) {
  struct Case {
    const char* expr;
    std::string out;
    std::string err;
    int exit;  // -1: no error
  };
  const Case kCases[] = {
      {".id | debug", "\"ag_1\"\n", "[\"DEBUG:\",\"ag_1\"]\n", -1},
      {".tags[] | debug | halt", "", "[\"DEBUG:\",\"a\"]\n", -1},
      {".id, halt, .name", "\"ag_1\"\n", "", -1},
      {".id, (.name | halt_error), 1", "\"ag_1\"\n", "Ada", 1},
      {"{z: .n, a: .tags} | halt_error", "", "{\"a\":[\"a\",\"b\",\"c\"],\"z\":1}\n", 1},
      {"null | halt_error", "", "", 1},
      {".id | halt_error(0)", "", "ag_1", -1},
      {".id | halt_error(0.5)", "", "ag_1", -1},
      {".id | halt_error(-3)", "", "ag_1", 1},
      {"[.id, input]", "", "", 1},
      {"[.id, inputs]", "[\n  \"ag_1\"\n]\n", "", -1},
      // stderr writes its value as libjq dumps it: compact, members in their order, no newline.
      {".id | stderr | empty", "", "\"ag_1\"", -1},
      {"{z: .n, a: .tags} | stderr | debug | empty", "",
       "{\"z\":1,\"a\":[\"a\",\"b\",\"c\"]}[\"DEBUG:\",{\"a\":[\"a\",\"b\",\"c\"],\"z\":1}]\n", -1},
  };
  for (const Case& c : kCases) {
    std::ostringstream out;
    std::ostringstream err;
    Error e = applyJqToRawJSON(out, std::string(kBody), c.expr, false, false, err);
    EXPECT_EQ(out.str(), c.out) << c.expr;
    EXPECT_EQ(err.str(), c.err) << c.expr;
    if (c.exit < 0) {
      EXPECT_FALSE(e) << c.expr << ": " << e.Text();
    } else {
      ASSERT_TRUE(e) << c.expr;
      EXPECT_EQ(clierrors::ExitCode(e), c.exit) << c.expr;
    }
  }
}

// What libjq 1.6 gets wrong on its own: a global match that finds an empty one goes on from the character after it
// (once, and never from inside a character of several bytes, where the library crashed); sub and gsub replace
// the matches match gives (the library's own replaced an empty one for ever); the empty text is found nowhere (the
// library's search never ended); dates beyond a broken-down time, slices at nan and counts up to nan fail or give
// nothing instead of asserting or never ending. Where a text is found counts characters, as length and slices do,
// and overlapping matches count, as they do in arrays (the library gave byte offsets and skipped overlaps); limit
// of 0 or less gives nothing (the library gave the first result for 0 and all of them below). Each result is
// compact JSON, the results one to a line.
TEST(Jq, LibraryFaults) {
  struct Case {
    const char* input;
    const char* expr;
    std::string want;  // the results, or the error's text
    bool fails;
  };
  const Case kCases[] = {
      {R"("Zoë ")", "[splits(\" *\")]", R"(["","Z","o","ë",""])", false},
      {R"("Zoe ")", "[splits(\" *\")]", R"(["","Z","o","e",""])", false},
      {R"("Zoë ada")", "[scan(\"[a-z]*\")]", R"(["","o","","","ada"])", false},
      {R"("Zoë ada")", "split(\" *\"; null)", R"(["","Z","o","ë","","a","d","a"])", false},
      {R"("aé")", "[match(\"\"; \"g\") | .offset]", "[0,1]", false},
      {R"("ab")", "[match(\"\"; \"g\") | .offset]", "[0,1]", false},
      {R"("ab cd")", R"([match("\\b"; "g") | .offset])", "[0,2,3,5]", false},
      {R"("Zoë ü")", R"([match("\\b"; "g") | .offset])", "[0,3,4]", false},
      {R"("Zoë ü")", R"([match("(?<x>[a-z])?"; "g") | [.offset, .length]])", "[[0,0],[1,1],[2,0],[3,0],[4,0]]", false},
      {R"("ëë")", "[capture(\"(?<x>x*)\"; \"g\")]", "[{},{}]", false},
      {R"("a b")", "gsub(\" *\"; \"\")", R"("ab")", false},
      {R"("aé")", "gsub(\"\"; \"-\")", R"("-a-é")", false},
      {R"("a b")", "sub(\" *\"; \"-\")", R"("-a b")", false},
      {R"("Zoë ü")", R"(gsub("\\b"; "|"))", R"("|Zoë| |ü")", false},
      {R"("aaa")", "gsub(\"^a\"; \"\")", R"("aa")", false},
      {R"("abab")", R"jq([gsub("(?<x>b)"; "1\(.x)", "2\(.x)")])jq", R"(["a1ba1b","a2ba1b","a1ba2b","a2ba2b"])", false},
      {R"("abc")", "[index(\"\"), indices(\"\"), rindex(\"\"), _strindices(\"\")]", "[null,[],null,[]]", false},
      {R"("a, b, c")", "[index(\", \"), indices(\", \"), rindex(\", \")]", "[1,[1,4],4]", false},
      {R"("ëa,b")", R"([index(","), rindex(","), indices(","), .[index(","):], length])", R"([2,2,[2],",b",4])", false},
      {R"("aaaa")", R"([indices("aa"), index("aa"), rindex("aa"), _strindices("aaa")])", "[[0,1,2],0,2,[0,1]]", false},
      {R"("日本日本日")", R"(. as $s | [indices("日本日"), (indices("本") | map($s[.:. + 1]))])",
       R"([[0,2],["本","本"]])", false},
      {"[55296, 97, 55296, 97]", R"(implode | [length, indices("a"), indices("\ufffd")])", "[4,[1,3],[0,2]]", false},
      {R"("ëa")", R"([indices("x"), ("" | indices("a")), indices("ëa,"), (try indices(1) catch .)])",
       R"([[],[],[],"Cannot index string with number"])", false},
      {"[1,2,1,2,1]", "[indices([1,2,1]), indices(1), index(2), rindex(1), indices([3])]", "[[0,2],[0,2,4],1,4,[]]",
       false},
      {R"("ëa,b")", R"([[splits(",")], sub(","; ";"), gsub("a"; "x"), [match(","; "g").offset], split(", *"; null)])",
       R"([["ëa","b"],"ëa;b","ëx,b",[2],["ëa","b"]])", false},
      {"null", "[limit(0; 1, 2)], [limit(-1; 1, 2)], [limit(-infinite; 1)], [limit(0.5; 1, 2)], [limit(nan; 1, 2)]",
       "[]\n[]\n[]\n[1]\n[1,2]", false},
      {"null", "[limit(2; repeat(1))], [nth(0; 1, 2)], [first(1, 2)], [limit(1; empty)]", "[1,1]\n[1]\n[1]\n[]", false},
      {"1765900000000000000", "todate",
       "jq error: todate: date out of range (1765900000000000000 seconds since the epoch)", true},
      {"1e17", "todateiso8601", "jq error: todateiso8601: date out of range (1e+17 seconds since the epoch)", true},
      {"null", "nan | gmtime", "jq error: gmtime: date out of range (nan seconds since the epoch)", true},
      {"null", "infinite | localtime", "jq error: localtime: date out of range (infinite seconds since the epoch)",
       true},
      {"-1e308", "strftime(\"%Y\")", "jq error: strftime/1: date out of range (-1e+308 seconds since the epoch)", true},
      {"null", "-infinite | strflocaltime(\"%Y\")",
       "jq error: strflocaltime/1: date out of range (-infinite seconds since the epoch)", true},
      {"[1e17,0,1,0,0,0,0,0]", "mktime", "jq error: mktime: date out of range (year 1e+17)", true},
      {"null", "[2024,0,1,0,0,nan,0,0] | strftime(\"%S\")", "jq error: strftime/1: date out of range (seconds nan)",
       true},
      {"1700000000.5", "[todate, gmtime, (gmtime | mktime)]",
       R"(["2023-11-14T22:13:20Z",[2023,10,14,22,13,20.5,2,317],1700000000])", false},
      {"1e16", "gmtime | .[0]", "316889355", false},
      {"-0", "todate", R"("1970-01-01T00:00:00Z")", false},
      {R"("abc")", ".[nan:]", "jq error: Start and end indices of a string slice must not be nan", true},
      {"[1,2]", ".[:nan]", "jq error: Start and end indices of an array slice must not be nan", true},
      {"[1,2]", "del(.[nan:])", "jq error: Start and end indices of an array slice must not be nan", true},
      {R"({"a":[1]})", "del(.a[nan:])", "jq error: Start and end indices of an array slice must not be nan", true},
      {"[1,2]", ".[nan:] = [1]", "jq error: Start and end indices of an array slice must not be nan", true},
      {"[1,2]", ".[nan:] |= .", "jq error: Start and end indices of an array slice must not be nan", true},
      {"null", ".[nan:] = [1]", "jq error: Start and end indices of an array slice must not be nan", true},
      {"null", "nan | truncate_stream([[\"a\"],1])",
       "jq error: Start and end indices of an array slice must not be nan", true},
      {"[1,2]", R"(getpath([{"start": nan}]))", "jq error: Start and end indices of an array slice must not be nan",
       true},
      {"null", "[.[nan:], del(.[nan:])]", "[null,null]", false},
      {"[1,2,3]", "[.[1:], .[-infinite:1], .[1e300:], del(.[:1]), (.[2:] = [9])]", "[[2,3],[1],[],[2,3],[1,2,9]]",
       false},
      {"null", "[range(nan)], [range(nan; 2)], [range(0; nan)], [range(2)], [range(0, 1; 2, 3)]",
       "[]\n[]\n[]\n[0,1]\n[0,1,0,1,2,1,1,2]", false},
      {"[1,2]", "[combinations(nan)], [limit(3; range(infinite))]", "[[]]\n[0,1,2]", false},
  };
  for (const Case& c : kCases) {
    std::ostringstream err;
    auto run = ApplyJqFilter(c.input, c.expr, err);
    if (c.fails) {
      ASSERT_FALSE(run) << c.expr;
      EXPECT_EQ(run.error().Text(), c.want) << c.input << " | " << c.expr;
      continue;
    }
    ASSERT_TRUE(run) << c.input << " | " << c.expr << ": " << run.error().Text();
    std::string got;
    for (const JqResult& r : run->results) got += (got.empty() ? "" : "\n") + r.json;
    EXPECT_EQ(got, c.want) << c.input << " | " << c.expr;
  }
}

// A failed write of a debug line or of stderr's text ends the run with the stream's failure.
TEST(Jq, DebugToAFailedStream) {
  for (const char* expr : {".id | debug", ".id | stderr"}) {
    std::ostringstream out;
    std::ostringstream err;
    err.setstate(std::ios::badbit);
    Error e = applyJqToRawJSON(out, std::string(kBody), expr, false, false, err);
    ASSERT_TRUE(e) << expr;
    EXPECT_EQ(e.Text(), "write error: output stream failed") << expr;
    EXPECT_EQ(out.str(), "") << expr;
  }
}

}  // namespace
}  // namespace vorn::output
