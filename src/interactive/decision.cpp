// The interaction decision of one command invocation.
#include "interactive/decision.h"

#include <string_view>
#include <utility>

#include "base/process.h"
#include "flagutil/runsettings.h"
#include "interactive/plan.h"
#include "output/mode.h"

namespace vorn::interactive {

// Reduces a command's flags, terminals and prompter to separate facts, then answers questions from
// them. Resolve fills the struct and keeps nothing between calls; FormMode and
// ValidateDirectExplore read only those fields, so their answers describe the moment Resolve ran.
int Decision::FormMode() const {
  if (!Enabled) return kFormModeNone;
  return FullScreen() ? kFormModeInteractive : kFormModeAccessible;
}

Error Decision::ValidateDirectExplore() const {
  if (Disabled || InteractiveFalse) return NewError("explore conflicts with --no-interactive/--interactive=false");
  if (!Terminal) return NewError("explore requires an interactive terminal (stdin and stdout must be a TTY)");
  if (Dumb) return NewError("explore requires a terminal that can draw a full screen (TERM is \"dumb\")");
  return {};
}

Decision Resolve(const cmdline::Command* cmd) {
  Decision d;
  if (cmd == nullptr) return d;
  const settings::RunSettings& s = flagutil::RunSettingsOf(*cmd);
  const bool interactive = s.interactive;
  const bool given = s.interactiveGiven;
  const bool noInteractive = s.noInteractive;
  const ProcessEnv& process = flagutil::ProcessOf(*cmd);
  d.Terminal = process.isTerminal(0) && process.isTerminal(1);
  d.Dumb = process.Terminal(1) == TerminalAbility::kDumb;
  d.Injected = injectedPrompter(*cmd) != nullptr;
  d.Enabled = interactive;
  // Agent mode clears Enabled but leaves Disabled alone: with only agent mode on, FormMode gives
  // kFormModeNone, yet ValidateDirectExplore reports no flag conflict and goes on to the terminal
  // tests.
  if (noInteractive || output::IsAgentMode(s)) d.Enabled = false;
  d.Disabled = noInteractive;
  d.InteractiveFalse = given && !interactive;
  return d;
}

}  // namespace vorn::interactive
