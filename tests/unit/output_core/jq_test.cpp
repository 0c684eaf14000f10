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
    vorn::Error err = applyJqToRawJSON(out, kBody, c.expr, false, c.raw, std::cerr);
    EXPECT_FALSE(err) << c.expr << ": " << err.Text();
    EXPECT_EQ(out.str(), c.want) << c.expr;
  }
}

TEST(Jq, ColouredResult) {
  std::ostringstream out;
  ASSERT_FALSE(applyJqToRawJSON(out, kBody, ".id", true, false, std::cerr));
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
    vorn::Error err = applyJqToRawJSON(out, c.body, ".", false, false, std::cerr);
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
    vorn::Error err = applyJqToRawJSON(out, c.body, c.expr, false, false, std::cerr);
    ASSERT_TRUE(err) << c.expr;
    EXPECT_EQ(err.Text().substr(0, c.prefix.size()), c.prefix) << err.Text();
    EXPECT_EQ(out.str(), "") << c.expr;
    bool validation = false;
    Walk(err, [&](const vorn::Error& e) {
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
  };
  for (const Case& c : kCases) {
    std::ostringstream out;
    std::ostringstream err;
    vorn::Error e = applyJqToRawJSON(out, kBody, c.expr, false, false, err);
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

// A failed write of a debug line ends the run with the stream's failure.
TEST(Jq, DebugToAFailedStream) {
  std::ostringstream out;
  std::ostringstream err;
  err.setstate(std::ios::badbit);
  vorn::Error e = applyJqToRawJSON(out, kBody, ".id | debug", false, false, err);
  ASSERT_TRUE(e);
  EXPECT_EQ(e.Text(), "write error: output stream failed");
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace vorn::output
