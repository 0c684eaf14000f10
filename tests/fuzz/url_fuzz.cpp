// libFuzzer target for the URLs from outside: the --server-url check, the proxy variables, and the Location of a
// redirect answer followed by the command's client. Whatever the text, no message quotes a URL's user information,
// a resolved reference is a URL of the parts it was made of, and no credential follows a redirect to another
// origin.
#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/base64.h"
#include "base/secrets.h"
#include "base/url.h"
#include "client/redirect.h"
#include "clierrors/clierrors.h"
#include "http/transport.h"
#include "target.h"

namespace vorn::fuzz {
namespace {

// All three values hold the word "credential", so CheckRedirects can search a failure's text for
// that one word instead of for each value.
constexpr std::string_view kBearer = "Bearer fuzz-bearer-credential";
constexpr std::string_view kCookie = "session=fuzz-cookie-credential";
constexpr std::string_view kApiKey = "fuzz-api-key-credential";

// The user information a URL's text holds between the "scheme://" it starts with and the last "@" before the path,
// when it is long enough to be told apart from the rest of the text (none otherwise).
std::optional<std::string> RawUserInfo(std::string_view url) {
  const size_t sep = url.find("://");
  if (sep == std::string_view::npos || sep == 0 || !std::isalpha(static_cast<unsigned char>(url[0])) ||
      url.substr(0, sep).find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.") !=
          std::string_view::npos) {
    return std::nullopt;
  }
  const size_t start = sep + 3;
  // With no path, query or fragment, find_first_of gives npos, which the minimum turns into the
  // text's length.
  const size_t end = std::min(url.find_first_of("/?#", start), url.size());
  const size_t at = url.substr(start, end - start).rfind('@');
  // Counted from start, this is also the length of the user information. Fewer than 4 characters,
  // as in "a:b", could turn up in a message by chance.
  if (at == std::string_view::npos || at < 4) return std::nullopt;
  const std::string info(url.substr(start, at));
  // Quotes and "@" are the messages' own punctuation as well: text with them may be spelled by a message and another
  // URL together.
  if (info.find_first_of("\"@") != std::string::npos) return std::nullopt;
  std::string rest(url.substr(0, start));
  rest.append(url.substr(start + at));
  if (rest.find(info) != std::string::npos) return std::nullopt;
  return info;
}

// The words of the messages themselves, which user information may happen to spell.
constexpr std::string_view kMessageWords =
    "net/url: invalid userinfo\nnet/url: invalid control character in URL\ninvalid URL escape \"***\"\n"
    "invalid port \":***\" after host\ninvalid character in host name\nmissing protocol scheme\n"
    "first path segment in URL cannot contain colon\nmissing ']' in host\nparse \nfailed to parse Location header \n"
    "redirect to \n: unsupported protocol scheme \nhttp: no Host in request URL\nstopped after 10 redirects\n"
    "invalid --server-url \nno host in URL\ninvalid proxy address in \nunsupported proxy scheme \n"
    "HTTPS_PROXY\nHTTP_PROXY\nit holds a space or a control character (percent-encode it)\nit has no valid scheme\n";

// Passes without looking when the URL gives no usable user information, or when that information
// is a piece of the messages' wording, such as "host".
void RequireUnquoted(std::string_view text, std::string_view url, const char* what) {
  std::optional<std::string> info = RawUserInfo(url);
  if (info && kMessageWords.find(*info) == std::string_view::npos)
    Require(text.find(*info) == std::string_view::npos, what);
}

// Gives at least one line, an empty one for empty text, so Run can read lines[0] unchecked. Text
// after the twelfth line is dropped. The views point into the text passed in, which must outlive
// them.
std::vector<std::string_view> Lines(std::string_view rest) {
  std::vector<std::string_view> lines;
  for (;;) {
    const size_t nl = rest.find('\n');
    lines.push_back(rest.substr(0, nl));
    if (nl == std::string_view::npos || lines.size() == 12) break;
    rest.remove_prefix(nl + 1);
  }
  return lines;
}

void CheckOneURL(std::string_view url) {
  const Error checked = CheckURLReference(url);
  Result<URLParts> parts = ParseURL(url);
  // An Error is true on failure and a Result is true on success, so agreement means that the two
  // differ. The branch below relies on it when it reads parts.error() after testing only checked.
  Require(bool(checked) != bool(parts), "the parse agrees with the check");
  if (checked) {
    RequireUnquoted(checked.Text(), url, "a check's reason quotes no user information");
    RequireUnquoted(parts.error().Text(), url, "a parse failure quotes no user information");
  }
  const std::string masked = MaskURLSecrets(url);
  RequireUnquoted(masked, url, "a masked URL holds no user information");
  Require(MaskURLSecrets(masked) == masked, "masking twice changes nothing more");
  if (Error err = clierrors::ValidateServerURL(url)) {
    RequireUnquoted(err.Text(), url, "the --server-url refusal quotes no user information");
  } else {
    // An empty text is accepted as well and has no host to ask for.
    Require(url.empty() || (!checked && URLHasHost(url)), "an accepted --server-url has a host");
  }
  if (std::optional<UserInfoSplit> split = SplitUserInfo(url)) {
    Require(!SplitUserInfo(split->url), "the URL without its user information has none");
    Require(!CheckURLReference(split->url), "the URL without its user information is a URL");
  }
  // A relative URL has no origin to compare, so only one with both a scheme and an authority is
  // held to this.
  if (parts && !parts->scheme.empty() && parts->hasAuthority) Require(SameOrigin(url, url), "an origin is its own");
}

void CheckResolve(std::string_view base, std::string_view ref) {
  Result<std::string> resolved = ResolveURLReference(base, ref);
  Result<URLParts> b = ParseURL(base);
  Result<URLParts> r = ParseURL(ref);
  Require(bool(resolved) == (b && r), "a reference resolves when both parse");
  if (!resolved) {
    // The failure quotes the text that does not parse, which may hold the other text's user information as well.
    const std::string_view failed = b ? ref : base;
    // When neither text parses, the base is taken as the one that failed, so the failure is
    // expected to quote the base first.
    const std::string_view other = b ? base : ref;
    const std::optional<std::string> info = RawUserInfo(failed);
    if (!info || other.find(*info) == std::string_view::npos) {
      RequireUnquoted(resolved.error().Text(), failed, "a resolve failure quotes no user information");
    }
    return;
  }
  // The base a Location is read against is an absolute URL: a relative one makes no promise.
  if (b->scheme.empty()) return;
  Result<URLParts> t = ParseURL(*resolved);
  Require(bool(t), "a resolved reference is a URL");
  const URLParts& from = !r->scheme.empty() || r->hasAuthority ? *r : *b;
  Require(t->hasAuthority == from.hasAuthority && t->authority == from.authority,
          "a resolved reference names the authority it was given");
  Require(t->scheme == (r->scheme.empty() ? b->scheme : r->scheme), "a resolved reference keeps its scheme");
}

// Only the variable of the request's own scheme is set, besides NO_PROXY, so a choice that names
// another variable fails.
void CheckProxy(std::string_view value, std::string_view noProxy, std::string_view host, int port, bool https) {
  std::map<std::string, std::string, std::less<>> env{{https ? "HTTPS_PROXY" : "HTTP_PROXY", std::string(value)},
                                                      {"NO_PROXY", std::string(noProxy)}};
  // Reads env by reference, so it must not be used after this call. An empty variable counts as
  // unset.
  http::VariableLookup lookup = [&env](std::string_view name) -> std::optional<std::string> {
    auto it = env.find(name);
    if (it == env.end() || it->second.empty()) return std::nullopt;
    return it->second;
  };
  http::ProxyChoice choice = http::ChooseProxy(https ? "https" : "http", host, port, lookup);
  // No proxy applies, for instance because the value is empty, and there is nothing further to
  // check.
  if (choice.url.empty()) return;
  Require(choice.variable == (https ? "HTTPS_PROXY" : "HTTP_PROXY"), "the proxy names its variable");
  if (Error err = http::CheckProxy(choice)) {
    RequireUnquoted(err.Text(), choice.url, "a proxy refusal quotes no user information");
    Require(err.Text().find(choice.variable) != std::string::npos, "a proxy refusal names its variable");
  }
}

// Answers each request with the next redirect of a list, then with 200.
class Hops final : public http::AnsweringClient {
 public:
  struct Answer {
    int status;
    std::string location;
  };
  std::vector<Answer> answers;
  // Keeps the requests themselves and not copies, so the checks see each one as it stands once the
  // client is done. The request at i was answered by answers[i].
  std::vector<std::shared_ptr<http::Request>> seen;

