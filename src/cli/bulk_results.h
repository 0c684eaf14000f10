// The results file, for bulk runs: one compact JSON record a line, appended in completion order, which a second
// run reads back to learn what is done, what may have been applied, and what is still to send.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/error.h"
#include "cli/calls_layer.h"
#include "calls/bulk_policy.h"
#include "cli/bulk_lines.h"

namespace vorn::cli {

using calls::BulkStatus;
std::string_view BulkStatusName(BulkStatus status);
std::optional<BulkStatus> ParseBulkStatus(std::string_view name);

// One record. Members not given are left out; answer, error and job are JSON texts, written compact.
//   {"line":7,"key":"0b44e2c9a1d3f605","status":"ok","http":200,"attempts":2,"ms":1031,"answer":{…}}
//   {"line":21,"key":"77d0c3b2e9a41f58","status":"sent"}
//   {"line":13,"key":"…","status":"failed","http":500,"attempts":1,"ms":87,"retry":false,"error":{…}}
//   {"line":4,"key":"…","status":"created","http":200,"attempts":1,"ms":140,"job":{"batch-id":"batch_1"}}
//   {"line":5,"key":"…","status":"failed","attempts":1,"ms":600000,"retry":true,"error":{…},"job":{…}}: a wait
//   that ran out of time, whose job a rerun reads again
struct BulkRecord {
  uint32_t line = 0;
  uint64_t key = 0;
  BulkStatus status = BulkStatus::kOk;
  std::optional<int> http;
  std::optional<int> attempts;
  std::optional<std::chrono::milliseconds> ms;
  std::optional<bool> retry;
  std::string_view answer;
  std::string_view error;
  std::string_view job;  // what names the job a created line's polls read: the poll's flags and their values
};

// The record as it is written: a compact object and its newline; an error when answer, error or job is not JSON.
Result<std::string> BulkRecordText(const BulkRecord& record);

// The record that says what every line of a run shares, written first: {"run":{"command":…,"inputs":{…}}}. run is
// that object's text ({"command":…,"inputs":{…}}).
Result<std::string> BulkRunRecordText(std::string_view run);

// A results file, open for appending and locked against a second run for as long as it lives.
class BulkResultsFile {
 public:
  // Opens or creates path (a new file gets mode 0600: records hold answers) and takes its lock without waiting.
  // Refused: the file is input (the same file by device and inode), is not a regular file, or another run holds
  // its lock.
  static Result<std::unique_ptr<BulkResultsFile>> Open(const std::string& path,
                                                       std::optional<BulkFileID> input = std::nullopt);
  // The same file for a dry run, which reads what a run would resume from and changes nothing: never made (none
  // when there is no file at path) nor written, under a shared lock; refused as Open refuses.
  static Result<std::unique_ptr<BulkResultsFile>> OpenToRead(const std::string& path,
                                                             std::optional<BulkFileID> input = std::nullopt);
  ~BulkResultsFile();
  BulkResultsFile(const BulkResultsFile&) = delete;
  BulkResultsFile& operator=(const BulkResultsFile&) = delete;

  const std::string& path() const { return path_; }
  int fd() const { return fd_; }
  // Whether this open made the file: a run refused before its first record may remove it again.
  bool created() const { return created_; }
  // None while path still names the file that was opened (the same device and inode) and the file still holds what
  // this run appended to it since Begin (its size is at least that); else a BulkResultsLost.
  Error Lost() const;
  // The run's first record is about to be appended: what the file holds now is what it must go on holding.
  void Begin();
  // bytes more were appended by this run.
  void Appended(uint64_t bytes) { appended_ += bytes; }

 private:
  BulkResultsFile() = default;
  static Result<std::unique_ptr<BulkResultsFile>> OpenAs(const std::string& path, std::optional<BulkFileID> input,
                                                         bool toRead);
  std::string path_;
  int fd_ = -1;
  bool created_ = false;
  BulkFileID id_;
  uint64_t start_ = 0;     // the file's size at Begin
  uint64_t appended_ = 0;  // what this run appended since
};

// The results file's name no longer leads to the records the run wrote: the file was removed, another one put in
// its place, or the file was cut short where it is (truncated in place). A rerun given that name cannot see what
// this run recorded.
class BulkResultsLost final : public ErrorNode {
 public:
  BulkResultsLost(std::string path, bool removed) : path_(std::move(path)), removed_(removed) {}
  // Cut short: it holds `holds` bytes where it should hold `owed` (its size at the run's start, `start`, and what the
  // run appended since).
  BulkResultsLost(std::string path, uint64_t holds, uint64_t owed, uint64_t start)
      : path_(std::move(path)), removed_(false), cut_(true), holds_(holds), owed_(owed), start_(start) {}
  // "the results file results.jsonl was removed during the run"; "… was cut short during the run (it holds 120 of
  // the 1,400 bytes written to it)"
  std::string Message() const override;
  const std::string& path() const { return path_; }
  bool removed() const { return removed_; }
  bool cut() const { return cut_; }
  // Cut short below what the file held at the run's start: earlier runs' records are gone too.
  bool earlierCut() const { return cut_ && holds_ < start_; }

