// The tool server's methods: a table of the protocol's methods, each to its handler, one for a session's revisions and
// one for the revision whose requests stand alone, and of the meta-tools, each to its own; what a request is answered
// with, built with the JSON writer. The handlers hold the session's state (the tools offered, whether it was
// initialized, the level of logging) and know the revision of the request they serve; the calls they make go to the
// server's source.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calls/tool_server.h"
#include "json/json.h"
#include "mcp/calls.h"
#include "mcp/confirm.h"
#include "mcp/jsonrpc.h"
#include "mcp/revision.h"
#include "mcp/tools.h"

namespace vorn::mcp {

// What a request gets: a result or an error at once, or a tool's call for the driver, whose result comes once it
// ended. The warnings of the call's build are told first.
struct Reply {
  std::string result;   // the result's JSON text, when code is 0
  int code = 0;         // an error's code; 0: none
  std::string message;  // the error's
  std::string data;     // the error's data, JSON text; none when empty
  std::unique_ptr<ToolCall> call;
  bool progress = false;  // the call's request asked for progress
  std::vector<std::string> warnings;
  bool tellWarnings = false;  // the warnings are told: the level of logging in force for the request lets them
  // The request stands alone (2026-07-28): its result is written as that revision writes results.
  bool standalone = false;
  // A call the guards leave to a person: the params of the elicitation/create that asks about it (result then holds
  // the refusal that "Do not send" answers); empty: none.
  std::string ask;
  // The result asks for input first (2026-07-28's input_required): its question, and the state its retry gives back.
  bool inputRequired = false;
  bool task = false;   // the call runs as a task's: result (unless later) answers now, the call's end goes to the task
  bool later = false;  // the request is answered later, by the tasks


  static Reply Result(std::string result) { return Reply{.result = std::move(result)}; }
  static Reply Error(int code, std::string message) { return Reply{.code = code, .message = std::move(message)}; }
};

class TaskStore;

class Session {
 public:
  // listed: the tools chosen to be listed beside the meta-tools (selected: some were chosen); calls: what makes the
  // tools' calls and the results of refusals.
  Session(const calls::ToolServerFlags& flags, CallSettings settings, ToolCalls& calls,
          std::vector<const Tool*> listed, bool selected);

  // The request's reply, by the table of methods.
  Reply Dispatch(const Incoming& in);
  // The revision of the request being dispatched, for its handler.
  const Revision& revision() const { return revision_; }
  // Whether a warning is told at the level of logging set.
  bool warns() const;
  // The tasks the calls that ask for one run as, once a client that speaks them is initialized.
  void SetTasks(TaskStore* tasks) { store_ = tasks; }

 private:
  struct Method;
  struct MetaTool;
  static const Method kMethods[];
  static const Method kStandaloneMethods[];
  static const MetaTool kMetaTools[];

  // A request of the session's revisions; one that stands alone.
  Reply InSession(const Incoming& in);
  Reply Standalone(const Incoming& in, Asked asked);

  Reply Ping(const Incoming& in);
  Reply Discover(const Incoming& in);
  Reply Initialize(const Incoming& in);
  Reply ListTools(const Incoming& in);
  Reply CallTool(const Incoming& in);
  Reply SetLevel(const Incoming& in);
  Reply GetTask(const Incoming& in);
  Reply TaskResult(const Incoming& in);
  Reply CancelTask(const Incoming& in);
  // A task's method: the task id asked for, or the error; none when the session speaks no tasks.
  Result<std::string> TaskIdOf(const Incoming& in) const;
  // A waiting task of an earlier process: its wait made again here, checked as a call of its tool is.
  Reply ReadAgain(const Incoming& in, const std::string& id, bool result);
  // A standalone request's client declared the tasks extension, and this server has tasks: its calls that wait or
  // walk are answered with tasks.
  bool TasksExtension() const;
  // Whether a standalone call of the tool named with these arguments runs as a task: it waits for a job or walks
  // pages (call_operation: the operation it calls does).
  bool BecomesTask(std::string_view name, const json::Node& arguments) const;
  // The error of a task's method asked by a standalone request that did not declare the extension; none: declared.
  std::optional<Reply> UndeclaredTasks(const Incoming& in) const;
  // The refusal of a task method this request may not use: one of 2026-07-28 that declares no tasks extension, or a
  // session's that speaks no tasks; none when it may.
  std::optional<Reply> TasksRefused(const Incoming& in) const;

  // The meta-tools and a tool of an operation, given the request, the tool's arguments and the request's
  // progressToken, when it asked for progress.
  Reply Search(const Incoming& in, const json::Node& arguments, const std::optional<std::string>& progress);
  Reply Describe(const Incoming& in, const json::Node& arguments, const std::optional<std::string>& progress);
  Reply CallOperation(const Incoming& in, const json::Node& arguments, const std::optional<std::string>& progress);
  Reply Call(const Incoming& in, const Tool& tool, const json::Node& arguments,
             const std::optional<std::string>& progress);
  // A call of a request standing alone that the guards leave to a person: asked about inside its result, or, on the
  // retry that carries the answer and the state, sent once or refused.
  Reply AskedInResult(const Incoming& in, const Tool& tool, const json::Node& arguments, ToolCalls::Made made,
                      Reply reply);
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
  ToolCalls& calls_;
  std::vector<const Tool*> listed_;      // the tools listed beside the meta-tools, in table order
  std::vector<const Tool*> searchable_;  // what search_operations finds: the reachable, only reads under --read-only
  std::vector<const Tool*> reachable_;   // what the meta-tools find and call
  std::vector<std::string_view> hidden_;
  Offered offered_;                       // the ways the hints and "Next:" lines name
  std::vector<std::string> definitions_;  // the tools/list entries: the meta-tools, then the tools listed
  bool initialized_ = false;
  // The client declared at initialize that it asks its person in forms; and whether its revision names the mode.
  bool asksInForms_ = false;
  bool namesMode_ = true;
  size_t level_;
  std::string_view sessionVersion_ = kSessionVersions[0];  // what initialize agreed
  std::string sessionCapabilities_{json::kEmptyObject};    // what initialize declared of the client, compact JSON
  Revision revision_;                       // the request's being dispatched
  TaskStore* store_ = nullptr;
  bool tasks_ = false;                        // the client speaks tasks, and the server said it does
  std::vector<std::string> taskDefinitions_;  // definitions_ with the tools that may run as tasks saying so
  ConfirmStates confirmStates_;               // the questions asked inside results, until their retries
};


}  // namespace vorn::mcp
