// The real process: standard input read from descriptor 0, its environment variables, the terminal test and window
// size of a descriptor, the clocks; and the one rule of what a terminal can do.
#include "base/process.h"

#include <sys/ioctl.h>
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
  int Descriptor() const override { return STDIN_FILENO; }
};

class NoStdin final : public StdinSource {
 public:
  Kind Stat() override { return Kind::kCharDevice; }
  Result<std::string> ReadAll() override { return std::string(); }
};

}  // namespace

Variables::Variables(std::initializer_list<std::pair<std::string_view, std::string_view>> vars) {
  for (const auto& [name, value] : vars) Set(name, value);
}

Variables Variables::FromBlock(const char* const* block) {
  Variables v;
  for (; block != nullptr && *block != nullptr; ++block) {
    const std::string_view entry(*block);
    const size_t eq = entry.find('=');
    if (eq == std::string_view::npos) continue;
    v.vars_.emplace(std::string(entry.substr(0, eq)), std::string(entry.substr(eq + 1)));
  }
  return v;
}

const std::string* Variables::Find(std::string_view name) const {
  auto it = vars_.find(name);
  return it == vars_.end() ? nullptr : &it->second;
}

std::string Variables::Get(std::string_view name) const {
  const std::string* v = Find(name);
  return v == nullptr ? std::string() : *v;
}

void Variables::Set(std::string_view name, std::string_view value) {
  vars_.insert_or_assign(std::string(name), std::string(value));
}

void Variables::Unset(std::string_view name) {
  if (auto it = vars_.find(name); it != vars_.end()) vars_.erase(it);
}

bool IsDumbTerminalName(std::string_view term) { return term == "dumb"; }

TerminalAbility AbilityOf(bool terminal, const Variables& vars) {
  if (!terminal) return TerminalAbility::kNone;
  const std::string* term = vars.Find("TERM");
  return term != nullptr && IsDumbTerminalName(*term) ? TerminalAbility::kDumb : TerminalAbility::kDraws;
}

TerminalAbility ProcessEnv::Terminal(int fd) const { return AbilityOf(fd >= 0 && isTerminal && isTerminal(fd), vars); }

std::time_t ProcessEnv::UnixNow() const {
  if (!now) return startedUnix;
  return startedUnix +
         static_cast<std::time_t>(std::chrono::duration_cast<std::chrono::seconds>(now() - startedOn).count());
}

bool IsTerminalDescriptor(int fd) { return fd >= 0 && ::isatty(fd) == 1; }

std::optional<WindowSize> WindowSizeOf(int fd) {
  struct winsize ws {};
  if (fd < 0 || ::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0) return std::nullopt;
  return WindowSize{ws.ws_col, ws.ws_row};
}

int WindowColumns(const std::function<std::optional<WindowSize>(int fd)>& windowSize, int fd) {
  const std::optional<WindowSize> size = fd >= 0 && windowSize ? windowSize(fd) : std::nullopt;
  return size && size->width > 0 ? size->width : kUsualColumns;
}

ProcessEnv DetachedProcess() {
  ProcessEnv p;
  p.stdinSource = std::make_shared<NoStdin>();
  p.isTerminal = [](int) { return false; };
  p.windowSize = [](int) { return std::optional<WindowSize>(); };
  p.now = [] { return ProcessEnv::Clock::now(); };
  p.startedOn = p.now();
  p.startedUnix = std::time(nullptr);
  return p;
}

ProcessEnv RealProcess(std::chrono::nanoseconds stdinDeadline) {
  ProcessEnv p;
  p.stdinSource = std::make_shared<ProcessStdin>();
  p.stdinDeadline = stdinDeadline;
  p.vars = Variables::FromBlock(environ);
  p.isTerminal = IsTerminalDescriptor;
  p.windowSize = WindowSizeOf;
  p.now = [] { return ProcessEnv::Clock::now(); };
  p.startedOn = p.now();
  p.startedUnix = std::time(nullptr);
  return p;
}

// A regular file's size is taken up front, so that a large body is read into one string of its size (a byte more
// tells its end); a pipe, a device or a file that grows while it is read makes the string grow geometrically.
Result<std::string> ReadToEnd(int fd, std::string_view name, size_t most) {
  size_t expected = kReadInitial;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at >= 0 && at < st.st_size) expected = static_cast<size_t>(st.st_size - at) + 1;
  }
  std::string out;
  out.reserve(std::min(expected, most));
  size_t len = 0;
  for (;;) {
    if (len == most) {
      out.resize(len);
      return out;
    }
    if (len == out.size()) {
      if (out.size() == out.capacity()) out.reserve(std::min(out.capacity() * 2, most));
      out.resize(std::min({out.capacity(), len + kReadPiece, most}));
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
