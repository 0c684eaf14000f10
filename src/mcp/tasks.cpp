// Tasks: the ids, what a task says of itself, and the store that holds the tasks of a process and answers for them.
#include "mcp/tasks.h"

#include <algorithm>
#include <chrono>

#include "base/base64.h"
#include "base/gofmt.h"
#include "base/random.h"
#include "base/strings.h"
#include "base/timeval.h"
#include "calls/loop_inputs.h"
#include "json/ordered.h"
#include "mcp/input_schema.h"
#include "mcp/long_calls.h"
#include "mcp/revision.h"
#include "sdk/utils/facts.h"

namespace vorn::mcp {

namespace {

constexpr std::string_view kWaitPrefix = "w1.";
constexpr std::string_view kProcessPrefix = "p1.";
// The end user a call names, whose job a later read reads on behalf of as the call's did.
constexpr std::string_view kEndUser = "x-on-behalf-of";
// What a task's poll interval may suggest: a wait's own interval within these.
constexpr int64_t kPollLeast = 100, kPollMost = 5000, kPollOther = 500;

Error Bad(std::string text) { return NewError(std::move(text)); }

// The _meta that ties a message to its task.
std::string RelatedTask(std::string_view id) {
  return json::Object().Add(kRelatedTaskKey, json::Object().String("taskId", id)).Done();
}

bool IsHex(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return IsDigit(c) || (c >= 'a' && c <= 'f'); });
}

std::string_view StatusName(int status) {
  static constexpr std::string_view kNames[] = {"working", "completed", "failed", "cancelled", "input_required"};
  return kNames[status];
}

}  // namespace

std::string ResultFailureText(std::string_view result) {
  auto doc = json::Document::Parse(result);
  if (!doc || doc->root().type != json::Type::Object) return {};
  std::string text;
  if (const json::Node* s = doc->root().Find("structuredContent"); s != nullptr && s->type == json::Type::Object) {
    if (const json::Node* e = s->Find("error"); e != nullptr && e->type == json::Type::String) text = e->str();
  }
  if (text.empty()) {
    const json::Node* content = doc->root().Find("content");
    if (content != nullptr && content->type == json::Type::Array && !content->items().empty()) {
      const json::Node* first = content->items().front();
      if (first->type == json::Type::Object) {
        if (const json::Node* t = first->Find("text"); t != nullptr && t->type == json::Type::String) {
          text = t->str();
          // A failure's text is its error object: its error member is what it says.
          if (auto object = json::Document::Parse(text); object && object->root().type == json::Type::Object) {
            if (const json::Node* e = object->root().Find("error"); e != nullptr && e->type == json::Type::String) {
              text = e->str();
            }
          }
        }
      }
    }
  }
  constexpr size_t kMost = 2000;
  if (text.size() > kMost) {
    size_t end = kMost;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text = text.substr(0, end) + "…";
  }
  return text;
}

namespace {

bool IsError(std::string_view result) {
  auto doc = json::Document::Parse(result);
  if (!doc || doc->root().type != json::Type::Object) return true;
  const json::Node* e = doc->root().Find("isError");
  return e != nullptr && e->type == json::Type::Bool && e->boolean;
}

// The key of a waiting call whose job its request names, so that its id can read the job again; none when the job's
// ids come only with the call's own answer.
std::optional<WaitTaskKey> KeyOf(ToolCall& call, int64_t createdMs);

}  // namespace

// ---- ids ----

std::string WaitTaskId(const WaitTaskKey& key) {
  // The job's ids in the get's order, as its row names them.
  json::Object job;
  for (const auto& [name, id] : key.job) job.String(name, id);
  json::Object o;
  o.String("tool", key.tool).Raw("job", job.Done());
  if (!key.waitFor.empty()) o.String(calls::kWaitForFlag, key.waitFor);
  if (!key.waitTimeout.empty()) o.String(calls::kWaitTimeoutFlag, key.waitTimeout);
  if (!key.waitInterval.empty()) o.String(calls::kWaitIntervalFlag, key.waitInterval);
  if (!key.endUser.empty()) o.String(kEndUser, key.endUser);
  o.Int("created", key.createdMs).String("nonce", key.nonce);
  return std::string(kWaitPrefix) + base64::Encode(o.Done(), base64::kRawURL);
}

