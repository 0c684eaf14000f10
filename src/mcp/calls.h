// A tool call: its arguments made a bulk line of the operation's command and built by the line builder, its guards
// and refusals answered at once, the call a policy on the server's loop driver, and its end made the tools/call result
// (exactly what -o json prints, or agent mode's error object).
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "calls/line_builder.h"
#include "calls/driver.h"
#include "calls/joined.h"
#include "calls/walk.h"
#include "calls/wait.h"
#include "cmdline/command.h"
#include "flagutil/derive.h"
#include "json/json.h"
#include "mcp/audit.h"
#include "mcp/catalogue.h"
#include "mcp/confirm.h"
#include "mcp/hints.h"
#include "mcp/long_calls.h"
#include "mcp/redaction.h"
#include "mcp/streams.h"
#include "mcp/tool_result.h"
#include "output/target.h"
#include "settings/settings.h"

namespace vorn::mcp {

// Every call ends within this unless its request asked for progress: the reference client gives up on a request at
// 60 s.
inline constexpr std::chrono::seconds kCallCutAfter{55};

// What the server's calls share, decided once at start.
struct CallSettings {
  bool allowWrites = false;
  bool allowDestructive = false;
  // The toolsets where writes, and destructive calls, may send; empty: every one (when allowed at all).
  std::vector<std::string> writeToolsets;
  std::vector<std::string> destructiveToolsets;
  // --confirm-destructive, --confirm-writes: a call the guards refuse for want of --allow-destructive (or of
  // --allow-writes) is asked about through the host instead, where the client can ask its person.
  bool confirmDestructive = false;
  bool confirmWrites = false;
  bool readOnly = false;  // --read-only: compute calls send nothing either
  bool dryRun = false;
  std::string onBehalfOf;     // empty: none
  std::string filesRootReal;  // empty: no file argument is read, and no answer is written to one
  uint64_t maxAnswer = uint64_t{1} << 20;
  // The operations' own credentials given at start, by flag name ("analytics-capture-key"): secrets.
  std::map<std::string, std::string, std::less<>> operationCredentials;
  // The server started without the gateway's credential (and sends for real): a call the gateway turns away for it
  // says how to give one.
  bool noCredential = false;
  // The command that stores the server's credential: "vorn configure", with the server's profile when it has one.
  std::string configure = "vorn configure";
  // Without the credential: why the keychain could not be asked, where it was looked for (empty: it answered, or
  // there was none), and the configuration file that could hold the credential instead.
  std::string keychainUnreached;
  std::string configFile;
  // The secrets the server holds (the bearer credential, secret -H values, each operation's own credential): their
  // bytes are masked in every text that came from the gateway before the host gets it.
  std::vector<std::string> secrets;
  // The run's flags a way to wait again repeats, as the command line gave them to the server.
  std::vector<calls::HintFlag> hintFlags;
};

class ToolCalls;

// One call under way, a policy on the driver: its one call, or, when its arguments ask for a walk or a wait, the page
// walk or the job's wait the command line runs, going on in the same slot from the call's own answer.
class ToolCall final : public calls::LoopPolicy {
 public:
  ToolCall(std::string id, const Tool& tool, sdk::utils::Value request, std::optional<sdk::utils::SecuritySource> own,
           std::string arguments, LoopArguments loop, std::optional<std::string> progressToken);
  ~ToolCall() override;

  // Handed to the driver: the context its calls run on, the time they are cut at (none: never), what says that the
  // server cuts every call, and where the run's events go.
  void Hand(http::Context ctx, std::optional<http::Clock::time_point> cutAt, const std::atomic<bool>* cutAll,
            ProgressNotices* notices);
  // Cuts the call through its own context: what is under way for it ends, nothing more is sent for it, and it gets no
  // result. A job it waits for is left as it is.
  void Cancel();
  bool cancelled() const { return cancel_.load(); }
  // Its progress, when its request asked for it.
  CallProgress* progress() { return progress_ ? &*progress_ : nullptr; }
  const CallProgress* progress() const { return progress_ ? &*progress_ : nullptr; }
  // What its own context is cut by.
  const std::atomic<bool>* cancelFlag() const { return &cancel_; }
  // Whether it waits for a job: a wait always has a deadline of its own.
  bool waits() const { return wait_ != nullptr; }
  // Cuts the call through its own context as the server's cut does, for it alone: it is still answered, with what
  // cut it. What halts it: halted() after the fact.
  void Halt() { halt_.store(true); }
  bool halted() const { return halt_.load(); }
  const std::atomic<bool>* haltFlag() const { return &halt_; }

