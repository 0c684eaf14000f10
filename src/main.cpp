// vorn: the command-line client of the gateway.
#include <pthread.h>
#include <signal.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "base/error.h"
#include "cli/cli.h"
#include "clierrors/clierrors.h"

namespace {

// Set by the build (VORN_VERSION, VORN_BUILD_TIME); an empty value counts as not set.
const char* const version = VORN_VERSION;
const char* const buildTime = VORN_BUILD_TIME;

bool AlreadyRendered(const vorn::Error& err) {
  return vorn::Walk(err, [](const vorn::Error& e) { return e.node()->Rendered(); });
}

// Decoding, checking and rendering a document recurse once per nesting level, up to the reader's limit of
// 10,000 levels: about 8 MB of stack in the deepest walk, more with the sanitizers' larger frames. The command
// therefore runs on a thread with a stack of its own, whatever stack limit the process was started with; the
// memory is only reserved, and touched as far as a walk goes.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr size_t kCommandStack = size_t{512} << 20;
#else
constexpr size_t kCommandStack = size_t{64} << 20;
#endif

struct CommandRun {
  const std::vector<std::string>* args;
  vorn::Error err;
};

void* RunCommand(void* p) {
  auto* run = static_cast<CommandRun*>(p);
  run->err = vorn::cli::Execute(*run->args);
  return nullptr;
}

vorn::Error ExecuteWithDeepStack(const std::vector<std::string>& args) {
  CommandRun run{&args, {}};
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return vorn::cli::Execute(args);
  pthread_t thread;
  const bool started =
      pthread_attr_setstacksize(&attr, kCommandStack) == 0 && pthread_create(&thread, &attr, RunCommand, &run) == 0;
  pthread_attr_destroy(&attr);
  // Without the address space for it, the command runs here, with the stack there is.
  if (!started) return vorn::cli::Execute(args);
  // Signals go to the command's thread, as in a process of one thread: its terminal handlers see them.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  pthread_join(thread, nullptr);
  return run.err;
}

}  // namespace

int main(int argc, char** argv) {
  if (*version != '\0') vorn::cli::Version = version;
  if (*buildTime != '\0') vorn::cli::BuildTime = buildTime;
  const std::vector<std::string> args(argv + 1, argv + argc);
  vorn::Error err = ExecuteWithDeepStack(args);
  if (!err) return 0;
  if (!AlreadyRendered(err)) {
    const std::string text = err.Text() + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
  return vorn::clierrors::ExitCode(err);
}
