// Bulk runs: every line checked, then each line a policy on the loop driver, handed out in input order while
// admission allows (at most N under way, --bulk-rate, a gateway's pause); what follows each send is the rules'
// (calls/bulk_policy.h), a line's wait goes on in its slot, and each line's end is one record.
#include "cli/bulk_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <list>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "base/gofmt.h"
#include "base/shellquote.h"
#include "base/streams.h"
#include "cli/bulk_flags.h"
#include "cli/bulk_inputs.h"
#include "calls/line_builder.h"
#include "cli/bulk_lines.h"
#include "cli/calls_layer.h"
#include "calls/bulk_policy.h"
#include "cli/bulk_results.h"
#include "cli/bulk_summary.h"
#include "calls/driver.h"
#include "calls/operation_facts.h"
#include "cli/paging.h"
#include "cli/render.h"
#include "cli/transfer_progress.h"
#include "calls/resume_hint.h"
#include "calls/joined.h"
#include "calls/wait_steps.h"
#include "cli/waiting.h"
#include "client/client.h"
#include "clierrors/clierrors.h"
#include "flagutil/build.h"
#include "flagutil/flags.h"
#include "flagutil/runsettings.h"
#include "json/json.h"
#include "output/classify.h"
#include "output/encode.h"
#include "output/errors.h"
#include "output/jq.h"
#include "output/loops.h"
#include "output/mode.h"
#include "output/result.h"
#include "sdk/utils/facts.h"
#include "testclient/testclient.h"

namespace vorn::cli {

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// How often the progress line is drawn again.
constexpr milliseconds kBulkProgressEvery{100};
// The longest the scheduler waits before it looks at its clock and the signals again.
constexpr milliseconds kBulkLongestWait{50};

// The usage error of a refusal before anything was sent.
Error UsageRefusal(Error cause) { return flagutil::WithCLIValidation(std::move(cause)); }

// The end of a run with a line that is not ok: the summary is the person's text, and a member of the machine's
// error object; the way on, when there is one, is one of its hints.
class BulkFailure final : public ErrorNode, public output::MachineErrorFieldsCapability {
 public:
  BulkFailure(std::string text, std::string summary, std::string hint)
      : text_(std::move(text)), summary_(std::move(summary)), hint_(std::move(hint)) {}
  std::string Message() const override { return text_; }
  std::vector<std::pair<std::string, std::string>> MachineErrorFields() const override { return {{"bulk", summary_}}; }
  std::optional<std::vector<std::string>> CLIHints() const override {
    if (hint_.empty()) return std::nullopt;
    return std::vector<std::string>{hint_};
  }

 private:
  std::string text_;
  std::string summary_;
  std::string hint_;
};

// What one send ended with, as the rules and the record read it.
struct SendEnd {
  BulkOutcome outcome;
  std::string answer;  // JSON, for a success
  std::string error;   // JSON, for a failure
  std::string why;     // a failure with no answer, in the single call's words
};

class BulkLineCall;

// The position of a line read as it came: it is in no index, and no plan names it.
constexpr size_t kNotIndexed = static_cast<size_t>(-1);

class BulkRun final : public LoopSource, public BulkRunner {
 public:
  BulkRun(cmdline::Command& cmd, const CommandDesc& desc, std::span<const flagutil::FlagMeta> flags,
          const LoopFlags& loop)
      : cmd_(cmd),
        desc_(desc),
        op_(*desc.Operation),
        flags_(flags),
        bulk_(loop.bulk),
        target_(OutputTarget(cmd)),
        builder_(cmd, desc, flags),
        waitFlags_(loop.wait),
        walkFlags_(loop.walk),
        inFlight_(loop.bulk.inFlight),
        rate_(loop.bulk.rate),
        takesAFile_(TakesAFile(flags)) {}

  Error Prepare();
  std::ostream* Previews() override {
    const bool jsonPreview =
        client::IsDryRun(flagutil::RunSettingsOf(cmd_)) && target_.show.form == settings::OutputForm::kJSON;
    return jsonPreview ? &previews_ : nullptr;
  }
  Error Run(LoopDriver& driver, const sdk::Vorn& sdk, std::span<const sdk::Option> options,
            const sdk::utils::SecuritySource* own) override;

  // The run as a source of line policies.
  LoopPolicy* Next(http::Clock::time_point now, size_t underWay, http::Clock::time_point* at) override;
  int Descriptor() const override;
  void Ended(LoopPolicy& policy, http::Clock::time_point now) override;
  void Turned(http::Clock::time_point now, size_t calling, size_t waiting) override;
  std::optional<std::chrono::nanoseconds> TurnEvery() const override { return kBulkLongestWait; }
  Error Finish() override;

 private:
  friend class BulkLineCall;

  // What the results file says: the plan of a rerun (read only, for a dry run), checked against this run's inputs.
  Error ReadResults(bool dryRun);
  Error DryRun(const sdk::Vorn& sdk, std::span<const sdk::Option> options, std::ostringstream* json);
  Error Send(LoopDriver& driver);
  // What earlier runs left, counted, and the records this run owes before its first call.
  void CountEarlier(http::Clock::time_point now);
  // A line under way, its request built (for a send, or for a check only), or none when it does not build: it then
  // ends failed, with retry.
  BulkLineCall* Open(const BulkLine& line, flagutil::BuildMode mode, bool retry, http::Clock::time_point now);
  // The same for a line read as it came, checked first: one that does not check ends "invalid" with its refusal.
  BulkLineCall* OpenTaken(const BulkLineStream::Taken& taken, http::Clock::time_point now);
  BulkLineCall* Opened(std::unique_ptr<BulkLineCall> slot, const Result<std::string>& text, flagutil::BuildMode mode,
                       bool retry, http::Clock::time_point now);
  // Next for lines read as they come.
  LoopPolicy* NextTaken(http::Clock::time_point now, size_t underWay, http::Clock::time_point* at);
  // A line about to go out, its "sent" record written first where it needs one: none when that write failed.
  LoopPolicy* Starting(BulkLineCall* slot, http::Clock::time_point now);
  // The lines the run knows of: the input's, or those read so far as they came.
  uint64_t LineCount() const { return stream_ != nullptr ? taken_ : input_->index().lines().size(); }
  // A line's wait went on from its own call's answer: the job is there, and a rerun reads it again.
  void Created(BulkLineCall& slot, http::Clock::time_point now);
  void EndWait(BulkLineCall& slot, http::Clock::time_point now);
  void EndWalk(BulkLineCall& slot, http::Clock::time_point now);
  // The walk of a line whose request is a walk's first page; none when the run walks no pages.
  Result<std::unique_ptr<PageWalk>> WalkOf(std::string_view text, sdk::utils::Value request) const;
  // What a send's end means: its next send after a pause, or none when it is the line's own call's end (kept in
  // the slot, recorded unless the wait or the walk goes on from it).
  std::optional<LoopStep> AfterSend(BulkLineCall& slot, const LoopReply& reply, http::Clock::time_point now);
  SendEnd Judge(const BulkLineCall& slot, const LoopReply& reply);
  // A failure as a record's error; hint: the way on, when it has one.
  std::string ErrorJSON(const Error& err, std::string_view hint = {}) const;
  // The answer as the record holds it (empty for an empty body), or why --jq could not run on it.
  Result<std::string> AnswerJSON(const LoopAnswer& answer) const;
  void End(BulkLineCall& slot, BulkStatus status, std::optional<bool> retry, std::optional<int> http,
           std::string_view answer, std::string_view error, http::Clock::time_point now, std::string_view job = {});
  void Record(const BulkRecord& record, http::Clock::time_point now);
  // Ends a line that waits to go again when no send may start any more.
  void Cut(BulkLineCall& slot, http::Clock::time_point now);
  void ShowProgress(http::Clock::time_point now, size_t calling, size_t waiting);
  // What the calls under way have sent of their bodies, when the line tells it: uploads, and bodies of more than
  // kLargeRequestBody.
  std::optional<LinePart> SentUnderWay() const;
  // What the run did, for its end.
  BulkSummary Summarize() const;
  // What the end says of records a rerun cannot read (the results file was removed or replaced during the run): what
  // a rerun would send again; empty when the records are where the file's name leads.
  std::string LostRecordsNote() const;
  std::string RerunCommand() const;