 private:
  std::string path_;
  bool removed_;
  bool cut_ = false;
  uint64_t holds_ = 0, owed_ = 0, start_ = 0;
};

// What a run's end says of its lost records: "the results file r.jsonl was removed during the run, so its records
// are lost: a rerun with it would send all 1,000 lines, the 37 this run sent among them". lines: the input's lines;
// sent: the lines this run sent. A file cut short: "… so this run's records are lost: a rerun with it would send
// again any of the 37 lines this run sent" (or "any of all 1,000 lines" when earlier runs' records were cut too).
std::string BulkLostText(const BulkResultsLost& lost, uint64_t lines, uint64_t sent);

// What a rerun does with a line.
enum class BulkAction : uint8_t {
  kSend,         // no record, or its last one leaves it to be sent again (or the run was asked to send it again)
  kSkip,         // ok, or ended with "retry":false
  kPollOnly,     // created, or its wait ran out of time: its job is there, only its polls are left
  kMarkUnknown,  // sent and never answered: it may have been applied, so it gets an unknown record, not a send
};

// What the results file says of one line of the input.
struct BulkPrior {
  std::optional<BulkStatus> last;  // the state of its last record
  bool retry = false;              // the last record's "retry"
  BulkAction action = BulkAction::kSend;
};

// A record cut short by a crash: the bytes after the last newline, when they begin as a record does.
struct BulkCut {
  uint64_t offset = 0;  // where the file ends without them
  uint64_t bytes = 0;
  uint64_t record = 0;                // their line number in the results file
  std::optional<uint32_t> inputLine;  // the input's line the record was for, when the cut left its number whole
  bool run = false;                   // the record of what the lines share
};

struct BulkPlan {
  std::vector<BulkPrior> lines;                    // one for each entry of the input's index, in its order
  std::unordered_map<uint32_t, std::string> jobs;  // the job of each kPollOnly line, by line number
  uint64_t records = 0;                            // records of lines read
  std::string run;                                 // the first run record's object, as compact JSON; empty: none
  std::optional<BulkCut> cut;

  size_t Count(BulkAction action) const;
};

// Reads file from its start as a stream, against the input's index (inputName names the input in errors); the file
// is not changed. A last line with no newline that begins as a record ({"line": or {"run":) is a cut record, named
// in the plan's cut (TakeOffCut removes it). Refused: a line that is not JSON, or not a record of a bulk run, the
// last one too; a record naming a line past the input's end, or one whose key is not the line's key now (an edited
// or blank line).
Result<BulkPlan> ReadResume(BulkResultsFile& file, const BulkLineIndex& index, std::string_view inputName);

// Truncates the cut record away, so that what the run appends starts a line of its own.
Result<void> TakeOffCut(BulkResultsFile& file, const BulkCut& cut);

// "results.jsonl: removed a cut last record (37 bytes, on its line 12: a record of line 7 of lines.jsonl)".
std::string BulkCutNote(std::string_view path, const BulkCut& cut, std::string_view inputName);

// Sends again the lines the plan skips because their last record ended them failed or unknown for good: those of
// the states asked for.
void ResendOnRequest(BulkPlan& plan, bool failed, bool unknown);
// Whether the line is sent only because the run was asked to send it again.
bool SentAgainOnRequest(const BulkPrior& prior);

// Appends records, one write each. To a results file, the writes reach the disk at most once a second and at
// Finish (no sync per record); to an output stream (standard output), each record is written and flushed at once.
// The times are the caller's clock.
class BulkResultsWriter {
 public:
  using Clock = std::chrono::steady_clock;

  BulkResultsWriter(BulkResultsFile& file, Clock::time_point now);
  explicit BulkResultsWriter(std::ostream& out);

  Result<void> Append(const BulkRecord& record, Clock::time_point now);
  // The run record (BulkRunRecordText).
  Result<void> AppendRun(std::string_view run, Clock::time_point now);
  // Syncs what is not yet on disk; for a stream, a last flush. At each sync and at Finish a results file is checked
  // to be still the one its name leads to (BulkResultsFile::Lost).
  Result<void> Finish();
  // How many times the file was synced.
  int syncs() const { return syncs_; }

 private:
  Result<void> Write(const std::string& text, Clock::time_point now);
  Result<void> Sync();

  BulkResultsFile* file_ = nullptr;
  std::ostream* out_ = nullptr;
  Clock::time_point lastSync_{};
  bool unsynced_ = false;
  int syncs_ = 0;
};

// Appends the unknown record, "retry":false, of each kMarkUnknown line of plan, whose prior state becomes that
// record's (its action stays, so that the summary can name it); error is the record's error text (empty for none).
Result<void> AppendUnknownAfterSent(BulkResultsWriter& writer, BulkPlan& plan, const BulkLineIndex& index,
                                    std::string_view error, BulkResultsWriter::Clock::time_point now);

}  // namespace vorn::cli
