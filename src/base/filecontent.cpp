// File content read where it lies, by offset, so that several readers (an upload, a second encoding of the same
// request) never disturb one another; a pipe's, which has no offsets, once and in order.
#include "base/filecontent.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/gofmt.h"

namespace vorn {

FileContent::FileContent(int fd, int64_t size, std::string path) : fd_(fd), size_(size), path_(std::move(path)) {}

FileContent::~FileContent() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

Error ReadError(const std::string& path, int err) { return NewError(Format("read %s: %s", path, SystemReason(err))); }

}  // namespace

Result<size_t> FileContent::ReadAt(char* buf, size_t n, int64_t offset) const {
  if (offset >= size_ || n == 0) return size_t{0};
  n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), size_ - offset));
  for (;;) {
    ssize_t k = ::pread(fd_, buf, n, offset);
    if (k > 0) return static_cast<size_t>(k);
    if (k == 0) return Fail(NewError(Format("read %s: file changed while being read", path_)));
    if (errno != EINTR) return Fail(ReadError(path_, errno));
  }
}

Result<size_t> FileContent::Read(char* buf, size_t n) {
  Result<size_t> k = ReadAt(buf, n, pos_);
  if (k) pos_ += static_cast<int64_t>(*k);
  return k;
}

PipeContent::PipeContent(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

PipeContent::~PipeContent() {
  if (fd_ >= 0) ::close(fd_);
}

Result<size_t> PipeContent::Read(char* buf, size_t n) {
  if (n == 0) return size_t{0};
  if (fd_ < 0) return Fail(NewError(Format("read %s: file already closed", path_)));
  for (;;) {
    // A FIFO opened without waiting reads as ended until a writer comes, and does not wake a poll before one has:
    // only a read after the poll tells its end.
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, -1) < 0) {
      if (errno == EINTR) continue;
      return Fail(ReadError(path_, errno));
    }
    ssize_t k = ::read(fd_, buf, n);
    if (k > 0) return static_cast<size_t>(k);
    if (k == 0) {
      ended_ = true;
      return size_t{0};
    }
    if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return Fail(ReadError(path_, errno));
  }
}

// The writer of a pipe that is left unread learns it at once (a broken pipe) instead of waiting on a full one.
Result<void> PipeContent::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  return {};
}

Result<void> PipeContent::Rewind() { return Fail(NewError("it was read from " + path_ + " as it was sent")); }

}  // namespace vorn
