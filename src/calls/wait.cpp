// The wait for a long job: a policy on the loop driver that goes on from the command's own call (calls/joined.h), sent
// once; its answer, where it carries the job's state, is the first thing seen. Then the job's get is read over one
// connection, pausing longer each time the state stays the same, until the state is the goal, a failure, one this
// client does not know, or the wait's deadline (which cuts a read under way, after one last look) or a signal ends
// it. What comes next after each read is the steps' to say (calls/wait_steps.h); the driver makes the calls and the
// pauses. The last answer seen is written once, then the ending as every loop's is.
#include "calls/wait.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/gofmt.h"
#include "base/secrets.h"
#include "base/streams.h"
#include "base/strings.h"
#include "base/timeval.h"
#include "base/utf8.h"
#include "calls/driver.h"
#include "calls/loop_inputs.h"
#include "calls/resume_hint.h"
#include "calls/wait_steps.h"
#include "calls/wait_words.h"
#include "client/client.h"
#include "client/redact.h"
#include "clierrors/clierrors.h"
#include "flagutil/runsettings.h"
#include "json/json.h"
#include "output/classify.h"
#include "output/errors.h"
#include "output/loops.h"
#include "output/mode.h"
#include "output/result.h"
#include "sdk/utils/call.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/facts.h"
#include "settings/globalflags.h"
#include "tui/text.h"

namespace vorn::calls {

namespace {

using sdk::utils::Kind;
using sdk::utils::TypeDesc;
using sdk::utils::Value;
using Clock = std::chrono::steady_clock;
using std::chrono::nanoseconds;

constexpr nanoseconds kLongestPause = std::chrono::seconds(30);
constexpr nanoseconds kAgentDeadline = std::chrono::minutes(10);
// How long after the command a job may still be missing (404), or still show its old final state.
constexpr nanoseconds kNotYetWindow = std::chrono::seconds(10);

}  // namespace

namespace {

using namespace job;  // NOLINT(google-build-using-namespace): the wait's reading of answers and its words

// How the wait ended, when it did not reach its goal: the error to show after the last answer, and whether it is
// the error of a call (shown as a failed call is) or of the wait (shown as the command line's).
struct WaitEnd {
  bool done = false;
  Error error;
  bool callFailed = false;
  output::Hint hint;  // the way to wait again, a line of its own below a person's error; one of the error's hints
};

}  // namespace

namespace {

// One wait: the command's call, the polls after it, and where the job stands; a policy on the loop driver.
class Wait final : public JobWait {
 public:
  // quiet: a line's wait in a bulk run, which shows nothing of its own (the run's progress line and records say
  // where each line stands).
  // hintFlags: the run's flags that a wait again repeats.
  Wait(LoopDriver& driver, const ProcessEnv& process, std::vector<HintFlag> hintFlags, const CommandDesc& desc,
       const WaitFlags& flags, Value request, const sdk::utils::SecuritySource* ownSecurity, bool quiet = false)
      : driver_(driver),
        quiet_(quiet),
        process_(process),
        desc_(desc),
        use_(*desc.Wait),
        row_(*desc.Wait->Wait),
        flags_(flags),
        hintFlags_(std::move(hintFlags)),
        request_(std::move(request)),
        ownSecurity_(ownSecurity),
        pause_(flags_.interval) {
    if (!flags_.goal.empty()) {
      goal_ = flags_.goal;
    } else {
      goal_.assign(use_.Goal.begin(), use_.Goal.end());
    }
    if (flags_.deadline) {
      deadline_ = flags_.deadline;
    } else if (output::IsAgentMode(target().run)) {
      deadline_ = kAgentDeadline;
    }
    goneIsGoal_ = !row_.Gone.empty() && std::find(goal_.begin(), goal_.end(), row_.Gone) != goal_.end();
  }

  // The first read of the job, when the command is its get: no call of the command's goes before it.
  LoopStep Start() override {
    if (Begin()) return LoopStep::End();
    if (std::optional<LoopStep> own = OwnCall()) return *own;
    for (const WaitKey& key : row_.Keys) ids_.push_back(RequestText(key.Field).value_or(""));
    pollRequest_ = request_;
    if (driver_.dryRun()) {
      phase_ = Phase::kPreview;
      return LoopStep::Call(*row_.Operation, pollRequest_, ownSecurity_);
    }
    if (Over()) return LoopStep::End();
    return PollStep(deadlineAt_.value_or(WaitClock::time_point::max()));
  }

