// What a run takes from its process: standard input as a body source and how long a piped body is waited for, the
// environment variables, whether the standard streams are terminals and how large their windows are, and the clock.
// The entry point builds the real one once; a test builds its own and hands it to the tree it runs.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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
  // The descriptor it is read from, for a reader that takes it as it comes; -1: none (read it whole).
  virtual int Descriptor() const { return -1; }
};

// The environment variables of the process, copied once when it starts: nothing else reads them, so that a value
// built for a test is all a run sees.
class Variables {
 public:
  Variables() = default;
  Variables(std::initializer_list<std::pair<std::string_view, std::string_view>> vars);
  // From a block of "NAME=value" texts ended by a null pointer, as the process was given it; the first of a name
  // given twice wins, as a lookup of the process's own would find it.
  static Variables FromBlock(const char* const* block);

  // The value of name; nullptr when it is unset (an empty value is set).
  const std::string* Find(std::string_view name) const;
  // The value of name; empty when it is unset.
  std::string Get(std::string_view name) const;
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  void Set(std::string_view name, std::string_view value);
  void Unset(std::string_view name);

 private:
  std::map<std::string, std::string, std::less<>> vars_;
};

// The size of a terminal's window.
struct WindowSize {
  int width = 0;   // columns
  int height = 0;  // rows; 0 where the terminal says none (a pseudo-terminal given only its columns)
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// What a stream's terminal can be asked to do, by the one rule every writer follows: a terminal draws unless TERM
// names a dumb one; TERM unset or empty draws too.
enum class TerminalAbility {
  kNone,   // not a terminal
  kDumb,   // a terminal that shows every escape sequence as text: nothing is drawn on it (no colour under --color
           // auto, no full-screen explorer or form, no progress line), forms become line prompts, and an answer
           // typed there loses its escape sequences, as a paste into a form does
  kDraws,  // a terminal that takes escape sequences: colour, the explorer, forms and progress lines
};

// Whether TERM names a dumb terminal.
bool IsDumbTerminalName(std::string_view term);
// The rule itself, for a stream that is a terminal or not and the value of TERM.
TerminalAbility AbilityOf(bool terminal, const Variables& vars);

struct ProcessEnv {
  using Clock = std::chrono::steady_clock;

  // Standard input; a reader abandoned after its deadline keeps the source alive until it finishes.
  std::shared_ptr<StdinSource> stdinSource;
  // How long agent mode waits for a piped body to end.
  std::chrono::nanoseconds stdinDeadline{0};
  // The environment variables.
  Variables vars;
  // Whether standard input (0), output (1) or error (2) is a terminal, asked afresh each time.
  std::function<bool(int fd)> isTerminal;
  // The size of the window of the terminal on a descriptor, asked afresh each time; none when it is no terminal or
  // reports no size.
  std::function<std::optional<WindowSize>(int fd)> windowSize;
  // The clock a request's time limit is measured on.
  std::function<Clock::time_point()> now;
  // The wall clock in seconds since the epoch when now() read startedOn: the gateway's times are compared with
  // UnixNow, which moves as now does, so that one clock times a run.
  std::time_t startedUnix = 0;
  Clock::time_point startedOn{};

  // What the terminal on fd can do (0, 1 or 2; nothing for a descriptor without a terminal test).
  TerminalAbility Terminal(int fd) const;
  // Whether fd is a terminal that draws.
  bool Draws(int fd) const { return Terminal(fd) == TerminalAbility::kDraws; }
  // Seconds since the epoch on the run's clock.
  std::time_t UnixNow() const;
};

// A process of nothing: no variables, no terminal, standard input that reads as the null device does, the steady
// clock; what a tree run without a value of its own sees.
ProcessEnv DetachedProcess();

// The process's own: descriptor 0 as standard input, the variables of its environment as they are now, the
// terminal test and window size of each descriptor, the steady clock and the wall clock read once.
ProcessEnv RealProcess(std::chrono::nanoseconds stdinDeadline);

// Whether fd is a terminal, and the size of its window: the platform's own answers, for the value above and for the
// terminal code that drives the descriptors it was given.
bool IsTerminalDescriptor(int fd);
std::optional<WindowSize> WindowSizeOf(int fd);
// The columns of the window of the terminal on fd as windowSize reads it, or the usual 80 where fd is no terminal (a
// pipe, a file, a buffer's -1) or its window tells no width.
inline constexpr int kUsualColumns = 80;
int WindowColumns(const std::function<std::optional<WindowSize>(int fd)>& windowSize, int fd);

// The rest of fd, read into one string: a regular file's size taken up front, anything else grown as it is read;
// name names fd in errors. At most `most` bytes are read, the rest left unread.
Result<std::string> ReadToEnd(int fd, std::string_view name, size_t most = SIZE_MAX);

}  // namespace vorn
