// The long calls' arguments, read by the loop inputs' reader as the walk's and the wait's flags are, the calls that go
// on from where a long call ended, and the progress notifications made from the driver's events.
#include "mcp/long_calls.h"

#include <algorithm>
#include <vector>

#include "base/gofmt.h"
#include "base/strings.h"
#include "base/timeval.h"
#include "calls/loop_inputs.h"
#include "calls/walk.h"
#include "calls/progress_line.h"
#include "calls/wait_steps.h"
#include "clierrors/clierrors.h"
#include "json/ordered.h"
#include "mcp/jsonrpc.h"
#include "sdk/utils/facts.h"

namespace vorn::mcp {

namespace {

// Only its presence matters here: ReadLoopArguments notes that the call gave it and hands that to
// the reader's EndWalk.
constexpr std::string_view kBeforeArgument = "before";
// What a wait's line puts between its parts.
constexpr std::string_view kDot = " \xC2\xB7 ";

// Refusals worded in this file go through here, so they carry the same validation mark as bad
// command-line input.
Error LoopRefusal(std::string text) { return clierrors::WithCLIValidation(NewError(std::move(text))); }

// The tool's arguments, named as JSON strings ("max-items"), whose states lose all white space around them.
std::string ArgumentName(std::string_view input) { return Format("%q", input); }
const calls::LoopNaming kArgumentNaming{ArgumentName, kMaxItemsMost, true};

// A line of a wait without its clock: the time waited, and the gateway's pause counted down where one is under way
// (" · rate limited · next read in 40s"), which change while the job does not.
std::string_view WithoutClock(std::string_view line) {
  // A line with no separator has no last part and gives an empty view, so the test for a pause
  // below cannot match it.
  auto lastPart = [](std::string_view s) {
    const size_t at = s.rfind(kDot);
    return at == std::string_view::npos ? std::string_view() : s.substr(at + kDot.size());
  };
  // Without a separator the line comes back whole, so a line of one part is kept rather than
  // emptied.
  auto cut = [](std::string_view s) {
    const size_t at = s.rfind(kDot);
    return at == std::string_view::npos ? s : s.substr(0, at);
  };
  // A pause adds two parts after the clock, so both go before the clock does: "batch b_1 ·
  // in_progress · 12s · rate limited · next read in 40s" first becomes "batch b_1 · in_progress ·
  // 12s", then "batch b_1 · in_progress".
  if (lastPart(line).starts_with("next read in ")) line = cut(cut(line));
  return cut(line);
}

std::string JoinTexts(std::span<const std::string> values, std::string_view sep) {
  std::string out;
  for (const std::string& v : values) {
    if (!out.empty()) out += sep;
    out += v;
  }
  return out;
}

// "next read in 5s": the time left of a pause until `until`, in whole seconds rounded up, a shorter one in
// milliseconds.
std::string Left(http::Clock::time_point now, http::Clock::time_point until) {
  // A pause already over counts as zero, so the time left is never negative.
  const http::Clock::duration pause = until > now ? until - now : http::Clock::duration(0);
  // Rounding up keeps a pause still running from reading as zero: 4.2 s is told as 5 s, and 250.3
  // ms as 251 ms.
  const std::chrono::nanoseconds left =
      pause >= std::chrono::seconds(1) ? std::chrono::nanoseconds(std::chrono::ceil<std::chrono::seconds>(pause))
                                       : std::chrono::nanoseconds(std::chrono::ceil<std::chrono::milliseconds>(pause));
  return "next read in " + calls::Waited(left);
}

}  // namespace

// The command's input schema decides, so the arguments read as loop inputs are the very ones the
// schema gives a walk or wait role.
bool TakesLoopArgument(const Tool& tool, std::string_view key) {
  const ArgumentIs is = CommandInputSchema(*tool.command, tool.words).Role(key).is;
  return is == ArgumentIs::kWalk || is == ArgumentIs::kWait;
}

// Works in three steps: one pass hands each loop argument to the reader in the order given, the
// reader then checks them against each other, and last the server's defaults and its limit on the
// wait are applied. Arguments that are not loop arguments are passed over, not refused.
Result<LoopArguments> ReadLoopArguments(const Tool& tool, const json::Node& arguments, bool progress) {
  LoopArguments out;
  calls::LoopInputReader reader(*tool.command, kArgumentNaming);
  bool before = false;
  for (const json::Member& m : arguments.members()) {
    const json::Node& v = *m.value;
    // Noted ahead of the filter on the next line, which skips whatever is not a loop argument.
    if (m.key == kBeforeArgument) before = true;
    if (!TakesLoopArgument(tool, m.key)) continue;
    const std::string key(m.key);
    const std::string shown(v.raw());
    if (key == calls::kAllPagesFlag || key == calls::kWaitFlag) {
      if (v.type != json::Type::Bool) return Fail(LoopRefusal(Format("%q takes true or false", key)));
      if (key == calls::kAllPagesFlag) {
        reader.AllPages(v.boolean);
      } else {
        reader.Wait(v.boolean);
      }
    } else if (key == calls::kMaxItemsFlag) {
      // Stays empty for a string, a fraction or an integer that does not fit int64_t: 5 gives 5,
      // while "5" and 2.5 give none. The reader then decides, with the raw JSON text at hand for
      // its message.
      std::optional<int64_t> n;
      if (v.type == json::Type::Number && v.IsIntegerLiteral()) {
        if (auto native = json::AsNativeNumber(v.raw()); native && std::holds_alternative<int64_t>(*native)) {
          n = std::get<int64_t>(*native);
        }
      }
      if (Error err = reader.MaxItems(n, shown, shown)) return Fail(err);
    } else if (key == calls::kWaitForFlag) {
      if (v.type != json::Type::String) {
        return Fail(LoopRefusal(Format("%q takes the states to wait for, comma-separated, as a string", key)));
      }
      reader.WaitFor(v.str());
      // The goal is checked as soon as it is read, so a bad one is refused before any later
      // argument is looked at.
      if (Error err = reader.Goal()) return Fail(err);
    } else if (key == calls::kWaitTimeoutFlag || key == calls::kWaitIntervalFlag) {
      // A value that is not a string leaves this empty, and the reader gets the raw text to name
      // in its refusal.
      std::optional<std::string_view> text;
      if (v.type == json::Type::String) text = v.str();
      if (Error err = reader.WaitDuration(key, text, shown)) return Fail(err);
    }
  }
  // These checks wait for the end of the loop because JSON members may come in any order, and they
  // come before the defaults so that they judge only what the call itself gave.
  if (Error err = reader.EndWalk(before)) return Fail(err);
  if (Error err = reader.EndWait()) return Fail(err);
  out.walk = reader.walk();
  // A walk asked for with all-pages alone fetches kMaxItemsDefault items.
  if (out.walk.walk && out.walk.maxText.empty()) out.walk.maxItems = kMaxItemsDefault;
  out.wait = reader.wait();
  calls::WaitFlags& wait = out.wait;
  if (wait.wait) {
    // Filled in first, so the comparison below never reads an empty deadline.
    if (!wait.deadline) wait.deadline = std::chrono::nanoseconds(kWaitDeadlineDefault);
    // A call naming two minutes without asking for progress waits 50 s and is marked shortened;
    // with progress it keeps its two minutes. Naming exactly 50 s is not a shortening.
    if (!progress && *wait.deadline > kWaitDeadlineDefault) {
      wait.deadline = std::chrono::nanoseconds(kWaitDeadlineDefault);
      out.shortened = true;
    }
  }
  return out;
}

// Members keep their order and a set key is replaced where it stands: {"after":"a","limit":5} with
// after set to "b" gives {"after":"b","limit":5}. Set's values are written as they are, so a
// string must come already quoted. A key in both drop and set loses its old place and is added at
// the end with set's value.
std::string ArgumentsWith(const json::Node& arguments, std::span<const std::pair<std::string, std::string>> set,
                          std::span<const std::string_view> drop) {
  json::Object out;
  std::vector<bool> used(set.size(), false);
  auto member = [&out](std::string_view key, std::string_view value) { out.Raw(key, value); };
  for (const json::Member& m : arguments.members()) {
    if (std::find(drop.begin(), drop.end(), m.key) != drop.end()) continue;
    bool replaced = false;
    for (size_t i = 0; i < set.size(); ++i) {
      if (set[i].first != m.key || used[i]) continue;
      member(m.key, set[i].second);
      used[i] = replaced = true;
      break;
    }
    // A value that cannot be compacted is written with its raw text instead of being lost.
    if (!replaced) member(m.key, Compact(m.value->raw()).value_or(std::string(m.value->raw())));
  }
  for (size_t i = 0; i < set.size(); ++i) {
    if (!used[i]) member(set[i].first, set[i].second);
  }
  return out.Done();
}

// Builds the call from three sources: the ids in the job's record, the goal waited for, and the
// few arguments of the first call worth repeating. The tool's command must have a wait
// description, since it is dereferenced unchecked.
std::string WaitAgainCall(const Tool& tool, const calls::JobWait& wait, const LoopArguments& loop,
                          const json::Node& arguments, const Offered& offered) {
  const cli::WaitUse& use = *tool.command->Wait;
  const cli::WaitDesc& row = *use.Wait;
  if (!wait.Named()) return {};
  // The description names its get by command words, so each tool's words are joined with spaces to
  // compare, as in "llm batches get".
  const Tool* get = nullptr;
  for (const Tool& t : AllTools()) {
    std::string words;
    for (const std::string& w : t.words) words += (words.empty() ? "" : " ") + w;
    if (words == row.Poll) get = &t;
  }
  if (get == nullptr) return {};
  auto record = json::Document::Parse(wait.JobRecord());
  if (!record || record->root().type != json::Type::Object) return {};
  std::vector<std::pair<std::string, std::string>> members;
  // The record's values stay raw JSON, so an id keeps its type when written back as an argument.
  for (const json::Member& m : record->root().members()) members.emplace_back(m.key, std::string(m.value->raw()));
  // The command's own goal is the get's only when given to it.
  if (!loop.wait.goal.empty()) {
    // The states go back as the single comma-separated string that ReadLoopArguments takes:
    // completed and failed become "completed,failed".
    members.emplace_back(calls::kWaitForFlag, JSONString(JoinTexts(loop.wait.goal, ",")));
  } else if (!use.Goal.empty()) {
    members.emplace_back(calls::kWaitForFlag, JSONString(Join(use.Goal, ",")));
  } else {
    // With no goal from the call or the command, a plain wait is asked for; otherwise the get
    // would be called without waiting.
    members.emplace_back(calls::kWaitFlag, "true");
  }
  for (const json::Member& m : arguments.members()) {
    // The timeout is repeated as the caller wrote it, not as cut to kWaitDeadlineDefault. The
    // on-behalf-of argument goes along only if the get takes it too.
    const bool repeated = m.key == calls::kWaitTimeoutFlag || m.key == calls::kWaitIntervalFlag ||
                          (m.key == kOnBehalfOfArgument && TakesArgument(*get, m.key));
    if (repeated) members.emplace_back(m.key, Compact(m.value->raw()).value_or(std::string(m.value->raw())));
  }
  // Starting from an empty object, every member is an added one and keeps the order built above.
  static const json::Document kEmpty = *json::Document::Parse(json::kEmptyObject);
  return offered.Call(*get, ArgumentsWith(kEmpty.root(), members));
}

// The paging description names record fields, not JSON keys, so each name is first turned into its
// key through the answer's type. The cursor comes from the next-cursor field or else the last
// item's id, and the more field can still veto it. The command must have a paging description.
std::optional<std::string> ResumeCursor(const cli::CommandDesc& desc, std::string_view document) {
  const cli::PagingDesc& p = *desc.Paging;
  const sdk::utils::AnswerRecord answer = sdk::utils::JSONAnswerOf(*desc.Operation);
  auto doc = json::Document::ParseView(document);
  if (answer.type == nullptr || !doc || doc->root().type != json::Type::Object) return std::nullopt;
  const json::Node& root = doc->root();
  // Gives an empty key for a field that is not named or not in the record, which the code below
  // takes as absent.
  auto keyOf = [&](std::string_view field) -> std::string_view {
    const auto* f = field.empty() ? nullptr : sdk::utils::RecordField(answer.type, field);
    return f != nullptr ? std::string_view(f->info.json.key) : std::string_view();
  };
  std::optional<std::string> next;
  if (!p.NextCursor.empty()) {
    const std::string_view key = keyOf(p.NextCursor);
    // Once the description names a next-cursor field, the last item's id is not tried, even if
    // this finds nothing.
    if (!key.empty()) next = sdk::utils::Scalar(root.Find(key));
  } else if (const std::string_view key = keyOf(p.Items); !key.empty()) {
    const json::Node* items = root.Find(key);
    if (items != nullptr && items->type == json::Type::Array && !items->items().empty()) {
      // The list goes on after its last item: ids b_3 and b_4 give "b_4".
      const json::Node* last = items->items().back();
      if (last->type == json::Type::Object) next = sdk::utils::Scalar(last->Find("id"));
    }
  }
  // An empty cursor counts as none, so no call is offered that would start the list over.
  if (next && next->empty()) next.reset();
  if (!p.More.empty()) {
    const std::string_view key = keyOf(p.More);
    const json::Node* more = key.empty() ? nullptr : root.Find(key);
    // Only a literal true lets the walk go on; a missing member, null or false means there is no
    // more.
    if (more == nullptr || more->type != json::Type::Bool || !more->boolean) return std::nullopt;
  }
  return next;
}

// Finds the flag whose field is the paging cursor and repeats the call with that argument replaced
// or added, the rest kept.
std::string ResumeCall(const Tool& tool, std::span<const flagutil::FlagMeta> rows, const json::Node& arguments,
                       const std::string& cursor, const Offered& offered) {
  const cli::PagingDesc& p = *tool.command->Paging;
  for (const flagutil::FlagMeta& row : rows) {
    if (row.FieldPath != p.Cursor) continue;
    std::string value = JSONString(cursor);
    const bool numeric = row.Kind == flagutil::FlagKindInt64;
    // An integer argument takes its cursor unquoted, so 42 is written as 42. One that is not all
    // digits stays a JSON string.
    if (numeric && !cursor.empty() && std::all_of(cursor.begin(), cursor.end(), [](char c) { return IsDigit(c); })) {
      value = cursor;
    }
    const std::pair<std::string, std::string> set[] = {{std::string(row.FlagName), value}};
    return offered.Call(tool, ArgumentsWith(arguments, set));
  }
  return {};
}

void CallProgress::Shown(std::string_view text) {
  // A job's state came from the gateway: the server's secrets are masked in it.
  text_ = redaction_ != nullptr ? redaction_->Apply(WithoutClock(text)) : std::string(WithoutClock(text));
}

void CallProgress::Queued(http::Clock::time_point now) {
  Calling(now, {});
  // Set after Calling, which would overwrite it with the gateway's wording; Asking relies on the
  // same order.
  awaits_ = "waiting for a free slot";
}

void CallProgress::Asking(http::Clock::time_point now) {
  Calling(now, {});
  awaits_ = "waiting for the person's answer";
}

void CallProgress::Calling(http::Clock::time_point now, std::string where) {
  // Only the first call starts the kProgressEvery clock. Later ones leave it alone, so frequent
  // sends cannot keep putting off the notification that is due.
  if (!told_) told_ = now;
  paused_ = false;
  since_ = now;
  where_ = std::move(where);
  awaits_ = "waiting for the gateway";
}

std::string CallProgress::Pausing(http::Clock::time_point now, http::Clock::time_point until, std::string where) {
  paused_ = true;
  // While paused, since_ holds the end of the pause. Due counts down to it, then counts the
  // waiting time up from it.
  since_ = until;
  where_ = std::move(where);
  // Making the params spends a count and restarts the kProgressEvery clock, whether or not the
  // caller sends them.
  return Params(now, Left(now, until));
}

std::string CallProgress::Told(http::Clock::time_point now, std::string_view message) {
  return ProgressParams(token_, Next(now), message);
}

bool TellsNoOne(std::string_view params) {
  // The token is the params' first member, so the untold token's params all begin as these do.
  static const std::string untold = ProgressParams(kUntoldToken, 0, {});
  // Views the static string above, so it must come after it. Comparing through the first comma
  // leaves the count and message out of the match.
  static const std::string_view head = std::string_view(untold).substr(0, untold.find(',') + 1);
  return params.starts_with(head);
}

std::optional<http::Clock::time_point> CallProgress::DueAt() const {
  if (!told_) return std::nullopt;
  // The same sum as in Due, so a caller that wakes exactly at this time finds the notification
  // ready.
  return *told_ + kProgressEvery;
}

std::optional<std::string> CallProgress::Due(http::Clock::time_point now) {
  if (!told_ || now < *told_ + kProgressEvery) return std::nullopt;
  // A pause still running tells its time left. Once over, the code falls through with since_ at
  // the pause's end, so 3.4 s later the wait is told as 3 s.
  if (paused_ && now < since_) return Params(now, Left(now, since_));
  // A pause that is over: its read went out as it ended.
  const auto waited = std::chrono::floor<std::chrono::seconds>(now - since_);
  return Params(now, std::string(awaits_) + std::string(kDot) +
                         calls::Waited(std::chrono::nanoseconds(std::max(waited, std::chrono::seconds(0)))));
}

std::string CallProgress::Params(http::Clock::time_point now, std::string_view clock) {
  return Told(now, where_.empty() ? std::string(clock) : where_ + std::string(kDot) + std::string(clock));
}

std::string WaitStanding(const CallProgress& progress, const calls::JobWait& wait, bool pausing) {
  std::string out = progress.shown();
  auto add = [&out](std::string_view part) {
    if (!out.empty()) out += kDot;
    out += part;
  };
  // Before the first read the count is left out, rather than told as poll 0.
  if (wait.Polls() > 0) add(Format("poll %d", wait.Polls()));
  if (pausing && !wait.GatewayPause().empty()) add(wait.GatewayPause());
  return out;
}

std::string WalkStanding(const calls::PageWalk& walk) {
  const size_t items = walk.ItemsWritten();
  return Format("page %d%s%s %s", walk.PagesTaken(), kDot, calls::GroupThousands(items), items == 1 ? "item" : "items");
}

void ProgressNotices::Show(const calls::LoopEvent& event) {
  using Kind = calls::LoopEvent::Kind;
  switch (event.kind) {
    case Kind::kStarted:
      // The handed call is used up by this start, so a later start with nothing handed is not
      // taken for it. A call that asked for no progress gets no slot, which keeps on() false when
      // only such calls run.
      if (handing_ != nullptr) slots_[event.slot] = handing_;
      handing_ = nullptr;
      return;
    case Kind::kShown:
      // The line goes to the call being stepped, not looked up by the event's slot; with none
      // being stepped it is dropped.
      if (stepping_ != nullptr) stepping_->Shown(event.text);
      return;
    case Kind::kEnded:
      // Erasing a slot that was never recorded does nothing, so calls without progress can end
      // here too.
      slots_.erase(event.slot);
      return;
    case Kind::kPaused:
    case Kind::kAnswered:
    case Kind::kWaiting:
      return;
  }
}

}  // namespace vorn::mcp
