// The protocol's revisions the tool server speaks, and what tells them apart. 2025-11-25 and 2025-06-18 open a session
// with initialize, which every later request of the session belongs to; in 2026-07-28 every request stands alone,
// naming its revision and the client's capabilities in its _meta, and each result says it is complete and names the
// server. Both kinds are served side by side: a request that names 2026-07-28 is served by it, initialized or not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "mcp/jsonrpc.h"

namespace vorn::mcp {

inline constexpr std::string_view kStandaloneVersion = "2026-07-28";
// The revisions of a session, newest first: initialize answers the first to a version it does not know.
inline constexpr std::string_view kSessionVersions[] = {"2025-11-25", "2025-06-18"};
// The error of a request naming a revision the server does not speak; its data lists those it does.
inline constexpr int kUnsupportedVersion = -32022;

// The keys of a standalone request's _meta, and of its result's.
inline constexpr std::string_view kProtocolVersionKey = "io.modelcontextprotocol/protocolVersion";
inline constexpr std::string_view kClientCapabilitiesKey = "io.modelcontextprotocol/clientCapabilities";
inline constexpr std::string_view kLogLevelKey = "io.modelcontextprotocol/logLevel";
inline constexpr std::string_view kClientInfoKey = "io.modelcontextprotocol/clientInfo";
inline constexpr std::string_view kServerInfoKey = "io.modelcontextprotocol/serverInfo";

// How long a client may keep tools/list's and server/discover's answers: the catalogue is fixed for the process, and
// what it offers follows the flags of the server's start, which no other client shares.
inline constexpr int64_t kListTtlMs = 3600000;
inline constexpr std::string_view kListCacheScope = "private";

// The levels of logging, least severe first; warnings are the only messages the server sends.
inline constexpr std::string_view kLogLevels[] = {"debug", "info",     "notice", "warning",
                                                  "error", "critical", "alert",  "emergency"};
inline constexpr size_t kWarningLevel = 3;
std::optional<size_t> LogLevel(std::string_view name);

// What a request is served by, known to its handler.
struct Revision {
  std::string_view version;  // the session's revision, or the one the request names
  bool standalone = false;   // 2026-07-28: the request stands alone, its client's capabilities its own
  // The client's capabilities (compact JSON): the standalone request's own, or those initialize declared.
  std::string clientCapabilities{json::kEmptyObject};
  // The level of logging in force for the request: a standalone request's own (none: no log message is sent for
  // it), or the session's.
  std::optional<size_t> logLevel;

  bool tellsWarnings() const { return logLevel && *logLevel <= kWarningLevel; }
};

// What one request is handled with, made for it when it arrives and given to its handler: nothing of it is kept by
// the methods once the request is answered.
struct RequestContext {
  Revision revision;
  // The caller the request came from, as its transport knows it; empty: the one person the server serves.
  std::string caller;
  // The exchange it came by (mcp/transport.h), which what answers it later goes by.
  uint64_t exchange = 0;
};

// What a request's _meta says of its revision.
struct Asked {
  enum class Kind : uint8_t {
    kSession,      // it names no revision, or one of a session's: it belongs to the session
    kStandalone,   // it names 2026-07-28, with what that revision asks of every request
    kUnsupported,  // it names a revision the server does not speak: -32022
    kInvalid,      // it names 2026-07-28 without the rest of what it asks: -32602, why says what is missing
  };
  Kind kind = Kind::kSession;
  std::string requested;  // kUnsupported's version
  std::string why;
  Revision revision;  // kStandalone's
};
Asked AskedRevision(const Incoming& in);

// Every revision the server speaks, as a JSON array, 2026-07-28 first.
std::string SupportedVersions();
// The data of the error of a request naming a revision not spoken; supported: the JSON array of those that are
// (every one, or a transport's own).
std::string UnsupportedData(std::string_view requested);
std::string UnsupportedData(std::string_view requested, std::string_view supported);
// A standalone request's result (a compact JSON object) as its revision writes it: "resultType" first, and the
// server named in its _meta (version: the program's); resultType: "complete", or "input_required" for a result that
// asks for input before the request is served.
std::string StandaloneResult(std::string_view result, std::string_view version,
                             std::string_view resultType = "complete");
// The server's name and its version, as initialize's serverInfo and a standalone result's _meta give them.
std::string ServerInfo(std::string_view version);

}  // namespace vorn::mcp
