// The loop inputs of one call (a walk's all-pages and max-items, a wait's wait, wait-for, wait-timeout and
// wait-interval) read and refused by one reader, whichever source they come from: the command line's flags or a tool's
// arguments. The source types each value and hands it over in its own order; the reader holds the rules and their
// refusal texts, naming each input as the source names it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "calls/rows.h"

namespace vorn::calls {

// The loop inputs' names: the flags' and the tool arguments' alike.
inline constexpr std::string_view kAllPagesFlag = "all-pages";
inline constexpr std::string_view kMaxItemsFlag = "max-items";
inline constexpr std::string_view kWaitFlag = "wait";
inline constexpr std::string_view kWaitForFlag = "wait-for";
inline constexpr std::string_view kWaitTimeoutFlag = "wait-timeout";
inline constexpr std::string_view kWaitIntervalFlag = "wait-interval";
// A bulk run's, which only the command line gives.
inline constexpr std::string_view kBulkFlag = "bulk";
inline constexpr std::string_view kBulkResultsFlag = "bulk-results";
inline constexpr std::string_view kBulkInFlightFlag = "bulk-in-flight";
inline constexpr std::string_view kBulkMaxFailuresFlag = "bulk-max-failures";
inline constexpr std::string_view kBulkRateFlag = "bulk-rate";
inline constexpr std::string_view kBulkResendFlag = "bulk-resend";
// Every flag of a bulk run, --bulk first.
inline constexpr std::string_view kBulkFlags[] = {
    kBulkFlag, kBulkResultsFlag, kBulkInFlightFlag, kBulkMaxFailuresFlag, kBulkRateFlag, kBulkResendFlag};

// Whether a flag makes a loop of the command (the bulk run's, a walk's, a wait's) rather than say what each call
// sends.
bool IsLoopFlagName(std::string_view name);

// A walk's flags: --all-pages given false is no walk.
struct WalkFlags {
  bool walk = false;
  int64_t maxItems = 0;  // 0: every page
  std::string given;     // the flag that asked for the walk, as the refusals name it
  std::string maxText;   // --max-items as given
};

// A wait's flags.
struct WaitFlags {
  bool wait = false;
  std::string given;              // the flag that asked for the wait, as the refusals name it
  std::vector<std::string> goal;  // --wait-for
  std::optional<std::chrono::nanoseconds> deadline;
  std::chrono::nanoseconds interval = std::chrono::seconds(2);
  bool intervalGiven = false;
  // How long the wait had already run elsewhere before this run took it up (a tool server's task read again by a
  // later process): its deadline counts from then, and a wait whose deadline has passed ends at once, reading nothing.
  std::chrono::nanoseconds spent{0};
};


// How a source names its inputs in the refusals, and what its own rules add.
struct LoopNaming {
  // "--max-items" for a flag, "\"max-items\"" for a tool's argument.
  std::string (*name)(std::string_view input);
  // The most items a walk may ask for; none: no bound above.
  std::optional<int64_t> mostItems;
  // A wait-for state loses all ASCII white space around it, not only spaces.
  bool trimsAllSpace = false;
};

// The command line's flags, named "--name".
extern const LoopNaming kFlagNaming;

// Every state a wait's row names, in its classes' order: what wait-for may name.
std::vector<std::string_view> AllStates(const WaitDesc& row);

// The loop inputs of one call as they are handed over. Each method takes one input given: a value the source typed
// (none when the source could not type it) and the value as the refusal shows it; the End methods apply the rules
// between inputs once every input is in. Every refusal is a validation error: nothing is sent.
class LoopInputReader {
 public:
  LoopInputReader(const CommandDesc& desc, const LoopNaming& naming) : desc_(desc), naming_(naming) {}

  void AllPages(bool on) { allPages_ = on; }
  // text: the value as given, kept for the bulk run's bound.
  Error MaxItems(std::optional<int64_t> n, std::string_view shown, std::string text);
  void Wait(bool on);
  // The states as given, comma-separated; checked by Goal.
  void WaitFor(std::string_view states);
  // Every state wait-for named so far is one of the row's.
  Error Goal() const;
  Error WaitTimeout(std::optional<std::string_view> text, std::string_view shown) {
    return WaitDuration(kWaitTimeoutFlag, text, shown);
  }
  Error WaitInterval(std::optional<std::string_view> text, std::string_view shown) {
    return WaitDuration(kWaitIntervalFlag, text, shown);
  }
  // Either of a wait's durations, named by its input (wait-timeout, wait-interval).
  Error WaitDuration(std::string_view input, std::optional<std::string_view> text, std::string_view shown);

  // The walk asked for, refused with before (the walk goes forward only).
  Error EndWalk(bool before);
  // The wait asked for, refused where wait-interval is given with nothing that waits, or a state is not the row's.
  Error EndWait();

  const WalkFlags& walk() const { return walk_; }
  const WaitFlags& wait() const { return wait_; }

 private:
  Result<std::chrono::nanoseconds> PositiveDuration(std::string_view input, std::optional<std::string_view> text,
                                                    std::string_view shown) const;
  void Waits(std::string_view input);

  const CommandDesc& desc_;
  const LoopNaming& naming_;
  bool allPages_ = false;
  std::optional<int64_t> maxItems_;
  std::string maxText_;
  WalkFlags walk_;
  WaitFlags wait_;
};

}  // namespace vorn::calls
