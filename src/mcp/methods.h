// The tool server's methods: a table of the protocol's methods, each to its handler, one for a session's revisions and
// one for the revision whose requests stand alone, and of the meta-tools, each to its own; what a request is answered
// with, built with the JSON writer. The session holds what outlives a request (the tools offered, what initialize
// agreed, the level of logging); each handler is given its request's context, and the calls it makes go to the
// server's source as its reply. Nothing here knows how messages travel.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json/json.h"
#include "mcp/audit.h"
#include "mcp/calls.h"
#include "mcp/confirm.h"
#include "mcp/jsonrpc.h"
#include "mcp/revision.h"
#include "mcp/settings.h"
#include "mcp/tools.h"

namespace vorn::mcp {

// What a request gets, and so what the source does next: one of a closed set of kinds. The warnings of a call's build
// are told before anything else of the request, where its level of logging lets them.
struct Reply {
  enum class Kind : uint8_t {
    kAnswer,  // answered now: result, or the error when code is not 0
    kAsk,     // call waits for its person's answer, asked with ask; "Do not send" answers result (the refusal)
    kCall,    // call goes to the driver; its result answers the request once it ended
    kTask,    // answered now with result, the task; call (when there is one) goes on as the task's, once its
              // person said to send it when ask asks first
    kLater,   // answered later, by the tasks; call, when there is one, goes on for them
  };
  Kind kind = Kind::kAnswer;
  std::string result;   // JSON text, as the kind says
  int code = 0;         // kAnswer: an error's code; 0: none
  std::string message;  // the error's
  std::string data;     // the error's data, JSON text; none when empty
  std::unique_ptr<ToolCall> call;
  std::string ask;  // the params of the elicitation/create that asks the person; empty: none
  std::vector<std::string> warnings;
  // A standalone request's answer: what its resultType says (input_required: it asks for input first).
  std::string_view resultType = "complete";
  // What the request's audit line says of it: the tool of an operation it called, what the guards decided of that
  // call, and whether it was refused with nothing sent (a tools/call answered now with its refusal).
  const Tool* tool = nullptr;
  GuardDecision guard = GuardDecision::kNone;
  bool refused = false;

  bool failed() const { return kind == Kind::kAnswer && code != 0; }

  static Reply Result(std::string result) { return Reply{.result = std::move(result)}; }
  static Reply Error(int code, std::string message) { return Reply{.code = code, .message = std::move(message)}; }
  static Reply Later(std::unique_ptr<ToolCall> call = nullptr) {
    return Reply{.kind = Kind::kLater, .call = std::move(call)};
  }
};

class TaskStore;

class Session {
 public:
  // listed: the tools chosen to be listed beside the meta-tools (selected: some were chosen); calls: what makes the
  // tools' calls and the results of refusals.
  Session(const ServerSettings& settings, ToolCalls& calls, std::vector<const Tool*> listed, bool selected);

  // The context a request is handled with: the revision its _meta names, or the session's, with the client's
  // capabilities and level of logging in force for it. A reply instead when it names a revision not spoken, or lacks
  // what its revision asks: the request is answered with it, and nothing else is done for it.
  std::variant<RequestContext, Reply> ContextOf(const Incoming& in) const;
  // The request's reply, by the table of methods of its context's revision.
  Reply Dispatch(const Incoming& in, const RequestContext& cx);
  // The tasks the calls that ask for one run as, once a client that speaks them is initialized.
  void SetTasks(TaskStore* tasks) { store_ = tasks; }

 private:
  struct Method;
  struct MetaTool;
  static const Method kMethods[];
  static const Method kStandaloneMethods[];
  static const MetaTool kMetaTools[];

  // A request of the session's revisions; one that stands alone.
  Reply InSession(const Incoming& in, const RequestContext& cx);
  Reply Standalone(const Incoming& in, const RequestContext& cx);

