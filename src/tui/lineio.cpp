// Line input and output for the accessible form mode.
#include "tui/lineio.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <istream>
#include <ostream>

#include "tui/terminal.h"

namespace vorn::tui {

namespace {

std::optional<std::string> Finish(std::string line, bool any) {
  if (!any) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

Result<std::optional<std::string>> FdLineIO::ReadLine(bool hidden) {
  std::optional<ScopedEchoOff> quiet;
  if (hidden) quiet.emplace(inFd_);
  std::string line;
  bool any = false;
  while (true) {
    char c;
    ssize_t n = read(inFd_, &c, 1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(NewError(std::string("read input: ") + std::strerror(errno)));
    }
    if (n == 0) break;
    any = true;
    if (c == '\n') break;
    line += c;
  }
  // The line break typed after a hidden answer was not echoed either.
  if (quiet && quiet->Active()) {
    quiet.reset();
    if (Error err = Write("\n")) return Fail(err);
  }
  return Finish(std::move(line), any);
}

Error FdLineIO::Write(std::string_view text) {
  while (!text.empty()) {
    ssize_t w = write(outFd_, text.data(), text.size());
    if (w < 0) {
      if (errno == EINTR) continue;
      return NewError(std::string("write output: ") + std::strerror(errno));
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
