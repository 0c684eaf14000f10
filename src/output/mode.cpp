// The output decisions, read from the run's settings.
#include "output/mode.h"

#include <unistd.h>

#include <cstdlib>

#include "base/streams.h"
#include "settings/settings.h"

namespace vorn::output {

using settings::OutputForm;

bool IsAgentMode() { return settings::Current().agentMode; }

std::string resolveOutputFormat() { return settings::Current().outputFormat; }

bool outputFormatExplicit() {
  const settings::RunSettings& s = settings::Current();
  return !s.preparsedOutputFormat.empty() || s.outputFormatGiven || !s.configuredOutputFormat.empty();
}

bool WantsRawJSON() {
  const settings::RunSettings& s = settings::Current();
  return !s.jq.empty() || s.form == OutputForm::kJSON;
}

bool IsMachineMode() {
  const settings::RunSettings& s = settings::Current();
  if (s.agentMode) return true;
  if (!s.jq.empty()) return true;
  return s.form != OutputForm::kPretty && s.form != OutputForm::kTable;
}

namespace {

bool ColorizeDescriptor(std::string_view mode, int fd) {
  if (IsAgentMode()) return false;
  if (mode == "never") return false;
  if (mode == "always") return true;
  if (std::getenv("NO_COLOR")) return false;
  if (std::getenv("FORCE_COLOR")) return true;
  return fd >= 0 && isatty(fd) == 1;
}

}  // namespace

bool ShouldColorize(std::string_view mode) { return ColorizeDescriptor(mode, STDOUT_FILENO); }

bool ShouldColorize(std::string_view mode, std::ostream& w) { return ColorizeDescriptor(mode, StreamDescriptor(w)); }

bool shouldRenderStructuredError(std::string_view format, std::string_view jq) {
  return IsAgentMode() || format == "json" || !jq.empty();
}

}  // namespace vorn::output
