// Every builtin that libjq lists, called with arguments of its arity over an object, a string, a number and an
// array: no call may crash or abort the process, and each run ends as a command can end (results, a jq error or a
// halt), so a jq program can only give the exit codes 0 to 3. Meant to be run in the sanitizer build as well.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "output/jq.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace vorn::output {
namespace {

// The arguments each parameter takes in turn: every kind of value, and numbers on both sides of 0.
const std::vector<std::string> kArgs = {".", "null", "1", "-1", "\"a\"", "[1]", "{}"};

const std::vector<std::string_view> kInputs = {R"({"a":1,"b":[1,"x"]})", R"("a")", "1", R"([1,"a"])"};

// Formats are builtins too, though builtins does not list them.
const std::vector<std::string> kFormats = {"@text", "@json",   "@html",    "@uri",    "@csv",    "@tsv",
                                           "@sh",   "@base64", "@base64d", "@base32", "@base32d"};

// Each call with every combination of kArgs for its parameters. Generators such as repeat, range, recurse and
// while may go on for ever: each call is cut at 20 outputs. until's condition takes only the true values of kArgs,
// since with a false one it never ends without giving any output to cut.
std::vector<std::string> callsOf(const std::string& name, int arity) {
  std::vector<std::string> calls;
  size_t total = 1;
  for (int i = 0; i < arity; ++i) total *= kArgs.size();
  for (size_t combination = 0; combination < total; ++combination) {
    std::string call = name;
    size_t rest = combination;
    bool skip = false;
    for (int i = 0; i < arity; ++i) {
      const std::string& arg = kArgs[rest % kArgs.size()];
      rest /= kArgs.size();
      if (name == "until" && i == 0 && arg == "null") skip = true;
      call += (i == 0 ? "(" : "; ") + arg;
    }
    if (arity > 0) call += ")";
    if (!skip) calls.push_back(std::move(call));
  }
  return calls;
}

// A run ends as a command may: results, a jq error (exit code 1), or a halt with the exit code 0 or 1.
void expectClean(const vorn::Result<JqOutput>& run, const std::string& program, std::string_view input) {
  if (!run) {
    EXPECT_EQ(run.error().Text().rfind("jq error: ", 0), 0u)
        << program << " over " << input << ": " << run.error().Text();
    return;
  }
  if (run->halt) {
    EXPECT_TRUE(run->halt->exitCode == 0 || run->halt->exitCode == 1) << program << " over " << input;
  }
}

TEST(JqSweep, EveryBuiltinOverEveryKindOfInput) {
#if defined(__SANITIZE_ADDRESS__)
  // libjq 1.6 leaks on some of its error paths ("a" | ltrimstr(1) keeps its argument), which would end the
  // sanitizer's run: what the sweep allocates is left out of leak detection. The other jq tests and the cases
  // keep it, for the layer's own handling of jq values.
  __lsan::ScopedDisabler noLeakDetection;
#endif
  std::ostringstream diagnostics;
  auto listed = ApplyJqFilter("null", "builtins[]", diagnostics);
  ASSERT_TRUE(listed) << listed.error().Text();
  ASSERT_GT(listed->results.size(), 200u);

  std::vector<std::string> caught;   // calls whose errors are caught, run many to a program
  std::vector<std::string> halting;  // calls that may end the program, one to a program
  for (const JqResult& r : listed->results) {
    ASSERT_TRUE(r.str) << r.json;
    const std::string& entry = *r.str;
    const size_t slash = entry.rfind('/');
    ASSERT_NE(slash, std::string::npos) << entry;
    const std::string name = entry.substr(0, slash);
    const int arity = std::stoi(entry.substr(slash + 1));
    for (std::string& call : callsOf(name, arity)) {
      (name.starts_with("halt") ? halting : caught).push_back(std::move(call));
    }
  }
  for (const std::string& format : kFormats) caught.push_back(format);

  // A few hundred calls to a program: each program is compiled once and kept, as every expression of a run is.
  constexpr size_t kCallsPerProgram = 400;
  std::vector<std::string> programs;
  for (size_t i = 0; i < caught.size(); ++i) {
    if (i % kCallsPerProgram == 0) programs.emplace_back("[");
    std::string& program = programs.back();
    if (i % kCallsPerProgram != 0) program += ", ";
    program += "(try ([limit(20; " + caught[i] + ")] | length) catch -1)";
    if (i % kCallsPerProgram == kCallsPerProgram - 1 || i + 1 == caught.size()) program += "]";
  }
  for (const std::string& call : halting) programs.push_back(call);

  for (const std::string& program : programs) {
    ASSERT_FALSE(ValidateJqExpression(program)) << program;
    for (std::string_view input : kInputs) expectClean(ApplyJqFilter(input, program, diagnostics), program, input);
  }
}

}  // namespace
}  // namespace vorn::output
