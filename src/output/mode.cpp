// The output decisions, read from the run's settings.
#include "output/mode.h"

#include "base/colorenv.h"
#include "base/streams.h"

namespace vorn::output {

using settings::ColorMode;
using settings::OutputForm;

bool IsAgentMode(const settings::RunSettings& run) { return run.agentMode; }

OutputForm resolveOutputFormat(const settings::RunSettings& run) { return run.form; }

bool outputFormatExplicit(const settings::RunSettings& run) { return run.formExplicit; }

// A filter alone is enough, whatever the form: a non-empty jq with kTable gives true, while agent
// mode with kTOON and no filter gives false.
bool WantsRawJSON(const settings::RunSettings& run) { return !run.jq.empty() || run.form == OutputForm::kJSON; }

bool wantsHeaders(const settings::RunSettings& run) { return run.includeHeaders; }

bool jqRawOutput(const settings::RunSettings& run) { return run.rawOutput; }

// The last test names the two forms meant for people, so kOther counts as machine output too.
bool IsMachineMode(const settings::RunSettings& run) {
  if (run.agentMode) return true;
  if (!run.jq.empty()) return true;
  return run.form != OutputForm::kPretty && run.form != OutputForm::kTable;
}

namespace {

// The order of the tests sets precedence: agent mode wins even over kAlways, and the colour
// variables are read only when the mode is neither kNever nor kAlways.
bool ColorizeDescriptor(const settings::RunSettings& run, const ProcessEnv& process, int fd) {
  if (IsAgentMode(run)) return false;
  if (run.color == ColorMode::kNever) return false;
  if (run.color == ColorMode::kAlways) return true;
  switch (ReadColorVariables(process.vars)) {
    case ColorVariables::kNoColor:
      return false;
    // Returns before the descriptor is looked at, so output that goes to a file or pipe is
    // coloured too.
    case ColorVariables::kForceColor:
      return true;
    case ColorVariables::kUnset:
      break;
  }
  // A dumb terminal would show the sequences as text.
  return process.Draws(fd);
}

}  // namespace

bool ShouldColorize(const settings::RunSettings& run, const ProcessEnv& process) {
  return ColorizeDescriptor(run, process, STDOUT_FILENO);
}

// The stream matters only when neither the settings nor the variables have decided.
bool ShouldColorize(const settings::RunSettings& run, const ProcessEnv& process, std::ostream& w) {
  return ColorizeDescriptor(run, process, StreamDescriptor(w));
}

// The filter is a parameter because ResolvePresentation asks twice: with kPretty outside agent
// mode, an empty run.jq and a set run.errorJq, structuredErrors is false and structuredCLIErrors
// true.
bool shouldRenderStructuredError(const settings::RunSettings& run, std::string_view jq) {
  return IsAgentMode(run) || resolveOutputFormat(run) == OutputForm::kJSON || !jq.empty();
}

Presentation ResolvePresentation(const settings::RunSettings& run, const ProcessEnv& process) {
  return Presentation{
      .form = resolveOutputFormat(run),
      .formExplicit = outputFormatExplicit(run),
      .jq = run.jq,
      .rawOutput = jqRawOutput(run),
      .headers = wantsHeaders(run),
      .machine = IsMachineMode(run),
      .color = ShouldColorize(run, process),
      .classifiedErrors = IsAgentMode(run),
      .structuredErrors = shouldRenderStructuredError(run, run.jq),
      .structuredCLIErrors = shouldRenderStructuredError(run, run.errorJq),
  };
}

}  // namespace vorn::output
