// vorn: the command-line client of the gateway.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/utf8.h"
#include "cli/cli.h"
#include "clierrors/clierrors.h"
#include "flagutil/flags.h"
#include "usage/usage.h"

namespace vorn::usage {
// Written by the build from this program's own command tree.
extern const std::string_view kBuiltRootDocument;
}  // namespace vorn::usage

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
  bool outOfMemory = false;
};

// Running out of memory anywhere in a command ends it with a message, not an abort. Nothing is allocated on the
// way out: the caller reports it with a text of its own.
void Run(CommandRun& run) {
  try {
    run.err = vorn::cli::Execute(*run.args);
  } catch (const std::bad_alloc&) {
    run.outOfMemory = true;
  } catch (const std::length_error&) {
    run.outOfMemory = true;
  }
}

void* RunCommand(void* p) {
  Run(*static_cast<CommandRun*>(p));
  return nullptr;
}

CommandRun ExecuteWithDeepStack(const std::vector<std::string>& args) {
  CommandRun run{&args, {}};
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) {
    Run(run);
    return run;
  }
  pthread_t thread;
  const bool started =
      pthread_attr_setstacksize(&attr, kCommandStack) == 0 && pthread_create(&thread, &attr, RunCommand, &run) == 0;
  pthread_attr_destroy(&attr);
  // Without the address space for it, the command runs here, with the stack there is.
  if (!started) {
    Run(run);
    return run;
  }
  // Signals go to the command's thread, as in a process of one thread: its terminal handlers see them.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  pthread_join(thread, nullptr);
  // The final flush happens here: a reader gone away must end the run with its signal, as it would have there.
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return run;
}

// The system's reason in the lower-case form of our other messages.
std::string Reason(int err) {
  std::string text = std::strerror(err);
  if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && !(text[1] >= 'A' && text[1] <= 'Z')) {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

// Standard output as the command writes it, keeping the system's reason for its first failed write: stdio drops
// the buffered text it could not write, so a later flush finds nothing to fail on and the reason would be lost
// for any output longer than the buffer.
class ReasonKeepingBuf final : public std::streambuf {
 public:
  explicit ReasonKeepingBuf(std::streambuf* inner) : inner_(inner) {}
  int reason() const { return reason_; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return sync() == 0 ? traits_type::not_eof(c) : c;
    const int_type written = inner_->sputc(traits_type::to_char_type(c));
    Note(!traits_type::eq_int_type(written, traits_type::eof()));
    return written;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const std::streamsize written = inner_->sputn(s, n);
    Note(written == n);
    return written;
  }
  int sync() override {
    const int result = inner_->pubsync();
    Note(result == 0);
    return result;
  }

 private:
  void Note(bool ok) {
    if (!ok && reason_ == 0) reason_ = errno;
  }
  std::streambuf* inner_;
  int reason_ = 0;
};

ReasonKeepingBuf* stdoutBuf = nullptr;

// Short outputs sit in the stdio buffer until the end; a failure to write them (a full disk, a closed
// descriptor) would otherwise pass unseen with exit code 0. A failure the command already met and reported
// is not reported twice. A reader that went away (a broken pipe) ends the run quietly, as the signal would.
int FinishOutput(int code) {
  const bool outSeenBad = !std::cout.good();
  errno = 0;
  std::cout.flush();
  const bool outFlushFailed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  int outErrno = errno;
  if (outErrno == 0 && stdoutBuf != nullptr) outErrno = stdoutBuf->reason();
  if ((outFlushFailed || outSeenBad) && outErrno != EPIPE && (code == 0 || !outSeenBad)) {
    const std::string text =
        "write /dev/stdout: " + (outErrno != 0 ? Reason(outErrno) : std::string("output error")) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    if (code == 0) code = 1;
  }
  errno = 0;
  std::cerr.flush();
  const bool errFailed = !std::cerr.good() || std::fflush(stderr) != 0 || std::ferror(stderr) != 0;
  if (errFailed && errno != EPIPE && code == 0) code = 1;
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

}  // namespace

int main(int argc, char** argv) {
  HoldClosedStandardDescriptors();
  // Never destroyed: the standard streams are flushed at exit, after every static object of ours is gone.
  stdoutBuf = new ReasonKeepingBuf(std::cout.rdbuf());
  std::cout.rdbuf(stdoutBuf);
  if (*version != '\0') vorn::cli::Version = version;
  if (*buildTime != '\0') vorn::cli::BuildTime = buildTime;
  vorn::usage::SetBuiltRootDocument(vorn::usage::kBuiltRootDocument);
  const std::vector<std::string> args(argv + 1, argv + argc);
  CommandRun run = ExecuteWithDeepStack(args);
  if (run.outOfMemory) {
    static constexpr char kOutOfMemory[] = "out of memory\n";
    std::fwrite(kOutOfMemory, 1, sizeof kOutOfMemory - 1, stderr);
    return FinishOutput(1);
  }
  const vorn::Error& err = run.err;
  if (err && !AlreadyRendered(err)) {
    std::string message = err.Text();
    if (const auto* hinted = vorn::FindAs<vorn::flagutil::FlagHintError>(err)) message += "\nHint: " + hinted->hint;
    // An error text may quote the gateway's answer: on a terminal its control characters are shown, not run.
    const std::string text = (::isatty(STDERR_FILENO) == 1 ? vorn::utf8::EscapeControls(message) : message) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
  return FinishOutput(err ? vorn::clierrors::ExitCode(err) : 0);
}
