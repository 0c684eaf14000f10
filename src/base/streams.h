// What an output stream writes to: its descriptor and whether that is a terminal, and a stream over a descriptor
// it does not own, so that a terminal stays recognisable behind it. The renderers and the diagnostic clients both
// ask, so the answer lives below either.
#pragma once

#include <cstddef>
#include <memory>
#include <ostream>

namespace vorn {

// The descriptor w writes to (std::cout 1, std::cerr and std::clog 2, an FdOStream its own); -1 for a stream
// without one (a buffer).
int StreamDescriptor(std::ostream& w);
// Whether w writes to a terminal.
bool IsInteractiveTTY(std::ostream& w);

// Writes all n bytes to fd, retrying interrupted and partial writes; false with err set to the errno value of the
// write that failed.
bool WriteFully(int fd, const char* p, size_t n, int& err);

// An output stream over a file descriptor it does not own.
class FdOStream final : public std::ostream {
 public:
  explicit FdOStream(int fd);
  ~FdOStream() override;
  int fd() const { return fd_; }

 private:
  class buf;
  int fd_;
  std::unique_ptr<buf> buf_;
};

}  // namespace vorn
