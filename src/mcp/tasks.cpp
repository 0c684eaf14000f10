// Tasks: the ids, what a task says of itself, and the store that holds the tasks of a process and answers for them.
#include "mcp/tasks.h"

#include <algorithm>
#include <chrono>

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

// A waiting task's id is sealed; an id of the readable form of earlier releases (w1.) is none of this server's.
constexpr std::string_view kWaitPrefix = "w2.";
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

// The key of a waiting call, so that its id can read the job again: a get's, whose request names its job; answered,
// any call's whose answer (or request) named the job. None before that.
std::optional<WaitTaskKey> KeyOf(ToolCall& call, int64_t createdMs, bool answered);

}  // namespace

// ---- ids ----

std::string WaitTaskText(const WaitTaskKey& key) {
  // The job's ids in the get's order, as its row names them.
  json::Object job;
  for (const auto& [name, id] : key.job) job.String(name, id);
  json::Object o;
  o.String("tool", key.tool).Raw("job", job.Done());
  if (!key.waitFor.empty()) o.String(calls::kWaitForFlag, key.waitFor);
  if (!key.waitTimeout.empty()) o.String(calls::kWaitTimeoutFlag, key.waitTimeout);
  if (!key.waitInterval.empty()) o.String(calls::kWaitIntervalFlag, key.waitInterval);
  if (!key.endUser.empty()) o.String(kEndUser, key.endUser);
  if (!key.owner.caller.empty()) o.String("caller", key.owner.caller);
  if (!key.owner.profile.empty()) o.String("profile", key.owner.profile);
  o.Int("created", key.createdMs).Int("expires", key.expiresMs);
  return o.Done();
}

namespace {

// A time member of a sealed key: a whole number of milliseconds, not before 1970.
std::optional<int64_t> TimeOf(const json::Node& v) {
  if (v.type != json::Type::Number || !v.IsIntegerLiteral()) return std::nullopt;
  const auto n = json::AsNativeNumber(v.raw());
  if (!n || !std::holds_alternative<int64_t>(*n) || std::get<int64_t>(*n) < 0) return std::nullopt;
  return std::get<int64_t>(*n);
}

}  // namespace

Result<WaitTaskKey> ReadWaitTaskText(std::string_view text) {
  auto doc = json::Document::Parse(text);
  if (!doc || doc->root().type != json::Type::Object) return Fail(Bad("it is no task id this server makes"));
  WaitTaskKey key;
  bool created = false, expires = false;
  for (const json::Member& m : doc->root().members()) {
    const json::Node& v = *m.value;
    const bool isText = v.type == json::Type::String;
    if (m.key == "tool" && isText && !v.str().empty()) {
      key.tool = v.str();
    } else if (m.key == "job" && v.type == json::Type::Object && !v.members().empty()) {
      for (const json::Member& j : v.members()) {
        if (j.value->type != json::Type::String) return Fail(Bad("its job's ids are not texts"));
        key.job.emplace_back(std::string(j.key), std::string(j.value->str()));
      }
    } else if (m.key == calls::kWaitForFlag && isText) {
      key.waitFor = v.str();
    } else if (m.key == calls::kWaitTimeoutFlag && isText) {
      key.waitTimeout = v.str();
    } else if (m.key == calls::kWaitIntervalFlag && isText) {
      key.waitInterval = v.str();
    } else if (m.key == kEndUser && isText) {
      key.endUser = v.str();
    } else if (m.key == "caller" && isText) {
      key.owner.caller = v.str();
    } else if (m.key == "profile" && isText) {
      key.owner.profile = v.str();
    } else if (m.key == "created" || m.key == "expires") {
      const std::optional<int64_t> ms = TimeOf(v);
      if (!ms) return Fail(Bad("its time is no time"));
      (m.key == "created" ? key.createdMs : key.expiresMs) = *ms;
      (m.key == "created" ? created : expires) = true;
    } else {
      return Fail(Bad(Format("its member %q is not one this server writes", m.key)));
    }
  }
  if (key.tool.empty() || key.job.empty() || !created || !expires) {
    return Fail(Bad("it lacks the tool, the job or the times a task id has"));
  }
  return key;
}

