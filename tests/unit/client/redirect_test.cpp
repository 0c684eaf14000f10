// Following redirects over a scripted inner client: the next hop's method, body and headers for each status, the
// bodies that can and cannot be sent again, the headers that stay at their origin, the credential of a URL's user
// information, the limit of the chain, the schemes followed, the resolution of a Location and the answers left
// behind.
#include "client/redirect.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/base64.h"
#include "base/filecontent.h"
#include "sdk/utils/body.h"
#include "support/fake_body.h"

namespace vorn::client {
namespace {

using namespace std::chrono_literals;

struct Answer {
  int status = 200;
  std::string location;  // none when empty
  std::string body = "<p>moved</p>";
};

// What one hop carried, read as the transport reads it: in-memory bytes first, else the body to its end.
struct Seen {
  std::string method, url;
  http::Header header;
  std::optional<std::string> body;
  int64_t contentLength = -1;
  std::optional<http::Clock::time_point> deadline;
};

// Answers each request with the next answer of its script, and keeps what it was sent and the bodies it gave.
class ScriptedClient final : public http::AnsweringClient {
 public:
  explicit ScriptedClient(std::vector<Answer> script) : script_(std::move(script)) {}
  Result<std::shared_ptr<http::Response>> Respond(std::shared_ptr<http::Request> req) override {
    Seen s{req->method, req->url, req->header, std::nullopt, req->contentLength, req->context.Deadline()};
    if (req->bodyBytes) {
      s.body = *req->bodyBytes;
    } else if (req->body) {
      Result<std::string> all = http::ReadAll(*req->body);
      s.body = all ? *all : "<read error: " + all.error().Text() + ">";
      (void)req->body->Close();
    }
    seen.push_back(std::move(s));
    if (seen.size() > script_.size()) return Fail(NewError("unexpected request"));
    const Answer& a = script_[seen.size() - 1];
    auto res = std::make_shared<http::Response>();
    res->statusCode = a.status;
    res->status = std::to_string(a.status);
    if (!a.location.empty()) res->header.Set("Location", a.location);
    auto body = std::make_shared<testing::FakeBody>(a.body);
    bodies.push_back(body);
    res->body = body;
    res->contentLength = static_cast<int64_t>(a.body.size());
    res->request = req;
    return res;
  }

  std::vector<Seen> seen;
  std::vector<std::shared_ptr<testing::FakeBody>> bodies;

