// Exit codes carried by errors: 0 success, 1 runtime and other failures, 2 usage and validation, 3 authentication
// and authorization. The entry point only asks the final error for its code. Also the usage errors that several
// layers raise (the command line's, the client's, the renderers'), so that each raises them without the others.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace vorn::clierrors {

// The carrier of an attached exit code. It adds nothing to the text: the message is the wrapped error's.
class CodedError final : public ErrorNode {
 public:
  CodedError(int code, Error err) : code_(code), err_(std::move(err)) {}
  std::string Message() const override { return err_.Text(); }
  std::vector<Error> Unwrap() const override { return {err_}; }
  std::optional<int> ExitCode() const override { return code_; }

 private:
  int code_;
  Error err_;
};

// 1, 2 and 3 stay; anything else becomes 1.
int normalizeCode(int code);

// Attaches code (normalised) to err; err is returned unchanged when its own node already answers the same code.
// No error stays no error.
Error WithExitCode(Error err, int code);

// The code of the first node in err's chain (depth-first) that answers one, normalised; 1 when none does,
// 0 for no error.
int ExitCode(const Error& err);

// "validation_error" -> 2; "authentication_error", "authorization_error" -> 3; anything else -> 1.
int ErrorTypeExitCode(std::string_view errorType);

// ---- usage errors; all carry the reason "CLI_VALIDATION" ----

inline constexpr std::string_view kCLIValidationReason = "CLI_VALIDATION";

// Marks any error as a usage error; the text is the wrapped error's.
class cliValidationError final : public ErrorNode {
 public:
  explicit cliValidationError(Error err) : err_(std::move(err)) {}
  std::string Message() const override { return err_.Text(); }
  std::vector<Error> Unwrap() const override { return {err_}; }
  std::optional<std::string> CLIReason() const override { return std::string(kCLIValidationReason); }

 private:
  Error err_;
};

// No error stays no error; anything else is wrapped (again, if it already is).
Error WithCLIValidation(Error err);

// Fails with a serverURLValidationError when a non-empty text does not parse as a URL reference or names no
// host (a scheme, "//" and a non-empty host are required).
Error ValidateServerURL(std::string_view text);

class serverURLValidationError final : public ErrorNode {
 public:
  serverURLValidationError(std::string value, Error parseErr) : value(std::move(value)), err_(std::move(parseErr)) {}
  std::string Message() const override;  // "invalid --server-url %q: %v"
  std::vector<Error> Unwrap() const override { return {err_}; }
  std::optional<std::string> CLIReason() const override { return std::string(kCLIValidationReason); }
  std::optional<std::vector<std::string>> CLIHints() const override;

  std::string value;

 private:
  Error err_;
};

// ---- the ends of a wait for a long job that are not its goal; each exits 1 ----

inline constexpr std::string_view kAsyncFailedReason = "CLI_ASYNC_FAILED";               // a failure or other end
inline constexpr std::string_view kAsyncTimeoutReason = "CLI_ASYNC_TIMEOUT";             // the wait's deadline
inline constexpr std::string_view kAsyncUnknownStateReason = "CLI_ASYNC_UNKNOWN_STATE";  // a state not known

class asyncError final : public ErrorNode {
 public:
  asyncError(std::string_view reason, std::string message, std::vector<std::string> hints)
      : reason_(reason), message_(std::move(message)), hints_(std::move(hints)) {}
  std::string Message() const override { return message_; }
  std::optional<std::string> CLIReason() const override {
    return reason_.empty() ? std::nullopt : std::optional<std::string>(reason_);
  }
  std::optional<std::vector<std::string>> CLIHints() const override;

 private:
  std::string reason_;
  std::string message_;
  std::vector<std::string> hints_;
};

// An asyncError with that reason (none: the wait ended otherwise, by a signal); hints (the way to wait again) may be
// empty.
Error AsyncError(std::string_view reason, std::string message, std::vector<std::string> hints = {});

}  // namespace vorn::clierrors