  // The command's own call, which the wait goes on from; none for its get, whose first read is the command's.
  std::optional<LoopStep> OwnCall() override {
    if (desc_.Operation == row_.Operation) return std::nullopt;
    return LoopStep::Call(*desc_.Operation, request_, ownSecurity_);
  }

  // The wait's clock starts before the command's own call, which its deadline counts.
  Error Begin() override {
    if (Error err = Resolve()) return *(ended_ = err);
    if (Error err = CheckNeeds()) return *(ended_ = err);
    started_ = driver_.Now();
    startedAt_ = process_.UnixNow();
    if (deadline_) deadlineAt_ = DeadlineAt();
    if (!use_.Continues.empty()) continues_ = RequestText(use_.Continues).value_or("");
    return {};
  }

  // The command's answer, a success the operation declares: it names the job and, where it is the get's kind of
  // record, is the first state seen.
  LoopStep From(LoopReply reply) override {
    if (desc_.Operation != row_.Operation) {
      TakeOwnAnswer(std::move(**reply));
      return Next();
    }
    // The command is the job's get (a bulk line's own call): its answer is the first read.
    for (const WaitKey& key : row_.Keys) ids_.push_back(RequestText(key.Field).value_or(""));
    pollRequest_ = request_;
    ++polls_;
    Polled(std::move(reply), false);
    return Next();
  }

  // The command's own call ended without going on: a dry run's note, a signal's end, else the failure as the call's.
  Error Ended(LoopReply end) override {
    if (end && !*end) {
      // Ids the answer would name are shown as the get's flags' placeholders, unless the request names them too.
      for (size_t i = 0; i < row_.Keys.size(); ++i) {
        std::optional<std::string> id = RequestText(row_.Keys[i].Field);
        if (i < use_.IDs.size() && !use_.IDs[i].Request.empty()) id = RequestText(use_.IDs[i].Request);
        ids_.push_back(id.value_or(""));
      }
      ended_ = DryRun();
    } else if (!end && driver_.caught() != 0) {
      InterruptedOwnCall();
    } else {
      ended_ = output::RenderError(target(), end ? NewError("the answer is no success") : end.error());
    }
    return Finish();
  }

  LoopStep Answered(LoopReply reply, bool cut) override {
    if (phase_ == Phase::kPreview) return EndNow(reply && !*reply ? DryRun() : Error());
    Polled(std::move(reply), cut);
    return Next();
  }

  // The pause before a read has ended: the read, cut where the steps said.
  LoopStep Woken() override {
    if (driver_.caught() != 0) {
      Interrupted();
      return LoopStep::End();
    }
    return PollStep(cutAt_);
  }

  void Waiting() override { Redraw(); }
  bool ShowsClock() const override { return !progressText_.empty() || !note_.empty(); }

  LoopStep Resume(std::string_view job) override {
    std::vector<std::string> ids;
    auto doc = json::Document::ParseView(job);
    for (const WaitKey& key : row_.Keys) {
      const json::Node* id = nullptr;
      if (doc && doc->root().type == json::Type::Object) {
        for (const json::Member& m : doc->root().members()) {
          if (m.key == key.Flag) id = m.value;
        }
      }
      ids.emplace_back(id != nullptr && id->type == json::Type::String ? std::string(id->str()) : std::string());
    }
    return PollsOf(std::move(ids));
  }

  std::string JobRecord() const override {
    std::vector<std::pair<std::string, std::string>> members;
    for (size_t i = 0; i < row_.Keys.size() && i < ids_.size(); ++i) {
      members.emplace_back(std::string(row_.Keys[i].Flag), json::QuoteString(ids_[i]));
    }
    auto text = json::WriteObject(std::move(members));
    return text ? *text : std::string("{}");
  }

  bool Named() const override {
    return !ids_.empty() && std::all_of(ids_.begin(), ids_.end(), [](const std::string& id) { return !id.empty(); });
  }
  Error EndError() const override { return ended_ ? *ended_ : end_.error; }
  bool Gone() const override { return gone_; }
  const std::shared_ptr<const std::string>& LastText() const override { return lastText_; }
  int Polls() const override { return polls_; }
  std::string_view GatewayPause() const override { return note_; }

