// Walking a list's pages from the command line (--all-pages, --max-items): the two flags of a command whose row says
// how its pages are walked, the refusals that come before anything is sent, and the walk run with the command's flags.
#pragma once

#include <span>
#include <string_view>

#include "base/error.h"
#include "cli/calls_layer.h"
#include "calls/driver.h"
#include "calls/loop_inputs.h"
#include "calls/walk.h"
#include "cmdline/command.h"
#include "sdk/utils/security.h"
#include "sdk/utils/value.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli {

inline constexpr std::string_view kAllPagesUsage = "Fetch every page of the list and print them as one document";
inline constexpr std::string_view kMaxItemsUsage =
    "Fetch pages until this many items are printed, as one document that says where to go on";

// Adds --all-pages and --max-items to a command whose pages can be walked.
void AddPagingFlags(cmdline::Command& cmd);

// The walk's flags as given, read after CheckWalk; no walk without them: the command sends and prints one page, as it
// always has.
calls::WalkFlags ReadWalkFlags(const cmdline::Command& cmd, const CommandDesc& desc);

// The refusals of a walk that depend only on the command line (exit 2): --before with either flag, either flag
// with --include-headers, --max-items below 1. None when neither flag is given.
Error CheckWalk(const cmdline::Command& cmd, const CommandDesc& desc);

// The walk with the command's flags: calls::RunWalk.
Error RunWalk(calls::LoopDriver& driver, const cmdline::Command& cmd, const CommandDesc& desc,
              std::span<const flagutil::FlagMeta> flags, const calls::WalkFlags& walk, sdk::utils::Value request,
              const sdk::utils::SecuritySource* ownSecurity);

}  // namespace vorn::cli
