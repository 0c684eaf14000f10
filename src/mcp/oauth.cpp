// The callers' credentials checked: a static token by its digest, an OAuth access token by the issuer's signature
// (cjose) and then by our own reading of its claims.
#include "mcp/oauth.h"

#include <cjose/cjose.h>
#include <jansson.h>
#include <openssl/crypto.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <utility>

#include "base/gofmt.h"
#include "base/sha256.h"
#include "base/strings.h"
#include "base/url.h"
#include "http/http.h"

namespace vorn::mcp {

namespace {

using namespace std::chrono_literals;

// A key set, and a token, larger than these is none we will read.
constexpr size_t kJwksMostBytes = size_t{1} << 20;
constexpr size_t kTokenMostBytes = 16384;
constexpr auto kFetchLimit = 5s;
// RSA keys shorter than this are refused, as RFC 7518 asks.
constexpr size_t kRsaLeastBits = 2048;

// Tokens and key sets are attacker's text: what a reason quotes of them is short.
std::string Shown(std::string_view text) { return Quote(text.substr(0, 64)); }

struct JsonFree {
  void operator()(json_t* j) const { json_decref(j); }
};
using JsonPtr = std::unique_ptr<json_t, JsonFree>;

struct JwsFree {
  void operator()(cjose_jws_t* j) const { cjose_jws_release(j); }
};

std::string CjoseReason(const cjose_err& err) { return err.message != nullptr ? err.message : "unknown error"; }

// ---- URLs ----

bool LoopbackHost(std::string_view host) {
  if (host == "localhost" || host == "[::1]") return true;
  if (!host.starts_with("127.")) return false;
  for (const char c : host) {
    if (!IsDigit(c) && c != '.') return false;
  }
  return true;
}

// The host of an authority, without user information (refused) or port.
std::optional<std::string> HostOf(std::string_view authority) {
  if (authority.find('@') != std::string_view::npos) return std::nullopt;
  if (authority.starts_with("[")) {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return ToLowerASCII(authority.substr(0, close + 1));
  }
  return ToLowerASCII(authority.substr(0, authority.find(':')));
}

// An absolute https URL (http only to a loopback address, for tests and a proxy beside the server), no fragment, no
// user information; its origin.
Result<std::string> CheckedOrigin(std::string_view flag, std::string_view url) {
  Result<URLParts> parts = ParseURL(url);
  if (!parts) return Fail(NewError(Format("invalid value for --%s: %s", flag, parts.error().Text())));
  const std::optional<std::string> host = parts->hasAuthority ? HostOf(parts->authority) : std::nullopt;
  if (!host || host->empty() || url.find('#') != std::string_view::npos) {
    return Fail(NewError(Format("invalid value for --%s: give an absolute https URL without a fragment", flag)));
  }
  if (parts->scheme != "https" && !(parts->scheme == "http" && LoopbackHost(*host))) {
    return Fail(NewError(Format("invalid value for --%s: the URL must be https (http only to a loopback address)", flag)));
  }
  return parts->scheme + "://" + ToLowerASCII(parts->authority);
}

bool IsURL(std::string_view text) {
  const std::string lower = ToLowerASCII(text.substr(0, 8));
  return lower.starts_with("https://") || lower.starts_with("http://");
}

// ---- The issuer's keys ----

// A signing key of the issuer's set, and what it may verify.
struct SigningKey {
  std::string kid;
  std::string alg;  // the set's own alg for it; empty: any of its type
  cjose_jwk_kty_t kty = CJOSE_JWK_KTY_RSA;
  int curve = CJOSE_JWK_EC_INVALID;
  std::shared_ptr<cjose_jwk_t> jwk;
};

std::string StringMember(json_t* object, const char* name) {
  const char* v = json_string_value(json_object_get(object, name));
  return v != nullptr ? v : "";
}

// The set's keys that sign with RSA or EC; a key of another type (a symmetric one, one cjose does not read) is left
// out, as is one meant for encryption.
Result<std::vector<SigningKey>> ParseJwks(std::string_view text) {
  json_error_t jerr;
  const JsonPtr root(json_loadb(text.data(), text.size(), JSON_REJECT_DUPLICATES, &jerr));
  json_t* list = root ? json_object_get(root.get(), "keys") : nullptr;
  if (!json_is_array(list)) return Fail(NewError("it is no JSON key set: an object with a \"keys\" list"));
  std::vector<SigningKey> keys;
  for (size_t i = 0; i < json_array_size(list); ++i) {
    json_t* member = json_array_get(list, i);
    const std::string kty = StringMember(member, "kty");
    const std::string use = StringMember(member, "use");
    if ((kty != "RSA" && kty != "EC") || (!use.empty() && use != "sig")) continue;
    SigningKey key{StringMember(member, "kid"), StringMember(member, "alg")};
    std::unique_ptr<char, decltype(&free)> dumped(json_dumps(member, JSON_COMPACT), &free);
    cjose_err err{};
    cjose_jwk_t* jwk = dumped ? cjose_jwk_import(dumped.get(), std::strlen(dumped.get()), &err) : nullptr;
    if (jwk == nullptr) {
      return Fail(NewError(Format("its key %s cannot be read: %s", key.kid.empty() ? std::to_string(i) : Shown(key.kid),
                                  CjoseReason(err))));
    }
    key.jwk = std::shared_ptr<cjose_jwk_t>(jwk, [](cjose_jwk_t* k) { cjose_jwk_release(k); });
    key.kty = cjose_jwk_get_kty(jwk, &err);
    if (key.kty == CJOSE_JWK_KTY_EC) key.curve = cjose_jwk_EC_get_curve(jwk, &err);
    keys.push_back(std::move(key));
  }
  if (keys.empty()) return Fail(NewError("it holds no RSA or EC signing key"));
  return keys;
}

Result<std::string> ReadJwksFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(NewError(Format("cannot read %s: %s", path, SystemReason(errno))));
  std::string text;
  char buf[16384];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<size_t>(in.gcount()));
    if (text.size() > kJwksMostBytes) return Fail(NewError(Format("%s is larger than 1 MiB", path)));
  }
  if (in.bad()) return Fail(NewError(Format("cannot read %s", path)));
  return text;
}