 private:
  std::vector<Answer> script_;
};

constexpr std::string_view kJSON = R"({"name":"a1"})";

std::shared_ptr<http::Request> Request(std::string method, std::string url, bool jsonBody) {
  auto req = std::make_shared<http::Request>();
  req->method = std::move(method);
  req->url = std::move(url);
  req->header.Set("Accept", "application/json");
  req->header.Set("Authorization", "Bearer sk-live");
  if (jsonBody) {
    req->header.Set("Content-Type", "application/json");
    req->bodyBytes = std::string(kJSON);
    req->body = http::MemoryBody(std::string(kJSON));
    req->contentLength = static_cast<int64_t>(kJSON.size());
  }
  return req;
}

struct Chain {
  std::shared_ptr<ScriptedClient> inner;
  Result<std::shared_ptr<http::Response>> result;
};

Chain Follow(std::vector<Answer> script, std::shared_ptr<http::Request> req) {
  auto inner = std::make_shared<ScriptedClient>(std::move(script));
  RedirectClient client(inner);
  Result<std::shared_ptr<http::Response>> r = client.Do(std::move(req));
  return {inner, std::move(r)};
}

// Every answer but the one handed back is closed.
void ExpectLeftBehindClosed(const Chain& c, const std::string& name) {
  size_t returned = c.result ? c.inner->bodies.size() - 1 : c.inner->bodies.size();
  for (size_t i = 0; i < c.inner->bodies.size(); ++i) {
    EXPECT_EQ(c.inner->bodies[i]->closes, i < returned ? 1 : 0) << name << ", answer " << i;
  }
}

TEST(RedirectClient, MethodAndBodyByStatus) {
  struct Case {
    int status;
    std::string method;
    std::string nextMethod;
    bool bodyAgain;
  };
  std::vector<Case> cases;
  for (std::string m : {"GET", "HEAD"}) cases.push_back({303, m, m, false});
  for (std::string m : {"POST", "PUT", "PATCH", "DELETE"}) cases.push_back({303, m, "GET", false});
  // An update through a 301 or 302 stays the update: only a POST is asked again as a GET.
  for (int status : {301, 302}) {
    cases.push_back({status, "POST", "GET", false});
    for (std::string m : {"GET", "HEAD", "PUT", "PATCH", "DELETE"}) cases.push_back({status, m, m, true});
  }
  for (int status : {307, 308}) {
    for (std::string m : {"GET", "HEAD", "POST", "PUT", "PATCH", "DELETE"}) cases.push_back({status, m, m, true});
  }
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.status) + " " + c.method;
    const bool body = c.method != "GET" && c.method != "HEAD";
    Chain r = Follow({{c.status, "/v2/agents"}, {200}}, Request(c.method, "http://gw.test/v1/agents", body));
    ASSERT_TRUE(r.result) << name << ": " << r.result.error().Text();
    ASSERT_EQ(r.inner->seen.size(), 2u) << name;
    const Seen& next = r.inner->seen[1];
    EXPECT_EQ(next.method, c.nextMethod) << name;
    EXPECT_EQ(next.url, "http://gw.test/v2/agents") << name;
    if (body && c.bodyAgain) {
      EXPECT_EQ(next.body, std::string(kJSON)) << name;
      EXPECT_EQ(next.contentLength, static_cast<int64_t>(kJSON.size())) << name;
      EXPECT_EQ(next.header.Get("Content-Type"), "application/json") << name;
    } else {
      EXPECT_EQ(next.body, std::nullopt) << name;
      EXPECT_EQ(next.contentLength, -1) << name;
      EXPECT_FALSE(next.header.Has("Content-Type")) << name;
    }
    EXPECT_EQ(next.header.Get("Accept"), "application/json") << name;
    EXPECT_EQ(next.header.Get("Authorization"), "Bearer sk-live") << name;
    EXPECT_EQ((*r.result)->statusCode, 200) << name;
    ExpectLeftBehindClosed(r, name);
  }
}

TEST(RedirectClient, AnswersThatAreNotFollowed) {
  struct Case {
    std::string name;
    Answer answer;
  };
  const Case kCases[] = {
      {"301 without Location", {301, ""}}, {"300 multiple choices", {300, "/a"}}, {"304 not modified", {304, "/a"}},
      {"305 use proxy", {305, "/a"}},      {"200 with Location", {200, "/a"}},    {"404 with Location", {404, "/a"}},
  };
  for (const Case& c : kCases) {
    Chain r = Follow({c.answer}, Request("GET", "http://gw.test/v1", false));
    ASSERT_TRUE(r.result) << c.name;
    EXPECT_EQ(r.inner->seen.size(), 1u) << c.name;
    EXPECT_EQ((*r.result)->statusCode, c.answer.status) << c.name;
    // The caller reads the page itself.
    EXPECT_EQ(http::ReadAll(*(*r.result)->body).value_or(""), c.answer.body) << c.name;
    EXPECT_EQ(r.inner->bodies[0]->closes, 0) << c.name;
  }
}

// A body that is turned into a GET goes away for the rest of the chain: a 307 after it repeats the GET as it is.
TEST(RedirectClient, DroppedBodyStaysDropped) {
  Chain r = Follow({{303, "/b"}, {307, "/c"}, {200}}, Request("POST", "http://gw.test/a", true));
  ASSERT_TRUE(r.result) << r.result.error().Text();
  ASSERT_EQ(r.inner->seen.size(), 3u);
  EXPECT_EQ(r.inner->seen[2].method, "GET");
  EXPECT_EQ(r.inner->seen[2].body, std::nullopt);
  EXPECT_FALSE(r.inner->seen[2].header.Has("Content-Type"));
}

