// The error chain: plain and wrapping nodes, and the identity test for sentinels.
#include "base/error.h"

#include <cstring>

namespace vorn {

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

Error WrapWithText(std::string text, std::vector<Error> wrapped) {
  return MakeError<TextError>(std::move(text), std::move(wrapped));
}

std::string SystemReason(int err) {
  std::string text = std::strerror(err);
  if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && !(text[1] >= 'A' && text[1] <= 'Z')) {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

bool Is(const Error& err, const Error& target) {
  if (!target) return !err;
  return Walk(err, [&](const Error& e) { return e == target; });
}

}  // namespace vorn
