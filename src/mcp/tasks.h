// Tool calls as tasks: a call that asked for one is answered with its task (a command that starts or changes a job,
// once the gateway answered it), runs on the driver as any call does, and is read by its id (tasks/get, tasks/result) or has its polls
// ended (tasks/cancel). A waiting task's id carries, sealed, what reads its job again and whose it is, so that a later
// server process, or another replica, reads the job from the gateway; any other task is kept only by the process that
// ran it.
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
#include "mcp/sealed_state.h"
#include "mcp/tools.h"
#include "mcp/transport.h"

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

// What a waiting task's id carries to read its job again: the tool that was called (whose wait row names the get
// that reads the job), the job as its get's arguments name it, the goal and the times as the call gave them, whom the
// task belongs to, when it was made and until when its id is read.
struct WaitTaskKey {
  std::string tool;                                      // "llm_batches_create"
  std::vector<std::pair<std::string, std::string>> job;  // the get's id arguments: {"batch-id", "batch_1"}
  std::string waitFor;                    // the states waited for, comma-separated; empty: the get's own ("wait": true)
  std::string waitTimeout, waitInterval;  // as the call gave them; empty: not given
  std::string endUser;                    // the call's x-on-behalf-of, which the job is read for; empty: none
  StateOwner owner;                       // the caller it was made for, and its profile
  int64_t createdMs = 0;                  // Unix time in milliseconds
  int64_t expiresMs = 0;                  // from then on its id is unknown

  friend bool operator==(const WaitTaskKey&, const WaitTaskKey&) = default;
};

// How long after its wait's deadline a waiting task's id is still read: its end can be asked for meanwhile.
inline constexpr int64_t kTaskKeptAfterWaitMs = int64_t{60} * 60 * 1000;
// The key as it is sealed: compact JSON.
std::string WaitTaskText(const WaitTaskKey& key);
// What a sealed text carries; an error saying why it is none this server wrote.
Result<WaitTaskKey> ReadWaitTaskText(std::string_view text);
// "w2." and the key sealed.
Result<std::string> SealWaitTaskId(StateSeal& seal, const WaitTaskKey& key);
// The key of an id sealed for owner, unexpired at nowMs; an error saying why the id is none of a waiting task's. An
// id of another owner is refused in the very words of one made up.
Result<WaitTaskKey> OpenWaitTaskId(StateSeal& seal, std::string_view id, const StateOwner& owner, int64_t nowMs);
// How far ahead of this process's clock a waiting task's time may be, since the process that made it may have read
// another clock: a few seconds. A later time is none this server wrote.
inline constexpr int64_t kTaskClockSkewMs = 5000;
// Whether the key's time is one a task of this server could have been made at by nowMs.
bool MadeBy(const WaitTaskKey& key, int64_t nowMs);
// What refuses an id whose time is not such a time: it does not repeat the id.
inline constexpr std::string_view kUnmadeTask =
    "unknown task: its id names a time later than now, when no task of this server was made";
// "p1." and the nonce: a task kept only by the process that made it (a walk's, a single call's, a call whose person is
// asked first, a wait whose id could not be sealed).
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

// A request the tasks answer later: its id, the exchange it came by, and whether it stood alone (2026-07-28).
struct TaskRequest {
  std::string id;
  Exchange exchange = kSessionExchange;
  bool standalone = false;
};

// What a store's waiting tasks are sealed with and bound to.
struct TaskSealing {
  std::shared_ptr<StateSeal> seal;  // none: a key of the store's own
  StateOwner owner;
  // The server is shared over HTTP, maybe by replicas: a task read again here is read once for each request and kept
  // only once it ended, since the next request may come to another replica.
  bool shared = false;
};

// The tasks of one server process.
class TaskStore {
 public:
  // write: where messages go (the answers of requests that waited for a task), by the exchange of the request they
  // answer; now: the Unix time in milliseconds. version: the program's, as a standalone request's answers name the
  // server.
  TaskStore(std::function<void(const std::string& message, Exchange to)> write, std::function<int64_t()> now,
            std::string version = {}, TaskSealing sealing = {});

