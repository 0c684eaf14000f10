// The callers' credentials checked: a static token by its digest, an OAuth access token by the issuer's signature
// (cjose) and then by our own reading of its claims.
#include "mcp/oauth.h"

#include <cjose/cjose.h>
#include <dlfcn.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <utility>

#include "base/gofmt.h"
#include "base/library.h"
#include "base/sha256.h"
#include "base/strings.h"
#include "base/url.h"
#include "http/http.h"
#include "json/json.h"
#include "json/ordered.h"

namespace vorn::mcp {

namespace {

using namespace std::chrono_literals;

// A key set, and a token, larger than these is none we will read.
constexpr size_t kJwksMostBytes = size_t{1} << 20;
// Checked in Identify before a token is hashed or parsed; a token of exactly this size still
// passes.
constexpr size_t kTokenMostBytes = 16384;
// Bounds a key fetch as a whole, through the request's context, and also each phase of the
// transport. A caller whose token sets off a refetch waits for it, so this is also about the
// longest such a request is held up.
constexpr auto kFetchLimit = 5s;
// RSA keys shorter than this are refused, as RFC 7518 asks.
constexpr size_t kRsaLeastBits = 2048;

// Tokens and key sets are attacker's text: what a reason quotes of them is short.
std::string Shown(std::string_view text) { return Quote(text.substr(0, 64)); }

// ---- Loading the JOSE library ----

// libcjose (and the JSON and crypto libraries below it) is loaded on first use: a run of the command line, which
// never checks a token, does not pay for loading them.
struct CjoseApi {
  // Each pointer takes its type from cjose's own declaration, so a change of signature in the
  // header shows up when this is compiled. A function added here also needs its bind line in
  // LoadedCjose().
  decltype(&cjose_jws_import) jws_import;
  decltype(&cjose_jws_release) jws_release;
  decltype(&cjose_jws_get_protected) jws_get_protected;
  decltype(&cjose_jws_verify) jws_verify;
  decltype(&cjose_jws_get_plaintext) jws_get_plaintext;
  decltype(&cjose_header_get) header_get;
  decltype(&cjose_header_get_raw) header_get_raw;
  decltype(&cjose_jwk_import) jwk_import;
  decltype(&cjose_jwk_release) jwk_release;
  decltype(&cjose_jwk_get_kty) jwk_get_kty;
  decltype(&cjose_jwk_get_keysize) jwk_get_keysize;
  decltype(&cjose_jwk_EC_get_curve) jwk_EC_get_curve;
  decltype(&cjose_get_dealloc) get_dealloc;
};

using CjoseLoaded = LoadedFunctions<CjoseApi>;

// The static local is set up once, on the first call, even when several threads arrive together. A
// failure to load is kept as well: later calls return the same error without trying again.
const CjoseLoaded& LoadedCjose() {
  static const CjoseLoaded loaded = LoadFunctions<CjoseApi>(
      "libcjose.so.0", RTLD_LAZY | RTLD_LOCAL, "libcjose.so.0",
      [](const std::string& why) { return NewError("cannot load libcjose (libcjose.so.0): " + why); },
      [](SymbolBinder& bind, CjoseApi& api) {
        bind(api.jws_import, "cjose_jws_import");
        bind(api.jws_release, "cjose_jws_release");
        bind(api.jws_get_protected, "cjose_jws_get_protected");
        bind(api.jws_verify, "cjose_jws_verify");
        bind(api.jws_get_plaintext, "cjose_jws_get_plaintext");
        bind(api.header_get, "cjose_header_get");
        bind(api.header_get_raw, "cjose_header_get_raw");
        bind(api.jwk_import, "cjose_jwk_import");
        bind(api.jwk_release, "cjose_jwk_release");
        bind(api.jwk_get_kty, "cjose_jwk_get_kty");
        bind(api.jwk_get_keysize, "cjose_jwk_get_keysize");
        bind(api.jwk_EC_get_curve, "cjose_jwk_EC_get_curve");
        bind(api.get_dealloc, "cjose_get_dealloc");
      });
  return loaded;
}

// Only once LoadedCjose() has loaded: an authenticator with OAuth is made only then.
const CjoseApi& Cjose() { return LoadedCjose().api; }

// Lets a unique_ptr release a parsed token on each way out of FromJwt. The release goes through
// the loaded table, because nothing here links to cjose directly.
struct JwsFree {
  void operator()(cjose_jws_t* j) const { Cjose().jws_release(j); }
};

std::string CjoseReason(const cjose_err& err) { return err.message != nullptr ? err.message : "unknown error"; }

// ---- URLs ----

bool LoopbackHost(std::string_view host) {
  // Expects the host as HostOf gives it: in lower case, without a port, an IPv6 address still in
  // its brackets.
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
    // The brackets stay, so the colons of an IPv6 address are not taken for the one before a port:
    // [::1]:8080 gives [::1].
    return ToLowerASCII(authority.substr(0, close + 1));
  }
  return ToLowerASCII(authority.substr(0, authority.find(':')));
}

// An absolute https URL (http only to a loopback address, for tests and a proxy beside the server), no fragment, no
// user information; its origin.
Result<std::string> CheckedOrigin(std::string_view flag, std::string_view url) {
  Result<URLParts> parts = ParseURL(url);
  if (!parts) return Fail(NewError(Format("invalid value for --%s: %s", flag, parts.error().Text())));
  // A URL without an authority and one with user information both end up with no host here, and so
  // get the same refusal below.
  const std::optional<std::string> host = parts->hasAuthority ? HostOf(parts->authority) : std::nullopt;
  if (!host || host->empty() || url.find('#') != std::string_view::npos) {
    return Fail(NewError(Format("invalid value for --%s: give an absolute https URL without a fragment", flag)));
  }
  if (parts->scheme != "https" && !(parts->scheme == "http" && LoopbackHost(*host))) {
    return Fail(
        NewError(Format("invalid value for --%s: the URL must be https (http only to a loopback address)", flag)));
  }
  // The path and query are dropped and the port is kept. Only the audience's origin is used
  // further; for the other URLs the call serves as a check.
  return parts->scheme + "://" + ToLowerASCII(parts->authority);
}

bool IsURL(std::string_view text) {
  // Eight characters are just enough for the longer prefix, so a long path is not copied whole to
  // be compared.
  const std::string lower = ToLowerASCII(text.substr(0, 8));
  return lower.starts_with("https://") || lower.starts_with("http://");
}

// ---- The issuer's keys ----

// A signing key of the issuer's set, and what it may verify.
struct SigningKey {
  // Empty when the set gives the key no id; such a key is then tried only for tokens that name no
  // key either.
  std::string kid;
  std::string alg;  // the set's own alg for it; empty: any of its type
  cjose_jwk_kty_t kty = CJOSE_JWK_KTY_RSA;
  // Set only for an EC key; the invalid value it starts with matches no algorithm in Fits.
  int curve = CJOSE_JWK_EC_INVALID;
  size_t bits = 0;  // an RSA key's
  // Shared, so that copies of a SigningKey use one cjose key, released with the last of them.
  std::shared_ptr<cjose_jwk_t> jwk;
};

// A member that is missing and one that is no string both give the empty text, so callers cannot
// tell them apart: an "iss" of 5 reads as no issuer at all.
std::string StringMember(const json::Node& object, std::string_view name) {
  const json::Node* v = object.Find(name);
  return v != nullptr && v->type == json::Type::String ? std::string(v->str()) : std::string();
}

std::optional<double> NumberMember(const json::Node& object, std::string_view name) {
  const json::Node* v = object.Find(name);
  if (v == nullptr || v->type != json::Type::Number) return std::nullopt;
  // strtod needs text that ends in a null character, which a view into the document does not
  // promise, hence the copy.
  return std::strtod(std::string(v->raw()).c_str(), nullptr);
}

// The set's keys that sign with RSA or EC; a key of another type (a symmetric one, one cjose does not read) is left
// out, as is one meant for encryption.
Result<std::vector<SigningKey>> ParseJwks(std::string_view text) {
  Result<json::Document> doc = json::Document::Parse(text);
  const json::Node* list = doc ? doc->root().Find("keys") : nullptr;
  // Text that does not parse and a document without a "keys" list are refused alike, with one
  // message.
  if (list == nullptr || list->type != json::Type::Array) {
    return Fail(NewError("it is no JSON key set: an object with a \"keys\" list"));
  }
  const CjoseApi& cjose = Cjose();
  std::vector<SigningKey> keys;
  for (size_t i = 0; i < list->items().size(); ++i) {
    const json::Node& member = *list->items()[i];
    const std::string kty = StringMember(member, "kty");
    const std::string use = StringMember(member, "use");
    // "use" is optional in a key set, so a key without one counts as a signing key; any value but
    // "sig" leaves the key out.
    if ((kty != "RSA" && kty != "EC") || (!use.empty() && use != "sig")) continue;
    SigningKey key{StringMember(member, "kid"), StringMember(member, "alg")};
    cjose_err err{};
    cjose_jwk_t* jwk = cjose.jwk_import(member.raw().data(), member.raw().size(), &err);
    // One RSA or EC signing key that cannot be imported refuses the whole set, unlike the keys
    // skipped above. The reason names it by its kid, or by its place in the list, counted from 0.
    if (jwk == nullptr) {
      return Fail(NewError(Format("its key %s cannot be read: %s", key.kid.empty() ? std::to_string(i) : Shown(key.kid),
                                  CjoseReason(err))));
    }
    // The key is owned from here on, so leaving the loop early or dropping the set releases it.
    key.jwk = std::shared_ptr<cjose_jwk_t>(jwk, [](cjose_jwk_t* k) { Cjose().jwk_release(k); });
    key.kty = cjose.jwk_get_kty(jwk, &err);
    // Curve and size are read once, here, so that Fits can judge a key from plain fields, without
    // calling cjose for each token.
    if (key.kty == CJOSE_JWK_KTY_EC) key.curve = cjose.jwk_EC_get_curve(jwk, &err);
    if (key.kty == CJOSE_JWK_KTY_RSA) key.bits = cjose.jwk_get_keysize(jwk, &err);
    keys.push_back(std::move(key));
  }
  // An empty set counts as a failure, so at startup the server is not made, and on a refetch the
  // keys already held stay in use.
  if (keys.empty()) return Fail(NewError("it holds no RSA or EC signing key"));
  return keys;
}

Result<std::string> ReadJwksFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(NewError(Format("cannot read %s: %s", path, SystemReason(errno))));
  std::string text;
  char buf[16384];
  // The last read usually comes up short and reports failure though it brought bytes, so gcount()
  // is asked too. A file of 20000 bytes gives 16384, then 3616 with the stream failed, then 0,
  // which ends the loop.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<size_t>(in.gcount()));
    // Checked after each piece, so at most one buffer beyond the limit is ever held; exactly 1 MiB
    // is accepted.
    if (text.size() > kJwksMostBytes) return Fail(NewError(Format("%s is larger than 1 MiB", path)));
  }
  // Reaching the end also leaves the stream failed; only bad() tells a real read error from it.
  if (in.bad()) return Fail(NewError(Format("cannot read %s", path)));
  return text;
}

