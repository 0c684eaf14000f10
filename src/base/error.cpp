// The error chain: plain and wrapping nodes, and the identity test for sentinels.
#include "base/error.h"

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

bool Is(const Error& err, const Error& target) {
  if (!target) return !err;
  return Walk(err, [&](const Error& e) { return e == target; });
}

}  // namespace vorn
