// The long calls of the tool server: a walk's and a wait's arguments, named as their flags and read as the command line
// reads those flags, the ways on a long call ends with written as a call's arguments, and progress as notifications
// made from the loop driver's events.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.h"
#include "calls/driver.h"
#include "calls/walk.h"
#include "calls/wait.h"
#include "json/json.h"
#include "mcp/catalogue.h"
#include "mcp/input_schema.h"
#include "mcp/redaction.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::mcp {

// A wait's deadline when the call names none (the tool's schema says kWaitTimeoutDefault): under the 60 s a client
// waits for an answer. A call that asked for no progress waits no longer than this whatever it names, since nothing
// tells its client that it is still under way. A walk's items are kMaxItemsDefault unless the call names at most
// kMaxItemsMost.
inline constexpr std::chrono::seconds kWaitDeadlineDefault{50};

// Whether key is a loop argument the tool's command takes: all-pages and max-items where its list's pages can be
// walked, the four of a wait where its job can be waited for.
bool TakesLoopArgument(const Tool& tool, std::string_view key);

// The loop arguments of one call.
struct LoopArguments {
  calls::WalkFlags walk;
  calls::WaitFlags wait;
  bool shortened = false;  // the wait's deadline was cut to kWaitDeadlineDefault: the call asked for no progress
};

// The loop arguments among arguments, read and refused by the loop inputs' reader the command line's flags go through
// (a validation error, nothing sent), named as arguments; progress: the call's request asked for progress.
Result<LoopArguments> ReadLoopArguments(const Tool& tool, const json::Node& arguments, bool progress);

// The arguments again, compact, with set's keys given their values (JSON texts; one not there is added at the end) and
// drop's left out.
std::string ArgumentsWith(const json::Node& arguments, std::span<const std::pair<std::string, std::string>> set,
                          std::span<const std::string_view> drop = {});

// "llm_batches_get {"batch-id":"batch_1","wait-for":"completed"}": the call that waits again for the job wait named,
// as the command line's "wait again with" says it, written as offered calls it; empty when the job's ids are not all
// known or the server offers no way to the get.
std::string WaitAgainCall(const Tool& tool, const calls::JobWait& wait, const LoopArguments& loop,
                          const json::Node& arguments, const Offered& offered = {});

// The cursor a walk's document goes on from, as its paging members say; none when they say there is no more.
std::optional<std::string> ResumeCursor(const cli::CommandDesc& desc, std::string_view document);

// "llm_batches_list {"after":"b_4","all-pages":true}": the call that goes on from cursor, written as offered calls it;
// empty when no argument takes the cursor back.
std::string ResumeCall(const Tool& tool, std::span<const flagutil::FlagMeta> rows, const json::Node& arguments,
                       const std::string& cursor, const Offered& offered = {});

// How long a call that asked for progress goes without a notification at most, before one says where it stands: well
// within the 2 s its client is told, so that a host that keeps a call alive on progress keeps it alive on busy cores.
inline constexpr std::chrono::seconds kProgressEvery{1};

// The progress token of a call whose progress is kept but told to no one (a task's whose request asked for none): no
// client's token is null.
inline constexpr std::string_view kUntoldToken = "null";
// Whether progress params are those of a call with the untold token.
bool TellsNoOne(std::string_view params);

// What a call that asked for progress has told its client, and where it stands: sending to the gateway since a time,
// or pausing until one, with what it has done so far.
class CallProgress {
 public:
  explicit CallProgress(std::string token) : token_(std::move(token)) {}
  // What masks the server's secrets in the lines shown; none: nothing.
  void MaskWith(const Redaction* redaction) { redaction_ = redaction; }
  // A line the call's policy showed (the wait's "batch batch_1 · in_progress · 12s"), kept without its clock.
  void Shown(std::string_view text);
  // That line, masked; empty before one.
  const std::string& shown() const { return text_; }

  // The call waits for a free slot from now on (the server's --in-flight are all under way).
  void Queued(http::Clock::time_point now);
  // The call waits for its person's answer from now on (the guards left it to one).
  void Asking(http::Clock::time_point now);
  // The call sends to the gateway from now on. where: what it has done, said before the time it has waited
  // ("page 3 · 300 items"); empty: nothing yet.
  void Calling(http::Clock::time_point now, std::string where);
  // The call pauses until `until`: the params of the notification that says so, with the time left after where.
  std::string Pausing(http::Clock::time_point now, http::Clock::time_point until, std::string where);
  // The params of a notification told now with message.
  std::string Told(http::Clock::time_point now, std::string_view message);
  // The params of the notification due now, nothing having been told for kProgressEvery: where the call stands, with
  // the time left of its pause or the time it has waited for the gateway or a slot. None else.
  std::optional<std::string> Due(http::Clock::time_point now);
  // When the next one is due; none before the call started.
  std::optional<http::Clock::time_point> DueAt() const;

  // The token as received, and the next notification's count (strictly increasing, from 1), told at now.
  const std::string& token() const { return token_; }
  int64_t Next(http::Clock::time_point now) {
    told_ = now;
    return ++count_;
  }

 private:
  std::string Params(http::Clock::time_point now, std::string_view message);

  const Redaction* redaction_ = nullptr;
  std::string token_;  // the progressToken as received, JSON text
  std::string text_;   // the line shown last, without its clock
  int64_t count_ = 0;
  std::optional<http::Clock::time_point> told_;  // when the last notification went, or the call started
  bool paused_ = false;
  http::Clock::time_point since_{};  // sending (or waiting for a slot) since then; when paused, until then
  std::string where_;
  std::string_view awaits_;  // what it waits for when not paused
};

// Where a wait stands, as a notification says it before its clock: the job's line, the reads so far, and while it
// pauses the gateway's pause ("batch b_1 · in_progress · 3 of 10 done · poll 4").
std::string WaitStanding(const CallProgress& progress, const calls::JobWait& wait, bool pausing);
// Where a walk stands: the pages taken and the items written ("page 3 · 300 items").
std::string WalkStanding(const calls::PageWalk& walk);

// The run's events as progress notifications: a line a call's policy shows is kept as where that call stands.
class ProgressNotices final : public calls::LoopSink {
 public:
  // of: the call the notification is about, which says where it goes.
  using Tell = std::function<void(const CallProgress& of, const std::string& params)>;
  explicit ProgressNotices(std::function<http::Clock::time_point()> now) : now_(std::move(now)) {}
  void SetTell(Tell tell) { tell_ = std::move(tell); }
  // The run's clock.
  http::Clock::time_point Now() const { return now_(); }
  // Writes a notification of a call's own (a stream's event); one of a call with the untold token, never.
  void Notify(const CallProgress& of, const std::string& params) const {
    if (tell_ && !TellsNoOne(params)) tell_(of, params);
  }

  // The call whose policy the driver starts next (the next kStarted event's slot); none: one that asked for no
  // progress.
  void Handing(CallProgress* call) { handing_ = call; }
  // The call whose policy is being stepped: the lines shown meanwhile are its own. None once the step is over.
  void Stepping(CallProgress* call) { stepping_ = call; }

  void Show(const calls::LoopEvent& event) override;
  void Clear() override {}
  // Lines are shown only while a call under way asked for progress.
  bool on() const override { return !slots_.empty(); }

 private:
  std::function<http::Clock::time_point()> now_;
  Tell tell_;
  CallProgress* handing_ = nullptr;
  CallProgress* stepping_ = nullptr;
  std::map<size_t, CallProgress*> slots_;  // the slots of the calls under way that asked for progress
};

}  // namespace vorn::mcp