class TempFile {
 public:
  explicit TempFile(const std::string& content) {
    path_ = std::filesystem::temp_directory_path() /
            ("vorn-redirect-" + std::to_string(getpid()) + "-" + std::to_string(counter_++));
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~TempFile() { std::filesystem::remove(path_); }
  std::shared_ptr<FileContent> Open() const {
    int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    return std::make_shared<FileContent>(fd, static_cast<int64_t>(std::filesystem::file_size(path_)), path_);
  }

 private:
  static inline int counter_ = 0;
  std::string path_;
};

// A pipe already holding content, its writing end closed.
std::shared_ptr<PipeContent> Pipe(const std::string& content, const std::string& path) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  EXPECT_EQ(::write(fds[1], content.data(), content.size()), static_cast<ssize_t>(content.size()));
  ::close(fds[1]);
  return std::make_shared<PipeContent>(fds[0], path);
}

TEST(RedirectClient, BodiesSentAgainOrRefused) {
  TempFile file("file bytes\n");
  const std::string multipartText = "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"f\"\r\n\r\n";
  const std::string multipartEnd = "\r\n--b--\r\n";
  auto multipart = [&](std::shared_ptr<ByteStream> stream) {
    std::vector<sdk::utils::MultipartBody::Segment> segments;
    segments.push_back({multipartText, nullptr, nullptr});
    if (stream) {
      segments.push_back({"", nullptr, std::move(stream)});
    } else {
      segments.push_back({"", file.Open(), nullptr});
    }
    segments.push_back({multipartEnd, nullptr, nullptr});
    return std::make_shared<sdk::utils::MultipartBody>(
        std::move(segments), std::vector<sdk::utils::MultipartBody::Part>{{"form-data; name=\"file\"", "", "", -1}});
  };
  struct Case {
    std::string name;
    std::function<std::shared_ptr<http::Body>()> body;
    std::string content;  // what every hop sends; empty: the repeat is refused
    std::string refusal;
  };
  const std::string parts = multipartText + "file bytes\n" + multipartEnd;
  const Case kCases[] = {
      {"a file on disk", [&] { return file.Open(); }, "file bytes\n", ""},
      {"a multipart body of a file", [&] { return multipart(nullptr); }, parts, ""},
      {"a pipe", [] { return Pipe("piped\n", "/dev/stdin"); }, "", "it was read from /dev/stdin as it was sent"},
      {"a multipart body with a piped part", [&] { return multipart(Pipe("piped\n", "/dev/stdin")); }, "",
       "a part of it was read from a pipe as it was sent"},
      {"any other stream", [] { return std::make_shared<testing::FakeBody>("streamed"); }, "",
       "it was read as it was sent"},
  };
  for (const Case& c : kCases) {
    for (int status : {301, 302, 307, 308}) {
      const std::string name = c.name + " " + std::to_string(status);
      auto req = Request("PUT", "http://gw.test/v1/files/f1?token=t0p", false);
      req->body = c.body();
      req->header.Set("Content-Type", "application/octet-stream");
      if (auto f = std::dynamic_pointer_cast<FileContent>(req->body)) req->contentLength = f->Size();
      if (auto m = std::dynamic_pointer_cast<sdk::utils::MultipartBody>(req->body)) req->contentLength = m->Length();
      Chain r = Follow({{status, "/v2/files/f1"}, {status, "/v3/files/f1"}, {200}}, req);
      if (c.content.empty()) {
        ASSERT_FALSE(r.result) << name;
        EXPECT_EQ(r.result.error().Text(),
                  "Put \"http://gw.test/v1/files/f1?token=[REDACTED]\": cannot send the request body again for the " +
                      std::to_string(status) + " redirect to \"http://gw.test/v2/files/f1\": " + c.refusal)
            << name;
        EXPECT_EQ(r.inner->seen.size(), 1u) << name;
        ExpectLeftBehindClosed(r, name);
        continue;
      }
      ASSERT_TRUE(r.result) << name << ": " << r.result.error().Text();
      ASSERT_EQ(r.inner->seen.size(), 3u) << name;
      for (const Seen& s : r.inner->seen) {
        EXPECT_EQ(s.method, "PUT") << name;
        EXPECT_EQ(s.body, c.content) << name << " " << s.url;
        EXPECT_EQ(s.contentLength, static_cast<int64_t>(c.content.size())) << name;
      }
    }
    // Turned into a GET, the body is not needed again, so even a pipe follows.
    auto req = Request("POST", "http://gw.test/v1/files", false);
    req->body = c.body();
    Chain r = Follow({{303, "/v1/files/f1"}, {200}}, req);
    ASSERT_TRUE(r.result) << c.name << " 303";
    EXPECT_EQ(r.inner->seen.size(), 2u) << c.name;
    EXPECT_EQ(r.inner->seen[1].body, std::nullopt) << c.name;
  }
}

