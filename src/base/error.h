// Errors as values: an immutable, shared node with a message and the errors it wraps.
// Capabilities (exit code, reason, hints, rendered mark) are virtual methods a node may answer.
#pragma once

#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

namespace vorn {

class Error;

// One node of an error chain. Subclasses add fields and answer capabilities.
class ErrorNode {
 public:
  virtual ~ErrorNode() = default;
  // The full text of this error, wrapped errors' texts included where the message shows them.
  virtual std::string Message() const = 0;
  // The errors this one wraps, in order (Go's Unwrap() error and Unwrap() []error).
  virtual std::vector<Error> Unwrap() const;
  // Capabilities; the defaults mean "does not answer".
  virtual std::optional<int> ExitCode() const { return std::nullopt; }
  virtual std::optional<std::string> CLIReason() const { return std::nullopt; }
  virtual std::optional<std::vector<std::string>> CLIHints() const { return std::nullopt; }
  virtual bool Rendered() const { return false; }
};

// A handle to an error chain; an empty handle means "no error".
class Error {
 public:
  Error() = default;
  explicit Error(std::shared_ptr<const ErrorNode> node) : node_(std::move(node)) {}

  explicit operator bool() const { return node_ != nullptr; }
  bool ok() const { return node_ == nullptr; }
  // The error's text; empty for no error.
  std::string Text() const { return node_ ? node_->Message() : std::string(); }
  const ErrorNode* node() const { return node_.get(); }
  const std::shared_ptr<const ErrorNode>& shared() const { return node_; }
  std::vector<Error> Unwrap() const { return node_ ? node_->Unwrap() : std::vector<Error>{}; }

  // Same node: the identity comparison used for sentinel errors.
  friend bool operator==(const Error& a, const Error& b) { return a.node_ == b.node_; }

 private:
  std::shared_ptr<const ErrorNode> node_;
};

// A plain error with a fixed text (Go's errors.New).
Error NewError(std::string message);

// A node whose text is given and which wraps the listed errors (fmt.Errorf with %w).
Error WrapWithText(std::string text, std::vector<Error> wrapped);

// The system's reason for an errno value in the lower-case form of our messages ("no space left on device").
std::string SystemReason(int err);

// A write to an output stream that failed (what WriteFailure makes): output lost is a failure of the command even
// where nothing else counts as one, as in a dry run.
class WriteFailureError final : public ErrorNode {
 public:
  explicit WriteFailureError(std::string text) : text_(std::move(text)) {}
  std::string Message() const override { return text_; }

 private:
  std::string text_;
};

// The descriptor behind standard output (1) or standard error and log (2); -1 for any other stream.
int StandardStreamDescriptor(const std::ostream& w);
// The error of a failed write to descriptor fd, err the errno value taken right after it: standard output and
// error are named as the system names them ("write /dev/stdout: no space left on device"); another descriptor,
// or no reason, gives "write error: output stream failed".
Error WriteFailure(int fd, int err);

// Make an error node of a custom type.
template <typename T, typename... Args>
Error MakeError(Args&&... args) {
  return Error(std::make_shared<const T>(std::forward<Args>(args)...));
}

// Depth-first, pre-order walk of the chain; returns the first node that is a T.
template <typename T>
const T* FindAs(const Error& err);

// Whether target's node appears in err's chain (depth-first, pre-order).
bool Is(const Error& err, const Error& target);

// Visit every node depth-first, pre-order; the visitor returns true to stop.
template <typename F>
bool Walk(const Error& err, F&& visit) {
  if (!err) return false;
  if (visit(err)) return true;
  for (const Error& cause : err.Unwrap()) {
    if (Walk(cause, visit)) return true;
  }
  return false;
}

template <typename T>
const T* FindAs(const Error& err) {
  const T* found = nullptr;
  Walk(err, [&](const Error& e) {
    found = dynamic_cast<const T*>(e.node());
    return found != nullptr;
  });
  return found;
}

template <typename T>
using Result = tl::expected<T, Error>;

// The error side of a Result (tl::unexpected).
inline tl::unexpected<Error> Fail(Error err) { return tl::unexpected<Error>(std::move(err)); }

}  // namespace vorn