Result<WaitTaskKey> ReadWaitTaskId(std::string_view id) {
  if (id.size() > kLongestTaskId) return Fail(Bad(Format("it is over %d bytes", kLongestTaskId)));
  if (!id.starts_with(kWaitPrefix)) return Fail(Bad("it is no task id this server makes"));
  auto text = base64::Decode(id.substr(kWaitPrefix.size()), base64::kRawURL);
  if (!text || text->find_first_of("\r\n") != std::string::npos || id.find_first_of("\r\n=") != std::string::npos) {
    return Fail(Bad("it is no task id this server makes"));
  }
  auto doc = json::Document::Parse(*text);
  if (!doc || doc->root().type != json::Type::Object) return Fail(Bad("it is no task id this server makes"));
  WaitTaskKey key;
  bool created = false;
  for (const json::Member& m : doc->root().members()) {
    const json::Node& v = *m.value;
    const bool text = v.type == json::Type::String;
    if (m.key == "tool" && text && !v.str().empty()) {
      key.tool = v.str();
    } else if (m.key == "job" && v.type == json::Type::Object && !v.members().empty()) {
      for (const json::Member& j : v.members()) {
        if (j.value->type != json::Type::String) return Fail(Bad("its job's ids are not texts"));
        key.job.emplace_back(std::string(j.key), std::string(j.value->str()));
      }
    } else if (m.key == calls::kWaitForFlag && text && !v.str().empty()) {
      key.waitFor = v.str();
    } else if (m.key == calls::kWaitTimeoutFlag && text && !v.str().empty()) {
      key.waitTimeout = v.str();
    } else if (m.key == calls::kWaitIntervalFlag && text && !v.str().empty()) {
      key.waitInterval = v.str();
    } else if (m.key == kEndUser && text && !v.str().empty()) {
      key.endUser = v.str();
    } else if (m.key == "created" && v.type == json::Type::Number && v.IsIntegerLiteral()) {
      auto n = json::AsNativeNumber(v.raw());
      if (!n || !std::holds_alternative<int64_t>(*n) || std::get<int64_t>(*n) < 0) {
        return Fail(Bad("its time is no time"));
      }
      key.createdMs = std::get<int64_t>(*n);
      created = true;
    } else if (m.key == "nonce" && text && v.str().size() == 16 && IsHex(v.str())) {
      key.nonce = v.str();
    } else {
      return Fail(Bad(Format("its member %q is not one this server writes", m.key)));
    }
  }
  if (key.tool.empty() || key.job.empty() || !created || key.nonce.empty()) {
    return Fail(Bad("it lacks the tool, the job, the time or the nonce a task id has"));
  }
  return key;
}

bool MadeBy(const WaitTaskKey& key, int64_t nowMs) {
  return key.createdMs >= 0 && key.createdMs <= nowMs + kTaskClockSkewMs;
}

std::string ProcessTaskId(std::string_view nonce) { return std::string(kProcessPrefix) + std::string(nonce); }
bool IsProcessTaskId(std::string_view id) { return id.starts_with(kProcessPrefix); }

std::string TaskNonce() { return RandomHex(8); }

std::string WaitArgumentsOf(const WaitTaskKey& key) {
  json::Object o;
  for (const auto& [name, id] : key.job) o.String(name, id);
  if (key.waitFor.empty()) {
    o.Bool(calls::kWaitFlag, true);
  } else {
    o.String(calls::kWaitForFlag, key.waitFor);
  }
  if (!key.waitTimeout.empty()) o.String(calls::kWaitTimeoutFlag, key.waitTimeout);
  if (!key.waitInterval.empty()) o.String(calls::kWaitIntervalFlag, key.waitInterval);
  if (!key.endUser.empty()) o.String(kEndUser, key.endUser);
  return o.Done();
}

const Tool* WaitGetOf(const Tool& tool) {
  if (tool.command->Wait == nullptr) return nullptr;
  const std::string_view poll = tool.command->Wait->Wait->Poll;
  for (const Tool& t : AllTools()) {
    if (Join(t.words, " ") == poll) return &t;
  }
  return nullptr;
}

bool RunsAsTask(const Tool& tool) {
  return TakesLoopArgument(tool, calls::kWaitFlag) || TakesLoopArgument(tool, calls::kAllPagesFlag);
}

std::string WithTaskSupport(std::string_view definition) {
  if (!definition.starts_with('{') || !definition.ends_with('}')) return std::string(definition);
  return json::Object().Members(definition).Add("execution", json::Object().String("taskSupport", "optional")).Done();
}