TEST(RedirectClient, SecretHeadersStayAtTheirOrigin) {
  const std::vector<std::pair<std::string, std::string>> kSecret = {
      {"Authorization", "Bearer sk-live"},
      {"Cookie", "sid=1"},
      {"Cookie2", "$Version=1"},
      {"Proxy-Authorization", "Basic eA=="},
      {"X-Api-Key", "k1"},
      {"X-Session-Token", "st"},
      {"X-Custom-Secret", "s"},
      {"X-Refresh-Token", "rt"},
      {"Host", "gw.internal"},
      {"Www-Authenticate", "Basic"},
  };
  const std::vector<std::pair<std::string, std::string>> kPlain = {
      {"Accept", "application/json"}, {"User-Agent", "vorn"}, {"X-Trace", "t1"}, {"X-Request-Id", "r1"}};
  struct Case {
    std::string name;
    std::string from;
    std::vector<std::string> locations;  // the chain
    bool kept;                           // the secret headers reach the last hop
  };
  const Case kCases[] = {
      {"a path on the same host", "http://127.0.0.1:8080/a", {"/b"}, true},
      {"the same origin written in full", "http://127.0.0.1:8080/a", {"http://127.0.0.1:8080/b"}, true},
      {"the host in capitals, the default port written", "http://gw.test/a", {"HTTP://GW.TEST:80/b"}, true},
      {"another host name for the same address", "http://127.0.0.1:8080/a", {"http://localhost:8080/b"}, false},
      {"another port", "http://127.0.0.1:8080/a", {"http://127.0.0.1:8081/b"}, false},
      {"another scheme", "http://gw.test/a", {"https://gw.test/a"}, false},
      {"https to http", "https://gw.test/a", {"http://gw.test:443/a"}, false},
      {"a host without scheme", "http://gw.test/a", {"//evil.test/a"}, false},
      {"user information does not make an origin", "http://gw.test/a", {"http://bob@gw.test/b"}, true},
      {"away and back again", "http://gw.test/a", {"http://evil.test/b", "http://gw.test/c"}, false},
  };
  for (const Case& c : kCases) {
    std::vector<Answer> script;
    for (const std::string& l : c.locations) script.push_back({302, l});
    script.push_back({200});
    auto req = Request("GET", c.from, false);
    for (const auto& [k, v] : kSecret) req->header.Set(k, v);
    for (const auto& [k, v] : kPlain) req->header.Set(k, v);
    Chain r = Follow(script, req);
    ASSERT_TRUE(r.result) << c.name << ": " << r.result.error().Text();
    ASSERT_EQ(r.inner->seen.size(), c.locations.size() + 1) << c.name;
    const Seen& last = r.inner->seen.back();
    for (const auto& [k, v] : kSecret) {
      if (c.kept) {
        EXPECT_EQ(last.header.Get(k), v) << c.name << ": " << k;
      } else {
        EXPECT_FALSE(last.header.Has(k)) << c.name << ": " << k;
      }
    }
    for (const auto& [k, v] : kPlain) EXPECT_EQ(last.header.Get(k), v) << c.name << ": " << k;
  }
}

