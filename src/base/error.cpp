// The error chain: plain and wrapping nodes, and the identity test for sentinels.
#include "base/error.h"

#include <unistd.h>

#include <cstring>
#include <iostream>

namespace vorn {

// Builds error nodes from a fixed text and the errors they wrap, which Is walks to find a target;
// the stream helpers word a failed write as an error too.
std::vector<Error> ErrorNode::Unwrap() const { return {}; }

namespace {

class TextError final : public ErrorNode {
 public:
  TextError(std::string text, std::vector<Error> wrapped) : text_(std::move(text)), wrapped_(std::move(wrapped)) {}
  std::string Message() const override { return text_; }
  std::vector<Error> Unwrap() const override { return wrapped_; }

 private:
  std::string text_;
  std::vector<Error> wrapped_;
};

}  // namespace

Error NewError(std::string message) { return MakeError<TextError>(std::move(message), std::vector<Error>{}); }

// The text is the whole message: nothing from the wrapped errors is added, so a caller who wants
// their words must include them.
Error WrapWithText(std::string text, std::vector<Error> wrapped) {
  return MakeError<TextError>(std::move(text), std::move(wrapped));
}

std::string SystemReason(int err) {
  std::string text = std::strerror(err);
  // A capital in second place keeps the first one: "No such file" becomes "no such file", while
  // "RPC" would stay.
  if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && !(text[1] >= 'A' && text[1] <= 'Z')) {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

int StandardStreamDescriptor(const std::ostream& w) {
  // Compared by address, so another stream sharing cout's buffer gives -1.
  if (&w == &std::cout) return STDOUT_FILENO;
  if (&w == &std::cerr || &w == &std::clog) return STDERR_FILENO;
  return -1;
}

Error WriteFailure(int fd, int err) {
  if (err != 0 && fd == STDOUT_FILENO) return MakeError<WriteFailureError>("write /dev/stdout: " + SystemReason(err));
  if (err != 0 && fd == STDERR_FILENO) return MakeError<WriteFailureError>("write /dev/stderr: " + SystemReason(err));
  return MakeError<WriteFailureError>("write error: output stream failed");
}

bool Is(const Error& err, const Error& target) {
  // An empty target matches only an empty error.
  if (!target) return !err;
  return Walk(err, [&](const Error& e) { return e == target; });
}

}  // namespace vorn
