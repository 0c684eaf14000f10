// Prompting for missing required inputs, wired into the pre-run of every command that can need it, and the
// injection of a prompter through a command's execution context.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "cmdline/command.h"
#include "interactive/plan.h"

namespace vorn::interactive {

// Installs the prompting hooks on every qualifying command of the tree, children before their parent. Call
// once on the finished tree, before usage::Intercept and the error handling wrap it; children a lazy builder
// adds later are not walked: apply it to them from the root's build hook.
void Intercept(cmdline::Command& root);
// The same for one command: a runnable command with declared arguments or a required or direct flag.
void interceptCommand(cmdline::Command& cmd);

// What a command refuses whatever a person answers, told to the prompting so that nobody fills in a form in vain.
struct InputChecks {
  // The refusals that depend on no answer (a filter that does not compile, a given value that does not decode):
  // made before the first prompt.
  std::function<Error(cmdline::Command&)> beforePrompts;
  // The flag's refusal of a text typed into its field (a JSON text that does not decode, a file path that does not
  // open); none when the flag takes it, or leaves it to its field's own checks.
  std::function<Error(cmdline::Command&, std::string_view flag, const std::string& text)> flagValue;
  // Whether the run's inputs come from elsewhere than the command line (each line of a bulk run's input gives its
  // own), so that nothing is asked for however many are missing; empty: they never do.
  std::function<bool(cmdline::Command&)> inputsElsewhere;
};
// Keeps the checks with the command; the interceptor reads them when the command runs.
void SetInputChecks(cmdline::Command& cmd, InputChecks checks);
// The checks kept with the command, or nullptr.
const InputChecks* GetInputChecks(const cmdline::Command& cmd);

// The declared positional arguments (annotation mintforge_prompt_args, version 1); empty otherwise.
std::vector<ArgSpec> commandSpec(const cmdline::Command& cmd);
// A documentation flag (mintforge:doc-surface, as --schema) was given with a true value.
bool documentationRequested(cmdline::Command& cmd);
// Whether the whole-body flag holds a body, moving a body piped into the command's input into it first.
Result<bool> wholeBodySupplied(cmdline::Command& cmd);

}  // namespace vorn::interactive