std::string TaskTime(int64_t unixMs) {
  DateTime t;
  t.seconds = unixMs >= 0 ? unixMs / 1000 : (unixMs - 999) / 1000;
  const int64_t ms = unixMs - t.seconds * 1000;
  const CivilTime c = ToCivil(t);
  return Format("%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", c.year, c.month, c.day, c.hour, c.minute, c.second, ms);
}

namespace {

std::optional<WaitTaskKey> KeyOf(ToolCall& call, int64_t createdMs) {
  if (call.wait() == nullptr) return std::nullopt;
  const Tool& tool = call.tool();
  const cli::CommandDesc& desc = *tool.command;
  const cli::WaitUse& use = *desc.Wait;
  const cli::WaitDesc& row = *use.Wait;
  if (!use.Continues.empty() || WaitGetOf(tool) == nullptr) return std::nullopt;
  const sdk::utils::TypeDesc* type = desc.Operation->RequestType;
  WaitTaskKey key;
  key.tool = tool.name;
  for (size_t i = 0; i < row.Keys.size(); ++i) {
    std::optional<std::string> id;
    // The get names its job; a command that starts or changes one names it in its request, unless its answer does.
    if (desc.Operation == row.Operation) {
      id = sdk::utils::RequestText(call.request(), type, row.Keys[i].Field);
    } else if (i < use.IDs.size() && use.IDs[i].Answer.empty() && !use.IDs[i].Request.empty()) {
      id = sdk::utils::RequestText(call.request(), type, use.IDs[i].Request);
    }
    if (!id || id->empty()) return std::nullopt;
    key.job.emplace_back(std::string(row.Keys[i].Flag), std::move(*id));
  }
  // The command's own goal is the get's only when given to it, as a way to wait again says.
  if (!call.loop().wait.goal.empty()) {
    for (const std::string& s : call.loop().wait.goal) key.waitFor += (key.waitFor.empty() ? "" : ",") + s;
  } else if (!use.Goal.empty()) {
    key.waitFor = Join(use.Goal, ",");
  }
  if (auto args = json::Document::Parse(call.arguments()); args && args->root().type == json::Type::Object) {
    for (const json::Member& m : args->root().members()) {
      if (m.value->type != json::Type::String) continue;
      if (m.key == calls::kWaitTimeoutFlag) key.waitTimeout = m.value->str();
      if (m.key == calls::kWaitIntervalFlag) key.waitInterval = m.value->str();
      if (m.key == kEndUser && TakesArgument(*WaitGetOf(tool), kEndUser)) key.endUser = m.value->str();
    }
  }
  key.createdMs = createdMs;
  key.nonce = TaskNonce();
  return key;
}

int64_t PollOf(const ToolCall& call) {
  if (call.wait() == nullptr) return kPollOther;
  const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(call.loop().wait.interval).count();
  return std::clamp(ms, kPollLeast, kPollMost);
}

// Where a task's call stands, as its progress says it: the job's line and reads, or the pages and items so far.
std::string Standing(const ToolCall& call) {
  std::string where;
  if (call.wait() != nullptr && call.progress() != nullptr) where = WaitStanding(*call.progress(), *call.wait(), true);
  if (call.walking() != nullptr) where = WalkStanding(*call.walking());
  return where;
}

}  // namespace

// ---- the store ----

std::string MissingTasksData() {
  return json::Object()
      .Add("requiredCapabilities",
           json::Object().Add("extensions", json::Object().Raw(kTasksExtension, json::kEmptyObject)))
      .Done();
}

bool DeclaresTasksExtension(std::string_view clientCapabilities) {
  auto doc = json::Document::Parse(clientCapabilities);
  if (!doc || doc->root().type != json::Type::Object) return false;
  const json::Node* extensions = doc->root().Find("extensions");
  if (extensions == nullptr || extensions->type != json::Type::Object) return false;
  const json::Node* tasks = extensions->Find(kTasksExtension);
  return tasks != nullptr && tasks->type == json::Type::Object;
}

TaskStore::TaskStore(std::function<void(const std::string& message)> write, std::function<int64_t()> now,
                     std::string version)
    : write_(std::move(write)), now_(std::move(now)), version_(std::move(version)) {}

TaskStore::Task& TaskStore::Add(std::string id, ToolCall* call, int64_t createdMs) {
  Task task;
  task.id = id;
  task.call = call;
  task.createdMs = createdMs;
  task.updatedMs = now_();
  if (call != nullptr) task.pollMs = PollOf(*call);
  return tasks_.insert_or_assign(std::move(id), std::move(task)).first->second;
}