 private:
  enum class Phase : uint8_t { kPreview, kPoll };

  // The polls of the job ids names, in the row's order, as a later run resumes them.
  LoopStep PollsOf(std::vector<std::string> ids) {
    if (Error err = Resolve()) return EndNow(err);
    started_ = driver_.Now();
    startedAt_ = process_.UnixNow();
    if (deadline_) deadlineAt_ = DeadlineAt();
    ids_ = std::move(ids);
    MakePollRequest();
    sawNotFinal_ = true;
    if (Over()) return LoopStep::End();
    return PollStep(deadlineAt_.value_or(WaitClock::time_point::max()));
  }
  const output::Target& target() const { return driver_.target(); }

  // The deadline from now, less what the wait spent before this run took it up.
  WaitClock::time_point DeadlineAt() const {
    const nanoseconds left = flags_.spent < *deadline_ ? *deadline_ - flags_.spent : nanoseconds(0);
    return SaturatingLater(started_, left);
  }

  // A wait taken up after its deadline has ended there: it reads nothing more, as the run that began it would not.
  bool Over() {
    if (flags_.spent <= nanoseconds(0) || !deadlineAt_ || driver_.Now() < *deadlineAt_) return false;
    TimedOut();
    return true;
  }

  // The command ends at once with err (none: with nothing more to show).
  LoopStep EndNow(Error err) {
    ended_ = std::move(err);
    return LoopStep::End();
  }

  // After an answer or a failure: the end, or a pause until the next read.
  LoopStep Next() {
    if (end_.done) return LoopStep::End();
    const WaitStep step = NextStep(driver_.Now(), retryAfter_.value_or(pause_), deadlineAt_);
    retryAfter_.reset();
    if (step.kind == WaitStep::Kind::kEnd) {
      TimedOut();
      return LoopStep::End();
    }
    cutAt_ = step.cutAt;
    return LoopStep::Pause(step.at);
  }

  // One read of the job, cut at cutAt.
  LoopStep PollStep(WaitClock::time_point cutAt) {
    ++polls_;
    phase_ = Phase::kPoll;
    const sdk::utils::SecuritySource* security = desc_.Operation == row_.Operation ? ownSecurity_ : nullptr;
    std::optional<WaitClock::time_point> cut;
    if (cutAt != WaitClock::time_point::max()) cut = cutAt;
    return LoopStep::Call(*row_.Operation, pollRequest_, security, cut);
  }

 private:
  // The row's names as the answers spell them.
  Error Resolve() {
    auto [answer, field] = sdk::utils::JSONAnswerOf(*row_.Operation);
    pollField_ = field;
    pollAnswer_ = answer;
    auto keys = KeysOf(answer, row_.State);
    if (answer == nullptr || !keys) return NewError("the wait row names a state its get's answer does not have");
    stateKeys_ = std::move(*keys);
    // Asked again when a run checks a line's wait before its call and begins it at the call: the same keys.
    reasonKeys_.clear();
    endedKeys_.clear();
    for (std::string_view r : row_.Reasons) {
      if (auto k = KeysOf(answer, r)) reasonKeys_.push_back(std::move(*k));
    }
    if (!row_.Done.empty()) doneKeys_ = KeysOf(answer, row_.Done).value_or(std::vector<std::string>{});
    if (!row_.Total.empty()) totalKeys_ = KeysOf(answer, row_.Total).value_or(std::vector<std::string>{});
    for (std::string_view e : row_.EndedAt) {
      if (auto k = KeysOf(answer, e)) endedKeys_.push_back(std::move(*k));
    }
    return {};
  }

  // A job that ends only when the command says so is waited for only when it does.
  Error CheckNeeds() {
    auto isTrue = [&](std::string_view field) {
      const Value* v = RequestSlot(request_, desc_.Operation->RequestType, field).first;
      return v != nullptr && v->state() == Value::State::Bool && v->asBool();
    };
    auto flagOf = [&](std::string_view field) { return FlagOfField(desc_, field); };
    if (!use_.Refuses.empty() && isTrue(use_.Refuses)) {
      return clierrors::WithCLIValidation(
          NewError(Format("%s cannot be used with %s: a stream of events is not a "
                          "state to wait for",
                          flags_.given, flagOf(use_.Refuses))));
    }
    if (use_.Needs.empty() || isTrue(use_.Needs)) return {};
    return clierrors::WithCLIValidation(NewError(Format("%s needs %s true: without it the %s does not go on by itself",
                                                        flags_.given, flagOf(use_.Needs), row_.Noun)));
  }