Result<std::string> FetchJwks(const std::string& url, const http::NetworkSettings& network) {
  auto req = std::make_shared<http::Request>();
  req->url = url;
  req->header.Set("Accept", "application/json");
  auto [context, cancel] = http::Context::Background().WithTimeout(kFetchLimit);
  req->context = context;
  std::shared_ptr<http::Client> client = http::TransportFor(http::PhaseBoundedOptions(kFetchLimit, network));
  Result<std::shared_ptr<http::Response>> resp = client->Do(req);
  if (!resp) {
    cancel();
    return Fail(resp.error());
  }
  std::string text;
  Error err;
  if ((*resp)->statusCode != 200) err = NewError(Format("GET %s: %s", url, (*resp)->status));
  char buf[16384];
  while (!err) {
    Result<size_t> n = (*resp)->body->Read(buf, sizeof buf);
    if (!n) err = n.error();
    if (!n || *n == 0) break;
    text.append(buf, *n);
    if (text.size() > kJwksMostBytes) err = NewError(Format("GET %s: the answer is larger than 1 MiB", url));
  }
  (void)(*resp)->body->Close();
  cancel();
  if (err) return Fail(std::move(err));
  return text;
}

Result<std::vector<SigningKey>> LoadJwks(const OAuthSettings& s) {
  Result<std::string> text = IsURL(s.jwks) ? FetchJwks(s.jwks, s.network) : ReadJwksFile(s.jwks);
  if (!text) return Fail(NewError(Format("cannot read the issuer's keys (--oauth-jwks): %s", text.error().Text())));
  Result<std::vector<SigningKey>> keys = ParseJwks(*text);
  if (!keys) return Fail(NewError(Format("the issuer's keys (--oauth-jwks) are refused: %s", keys.error().Text())));
  return keys;
}

