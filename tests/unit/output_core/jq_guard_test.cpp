// The libjq functions the executable answers in the library's place: each is reached by libjq's own calls, as a jq
// program makes them, and answers the case it is there for; the check that libjq's calls reach them passes on the
// library the program loads and refuses one whose calls stay inside it.
#include "output/jq_guard.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "base/error.h"
#include "output/jq.h"
#include "output/jqlib.h"

namespace vorn::output {
namespace {

// The results as compact JSON, one to a line, or the error's text.
std::string Outcome(const Result<JqOutput>& run) {
  if (!run) return run.error().Text();
  std::string got;
  for (const JqResult& r : run->results) got += (got.empty() ? "" : "\n") + r.json;
  return got;
}

TEST(JqGuard, EachAnswersThroughLibjq) {
  struct Case {
    JqGuard guard;
    const char* input;
    const char* expr;
    std::string want;     // the outcome
    std::string wantErr;  // what the program wrote to the error stream
  };
  const Case kCases[] = {
      // The library's global match would go on from inside "é" and read past the text.
      {JqGuard::onig_search, R"("aé")", R"([match(""; "g") | .offset])", "[0,1]", ""},
      {JqGuard::jv_get, "[1,2]", ".[nan:]", "jq error: Start and end indices of an array slice must not be nan", ""},
      {JqGuard::jv_set, "null", R"(setpath([{"start": nan}]; [1]))",
       "jq error: Start and end indices of an array slice must not be nan", ""},
      {JqGuard::jv_delpaths, "[1,2]", R"(delpaths([[{"start": nan}]]))",
       "jq error: Start and end indices of an array slice must not be nan", ""},
      // Characters, not bytes: the library would say [2,3].
      {JqGuard::jv_string_indexes, R"("ëaa")", R"(indices("a"))", "[1,2]", ""},
      // The command's error stream, not the process's.
      {JqGuard::jv_dumpf, R"("ë")", "stderr | empty", "", R"("ë")"},
  };
  std::set<JqGuard> covered;
  for (const Case& c : kCases) {
    covered.insert(c.guard);
    const uint64_t before = JqGuardCalls(c.guard);
    std::ostringstream err;
    auto run = ApplyJqFilter(c.input, c.expr, err);
    EXPECT_GT(JqGuardCalls(c.guard), before) << c.input << " | " << c.expr;
    EXPECT_EQ(Outcome(run), c.want) << c.input << " | " << c.expr;
    EXPECT_EQ(err.str(), c.wantErr) << c.input << " | " << c.expr;
  }
  EXPECT_EQ(covered.size(), std::size(kJqGuards)) << "a guard of the list has no case";
}

// The check run through a libjq: the process's own passes; a copy in a link namespace of its own calls its own
// functions, as a library linked with -Bsymbolic-functions does, and is refused at the first guard it goes past.
TEST(JqGuard, ALibraryThatCallsItsOwnFunctionsIsRefused) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer runtime does not follow a second link namespace";
#else
  std::ostringstream err;
  ASSERT_TRUE(ApplyJqFilter("null", ".", err));
  void* shared = dlopen("libjq.so.1", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  ASSERT_NE(shared, nullptr) << dlerror();
  JqLib lib;
  ASSERT_TRUE(BindJqLib(shared, lib));
  EXPECT_EQ(JqGuardsUnreached(lib, nullptr), "");
  dlclose(shared);
  void* apart = dlmopen(LM_ID_NEWLM, "libjq.so.1", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(apart, nullptr) << dlerror();
  ASSERT_TRUE(BindJqLib(apart, lib));
  EXPECT_EQ(JqGuardsUnreached(lib, nullptr), "libjq.so.1 does not call the executable's onig_search");
  dlclose(apart);
#endif
}

}  // namespace
}  // namespace vorn::output