  std::optional<std::string> RequestText(std::string_view field) {
    return sdk::utils::RequestText(request_, desc_.Operation->RequestType, field);
  }

  // The get's request for the job's ids, with the end user the command named.
  void MakePollRequest() {
    pollRequest_ = Value::MakeRecord(*row_.Operation->RequestType);
    for (size_t i = 0; i < row_.Keys.size(); ++i) {
      if (Value* slot = RequestSlot(pollRequest_, row_.Operation->RequestType, row_.Keys[i].Field).first) {
        *slot = Value::Text(ids_[i]);
      }
    }
    Value* own = RequestSlot(request_, desc_.Operation->RequestType, kOnBehalfOfRow.FieldPath).first;
    Value* theirs = RequestSlot(pollRequest_, row_.Operation->RequestType, kOnBehalfOfRow.FieldPath).first;
    if (own != nullptr && theirs != nullptr && !own->absent()) *theirs = *own;
  }

  // The states the wait ends at, as the messages name them.
  std::string GoalText() const { return GoalWords(row_, goal_); }

  std::string PollWords() const { return PollWordsOf(row_, ids_); }

  // "wait again with vorn llm batches get --batch-id batch_1 --wait --server-url http://gw.example": the get with
  // the job's ids and the run's own flags that reach and show the same job the same way, each value as the shell
  // hands it back to its flag.
  output::Hint WaitAgain() const {
    std::string hint = Format("%s %s", output::kProgramName, row_.Poll);
    for (size_t i = 0; i < row_.Keys.size(); ++i) {
      if (ResumeRefused(row_.Keys[i].Flag, flagutil::FlagKindString, ids_[i])) {
        return output::Words(UnresumableNote("id"));
      }
      hint += " " + ResumeFlag(row_.Keys[i].Flag, flagutil::FlagKindString, ids_[i], false);
    }
    if (flags_.goal.empty()) {
      if (!goal_.empty()) {
        // The command's own goal is the get's only when given to it.
        std::string states;
        for (const std::string& s : goal_) states += (states.empty() ? "" : ",") + s;
        hint += " " + ResumeFlag(kWaitForFlag, flagutil::FlagKindString, states, false);
      } else {
        hint += " --wait";
      }
    }
    for (const HintFlag& f : hintFlags_) hint += " " + ResumeFlag(f.name, flagutil::FlagKindString, f.value, false);
    return output::WayOn(output::HintKind::kWaitAgainWith, std::move(hint));
  }

  // "batch batch_1", "vector store file file_1 of vs_1".
  std::string Job() const {
    std::string job = Format("%s %s", row_.Noun, ids_.empty() ? std::string() : ids_.back());
    for (size_t i = 0; i + 1 < ids_.size(); ++i) job += Format(" of %s", ids_[i]);
    if (!continues_.empty()) job += Format(" (continuing %s)", continues_);
    return job;
  }

  // A note on standard error; the gateway's ids in it cannot drive a terminal.
  Error Note(const std::string& note) {
    return output::WriteNow(target().Err(), IsInteractiveTTY(target().Err()) ? utf8::EscapeControls(note) : note);
  }

  Error DryRun() {
    std::string what = PollWords();
    return Note(
        Format("dry run: the wait would then read %s until the state is %s, sending nothing now\n", what, GoalText()));
  }

