// Bulk runs (--bulk FILE): the command once per line of a JSON Lines file, many calls under way at once on one
// thread, each line's end written as one record that a later run resumes from, and a summary.
#pragma once

#include <span>

#include "base/error.h"
#include "cmdline/command.h"
#include "flagutil/register.h"
#include "tables/rows.h"

namespace vorn::cli {

struct BulkFlags;

// Checks every line, then sends them (or previews them for a dry run), writes the records and the summary, and
// returns the error the run ends with: none when every line is ok.
Error RunBulk(cmdline::Command& cmd, const CommandDesc& desc, std::span<const flagutil::FlagMeta> flags,
              const BulkFlags& bulk);

}  // namespace vorn::cli
