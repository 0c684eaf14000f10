// Tool calls: guards and refusals before anything is built, the arguments as a bulk line of the command (files opened
// beneath --files-root), and the call's end as a tools/call result. The call itself is in tool_call.cpp, what it
// holds of its answer and the long calls' results in call_results.cpp.
#include "mcp/calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <utility>

#include "base/beneath.h"
#include "base/gofmt.h"
#include "base/strings.h"
#include "base/urlescape.h"
#include "calls/operation_facts.h"
#include "calls/wait_steps.h"
#include "clierrors/clierrors.h"
#include "flagutil/body.h"
#include "flagutil/flags.h"
#include "flagutil/register.h"
#include "flagutil/runsettings.h"
#include "json/ordered.h"
#include "mcp/call_shared.h"
#include "mcp/fit.h"
#include "mcp/hints.h"
#include "mcp/input_schema.h"
#include "mcp/jsonrpc.h"
#include "mcp/streams.h"
#include "output/errors.h"
#include "output/mode.h"
#include "output/result.h"
#include "output/stream.h"
#include "sdk/utils/facts.h"

namespace vorn::mcp {

namespace {

Error Refusal(std::string text) { return clierrors::WithCLIValidation(NewError(std::move(text))); }

// A refusal that says how the server would let the call through.
class GuardRefusal final : public ErrorNode {
 public:
  GuardRefusal(std::string text, std::string hint) : text_(std::move(text)), hint_(std::move(hint)) {}
  std::string Message() const override { return text_; }
  std::optional<std::vector<std::string>> CLIHints() const override { return std::vector<std::string>{hint_}; }

