// The root's global flags for tests that build a command tree of their own: declared from the one table as the
// root declares them, and a run's settings resolved from a parsed command as a run resolves them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cmdline/command.h"
#include "flagutil/runsettings.h"
#include "settings/settings.h"

namespace vorn::testsupport {

// Declares the global flags, with the table's defaults, on root's persistent set.
inline void DeclareGlobalFlags(cmdline::Command& root) { flagutil::DefineGlobalFlags(root.PersistentFlags()); }

// The settings after cmd's parse, from the early pass kept with its root (none unless one was kept), the
// environment and the configuration as they are now; kept with cmd's root, as the pre-run hook keeps them.
inline const settings::RunSettings& ResolveParsed(cmdline::Command& cmd) {
  return flagutil::ResolveParsedRunSettings(cmd);
}
// The same from the early pass given, which is kept with the root first.
inline const settings::RunSettings& ResolveParsed(cmdline::Command& cmd, flagutil::EarlyPass early) {
  flagutil::KeepEarlyPass(cmd, std::move(early));
  return flagutil::ResolveParsedRunSettings(cmd);
}

// What the entry point does before it executes a command line on root: the early pass over args, kept with the
// root together with the settings it resolves before the parse.
inline void PrepareRun(cmdline::Command& root, const std::vector<std::string>& args) {
  cmdline::Command::Found found = root.Find(args);
  cmdline::Command* target = found.error || found.command == nullptr ? &root : found.command;
  flagutil::EarlyPass early = flagutil::PreparseRenderingFlags(target, args);
  flagutil::KeepRunSettings(
      root, flagutil::ResolveRunSettings(early, nullptr, flagutil::ReadRunMarkers(flagutil::ProcessOf(root).vars),
                                         flagutil::ReadRunConfiguration(flagutil::SourcesOf(root))));
  flagutil::KeepEarlyPass(root, std::move(early));
}

// The settings before the parse: the early pass given and the variables given (none by default); no configuration
// counts before the pre-run hook has loaded it.
inline settings::RunSettings ResolveUnparsed(const flagutil::EarlyPass& early = {}, const Variables& vars = {}) {
  return flagutil::ResolveRunSettings(early, nullptr, flagutil::ReadRunMarkers(vars), flagutil::RunConfiguration{});
}

}  // namespace vorn::testsupport
