// The interaction decision of one command invocation.
#include "interactive/decision.h"

#include <string_view>
#include <utility>

#include "output/mode.h"
#include "tui/terminal.h"

namespace vorn::interactive {

namespace {

bool noInjectedPrompter(const cmdline::Command&) { return false; }

bool realTerminalPair() { return tui::IsTerminal(0) && tui::IsTerminal(1); }

InjectedPrompterCheck hasInjectedPrompter = noInjectedPrompter;
TerminalPairCheck terminalPair = realTerminalPair;

// A global flag of the root: its boolean value (false when it does not read as one) and whether it was given.
std::pair<bool, bool> rootBoolFlag(const cmdline::Command& cmd, std::string_view name) {
  const cmdline::Flag* flag = cmd.Root()->PersistentFlags().Lookup(name);
  if (flag == nullptr) return {false, false};
  bool value = flag->BoolValue();
  if (flag->type != cmdline::FlagType::kBool) {
    auto parsed = cmdline::ParseBool(flag->ValueString());
    value = parsed && *parsed;
  }
  return {value, flag->changed};
}

}  // namespace

int Decision::FormMode() const {
  if (!Enabled) return kFormModeNone;
  return Terminal ? kFormModeInteractive : kFormModeAccessible;
}

Error Decision::ValidateDirectExplore() const {
  if (Disabled || InteractiveFalse) return NewError("explore conflicts with --no-interactive/--interactive=false");
  if (Terminal) return {};
  return NewError("explore requires an interactive terminal (stdin and stdout must be a TTY)");
}

Decision Resolve(const cmdline::Command* cmd) {
  Decision d;
  if (cmd == nullptr) return d;
  output::InitAgentMode(*cmd);
  auto [interactive, given] = rootBoolFlag(*cmd, "interactive");
  const bool noInteractive = rootBoolFlag(*cmd, "no-interactive").first;
  d.Terminal = terminalPair();
  d.Injected = hasInjectedPrompter(*cmd);
  d.Enabled = interactive;
  if (noInteractive || output::IsAgentMode()) d.Enabled = false;
  d.Disabled = noInteractive;
  d.InteractiveFalse = given && !interactive;
  return d;
}

void SetInjectedPrompterCheck(InjectedPrompterCheck check) {
  hasInjectedPrompter = check != nullptr ? check : noInjectedPrompter;
}

void SetTerminalPairForTest(TerminalPairCheck check) { terminalPair = check != nullptr ? check : realTerminalPair; }

}  // namespace vorn::interactive
