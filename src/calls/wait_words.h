// The wait's reading of an answer by the names of its row (a state, a reason, the counts, the ids), and how its
// messages name the states it ends at and the get that reads the job.
#pragma once

#include <cstdint>
#include <ctime>
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "calls/rows.h"
#include "calls/loop_inputs.h"
#include "json/json.h"
#include "sdk/utils/descriptor.h"

namespace vorn::calls {

// "a, b or c": states as the messages list them, last the word before the last.
std::string JoinStates(std::span<const std::string> states, std::string_view last);
// "--background": the flag that sets a request field, as messages name it.
std::string FlagOfField(const CommandDesc& desc, std::string_view field);

// What a bulk run's dry run says after its previews when its lines would wait: "dry run: each line's wait would then
// read vorn llm batches get --batch-id <batch-id> until the state is completed, sending nothing now\n".
std::string BulkWaitDryRunNote(const CommandDesc& desc, const WaitFlags& flags);

namespace job {

// The JSON keys of a path of declared names into a record; none when a step names no field.
std::optional<std::vector<std::string>> KeysOf(const sdk::utils::TypeDesc* record, std::string_view path);
// The member at keys; none when it is not there.
const json::Node* At(const json::Node& root, const std::vector<std::string>& keys);
// A failure's own words: a text, an object's message (or code), a list's first such; none when there are none.
std::optional<std::string> ReasonText(const json::Node* n);
// A Retry-After's pause; none when there is none or it does not parse.
std::optional<std::chrono::nanoseconds> RetryAfter(const Error& err, std::time_t now);

enum class StateClass : uint8_t { kSuccess, kFailure, kInProgress, kSteady, kUnknown };
StateClass ClassOf(const WaitDesc& row, std::string_view state);
bool Final(StateClass c);

// The states a wait ends at, as the messages name them: the goal, else every final or steady state.
std::string GoalWords(const WaitDesc& row, const std::vector<std::string>& goal);
// "vorn llm batches get --batch-id batch_1": the get that reads the job, a placeholder for an id not known.
std::string PollWordsOf(const WaitDesc& row, const std::vector<std::string>& ids);

}  // namespace job

}  // namespace vorn::calls
