// The results file of bulk runs: records written with the JSON writer, a lock taken without waiting, and the
// resume pass that reads the records back into what a rerun does with each line.
#include "cli/bulk_results.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "base/gofmt.h"
#include "base/streams.h"
#include "cli/calls_layer.h"
#include "calls/progress_line.h"
#include "json/json.h"
#include "output/encode.h"

namespace vorn::cli {

namespace {

constexpr std::string_view kStatusNames[] = {"ok", "sent", "failed", "unknown", "created", "invalid"};
// Records are read back in pieces of this size; a record longer than a piece is held whole while it is read.
constexpr size_t kResumePiece = size_t{64} << 10;
constexpr json::WriteOptions kAsGiven{.escapeHTML = false};

void AppendMember(std::string& out, std::string_view name) {
  out += ',';
  json::AppendString(out, name, kAsGiven);
  out += ':';
}

Result<void> AppendRawMember(std::string& out, std::string_view name, std::string_view text) {
  if (text.empty()) return {};
  AppendMember(out, name);
  if (auto ok = json::AppendCompact(out, text, kAsGiven); !ok) {
    return Fail(NewError(Format("the record's %s is not JSON: %s", name, ok.error().Text())));
  }
  return {};
}

bool BlankText(std::string_view text) {
  for (char c : text) {
    if (!json::IsSpace(c)) return false;
  }
  return true;
}

// b is at least d after a, without a difference that could overflow.
bool AtLeastApart(BulkResultsWriter::Clock::time_point a, BulkResultsWriter::Clock::time_point b,
                  std::chrono::nanoseconds d) {
  if (b < a) return false;
  const auto ticksA = static_cast<uint64_t>(std::chrono::nanoseconds(a.time_since_epoch()).count());
  const auto ticksB = static_cast<uint64_t>(std::chrono::nanoseconds(b.time_since_epoch()).count());
  return ticksB - ticksA >= static_cast<uint64_t>(d.count());
}

// The members a rerun reads of one record.
struct ReadRecord {
  uint32_t line = 0;
  uint64_t key = 0;
  BulkStatus status = BulkStatus::kOk;
  std::optional<bool> retry;
  std::string job;
};

// A JSON line of the results file as a record, or why it is not one.
Result<ReadRecord> ParseRecord(const json::Node& root) {
  if (root.type != json::Type::Object) return Fail(NewError("not an object"));
  ReadRecord rec;
  const json::Node* line = root.Find("line");
  std::optional<int64_t> number;
  if (line != nullptr && line->type == json::Type::Number && line->IsIntegerLiteral()) number = Atoi(line->raw());
  if (!number || *number < 1 || *number > std::numeric_limits<uint32_t>::max()) {
    return Fail(NewError("its \"line\" is not a line number"));
  }
  rec.line = static_cast<uint32_t>(*number);
  const json::Node* key = root.Find("key");
  std::optional<uint64_t> parsed;
  if (key != nullptr && key->type == json::Type::String) parsed = ParseKey(key->str());
  if (!parsed) return Fail(NewError("its \"key\" is not 16 hex digits"));
  rec.key = *parsed;
  const json::Node* status = root.Find("status");
  std::optional<BulkStatus> state;
  if (status != nullptr && status->type == json::Type::String) state = ParseBulkStatus(status->str());
  if (!state) return Fail(NewError("its \"status\" is none of ok, sent, failed, unknown, created"));
  rec.status = *state;
  if (const json::Node* retry = root.Find("retry"); retry != nullptr) {
    if (retry->type != json::Type::Bool) return Fail(NewError("its \"retry\" is not true or false"));
    rec.retry = retry->boolean;
  }
  if ((rec.status == BulkStatus::kFailed || rec.status == BulkStatus::kUnknown) && !rec.retry) {
    return Fail(NewError(Format("a %s record without \"retry\"", BulkStatusName(rec.status))));
  }
  // A created line names its job; so does a failed one whose wait ran out of time.
  const json::Node* job = root.Find("job");
  const bool named = job != nullptr && job->type != json::Type::Null;
  if (rec.status == BulkStatus::kCreated && !named) return Fail(NewError("a created record without \"job\""));
  if (named && (rec.status == BulkStatus::kCreated || rec.status == BulkStatus::kFailed)) {
    rec.job = json::Canonical(*job, kAsGiven);
  }
  return rec;
}

// The object of a run record, {"run":{…}}; none for any other line.
const json::Node* RunOf(const json::Node& root) {
  if (root.type != json::Type::Object || root.Find("line") != nullptr) return nullptr;
  const json::Node* run = root.Find("run");
  return run != nullptr && run->type == json::Type::Object ? run : nullptr;
}

BulkAction ActionOf(const BulkPrior& prior, bool job) {
  if (!prior.last) return BulkAction::kSend;
  switch (*prior.last) {
    case BulkStatus::kOk:
      return BulkAction::kSkip;
    case BulkStatus::kSent:
      return BulkAction::kMarkUnknown;
    case BulkStatus::kCreated:
      return BulkAction::kPollOnly;
    case BulkStatus::kFailed:
      if (prior.retry && job) return BulkAction::kPollOnly;
      return prior.retry ? BulkAction::kSend : BulkAction::kSkip;
    case BulkStatus::kUnknown:
      return prior.retry ? BulkAction::kSend : BulkAction::kSkip;
    case BulkStatus::kInvalid:
      // Nothing was sent: the line goes once it checks, which a file's run sees before its first call.
      return BulkAction::kSend;
  }
  return BulkAction::kSend;
}

// How a record begins as the writer writes it: a last line that begins so and has no newline was cut short.
constexpr std::string_view kLineRecordStart = "{\"line\":";
constexpr std::string_view kRunRecordStart = "{\"run\":";

// The input's line a cut record names, when its number is whole (a comma follows it).
std::optional<uint32_t> CutLineNumber(std::string_view cut) {
  if (!cut.starts_with(kLineRecordStart)) return std::nullopt;
  cut.remove_prefix(kLineRecordStart.size());
  const size_t comma = cut.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::optional<int64_t> n = Atoi(cut.substr(0, comma));
  if (!n || *n < 1 || *n > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  return static_cast<uint32_t>(*n);
}

}  // namespace

std::string_view BulkStatusName(BulkStatus status) { return kStatusNames[static_cast<size_t>(status)]; }

std::optional<BulkStatus> ParseBulkStatus(std::string_view name) {
  for (size_t i = 0; i < std::size(kStatusNames); ++i) {
    if (kStatusNames[i] == name) return static_cast<BulkStatus>(i);
  }
  return std::nullopt;
}

Result<std::string> BulkRecordText(const BulkRecord& record) {
  std::string out = "{\"line\":";
  json::AppendInt(out, record.line);
  AppendMember(out, "key");
  json::AppendString(out, KeyText(record.key), kAsGiven);
  AppendMember(out, "status");
  json::AppendString(out, BulkStatusName(record.status), kAsGiven);
  if (record.http) {
    AppendMember(out, "http");
    json::AppendInt(out, *record.http);
  }
  if (record.attempts) {
    AppendMember(out, "attempts");
    json::AppendInt(out, *record.attempts);
  }
  if (record.ms) {
    AppendMember(out, "ms");
    json::AppendInt(out, record.ms->count());
  }
  if (record.retry) {
    AppendMember(out, "retry");
    out += *record.retry ? "true" : "false";
  }
  if (auto ok = AppendRawMember(out, "answer", record.answer); !ok) return Fail(ok.error());
  if (auto ok = AppendRawMember(out, "error", record.error); !ok) return Fail(ok.error());
  if (auto ok = AppendRawMember(out, "job", record.job); !ok) return Fail(ok.error());
  out += "}\n";
  return out;
}

Result<std::unique_ptr<BulkResultsFile>> BulkResultsFile::Open(const std::string& path,
                                                               std::optional<BulkFileID> input) {
  return OpenAs(path, input, false);
}

Result<std::unique_ptr<BulkResultsFile>> BulkResultsFile::OpenToRead(const std::string& path,
                                                                     std::optional<BulkFileID> input) {
  return OpenAs(path, input, true);
}

Result<std::unique_ptr<BulkResultsFile>> BulkResultsFile::OpenAs(const std::string& path,
                                                                 std::optional<BulkFileID> input, bool toRead) {
  auto isInput = [&](const struct stat& st) { return input && *input == BulkFileID{st.st_dev, st.st_ino}; };
  const Error namesInput = NewError(Format("the results file %s is the input file", path));
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && isInput(st)) return Fail(namesInput);
  std::unique_ptr<BulkResultsFile> file(new BulkResultsFile());
  file->path_ = path;
  if (toRead) {
    // Opened as the run opens it, so that it is refused as the run would refuse it (a folder, a file that cannot be
    // written), but never made nor written.
    file->fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (file->fd_ < 0 && errno == ENOENT) return std::unique_ptr<BulkResultsFile>();
  }
  // Told apart from an open that finds the file, so that the run knows whether the file is its own to remove.
  for (int tries = 0; !toRead && tries < 2 && file->fd_ < 0; ++tries) {
    file->fd_ = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
    if (file->fd_ >= 0 || errno != ENOENT) break;
    file->fd_ = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_CREAT | O_EXCL, 0600);
    file->created_ = file->fd_ >= 0;
    if (file->fd_ < 0 && errno != EEXIST) break;
  }
  if (file->fd_ < 0) return Fail(NewError(Format("open %s: %s", path, SystemReason(errno))));
  if (::fstat(file->fd_, &st) != 0) return Fail(NewError(Format("stat %s: %s", path, SystemReason(errno))));
  if (isInput(st)) return Fail(namesInput);
  if (!S_ISREG(st.st_mode)) return Fail(NewError(Format("the results file %s is not a regular file", path)));
  file->id_ = BulkFileID{st.st_dev, st.st_ino};
  while (::flock(file->fd_, (toRead ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) {
      return Fail(
          NewError(Format("the results file %s is in use by another bulk run (it holds the file's lock)", path)));
    }
    return Fail(NewError(Format("lock %s: %s", path, SystemReason(errno))));
  }
  return file;
}

BulkResultsFile::~BulkResultsFile() {
  if (fd_ >= 0) ::close(fd_);
}

Error BulkResultsFile::Lost() const {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) {
    // Only a name that is gone is a removal; a failed look (a folder made unreadable) says nothing either way.
    if (errno == ENOENT || errno == ENOTDIR) return MakeError<BulkResultsLost>(path_, true);
    return {};
  }
  if (BulkFileID{st.st_dev, st.st_ino} != id_) return MakeError<BulkResultsLost>(path_, false);
  // The same file, truncated where it is: what this run appended is no longer all there.
  if (::fstat(fd_, &st) != 0) return {};
  const uint64_t holds = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
  if (holds < start_ + appended_) return MakeError<BulkResultsLost>(path_, holds, start_ + appended_, start_);
  return {};
}

