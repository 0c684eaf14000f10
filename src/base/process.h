// What a run takes from its process: standard input as a body source and how long a piped body is waited for,
// whether the standard streams are terminals, and the clock the time limits read. The entry point builds the real one
// once; a test builds its own and hands it to the tree it runs.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"

namespace vorn {

// Standard input as the body reader sees it.
class StdinSource {
 public:
  enum class Kind {
    kUnknown,      // the status query failed
    kCharDevice,   // a terminal or a device such as the null device
    kRegularFile,  // input redirected from a file
    kOther,        // a pipe or a socket
  };
  virtual ~StdinSource() = default;
  virtual Kind Stat() = 0;
  // Reads to the end; may block as long as the writer keeps the input open.
  virtual Result<std::string> ReadAll() = 0;
};

struct ProcessEnv {
  using Clock = std::chrono::steady_clock;

  // Standard input; a reader abandoned after its deadline keeps the source alive until it finishes.
  std::shared_ptr<StdinSource> stdinSource;
  // How long agent mode waits for a piped body to end.
  std::chrono::nanoseconds stdinDeadline{0};
  // Whether standard input (0), output (1) or error (2) is a terminal, asked afresh each time.
  std::function<bool(int fd)> isTerminal;
  // The clock a request's time limit is measured on.
  std::function<Clock::time_point()> now;
};

// The process's own: descriptor 0 as standard input, the terminal test of each descriptor, the steady clock.
ProcessEnv RealProcess(std::chrono::nanoseconds stdinDeadline);

// The rest of fd, read into one string: a regular file's size taken up front, anything else grown as it is read;
// name names fd in errors.
Result<std::string> ReadToEnd(int fd, std::string_view name);

}  // namespace vorn
