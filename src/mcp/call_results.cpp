// What a tool call holds of its answer as it arrives (within --max-answer, masked, a stream's events), and the
// results of the long calls: a wait's, a walk's, and a loop that failed.
#include <algorithm>
#include <cerrno>
#include <utility>

#include "base/gofmt.h"
#include "base/strings.h"
#include "clierrors/clierrors.h"
#include "json/ordered.h"
#include "mcp/call_shared.h"
#include "mcp/calls.h"
#include "mcp/fit.h"
#include "mcp/hints.h"
#include "mcp/jsonrpc.h"
#include "mcp/streams.h"
#include "output/classify.h"
#include "output/errors.h"
#include "output/loops.h"
#include "output/result.h"

namespace vorn::mcp {

namespace {

// The room a hold has past --max-answer: enough to see that more came, and that the cut keeps no part of a word the
// result masks.
constexpr uint64_t kHoldRoom = 64 * 1024;

// Whether a status is one the operation declares a success.
bool SuccessStatus(const sdk::utils::OperationDesc& op, int status) {
  for (const sdk::utils::SuccessStatus& s : op.Success) {
    if (s.Status == status) return true;
  }
  return false;
}

// The head of an answer as its arrival gives it, for the stream's reader.
sdk::utils::OperationResponse HeadOf(int status, std::string_view contentType) {
  auto head = std::make_shared<http::Response>();
  head->statusCode = status;
  head->header.Set("Content-Type", std::string(contentType));
  sdk::utils::OperationResponse response;
  response.HTTPMeta.Response = std::move(head);
  return response;
}

}  // namespace

// ---- what a call holds of its answer ----

uint64_t ToolCalls::HoldBound() const { return settings_.maxAnswer + kHoldRoom + redaction_.longest(); }

bool ToolCalls::MasksFile(const ToolCall& call) const {
  return call.tool_->command->Render != cli::RenderKind::kBinary || IsCSV(call.hold_.contentType);
}

void ToolCalls::Tell(ToolCall& call, std::span<const std::string> events) const {
  CallProgress* progress = call.progress();
  if (progress == nullptr || call.notices_ == nullptr) return;
  for (const std::string& event : events) {
    call.notices_->Notify(*progress, EventProgressParams(progress->token(), progress->Next(call.notices_->Now()), event));
  }
  call.hold_.eventsTold += events.size();
}

bool ToolCalls::Keep(ToolCall& call, std::string& into, std::string_view text) {
  ToolCall::Hold& h = call.hold_;
  h.size += text.size();
  if (h.spill >= 0) {
    if (WriteAll(h.spill, MasksFile(call) ? redaction_.Feed(h.spillCarry, text) : std::string(text))) return true;
    h.spillErr = NewError(Format("write %s: %s", Quote(h.spillName), SystemReason(errno)));
    h.ended = true;
    return false;
  }
  // A wait's reads are held whole, up to what the transport reads of any answer, since the job's state is read from
  // them: only the result the wait ends with is cut to --max-answer.
  const uint64_t bound = call.wait_ != nullptr ? std::max<uint64_t>(kPollHeld, HoldBound()) : HoldBound();
  if (into.size() + text.size() <= bound) {
    into.append(text);
    return true;
  }
  // Past the bound a single call's success goes on into a file under the root, when there is one; else what is held
  // is the start of the answer, and nothing more is read.
  const Tool& tool = *call.tool_;
  const bool single = call.walk_ == nullptr && call.wait_ == nullptr;
  if (single && !settings_.filesRootReal.empty() && SuccessStatus(*tool.command->Operation, h.status)) {
    const bool csv = IsCSV(h.contentType);
    const bool binary = tool.command->Render == cli::RenderKind::kBinary && !csv;
    auto fd = OpenUnderRoot(tool, binary ? "bin" : csv ? "csv" : "json", &h.spillName);
    if (!fd) {
      h.spillErr = fd.error();
      h.ended = true;
      return false;
    }
    h.spill = *fd;
    const bool masks = MasksFile(call);
    if (!WriteAll(h.spill, masks ? redaction_.Feed(h.spillCarry, into) : into) ||
        !WriteAll(h.spill, masks ? redaction_.Feed(h.spillCarry, text) : std::string(text))) {
      h.spillErr = NewError(Format("write %s: %s", Quote(h.spillName), SystemReason(errno)));
      h.ended = true;
      return false;
    }
    // What is held stays the start of the answer, for a result that cannot link the file.
    return true;
  }
  into.append(text.substr(0, bound - into.size()));
  h.over = true;
  h.ended = true;
  return false;
}

bool ToolCalls::Take(ToolCall& call, const http::BodyArrival& arrival) {
  ToolCall::Hold& h = call.hold_;
  if (h.ended) return false;
  const cli::CommandDesc& command = *call.tool_->command;
  if (!h.started) {
    h.started = true;
    h.status = arrival.status;
    h.contentType = arrival.contentType;
    // Only a declared success of a stream-only command's own call is read as its events.
    h.events = call.walk_ == nullptr && call.wait_ == nullptr && StreamsOnly(command) &&
               (DeclaredStream(*command.Operation, arrival.status, arrival.contentType) ||
                DeclaredTextStream(*command.Operation, arrival.status, arrival.contentType));
    h.textEvents = h.events && !DeclaredStream(*command.Operation, arrival.status, arrival.contentType);
  }
  if (!h.events) return Keep(call, h.raw, arrival.bytes);
  // Read in slices, so that what is made of the bytes at once stays small however many came together.
  constexpr size_t kSlice = 64 * 1024;
  for (std::string_view rest = arrival.bytes; !rest.empty();) {
    const std::string_view slice = rest.substr(0, kSlice);
    rest.remove_prefix(slice.size());
    std::string piece = h.feed.Take(slice);
    // An event longer than a call holds ends what is read: the events before it are the result's start.
    if (h.feed.Pending() > HoldBound()) {
      if (!piece.empty()) (void)TakeEvents(call, std::move(piece));
      h.over = true;
      h.ended = true;
      return false;
    }
    if (!piece.empty() && !TakeEvents(call, std::move(piece))) return false;
  }
  return true;
}

bool ToolCalls::TakeEvents(ToolCall& call, std::string piece, bool atEnd) {
  ToolCall::Hold& h = call.hold_;
  Entry* entry = EntryOf(*call.tool_);
  if (entry == nullptr) return false;
  std::ostringstream out, err;
  // A stream declared as text has events of no type: each is its data and its name.
  StreamEvents got;
  if (h.textEvents) {
    got.events = TextStreamEvents(piece, atEnd);
  } else {
    got = ReadStreamEvents(*call.tool_->command, HeadOf(h.status, h.contentType),
                           std::make_shared<const std::string>(std::move(piece)), TargetOf(*entry, out, err));
  }
  for (const std::string& said : got.events) {
    // Each event is told as progress as it arrives, when the call asked for progress, with the server's secrets
    // masked.
    const std::string event = redaction_.Apply(said);
    Tell(call, std::span<const std::string>(&event, 1));
    ++h.eventCount;
    std::string line = event + '\n';
    if (!Keep(call, h.lines, line)) return false;
  }
  // An event that ends the stream ends what is read of it.
  if (got.err) {
    h.streamErr = got.err;
    h.streamShown = redaction_.Apply(got.shown);
    h.ended = true;
    return false;
  }
  return true;
}

std::string ToolCalls::HeldResult(const Entry& entry, ToolCall& call, uint64_t size) {
  ToolCall::Hold& h = call.hold_;
  const Tool& tool = *call.tool_;
  if (h.spill >= 0) {
    // An answer's text ends its line, as -o json writes it.
    const bool binary = tool.command->Render == cli::RenderKind::kBinary && !IsCSV(h.contentType);
    bool ok = h.spillErr ? false : true;
    if (ok) ok = WriteAll(h.spill, redaction_.Flush(h.spillCarry));
    const off_t size = ::lseek(h.spill, 0, SEEK_END);
    if (ok && size > 0 && !binary && !h.events) {
      char last = 0;
      if (::pread(h.spill, &last, 1, size - 1) == 1 && last != '\n') ok = WriteAll(h.spill, "\n");
    }
    h.size = static_cast<uint64_t>(std::max<off_t>(::lseek(h.spill, 0, SEEK_END), 0));
    const int fd = std::exchange(h.spill, -1);
    if (::close(fd) != 0) ok = false;
    if (!ok || h.spillErr) {
      ::unlinkat(rootFd_, h.spillName.c_str(), 0);
      return Failed(
          entry, h.spillErr ? h.spillErr : NewError(Format("write %s: %s", Quote(h.spillName), SystemReason(errno))));
    }
    return LinkResult(tool, h.spillName, h.size, h.contentType, binary);
  }
  // What was held went to the answer read whole (Held), which is its start.
  std::string start = call.held_ != nullptr ? *call.held_ : std::move(h.raw);
  return Answer(entry, tool, std::move(start), h.contentType, false, false, true, size);
}

std::string ToolCalls::StreamResult(const Entry& entry, ToolCall& call, const calls::LoopAnswer& answer,
                                    const Error& cut) {
  ToolCall::Hold& h = call.hold_;
  const Tool& tool = *call.tool_;
  // At the stream's end the event not closed by a blank line is read as the whole text's reader reads it.
  if (!cut && !h.ended) {
    if (std::string rest = h.feed.Rest(); !rest.empty()) (void)TakeEvents(call, std::move(rest), true);
  }
  if (h.spill >= 0 && !h.streamErr && !cut) return HeldResult(entry, call);
  if (h.spill >= 0) {
    // What went on into a file is no result of a stream that failed: the result holds its start.
    const int fd = std::exchange(h.spill, -1);
    ::close(fd);
    ::unlinkat(rootFd_, h.spillName.c_str(), 0);
  }
  const uint64_t most = settings_.maxAnswer;
  const bool over = h.over || h.lines.size() > most;
  if (h.streamErr || cut) {
    std::string shown = h.streamShown;
    Error err = h.streamErr;
    if (!err) {
      // What cut the stream, as the stream's writer shows a cut on the command line.
      std::ostringstream out, text;
      const StreamEvents got = ReadStreamEvents(*tool.command, answer.response, std::make_shared<const std::string>(),
                                                TargetOf(entry, out, text), cut);
      err = got.err ? got.err : cut;
      shown = got.shown;
      // A stream of no typed events has no writer to show its cut: agent mode's error object shows it.
      if (shown.empty()) {
        std::ostringstream none, said;
        (void)output::RenderError(TargetOf(entry, none, said), err);
        shown = said.str();
      }
      shown = redaction_.Apply(shown);
    }
    std::string note;
    if (over) {
      note = h.over ? Format("[the answer is more than %d bytes, cut at --max-answer %d]", HoldBound(), most)
                    : Format("[the answer is %d bytes, cut at --max-answer %d]", h.lines.size(), most);
    }
    // The gateway's text in the failure is cut as an answer is.
    if (std::optional<std::string> object = Compact(TrimSpace(shown))) {
      if (std::optional<std::string> fit = FitObject(*object, most)) shown = std::move(*fit);
    }
    return StreamFailureResult(over ? CutAt(h.lines, most) : std::string_view(h.lines), shown, err, note);
  }
  (void)answer;
  return Answer(entry, tool, std::move(h.lines), h.contentType, false, false, h.over);
}

// ---- the long calls' results ----

Result<std::string> ToolCalls::Rendered(const Entry& entry, sdk::utils::OperationResponse response) const {
  std::ostringstream out, err;
  if (Error failed = output::RenderResult(TargetOf(entry, out, err), std::move(response))) return Fail(failed);
  return out.str();
}

std::string ToolCalls::LoopFailed(const Entry& entry, const Error& failure, std::span<const std::string> more) const {
  std::ostringstream out, text;
  const output::Target target = TargetOf(entry, out, text);
  (void)output::CLIError(target, output::ShowLoopFailure(target, failure));
  const std::string shown = redaction_.Apply(text.str());
  std::optional<std::string> object = Compact(shown);
  if (object) object = PlainHints(std::move(*object));
  const uint64_t most = settings_.maxAnswer;
  std::vector<std::string> masked;
  for (const std::string& block : more) masked.push_back(redaction_.Apply(block));
  more = masked;
  // Over --max-answer the failure and each block after it are cut as an answer is, and no structure repeats them.
  bool cut = object ? object->size() > most : shown.size() > most;
  for (const std::string& block : more) cut = cut || block.size() > most;
  ToolResult result;
  if (object && cut) {
    std::optional<std::string> fit = FitObject(*object, most);
    result.Text(fit ? *fit : *object);
  } else {
    result.Text(object ? std::string_view(*object) : CutAt(shown, most));
  }
  for (const std::string& block : more) {
    result.Text(CutAt(block, most));
    if (block.size() > most) {
      result.Text(Format("[the answer is %d bytes, cut at --max-answer %d]", block.size(), most));
    }
  }
  if (object && !cut) result.Structured(*object);
  return result.Done(true);
}

std::string ToolCalls::WaitResult(const Entry& entry, ToolCall& call, std::string_view why) {
  const Tool& tool = *call.tool_;
  const calls::JobWait& wait = *call.wait_;
  const cli::WaitDesc& row = *tool.command->Wait->Wait;
  const int caught = driver_ != nullptr ? driver_->caught() : 0;
  // "batch batch_1": the job as the messages name it.
  std::string job(row.Noun);
  if (auto record = json::Document::Parse(wait.JobRecord());
      record && record->root().type == json::Type::Object && !record->root().members().empty()) {
    job += " " + std::string(record->root().members().back().value->str());
  }
  Error err = wait.EndError();
  if (call.stopped_) {
    err = clierrors::AsyncError(
        {}, Format("the wait was cut: %s: %s was not cancelled", why.empty() ? "the server stopped" : why, job));
  }
  // The last answer seen, written as the get's answer is.
  std::string last;
  if (wait.LastText() != nullptr && !wait.Gone()) {
    std::shared_ptr<http::Response> res =
        call.lastAnswer_ != nullptr ? call.lastAnswer_ : std::make_shared<http::Response>();
    res->body = http::MemoryBody(wait.LastText());
    sdk::utils::OperationResponse response;
    response.HTTPMeta.Response = std::move(res);
    auto shown = Rendered(entry, std::move(response));
    if (!shown) return Failed(entry, shown.error());
    last = std::move(*shown);
  }
  if (!err) {
    if (wait.Gone()) return TextResult(Format("%s is gone: the gateway no longer has it", job), false);
    return Answer(entry, tool, std::move(last), "application/json", false);
  }
  std::ostringstream out, text;
  const std::string type = output::Classify(TargetOf(entry, out, text).hints, err).Type;
  const bool ranOut = type == output::kAsyncTimeout;
  const bool ownStop =
      ranOut || type == output::kAsyncFailed || type == output::kAsyncUnknownState || call.stopped_ || caught != 0;
  // The way on is the arguments that wait again, as the command line's is the command that does.
  std::string hint;
  if (ranOut || call.stopped_ || caught != 0) {
    auto arguments = json::Document::Parse(call.arguments_);
    static const json::Document kEmpty = *json::Document::Parse(json::kEmptyObject);
    const std::string again =
        WaitAgainCall(tool, wait, call.loop_, arguments ? arguments->root() : kEmpty.root(), offered_);
    if (!again.empty()) hint = "wait again with " + again;
    if (ranOut && call.loop_.shortened) {
      hint += Format("%sa wait longer than %d s asks for progress: a progressToken in the request's _meta",
                     hint.empty() ? "" : "; ", kWaitDeadlineDefault.count());
    }
  }
  const Error failure = output::LoopFailure(err, hint, !ownStop, caught, true);
  std::vector<std::string> more;
  if (!last.empty()) more.push_back(std::move(last));
  return LoopFailed(entry, failure, more);
}

std::string ToolCalls::WalkResult(const Entry& entry, ToolCall& call, std::string_view why) {
  const Tool& tool = *call.tool_;
  calls::PageWalk& walk = *call.walk_;
  (void)walk.Finish();
  std::string doc = walk.Document();
  const Error& stopped = walk.Stopped();
  if (!stopped) return Answer(entry, tool, std::move(doc), "application/json", false, true);
  // The way on: the same call from the cursor the document ends at, where the walk could say one.
  std::string resume;
  if (!output::LoopFailureHint(stopped).empty()) {
    auto arguments = json::Document::Parse(call.arguments_);
    if (auto cursor = ResumeCursor(*tool.command, doc); cursor && arguments) {
      resume = ResumeCall(tool, entry.flags->rows(), arguments->root(), *cursor, offered_);
    }
  }
  const int caught = driver_ != nullptr ? driver_->caught() : 0;
  if ((call.lastCut_ || call.CutAll()) && caught == 0 && doc.size() <= settings_.maxAnswer) {
    // Cut by the server's own time, or as it stops: what arrived is the answer, and the note says how to go on.
    std::string note = call.lastCut_ ? Format(
                                           "[the walk was cut at %d s, the longest a call that asks for no progress "
                                           "takes: the document above holds what arrived",
                                           kCallCutAfter.count())
                                     : Format("[the walk was cut: %s: the document above holds what arrived",
                                              why.empty() ? "the server stopped" : why);
    note += resume.empty() ? "]" : "; resume the walk with " + resume + "]";
    std::optional<std::string> object;
    if (std::string_view t = TrimSpace(doc); t.starts_with('{')) object = Compact(t);
    ToolResult result;
    result.Text(doc).Text(note);
    if (object) result.Structured(*object);
    return result.Done(false);
  }
  Error failure = stopped;
  // The walk's own way on names a flag; a call's names the arguments.
  if (!resume.empty() && caught == 0 && !stopped.Unwrap().empty()) {
    failure =
        output::LoopFailure(stopped.Unwrap().front(), "resume the walk with " + resume, call.lastFailed_, 0, true);
  }
  const std::string blocks[] = {std::move(doc)};
  return LoopFailed(entry, failure, blocks);
}

}  // namespace vorn::mcp