void BulkResultsFile::Begin() {
  struct stat st {};
  start_ = ::fstat(fd_, &st) == 0 && st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
  appended_ = 0;
}

std::string BulkResultsLost::Message() const {
  if (cut_) {
    return Format("the results file %s was cut short during the run (it holds %s of the %s bytes written to it)", path_,
                  GroupThousands(holds_), GroupThousands(owed_));
  }
  return Format("the results file %s was %s during the run", path_, removed_ ? "removed" : "replaced by another file");
}

std::string BulkLostText(const BulkResultsLost& lost, uint64_t lines, uint64_t sent) {
  // Which records a cut took is not known: those written after it are still there.
  if (lost.earlierCut()) {
    return Format("%s, so records are lost, earlier runs' too: a rerun with it would send again any of all %s %s, the "
                  "%s this run sent among them",
                  lost.Message(), GroupThousands(lines), lines == 1 ? "line" : "lines", GroupThousands(sent));
  }
  if (lost.cut()) {
    return Format("%s, so this run's records are lost: a rerun with it would send again any of the %s %s this run sent",
                  lost.Message(), GroupThousands(sent), sent == 1 ? "line" : "lines");
  }
  if (lost.removed()) {
    return Format("%s, so its records are lost: a rerun with it would send all %s %s, the %s this run sent among them",
                  lost.Message(), GroupThousands(lines), lines == 1 ? "line" : "lines", GroupThousands(sent));
  }
  return Format("%s, so this run's records are lost: a rerun with it would send again the %s %s this run sent",
                lost.Message(), GroupThousands(sent), sent == 1 ? "line" : "lines");
}

