// Whether one command invocation may interact with a person: the global interaction flags, agent mode, the
// terminals and an injected prompter, read afresh on every call.
#pragma once

#include "base/error.h"
#include "cmdline/command.h"

namespace vorn::interactive {

// The form toolkit mode a form should run in.
enum FormModeKind : int {
  kFormModeNone = 0,         // no form
  kFormModeInteractive = 1,  // the toolkit's normal interactive mode
  kFormModeAccessible = 2,   // the toolkit's accessible line-by-line mode
};

struct Decision {
  bool Enabled = false;           // --interactive, off under --no-interactive or agent mode
  bool Terminal = false;          // standard input and standard output are both terminals
  bool Injected = false;          // the command's context carries a Prompter
  bool Disabled = false;          // --no-interactive is true
  bool InteractiveFalse = false;  // --interactive=false was given
  bool Dumb = false;              // TERM names a dumb terminal: no cursor movement, so line prompts and no explorer

  // The one test of the prompting interceptor: Enabled and (Terminal or Injected). The request builder lifts
  // its required checks exactly when this holds.
  bool PromptRequiredInputs() const { return Enabled && (Terminal || Injected); }
  // kFormModeNone when not Enabled; kFormModeInteractive on a terminal that is not dumb; kFormModeAccessible
  // otherwise.
  int FormMode() const;
  // Whether the full-screen explorer can run: a terminal that is not dumb.
  bool FullScreen() const { return Terminal && !Dumb; }
  // For `explore`: the conflict with --no-interactive/--interactive=false, else the missing terminal or a dumb one,
  // else none.
  Error ValidateDirectExplore() const;
};

// The decision for cmd (every field false for nullptr). Applies an explicit --agent-mode first.
Decision Resolve(const cmdline::Command* cmd);

// Whether the command's context carries a prompter. Answers false until the interceptor's layer installs the
// real check at start-up (see InstallInjectedPrompterCheck in intercept.h); nullptr puts the initial one back.
using InjectedPrompterCheck = bool (*)(const cmdline::Command& cmd);
void SetInjectedPrompterCheck(InjectedPrompterCheck check);

// Replaces the terminal test (standard input, then standard output) in tests; nullptr restores the real one.
using TerminalPairCheck = bool (*)();
void SetTerminalPairForTest(TerminalPairCheck check);

}  // namespace vorn::interactive
