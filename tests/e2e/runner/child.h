// Runs a program as a child process with given standard input, environment and working directory,
// collecting both output streams and killing it when it outlives its time limit.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorn::e2e {

// Where the child's standard output or error goes. Only a pipe and a terminal are read back.
enum class StreamSink {
  kPipe,        // a pipe the runner drains
  kTerminal,    // a pseudo-terminal of its own (80x24, no line-ending translation) the runner drains
  kFull,        // /dev/full: every write fails with ENOSPC
  kClosed,      // no descriptor at all
  kBrokenPipe,  // a pipe whose reading end is closed before the child starts
};

struct ChildCommand {
  std::string program;
  std::vector<std::string> args;  // after argv[0], which is the program path
  std::vector<std::string> env;   // "NAME=value"; the child sees nothing else
  std::string cwd;
  std::optional<std::string> stdinData;  // nullopt: standard input is /dev/null
  int timeoutMs = 20000;
  StreamSink out = StreamSink::kPipe;
  StreamSink err = StreamSink::kPipe;
  int memoryLimitMb = 0;  // > 0: the address space of the child is limited (ulimit -v) to this many MiB
  int uid = -1;           // >= 0 (with gid): the child runs as this user, without supplementary groups
  int gid = -1;
  // signal is sent to the child, once, as soon as signalWhen answers true (asked every few milliseconds).
  int signal = 0;
  std::function<bool()> signalWhen;
  // The child starts with SIGPIPE ignored, as a parent or a service manager may leave it: a write to a pipe whose
  // reader is gone then fails with EPIPE instead of ending the child.
  bool sigpipeIgnored = false;
};

struct ChildResult {
  std::string startError;  // non-empty: nothing ran
  int exitCode = -1;       // -1 when ended by a signal
  int signal = 0;
  bool timedOut = false;
  std::string out;
  std::string err;
};

ChildResult RunChild(const ChildCommand& child);

}  // namespace vorn::e2e
