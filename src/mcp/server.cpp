// The tool server: standard input read as it comes on the loop driver's one wait, each line a JSON-RPC message; what
// needs no call answered at once, each tools/call of an operation a policy of the run, at most --in-flight under way.
#include "mcp/server.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <deque>
#include <list>
#include <memory>
#include <sstream>
#include <utility>

#include "base/gofmt.h"
#include "base/secrets.h"
#include "base/strings.h"
#include "cli/cli.h"
#include "cli/loop.h"
#include "client/client.h"
#include "clierrors/clierrors.h"
#include "flagutil/runsettings.h"
#include "http/transport.h"
#include "mcp/calls.h"
#include "mcp/catalogue.h"
#include "mcp/jsonrpc.h"
#include "mcp/long_calls.h"
#include "output/mode.h"
#include "output/target.h"
#include "sdk/utils/operation.h"
#include "testclient/testclient.h"

namespace vorn::mcp {

namespace {

constexpr std::string_view kLatestVersion = "2025-11-25";
constexpr std::string_view kVersions[] = {"2025-11-25", "2025-06-18"};
constexpr std::string_view kSearchTool = "search_operations";
constexpr std::string_view kDescribeTool = "describe_operation";
constexpr std::string_view kCallTool = "call_operation";
constexpr std::string_view kOnBehalfOfHeader = "X-On-Behalf-Of";
// "no credential: run vorn configure, or give --bearer-auth", naming the command that stores the server's credential.
std::string NoCredential(std::string_view configure) {
  return Format("no credential: run %s, or give --bearer-auth", configure);
}
// The levels of logging/setLevel, least severe first; warnings are the only messages the server sends.
constexpr std::string_view kLevels[] = {"debug", "info",     "notice", "warning",
                                        "error", "critical", "alert",  "emergency"};
constexpr size_t kWarningLevel = 3;

// The longest line taken: a longer one is answered as a parse error and passed over to its end.
constexpr size_t kLongestLine = size_t{64} << 20;
// What one read of standard input takes at most.
constexpr size_t kChunk = 64 * 1024;
// The most standard input read in one turn, so that calls under way move on between long runs of input.
constexpr size_t kReadPerTurn = size_t{4} << 20;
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

class Server final : public cli::LoopSource {
 public:
  Server(const cli::ToolServerFlags& flags, CallSettings settings, settings::RunSettings json,
         std::ostringstream* previews, cmdline::Command& root, std::vector<const Tool*> listed, bool selected,
         bool timed, ProgressNotices& notices)
      : notices_(notices),
        flags_(flags),
        settings_(settings),
        calls_(root, settings, std::move(json), previews),
        listed_(std::move(listed)),
        selected_(selected),
        timed_(timed),
        inFlight_(settings.dryRun ? 1 : static_cast<size_t>(flags.inFlight)) {
    notices_.SetTell([this](const std::string& params) {
      if (!writer_.failed()) Write(NotificationMessage("notifications/progress", params));
    });
    if (!flags_.onBehalfOf.empty()) hidden_.push_back(kOnBehalfOfArgument);
    if (!selected_) {
      reachable_ = OfferableTools(!settings_.filesRootReal.empty());
    } else {
      reachable_ = listed_;
    }
    // --read-only lists and finds reads alone; a call of another kind the selection holds is still taken, and the
    // guards refuse it saying why.
    for (const Tool* tool : reachable_) {
      if (!settings_.readOnly || tool->kind == ToolKind::kRead) searchable_.push_back(tool);
    }
    if (settings_.readOnly) {
      std::erase_if(listed_, [](const Tool* tool) { return tool->kind != ToolKind::kRead; });
    }
    definitions_ = MetaToolDefinitions();
    for (const Tool* tool : listed_) definitions_.push_back(ToolDefinition(*tool, hidden_));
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
  int Descriptor() const override { return reading_ ? STDIN_FILENO : -1; }
  Error Finish() override;

 private:
  struct Queued {
    std::unique_ptr<ToolCall> call;
    bool progress = false;  // its request asked for progress: it is never cut at its own time
  };
  // Whether a call has no time of its own: nothing but its host's cancel or a signal would end it.
  bool Unbounded(const Queued& q) const { return q.progress && !q.call->waits() && !timed_; }
  // The progressToken of a request that asked for progress, as received; none else.
  static std::optional<std::string> ProgressToken(const Incoming& in);

  void Read();
  void EndOfInput();
  // Once input ended: the calls that wait beyond the free slots are answered that they were not started, and the
  // calls with no time of their own get one.
  void SettleEnd(http::Clock::time_point now, size_t underWay);
  // A run of bytes read: each line it ends handled, the rest kept for the next.
  void Take(std::string_view chunk);
  void Handle(std::string_view line);
  void Request(const Incoming& in);
  // Whether a call that has not ended, nor been cancelled, has the request id.
  bool InUse(std::string_view id) const;
  void Notification(const Incoming& in);
  void Initialize(const Incoming& in);
  void ListTools(const Incoming& in);
  void CallTool(const Incoming& in);
  void SetLevel(const Incoming& in);
  // A tool's call: its result at once, or queued for the driver.
  void Call(const Incoming& in, const Tool& tool, const json::Node& arguments,
            const std::optional<std::string>& progress);
  std::string Search(const json::Node& arguments) const;
  std::string Describe(const json::Node& arguments) const;
  void CallOperation(const Incoming& in, const json::Node& arguments, const std::optional<std::string>& progress);
  const Tool* Reachable(std::string_view name) const;
  const Tool* Listed(std::string_view name) const;
  std::string Instructions() const;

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
  const CallSettings settings_;
  ToolCalls calls_;
  std::vector<const Tool*> listed_;     // the tools listed beside the meta-tools, in table order
  std::vector<const Tool*> searchable_;  // what search_operations finds: the reachable, only reads under --read-only
  std::vector<const Tool*> reachable_;  // what the meta-tools find and call
  const bool selected_;
  const bool timed_;  // --timeout bounds every call of the gateway's
  std::vector<std::string_view> hidden_;
  std::vector<std::string> definitions_;  // the tools/list entries: the meta-tools, then the tools listed
  const size_t inFlight_;
  cli::LoopDriver* driver_ = nullptr;

  Writer writer_{STDOUT_FILENO};
  bool initialized_ = false;
  size_t level_ = kWarningLevel;
  bool reading_ = true;
  bool passingOver_ = false;  // a line too long: the rest of it is passed over
  std::string buffer_;
  size_t readThisTurn_ = 0;
  std::deque<Queued> queued_;
  std::list<Queued> under_;
  std::atomic<bool> cut_{false};  // every call under way is cut
  std::string cutWhy_;
  bool inputEnded_ = false;
  bool endSettled_ = false;
  // After the end of input: when the calls with no time of their own are halted.
  std::optional<http::Clock::time_point> boundAt_;
};

void Server::Write(const std::string& message) {
  if (!writer_.Write(message) && reading_) Stop("standard output cannot be written");
}

void Server::Warn(std::string_view text) {
  if (level_ > kWarningLevel) return;
  // The level says what the text's own lead said.
  if (text.starts_with("Warning: ")) text.remove_prefix(9);
  std::string params = "{\"level\":\"warning\",\"logger\":\"vorn\",\"data\":";
  params += JSONString(MaskURLsInText(text));
  params += '}';
  Write(NotificationMessage("notifications/message", params));
}

void Server::Stop(std::string why) {
  reading_ = false;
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
  if (!inputEnded_ || endSettled_) return;
  endSettled_ = true;
  // What fits the free slots runs as if input went on; what waits beyond them would start only as calls end, for a
  // host that is gone: it is answered at once, and nothing is sent for it.
  // A dry run's calls go one at a time, each at once: its room is what --in-flight gives.
  const size_t most = static_cast<size_t>(flags_.inFlight);
  const size_t room = underWay < most ? most - underWay : 0;
  while (queued_.size() > room) {
    Queued q = std::move(queued_[room]);
    queued_.erase(queued_.begin() + static_cast<std::ptrdiff_t>(room));
    if (!writer_.failed()) {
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
  if (reading_) Read();
  SettleEnd(now, underWay);
  CutWhenDue(now);
  // Once calls are cut, what waits to start never does.
  while (cut_.load() && !queued_.empty()) {
    Queued q = std::move(queued_.front());
    queued_.pop_front();
    if (!writer_.failed()) {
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
    if (!writer_.failed()) Write(ResultMessage(call.id(), result));
    under_.erase(it);
    return;
  }
}

Error Server::Finish() {
  // A signal leaves calls that never started: each still gets its answer.
  while (!queued_.empty() && !writer_.failed()) {
    Queued q = std::move(queued_.front());
    queued_.pop_front();
    std::string why = cutWhy_.empty() ? "the server was stopped by " + std::string(driver_->SignalName()) : cutWhy_;
    Answer(q.call->id(), calls_.Refused(NewError(Format("the call was not started: %s", why))));
  }
  if (writer_.failed()) return writer_.failed();
  return {};
}

void Server::Read() {
  readThisTurn_ = 0;
  while (reading_ && readThisTurn_ < kReadPerTurn) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&p, 1, 0);
    if (ready <= 0) return;
    char chunk[kChunk];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
      EndOfInput();
      return;
    }
    readThisTurn_ += static_cast<size_t>(n);
    Take(std::string_view(chunk, static_cast<size_t>(n)));
  }
}

void Server::EndOfInput() {
  // A last message without its line end is still one.
  if (!buffer_.empty() && !passingOver_) {
    std::string last = std::move(buffer_);
    buffer_.clear();
    Handle(last);
  }
  buffer_.clear();
  if (!reading_) return;
  // What is under way runs to its own end and is answered; the server ends once nothing is left.
  reading_ = false;
  inputEnded_ = true;
}

void Server::Take(std::string_view chunk) {
  while (!chunk.empty() && reading_) {
    const size_t end = chunk.find('\n');
    if (end == std::string_view::npos) {
      if (passingOver_) return;
      buffer_.append(chunk);
      if (buffer_.size() > kLongestLine) {
        Fail("null", kParseError, Format("parse error: a message is at most %d bytes", kLongestLine));
        passingOver_ = true;
        std::string().swap(buffer_);
      }
      return;
    }
    if (passingOver_) {
      passingOver_ = false;
    } else if (buffer_.empty()) {
      Handle(chunk.substr(0, end));
    } else {
      buffer_.append(chunk.substr(0, end));
      Handle(buffer_);
      // A long line's room is given back: the memory of a session does not keep its longest message.
      if (buffer_.capacity() > kChunk) {
        std::string().swap(buffer_);
      } else {
        buffer_.clear();
      }
    }
    chunk.remove_prefix(end + 1);
  }
}

void Server::Handle(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (TrimSpace(line).empty()) return;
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
      Notification(in);
      return;
    case Incoming::Kind::kRequest:
      Request(in);
      return;
  }
}

void Server::Notification(const Incoming& in) {
  if (in.method != "notifications/cancelled") return;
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
  if (in.method == "ping") return Answer(in.id, "{}");
  if (in.method == "initialize") return Initialize(in);
  if (!initialized_) {
    return Fail(in.id, kInvalidRequest, Format("%s before initialize: the session starts with initialize", in.method));
  }
  if (in.method == "tools/list") return ListTools(in);
  if (in.method == "tools/call") return CallTool(in);
  if (in.method == "logging/setLevel") return SetLevel(in);
  Fail(in.id, kMethodNotFound, Format("method not found: %s", in.method));
}

std::string Server::Instructions() const {
  std::string text =
      "This server calls the gateway's operations. search_operations finds them by the words of their names, "
      "command paths and summaries (group narrows it to a toolset such as agents or llm.batches); "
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
  if (settings_.dryRun) text += " This is a dry run: every call returns a preview of its request and sends nothing.";
  if (settings_.noCredential) {
    text += Format(" The server has %s (in the server's arguments); until then the gateway turns calls away.",
                   NoCredential(settings_.configure));
  }
  if (!settings_.onBehalfOf.empty()) {
    text += " Every call is sent on behalf of the end user the server was started for; no tool takes x-on-behalf-of.";
  }
  if (!settings_.filesRootReal.empty()) {
    text += " File arguments are read only under " + settings_.filesRootReal + " (a relative path starts there).";
  }
  return text;
}

void Server::Initialize(const Incoming& in) {
  if (in.params != nullptr && in.params->type != json::Type::Object) {
    return Fail(in.id, kInvalidParams, "initialize takes an object of params");
  }
  std::string_view version = kLatestVersion;
  if (const json::Node* asked = in.Param("protocolVersion"); asked != nullptr && asked->type == json::Type::String) {
    for (std::string_view known : kVersions) {
      if (asked->str() == known) version = known;
    }
  }
  std::string result = "{\"protocolVersion\":";
  result += JSONString(version);
  result +=
      ",\"capabilities\":{\"tools\":{\"listChanged\":false},\"logging\":{}},\"serverInfo\":{\"name\":\"vorn\","
      "\"version\":";
  result += JSONString(cli::Version);
  result += "},\"instructions\":";
  result += JSONString(Instructions());
  result += '}';
  initialized_ = true;
  Answer(in.id, result);
}

void Server::ListTools(const Incoming& in) {
  size_t offset = 0;
  if (const json::Node* cursor = in.Param("cursor"); cursor != nullptr && !cursor->IsNull()) {
    // The cursor is the next page's first entry, as this server wrote it; anything else is no cursor of its.
    bool good = cursor->type == json::Type::String && flags_.pageSize > 0 && cursor->str().size() > 1 &&
                cursor->str()[0] == 'p';
    if (good) {
      for (char c : cursor->str().substr(1)) good = good && IsDigit(c);
    }
    if (good && cursor->str().size() < 12) {
      offset = static_cast<size_t>(std::stoull(std::string(cursor->str().substr(1))));
      good = offset > 0 && offset < definitions_.size() && offset % static_cast<size_t>(flags_.pageSize) == 0;
    } else {
      good = false;
    }
    if (!good) return Fail(in.id, kInvalidParams, "invalid cursor: give the nextCursor of the page before");
  }
  const size_t end = flags_.pageSize > 0 ? std::min(definitions_.size(), offset + static_cast<size_t>(flags_.pageSize))
                                         : definitions_.size();
  std::string result = "{\"tools\":[";
  for (size_t i = offset; i < end; ++i) {
    if (i > offset) result += ',';
    result += definitions_[i];
  }
  result += ']';
  if (end < definitions_.size()) {
    result += ",\"nextCursor\":";
    result += JSONString("p" + std::to_string(end));
  }
  result += '}';
  Answer(in.id, result);
}

void Server::SetLevel(const Incoming& in) {
  const json::Node* level = in.Param("level");
  if (level != nullptr && level->type == json::Type::String) {
    for (size_t i = 0; i < std::size(kLevels); ++i) {
      if (level->str() == kLevels[i]) {
        level_ = i;
        return Answer(in.id, "{}");
      }
    }
  }
  Fail(in.id, kInvalidParams,
       "logging/setLevel takes a level: debug, info, notice, warning, error, critical, alert "
       "or emergency");
}

const Tool* Server::Reachable(std::string_view name) const {
  for (const Tool* tool : reachable_) {
    if (tool->name == name) return tool;
  }
  return nullptr;
}

const Tool* Server::Listed(std::string_view name) const {
  for (const Tool* tool : listed_) {
    if (tool->name == name) return tool;
  }
  return nullptr;
}

void Server::CallTool(const Incoming& in) {
  const json::Node* name = in.Param("name");
  if (name == nullptr || name->type != json::Type::String) {
    return Fail(in.id, kInvalidParams, "tools/call names its tool: params.name is a string");
  }
  static const json::Document kEmpty = *json::Document::Parse("{}");
  const json::Node* arguments = in.Param("arguments");
  if (arguments == nullptr || arguments->IsNull()) arguments = &kEmpty.root();
  if (arguments->type != json::Type::Object) {
    return Fail(in.id, kInvalidParams, "tools/call takes its arguments as an object");
  }
  const std::optional<std::string> progress = ProgressToken(in);
  const std::string_view tool = name->str();
  if (tool == kSearchTool) return Answer(in.id, Search(*arguments));
  if (tool == kDescribeTool) return Answer(in.id, Describe(*arguments));
  if (tool == kCallTool) return CallOperation(in, *arguments, progress);
  const Tool* found = Listed(tool);
  if (found == nullptr && settings_.readOnly) found = Reachable(tool);
  if (found == nullptr) return Fail(in.id, kInvalidParams, Format("unknown tool %q", tool));
  Call(in, *found, *arguments, progress);
}

std::optional<std::string> Server::ProgressToken(const Incoming& in) {
  const json::Node* meta = in.Param("_meta");
  if (meta == nullptr || meta->type != json::Type::Object) return std::nullopt;
  const json::Node* token = meta->Find("progressToken");
  if (token == nullptr || (token->type != json::Type::String && token->type != json::Type::Number)) return std::nullopt;
  return Compact(token->raw());
}

void Server::Call(const Incoming& in, const Tool& tool, const json::Node& arguments,
                  const std::optional<std::string>& progress) {
  std::vector<std::string> warnings;
  ToolCalls::Made made = calls_.Make(in.id, tool, arguments, progress, warnings);
  // Every message of a call comes before its result.
  for (const std::string& warning : warnings) Warn(warning);
  if (!made.call) return Answer(in.id, made.result);
  // One that waits for a free slot hears so while it waits.
  if (CallProgress* told = made.call->progress(); told != nullptr && driver_ != nullptr) told->Queued(driver_->Now());
  queued_.push_back(Queued{std::move(made.call), progress.has_value()});
}

// The refusal of a meta-tool's arguments, as any refused call is answered.
Error MetaRefusal(std::string text) { return clierrors::WithCLIValidation(NewError(std::move(text))); }

std::string Server::Search(const json::Node& arguments) const {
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
        return calls_.Refused(MetaRefusal(Format("\"limit\" takes an integer from 1 to %d", kSearchLimitMax)));
      }
      limit = static_cast<size_t>(std::get<int64_t>(*n));
    } else if (m.key == "query" || m.key == "group" || m.key == "limit") {
      return calls_.Refused(MetaRefusal(Format("%q takes %s", m.key, m.key == "limit" ? "an integer" : "a string")));
    } else {
      return calls_.Refused(MetaRefusal(Format("unknown argument %q", m.key)));
    }
  }
  if (!hasQuery) return calls_.Refused(MetaRefusal("missing required argument \"query\""));
  if (!group.empty() && !IsToolset(group)) return calls_.Refused(MetaRefusal(UnknownToolset("group", group)));
  const std::string list = SearchAnswer(searchable_, query, group, limit);
  return TextResult(list, false, list);
}

