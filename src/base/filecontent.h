// The content of a file on disk that is sent as it is read (an upload's file part), so that sending a file
// never holds it in memory whole.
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

 private:
  int fd_;
  int64_t size_;
  std::string path_;
  int64_t pos_ = 0;
};

}  // namespace vorn