// ---- Tokens ----

// The signature algorithms a key of the set may verify; HMAC (a shared secret) and none never.
bool Fits(const SigningKey& key, std::string_view alg) {
  if (!key.alg.empty() && key.alg != alg) return false;
  if (alg == "RS256" || alg == "RS384" || alg == "RS512" || alg == "PS256" || alg == "PS384" || alg == "PS512") {
    cjose_err err{};
    return key.kty == CJOSE_JWK_KTY_RSA && cjose_jwk_get_keysize(key.jwk.get(), &err) >= kRsaLeastBits;
  }
  if (key.kty != CJOSE_JWK_KTY_EC) return false;
  return (alg == "ES256" && key.curve == CJOSE_JWK_EC_P_256) || (alg == "ES384" && key.curve == CJOSE_JWK_EC_P_384) ||
         (alg == "ES512" && key.curve == CJOSE_JWK_EC_P_521);
}

bool Signed(const std::vector<SigningKey>& keys, std::string_view kid, std::string_view alg, cjose_jws_t* jws,
            bool& kidKnown) {
  for (const SigningKey& key : keys) {
    if (!kid.empty() && key.kid != kid) continue;
    kidKnown = true;
    cjose_err err{};
    if (Fits(key, alg) && cjose_jws_verify(jws, key.jwk.get(), &err)) return true;
  }
  return false;
}

// A compact JWS: three base64url parts, the signature not empty.
bool JwtShaped(std::string_view token) {
  int dots = 0;
  for (const char c : token) {
    if (c == '.') {
      ++dots;
    } else if (!IsAlnum(c) && c != '-' && c != '_') {
      return false;
    }
  }
  return dots == 2 && !token.ends_with(".") && !token.starts_with(".");
}

bool HasAudience(json_t* aud, std::string_view audience) {
  if (json_is_string(aud)) return json_string_value(aud) == audience;
  for (size_t i = 0; json_is_array(aud) && i < json_array_size(aud); ++i) {
    if (const char* v = json_string_value(json_array_get(aud, i)); v != nullptr && v == audience) return true;
  }
  return false;
}

// The claims' own checks: what the signature cannot say. Empty when they hold.
std::string ClaimsRefusal(json_t* claims, const OAuthSettings& s, int64_t now) {
  if (StringMember(claims, "iss") != s.issuer) return "the token's issuer is not --oauth-issuer";
  if (!HasAudience(json_object_get(claims, "aud"), s.audience)) return "the token is not for this server's audience";
  json_t* exp = json_object_get(claims, "exp");
  if (!json_is_number(exp)) return "the token has no expiry (exp)";
  if (json_number_value(exp) + static_cast<double>(kClockLeewaySeconds) <= static_cast<double>(now)) {
    return "the token has expired";
  }
  json_t* nbf = json_object_get(claims, "nbf");
  if (nbf != nullptr && !json_is_number(nbf)) return "the token's nbf is not a time";
  if (nbf != nullptr && json_number_value(nbf) - static_cast<double>(kClockLeewaySeconds) > static_cast<double>(now)) {
    return "the token is not valid yet (nbf)";
  }
  return {};
}

}  // namespace

struct Authenticator::Keys {
  std::vector<SigningKey> keys;
};

bool IsResourceMetadataPath(std::string_view path, std::string_view endpointPath) {
  if (!path.starts_with(kResourceMetadataPath)) return false;
  path.remove_prefix(kResourceMetadataPath.size());
  return path.empty() || (!endpointPath.empty() && endpointPath != "/" && path == endpointPath);
}

Authenticator::~Authenticator() = default;

