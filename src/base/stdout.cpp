#include "base/stdout.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <streambuf>

namespace vorn {

namespace {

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

// Standard output is the process's, and so are its buffer and whether its failure was told.
// Never destroyed: the standard streams are flushed at exit, after every static object is gone.
ReasonKeepingBuf* keeper = nullptr;
bool reported = false;

}  // namespace

void KeepStandardOutputReason() {
  if (keeper != nullptr) return;
  keeper = new ReasonKeepingBuf(std::cout.rdbuf());
  std::cout.rdbuf(keeper);
}

Error FlushStandardOutput() {
  const bool seenBad = !std::cout.good();
  errno = 0;
  std::cout.flush();
  const bool failed = seenBad || !std::cout.good() || std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  int reason = errno;
  if (!failed || reported) return {};
  if (reason == 0 && keeper != nullptr) reason = keeper->reason();
  reported = true;
  if (reason == 0) return MakeError<WriteFailureError>("write /dev/stdout: output error");
  return WriteFailure(STDOUT_FILENO, reason);
}

}  // namespace vorn
