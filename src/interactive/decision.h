// Whether one command invocation may interact with a person: the global interaction flags, agent mode, the
// process's terminals and an injected prompter, read afresh on every call.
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

// The decision for cmd (every field false for nullptr), from the run's settings, the terminals of the process kept
// with cmd's root and the prompter of cmd's context. Applies an explicit --agent-mode first.
Decision Resolve(const cmdline::Command* cmd);

}  // namespace vorn::interactive
