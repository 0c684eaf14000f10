// The shared tool server's audit log: one JSON line for each HTTP request its endpoint receives (its path: the
// metadata beside it and other paths have none), whoever sent it and however it ended, written whole in one write to standard error or to a file opened for append, so that the lines of
// replicas sharing a file never interleave. What a line holds is filled in as its request goes: by the transport (the
// headers, the answer, the time), the gate (the caller) and the tool source (the tool's row, the guards' decision,
// the gateway's answer).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "mcp/redaction.h"

namespace vorn::mcp {

// What the guards decided of a call of an operation.
enum class GuardDecision : uint8_t {
  kNone,       // the request called no operation
  kAllowed,    // the guards let it send
  kRefused,    // they held it back: nothing was sent
  kAsked,      // they left it to the person, who was asked: nothing was sent yet
  kConfirmed,  // the person said to send it
  kDeclined,   // the person said not to, or the answer came without a state this server gave: nothing was sent
};
// "allowed", "refused", "asked", "confirmed", "declined"; empty for kNone.
std::string_view GuardDecisionName(GuardDecision decision);

// How a request ended, for its line.
enum class AuditOutcome : uint8_t {
  kNone,       // not known yet
  kAnswered,   // its answer went out: a result, a task, a question, or a notification taken
  kRefused,    // refused before anything was sent for it: at the gate, for its headers or body, or by the guards
  kFailed,     // what it asked for was tried and failed (the gateway's error, a call cut), or it could not be read
  kCancelled,  // its client went away before its answer
};
std::string_view AuditOutcomeName(AuditOutcome outcome);

// One request's line as it is known; a member unset is left out of the line.
struct AuditEntry {
  std::chrono::system_clock::time_point time{};          // when its request arrived
  std::optional<std::string> caller;                     // its name in the callers file
  std::optional<std::string> clientName, clientVersion;  // what its _meta's clientInfo says
  std::optional<std::string> traceparent;                // the header as sent
  std::optional<std::string> method, tool;               // the JSON-RPC method, and the tool a tools/call names
  std::string_view operation;                            // the gateway's operation id, from the row of the tool called
  std::string_view kind;                                 // that call's kind, as the tables declare it
  GuardDecision guard = GuardDecision::kNone;
  int status = 0;                        // the HTTP status of the gateway's last answer to the call; 0: none came
  std::optional<std::string> requestId;  // that answer's request id
  // The job the call waits for, as the gateway's answer named it: its get's flags and their ids.
  std::vector<std::pair<std::string, std::string>> job;
  std::optional<int64_t> ms;      // from the request's arrival to its end
  std::optional<uint64_t> bytes;  // of the answer's body this server wrote
  int http = 0;                   // the HTTP status this server answered with; 0: none
  AuditOutcome outcome = AuditOutcome::kNone;
};

// The header of the gateway's answers that names each request, as its own logs know it.
inline constexpr std::string_view kGatewayRequestIdHeader = "X-Request-Id";

// The most bytes of any one text a line holds: a value longer is cut there, on a character's boundary.
inline constexpr size_t kAuditValueMost = 200;

// An entry's line: a compact JSON object and its line end, its members in a fixed order. Every text is masked of the
// secrets of masked (and of also, when given) before it is cut, and is written as JSON writes text (control
// characters escaped, invalid UTF-8 as U+FFFD): no value can break the line or carry a secret into it.
std::string AuditLine(const AuditEntry& entry, std::string_view replica, const Redaction& masked,
                      const Redaction* also = nullptr);

// The credential of an Authorization header's value: what follows its scheme; the whole value when it names none.
std::string_view AuthorizationCredential(std::string_view header);

// The name a replica's lines carry: this machine's host name and the port it listens on ("web-3:8765"), which tells
// apart the replicas of one machine as well as those of many.
std::string ReplicaName(uint16_t port);

class AuditLog {
 public:
  // Lines to standard error. masked: the secrets no line holds.
  static std::unique_ptr<AuditLog> ToStandardError(Redaction masked);
  // Lines appended to the file at path, made with mode 0600 when it does not exist; refused when it cannot be opened.
  static Result<std::unique_ptr<AuditLog>> Open(std::string path, Redaction masked);
  ~AuditLog();
  AuditLog(const AuditLog&) = delete;
  AuditLog& operator=(const AuditLog&) = delete;

  // Writes an entry's line whole, in one write. credential: the request's own (its Authorization's), masked too.
  // A line that cannot be written is lost; standard error says so once, until a line is written again.
  void Write(const AuditEntry& entry, std::string_view credential = {});
  // Opens the file again by its path, so that a log moved away by its rotation is followed by a new one; on failure
  // the lines go on to the file open until then. Nothing to do for standard error. Called on the server's loop, never
  // from a signal handler.
  Error Reopen();
  // The file's path; empty for standard error.
  const std::string& path() const { return path_; }
  // The replica its lines name, once the server knows the port it listens on (ReplicaName).
  void NameReplica(std::string replica) { replica_ = std::move(replica); }
  const std::string& replica() const { return replica_; }

 private:
  AuditLog(int fd, std::string path, Redaction masked);

  int fd_;
  const std::string path_;
  std::string replica_;
  const Redaction masked_;
  bool failing_ = false;  // the last line was lost, and standard error said so
};

}  // namespace vorn::mcp
