// Tool calls as tasks: a call that asked for one is answered at once with its task, runs on the driver as any call
// does, and is read by its id (tasks/get, tasks/result) or has its polls ended (tasks/cancel). A waiting task's id
// names what reads its job again, so that a later server process reads the job from the gateway; any other task is
// kept only by the process that ran it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "mcp/calls.h"
#include "mcp/jsonrpc.h"
#include "mcp/revision.h"
#include "mcp/tools.h"

namespace vorn::mcp {

// The longest task id read: an id is a few hundred bytes; anything longer is none of this server's.
inline constexpr size_t kLongestTaskId = 4096;
// The finished tasks a process keeps, their results with them; the oldest gives way to the next.
inline constexpr size_t kKeptTasks = 64;
// The revision whose task-augmented tools/call the tasks speak.
inline constexpr std::string_view kTasksVersion = "2025-11-25";
// The key of the related-task member of a task's messages' _meta.
inline constexpr std::string_view kRelatedTaskKey = "io.modelcontextprotocol/related-task";
// The extension a request of 2026-07-28 declares in its client capabilities to be answered with tasks, and the server
// in server/discover's; the error of a task's method asked by a client that did not declare it, and its data.
inline constexpr std::string_view kTasksExtension = "io.modelcontextprotocol/tasks";
inline constexpr int kMissingCapability = -32021;
std::string MissingTasksData();
// Whether client capabilities (compact JSON) declare the tasks extension: an object under extensions.
bool DeclaresTasksExtension(std::string_view clientCapabilities);

// What a waiting task's id carries to read its job again: the tool that was called, the job as its get's arguments
// name it, the goal and the times as the call gave them, when the task was made, and what tells two tasks apart.
struct WaitTaskKey {
  std::string tool;                                      // "llm_batches_create"
  std::vector<std::pair<std::string, std::string>> job;  // the get's id arguments: {"batch-id", "batch_1"}
  std::string waitFor;                    // the states waited for, comma-separated; empty: the get's own ("wait": true)
  std::string waitTimeout, waitInterval;  // as the call gave them; empty: not given
  std::string endUser;                    // the call's x-on-behalf-of, which the job is read for; empty: none
  int64_t createdMs = 0;                  // Unix time in milliseconds
  std::string nonce;                      // 16 hexadecimal digits

  friend bool operator==(const WaitTaskKey&, const WaitTaskKey&) = default;
};

// "w1." and the key as compact JSON, base64url without padding.
std::string WaitTaskId(const WaitTaskKey& key);
// The key an id carries; an error saying why the id is none of a waiting task's.
Result<WaitTaskKey> ReadWaitTaskId(std::string_view id);
// How far ahead of this process's clock a waiting task's time may be, since the process that made it may have read
// another clock: a few seconds. A later time is none this server wrote.
inline constexpr int64_t kTaskClockSkewMs = 5000;
// Whether the key's time is one a task of this server could have been made at by nowMs.
bool MadeBy(const WaitTaskKey& key, int64_t nowMs);
// What refuses an id whose time is not such a time: it does not repeat the id.
inline constexpr std::string_view kUnmadeTask =
    "unknown task: its id names a time later than now, when no task of this server was made";
// "p1." and the nonce: a task kept only by the process that made it (a walk's, a single call's, a wait whose job the
// call's own answer names).
std::string ProcessTaskId(std::string_view nonce);
bool IsProcessTaskId(std::string_view id);
// 16 hexadecimal digits from the system's random source.
std::string TaskNonce();

// The arguments of a call of the job's get that waits as the task did ({"batch-id":"batch_1","wait-for":"completed"}),
// compact JSON.
std::string WaitArgumentsOf(const WaitTaskKey& key);
// The get whose reads wait for the tool's job: the tool of the wait row's get command; none when there is none.
const Tool* WaitGetOf(const Tool& tool);
// Whether a call of the tool may run as a task: it can wait for a job or walk pages.
bool RunsAsTask(const Tool& tool);
// A tools/list definition that says its tool may run as a task.
std::string WithTaskSupport(std::string_view definition);
// What a tools/call result says its failure in: its error object's error, else its first text block, cut to a
// paragraph's length.
std::string ResultFailureText(std::string_view result);
// "2026-12-28T05:37:44.123Z".
std::string TaskTime(int64_t unixMs);

// What a task's method is answered with: a result or an error now, or an answer later, once the task has it.
struct TaskAnswer {
  std::string result;  // JSON text, when code is 0 and not later
  int code = 0;
  std::string message;
  bool later = false;
};

// The tasks of one server process.
class TaskStore {
 public:
  // write: where messages go (the answers of requests that waited for a task); now: the Unix time in milliseconds.
  // version: the program's, as a standalone request's answers name the server.
  TaskStore(std::function<void(const std::string& message)> write, std::function<int64_t()> now,
            std::string version = {});