  // The command's own answer, a declared success, sent once as every call is: it names the job and, where it is the
  // get's kind of record, is the first state seen.
  void TakeOwnAnswer(LoopAnswer own) {
    const sdk::utils::OperationDesc& op = *desc_.Operation;
    sdk::utils::OperationResponse& response = own.response;
    auto [answer, field] = sdk::utils::JSONAnswerOf(op);
    // Only a JSON answer is read again as the get's record is; any other is written as it came.
    const std::shared_ptr<const std::string> text = answer != nullptr ? own.text : nullptr;
    std::optional<json::Document> doc;
    if (answer != nullptr) {
      if (auto d = json::Document::ParseView(*text); d && d->root().type == json::Type::Object)
        doc.emplace(std::move(*d));
    }
    for (size_t i = 0; i < use_.IDs.size(); ++i) {
      std::optional<std::string> id;
      bool lacking = false;  // the answer has no such member, or it is null
      if (!use_.IDs[i].Request.empty()) id = RequestText(use_.IDs[i].Request);
      if (!use_.IDs[i].Answer.empty() && doc) {
        if (auto keys = KeysOf(answer, use_.IDs[i].Answer)) {
          const json::Node* at = At(doc->root(), *keys);
          id = sdk::utils::Scalar(at);
          lacking = at == nullptr || at->type == json::Type::Null;
        }
      }
      if (!id && lacking && use_.IDs[i].MayLack) {
        Keep(std::move(response), text, &op, field);
        nothing_ = Format("the answer names no %s, so there is nothing to wait for\n", row_.Noun);
        end_ = {true};
        return;
      }
      if (!id || !PollableID(*id)) {
        Keep(std::move(response), text, &op, field);
        const std::string why =
            !id ? Format("the answer names no %s to wait for", row_.Noun)
                : Format("the answer names the %s %s, which cannot be read back", row_.Noun, Quote(*id));
        end_ = {true, clierrors::AsyncError(clierrors::kAsyncUnknownStateReason, why)};
        return;
      }
      ids_.push_back(std::move(*id));
    }
    MakePollRequest();
    const bool observation = doc && KeysOf(answer, row_.State).has_value();
    Keep(std::move(response), text, &op, field);
    if (observation) Observe(doc->root(), false);
  }

  // A signal while the command's own request was under way: it may have reached the gateway, which may have acted.
  void InterruptedOwnCall() {
    // The job's ids are known when the command's own flags name them.
    for (size_t i = 0; i < row_.Keys.size(); ++i) {
      std::optional<std::string> id = RequestText(row_.Keys[i].Field);
      if (i < use_.IDs.size() && !use_.IDs[i].Request.empty()) id = RequestText(use_.IDs[i].Request);
      if (!id || id->empty()) {
        ids_.clear();
        break;
      }
      ids_.push_back(std::move(*id));
    }
    const std::string what = ids_.empty() ? std::string("the request") : Format("the request for %s", Job());
    end_ = {true,
            clierrors::AsyncError({}, Format("the command was interrupted by %s while %s was under way: it may have "
                                             "reached the gateway",
                                             driver_.SignalName(), what)),
            false, ids_.empty() ? output::Hint() : WaitAgain()};
  }

  // The last answer seen, to be written once the wait ends.
  void Keep(sdk::utils::OperationResponse response, std::shared_ptr<const std::string> text,
            const sdk::utils::OperationDesc* op, std::string_view field) {
    last_ = std::move(response);
    lastText_ = std::move(text);
    lastOp_ = op;
    lastField_ = field;
  }

  // The end at the deadline: where the job stood, and why the last poll failed, if it did.
  void TimedOut() {
    std::string message =
        Format("%s did not reach %s within %s: it was %s", Job(), GoalText(), Waited(*deadline_), Standing());
    if (cutAtDeadline_) {
      message += "; the last poll was cut at the deadline";
    } else if (!lastFailure_.empty()) {
      message += "; the last poll failed: " + lastFailure_;
    }
    end_ = {true, clierrors::AsyncError(clierrors::kAsyncTimeoutReason, std::move(message)), false, WaitAgain()};
  }

  // "in_progress after 3 polls": where the job stood when the wait ended.
  std::string Standing() const {
    // A job no read has shown yet because the gateway holds the reads off is said to be so.
    const std::string state = !state_.empty() ? state_ : !note_.empty() ? note_ : "not yet seen";
    if (polls_ == 0 && flags_.spent > nanoseconds(0)) {
      return "not read again: its deadline had passed when this process took up the wait";
    }
    if (polls_ == 0) return state + ", not yet polled";
    return Format("%s after %d %s", state, polls_, polls_ == 1 ? "poll" : "polls");
  }

  void Interrupted() {
    end_ = {true,
            clierrors::AsyncError({}, Format("the wait was interrupted by %s: %s was %s and was not cancelled",
                                             driver_.SignalName(), Job(), Standing())),
            false, WaitAgain()};
  }

