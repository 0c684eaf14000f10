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
#include "cli/bulk_lines.h"

namespace vorn::cli {

// A line's state as a record names it: "ok", "sent", "failed", "unknown", "created".
enum class BulkStatus : uint8_t { kOk, kSent, kFailed, kUnknown, kCreated };
std::string_view BulkStatusName(BulkStatus status);
std::optional<BulkStatus> ParseBulkStatus(std::string_view name);

// One record. Members not given are left out; answer, error and job are JSON texts, written compact.
//   {"line":7,"key":"0b44e2c9a1d3f605","status":"ok","http":200,"attempts":2,"ms":1031,"answer":{…}}
//   {"line":21,"key":"77d0c3b2e9a41f58","status":"sent"}
//   {"line":13,"key":"…","status":"failed","http":500,"attempts":1,"ms":87,"retry":false,"error":{…}}
//   {"line":4,"key":"…","status":"created","http":200,"attempts":1,"ms":140,"job":{"batch-id":"batch_1"}}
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

// A results file, open for appending and locked against a second run for as long as it lives.
class BulkResultsFile {
 public:
  // Opens or creates path (a new file gets mode 0600: records hold answers) and takes its lock without waiting.
  // Refused: the file is input (the same file by device and inode), is not a regular file, or another run holds
  // its lock.
  static Result<std::unique_ptr<BulkResultsFile>> Open(const std::string& path,
                                                       std::optional<BulkFileID> input = std::nullopt);
  ~BulkResultsFile();
  BulkResultsFile(const BulkResultsFile&) = delete;
  BulkResultsFile& operator=(const BulkResultsFile&) = delete;

  const std::string& path() const { return path_; }
  int fd() const { return fd_; }
  // Whether this open made the file: a run refused before its first record may remove it again.
  bool created() const { return created_; }

 private:
  BulkResultsFile() = default;
  std::string path_;
  int fd_ = -1;
  bool created_ = false;
};

// What a rerun does with a line.
enum class BulkAction : uint8_t {
  kSend,         // no record, or its last one leaves it to be sent again
  kSkip,         // ok, or ended with "retry":false
  kPollOnly,     // created: its job is there, only its polls are left
  kMarkUnknown,  // sent and never answered: it may have been applied, so it gets an unknown record, not a send
};

// What the results file says of one line of the input.
struct BulkPrior {
  std::optional<BulkStatus> last;  // the state of its last record
  bool retry = false;              // the last record's "retry"
  BulkAction action = BulkAction::kSend;
};

// Bytes after the last whole record, taken off the file's end: a record cut by a crash.
struct BulkCut {
  uint64_t offset = 0;  // where the file now ends
  uint64_t bytes = 0;
  uint64_t record = 0;  // its line number in the results file
};

struct BulkPlan {
  std::vector<BulkPrior> lines;                    // one for each entry of the input's index, in its order
  std::unordered_map<uint32_t, std::string> jobs;  // the job of each kPollOnly line, by line number
  uint64_t records = 0;                            // records read
  std::optional<BulkCut> cut;

  size_t Count(BulkAction action) const;
};

// Reads file from its start as a stream, against the input's index (inputName names the input in errors). The
// last line, when it has no newline or is not JSON, is a cut record: it is truncated away and named in the plan's
// cut. Refused, the file left as it is: a record that is not JSON before the last one, or not a record of a bulk
// run; a record naming a line past the input's end, or one whose key is not the line's key now (an edited or
// blank line).
Result<BulkPlan> ReadResume(BulkResultsFile& file, const BulkLineIndex& index, std::string_view inputName);

// "results.jsonl: removed a cut last record (37 bytes, line 12)".
std::string BulkCutNote(std::string_view path, const BulkCut& cut);

// Appends records, one write each. To a results file, the writes reach the disk at most once a second and at
// Finish (no sync per record); to an output stream (standard output), each record is written and flushed at once.
// The times are the caller's clock.
class BulkResultsWriter {
 public:
  using Clock = std::chrono::steady_clock;

  BulkResultsWriter(BulkResultsFile& file, Clock::time_point now);
  explicit BulkResultsWriter(std::ostream& out);

  Result<void> Append(const BulkRecord& record, Clock::time_point now);
  // Syncs what is not yet on disk; for a stream, a last flush.
  Result<void> Finish();
  // How many times the file was synced.
  int syncs() const { return syncs_; }

 private:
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