  cmdline::Command& cmd_;
  const CommandDesc& desc_;
  const sdk::utils::OperationDesc& op_;
  std::span<const flagutil::FlagMeta> flags_;
  const BulkFlags bulk_;
  const output::Target target_;
  LineBuilder builder_;

  std::unique_ptr<BulkInput> input_;
  BulkLineStream* stream_ = nullptr;  // the input's lines as they come, when it is read once and not copied
  uint64_t taken_ = 0;                // the lines read from it so far
  Error readFailed_;
  std::unique_ptr<BulkResultsFile> results_;
  BulkPlan plan_;
  std::string runInputs_;  // what every line shares, as the results file's run record says it
  std::unique_ptr<BulkResultsWriter> writer_;
  const sdk::utils::SecuritySource* own_ = nullptr;
  WaitFlags waitFlags_;
  WalkFlags walkFlags_;
  LoopDriver* driver_ = nullptr;
  uint64_t leftWaiting_ = 0;  // lines whose wait a signal stopped: their records stay "created"
  std::ostringstream previews_;

  BulkInFlight inFlight_;
  BulkRate rate_;
  std::list<std::unique_ptr<BulkLineCall>> under_;
  size_t next_ = 0;                               // the next entry of the index to start
  ProcessEnv::Clock::time_point preparedFrom_{};  // on the process's clock, before the lines were checked
  http::Clock::time_point runFrom_{};             // the same on the driver's clock: the summary's time counts from it
  http::Clock::time_point startedAt_{};           // the first line could start: the progress line's rate counts from it
  http::Clock::time_point pausedUntil_{};         // the gateway's pause: no line starts before
  http::Clock::time_point shownAt_{};
  bool stopped_ = false;
  BulkStop stop_ = BulkStop::kNone;
  std::chrono::seconds askedPause_{0};
  std::string stopWhy_;  // the failure that stopped the run, for kCertificate and kUnreachable
  BulkReach reach_;
  Error writeFailed_;

  // The states so far, in this run or before.
  uint64_t ok_ = 0, doneBefore_ = 0, notSent_ = 0, endedNow_ = 0;
  uint64_t resendable_ = 0;  // lines that ended this run with "retry":true: a rerun sends them again
  BulkLineList failed_, unknown_;
  // The same told apart, for a resumed run's summary: what this run sent, and what earlier runs ended.
  BulkPart sentNow_, before_;
  uint64_t sentAgain_ = 0;  // lines sent again on request (--bulk-resend)
  bool authStopped_ = false;
  bool failuresStopped_ = false;  // --bulk-max-failures was reached
  bool takesAFile_ = false;       // the command sends a file: its line tells the bytes under way
};

// One line under way, a policy on the driver: its sends (again after a pause where the rules allow), then, with
// --wait, the wait for its job in the same slot, or, with --all-pages or --max-items, the walk its send is the first
// page of; its end is one record. Its calls go on the line's own context, which counts their requests; the wait's and
// the walk's clocks are the run's progress line's, so it shows none of its own.
class BulkLineCall final : public LoopPolicy {
 public:
  BulkLineCall(BulkRun& run, const BulkLine& line, size_t at, http::Clock::time_point now)
      : entry(line),
        line(&entry),
        at(at),
        started(now),
        run_(run),
        label_(Format("[line %d] ", line.number)),
        ctx_(http::Context::Background()),
        sends_(*this) {}

  LoopStep Start() override {
    if (resume_) return Going(steps_.HandOn(*wait, wait->Resume(*resume_)));
    steps_.Then(sends_, wait != nullptr ? static_cast<OnwardPolicy*>(wait.get()) : walk.get());
    LoopStep step = steps_.Start();
    // What goes on from the line's call refused it before it was sent.
    if (const Error& refused = steps_.refused()) {
      run_.End(*this, BulkStatus::kFailed, true, std::nullopt, {}, run_.ErrorJSON(refused), run_.driver_->Now());
    }
    return Going(step);
  }
  LoopStep Answered(LoopReply reply, bool cut) override {
    calling = false;
    // A read of the job or a page is a request the line sent, as its own sends are.
    const bool own = steps_.then() == nullptr;
    if (!own) followed += std::max(followSends_, 1);
    LoopStep step = steps_.Answered(std::move(reply), cut);
    if (own && wait != nullptr && steps_.then() == wait.get()) run_.Created(*this, run_.driver_->Now());
    // The line's own call ended it: its one record is that call's end.
    if (steps_.TakeEnd()) run_.End(*this, sent->status, sent->retry, sent->http, sent->answer, sent->error,
                                   run_.driver_->Now());
    return Going(step);
  }
  LoopStep Woken() override { return Going(steps_.Woken()); }
  // A run that stopped sends no line again: one that waits to be ends at once. A wait's reads and a walk's pages go
  // on.
  bool WakeNow() const override { return steps_.WakeNow(); }
  const http::Context* CallContext() const override { return &ctx_; }
  Error Finish() override { return {}; }

  // A line a "created" record left: its first step reads the job the record names.
  void ResumeWait(std::unique_ptr<JobWait> w, std::string job) {
    wait = std::move(w);
    resume_ = std::move(job);
  }

