// A run's settings: what the global flags, the environment and the configuration file decide for one command
// line, resolved in one place (flagutil/runsettings) and read by every layer below the command tree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorn::settings {

// The output forms; kOther is a text no form answers to (refused by the root's check, but an error raised before
// that check still renders with it).
enum class OutputForm { kPretty, kJSON, kYAML, kTable, kTOON, kOther };
OutputForm ParseOutputForm(std::string_view text);

struct RunSettings {
  // --output-format as the parse left it, and what the early pass found in the raw arguments (empty: not given).
  std::string outputFormatFlag;
  bool outputFormatGiven = false;
  std::string preparsedOutputFormat;
  // VORN_OUTPUT_FORMAT, else the configuration file's value.
  std::string configuredOutputFormat;
  // The flag, else the early pass, else the configured value, else toon in agent mode, else pretty.
  std::string outputFormat = "pretty";
  OutputForm form = OutputForm::kPretty;
  // The flag, else the configured value, else pretty: agent mode and the early pass play no part.
  std::string requestedOutputFormat = "pretty";

  std::string jq;
  bool jqGiven = false;
  std::string preparsedJq;
  bool rawOutput = false;
  std::string color = "auto";
  bool includeHeaders = false;

  bool dryRun = false;
  bool debug = false;
  bool agentMode = false;
  // --agent-mode as given on the parsed command line (not the early pass, not the environment).
  bool agentModeFlagGiven = false;
  bool agentModeFlag = false;

  // --timeout when given and non-empty, else the configured value.
  std::string timeout;
  std::string serverURL;
  std::string server;
  std::vector<std::string> headers;
  // --bearer-auth when given (empty: not given, or given empty); the environment, keyring and file come after it.
  std::string bearerAuth;

  bool interactive = true;
  bool interactiveGiven = false;
  bool noInteractive = false;
};

// The settings of the run in progress.
const RunSettings& Current();
// Replaces them; the resolver's and tests' business.
void Install(RunSettings settings);

// Installs the given settings for a scope and puts the earlier ones back at its end (tests).
class ScopedSettings {
 public:
  explicit ScopedSettings(RunSettings settings);
  ~ScopedSettings();
  ScopedSettings(const ScopedSettings&) = delete;
  ScopedSettings& operator=(const ScopedSettings&) = delete;

 private:
  RunSettings saved_;
};

}  // namespace vorn::settings