  calls::LoopStep Start() override;
  calls::LoopStep Answered(calls::LoopReply reply, bool cut) override;
  calls::LoopStep Woken() override;
  bool WakeNow() const override;
  const http::Context* CallContext() const override { return &ctx_; }
  // Its server's client (ToolCalls::UseClient), when that is not the run's.
  const calls::CallClient* Client() const override;
  // The answer's bytes as they arrive, held up to what the server keeps of an answer (more under --files-root goes
  // to a file); a stream's events are read from them as they come, each a progress notification at once.
  bool Arriving(const http::BodyArrival& arrival) override;
  std::shared_ptr<const std::string> Held() override;
  Error Finish() override { return {}; }

  const std::string& id() const { return id_; }
  const Tool& tool() const { return *tool_; }
  // What a task reads of the call: its wait, its walk once past its first page, its loop arguments and arguments as
  // given, its request as built, and how many answers (or failures) of its calls came.
  const calls::JobWait* wait() const { return wait_.get(); }
  const calls::PageWalk* walking() const {
    return steps_.then() != nullptr && steps_.then() == walk_.get() ? walk_.get() : nullptr;
  }
  const LoopArguments& loop() const { return loop_; }
  const std::string& arguments() const { return arguments_; }
  sdk::utils::Value& request() { return request_; }
  int answers() const { return answers_; }
  // What an audit line says of the gateway's answers to the call: the HTTP status and request id of the last (0 and
  // none before one came), and the job its wait reads once an answer named it (its get's flags and ids).
  int gatewayStatus() const { return gatewayStatus_; }
  const std::optional<std::string>& gatewayRequestId() const { return gatewayRequestId_; }
  std::vector<std::pair<std::string, std::string>> Job() const;

 private:
  friend class ToolCalls;
  // The step of the walk or the wait, cut at the call's time.
  calls::LoopStep Going(calls::LoopStep step);
  // Keeps what an audit line says of an answer of the gateway's, or of a failure that carries one.
  void NoteAnswer(const calls::LoopReply& reply);
  // Where the call stands once the step begins, for its progress: a pause told as it begins, a page of a walk as the
  // next is asked for.
  void Standing(const calls::LoopStep& step);
  bool CutAll() const { return halt_.load() || (cutAll_ != nullptr && cutAll_->load()); }

