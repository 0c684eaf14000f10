// The line index of a bulk input: lines found and hashed in one pass over pieces of the file, and a temporary copy
// for an input that can be read only once.
#include "cli/bulk_lines.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "base/gofmt.h"
#include "base/streams.h"
#include "base/tempfile.h"
#include "json/json.h"

namespace vorn::cli {

namespace {

// The piece each read of the input asks for: the index keeps nothing of it, so its size bounds the pass's memory.
constexpr size_t kIndexPiece = size_t{64} << 10;

uint64_t KeyOfDigest(const Sha256::Digest& digest) {
  uint64_t key = 0;
  for (int i = 0; i < 8; ++i) key = (key << 8) | digest[static_cast<size_t>(i)];
  return key;
}

bool BlankByte(char c) { return json::IsSpace(c); }

}  // namespace

uint64_t LineKey(std::string_view line) { return KeyOfDigest(Sha256Of(line)); }

std::string KeyText(uint64_t key) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, key >>= 4) out[static_cast<size_t>(i)] = kDigits[key & 0xf];
  return out;
}

std::optional<uint64_t> ParseKey(std::string_view text) {
  if (text.size() != 16) return std::nullopt;
  uint64_t key = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
      digit = (c | 0x20) - 'a' + 10;
    } else {
      return std::nullopt;
    }
    key = (key << 4) | static_cast<uint64_t>(digit);
  }
  return key;
}

const BulkLine* BulkLineIndex::Find(uint32_t number) const {
  auto it = std::lower_bound(lines_.begin(), lines_.end(), number,
                             [](const BulkLine& line, uint32_t n) { return line.number < n; });
  return it != lines_.end() && it->number == number ? &*it : nullptr;
}

BulkLineIndexer::BulkLineIndexer() = default;

void BulkLineIndexer::Feed(std::string_view text) {
  if (text.empty()) return;
  if (heldCR_) {
    // Not the ending after all: a byte of the line.
    hash_.Update("\r");
    ++lineLength_;
    heldCR_ = false;
  }
  if (text.back() == '\r') {
    text.remove_suffix(1);
    heldCR_ = true;
  }
  if (blank_) blank_ = std::all_of(text.begin(), text.end(), BlankByte);
  hash_.Update(text);
  lineLength_ += text.size();
}

void BulkLineIndexer::EndLine() {
  heldCR_ = false;
  ++lines_;
  const Sha256::Digest digest = hash_.Finish();
  if (!blank_ && lines_ <= std::numeric_limits<uint32_t>::max()) {
    if (lineLength_ > std::numeric_limits<uint32_t>::max() && !tooLong_) {
      tooLong_ = true;
      tooLongLine_ = static_cast<uint32_t>(lines_);
    }
    index_.lines_.push_back(BulkLine{.offset = lineStart_,
                                     .key = KeyOfDigest(digest),
                                     .number = static_cast<uint32_t>(lines_),
                                     .length = static_cast<uint32_t>(lineLength_)});
  }
  blank_ = true;
  lineLength_ = 0;
}

void BulkLineIndexer::Add(std::string_view piece) {
  const uint64_t base = at_;
  size_t pos = 0;
  for (;;) {
    const void* found = std::memchr(piece.data() + pos, '\n', piece.size() - pos);
    if (found == nullptr) break;
    const size_t nl = static_cast<size_t>(static_cast<const char*>(found) - piece.data());
    Feed(piece.substr(pos, nl - pos));
    EndLine();
    pos = nl + 1;
    lineStart_ = base + pos;
  }
  Feed(piece.substr(pos));
  at_ = base + piece.size();
}

Result<BulkLineIndex> BulkLineIndexer::Finish(std::string_view name) {
  if (at_ > lineStart_) EndLine();
  if (lines_ > std::numeric_limits<uint32_t>::max()) {
    return Fail(NewError(Format("%s: more than %d lines", name, std::numeric_limits<uint32_t>::max())));
  }
  if (tooLong_) return Fail(NewError(Format("%s: line %d is 4 GiB or longer", name, tooLongLine_)));
  if (index_.lines_.empty()) return Fail(NewError(Format("%s: no line to run (the file is empty or blank)", name)));
  index_.count_ = static_cast<uint32_t>(lines_);
  index_.lines_.shrink_to_fit();
  BulkLineIndex out = std::move(index_);
  *this = BulkLineIndexer();
  return out;
}

