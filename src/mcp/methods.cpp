// The tool server's methods and meta-tools, each a row of a table to its handler, and the handlers.
#include "mcp/methods.h"

#include <algorithm>
#include <chrono>

#include "base/gofmt.h"
#include "base/random.h"
#include "base/strings.h"
#include "calls/operation_facts.h"
#include "clierrors/clierrors.h"
#include "json/ordered.h"
#include "mcp/catalogue.h"
#include "mcp/confirm.h"
#include "mcp/tasks.h"

namespace vorn::mcp {

namespace {

const json::Node& NoArguments() {
  static const json::Document kEmpty = *json::Document::Parse(json::kEmptyObject);
  return kEmpty.root();
}

}  // namespace

// A method: its name, its handler, and whether it is taken before initialize; a method a standalone request does not
// have: why its revision took it away.
struct Session::Method {
  std::string_view name;
  Reply (Session::*handle)(const Incoming& in, const RequestContext& cx);
  bool beforeInitialize = false;
  std::string_view removed;
};

const Session::Method Session::kMethods[] = {
    {"ping", &Session::Ping, true},
    {"initialize", &Session::Initialize, true},
    {"tools/list", &Session::ListTools},
    {"tools/call", &Session::CallTool},
    {"logging/setLevel", &Session::SetLevel},
    {"tasks/get", &Session::GetTask},
    {"tasks/result", &Session::TaskResult},
    {"tasks/cancel", &Session::CancelTask},
};

const Session::Method Session::kStandaloneMethods[] = {
    {"server/discover", &Session::Discover},
    {"tools/list", &Session::ListTools},
    {"tools/call", &Session::CallTool},
    {"tasks/get", &Session::GetTask},
    {"tasks/cancel", &Session::CancelTask},
    {"ping", nullptr, false, "2026-07-28 has no ping"},
    {"logging/setLevel", nullptr, false,
     "in 2026-07-28 a request asks for log messages itself, with io.modelcontextprotocol/logLevel in its _meta"},
};

// A meta-tool: its name and its handler.
struct Session::MetaTool {
  std::string_view name;
  Reply (Session::*call)(const Incoming& in, const RequestContext& cx, const json::Node& arguments,
                         const std::optional<std::string>& progress);
};

const Session::MetaTool Session::kMetaTools[] = {
    {"search_operations", &Session::Search},
    {"describe_operation", &Session::Describe},
    {"call_operation", &Session::CallOperation},
};

Session::Session(const ServerSettings& settings, ToolCalls& calls, std::vector<const Tool*> listed, bool selected)
    : pageSize_(settings.pageSize),
      schemas_(settings.schemas),
      version_(settings.version),
      settings_(settings.calls),
      shared_(settings.listen.has_value()),
      calls_(calls),
      listed_(std::move(listed)),
      level_(kWarningLevel),
      // A question's state is read back by whichever replica of a shared server the answer comes to; over standard
      // input and output only this process reads it, so a server started again takes none of an earlier one's.
      seal_(shared_ && settings.seal != nullptr
                ? settings.seal
                : std::make_shared<StateSeal>(StateKeys({RandomBytes(kStateKeySize)}))),
      confirmStates_(*seal_, settings.owner) {
  if (!settings_.onBehalfOf.empty()) hidden_.push_back(kOnBehalfOfArgument);
  reachable_ = selected ? listed_ : OfferableTools(!settings_.filesRootReal.empty());
  // --read-only lists and finds reads alone; a call of another kind the selection holds is still taken, and the
  // guards refuse it saying why.
  for (const Tool* tool : reachable_) {
    if (!settings_.readOnly || tool->kind == OperationKind::kRead) searchable_.push_back(tool);
  }
  if (settings_.readOnly) {
    std::erase_if(listed_, [](const Tool* tool) { return tool->kind != OperationKind::kRead; });
  }
  offered_ = Offered(listed_, reachable_);
  calls_.Offer(offered_);
  definitions_ = MetaToolDefinitions(Reach(), schemas_);
  for (const Tool* tool : listed_) definitions_.push_back(ToolDefinition(*tool, hidden_, offered_, schemas_));
}

std::variant<RequestContext, Reply> Session::ContextOf(const Incoming& in) const {
  Asked asked = AskedRevision(in);
  // initialize opens a session whatever else its request says; server/discover is the probe of a client that may
  // speak either kind of revision, answered as 2026-07-28 answers it unless it names a revision not spoken.
  if (in.method == "initialize" || (asked.kind == Asked::Kind::kSession && in.method != "server/discover")) {
    return RequestContext{
        .revision = {.version = sessionVersion_, .clientCapabilities = sessionCapabilities_, .logLevel = level_}};
  }
  if (asked.kind == Asked::Kind::kUnsupported) {
    Reply reply = Reply::Error(kUnsupportedVersion, "Unsupported protocol version");
    reply.data = UnsupportedData(asked.requested);
    return reply;
  }
  if (asked.kind == Asked::Kind::kInvalid) return Reply::Error(kInvalidParams, "invalid _meta: " + asked.why);
  // A probe that names no revision of its own is answered as 2026-07-28 answers it.
  if (asked.kind == Asked::Kind::kSession) asked.revision = Revision{.version = kStandaloneVersion, .standalone = true};
  return RequestContext{.revision = std::move(asked.revision)};
}

Reply Session::Dispatch(const Incoming& in, const RequestContext& cx) {
  return cx.revision.standalone ? Standalone(in, cx) : InSession(in, cx);
}

Reply Session::InSession(const Incoming& in, const RequestContext& cx) {
  const Method* method = nullptr;
  for (const Method& m : kMethods) {
    if (m.name == in.method) method = &m;
  }
  if (!initialized_ && (method == nullptr || !method->beforeInitialize)) {
    return Reply::Error(kInvalidRequest,
                        Format("%s before initialize: the session starts with initialize", Echoed(in.method)));
  }
  if (method == nullptr) return Reply::Error(kMethodNotFound, Format("method not found: %s", Echoed(in.method)));
  return (this->*method->handle)(in, cx);
}

Reply Session::Standalone(const Incoming& in, const RequestContext& cx) {
  const Method* method = nullptr;
  for (const Method& m : kStandaloneMethods) {
    if (m.name == in.method) method = &m;
  }
  if (method == nullptr) return Reply::Error(kMethodNotFound, Format("method not found: %s", Echoed(in.method)));
  if (method->handle == nullptr) {
    return Reply::Error(kMethodNotFound, Format("method not found: %s (%s)", Echoed(in.method), method->removed));
  }
  Reply reply = (this->*method->handle)(in, cx);
  if (reply.kind == Reply::Kind::kAnswer && reply.code == 0) {
    reply.result = StandaloneResult(reply.result, version_, reply.resultType);
  }
  return reply;
}

Reply Session::Ping(const Incoming&, const RequestContext&) { return Reply::Result(json::Object().Done()); }

Reply Session::Initialize(const Incoming& in, const RequestContext&) {
  if (in.params != nullptr && in.params->type != json::Type::Object) {
    return Reply::Error(kInvalidParams, "initialize takes an object of params");
  }
  std::string_view version = kSessionVersions[0];
  if (const json::Node* asked = in.Param("protocolVersion"); asked != nullptr && asked->type == json::Type::String) {
    for (std::string_view known : kSessionVersions) {
      if (asked->str() == known) version = known;
    }
  }
  initialized_ = true;
  sessionVersion_ = version;
  // What the client declared is its requests' from now on, each context made with it: a session declares it anew.
  const json::Node* declared = in.Param("capabilities");
  sessionCapabilities_ = declared != nullptr && declared->type == json::Type::Object
                             ? Compact(declared->raw()).value_or(std::string(json::kEmptyObject))
                             : std::string(json::kEmptyObject);
  json::Object offered;
  offered.Raw("tools", json::Object().Bool("listChanged", false).Done()).Raw("logging", json::Object().Done());
  if (SpeaksTasks(RequestContext{.revision = {.version = version, .clientCapabilities = sessionCapabilities_}})) {
    // No tasks/list: a task is read by its id alone, which is what names it.
    offered.Add("tasks",
                json::Object()
                    .Raw("cancel", json::Object().Done())
                    .Add("requests", json::Object().Add("tools", json::Object().Raw("call", json::kEmptyObject))));
  }
  return Reply::Result(
      json::Object()
          .String("protocolVersion", version)
          .Raw("capabilities", offered.Done())
          .Raw("serverInfo", ServerInfo(version_))
          .String("instructions", Instructions())
          .Done());
}

Reply Session::Discover(const Incoming&, const RequestContext&) {
  // initialize's capabilities: the tools listed are fixed for the process, so there is no change of the list to hear
  // of. The tasks extension is offered to every request that declares it.
  json::Object capabilities;
  capabilities.Raw("tools", json::Object().Bool("listChanged", false).Done()).Raw("logging", json::Object().Done());
  if (store_ != nullptr) capabilities.Add("extensions", json::Object().Raw(kTasksExtension, json::kEmptyObject));
  return Reply::Result(json::Object()
                           .Raw("supportedVersions", SupportedVersions())
                           .Raw("capabilities", capabilities.Done())
                           .String("instructions", Instructions())
                           .Int("ttlMs", kListTtlMs)
                           .String("cacheScope", kListCacheScope)
                           .Done());
}

Reply Session::ListTools(const Incoming& in, const RequestContext& cx) {
  size_t offset = 0;
  if (const json::Node* cursor = in.Param("cursor"); cursor != nullptr && !cursor->IsNull()) {
    // The cursor is the next page's first entry, as this server wrote it; anything else is no cursor of its.
    bool good =
        cursor->type == json::Type::String && pageSize_ > 0 && cursor->str().size() > 1 && cursor->str()[0] == 'p';
    if (good) {
      for (char c : cursor->str().substr(1)) good = good && IsDigit(c);
    }
    if (good && cursor->str().size() < 12) {
      offset = static_cast<size_t>(std::stoull(std::string(cursor->str().substr(1))));
      good = offset > 0 && offset < definitions_.size() && offset % static_cast<size_t>(pageSize_) == 0;
    } else {
      good = false;
    }
    if (!good) return Reply::Error(kInvalidParams, "invalid cursor: give the nextCursor of the page before");
  }
  const bool tasks = SpeaksTasks(cx);
  if (tasks && taskDefinitions_.empty()) {
    for (const std::string& definition : definitions_) {
      auto doc = json::Document::Parse(definition);
      const json::Node* name = doc ? doc->root().Find("name") : nullptr;
      const std::string_view named = name != nullptr && name->type == json::Type::String ? name->str() : "";
      const Tool* tool = Listed(named);
      const bool task = named == "call_operation" || (tool != nullptr && RunsAsTask(*tool));
      taskDefinitions_.push_back(task ? WithTaskSupport(definition) : definition);
    }
  }
  const std::vector<std::string>& definitions = tasks ? taskDefinitions_ : definitions_;
  const size_t end =
      pageSize_ > 0 ? std::min(definitions.size(), offset + static_cast<size_t>(pageSize_)) : definitions.size();
  json::Object result;
  result.Array("tools", std::span(definitions).subspan(offset, end - offset));
  if (end < definitions.size()) result.String("nextCursor", "p" + std::to_string(end));
  if (cx.revision.standalone) result.Int("ttlMs", kListTtlMs).String("cacheScope", kListCacheScope);
  return Reply::Result(result.Done());
}

Reply Session::SetLevel(const Incoming& in, const RequestContext&) {
  const json::Node* level = in.Param("level");
  if (level != nullptr && level->type == json::Type::String) {
    if (std::optional<size_t> at = LogLevel(level->str())) {
      level_ = *at;
      return Reply::Result(json::Object().Done());
    }
  }
  return Reply::Error(kInvalidParams,
                      "logging/setLevel takes a level: debug, info, notice, warning, error, critical, alert or "
                      "emergency");
}

Reply Session::CallTool(const Incoming& in, const RequestContext& cx) {
  const json::Node* name = in.Param("name");
  if (name == nullptr || name->type != json::Type::String) {
    return Reply::Error(kInvalidParams, "tools/call names its tool: params.name is a string");
  }
  const json::Node* arguments = in.Param("arguments");
  if (arguments == nullptr || arguments->IsNull()) arguments = &NoArguments();
  if (arguments->type != json::Type::Object) {
    return Reply::Error(kInvalidParams, "tools/call takes its arguments as an object");
  }
  // The progressToken of a request that asked for progress, as received.
  std::optional<std::string> progress;
  if (const json::Node* meta = in.Param("_meta"); meta != nullptr && meta->type == json::Type::Object) {
    const json::Node* token = meta->Find("progressToken");
    if (token != nullptr && (token->type == json::Type::String || token->type == json::Type::Number)) {
      progress = Compact(token->raw());
    }
  }
  const std::string_view tool = name->str();
  // Under --schemas strict the arguments are turned back into the full form's before anything reads them.
  std::optional<json::Document> full;
  if (schemas_ == SchemaForm::kStrict) {
    const Tool* named = Listed(tool) != nullptr ? Listed(tool) : Reachable(tool);
    const std::string schema = named != nullptr ? ToolSchema(*named) : MetaSchema(tool);
    if (!schema.empty()) arguments = &InFull(schema, *arguments, full);
  }
  // A task asked for, of a session that speaks tasks: a call that may wait or walk runs as one, its progress kept for
  // what the task says of itself even when no one is told of it.
  const json::Node* task = SpeaksTasks(cx) ? in.Param("task") : nullptr;
  // In 2026-07-28 the server decides, for a client that declared the extension: a call that waits or walks runs as a
  // task, whose progress no one is told of (the extension has none for tasks).
  const bool decided = cx.revision.standalone && TasksExtension(cx) && BecomesTask(tool, *arguments);
  if (task != nullptr && task->type != json::Type::Object) {
    return Reply::Error(kInvalidParams, "tools/call takes its task as an object: params.task");
  }
  if (task != nullptr && !progress) progress = std::string(kUntoldToken);
  if (decided) progress = std::string(kUntoldToken);
  // The task begun: answered with at once, or, for a wait whose job its call's answer names, once that came.
  const auto begun = [&](Reply reply) -> Reply {
    std::optional<std::string> created = store_->Begin(
        std::move(reply.result), reply.call.get(),
        TaskRequest{.id = in.id, .exchange = cx.exchange, .standalone = cx.revision.standalone});
    if (!created) {
      reply.kind = Reply::Kind::kLater;
      return reply;
    }
    reply.result = std::move(*created);
    reply.kind = Reply::Kind::kTask;
    return reply;
  };
  const auto asTask = [&](Reply reply) -> Reply {
    if (decided && reply.kind == Reply::Kind::kCall) {
      // A task of a shared server is read by whichever replica a request comes to, or it is none: a call whose task
      // could not be is answered as a call.
      if (shared_ && !store_->Outlives(*reply.call)) return reply;
      // A call refused or answered at once is no task: its result is the answer.
      return begun(std::move(reply));
    }
    if (task == nullptr || reply.failed()) return reply;
    // A call the guards leave to a person is a task waiting for the answer, which its question is related to.
    if (reply.kind == Reply::Kind::kAsk) {
      reply.result = store_->Asking(std::move(reply.result), reply.call.get(), reply.ask);
      reply.kind = Reply::Kind::kTask;
      return reply;
    }
    return begun(std::move(reply));
  };
  const auto noTask = [&tool] {
    return Reply::Error(kMethodNotFound,
                        Format("%s does not run as a task: only a call that can wait for a job or walk pages does",
                               tool));
  };
  for (const MetaTool& meta : kMetaTools) {
    if (meta.name != tool) continue;
    if (task != nullptr && meta.call != &Session::CallOperation) return noTask();
    return asTask((this->*meta.call)(in, cx, *arguments, progress));
  }
  const Tool* found = Listed(tool);
  if (found == nullptr && settings_.readOnly) found = Reachable(tool);
  if (found == nullptr) return Reply::Error(kInvalidParams, Format("unknown tool %s", QuoteEchoed(tool)));
  if (task != nullptr && !RunsAsTask(*found)) return noTask();
  return asTask(Call(in, cx, *found, *arguments, progress));
}

namespace {

int64_t UnixNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

Reply ReplyOf(TaskAnswer answer) {
  if (answer.code != 0) return Reply::Error(answer.code, std::move(answer.message));
  if (answer.later) return Reply::Later();
  return Reply::Result(std::move(answer.result));
}

}  // namespace

Result<std::string> Session::TaskIdOf(const Incoming& in) const {
  const json::Node* id = in.Param("taskId");
  if (id == nullptr || id->type != json::Type::String) {
    return Fail(NewError(Format("%s names its task: params.taskId is a string", in.method)));
  }
  // No id this server makes is longer, and no answer repeats a longer one.
  if (id->str().size() > kLongestTaskId) {
    return Fail(
        NewError(Format("unknown task: its id is over %d bytes, longer than any this server makes", kLongestTaskId)));
  }
  return std::string(id->str());
}

bool Session::SpeaksTasks(const RequestContext& cx) const {
  // Tasks are said to a client that says it speaks them, in the revision that has them; any other gets what it
  // always did, and a task it asks for anyway is no task.
  if (store_ == nullptr || cx.revision.standalone || cx.revision.version != kTasksVersion) return false;
  auto declared = json::Document::Parse(cx.revision.clientCapabilities);
  const json::Node* speaks = declared ? declared->root().Find("tasks") : nullptr;
  return speaks != nullptr && speaks->type == json::Type::Object;
}

bool Session::TasksExtension(const RequestContext& cx) const {
  return store_ != nullptr && cx.revision.standalone && DeclaresTasksExtension(cx.revision.clientCapabilities);
}

bool Session::BecomesTask(std::string_view name, const json::Node& arguments) const {
  const Tool* tool = nullptr;
  const json::Node* given = &arguments;
  if (name == "call_operation") {
    const json::Node* operation = arguments.Find("operation");
    if (operation == nullptr || operation->type != json::Type::String) return false;
    tool = Reachable(operation->str());
    given = arguments.Find("arguments");
    if (given == nullptr || given->IsNull()) given = &NoArguments();
    if (given->type != json::Type::Object || tool == nullptr) return false;
  } else {
    tool = Listed(name);
    if (tool == nullptr && settings_.readOnly) tool = Reachable(name);
  }
  if (tool == nullptr || !RunsAsTask(*tool)) return false;
  std::optional<json::Document> full;
  if (name == "call_operation") given = &InFull(ToolSchema(*tool), *given, full);
  // Arguments the loop inputs refuse make no task: the refusal is the call's answer.
  auto loop = ReadLoopArguments(*tool, *given, true);
  // A shared server's walk is answered as a call: its pages would be held by the one replica that walks them.
  return loop && (loop->wait.wait || (loop->walk.walk && !shared_));
}

std::optional<Reply> Session::UndeclaredTasks(const Incoming& in, const RequestContext& cx) const {
  if (TasksExtension(cx)) return std::nullopt;
  Reply reply = Reply::Error(kMissingCapability,
                             Format("%s is the tasks extension's: a request of it declares %s in its client "
                                    "capabilities' extensions",
                                    in.method, kTasksExtension));
  reply.data = MissingTasksData();
  return reply;
}

std::optional<Reply> Session::TasksRefused(const Incoming& in, const RequestContext& cx) const {
  if (cx.revision.standalone) return UndeclaredTasks(in, cx);
  if (!SpeaksTasks(cx)) return Reply::Error(kMethodNotFound, Format("method not found: %s", Echoed(in.method)));
  return std::nullopt;
}

Reply Session::GetTask(const Incoming& in, const RequestContext& cx) {
  if (auto refused = TasksRefused(in, cx)) return std::move(*refused);
  auto id = TaskIdOf(in);
  if (!id) return Reply::Error(kInvalidParams, id.error().Text());
  if (store_->Known(*id)) return ReplyOf(store_->Get(*id, cx.revision));
  return ReadAgain(in, cx, *id, false);
}

Reply Session::TaskResult(const Incoming& in, const RequestContext& cx) {
  if (!SpeaksTasks(cx)) return Reply::Error(kMethodNotFound, Format("method not found: %s", Echoed(in.method)));
  auto id = TaskIdOf(in);
  if (!id) return Reply::Error(kInvalidParams, id.error().Text());
  if (store_->Known(*id)) {
    return ReplyOf(store_->Result(TaskRequest{.id = in.id, .exchange = cx.exchange, .standalone = false}, *id));
  }
  return ReadAgain(in, cx, *id, true);
}

Reply Session::CancelTask(const Incoming& in, const RequestContext& cx) {
  if (auto refused = TasksRefused(in, cx)) return std::move(*refused);
  auto id = TaskIdOf(in);
  if (!id) return Reply::Error(kInvalidParams, id.error().Text());
  if (store_->Known(*id)) return ReplyOf(store_->Cancel(*id, cx.revision));
  const auto key = store_->Open(*id);
  if (key && !MadeBy(*key, UnixNowMs())) return Reply::Error(kInvalidParams, std::string(kUnmadeTask));
  // 2026-07-28 acknowledges a cancel of a task it cannot end: a waiting task of an earlier process has no polls here,
  // and its job goes on at the gateway.
  if (cx.revision.standalone && key) return Reply::Result(json::Object().Done());
  // A task of an earlier process reads nothing here: there are no polls of it to end, and its job is the job's own
  // tools' to cancel.
  if (key) {
    return Reply::Error(kInvalidParams,
                        Format("cannot cancel task %q: this server process reads nothing of it, and its job goes on at "
                               "the gateway (only the job's own cancel operation cancels it)",
                               *id));
  }
  return Reply::Error(kInvalidParams, Format("unknown task %q", *id));
}

Reply Session::ReadAgain(const Incoming& in, const RequestContext& cx, const std::string& id, bool result) {
  if (IsProcessTaskId(id)) {
    return Reply::Error(kInvalidParams,
                        Format("unknown task %q: a task that walks pages, makes one call or asks its person first "
                               "is kept only by the server process that ran it, and this one did not (it may have "
                               "been restarted, or the task let newer ones take its place): call the tool again",
                               id));
  }
  auto key = store_->Open(id);
  if (!key) return Reply::Error(kInvalidParams, Format("unknown task %q: %s", id, key.error().Text()));
  const int64_t nowMs = UnixNowMs();
  if (!MadeBy(*key, nowMs)) return Reply::Error(kInvalidParams, std::string(kUnmadeTask));
  // The task's tool as a call of it is: offered by this server and let through by its guards; its job's ids are the
  // get's arguments, refused as that tool refuses them.
  const Tool* tool = Listed(key->tool);
  if (tool == nullptr) tool = Reachable(key->tool);
  if (tool == nullptr) {
    return Reply::Error(kInvalidParams,
                        Format("task %q waits through %s, which this server does not offer", id, key->tool));
  }
  const Tool* get = WaitGetOf(*tool);
  if (get == nullptr) {
    return Reply::Error(kInvalidParams, Format("task %q names %s, which waits for no job", id, key->tool));
  }
  const cli::WaitDesc& row = *tool->command->Wait->Wait;
  bool named = key->job.size() == row.Keys.size();
  for (size_t i = 0; named && i < row.Keys.size(); ++i) named = key->job[i].first == row.Keys[i].Flag;
  if (!named) return Reply::Error(kInvalidParams, Format("task %q names no job of %s", id, key->tool));
  if (Error refused = calls_.Guards(*tool, NoArguments())) {
    return Reply::Error(kInvalidParams, Format("task %q cannot be read: %s", id, refused.Text()));
  }
  auto arguments = json::Document::Parse(WaitArgumentsOf(*key));
  if (!arguments) return Reply::Error(kInvalidParams, Format("task %q names no job of %s", id, key->tool));
  std::vector<std::string> warnings;
  // The wait goes on from where the process that made it would be: its deadline counts from when the task was made.
  const auto spent = std::chrono::milliseconds(std::max<int64_t>(nowMs - key->createdMs, 0));
  ToolCalls::Made made =
      calls_.Make(in.id, *get, arguments->root(), std::string(kUntoldToken), warnings, false, spent);
  if (!made.call) {
    return Reply::Error(kInvalidParams, Format("task %q cannot be read: %s", id, ResultFailureText(made.result)));
  }
  store_->Resumed(TaskRequest{.id = in.id, .exchange = cx.exchange, .standalone = cx.revision.standalone}, id, *key,
                  made.call.get(), result);
  return Reply::Later(std::move(made.call));
}

Reply Session::Call(const Incoming& in, const RequestContext& cx, const Tool& tool, const json::Node& arguments,
                    const std::optional<std::string>& progress) {
  // A request that stands alone declares what its client can do in its own _meta; a session's, at initialize.
  auto declared = json::Document::Parse(cx.revision.clientCapabilities);
  const bool canAsk = declared && AsksInForms(&declared->root());
  std::vector<std::string> warnings;
  ToolCalls::Made made = calls_.Make(in.id, tool, arguments, progress, warnings, canAsk);
  if (made.ask && cx.revision.standalone) {
    return AskedInResult(in, tool, arguments, progress, std::move(made), std::move(warnings));
  }
  const bool refused = !made.call;
  Reply reply{.kind = !made.call ? Reply::Kind::kAnswer : made.ask ? Reply::Kind::kAsk : Reply::Kind::kCall,
              .result = std::move(made.result),
              .call = std::move(made.call),
              .warnings = std::move(warnings),
              .tool = &tool,
              .guard = made.guard,
              .refused = refused};
  // 2025-06-18 has no modes of asking to name.
  if (made.ask) reply.ask = made.ask->Form(cx.revision.version != "2025-06-18");
  return reply;
}

Reply Session::AskedInResult(const Incoming& in, const Tool& tool, const json::Node& arguments,
                             const std::optional<std::string>& progress, ToolCalls::Made made,
                             std::vector<std::string> warnings) {
  Reply reply{.warnings = std::move(warnings), .tool = &tool, .guard = GuardDecision::kAsked};
  const std::string given = Compact(arguments.raw()).value_or(std::string(json::kEmptyObject));
  const int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
  const json::Node* responses = in.Param("inputResponses");
  const json::Node* answer =
      responses != nullptr && responses->type == json::Type::Object ? responses->Find(kConfirmInput) : nullptr;
  // The operation's own flag of its Idempotency-Key header: the state carries the key the call is sent with, the
  // arguments' own or one made for it, so that a replica that sees the state again sends the call with the same key.
  const std::string_view keyFlag = calls::IdempotencyKeyFlag(*tool.command, tool.command->Flags);
  const json::Node* ownKey = keyFlag.empty() ? nullptr : arguments.Find(keyFlag);
  // Not yet answered: the question, and nothing sent.
  if (answer == nullptr) {
    std::string key;
    if (!keyFlag.empty()) key = ownKey != nullptr && ownKey->type == json::Type::String ? ownKey->str() : RandomHex(16);
    std::string state = confirmStates_.Issue(tool.name, given, nowMs, key);
    // A question whose state cannot be sealed could never be answered: the guards' refusal stands.
    if (state.empty()) {
      reply.result = std::move(made.result);
      reply.refused = true;
      return reply;
    }
    reply.result = InputRequired(*made.ask, state);
    reply.resultType = "input_required";
    return reply;
  }
  // An answer is taken with a state this server gave for this very call and caller, once in this process; any other
  // answer, or a state changed, made up, another caller's, expired or spent, is "Do not send": the guards' refusal.
  const json::Node* state = in.Param("requestState");
  ConfirmStates::Spent spent;
  if (state != nullptr && state->type == json::Type::String) {
    spent = confirmStates_.Spend(state->str(), tool.name, given, nowMs);
  }
  if (spent.check != ConfirmStates::Check::kValid || !SaysSend(answer)) {
    reply.result = std::move(made.result);
    reply.guard = GuardDecision::kDeclined;
    reply.refused = true;
    return reply;
  }
  reply.kind = Reply::Kind::kCall;
  reply.call = std::move(made.call);
  reply.guard = GuardDecision::kConfirmed;
  // Sent again by another replica within the state's lifetime, the call carries the same key, so that the gateway
  // can tell it is the same call.
  if (!keyFlag.empty() && !spent.idempotencyKey.empty() && ownKey == nullptr) {
    const std::pair<std::string, std::string> key{std::string(keyFlag), json::QuoteString(spent.idempotencyKey)};
    auto keyed = json::Document::Parse(ArgumentsWith(arguments, std::span(&key, 1), {}));
    std::vector<std::string> again;
    ToolCalls::Made remade;
    if (keyed) remade = calls_.Make(in.id, tool, keyed->root(), progress, again, true);
    reply.call = std::move(remade.call);
    // What refuses the call with its key refuses it: nothing is sent.
    if (!reply.call) {
      reply.kind = Reply::Kind::kAnswer;
      reply.result = remade.result.empty() ? std::move(made.result) : std::move(remade.result);
      reply.refused = true;
    }
  }
  return reply;
}

Reply Session::Refused(std::string text) const {
  Reply reply = Reply::Result(calls_.Refused(clierrors::WithCLIValidation(NewError(std::move(text)))));
  reply.refused = true;
  return reply;
}

Reply Session::Search(const Incoming&, const RequestContext&, const json::Node& arguments,
                      const std::optional<std::string>&) {
  std::string_view query, group;
  size_t limit = kSearchLimitDefault;
  bool hasQuery = false;
  for (const json::Member& m : arguments.members()) {
    const json::Node& v = *m.value;
    if (m.key == "query" && v.type == json::Type::String) {
      query = v.str();
      hasQuery = true;
    } else if (m.key == "group" && v.type == json::Type::String) {
      group = v.str();
    } else if (m.key == "limit" && v.type == json::Type::Number && v.IsIntegerLiteral()) {
      const auto n = json::AsNativeNumber(v.raw());
      if (!n || !std::holds_alternative<int64_t>(*n) || std::get<int64_t>(*n) < 1 ||
          std::get<int64_t>(*n) > static_cast<int64_t>(kSearchLimitMax)) {
        return Refused(Format("\"limit\" takes an integer from 1 to %d", kSearchLimitMax));
      }
      limit = static_cast<size_t>(std::get<int64_t>(*n));
    } else if (m.key == "query" || m.key == "group" || m.key == "limit") {
      return Refused(Format("%q takes %s", m.key, m.key == "limit" ? "an integer" : "a string"));
    } else {
      return Refused(Format("unknown argument %s", QuoteEchoed(m.key)));
    }
  }
  if (!hasQuery) return Refused("missing required argument \"query\"");
  if (!group.empty() && !IsToolset(group)) return Refused(UnknownToolset("group", group));
  const std::string list = SearchAnswer(searchable_, query, group, limit);
  return Reply::Result(TextResult(list, false, list));
}

Reply Session::Describe(const Incoming&, const RequestContext&, const json::Node& arguments,
                        const std::optional<std::string>&) {
  std::string_view operation;
  for (const json::Member& m : arguments.members()) {
    if (m.key != "operation") return Refused(Format("unknown argument %s", QuoteEchoed(m.key)));
    if (m.value->type != json::Type::String) return Refused("\"operation\" takes a string");
    operation = m.value->str();
  }
  if (operation.empty()) return Refused("missing required argument \"operation\"");
  const Tool* tool = Reachable(operation);
  if (tool == nullptr) {
    return Refused(
        Format("unknown operation %s: search_operations finds the operations offered", QuoteEchoed(operation)));
  }
  // One copy of the definition: the text an agent reads.
  return Reply::Result(TextResult(ToolDefinition(*tool, hidden_, offered_, schemas_), false));
}

Reply Session::CallOperation(const Incoming& in, const RequestContext& cx, const json::Node& arguments,
                             const std::optional<std::string>& progress) {
  std::string_view operation;
  const json::Node* given = nullptr;
  for (const json::Member& m : arguments.members()) {
    if (m.key == "operation" && m.value->type == json::Type::String) {
      operation = m.value->str();
    } else if (m.key == "arguments") {
      given = m.value;
    } else if (m.key == "operation") {
      return Refused("\"operation\" takes a string");
    } else {
      return Refused(Format("unknown argument %s", QuoteEchoed(m.key)));
    }
  }
  if (operation.empty()) return Refused("missing required argument \"operation\"");
  const Tool* tool = Reachable(operation);
  if (tool == nullptr) {
    return Refused(
        Format("unknown operation %s: search_operations finds the operations offered", QuoteEchoed(operation)));
  }
  if (given == nullptr || given->IsNull()) given = &NoArguments();
  if (given->type != json::Type::Object) return Refused("\"arguments\" takes an object of the operation's arguments");
  std::optional<json::Document> full;
  return Call(in, cx, *tool, InFull(ToolSchema(*tool), *given, full), progress);
}

std::string Session::ToolSchema(const Tool& tool) const {
  return InputSchemaText(CommandInputSchema(*tool.command, tool.words), hidden_);
}

std::string Session::MetaSchema(std::string_view name) const {
  for (const std::string& definition : MetaToolDefinitions()) {
    auto doc = json::Document::Parse(definition);
    if (!doc || doc->root().Find("name") == nullptr || doc->root().Find("name")->str() != name) continue;
    std::string out;
    (void)json::AppendCompact(out, doc->root().Find("inputSchema")->raw());
    return out;
  }
  return {};
}

const json::Node& Session::InFull(std::string_view schema, const json::Node& given,
                                  std::optional<json::Document>& full) const {
  if (schemas_ != SchemaForm::kStrict) return given;
  auto parsed = json::Document::Parse(ArgumentsInFull(schema, given, schemas_));
  if (!parsed) return given;
  full = std::move(*parsed);
  return full->root();
}

const Tool* Session::Reachable(std::string_view name) const {
  for (const Tool* tool : reachable_) {
    if (tool->name == name) return tool;
  }
  return nullptr;
}

const Tool* Session::Listed(std::string_view name) const {
  for (const Tool* tool : listed_) {
    if (tool->name == name) return tool;
  }
  return nullptr;
}

CallReach Session::Reach() const {
  CallReach reach{.readOnly = true, .destructive = false, .idempotent = true};
  for (const Tool* tool : reachable_) {
    if (!calls_.MaySend(*tool)) continue;
    reach.readOnly = reach.readOnly && tool->kind == OperationKind::kRead;
    reach.destructive = reach.destructive || tool->kind == OperationKind::kDestructive;
    reach.idempotent =
        reach.idempotent && (tool->kind == OperationKind::kRead || tool->kind == OperationKind::kIdempotentWrite);
  }
  return reach;
}

std::string Session::Instructions() const {
  std::string text =
      "This server calls the gateway's operations. search_operations ranks them on the words of a query, none "
      "required, over their names (weighing most), command paths, HTTP paths, summaries and help, the best first "
      "(group narrows it to a toolset such as agents or llm.batches); "
      "describe_operation gives one operation's whole definition, its arguments being the command's flags; "
      "call_operation calls it with those arguments, as its own tool would. An answer is what `vorn ... -o json` "
      "prints; a failure is an object with error, error_type, exit_code, status_code and hints.";
  if (!listed_.empty()) text += Format(" %d operations are also listed as tools of their own.", listed_.size());
  if (settings_.readOnly) {
    text +=
        " Guards in force: only reads send (the server was started with --read-only); operations that compute an "
        "answer, create or change things, or delete, cancel, terminate, revoke or roll back send nothing.";
  } else if (!settings_.allowWrites) {
    text +=
        " Guards in force: operations that create or change things send nothing (the server was started without "
        "--allow-writes), nor do those that delete, cancel, terminate, revoke or roll back (without "
        "--allow-destructive); reads, and operations that compute an answer and keep nothing, send.";
  } else if (!settings_.allowDestructive) {
    text += Format(
        " Guards in force: operations that delete, cancel, terminate, revoke or roll back send nothing (the "
        "server was started without --allow-destructive); reads, computations and writes%s send.",
        settings_.writeToolsets.empty() ? "" : Format(" in %s", Join(settings_.writeToolsets, ", ")));
  } else if (!settings_.writeToolsets.empty() || !settings_.destructiveToolsets.empty()) {
    text += Format(
        " Guards in force: reads and computations send; writes send in %s, and destructive operations in "
        "%s.",
        settings_.writeToolsets.empty() ? std::string("every toolset")
                                        : Join(settings_.writeToolsets, ", "),
        settings_.destructiveToolsets.empty() ? std::string("every toolset")
                                              : Join(settings_.destructiveToolsets, ", "));
  } else {
    text += " No guard is in force: reads, computations, writes and destructive operations send.";
  }
  if (settings_.confirmDestructive || settings_.confirmWrites) {
    text += Format(
        " A call these guards hold back for want of %s is asked about through the host, when the host can ask its "
        "person (elicitation): it is sent once if the person accepts, and refused as above otherwise.",
        settings_.confirmDestructive && settings_.confirmWrites ? "--allow-writes or --allow-destructive"
        : settings_.confirmDestructive                          ? "--allow-destructive"
                                                                : "--allow-writes");
  }
  if (settings_.dryRun) text += " This is a dry run: every call returns a preview of its request and sends nothing.";
  if (settings_.noCredential) {
    text += Format(" The server has %s (in the server's arguments); until then the gateway turns calls away.",
                   NoCredential({.configure = settings_.configure,
                                 .keychainUnreached = settings_.keychainUnreached,
                                 .configFile = settings_.configFile}));
  }
  if (!settings_.onBehalfOf.empty()) {
    text += " Every call is sent on behalf of the end user the server was started for; no tool takes x-on-behalf-of.";
  }
  if (!settings_.filesRootReal.empty()) {
    text += " File arguments are read only under " + settings_.filesRootReal + " (a relative path starts there).";
  }
  return text;
}

}  // namespace vorn::mcp
