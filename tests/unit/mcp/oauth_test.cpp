// Who an Authorization header is: static tokens by their digest, and OAuth access tokens signed in the test with keys
// made for it, checked against the issuer's keys from a file and from a URL served on loopback.
#include "mcp/oauth.h"

#include <cjose/cjose.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "base/sha256.h"

namespace vorn::mcp {
namespace oauth_test {

// Used both in the claims and in the settings. The metadata test spells this and the audience out
// as literal text, so a change here must be made there too.
constexpr std::string_view kIssuer = "https://idp.example.com";
constexpr std::string_view kAudience = "https://mcp.example.com/mcp";
// The clock's start, in the Unix seconds of exp and nbf. Claims are dated as offsets from it, so
// no outcome depends on the real time.
constexpr int64_t kNow = 1'900'000'000;

struct JwkFree {
  void operator()(cjose_jwk_t* k) const { cjose_jwk_release(k); }
};
using Jwk = std::unique_ptr<cjose_jwk_t, JwkFree>;

// Takes over text that cjose allocated: copies it, then frees it. A null from a failed call
// becomes an empty string, and free(nullptr) does nothing.
std::string Taken(char* text) {
  std::string out = text != nullptr ? text : "";
  free(text);
  return out;
}

// Makes a fresh key pair at each call, so two calls with one kid give two keys that cannot verify
// each other's signatures.
Jwk Rsa(const char* kid) {
  static const uint8_t kE[] = {0x01, 0x00, 0x01};
  Jwk k(cjose_jwk_create_RSA_random(2048, kE, sizeof kE, nullptr));
  cjose_jwk_set_kid(k.get(), kid, std::strlen(kid), nullptr);
  return k;
}

// ES256 is defined for the P-256 curve, so a key on another curve would not do for the ES256
// cases.
Jwk Ec(const char* kid) {
  Jwk k(cjose_jwk_create_EC_random(CJOSE_JWK_EC_P_256, nullptr));
  cjose_jwk_set_kid(k.get(), kid, std::strlen(kid), nullptr);
  return k;
}

// The false leaves the private members out: the set holds just what an issuer would publish.
std::string PublicJwk(const Jwk& k) { return Taken(cjose_jwk_to_json(k.get(), false, nullptr)); }

// Takes pointers because a Jwk owns its key and cannot be copied into an initializer list. The
// comma goes before a key once out holds one: two keys A and B give {"keys":[A,B]}.
std::string Set(std::initializer_list<const Jwk*> keys) {
  std::string out;
  for (const Jwk* k : keys) out += (out.empty() ? "" : ",") + PublicJwk(*k);
  return "{\"keys\":[" + out + "]}";
}

// Lets a test put a token together by hand, part by part, where Sign would need a key and an
// algorithm.
std::string Base64Url(std::string_view text) {
  char* out = nullptr;
  size_t len = 0;
  cjose_base64url_encode(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &out, &len, nullptr);
  return Taken(out);
}

// A token signed with key under alg, its header naming kid (none: no kid).
std::string Sign(const Jwk& key, const char* alg, const std::string& claims, const char* kid) {
  cjose_header_t* header = cjose_header_new(nullptr);
  // The header says whatever the test passes, whether or not it fits the key. That is how a token
  // can name rsa-1 yet be signed with another key, or name the EC key under RS256.
  cjose_header_set(header, CJOSE_HDR_ALG, alg, nullptr);
  if (kid != nullptr) cjose_header_set(header, CJOSE_HDR_KID, kid, nullptr);
  cjose_err err{};
  cjose_jws_t* jws = cjose_jws_sign(key.get(), header, reinterpret_cast<const uint8_t*>(claims.data()), claims.size(),
                                    &err);
  // The signed token holds its own reference to the header, so this one can be dropped before the
  // export.
  cjose_header_release(header);
  EXPECT_NE(jws, nullptr) << (err.message ? err.message : "");
  const char* compact = nullptr;
  cjose_jws_export(jws, &compact, nullptr);
  // The exported text belongs to jws, so it has to be copied before jws is released.
  std::string out = compact;
  cjose_jws_release(jws);
  return out;
}

// The claims of a good token for subject, with members replaced or added as extra says.
std::string Claims(const std::string& sub, const std::string& extra = "") {
  // The expected audience stands second in a list, so a good token also shows that aud may be an
  // array and that one match in it is enough. extra must begin with a comma. It comes last, so a
  // member it repeats, such as aud, appears twice in the text with extra's value after the first.
  // Neither argument is escaped.
  return "{\"iss\":\"" + std::string(kIssuer) + "\",\"aud\":[\"other\",\"" + std::string(kAudience) +
         "\"],\"sub\":\"" + sub + "\",\"exp\":" + std::to_string(kNow + 300) +
         ",\"nbf\":" + std::to_string(kNow - 10) + extra + "}";
}

// One caller known by a static token and two by a claim. Tests rely on the positions:
// StaticCallers keeps the first, and the subject test rewrites the second. The line number 5 turns
// up in the message of a refused start.
std::vector<Caller> TheCallers() {
  std::vector<Caller> callers(3);
  callers[0].name = "ci-bot";
  callers[0].tokenSha256 = HexDigest(Sha256Of("s3cret-token"));
  callers[1].name = "alice";
  callers[1].line = 5;
  callers[1].oauthClaim = "sub";
  callers[1].oauthEquals = "alice";
  // Makes alice's match depend on a subject as well: a token that fits her claim but has no sub is
  // refused.
  callers[1].policy.onBehalfOfSubject = true;
  callers[2].name = "ops";
  callers[2].oauthClaim = "team";
  callers[2].oauthEquals = "ops";
  return callers;
}

// The file lives as long as the object, so it has to stay in scope while an Authenticator may read
// its path again. Hold it in one place: a copy would unlink the same path when it is destroyed.
class TempFile {
 public:
  explicit TempFile(const std::string& text) {
    // A writable array, because mkstemp puts the chosen name over the X's in place.
    char name[] = "/tmp/vorn-jwks-XXXXXX";
    const int fd = ::mkstemp(name);
    EXPECT_GE(fd, 0);
    ::close(fd);
    path_ = name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a test hands the path on.
    std::ofstream(path_) << text;
  }
  ~TempFile() { ::unlink(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The clock is read through the pointer at each call, so a test moves time for a running
// Authenticator by changing its variable. That variable must outlive the settings and whatever is
// made from them.
OAuthSettings Settings(const std::string& jwks, const int64_t* now) {
  OAuthSettings s;
  s.issuer = kIssuer;
  s.jwks = jwks;
  s.audience = kAudience;
  s.now = [now] { return *now; };
  return s;
}

// The key pairs are made once for the suite and shared by its tests, which just read them. The
// clock is a plain member, and since gtest builds a new fixture for each test, it starts at kNow
// again every time.
class OAuth : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    rsa_ = new Jwk(Rsa("rsa-1"));
    ec_ = new Jwk(Ec("ec-1"));
    other_ = new Jwk(Rsa("rsa-1"));  // the same kid, another key: a forged signature
  }
  static void TearDownTestSuite() {
    delete rsa_;
    delete ec_;
    delete other_;
  }
  static Jwk* rsa_;
  static Jwk* ec_;
  static Jwk* other_;
  int64_t now_ = kNow;
};
Jwk* OAuth::rsa_ = nullptr;
Jwk* OAuth::ec_ = nullptr;
Jwk* OAuth::other_ = nullptr;

// Keeps the one caller that needs no OAuth, so that Make succeeds when it is given no OAuth
// settings.
std::vector<Caller> StaticCallers() {
  std::vector<Caller> callers = TheCallers();
  callers.resize(1);
  return callers;
}

TEST(StaticTokens, AreKnownByTheirDigestAndOtherwiseRefusedWithAPlainChallenge) {
  Result<std::unique_ptr<Authenticator>> made = Authenticator::Make(StaticCallers(), std::nullopt);
  ASSERT_TRUE(made) << made.error().Text();
  const Authenticator& auth = **made;
  // The scheme matches in any case, and extra spaces before or after the token are dropped. A
  // space inside it is not: "Bearer s3cret token" is refused below as malformed.
  for (const char* header : {"Bearer s3cret-token", "bearer s3cret-token", "BEARER   s3cret-token  "}) {
    const Authenticator::Who who = auth.Identify(header);
    EXPECT_EQ(who.status, 0) << header;
    ASSERT_NE(who.caller, nullptr) << header;
    EXPECT_EQ(who.caller->name, "ci-bot");
    EXPECT_EQ(who.subject, "");
  }
  struct Case {
    const char* header;
    const char* why;
  };
  const Case refused[] = {
      {"", "no Authorization header"},
      {"Basic czNjcmV0LXRva2Vu", "the Authorization header is not a bearer token"},
      {"Bearer", "the Authorization header is not a bearer token"},
      {"Bearer s3cret token", "the bearer token is malformed"},
      {"Bearer s3cret-tokeN", "the token is no caller's"},
  };
  for (const Case& c : refused) {
    const Authenticator::Who who = auth.Identify(c.header);
    EXPECT_EQ(who.status, 401) << c.header;
    EXPECT_EQ(who.caller, nullptr);
    // The challenge is the bare scheme: with no OAuth there is no metadata URL to point to, as the
    // last two checks of this test confirm.
    EXPECT_EQ(who.wwwAuthenticate, "Bearer");
    EXPECT_EQ(who.why, c.why);
  }
  EXPECT_FALSE(auth.ResourceMetadata());
  EXPECT_EQ(auth.ResourceMetadataURL(), "");
}

TEST(StaticTokens, ACallerKnownByOAuthNeedsOAuthConfigured) {
  Result<std::unique_ptr<Authenticator>> made = Authenticator::Make(TheCallers(), std::nullopt);
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error().Text(),
            "caller alice (line 5) is known by an OAuth token: give --oauth-issuer, --oauth-jwks and --oauth-audience");
}

TEST_F(OAuth, TokensAreCheckedBySignatureThenByTheirClaims) {
  const TempFile jwks(Set({rsa_, ec_}));
  Result<std::unique_ptr<Authenticator>> made = Authenticator::Make(TheCallers(), Settings(jwks.path(), &now_));
  ASSERT_TRUE(made) << made.error().Text();
  const Authenticator& auth = **made;
  // A symmetric key that is not in the set. Its token names the RSA key's kid, so an accepted
  // HS256 would mean that the header's alg was believed over the key's type.
  Jwk hmac(cjose_jwk_create_oct_random(32, nullptr));
  const std::string none = Base64Url("{\"alg\":\"none\",\"kid\":\"rsa-1\"}") + "." + Base64Url(Claims("alice"));
  struct Case {
    const char* what;
    std::string token;
    int status;
    std::string caller;  // empty: none
    // Empty: the reason is not compared, just the status, the caller and the challenge.
    std::string why;
  };
  // Status 0 is a caller found, 401 a token that fails a check, 403 a good token that fits no
  // caller. The time rows sit on both sides of the leeway: an exp 30 seconds past still passes,
  // while one 61 past, or an nbf 61 ahead, is refused. An alg none token with an empty signature
  // gets the same words as an unknown static token. The row whose sub is the number 7 cannot match
  // alice's text, but its team still matches ops.
  const Case cases[] = {
      {"RS256", Sign(*rsa_, "RS256", Claims("alice"), "rsa-1"), 0, "alice", ""},
      {"ES256", Sign(*ec_, "ES256", Claims("alice"), "ec-1"), 0, "alice", ""},
      {"no kid: each key is tried", Sign(*ec_, "ES256", Claims("alice"), nullptr), 0, "alice", ""},
      {"another claim", Sign(*rsa_, "RS256", Claims("zed", ",\"team\":\"ops\""), "rsa-1"), 0, "ops", ""},
      {"a claim given twice: the last counts",
       Sign(*rsa_, "RS256", Claims("alice", ",\"aud\":\"https://other.example.com\""), "rsa-1"), 401, "",
       "the token is not for this server's audience"},
      {"wrong issuer",
       Sign(*rsa_, "RS256",
            "{\"iss\":\"https://evil.example.com\",\"aud\":\"" + std::string(kAudience) +
                "\",\"sub\":\"alice\",\"exp\":" + std::to_string(kNow + 300) + "}",
            "rsa-1"),
       401, "", "the token's issuer is not --oauth-issuer"},
      {"wrong audience",
       Sign(*rsa_, "RS256",
            "{\"iss\":\"" + std::string(kIssuer) + "\",\"aud\":\"https://other.example.com\",\"sub\":\"alice\",\"exp\":" +
                std::to_string(kNow + 300) + "}",
            "rsa-1"),
       401, "", "the token is not for this server's audience"},
      {"expired",
       Sign(*rsa_, "RS256",
            "{\"iss\":\"" + std::string(kIssuer) + "\",\"aud\":\"" + std::string(kAudience) +
                "\",\"sub\":\"alice\",\"exp\":" + std::to_string(kNow - 61) + "}",
            "rsa-1"),
       401, "", "the token has expired"},
      {"expired within the leeway",
       Sign(*rsa_, "RS256",
            "{\"iss\":\"" + std::string(kIssuer) + "\",\"aud\":\"" + std::string(kAudience) +
                "\",\"sub\":\"alice\",\"exp\":" + std::to_string(kNow - 30) + "}",
            "rsa-1"),
       0, "alice", ""},
      {"no expiry",
       Sign(*rsa_, "RS256",
            "{\"iss\":\"" + std::string(kIssuer) + "\",\"aud\":\"" + std::string(kAudience) + "\",\"sub\":\"alice\"}",
            "rsa-1"),
       401, "", "the token has no expiry (exp)"},
      {"not yet valid",
       Sign(*rsa_, "RS256",
            "{\"iss\":\"" + std::string(kIssuer) + "\",\"aud\":\"" + std::string(kAudience) +
                "\",\"sub\":\"alice\",\"exp\":" + std::to_string(kNow + 600) + ",\"nbf\":" + std::to_string(kNow + 61) +
                "}",
            "rsa-1"),
       401, "", "the token is not valid yet (nbf)"},
      {"bad signature", Sign(*other_, "RS256", Claims("alice"), "rsa-1"), 401, "",
       "the token's signature (\"RS256\") does not verify"},
      {"a key of another type", Sign(*rsa_, "RS256", Claims("alice"), "ec-1"), 401, "",
       "the token's signature (\"RS256\") does not verify"},
      {"HMAC", Sign(hmac, "HS256", Claims("alice"), "rsa-1"), 401, "",
       "the token's signature (\"HS256\") does not verify"},
      {"alg none, no signature", none + ".", 401, "", "the token is no caller's"},
      {"alg none, a signature", none + ".c2ln", 401, "", ""},
      {"unknown kid", Sign(*rsa_, "RS256", Claims("alice"), "rsa-2"), 401, "",
       "the token's key \"rsa-2\" is not among the issuer's"},
      {"no caller's", Sign(*rsa_, "RS256", Claims("mallory"), "rsa-1"), 403, "", "the token's claims name no caller"},
      {"a sub that is no text",
       Sign(*rsa_, "RS256",
            "{\"iss\":\"" + std::string(kIssuer) + "\",\"aud\":\"" + std::string(kAudience) +
                "\",\"sub\":7,\"team\":\"ops\",\"exp\":" + std::to_string(kNow + 300) + "}",
            "rsa-1"),
       0, "ops", ""},
      {"cut short", Sign(*rsa_, "RS256", Claims("alice"), "rsa-1").substr(0, 200) + ".x.y", 401, "", ""},
  };
  const std::string challenge =
      "Bearer resource_metadata=\"https://mcp.example.com/.well-known/oauth-protected-resource\"";
  for (const Case& c : cases) {
    const Authenticator::Who who = auth.Identify("Bearer " + c.token);
    EXPECT_EQ(who.status, c.status) << c.what << ": " << who.why;
    EXPECT_EQ(who.caller != nullptr ? who.caller->name : "", c.caller) << c.what;
    if (!c.why.empty()) { EXPECT_EQ(who.why, c.why) << c.what; }
    // The reason must not repeat the token, or a message that carries it would carry a usable
    // credential too.
    EXPECT_EQ(who.why.find(c.token), std::string::npos) << c.what;
    // The error member is added when a token was given and failed. The request without a header,
    // after this loop, gets the challenge without it. A 403 gets no challenge at all.
    if (c.status == 401) { EXPECT_EQ(who.wwwAuthenticate, challenge + ", error=\"invalid_token\"") << c.what; }
    if (c.status != 401) { EXPECT_EQ(who.wwwAuthenticate, "") << c.what; }
    if (c.caller == "alice") { EXPECT_EQ(who.subject, "alice") << c.what; }
  }
  const Authenticator::Who missing = auth.Identify("");
  EXPECT_EQ(missing.status, 401);
  EXPECT_EQ(missing.wwwAuthenticate, challenge);
  // A static token still names its caller beside OAuth.
  EXPECT_EQ(auth.Identify("Bearer s3cret-token").caller, &auth.callers()[0]);
}

TEST_F(OAuth, OnBehalfOfTheSubjectNeedsASubject) {
  const TempFile jwks(Set({rsa_}));
  Result<std::unique_ptr<Authenticator>> made = Authenticator::Make(TheCallers(), Settings(jwks.path(), &now_));
  ASSERT_TRUE(made) << made.error().Text();
  std::vector<Caller> callers = TheCallers();
  // Alice is now found by email, while her policy still acts on behalf of the subject. The token
  // below matches the email but has no sub, so it is refused with 403 and no caller, although its
  // claim fits.
  callers[1].oauthClaim = "email";
  callers[1].oauthEquals = "alice@example.com";
  made = Authenticator::Make(callers, Settings(jwks.path(), &now_));
  ASSERT_TRUE(made) << made.error().Text();
  const std::string token = Sign(*rsa_, "RS256",
                                 "{\"iss\":\"" + std::string(kIssuer) + "\",\"aud\":\"" + std::string(kAudience) +
                                     "\",\"email\":\"alice@example.com\",\"exp\":" + std::to_string(kNow + 300) + "}",
                                 "rsa-1");
  const Authenticator::Who who = (*made)->Identify("Bearer " + token);
  EXPECT_EQ(who.status, 403);
  EXPECT_EQ(who.caller, nullptr);
  EXPECT_EQ(who.why, "the token names no subject to act on behalf of");
}

TEST_F(OAuth, PublishesTheResourceMetadata) {
  const TempFile jwks(Set({rsa_}));
  Result<std::unique_ptr<Authenticator>> made = Authenticator::Make(TheCallers(), Settings(jwks.path(), &now_));
  ASSERT_TRUE(made) << made.error().Text();
  EXPECT_EQ((*made)->ResourceMetadata(),
            "{\"resource\":\"https://mcp.example.com/mcp\",\"authorization_servers\":[\"https://idp.example.com\"],"
            "\"bearer_methods_supported\":[\"header\"]}");
  EXPECT_EQ((*made)->ResourceMetadataURL(), "https://mcp.example.com/.well-known/oauth-protected-resource");
  // Two paths are accepted for an endpoint: the well-known path alone, and the same path followed
  // by the endpoint's own. The rest must match exactly, so /other, a trailing x and a lone
  // trailing slash for the endpoint "/" are refused.
  EXPECT_TRUE(IsResourceMetadataPath("/.well-known/oauth-protected-resource", "/mcp"));
  EXPECT_TRUE(IsResourceMetadataPath("/.well-known/oauth-protected-resource/mcp", "/mcp"));
  EXPECT_TRUE(IsResourceMetadataPath("/.well-known/oauth-protected-resource/team/mcp", "/team/mcp"));
  EXPECT_FALSE(IsResourceMetadataPath("/.well-known/oauth-protected-resource/other", "/mcp"));
  EXPECT_FALSE(IsResourceMetadataPath("/.well-known/oauth-protected-resourcex", "/mcp"));
  EXPECT_FALSE(IsResourceMetadataPath("/.well-known/oauth-protected-resource/", "/"));
  EXPECT_FALSE(IsResourceMetadataPath("/mcp", "/mcp"));
}

TEST_F(OAuth, RefusesToStartWithoutTheIssuersKeysOrWithSettingsThatCannotHold) {
  // Well formed, but its one key is symmetric, so after filtering nothing is left that could check
  // an RSA or EC signature.
  const TempFile hmacOnly("{\"keys\":[{\"kty\":\"oct\",\"k\":\"c2VjcmV0\"}]}");
  const TempFile notASet("[1,2]");
  // An RSA key without its exponent member e. One unreadable key refuses the whole set, and the
  // message names it by its kid.
  const TempFile broken("{\"keys\":[{\"kty\":\"RSA\",\"kid\":\"x\",\"n\":\"AQAB\"}]}");
  struct Case {
    OAuthSettings settings;
    std::string refusal;  // the start of it
  };
  // Starts from settings whose key file would itself be refused. The rows that change the issuer
  // or the audience expect a message about that setting, which shows that the settings are judged
  // before the keys are.
  auto with = [&](auto change) {
    OAuthSettings s = Settings(hmacOnly.path(), &now_);
    change(s);
    return s;
  };
  const Case cases[] = {
      {Settings("/nonexistent/jwks.json", &now_),
       "cannot read the issuer's keys (--oauth-jwks): cannot read /nonexistent/jwks.json: no such file or directory"},
      {Settings(hmacOnly.path(), &now_), "the issuer's keys (--oauth-jwks) are refused: it holds no RSA or EC signing key"},
      {Settings(notASet.path(), &now_), "the issuer's keys (--oauth-jwks) are refused: it is no JSON key set"},
      {Settings(broken.path(), &now_), "the issuer's keys (--oauth-jwks) are refused: its key \"x\" cannot be read"},
      {with([](OAuthSettings& s) { s.issuer.clear(); }), "OAuth needs --oauth-issuer"},
      {with([](OAuthSettings& s) { s.audience = "mcp.example.com"; }), "invalid value for --oauth-audience: "},
      {with([](OAuthSettings& s) { s.audience = "http://mcp.example.com/mcp"; }),
       "invalid value for --oauth-audience: the URL must be https (http only to a loopback address)"},
      {with([](OAuthSettings& s) { s.audience = "https://mcp.example.com/mcp#x"; }),
       "invalid value for --oauth-audience: give an absolute https URL without a fragment"},
      {with([](OAuthSettings& s) { s.jwks = "http://idp.example.com/jwks"; }),
       "invalid value for --oauth-jwks: the URL must be https (http only to a loopback address)"},
  };
  for (const Case& c : cases) {
    Result<std::unique_ptr<Authenticator>> made = Authenticator::Make(TheCallers(), c.settings);
    ASSERT_FALSE(made) << c.refusal;
    // rfind with position 0 can match at the very start alone, so this is a test for a prefix. It
    // lets a row leave the end of its message open, as the audience without a scheme does.
    EXPECT_EQ(made.error().Text().rfind(c.refusal, 0), 0u) << made.error().Text();
  }
}

// The issuer's key set served on loopback, counting its fetches.
class JwksServer {
 public:
  explicit JwksServer(std::string body) : body_(std::move(body)) {
    server_.Get("/jwks", [this](const httplib::Request&, httplib::Response& res) {
      // Counted before the body is looked at, so a fetch answered with 404 counts as well.
      ++fetches_;
      std::lock_guard<std::mutex> lock(mu_);
      // An empty body stands for an issuer that cannot deliver its keys.
      if (body_.empty()) {
        res.status = 404;
        return;
      }
      res.set_content(body_, "application/json");
    });
    // Bound before the thread starts, so the port is known and url() is complete once the
    // constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~JwksServer() {
    // stop() makes listen_after_bind return, which lets the join finish. The thread must be joined
    // before the members it uses are destroyed, and destroying a joinable std::thread would end
    // the process.
    server_.stop();
    thread_.join();
  }
  void Serve(std::string body) {
    // The handler reads the body on a server thread, so replacing it needs the same lock.
    std::lock_guard<std::mutex> lock(mu_);
    body_ = std::move(body);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/jwks"; }
  int fetches() const { return fetches_; }

 private:
  httplib::Server server_;
  std::mutex mu_;
  std::string body_;
  // Atomic because server threads add to it while the test's thread reads it.
  std::atomic<int> fetches_{0};
  int port_ = 0;
  std::thread thread_;
};

// The clock goes from kNow to kNow + 180 in this test, and the tokens expire at kNow + 300, so no
// refusal here comes from an expired token. Fetches happen at 0, 60, 120 and 180 seconds.
TEST_F(OAuth, KeysFromAURLAreFetchedAgainForANewKidAtMostOnceAMinute) {
  JwksServer server(Set({rsa_}));
  Result<std::unique_ptr<Authenticator>> made = Authenticator::Make(TheCallers(), Settings(server.url(), &now_));
  ASSERT_TRUE(made) << made.error().Text();
  const Authenticator& auth = **made;
  EXPECT_EQ(server.fetches(), 1);
  EXPECT_EQ(auth.Identify("Bearer " + Sign(*rsa_, "RS256", Claims("alice"), "rsa-1")).status, 0);
  // The issuer rolls a new key over: within a minute of the last fetch, a token that names it is refused unfetched.
  server.Serve(Set({rsa_, ec_}));
  const std::string rolled = Sign(*ec_, "ES256", Claims("alice"), "ec-1");
  now_ += 30;
  EXPECT_EQ(auth.Identify("Bearer " + rolled).status, 401);
  EXPECT_EQ(server.fetches(), 1);
  // Now 60 seconds after the first fetch: a full minute is enough, and the same token that was
  // refused at 30 is accepted.
  now_ += 30;
  const Authenticator::Who who = auth.Identify("Bearer " + rolled);
  EXPECT_EQ(who.status, 0) << who.why;
  EXPECT_EQ(server.fetches(), 2);
  // A kid the set still lacks costs one fetch a minute, however many tokens name it.
  const std::string unknown = Sign(*rsa_, "RS256", Claims("alice"), "rsa-9");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(auth.Identify("Bearer " + unknown).status, 401);
  EXPECT_EQ(server.fetches(), 2);
  now_ += 60;
  // The first of the five fetches the set again. The other four come 0 seconds after that fetch
  // and are refused without one.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(auth.Identify("Bearer " + unknown).status, 401);
  EXPECT_EQ(server.fetches(), 3);
  // A fetch that fails keeps the keys held.
  server.Serve("");
  // The minute is up, so the unknown kid causes a fetch, which gets the 404. The token signed with
  // ec-1 is still accepted afterwards, from the set fetched at 60 seconds.
  now_ += 60;
  EXPECT_EQ(auth.Identify("Bearer " + unknown).status, 401);
  EXPECT_EQ(server.fetches(), 4);
  EXPECT_EQ(auth.Identify("Bearer " + rolled).status, 0);
}

TEST_F(OAuth, AKeySetFileIsReadAgainForANewKidAtMostOnceAMinute) {
  const TempFile jwks(Set({rsa_}));
  Result<std::unique_ptr<Authenticator>> made = Authenticator::Make(TheCallers(), Settings(jwks.path(), &now_));
  ASSERT_TRUE(made) << made.error().Text();
  // Rewrites the file at the same path, and the temporary stream closes it here, before the next
  // read.
  std::ofstream(jwks.path()) << Set({rsa_, ec_});
  const std::string rolled = Sign(*ec_, "ES256", Claims("alice"), "ec-1");
  // At 59 seconds the file is not read again, and one second later it is. The refused attempt does
  // not start the minute anew, or the second one would fail too.
  now_ += 59;
  EXPECT_EQ((*made)->Identify("Bearer " + rolled).status, 401);
  now_ += 1;
  EXPECT_EQ((*made)->Identify("Bearer " + rolled).status, 0);
}

TEST_F(OAuth, AKeySetURLThatCannotBeReadRefusesTheStart) {
  JwksServer server("");
  Result<std::unique_ptr<Authenticator>> made = Authenticator::Make(TheCallers(), Settings(server.url(), &now_));
  ASSERT_FALSE(made);
  // The server's port differs from run to run, so the expected text takes the URL from the server.
  // A start fails on the first fetch, as there are no earlier keys to fall back on.
  EXPECT_EQ(made.error().Text(), "cannot read the issuer's keys (--oauth-jwks): GET " + server.url() + ": 404 Not Found");
}

}  // namespace oauth_test
}  // namespace vorn::mcp
