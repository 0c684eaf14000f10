// The walk from the command line: its two flags, read through the loop inputs' reader and refused before anything is
// sent, and the walk run with the flags the way to go on repeats.
#include "cli/paging.h"

#include <string>
#include <utility>

#include "base/gofmt.h"
#include "cli/cli.h"
#include "clierrors/clierrors.h"
#include "flagutil/runsettings.h"

namespace vorn::cli {

using calls::kAllPagesFlag;
using calls::kMaxItemsFlag;
using calls::WalkFlags;

constexpr std::string_view kBeforeFlag = "before";

void AddPagingFlags(cmdline::Command& cmd) {
  cmdline::FlagSet& flags = cmd.Flags();
  if (flags.Lookup(kAllPagesFlag) == nullptr) flags.Bool(kAllPagesFlag, "", false, kAllPagesUsage);
  if (flags.Lookup(kMaxItemsFlag) == nullptr) flags.Int64(kMaxItemsFlag, "", 0, kMaxItemsUsage);
  for (std::string_view name : {kAllPagesFlag, kMaxItemsFlag}) InHelpSection(flags.Lookup(name), kPagingSection);
}

namespace {

// The walk's flags through the loop inputs' reader; before: --before is given.
Result<WalkFlags> ReadWalk(const cmdline::Command& cmd, const CommandDesc& desc, bool before) {
  calls::LoopInputReader reader(desc, calls::kFlagNaming);
  if (const cmdline::Flag* max = GivenFlag(cmd, kMaxItemsFlag)) {
    std::string text = max->ValueString();
    const std::string shown = Quote(text);
    if (Error err = reader.MaxItems(max->Int64Value(), shown, std::move(text))) return Fail(err);
  }
  if (const cmdline::Flag* all = GivenFlag(cmd, kAllPagesFlag)) reader.AllPages(all->BoolValue());
  if (Error err = reader.EndWalk(before)) return Fail(err);
  return reader.walk();
}

}  // namespace

WalkFlags ReadWalkFlags(const cmdline::Command& cmd, const CommandDesc& desc) {
  auto w = ReadWalk(cmd, desc, false);
  return w ? *w : WalkFlags{};
}

Error CheckWalk(const cmdline::Command& cmd, const CommandDesc& desc) {
  if (desc.Paging == nullptr) return {};
  auto w = ReadWalk(cmd, desc, GivenFlag(cmd, kBeforeFlag) != nullptr);
  if (!w) return w.error();
  if (w->walk && flagutil::RunSettingsOf(const_cast<cmdline::Command&>(cmd)).includeHeaders) {
    return clierrors::WithCLIValidation(NewError(
        Format("--include-headers cannot be used with %s: the pages' headers are not one document's", w->given)));
  }
  return {};
}

Error RunWalk(calls::LoopDriver& driver, const cmdline::Command& cmd, const CommandDesc& desc,
              std::span<const flagutil::FlagMeta> flags, const calls::WalkFlags& walk, sdk::utils::Value request,
              const sdk::utils::SecuritySource* ownSecurity) {
  return calls::RunWalk(
      driver, [&cmd](std::string_view flag) { return GivenFlag(cmd, flag) != nullptr; }, desc, flags, walk,
      std::move(request), ownSecurity);
}

}  // namespace vorn::cli
