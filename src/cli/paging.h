// Walking a list's pages one after another (--all-pages, --max-items): the two flags of a command whose row says
// how its pages are walked, the refusals that come before anything is sent, and the walk itself, which sends each
// page through the one call sequence and writes one document shaped like one page.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "base/error.h"
#include "cmdline/command.h"
#include "sdk/sdk.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/security.h"
#include "sdk/utils/value.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli {

inline constexpr std::string_view kAllPagesFlag = "all-pages";
inline constexpr std::string_view kMaxItemsFlag = "max-items";
inline constexpr std::string_view kAllPagesUsage = "Fetch every page of the list and print them as one document";
inline constexpr std::string_view kMaxItemsUsage =
    "Fetch pages until this many items are printed, as one document that says where to go on";

// Adds --all-pages and --max-items to a command whose pages can be walked.
void AddPagingFlags(cmdline::Command& cmd);

// Whether either flag was given: without them the command sends and prints one page, as it always has.
bool WalkRequested(const cmdline::Command& cmd);

// The refusals of a walk that depend only on the command line (exit 2): --before with either flag, either flag
// with --include-headers, --max-items below 1. None when neither flag is given.
Error CheckWalk(const cmdline::Command& cmd, const CommandDesc& desc);

// Walks the pages: the first with the request as built, each next one with only the cursor (and, for the last
// page of --max-items, the page size) replaced. The result and any failure are written as RunOperation writes
// them for one page.
Error RunWalk(cmdline::Command& cmd, const CommandDesc& desc, std::span<const flagutil::FlagMeta> flags,
              const sdk::Vorn& sdk, std::span<const sdk::Option> options, sdk::utils::Value request,
              const sdk::utils::SecuritySource* ownSecurity);

// Shared with the other loops of calls. The declared field of a record (behind its reference) by its declared name;
// null when there is none.
const sdk::utils::ResolvedField* RecordField(const sdk::utils::TypeDesc* record, std::string_view name);
// The request's slot of a field path of declared names ("PageToken", "Body.PageToken"), made where a step is not
// there yet, and its declared type; none when the request has no such field.
std::pair<sdk::utils::Value*, const sdk::utils::TypeDesc*> RequestSlot(sdk::utils::Value& request,
                                                                       const sdk::utils::TypeDesc* type,
                                                                       std::string_view path);

}  // namespace vorn::cli
