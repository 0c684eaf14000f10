// File content read where it lies, by offset, so that several readers (an upload, a second encoding of the same
// request) never disturb one another.
#include "base/filecontent.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/gofmt.h"

namespace vorn {

FileContent::FileContent(int fd, int64_t size, std::string path) : fd_(fd), size_(size), path_(std::move(path)) {}

FileContent::~FileContent() {
  if (fd_ >= 0) ::close(fd_);
}

Result<size_t> FileContent::ReadAt(char* buf, size_t n, int64_t offset) const {
  if (offset >= size_ || n == 0) return size_t{0};
  n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), size_ - offset));
  for (;;) {
    ssize_t k = ::pread(fd_, buf, n, offset);
    if (k > 0) return static_cast<size_t>(k);
    if (k == 0) return Fail(NewError(Format("read %s: file changed while being read", path_)));
    if (errno != EINTR) {
      std::string why = std::strerror(errno);
      if (why.size() > 1 && why[0] >= 'A' && why[0] <= 'Z' && !(why[1] >= 'A' && why[1] <= 'Z')) why[0] += 'a' - 'A';
      return Fail(NewError(Format("read %s: %s", path_, why)));
    }
  }
}

Result<size_t> FileContent::Read(char* buf, size_t n) {
  Result<size_t> k = ReadAt(buf, n, pos_);
  if (k) pos_ += static_cast<int64_t>(*k);
  return k;
}

}  // namespace vorn
