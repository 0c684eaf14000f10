// The content of a file that is sent as it is read (an upload's file part), so that sending a file never holds it
// in memory whole: a regular file by offset, its size known up front, or a pipe in order, its size known at its end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/bytestream.h"
#include "base/error.h"

namespace vorn {

class FileContent final : public ByteStream {
 public:
  // Takes over fd, an open regular file of size bytes; path names it in errors.
  FileContent(int fd, int64_t size, std::string path);
  ~FileContent() override;
  FileContent(const FileContent&) = delete;
  FileContent& operator=(const FileContent&) = delete;

  int64_t Size() const { return size_; }
  const std::string& Path() const { return path_; }

  // Up to n bytes from offset, never past Size(); a file that has shrunk since it was opened is an error.
  Result<size_t> ReadAt(char* buf, size_t n, int64_t offset) const;

  // From the start, on a position of its own; closing leaves the file open for ReadAt.
  Result<size_t> Read(char* buf, size_t n) override;
  Result<void> Close() override { return {}; }
  Result<void> Rewind() override {
    pos_ = 0;
    return {};
  }

 private:
  int fd_;
  int64_t size_;
  std::string path_;
  int64_t pos_ = 0;
};

// A file read in order whose size shows only at its end: a pipe, a FIFO or a terminal, which can be read only once,
// or a file whose size the kernel makes up (/proc, /sys). Its bytes go out as they arrive, so that any length of it
// is sent in the memory of one read.
class PipeContent final : public ByteStream {
 public:
  // Takes over fd, open for reading, blocking or not; path names it in errors.
  PipeContent(int fd, std::string path);
  ~PipeContent() override;
  PipeContent(const PipeContent&) = delete;
  PipeContent& operator=(const PipeContent&) = delete;

  const std::string& Path() const { return path_; }

  // Waits for the writer as long as it takes: a FIFO that no writer has opened yet is waited for, not taken for an
  // empty one.
  Result<size_t> Read(char* buf, size_t n) override;
  Result<void> Close() override;
  int WaitFd() const override { return ended_ ? -1 : fd_; }
  // Fails: what was read is gone ("it was read from PATH as it was sent").
  Result<void> Rewind() override;

 private:
  int fd_;
  std::string path_;
  bool ended_ = false;
};

}  // namespace vorn
