// The interaction decision of one command invocation.
#include "interactive/decision.h"

#include <string_view>
#include <utility>

#include "base/colorenv.h"
#include "flagutil/runsettings.h"
#include "output/mode.h"
#include "tui/terminal.h"

namespace vorn::interactive {

namespace {

bool NoInjectedPrompter(const cmdline::Command&) { return false; }

bool RealTerminalPair() { return tui::IsTerminal(0) && tui::IsTerminal(1); }

InjectedPrompterCheck hasInjectedPrompter = NoInjectedPrompter;
TerminalPairCheck terminalPair = RealTerminalPair;

}  // namespace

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
  d.Terminal = terminalPair();
  d.Dumb = IsDumbTerminal();
  d.Injected = hasInjectedPrompter(*cmd);
  d.Enabled = interactive;
  if (noInteractive || output::IsAgentMode(s)) d.Enabled = false;
  d.Disabled = noInteractive;
  d.InteractiveFalse = given && !interactive;
  return d;
}

void SetInjectedPrompterCheck(InjectedPrompterCheck check) {
  hasInjectedPrompter = check != nullptr ? check : NoInjectedPrompter;
}

void SetTerminalPairForTest(TerminalPairCheck check) { terminalPair = check != nullptr ? check : RealTerminalPair; }

}  // namespace vorn::interactive
