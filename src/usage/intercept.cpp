// The usage interceptor over the whole command tree, and lifting the parser's required-flag marks while a
// usage document is printed.
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "cmdline/command.h"
#include "usage/usage.h"

namespace vorn::usage {
namespace {

using cmdline::Args;
using cmdline::Command;
using cmdline::RunEFunc;
using cmdline::RunFunc;

// One failing hook in place of a command's pair of hooks: nothing under --usage (asked of the command being
// executed, which a persistent hook of an ancestor receives), else the hook that was there.
RunEFunc SkipOnUsageE(RunEFunc withError, RunFunc plain) {
  return [withError = std::move(withError), plain = std::move(plain)](Command& cmd, const Args& args) -> Error {
    if (UsageRequested(&cmd)) return {};
    if (withError) return withError(cmd, args);
    plain(cmd, args);
    return {};
  };
}

template <typename GetE, typename Get, typename SetE, typename Set>
void WrapHook(Command& cmd, GetE getE, Get get, SetE setE, Set set) {
  RunEFunc withError = (cmd.*getE)();
  RunFunc plain = (cmd.*get)();
  if (!withError && !plain) return;
  if (plain) (cmd.*set)(RunFunc());
  (cmd.*setE)(SkipOnUsageE(std::move(withError), std::move(plain)));
}

struct Disarmed {
  cmdline::Flag* flag;
  const std::vector<std::string>* marker;
};

std::mutex& RecordMutex() {
  static std::mutex mu;
  return mu;
}
std::map<const Command*, std::vector<Disarmed>>& Record() {
  static std::map<const Command*, std::vector<Disarmed>> record;
  return record;
}

}  // namespace

bool GroupMadeRunnable(const Command& cmd) {
  const std::string* mark = cmd.Annotation(kSynthesizedGroupAnnotation);
  return mark != nullptr && *mark == "true";
}

void Intercept(Command& cmd) {
  const std::vector<Command*> children = cmd.BuiltCommands();
  for (Command* child : children) Intercept(*child);
  // A help topic is a text that help shows, no command to run or to describe.
  if (cmd.IsAdditionalHelpTopicCommand()) return;

  if (!cmd.Runnable() && !cmd.ArgsCheck() && cmd.HasSubCommands()) {
    cmd.SetAnnotation(kSynthesizedGroupAnnotation, "true");
  }

  WrapHook(cmd, &Command::PersistentPreRunE, &Command::PersistentPreRun, &Command::SetPersistentPreRunE,
           &Command::SetPersistentPreRun);
  WrapHook(cmd, &Command::PreRunE, &Command::PreRun, &Command::SetPreRunE, &Command::SetPreRun);
  WrapHook(cmd, &Command::PostRunE, &Command::PostRun, &Command::SetPostRunE, &Command::SetPostRun);
  WrapHook(cmd, &Command::PersistentPostRunE, &Command::PersistentPostRun, &Command::SetPersistentPostRunE,
           &Command::SetPersistentPostRun);

  RunEFunc runE = cmd.RunE();
  RunFunc run = cmd.Run();
  if (run) cmd.SetRun(RunFunc());
  cmd.SetRunE([runE = std::move(runE), run = std::move(run)](Command& self, const Args& args) -> Error {
    if (UsageRequested(&self)) return EmitSchema(self, self.OutOrStdout());
    if (runE) return runE(self, args);
    if (run) {
      run(self, args);
      return {};
    }
    return self.Help();
  });
}

void DisarmRequiredFlags(Command& cmd) {
  std::vector<Disarmed> removed;
  for (cmdline::Flag* f : cmd.Flags().InDefinitionOrder()) {
    const std::vector<std::string>* marker = f->Annotation(cmdline::kRequiredFlagAnnotation);
    if (marker == nullptr) continue;
    removed.push_back({f, marker});
    f->RemoveAnnotation(cmdline::kRequiredFlagAnnotation);
  }
  if (removed.empty()) return;
  std::lock_guard lock(RecordMutex());
  Record()[&cmd] = std::move(removed);
}

void RearmRequiredFlags(Command& cmd) {
  std::vector<Disarmed> saved;
  {
    std::lock_guard lock(RecordMutex());
    auto it = Record().find(&cmd);
    if (it == Record().end()) return;
    saved = std::move(it->second);
    Record().erase(it);
  }
  for (const Disarmed& d : saved) d.flag->SetAnnotationList(cmdline::kRequiredFlagAnnotation, d.marker);
}

}  // namespace vorn::usage