std::string TaskStore::Begin(std::string result, ToolCall* call, const Revision& revision) {
  const bool standalone = revision.standalone;
  const int64_t now = now_();
  std::optional<WaitTaskKey> key;
  if (call != nullptr) key = KeyOf(*call, now);
  std::string id = key ? WaitTaskId(*key) : ProcessTaskId(TaskNonce());
  Task& task = Add(id, call, now);
  // A refusal sent nothing: the task begins, and has ended, as its call would have.
  std::string created = TaskJSON(task, standalone);
  if (call == nullptr) {
    task.result = std::move(result);
    Finished(task);
  }
  if (!standalone) return json::Object().Raw("task", created).Done();
  // The revision's result with the task's members beside its own: "resultType" first, the server in _meta.
  return StandaloneResult(created, version_, "task");
}

std::string TaskStore::Asking(std::string refusal, ToolCall* call, std::string& form) {
  // Its call may never be sent: no later process could read a job for it.
  std::string id = ProcessTaskId(TaskNonce());
  Task& task = Add(id, call, now_());
  task.status = Status::kInputRequired;
  task.result = std::move(refusal);
  task.message = "waiting for the person's answer: the call is sent once if they accept, and nothing is sent otherwise";
  // The question is the task's, as every message of a task says.
  if (form.starts_with('{') && form.ends_with('}')) {
    form = json::Object().Members(form).Raw("_meta", RelatedTask(id)).Done();
  }
  return json::Object().Raw("task", TaskJSON(task)).Done();
}

void TaskStore::Answered(const ToolCall& call, bool send) {
  Task* task = Of(call);
  if (task == nullptr || task->status != Status::kInputRequired) return;
  task->status = Status::kWorking;
  task->message.clear();
  if (!send) return Finished(*task);
  task->result.clear();
  task->updatedMs = now_();
}

void TaskStore::Resumed(const std::string& requestId, std::string id, const WaitTaskKey& key, ToolCall* call,
                        bool result, const Revision& revision) {
  const bool standalone = revision.standalone;
  Task& task = Add(std::move(id), call, key.createdMs);
  if (result) {
    task.waiters.push_back(requestId);
  } else {
    task.readers.emplace_back(requestId, standalone);
  }
}

TaskStore::Task* TaskStore::Find(std::string_view id) {
  auto it = tasks_.find(id);
  return it == tasks_.end() ? nullptr : &it->second;
}

TaskStore::Task* TaskStore::Of(const ToolCall& call) {
  for (auto& [id, task] : tasks_) {
    if (task.call == &call) return &task;
  }
  return nullptr;
}

bool TaskStore::Holds(const ToolCall& call) const {
  return std::any_of(tasks_.begin(), tasks_.end(), [&call](const auto& t) { return t.second.call == &call; });
}

std::string TaskStore::TaskJSON(const Task& task, bool standalone) const {
  json::Object o;
  // In 2026-07-28 a task fails only by a protocol error, which none of these calls' results is: a call whose result
  // is an error completed, the error its result's.
  const bool ended = task.status == Status::kCompleted || task.status == Status::kFailed;
  o.String("taskId", task.id)
      .String("status", standalone && ended ? "completed" : StatusName(static_cast<int>(task.status)));
  std::string message = task.message;
  if (task.status == Status::kWorking && task.call != nullptr) {
    message = Standing(*task.call);
    if (message.empty()) message = "the call is under way";
  }
  if (!message.empty()) o.String("statusMessage", message);
  o.String("createdAt", TaskTime(task.createdMs)).String("lastUpdatedAt", TaskTime(task.updatedMs));
  // A task is kept while the process runs, as long as the finished after it leave it room.
  if (!standalone) {
    o.Null("ttl").Int("pollInterval", task.pollMs);
    return o.Done();
  }
  o.Null("ttlMs").Int("pollIntervalMs", task.pollMs);
  if (ended) o.Raw("result", task.result);
  return o.Done();
}

std::string TaskStore::Read(const Task& task, bool standalone) const {
  std::string json = TaskJSON(task, standalone);
  return standalone ? StandaloneResult(json, version_) : json;
}

