// The flags of a bulk run (--bulk and its five companions): which commands take them, their values read once, and
// the refusals that need only the command line, made before any file is opened or anything is sent.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"
#include "cli/calls_layer.h"
#include "calls/loop_inputs.h"
#include "cmdline/command.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli {

using calls::kBulkFlag;
using calls::kBulkFlags;
using calls::kBulkInFlightFlag;
using calls::kBulkMaxFailuresFlag;
using calls::kBulkRateFlag;
using calls::kBulkResendFlag;
using calls::kBulkResultsFlag;

inline constexpr std::string_view kBulkUsage =
    "Run the command once per line of FILE (JSON Lines; - reads standard input): each line an object of this "
    "command's flags";
inline constexpr std::string_view kBulkResultsUsage =
    "Append one JSON record per line to FILE and resume from it: lines it records as done are not sent again";
inline constexpr std::string_view kBulkInFlightUsage = "Calls under way at once, 1-64 (default 8)";
inline constexpr std::string_view kBulkMaxFailuresUsage =
    "Start no new line after N lines failed (default: go on to the end)";
inline constexpr std::string_view kBulkRateUsage = "Start at most N calls a second (default: no limit)";
inline constexpr std::string_view kBulkResendUsage = "Send again lines the results file records as failed or unknown";
// The states --bulk-resend takes, comma-separated.
inline constexpr std::string_view kBulkResendStates[] = {"failed", "unknown"};

inline constexpr int kBulkInFlightDefault = 8;
inline constexpr int kBulkInFlightMax = 64;

// Whether a command runs in bulk: one whose answer is a document (not an event stream, not bytes).
bool TakesBulk(const CommandDesc& desc);

// Adds the six flags: the two files complete as file names, the numbers complete nothing, --bulk-resend its states;
// the help lists them in a section of their own and the root usage document declares them once.
void AddBulkFlags(cmdline::Command& cmd);

// A bulk run's flags as given; no bulk run without --bulk.
// The items a line's walk stops at when --max-items is not given.
inline constexpr int64_t kBulkWalkMaxItems = 1000;

struct BulkFlags {
  bool bulk = false;
  std::string input;    // --bulk: the input's path, "-" for standard input
  std::string results;  // --bulk-results; empty: the records go to standard output
  int inFlight = kBulkInFlightDefault;
  std::optional<int64_t> maxFailures;
  int64_t rate = 0;   // calls a second; 0: no limit
  // --bulk-resend: the lines recorded as failed, or unknown, for good are sent again.
  bool resendFailed = false;
  bool resendUnknown = false;
  std::string given;  // the flag that asked for the run, as the refusals name it
};
// The values as given. A number out of its range reads as its default here: CheckBulk refuses it first.
BulkFlags ReadBulkFlags(const cmdline::Command& cmd);

// The refusals of a bulk run that depend only on the command line (exit 2, before anything is read or sent): a
// companion flag without --bulk, --bulk-resend without --bulk-results or with a state it does not take, an empty
// file name, a number out of its range, --bulk with --include-headers, --raw-output, an output
// form other than json given by flag, --body @-, or an idempotency key every line would share (an
// Idempotency-Key entry of --header in any letter case, or the command's own flag of that header given). None when
// the command takes no bulk run or no bulk flag is given.
Error CheckBulk(cmdline::Command& cmd, const CommandDesc& desc);


}  // namespace vorn::cli
