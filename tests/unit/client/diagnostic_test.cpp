// The debug log and the dry-run preview of one exchange, driven through a fake inner client, and the helpers
// that shape the dry-run answer.
#include "client/diagnostic.h"

#include <gtest/gtest.h>

#include <sstream>

#include "client/redact.h"
#include "flagutil/flags.h"
#include "json/json.h"
#include "support/fake_body.h"

namespace vorn::client {
namespace {

// Records what it is sent and answers with a canned response (or a transport error).
class FakeClient final : public http::AnsweringClient {
 public:
  // The request is recorded before the outcome is chosen, so a test can inspect what arrived even
  // when a transport error is returned. Reading a streamed body here uses it up, so sentBody shows
  // exactly what the client under test left for the transport.
  Result<std::shared_ptr<http::Response>> Respond(std::shared_ptr<http::Request> req) override {
    ++calls;
    sent = req;
    // bodyBytes wins when both forms are present, as in JSONPost, and the stream is then left
    // unread.
    if (req->bodyBytes) {
      sentBody = *req->bodyBytes;
    } else if (req->body) {
      // A stream that ends in an error is recorded as "<unreadable>" and does not fail the
      // exchange, so a comparison with sentBody also tells whether the body ended cleanly.
      sentBody = http::ReadAll(*req->body).value_or("<unreadable>");
    }
    if (err) return Fail(err);
    // The same response object is handed out on each call, so its body can be consumed only once.
    // The tests therefore build a new fake for each exchange.
    response->request = req;
    return response;
  }

