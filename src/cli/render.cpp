// The output target of a command and the command error hooks.
#include "cli/render.h"

#include <tuple>

#include "flagutil/flags.h"
#include "flagutil/runsettings.h"
#include "output/classify.h"
#include "output/files.h"
#include "output/mode.h"
#include "output/stream.h"
#include "usage/usage.h"

namespace vorn::cli {

namespace {

// The --raw-response switch that turns an event stream's projection off.
constexpr std::string_view kRawResponseFlag = "raw-response";

std::string AnnotationText(const cmdline::Command& cmd, std::string_view name) {
  const std::string* text = cmd.Annotation(name);
  return text != nullptr ? *text : std::string();
}

void installCommandErrorHandling(cmdline::Command& cmd) {
  for (cmdline::Command* child : cmd.BuiltCommands()) installCommandErrorHandling(*child);

  cmdline::FlagErrorFunc flagErrors = cmd.GetFlagErrorFunc();
  cmd.SetFlagErrorFunc([flagErrors](cmdline::Command& c, const Error& err) {
    return flagutil::WithCLIValidation(flagErrors ? flagErrors(c, err) : err);
  });

  if (usage::GroupMadeRunnable(cmd) && !cmd.ArgsCheck()) cmd.SetArgsCheck(cmdline::NoArgs);
  if (cmdline::PositionalArgs check = cmd.ArgsCheck()) {
    cmd.SetArgsCheck([check](cmdline::Command& c, const cmdline::Args& args) {
      return flagutil::WithCLIValidation(check(c, args));
    });
  }

  cmdline::RunEFunc preRunE = cmd.PreRunE();
  cmdline::RunFunc preRun = cmd.PreRun();
  cmd.SetPreRunE([preRunE, preRun](cmdline::Command& c, const cmdline::Args& args) -> Error {
    if (preRunE) {
      if (Error err = preRunE(c, args)) return err;
    } else if (preRun) {
      preRun(c, args);
    }
    if (usage::UsageRequested(&c)) {
      usage::DisarmRequiredFlags(c);
      return {};
    }
    if (Error err = c.ValidateRequiredFlags()) return flagutil::WithCLIValidation(err);
    return {};
  });

  // The required marks taken off under --usage go back once the run is over, whichever way it ends.
  struct RearmGuard {
    cmdline::Command& c;
    ~RearmGuard() { usage::RearmRequiredFlags(c); }
  };
  if (cmdline::RunEFunc runE = cmd.RunE()) {
    cmd.SetRunE([runE](cmdline::Command& c, const cmdline::Args& args) {
      RearmGuard guard{c};
      return runE(c, args);
    });
  } else if (cmdline::RunFunc run = cmd.Run()) {
    cmd.SetRun([run](cmdline::Command& c, const cmdline::Args& args) {
      RearmGuard guard{c};
      run(c, args);
    });
  }
}

}  // namespace

output::Target OutputTarget(const cmdline::Command& cmd) {
  output::Target target{.out = &cmd.OutOrStdout(), .err = &cmd.ErrOrStderr(), .run = flagutil::RunSettingsOf(cmd)};
  target.show = output::ResolvePresentation(target.run, flagutil::ProcessOf(cmd));
  target.hints = AnnotationText(cmd, output::kCommandHintsAnnotation);
  target.streamSelect = AnnotationText(cmd, output::kStreamSelectAnnotation);
  target.rawResponse = flagutil::GetBoolFlag(cmd, kRawResponseFlag).first;
  std::tie(target.outputFile, target.outputFileGiven) = flagutil::GetStringFlag(cmd, output::kOutputFileFlag);
  target.outputB64 = flagutil::GetBoolFlag(cmd, output::kOutputB64Flag).first;
  return target;
}

void InstallErrorHandling(cmdline::Command& root) { installCommandErrorHandling(root); }

}  // namespace vorn::cli
