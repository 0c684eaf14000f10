// Reading parsed flags wherever they are defined (own or inherited from an ancestor), output-format resolution,
// the enum check, and the error types of flag binding.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/timeval.h"
#include "clierrors/clierrors.h"
#include "cmdline/command.h"

namespace vorn::flagutil {

// ---- accessors: the value and whether the flag was given; an absent flag reads the zero value ----

std::pair<std::string, bool> GetStringFlag(const cmdline::Command& cmd, std::string_view name);
std::pair<bool, bool> GetBoolFlag(const cmdline::Command& cmd, std::string_view name);
std::pair<std::vector<std::string>, bool> GetStringArrayFlag(const cmdline::Command& cmd, std::string_view name);

// Fails with a CLI validation error when the flag's text (given or default) is not one of allowed.
Error ValidateEnumFlag(const cmdline::Command& cmd, std::string_view name, std::span<const std::string_view> allowed);
// The allowed value the input most likely meant: a unique case-insensitive prefix match, else the unique value
// within edit distance 2; empty when there is none.
std::string closestMatch(std::string_view value, std::span<const std::string_view> allowed);

// ---- errors; all carry the reason "CLI_VALIDATION" ----

// The usage errors the layers below raise too live with the exit codes; the command line's names stay.
using clierrors::cliValidationError;
using clierrors::kCLIValidationReason;
using clierrors::serverURLValidationError;
using clierrors::ValidateServerURL;
using clierrors::WithCLIValidation;

// A flag error with one hint on writing the value right: the text is the error's; the hint is shown on a line
// of its own to a person and among the hints of a structured error.
class FlagHintError final : public ErrorNode {
 public:
  FlagHintError(Error err, std::string hint) : hint(std::move(hint)), err_(std::move(err)) {}
  std::string Message() const override { return err_.Text(); }
  std::vector<Error> Unwrap() const override { return {err_}; }
  std::optional<std::vector<std::string>> CLIHints() const override { return std::vector<std::string>{hint}; }

  std::string hint;

 private:
  Error err_;
};

class MissingRequiredFlagError final : public ErrorNode {
 public:
  explicit MissingRequiredFlagError(std::string flagName, std::string detail = {})
      : FlagName(std::move(flagName)), Detail(std::move(detail)) {}
  std::string Message() const override;  // "missing required flag: --NAME[ DETAIL]"
  std::optional<std::string> CLIReason() const override { return std::string(kCLIValidationReason); }

  std::string FlagName;
  std::string Detail;
};

// How long a body piped on standard input may take to reach its end.
inline constexpr Duration kStdinBodyTimeout{Duration::kSecond};

class StdinTimeoutError final : public ErrorNode {
 public:
  explicit StdinTimeoutError(std::string bodyFlag) : BodyFlag(std::move(bodyFlag)) {}
  std::string Message() const override;
  std::optional<std::string> CLIReason() const override { return std::string(kCLIValidationReason); }

  std::string BodyFlag;
};

}  // namespace vorn::flagutil
