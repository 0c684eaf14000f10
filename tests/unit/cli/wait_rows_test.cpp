// Every wait row held against the operations it reads: the ids are fields of the get's request that its flags fill,
// the state and the fields a failure quotes are fields of the get's answer, the four classes of states are disjoint
// and are exactly the state's declared values (a value added later fails here until it is placed), and each command
// that waits finds its job's ids where its row says. A misspelt name fails here, not in a user's wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/utils/call.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/operation.h"
#include "support/group_operations.h"
#include "tables/rows.h"

namespace vorn::cli::waitrows {
namespace {

namespace su = sdk::utils;

// The commands that can wait for their job. A new one adds its row and one to this count.
constexpr size_t kWaitingCommands = 39;

// Peels nested optional layers in a loop, so a field that is both optional and nullable comes down
// to its element before Deref is applied. A null type ends the loop at once; callers test the
// result for null before reading its kind.
const su::TypeDesc* Unwrapped(const su::TypeDesc* t) {
  while (t != nullptr && (t->kind == su::Kind::Optional || t->kind == su::Kind::OptionalNullable)) t = t->elem;
  return su::Deref(t);
}

// The field at a dotted path of declared names ("Run.Info.Status"); null when a step names no field.
const su::ResolvedField* PathIn(const su::TypeDesc* record, std::string_view path) {
  // With "Run.Info.Status" the first pass finds Run and leaves "Info.Status", the second finds
  // Info and leaves "Status", and the third sees no dot and returns that field.
  const su::ResolvedField* field = nullptr;
  while (true) {
    // Unwrapping on each pass lets a path run through optional records. A null start or a step
    // into something that is no record gives null, so callers may pass the result of JSONAnswer
    // unchecked.
    record = Unwrapped(record);
    if (record == nullptr || record->kind != su::Kind::Record) return nullptr;
    const size_t dot = path.find('.');
    const su::ResolvedType& resolved = su::Resolve(*record);
    // Without a dot, find gives npos and substr takes the whole rest, so the last name needs no
    // case of its own.
    const int index = resolved.FieldIndex(path.substr(0, dot));
    if (index < 0) return nullptr;
    field = &resolved.fields[static_cast<size_t>(index)];
    if (dot == std::string_view::npos) return field;
    record = field->type;
    path = path.substr(dot + 1);
  }
}

// The record of the operation's first JSON success.
const su::TypeDesc* JSONAnswer(const su::OperationDesc& op) {
  for (const su::SuccessStatus& status : op.Success) {
    for (const su::ResponseContent& content : status.Contents) {
      if (content.Kind != su::ContentKind::JSON) continue;
      const su::TypeDesc* t = Unwrapped(su::AnswerBodyType(op, status.Status, content.MediaType));
      // The first JSON content decides: if its body is no record the answer is null, and later
      // contents are not tried.
      return t != nullptr && t->kind == su::Kind::Record ? t : nullptr;
    }
  }
  return nullptr;
}

// One command with the full path a user types. The pointer is borrowed from the command tables and
// owns nothing.
struct Placed {
  std::string path;  // "llm batches get"
  const CommandDesc* command;
};
std::vector<Placed> EveryCommand() {
  std::vector<Placed> out;
  for (const GroupRegistration& r : GroupRegistrations()) {
    const std::string group = testing::GroupPath(*r.Group);
    // The loop variable is a reference, so the stored address is that of the command in its group
    // and not of a copy that ends with the pass.
    for (const CommandDesc& c : r.Group->Commands) out.push_back({group + " " + std::string(c.Name), &c});
  }
  return out;
}

// Searches the freshly built list for an exact path. The pointer stays good after that list is
// gone, since it aims at the group's own command; null means no such path.
const CommandDesc* CommandAt(std::string_view path) {
  for (const auto& [where, cmd] : EveryCommand()) {
    if (where == path) return cmd;
  }
  return nullptr;
}

TEST(WaitRows, EveryRowNamesFieldsOfItsGetAndPlacesEveryStateOnce) {
  // Rows are reached through the commands that use them and kept by address, so a row shared by
  // several commands is checked once.
  std::set<const WaitDesc*> rows;
  for (const auto& [where, cmd] : EveryCommand()) {
    if (cmd->Wait != nullptr) rows.insert(cmd->Wait->Wait);
  }
  // With no rows the loop below would pass without checking a thing.
  ASSERT_FALSE(rows.empty());
  for (const WaitDesc* row : rows) {
    SCOPED_TRACE(std::string(row->Poll));
    ASSERT_NE(row->Operation, nullptr);
    const CommandDesc* poll = CommandAt(row->Poll);
    ASSERT_NE(poll, nullptr) << "no command " << row->Poll;
    // Compares descriptor addresses: the command at the Poll path must run the very operation the
    // row names, not one that looks alike.
    EXPECT_EQ(poll->Operation, row->Operation) << row->Poll << " is not the row's get";
    EXPECT_TRUE(poll->Wait != nullptr && poll->Wait->Wait == row) << row->Poll << " cannot wait itself";

    ASSERT_FALSE(row->Keys.empty());
    for (const WaitKey& key : row->Keys) {
      EXPECT_NE(PathIn(row->Operation->RequestType, key.Field), nullptr) << "no request field " << key.Field;
      // One flag has to match both the name and the request field; two flags that match one half
      // each do not count.
      bool filled = false;
      for (const flagutil::FlagMeta& f : poll->Flags)
        filled = filled || (f.FlagName == key.Flag && f.FieldPath == key.Field);
      EXPECT_TRUE(filled) << "no flag --" << key.Flag << " fills " << key.Field;
    }

    const su::TypeDesc* answer = JSONAnswer(*row->Operation);
    ASSERT_NE(answer, nullptr) << "the get has no JSON answer";
    const su::ResolvedField* state = PathIn(answer, row->State);
    ASSERT_NE(state, nullptr) << "no answer field " << row->State;
    const su::TypeDesc* values = Unwrapped(state->type);
    ASSERT_TRUE(values != nullptr && values->kind == su::Kind::TextEnum) << row->State << " is not a set of states";
    // Counts how often each state is listed over the four classes. A state in both Success and
    // Failure counts 2 and fails, as does one listed twice in one class. Count 1, being declared
    // and full coverage together make the classes a partition of the declared states.
    std::map<std::string_view, int> placed;
    for (auto set : {row->Success, row->Failure, row->InProgress, row->Steady}) {
      for (std::string_view v : set) ++placed[v];
    }
    const std::set<std::string_view> declared(values->values.begin(), values->values.end());
    for (const auto& [v, times] : placed) {
      EXPECT_EQ(times, 1) << v << " is in more than one class";
      EXPECT_TRUE(declared.count(v)) << v << " is not a declared state of " << values->name;
    }
    for (std::string_view v : declared) EXPECT_TRUE(placed.count(v)) << "the state " << v << " has no class";
    EXPECT_FALSE(row->Success.empty() && row->Steady.empty()) << "no state ends a wait well";
    // Gone is optional; where it is set it must be one of the row's own Success states.
    if (!row->Gone.empty()) {
      EXPECT_TRUE(std::find(row->Success.begin(), row->Success.end(), row->Gone) != row->Success.end())
          << "a job no longer there has reached " << row->Gone << ", which is no success";
    }

    for (std::string_view r : row->Reasons) EXPECT_NE(PathIn(answer, r), nullptr) << "no answer field " << r;
    // Equal emptiness means both paths are given or neither is, so the loop that follows may skip
    // empty ones without hiding half a pair.
    EXPECT_EQ(row->Done.empty(), row->Total.empty()) << "counts need both what is done and the total";
    for (std::string_view c : {row->Done, row->Total}) {
      if (!c.empty()) {
        EXPECT_NE(PathIn(answer, c), nullptr) << "no answer field " << c;
      }
    }
    for (std::string_view e : row->EndedAt) {
      const su::ResolvedField* f = PathIn(answer, e);
      ASSERT_NE(f, nullptr) << "no answer field " << e;
      const su::TypeDesc* t = Unwrapped(f->type);
      EXPECT_TRUE(t != nullptr && t->kind == su::Kind::Int64) << e << " is not an instant in seconds";
    }
    EXPECT_FALSE(row->Noun.empty());
  }
}

TEST(WaitRows, EveryCommandThatWaitsFindsItsJobAndAGoalOfItsRow) {
  size_t waiting = 0;
  for (const auto& [where, cmd] : EveryCommand()) {
    if (cmd->Wait == nullptr) continue;
    ++waiting;
    SCOPED_TRACE(where);
    const WaitUse& use = *cmd->Wait;
    ASSERT_NE(use.Wait, nullptr);
    const WaitDesc& row = *use.Wait;
    // IDs and Keys run in parallel: the id at place i is for the key at place i. This has to stop
    // the test on a mismatch, because the loop indexes Keys with the position in IDs.
    ASSERT_EQ(use.IDs.size(), row.Keys.size()) << "one place for each of the job's ids";
    // May be null for a command without a JSON record answer. That matters just where an id is
    // taken from the answer, and there PathIn turns it into a failed check.
    const su::TypeDesc* answer = JSONAnswer(*cmd->Operation);
    const bool isPoll = cmd->Operation == row.Operation;
    for (size_t i = 0; i < use.IDs.size(); ++i) {
      const WaitFrom& from = use.IDs[i];
      // Exactly one source must be set: both empty or both filled make the two sides equal and
      // fail.
      EXPECT_NE(from.Answer.empty(), from.Request.empty()) << "an id comes from the answer or from the request";
      if (!from.Answer.empty()) {
        EXPECT_FALSE(isPoll) << "the get names its job by its own flags";
        const su::ResolvedField* f = PathIn(answer, from.Answer);
        ASSERT_NE(f, nullptr) << "no answer field " << from.Answer;
        const su::TypeDesc* t = Unwrapped(f->type);
        EXPECT_TRUE(t != nullptr && t->kind == su::Kind::Text) << from.Answer << " is not text";
      }
      if (!from.Request.empty()) {
        EXPECT_NE(PathIn(cmd->Operation->RequestType, from.Request), nullptr) << "no request field " << from.Request;
        // For the get itself, the id must be read from the same request field that the row's key
        // fills, or the wait would start on one job and poll another.
        if (isPoll) {
          EXPECT_EQ(from.Request, row.Keys[i].Field);
        }
      }
    }
    if (!use.Continues.empty()) {
      EXPECT_NE(PathIn(cmd->Operation->RequestType, use.Continues), nullptr) << "no request field " << use.Continues;
    }
    // Needs and Refuses are optional names of request fields; those given must be booleans once
    // their optional layers are off.
    for (std::string_view flag : {use.Needs, use.Refuses}) {
      if (flag.empty()) continue;
      const su::ResolvedField* f = PathIn(cmd->Operation->RequestType, flag);
      ASSERT_NE(f, nullptr) << "no request field " << flag;
      const su::TypeDesc* t = Unwrapped(f->type);
      EXPECT_TRUE(t != nullptr && t->kind == su::Kind::Bool) << flag << " is not true or false";
    }
    // A goal may come from any of the four classes, a state still in progress included, so it is
    // looked up in their union.
    std::set<std::string_view> all;
    for (auto set : {row.Success, row.Failure, row.InProgress, row.Steady}) all.insert(set.begin(), set.end());
    for (std::string_view g : use.Goal) EXPECT_TRUE(all.count(g)) << "the goal " << g << " is not a state of the row";
    if (isPoll) {
      EXPECT_TRUE(use.Goal.empty()) << "a plain get ends at the first final or steady state";
      EXPECT_FALSE(use.Creates || use.SameID);
    }
  }
  // An exact count fails both when a new command waits without being counted and when an existing
  // one loses its wait by accident.
  EXPECT_EQ(waiting, kWaitingCommands);
}

}  // namespace
}  // namespace vorn::cli::waitrows