std::string Server::Describe(const json::Node& arguments) const {
  std::string_view operation;
  for (const json::Member& m : arguments.members()) {
    if (m.key != "operation") return calls_.Refused(MetaRefusal(Format("unknown argument %q", m.key)));
    if (m.value->type != json::Type::String) return calls_.Refused(MetaRefusal("\"operation\" takes a string"));
    operation = m.value->str();
  }
  if (operation.empty()) return calls_.Refused(MetaRefusal("missing required argument \"operation\""));
  const Tool* tool = Reachable(operation);
  if (tool == nullptr) {
    return calls_.Refused(
        MetaRefusal(Format("unknown operation %q: search_operations finds the operations offered", operation)));
  }
  // One copy of the definition: the text an agent reads.
  return TextResult(ToolDefinition(*tool, hidden_), false);
}

void Server::CallOperation(const Incoming& in, const json::Node& arguments,
                           const std::optional<std::string>& progress) {
  std::string_view operation;
  const json::Node* given = nullptr;
  for (const json::Member& m : arguments.members()) {
    if (m.key == "operation" && m.value->type == json::Type::String) {
      operation = m.value->str();
    } else if (m.key == "arguments") {
      given = m.value;
    } else if (m.key == "operation") {
      return Answer(in.id, calls_.Refused(MetaRefusal("\"operation\" takes a string")));
    } else {
      return Answer(in.id, calls_.Refused(MetaRefusal(Format("unknown argument %q", m.key))));
    }
  }
  if (operation.empty()) return Answer(in.id, calls_.Refused(MetaRefusal("missing required argument \"operation\"")));
  const Tool* tool = Reachable(operation);
  if (tool == nullptr) {
    return Answer(in.id, calls_.Refused(MetaRefusal(Format(
                             "unknown operation %q: search_operations finds the operations offered", operation))));
  }
  static const json::Document kEmpty = *json::Document::Parse("{}");
  if (given == nullptr || given->IsNull()) given = &kEmpty.root();
  if (given->type != json::Type::Object) {
    return Answer(in.id, calls_.Refused(MetaRefusal("\"arguments\" takes an object of the operation's arguments")));
  }
  Call(in, *tool, *given, progress);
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