  // What one read of the job brought.
  void Polled(LoopReply reply, bool cut) {
    if (driver_.caught() != 0) return Interrupted();
    if (!reply) {
      // A read the deadline cut ends the wait there; a shorter time limit's is one more failure.
      if (cut && deadlineAt_ && driver_.Now() >= *deadlineAt_) {
        cutAtDeadline_ = true;
        return TimedOut();
      }
      return Failed(reply.error());
    }
    LoopAnswer& answer = **reply;
    if (!answer.declared) {
      const auto& r = answer.response.HTTPMeta.Response;
      end_ = {true, NewError(Format("%s: the answer is not one of the job, status %d", Job(), r ? r->statusCode : 0))};
      return;
    }
    failures_ = 0;
    lastFailure_.clear();
    note_.clear();
    auto doc = json::Document::ParseView(*answer.text);
    Keep(std::move(answer.response), answer.text, row_.Operation, pollField_);
    if (!doc || doc->root().type != json::Type::Object) {
      end_ = {true, clierrors::AsyncError(clierrors::kAsyncUnknownStateReason,
                                          Format("%s: the answer is not a JSON object, so it has no state", Job()))};
      return;
    }
    Observe(doc->root(), true);
  }

  // A poll that failed: a read may be repeated where the command's own call may not.
  void Failed(const Error& err) {
    const output::Classification c = output::Classify(target().hints, err);
    const int status = output::extractErrorStatusCode(err);
    PollFailureFacts facts;
    facts.status = status;
    facts.transient =
        c.Type == output::kServerError || c.Type == output::kConnectionError || c.Type == output::kRateLimitError;
    if (status == 429 || status == 503) facts.pause = RetryAfter(err, process_.UnixNow());
    facts.goneIsGoal = goneIsGoal_;
    facts.mayNotBeThereYet = use_.Creates && driver_.Now() - started_ < kNotYetWindow;
    facts.failuresInRow = failures_;
    lastFailure_ = err.Text();
    note_.clear();
    switch (ClassifyPollFailure(facts)) {
      case PollFailure::kGone:
        gone_ = true;
        end_ = {true};
        return;
      case PollFailure::kNotYet:
        pause_ = NextPause(pause_, flags_.interval, kLongestPause, false);
        return;
      case PollFailure::kRetry:
        ++failures_;
        return;
      case PollFailure::kRetryAfter:
        retryAfter_ = std::max(*facts.pause, flags_.interval);
        note_ = status == 429 ? "rate limited" : "unavailable";
        noteUntil_ = SaturatingLater(driver_.Now(), *retryAfter_);
        Redraw();
        return;
      case PollFailure::kTooLong:
        end_ = {true, err, true,
                output::Words(Format("%s; %s later", TooLongPause(*facts.pause, kLongestRetryAfter, "a wait"),
                                     output::CommandLineWords(WaitAgain())))};
        return;
      case PollFailure::kEnd:
        if (output::ExitCodeFor(c.Type) == 2 && (desc_.Operation != row_.Operation || polls_ > 1)) {
          // A request went out already: a read that could not be made is no usage error of the command line.
          end_ = {true, clierrors::AsyncError(clierrors::kAsyncUnknownStateReason,
                                              Format("%s cannot be read: %s", Job(), err.Text()))};
          return;
        }
        end_ = {true, err, true};
        return;
    }
  }

  // What one answer says of the job.
  void Observe(const json::Node& root, bool polled) {
    const json::Node* state = At(root, stateKeys_);
    if (state == nullptr || state->type != json::Type::String) {
      end_ = {true, clierrors::AsyncError(clierrors::kAsyncUnknownStateReason,
                                          Format("%s has no %s in its answer", Job(), stateKeys_.back()))};
      return;
    }
    const std::string now(state->str());
    const StateClass cls = ClassOf(row_, now);
    if (cls == StateClass::kUnknown) {
      end_ = {true, clierrors::AsyncError(clierrors::kAsyncUnknownStateReason,
                                          Format("%s is %s, a state this client does not know", Job(), Quote(now)))};
      return;
    }
    const bool changed = now != state_;
    state_ = now;
    if (polled) pause_ = NextPause(pause_, flags_.interval, kLongestPause, changed);
    Show(root);
    // The same job again: its old final state counts only once a state that is not final was seen since the
    // command, or the command is long enough ago.
    if (Final(cls) && use_.SameID && !sawNotFinal_ && !EndedSince(root) && driver_.Now() - started_ < kNotYetWindow) {
      return;
    }
    if (!Final(cls)) sawNotFinal_ = true;
    const bool waitedFor = !goal_.empty() ? std::find(goal_.begin(), goal_.end(), now) != goal_.end()
                                          : cls == StateClass::kSuccess || cls == StateClass::kSteady;
    if (waitedFor) {
      end_ = {true};
      return;
    }
    if (!Final(cls) && !(goal_.empty() && cls == StateClass::kFailure)) return;
    std::string why;
    for (const auto& keys : reasonKeys_) {
      if (auto r = ReasonText(At(root, keys))) {
        why = *r;
        break;
      }
    }
    std::string message = Format("%s ended %s", Job(), now);
    if (!goal_.empty() && cls == StateClass::kSuccess) message += Format(", not %s", GoalText());
    if (!why.empty()) message += ": " + why;
    end_ = {true, clierrors::AsyncError(clierrors::kAsyncFailedReason, message)};
  }