Result<std::unique_ptr<Authenticator>> Authenticator::Make(std::vector<Caller> callers,
                                                          std::optional<OAuthSettings> oauth) {
  std::unique_ptr<Authenticator> a(new Authenticator());
  if (oauth) {
    constexpr std::pair<std::string_view, std::string OAuthSettings::*> kNeeded[] = {
        {"oauth-issuer", &OAuthSettings::issuer},
        {"oauth-jwks", &OAuthSettings::jwks},
        {"oauth-audience", &OAuthSettings::audience}};
    for (const auto& [flag, member] : kNeeded) {
      if ((*oauth).*member == "") return Fail(NewError(Format("OAuth needs --%s", flag)));
    }
    if (Result<std::string> issuer = CheckedOrigin("oauth-issuer", oauth->issuer); !issuer) return Fail(issuer.error());
    Result<std::string> origin = CheckedOrigin("oauth-audience", oauth->audience);
    if (!origin) return Fail(origin.error());
    if (IsURL(oauth->jwks)) {
      if (Result<std::string> jwks = CheckedOrigin("oauth-jwks", oauth->jwks); !jwks) return Fail(jwks.error());
    }
    a->metadataURL_ = *origin + std::string(kResourceMetadataPath);
    a->oauth_ = std::move(oauth);
    Result<std::vector<SigningKey>> keys = LoadJwks(*a->oauth_);
    if (!keys) return Fail(keys.error());
    a->keys_ = std::make_shared<const Keys>(Keys{std::move(*keys)});
    a->fetchedAt_ = a->Now();
  }
  for (const Caller& c : callers) {
    if (!c.oauthClaim.empty() && !a->oauth_) {
      return Fail(NewError(Format("caller %s (line %d) is known by an OAuth token: give --oauth-issuer, --oauth-jwks "
                                  "and --oauth-audience",
                                  c.name, c.line)));
    }
  }
  a->callers_ = std::move(callers);
  return a;
}

int64_t Authenticator::Now() const {
  if (oauth_ && oauth_->now) return oauth_->now();
  return static_cast<int64_t>(std::time(nullptr));
}

Authenticator::Who Authenticator::Unauthorized(std::string why, bool badToken) const {
  Who who;
  who.status = 401;
  who.why = std::move(why);
  if (!oauth_) {
    who.wwwAuthenticate = "Bearer";
  } else {
    who.wwwAuthenticate = "Bearer resource_metadata=\"" + metadataURL_ + "\"";
    if (badToken) who.wwwAuthenticate += ", error=\"invalid_token\"";
  }
  return who;
}

Authenticator::Who Authenticator::Identify(std::string_view authorization) const {
  authorization = TrimSpace(authorization);
  if (authorization.empty()) return Unauthorized("no Authorization header", false);
  const size_t space = authorization.find(' ');
  if (space == std::string_view::npos || !EqualFoldASCII(authorization.substr(0, space), "bearer")) {
    return Unauthorized("the Authorization header is not a bearer token", false);
  }
  const std::string_view token = TrimSpace(authorization.substr(space + 1));
  if (token.empty() || token.size() > kTokenMostBytes) return Unauthorized("the bearer token is malformed", true);
  for (const char c : token) {
    // RFC 6750's b64token
    if (!IsAlnum(c) && std::string_view("-._~+/=").find(c) == std::string_view::npos) {
      return Unauthorized("the bearer token is malformed", true);
    }
  }
  Who who = Static(token);
  if (who.caller != nullptr) return who;
  if (oauth_ && JwtShaped(token)) return FromJwt(token);
  return Unauthorized("the token is no caller's", true);
}

Authenticator::Who Authenticator::Static(std::string_view token) const {
  const std::string digest = HexDigest(Sha256Of(token));
  Who who;
  // Every caller's digest is compared, in time that does not depend on where they differ.
  for (const Caller& c : callers_) {
    if (c.tokenSha256.size() == digest.size() && CRYPTO_memcmp(c.tokenSha256.data(), digest.data(), digest.size()) == 0) {
      who.caller = &c;
    }
  }
  return who;
}

