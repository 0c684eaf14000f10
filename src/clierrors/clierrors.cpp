// Attaching, reading and mapping exit codes.
#include "clierrors/clierrors.h"

namespace vorn::clierrors {

bool ImplementsExitCoder(const Error& err) { return err && err.node()->ExitCode().has_value(); }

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

}  // namespace vorn::clierrors