  Reply Ping(const Incoming& in, const RequestContext& cx);
  Reply Discover(const Incoming& in, const RequestContext& cx);
  Reply Initialize(const Incoming& in, const RequestContext& cx);
  Reply ListTools(const Incoming& in, const RequestContext& cx);
  Reply CallTool(const Incoming& in, const RequestContext& cx);
  Reply SetLevel(const Incoming& in, const RequestContext& cx);
  Reply GetTask(const Incoming& in, const RequestContext& cx);
  Reply TaskResult(const Incoming& in, const RequestContext& cx);
  Reply CancelTask(const Incoming& in, const RequestContext& cx);
  // A task's method: the task id asked for, or the error; none when the session speaks no tasks.
  Result<std::string> TaskIdOf(const Incoming& in) const;
  // A waiting task of an earlier process: its wait made again here, checked as a call of its tool is.
  Reply ReadAgain(const Incoming& in, const RequestContext& cx, const std::string& id, bool result);
  // A session's request whose client speaks tasks (it declared them at initialize, in the revision that has them),
  // to a server that has them.
  bool SpeaksTasks(const RequestContext& cx) const;
  // A standalone request's client declared the tasks extension, and this server has tasks: its calls that wait or
  // walk are answered with tasks.
  bool TasksExtension(const RequestContext& cx) const;
  // Whether a standalone call of the tool named with these arguments runs as a task: it waits for a job or walks
  // pages (call_operation: the operation it calls does).
  bool BecomesTask(std::string_view name, const json::Node& arguments) const;
  // The error of a task's method asked by a standalone request that did not declare the extension; none: declared.
  std::optional<Reply> UndeclaredTasks(const Incoming& in, const RequestContext& cx) const;
  // The refusal of a task method this request may not use: one of 2026-07-28 that declares no tasks extension, or a
  // session's that speaks no tasks; none when it may.
  std::optional<Reply> TasksRefused(const Incoming& in, const RequestContext& cx) const;

  // The meta-tools and a tool of an operation, given the request, the tool's arguments and the request's
  // progressToken, when it asked for progress.
  Reply Search(const Incoming& in, const RequestContext& cx, const json::Node& arguments,
               const std::optional<std::string>& progress);
  Reply Describe(const Incoming& in, const RequestContext& cx, const json::Node& arguments,
                 const std::optional<std::string>& progress);
  Reply CallOperation(const Incoming& in, const RequestContext& cx, const json::Node& arguments,
                      const std::optional<std::string>& progress);
  Reply Call(const Incoming& in, const RequestContext& cx, const Tool& tool, const json::Node& arguments,
             const std::optional<std::string>& progress);
  // A call of a request standing alone that the guards leave to a person: asked about inside its result, or, on the
  // retry that carries the answer and the state, sent once or refused.
  // progress: the call's, as Call was given it.
  Reply AskedInResult(const Incoming& in, const Tool& tool, const json::Node& arguments,
                      const std::optional<std::string>& progress, ToolCalls::Made made,
                      std::vector<std::string> warnings);
  // The refusal of a meta-tool's arguments, as any refused call is answered.
  Reply Refused(std::string text) const;

  const Tool* Reachable(std::string_view name) const;
  const Tool* Listed(std::string_view name) const;
  std::string Instructions() const;
  // What call_operation can do under the guards, of the operations it reaches.
  CallReach Reach() const;
  // Under --schemas strict, a call's arguments as the full schema takes them (held in full); otherwise given.
  const json::Node& InFull(std::string_view schema, const json::Node& given,
                           std::optional<json::Document>& full) const;
  std::string ToolSchema(const Tool& tool) const;
  std::string MetaSchema(std::string_view name) const;

  const int pageSize_;
  const SchemaForm schemas_;  // --schemas: how the definitions write their input schemas
  const std::string version_;  // the program's, as the server names itself
  const CallSettings settings_;
  // Served over HTTP, maybe by replicas: what outlives a request is what it carries.
  const bool shared_;
  ToolCalls& calls_;
  std::vector<const Tool*> listed_;      // the tools listed beside the meta-tools, in table order
  std::vector<const Tool*> searchable_;  // what search_operations finds: the reachable, only reads under --read-only
  std::vector<const Tool*> reachable_;   // what the meta-tools find and call
  std::vector<std::string_view> hidden_;
  Offered offered_;                       // the ways the hints and "Next:" lines name
  std::vector<std::string> definitions_;  // the tools/list entries: the meta-tools, then the tools listed
  bool initialized_ = false;
  size_t level_;
  std::string_view sessionVersion_ = kSessionVersions[0];  // what initialize agreed
  std::string sessionCapabilities_{json::kEmptyObject};    // what initialize declared of the client, compact JSON
  TaskStore* store_ = nullptr;
  std::vector<std::string> taskDefinitions_;  // definitions_ with the tools that may run as tasks saying so
  std::shared_ptr<StateSeal> seal_;           // what the questions' states are sealed with
  ConfirmStates confirmStates_;               // the questions asked inside results, until their retries
};


}  // namespace vorn::mcp