  std::string id_;
  const Tool* tool_;
  sdk::utils::Value request_;
  std::optional<sdk::utils::SecuritySource> own_;
  std::string arguments_;  // as the call gave them, compact: the ways on repeat them
  LoopArguments loop_;
  std::optional<CallProgress> progress_;
  http::Context ctx_;
  std::optional<http::Clock::time_point> cutAt_;
  const std::atomic<bool>* cutAll_ = nullptr;
  ProgressNotices* notices_ = nullptr;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> halt_{false};
  // The one call's end, or the end of the call a walk or a wait goes on from when it did not succeed.
  std::optional<calls::LoopReply> reply_;
  bool cut_ = false;
  // A walk or a wait, and the call's steps: its own call, then the walk or the wait once it goes on from the call's
  // answer (at once, for a wait whose command is its job's get).
  std::unique_ptr<calls::PageWalk> walk_;
  std::unique_ptr<calls::JobWait> wait_;
  calls::JoinedCall steps_;
  std::shared_ptr<http::Response> lastAnswer_;  // the last declared success's, which the wait's last answer is
  bool lastFailed_ = false;                     // the last call failed, or its answer is no declared success
  bool lastCut_ = false;                        // its time cut it
  bool stopped_ = false;                        // the server cut it
  int answers_ = 0;
  int gatewayStatus_ = 0;
  std::optional<std::string> gatewayRequestId_;
  ToolCalls* calls_ = nullptr;
  // What of the answer of the call under way is held, as it arrives.
  struct Hold {
    bool started = false;
    int status = 0;
    std::string contentType;
    bool events = false;   // a declared event stream of a stream-only command: read into events as it comes
    bool textEvents = false;  // one declared as text, whose events have no type
    std::string raw;       // any other answer's bytes, up to the bound
    std::string lines;     // the events so far, each as -o json prints it on a line of its own, up to the bound
    size_t eventsTold = 0;  // events told as progress
    size_t eventCount = 0;
    Error streamErr;       // what ended the stream but its end (an error event), and as agent mode shows it
    std::string streamShown;
    bool ended = false;    // nothing more is read into it
    bool over = false;     // more came than the bound: what is held is its start
    uint64_t size = 0;     // the bytes (or the events' text) that came
    int spill = -1;        // the file under --files-root the answer goes on into, past the bound
    std::string spillName;
    std::string spillCarry;  // the text not yet written to it, which a secret may go on from
    Error spillErr;
    EventFeed feed;
  };
  Hold hold_;
  std::shared_ptr<const std::string> held_;
};

// The calls of one server: what a tool's command needs to build its lines, kept once made, and the making of results.
class ToolCalls {
 public:
  // root: the tree whose commands the tools are; json: the run's settings as -o json in agent mode would have them;
  // previews: where the dry-run client writes each call's preview.
  ToolCalls(cmdline::Command& root, CallSettings settings, settings::RunSettings json, std::ostringstream* previews);
  ~ToolCalls();

  // A call of the tool: its result at once (a guard, a refusal: nothing is sent), or the call to hand to the driver.
  // Warnings of its build are added to warnings. A call the guards leave to a person comes with the question to ask,
  // and the result is then the guards' refusal, which "Do not send" answers.
  struct Made {
    std::string result;
    std::unique_ptr<ToolCall> call;
    std::optional<Question> ask;
    GuardDecision guard = GuardDecision::kNone;  // kAllowed, kRefused, or kAsked (with ask)
  };
  // progressToken: the request's, as received, when it asked for progress. canAsk: the client can ask its person, so
  // that a refusal a --confirm- flag leaves to one is a question instead. spent: how long its wait ran before this
  // process took it up (a task read again), which its deadline counts.
  Made Make(std::string id, const Tool& tool, const json::Node& arguments, std::optional<std::string> progressToken,
            std::vector<std::string>& warnings, bool canAsk = false, std::chrono::nanoseconds spent = {});

  // The driver the walks and the waits go on.
  void Attach(calls::LoopDriver& driver) { driver_ = &driver; }
  // What the server offers, for the calls the ways on name.
  void Offer(Offered offered) { offered_ = std::move(offered); }
  // The client its calls go with when it is not the run's (a caller's profile, or headers of its own); none: the
  // run's client and options. What it points at outlives this.
  void UseClient(calls::CallClient client) { client_ = client; }
  const calls::CallClient* client() const { return client_ ? &*client_ : nullptr; }

  // The result of a call whose step ended; why: what cut it, when something did besides its own time (the end of
  // input, a signal), for its message.
  std::string ResultOf(ToolCall& call, std::string_view why);

  // The result of a refusal, as agent mode writes a failure of the command line.
  std::string Refused(const Error& err) const;
  // What the guards say of a call of the tool with the arguments: none when it may send.
  Error Guards(const Tool& tool, const json::Node& arguments) const;
  // Whether the guards let some call of the tool send, a person's confirmation counted where a --confirm- flag asks
  // for one: what call_operation's annotations say it can do.
  bool MaySend(const Tool& tool) const;