// The credential a URL's user information makes goes out as a header of the hop, where the log shows it, and the
// URL handed on is without it; the request the caller gave is not changed.
TEST(RedirectClient, UserInformationIsSentAsTheHopsOwnCredential) {
  struct Hop {
    std::string url;
    std::string auth;  // the Authorization sent; empty: none
  };
  struct Case {
    std::string name;
    std::string from;
    bool bearer;  // the first request carries "Bearer sk-live"
    std::string location;
    Hop first, next;
  };
  const std::string kBob = "Basic " + base64::Encode("bob:pw");
  const std::string kBearer = "Bearer sk-live";
  const Case kCases[] = {
      {"a Location's user information",
       "http://gw.test/a",
       false,
       "http://bob:pw@gw.test/b",
       {"http://gw.test/a", ""},
       {"http://gw.test/b", kBob}},
      {"escapes decoded, a plus kept",
       "http://gw.test/a",
       false,
       "http://b%40b:p%3Aw+1@gw.test/b",
       {"http://gw.test/a", ""},
       {"http://gw.test/b", "Basic " + base64::Encode("b@b:p:w+1")}},
      {"a user name alone",
       "http://gw.test/a",
       false,
       "http://tok@gw.test/b",
       {"http://gw.test/a", ""},
       {"http://gw.test/b", "Basic " + base64::Encode("tok:")}},
      {"the request's own credential wins at its origin",
       "http://gw.test/a",
       true,
       "http://bob:pw@gw.test/b",
       {"http://gw.test/a", kBearer},
       {"http://gw.test/b", kBearer}},
      {"another origin gets the Location's credential only",
       "http://gw.test/a",
       true,
       "http://bob:pw@cdn.test/b",
       {"http://gw.test/a", kBearer},
       {"http://cdn.test/b", kBob}},
      {"the first URL's, kept by a relative Location",
       "http://bob:pw@gw.test/a",
       false,
       "/b",
       {"http://gw.test/a", kBob},
       {"http://gw.test/b", kBob}},
      {"an absolute Location without any sends none",
       "http://bob:pw@gw.test/a",
       false,
       "http://gw.test/b",
       {"http://gw.test/a", kBob},
       {"http://gw.test/b", ""}},
  };
  for (const Case& c : kCases) {
    auto req = Request("GET", c.from, false);
    if (!c.bearer) req->header.Del("Authorization");
    Chain r = Follow({{302, c.location}, {200}}, req);
    ASSERT_TRUE(r.result) << c.name << ": " << r.result.error().Text();
    ASSERT_EQ(r.inner->seen.size(), 2u) << c.name;
    EXPECT_EQ(r.inner->seen[0].url, c.first.url) << c.name;
    EXPECT_EQ(r.inner->seen[0].header.Get("Authorization"), c.first.auth) << c.name;
    EXPECT_EQ(r.inner->seen[1].url, c.next.url) << c.name;
    EXPECT_EQ(r.inner->seen[1].header.Get("Authorization"), c.next.auth) << c.name;
    EXPECT_EQ(req->url, c.from) << c.name;
    EXPECT_EQ(req->header.Has("Authorization"), c.bearer) << c.name;
  }
}