  BulkLine entry;  // its own copy: a line read as it came is in no index
  const BulkLine* line;
  size_t at;  // its entry's position in the index and the plan; kNotIndexed for a line read as it came
  BulkCall call;
  BulkTries tries;
  sdk::utils::Value request;
  http::Clock::time_point started;
  int sends = 0;           // this send's requests, counted by the transport
  int unprocessed = 0;     // of them, those the gateway turned away unprocessed
  int followed = 0;        // the requests of its wait's reads and its walk's pages: with tries.attempts, the record's
  bool calling = false;    // a send or a read of the job is under way
  bool resending = false;  // waiting to be sent again
  // The last send's end, for a line that a stop ends while it waits to go again.
  std::optional<int> lastHttp;
  std::string lastError;
  // The line's own call's end, as its record says it when nothing goes on from it.
  struct SentEnd {
    BulkStatus status;
    std::optional<bool> retry;
    std::optional<int> http;
    std::string answer, error;
  };
  std::optional<SentEnd> sent;
  // With --wait: the wait for its job, which goes on from the command's own call once that succeeded.
  std::unique_ptr<JobWait> wait;
  // With --all-pages or --max-items: the walk whose first page the line's send is, from its second page on.
  std::unique_ptr<PageWalk> walk;
  // How far the line's send went, where the run shows its line.
  std::shared_ptr<SentBytes> bytes;

 private:
  // The line's own sends, the first part of its steps, until the run ends the line on one's answer or hands the slot
  // on to the wait or the walk.
  class Sends final : public OwnSends {
   public:
    explicit Sends(BulkLineCall& line) : line_(line) {}
    LoopStep Start() override { return line_.Send(); }
    std::optional<LoopStep> After(const LoopReply& reply, bool) override {
      return line_.run_.AfterSend(line_, reply, line_.run_.driver_->Now());
    }
    // A pause before the line is sent again.
    LoopStep Woken() override {
      BulkRun& run = line_.run_;
      if (run.driver_->caught() != 0 || run.stopped_) {
        run.Cut(line_, run.driver_->Now());
        return LoopStep::End();
      }
      return line_.Send();
    }
    bool WakeNow() const override { return line_.run_.stopped_; }

   private:
    BulkLineCall& line_;
  };

  // The command's own call. The first signal lets a call under way end within its own time limit: it goes on the
  // run's context, not the loop's, which the signal ends.
  LoopStep Send() {
    resending = false;
    sends = 0;
    unprocessed = 0;
    calling = true;
    ctx_ = run_.driver_->base().WithSendCount(&sends, BulkSendsLeft(tries), &unprocessed).WithLabel(label_);
    // The bytes of an upload under way are told on the run's line, which then has something to say between ends.
    if (run_.driver_->progress().on()) {
      if (!bytes) bytes = std::make_shared<SentBytes>();
      bytes->Reset();
      ctx_ = ctx_.WithTransferWatch(bytes);
    }
    return LoopStep::Call(run_.op_, request, run_.own_);
  }
  // The step of the line's sends or of its wait; a read of the job ends at the first signal and at the wait's
  // deadline.
  LoopStep Going(LoopStep step) {
    LoopPolicy* then = steps_.then();
    if (then != nullptr && step.kind == LoopStep::Kind::kCall) {
      followSends_ = 0;
      ctx_ = run_.driver_->context().WithSendCount(&followSends_).WithLabel(label_);
    }
    if (then != nullptr && step.kind == LoopStep::Kind::kEnd) {
      if (then == wait.get()) {
        run_.EndWait(*this, run_.driver_->Now());
      } else {
        run_.EndWalk(*this, run_.driver_->Now());
      }
    }
    calling = step.kind == LoopStep::Kind::kCall;
    return step;
  }

  BulkRun& run_;
  std::string label_;
  http::Context ctx_;
  std::optional<std::string> resume_;
  Sends sends_;
  JoinedCall steps_;     // the sends, then the wait or the walk once it goes on
  int followSends_ = 0;  // the requests of the wait's or the walk's call under way, counted by the transport
};

Error BulkRun::Prepare() {
  const ProcessEnv& process = flagutil::ProcessOf(cmd_);
  // The run's time counts from here: the checking of the lines is part of it.
  if (process.now) preparedFrom_ = process.now();
  // A person typing the lines is told how they end, or the run looks hung; an agent reads no such word.
  if (bulk_.input == "-" && process.isTerminal && process.isTerminal(0) && !output::IsAgentMode(target_.run)) {
    target_.Err() << "reading lines from standard input until end of input (Ctrl-D)\n";
    target_.Err().flush();
  }
  const bool dryRun = client::IsDryRun(flagutil::RunSettingsOf(cmd_));
  // Lines read once are taken as they come, unless a dry run previews them or a results file already holds records
  // to resume from, which are matched against every line: those are copied and read whole first.
  struct stat results {};
  const bool resumes = !bulk_.results.empty() && ::stat(bulk_.results.c_str(), &results) == 0 && results.st_size > 0;
  auto input = dryRun || resumes ? BulkInput::Open(bulk_.input, process, process.vars.Get("TMPDIR"))
                                 : BulkInput::OpenStreamed(bulk_.input, process, process.vars.Get("TMPDIR"));
  if (!input) return UsageRefusal(input.error());
  input_ = std::move(*input);
  stream_ = input_->stream();
  // A line read as it comes is checked when it is read; the files every line shares are checked before any.
  if (Error bad = stream_ != nullptr ? builder_.CheckSharedFiles() : CheckBulkLines(builder_, *input_)) {
    return UsageRefusal(bad);
  }
  plan_.lines.assign(input_->index().lines().size(), BulkPrior{});
  if (bulk_.results.empty()) return {};
  return ReadResults(client::IsDryRun(flagutil::RunSettingsOf(cmd_)));
}

Error BulkRun::ReadResults(bool dryRun) {
  auto results = dryRun ? BulkResultsFile::OpenToRead(bulk_.results, input_->id())
                        : BulkResultsFile::Open(bulk_.results, input_->id());
  if (!results) return UsageRefusal(results.error());
  // A dry run of a file yet to be made sends every line.
  if (*results == nullptr) return {};
  auto plan = ReadResume(**results, input_->index(), input_->path());
  if (!plan) return UsageRefusal(plan.error());
  runInputs_ = BulkRunInputs(cmd_, flags_);
  if (!plan->run.empty()) {
    if (Error changed = CompareBulkRun(plan->run, runInputs_, (*results)->path())) return UsageRefusal(changed);
  }
  if (plan->cut && !dryRun) {
    if (auto cut = TakeOffCut(**results, *plan->cut); !cut) return UsageRefusal(cut.error());
    target_.Err() << BulkCutNote((*results)->path(), *plan->cut, input_->path()) << "\n";
  }
  ResendOnRequest(*plan, bulk_.resendFailed, bulk_.resendUnknown);
  plan_ = std::move(*plan);
  if (!dryRun) results_ = std::move(*results);
  return {};
}

Error BulkRun::Run(LoopDriver& driver, const sdk::Vorn& sdk, std::span<const sdk::Option> options,
                   const sdk::utils::SecuritySource* own) {
  own_ = own;
  driver_ = &driver;
  if (client::IsDryRun(flagutil::RunSettingsOf(cmd_)))
    return DryRun(sdk, options, Previews() != nullptr ? &previews_ : nullptr);
  if (Error refused = driver.Refusal()) return output::RenderError(target_, refused);
  return Send(driver);
}

Error BulkRun::DryRun(const sdk::Vorn& sdk, std::span<const sdk::Option> options, std::ostringstream* json) {
  const http::Context base = flagutil::RequestContext(cmd_);
  const auto lines = input_->index().lines();
  // Only what a run would send: a results file may record the other lines as done.
  const size_t sent = plan_.Count(BulkAction::kSend);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (plan_.lines[i].action != BulkAction::kSend) continue;
    const BulkLine& line = lines[i];
    auto text = input_->Text(line);
    if (!text) return output::RenderError(target_, text.error());
    auto request = builder_.Build(*text, flagutil::BuildMode::kSend);
    if (!request) return output::RenderError(target_, Errorf("line %d: %w", line.number, request.error()));
    // A walk's first page is what goes out first.
    if (walkFlags_.walk) {
      auto walk = WalkOf(*text, std::move(*request));
      if (!walk) return output::RenderError(target_, Errorf("line %d: %w", line.number, walk.error()));
      *request = (*walk)->FirstPage();
    }
    const http::Context ctx = base.WithLabel(Format("[line %d] ", line.number));
    auto response = sdk::utils::Call(sdk, op_, ctx, *request, options, own_);
    if (!response && !client::Previewed(response)) return output::RenderError(target_, response.error());
    if (json == nullptr) continue;
    // One compact object a line, the line's number in it.
    std::string shown = json->str();
    json->str({});
    std::string compact;
    if (!json::AppendCompactAsRead(compact, shown)) {
      // Not an object to put the line's number in: the preview as it came.
      target_.Out() << shown;
      continue;
    }
    std::string record = "{\"dry_run\":true,\"line\":" + std::to_string(line.number);
    if (compact.size() > 2 && compact.front() == '{') {
      const std::string_view inner = std::string_view(compact).substr(1, compact.size() - 2);
      // The preview's own dry_run member is said once, first.
      std::string_view rest = inner;
      constexpr std::string_view kMark = "\"dry_run\":true";
      if (rest.substr(0, kMark.size()) == kMark) rest.remove_prefix(kMark.size());
      if (!rest.empty() && rest.front() == ',') rest.remove_prefix(1);
      if (!rest.empty()) record += "," + std::string(rest);
    }
    record += "}\n";
    target_.Out() << record;
    target_.Out().flush();
  }
  std::string notes;
  if (sent < lines.size()) {
    notes += Format("dry run: %s of %s %s would be sent; %s records the others\n", GroupThousands(sent),
                    GroupThousands(lines.size()), lines.size() == 1 ? "line" : "lines", bulk_.results);
  }
  if (waitFlags_.wait && sent > 0) notes += BulkWaitDryRunNote(desc_, waitFlags_);
  if (!notes.empty()) {
    if (Error err = output::WriteNow(target_.Err(), notes)) return output::RenderError(target_, err);
  }
  return {};
}