bool BulkLineStream::ReadSome(bool wait) {
  if (ended_ || failed_) return false;
  pollfd p{fd_, POLLIN, 0};
  for (;;) {
    const int ready = ::poll(&p, 1, wait ? -1 : 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    break;
  }
  // What was taken is given back before the next read: the bytes kept are the line under way's.
  buf_.erase(0, at_);
  at_ = 0;
  const size_t had = buf_.size();
  buf_.resize(had + kIndexPiece);
  ssize_t n;
  do {
    n = ::read(fd_, buf_.data() + had, kIndexPiece);
  } while (n < 0 && errno == EINTR);
  buf_.resize(had + static_cast<size_t>(std::max<ssize_t>(n, 0)));
  if (n < 0 && errno == EAGAIN) return false;
  if (n < 0) {
    failed_ = NewError(Format("read %s: %s", shown_, SystemReason(errno)));
    return false;
  }
  if (n == 0) ended_ = true;
  // A long line's room is given back once it was taken.
  if (buf_.capacity() > 4 * kIndexPiece && buf_.size() <= kIndexPiece) buf_.shrink_to_fit();
  return n > 0;
}

std::optional<BulkLineStream::Taken> BulkLineStream::Take() {
  while (at_ < buf_.size()) {
    const std::string_view rest = std::string_view(buf_).substr(at_);
    size_t end = rest.find('\n');
    if (end == std::string_view::npos && !ended_) return std::nullopt;
    const bool last = end == std::string_view::npos;
    if (last) end = rest.size();
    std::string_view text = rest.substr(0, end);
    const uint64_t offset = offset_;
    const size_t used = last ? end : end + 1;
    at_ += used;
    offset_ += used;
    ++count_;
    // A carriage return before the line feed, or at the very end of the input, belongs to the ending.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (std::all_of(text.begin(), text.end(), BlankByte)) continue;
    return Taken{BulkLine{.offset = offset,
                          .key = LineKey(text),
                          .number = count_,
                          .length = static_cast<uint32_t>(std::min<size_t>(text.size(), std::numeric_limits<uint32_t>::max()))},
                 std::string(text)};
  }
  return std::nullopt;
}

void BulkLineStream::Fill() {
  if (!held_) held_ = Take();
  // One read when no line is kept: the lines it brings are taken from it one at a time.
  if (!held_ && ReadSome(false)) held_ = Take();
  if (!held_ && ended_) held_ = Take();
}

std::optional<BulkLineStream::Taken> BulkLineStream::Next() {
  Fill();
  std::optional<Taken> out = std::move(held_);
  // The next line kept, when what was read holds one: the descriptor is waited for only once none is.
  held_ = Take();
  return out;
}

void BulkLineStream::WaitLine() {
  while (!held_ && !failed_) {
    held_ = Take();
    if (held_ || ended_) return;
    ReadSome(true);
  }
}

BulkInput::~BulkInput() {
  if (fd_ >= 0 && ownsFd_ && (temp_ == nullptr || fd_ != temp_->fd())) ::close(fd_);
}

Result<std::unique_ptr<BulkInput>> BulkInput::OpenStreamed(const std::string& path, const ProcessEnv& process,
                                                           const std::string& tempDir) {
  const std::string shown = path == "-" ? std::string("standard input") : path;
  int fd = -1;
  bool owns = true;
  if (path == "-") {
    // Standard input redirected from a file is read as a file is.
    const StdinSource* in = process.stdinSource.get();
    if (in == nullptr || in->Descriptor() < 0 || process.stdinSource->Stat() == StdinSource::Kind::kRegularFile) {
      return Open(path, process, tempDir);
    }
    fd = in->Descriptor();
    owns = false;
  } else {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(NewError(Format("open %s: %s", path, SystemReason(errno))));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
      // Read as today: a file is indexed, and what refuses a directory says so.
      ::close(fd);
      return Open(path, process, tempDir);
    }
  }
  std::unique_ptr<BulkInput> in(new BulkInput());
  in->path_ = path;
  in->fd_ = fd;
  in->ownsFd_ = owns;
  struct stat st {};
  if (::fstat(fd, &st) == 0) in->id_ = BulkFileID{st.st_dev, st.st_ino};
  in->stream_ = std::make_unique<BulkLineStream>(fd, shown);
  // Nothing is sent before the first line: an input with none is refused as a file with none is.
  in->stream_->WaitLine();
  if (in->stream_->failed()) return Fail(in->stream_->failed());
  if (!in->stream_->Holds()) {
    return Fail(NewError(Format("%s: no line to run (the file is empty or blank)", shown)));
  }
  return in;
}

