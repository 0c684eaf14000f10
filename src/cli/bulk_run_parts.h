// A bulk run's parts: the run as the driver's source of line policies, and one line under way as a policy, its sends
// joined to the wait or the walk that goes on from them. bulk_source.cpp admits and starts the lines, bulk_line.cpp
// judges each send and records each line's end, bulk_ending.cpp shows the run's progress and its end.
#pragma once

#include <algorithm>
#include <chrono>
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
#include "cli/bulk_run.h"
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

// How often the progress line is drawn again.
inline constexpr std::chrono::milliseconds kBulkProgressEvery{100};
// The longest the scheduler waits before it looks at its clock and the signals again.
inline constexpr std::chrono::milliseconds kBulkLongestWait{50};

// What one send ended with, as the rules and the record read it.
struct SendEnd {
  BulkOutcome outcome;
  std::string answer;  // JSON, for a success
  std::string error;   // JSON, for a failure
  std::string why;     // a failure with no answer, in the single call's words
};

class BulkLineCall;

// The position of a line read as it came: it is in no index, and no plan names it.
inline constexpr size_t kNotIndexed = static_cast<size_t>(-1);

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

}  // namespace vorn::cli