  int calls = 0;
  std::shared_ptr<http::Request> sent;
  std::string sentBody;
  // Left at its default it tests false, and Respond then returns the canned response.
  Error err;
  // Starts non-null because Respond writes through the pointer without a check.
  std::shared_ptr<http::Response> response = std::make_shared<http::Response>();
};

// Builds a canned answer. An empty contentType leaves the header out altogether instead of setting
// it to an empty value, which the cases expecting "(none)" under the headers rely on.
std::shared_ptr<http::Response> Response(int code, std::string status, std::string contentType,
                                         std::shared_ptr<http::Body> body) {
  auto res = std::make_shared<http::Response>();
  res->statusCode = code;
  // The status text repeats the code, as in "200 OK". The log prints code and status one after the
  // other, which is why the expected lines read "200 200 OK".
  res->status = std::move(status);
  if (!contentType.empty()) res->header.Set("Content-Type", contentType);
  res->body = std::move(body);
  return res;
}

// Builds a new request on each call, with a secret in each place the log has to mask: the URL's
// user info, a query value, a header and a body member. limit, model and max_tokens are harmless
// neighbours that must stay readable.
std::shared_ptr<http::Request> JSONPost() {
  auto req = std::make_shared<http::Request>();
  req->method = "POST";
  req->url = "https://bob:pw@api.example.com/v1/responses?api_key=k1&limit=5";
  req->header.Set("Authorization", "Bearer sk-secret");
  req->header.Set("Content-Type", "application/json");
  req->header.Set("Accept", "application/json");
  // The members are deliberately not in alphabetical order. The log prints them sorted as
  // max_tokens, model, password, so a test can tell the logged form from the bytes that must be
  // sent.
  std::string body = R"({"model":"m1","password":"hunter2","max_tokens":64})";
  // The body is given both as bytes and as a stream. Tests that need the stream path clear
  // bodyBytes or build their own request.
  req->bodyBytes = body;
  req->body = http::MemoryBody(body);
  req->contentLength = static_cast<int64_t>(body.size());
  return req;
}

// The log expected for JSONPost, shared by the tests below, so the two must change together. User
// info is dropped from the URL entirely, while the api_key value is replaced and its name kept.
constexpr std::string_view kRequestLog =
    "[DEBUG] Request: POST https://api.example.com/v1/responses?api_key=[REDACTED]&limit=5\n"
    "[DEBUG] Request Headers:\n"
    "    Accept: application/json\n"
    "    Authorization: [REDACTED]\n"
    "    Content-Type: application/json\n"
    "[DEBUG] Request Body:\n"
    "  {\n"
    "    \"max_tokens\": 64,\n"
    "    \"model\": \"m1\",\n"
    "    \"password\": \"[REDACTED]\"\n"
    "  }\n";

// Checks both sides of one exchange: the log holds masked, reformatted text, while the inner
// client and the caller get the original bytes.
TEST(DebugClient, LogsRedactedExchangeAndPassesBytesOn) {
  auto inner = std::make_shared<FakeClient>();
  std::string answer = R"({"id":"r1","access_token":"tok-9"})";
  inner->response = Response(200, "200 OK", "application/json", http::MemoryBody(answer));
  inner->response->header.Set("Set-Cookie", "s=1");
  std::ostringstream log;
  DebugClient client(inner, &log);

  auto res = client.Do(JSONPost());
  ASSERT_TRUE(res) << res.error().Text();
  EXPECT_EQ(log.str(), std::string(kRequestLog) +
                           "[DEBUG] Response: 200 200 OK\n"
                           "[DEBUG] Response Headers:\n"
                           "    Content-Type: application/json\n"
                           "    Set-Cookie: [REDACTED]\n"
                           "[DEBUG] Response Body:\n"
                           "  {\n"
                           "    \"access_token\": \"[REDACTED]\",\n"
                           "    \"id\": \"r1\"\n"
                           "  }\n");
  // Masking must work on copies. If it touched the request itself, the server would receive
  // "[REDACTED]" as its credential.
  EXPECT_EQ(inner->sent->header.Get("Authorization"), "Bearer sk-secret");
  EXPECT_EQ(inner->sentBody, R"({"model":"m1","password":"hunter2","max_tokens":64})");
  // The client has already read this body for the log, so it must hand back a replacement that
  // yields the same bytes, including the unmasked token and the original member order.
  EXPECT_EQ(http::ReadAll(*(*res)->body).value(), answer);
}

// Each case sends the same request, so the log must start with kRequestLog and only the tail
// differs. Only the transport error makes Do fail; an answer whose body breaks off is still
// returned to the caller.
TEST(DebugClient, Outcomes) {
  struct Case {
    std::string name;
    std::function<void(FakeClient&)> setup;
    std::string wantTail;  // the log after the request part
    bool wantErr;
  };
  const Case kCases[] = {
      {"transport error", [](FakeClient& f) { f.err = NewError("dial tcp: connection refused"); },
       "[DEBUG] Transport Error: dial tcp: connection refused\n", true},
      {"no headers, empty body",
       [](FakeClient& f) { f.response = Response(204, "204 No Content", "", http::MemoryBody("")); },
       "[DEBUG] Response: 204 204 No Content\n[DEBUG] Response Headers:\n    (none)\n", false},
      {"stream",
       [](FakeClient& f) {
         // The event text must not show up in the log. A placeholder carrying the full
         // Content-Type value stands in for it, because reading a stream to its end for the log
         // would hold up the caller.
         f.response = Response(200, "200 OK", "text/event-stream; charset=utf-8", http::MemoryBody("data: x\n\n"));
       },
       "[DEBUG] Response: 200 200 OK\n[DEBUG] Response Headers:\n    Content-Type: text/event-stream; charset=utf-8\n"
       "[DEBUG] Response Body: <streaming text/event-stream; charset=utf-8; not captured>\n",
       false},
      {"a redirect's target masked as a request URL is",
       [](FakeClient& f) {
         // The empty body yields no body section at all, so the expected tail ends with the
         // headers.
         f.response = Response(302, "302 Found", "", http::MemoryBody(""));
         // Location is added twice, once absolute and once relative. Each value is masked on its
         // own and the two are joined with ", " on one line, in the order they were added.
         f.response->header.Add("Location", "https://bob:pw@cdn.example.com/f?sig=s1&x=1");
         f.response->header.Add("Location", "/next?token=t1");
         f.response->header.Set("Content-Location", "/v1/f?api_key=k1");
       },
       "[DEBUG] Response: 302 302 Found\n[DEBUG] Response Headers:\n"
       "    Content-Location: /v1/f?api_key=[REDACTED]\n"
       "    Location: https://cdn.example.com/f?sig=[REDACTED]&x=1, /next?token=[REDACTED]\n",
       false},
      {"the URLs of every other answer header masked by the same rule",
       [](FakeClient& f) {
         // The parameter holds a URL with secrets, and the Content-Type value is printed twice, in
         // the header list and in the stream placeholder. Both places must mask it, and the
         // parameter must not stop the type from being recognised as a stream.
         f.response = Response(200, "200 OK", "text/event-stream; profile=\"https://u:pw@gw/p?token=t\"",
                               http::MemoryBody("data: x\n\n"));
         // Here the URL is embedded in a larger value: inside angle brackets for Link, after
         // "url=" for Refresh. The text around it must survive unchanged.
         f.response->header.Add("Link", "<https://u:pw@gw/next?token=S>; rel=\"next\"");
         f.response->header.Add("Refresh", "0; url=/x?api_key=K");
         // A value without a URL, as a check that ordinary headers are printed as they are.
         f.response->header.Add("X-Request-Id", "r-1");
       },
       "[DEBUG] Response: 200 200 OK\n[DEBUG] Response Headers:\n"
       "    Content-Type: text/event-stream; profile=\"https://gw/p?token=[REDACTED]\"\n"
       "    Link: <https://gw/next?token=[REDACTED]>; rel=\"next\"\n"
       "    Refresh: 0; url=/x?api_key=[REDACTED]\n"
       "    X-Request-Id: r-1\n"
       "[DEBUG] Response Body: <streaming text/event-stream; profile=\"https://gw/p?token=[REDACTED]\"; not "
       "captured>\n",
       false},
      {"body read error",
       [](FakeClient& f) {
         // The body fails while being read for the log. The log gets the error line instead of the
         // partial text "par", and Do still succeeds.
         f.response = Response(500, "500 Internal Server Error", "text/plain",
                               std::make_shared<testing::FakeBody>("par", 2, true));
       },
       "[DEBUG] Response: 500 500 Internal Server Error\n[DEBUG] Response Headers:\n    Content-Type: text/plain\n"
       "[DEBUG] Response Body Read Error: connection reset\n",
       false},
  };
  for (const auto& c : kCases) {
    auto inner = std::make_shared<FakeClient>();
    c.setup(*inner);
    std::ostringstream log;
    DebugClient client(inner, &log);
    auto res = client.Do(JSONPost());
    EXPECT_EQ(!res, c.wantErr) << c.name;
    EXPECT_EQ(log.str(), std::string(kRequestLog) + c.wantTail) << c.name;
  }
}

// Runs without a log writer, which the client must accept. A streaming answer has to reach the
// caller with nothing consumed from its front.
TEST(DebugClient, StreamBodyIsLeftForTheCaller) {
  auto inner = std::make_shared<FakeClient>();
  inner->response = Response(200, "200 OK", "application/x-ndjson", std::make_shared<testing::FakeBody>("{}\n{}\n", 3));
  DebugClient client(inner, nullptr);
  auto res = client.Do(JSONPost());
  ASSERT_TRUE(res);
  EXPECT_EQ(http::ReadAll(*(*res)->body).value(), "{}\n{}\n");
}

// The client reads the whole answer before the caller does, so it meets the read error first. It
// has to replay that error after the bytes, or the caller would take a truncated answer for a
// complete one.
TEST(DebugClient, AnswerCutShortStillFailsForTheCaller) {
  auto inner = std::make_shared<FakeClient>();
  inner->response =
      Response(200, "200 OK", "application/json", std::make_shared<testing::FakeBody>("{\"a\":1}", 3, true));
  DebugClient client(inner, nullptr);
  auto res = client.Do(JSONPost());
  ASSERT_TRUE(res);
  char buf[64];
  // The buffer is larger than the seven bytes of text, so this one read returns everything that
  // arrived. The error must not come until the next read.
  Result<size_t> first = (*res)->body->Read(buf, sizeof buf);
  ASSERT_TRUE(first);
  EXPECT_EQ(std::string(buf, *first), "{\"a\":1}");
  Result<std::string> all = http::ReadAll(*(*res)->body);
  ASSERT_FALSE(all);
  EXPECT_EQ(all.error().Text(), "connection reset");
}

// With no bodyBytes, the client has to read the stream itself to log it. A failure there is
// written to the log and the request still goes out.
TEST(DebugClient, StreamedRequestBodyReadErrorStillSends) {
  auto inner = std::make_shared<FakeClient>();
  inner->response = Response(200, "200 OK", "", http::MemoryBody(""));
  auto req = std::make_shared<http::Request>();
  req->method = "PUT";
  req->url = "https://h/upload";
  req->body = std::make_shared<testing::FakeBody>("abcdef", 4, true);
  std::ostringstream log;
  DebugClient client(inner, &log);
  ASSERT_TRUE(client.Do(req));
  // Only this part of the log is compared, and the whole log is printed if it is not found.
  EXPECT_NE(log.str().find("[DEBUG] Request Headers:\n    (none)\n[DEBUG] Request Body Read Error: connection reset\n"),
            std::string::npos)
      << log.str();
  EXPECT_EQ(inner->calls, 1);
  // This would be "<unreadable>" if the body handed on ended in an error, so the replacement ends
  // cleanly after the bytes that were read.
  EXPECT_EQ(inner->sentBody, "abcdef");
}

// The dry-run client is given no inner client, only two writers and a flag. With the flag false,
// the text preview goes to the first writer and the second stays empty.
TEST(DryRunClient, HumanPreview) {
  struct Case {
    std::string name;
    std::shared_ptr<http::Request> req;
    std::string want;
  };
  // The method is left unset, and the preview is expected to show it as GET.
  auto get = std::make_shared<http::Request>();
  get->url = "https://api.example.com/v1/models?token=t";
  auto referred = std::make_shared<http::Request>();
  referred->url = "https://api.example.com/v1/models";
  referred->header.Set("Referer", "https://u:pw@app.example.com/p?session=s1");
  auto sized = std::make_shared<http::Request>();
  sized->method = "PUT";
  sized->url = "https://api.example.com/v1/files";
  // A body that stands for a size and not for content; the preview prints it as "<bytes:1234>".
  sized->body = std::make_shared<dryRunBody>(1234);
  const Case kCases[] = {
      {"json body", JSONPost(),
       "[DRY-RUN] Would send: POST https://api.example.com/v1/responses?api_key=[REDACTED]&limit=5\n"
       "[DRY-RUN] Headers:\n"
       "    Accept: application/json\n"
       "    Authorization: [REDACTED]\n"
       "    Content-Type: application/json\n"
       "[DRY-RUN] Body:\n"
       "  {\n"
       "    \"max_tokens\": 64,\n"
       "    \"model\": \"m1\",\n"
       "    \"password\": \"[REDACTED]\"\n"
       "  }\n"
       "[DRY-RUN] Network call skipped.\n"},
      {"no body", get,
       "[DRY-RUN] Would send: GET https://api.example.com/v1/models?token=[REDACTED]\n"
       "[DRY-RUN] Headers:\n"
       "    (none)\n"
       "[DRY-RUN] Network call skipped.\n"},
      {"a URL in a header", referred,
       "[DRY-RUN] Would send: GET https://api.example.com/v1/models\n"
       "[DRY-RUN] Headers:\n"
       "    Referer: https://app.example.com/p?session=[REDACTED]\n"
       "[DRY-RUN] Network call skipped.\n"},
      {"sized body", sized,
       "[DRY-RUN] Would send: PUT https://api.example.com/v1/files\n"
       "[DRY-RUN] Headers:\n"
       "    (none)\n"
       "[DRY-RUN] Body:\n"
       "  <bytes:1234>\n"
       "[DRY-RUN] Network call skipped.\n"},
  };
  for (const auto& c : kCases) {
    std::ostringstream out, err;
    DryRunClient client(&err, &out, false);
    auto res = client.Do(c.req);
    ASSERT_TRUE(res) << c.name;
    EXPECT_EQ(err.str(), c.want) << c.name;
    EXPECT_EQ(out.str(), "") << c.name;
    // The flag lets callers tell this made-up 200 answer from a real one.
    EXPECT_TRUE((*res)->previewed) << c.name;
    EXPECT_EQ((*res)->statusCode, 200);
    EXPECT_EQ((*res)->status, "200 OK");
  }
}

// With the flag true, the preview goes to the second writer as one line of JSON ending in a
// newline, and the first stays empty. Header values are arrays, and a request without a body gives
// "body":null.
TEST(DryRunClient, JSONPreview) {
  auto get = std::make_shared<http::Request>();
  get->method = "DELETE";
  get->url = "https://api.example.com/v1/x/1";
  get->header.Set("X-On-Behalf-Of", "u<1>&");
  struct Case {
    std::string name;
    std::shared_ptr<http::Request> req;
    std::string want;
  };
  const Case kCases[] = {
      {"json body", JSONPost(),
       R"({"dry_run":true,"request":{"method":"POST","url":"https://api.example.com/v1/responses?api_key=[REDACTED])"
       R"(&limit=5","headers":{"Accept":["application/json"],"Authorization":["[REDACTED]"],)"
       R"("Content-Type":["application/json"]},"body":{"max_tokens":64,"model":"m1","password":"[REDACTED]"}}})"
       "\n"},
      {"no body", get,
       R"({"dry_run":true,"request":{"method":"DELETE","url":"https://api.example.com/v1/x/1",)"
       R"("headers":{"X-On-Behalf-Of":["u<1>&"]},"body":null}})"
       "\n"},
  };
  for (const auto& c : kCases) {
    std::ostringstream out, err;
    DryRunClient client(&err, &out, true);
    ASSERT_TRUE(client.Do(c.req)) << c.name;
    EXPECT_EQ(out.str(), c.want) << c.name;
    EXPECT_EQ(err.str(), "") << c.name;
    EXPECT_TRUE(json::Valid(out.str())) << c.name;
  }
}

// Unlike the debug client, the dry run fails when the request body cannot be read, even with no
// writer to print to. Missing or broken writers, on the other hand, do not make it fail.
TEST(DryRunClient, FailuresAndMissingWriters) {
  auto req = JSONPost();
  // Without this the client could take the body from bodyBytes and would not need the failing
  // stream.
  req->bodyBytes.reset();
  req->body = std::make_shared<testing::FakeBody>("{}", 8, true);
  DryRunClient client(nullptr, nullptr, false);
  auto res = client.Do(req);
  ASSERT_FALSE(res);
  EXPECT_EQ(res.error().Text(), "read request body for dry-run preview: connection reset");

  std::ostringstream broken;
  // With badbit set each write to the stream fails, yet the call must still return a previewed
  // answer.
  broken.setstate(std::ios::badbit);
  DryRunClient jsonClient(nullptr, &broken, true);
  auto previewed = jsonClient.Do(JSONPost());
  ASSERT_TRUE(previewed);
  EXPECT_TRUE((*previewed)->previewed);

  DryRunClient silent;
  EXPECT_TRUE(silent.Do(JSONPost()));
}

// The answer imitates what the caller asked for: a token exchange gets a placeholder token, and
// other requests get a shape taken from Accept. The "token path" case shows the order, since the
// token wins although Accept names an event stream.
TEST(DryRunClient, AnswerShape) {
  struct Case {
    std::string name;
    std::string method, url, contentType, accept, body;
    std::string wantType, wantBody;
  };
  const std::string token = R"({"access_token":"[DRY-RUN]","token_type":"Bearer","expires_in":3600})";
  const Case kCases[] = {
      {"json", "GET", "https://h/v1/x", "", "application/json", "", "application/json", "{}"},
      {"stream", "POST", "https://h/v1/x", "application/json", "text/event-stream", "{}", "text/event-stream", ""},
      {"token path", "POST", "https://h/oauth/token/", "", "text/event-stream", "", "application/json", token},
      {"token form", "PUT", "https://h/v1/x", "application/x-www-form-urlencoded", "", "grant_type=&scope=a",
       "application/json", token},
  };
  for (const auto& c : kCases) {
    auto req = std::make_shared<http::Request>();
    req->method = c.method;
    req->url = c.url;
    if (!c.contentType.empty()) req->header.Set("Content-Type", c.contentType);
    if (!c.accept.empty()) req->header.Set("Accept", c.accept);
    if (!c.body.empty()) req->bodyBytes = c.body;
    DryRunClient client;
    auto res = client.Do(req);
    ASSERT_TRUE(res) << c.name;
    EXPECT_EQ((*res)->header.Get("Content-Type"), c.wantType) << c.name;
    EXPECT_EQ(http::ReadAll(*(*res)->body).value(), c.wantBody) << c.name;
    // Compares pointers, so the answer must refer to the caller's own request object and not to a
    // copy.
    EXPECT_EQ((*res)->request, req) << c.name;
  }
  // Pins the length of the literal above, so a stray space or newline added to it is noticed.
  EXPECT_EQ(token.size(), 68u);
}

// Names come out sorted although X-B was added first, while the values of one name keep the order
// they were added in. An empty header set still gives one indented line.
TEST(Helpers, FormatHeaders) {
  http::Header h;
  h.Add("X-B", "2");
  h.Add("Accept", "a");
  h.Add("Accept", "b");
  EXPECT_EQ(formatHeaders(h), "    Accept: a, b\n    X-B: 2\n");
  EXPECT_EQ(formatHeaders(http::Header()), "    (none)\n");
}

// Letter case, surrounding spaces and parameters do not matter. A "+json-seq" suffix counts as
// streaming, but application/xjsonl does not, so a type that merely ends in "jsonl" is not enough.
TEST(Helpers, IsStreamingResponse) {
  struct Case {
    std::string contentType;
    bool want;
  };
  const Case kCases[] = {
      {"text/event-stream", true},
      {" TEXT/EVENT-STREAM ; charset=utf-8", true},
      {"application/x-ndjson", true},
      {"application/jsonl", true},
      {"application/json-seq", true},
      {"application/vnd.log+json-seq", true},
      {"application/json", false},
      {"text/plain", false},
      {"", false},
      {"application/xjsonl", false},
  };
  for (const auto& c : kCases) {
    http::Response res;
    if (!c.contentType.empty()) res.header.Set("Content-Type", c.contentType);
    EXPECT_EQ(isStreamingResponse(res), c.want) << c.contentType;
  }
}

TEST(Helpers, DryRunResponseShape) {
  struct Case {
    std::string accept;
    std::string wantType, wantBody;
  };
  const Case kCases[] = {
      {"application/json;q=1, text/event-stream;q=0", "application/json", "{}"},
      {"text/event-stream", "text/event-stream", ""},
      {"application/x-ndjson", "application/x-ndjson", ""},
      {"application/json; charset=utf-8; q=0.9", "application/json; charset=utf-8", "{}"},
      {"", "application/json", "{}"},
      {"text/csv, */*", "application/json", "{}"},
      {"text/csv;Q=0.5, text/plain", "text/csv", ""},
      {" , ;q=1, application/problem+json", "application/problem+json", "{}"},
  };
  for (const auto& c : kCases) {
    auto [type, body] = dryRunResponseShape(c.accept);
    EXPECT_EQ(type, c.wantType) << c.accept;
    EXPECT_EQ(body, c.wantBody) << c.accept;
  }
}

// A request counts by its path or by its body. The path must end in "token", in any case and with
// an optional trailing slash, and needs POST. The body needs a grant_type key and works with any
// method, but only as JSON or a form.
TEST(Helpers, IsTokenExchange) {
  struct Case {
    std::string name;
    std::string method, url, contentType, body;
    bool want;
  };
  // JSON keys match at any depth, after escapes are decoded, ignoring case and treating "-" like
  // "_". A later duplicate replaces an earlier member, so {"a":{"grant_type":1},"a":2} has no such
  // key. Text after a complete value is ignored, but an error inside the value means no match. In
  // a form, an empty value is enough.
  const Case kCases[] = {
      {"post token path", "POST", "https://h/oauth/TOKEN/?x=1", "", "", true},
      {"get token path", "GET", "https://h/oauth/token", "", "", false},
      {"post tokens path", "POST", "https://h/v1/tokens", "", "", false},
      {"nested json grant type", "GET", "https://h/v1/x", "application/json", R"({"a":[{"Grant-Type":"x"}]})", true},
      {"json then junk", "POST", "https://h/v1/x", "application/json; charset=utf-8", R"({"grant_type":1} trailing)",
       true},
      {"json without key", "POST", "https://h/v1/x", "application/json", R"({"grant":"x"})", false},
      {"bad json", "POST", "https://h/v1/x", "application/json", R"({"grant_type":)", false},
      {"escaped json key", "PUT", "https://h/v1/x", "application/json", R"({"grant\u005fTYPE":"x"})", true},
      {"json key only as a value", "POST", "https://h/v1/x", "application/json",
       R"({"a":"grant_type","b":["{\"grant_type\":1}"]})", false},
      {"json key replaced by a later member", "POST", "https://h/v1/x", "application/json",
       R"({"a":{"grant_type":1},"a":2})", false},
      {"json key given twice", "POST", "https://h/v1/x", "application/json", R"([{"grant_type":1,"grant_type":2}])",
       true},
      {"json malformed after the key", "POST", "https://h/v1/x", "application/json", R"({"grant_type":1,"b":tru})",
       false},
      {"form", "POST", "https://h/v1/x", "application/x-www-form-urlencoded", "grant_type=", true},
      {"form without", "POST", "https://h/v1/x", "application/x-www-form-urlencoded", "scope=a", false},
      {"form unparsable", "POST", "https://h/v1/x", "application/x-www-form-urlencoded", "grant_type=1;a", false},
      {"text", "POST", "https://h/v1/x", "text/plain", "grant_type=1", false},
      {"no url", "POST", "", "", "", false},
  };
  for (const auto& c : kCases) {
    http::Request req;
    req.method = c.method;
    req.url = c.url;
    if (!c.contentType.empty()) req.header.Set("Content-Type", c.contentType);
    EXPECT_EQ(isTokenExchange(&req, c.body), c.want) << c.name;
    // The dry run's preview answers for a body in its own order on the way; for any other the body is read.
    const BodyPreview preview = previewBody(c.body, c.contentType, nullptr, 0, isGrantTypeKey);
    // The preview's finding is optional, and when it is empty the body is read instead. Either way
    // the answer must equal the one given without a preview.
    EXPECT_EQ(isTokenExchange(&req, c.body, preview.keyFound), c.want) << c.name << ", from the preview";
  }
  EXPECT_FALSE(isTokenExchange(nullptr, ""));
  // Bodies in the preview's order, whose answer the preview gives.
  for (const auto& [body, want] : std::vector<std::pair<std::string, bool>>{{R"({"a":[{"Grant-Type":"x"}]})", true},
                                                                            {R"({"grant\u005fTYPE":"x"})", true},
                                                                            {R"({"a":"grant_type"})", false},
                                                                            {R"([{"grant_type":null}])", true}}) {
    http::Request req;
    req.method = "POST";
    req.url = "https://h/v1/x";
    req.header.Set("Content-Type", "application/json");
    const BodyPreview preview = previewBody(body, "application/json", nullptr, 0, isGrantTypeKey);
    // Without this check an empty finding would fall back to reading the body, and the last
    // comparison would pass without testing the preview.
    ASSERT_TRUE(preview.keyFound.has_value()) << body;
    EXPECT_EQ(*preview.keyFound, want) << body;
    EXPECT_EQ(isTokenExchange(&req, body, preview.keyFound), want) << body;
  }
}

// A null body is accepted and gives a null replacement, so callers need no check of their own.
TEST(Helpers, ReadAndRestoreBody) {
  RestoredBody none = readAndRestoreBody(nullptr);
  EXPECT_EQ(none.replacement, nullptr);
  auto fake = std::make_shared<testing::FakeBody>("abcdef", 4, true);
  RestoredBody r = readAndRestoreBody(fake);
  // The error is reported beside the bytes read before it, so a caller can log the one and still
  // pass on the other.
  EXPECT_EQ(r.err.Text(), "connection reset");
  EXPECT_EQ(r.bytes, "abcdef");
  // The helper closes the original body exactly once, so callers must not go on reading from it.
  EXPECT_EQ(fake->closes, 1);
  // The replacement yields the bytes and then ends normally. A caller that wants the failure to be
  // seen later has to carry err along itself.
  EXPECT_EQ(http::ReadAll(*r.replacement).value(), "abcdef");
}

}  // namespace
}  // namespace vorn::client
