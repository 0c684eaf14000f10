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
#include "cli/loop.h"
#include "cli/waiting.h"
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
  cli::WalkFlags walk;
  cli::WaitFlags wait;
  bool shortened = false;  // the wait's deadline was cut to kWaitDeadlineDefault: the call asked for no progress
};

// The loop arguments among arguments, refused as the command line refuses their flags' values (a validation error,
// nothing sent); progress: the call's request asked for progress.
Result<LoopArguments> ReadLoopArguments(const Tool& tool, const json::Node& arguments, bool progress);

// The arguments again, compact, with set's keys given their values (JSON texts; one not there is added at the end) and
// drop's left out.
std::string ArgumentsWith(const json::Node& arguments, std::span<const std::pair<std::string, std::string>> set,
                          std::span<const std::string_view> drop = {});

// "llm_batches_get {"batch-id":"batch_1","wait-for":"completed"}": the call that waits again for the job wait named,
// as the command line's "wait again with" says it; empty when the job's ids are not all known.
std::string WaitAgainCall(const Tool& tool, const cli::JobWait& wait, const LoopArguments& loop,
                          const json::Node& arguments);

// The cursor a walk's document goes on from, as its paging members say; none when they say there is no more.
std::optional<std::string> ResumeCursor(const cli::CommandDesc& desc, std::string_view document);

// "llm_batches_list {"after":"b_4","all-pages":true}": the call that goes on from cursor; empty when no argument takes
// the cursor back.
std::string ResumeCall(const Tool& tool, std::span<const flagutil::FlagMeta> rows, const json::Node& arguments,
                       const std::string& cursor);

// What a call that asked for progress has told its client: where its policy said it stands, and how many
// notifications went out.
class CallProgress {
 public:
  explicit CallProgress(std::string token) : token_(std::move(token)) {}
  // What masks the server's secrets in the lines shown; none: nothing.
  void MaskWith(const Redaction* redaction) { redaction_ = redaction; }
  // A line the call's policy showed (the wait's "batch batch_1 · in_progress · 12s"), and the same with less said.
  void Shown(std::string_view text, std::string_view shorter);
  // The params of the notification that a pause until `until` makes, when where the call stands changed since the last
  // one; none else. The state a call ends at is only in its result: a pause says the call goes on.
  std::optional<std::string> Paused(http::Clock::time_point now, http::Clock::time_point until);
  // The token as received, and the next notification's count (strictly increasing, from 1).
  const std::string& token() const { return token_; }
  int64_t Next() { return ++count_; }

 private:
  const Redaction* redaction_ = nullptr;
  std::string token_;  // the progressToken as received, JSON text
  std::string text_;   // the line shown last, without its clock
  std::string state_;  // the same with less said: what a notification is told for
  std::string told_;   // the state of the last notification
  int64_t count_ = 0;
};

// The run's events as progress notifications: a line a call's policy shows is kept as where that call stands, and told
// once the call then pauses, with the time until its next read.
class ProgressNotices final : public cli::LoopSink {
 public:
  using Tell = std::function<void(const std::string& params)>;
  explicit ProgressNotices(std::function<http::Clock::time_point()> now) : now_(std::move(now)) {}
  void SetTell(Tell tell) { tell_ = std::move(tell); }
  // Writes a notification of a call's own (a stream's event).
  void Notify(const std::string& params) const {
    if (tell_) tell_(params);
  }

  // The call whose policy the driver starts next (the next kStarted event's slot); none: one that asked for no
  // progress.
  void Handing(CallProgress* call) { handing_ = call; }
  // The call whose policy is being stepped: the lines shown meanwhile are its own. None once the step is over.
  void Stepping(CallProgress* call) { stepping_ = call; }

  void Show(const cli::LoopEvent& event) override;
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
