// Bulk runs (--bulk FILE): the command once per line of a JSON Lines file, many calls under way at once on one
// thread, each line's end written as one record that a later run resumes from, and a summary.
#pragma once

#include <memory>
#include <ostream>
#include <span>

#include "base/error.h"
#include "cli/loop_flags.h"
#include "cmdline/command.h"
#include "flagutil/register.h"
#include "tables/rows.h"

namespace vorn::cli {

// A bulk run once its lines and its results file were read and checked.
class BulkRunner {
 public:
  virtual ~BulkRunner() = default;
  // Reads and checks every line and the results file: a refusal (exit 2) comes before a client is built.
  static Result<std::unique_ptr<BulkRunner>> Prepare(cmdline::Command& cmd, const CommandDesc& desc,
                                                     std::span<const flagutil::FlagMeta> flags, const LoopFlags& loop);
  // Where the client writes a dry run's previews, which the run writes again as one record a line; none: where the
  // command writes.
  virtual std::ostream* Previews() = 0;
  // Sends the lines on the driver (or previews them for a dry run), writes the records and the summary, and returns
  // the error the run ends with: none when every line is ok.
  virtual Error Run(LoopDriver& driver, const sdk::Vorn& sdk, std::span<const sdk::Option> options,
                    const sdk::utils::SecuritySource* own) = 0;
};

}  // namespace vorn::cli
