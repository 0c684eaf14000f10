// What the wait reads of an answer by the row's names, and how its messages name states, jobs and gets.
#include "calls/wait_words.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "base/gofmt.h"
#include "calls/resume_hint.h"
#include "calls/wait_steps.h"
#include "output/errors.h"
#include "output/mode.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/facts.h"

namespace vorn::calls {

namespace {

bool Among(std::span<const std::string_view> set, std::string_view v) {
  return std::find(set.begin(), set.end(), v) != set.end();
}

}  // namespace

std::string JoinStates(std::span<const std::string> states, std::string_view last) {
  std::string out;
  for (size_t i = 0; i < states.size(); ++i) {
    if (i > 0) out += i + 1 == states.size() ? Format(" %s ", last) : ", ";
    out += states[i];
  }
  return out;
}

std::string FlagOfField(const CommandDesc& desc, std::string_view field) {
  for (const flagutil::FlagMeta& f : desc.Flags) {
    if (f.FieldPath == field) return "--" + std::string(f.FlagName);
  }
  return std::string(field);
}

namespace job {

using sdk::utils::TypeDesc;
using std::chrono::nanoseconds;

// The JSON keys of a path of declared names into a record; none when a step names no field.
std::optional<std::vector<std::string>> KeysOf(const TypeDesc* record, std::string_view path) {
  std::vector<std::string> keys;
  const TypeDesc* t = record;
  while (!path.empty()) {
    const size_t dot = path.find('.');
    const sdk::utils::ResolvedField* f = sdk::utils::RecordField(t, path.substr(0, dot));
    if (f == nullptr) return std::nullopt;
    keys.emplace_back(f->info.json.key);
    t = f->type;
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  }
  return keys;
}

const json::Node* At(const json::Node& root, const std::vector<std::string>& keys) {
  const json::Node* n = &root;
  for (const std::string& k : keys) {
    n = n->type == json::Type::Object ? n->Find(k) : nullptr;
    if (n == nullptr) return nullptr;
  }
  return n;
}

// A failure's own words: a text, an object's message (or code), a list's first such; none when there are none.
std::optional<std::string> ReasonText(const json::Node* n) {
  if (n == nullptr) return std::nullopt;
  if (n->type == json::Type::String) return n->str().empty() ? std::nullopt : std::optional<std::string>(n->str());
  if (n->type == json::Type::Array) {
    for (const json::Node* item : n->items()) {
      if (auto r = ReasonText(item)) return r;
    }
    return std::nullopt;
  }
  if (n->type != json::Type::Object) return std::nullopt;
  for (std::string_view key : {"message", "code", "data"}) {
    if (auto r = ReasonText(n->Find(key))) return r;
  }
  return std::nullopt;
}

// A Retry-After's pause; none when there is none or it does not parse.
std::optional<nanoseconds> RetryAfter(const Error& err, std::time_t now) {
  auto headers = output::extractErrorResponseHeaders(err);
  if (!headers) return std::nullopt;
  return RetryAfterPause(headers->Get("Retry-After"), now);
}

StateClass ClassOf(const WaitDesc& row, std::string_view state) {
  if (Among(row.Success, state)) return StateClass::kSuccess;
  if (Among(row.Failure, state)) return StateClass::kFailure;
  if (Among(row.InProgress, state)) return StateClass::kInProgress;
  if (Among(row.Steady, state)) return StateClass::kSteady;
  return StateClass::kUnknown;
}

bool Final(StateClass c) { return c == StateClass::kSuccess || c == StateClass::kFailure; }

// The states a wait ends at, as the messages name them: the goal, else every final or steady state.
std::string GoalWords(const WaitDesc& row, const std::vector<std::string>& goal) {
  if (!goal.empty()) return JoinStates(goal, "or");
  std::vector<std::string> ends;
  for (auto set : {row.Success, row.Steady, row.Failure}) ends.insert(ends.end(), set.begin(), set.end());
  return JoinStates(ends, "or");
}

// "vorn llm batches get --batch-id batch_1": the get that reads the job, a placeholder for an id not known.
std::string PollWordsOf(const WaitDesc& row, const std::vector<std::string>& ids) {
  std::string words = Format("%s %s", output::kProgramName, row.Poll);
  for (size_t i = 0; i < row.Keys.size(); ++i) {
    const bool known = i < ids.size() && !ids[i].empty();
    words += " " + (known ? ResumeFlag(row.Keys[i].Flag, flagutil::FlagKindString, ids[i], false)
                          : "--" + std::string(row.Keys[i].Flag) + " <" + std::string(row.Keys[i].Flag) + ">");
  }
  return words;
}

}  // namespace job

std::string BulkWaitDryRunNote(const CommandDesc& desc, const WaitFlags& flags) {
  const WaitDesc& row = *desc.Wait->Wait;
  std::vector<std::string> goal = flags.goal;
  if (goal.empty()) goal.assign(desc.Wait->Goal.begin(), desc.Wait->Goal.end());
  return Format("dry run: each line's wait would then read %s until the state is %s, sending nothing now\n",
                job::PollWordsOf(row, {}), job::GoalWords(row, goal));
}

}  // namespace vorn::calls
