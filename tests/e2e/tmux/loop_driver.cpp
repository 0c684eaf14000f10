// A loop of the tmux test's own around the shared loop helpers, each step taken when a byte arrives on a FIFO, so
// that the script looks at the screen between steps. Usage: loop_driver progress FIFO | loop_driver block.
//   progress: a progress line, the debug log's kind of text between its steps, a gateway's id with terminal
//             sequences, then the end.
//   block: writes to standard output (a pipe nobody reads) with the loop's signals caught; the first signal leaves
//          the write waiting, a second ends it.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "calls/signals.h"
#include "calls/progress_line.h"

namespace {

// Waits for the script's go-ahead.
bool Step(int fifo) {
  char c;
  return ::read(fifo, &c, 1) == 1;
}

int Progress(const char* fifoPath) {
  const int fifo = ::open(fifoPath, O_RDWR);
  if (fifo < 0) return 2;
  {
    const vorn::ProcessEnv process = vorn::RealProcess(std::chrono::nanoseconds(0));
    vorn::calls::ProgressLine progress(process, std::cerr, true);
    progress.Show("page 1 \xC2\xB7 " + vorn::calls::GroupThousands(100) + " items");
    if (!Step(fifo)) return 2;
    std::cerr << "[DEBUG] Request: GET /v1/batches?after=b_100\n";
    progress.Show("page 2 \xC2\xB7 " + vorn::calls::GroupThousands(2400) + " items");
    if (!Step(fifo)) return 2;
    progress.Show("batch b\x1b]2;owned\x07\x1b[2J \xC2\xB7 in_progress");
    if (!Step(fifo)) return 2;
  }
  std::cerr << "END\n";
  return 0;
}

int Block() {
  vorn::calls::LoopSignals signals;
  const std::string block(4096, 'x');
  std::cerr << "writing\n";
  // The write the first signal comes in goes on waiting for the reader; only a failed write ends the loop.
  for (;;) {
    if (::write(STDOUT_FILENO, block.data(), block.size()) < 0) return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "progress" && argc > 2) return Progress(argv[2]);
  if (mode == "block") return Block();
  std::cerr << "usage: loop_driver progress FIFO | loop_driver block\n";
  return 2;
}
