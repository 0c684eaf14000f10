// The summary of bulk runs: the person's line with its counts, listed lines and endings, the machine's object of
// the same, and every line number kept in order however many lines end so.
#include "cli/bulk_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/json.h"

namespace vorn::cli {
namespace {

using std::chrono::milliseconds;

BulkLineList Lines(std::vector<uint32_t> numbers) {
  BulkLineList list;
  for (uint32_t n : numbers) list.Add(n);
  return list;
}

struct SummaryCase {
  std::string_view name;
  BulkSummary summary;
  std::string_view text;
  std::string_view json;
};

std::vector<SummaryCase> SummaryCases() {
  std::vector<SummaryCase> cases;
  {
    BulkSummary s{.lines = 1000, .elapsed = milliseconds(4200), .ok = 996};
    s.failed = Lines({901, 18, 233});
    s.unknown = Lines({412});
    cases.push_back({"the usual", s,
                     "bulk: 1,000 lines in 4.2 s: 996 ok, 3 failed (lines 18, 233, 901), 1 unknown (line 412)",
                     R"({"lines":1000,"ms":4200,"ok":996,"failed":3,"failed_lines":[18,233,901],"unknown":1,)"
                     R"("unknown_lines":[412],"not_sent":0,"done_before":0})"});
  }
  cases.push_back({"one line",
                   {.lines = 1, .elapsed = milliseconds(40), .ok = 1},
                   "bulk: 1 line in 0.0 s: 1 ok",
                   R"({"lines":1,"ms":40,"ok":1,"failed":0,"failed_lines":[],"unknown":0,"unknown_lines":[],)"
                   R"("not_sent":0,"done_before":0})"});
  {
    BulkSummary s{.lines = 100000, .elapsed = std::chrono::seconds(192), .ok = 12, .notSent = 99973};
    s.failed = Lines({15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
    s.stopped = "stopped after a 401";
    s.notes = {"standard input was read: a rerun needs these lines in a file"};
    cases.push_back(
        {"more lines than are listed", s,
         "bulk: 100,000 lines in 3 min 12 s: 12 ok, 15 failed (lines 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 … and 5 more), "
         "99,973 not sent; stopped after a 401; standard input was read: a rerun needs these lines in a file",
         R"({"lines":100000,"ms":192000,"ok":12,"failed":15,"failed_lines":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15],)"
         R"("unknown":0,)"
         R"("unknown_lines":[],"not_sent":99973,"done_before":0,"stopped":"stopped after a 401",)"
         R"("notes":["standard input was read: a rerun needs these lines in a file"]})"});
  }
  {
    // A resumed run: what it sent, apart from what was done before.
    BulkSummary s{.lines = 500, .elapsed = milliseconds(3000), .ok = 498, .doneBefore = 393};
    s.failed = Lines({233, 18});
    BulkResumed r;
    r.sent.ok = 105;
    r.sent.failed = Lines({233, 18});
    r.before.ok = 393;
    s.resumed = r;
    cases.push_back({"resumed", s,
                     "bulk: 500 lines: 107 sent in 3.0 s: 105 ok, 2 failed (lines 18, 233); 393 done before",
                     R"({"lines":500,"ms":3000,"ok":498,"failed":2,"failed_lines":[18,233],"unknown":0,)"
                     R"("unknown_lines":[],"not_sent":0,"done_before":393})"});
  }
  {
    BulkSummary s{.lines = 10, .elapsed = milliseconds(400), .ok = 7, .notSent = 1, .doneBefore = 7, .sentAgain = 2};
    s.failed = Lines({4, 9});
    s.unknown = Lines({6});
    BulkResumed r;
    r.sent.failed = Lines({4, 9});
    r.before.ok = 6;
    r.before.unknown = Lines({6});
    s.resumed = r;
    cases.push_back(
        {"resumed with lines sent again on request and some done before not ok", s,
         "bulk: 10 lines: 2 sent in 0.4 s: 0 ok, 2 failed (lines 4, 9), 1 not sent; 2 sent again on request; 7 done "
         "before: 6 ok, 1 unknown (line 6)",
         R"({"lines":10,"ms":400,"ok":7,"failed":2,"failed_lines":[4,9],"unknown":1,"unknown_lines":[6],)"
         R"("not_sent":1,"done_before":7,"sent_again_on_request":2})"});
  }
  {
    BulkSummary s{.lines = 3, .elapsed = milliseconds(20), .ok = 3, .doneBefore = 3};
    s.resumed = BulkResumed{.before = {.ok = 3}};
    cases.push_back({"resumed with nothing left to send", s, "bulk: 3 lines: 0 sent in 0.0 s; 3 done before",
                     R"({"lines":3,"ms":20,"ok":3,"failed":0,"failed_lines":[],"unknown":0,"unknown_lines":[],)"
                     R"("not_sent":0,"done_before":3})"});
  }
  return cases;
}

TEST(BulkSummary, TextAndObject) {
  for (const SummaryCase& c : SummaryCases()) {
    EXPECT_EQ(BulkSummaryText(c.summary), c.text) << c.name;
    EXPECT_EQ(BulkSummaryJSON(c.summary), c.json) << c.name;
    EXPECT_TRUE(json::Valid(BulkSummaryJSON(c.summary))) << c.name;
  }
}

TEST(BulkElapsedText, SecondsMinutesHours) {
  struct Case {
    std::chrono::nanoseconds elapsed;
    std::string_view text;
  };
  const Case kCases[] = {
      {milliseconds(0), "0.0 s"},
      {milliseconds(49), "0.0 s"},
      {milliseconds(50), "0.1 s"},
      {milliseconds(4249), "4.2 s"},
      {milliseconds(59949), "59.9 s"},
      {milliseconds(59950), "1 min 0 s"},
      {std::chrono::seconds(3599), "59 min 59 s"},
      {std::chrono::seconds(3600), "1 h 0 min"},
      {std::chrono::seconds(7529), "2 h 5 min"},
      {std::chrono::nanoseconds::max(), "2562047 h 47 min"},
      {milliseconds(-5), "0.0 s"},
  };
  for (const Case& c : kCases) EXPECT_EQ(BulkElapsedText(c.elapsed), c.text) << c.elapsed.count();
}

TEST(BulkLineList, KeepsEveryLineInOrder) {
  BulkLineList list;
  // Every line of 1 to 100,000 once, in a scattered order.
  for (uint32_t i = 0; i < 100000; ++i) list.Add(i * 7919 % 100000 + 1);
  EXPECT_EQ(list.count(), 100000u);
  ASSERT_EQ(list.listed().size(), 100000u);
  for (uint32_t i = 0; i < 100000; ++i) ASSERT_EQ(list.listed()[i], i + 1);
  BulkLineList few = Lines({7, 3, 5});
  EXPECT_EQ(few.listed(), (std::vector<uint32_t>{3, 5, 7}));
  few.Add(4);
  EXPECT_EQ(few.listed(), (std::vector<uint32_t>{3, 4, 5, 7}));
}

}  // namespace
}  // namespace vorn::cli
