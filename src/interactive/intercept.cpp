// The prompting interceptor: replacement hooks that, just before a command's own pre-run, move a piped body
// into the whole-body flag, ask the missing required inputs and write the answers back as given flags.
#include "interactive/intercept.h"

#include <any>
#include <string_view>
#include <utility>

#include "base/gofmt.h"
#include "base/strings.h"
#include "flagutil/body.h"
#include "flagutil/flags.h"
#include "flagutil/register.h"
#include "flagutil/runsettings.h"
#include "interactive/decision.h"
#include "interactive/forms.h"
#include "interactive/plan.h"
#include "json/json.h"
#include "output/mode.h"
#include "usage/usage.h"

namespace vorn::interactive {

namespace {

// Private, so that only SetInputChecks keeps checks with a command.
struct InputChecksKey {};
// The address of this object is the key, not its content, so SetInputChecks and GetInputChecks
// must both pass this same object.
const InputChecksKey kInputChecksKey{};

// Shared by the replacement hooks of one command.
struct commandExecution {
  std::vector<ArgSpec> declarations;
  cmdline::PositionalArgs argsCheck;
  cmdline::RunFunc preRun, run, postRun;
  cmdline::RunEFunc preRunE, runE, postRunE;

  // Filled only by the argument check that interceptCommand installs, so it stays empty for a
  // command without declared arguments.
  cmdline::Args originalArgs;
  // What the command's hooks receive once recorded is set: first the parsed arguments, later the
  // list extended by the answers.
  cmdline::Args effectiveArgs;
  bool recorded = false;  // effectiveArgs holds what the argument check or prompting recorded
  // Set when the command's own argument check failed but a prompt may still fill the gap;
  // WrappedPreRun then repeats that check.
  bool deferredArgs = false;
};

// Decides at installation whether hooks are worth having. Persistent flags are looked through
// separately because promptPlan merges them only at run time. Flags with just the plain prompt
// annotation do not count, and union members are left out as they are in promptPlan.
bool hasPromptableFlag(cmdline::Command& cmd) {
  auto promptable = [](const cmdline::Flag& f) {
    if (f.Annotation(flagutil::kAnnotationUnionMember) != nullptr) return false;
    return annotationTrue(f, flagutil::kAnnotationRequired) || annotationTrue(f, cmdline::kRequiredFlagAnnotation) ||
           annotationTrue(f, flagutil::kAnnotationPromptDirect);
  };
  for (const cmdline::FlagSet* set : {&cmd.Flags(), &cmd.PersistentFlags()}) {
    for (const cmdline::Flag* f : set->Flags()) {
      if (promptable(*f)) return true;
    }
  }
  return false;
}

bool hasMissingDeclaredRequiredArg(cmdline::Command& cmd, const cmdline::Args& args,
                                   const std::vector<ArgSpec>& declarations) {
  // Arguments match declarations by position. With two required declarations and one argument,
  // index 0 is resolved and index 1 is missing unless a flag in its SatisfiedBy list stands in.
  for (size_t i = 0; i < declarations.size(); ++i) {
    if (declarations[i].Required && !argResolved(cmd, i, declarations[i], args)) return true;
  }
  return false;
}

Error validateArgs(cmdline::Command& cmd, const cmdline::Args& args, const cmdline::PositionalArgs& check) {
  return check ? check(cmd, args) : Error();
}

// The framework hands each hook the arguments it parsed, which lack the prompted ones; run and
// post-run go through here to get the completed list.
const cmdline::Args& bridgedArgs(const commandExecution& exec, const cmdline::Args& args) {
  return exec.recorded ? exec.effectiveArgs : args;
}

Error CallHook(const cmdline::RunEFunc& withError, const cmdline::RunFunc& plain, cmdline::Command& cmd,
               const cmdline::Args& args) {
  // The error-returning form wins: when both are set the plain one is not called, and when neither
  // is, the hook counts as a success.
  if (withError) return withError(cmd, args);
  if (plain) plain(cmd, args);
  return {};
}

// Reads one ArgSpec; false when a member has the wrong JSON type.
bool ReadArgSpec(const json::Node& node, ArgSpec& decl) {
  // A null entry is accepted and leaves the spec at its defaults; any other non-object makes
  // commandSpec drop the whole declaration.
  if (node.type != json::Type::Object) return node.IsNull();
  for (const json::Member& m : node.members()) {
    const json::Node& v = *m.value;
    if (v.IsNull()) continue;
    auto text = [&](std::string& out) {
      if (v.type != json::Type::String) return false;
      out = std::string(v.str());
      return true;
    };
    auto boolean = [&](bool& out) {
      if (v.type != json::Type::Bool) return false;
      out = v.boolean;
      return true;
    };
    // A key matched by no branch leaves this true, so unknown members are ignored rather than
    // refused.
    bool ok = true;
    if (m.key == "name") {
      ok = text(decl.Name);
    } else if (m.key == "summary") {
      ok = text(decl.Summary);
    } else if (m.key == "required") {
      ok = boolean(decl.Required);
    } else if (m.key == "variadic") {
      ok = boolean(decl.Variadic);
    } else if (m.key == "body_key") {
      ok = text(decl.BodyKey);
    } else if (m.key == "satisfied_by") {
      if (v.type != json::Type::Array) return false;
      for (const json::Node* item : v.items()) {
        if (item->type != json::Type::String) return false;
        decl.SatisfiedBy.emplace_back(item->str());
      }
    }
    if (!ok) return false;
  }
  return true;
}

Error WrappedPreRun(commandExecution& exec, cmdline::Command& cmd, const cmdline::Args& args) {
  // Arguments present here but not in originalArgs mean that the installed argument check recorded
  // nothing, so the hook's own args are the ones to use.
  cmdline::Args e = exec.originalArgs.empty() && !args.empty() ? args : exec.effectiveArgs;
  bool bodySupplied = false;
  const InputChecks* given = GetInputChecks(cmd);
  const bool elsewhere = given != nullptr && given->inputsElsewhere && given->inputsElsewhere(cmd);
  // Each of these conditions skips the reading of a piped body as well as the prompts, so the
  // command's input is left alone on such runs.
  if (!usage::UsageRequested(&cmd) && !documentationRequested(cmd) && !elsewhere &&
      Resolve(&cmd).PromptRequiredInputs()) {
    // Has to come before promptPlan: flags that name the whole-body flag as their body field count
    // as resolved once it is given, and would otherwise be asked for.
    auto supplied = wholeBodySupplied(cmd);
    if (!supplied) return supplied.error();
    bodySupplied = *supplied;
    Plan plan = promptPlan(cmd, e, exec.declarations);
    if (plan.needed) {
      const InputChecks* checks = GetInputChecks(cmd);
      // Made only when something will be asked, and ahead of the first form, so a hopeless run
      // ends before anyone types.
      if (checks != nullptr && checks->beforePrompts) {
        if (Error err = checks->beforePrompts(cmd)) return err;
      }
      if (checks != nullptr && checks->flagValue) {
        for (PromptField& field : plan.fields) {
          if (field.target != kPromptTargetFlag) continue;
          // The command is captured by reference, so the field must not outlive this call; the
          // check and the flag name are copied because the loop variable and the plan's storage
          // are no basis for a stored callback.
          field.check = [&cmd, check = checks->flagValue, name = field.flagName](const std::string& text) {
            return check(cmd, name, text);
          };
        }
      }
      Result<std::vector<PromptAnswer>> answers;
      // An injected prompter takes the place of the forms entirely, so the form mode and the
      // terminal's ability are not consulted for it.
      if (std::shared_ptr<Prompter> injected = injectedPrompter(cmd)) {
        answers = injected->Prompt(cmd, plan.fields);
      } else {
        // Line prompts on a dumb terminal drop the escape sequences of an answer, as a form drops those of a paste.
        const bool cleanTyped = flagutil::ProcessOf(cmd).Terminal(0) == TerminalAbility::kDumb;
        formPrompter forms(Resolve(&cmd).FormMode() == kFormModeAccessible
                               ? FormRunner([cleanTyped](tui::Form& f) { return RunFormLinePrompts(f, cleanTyped); })
                               : FormRunner(RunFormInteractive));
        answers = forms.Prompt(cmd, plan.fields);
      }
      if (!answers) return Errorf("interactive prompt: %w", answers.error());
      auto applied = applyAnswers(cmd, e, plan.fields, *answers);
      if (!applied) return applied.error();
      e = std::move(*applied);
      // Stored for the later hooks as well. If nothing was typed and the answer is "abc", e
      // becomes ["abc"], and without this run would still see an empty list.
      exec.effectiveArgs = e;
      exec.recorded = true;
    }
  }
  // The check that was put off runs now on the completed arguments, and its error is marked as a
  // validation error. A supplied whole body stands in for the arguments, so the check is then left
  // out.
  if (exec.deferredArgs && !bodySupplied) {
    if (Error err = validateArgs(cmd, e, exec.argsCheck)) return flagutil::WithCLIValidation(err);
  }
  return CallHook(exec.preRunE, exec.preRun, cmd, e);
}

}  // namespace

void SetInputChecks(cmdline::Command& cmd, InputChecks checks) { cmd.Keep(&kInputChecksKey, std::move(checks)); }

const InputChecks* GetInputChecks(const cmdline::Command& cmd) {
  const std::any* value = cmd.Kept(&kInputChecksKey);
  // The pointer form of any_cast gives nullptr for a value of another type instead of throwing.
  return value != nullptr ? std::any_cast<InputChecks>(value) : nullptr;
}

// All or nothing: text that does not parse, another version or one malformed entry gives an empty
// list, never a partial one, because a dropped entry would shift the positions of those after it.
std::vector<ArgSpec> commandSpec(const cmdline::Command& cmd) {
  const std::string* text = cmd.Annotation(usage::kPromptArgsAnnotation);
  if (text == nullptr || text->empty()) return {};
  auto doc = json::Document::Parse(*text);
  if (!doc) return {};
  const json::Node& root = doc->root();
  if (root.type != json::Type::Object) return {};
  const json::Node* version = root.Find("version");
  // The version must be a JSON number whose text is exactly 1; the string "1" already fails the
  // type test.
  if (version == nullptr || version->type != json::Type::Number || version->raw() != "1") return {};
  std::vector<ArgSpec> decls;
  if (const json::Node* args = root.Find("args"); args != nullptr && !args->IsNull()) {
    if (args->type != json::Type::Array) return {};
    for (const json::Node* item : args->items()) {
      ArgSpec decl;
      if (!ReadArgSpec(*item, decl)) return {};
      decls.push_back(std::move(decl));
    }
  }
  return decls;
}

bool documentationRequested(cmdline::Command& cmd) {
  for (const cmdline::Flag* f : cmd.Flags().Flags()) {
    if (!annotationTrue(*f, flagutil::kAnnotationDocSurface) || !f->changed) continue;
    // A boolean flag given as false asks for no documentation, while a flag of another type counts
    // as soon as it is given.
    if (f->type != cmdline::FlagType::kBool || FlagReadsTrue(*f)) return true;
  }
  return false;
}

Result<bool> wholeBodySupplied(cmdline::Command& cmd) {
  const std::string* name = cmd.Annotation(flagutil::kWholeBodyFlagAnnotation);
  if (name == nullptr || name->empty()) return false;
  const cmdline::Flag* flag = cmd.Flags().Lookup(*name);
  if (flag == nullptr) return false;
  // Returns before the input is read, so a body given by flag leaves piped data untouched.
  if (flag->changed) return true;
  auto content = flagutil::ReadStdinBody(cmd, *name);
  if (!content) return Fail(content.error());
  // Input of nothing but white space is no body, so the missing inputs can still be asked for.
  if (TrimSpace(*content).empty()) return false;
  // A piped body is data: "@path" in it must not be taken as a file to read.
  std::string value = content->front() == '@' ? "@" + *content : std::move(*content);
  // A piped body "@x" arrives here as "@@x", the doubled sign marking it as literal text.
  if (Error err = cmd.Flags().Set(*name, value)) return Fail(err);
  return true;
}

void interceptCommand(cmdline::Command& cmd) {
  if (!cmd.Runnable()) return;
  std::vector<ArgSpec> declarations = commandSpec(cmd);
  if (declarations.empty() && !hasPromptableFlag(cmd)) return;

  // Every hook below holds a copy of this pointer, which keeps the shared state alive after this
  // function returns.
  auto exec = std::make_shared<commandExecution>();
  exec->declarations = std::move(declarations);
  // The original hooks must be saved before the setters below replace them; read afterwards, the
  // wrappers would find and call themselves.
  exec->argsCheck = cmd.ArgsCheck();
  exec->preRun = cmd.PreRun();
  exec->preRunE = cmd.PreRunE();
  exec->run = cmd.Run();
  exec->runE = cmd.RunE();
  exec->postRun = cmd.PostRun();
  exec->postRunE = cmd.PostRunE();

  if (!exec->declarations.empty()) {
    cmd.SetArgsCheck([exec](cmdline::Command& self, const cmdline::Args& args) -> Error {
      // Recorded even when the check then fails, and the deferral is reset, so that nothing from
      // an earlier execution of the same command decides this one.
      exec->originalArgs = args;
      exec->effectiveArgs = args;
      exec->recorded = true;
      exec->deferredArgs = false;
      Error err = validateArgs(self, args, exec->argsCheck);
      if (!err) return {};
      if (usage::UsageRequested(&self) || documentationRequested(self)) return err;
      // The argument check comes ahead of the pre-run, so the settings from the parsed flags are
      // resolved here, before PromptRequiredInputs is read.
      flagutil::ResolveParsedRunSettings(self);
      // Only a missing declared argument puts the error off. With one required declaration and two
      // arguments given nothing is missing, so a complaint about the surplus is returned at once.
      if (Resolve(&self).PromptRequiredInputs() && hasMissingDeclaredRequiredArg(self, args, exec->declarations)) {
        exec->deferredArgs = true;
        return {};
      }
      return err;
    });
  }
  // The plain slot is cleared because the original now lives in exec and is called by CallHook
  // from the error-returning wrapper.
  cmd.SetPreRun(nullptr);
  cmd.SetPreRunE(
      [exec](cmdline::Command& self, const cmdline::Args& args) { return WrappedPreRun(*exec, self, args); });
  cmd.SetRun(nullptr);
  cmd.SetRunE([exec](cmdline::Command& self, const cmdline::Args& args) {
    return CallHook(exec->runE, exec->run, self, bridgedArgs(*exec, args));
  });
  // Pre-run is replaced even when the command had none, since the prompting happens there; a
  // post-run wrapper only passes on the completed arguments, so it needs an original to call.
  if (exec->postRunE || exec->postRun) {
    cmd.SetPostRun(nullptr);
    cmd.SetPostRunE([exec](cmdline::Command& self, const cmdline::Args& args) {
      return CallHook(exec->postRunE, exec->postRun, self, bridgedArgs(*exec, args));
    });
  }
}

void Intercept(cmdline::Command& root) {
  for (cmdline::Command* child : root.BuiltCommands()) Intercept(*child);
  interceptCommand(root);
}

}  // namespace vorn::interactive