  // Whether the answer says its final state was reached after the command was given.
  bool EndedSince(const json::Node& root) const {
    for (const auto& keys : endedKeys_) {
      const json::Node* at = At(root, keys);
      if (at == nullptr || at->type != json::Type::Number) continue;
      if (auto t = Atoi(at->raw()); t && EndedAfterStart(*t, startedAt_, process_.UnixNow())) return true;
    }
    return false;
  }

  void Show(const json::Node& root) {
    if (quiet_ || !driver_.progress().on()) return;
    std::string line = Format("%s \xC2\xB7 %s", Job(), state_);
    const auto done = doneKeys_.empty() ? std::nullopt : sdk::utils::Scalar(At(root, doneKeys_));
    const auto total = totalKeys_.empty() ? std::nullopt : sdk::utils::Scalar(At(root, totalKeys_));
    progressShort_ = line;
    progressCounts_.clear();
    if (done && total) {
      line += Format(" \xC2\xB7 %s of %s done", *done, *total);
      progressCounts_ = {Format("%s of %s done", *done, *total), Format("%s/%s", *done, *total)};
    }
    progressText_ = std::move(line);
    Redraw();
  }

  void Redraw() {
    // Before any state is seen the line names the job alone, so that a gateway's pause shows from the first read.
    if (quiet_ || !driver_.progress().on() || (progressText_.empty() && note_.empty())) return;
    const std::string text = progressText_.empty() ? Job() : progressText_;
    const std::string shorter = progressShort_.empty() ? text : progressShort_;
    const Clock::time_point now = driver_.Now();
    const std::string waited = Waited(now - started_);
    std::string after = " \xC2\xB7 " + waited;
    // The same in parts, for a terminal's window of any width: the state, the counts and the time waited first,
    // then the gateway's pause; the job's name gives way first.
    std::vector<LinePart> parts = {{{Job()}, kDetailRank, ids_.empty() ? std::string() : ids_.back()}};
    // The state is a word: cut, then left out, so that the numbers stay.
    if (!progressText_.empty()) parts.push_back({{state_, tui::CutToWidth(utf8::EscapeControls(state_), 5, "\xE2\x80\xA6"), ""}, kCountsRank});
    if (!progressCounts_.empty()) parts.push_back({progressCounts_, kCountsRank});
    parts.push_back({{waited}, kCountsRank});
    // "rate limited · next read in 40s": the gateway's pause, counted down.
    if (!note_.empty()) {
      const nanoseconds left = noteUntil_ > now ? nanoseconds(noteUntil_ - now) : nanoseconds(0);
      const std::string in = Waited(std::chrono::ceil<std::chrono::seconds>(left));
      after += Format(" \xC2\xB7 %s \xC2\xB7 next read in %s", note_, in);
      parts.push_back({{Format("%s \xC2\xB7 next read in %s", note_, in), Format("%s \xC2\xB7 %s", note_, in),
                        "paused " + in},
                       kPauseRank});
    }
    driver_.progress().Show(LoopEvent{LoopEvent::Kind::kShown, text + after,
                                      ids_.empty() ? std::string_view() : std::string_view(ids_.back()),
                                      shorter + after, parts});
  }