TEST(RedirectClient, TenRequestsAtMost) {
  struct Case {
    std::string name;
    std::string method;
    int redirects;
    std::string location;  // of every redirect; {n} becomes its number
    std::string error;     // empty: the chain ends in the 200
  };
  const Case kCases[] = {
      {"nine redirects are followed", "GET", 9, "/r/{n}", ""},
      {"the tenth stops the chain", "GET", 10, "/r/{n}", R"(Get "/r/10": stopped after 10 redirects)"},
      {"named by the first method", "POST", 10, "http://gw.test/r/{n}",
       R"(Post "http://gw.test/r/10": stopped after 10 redirects)"},
      {"secret query values masked", "GET", 10, "/r/{n}?token=sk-{n}",
       R"(Get "/r/10?token=[REDACTED]": stopped after 10 redirects)"},
  };
  for (const Case& c : kCases) {
    std::vector<Answer> script;
    for (int i = 1; i <= c.redirects; ++i) {
      std::string l = c.location;
      while (l.find("{n}") != std::string::npos) l.replace(l.find("{n}"), 3, std::to_string(i));
      script.push_back({302, l});
    }
    if (c.error.empty()) script.push_back({200});
    Chain r = Follow(script, Request(c.method, "http://gw.test/r/0", c.method == "POST"));
    EXPECT_EQ(r.inner->seen.size(), 10u) << c.name;
    if (c.error.empty()) {
      ASSERT_TRUE(r.result) << c.name << ": " << r.result.error().Text();
      EXPECT_EQ((*r.result)->statusCode, 200) << c.name;
    } else {
      ASSERT_FALSE(r.result) << c.name;
      EXPECT_EQ(r.result.error().Text(), c.error) << c.name;
    }
    ExpectLeftBehindClosed(r, c.name);
  }
}

TEST(RedirectClient, OnlyWebSchemesAndReadableLocations) {
  struct Case {
    std::string location;
    std::string error;
  };
  const Case kCases[] = {
      {"ftp://files.test/a", R"(Get "http://gw.test/a?api_key=[REDACTED]": redirect to "ftp://files.test/a": )"
                             R"(unsupported protocol scheme "ftp")"},
      {"file:///etc/passwd", R"(Get "http://gw.test/a?api_key=[REDACTED]": redirect to "file:///etc/passwd": )"
                             R"(unsupported protocol scheme "file")"},
      {"javascript:alert(1)", R"x(Get "http://gw.test/a?api_key=[REDACTED]": redirect to "javascript:alert(1)": )x"
                              R"(unsupported protocol scheme "javascript")"},
      {"http:relative", R"(Get "http://gw.test/a?api_key=[REDACTED]": redirect to "http:relative": )"
                        R"(http: no Host in request URL)"},
      {"/b%zz", R"(Get "http://gw.test/a?api_key=[REDACTED]": failed to parse Location header "/b%zz": )"
                R"(parse "/b%zz": invalid URL escape "%zz")"},
      {"http://gw.test:8o/b", R"(Get "http://gw.test/a?api_key=[REDACTED]": failed to parse Location header )"
                              R"("http://gw.test:8o/b": parse "http://gw.test:8o/b": invalid port ":8o" after host)"},
      {"/b\x7f", R"(Get "http://gw.test/a?api_key=[REDACTED]": failed to parse Location header "/b\x7f": )"
                 R"(parse "/b\x7f": net/url: invalid control character in URL)"},
  };
  for (const Case& c : kCases) {
    Chain r = Follow({{302, c.location}}, Request("GET", "http://gw.test/a?api_key=k1", false));
    ASSERT_FALSE(r.result) << c.location;
    EXPECT_EQ(r.result.error().Text(), c.error);
    EXPECT_EQ(r.inner->seen.size(), 1u) << c.location;
    ExpectLeftBehindClosed(r, c.location);
  }
}

TEST(RedirectClient, EveryHopCarriesTheFirstContext) {
  auto req = Request("GET", "http://gw.test/a", false);
  auto [ctx, cancel] = http::Context::Background().WithTimeout(1h);
  req->context = ctx;
  Chain r = Follow({{301, "/b"}, {308, "/c"}, {200}}, req);
  ASSERT_TRUE(r.result);
  ASSERT_EQ(r.inner->seen.size(), 3u);
  for (const Seen& s : r.inner->seen) EXPECT_EQ(s.deadline, ctx.Deadline()) << s.url;
  cancel();
}

TEST(RedirectClient, InnerFailuresEndTheChain) {
  // The answer after the script is a failure of the inner client, passed on as it is.
  Chain r = Follow({{301, "/b"}}, Request("GET", "http://gw.test/a", false));
  ASSERT_FALSE(r.result);
  EXPECT_EQ(r.result.error().Text(), "unexpected request");
  EXPECT_EQ(r.inner->seen.size(), 2u);
  EXPECT_EQ(r.inner->bodies[0]->closes, 1);
}

}  // namespace
}  // namespace vorn::client