  Result<std::shared_ptr<http::Response>> Respond(std::shared_ptr<http::Request> req) override {
    auto res = std::make_shared<http::Response>();
    // Taken before the push, so the first request gets answers[0].
    const size_t i = seen.size();
    seen.push_back(req);
    if (i < answers.size()) {
      res->statusCode = answers[i].status;
      // An empty line of the input becomes a redirect without a Location header.
      if (!answers[i].location.empty()) res->header.Set("Location", answers[i].location);
    } else {
      res->statusCode = 200;
    }
    res->body = http::MemoryBody("answer");
    res->request = req;
    return res;
  }
};

struct RedirectControls {
  // One byte makes several choices: its remainder by 6 the method, bit 8 the bearer credential,
  // bit 16 the body. With 25 the request is a POST with both.
  uint8_t how = 0;
  uint8_t statuses[12] = {};
};

void CheckRedirects(const RedirectControls& controls, std::string_view firstURL,
                    const std::vector<std::string_view>& locations) {
  static constexpr int kStatuses[] = {301, 302, 303, 307, 308, 200, 404, 300};
  static constexpr std::string_view kMethods[] = {"GET", "POST", "PUT", "PATCH", "DELETE", "HEAD"};
  auto hops = std::make_shared<Hops>();
  for (size_t i = 0; i < locations.size(); ++i) {
    // Besides the redirects, the table holds 200, 404 and 300, so a list can also end early or
    // carry a Location under another status.
    hops->answers.push_back({kStatuses[controls.statuses[i % 12] % 8], std::string(locations[i])});
  }
  const uint8_t how = controls.how;
  auto req = std::make_shared<http::Request>();
  req->method = std::string(kMethods[how % 6]);
  // A first line that is no URL with a host is replaced by a fixed one, so the other lines are
  // still tried as locations.
  req->url =
      URLHasHost(firstURL) && !CheckURLReference(firstURL) ? std::string(firstURL) : "https://gw.example.com/v1/a";
  const bool bearer = (how & 8) != 0;
  if (bearer) req->header.Set("Authorization", std::string(kBearer));
  req->header.Set("Cookie", std::string(kCookie));
  req->header.Set("X-Api-Key", std::string(kApiKey));
  if (how & 16) {
    req->header.Set("Content-Type", "application/json");
    req->bodyBytes = http::BodyBytes(std::string("{}"));
    req->body = http::MemoryBody(req->bodyBytes.shared());
    req->contentLength = 2;
  }
  // Copied before the client runs, because the client shares req and may change its URL.
  const std::string first = req->url;
  // The header value the first URL's user information would become: "bob:pw" gives "Basic
  // Ym9iOnB3".
  std::optional<std::string> firstBasic;
  if (std::optional<UserInfoSplit> info = SplitUserInfo(first)) {
    firstBasic = "Basic " + base64::Encode(info->user + ":" + info->password);
  }

  client::RedirectClient redirects(hops);
  Result<std::shared_ptr<http::Response>> got = redirects.Do(req);
  Require(!hops->seen.empty() && hops->seen.size() <= size_t(client::kMaxRedirectRequests), "at most 10 requests");
  // A failure does not end the checks: the requests sent before it still go through the loop
  // below.
  if (!got) {
    const std::string text = got.error().Text();
    // Each URL's user information, unless another of the URLs holds the same text elsewhere.
    std::vector<std::string_view> urls{first};
    urls.insert(urls.end(), locations.begin(), locations.end());
    for (size_t i = 0; i < urls.size(); ++i) {
      const std::optional<std::string> info = RawUserInfo(urls[i]);
      if (!info) continue;
      bool elsewhere = false;
      for (size_t k = 0; k < urls.size(); ++k)
        elsewhere = elsewhere || (k != i && urls[k].find(*info) != std::string_view::npos);
      if (!elsewhere) RequireUnquoted(text, urls[i], "a redirect failure quotes no user information");
    }
    // The input itself may spell "credential", and then finding the word in the message proves
    // nothing.
    bool given = first.find("credential") != std::string::npos;
    for (std::string_view location : locations) given = given || location.find("credential") != std::string_view::npos;
    Require(given || text.find("credential") == std::string::npos, "a redirect failure quotes no credential");
  }
  // Stays true once a hop has left the first origin. On a path from a to b and back to a, the last
  // request must still go without the first one's secrets.
  bool left = false;
  for (size_t i = 0; i < hops->seen.size(); ++i) {
    const http::Request& hop = *hops->seen[i];
    Require(!SplitUserInfo(hop.url), "a request goes out without user information in its URL");
    // The first request has no redirect before it, and the checks below read the entry at i - 1.
    if (i == 0) continue;
    Require(!CheckURLReference(hop.url) && URLHasHost(hop.url), "a hop goes to a URL with a host");
    const std::string scheme = ParseURL(hop.url)->scheme;
    Require(scheme == "http" || scheme == "https", "a hop goes over http or https");
    left = left || !SameOrigin(first, hop.url);
    if (left) {
      Require(hop.header.Get("Authorization") != kBearer, "the credential stays at its origin");
      Require(hop.header.Get("Cookie") != kCookie, "the cookies stay at their origin");
      Require(!hop.header.Has("X-Api-Key"), "a secret header stays at its origin");
      // The same value may rightly come from a Location with user information of its own, so it is
      // allowed once a location that led here holds an "@".
      if (firstBasic && hop.header.Get("Authorization") == *firstBasic) {
        bool given = false;
        for (size_t k = 0; k < i; ++k) given = given || locations[k].find('@') != std::string_view::npos;
        Require(given, "the user information of the first URL stays at its origin");
      }
    }
    const http::Request& before = *hops->seen[i - 1];
    const int status = hops->answers[i - 1].status;
    // 303 turns every method but HEAD into GET, while 301 and 302 turn only POST. A PUT thus
    // becomes GET after 303, but stays PUT after 302, 307 or 308.
    const bool toGet =
        status == 303 ? before.method != "HEAD" : (status == 301 || status == 302) && before.method == "POST";
    Require(hop.method == (toGet ? "GET" : before.method), "a hop's method follows its redirect");
    if (toGet) Require(!hop.body && !hop.header.Has("Content-Type"), "a hop made a GET sends no body");
  }
}

// Takes 15 control bytes (mode, port, how and 12 statuses) before the text. Changing their number
// or order changes what existing inputs mean.
int Run(const uint8_t* data, size_t size) {
  Controls controls(data, size);
  const uint8_t mode = controls.Byte();
  const uint8_t portByte = controls.Byte();
  RedirectControls redirect;
  redirect.how = controls.Byte();
  for (uint8_t& status : redirect.statuses) status = controls.Byte();
  const std::vector<std::string_view> lines = Lines(controls.Rest());
  for (std::string_view line : lines) CheckOneURL(line);
  const std::string_view base = lines[0];
  const std::string_view ref = lines.size() > 1 ? lines[1] : std::string_view();
  // Both orders are tried, so either line serves as base and as reference.
  CheckResolve(base, ref);
  CheckResolve(ref, base);
  const std::string_view noProxy = lines.size() > 2 ? lines[2] : std::string_view();
  const std::string_view host = lines.size() > 3 ? lines[3] : std::string_view("gw.example.com");
  // 257 spreads the byte over the whole port range, as 255 * 257 is 65535. The second call uses
  // the other scheme and ports up to 255, so one input reaches both proxy variables.
  CheckProxy(ref, noProxy, host, portByte * 257, (mode & 1) != 0);
  CheckProxy(base, noProxy, host, portByte, (mode & 1) == 0);
  if (lines.size() > 1) {
    // The first line is the URL requested and the others, at most 11, are the locations in order,
    // so the 12 statuses are enough.
    CheckRedirects(redirect, base, std::vector<std::string_view>(lines.begin() + 1, lines.end()));
  }
  return 0;
}

}  // namespace

// Run is local to this file, so the entry macro is given this function by its qualified name.
int UrlOneInput(const uint8_t* data, size_t size) { return Run(data, size); }

}  // namespace vorn::fuzz

VORN_FUZZ_ENTRY(vorn::fuzz::UrlOneInput)