  // The last answer seen, written as the get's answer is, then the error that ended the wait.
  Error Finish() override {
    if (ended_) return *ended_;
    driver_.progress().Clear();
    if (gone_) {
      // What was seen before is no longer so: nothing is written but that the job is gone.
      last_.reset();
      return Note(Format("%s is gone: the gateway no longer has it\n", Job()));
    }
    if (last_) {
      if (lastText_ != nullptr && lastOp_ != nullptr) {
        if (output::WantsRawJSON(target().run)) {
          if (last_->HTTPMeta.Response != nullptr) last_->HTTPMeta.Response->body = http::MemoryBody(lastText_);
        } else {
          if (auto r = sdk::utils::DecodeAnswerField(lastText_, last_->Record, *lastOp_->ResponseType, lastField_);
              !r) {
            return output::RenderError(target(), r.error());
          }
        }
      }
      Error written = output::RenderResult(target(), std::move(*last_));
      last_.reset();
      if (written) return written;
    }
    if (!nothing_.empty()) return Note(nothing_);
    if (!end_.error) return {};
    // Shown now: a signal's end comes before the command could show it.
    return output::CLIError(target(),
                            output::ShowLoopFailure(target(), driver_.Failure(end_.error, end_.hint, end_.callFailed)));
  }

  LoopDriver& driver_;
  const bool quiet_;
  const ProcessEnv& process_;  // the run's clock, on the gateway's terms too
  const CommandDesc& desc_;
  const WaitUse& use_;
  const WaitDesc& row_;
  const WaitFlags flags_;
  const std::vector<HintFlag> hintFlags_;
  Value request_;
  const sdk::utils::SecuritySource* ownSecurity_;
  std::vector<std::string> goal_;
  std::optional<nanoseconds> deadline_;
  std::optional<WaitClock::time_point> deadlineAt_;
  bool goneIsGoal_ = false;

  std::vector<std::string> stateKeys_;
  std::vector<std::vector<std::string>> reasonKeys_;
  std::vector<std::string> doneKeys_, totalKeys_;
  std::vector<std::vector<std::string>> endedKeys_;
  const TypeDesc* pollAnswer_ = nullptr;
  std::string_view pollField_;

  std::vector<std::string> ids_;
  Value pollRequest_;
  Clock::time_point started_;  // on the run's clock, as the time limits are
  std::time_t startedAt_ = 0;  // the same, on the gateway's clock's terms
  std::string continues_;      // the job the command's answer continues in this one
  nanoseconds pause_;
  std::optional<nanoseconds> retryAfter_;
  int polls_ = 0;
  int failures_ = 0;
  std::string lastFailure_;  // why the last poll failed; empty once one succeeds
  bool cutAtDeadline_ = false;
  std::string note_;  // the gateway's pause under way, on the progress line
  Clock::time_point noteUntil_;
  std::string state_;
  std::string progressText_;   // the progress line but the time waited
  std::string progressShort_;  // the same without the counts, for a narrow window
  std::vector<std::string> progressCounts_;  // the counts on the line, in their forms from the longest; none
  bool sawNotFinal_ = false;
  bool gone_ = false;
  std::string nothing_;  // why there is nothing to wait for, said after the answer
  std::optional<sdk::utils::OperationResponse> last_;
  std::shared_ptr<const std::string> lastText_;
  const sdk::utils::OperationDesc* lastOp_ = nullptr;
  std::string_view lastField_;
  WaitEnd end_;
  Phase phase_ = Phase::kPoll;
  std::optional<Error> ended_;   // the command ends with it, nothing more shown
  WaitClock::time_point cutAt_;  // where the next read is cut
};

}  // namespace


std::unique_ptr<JobWait> JobWait::Make(LoopDriver& driver, const ProcessEnv& process, std::vector<HintFlag> hintFlags,
                                       const CommandDesc& desc, const WaitFlags& flags, Value request,
                                       const sdk::utils::SecuritySource* ownSecurity, bool quiet) {
  return std::make_unique<Wait>(driver, process, std::move(hintFlags), desc, flags, std::move(request), ownSecurity,
                                quiet);
}

Error RunWait(LoopDriver& driver, const ProcessEnv& process, std::vector<HintFlag> hintFlags, const CommandDesc& desc,
              const WaitFlags& flags, Value request, const sdk::utils::SecuritySource* ownSecurity) {
  Wait policy(driver, process, std::move(hintFlags), desc, flags, std::move(request), ownSecurity);
  JoinedCall steps;
  steps.Then(policy);
  return driver.Run(steps);
}

}  // namespace vorn::calls
