// Opening beneath a directory: openat2 where the kernel has it, else a walk of openat calls that follow no link.
#include "base/beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <vector>

namespace vorn {

namespace {

constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// The steps of a relative path, "." and empty ones left out; false (errno set) for one no opening beneath may take.
bool StepsOf(std::string_view path, std::vector<std::string>& steps) {
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  if (path.find('\0') != std::string_view::npos) {
    errno = EINVAL;
    return false;
  }
  if (path.front() == '/') {
    errno = EXDEV;
    return false;
  }
  for (size_t start = 0; start <= path.size();) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    const std::string_view step = path.substr(start, slash - start);
    if (step == "..") {
      errno = EXDEV;
      return false;
    }
    if (!step.empty() && step != ".") steps.emplace_back(step);
    start = slash + 1;
  }
  return true;
}

int OpenAt(int dirFd, const char* name, int flags) {
  int fd;
  do {
    fd = ::openat(dirFd, name, flags);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// openat2's answer, or -1 with errno ENOSYS where the kernel has none.
int OpenAt2(int dirFd, const char* name) {
  open_how how{};
  how.flags = kReadFlags;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
  for (int tries = 0;; ++tries) {
    const long fd = ::syscall(SYS_openat2, dirFd, name, &how, sizeof how);
    if (fd >= 0) return static_cast<int>(fd);
    // A rename elsewhere under the directory may make the kernel ask for the resolution again.
    if (errno == EINTR || (errno == EAGAIN && tries < 8)) continue;
    return -1;
  }
}

std::atomic<bool> noOpenat2{false};

}  // namespace

int OpenBeneathByWalk(int dirFd, std::string_view path) {
  std::vector<std::string> steps;
  if (!StepsOf(path, steps)) return -1;
  // "." alone, or only slashes and dots after a first step: the directory itself, which a read refuses.
  if (steps.empty()) steps.emplace_back(".");
  int at = dirFd;
  for (size_t i = 0; i < steps.size(); ++i) {
    const bool last = i + 1 == steps.size();
    const char* name = steps[i].c_str();
    const int fd = OpenAt(at, name, last ? kReadFlags | O_NOFOLLOW : O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int why = errno;
    // A link where a folder is opened tells itself as no folder: it is the link that is refused.
    if (fd < 0 && why == ENOTDIR) {
      struct stat st {};
      if (::fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) why = ELOOP;
    }
    if (at != dirFd) ::close(at);
    if (fd < 0) {
      errno = why;
      return -1;
    }
    at = fd;
  }
  return at;
}

int OpenBeneath(int dirFd, std::string_view path) {
  std::vector<std::string> steps;
  if (!StepsOf(path, steps)) return -1;
  if (!noOpenat2.load(std::memory_order_relaxed)) {
    const int fd = OpenAt2(dirFd, std::string(path).c_str());
    if (fd >= 0 || errno != ENOSYS) return fd;
    noOpenat2.store(true, std::memory_order_relaxed);
  }
  return OpenBeneathByWalk(dirFd, path);
}

}  // namespace vorn