Authenticator::Who Authenticator::FromJwt(std::string_view token) const {
  cjose_err err{};
  const std::unique_ptr<cjose_jws_t, JwsFree> jws(cjose_jws_import(token.data(), token.size(), &err));
  if (!jws) return Unauthorized("the token is no readable JWT", true);
  cjose_header_t* header = cjose_jws_get_protected(jws.get());
  const char* algText = header != nullptr ? cjose_header_get(header, "alg", &err) : nullptr;
  const std::string alg = algText != nullptr ? algText : "";
  const char* kidText = header != nullptr ? cjose_header_get(header, "kid", &err) : nullptr;
  const std::string kid = kidText != nullptr ? kidText : "";
  if (header != nullptr) {
    std::unique_ptr<char, decltype(&free)> crit(cjose_header_get_raw(header, "crit", &err), &free);
    if (crit) return Unauthorized("the token names extensions it requires (crit)", true);
  }
  bool kidKnown = false;
  bool verified = Signed(keys_->keys, kid, alg, jws.get(), kidKnown);
  if (!kidKnown && !kid.empty() && IsURL(oauth_->jwks) && Now() - fetchedAt_ >= kJwksRefetchSeconds) {
    // The issuer may have rolled its keys over since they were read.
    fetchedAt_ = Now();
    if (Result<std::vector<SigningKey>> keys = LoadJwks(*oauth_); keys) {
      keys_ = std::make_shared<const Keys>(Keys{std::move(*keys)});
    }
    verified = Signed(keys_->keys, kid, alg, jws.get(), kidKnown);
  }
  if (!kidKnown) return Unauthorized(Format("the token's key %s is not among the issuer's", Shown(kid)), true);
  if (!verified) return Unauthorized(Format("the token's signature (%s) does not verify", Shown(alg)), true);
  uint8_t* plain = nullptr;
  size_t plainLen = 0;
  if (!cjose_jws_get_plaintext(jws.get(), &plain, &plainLen, &err)) return Unauthorized("the token has no claims", true);
  json_error_t jerr;
  const JsonPtr claims(json_loadb(reinterpret_cast<const char*>(plain), plainLen, JSON_REJECT_DUPLICATES, &jerr));
  if (!json_is_object(claims.get())) return Unauthorized("the token's claims are no JSON object", true);
  if (std::string why = ClaimsRefusal(claims.get(), *oauth_, Now()); !why.empty()) return Unauthorized(why, true);
  Who who;
  who.subject = StringMember(claims.get(), "sub");
  for (const Caller& c : callers_) {
    if (c.oauthClaim.empty()) continue;
    const char* v = json_string_value(json_object_get(claims.get(), c.oauthClaim.c_str()));
    if (v != nullptr && v == c.oauthEquals) {
      who.caller = &c;
      break;
    }
  }
  if (who.caller == nullptr) {
    who.status = 403;
    who.why = "the token's claims name no caller";
  } else if (who.caller->policy.onBehalfOfSubject && (who.subject.empty() || !http::ValidHeaderValue(who.subject))) {
    // Its calls go on behalf of the token's subject: a token without one cannot make them.
    who.caller = nullptr;
    who.status = 403;
    who.why = "the token names no subject to act on behalf of";
  }
  return who;
}

std::optional<std::string> Authenticator::ResourceMetadata() const {
  if (!oauth_) return std::nullopt;
  const JsonPtr doc(json_pack("{s:s, s:[s], s:[s]}", "resource", oauth_->audience.c_str(), "authorization_servers",
                              oauth_->issuer.c_str(), "bearer_methods_supported", "header"));
  std::unique_ptr<char, decltype(&free)> text(doc ? json_dumps(doc.get(), JSON_COMPACT) : nullptr, &free);
  if (!text) return std::nullopt;
  return std::string(text.get());
}

}  // namespace vorn::mcp