Result<std::string> FetchJwks(const std::string& url, const http::NetworkSettings& network) {
  auto req = std::make_shared<http::Request>();
  req->url = url;
  req->header.Set("Accept", "application/json");
  // The deadline covers the reading of the body as well as the request, so cancel is called only
  // once the body is closed, or at once when no response came.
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
  // With an error set here the loop below never runs: the body of a refused answer is not read,
  // but it is still closed.
  if ((*resp)->statusCode != 200) err = NewError(Format("GET %s: %s", url, (*resp)->status));
  char buf[16384];
  while (!err) {
    Result<size_t> n = (*resp)->body->Read(buf, sizeof buf);
    // A failed read and the end of the body both leave the loop; only the first sets err, so a
    // body cut short by an error is not passed on as a key set.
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

// Used at startup, where a failure stops Authenticator::Make, and again by FromJwt when a token
// names an unknown key, where a failure is passed over.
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
  // An algorithm named in the set narrows the key to that one: a key marked RS256 does not verify
  // a PS256 token, though both use RSA.
  if (!key.alg.empty() && key.alg != alg) return false;
  if (alg == "RS256" || alg == "RS384" || alg == "RS512" || alg == "PS256" || alg == "PS384" || alg == "PS512") {
    // The token chooses the algorithm, so the key's own type must agree with it, or a token could
    // have a key used in a way the issuer never meant.
    return key.kty == CJOSE_JWK_KTY_RSA && key.bits >= kRsaLeastBits;
  }
  if (key.kty != CJOSE_JWK_KTY_EC) return false;
  // Each algorithm goes with exactly one curve; ES512 is named for its hash and uses P-521. Any
  // other name, such as HS256, none or the empty text, matches nothing here and is refused.
  return (alg == "ES256" && key.curve == CJOSE_JWK_EC_P_256) || (alg == "ES384" && key.curve == CJOSE_JWK_EC_P_384) ||
         (alg == "ES512" && key.curve == CJOSE_JWK_EC_P_521);
}

// Tries the keys with the token's kid, or all of them when it names none, until one verifies.
// kidKnown is only ever set to true, so the caller starts it as false; it tells an unknown key,
// worth a refetch, from a bad signature, which is not.
bool Signed(const std::vector<SigningKey>& keys, std::string_view kid, std::string_view alg, cjose_jws_t* jws,
            bool& kidKnown) {
  for (const SigningKey& key : keys) {
    if (!kid.empty() && key.kid != kid) continue;
    kidKnown = true;
    cjose_err err{};
    // Fits comes first, so cjose is never asked to verify with an algorithm the key may not be
    // used for.
    if (Fits(key, alg) && Cjose().jws_verify(jws, key.jwk.get(), &err)) return true;
  }
  return false;
}

// A compact JWS: three base64url parts, the signature not empty.
bool JwtShaped(std::string_view token) {
  // Only decides whether a token that is no static one is worth handing to cjose. "a.b.c" passes;
  // "a.b." has no signature and does not, nor does a part padded with "=".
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

// "aud" may be one text or a list, in which one match is enough and entries that are no strings
// are passed over. The comparison is exact: a trailing slash on one side only makes two different
// audiences.
bool HasAudience(const json::Node* aud, std::string_view audience) {
  if (aud != nullptr && aud->type == json::Type::String) return aud->str() == audience;
  if (aud == nullptr || aud->type != json::Type::Array) return false;
  for (const json::Node* v : aud->items()) {
    if (v->type == json::Type::String && v->str() == audience) return true;
  }
  return false;
}

// The claims' own checks: what the signature cannot say. Empty when they hold.
std::string ClaimsRefusal(const json::Node& claims, const OAuthSettings& s, int64_t now) {
  // Make refuses an empty issuer, so a token without "iss", which reads as empty here, cannot
  // match.
  if (StringMember(claims, "iss") != s.issuer) return "the token's issuer is not --oauth-issuer";
  if (!HasAudience(claims.Find("aud"), s.audience)) return "the token is not for this server's audience";
  const std::optional<double> exp = NumberMember(claims, "exp");
  if (!exp) return "the token has no expiry (exp)";
  const auto leeway = static_cast<double>(kClockLeewaySeconds);
  // The leeway allows for clocks that differ. Were it 60, a token with exp 1000 would still pass
  // at 1059 and be refused from 1060 on.
  if (*exp + leeway <= static_cast<double>(now)) return "the token has expired";
  const std::optional<double> nbf = NumberMember(claims, "nbf");
  // "nbf" may be left out, but one that is present and no number is refused rather than taken as
  // absent.
  if (claims.Find("nbf") != nullptr && !nbf) return "the token's nbf is not a time";
  if (nbf && *nbf - leeway > static_cast<double>(now)) return "the token is not valid yet (nbf)";
  return {};
}

// Whether two texts of one length are the same, in time that does not depend on where they differ.
bool SameInConstantTime(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char differ = 0;
  // The differences are gathered over the whole length with no early way out. Only unequal lengths
  // return sooner, which tells nothing about the digest's characters.
  for (size_t i = 0; i < a.size(); ++i) differ |= static_cast<unsigned char>(a[i] ^ b[i]);
  return differ == 0;
}

}  // namespace

// A set is replaced as a whole by a new object and never edited in place.
struct Authenticator::Keys {
  std::vector<SigningKey> keys;
};

bool IsResourceMetadataPath(std::string_view path, std::string_view endpointPath) {
  if (!path.starts_with(kResourceMetadataPath)) return false;
  path.remove_prefix(kResourceMetadataPath.size());
  // Takes the bare path, or the path followed by the endpoint's own: with the endpoint /mcp, the
  // suffix /mcp matches and /other does not. An endpoint of / has the bare form only.
  return path.empty() || (!endpointPath.empty() && endpointPath != "/" && path == endpointPath);
}

Authenticator::~Authenticator() = default;

namespace {

// A caller known by an OAuth token needs the server to take them.
Error CallersNeedingOAuth(const std::vector<Caller>& callers, bool oauth) {
  for (const Caller& c : callers) {
    if (!c.oauthClaim.empty() && !oauth) {
      return NewError(
          Format("caller %s (line %d) is known by an OAuth token: give --oauth-issuer, --oauth-jwks "
                 "and --oauth-audience",
                 c.name, c.line));
    }
  }
  return {};
}

}  // namespace

// Checks every setting before it loads the library and reads the keys, so a wrong flag is reported
// without any file or network access. With OAuth, an authenticator is returned only once it holds
// at least one signing key.
Result<std::unique_ptr<Authenticator>> Authenticator::Make(std::vector<Caller> callers,
                                                           std::optional<OAuthSettings> oauth) {
  if (Error err = CallersNeedingOAuth(callers, oauth.has_value())) return Fail(std::move(err));
  std::unique_ptr<Authenticator> a(new Authenticator());
  if (oauth) {
    // Pairs each flag with the member it fills, so the error can name the flag that is missing.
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
    // Must come before LoadJwks, whose parsing calls cjose through the table loaded here.
    if (const CjoseLoaded& cjose = LoadedCjose(); cjose.err) return Fail(cjose.err);
    a->metadataURL_ = *origin + std::string(kResourceMetadataPath);
    // Moved in before the keys are loaded, since LoadJwks and Now() below both read the settings
    // from the object; the local oauth is not to be used after this.
    a->oauth_ = std::move(oauth);
    Result<std::vector<SigningKey>> keys = LoadJwks(*a->oauth_);
    if (!keys) return Fail(keys.error());
    a->keys_ = std::make_shared<const Keys>(Keys{std::move(*keys)});
    a->fetchedAt_ = a->Now();
  }
  a->callers_ = std::move(callers);
  return a;
}

// On an error the callers held so far stay as they were. On success the old ones are gone, and
// with them what the caller pointer of an earlier Who points to, so no such Who may be used after
// this call.
Error Authenticator::UseCallers(std::vector<Caller> callers) {
  if (Error err = CallersNeedingOAuth(callers, oauth_.has_value())) return err;
  callers_ = std::move(callers);
  return {};
}

// A clock given in the OAuth settings takes the place of the system's, for the claims and for the
// refetch interval alike.
int64_t Authenticator::Now() const {
  if (oauth_ && oauth_->now) return oauth_->now();
  return static_cast<int64_t>(std::time(nullptr));
}

// The reason stays in why and is not put in the header. badToken tells a token that was presented
// and refused from a request that brought none, which gets the plain challenge without an error
// code.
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
  // The scheme's name is matched in any case. The value is already trimmed, so "Bearer" with
  // nothing after it has no space and is refused here.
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
  // Static tokens come first, so one that happens to be shaped like a JWT still works, and a known
  // one costs no signature check or key fetch.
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
    // There is no break on a match, so the time taken does not show which caller it was; were two
    // callers to have one digest, the later would win. A caller without a digest differs in length
    // and never matches.
    if (SameInConstantTime(c.tokenSha256, digest)) who.caller = &c;
  }
  return who;
}

