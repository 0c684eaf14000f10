// The tool server's source: the session's line transport read as it comes on the loop driver's one wait, each line a
// JSON-RPC message handed to the table of methods; what needs no call answered at once, each tools/call of an
// operation a policy of the run, at most --in-flight under way.
#include "mcp/server.h"

#include <unistd.h>

#include <atomic>
#include <deque>
#include <list>
#include <memory>
#include <sstream>
#include <utility>

#include "base/gofmt.h"
#include "base/secrets.h"
#include "base/strings.h"
#include "cli/loop.h"
#include "client/client.h"
#include "clierrors/clierrors.h"
#include "flagutil/runsettings.h"
#include "http/transport.h"
#include "mcp/calls.h"
#include "mcp/catalogue.h"
#include "mcp/jsonrpc.h"
#include "mcp/line_transport.h"
#include "mcp/long_calls.h"
#include "mcp/methods.h"
#include "output/mode.h"
#include "output/target.h"
#include "sdk/utils/operation.h"
#include "testclient/testclient.h"

namespace vorn::mcp {

namespace {

constexpr std::string_view kOnBehalfOfHeader = "X-On-Behalf-Of";
// After the end of input, a call that has no time of its own (it asked for progress, waits for no job, and the server
// has no --timeout) ends within this of it: nothing else would end it once no host can cancel it.
constexpr std::chrono::seconds kBoundAfterEnd = kCallCutAfter;

// A stream that keeps nothing: where the loop's own writes go, which the server makes none of.
class Discard final : public std::streambuf {
 protected:
  int overflow(int c) override { return c == EOF ? 0 : c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

Error StartRefusal(Error err) { return clierrors::WithCLIValidation(std::move(err)); }

class Server final : public cli::LoopSource, LineTransport::Receiver {
 public:
  Server(const cli::ToolServerFlags& flags, CallSettings settings, settings::RunSettings json,
         std::ostringstream* previews, cmdline::Command& root, std::vector<const Tool*> listed, bool selected,
         bool timed, ProgressNotices& notices)
      : notices_(notices),
        flags_(flags),
        calls_(root, settings, std::move(json), previews),
        session_(flags, settings, calls_, std::move(listed), selected),
        timed_(timed),
        inFlight_(settings.dryRun ? 1 : static_cast<size_t>(flags.inFlight)) {
    notices_.SetTell([this](const std::string& params) {
      if (!transport_.failed()) Write(NotificationMessage("notifications/progress", params));
    });
  }

  Error Run(cli::LoopDriver& driver) {
    driver_ = &driver;
    calls_.Attach(driver);
    return driver.Run(*this, inFlight_ + 1);
  }

  cli::LoopPolicy* Next(http::Clock::time_point now, size_t underWay, http::Clock::time_point* at) override;
  void Ended(cli::LoopPolicy& policy, http::Clock::time_point now) override;
  void Turned(http::Clock::time_point now, size_t, size_t) override {
    CutWhenDue(now);
    Remind(now);
  }
  std::optional<std::chrono::nanoseconds> TurnEvery() const override;
  int Descriptor() const override { return transport_.Descriptor(); }
  Error Finish() override;

 private:
  struct Queued {
    std::unique_ptr<ToolCall> call;
    bool progress = false;  // its request asked for progress: it is never cut at its own time
  };
  // Whether a call has no time of its own: nothing but its host's cancel or a signal would end it.
  bool Unbounded(const Queued& q) const { return q.progress && !q.call->waits() && !timed_; }

  // The transport's lines: each a message.
  void Line(std::string_view line) override;
  void TooLong() override;
  void Request(const Incoming& in);
  // Whether a call that has not ended, nor been cancelled, has the request id.
  bool InUse(std::string_view id) const;
  void Cancelled(const Incoming& in);
  // Once input ended: the calls that wait beyond the free slots are answered that they were not started, and the
  // calls with no time of their own get one.
  void SettleEnd(http::Clock::time_point now, size_t underWay);

  void Write(const std::string& message);
  void Answer(std::string_view id, std::string_view result) { Write(ResultMessage(id, result)); }
  void Fail(std::string_view id, int code, std::string_view message) { Write(ErrorMessage(id, code, message)); }
  void Warn(std::string_view text);
  // Stops taking input and cuts what is under way, saying why in the results of the calls cut.
  void Stop(std::string why);
  // After the end of input, halts the calls with no time of their own once their bound is due.
  void CutWhenDue(http::Clock::time_point now);
  // Tells each call that asked for progress, under way or waiting for a slot, where it stands once it heard nothing
  // for kProgressEvery.
  void Remind(http::Clock::time_point now);

  ProgressNotices& notices_;
  const cli::ToolServerFlags& flags_;
  ToolCalls calls_;
  Session session_;
  const bool timed_;  // --timeout bounds every call of the gateway's
  const size_t inFlight_;
  cli::LoopDriver* driver_ = nullptr;

  LineTransport transport_{STDIN_FILENO, STDOUT_FILENO, *this};
  std::deque<Queued> queued_;
  std::list<Queued> under_;
  std::atomic<bool> cut_{false};  // every call under way is cut
  std::string cutWhy_;
  bool endSettled_ = false;
  // After the end of input: when the calls with no time of their own are halted.
  std::optional<http::Clock::time_point> boundAt_;
};

void Server::Write(const std::string& message) {
  if (!transport_.Write(message) && transport_.reading()) Stop("standard output cannot be written");
}

void Server::Warn(std::string_view text) {
  if (!session_.warns()) return;
  // The level says what the text's own lead said.
  if (text.starts_with("Warning: ")) text.remove_prefix(9);
  Write(NotificationMessage(
      "notifications/message",
      Object().String("level", "warning").String("logger", "vorn").String("data", MaskURLsInText(text)).Done()));
}

void Server::Stop(std::string why) {
  transport_.Stop();
  if (cutWhy_.empty()) cutWhy_ = std::move(why);
  cut_.store(true);
}

void Server::CutWhenDue(http::Clock::time_point now) {
  if (!boundAt_ || now < *boundAt_) return;
  for (Queued& q : under_) {
    if (Unbounded(q) && !q.call->halted()) q.call->Halt();
  }
  boundAt_.reset();
}

void Server::Remind(http::Clock::time_point now) {
  const auto remind = [&](Queued& q) {
    CallProgress* progress = q.call->progress();
    if (progress == nullptr || q.call->cancelled()) return;
    if (std::optional<std::string> params = progress->Due(now)) notices_.Notify(*params);
  };
  for (Queued& q : under_) remind(q);
  for (Queued& q : queued_) remind(q);
}

std::optional<std::chrono::nanoseconds> Server::TurnEvery() const {
  if (driver_ == nullptr) return std::nullopt;
  std::optional<http::Clock::time_point> at;
  if (boundAt_ && !cut_.load()) at = *boundAt_;
  // A call that asked for progress hears of itself at its time, whatever it waits for.
  const auto earliest = [&at](const Queued& q) {
    const CallProgress* progress = q.call->progress();
    if (progress == nullptr || q.call->cancelled()) return;
    if (const std::optional<http::Clock::time_point> due = progress->DueAt(); due && (!at || *due < *at)) at = *due;
  };
  for (const Queued& q : under_) earliest(q);
  for (const Queued& q : queued_) earliest(q);
  if (!at) return std::nullopt;
  const http::Clock::time_point now = driver_->Now();
  return *at > now ? std::chrono::nanoseconds(*at - now) : std::chrono::nanoseconds(0);
}

void Server::SettleEnd(http::Clock::time_point now, size_t underWay) {
  if (!transport_.ended() || endSettled_) return;
  endSettled_ = true;
  // What fits the free slots runs as if input went on; what waits beyond them would start only as calls end, for a
  // host that is gone: it is answered at once, and nothing is sent for it.
  // A dry run's calls go one at a time, each at once: its room is what --in-flight gives.
  const size_t most = static_cast<size_t>(flags_.inFlight);
  const size_t room = underWay < most ? most - underWay : 0;
  while (queued_.size() > room) {
    Queued q = std::move(queued_[room]);
    queued_.erase(queued_.begin() + static_cast<std::ptrdiff_t>(room));
    if (!transport_.failed()) {
      Answer(q.call->id(),
             calls_.Refused(NewError(Format(
                 "the call was not started: the server's standard input ended while it waited for a free slot "
                 "(--in-flight %d); nothing was sent for it",
                 most))));
    }
  }
  bool unbounded = false;
  for (const Queued& q : under_) unbounded = unbounded || Unbounded(q);
  for (const Queued& q : queued_) unbounded = unbounded || Unbounded(q);
  if (unbounded) boundAt_ = now + kBoundAfterEnd;
}

cli::LoopPolicy* Server::Next(http::Clock::time_point now, size_t underWay, http::Clock::time_point* at) {
  *at = http::Clock::time_point::max();
  if (transport_.reading()) transport_.Read();
  SettleEnd(now, underWay);
  CutWhenDue(now);
  // Once calls are cut, what waits to start never does.
  while (cut_.load() && !queued_.empty()) {
    Queued q = std::move(queued_.front());
    queued_.pop_front();
    if (!transport_.failed()) {
      Answer(q.call->id(), calls_.Refused(NewError(Format("the call was not started: %s",
                                                          cutWhy_.empty() ? "the server stopped" : cutWhy_))));
    }
  }
  if (queued_.empty() || underWay >= inFlight_) return nullptr;
  Queued q = std::move(queued_.front());
  queued_.pop_front();
  // A call's own cancel cuts its context alone, as its halt does; the server's cut, every call's.
  q.call->Hand(driver_->context().WithInterrupt(&cut_).WithInterrupt(q.call->cancelFlag()).WithInterrupt(
                   q.call->haltFlag()),
               q.progress ? std::nullopt : std::optional<http::Clock::time_point>(now + kCallCutAfter), &cut_,
               &notices_);
  notices_.Handing(q.call->progress());
  under_.push_back(std::move(q));
  return under_.back().call.get();
}

void Server::Ended(cli::LoopPolicy& policy, http::Clock::time_point) {
  for (auto it = under_.begin(); it != under_.end(); ++it) {
    ToolCall& call = *it->call;
    if (&call != &policy) continue;
    // A cancelled call gets no answer.
    if (call.cancelled()) {
      under_.erase(it);
      return;
    }
    std::string why = cutWhy_;
    if (why.empty() && driver_->caught() != 0) why = "the server was stopped by " + std::string(driver_->SignalName());
    const bool stopped = cut_.load() || driver_->caught() != 0;
    if (!stopped && call.halted()) {
      why = Format(
          "the server's standard input ended %d s before, and a call that waits for no job ends within that of the "
          "end of input unless --timeout bounds it",
          kBoundAfterEnd.count());
    }
    const std::string result = calls_.ResultOf(call, stopped || call.halted() ? why : std::string());
    if (!transport_.failed()) Write(ResultMessage(call.id(), result));
    under_.erase(it);
    return;
  }
}

Error Server::Finish() {
  // A signal leaves calls that never started: each still gets its answer.
  while (!queued_.empty() && !transport_.failed()) {
    Queued q = std::move(queued_.front());
    queued_.pop_front();
    std::string why = cutWhy_.empty() ? "the server was stopped by " + std::string(driver_->SignalName()) : cutWhy_;
    Answer(q.call->id(), calls_.Refused(NewError(Format("the call was not started: %s", why))));
  }
  if (transport_.failed()) return transport_.failed();
  return {};
}

void Server::TooLong() {
  Fail("null", kParseError, Format("parse error: a message is at most %d bytes", kLongestLine));
}

void Server::Line(std::string_view line) {
  Incoming in = ReadMessage(line);
  switch (in.kind) {
    case Incoming::Kind::kParseError:
      Fail("null", kParseError, "parse error: " + in.why);
      return;
    case Incoming::Kind::kInvalid:
      Fail(in.id, kInvalidRequest, "invalid request: " + in.why);
      return;
    case Incoming::Kind::kResponse:
      return;
    case Incoming::Kind::kNotification:
      if (in.method == "notifications/cancelled") Cancelled(in);
      return;
    case Incoming::Kind::kRequest:
      Request(in);
      return;
  }
}

void Server::Cancelled(const Incoming& in) {
  // A call that has not started yet is dropped, unanswered, as a cancelled request is; any other cancel is let be.
  const json::Node* id = in.Param("requestId");
  if (id == nullptr) return;
  const std::optional<std::string> wanted = Compact(id->raw());
  if (!wanted) return;
  for (auto it = queued_.begin(); it != queued_.end(); ++it) {
    if (it->call->id() == *wanted) {
      queued_.erase(it);
      return;
    }
  }
  // One under way is cut through its own context: the driver ends it at its next turn, and it is not answered.
  for (const Queued& q : under_) {
    if (q.call->id() == *wanted) q.call->Cancel();
  }
}

bool Server::InUse(std::string_view id) const {
  for (const Queued& q : queued_) {
    if (q.call->id() == id) return true;
  }
  // A call cancelled is the client's no more, though it may not have ended yet.
  for (const Queued& q : under_) {
    if (q.call->id() == id && !q.call->cancelled()) return true;
  }
  return false;
}

void Server::Request(const Incoming& in) {
  // Two answers with one id could not be told apart: the second request is refused before anything is done for it.
  if (InUse(in.id)) return Fail(in.id, kInvalidRequest, Format("id %s is already in use", in.id));
  Reply reply = session_.Dispatch(in);
  // Every message of a call comes before its result.
  for (const std::string& warning : reply.warnings) Warn(warning);
  if (reply.code != 0) return Fail(in.id, reply.code, reply.message);
  if (!reply.call) return Answer(in.id, reply.result);
  // One that waits for a free slot hears so while it waits.
  if (CallProgress* told = reply.call->progress(); told != nullptr && driver_ != nullptr) told->Queued(driver_->Now());
  queued_.push_back(Queued{std::move(reply.call), reply.progress});
}

}  // namespace

// --allow-writes=TOOLSETS and --allow-destructive=TOOLSETS: each a toolset there is, and each destructive one where
// writes may send too, since a destructive call writes. Destructive calls given bare go where writes may.
Result<std::vector<std::string>> DestructiveToolsets(const cli::ToolServerFlags& flags) {
  const auto refusal = [](std::string text) {
    return Fail(clierrors::WithExitCode(clierrors::WithCLIValidation(NewError(std::move(text))), 2));
  };
  for (const auto& [flag, toolsets] : {std::pair{"allow-writes", &flags.writeToolsets},
                                       std::pair{"allow-destructive", &flags.destructiveToolsets}}) {
    for (const std::string& toolset : *toolsets) {
      if (!IsToolset(toolset)) {
        return refusal(Format("invalid value for --%s: %s", flag, UnknownToolset("toolset", toolset)));
      }
    }
  }
  if (flags.writeToolsets.empty()) return flags.destructiveToolsets;
  if (flags.destructiveToolsets.empty()) return flags.writeToolsets;
  for (const std::string& toolset : flags.destructiveToolsets) {
    const auto holds = [&toolset](const std::string& w) {
      return toolset == w || (toolset.size() > w.size() && toolset.starts_with(w) && toolset[w.size()] == '.');
    };
    const bool writable = std::any_of(flags.writeToolsets.begin(), flags.writeToolsets.end(), holds);
    if (!writable) {
      return refusal(Format("--allow-destructive=%s needs --allow-writes to name %s, or a group it is in, too (it "
                            "names %s)",
                            toolset, toolset, Join(flags.writeToolsets, ",")));
    }
  }
  return flags.destructiveToolsets;
}

Error Serve(cmdline::Command& cmd, const cli::ToolServerFlags& flags) {
  auto destructiveToolsets = DestructiveToolsets(flags);
  if (!destructiveToolsets) return StartRefusal(destructiveToolsets.error());
  const bool selected = !flags.toolsets.empty() || !flags.tools.empty() || flags.all;
  std::vector<const Tool*> listed;
  if (selected) {
    auto chosen = SelectTools(flags.toolsets, flags.tools, flags.all, !flags.filesRootReal.empty());
    if (!chosen) return StartRefusal(chosen.error());
    listed = std::move(*chosen);
  }
  const settings::RunSettings& run = flagutil::RunSettingsOf(cmd);
  // Answers and failures are what -o json prints in agent mode, whatever the environment says of the form.
  settings::RunSettings json = run;
  json.form = settings::OutputForm::kJSON;
  json.formExplicit = true;
  json.jq.clear();
  json.errorJq.clear();
  json.rawOutput = false;
  json.includeHeaders = false;
  json.color = settings::ColorMode::kNever;
  json.agentMode = true;
  json.jsonDryRun = json.dryRun;

  CallSettings settings{.allowWrites = flags.allowWrites,
                        .allowDestructive = flags.allowDestructive,
                        .writeToolsets = flags.writeToolsets,
                        .destructiveToolsets = std::move(*destructiveToolsets),
                        .readOnly = flags.readOnly,
                        .dryRun = json.dryRun,
                        .onBehalfOf = flags.onBehalfOf,
                        .filesRootReal = flags.filesRootReal,
                        .maxAnswer = flags.maxAnswer,
                        .operationCredentials = flags.operationCredentials};

  // The credential and the client, once for the whole session: the calls go over the connections it keeps.
  const ProcessEnv& process = flagutil::ProcessOf(cmd);
  const Variables& vars = process.vars;
  Discard nothing;
  std::ostream discard(&nothing);
  std::ostringstream previews;
  auto sdkRoot = client::NewClient(
      json, flagutil::SourcesOf(cmd), json.dryRun ? static_cast<std::ostream&>(previews) : discard, cmd.ErrOrStderr(),
      sdk::utils::kBearerAuth, [&vars] { return testclient::NewTestHTTPClient(vars); },
      client::ClientOptions{.keepConnections = true, .network = http::NetworkSettings::FromProcess(vars)});
  if (!sdkRoot) return sdkRoot.error();
  // The credential, read once. A server without it would send every call without one and learn of it from each 401:
  // it says so once, where the person who set it up looks and where the agent reads. A dry run asks no keychain, and
  // needs none.
  // A profile chosen in the host's entry, by flag or environment, is one a person at a shell has to name.
  if (const std::string& profile = flagutil::SourcesOf(cmd).Profile(); !profile.empty()) {
    settings.configure += " --profile " + profile;
  }
  if (!json.dryRun) {
    settings.noCredential = true;
    if (const sdk::utils::SecuritySource& security = sdkRoot->sdkConfiguration().Security; security) {
      if (Result<sdk::utils::Value> record = security.fn(http::Context::Background()); record && !record->absent()) {
        const sdk::utils::Value& bearer = record->field("BearerAuth");
        settings.noCredential = bearer.absent();
        if (bearer.state() == sdk::utils::Value::State::Text) settings.secrets.push_back(bearer.asText());
      }
    }
  }
  if (settings.noCredential) {
    cmd.ErrOrStderr() << "Warning: " << NoCredential(settings.configure) << "\n";
    cmd.ErrOrStderr().flush();
  }
  // The secrets the server holds, masked in what the gateway sends back: the bearer credential (above), the values of
  // secret -H headers and the operations' own credentials.
  if (*json.headers) {
    for (const auto& [name, value] : **json.headers) {
      if (IsSecretHeaderName(name)) settings.secrets.push_back(value);
    }
  }
  for (const auto& [flag, value] : settings.operationCredentials) settings.secrets.push_back(value);
  auto options = client::PrepareCallOpts(json);
  if (!options) return options.error();
  if (!flags.onBehalfOf.empty()) {
    std::map<std::string, std::string> headers;
    if (*json.headers) headers = **json.headers;
    headers.emplace(std::string(kOnBehalfOfHeader), flags.onBehalfOf);
    options->clear();
    options->push_back(sdk::WithSetHeaders(std::move(headers)));
  }
  output::Target target{.out = &discard, .err = &cmd.ErrOrStderr(), .run = json};
  target.show = output::ResolvePresentation(json, DetachedProcess());
  // The run's events are the calls' progress notifications.
  const cli::LoopDriver* clock = nullptr;
  auto sink =
      std::make_unique<ProgressNotices>([&clock] { return clock != nullptr ? clock->Now() : http::Clock::now(); });
  ProgressNotices& notices = *sink;
  cli::LoopDriver driver(process, target, flagutil::RequestContext(cmd), *sdkRoot, *options, true, std::move(sink));
  clock = &driver;
  const bool timed = json.timeLimit && json.timeLimit->has_value();
  Server server(flags, settings, json, json.dryRun ? &previews : nullptr, *cmd.Root(), std::move(listed), selected,
                timed, notices);
  return server.Run(driver);
}

}  // namespace vorn::mcp