  // A task-augmented tools/call made a task: what answers it at once (its CreateTaskResult). call: the call that runs
  // as the task's; none: result is what it was answered with at once (a refusal: a task that failed). request: the
  // request's; one of 2026-07-28, whose extension the answer is written as, whole ("resultType":"task"). None: the
  // wait of a command that starts or changes its job is reported once the gateway answered the command, its id
  // sealing the job its answer named (until then the call is the store's, unreported); the store answers the request
  // then.
  std::optional<std::string> Begin(std::string result, ToolCall* call, const TaskRequest& request);
  // Whether a call's task outlives this process: it waits for a job whose get its id can name.
  bool Outlives(const ToolCall& call) const;
  // A task-augmented call the guards leave to a person: a task of this process alone, made waiting for the answer
  // (input_required), which refusal ends unless the person accepts; form, the params of the elicitation/create that
  // asks, is given the task it is related to. What answers the call at once (its CreateTaskResult).
  std::string Asking(std::string refusal, ToolCall* call, std::string& form);
  // The person answered about the task's call: send, it goes on as any task's call (working); else the task ends with
  // its refusal.
  void Answered(const ToolCall& call, bool send);
  // A waiting task of an earlier process (or another replica) read again here: call waits for its job; the request
  // (tasks/get: once its first read was answered; tasks/result: once it ended) is answered then, as its revision
  // writes the answer (2026-07-28's whole).
  void Resumed(const TaskRequest& request, std::string id, const WaitTaskKey& key, ToolCall* call, bool result);
  // The key of a waiting task's id, sealed for this store's owner and unexpired; why not.
  vorn::Result<WaitTaskKey> Open(std::string_view id);

  bool Known(std::string_view id) const;
  // As the request's revision writes it: 2026-07-28's extension has its result inline once it ended.
  TaskAnswer Get(std::string_view id, const Revision& revision);
  // request: the one that waits when the task has not ended.
  TaskAnswer Result(const TaskRequest& request, std::string_view id);
  // As the request's revision answers it: 2026-07-28's extension with an empty result, even of an ended task.
  TaskAnswer Cancel(std::string_view id, const Revision& revision);

  // Whether the call is a reported task's: its result goes to the task, and its request id is the client's again.
  bool Holds(const ToolCall& call) const;
  // Whether the call's result goes to the store: a task's, reported or not yet.
  bool Takes(const ToolCall& call) const { return Holds(call) || Unreported(call); }
  // Whether the call is of a task not yet reported: its request is unanswered, and cancelled as a call's is.
  bool Unreported(const ToolCall& call) const;
  // The task's call ended with result; none: it was cancelled, or never started.
  void Ended(const ToolCall& call, std::optional<std::string> result);
  // Each turn of the driver: the tasks whose job the gateway named are reported, and the requests that wait for a
  // read are answered; once input ended, the calls of tasks no request waits for end their polls, since no one can
  // ask for them.
  void Turned(bool inputEnded);

 private:
  enum class Status : uint8_t { kWorking, kCompleted, kFailed, kCancelled, kInputRequired };
  // Not yet ended: under way, or waiting for its person's answer.
  static bool Unended(Status status) { return status == Status::kWorking || status == Status::kInputRequired; }
  struct Task {
    std::string id;
    ToolCall* call = nullptr;  // while it runs or waits for a slot
    Status status = Status::kWorking;
    std::string message;  // the status's message once the task ended
    std::string result;   // the tools/call result once ended; while its person is asked, the refusal
    int64_t createdMs = 0, updatedMs = 0;
    int64_t expiresMs = 0;  // 0: kept while the process runs and the newer leave it room
    int64_t pollMs = 1000;
    bool resumed = false;              // read again here, of a task made elsewhere
    std::vector<TaskRequest> readers;  // tasks/get requests waiting for the first read
    std::vector<TaskRequest> waiters;  // tasks/result requests waiting for the end
  };
  // A task whose id waits for its job's ids from its call's answer.
  struct Waiting {
    ToolCall* call = nullptr;
    TaskRequest request;
    int64_t createdMs = 0;
  };
  Task& Add(std::string id, ToolCall* call, int64_t createdMs);
  // The waiting task's id, sealed; none when it cannot be (the job not named yet, or no key).
  std::optional<std::string> SealedId(ToolCall& call, int64_t createdMs, bool answered, int64_t* expiresMs);
  // What answers a task-augmented call: its CreateTaskResult.
  std::string Created(const Task& task, bool standalone) const;
  // Reports a task not yet reported, once its call's answer named its job or its call ended (result).
  void Report(Waiting waiting, std::optional<std::string> result);
  std::string TaskJSON(const Task& task, bool standalone = false) const;
  // A tasks/get's answer: the task as the request's revision writes it, and a standalone one's whole.
  std::string Read(const Task& task, bool standalone) const;
  std::string ResultOf(const Task& task) const;
  void Finished(Task& task);
  Task* Find(std::string_view id);
  const Task* Find(std::string_view id) const;
  Task* Of(const ToolCall& call);

  std::function<void(const std::string&, Exchange)> write_;
  std::function<int64_t()> now_;
  std::string version_;
  TaskSealing sealing_;
  std::map<std::string, Task, std::less<>> tasks_;
  std::deque<std::string> finished_;  // the ended tasks, oldest first
  std::vector<Waiting> waiting_;      // unreported, in the order they began
};

}  // namespace vorn::mcp
