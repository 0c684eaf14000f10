// Plain line-by-line input and output for the accessible form mode: no escape sequences, one
// answer per line, and hidden answers read with the terminal's echo off.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace vorn::tui {

class LineIO {
 public:
  virtual ~LineIO() = default;
  // One line without its line break (a trailing CR is dropped too); nothing at the end of the
  // input. A hidden line is never shown: echo is off while it is typed.
  virtual Result<std::optional<std::string>> ReadLine(bool hidden) = 0;
  virtual Error Write(std::string_view text) = 0;
};

// Lines from a file descriptor, read a byte at a time so that nothing after the line is taken
// from the input; prompts to another descriptor, standard error by default, since standard
// output carries the command's result. When the terminal did not show the line break that ended
// an answer (echo off for a hidden one, an input that is not a terminal, the end of the input),
// the line is ended on the prompt's side, so the next text starts a line of its own.
//
// On a dumb terminal a paste reaches the line as typed text; with cleanTyped an answer loses its escape sequences as a
// paste into a form does (tui/text.h), so that none reaches the value or the terminal; the rest stays as typed.
class FdLineIO final : public LineIO {
 public:
  explicit FdLineIO(int inFd = 0, int outFd = 2, bool cleanTyped = false)
      : inFd_(inFd), outFd_(outFd), cleanTyped_(cleanTyped) {}
  Result<std::optional<std::string>> ReadLine(bool hidden) override;
  Error Write(std::string_view text) override;

 private:
  int inFd_;
  int outFd_;
  bool cleanTyped_;
};

// Lines from and prompts to C++ streams; hidden lines are simply not echoed (streams have no
// echo of their own).
class StreamLineIO final : public LineIO {
 public:
  StreamLineIO(std::istream& in, std::ostream& out) : in_(in), out_(out) {}
  Result<std::optional<std::string>> ReadLine(bool hidden) override;
  Error Write(std::string_view text) override;

 private:
  std::istream& in_;
  std::ostream& out_;
};

}  // namespace vorn::tui