std::string TaskStore::ResultOf(const Task& task) const {
  const std::string& result = task.result;
  if (!result.starts_with('{') || !result.ends_with('}')) return result;
  return json::Object().Members(result).Raw("_meta", RelatedTask(task.id)).Done();
}

void TaskStore::Finished(Task& task) {
  // A task that completed says where its call ended: the job's last line, the pages and items taken.
  const std::string standing = task.call != nullptr ? Standing(*task.call) : std::string();
  task.call = nullptr;
  task.updatedMs = now_();
  if (task.status == Status::kWorking) {
    const bool failed = IsError(task.result);
    task.status = failed ? Status::kFailed : Status::kCompleted;
    task.message = failed ? ResultFailureText(task.result) : standing;
  }
  for (const auto& [id, standalone] : task.readers) write_(ResultMessage(id, Read(task, standalone)));
  task.readers.clear();
  for (const std::string& id : task.waiters) {
    if (task.status == Status::kCancelled) {
      write_(ResultMessage(id, TextResult(task.message, true)));
    } else {
      write_(ResultMessage(id, ResultOf(task)));
    }
  }
  task.waiters.clear();
  std::erase(finished_, task.id);
  finished_.push_back(task.id);
  while (finished_.size() > kKeptTasks) {
    tasks_.erase(finished_.front());
    finished_.pop_front();
  }
}

TaskAnswer TaskStore::Get(std::string_view id, const Revision& revision) {
  Task* task = Find(id);
  if (task == nullptr) return {.code = kInvalidParams, .message = Format("unknown task %q", id)};
  return {.result = TaskJSON(*task, revision.standalone)};
}

TaskAnswer TaskStore::Result(const std::string& requestId, std::string_view id) {
  Task* task = Find(id);
  if (task == nullptr) return {.code = kInvalidParams, .message = Format("unknown task %q", id)};
  if (Open(task->status)) {
    task->waiters.push_back(requestId);
    return {.later = true};
  }
  if (task->status == Status::kCancelled) return {.result = TextResult(task->message, true)};
  return {.result = ResultOf(*task)};
}

TaskAnswer TaskStore::Cancel(std::string_view id, const Revision& revision) {
  const bool standalone = revision.standalone;
  Task* task = Find(id);
  if (task == nullptr) return {.code = kInvalidParams, .message = Format("unknown task %q", id)};
  // 2026-07-28 acknowledges a cancel whatever the task's end: a task that ended stays as it ended.
  if (standalone && !Open(task->status)) return {.result = std::string(json::kEmptyObject)};
  if (!Open(task->status)) {
    return {
        .code = kInvalidParams,
        .message = Format("cannot cancel task %q: it is already %s", id, StatusName(static_cast<int>(task->status)))};
  }
  ToolCall* call = task->call;
  const bool asking = task->status == Status::kInputRequired;
  task->status = Status::kCancelled;
  task->message = asking ? "the task was cancelled before its person answered: nothing was sent"
                  : call != nullptr && call->wait() != nullptr
                      ? "the task was cancelled: its reads of the job ended, and the job goes on at the gateway (only "
                        "the job's own cancel operation cancels it)"
                      : "the task was cancelled: its calls ended";
  if (call != nullptr) call->Cancel();
  Finished(*task);
  if (standalone) return {.result = std::string(json::kEmptyObject)};
  return {.result = TaskJSON(*task)};
}

void TaskStore::Ended(const ToolCall& call, std::optional<std::string> result) {
  Task* task = Of(call);
  if (task == nullptr) return;
  if (Open(task->status)) {
    task->status = Status::kWorking;
    if (result) {
      task->result = std::move(*result);
    } else {
      task->status = Status::kCancelled;
      task->message = "the task ended before its call did: the server stopped";
    }
    Finished(*task);
  }
  task->call = nullptr;
}

void TaskStore::Turned(bool inputEnded) {
  for (auto& [id, task] : tasks_) {
    // A task whose person is asked ends as the question does, at the latest when input ends.
    if (task.call == nullptr || task.status == Status::kInputRequired) continue;
    if (!task.readers.empty() && task.call->answers() > 0) {
      for (const auto& [reader, standalone] : task.readers) write_(ResultMessage(reader, Read(task, standalone)));
      task.readers.clear();
    }
    // Once no one can ask for it, a task's reads are of no use: the job stays at the gateway for another process.
    if (inputEnded && task.readers.empty() && task.waiters.empty() && !task.call->cancelled()) task.call->Cancel();
  }
}

}  // namespace vorn::mcp