void BulkRun::Record(const BulkRecord& record, http::Clock::time_point now) {
  if (writeFailed_) return;
  if (auto wrote = writer_->Append(record, now); !wrote) {
    writeFailed_ = wrote.error();
    stopped_ = true;
  }
}

LoopPolicy* BulkRun::Next(http::Clock::time_point now, size_t underWay, http::Clock::time_point* at) {
  *at = http::Clock::time_point::max();
  if (stream_ != nullptr) return NextTaken(now, underWay, at);
  const auto lines = input_->index().lines();
  while (next_ < lines.size()) {
    if (driver_->caught() != 0 || stopped_) return nullptr;
    if (now < pausedUntil_) {
      *at = pausedUntil_;
      return nullptr;
    }
    const BulkPrior& prior = plan_.lines[next_];
    const bool resumesWait = prior.action == BulkAction::kPollOnly && waitFlags_.wait;
    if (prior.action != BulkAction::kSend && !resumesWait) {
      ++next_;
      continue;
    }
    // A slot that frees is a turn of the driver's, which asks again.
    if (underWay >= static_cast<size_t>(inFlight_.limit())) return nullptr;
    const BulkLine& line = lines[next_];
    if (resumesWait) {
      ++next_;
      // Its job was made: a rerun does not make it again.
      BulkLineCall* slot = Open(line, flagutil::BuildMode::kCheck, false, now);
      if (slot == nullptr) continue;
      const auto job = plan_.jobs.find(line.number);
      slot->ResumeWait(MakeJobWait(*driver_, cmd_, desc_, waitFlags_, slot->request, own_, true),
                       job != plan_.jobs.end() ? job->second : std::string("{}"));
      return slot;
    }
    if (const http::Clock::time_point start = rate_.NextStart(now); start > now) {
      *at = start;
      return nullptr;
    }
    ++next_;
    // Nothing goes out for a line that no longer builds: a rerun may send it.
    BulkLineCall* slot = Open(line, flagutil::BuildMode::kSend, true, now);
    if (slot == nullptr) continue;
    return Starting(slot, now);
  }
  return nullptr;
}

LoopPolicy* BulkRun::Starting(BulkLineCall* slot, http::Clock::time_point now) {
  slot->call = BulkCall{calls::KindOf(desc_), builder_.OwnIdempotencyKey()};
  rate_.Started(now);
  if (NeedsSentRecord(slot->call)) {
    Record(BulkRecord{.line = slot->line->number, .key = slot->line->key, .status = BulkStatus::kSent}, now);
    if (writeFailed_) {
      // Never sent: the line counts as not sent.
      under_.pop_back();
      ++notSent_;
      return nullptr;
    }
  }
  return slot;
}

LoopPolicy* BulkRun::NextTaken(http::Clock::time_point now, size_t underWay, http::Clock::time_point* at) {
  for (;;) {
    if (driver_->caught() != 0 || stopped_) return nullptr;
    // What the input holds is read while the run waits to start a line: a pause or a full run reads no more.
    stream_->Fill();
    if (stream_->failed() && !readFailed_) {
      readFailed_ = stream_->failed();
      stopped_ = true;
      return nullptr;
    }
    if (now < pausedUntil_) {
      *at = pausedUntil_;
      return nullptr;
    }
    if (underWay >= static_cast<size_t>(inFlight_.limit())) return nullptr;
    if (!stream_->Holds()) return nullptr;
    if (const http::Clock::time_point start = rate_.NextStart(now); start > now) {
      *at = start;
      return nullptr;
    }
    std::optional<BulkLineStream::Taken> taken = stream_->Next();
    if (!taken) return nullptr;
    ++taken_;
    BulkLineCall* slot = OpenTaken(*taken, now);
    if (slot == nullptr) continue;
    return Starting(slot, now);
  }
}