Result<std::string> BulkRunRecordText(std::string_view run) {
  std::string out = "{\"run\":";
  if (auto ok = json::AppendCompact(out, run, kAsGiven); !ok) {
    return Fail(NewError(Format("the run record is not JSON: %s", ok.error().Text())));
  }
  out += "}\n";
  return out;
}

size_t BulkPlan::Count(BulkAction action) const {
  size_t n = 0;
  for (const BulkPrior& p : lines) n += p.action == action ? 1 : 0;
  return n;
}

// Takes the records of a results file one line at a time into the plan of a rerun.
class ResumeTaker {
 public:
  ResumeTaker(const BulkResultsFile& file, const BulkLineIndex& index, std::string_view inputName, BulkPlan& plan)
      : file_(file), index_(index), inputName_(inputName), plan_(plan) {}

  // The file's next line; the refusal of one that is no record of this input's run.
  Error Take(std::string_view text) {
    ++recordNumber_;
    if (BlankText(text)) return {};
    auto doc = json::Document::ParseView(text);
    if (!doc) return NotARecord("not JSON");
    if (const json::Node* run = RunOf(doc->root())) {
      if (plan_.run.empty()) plan_.run = json::Canonical(*run, kAsGiven);
      return {};
    }
    auto rec = ParseRecord(doc->root());
    if (!rec) return NotARecord(rec.error().Text());
    if (rec->line > index_.count()) {
      return NewError(Format("%s, line %d: line %d is past the end of %s, which has %d lines", file_.path(),
                             recordNumber_, rec->line, inputName_, index_.count()));
    }
    const BulkLine* now = index_.Find(rec->line);
    if (now == nullptr || now->key != rec->key) {
      const std::string keys =
          now == nullptr
              ? Format("key %s in the record; the input's line is blank now", KeyText(rec->key))
              : Format("key %s in the record, %s for the input's line now", KeyText(rec->key), KeyText(now->key));
      return NewError(
          Format("line %d of the input %s is not the line that the record on line %d of the results file %s was "
                 "written for (%s): resume with the input as it was, or use a new results file",
                 rec->line, inputName_, recordNumber_, file_.path(), keys));
    }
    ++plan_.records;
    BulkPrior& prior = plan_.lines[index_.IndexOf(*now)];
    prior.last = rec->status;
    prior.retry = rec->retry.value_or(false);
    if (!rec->job.empty()) {
      plan_.jobs[rec->line] = std::move(rec->job);
    } else {
      plan_.jobs.erase(rec->line);
    }
    return {};
  }

