// Line input and output for the accessible form mode.
#include "tui/lineio.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <istream>
#include <ostream>

#include "base/process.h"
#include "tui/terminal.h"
#include "tui/text.h"

namespace vorn::tui {

namespace {

std::optional<std::string> Finish(std::string line, bool any) {
  if (!any) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Whether the terminal on fd shows what is typed; a descriptor that is no terminal shows nothing.
bool EchoesInput(int fd) {
  termios t{};
  return IsTerminalDescriptor(fd) && tcgetattr(fd, &t) == 0 && (t.c_lflag & ECHO) != 0;
}

}  // namespace

Result<std::optional<std::string>> FdLineIO::ReadLine(bool hidden) {
  std::optional<ScopedEchoOff> quiet;
  if (hidden) quiet.emplace(inFd_, outFd_);
  std::string line;
  bool any = false;
  bool broken = false;
  while (true) {
    char c;
    ssize_t n = read(inFd_, &c, 1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(NewError("read input: " + SystemReason(errno)));
    }
    if (n == 0) break;
    any = true;
    if (c == '\n') {
      broken = true;
      break;
    }
    line += c;
  }
  // Only a terminal echoing the input has shown the line break; read before echo comes back on.
  const bool shown = broken && EchoesInput(inFd_);
  quiet.reset();
  if (!shown) {
    if (Error err = Write("\n")) return Fail(err);
  }
  std::optional<std::string> answer = Finish(std::move(line), any);
  if (answer && cleanTyped_) *answer = WithoutEscapeSequences(*answer);
  return answer;
}

Error FdLineIO::Write(std::string_view text) {
  while (!text.empty()) {
    ssize_t w = write(outFd_, text.data(), text.size());
    if (w < 0) {
      if (errno == EINTR) continue;
      return NewError("write output: " + SystemReason(errno));
    }
    text.remove_prefix(static_cast<size_t>(w));
  }
  return {};
}

Result<std::optional<std::string>> StreamLineIO::ReadLine(bool) {
  std::string line;
  if (!std::getline(in_, line)) {
    if (in_.bad()) return Fail(NewError("read input failed"));
    // A last line without a line break still counts.
    return Finish(std::move(line), !line.empty());
  }
  return Finish(std::move(line), true);
}

Error StreamLineIO::Write(std::string_view text) {
  out_ << text;
  out_.flush();
  if (!out_) return NewError("write output failed");
  return {};
}

}  // namespace vorn::tui
