// Who an HTTP request's Authorization header is: a caller of the callers file, known by the SHA-256 of its static
// token, or by an OAuth 2.1 access token (a JWT the issuer signed, checked against its keys, for this server, in
// force, with the claim its entry names). With OAuth configured the server also publishes its Protected Resource
// Metadata (RFC 9728), which a client reads to find the issuer.
//
// A token is looked at only to answer the question and kept nowhere: not in what Identify returns, not in its
// reasons, not in a log.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "http/transport.h"
#include "json/json.h"
#include "mcp/callers.h"

namespace vorn::mcp {

// --oauth-issuer, --oauth-jwks and --oauth-audience.
struct OAuthSettings {
  std::string issuer;    // the tokens' iss, and the authorization server the metadata names
  std::string jwks;      // the issuer's keys: a file, or an https URL (http only to a loopback address)
  std::string audience;  // this server's resource URI, which a token's aud must hold
  // What a JWKS URL is fetched through: the process's proxies and trusted roots (none set: direct, the system's).
  http::NetworkSettings network;
  // Seconds since the epoch; none: the system's clock. Tests set it.
  std::function<int64_t()> now;
};

// The path of the Protected Resource Metadata document.
inline constexpr std::string_view kResourceMetadataPath = "/.well-known/oauth-protected-resource";
// Whether path is where the metadata is served: the well-known path alone, or followed by the endpoint's path
// ("/.well-known/oauth-protected-resource/mcp" for the endpoint /mcp).
bool IsResourceMetadataPath(std::string_view path, std::string_view endpointPath);

// How far a token's exp and nbf may be off the server's clock.
inline constexpr int64_t kClockLeewaySeconds = 60;
// The issuer's keys are read again (the file, or the URL fetched), for a token that names a key they do not hold, at
// most this often.
inline constexpr int64_t kJwksRefetchSeconds = 60;

class Authenticator {
 public:
  struct Who {
    const Caller* caller = nullptr;  // the authenticator's own entry; none unless status is 0
    std::string subject;             // an OAuth token's sub; empty for a static token
    int status = 0;                  // 0 known, 401 (no or bad credential), 403 (a valid token of no caller)
    std::string wwwAuthenticate;     // the challenge of a 401
    std::string why;                 // what was wrong, for the log: never the token
  };

  // Made at start from the callers file and the OAuth flags, if given: the issuer's keys are read here, and a
  // failure to read them refuses the start, as does a caller known by OAuth with no OAuth configured.
  static Result<std::unique_ptr<Authenticator>> Make(std::vector<Caller> callers, std::optional<OAuthSettings> oauth);
  ~Authenticator();
  Authenticator(const Authenticator&) = delete;
  Authenticator& operator=(const Authenticator&) = delete;

  // Who the Authorization header's value is. Not thread-safe: a token naming a key not yet held may fetch the
  // issuer's keys again (at most once in kJwksRefetchSeconds), on the caller's thread, for up to 5 seconds.
  Who Identify(std::string_view authorization) const;
  // The RFC 9728 document, compact JSON; none without OAuth.
  std::optional<std::string> ResourceMetadata() const;
  std::string resourceMetadataPath() const { return std::string(kResourceMetadataPath); }
  // The URL a 401's challenge names: the well-known path on the audience's origin; empty without OAuth.
  const std::string& ResourceMetadataURL() const { return metadataURL_; }
  const std::vector<Caller>& callers() const { return callers_; }
  // The callers file read again (SIGHUP): these callers in place of those in force, the issuer's keys kept. Refused,
  // the callers in force staying, as Make refuses them. A Who's caller from before points at none of them any more.
  Error UseCallers(std::vector<Caller> callers);

  struct Keys;  // the issuer's keys as last read

 private:
  Authenticator() = default;
  Who Unauthorized(std::string why, bool badToken) const;
  Who Static(std::string_view token) const;
  Who FromJwt(std::string_view token) const;
  Who Claimed(const json::Node& claims) const;
  int64_t Now() const;

  std::vector<Caller> callers_;
  std::optional<OAuthSettings> oauth_;
  std::string metadataURL_;
  mutable std::shared_ptr<const Keys> keys_;
  mutable int64_t fetchedAt_ = 0;
};

}  // namespace vorn::mcp