int BulkRun::Descriptor() const {
  // The input is watched only while a line read from it could start: a full run, a pause or a line kept reads
  // nothing more, and a stopped run reads no more at all.
  if (stream_ == nullptr || stopped_ || driver_->caught() != 0 || stream_->ended() || stream_->failed()) return -1;
  if (stream_->Holds() || under_.size() >= static_cast<size_t>(inFlight_.limit())) return -1;
  return stream_->fd();
}

void BulkRun::Ended(LoopPolicy& policy, http::Clock::time_point) {
  under_.remove_if([&](const std::unique_ptr<BulkLineCall>& p) { return p.get() == &policy; });
}

void BulkRun::Turned(http::Clock::time_point now, size_t calling, size_t waiting) {
  ShowProgress(now, calling, waiting);
}

BulkLineCall* BulkRun::Open(const BulkLine& line, flagutil::BuildMode mode, bool retry, http::Clock::time_point now) {
  auto slot = std::make_unique<BulkLineCall>(*this, line, input_->index().IndexOf(line), now);
  return Opened(std::move(slot), input_->Text(line), mode, retry, now);
}

BulkLineCall* BulkRun::OpenTaken(const BulkLineStream::Taken& taken, http::Clock::time_point now) {
  auto slot = std::make_unique<BulkLineCall>(*this, taken.line, kNotIndexed, now);
  if (auto checked = builder_.Build(taken.text, flagutil::BuildMode::kCheck); !checked) {
    // Refused as a file's line is before the run; nothing is sent, and the run goes on.
    End(*slot, BulkStatus::kInvalid, true, std::nullopt, {}, ErrorJSON(checked.error()), now);
    return nullptr;
  }
  return Opened(std::move(slot), taken.text, flagutil::BuildMode::kSend, true, now);
}

BulkLineCall* BulkRun::Opened(std::unique_ptr<BulkLineCall> slot, const Result<std::string>& text,
                              flagutil::BuildMode mode, bool retry, http::Clock::time_point now) {
  Result<sdk::utils::Value> request =
      text ? builder_.Build(*text, mode) : Result<sdk::utils::Value>(Fail(text.error()));
  if (!request) {
    // A file the line names that can no longer be read, an input changed under the run.
    End(*slot, BulkStatus::kFailed, retry, std::nullopt, {}, ErrorJSON(request.error()), now);
    return nullptr;
  }
  slot->request = std::move(*request);
  if (walkFlags_.walk && mode == flagutil::BuildMode::kSend) {
    auto walk = WalkOf(*text, std::move(slot->request));
    if (!walk) {
      End(*slot, BulkStatus::kFailed, retry, std::nullopt, {}, ErrorJSON(walk.error()), now);
      return nullptr;
    }
    slot->walk = std::move(*walk);
    slot->request = slot->walk->FirstPage();
  }
  if (waitFlags_.wait && mode == flagutil::BuildMode::kSend) {
    // The wait begins with the line's own call: what it refuses, it refuses before anything is sent.
    slot->wait = MakeJobWait(*driver_, cmd_, desc_, waitFlags_, slot->request, own_, true);
    if (Error refused = slot->wait->Begin()) {
      End(*slot, BulkStatus::kFailed, retry, std::nullopt, {}, ErrorJSON(refused), now);
      return nullptr;
    }
  }
  under_.push_back(std::move(slot));
  return under_.back().get();
}

Result<std::unique_ptr<PageWalk>> BulkRun::WalkOf(std::string_view text, sdk::utils::Value request) const {
  // A page size the line gives is the walk's, as one given on the command line is.
  std::vector<std::string> keys;
  if (auto doc = json::Document::ParseView(text); doc && doc->root().type == json::Type::Object) {
    for (const json::Member& m : doc->root().members()) keys.emplace_back(m.key);
  }
  const cmdline::Command& cmd = cmd_;
  return PageWalk::ForLine(*driver_, desc_, flags_, walkFlags_, std::move(request), own_,
                           [&cmd, keys = std::move(keys)](std::string_view flag) {
                             return GivenFlag(cmd, flag) != nullptr ||
                                    std::find(keys.begin(), keys.end(), flag) != keys.end();
                           });
}

std::string BulkRun::ErrorJSON(const Error& err, std::string_view hint) const {
  const output::Classification c = output::Classify(target_.hints, err);
  std::vector<std::pair<std::string, std::string>> members{{"type", json::QuoteString(c.Type)},
                                                           {"message", json::QuoteString(c.Message)}};
  if (!c.Reason.empty()) members.emplace_back("reason", json::QuoteString(c.Reason));
  if (c.Body) {
    std::string body;
    if (json::AppendCompactAsRead(body, c.Body->view())) members.emplace_back("body", std::move(body));
  }
  if (!hint.empty()) members.emplace_back("hint", json::QuoteString(hint));
  auto text = json::WriteObject(std::move(members));
  return text ? *text : std::string("{}");
}

Result<std::string> BulkRun::AnswerJSON(const LoopAnswer& answer) const {
  if (answer.text == nullptr || answer.text->empty()) return std::string();
  const std::string& jq = target_.show.jq;
  if (!jq.empty()) {
    std::ostringstream jqErr;
    auto out = output::ApplyJqFilter(*answer.text, jq, jqErr);
    if (!out) return Fail(out.error());
    if (out->results.size() == 1) return out->results.front().json;
    std::string list = "[";
    for (size_t i = 0; i < out->results.size(); ++i) {
      if (i > 0) list += ',';
      list += out->results[i].json;
    }
    return list + "]";
  }
  std::string compact;
  if (json::AppendCompactAsRead(compact, *answer.text)) return compact;
  return json::QuoteString(*answer.text);
}

