// The summary that ends a run, for bulk runs: one line of text for a person on standard error, or the same as one
// JSON object for a machine (agent mode, -o json, --jq).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn::cli {

// How many line numbers the person's summary names of each kind; the machine's names every one.
inline constexpr size_t kBulkListedLines = 10;

// The numbers of the lines of one kind, four bytes a line.
class BulkLineList {
 public:
  void Add(uint32_t line);
  uint64_t count() const { return lines_.size(); }
  // Ascending.
  const std::vector<uint32_t>& listed() const;

 private:
  // Lines end in about their input order, so the sort is put off until the numbers are read.
  mutable std::vector<uint32_t> lines_;
  mutable bool sorted_ = true;
};

// The lines of a part of a run by how they ended.
struct BulkPart {
  uint64_t ok = 0;
  BulkLineList failed;
  BulkLineList unknown;

  uint64_t count() const { return ok + failed.count() + unknown.count(); }
};

// A resumed run's own lines, told apart from those earlier runs ended (done before, the line left at "sent" that
// this run only records unknown among them).
struct BulkResumed {
  BulkPart sent;
  BulkPart before;
};

struct BulkSummary {
  uint64_t lines = 0;  // the input's non-blank lines
  std::chrono::nanoseconds elapsed{0};
  // The lines' states at the end, in this run or before.
  uint64_t ok = 0;
  BulkLineList failed;
  BulkLineList unknown;
  uint64_t notSent = 0;
  uint64_t doneBefore = 0;  // lines an earlier run finished, not sent by this one
  uint64_t sentAgain = 0;   // lines sent again because the run was asked to (--bulk-resend)
  std::optional<BulkResumed> resumed;  // none for a run whose results file recorded no line
  std::string stopped;      // why no new line started before the end ("the gateway asked for a pause of 2h0m0s")
  // Anything else a person should know, each after its own "; " ("standard input was read: a rerun needs these
  // lines in a file").
  std::vector<std::string> notes;
};

// "bulk: 1,000 lines in 4.2 s: 996 ok, 3 failed (lines 18, 233, 901), 1 unknown (line 412)": counts with their
// thousands grouped, line numbers as sed counts them (the first ten, then "… and 5 more"), a kind with no line left out (but
// ok), then the lines not sent, those done before, why the run stopped and the notes, where there are any. A resumed
// run says what it sent apart from what was done before: "bulk: 500 lines: 107 sent in 3.0 s: 105 ok, 2 failed
// (lines 18, 233); 2 sent again on request; 393 done before", the lines done before by kind when one of them is not
// ok ("393 done before: 392 ok, 1 unknown (line 7)").
std::string BulkSummaryText(const BulkSummary& summary);

// The same as a compact JSON object: {"lines":1000,"ms":4200,"ok":996,"failed":3,"failed_lines":[18,233,901],
// "unknown":1,"unknown_lines":[412],"not_sent":0,"done_before":14}, "stopped" when the run stopped early and
// "notes" when there are any. The lists hold every line of their kind.
std::string BulkSummaryJSON(const BulkSummary& summary);

// "4.2 s", "3 min 12 s", "2 h 5 min".
std::string BulkElapsedText(std::chrono::nanoseconds elapsed);

}  // namespace vorn::cli