  // The lines of the file taken so far.
  uint64_t lines() const { return recordNumber_; }

 private:
  Error NotARecord(std::string_view why) const {
    return NewError(Format("%s, line %d: not a record of a bulk run (%s)", file_.path(), recordNumber_, why));
  }

  const BulkResultsFile& file_;
  const BulkLineIndex& index_;
  std::string_view inputName_;
  BulkPlan& plan_;
  uint64_t recordNumber_ = 0;
};

Result<BulkPlan> ReadResume(BulkResultsFile& file, const BulkLineIndex& index, std::string_view inputName) {
  BulkPlan plan;
  plan.lines.resize(index.lines().size());
  ResumeTaker taker(file, index, inputName, plan);
  std::string pending;  // the line under way, when it began in an earlier piece
  uint64_t end = 0;     // just past the last newline
  Error refused;
  auto take = [&](std::string_view text) { refused = taker.Take(text); };

  std::string buf(kResumePiece, '\0');
  uint64_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(file.fd(), buf.data(), buf.size(), static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(NewError(Format("read %s: %s", file.path(), SystemReason(errno))));
    if (n == 0) break;
    std::string_view piece(buf.data(), static_cast<size_t>(n));
    size_t pos = 0;
    while (refused.ok()) {
      const void* found = std::memchr(piece.data() + pos, '\n', piece.size() - pos);
      if (found == nullptr) break;
      const size_t nl = static_cast<size_t>(static_cast<const char*>(found) - piece.data());
      if (pending.empty()) {
        take(piece.substr(pos, nl - pos));
      } else {
        pending.append(piece.substr(pos, nl - pos));
        take(pending);
        pending.clear();
      }
      pos = nl + 1;
      end = at + pos;
    }
    if (!refused.ok()) return Fail(refused);
    pending.append(piece.substr(pos));
    at += static_cast<uint64_t>(n);
  }
  // A crash can cut only the record being written, which begins as every record does; anything else after the last
  // newline was put there by someone else, and the file is not this run's to repair.
  if (!BlankText(pending)) {
    const bool run = pending.starts_with(kRunRecordStart);
    if (run || pending.starts_with(kLineRecordStart)) {
      plan.cut = BulkCut{.offset = end,
                         .bytes = at - end,
                         .record = taker.lines() + 1,
                         .inputLine = CutLineNumber(pending),
                         .run = run};
    } else {
      take(pending);
      if (!refused.ok()) return Fail(refused);
      return Fail(NewError(
          Format("%s, line %d: not a record of a bulk run (no newline ends it)", file.path(), taker.lines())));
    }
  }
  for (size_t i = 0; i < plan.lines.size(); ++i) {
    BulkPrior& prior = plan.lines[i];
    prior.action = ActionOf(prior, plan.jobs.count(index.lines()[i].number) > 0);
  }
  return plan;
}