SendEnd BulkRun::Judge(const BulkLineCall& slot, const LoopReply& reply) {
  SendEnd end;
  end.outcome.sends = slot.sends;
  end.outcome.unprocessed = slot.unprocessed;
  const std::time_t unixNow = flagutil::ProcessOf(cmd_).UnixNow();
  auto retryAfter = [&](const http::Header& header) -> std::optional<std::chrono::seconds> {
    if (!header.Has("Retry-After")) return std::nullopt;
    auto pause = RetryAfterPause(header.Get("Retry-After"), unixNow);
    if (!pause) return std::nullopt;
    return std::chrono::ceil<std::chrono::seconds>(*pause);
  };
  if (!reply) {
    const Error& err = reply.error();
    end.error = ErrorJSON(err);
    end.why = err.Text();
    if (const int status = output::extractErrorStatusCode(err); status != 0) {
      end.outcome.kind = BulkOutcome::Kind::kAnswered;
      end.outcome.http = status;
      if (auto headers = output::extractErrorResponseHeaders(err)) end.outcome.retryAfter = retryAfter(*headers);
      return end;
    }
    if (FindAs<http::CertificateRefusedError>(err) != nullptr) {
      end.outcome.kind = BulkOutcome::Kind::kCertificateRefused;
      return end;
    }
    // The server turned each send away unprocessed until the transport sent it no more; no request left when the
    // transport counted none (the name, the connection or the handshake failed).
    if (FindAs<http::UnprocessedError>(err) != nullptr) {
      end.outcome.kind = BulkOutcome::Kind::kRefused;
      return end;
    }
    end.outcome.kind = slot.sends == 0 ? BulkOutcome::Kind::kNotWritten : BulkOutcome::Kind::kAfterWritten;
    return end;
  }
  const LoopAnswer& answer = **reply;
  const auto& res = answer.response.HTTPMeta.Response;
  end.outcome.kind = BulkOutcome::Kind::kAnswered;
  end.outcome.http = res != nullptr ? res->statusCode : 0;
  if (answer.declared) {
    end.outcome.success = true;
    // The call succeeded whatever the filter makes of its answer: a filter that fails on it is the record's error.
    if (auto shown = AnswerJSON(answer)) {
      end.answer = std::move(*shown);
    } else {
      end.error = ErrorJSON(shown.error());
    }
    return end;
  }
  if (res != nullptr) end.outcome.retryAfter = retryAfter(res->header);
  end.error = ErrorJSON(UndeclaredAnswer(op_, answer));
  return end;
}

void BulkRun::End(BulkLineCall& slot, BulkStatus status, std::optional<bool> retry, std::optional<int> http,
                  std::string_view answer, std::string_view error, http::Clock::time_point now, std::string_view job) {
  BulkRecord record{.line = slot.line->number, .key = slot.line->key, .status = status};
  record.http = http;
  record.attempts = slot.tries.attempts + slot.followed;
  record.ms = std::chrono::duration_cast<milliseconds>(now - slot.started);
  record.retry = status == BulkStatus::kOk ? std::nullopt : retry;
  record.answer = answer;
  record.error = error;
  record.job = job;
  Record(record, now);
  ++endedNow_;
  if (record.retry.value_or(false)) ++resendable_;
  if (slot.at < plan_.lines.size() && SentAgainOnRequest(plan_.lines[slot.at])) ++sentAgain_;
  switch (status) {
    case BulkStatus::kOk:
      ++ok_;
      ++sentNow_.ok;
      inFlight_.Succeeded();
      break;
    case BulkStatus::kUnknown:
      unknown_.Add(slot.line->number);
      sentNow_.unknown.Add(slot.line->number);
      break;
    default:
      failed_.Add(slot.line->number);
      sentNow_.failed.Add(slot.line->number);
      break;
  }
  if (BulkFailuresStop(failed_.count() + unknown_.count(), bulk_.maxFailures)) {
    failuresStopped_ = true;
    stopped_ = true;
  }
}

std::optional<LoopStep> BulkRun::AfterSend(BulkLineCall& slot, const LoopReply& reply, http::Clock::time_point now) {
  SendEnd end = Judge(slot, reply);
  const BulkNext next = NextAfter(slot.call, slot.tries, end.outcome);
  slot.tries = next.tries;
  if (reach_.Ended(end.outcome)) {
    // No gateway answers: what waits to go again ends now, and nothing more is sent.
    stopped_ = true;
    if (stop_ == BulkStop::kNone) {
      stop_ = BulkStop::kUnreachable;
      stopWhy_ = end.why;
    }
  }
  const std::optional<int> http =
      end.outcome.kind == BulkOutcome::Kind::kAnswered ? std::optional<int>(end.outcome.http) : std::nullopt;
  if (next.kind == BulkNext::Kind::kSendAfter) {
    const http::Clock::time_point resendAt = SaturatingAdd(now, next.pause);
    slot.resending = true;
    slot.lastHttp = http;
    slot.lastError = std::move(end.error);
    if (next.gatewayPause) {
      pausedUntil_ = std::max(pausedUntil_, resendAt);
      inFlight_.Paused();
    }
    return LoopStep::Pause(resendAt);
  }
  if (next.stop != BulkStop::kNone && stop_ == BulkStop::kNone) {
    stop_ = next.stop;
    askedPause_ = next.askedPause;
    stopWhy_ = end.why;
    stopped_ = true;
    if (next.stop == BulkStop::kAuth) authStopped_ = true;
  }
  slot.lastHttp = http;
  slot.sent = BulkLineCall::SentEnd{next.status, next.retry, http, std::move(end.answer), std::move(end.error)};
  return std::nullopt;
}

void BulkRun::Created(BulkLineCall& slot, http::Clock::time_point now) {
  // The job is there: a rerun reads it again instead of making another.
  if (!slot.wait->Named()) return;
  Record(BulkRecord{.line = slot.line->number,
                    .key = slot.line->key,
                    .status = BulkStatus::kCreated,
                    .http = slot.lastHttp,
                    .attempts = slot.tries.attempts,
                    .ms = std::chrono::duration_cast<milliseconds>(now - slot.started),
                    .job = slot.wait->JobRecord()},
         now);
}

void BulkRun::EndWait(BulkLineCall& slot, http::Clock::time_point now) {
  // A signal stops the polls at once: the record stays "created", and a rerun reads the job again.
  if (driver_->caught() != 0) {
    ++leftWaiting_;
    return;
  }
  const Error err = slot.wait->EndError();
  if (!err) {
    std::string answer, error;
    if (!slot.wait->Gone() && slot.wait->LastText() != nullptr) {
      LoopAnswer last;
      last.text = slot.wait->LastText();
      if (auto shown = AnswerJSON(last)) {
        answer = std::move(*shown);
      } else {
        error = ErrorJSON(shown.error());
      }
    }
    End(slot, BulkStatus::kOk, std::nullopt, std::nullopt, answer, error, now);
  } else {
    // The job was made: a rerun does not make it again. One whose wait ran out of time is still under way: a rerun
    // reads it again, as it reads a created line's.
    const bool readAgain = output::Classify(target_.hints, err).Type == output::kAsyncTimeout && slot.wait->Named();
    End(slot, BulkStatus::kFailed, readAgain, std::nullopt, {}, ErrorJSON(err), now,
        readAgain ? slot.wait->JobRecord() : std::string());
  }
}

void BulkRun::EndWalk(BulkLineCall& slot, http::Clock::time_point now) {
  // The document's end; what arrived is the record's answer whether or not the walk went to its end.
  (void)slot.walk->Finish();
  LoopAnswer whole;
  whole.text = std::make_shared<const std::string>(slot.walk->Document());
  std::string answer, error;
  if (auto shown = AnswerJSON(whole)) {
    answer = std::move(*shown);
  } else {
    error = ErrorJSON(shown.error());
  }
  const Error& stopped = slot.walk->Stopped();
  // The status of a whole walk's record is its first page's, the line's own call; a later page's failure is the
  // record's error.
  if (!stopped) {
    End(slot, BulkStatus::kOk, std::nullopt, slot.lastHttp, answer, error, now);
    return;
  }
  // Stopped part-way: a rerun walks the line again; the hint says where this walk would go on.
  End(slot, BulkStatus::kFailed, true, std::nullopt, answer, ErrorJSON(stopped, output::LoopFailureHint(stopped)), now);
}

