// The wait for a long job: a loop over the one call sequence beside the command's own call. The command's call is
// sent once; its answer, where it carries the job's state, is the first thing seen. Then the job's get is read over
// one connection, pausing longer each time the state stays the same, until the state is the goal, a failure, one
// this client does not know, or the wait's deadline or a signal ends it. The last answer seen is written once.
#include "cli/waiting.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/gofmt.h"
#include "base/streams.h"
#include "base/timeval.h"
#include "base/utf8.h"
#include "cli/loop_signals.h"
#include "cli/paging.h"
#include "cli/progress_line.h"
#include "cli/render.h"
#include "cli/resume_hint.h"
#include "client/client.h"
#include "clierrors/clierrors.h"
#include "flagutil/runsettings.h"
#include "json/json.h"
#include "output/classify.h"
#include "output/errors.h"
#include "output/mode.h"
#include "output/result.h"
#include "sdk/utils/call.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/facts.h"

namespace vorn::cli {

namespace {

using sdk::utils::Kind;
using sdk::utils::TypeDesc;
using sdk::utils::Value;
using Clock = std::chrono::steady_clock;
using std::chrono::nanoseconds;

constexpr nanoseconds kDefaultInterval = std::chrono::seconds(2);
constexpr nanoseconds kLongestPause = std::chrono::seconds(30);
constexpr nanoseconds kAgentDeadline = std::chrono::minutes(10);
// How long after the command a job may still be missing (404), or still show its old final state.
constexpr nanoseconds kNotYetWindow = std::chrono::seconds(10);
// Server or connection failures in a row that are waited out; the next one ends the wait.
constexpr int kFailuresWaitedOut = 5;
// The longest a pause sleeps before it looks for a signal again.
constexpr nanoseconds kSleepSlice = std::chrono::milliseconds(20);

const cmdline::Flag* GivenWaitFlag(const cmdline::Command& cmd, std::string_view name) {
  const cmdline::Flag* f = const_cast<cmdline::Command&>(cmd).Flags().Lookup(name);
  return f != nullptr && f->changed ? f : nullptr;
}

// The wait's flags, read once.
struct WaitFlags {
  bool wait = false;
  std::string given;              // the flag that asked for the wait, as the refusals name it
  std::vector<std::string> goal;  // --wait-for
  std::optional<nanoseconds> deadline;
  nanoseconds interval = kDefaultInterval;
  bool intervalGiven = false;
  vorn::Error refused;  // a value that does not parse
};

Result<nanoseconds> PositiveDuration(const cmdline::Flag& f) {
  const std::string text = f.ValueString();
  auto d = ParseDuration(text);
  if (!d || d->nanos <= 0) {
    return Fail(clierrors::WithCLIValidation(NewError(
        Format("invalid argument %s for --%s: a positive duration such as 500ms, 30s or 10m", Quote(text), f.name))));
  }
  return nanoseconds(d->nanos);
}

WaitFlags ReadWaitFlags(const cmdline::Command& cmd) {
  WaitFlags w;
  if (const cmdline::Flag* f = GivenWaitFlag(cmd, kWaitFlag); f != nullptr && f->BoolValue()) {
    w.wait = true;
    w.given = "--wait";
  }
  if (const cmdline::Flag* f = GivenWaitFlag(cmd, kWaitForFlag)) {
    if (!w.wait) w.given = "--wait-for";
    w.wait = true;
    const std::string given = f->ValueString();
    std::string_view rest = given;
    while (true) {
      const size_t comma = rest.find(',');
      std::string_view one = rest.substr(0, comma);
      while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
      while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
      w.goal.emplace_back(one);
      if (comma == std::string_view::npos) break;
      rest = rest.substr(comma + 1);
    }
  }
  if (const cmdline::Flag* f = GivenWaitFlag(cmd, kWaitTimeoutFlag)) {
    if (!w.wait) w.given = "--wait-timeout";
    w.wait = true;
    auto d = PositiveDuration(*f);
    if (d) w.deadline = *d;
    if (!d && !w.refused) w.refused = d.error();
  }
  if (const cmdline::Flag* f = GivenWaitFlag(cmd, kWaitIntervalFlag)) {
    w.intervalGiven = true;
    auto d = PositiveDuration(*f);
    if (d) w.interval = *d;
    if (!d && !w.refused) w.refused = d.error();
  }
  return w;
}

bool Among(std::span<const std::string_view> set, std::string_view v) {
  return std::find(set.begin(), set.end(), v) != set.end();
}

// Every state the row names, in its classes' order.
std::vector<std::string_view> AllStates(const WaitDesc& row) {
  std::vector<std::string_view> out;
  for (auto set : {row.Success, row.Failure, row.InProgress, row.Steady}) out.insert(out.end(), set.begin(), set.end());
  return out;
}

std::string JoinStates(std::span<const std::string> states, std::string_view last) {
  std::string out;
  for (size_t i = 0; i < states.size(); ++i) {
    if (i > 0) out += i + 1 == states.size() ? Format(" %s ", last) : ", ";
    out += states[i];
  }
  return out;
}

// A type behind its optional and nullable wrappers and its reference.
const TypeDesc* Bare(const TypeDesc* t) {
  while (t != nullptr && (t->kind == Kind::Optional || t->kind == Kind::OptionalNullable)) t = t->elem;
  return sdk::utils::Deref(t);
}

// The JSON keys of a path of declared names into a record; none when a step names no field.
std::optional<std::vector<std::string>> KeysOf(const TypeDesc* record, std::string_view path) {
  std::vector<std::string> keys;
  const TypeDesc* t = record;
  while (!path.empty()) {
    const size_t dot = path.find('.');
    const sdk::utils::ResolvedField* f = RecordField(Bare(t), path.substr(0, dot));
    if (f == nullptr) return std::nullopt;
    keys.emplace_back(f->info.json.key);
    t = f->type;
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  }
  return keys;
}

const json::Node* At(const json::Node& root, const std::vector<std::string>& keys) {
  const json::Node* n = &root;
  for (const std::string& k : keys) {
    n = n->type == json::Type::Object ? n->Find(k) : nullptr;
    if (n == nullptr) return nullptr;
  }
  return n;
}

// An id or a count as text: a string's own, a number's literal; none for anything else.
std::optional<std::string> Scalar(const json::Node* n) {
  if (n == nullptr) return std::nullopt;
  if (n->type == json::Type::String && !n->str().empty()) return std::string(n->str());
  if (n->type == json::Type::Number) return std::string(n->raw());
  return std::nullopt;
}

// A failure's own words: a text, an object's message (or code), a list's first such; none when there are none.
std::optional<std::string> ReasonText(const json::Node* n) {
  if (n == nullptr) return std::nullopt;
  if (n->type == json::Type::String) return n->str().empty() ? std::nullopt : std::optional<std::string>(n->str());
  if (n->type == json::Type::Array) {
    for (const json::Node* item : n->items()) {
      if (auto r = ReasonText(item)) return r;
    }
    return std::nullopt;
  }
  if (n->type != json::Type::Object) return std::nullopt;
  for (std::string_view key : {"message", "code", "data"}) {
    if (auto r = ReasonText(n->Find(key))) return r;
  }
  return std::nullopt;
}

// "1m12s", "4s", "850ms": the time waited, to the second once it is past one.
std::string Waited(nanoseconds d) {
  if (d >= std::chrono::seconds(1))
    d = std::chrono::duration_cast<std::chrono::seconds>(d);
  else
    d = std::chrono::duration_cast<std::chrono::milliseconds>(d);
  return Duration{d.count()}.String();
}

// A Retry-After's wait: seconds, or an HTTP date; none when there is none or it does not parse.
std::optional<nanoseconds> RetryAfter(const vorn::Error& err) {
  auto headers = output::extractErrorResponseHeaders(err);
  if (!headers) return std::nullopt;
  const std::string v = headers->Get("Retry-After");
  if (v.empty()) return std::nullopt;
  if (auto n = Atoi(v); n && *n >= 0) return std::chrono::seconds(*n);
  std::tm tm{};
  if (strptime(v.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm) == nullptr) return std::nullopt;
  const std::time_t at = timegm(&tm);
  const std::time_t now = std::time(nullptr);
  return std::chrono::seconds(at > now ? at - now : 0);
}

enum class StateClass : uint8_t { kSuccess, kFailure, kInProgress, kSteady, kUnknown };

StateClass ClassOf(const WaitDesc& row, std::string_view state) {
  if (Among(row.Success, state)) return StateClass::kSuccess;
  if (Among(row.Failure, state)) return StateClass::kFailure;
  if (Among(row.InProgress, state)) return StateClass::kInProgress;
  if (Among(row.Steady, state)) return StateClass::kSteady;
  return StateClass::kUnknown;
}

bool Final(StateClass c) { return c == StateClass::kSuccess || c == StateClass::kFailure; }

// How the wait ended, when it did not reach its goal: the error to show after the last answer, and whether it is
// the error of a call (shown as a failed call is) or of the wait (shown as the command line's).
struct WaitEnd {
  bool done = false;
  vorn::Error error;
  bool callFailed = false;
  std::string hint;  // the way to wait again, a line of its own below a person's error; one of the error's hints
};

// One wait: the command's call, the polls after it, and where the job stands.
class Waiter {
 public:
  Waiter(cmdline::Command& cmd, const CommandDesc& desc, const sdk::Vorn& sdk, std::span<const sdk::Option> options,
         Value request, const sdk::utils::SecuritySource* ownSecurity)
      : target_(OutputTarget(cmd)),
        desc_(desc),
        use_(*desc.Wait),
        row_(*desc.Wait->Wait),
        sdk_(sdk),
        flags_(ReadWaitFlags(cmd)),
        request_(std::move(request)),
        ownSecurity_(ownSecurity),
        callOptions_(options.begin(), options.end()),
        dryRun_(client::IsDryRun(target_.run)),
        signals_(!dryRun_),
        ctx_(flagutil::RequestContext(cmd).WithInterrupt(signals_.interrupt())),
        progress_(target_.Err(), !dryRun_ && !output::IsAgentMode(target_.run), &target_.Out()),
        pause_(flags_.interval) {
    // Answers are read as the gateway sent them: the state is read from the text, and the last one is written as
    // the get's answer is.
    callOptions_.push_back(sdk::WithSkipDeserialization());
    if (!flags_.goal.empty()) {
      goal_ = flags_.goal;
    } else {
      goal_.assign(use_.Goal.begin(), use_.Goal.end());
    }
    if (flags_.deadline) {
      deadline_ = flags_.deadline;
    } else if (output::IsAgentMode(target_.run)) {
      deadline_ = kAgentDeadline;
    }
  }

