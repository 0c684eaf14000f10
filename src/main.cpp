// vorn: the command-line client of the gateway.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/utf8.h"
#include "cli/cli.h"
#include "clierrors/clierrors.h"

namespace {

// Set by the build (VORN_VERSION, VORN_BUILD_TIME); an empty value counts as not set.
const char* const version = VORN_VERSION;
const char* const buildTime = VORN_BUILD_TIME;

bool AlreadyRendered(const vorn::Error& err) {
  return vorn::Walk(err, [](const vorn::Error& e) { return e.node()->Rendered(); });
}

// The system's reason in the lower-case form of our other messages.
std::string Reason(int err) {
  std::string text = std::strerror(err);
  if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && !(text[1] >= 'A' && text[1] <= 'Z')) {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

// Short outputs sit in the stdio buffer until the end; a failure to write them (a full disk, a closed
// descriptor) would otherwise pass unseen with exit code 0. A failure the command already met and reported
// is not reported twice. A reader that went away (a broken pipe) ends the run quietly, as the signal would.
int FinishOutput(int code) {
  const bool outSeenBad = !std::cout.good();
  errno = 0;
  std::cout.flush();
  const bool outFlushFailed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  const int outErrno = errno;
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
  if (*version != '\0') vorn::cli::Version = version;
  if (*buildTime != '\0') vorn::cli::BuildTime = buildTime;
  const std::vector<std::string> args(argv + 1, argv + argc);
  vorn::Error err = vorn::cli::Execute(args);
  if (err && !AlreadyRendered(err)) {
    // An error text may quote the gateway's answer: on a terminal its control characters are shown, not run.
    const std::string text =
        (::isatty(STDERR_FILENO) == 1 ? vorn::utf8::EscapeControls(err.Text()) : err.Text()) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
  return FinishOutput(err ? vorn::clierrors::ExitCode(err) : 0);
}
