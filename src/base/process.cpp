// The real process: standard input read from descriptor 0, the terminal test of a descriptor, the steady clock.
#include "base/process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/gofmt.h"

namespace vorn {

namespace {

// Reads go straight into the result in pieces this large, so that zeroing a piece before it is filled stays in cache.
constexpr size_t kReadPiece = size_t{1} << 20;
// What a read of unknown length starts with.
constexpr size_t kReadInitial = 64 * 1024;

class ProcessStdin final : public StdinSource {
 public:
  Kind Stat() override {
    struct stat st;
    if (::fstat(STDIN_FILENO, &st) != 0) return Kind::kUnknown;
    if (S_ISCHR(st.st_mode)) return Kind::kCharDevice;
    if (S_ISREG(st.st_mode)) return Kind::kRegularFile;
    return Kind::kOther;
  }
  Result<std::string> ReadAll() override { return ReadToEnd(STDIN_FILENO, "/dev/stdin"); }
};

}  // namespace

ProcessEnv RealProcess(std::chrono::nanoseconds stdinDeadline) {
  ProcessEnv p;
  p.stdinSource = std::make_shared<ProcessStdin>();
  p.stdinDeadline = stdinDeadline;
  p.isTerminal = [](int fd) { return ::isatty(fd) == 1; };
  p.now = [] { return ProcessEnv::Clock::now(); };
  return p;
}

// A regular file's size is taken up front, so that a large body is read into one string of its size (a byte more
// tells its end); a pipe, a device or a file that grows while it is read makes the string grow geometrically.
Result<std::string> ReadToEnd(int fd, std::string_view name) {
  size_t expected = kReadInitial;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at >= 0 && at < st.st_size) expected = static_cast<size_t>(st.st_size - at) + 1;
  }
  std::string out;
  out.reserve(expected);
  size_t len = 0;
  for (;;) {
    if (len == out.size()) {
      if (out.size() == out.capacity()) out.reserve(out.capacity() * 2);
      out.resize(std::min(out.capacity(), len + kReadPiece));
    }
    const ssize_t n = ::read(fd, out.data() + len, out.size() - len);
    if (n > 0) {
      len += static_cast<size_t>(n);
    } else if (n == 0) {
      out.resize(len);
      return out;
    } else if (errno != EINTR) {
      return Fail(NewError(Format("read %s: %s", name, SystemReason(errno))));
    }
  }
}

}  // namespace vorn
