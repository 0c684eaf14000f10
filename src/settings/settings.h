// A run's settings: what the global flags, the environment and the configuration file decide for one command
// line, resolved in one place (flagutil/runsettings) and handed to every layer below the command tree that needs
// them. The record holds decisions, each parsed and checked once; nothing here reads a flag or the environment.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace vorn::settings {

// The output forms; kOther is a text no form answers to (refused by the root's check, but an error raised before
// that check still renders with it).
enum class OutputForm { kPretty, kJSON, kYAML, kTable, kTOON, kOther };

// The forms a user can name, each with its name, in the order the help lists them: --output-format accepts
// exactly these names, and each names its own form.
struct OutputFormName {
  std::string_view name;
  OutputForm form;
};
inline constexpr OutputFormName kOutputFormNames[] = {{"pretty", OutputForm::kPretty},
                                                      {"json", OutputForm::kJSON},
                                                      {"yaml", OutputForm::kYAML},
                                                      {"table", OutputForm::kTable},
                                                      {"toon", OutputForm::kTOON}};
// The form of a name of kOutputFormNames; kOther for any other text.
OutputForm ParseOutputForm(std::string_view text);

// --color; a text no mode answers to (refused by the root's check) colours as auto does.
enum class ColorMode { kAuto, kAlways, kNever };
ColorMode ParseColorMode(std::string_view text);

struct RunSettings {
  // The flag, else the early pass, else the configured value (VORN_OUTPUT_FORMAT, else the configuration file),
  // else toon in agent mode, else pretty.
  OutputForm form = OutputForm::kPretty;
  // Whether the form was asked for (the flag, the early pass or the configured value), not defaulted.
  bool formExplicit = false;
  // --jq as parsed; and the filter an error takes: the parsed one when given non-empty, else the early pass's, so
  // that a failure of the parse itself is filtered too.
  std::string jq;
  std::string errorJq;
  bool rawOutput = false;
  ColorMode color = ColorMode::kAuto;
  bool includeHeaders = false;

  bool dryRun = false;
  // Under --dry-run, whether the preview is one JSON object per request: the form the flag, else the configured
  // value, asks for (agent mode and the early pass play no part) is json, or --jq was given.
  bool jsonDryRun = false;
  // Whether the exchange is logged: --debug without --dry-run.
  bool debug = false;
  // The explicit --agent-mode (the parsed one, else the early pass's), else the agent environment markers.
  bool agentMode = false;
  // --agent-mode given true on the parsed command line (not the early pass, not the environment).
  bool agentModeFlag = false;

  // The time limit (--timeout when given and non-empty, else the configured value): none when unset; the CLI
  // validation error "invalid --timeout value %q: %w" when it does not parse.
  Result<std::optional<std::chrono::nanoseconds>> timeLimit;
  // --server-url, and its refusal when it cannot be used (none: empty or usable).
  std::string serverURL;
  Error serverURLError;
  // --server as an index into the SDK's server list: none when not given, else the index or its CLI validation
  // error.
  Result<std::optional<int>> serverIndex;
  // The --header entries as fields to set on each call: none without entries, else the fields or the CLI validation
  // error of a malformed entry.
  Result<std::optional<std::map<std::string, std::string>>> headers;
  // --bearer-auth when given (empty: not given, or given empty); the environment, keyring and file come after it.
  std::string bearerAuth;

  // The root's interaction switches.
  bool interactive = true;
  bool interactiveGiven = false;
  bool noInteractive = false;
};

}  // namespace vorn::settings
