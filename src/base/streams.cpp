// Stream descriptors, the terminal test, and the descriptor stream.
#include "base/streams.h"

#include <unistd.h>

#include <cerrno>
#include <streambuf>

#include "base/error.h"

namespace vorn {

int StreamDescriptor(std::ostream& w) {
  if (const int fd = StandardStreamDescriptor(w); fd >= 0) return fd;
  if (auto* f = dynamic_cast<FdOStream*>(&w)) return f->fd();
  return -1;
}

bool IsInteractiveTTY(std::ostream& w) {
  const int fd = StreamDescriptor(w);
  return fd >= 0 && ::isatty(fd) == 1;
}

bool WriteFully(int fd, const char* p, size_t n, int& err) {
  while (n > 0) {
    ssize_t k = ::write(fd, p, n);
    if (k < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    p += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

class FdOStream::buf final : public std::streambuf {
 public:
  explicit buf(int fd) : fd_(fd) {}

 protected:
  int_type overflow(int_type ch) override {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    char c = traits_type::to_char_type(ch);
    return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    int err = 0;
    return WriteFully(fd_, s, static_cast<size_t>(n), err) ? n : 0;
  }

 private:
  int fd_;
};

FdOStream::FdOStream(int fd) : std::ostream(nullptr), fd_(fd), buf_(std::make_unique<buf>(fd)) { rdbuf(buf_.get()); }
FdOStream::~FdOStream() = default;

}  // namespace vorn