Result<void> TakeOffCut(BulkResultsFile& file, const BulkCut& cut) {
  while (::ftruncate(file.fd(), static_cast<off_t>(cut.offset)) != 0) {
    if (errno != EINTR) return Fail(NewError(Format("truncate %s: %s", file.path(), SystemReason(errno))));
  }
  return {};
}

std::string BulkCutNote(std::string_view path, const BulkCut& cut, std::string_view inputName) {
  std::string what;
  if (cut.run) {
    what = "the record of what the lines share";
  } else if (cut.inputLine) {
    what = Format("a record of line %d of %s", *cut.inputLine, inputName);
  } else {
    what = Format("a record of a line of %s, its number cut", inputName);
  }
  return Format("%s: removed a cut last record (%d bytes, on its line %d: %s)", path, cut.bytes, cut.record, what);
}

void ResendOnRequest(BulkPlan& plan, bool failed, bool unknown) {
  for (BulkPrior& prior : plan.lines) {
    if (prior.action != BulkAction::kSkip || !prior.last) continue;
    if ((failed && *prior.last == BulkStatus::kFailed) || (unknown && *prior.last == BulkStatus::kUnknown)) {
      prior.action = BulkAction::kSend;
    }
  }
}

bool SentAgainOnRequest(const BulkPrior& prior) {
  return prior.action == BulkAction::kSend && !prior.retry &&
         (prior.last == BulkStatus::kFailed || prior.last == BulkStatus::kUnknown);
}

BulkResultsWriter::BulkResultsWriter(BulkResultsFile& file, Clock::time_point now) : file_(&file), lastSync_(now) {
  file.Begin();
}

BulkResultsWriter::BulkResultsWriter(std::ostream& out) : out_(&out) {}

Result<void> BulkResultsWriter::Append(const BulkRecord& record, Clock::time_point now) {
  auto text = BulkRecordText(record);
  if (!text) return Fail(text.error());
  return Write(*text, now);
}

Result<void> BulkResultsWriter::AppendRun(std::string_view run, Clock::time_point now) {
  auto text = BulkRunRecordText(run);
  if (!text) return Fail(text.error());
  return Write(*text, now);
}

Result<void> BulkResultsWriter::Write(const std::string& text, Clock::time_point now) {
  if (out_ != nullptr) {
    if (Error err = output::WriteNow(*out_, text)) return Fail(err);
    return {};
  }
  if (int err = 0; !WriteFully(file_->fd(), text.data(), text.size(), err)) {
    return Fail(NewError(Format("write %s: %s", file_->path(), SystemReason(err))));
  }
  file_->Appended(text.size());
  unsynced_ = true;
  if (AtLeastApart(lastSync_, now, std::chrono::seconds(1))) {
    lastSync_ = now;
    return Sync();
  }
  return {};
}

Result<void> BulkResultsWriter::Sync() {
  if (!unsynced_) return {};
  while (::fdatasync(file_->fd()) != 0) {
    if (errno != EINTR) return Fail(NewError(Format("sync %s: %s", file_->path(), SystemReason(errno))));
  }
  unsynced_ = false;
  ++syncs_;
  // Records that reach the disk are of use only while the name a rerun is given still leads to them.
  if (Error lost = file_->Lost()) return Fail(lost);
  return {};
}

Result<void> BulkResultsWriter::Finish() {
  if (out_ != nullptr) {
    if (Error err = output::WriteNow(*out_, {})) return Fail(err);
    return {};
  }
  if (auto synced = Sync(); !synced) return synced;
  if (Error lost = file_->Lost()) return Fail(lost);
  return {};
}

Result<void> AppendUnknownAfterSent(BulkResultsWriter& writer, BulkPlan& plan, const BulkLineIndex& index,
                                    std::string_view error, BulkResultsWriter::Clock::time_point now) {
  for (size_t i = 0; i < plan.lines.size(); ++i) {
    if (plan.lines[i].action != BulkAction::kMarkUnknown) continue;
    const BulkLine& line = index.lines()[i];
    BulkRecord record{.line = line.number, .key = line.key, .status = BulkStatus::kUnknown, .retry = false};
    record.error = error;
    if (auto ok = writer.Append(record, now); !ok) return Fail(ok.error());
    plan.lines[i].last = BulkStatus::kUnknown;
    plan.lines[i].retry = false;
  }
  return {};
}

}  // namespace vorn::cli