void BulkRun::Cut(BulkLineCall& slot, http::Clock::time_point now) {
  // It may go again on a rerun unless a send may have been applied.
  const bool retry = IsRead(slot.call) || IsIdempotent(slot.call) || !slot.tries.mayHaveActed;
  // It waits no more: its one record is its last send's end.
  slot.resending = false;
  End(slot, slot.lastHttp ? BulkStatus::kFailed : BulkStatus::kUnknown, retry, slot.lastHttp, {}, slot.lastError, now);
}

std::optional<LinePart> BulkRun::SentUnderWay() const {
  int64_t sent = 0, total = 0;
  bool known = true;
  for (const std::unique_ptr<BulkLineCall>& line : under_) {
    if (!line->calling || !line->bytes) continue;
    const http::TransferCounts& counts = line->bytes->Counts();
    sent += counts.sent;
    known = known && counts.sendTotal > 0;
    total += std::max<int64_t>(counts.sendTotal, 0);
  }
  // Uploads say how far they went from their first byte; other bodies only when they are large.
  if (sent <= 0 || (!takesAFile_ && total <= kLargeRequestBody && sent <= kLargeRequestBody)) return std::nullopt;
  return SentPart(sent, known ? total : 0);
}

void BulkRun::ShowProgress(http::Clock::time_point now, size_t calling, size_t waiting) {
  LoopSink& line = driver_->progress();
  // Once a signal came, the line says what the run waits for before it ends: the driver's.
  if (!line.on() || driver_->caught() != 0) return;
  if (now - shownAt_ < kBulkProgressEvery) return;
  shownAt_ = now;
  const uint64_t total = LineCount();
  const uint64_t done = doneBefore_ + endedNow_;
  const double seconds = std::chrono::duration<double>(now - startedAt_).count();
  const uint64_t perSecond = seconds > 0.5 ? static_cast<uint64_t>(static_cast<double>(endedNow_) / seconds) : 0;
  std::string text = "bulk " + GroupThousands(done) + "/" + GroupThousands(total) + " · " + GroupThousands(ok_) +
                     " ok · " + GroupThousands(failed_.count()) + " failed";
  if (unknown_.count() > 0) text += " · " + GroupThousands(unknown_.count()) + " unknown";
  // A line between its sends, or between the reads of its job, waits: a run of them all is no hung run.
  if (calling > 0 || waiting == 0) text += " · " + std::to_string(calling) + " in flight";
  if (waiting > 0) text += " · " + std::to_string(waiting) + " waiting";
  const std::optional<LinePart> sent = SentUnderWay();
  if (sent) text += " · " + sent->forms.front();
  text += " · " + GroupThousands(perSecond) + "/s";
  if (now < pausedUntil_) {
    const auto left = std::chrono::ceil<std::chrono::seconds>(pausedUntil_ - now).count();
    text += " · paused " + std::to_string(left) + "s (rate limited)";
  }
  // A narrow window keeps the count and the failures.
  const std::string shorter = "bulk " + GroupThousands(done) + "/" + GroupThousands(total) + " · " +
                              GroupThousands(failed_.count()) + " failed";
  // The same in parts, for a terminal's window of any width: the counts first, then a pause and its reason, then
  // the rate. A count of no failures says nothing there.
  const std::string ofTotal = GroupThousands(done) + "/" + GroupThousands(total);
  const std::string failed = GroupThousands(failed_.count()) + " failed";
  std::vector<LinePart> parts = {{{"bulk " + ofTotal, ofTotal}, kCountsRank},
                                 {{GroupThousands(ok_) + " ok"}, kDetailRank},
                                 {{failed, failed_.count() > 0 ? failed : ""}, kCountsRank}};
  if (unknown_.count() > 0) parts.push_back({{GroupThousands(unknown_.count()) + " unknown"}, kCountsRank});
  if (calling > 0 || waiting == 0) parts.push_back({{std::to_string(calling) + " in flight"}, kDetailRank});
  if (waiting > 0) parts.push_back({{std::to_string(waiting) + " waiting"}, kDetailRank});
  if (sent) parts.push_back(*sent);
  parts.push_back({{GroupThousands(perSecond) + "/s"}, kRateRank});
  if (now < pausedUntil_) {
    const std::string left = std::to_string(std::chrono::ceil<std::chrono::seconds>(pausedUntil_ - now).count()) + "s";
    parts.push_back({{"paused " + left + " (rate limited)", "rate limited " + left, "paused " + left}, kPauseRank});
  }
  line.Show(parts, text, shorter);
}

void BulkRun::CountEarlier(http::Clock::time_point now) {
  // What an earlier run left. A line it left at "sent" is its too: this run only records it unknown.
  for (size_t i = 0; i < plan_.lines.size(); ++i) {
    const BulkPrior& prior = plan_.lines[i];
    const BulkLine& line = input_->index().lines()[i];
    if (prior.action == BulkAction::kSkip || prior.action == BulkAction::kMarkUnknown) {
      ++doneBefore_;
      if (prior.last == BulkStatus::kOk) {
        ++ok_;
        ++before_.ok;
      } else if (prior.last == BulkStatus::kUnknown || prior.action == BulkAction::kMarkUnknown) {
        unknown_.Add(line.number);
        before_.unknown.Add(line.number);
      } else {
        failed_.Add(line.number);
        before_.failed.Add(line.number);
      }
    } else if (prior.action == BulkAction::kPollOnly && !waitFlags_.wait) {
      // Its job's reads are a wait's, which this run was not asked for: the line is left as it is.
      ++notSent_;
    }
  }
  // A file that has no record of what its lines share gains one, before the records of this run.
  if (results_ && plan_.run.empty()) {
    if (auto wrote = writer_->AppendRun(runInputs_, now); !wrote) writeFailed_ = wrote.error();
  }
  if (!writeFailed_ && plan_.Count(BulkAction::kMarkUnknown) > 0) {
    if (auto marked = AppendUnknownAfterSent(
            *writer_, plan_, input_->index(),
            R"({"type":"runtime_error","message":"an earlier run sent this line and saw no answer: it may have been applied"})",
            now);
        !marked) {
      writeFailed_ = marked.error();
      stopped_ = true;
    }
  }
}