 private:
  std::string text_;
  std::string hint_;
};

// Whether a compute call asks the gateway to keep what it computes: its "store" argument, or its body's "store"
// member, true, on a tool whose command has a "store" flag.
bool AsksToStore(const Tool& tool, const json::Node& arguments) {
  const auto flags = tool.command->Flags;
  if (std::none_of(flags.begin(), flags.end(), [](const flagutil::FlagMeta& row) { return row.FlagName == "store"; })) {
    return false;
  }
  const auto isTrue = [](const json::Node* node) {
    return node != nullptr && (node->type == json::Type::Bool ? node->boolean : node->str() == "true");
  };
  if (isTrue(arguments.Find("store"))) return true;
  const json::Node* body = arguments.Find("body");
  if (body == nullptr) return false;
  if (body->type == json::Type::Object) return isTrue(body->Find("store"));
  if (body->type != json::Type::String) return false;
  auto doc = json::Document::Parse(body->str());
  // A body that does not parse is refused later; until then it may ask for anything.
  return !doc || isTrue(doc->root().Find("store"));
}

bool InAny(const Tool& tool, std::span<const std::string> toolsets) {
  return std::any_of(toolsets.begin(), toolsets.end(),
                     [&tool](const std::string& toolset) { return InToolset(tool, toolset); });
}

std::string Listed(std::span<const std::string> toolsets) {
  std::string out;
  for (size_t i = 0; i < toolsets.size(); ++i) {
    if (i > 0) out += i + 1 == toolsets.size() ? " and " : ", ";
    out += toolsets[i];
  }
  return out;
}

// What a call of a kind does that the guards hold back, as their refusals say it.
std::string_view Does(const Tool& tool) {
  // A computation asked to keep its answer ("store") writes.
  if (tool.kind == OperationKind::kCompute) return "asks the gateway to keep what it computes (store)";
  if (tool.kind == OperationKind::kDestructive) return "deletes, cancels, terminates, revokes or rolls back";
  return "creates or changes things";
}

// What a person's confirmation stands in for: the allowance of writes, of destructive calls, or of both.
struct Allowances {
  bool writes = false;
  bool destructive = false;
};

// What a tool's kind needs of the guards, or none; asked: the allowances a person's confirmation stands in for.
Error Guard(const Tool& tool, const json::Node& arguments, const CallSettings& settings, Allowances asked = {}) {
  if (tool.kind == OperationKind::kRead) return {};
  if (tool.kind == OperationKind::kCompute && !AsksToStore(tool, arguments)) {
    if (!settings.readOnly) return {};
    return clierrors::WithCLIValidation(MakeError<GuardRefusal>(
        Format("%s computes an answer on the gateway, and the server was started with --read-only: nothing was sent",
               tool.name),
        "start the server without --read-only to let such tools send"));
  }
  if (settings.readOnly) {
    return clierrors::WithCLIValidation(MakeError<GuardRefusal>(
        Format("%s creates, changes or deletes things, and the server was started with --read-only: nothing was "
               "sent",
               tool.name),
        "start the server without --read-only, and with --allow-writes, to let such tools send"));
  }
  if (tool.kind == OperationKind::kDestructive && !settings.allowDestructive && !asked.destructive) {
    return clierrors::WithCLIValidation(MakeError<GuardRefusal>(
        Format("%s deletes, cancels, terminates, revokes or rolls back, and the server was not started with "
               "--allow-destructive: nothing was sent",
               tool.name),
        "start the server with --allow-writes --allow-destructive to let such tools send"));
  }
  const std::string_view does = Does(tool);
  if (!settings.allowWrites && !asked.writes) {
    return clierrors::WithCLIValidation(MakeError<GuardRefusal>(
        Format("%s %s, and the server was not started with --allow-writes: nothing was sent", tool.name, does),
        "start the server with --allow-writes to let such tools send"));
  }
  if (!settings.writeToolsets.empty() && !InAny(tool, settings.writeToolsets) && !asked.writes) {
    return clierrors::WithCLIValidation(MakeError<GuardRefusal>(
        Format("%s %s outside the toolsets --allow-writes names (%s): nothing was sent", tool.name, does,
               Listed(settings.writeToolsets)),
        Format("start the server with --allow-writes naming %s too to let it send", tool.group)));
  }
  if (tool.kind == OperationKind::kDestructive && !settings.destructiveToolsets.empty() &&
      !InAny(tool, settings.destructiveToolsets) && !asked.destructive) {
    return clierrors::WithCLIValidation(MakeError<GuardRefusal>(
        Format("%s deletes, cancels, terminates, revokes or rolls back outside the toolsets --allow-destructive "
               "names (%s): nothing was sent",
               tool.name, Listed(settings.destructiveToolsets)),
        Format("start the server with --allow-destructive naming %s too to let it send", tool.group)));
  }
  return {};
}

// The flags a call the guards refuse lacks, which a person's confirmation stands in for.
std::string Lacks(const Tool& tool, const CallSettings& settings) {
  std::vector<std::string> lacks;
  if (tool.kind == OperationKind::kDestructive &&
      (!settings.allowDestructive ||
       (!settings.destructiveToolsets.empty() && !InAny(tool, settings.destructiveToolsets)))) {
    lacks.push_back(settings.allowDestructive ? Format("--allow-destructive naming %s", tool.group)
                                              : std::string("--allow-destructive"));
  }
  if (!settings.allowWrites || (!settings.writeToolsets.empty() && !InAny(tool, settings.writeToolsets))) {
    lacks.push_back(settings.allowWrites ? Format("--allow-writes naming %s", tool.group)
                                         : std::string("--allow-writes"));
  }
  return Listed(lacks);
}

// The credential an operation sends of its own, from the flags the server was started with; a refusal naming those
// flags when none of them was given, since the gateway would only turn the call away.
Result<sdk::utils::SecuritySource> OwnCredentials(const Tool& tool, const CallSettings& settings) {
  const sdk::utils::OperationDesc& op = *tool.command->Operation;
  bool any = false;
  std::string flags;
  const std::vector<const sdk::utils::ResolvedField*> fields = calls::CredentialFields(op);
  for (size_t i = 0; i < fields.size(); ++i) {
    const std::string name = calls::GeneratedName(fields[i]->name);
    any = any || settings.operationCredentials.contains(name);
    if (i > 0) flags += i + 1 == fields.size() ? " or " : ", ";
    flags += "--" + name;
  }
  if (!any && !fields.empty()) {
    return Fail(clierrors::WithCLIValidation(MakeError<GuardRefusal>(
        Format("%s sends a credential of its own, which the server was not given: nothing was sent", tool.name),
        Format("start the server with %s to let it send", flags))));
  }
  return calls::OwnSecurity(op, [&settings](std::string_view name) -> std::optional<std::string> {
    if (auto it = settings.operationCredentials.find(name); it != settings.operationCredentials.end()) return it->second;
    return std::nullopt;
  });
}

// Why the server cannot make a call of a tool it does not offer: one that answers with binary data, or reads a file,
// needs the files root (filesRoot: it was given one).
Error Unoffered(const Tool& tool, bool filesRoot) {
  if (Offerable(tool, filesRoot)) return {};
  return Refusal(
      AnswersBytes(tool)
          ? Format("%s answers with binary data, which the server writes only under --files-root: nothing was sent",
                   tool.name)
          : Format("%s reads a file, and file arguments need --files-root DIR: nothing was sent", tool.name));
}

// Moves the lines written to said, each trimmed and none empty, to lines.
void TakeLines(std::ostringstream& said, std::vector<std::string>& lines) {
  const std::string text = said.str();
  for (std::string_view rest = text; !rest.empty();) {
    const size_t end = rest.find('\n');
    const std::string_view one = TrimSpace(rest.substr(0, end));
    if (!one.empty()) lines.emplace_back(one);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  said.str({});
}

// A path as a URI's path: every byte but the unreserved ones and "/" escaped.
std::string FileURI(std::string_view path) { return "file://" + PercentEscape(path, "/-._~"); }

// The length an answer's head declares; 0 when it declares none.
uint64_t DeclaredLength(const std::shared_ptr<http::Response>& res) {
  if (res == nullptr) return 0;
  const std::string text(res->header.Get("Content-Length"));
  uint64_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  return ec == std::errc() && end == text.data() + text.size() ? n : 0;
}

}  // namespace

// Writes all of text to fd.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

namespace {

// What cut a call that asked for no progress at kCallCutAfter, and what one that asks for it gets instead.
std::string CutWithoutProgress() {
  return Format(
      "the call did not end within %d s and was cut, as a call without a progressToken is, since nothing tells its "
      "client meanwhile that it is under way (a call that sends a progressToken in its request's _meta hears a "
      "progress notification at least every 2 s while it runs, which keeps it alive for a client that resets its "
      "timeout on progress, and runs to its own limits: a wait's wait-timeout, the server's --timeout)",
      kCallCutAfter.count());
}

}  // namespace

const calls::CallClient* ToolCall::Client() const { return calls_ != nullptr ? calls_->client() : nullptr; }

// ---- the calls of a server ----

ToolCalls::ToolCalls(cmdline::Command& root, CallSettings settings, settings::RunSettings json,
                     std::ostringstream* previews)
    : root_(root),
      settings_(std::move(settings)),
      json_(std::move(json)),
      previews_(previews),
      redaction_(settings_.secrets) {
  if (!settings_.filesRootReal.empty()) {
    rootFd_ = ::open(settings_.filesRootReal.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
}

ToolCalls::~ToolCalls() {
  if (rootFd_ >= 0) ::close(rootFd_);
}

ToolCalls::Entry* ToolCalls::EntryOf(const Tool& tool) {
  if (auto it = entries_.find(tool.name); it != entries_.end()) return it->second.get();
  cmdline::Command* cmd = &root_;
  for (const std::string& word : tool.words) {
    cmd = cmd->FindChild(word);
    if (cmd == nullptr) return nullptr;
  }
  auto entry = std::make_unique<Entry>();
  entry->cmd = cmd;
  const sdk::utils::OperationDesc& op = *tool.command->Operation;
  entry->flags = flagutil::DeriveFlagTable(op.RequestType, tool.command->Flags, &op);
  // The builder's warnings (a body key the model drops) go where the server hands them on as messages.
  cmd->SetErr(&entry->warnings);
  // A secret field of a body is data the call sets, as the rest of the body is.
  entry->builder = std::make_unique<calls::LineBuilder>(*cmd, *tool.command, entry->flags->rows(), true);
  entry->table = &CommandInputSchema(*tool.command, tool.words);
  Entry* out = entry.get();
  entries_.emplace(tool.name, std::move(entry));
  return out;
}

output::Target ToolCalls::TargetOf(const Entry& entry, std::ostream& out, std::ostream& err) const {
  // What the command's annotations say of its answer; the flags that send an answer elsewhere are never a call's.
  output::Target target{.out = &out, .err = &err, .run = json_};
  target.show = output::ResolvePresentation(json_, DetachedProcess());
  for (auto [name, text] : {std::pair{output::kCommandHintsAnnotation, &target.hints},
                            std::pair{output::kStreamSelectAnnotation, &target.streamSelect}}) {
    if (const std::string* given = entry.cmd->Annotation(name)) *text = *given;
  }
  target.hintWording = ToolCallWording(Facts());
  return target;
}

std::string ToolCalls::Failed(const Entry& entry, const Error& err) const {
  std::ostringstream out, text;
  (void)output::RenderError(TargetOf(entry, out, text), err);
  const std::string shown = redaction_.Apply(text.str());
  std::optional<std::string> object = Compact(shown);
  if (!object) return TextResult(CutAt(shown, settings_.maxAnswer), true);
  object = PlainHints(std::move(*object));
  // The pause a gateway asks for before a call is tried again, in seconds, for the model to wait out.
  if (const int status = output::extractErrorStatusCode(err); status == 429 || status == 503) {
    const std::optional<http::Header> headers = output::extractErrorResponseHeaders(err);
    const std::optional<std::chrono::nanoseconds> pause =
        headers ? calls::RetryAfterPause(headers->Get("Retry-After"), flagutil::ProcessOf(*entry.cmd).UnixNow())
                : std::nullopt;
    if (pause && object->ends_with('}')) {
      const auto seconds = std::chrono::ceil<std::chrono::seconds>(*pause).count();
      object = json::Object().Members(*object).Int("retry_after", seconds).Done();
    }
  }
  return FailureOf(*object);
}

std::string ToolCalls::FailureOf(const std::string& object) const {
  // A failure over --max-answer is cut as an answer is, its text given once and no structure beside it.
  if (std::optional<std::string> fit = FitObject(object, settings_.maxAnswer)) {
    return ToolResult()
        .Text(*fit)
        .Text(Format("[the failure is %d bytes, cut at --max-answer %d]", object.size(), settings_.maxAnswer))
        .Done(true);
  }
  return TextResult(object, true, object);
}

std::string ToolCalls::Refused(const Error& err) const {
  std::ostringstream out, text;
  output::Target target{.out = &out, .err = &text, .run = json_};
  target.show = output::ResolvePresentation(json_, DetachedProcess());
  target.hintWording = ToolCallWording(Facts());
  (void)output::CLIError(target, err);
  std::optional<std::string> object = Compact(redaction_.Apply(text.str()));
  if (!object) return TextResult(CutAt(redaction_.Apply(err.Text()), settings_.maxAnswer), true);
  object = PlainHints(std::move(*object));
  return FailureOf(*object);
}

Result<std::vector<json::Member>> ToolCalls::InputsOf(const Entry& entry, const json::Node& arguments,
                                                     flagutil::OpenedFiles& opened,
                                                     std::optional<json::Document>& added) const {
  // A file the call will read, opened now, once, beneath --files-root (where a relative path starts; an absolute one
  // names a place under it), through no symbolic link and no "..": a regular file (a FIFO, a terminal or the
  // server's own input would take what is not the call's), whose descriptor the build reads, so that the file read is
  // the file checked. A model's arguments name no file outside the root, and without one, none at all. whole: the
  // file is read whole into memory, as a body is.
  auto place = [&](std::string_view key, std::string_view path, bool whole) -> Error {
    if (settings_.filesRootReal.empty()) {
      return Refusal(Format("%q: file arguments need --files-root DIR: nothing was sent", key));
    }
    const std::string& under = settings_.filesRootReal;
    const auto outside = [&] {
      return Refusal(
          Format("%q: %s is not under --files-root %s: files are read only there", key, Quote(path), Quote(under)));
    };
    std::string_view below = path;
    if (path.starts_with('/')) {
      const bool beneath =
          path.starts_with(under) && (under == "/" || path.size() == under.size() || path[under.size()] == '/');
      if (!beneath) return outside();
      below.remove_prefix(under.size());
      while (below.starts_with('/')) below.remove_prefix(1);
      if (below.empty()) below = ".";
    }
    if (rootFd_ < 0) return Refusal(Format("%q: --files-root %s cannot be opened", key, Quote(under)));
    const int fd = OpenBeneath(rootFd_, below);
    if (fd < 0) {
      if (errno == EXDEV) return outside();
      if (errno == ELOOP) {
        return Refusal(
            Format("%q: %s is a symbolic link or lies beyond one, and files under --files-root %s are "
                   "read through none",
                   key, Quote(path), Quote(under)));
      }
      return Refusal(Format("%q: %s: %s", key, Quote(path), SystemReason(errno)));
    }
    struct stat st {};
    Error refused;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      refused = Refusal(Format("%q: %s is no regular file", key, Quote(path)));
    } else if (whole && static_cast<uint64_t>(st.st_size) > flagutil::kWholeFileLimit) {
      refused = Refusal(Format("%q: %s is over 64 MiB, the most a file read whole may hold", key, Quote(path)));
    }
    if (refused) {
      ::close(fd);
      return refused;
    }
    opened.Add(std::string(path), fd);
    return {};
  };
  const InputSchema& table = *entry.table;
  std::vector<json::Member> members;
  for (const json::Member& m : arguments.members()) {
    const ArgumentRole& role = table.Role(m.key);
    // A walk's and a wait's arguments are the loop's, read apart from the line.
    if (role.is == ArgumentIs::kWalk || role.is == ArgumentIs::kWait) continue;
    if (Error refused = table.Refusal(m.key, role, !settings_.onBehalfOf.empty())) return Fail(refused);
    auto files = table.arguments[static_cast<size_t>(role.argument)].FilesIn(*m.value);
    if (!files) return Fail(files.error());
    for (const NamedFile& file : *files) {
      if (Error refused = place(m.key, file.path, file.whole)) return Fail(refused);
    }
    members.push_back(m);
  }
  // The operation's own header row carries the end user where it has one; every call carries the -H header too.
  if (!settings_.onBehalfOf.empty() && table.Role(kOnBehalfOfArgument).is == ArgumentIs::kInput) {
    auto value = json::Document::Parse(JSONString(settings_.onBehalfOf));
    if (!value) return Fail(value.error());
    added = std::move(*value);
    members.push_back(json::Member{kOnBehalfOfArgument, &added->root()});
  }
  return members;
}

Error ToolCalls::Guards(const Tool& tool, const json::Node& arguments) const {
  return Guard(tool, arguments, settings_);
}

bool ToolCalls::MaySend(const Tool& tool) const {
  static const json::Document kNone = *json::Document::Parse(json::kEmptyObject);
  return !Guard(tool, kNone.root(), settings_,
                Allowances{.writes = settings_.confirmWrites, .destructive = settings_.confirmDestructive});
}

ToolCalls::Made ToolCalls::Refusing(const Error& err) const {
  Made made;
  made.result = Refused(err);
  return made;
}

ToolCalls::Made ToolCalls::Make(std::string id, const Tool& tool, const json::Node& arguments,
                                std::optional<std::string> progressToken, std::vector<std::string>& warnings,
                                bool canAsk, std::chrono::nanoseconds spent) {
  Made made;
  made.guard = GuardDecision::kAllowed;
  // A refusal the --confirm- flags leave to a person is a question, when the client can ask one: the call is made as
  // if the guards let it, and any other refusal of it is answered at once, since nothing would be sent either way.
  std::optional<std::string> asking;
  if (Error refused = Guard(tool, arguments, settings_)) {
    const Allowances asked{.writes = settings_.confirmWrites, .destructive = settings_.confirmDestructive};
    if (!canAsk || (!asked.writes && !asked.destructive) || Guard(tool, arguments, settings_, asked)) {
      made.result = Refused(refused);
      made.guard = GuardDecision::kRefused;
      return made;
    }
    asking = Refused(refused);
    made.guard = GuardDecision::kAsked;
  }
  // A refusal after the guards' keeps what they decided.
  const auto refusing = [this, decided = made.guard](const Error& err) {
    Made out = Refusing(err);
    out.guard = decided;
    return out;
  };
  const cli::CommandDesc& desc = *tool.command;
  if (Error refused = RefuseStream(desc, arguments)) return refusing(refused);
  if (Error refused = Unoffered(tool, !settings_.filesRootReal.empty())) return refusing(refused);
  Entry* entry = EntryOf(tool);
  if (entry == nullptr) return refusing(NewError(Format("%s has no command in this build", tool.name)));
  const sdk::utils::OperationDesc& op = *desc.Operation;
  std::optional<sdk::utils::SecuritySource> own;
  if (op.Security == sdk::utils::SecurityKind::Own && op.SecurityType != nullptr) {
    auto given = OwnCredentials(tool, settings_);
    if (!given) return refusing(given.error());
    own = std::move(*given);
  }
  auto loop = ReadLoopArguments(tool, arguments, progressToken.has_value());
  if (!loop) return refusing(loop.error());
  loop->wait.spent = spent;
  // The files the arguments name, open from their check to their read.
  flagutil::OpenedFiles opened;
  std::optional<json::Document> added;
  auto inputs = InputsOf(*entry, arguments, opened, added);
  if (!inputs) return refusing(inputs.error());
  entry->warnings.str({});
  auto built = entry->builder->BuildMembers(*inputs, flagutil::BuildMode::kSend, &opened);
  TakeLines(entry->warnings, warnings);
  if (!built) {
    made.result = Refused(built.error());
    return made;
  }
  const bool walks = loop->walk.walk, waits = loop->wait.wait;
  auto call = std::make_unique<ToolCall>(std::move(id), tool, std::move(built->request), std::move(own),
                                         Compact(arguments.raw()).value_or(std::string(json::kEmptyObject)),
                                         std::move(*loop), std::move(progressToken));
  if (asking) {
    made.result = std::move(*asking);
    made.ask = AskAbout(tool, entry->flags->rows(), arguments, Does(tool), Lacks(tool, settings_), redaction_);
  }
  const sdk::utils::SecuritySource* ownSecurity = call->own_ ? &*call->own_ : nullptr;
  if (walks && driver_ != nullptr) {
    // A page size the call gives is the walk's, as one given on the command line is.
    std::vector<std::string> keys;
    for (const json::Member& m : arguments.members()) keys.emplace_back(m.key);
    auto walk = calls::PageWalk::ForLine(*driver_, desc, entry->flags->rows(), call->loop_.walk, call->request_,
                                       ownSecurity, [keys = std::move(keys)](std::string_view flag) {
                                         return std::find(keys.begin(), keys.end(), flag) != keys.end();
                                       });
    if (!walk) return refusing(walk.error());
    call->request_ = (*walk)->FirstPage();
    // A dry run previews the first page, as the command line's does.
    if (!settings_.dryRun) call->walk_ = std::move(*walk);
  } else if (waits && driver_ != nullptr && !settings_.dryRun) {
    // Its job's states are lines shown only when the call asked for progress.
    call->wait_ = calls::JobWait::Make(*driver_, flagutil::ProcessOf(*entry->cmd), settings_.hintFlags, desc, call->loop_.wait, call->request_, ownSecurity,
                                     !call->progress_.has_value());
  }
  call->calls_ = this;
  if (call->progress_) call->progress_->MaskWith(&redaction_);
  made.call = std::move(call);
  return made;
}

Result<int> ToolCalls::OpenUnderRoot(const Tool& tool, std::string_view extension, std::string* name) {
  if (rootFd_ < 0) return Fail(NewError(Format("--files-root %s cannot be opened", Quote(settings_.filesRootReal))));
  // The first free name of the tool's own: a file there already is never written over.
  for (int attempt = 0; attempt < 10000; ++attempt) {
    *name = Format("%s-%d.%s", tool.name, ++written_, extension);
    // A new file of the user's alone: an answer may hold what only the user may read.
    const int fd = ::openat(rootFd_, name->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    if (errno == EEXIST) continue;
    return Fail(NewError(Format("write %s: %s", Quote(*name), SystemReason(errno))));
  }
  return Fail(NewError("no free file name under --files-root"));
}

Result<std::string> ToolCalls::WriteUnderRoot(const Tool& tool, std::string_view text, std::string_view extension) {
  std::string name;
  auto fd = OpenUnderRoot(tool, extension, &name);
  if (!fd) return Fail(fd.error());
  if (!WriteAll(*fd, text)) {
    const int why = errno;
    ::close(*fd);
    ::unlinkat(rootFd_, name.c_str(), 0);
    return Fail(NewError(Format("write %s: %s", Quote(name), SystemReason(why))));
  }
  if (::close(*fd) != 0) {
    const int why = errno;
    ::unlinkat(rootFd_, name.c_str(), 0);
    return Fail(NewError(Format("write %s: %s", Quote(name), SystemReason(why))));
  }
  return name;
}

std::string ToolCalls::LinkResult(const Tool& tool, std::string_view name, uint64_t size, std::string_view mediaType,
                                  bool binary) const {
  const std::string path = settings_.filesRootReal + "/" + std::string(name);
  const std::string note = binary ? Format("the answer is %d bytes of %s, written to %s", size,
                                           mediaType.empty() ? std::string_view("binary data") : mediaType, path)
                                  : Format("the answer is %d bytes, over --max-answer %d: it was written whole to %s",
                                           size, settings_.maxAnswer, path);
  (void)tool;
  const std::string_view type =
      mediaType.empty() ? (binary ? "application/octet-stream" : "application/json") : mediaType;
  return ToolResult().Text(note).Link(FileURI(path), name, type, size).Done(false);
}

std::string ToolCalls::Answer(const Entry& entry, const Tool& tool, std::string text, std::string_view mediaType,
                              bool binary, bool walked, bool more, uint64_t size) {
  const uint64_t most = settings_.maxAnswer;
  const size_t held = text.size();
  // The server's secrets are masked before the text is cut, so that no cut leaves part of one; the start of a longer
  // answer loses what may be the start of a secret that went on past it.
  if (!binary && !redaction_.empty()) {
    if (more) text.resize(text.size() - std::min(text.size(), redaction_.longest() - 1));
    text = redaction_.Apply(text);
  }
  if (!binary && !more && text.size() <= most) {
    std::optional<std::string> object;
    if (std::string_view t = TrimSpace(text); t.starts_with('{')) object = Compact(t);
    return object ? TextResult(text, false, *object) : TextResult(text, false);
  }
  if (!settings_.filesRootReal.empty() && !more) {
    // The file's name says what it holds: a CSV export's text is no JSON.
    auto name = WriteUnderRoot(tool, text, binary ? "bin" : IsCSV(mediaType) ? "csv" : "json");
    if (!name) return Failed(entry, name.error());
    return LinkResult(tool, *name, text.size(), mediaType, binary);
  }
  // A walk's note says how to ask for fewer items, as does one of a tool that takes a page size.
  // The size of an answer held only in part is what its head said, when it said it.
  std::string note = !more          ? Format("[the answer is %d bytes, cut at --max-answer %d", text.size(), most)
                     : size > held ? Format("[the answer is %d bytes, cut at --max-answer %d", size, most)
                                   : Format("[the answer is more than %d bytes, cut at --max-answer %d", held, most);
  if (walked) {
    note += Format("; ask for fewer items with the %q argument", calls::kMaxItemsFlag);
  } else if (const cli::PagingDesc* paging = tool.command->Paging; paging != nullptr && !paging->PageSize.empty()) {
    for (const flagutil::FlagMeta& row : entry.flags->rows()) {
      if (row.FieldPath == paging->PageSize) {
        note += Format("; ask for fewer items with the %q argument", row.FlagName);
        break;
      }
    }
  }
  note += "]";
  return ToolResult().Text(CutAt(text, most)).Text(note).Done(false);
}

std::string ToolCalls::ResultOf(ToolCall& call, std::string_view why) {
  const Tool& tool = *call.tool_;
  Entry* entry = EntryOf(tool);
  const sdk::utils::OperationDesc& op = *tool.command->Operation;
  if (!call.reply_) {
    if (call.walk_ != nullptr && call.steps_.then() == call.walk_.get()) return WalkResult(*entry, call, why);
    if (call.wait_ != nullptr && call.steps_.then() == call.wait_.get()) return WaitResult(*entry, call, why);
    // A wait refused before its first call.
    if (call.wait_ != nullptr && call.wait_->EndError()) return Refused(call.wait_->EndError());
    return Failed(*entry, NewError("the call ended before it was sent"));
  }
  calls::LoopReply& reply = *call.reply_;
  // A stream read into events that the call stopped reading: it held enough, or an event ended it.
  if (reply && *reply && (*reply)->takerStopped && call.hold_.events) return StreamResult(*entry, call, **reply, {});
  // A stream-only command's stream cut short: the events that arrived, then what cut it.
  if (reply && *reply && (*reply)->cutShort && StreamsOnly(*tool.command)) {
    Error cut = (*reply)->cutShort;
    if (call.cut_) {
      cut = Errorf("%s: %w", CutWithoutProgress(), cut);
    } else if (!why.empty()) {
      cut = Errorf("the call was cut: %s: %w", why, cut);
    }
    return StreamResult(*entry, call, **reply, cut);
  }
  if (call.cut_) {
    return Failed(*entry, Errorf("%s: %w", CutWithoutProgress(), reply ? NewError("cut") : reply.error()));
  }
  if (!reply) {
    if (!why.empty()) return Failed(*entry, Errorf("the call was cut: %s: %w", why, reply.error()));
    return Failed(*entry, reply.error());
  }
  if (!*reply) {
    // A dry run's preview, as the client wrote it.
    std::string preview = previews_ != nullptr ? previews_->str() : std::string();
    if (previews_ != nullptr) previews_->str({});
    std::optional<std::string> object = Compact(TrimSpace(preview));
    if (object && object->starts_with('{')) return TextResult(preview, false, *object);
    return TextResult(preview, false);
  }
  calls::LoopAnswer& answer = **reply;
  // A success longer than a call holds: its start, or the file it went on into.
  if (answer.declared && answer.taken && !call.hold_.events && (call.hold_.spill >= 0 || call.hold_.over)) {
    return HeldResult(*entry, call, DeclaredLength(answer.response.HTTPMeta.Response));
  }
  if (!answer.declared) {
    Error err = sdk::utils::DefaultAnswerError(op, answer.response);
    const auto& res = answer.response.HTTPMeta.Response;
    if (!err) err = NewError(Format("unexpected status %d", res != nullptr ? res->statusCode : 0));
    return Failed(*entry, err);
  }
  const auto& res = answer.response.HTTPMeta.Response;
  const std::string mediaType = res != nullptr ? std::string(res->header.Get("Content-Type")) : std::string();
  if (tool.command->Render == cli::RenderKind::kBinary) {
    // A CSV export is text, held as it came; any other bytes go to a file.
    return Answer(*entry, tool, answer.text != nullptr ? *answer.text : std::string(), mediaType, !IsCSV(mediaType));
  }
  // A command that answers with a stream alone: its events, each as -o json prints it, are the result.
  if (StreamsOnly(*tool.command)) return StreamResult(*entry, call, answer, {});
  if (res != nullptr && answer.text != nullptr) res->body = http::MemoryBody(answer.text);
  std::ostringstream out, err;
  std::string raw = answer.text != nullptr ? *answer.text : std::string();
  if (Error failed = output::RenderResult(TargetOf(*entry, out, err), std::move(answer.response))) {
    // An event stream read whole is no document -o json writes: its text as it came.
    if (tool.command->Render == cli::RenderKind::kStream) return Answer(*entry, tool, std::move(raw), mediaType, false);
    return Failed(*entry, failed);
  }
  return Answer(*entry, tool, out.str(), mediaType, false);
}

}  // namespace vorn::mcp
