// vorn: the command-line client of the gateway.
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <iostream>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/process.h"
#include "base/stdout.h"
#include "base/utf8.h"
#include "cli/cli.h"
#include "clierrors/clierrors.h"
#include "config/config.h"
#include "flagutil/credential_names.h"
#include "flagutil/flags.h"
#include "tool_server.h"
#include "usage/usage.h"

#include "build_info.h"

namespace vorn::usage {
// Written by the build from this program's own command tree.
extern const std::string_view kBuiltRootDocument;
}  // namespace vorn::usage
namespace vorn::cli {
// Listed by the build from the same tree.
extern const std::span<const std::string_view> kBuiltCredentialEverywhere;
extern const std::span<const std::string_view> kBuiltCredentialSomewhere;
}  // namespace vorn::cli

namespace {

// Set by the build (VORN_VERSION, VORN_BUILD_TIME); an empty value counts as not set. A build from a checkout
// names its commit, and the commit's time stands for the build time.
const char* const version = VORN_VERSION;
const char* const buildTime = VORN_BUILD_TIME;
const char* const commit = VORN_COMMIT;
const char* const commitTime = VORN_COMMIT_TIME;

bool AlreadyRendered(const vorn::Error& err) {
  return vorn::Walk(err, [](const vorn::Error& e) { return e.node()->Rendered(); });
}

// Decoding, checking and rendering a document recurse once per nesting level, up to the reader's limit of
// 10,000 levels: about 8 MB of stack in the deepest walk, more with the sanitizers' larger frames. The command
// therefore runs on a stack of its own, whatever stack limit the process was started with; the memory is only
// reserved, and touched as far as a walk goes.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr size_t kCommandStack = size_t{512} << 20;
#else
constexpr size_t kCommandStack = size_t{64} << 20;
#endif

struct CommandRun {
  const std::vector<std::string>* args;
  vorn::config::Sources* env;
  const vorn::ProcessEnv* process;
  const vorn::cli::ToolServer* toolServer;
  vorn::Error err;
  bool outOfMemory = false;
};

// Running out of memory anywhere in a command ends it with a message, not an abort. Nothing is allocated on the
// way out: the caller reports it with a text of its own.
void Run(CommandRun& run) {
  try {
    run.err = vorn::cli::Execute(*run.args, *run.env, *run.process, run.toolServer);
  } catch (const std::bad_alloc&) {
    run.outOfMemory = true;
  } catch (const std::length_error&) {
    run.outOfMemory = true;
  }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

// The sanitizers follow a stack switched within a thread only when told of each switch: the command runs on a
// thread of its own there.
void* RunCommand(void* p) {
  Run(*static_cast<CommandRun*>(p));
  return nullptr;
}

void RunOnDeepStack(CommandRun& run) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) {
    Run(run);
    return;
  }
  pthread_t thread;
  const bool started =
      pthread_attr_setstacksize(&attr, kCommandStack) == 0 && pthread_create(&thread, &attr, RunCommand, &run) == 0;
  pthread_attr_destroy(&attr);
  // Without the address space for it, the command runs here, with the stack there is.
  if (!started) {
    Run(run);
    return;
  }
  // Signals go to the command's thread, as in a process of one thread: its terminal handlers see them.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  pthread_join(thread, nullptr);
  // What is flushed here still meets a reader gone away with its signal, as the command's thread would.
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

#else

// The process's one thread switches to the command's stack and back. A second thread would cost a single call
// about a tenth of its time: the loader's and the command's work moved to a processor of its own, cold, and every
// allocation and reference count of the run taking its lock, which a process of one thread skips.
CommandRun* onDeepStack = nullptr;

void RunCommand() { Run(*onDeepStack); }

void RunOnDeepStack(CommandRun& run) {
  void* stack = mmap(nullptr, kCommandStack, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  // Without the address space for it, the command runs here, with the stack there is.
  if (stack == MAP_FAILED) {
    Run(run);
    return;
  }
  // A walk past the end meets a page it may not touch, as a thread's stack guard: the run ends with SIGSEGV.
  const long page = sysconf(_SC_PAGESIZE);
  ucontext_t caller, command;
  if (mprotect(stack, static_cast<size_t>(page), PROT_NONE) != 0 || getcontext(&command) != 0) {
    munmap(stack, kCommandStack);
    Run(run);
    return;
  }
  command.uc_stack.ss_sp = stack;
  command.uc_stack.ss_size = kCommandStack;
  command.uc_link = &caller;
  onDeepStack = &run;
  makecontext(&command, RunCommand, 0);
  if (swapcontext(&caller, &command) != 0) Run(run);
  munmap(stack, kCommandStack);
}

#endif

CommandRun ExecuteWithDeepStack(const std::vector<std::string>& args, vorn::config::Sources& env,
                                const vorn::ProcessEnv& process, const vorn::cli::ToolServer& toolServer) {
  CommandRun run{&args, &env, &process, &toolServer, {}};
  RunOnDeepStack(run);
  return run;
}

// The command flushed its output and reported a failure to write it; what is left is a run that ended before that
// (out of memory) and standard error itself. A failed write of standard error cannot be told there: it only turns
// a success into exit code 1, whatever the reason, a reader gone away included (SIGPIPE ignored; at its default
// the signal has ended the run already).
int FinishOutput(int code) {
  if (vorn::Error lost = vorn::FlushStandardOutput()) {
    const std::string text = lost.Text() + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    if (code == 0) code = 1;
  }
  std::cerr.flush();
  const bool errFailed = !std::cerr.good() || std::fflush(stderr) != 0 || std::ferror(stderr) != 0;
  if (errFailed && code == 0) code = 1;
  return code;
}

// A closed standard descriptor would be handed to the next file or socket the run opens, and output meant for
// the user would land there. Holding its number with a read-only /dev/null keeps the slot taken while every
// write to it still fails (EBADF), as it would on the closed descriptor, so the failure is reported.
void HoldClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) (void)::open("/dev/null", O_RDONLY);
  }
}