Result<std::string> SealWaitTaskId(StateSeal& seal, const WaitTaskKey& key) {
  return seal.Seal(kWaitPrefix, WaitTaskText(key));
}

Result<WaitTaskKey> OpenWaitTaskId(StateSeal& seal, std::string_view id, const StateOwner& owner, int64_t nowMs) {
  if (id.size() > kLongestTaskId) return Fail(Bad(Format("it is over %d bytes", kLongestTaskId)));
  // Another caller's id says no more than one made up: that it is none of this server's.
  const auto unknown = [] { return Fail(Bad("it is no task id this server makes")); };
  std::optional<std::string> text = seal.Open(kWaitPrefix, id);
  if (!text) return unknown();
  auto key = ReadWaitTaskText(*text);
  if (!key || key->owner != owner) return unknown();
  if (nowMs >= key->expiresMs) return Fail(Bad(Format("it expired at %s", TaskTime(key->expiresMs))));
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

std::optional<WaitTaskKey> KeyOf(ToolCall& call, int64_t createdMs, bool answered) {
  if (call.wait() == nullptr || WaitGetOf(call.tool()) == nullptr) return std::nullopt;
  const Tool& tool = call.tool();
  const cli::CommandDesc& desc = *tool.command;
  const cli::WaitUse& use = *desc.Wait;
  const cli::WaitDesc& row = *use.Wait;
  const sdk::utils::TypeDesc* type = desc.Operation->RequestType;
  WaitTaskKey key;
  key.tool = tool.name;
  if (answered) {
    // The ids the wait reads the job by, as the call's answer (or its request) named them, in the row's order.
    if (!call.wait()->Named()) return std::nullopt;
    auto named = json::Document::Parse(call.wait()->JobRecord());
    if (!named || named->root().type != json::Type::Object) return std::nullopt;
    for (const json::Member& m : named->root().members()) {
      if (m.value->type != json::Type::String || m.value->str().empty()) return std::nullopt;
      key.job.emplace_back(std::string(m.key), std::string(m.value->str()));
    }
    if (key.job.size() != row.Keys.size()) return std::nullopt;
  } else {
    // Before any answer only the get names its job: a command that starts or changes one has a task once the gateway
    // answered it.
    if (desc.Operation != row.Operation) return std::nullopt;
    for (const cli::WaitKey& k : row.Keys) {
      std::optional<std::string> id = sdk::utils::RequestText(call.request(), type, k.Field);
      if (!id || id->empty()) return std::nullopt;
      key.job.emplace_back(std::string(k.Flag), std::move(*id));
    }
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
  // Read while its wait may go on, and a while after, for its end.
  const auto deadline = call.loop().wait.deadline.value_or(kWaitDeadlineDefault);
  key.expiresMs =
      createdMs + std::chrono::duration_cast<std::chrono::milliseconds>(deadline).count() + kTaskKeptAfterWaitMs;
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

TaskStore::TaskStore(std::function<void(const std::string& message, Exchange to)> write, std::function<int64_t()> now,
                     std::string version, TaskSealing sealing)
    : write_(std::move(write)), now_(std::move(now)), version_(std::move(version)), sealing_(std::move(sealing)) {
  if (!sealing_.seal) sealing_.seal = std::make_shared<StateSeal>(StateKeys({RandomBytes(kStateKeySize)}));
}

TaskStore::Task& TaskStore::Add(std::string id, ToolCall* call, int64_t createdMs) {
  Task task;
  task.id = id;
  task.call = call;
  task.createdMs = createdMs;
  task.updatedMs = now_();
  if (call != nullptr) task.pollMs = PollOf(*call);
  return tasks_.insert_or_assign(std::move(id), std::move(task)).first->second;
}

std::optional<std::string> TaskStore::SealedId(ToolCall& call, int64_t createdMs, bool answered, int64_t* expiresMs) {
  std::optional<WaitTaskKey> key = KeyOf(call, createdMs, answered);
  if (!key) return std::nullopt;
  key->owner = sealing_.owner;
  vorn::Result<std::string> id = SealWaitTaskId(*sealing_.seal, *key);
  if (!id) return std::nullopt;
  *expiresMs = key->expiresMs;
  return std::move(*id);
}

bool TaskStore::Outlives(const ToolCall& call) const {
  return call.wait() != nullptr && WaitGetOf(call.tool()) != nullptr;
}

std::string TaskStore::Created(const Task& task, bool standalone) const {
  std::string created = TaskJSON(task, standalone);
  if (!standalone) return json::Object().Raw("task", created).Done();
  // The revision's result with the task's members beside its own: "resultType" first, the server in _meta.
  return StandaloneResult(created, version_, "task");
}

std::optional<std::string> TaskStore::Begin(std::string result, ToolCall* call, const TaskRequest& request) {
  const int64_t now = now_();
  int64_t expires = 0;
  std::optional<std::string> id;
  if (call != nullptr) id = SealedId(*call, now, false, &expires);
  // A wait whose job only its call's answer names is reported once the answer came, so that its id names the job.
  if (!id && call != nullptr && Outlives(*call)) {
    waiting_.push_back(Waiting{.call = call, .request = request, .createdMs = now});
    return std::nullopt;
  }
  Task& task = Add(id ? std::move(*id) : ProcessTaskId(TaskNonce()), call, now);
  task.expiresMs = expires;
  // A refusal sent nothing: the task begins, and has ended, as its call would have.
  std::string created = Created(task, request.standalone);
  if (call == nullptr) {
    task.result = std::move(result);
    Finished(task);
  }
  return created;
}

void TaskStore::Report(Waiting waiting, std::optional<std::string> result) {
  ToolCall& call = *waiting.call;
  const TaskRequest& request = waiting.request;
  int64_t expires = 0;
  std::optional<std::string> id = SealedId(call, waiting.createdMs, true, &expires);
  // A call that ended before its answer named a job made none: a request standing alone is answered with its result,
  // as a call that is no task is; a session's, which asked for a task, with a task that ended.
  if (!id && result && request.standalone) {
    write_(ResultMessage(request.id, StandaloneResult(*result, version_)), request.exchange);
    return;
  }
  Task& task = Add(id ? std::move(*id) : ProcessTaskId(TaskNonce()), &call, waiting.createdMs);
  task.expiresMs = expires;
  if (result) {
    task.result = std::move(*result);
    Finished(task);
  }
  write_(ResultMessage(request.id, Created(task, request.standalone)), request.exchange);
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

void TaskStore::Resumed(const TaskRequest& request, std::string id, const WaitTaskKey& key, ToolCall* call,
                        bool result) {
  Task& task = Add(std::move(id), call, key.createdMs);
  task.expiresMs = key.expiresMs;
  task.resumed = true;
  if (result) {
    task.waiters.push_back(request);
  } else {
    task.readers.push_back(request);
  }
}

vorn::Result<WaitTaskKey> TaskStore::Open(std::string_view id) {
  return OpenWaitTaskId(*sealing_.seal, id, sealing_.owner, now_());
}

const TaskStore::Task* TaskStore::Find(std::string_view id) const {
  auto it = tasks_.find(id);
  if (it == tasks_.end()) return nullptr;
  // An ended task whose id expired is unknown here as it is to any other process.
  const Task& task = it->second;
  if (task.expiresMs != 0 && !Unended(task.status) && now_() >= task.expiresMs) return nullptr;
  return &task;
}

TaskStore::Task* TaskStore::Find(std::string_view id) {
  return const_cast<Task*>(static_cast<const TaskStore*>(this)->Find(id));
}

bool TaskStore::Known(std::string_view id) const { return Find(id) != nullptr; }

TaskStore::Task* TaskStore::Of(const ToolCall& call) {
  for (auto& [id, task] : tasks_) {
    if (task.call == &call) return &task;
  }
  return nullptr;
}

bool TaskStore::Holds(const ToolCall& call) const {
  return std::any_of(tasks_.begin(), tasks_.end(), [&call](const auto& t) { return t.second.call == &call; });
}

bool TaskStore::Unreported(const ToolCall& call) const {
  return std::any_of(waiting_.begin(), waiting_.end(), [&call](const Waiting& w) { return w.call == &call; });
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
  // A waiting task's id is read until it expires; any other task is kept while the process runs, as long as the
  // finished after it leave it room.
  const auto ttl = [&o, &task](std::string_view name) {
    if (task.expiresMs != 0) {
      o.Int(name, task.expiresMs - task.createdMs);
    } else {
      o.Null(name);
    }
  };
  if (!standalone) {
    ttl("ttl");
    o.Int("pollInterval", task.pollMs);
    return o.Done();
  }
  ttl("ttlMs");
  o.Int("pollIntervalMs", task.pollMs);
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
  for (const TaskRequest& r : task.readers) write_(ResultMessage(r.id, Read(task, r.standalone)), r.exchange);
  task.readers.clear();
  for (const TaskRequest& r : task.waiters) {
    if (task.status == Status::kCancelled) {
      write_(ResultMessage(r.id, TextResult(task.message, true)), r.exchange);
    } else {
      write_(ResultMessage(r.id, ResultOf(task)), r.exchange);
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

TaskAnswer TaskStore::Result(const TaskRequest& request, std::string_view id) {
  Task* task = Find(id);
  if (task == nullptr) return {.code = kInvalidParams, .message = Format("unknown task %q", id)};
  if (Unended(task->status)) {
    task->waiters.push_back(request);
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
  if (standalone && !Unended(task->status)) return {.result = std::string(json::kEmptyObject)};
  if (!Unended(task->status)) {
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
  for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
    if (it->call != &call) continue;
    Waiting waiting = *it;
    waiting_.erase(it);
    // A call cancelled before its task was reported was its request's, which is not answered.
    if (result) Report(std::move(waiting), std::move(result));
    return;
  }
  Task* task = Of(call);
  if (task == nullptr) return;
  if (Unended(task->status)) {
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
  // A task waiting for its job's ids is reported once its call's answer named them.
  for (size_t i = 0; i < waiting_.size();) {
    const calls::JobWait* wait = waiting_[i].call->wait();
    if (wait == nullptr || !wait->Named()) {
      ++i;
      continue;
    }
    Waiting waiting = waiting_[i];
    waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
    Report(std::move(waiting), std::nullopt);
  }
  std::vector<std::string> forget;
  for (auto& [id, task] : tasks_) {
    // A task whose person is asked ends as the question does, at the latest when input ends.
    if (task.call == nullptr || task.status == Status::kInputRequired) continue;
    if (!task.readers.empty() && task.call->answers() > 0) {
      for (const TaskRequest& r : task.readers) write_(ResultMessage(r.id, Read(task, r.standalone)), r.exchange);
      task.readers.clear();
      // A shared server's read of a task made elsewhere is one read: the next request may come to another replica,
      // and reads the job again there.
      if (sealing_.shared && task.resumed && task.waiters.empty()) {
        task.call->Cancel();
        forget.push_back(id);
        continue;
      }
    }
    // Once no one can ask for it, a task's reads are of no use: the job stays at the gateway for another process.
    if (inputEnded && task.readers.empty() && task.waiters.empty() && !task.call->cancelled()) task.call->Cancel();
  }
  for (const std::string& id : forget) tasks_.erase(id);
}

}  // namespace vorn::mcp