// The steps keep an order: the header only picks the key and algorithm, the signature is verified
// next, and the claims are read only after that, so nothing the token says of its holder counts
// before it is proven.
Authenticator::Who Authenticator::FromJwt(std::string_view token) const {
  const CjoseApi& cjose = Cjose();
  cjose_err err{};
  const std::unique_ptr<cjose_jws_t, JwsFree> jws(cjose.jws_import(token.data(), token.size(), &err));
  if (!jws) return Unauthorized("the token is no readable JWT", true);
  // The header belongs to the jws and lives as long as it does, so it is not released here.
  cjose_header_t* header = cjose.jws_get_protected(jws.get());
  if (header == nullptr) return Unauthorized("the token is no readable JWT", true);
  const char* algText = cjose.header_get(header, "alg", &err);
  // A missing alg becomes the empty text, which Fits accepts for no key.
  const std::string alg = algText != nullptr ? algText : "";
  const char* kidText = cjose.header_get(header, "kid", &err);
  const std::string kid = kidText != nullptr ? kidText : "";
  // RFC 7515 has a token refused when its crit names an extension the receiver does not
  // understand; none is handled here, so its mere presence is enough. The raw text is a copy
  // handed to us, freed with cjose's own deallocator.
  if (char* crit = cjose.header_get_raw(header, "crit", &err); crit != nullptr) {
    cjose.get_dealloc()(crit);
    return Unauthorized("the token names extensions it requires (crit)", true);
  }
  bool kidKnown = false;
  bool verified = Signed(keys_->keys, kid, alg, jws.get(), kidKnown);
  // Keys are read again only for a kid the set does not hold, and at most once per interval. The
  // time is noted before loading, so a failed attempt also waits the interval out and a run of
  // unknown kids does not become a run of fetches.
  if (!kidKnown && !kid.empty() && Now() - fetchedAt_ >= kJwksRefetchSeconds) {
    // The issuer may have rolled its keys over since they were read.
    fetchedAt_ = Now();
    // When loading fails the old set stays, and tokens signed with its keys go on being accepted.
    if (Result<std::vector<SigningKey>> keys = LoadJwks(*oauth_); keys) {
      keys_ = std::make_shared<const Keys>(Keys{std::move(*keys)});
    }
    // kidKnown is still false here, so this second pass alone decides which of the two refusals
    // below applies.
    verified = Signed(keys_->keys, kid, alg, jws.get(), kidKnown);
  }
  if (!kidKnown) return Unauthorized(Format("the token's key %s is not among the issuer's", Shown(kid)), true);
  if (!verified) return Unauthorized(Format("the token's signature (%s) does not verify", Shown(alg)), true);
  // cjose points plain at the payload inside the jws, so it is not freed here and is valid only
  // while jws lives.
  uint8_t* plain = nullptr;
  size_t plainLen = 0;
  if (!cjose.jws_get_plaintext(jws.get(), &plain, &plainLen, &err)) {
    return Unauthorized("the token has no claims", true);
  }
  Result<json::Document> claims =
      json::Document::Parse(std::string_view(reinterpret_cast<const char*>(plain), plainLen));
  if (!claims || claims->root().type != json::Type::Object) {
    return Unauthorized("the token's claims are no JSON object", true);
  }
  if (std::string why = ClaimsRefusal(claims->root(), *oauth_, Now()); !why.empty()) return Unauthorized(why, true);
  return Claimed(claims->root());
}

// Finds the caller for claims already verified. The first caller that matches wins, so their order
// matters when a token fits several; a caller known only by a static token has no oauthClaim and
// is skipped.
Authenticator::Who Authenticator::Claimed(const json::Node& claims) const {
  Who who;
  who.subject = StringMember(claims, "sub");
  for (const Caller& c : callers_) {
    // Only a claim that is a string can match: one that holds a list reads as empty, whatever its
    // entries.
    if (!c.oauthClaim.empty() && StringMember(claims, c.oauthClaim) == c.oauthEquals) {
      who.caller = &c;
      break;
    }
  }
  if (who.caller == nullptr) {
    // 403 rather than 401, and no challenge: the token itself is good, so presenting another of
    // the same kind would not help.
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

// The audience and issuer are given exactly as configured, since ClaimsRefusal compares a token's
// claims with these same texts. Without OAuth there is nothing to tell, and the result is empty.
std::optional<std::string> Authenticator::ResourceMetadata() const {
  if (!oauth_) return std::nullopt;
  return json::Object()
      .String("resource", oauth_->audience)
      .Add("authorization_servers", json::List().String(oauth_->issuer))
      .Add("bearer_methods_supported", json::List().String("header"))
      .Done();
}

}  // namespace vorn::mcp