Error BulkRun::Send(LoopDriver& driver) {
  driver_ = &driver;
  startedAt_ = driver.Now();
  // What went before the sends (the checks, the client made) was timed on the process's clock.
  const ProcessEnv& process = flagutil::ProcessOf(cmd_);
  const auto before = process.now && preparedFrom_ != ProcessEnv::Clock::time_point{}
                          ? std::max<nanoseconds>(process.now() - preparedFrom_, nanoseconds(0))
                          : nanoseconds(0);
  runFrom_ = startedAt_ - std::min<nanoseconds>(before, startedAt_.time_since_epoch());
  if (results_) {
    writer_ = std::make_unique<BulkResultsWriter>(*results_, startedAt_);
  } else {
    writer_ = std::make_unique<BulkResultsWriter>(target_.Out());
  }
  CountEarlier(driver.Now());
  // A failed write of the records stops the run as a stop of its own does: the lines under way end, unrecorded, and
  // are counted.
  return driver.Run(*this, static_cast<size_t>(inFlight_.most()));
}

std::string BulkRun::LostRecordsNote() const {
  const auto* lost = FindAs<BulkResultsLost>(writeFailed_);
  if (lost == nullptr) return {};
  // The lines still under way were sent too: their records went nowhere a rerun can read.
  return BulkLostText(*lost, LineCount(), endedNow_ + leftWaiting_ + under_.size());
}

std::string BulkRun::RerunCommand() const {
  std::string line = cmd_.CommandPath();
  bool results = false;
  const bool terminal = IsInteractiveTTY(target_.Err());
  cmd_.Flags().VisitAll([&](const cmdline::Flag& f) {
    // A resend was asked of this run: what is left is what it did not end for good.
    if (!f.changed || f.name == kBulkResendFlag) return;
    if (f.name == kBulkResultsFlag) results = true;
    for (const std::string& value : HintValues(f)) {
      if (f.type == cmdline::FlagType::kBool) {
        line += " --" + f.name + (value == "true" ? "" : "=" + value);
      } else {
        line += " " + ResumeFlag(f.name, flagutil::FlagKindString, value, terminal);
      }
    }
  });
  // Records written to standard output resume a run as well, once they are in a file.
  if (!results) line += " --bulk-results FILE (FILE: the records this run wrote to standard output)";
  return line;
}

BulkSummary BulkRun::Summarize() const {
  const LoopDriver& driver = *driver_;
  BulkSummary summary;
  summary.lines = LineCount();
  summary.elapsed = driver.Now() - runFrom_;
  summary.ok = ok_;
  summary.failed = failed_;
  summary.unknown = unknown_;
  summary.notSent = notSent_;
  summary.doneBefore = doneBefore_;
  summary.sentAgain = sentAgain_;
  if (results_ && plan_.records > 0) summary.resumed = BulkResumed{sentNow_, before_};
  if (driver.caught() != 0) {
    summary.stopped = "stopped by " + std::string(driver.SignalName());
  } else if (stop_ == BulkStop::kAuth) {
    summary.stopped = "the gateway refused the credential";
  } else if (stop_ == BulkStop::kLongPause) {
    summary.stopped = TooLongPause(SaturatingSeconds(askedPause_.count()), kBulkLongestPause, "a bulk run");
  } else if (stop_ == BulkStop::kCertificate) {
    summary.stopped = "a certificate was refused: " + stopWhy_;
  } else if (stop_ == BulkStop::kUnreachable) {
    summary.stopped =
        Format("the gateway could not be reached (%d calls in a row failed before a request was written): %s",
               kBulkUnreachableInRow, stopWhy_);
  } else if (readFailed_) {
    summary.stopped = "the lines could not be read: " + readFailed_.Text();
  } else if (failuresStopped_ && (notSent_ > 0 || (stream_ != nullptr && !stream_->ended()))) {
    summary.stopped = "--bulk-max-failures " + std::to_string(*bulk_.maxFailures) + " reached";
  } else if (writeFailed_ && FindAs<BulkResultsLost>(writeFailed_) == nullptr) {
    summary.stopped = "the records could not be written: " + writeFailed_.Text();
  }
  // Said whatever else stopped the run.
  if (std::string lost = LostRecordsNote(); !lost.empty()) summary.notes.push_back(std::move(lost));
  if (input_->path() == "-") {
    summary.notes.push_back("standard input was read: a rerun needs these lines in a file");
  } else if (input_->copied()) {
    summary.notes.push_back("the lines were read once from a pipe; to resume, give them in a file");
  }
  if (leftWaiting_ > 0) {
    summary.notes.push_back(GroupThousands(leftWaiting_) +
                            (leftWaiting_ == 1 ? " line's job was" : " lines' jobs were") +
                            " left waiting (a rerun with --wait reads them again)");
  }
  return summary;
}

Error BulkRun::Finish() {
  LoopDriver& driver = *driver_;
  driver.progress().Clear();
  if (auto synced = writer_->Finish(); !synced && !writeFailed_) writeFailed_ = synced.error();
  const auto lines = input_->index().lines();
  // Lines never started: the run stopped first.
  for (size_t i = next_; i < lines.size(); ++i) {
    if (plan_.lines[i].action == BulkAction::kSend) ++notSent_;
  }
  const BulkSummary summary = Summarize();
  const BulkTally tally{ok_, failed_.count(), unknown_.count(), notSent_ + leftWaiting_};
  const int code = writeFailed_ || readFailed_ ? 1 : BulkExitCode(tally, authStopped_, driver.caught());
  const bool machine = output::IsMachineMode(target_.run) || !target_.show.jq.empty();
  std::string hint;
  if (notSent_ + resendable_ + leftWaiting_ > 0 && !input_->copied())
    hint = "send what is left with: " + RerunCommand();
  if (!machine) (void)output::WriteLoopEnding(target_, BulkSummaryText(summary) + "\n", hint);
  if (code == 0) {
    if (machine) {
      target_.Err() << BulkSummaryJSON(summary) << "\n";
      target_.Err().flush();
    }
    driver.Reraise();
    return {};
  }
  const std::string summaryJSON = BulkSummaryJSON(summary);
  std::string why = BulkSummaryText(summary);
  // The machine's object states the exit code the process ends with.
  Error failure = output::EndedBySignal(MakeError<BulkFailure>(std::move(why), summaryJSON, hint), driver.caught());
  output::Classification c = output::Classify(target_.hints, failure);
  c.Type = std::string(code == 3 ? output::kAuthenticationError : output::kAPIError);
  c.Message = failure.Text();
  if (machine) {
    failure = output::renderClassifiedError(target_, failure, c);
  } else {
    failure = output::markRendered(failure, c);
  }
  driver.Reraise();
  return failure;
}

}  // namespace

Result<std::unique_ptr<BulkRunner>> BulkRunner::Prepare(cmdline::Command& cmd, const CommandDesc& desc,
                                                        std::span<const flagutil::FlagMeta> flags,
                                                        const LoopFlags& loop) {
  auto run = std::make_unique<BulkRun>(cmd, desc, flags, loop);
  if (Error refused = run->Prepare()) return Fail(output::CLIError(OutputTarget(cmd), refused));
  return std::unique_ptr<BulkRunner>(std::move(run));
}

}  // namespace vorn::cli