  // A task-augmented tools/call made a task: what answers it at once (its CreateTaskResult). call: the call that runs
  // as the task's; none: result is what it was answered with at once (a refusal: a task that failed). revision: the
  // request's; one of 2026-07-28, whose extension the answer is written as, whole ("resultType":"task").
  std::string Begin(std::string result, ToolCall* call, const Revision& revision);
  // A task-augmented call the guards leave to a person: a task of this process alone, made waiting for the answer
  // (input_required), which refusal ends unless the person accepts; form, the params of the elicitation/create that
  // asks, is given the task it is related to. What answers the call at once (its CreateTaskResult).
  std::string Asking(std::string refusal, ToolCall* call, std::string& form);
  // The person answered about the task's call: send, it goes on as any task's call (working); else the task ends with
  // its refusal.
  void Answered(const ToolCall& call, bool send);
  // A waiting task of an earlier process read again here: call waits for its job; the request of requestId
  // (tasks/get: once its first read was answered; tasks/result: once it ended) is answered then, as its revision
  // writes the answer (2026-07-28's whole).
  void Resumed(const std::string& requestId, std::string id, const WaitTaskKey& key, ToolCall* call, bool result,
               const Revision& revision);

  bool Known(std::string_view id) const { return tasks_.find(id) != tasks_.end(); }
  // As the request's revision writes it: 2026-07-28's extension has its result inline once it ended.
  TaskAnswer Get(std::string_view id, const Revision& revision);
  // requestId: of the request that waits when the task has not ended.
  TaskAnswer Result(const std::string& requestId, std::string_view id);
  // As the request's revision answers it: 2026-07-28's extension with an empty result, even of an ended task.
  TaskAnswer Cancel(std::string_view id, const Revision& revision);

  // Whether the call is a task's: its result goes to the task, and its request id is the client's again.
  bool Holds(const ToolCall& call) const;
  // The task's call ended with result; none: it was cancelled, or never started.
  void Ended(const ToolCall& call, std::optional<std::string> result);
  // Each turn of the driver: the requests that wait for a read to be answered are; once input ended, the calls of
  // tasks no request waits for end their polls, since no one can ask for them.
  void Turned(bool inputEnded);

 private:
  enum class Status : uint8_t { kWorking, kCompleted, kFailed, kCancelled, kInputRequired };
  // Not yet ended: under way, or waiting for its person's answer.
  static bool Open(Status status) { return status == Status::kWorking || status == Status::kInputRequired; }
  struct Task {
    std::string id;
    ToolCall* call = nullptr;  // while it runs or waits for a slot
    Status status = Status::kWorking;
    std::string message;  // the status's message once the task ended
    std::string result;   // the tools/call result once ended; while its person is asked, the refusal
    int64_t createdMs = 0, updatedMs = 0;
    int64_t pollMs = 1000;
    // tasks/get requests waiting for the first read: their ids, and whether each stood alone (2026-07-28).
    std::vector<std::pair<std::string, bool>> readers;
    std::vector<std::string> waiters;  // tasks/result requests waiting for the end
  };
  Task& Add(std::string id, ToolCall* call, int64_t createdMs);
  std::string TaskJSON(const Task& task, bool standalone = false) const;
  // A tasks/get's answer: the task as the request's revision writes it, and a standalone one's whole.
  std::string Read(const Task& task, bool standalone) const;
  std::string ResultOf(const Task& task) const;
  void Finished(Task& task);
  Task* Find(std::string_view id);
  Task* Of(const ToolCall& call);

  std::function<void(const std::string&)> write_;
  std::function<int64_t()> now_;
  std::string version_;
  std::map<std::string, Task, std::less<>> tasks_;
  std::deque<std::string> finished_;  // the ended tasks, oldest first
};

}  // namespace vorn::mcp
