// The line index of a JSON Lines input, for bulk runs: one pass over the file keeps an offset, a length and a key
// per non-blank line, and a line's text is read again by its entry when it is built or sent.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/process.h"
#include "base/sha256.h"

namespace vorn {
class TempFile;
}  // namespace vorn

namespace vorn::cli {

// A line's key: the first 64 bits of the SHA-256 of its bytes without the line ending, written as 16 hex digits.
uint64_t LineKey(std::string_view line);
std::string KeyText(uint64_t key);
// The key of 16 hex digits (either case); none for any other text.
std::optional<uint64_t> ParseKey(std::string_view text);

// One non-blank line. 24 bytes, so that a 100,000-line file costs 2.4 MB of index.
struct BulkLine {
  uint64_t offset = 0;  // of its first byte in the file
  uint64_t key = 0;
  uint32_t number = 0;  // 1-based, blank lines counted, as sed and editors count them
  uint32_t length = 0;  // without the line ending
};

// The lines of one input, in file order.
class BulkLineIndex {
 public:
  std::span<const BulkLine> lines() const { return lines_; }
  // Every line of the file, blank ones included: the highest line number a record may name.
  uint32_t count() const { return count_; }
  // The entry of line number, none when the file has no such line or the line is blank.
  const BulkLine* Find(uint32_t number) const;
  // The position of an entry in lines().
  size_t IndexOf(const BulkLine& line) const { return static_cast<size_t>(&line - lines_.data()); }

 private:
  friend class BulkLineIndexer;
  std::vector<BulkLine> lines_;
  uint32_t count_ = 0;
};

// Builds an index from the file's bytes given in pieces of any size (as a read returns them). A line ends at a
// line feed; a carriage return before it, or at the very end of the file, belongs to the ending too. A line that
// holds only spaces, tabs and carriage returns is blank: it is counted and not indexed.
class BulkLineIndexer {
 public:
  BulkLineIndexer();
  void Add(std::string_view piece);
  // The index, or the error of a file with no line, a line of 4 GiB or more, or more lines than a number counts;
  // name names the file in the errors.
  Result<BulkLineIndex> Finish(std::string_view name);

 private:
  void Feed(std::string_view text);
  void EndLine();

  BulkLineIndex index_;
  Sha256 hash_;
  uint64_t at_ = 0;         // bytes given so far
  uint64_t lineStart_ = 0;  // offset of the line under way
  uint64_t lineLength_ = 0;
  uint64_t lines_ = 0;
  bool blank_ = true;
  bool heldCR_ = false;  // the line under way's last byte is a carriage return not yet hashed
  bool tooLong_ = false;
  uint32_t tooLongLine_ = 0;
};

// The same device and inode: a results file that names the input is refused.
struct BulkFileID {
  dev_t device = 0;
  ino_t inode = 0;
  friend bool operator==(const BulkFileID&, const BulkFileID&) = default;
};

// The lines of an input that can be read only once, taken as they come: what a read returned is kept until its
// lines were taken, so that memory holds one read's bytes and the line under way, however long the input is. Reads
// never block: the descriptor is read only once a wait said it can be (or with Wait, which blocks).
class BulkLineStream {
 public:
  // One line taken: its entry (its offset counts the bytes read before it) and its text, without its ending.
  struct Taken {
    BulkLine line;
    std::string text;
  };
  BulkLineStream(int fd, std::string shown) : fd_(fd), shown_(std::move(shown)) {}
  // The next whole line, reading what the descriptor holds now when none is kept; none when none came yet, when the
  // input ended (ended()) or a read failed (failed()). Blank lines are counted and passed over.
  std::optional<Taken> Next();
  // Keeps the next whole line when what was read, or one read of what the descriptor holds now, brings one.
  void Fill();
  // Blocks until a whole line is kept (Holds), the input ended or a read failed.
  void WaitLine();
  // Whether a whole line is kept, ready for Next without a read.
  bool Holds() const { return held_.has_value(); }
  bool ended() const { return ended_; }
  const Error& failed() const { return failed_; }
  // Every line taken so far, blank ones included.
  uint32_t count() const { return count_; }
  int fd() const { return fd_; }

 private:
  // Reads once what the descriptor holds, waiting for it when wait; false when nothing came.
  bool ReadSome(bool wait);
  // The next non-blank whole line of what was read; none when what is kept holds no line end (and the input goes on).
  std::optional<Taken> Take();

  int fd_;
  std::string shown_;
  std::string buf_;  // bytes read and not yet taken, from at_
  size_t at_ = 0;
  uint64_t offset_ = 0;  // of buf_'s byte at_ in the input
  uint32_t count_ = 0;
  bool ended_ = false;
  Error failed_;
  std::optional<Taken> held_;
};

// The input file of a run, open for reading its lines again. "-" (standard input), and anything that can be read
// only once (a pipe, a FIFO, a process substitution), is first copied into a private temporary file (mode 0600),
// which is removed when the input is destroyed or a signal ends the process (base/tempfile.h).
class BulkInput {
 public:
  // Reads the whole file once and indexes it. Errors: a missing or unreadable file, a directory, a file with no
  // line, a failed read or copy. Standard input comes from process (never descriptor 0 directly); the temporary
  // copy is made in tempDir (empty: /tmp).
  static Result<std::unique_ptr<BulkInput>> Open(const std::string& path, const ProcessEnv& process,
                                                 const std::string& tempDir);
  // The same, except that standard input when it is not a file, a FIFO or another input that can be read only once
  // is not read here but left to stream(), its lines taken as they come (its first line is waited for: an input
  // with no line is refused as a file with none is).
  static Result<std::unique_ptr<BulkInput>> OpenStreamed(const std::string& path, const ProcessEnv& process,
                                                         const std::string& tempDir);
  ~BulkInput();
  BulkInput(const BulkInput&) = delete;
  BulkInput& operator=(const BulkInput&) = delete;

  const BulkLineIndex& index() const { return index_; }
  // The path as given ("-" for standard input).
  const std::string& path() const { return path_; }
  // Whether the lines were copied first: a rerun cannot read them again from the same name.
  bool copied() const { return temp_ != nullptr || stream_ != nullptr; }
  // The lines as they come, for an input read once that was not copied; none else (index() then holds them).
  BulkLineStream* stream() const { return stream_.get(); }
  // The file the lines are read from (the copy, when there is one).
  BulkFileID id() const { return id_; }
  // The text of one line, without its ending; an error when the file no longer holds that line as it was indexed.
  Result<std::string> Text(const BulkLine& line) const;

 private:
  BulkInput() = default;
  Result<void> Index();

  std::string path_;
  int fd_ = -1;
  std::unique_ptr<TempFile> temp_;
  std::unique_ptr<BulkLineStream> stream_;
  bool ownsFd_ = true;  // not standard input's
  BulkFileID id_;
  BulkLineIndex index_;
};

}  // namespace vorn::cli
