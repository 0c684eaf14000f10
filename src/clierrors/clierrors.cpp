// Attaching, reading and mapping exit codes, and the usage errors.
#include "clierrors/clierrors.h"

#include "base/gofmt.h"
#include "base/secrets.h"
#include "base/url.h"

namespace vorn::clierrors {

namespace {

// ---- URL reference check, with the parse errors of the HTTP stack's URL parser ----

class ServerURLParseError final : public ErrorNode {
 public:
  ServerURLParseError(std::string url, Error err) : url_(std::move(url)), err_(std::move(err)) {}
  std::string Message() const override { return Format("parse %q: %s", MaskURLSecrets(url_), err_.Text()); }
  std::vector<Error> Unwrap() const override { return {err_}; }

 private:
  std::string url_;
  Error err_;
};

}  // namespace

int normalizeCode(int code) { return code >= 1 && code <= 3 ? code : 1; }

Error WithExitCode(Error err, int code) {
  if (!err) return err;
  code = normalizeCode(code);
  // Only the error's own code counts: a wrapped code is hidden by the new carrier anyway.
  if (std::optional<int> own = err.node()->ExitCode(); own && normalizeCode(*own) == code) return err;
  return MakeError<CodedError>(code, std::move(err));
}

int ExitCode(const Error& err) {
  if (!err) return 0;
  std::optional<int> found;
  Walk(err, [&](const Error& e) {
    found = e.node()->ExitCode();
    return found.has_value();
  });
  return found ? normalizeCode(*found) : 1;
}

int ErrorTypeExitCode(std::string_view errorType) {
  if (errorType == "validation_error") return 2;
  if (errorType == "authentication_error" || errorType == "authorization_error") return 3;
  return 1;
}

Error WithCLIValidation(Error err) {
  if (!err) return err;
  return MakeError<cliValidationError>(std::move(err));
}

Error ValidateServerURL(std::string_view text) {
  if (text.empty()) return {};
  if (Error parseErr = CheckURLReference(text)) {
    return MakeError<serverURLValidationError>(std::string(text),
                                               MakeError<ServerURLParseError>(std::string(text), std::move(parseErr)));
  }
  // "http://$HOST" with HOST unset: the credential must not go to whatever host the path happens to name.
  if (!URLHasHost(text)) {
    return MakeError<serverURLValidationError>(std::string(text), NewError("no host in URL"));
  }
  return {};
}

std::string serverURLValidationError::Message() const {
  return Format("invalid --server-url %q: %v", MaskURLSecrets(value), err_);
}

std::optional<std::vector<std::string>> serverURLValidationError::CLIHints() const {
  return std::vector<std::string>{"Pass a valid URL with --server-url (for example, https://api.example.com)"};
}

std::optional<std::vector<std::string>> asyncError::CLIHints() const {
  if (hints_.empty()) return std::nullopt;
  return hints_;
}

Error AsyncError(std::string_view reason, std::string message, std::vector<std::string> hints) {
  return MakeError<asyncError>(reason, std::move(message), std::move(hints));
}

}  // namespace vorn::clierrors