  vorn::Error Run() {
    if (vorn::Error err = Resolve()) return err;
    if (vorn::Error err = CheckNeeds()) return err;
    started_ = ctx_.Now();
    startedAt_ = std::time(nullptr);
    if (!use_.Continues.empty()) continues_ = RequestText(use_.Continues).value_or("");
    const bool polling = desc_.Operation == row_.Operation;
    if (polling) {
      for (const WaitKey& key : row_.Keys) ids_.push_back(RequestText(key.Field).value_or(""));
      pollRequest_ = request_;
      if (dryRun_) {
        auto preview = sdk::utils::Call(sdk_, *row_.Operation, ctx_, pollRequest_, callOptions_, ownSecurity_);
        return client::Previewed(preview) ? DryRun() : vorn::Error();
      }
      Poll();
    } else {
      if (vorn::Error err = OwnCall()) {
        // A signal during the command's own call ends the process as it would have without the wait.
        signals_.Reraise(target_.Out(), target_.Err());
        return err;
      }
      if (dryRun_) return {};
    }
    while (!end_.done) {
      if (!Pause()) break;
      Poll();
    }
    progress_.Clear();
    vorn::Error shown = Finish();
    signals_.Reraise(target_.Out(), target_.Err());
    return shown;
  }

 private:
  // The row's names as the answers spell them.
  vorn::Error Resolve() {
    auto [answer, field] = JSONAnswerOf(*row_.Operation);
    pollField_ = field;
    pollAnswer_ = answer;
    auto keys = KeysOf(answer, row_.State);
    if (answer == nullptr || !keys) return NewError("the wait row names a state its get's answer does not have");
    stateKeys_ = std::move(*keys);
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
  vorn::Error CheckNeeds() {
    auto isTrue = [&](std::string_view field) {
      const Value* v = RequestSlot(request_, desc_.Operation->RequestType, field).first;
      return v != nullptr && v->state() == Value::State::Bool && v->asBool();
    };
    auto flagOf = [&](std::string_view field) {
      for (const flagutil::FlagMeta& f : desc_.Flags) {
        if (f.FieldPath == field) return "--" + std::string(f.FlagName);
      }
      return std::string(field);
    };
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
    Value* v = RequestSlot(request_, desc_.Operation->RequestType, field).first;
    if (v == nullptr) return std::nullopt;
    if (v->state() == Value::State::Text) return v->asText();
    if (v->state() == Value::State::Int) return std::to_string(v->asInt());
    return std::nullopt;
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
  std::string GoalText() const {
    if (!goal_.empty()) return JoinStates(goal_, "or");
    std::vector<std::string> ends;
    for (auto set : {row_.Success, row_.Steady, row_.Failure}) ends.insert(ends.end(), set.begin(), set.end());
    return JoinStates(ends, "or");
  }

  std::string PollWords() const {
    std::string words = Format("%s %s", output::kProgramName, row_.Poll);
    for (size_t i = 0; i < row_.Keys.size(); ++i) {
      const bool known = i < ids_.size() && !ids_[i].empty();
      words +=
          " --" + std::string(row_.Keys[i].Flag) + " " +
          (known ? ResumeValue(flagutil::FlagKindString, ids_[i], false) : "<" + std::string(row_.Keys[i].Flag) + ">");
    }
    return words;
  }

  // "wait again with vorn llm batches get --batch-id batch_1 --wait".
  std::string WaitAgain(bool terminal) const {
    std::string hint = Format("wait again with %s %s", output::kProgramName, row_.Poll);
    for (size_t i = 0; i < row_.Keys.size(); ++i) {
      hint += " " + ResumeFlag(row_.Keys[i].Flag, flagutil::FlagKindString, ids_[i], terminal);
    }
    if (!goal_.empty()) {
      std::string states;
      for (const std::string& s : goal_) states += (states.empty() ? "" : ",") + s;
      return hint + " " + ResumeFlag(kWaitForFlag, flagutil::FlagKindString, states, terminal);
    }
    return hint + " --wait";
  }

  // "batch batch_1", "vector store file file_1 of vs_1".
  std::string Job() const {
    std::string job = Format("%s %s", row_.Noun, ids_.empty() ? std::string() : ids_.back());
    for (size_t i = 0; i + 1 < ids_.size(); ++i) job += Format(" of %s", ids_[i]);
    if (!continues_.empty()) job += Format(" (continuing %s)", continues_);
    return job;
  }

  vorn::Error DryRun() {
    std::string what = PollWords();
    const std::string note =
        Format("dry run: the wait would then read %s until the state is %s, sending nothing now\n", what, GoalText());
    return output::WriteNow(target_.Err(), IsInteractiveTTY(target_.Err()) ? utf8::EscapeControls(note) : note);
  }

  // The command's own call, sent once as every call is: its failure ends the command as it always has; its answer
  // names the job and, where it is the get's kind of record, is the first state seen.
  vorn::Error OwnCall() {
    const sdk::utils::OperationDesc& op = *desc_.Operation;
    auto response = sdk::utils::Call(sdk_, op, ctx_, request_, callOptions_, ownSecurity_);
    if (client::Previewed(response)) {
      // Ids the answer would name are shown as the get's flags' placeholders, unless the request names them too.
      for (size_t i = 0; i < row_.Keys.size(); ++i) {
        std::optional<std::string> id = RequestText(row_.Keys[i].Field);
        if (i < use_.IDs.size() && !use_.IDs[i].Request.empty()) id = RequestText(use_.IDs[i].Request);
        ids_.push_back(id.value_or(""));
      }
      return DryRun();
    }
    if (!response) return output::Error(target_, response.error());
    auto [answer, field] = JSONAnswerOf(op);
    std::shared_ptr<const std::string> text;
    std::optional<json::Document> doc;
    const bool declared = DeclaredSuccess(op, *response);
    if (answer != nullptr && declared) {
      auto body = output::tryReadRawBody(*response);
      if (!body) return output::Error(target_, body.error());
      text = std::make_shared<const std::string>(std::move(*body));
      if (auto d = json::Document::ParseView(*text); d && d->root().type == json::Type::Object)
        doc.emplace(std::move(*d));
    }
    for (size_t i = 0; i < use_.IDs.size(); ++i) {
      std::optional<std::string> id;
      if (!use_.IDs[i].Request.empty()) id = RequestText(use_.IDs[i].Request);
      if (!use_.IDs[i].Answer.empty() && doc) {
        if (auto keys = KeysOf(answer, use_.IDs[i].Answer)) id = Scalar(At(doc->root(), *keys));
      }
      if (!id) {
        if (declared) Keep(std::move(*response), text, &op, field);
        end_ = {true, clierrors::AsyncError(clierrors::kAsyncUnknownStateReason,
                                            Format("the answer names no %s to wait for", row_.Noun))};
        return Finish();
      }
      ids_.push_back(std::move(*id));
    }
    MakePollRequest();
    const bool observation = doc && KeysOf(answer, row_.State).has_value();
    if (declared) Keep(std::move(*response), text, &op, field);
    if (observation) Observe(doc->root(), false);
    return {};
  }

  // The last answer seen, to be written once the wait ends.
  void Keep(sdk::utils::OperationResponse response, std::shared_ptr<const std::string> text,
            const sdk::utils::OperationDesc* op, std::string_view field) {
    last_ = std::move(response);
    lastText_ = std::move(text);
    lastOp_ = op;
    lastField_ = field;
  }

  // Sleeps the pause, cut short by the deadline or a signal; whether the wait goes on.
  bool Pause() {
    nanoseconds wait = retryAfter_.value_or(pause_);
    retryAfter_.reset();
    bool atDeadline = false;
    if (deadline_) {
      const nanoseconds left = *deadline_ - (ctx_.Now() - started_);
      if (wait >= left) {
        wait = std::max(left, nanoseconds(0));
        atDeadline = true;
      }
    }
    const Clock::time_point until = ctx_.Now() + wait;
    Clock::time_point shown = ctx_.Now();
    while (signals_.caught() == 0) {
      const Clock::time_point now = ctx_.Now();
      if (now >= until) break;
      // The time waited goes on while the pause lasts.
      if (now - shown >= std::chrono::seconds(1)) {
        Redraw();
        shown = now;
      }
      std::this_thread::sleep_for(std::min<nanoseconds>(until - now, kSleepSlice));
    }
    if (signals_.caught() != 0) return Interrupted(), false;
    if (atDeadline) {
      const std::string hint = WaitAgain(false);
      end_ = {true,
              clierrors::AsyncError(
                  clierrors::kAsyncTimeoutReason,
                  Format("%s did not reach %s within %s: it was %s", Job(), GoalText(), Waited(*deadline_), Standing()),
                  {hint}),
              false, hint};
      return false;
    }
    return true;
  }

  // "in_progress after 3 polls": where the job stood when the wait ended.
  std::string Standing() const {
    const std::string state = state_.empty() ? "not yet seen" : state_;
    if (polls_ == 0) return state + ", not yet polled";
    return Format("%s after %d %s", state, polls_, polls_ == 1 ? "poll" : "polls");
  }

  void Interrupted() {
    const std::string hint = WaitAgain(false);
    end_ = {true,
            output::EndedBySignal(
                clierrors::AsyncError({},
                                      Format("the wait was interrupted by %s: %s was %s and was not cancelled",
                                             signals_.Name(), Job(), Standing()),
                                      {hint}),
                signals_.caught()),
            false, hint};
  }

  // One read of the job.
  void Poll() {
    ++polls_;
    auto response = sdk::utils::Call(sdk_, *row_.Operation, ctx_, pollRequest_, callOptions_,
                                     desc_.Operation == row_.Operation ? ownSecurity_ : nullptr);
    if (signals_.caught() != 0) return Interrupted();
    if (!response) return Failed(response.error());
    if (!DeclaredSuccess(*row_.Operation, *response)) {
      end_ = {true, NewError(Format("%s: the answer is not one of the job, status %d", Job(),
                                    response->HTTPMeta.Response ? response->HTTPMeta.Response->statusCode : 0))};
      return;
    }
    auto body = output::tryReadRawBody(*response);
    if (!body) return Failed(body.error());
    failures_ = 0;
    auto text = std::make_shared<const std::string>(std::move(*body));
    auto doc = json::Document::ParseView(*text);
    Keep(std::move(*response), text, row_.Operation, pollField_);
    if (!doc || doc->root().type != json::Type::Object) {
      end_ = {true, clierrors::AsyncError(clierrors::kAsyncUnknownStateReason,
                                          Format("%s: the answer is not a JSON object, so it has no state", Job()))};
      return;
    }
    Observe(doc->root(), true);
  }

  // A poll that failed: a read may be repeated where the command's own call may not.
  void Failed(const vorn::Error& err) {
    const output::Classification c = output::Classify(target_.hints, err);
    const int status = output::extractErrorStatusCode(err);
    auto ends = [&] { end_ = {true, err, true}; };
    if (status == 401 || status == 403) return ends();
    if (status == 404) {
      if (use_.Gone) {
        end_ = {true};
        return;
      }
      if (use_.Creates && ctx_.Now() - started_ < kNotYetWindow) return Grow(false);
      return ends();
    }
    if (status == 429 || status == 503) {
      if (auto wait = RetryAfter(err)) {
        retryAfter_ = std::max(*wait, flags_.interval);
        return;
      }
    }
    if (c.Type == output::kServerError || c.Type == output::kConnectionError || c.Type == output::kRateLimitError) {
      if (++failures_ > kFailuresWaitedOut) return ends();
      return;
    }
    ends();
  }

  // The pause after a poll: back to the interval when the state changed, else half as long again, up to the longest
  // pause (or the interval, when that is longer).
  void Grow(bool changed) {
    if (changed) {
      pause_ = flags_.interval;
      return;
    }
    const nanoseconds grown = pause_ + pause_ / 2;
    pause_ = std::max(std::min(grown, kLongestPause), flags_.interval);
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
    if (polled) Grow(changed);
    Show(root);
    // The same job again: its old final state counts only once a state that is not final was seen since the
    // command, or the command is long enough ago.
    if (Final(cls) && use_.SameID && !sawNotFinal_ && !EndedSince(root) && ctx_.Now() - started_ < kNotYetWindow) {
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
      if (auto t = Atoi(at->raw()); t && *t > static_cast<int64_t>(startedAt_)) return true;
    }
    return false;
  }

  void Show(const json::Node& root) {
    if (!progress_.on()) return;
    std::string line = Format("%s \xC2\xB7 %s", Job(), state_);
    const auto done = doneKeys_.empty() ? std::nullopt : Scalar(At(root, doneKeys_));
    const auto total = totalKeys_.empty() ? std::nullopt : Scalar(At(root, totalKeys_));
    if (done && total) line += Format(" \xC2\xB7 %s of %s done", *done, *total);
    progressText_ = std::move(line);
    Redraw();
  }

  void Redraw() {
    if (progress_.on() && !progressText_.empty()) {
      progress_.Show(progressText_ + " \xC2\xB7 " + Waited(ctx_.Now() - started_));
    }
  }

  // The last answer seen, written as the get's answer is, then the error that ended the wait.
  vorn::Error Finish() {
    progress_.Clear();
    if (last_) {
      if (lastText_ != nullptr && lastOp_ != nullptr) {
        if (output::WantsRawJSON(target_.run)) {
          if (last_->HTTPMeta.Response != nullptr) last_->HTTPMeta.Response->body = http::MemoryBody(lastText_);
        } else {
          if (auto r = sdk::utils::DecodeAnswerField(lastText_, last_->Record, *lastOp_->ResponseType, lastField_);
              !r) {
            return output::Error(target_, r.error());
          }
        }
      }
      vorn::Error written = output::Result(target_, std::move(*last_));
      last_.reset();
      if (written) return written;
    }
    if (!end_.error) return {};
    if (end_.callFailed) return output::Error(target_, end_.error);
    // A person reads the way to wait again below the error; the machine forms hold it inside the error's object.
    const output::Presentation& show = target_.show;
    if (show.classifiedErrors || show.structuredCLIErrors) return output::CLIError(target_, end_.error);
    std::string text = end_.error.Text() + "\n";
    if (!end_.hint.empty()) text += "Hint: " + end_.hint + "\n";
    // The ids are the gateway's text: on a terminal they cannot drive the screen.
    if (vorn::Error err =
            output::WriteNow(target_.Err(), IsInteractiveTTY(target_.Err()) ? utf8::EscapeControls(text) : text)) {
      return err;
    }
    return output::markRendered(
        end_.error, output::Classify(target_.hints, output::withErrorOrigin(end_.error, output::kOriginCLI)));
  }

  const output::Target target_;
  const CommandDesc& desc_;
  const WaitUse& use_;
  const WaitDesc& row_;
  const sdk::Vorn& sdk_;
  const WaitFlags flags_;
  Value request_;
  const sdk::utils::SecuritySource* ownSecurity_;
  std::vector<sdk::Option> callOptions_;
  const bool dryRun_;
  LoopSignals signals_;
  const http::Context ctx_;
  ProgressLine progress_;
  std::vector<std::string> goal_;
  std::optional<nanoseconds> deadline_;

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
  std::string state_;
  std::string progressText_;  // the progress line but the time waited
  bool sawNotFinal_ = false;
  std::optional<sdk::utils::OperationResponse> last_;
  std::shared_ptr<const std::string> lastText_;
  const sdk::utils::OperationDesc* lastOp_ = nullptr;
  std::string_view lastField_;
  WaitEnd end_;
};

}  // namespace

void AddWaitFlags(cmdline::Command& cmd, const WaitUse& use) {
  cmdline::FlagSet& flags = cmd.Flags();
  const WaitDesc& row = *use.Wait;
  if (flags.Lookup(kWaitFlag) == nullptr) {
    flags.Bool(kWaitFlag, "", false,
               use.Goal.empty() ? Format("Wait until the %s is done and print it as it is then", row.Noun)
                                : Format("Wait until the %s is %s and print it as it is then", row.Noun,
                                         JoinStates(std::vector<std::string>(use.Goal.begin(), use.Goal.end()), "or")));
  }
  if (flags.Lookup(kWaitForFlag) == nullptr) {
    std::string values;
    const std::vector<std::string_view> all = AllStates(row);
    for (std::string_view v : all) values += (values.empty() ? "" : ", ") + std::string(v);
    cmdline::Flag* f = flags.String(
        kWaitForFlag, "", "",
        Format("Wait until the %s is in one of these states, comma-separated (implies --wait); options: %s", row.Noun,
               values));
    if (f != nullptr) {
      f->SetAnnotation(cmdline::kFlagValuesAnnotation, all);
      f->SetAnnotation(cmdline::kFlagValueListAnnotation, std::vector<std::string>{"true"});
    }
  }
  if (flags.Lookup(kWaitTimeoutFlag) == nullptr) {
    flags.String(kWaitTimeoutFlag, "", "",
                 "The longest the whole wait may take, such as 30m (implies --wait; default: none, 10m in agent mode)");
  }
  if (flags.Lookup(kWaitIntervalFlag) == nullptr) {
    flags.String(kWaitIntervalFlag, "", "",
                 Format("The first pause between reads of the %s while waiting, which grows while nothing changes "
                        "(default 2s)",
                        row.Noun));
  }
}

bool WaitRequested(const cmdline::Command& cmd) { return ReadWaitFlags(cmd).wait; }

Error CheckWait(const cmdline::Command& cmd, const CommandDesc& desc) {
  if (desc.Wait == nullptr) return {};
  const WaitFlags w = ReadWaitFlags(cmd);
  if (w.refused) return w.refused;
  if (!w.wait) {
    if (w.intervalGiven) {
      return clierrors::WithCLIValidation(NewError("--wait-interval needs --wait, --wait-for or --wait-timeout"));
    }
    return {};
  }
  const WaitDesc& row = *desc.Wait->Wait;
  const std::vector<std::string_view> all = AllStates(row);
  for (const std::string& s : w.goal) {
    if (std::find(all.begin(), all.end(), s) == all.end()) {
      std::string values;
      for (std::string_view v : all) values += (values.empty() ? "" : ", ") + std::string(v);
      return clierrors::WithCLIValidation(
          NewError(Format("invalid argument %s for --wait-for: a %s is one of %s", Quote(s), row.Noun, values)));
    }
  }
  if (flagutil::RunSettingsOf(const_cast<cmdline::Command&>(cmd)).includeHeaders) {
    return clierrors::WithCLIValidation(NewError(
        Format("--include-headers cannot be used with %s: the answers' headers are not one document's", w.given)));
  }
  return {};
}

Error RunWait(cmdline::Command& cmd, const CommandDesc& desc, const sdk::Vorn& sdk,
              std::span<const sdk::Option> options, Value request, const sdk::utils::SecuritySource* ownSecurity) {
  Waiter waiter(cmd, desc, sdk, options, std::move(request), ownSecurity);
  return waiter.Run();
}

}  // namespace vorn::cli