Result<std::unique_ptr<BulkInput>> BulkInput::Open(const std::string& path, const ProcessEnv& process,
                                                   const std::string& tempDir) {
  std::unique_ptr<BulkInput> in(new BulkInput());
  in->path_ = path;
  const std::string shown = path == "-" ? std::string("standard input") : path;
  std::string piped;  // standard input, read whole
  int source = -1;    // a file that can be read only once
  if (path == "-") {
    if (process.stdinSource == nullptr) return Fail(NewError("read standard input: no standard input"));
    auto all = process.stdinSource->ReadAll();
    if (!all) return Fail(all.error());
    piped = std::move(*all);
  } else {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(NewError(Format("open %s: %s", path, SystemReason(errno))));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      const int err = errno;
      ::close(fd);
      return Fail(NewError(Format("stat %s: %s", path, SystemReason(err))));
    }
    if (S_ISDIR(st.st_mode)) {
      ::close(fd);
      return Fail(NewError(Format("read %s: is a directory", path)));
    }
    if (S_ISREG(st.st_mode)) {
      in->fd_ = fd;
    } else {
      source = fd;
    }
  }
  if (in->fd_ < 0) {
    // Resuming and building read a line again by its offset, which only a file of our own can give.
    in->temp_ = std::make_unique<TempFile>();
    const std::string dir = tempDir.empty() ? std::string("/tmp") : tempDir;
    if (const int err = in->temp_->Create(dir + "/vorn-bulk-XXXXXX"); err != 0) {
      if (source >= 0) ::close(source);
      in->temp_.reset();
      return Fail(NewError(Format("create a temporary copy of %s in %s: %s", shown, dir, SystemReason(err))));
    }
    int err = 0;
    if (source < 0) {
      WriteFully(in->temp_->fd(), piped.data(), piped.size(), err);
      std::string().swap(piped);
    } else {
      std::string buf(kIndexPiece, '\0');
      for (;;) {
        const ssize_t n = ::read(source, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          const int readErr = errno;
          ::close(source);
          return Fail(NewError(Format("read %s: %s", path, SystemReason(readErr))));
        }
        if (n == 0) break;
        if (!WriteFully(in->temp_->fd(), buf.data(), static_cast<size_t>(n), err)) break;
      }
      ::close(source);
    }
    if (err != 0) return Fail(NewError(Format("write %s: %s", in->temp_->path(), SystemReason(err))));
    in->fd_ = in->temp_->fd();
  }
  struct stat st {};
  if (::fstat(in->fd_, &st) == 0) in->id_ = BulkFileID{st.st_dev, st.st_ino};
  if (auto ok = in->Index(); !ok) return Fail(ok.error());
  return in;
}

Result<void> BulkInput::Index() {
  const std::string shown = path_ == "-" ? std::string("standard input") : path_;
  BulkLineIndexer indexer;
  std::string buf(kIndexPiece, '\0');
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(fd_, buf.data(), buf.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(NewError(Format("read %s: %s", shown, SystemReason(errno))));
    if (n == 0) break;
    indexer.Add(std::string_view(buf.data(), static_cast<size_t>(n)));
    at += n;
  }
  auto index = indexer.Finish(shown);
  if (!index) return Fail(index.error());
  index_ = std::move(*index);
  return {};
}

Result<std::string> BulkInput::Text(const BulkLine& line) const {
  const std::string shown = path_ == "-" ? std::string("standard input") : path_;
  std::string text(line.length, '\0');
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::pread(fd_, text.data() + got, text.size() - got, static_cast<off_t>(line.offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(NewError(Format("read %s: %s", shown, SystemReason(errno))));
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got < text.size() || LineKey(text) != line.key) {
    return Fail(NewError(Format("%s: line %d changed after the file was checked", shown, line.number)));
  }
  return text;
}

}  // namespace vorn::cli
