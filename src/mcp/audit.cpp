// The audit log's lines and the file they are appended to.
#include "mcp/audit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "base/gofmt.h"
#include "base/strings.h"
#include "base/timeval.h"
#include "json/ordered.h"

namespace vorn::mcp {

namespace {

// The start of a text that holds at most kAuditValueMost bytes, ending on a character's boundary: a cut backs over
// the continuation bytes of the character it would split, never more than one character's.
std::string_view AuditCut(std::string_view text) {
  if (text.size() <= kAuditValueMost) return text;
  size_t end = kAuditValueMost;
  for (int back = 0; back < 3 && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++back) --end;
  // Bytes that are no character's (a run of continuation bytes) are cut where they stand.
  if ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) end = kAuditValueMost;
  return text.substr(0, end);
}

// A text as a line holds it: its secrets masked, then cut.
std::string AuditText(std::string_view text, const Redaction& masked, const Redaction* also) {
  std::string out = masked.empty() ? std::string(text) : masked.Apply(text);
  if (also != nullptr && !also->empty()) out = also->Apply(out);
  return std::string(AuditCut(out));
}

// RFC 3339 in UTC with three digits of milliseconds always, so that the lines' times sort as their text does.
std::string AuditTime(std::chrono::system_clock::time_point at) {
  const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
  const int64_t seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
  std::string text = FormatRFC3339Nano(DateTime{.seconds = seconds, .nanos = 0, .offsetSeconds = 0});
  if (text.ends_with('Z')) text.pop_back();
  return text + Format(".%03dZ", ms - seconds * 1000);
}

// Writes all of a line in one write where the system takes it whole, as it does for a file opened for append.
bool WriteLine(int fd, std::string_view line) {
  while (!line.empty()) {
    const ssize_t n = ::write(fd, line.data(), line.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    line.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

int OpenForAppend(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
}

}  // namespace

std::string_view GuardDecisionName(GuardDecision decision) {
  switch (decision) {
    case GuardDecision::kNone:
      return {};
    case GuardDecision::kAllowed:
      return "allowed";
    case GuardDecision::kRefused:
      return "refused";
    case GuardDecision::kAsked:
      return "asked";
    case GuardDecision::kConfirmed:
      return "confirmed";
    case GuardDecision::kDeclined:
      return "declined";
  }
  return {};
}

std::string_view AuditOutcomeName(AuditOutcome outcome) {
  switch (outcome) {
    case AuditOutcome::kNone:
      return {};
    case AuditOutcome::kAnswered:
      return "answered";
    case AuditOutcome::kRefused:
      return "refused";
    case AuditOutcome::kFailed:
      return "failed";
    case AuditOutcome::kCancelled:
      return "cancelled";
  }
  return {};
}

std::string AuditLine(const AuditEntry& e, std::string_view replica, const Redaction& masked, const Redaction* also) {
  const auto text = [&](std::string_view value) { return AuditText(value, masked, also); };
  json::Object line;
  line.String("time", AuditTime(e.time)).String("replica", text(replica));
  if (e.caller) line.String("caller", text(*e.caller));
  if (e.clientName || e.clientVersion) {
    json::Object client;
    if (e.clientName) client.String("name", text(*e.clientName));
    if (e.clientVersion) client.String("version", text(*e.clientVersion));
    line.Add("client", client);
  }
  if (e.traceparent) line.String("traceparent", text(*e.traceparent));
  if (e.method) line.String("method", text(*e.method));
  if (e.tool) line.String("tool", text(*e.tool));
  if (!e.operation.empty()) line.String("operation", text(e.operation));
  if (!e.kind.empty()) line.String("kind", e.kind);
  if (e.guard != GuardDecision::kNone) line.String("guard", GuardDecisionName(e.guard));
  if (e.status != 0) line.Int("status", e.status);
  if (e.requestId) line.String("request_id", text(*e.requestId));
  if (!e.job.empty()) {
    json::Object job;
    for (const auto& [flag, id] : e.job) job.String(text(flag), text(id));
    line.Add("job", job);
  }
  if (e.ms) line.Int("ms", *e.ms);
  if (e.bytes) line.Int("bytes", static_cast<int64_t>(std::min<uint64_t>(*e.bytes, INT64_MAX)));
  if (e.http != 0) line.Int("http", e.http);
  if (e.outcome != AuditOutcome::kNone) line.String("outcome", AuditOutcomeName(e.outcome));
  return line.Done() + "\n";
}

std::string_view AuthorizationCredential(std::string_view header) {
  header = TrimSpace(header);
  const size_t space = header.find_first_of(" \t");
  if (space == std::string_view::npos) return header;
  return TrimSpace(header.substr(space + 1));
}

std::string ReplicaName(uint16_t port) {
  char host[HOST_NAME_MAX + 1] = {};
  if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return Format("localhost:%d", port);
  return Format("%s:%d", host, port);
}

AuditLog::AuditLog(int fd, std::string path, Redaction masked)
    : fd_(fd), path_(std::move(path)), masked_(std::move(masked)) {}

AuditLog::~AuditLog() {
  if (!path_.empty() && fd_ >= 0) ::close(fd_);
}

std::unique_ptr<AuditLog> AuditLog::ToStandardError(Redaction masked) {
  return std::unique_ptr<AuditLog>(new AuditLog(STDERR_FILENO, {}, std::move(masked)));
}

Result<std::unique_ptr<AuditLog>> AuditLog::Open(std::string path, Redaction masked) {
  const int fd = OpenForAppend(path);
  if (fd < 0) {
    const int why = errno;
    return Fail(NewError(Format("the audit log %s cannot be opened: %s", Quote(path), SystemReason(why))));
  }
  return std::unique_ptr<AuditLog>(new AuditLog(fd, std::move(path), std::move(masked)));
}

void AuditLog::Write(const AuditEntry& entry, std::string_view credential) {
  std::optional<Redaction> own;
  if (credential.size() >= kShortestMaskedSecret) own.emplace(std::vector<std::string>{std::string(credential)});
  const std::string line = AuditLine(entry, replica_, masked_, own ? &*own : nullptr);
  if (WriteLine(fd_, line)) {
    failing_ = false;
    return;
  }
  const int why = errno;
  if (failing_ || path_.empty()) return;
  failing_ = true;
  const std::string told =
      Format("vorn mcp: a line of the audit log %s could not be written: %s\n", Quote(path_), SystemReason(why));
  (void)WriteLine(STDERR_FILENO, told);
}

Error AuditLog::Reopen() {
  if (path_.empty()) return {};
  const int fd = OpenForAppend(path_);
  if (fd < 0) {
    const int why = errno;
    return NewError(Format("the audit log %s cannot be opened again: %s", Quote(path_), SystemReason(why)));
  }
  ::close(fd_);
  fd_ = fd;
  failing_ = false;
  return {};
}

}  // namespace vorn::mcp
