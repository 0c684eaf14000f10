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
#include "json/json.h"
#include "output/encode.h"

namespace vorn::cli {

namespace {

constexpr std::string_view kStatusNames[] = {"ok", "sent", "failed", "unknown", "created"};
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
  if (rec.status == BulkStatus::kCreated) {
    const json::Node* job = root.Find("job");
    if (job == nullptr || job->type == json::Type::Null) return Fail(NewError("a created record without \"job\""));
    rec.job = json::Canonical(*job, kAsGiven);
  }
  return rec;
}

BulkAction ActionOf(const BulkPrior& prior) {
  if (!prior.last) return BulkAction::kSend;
  switch (*prior.last) {
    case BulkStatus::kOk:
      return BulkAction::kSkip;
    case BulkStatus::kSent:
      return BulkAction::kMarkUnknown;
    case BulkStatus::kCreated:
      return BulkAction::kPollOnly;
    case BulkStatus::kFailed:
    case BulkStatus::kUnknown:
      return prior.retry ? BulkAction::kSend : BulkAction::kSkip;
  }
  return BulkAction::kSend;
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
  auto isInput = [&](const struct stat& st) { return input && *input == BulkFileID{st.st_dev, st.st_ino}; };
  const Error namesInput = NewError(Format("the results file %s is the input file", path));
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && isInput(st)) return Fail(namesInput);
  std::unique_ptr<BulkResultsFile> file(new BulkResultsFile());
  file->path_ = path;
  // Told apart from an open that finds the file, so that the run knows whether the file is its own to remove.
  for (int tries = 0; tries < 2 && file->fd_ < 0; ++tries) {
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
  while (::flock(file->fd_, LOCK_EX | LOCK_NB) != 0) {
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

size_t BulkPlan::Count(BulkAction action) const {
  size_t n = 0;
  for (const BulkPrior& p : lines) n += p.action == action ? 1 : 0;
  return n;
}

Result<BulkPlan> ReadResume(BulkResultsFile& file, const BulkLineIndex& index, std::string_view inputName) {
  BulkPlan plan;
  plan.lines.resize(index.lines().size());
  std::string pending;          // the line under way, when it began in an earlier piece
  uint64_t recordNumber = 0;    // of the results file's lines
  uint64_t end = 0;             // just past the last newline
  std::optional<uint64_t> bad;  // the line number of a line that is not JSON, when nothing has followed it yet
  uint64_t badOffset = 0;
  Error refused;

  auto take = [&](std::string_view text, uint64_t offset) {
    ++recordNumber;
    if (BlankText(text)) return;
    if (bad) {
      refused = NewError(Format("%s, line %d: not a record of a bulk run (not JSON)", file.path(), *bad));
      return;
    }
    auto doc = json::Document::ParseView(text);
    if (!doc) {
      bad = recordNumber;
      badOffset = offset;
      return;
    }
    auto rec = ParseRecord(doc->root());
    if (!rec) {
      refused = NewError(
          Format("%s, line %d: not a record of a bulk run (%s)", file.path(), recordNumber, rec.error().Text()));
      return;
    }
    if (rec->line > index.count()) {
      refused = NewError(Format("%s, line %d: line %d is past the end of %s, which has %d lines", file.path(),
                                recordNumber, rec->line, inputName, index.count()));
      return;
    }
    const BulkLine* now = index.Find(rec->line);
    if (now == nullptr || now->key != rec->key) {
      refused =
          NewError(Format("line %d of %s is not the line %s recorded on its line %d (key %s there, %s now): "
                          "resume with the input as it was, or use a new results file",
                          rec->line, inputName, file.path(), recordNumber, KeyText(rec->key),
                          now == nullptr ? std::string("none, the line is blank") : KeyText(now->key)));
      return;
    }
    ++plan.records;
    BulkPrior& prior = plan.lines[index.IndexOf(*now)];
    prior.last = rec->status;
    prior.retry = rec->retry.value_or(false);
    if (rec->status == BulkStatus::kCreated) {
      plan.jobs[rec->line] = std::move(rec->job);
    } else {
      plan.jobs.erase(rec->line);
    }
  };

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
        take(piece.substr(pos, nl - pos), at + pos);
      } else {
        pending.append(piece.substr(pos, nl - pos));
        take(pending, end);
        pending.clear();
      }
      pos = nl + 1;
      end = at + pos;
    }
    if (!refused.ok()) return Fail(refused);
    pending.append(piece.substr(pos));
    at += static_cast<uint64_t>(n);
  }
  if (!pending.empty() && bad && !BlankText(pending)) {
    return Fail(NewError(Format("%s, line %d: not a record of a bulk run (not JSON)", file.path(), *bad)));
  }
  // What the run appends must start a line of its own: a cut record, and any other bytes after the last newline,
  // go. A line that is not JSON goes too when it is the last one.
  const uint64_t keep = bad ? badOffset : end;
  if (keep < at) {
    plan.cut = BulkCut{.offset = keep, .bytes = at - keep, .record = bad ? *bad : recordNumber + 1};
    while (::ftruncate(file.fd(), static_cast<off_t>(keep)) != 0) {
      if (errno != EINTR) return Fail(NewError(Format("truncate %s: %s", file.path(), SystemReason(errno))));
    }
  }
  for (BulkPrior& prior : plan.lines) prior.action = ActionOf(prior);
  return plan;
}

std::string BulkCutNote(std::string_view path, const BulkCut& cut) {
  return Format("%s: removed a cut last record (%d bytes, line %d)", path, cut.bytes, cut.record);
}

BulkResultsWriter::BulkResultsWriter(BulkResultsFile& file, Clock::time_point now) : file_(&file), lastSync_(now) {}

BulkResultsWriter::BulkResultsWriter(std::ostream& out) : out_(&out) {}

Result<void> BulkResultsWriter::Append(const BulkRecord& record, Clock::time_point now) {
  auto text = BulkRecordText(record);
  if (!text) return Fail(text.error());
  if (out_ != nullptr) {
    if (Error err = output::WriteNow(*out_, *text)) return Fail(err);
    return {};
  }
  if (int err = 0; !WriteFully(file_->fd(), text->data(), text->size(), err)) {
    return Fail(NewError(Format("write %s: %s", file_->path(), SystemReason(err))));
  }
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
  return {};
}

Result<void> BulkResultsWriter::Finish() {
  if (out_ != nullptr) {
    if (Error err = output::WriteNow(*out_, {})) return Fail(err);
    return {};
  }
  return Sync();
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