 private:
  friend class ToolCall;
  // What one tool's command needs to build its lines: the command in the tree, its rows completed from its fields,
  // the builder, and where the builder's warnings go.
  struct Entry {
    cmdline::Command* cmd = nullptr;
    std::shared_ptr<const flagutil::DerivedTable> flags;
    std::ostringstream warnings;
    std::unique_ptr<calls::LineBuilder> builder;
    const InputSchema* table = nullptr;  // the table of its arguments
  };
  Entry* EntryOf(const Tool& tool);
  output::Target TargetOf(const Entry& entry, std::ostream& out, std::ostream& err) const;
  std::string Failed(const Entry& entry, const Error& err) const;
  // Whether the text the answer's file gets is masked: any but the bytes of a binary answer.
  bool MasksFile(const ToolCall& call) const;
  // The result of a failure's error object, cut at --max-answer when it is over.
  std::string FailureOf(const std::string& object) const;
  // A loop's failure, as the command line shows it after what the loop wrote; more: text blocks after it.
  std::string LoopFailed(const Entry& entry, const Error& failure, std::span<const std::string> more = {}) const;
  std::string WaitResult(const Entry& entry, ToolCall& call, std::string_view why);
  std::string WalkResult(const Entry& entry, ToolCall& call, std::string_view why);
  // The result of a stream-only call's events, which cut ended short when it is set; each event not yet told as
  // progress is told first.
  std::string StreamResult(const Entry& entry, ToolCall& call, const calls::LoopAnswer& answer, const Error& cut);
  // Opens a new file of the tool's own under the root, for an answer; its name in *name.
  Result<int> OpenUnderRoot(const Tool& tool, std::string_view extension, std::string* name);
  // Holds the bytes of a call's answer that arrived; false when it holds enough and the call is to be cut.
  bool Take(ToolCall& call, const http::BodyArrival& arrival);
  // Keeps text (the answer's bytes, or its events' lines) in the call's hold or the file past it; false: enough.
  bool Keep(ToolCall& call, std::string& into, std::string_view text);
  // Reads a piece of complete events of a call's stream into its hold, each told as progress; false: enough.
  // atEnd: the piece is the stream's last bytes.
  bool TakeEvents(ToolCall& call, std::string piece, bool atEnd = false);
  // The most of an answer a call holds: --max-answer, and room to see that more came.
  uint64_t HoldBound() const;
  // The result of an answer held only in part (over the bound) or gone on into a file; size: its length as its head
  // declares it (0: unknown).
  std::string HeldResult(const Entry& entry, ToolCall& call, uint64_t size = 0);
  // Events of the call's stream, after those told before, told as progress.
  void Tell(ToolCall& call, std::span<const std::string> events) const;
  // The answer text as -o json prints it.
  Result<std::string> Rendered(const Entry& entry, sdk::utils::OperationResponse response) const;
  // The answer, over --max-answer or binary, as the result holds it.
  // walked: the answer is a walk's document.
  // more: text is only the start of the answer, which was longer; size: then its length, when known (else 0).
  std::string Answer(const Entry& entry, const Tool& tool, std::string text, std::string_view mediaType, bool binary,
                     bool walked = false, bool more = false, uint64_t size = 0);
  // The result that links a file written under the root.
  std::string LinkResult(const Tool& tool, std::string_view name, uint64_t size, std::string_view mediaType,
                         bool binary) const;
  // extension: what the file's name ends in, after its dot.
  Result<std::string> WriteUnderRoot(const Tool& tool, std::string_view text, std::string_view extension);
  // The arguments as the inputs the builder takes, each a key and its value as the host sent it, the files they name
  // opened into opened, or the refusal; a value the server adds (the end user of --on-behalf-of) is held in added.
  Result<std::vector<json::Member>> InputsOf(const Entry& entry, const json::Node& arguments,
                                             flagutil::OpenedFiles& opened,
                                             std::optional<json::Document>& added) const;
  Made Refusing(const Error& err) const;
  // What a failure's hints say beyond the failure: how the server is given its credential.
  HintFacts Facts() const {
    return {.noCredential = settings_.noCredential,
            .configure = settings_.configure,
            .keychainUnreached = settings_.keychainUnreached,
            .configFile = settings_.configFile};
  }

  cmdline::Command& root_;
  const CallSettings settings_;
  const settings::RunSettings json_;
  std::ostringstream* previews_;
  calls::LoopDriver* driver_ = nullptr;
  Offered offered_;
  std::optional<calls::CallClient> client_;
  std::map<std::string, std::unique_ptr<Entry>, std::less<>> entries_;
  int rootFd_ = -1;
  uint64_t written_ = 0;  // answers written under the root
  Redaction redaction_;
};

}  // namespace vorn::mcp