// Ends the process once its output is flushed. The libraries a call loaded would otherwise take their state apart
// on the way out (the TLS library's tables, the transport's connections, their heap): work that no one waits for
// and that the system does at once when the process ends, about a thirtieth of a single call's time. The program's
// own state that has to reach a file or the terminal is written before the command returns. The sanitizers' leak
// check runs at exit, after the usual teardown: their builds return from main as before.
int EndProcess(int code) {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  ::_exit(code);
#endif
  return code;
}

}  // namespace

// The heap by default gives back every free run of over 128 KB at its top at once: a command that reads answer after
// answer (a walk of a list's pages) then frees its working set and faults it in again for every answer. A few
// megabytes kept cost no more than the answer they are kept for.
constexpr int kHeapKept = 4 << 20;

int main(int argc, char** argv) {
  HoldClosedStandardDescriptors();
  mallopt(M_TRIM_THRESHOLD, kHeapKept);
  // The command's thread would otherwise get an arena of its own, grown a page at a time by a system call each (some
  // sixty before a single call's first byte); the process's own heap grows in steps of 128 KB. The command does its
  // work on one thread, so there is nothing to share the heap with.
  mallopt(M_ARENA_MAX, 1);
  vorn::KeepStandardOutputReason();
  if (*version != '\0') vorn::cli::Version = version;
  if (*buildTime != '\0') vorn::cli::BuildTime = buildTime;
  if (*commit != '\0') {
    vorn::cli::Commit = commit;
    if (*commitTime != '\0') vorn::cli::BuildTime = commitTime;
  }
  vorn::usage::SetBuiltRootDocument(vorn::usage::kBuiltRootDocument);
  vorn::flagutil::SetBuiltCredentialFlags({vorn::cli::kBuiltCredentialEverywhere, vorn::cli::kBuiltCredentialSomewhere});
  const std::vector<std::string> args(argv + 1, argv + argc);
  // What the run takes from this process: its standard input, its environment variables, its terminals, its clock.
  const vorn::ProcessEnv process = vorn::RealProcess(std::chrono::nanoseconds(vorn::flagutil::kStdinBodyTimeout.nanos));
  // The configuration and the keychain of this run, read only when the run first needs them.
  vorn::config::Sources env{std::string(vorn::config::kAppName), std::string(vorn::config::kEnvPrefix), process.vars};
  const vorn::cli::ToolServer toolServer = vorn::ProgramToolServer();
  CommandRun run = ExecuteWithDeepStack(args, env, process, toolServer);
  if (run.outOfMemory) {
    static constexpr char kOutOfMemory[] = "out of memory\n";
    std::fwrite(kOutOfMemory, 1, sizeof kOutOfMemory - 1, stderr);
    return EndProcess(FinishOutput(1));
  }
  const vorn::Error& err = run.err;
  if (err && !AlreadyRendered(err)) {
    std::string message = err.Text();
    if (const auto* hinted = vorn::FindAs<vorn::flagutil::FlagHintError>(err)) message += "\nHint: " + hinted->hint;
    // An error text may quote the gateway's answer: on a terminal its control characters are shown, not run.
    const std::string text = (process.isTerminal(STDERR_FILENO) ? vorn::utf8::EscapeControls(message) : message) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
  return EndProcess(FinishOutput(err ? vorn::clierrors::ExitCode(err) : 0));
}
