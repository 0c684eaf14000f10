// The call sequence over the real libcurl transport to an HTTP server on loopback: the request
// exactly as the server receives it, and the answers turned into records, typed errors and streams.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "http/transport.h"
#include "sdk/models/sdkerrors/sdkerrors.h"
#include "sdk/utils/call.h"
#include "support/typeexpr.h"

namespace vorn::sdk::utils {
namespace {

using namespace std::literals;

constexpr std::string_view kPkg = "integtest"sv;

constexpr FieldDesc kThingFields[] = {{"Name"sv, kText, R"(json:"name")"sv}};
constinit const TypeDesc Thing = Record(kPkg, "Thing"sv, kThingFields);

// Both members are optional, so an event that arrives without an id leaves `ID` absent instead of
// empty. The stream test depends on telling these apart.
constexpr FieldDesc kThingEventFields[] = {
    {"ID"sv, Ptr(kText), R"(json:"id,omitzero")"sv},
    {"Data"sv, Ptr(Thing), R"(json:"data,omitzero")"sv},
};
constinit const TypeDesc ThingEvent = Record(kPkg, "ThingEvent"sv, kThingEventFields);

// Declared out of key order, so a sorted body shows the encoder sorted it.
constexpr FieldDesc kItemFields[] = {
    {"Zeta"sv, kText, R"(json:"zeta")"sv},
    {"Alpha"sv, kInt64, R"(json:"alpha")"sv},
    {"Sub"sv, Ptr(Thing), R"(json:"sub,omitzero")"sv},
    {"Mid"sv, ListOf(kText), R"(json:"mid,omitzero")"sv},
};
constinit const TypeDesc Item = Record(kPkg, "Item"sv, kItemFields);

// Has one member for each way a value can travel outside the body. For lists, `explode=true`
// repeats the name (`include=x+y&include=z%26w`), while `explode=false` joins the items with a
// comma into one value (`ids=1%2C2`). The header name is in lower case here, so the server shows
// whether it was changed on the way.
constexpr FieldDesc kGetThingRequestFields[] = {
    {"ThingID"sv, kText, R"(pathParam:"style=simple,explode=false,name=thing_id")"sv},
    {"XTraceID"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=x-trace-id")"sv},
    {"Limit"sv, Ptr(kInt64), R"(queryParam:"style=form,explode=true,name=limit")"sv},
    {"Include"sv, ListOf(kText), R"(queryParam:"style=form,explode=true,name=include")"sv},
    {"Ids"sv, ListOf(kText), R"(queryParam:"style=form,explode=false,name=ids")"sv},
    {"Q"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=q")"sv},
};
constinit const TypeDesc GetThingRequest = Record(kPkg, "GetThingRequest"sv, kGetThingRequestFields);

// The header member sits next to the body member, and the body expected on the server holds just
// the members of `Body`; the header value must not leak into the JSON.
constexpr FieldDesc kCreateItemRequestFields[] = {
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
    {"Body"sv, Item, R"(request:"mediaType=application/json")"sv},
};
constinit const TypeDesc CreateItemRequest = Record(kPkg, "CreateItemRequest"sv, kCreateItemRequestFields);

// The two members make one part together: the name goes into the part's Content-Disposition and
// the bytes become its content.
constexpr FieldDesc kFileFields[] = {
    {"FileName"sv, kText, R"(multipartForm:"name=fileName")"sv},
    {"Content"sv, kBytes, R"(multipartForm:"content")"sv},
};
constinit const TypeDesc UploadFileFile = Record(kPkg, "UploadFileFile"sv, kFileFields);

constexpr FieldDesc kUploadFields[] = {
    {"File"sv, UploadFileFile, R"(multipartForm:"file,name=file")"sv},
    {"Purpose"sv, kText, R"(multipartForm:"name=purpose")"sv},
};
constinit const TypeDesc UploadFileRequest = Record(kPkg, "UploadFileRequest"sv, kUploadFields);

// A query member beside the raw body shows that both can come from one request record.
constexpr FieldDesc kRawFields[] = {
    {"Path"sv, kText, R"(queryParam:"style=form,explode=true,name=path")"sv},
    {"Body"sv, kBytes, R"(request:"mediaType=application/octet-stream")"sv},
};
constinit const TypeDesc UploadRawRequest = Record(kPkg, "UploadRawRequest"sv, kRawFields);

// `Thing` and `Events` have no tags; the response tables below pick the member to fill by its
// name, so renaming one here means changing the table too.
constexpr FieldDesc kThingResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"Thing"sv, Ptr(Thing), ""sv},
    {"Events"sv, kEventStream, ""sv},
};
constinit const TypeDesc ThingResponse = Record(kPkg, "ThingResponse"sv, kThingResponseFields);

constexpr FieldDesc kNotFoundFields[] = {{"Message"sv, kText, R"(json:"message")"sv}};
constinit const TypeDesc NotFoundError = Record(kPkg, "NotFoundError"sv, kNotFoundFields, 0);

// With the value `tok-123`, this tag makes the request carry `Authorization: Bearer tok-123`.
constexpr FieldDesc kSecurityFields[] = {
    {"BearerAuth"sv, Ptr(kText), R"(security:"scheme,type=http,subtype=bearer,name=Authorization")"sv},
};
constinit const TypeDesc Security = Record(kPkg, "Security"sv, kSecurityFields);

// Holds each record descriptor declared above and is registered before the first test of the suite
// runs. A new record type for these tests belongs here as well.
constexpr const TypeDesc* kTypes[] = {&Thing,
                                      &ThingEvent,
                                      &Item,
                                      &GetThingRequest,
                                      &CreateItemRequest,
                                      &UploadFileFile,
                                      &UploadFileRequest,
                                      &UploadRawRequest,
                                      &ThingResponse,
                                      &NotFoundError,
                                      &Security};

constexpr std::string_view kOptions[] = {"timeout"sv};
// Names the member of `Security` that supplies the credential, so the two spellings must agree.
constexpr std::string_view kBearer[] = {"BearerAuth"sv};

constexpr ResponseContent kJSONThing[] = {{"application/json"sv, ContentKind::JSON, "Thing"sv}};
constexpr SuccessStatus kOK[] = {{200, kJSONThing, false}};
// Two statuses share one type. Other failing statuses, such as 500 or 429, are undeclared and end
// up as the default error, which the tests below use.
constexpr ErrorStatus kErrors[] = {{401, &NotFoundError}, {404, &NotFoundError}};

// Of the operations here, this is the one that declares typed errors, so the error test calls it.
constexpr OperationDesc kGetThing{.OperationID = "getThing"sv,
                                  .HTTPMethod = "GET"sv,
                                  .PathTemplate = "/things/{thing_id}"sv,
                                  .RequestType = &GetThingRequest,
                                  .Accept = "application/json"sv,
                                  .SupportedOptions = kOptions,
                                  .SecuritySchemes = kBearer,
                                  .ResponseType = &ThingResponse,
                                  .Success = kOK,
                                  .Errors = kErrors};

// The first text names the request member that becomes the body; the tag repeats the media type
// given on that member.
constexpr BodyDesc kJSONBody{"Body"sv, "json"sv, R"(request:"mediaType=application/json")"sv, false};
constexpr OperationDesc kCreateItem{.OperationID = "createItem"sv,
                                    .HTTPMethod = "POST"sv,
                                    .PathTemplate = "/items"sv,
                                    .RequestType = &CreateItemRequest,
                                    .Body = &kJSONBody,
                                    .Accept = "application/json"sv,
                                    .SupportedOptions = kOptions,
                                    .SecuritySchemes = kBearer,
                                    .ResponseType = &ThingResponse,
                                    .Success = kOK};

// `Request` is not a member of the upload record: the body is built from the record as a whole,
// with one part for `File` and one for `Purpose`.
constexpr BodyDesc kMultipartBody{"Request"sv, "multipart"sv, R"(request:"mediaType=multipart/form-data")"sv, false};
constexpr OperationDesc kUploadFile{.OperationID = "uploadFile"sv,
                                    .HTTPMethod = "POST"sv,
                                    .PathTemplate = "/files"sv,
                                    .RequestType = &UploadFileRequest,
                                    .Body = &kMultipartBody,
                                    .Accept = "application/json"sv,
                                    .SupportedOptions = kOptions,
                                    .SecuritySchemes = kBearer,
                                    .ResponseType = &ThingResponse,
                                    .Success = kOK};

constexpr BodyDesc kRawBody{"Body"sv, "raw"sv, R"(request:"mediaType=application/octet-stream")"sv, false};
// Uses PUT so that the server's second handler for requests with a body is exercised too.
constexpr OperationDesc kUploadRaw{.OperationID = "uploadRaw"sv,
                                   .HTTPMethod = "PUT"sv,
                                   .PathTemplate = "/raw"sv,
                                   .RequestType = &UploadRawRequest,
                                   .Body = &kRawBody,
                                   .Accept = "application/json"sv,
                                   .SupportedOptions = kOptions,
                                   .SecuritySchemes = kBearer,
                                   .ResponseType = &ThingResponse,
                                   .Success = kOK};

// Gives the same answer whatever it is passed, so the data of every event is decoded as JSON.
std::string_view JSONEncoding(std::string_view) { return "application/json"; }
constexpr ResponseContent kEvents[] = {
    {"text/event-stream"sv, ContentKind::EventStream, "Events"sv, &ThingEvent, &JSONEncoding}};
constexpr SuccessStatus kStreamOK[] = {{200, kEvents, false}};
// Has no request type, so the test passes an empty Value as the request.
constexpr OperationDesc kStreamThings{.OperationID = "streamThings"sv,
                                      .HTTPMethod = "GET"sv,
                                      .PathTemplate = "/stream"sv,
                                      .Accept = "text/event-stream"sv,
                                      .SupportedOptions = kOptions,
                                      .SecuritySchemes = kBearer,
                                      .ResponseType = &ThingResponse,
                                      .Success = kStreamOK};

// One multipart part as the server parsed it.
struct Part {
  std::string name, filename, contentType, content;
  // Compares all four members, which lets the test check the whole list of parts in one step.
  friend bool operator==(const Part&, const Part&) = default;
};

// What the server saw of one request.
struct Seen {
  // The target is kept as it came over the wire, with path and query still escaped. A decoded path
  // could not show whether a slash was sent as `%2F`.
  std::string method, target;
  std::vector<std::pair<std::string, std::string>> headers;  // names as they came over the wire
  std::string body;
  std::vector<Part> parts;

  // The comparison respects letter case, unlike HTTP itself, because the tests check how names are
  // written: `x-trace-id` would not be found under `X-Trace-Id`. A missing header gives an empty
  // string, which is how tests assert that one was not sent.
  std::string Header(const std::string& name) const {
    for (const auto& [k, v] : headers) {
      if (k == name) return v;
    }
    return "";
  }
};

// An HTTP server on 127.0.0.1 with an ephemeral port that records each request and answers
// with the canned status, content type and body. Handlers a test adds before Start take precedence.
class RecordingServer {
 public:
  // Binding is separate from listening, so the port is known and BaseURL is usable before Start.
  RecordingServer() { port_ = server_.bind_to_any_port("127.0.0.1"); }
  // Adds the catch-all handlers and starts listening. A second call does nothing, so a test may
  // create more than one SDK on the same server.
  void Start() {
    if (thread_.joinable()) return;
    // The library takes the first handler that matches, in order of registration. Since this
    // pattern matches everything, it has to be added after those of the test.
    server_.Get(".*", [this](const httplib::Request& r, httplib::Response& w) {
      Record(r, "", {});
      Answer(w);
    });
    // Reads the body through the content reader, since a multipart request reaches the handler as
    // parts and not as one body. The result is that either `body` or `parts` is filled, depending
    // on the request's type.
    auto withBody = [this](const httplib::Request& r, httplib::Response& w, const httplib::ContentReader& read) {
      std::string body;
      std::vector<Part> parts;
      if (r.is_multipart_form_data()) {
        read(
            [&](const httplib::MultipartFormData& f) {
              // Called once at the start of a part, before its content, which is why the content
              // starts out empty.
              parts.push_back({f.name, f.filename, f.content_type, ""});
              return true;
            },
            [&](const char* data, size_t n) {
              // The content of one part can come in several pieces. They belong to the part opened
              // last, so they are appended to it.
              parts.back().content.append(data, n);
              return true;
            });
      } else {
        read([&](const char* data, size_t n) {
          body.append(data, n);
          return true;
        });
      }
      // Recorded before the answer is set, so once a client has its answer, Last gives the request
      // that led to it.
      Record(r, std::move(body), std::move(parts));
      Answer(w);
    };
    server_.Post(".*", withBody);
    server_.Put(".*", withBody);
    // The listening call blocks until the server is stopped, so it needs a thread of its own.
    // Start then waits for the server to be running, so that a test can send a request as soon as
    // it returns.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  // A server that was not started has no thread to end. Otherwise the stop makes the listening
  // call return, and the join must follow, because destroying a thread that is still joinable ends
  // the program.
  ~RecordingServer() {
    if (!thread_.joinable()) return;
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  // The `/v1` prefix shows up in the targets the tests expect, which proves that the path of the
  // base URL is kept in front of the operation's path.
  std::string BaseURL() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v1"; }
  // Sets the answer for the requests that follow, until the next call. The lock is needed because
  // handlers read these values on the server's threads.
  void Reply(int status, std::string contentType, std::string body) {
    std::lock_guard lock(mu_);
    status_ = status;
    contentType_ = std::move(contentType);
    body_ = std::move(body);
  }
  httplib::Server& server() { return server_; }
  // Returns a copy made under the lock, so the test can look at it while the server goes on.
  Seen Last() {
    std::lock_guard lock(mu_);
    return last_;
  }

 private:
  void Record(const httplib::Request& r, std::string body, std::vector<Part> parts) {
    Seen s{r.method, r.target, {}, std::move(body), std::move(parts)};
    for (const auto& [k, v] : r.headers) s.headers.emplace_back(k, v);
    // The copy of the request is built before the lock is taken, so the lock covers just the move.
    std::lock_guard lock(mu_);
    last_ = std::move(s);
  }
  void Answer(httplib::Response& w) {
    std::lock_guard lock(mu_);
    w.status = status_;
    w.set_content(body_, contentType_.c_str());
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mu_;
  Seen last_;
  // These defaults are an answer that decodes into `Thing`, so a test about the request alone need
  // not call Reply.
  int status_ = 200;
  std::string contentType_ = "application/json";
  std::string body_ = R"({"name":"ok"})";
};

class CallTransportTest : public ::testing::Test {
 protected:
  // Runs once for the suite, not for each test.
  static void SetUpTestSuite() { RegisterTypesForTest(kTypes); }

  // Starts the server as well, so a test that needs a handler of its own must add it before
  // calling this. The timeout of 10 seconds keeps a lost answer from blocking the test run.
  Vorn NewSDK() {
    server_.Start();
    Value sec = Value::MakeRecord(Security);
    sec.field("BearerAuth") = Value::Text("tok-123");
    return New({WithSecurity(Security, sec), WithServerURL(server_.BaseURL()),
                WithClient(http::TransportFor(http::DefaultTransportOptions())), WithTimeout(10s)});
  }

  RecordingServer server_;
};

Value GetRequest() {
  Value req = Value::MakeRecord(GetThingRequest);
  // The value holds a slash, a question mark and a space, which must become `a%2Fb%3Fc%20d`. In
  // the query a space is written `+` instead, as `x y` below shows, so the two encodings cannot be
  // swapped unnoticed.
  req.field("ThingID") = Value::Text("a/b?c d");
  req.field("XTraceID") = Value::Text("t-1");
  req.field("Limit") = Value::Int(5);
  req.field("Include") = Value::MakeList({Value::Text("x y"), Value::Text("z&w")});
  req.field("Ids") = Value::MakeList({Value::Text("1"), Value::Text("2")});
  // A literal plus has to go out as `%2B`, since a plain `+` in a query stands for a space.
  req.field("Q") = Value::Text("a+b/c?");
  return req;
}

Value CreateRequest() {
  Value item = Value::MakeRecord(Item);
  item.field("Zeta") = Value::Text("<z>");
  item.field("Alpha") = Value::Int(7);
  Value sub = Value::MakeRecord(Thing);
  sub.field("Name") = Value::Text("s");
  item.field("Sub") = sub;
  item.field("Mid") = Value::MakeList({Value::Text("m")});
  Value req = Value::MakeRecord(CreateItemRequest);
  req.field("XOnBehalfOf") = Value::Text("user-9");
  req.field("Body") = item;
  return req;
}

Value UploadRequest() {
  Value file = Value::MakeRecord(UploadFileFile);
  // Contains both characters that need a backslash in a quoted file name, the quote and the
  // backslash itself.
  file.field("FileName") = Value::Text(R"(a"b\c.png)");
  // The length is given because the bytes end in a NUL, which would cut off a string built from
  // the bare literal. The line break inside also checks that content is not mistaken for framing.
  file.field("Content") = Value::Text(std::string("\x89PNG\r\n\x00", 7));
  Value req = Value::MakeRecord(UploadFileRequest);
  req.field("File") = file;
  req.field("Purpose") = Value::Text("assistants");
  return req;
}

Value RawRequest() {
  Value req = Value::MakeRecord(UploadRawRequest);
  req.field("Path") = Value::Text("dir/f.zip");
  // Starts with a NUL, so without the explicit length of 6 the body would be empty.
  req.field("Body") = Value::Text(std::string("\x00\x01zip\xff", 6));
  return req;
}

TEST_F(CallTransportTest, ServerReceivesTheExactRequest) {
  struct Case {
    const char* name;
    const OperationDesc* op;
    Value request;
    std::string method, target, contentType, body;
    std::vector<std::pair<std::string, std::string>> extraHeaders;
  };
  // The expected texts are the bytes on the wire. In the first row the query is sorted by name
  // although the record declares `Limit` first. In the second the members are sorted too, against
  // the order in which `Item` declares them.
  const Case kCases[] = {
      {"escaped path value, styled query, canonical header name",
       &kGetThing,
       GetRequest(),
       "GET",
       "/v1/things/a%2Fb%3Fc%20d?ids=1%2C2&include=x+y&include=z%26w&limit=5&q=a%2Bb%2Fc%3F",
       "",
       "",
       {{"X-Trace-Id", "t-1"}}},
      {"JSON body with sorted members",
       &kCreateItem,
       CreateRequest(),
       "POST",
       "/v1/items",
       "application/json",
       R"({"alpha":7,"mid":["m"],"sub":{"name":"s"},"zeta":"\u003cz\u003e"})",
       {{"X-On-Behalf-Of", "user-9"}}},
      {"raw body",
       &kUploadRaw,
       RawRequest(),
       "PUT",
       "/v1/raw?path=dir%2Ff.zip",
       "application/octet-stream",
       std::string("\x00\x01zip\xff", 6),
       {}},
  };
  Vorn sdk = NewSDK();
  for (const Case& c : kCases) {
    Result<OperationResponse> r = Call(sdk, *c.op, http::Context::Background(), c.request);
    ASSERT_TRUE(r) << c.name << ": " << r.error().Text();
    // Shows that the answer made the way back as well, decoded into the member that the response
    // table names.
    EXPECT_EQ(r->Record.field("Thing").field("Name").asText(), "ok") << c.name;
    Seen s = server_.Last();
    EXPECT_EQ(s.method, c.method) << c.name;
    EXPECT_EQ(s.target, c.target) << c.name;
    EXPECT_EQ(s.body, c.body) << c.name;
    EXPECT_EQ(s.Header("Content-Type"), c.contentType) << c.name;
    // A request without a body must not send the header at all, so the expected value is then
    // empty.
    EXPECT_EQ(s.Header("Content-Length"), c.body.empty() ? "" : std::to_string(c.body.size())) << c.name;
    EXPECT_EQ(s.Header("Accept"), "application/json") << c.name;
    EXPECT_EQ(s.Header("User-Agent"), DefaultUserAgent()) << c.name;
    EXPECT_EQ(s.Header("Authorization"), "Bearer tok-123") << c.name;
    for (const auto& [k, v] : c.extraHeaders) EXPECT_EQ(s.Header(k), v) << c.name << ": " << k;
  }
}

TEST_F(CallTransportTest, ServerReceivesTheMultipartBody) {
  Vorn sdk = NewSDK();
  Result<OperationResponse> r = Call(sdk, kUploadFile, http::Context::Background(), UploadRequest());
  ASSERT_TRUE(r) << r.error().Text();
  Seen s = server_.Last();
  EXPECT_EQ(s.method, "POST");
  EXPECT_EQ(s.target, "/v1/files");
  EXPECT_EQ(s.Header("Authorization"), "Bearer tok-123");

  // The boundary is read from the header, as it is not known beforehand. The prefix is asserted
  // first, so that what follows it really is the boundary.
  const std::string contentType = s.Header("Content-Type");
  const std::string prefix = "multipart/form-data; boundary=";
  ASSERT_EQ(contentType.substr(0, prefix.size()), prefix);
  const std::string boundary = contentType.substr(prefix.size());
  ASSERT_FALSE(boundary.empty());
  // The server parsed the parts with that boundary; the framing around them must add up to the
  // length that was sent.
  const std::string content("\x89PNG\r\n\x00", 7);
  // The server hands over parsed parts and not the raw body, so the body is rebuilt here for its
  // size alone. A missing line break or a stray header in the framing then shows up as a different
  // Content-Length.
  const std::string want = "--" + boundary +
                           "\r\n"
                           "Content-Disposition: form-data; name=\"file\"; filename=\"a\\\"b\\\\c.png\"\r\n"
                           "Content-Type: image/png\r\n"
                           "\r\n" +
                           content + "\r\n--" + boundary +
                           "\r\n"
                           "Content-Disposition: form-data; name=\"purpose\"\r\n"
                           "\r\n"
                           "assistants\r\n--" +
                           boundary + "--\r\n";
  EXPECT_EQ(s.Header("Content-Length"), std::to_string(want.size()));
  // The file name is expected with its backslashes, because the server's parser leaves the escapes
  // as they were sent. An empty type on the second part means that none was sent for it.
  const std::vector<Part> wantParts = {
      {"file", R"(a\"b\\c.png)", "image/png", content},
      {"purpose", "", "", "assistants"},
  };
  EXPECT_EQ(s.parts, wantParts);
}

TEST_F(CallTransportTest, AnswersBecomeRecordsOrErrors) {
  // Tells which kind of error has to be found: the declared type, the fallback with the raw body,
  // or a declared status whose body could not be decoded.
  enum class Want { Typed, Default, Undecoded };
  struct Case {
    const char* name;
    int status;
    std::string contentType, body;
    Want want;
    // Matched as a prefix, because the text of the undecoded case goes on with the decoder's own
    // message.
    std::string wantText;
  };
  const Case kCases[] = {
      {"declared 404 decodes into its type", 404, "application/json", R"({"message":"gone"})", Want::Typed,
       R"({"message":"gone"})"},
      {"undeclared 500", 500, "text/plain", "boom", Want::Default, "API error occurred: Status 500\nboom"},
      {"undeclared 503 with JSON", 503, "application/json", R"({"message":"later"})", Want::Default,
       "API error occurred: Status 503\n{\"message\":\"later\"}"},
      {"undeclared 429 without body", 429, "application/json", "", Want::Default, "API error occurred: Status 429"},
      {"declared 401 whose body does not decode", 401, "application/json", "not json", Want::Undecoded,
       "error unmarshaling json response body: "},
  };
  Vorn sdk = NewSDK();
  for (const Case& c : kCases) {
    server_.Reply(c.status, c.contentType, c.body);
    Result<OperationResponse> r = Call(sdk, kGetThing, http::Context::Background(), GetRequest());
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().Text().substr(0, c.wantText.size()), c.wantText) << c.name << ": " << r.error().Text();
    // Looked up before the kinds are told apart: each of the three must offer the status and the
    // response, so a caller can read them without knowing the exact error.
    const auto* info = FindAs<sdkerrors::HTTPErrorInfo>(r.error());
    ASSERT_NE(info, nullptr) << c.name;
    EXPECT_EQ(info->Status(), c.status) << c.name;
    ASSERT_TRUE(info->HTTPResponse()) << c.name;
    EXPECT_EQ(info->HTTPResponse()->statusCode, c.status) << c.name;
    switch (c.want) {
      case Want::Typed: {
        const auto* typed = FindAs<sdkerrors::TypedError>(r.error());
        ASSERT_NE(typed, nullptr) << c.name;
        EXPECT_EQ(typed->Type, &NotFoundError) << c.name;
        EXPECT_EQ(typed->Record.field("Message").asText(), "gone") << c.name;
        break;
      }
      case Want::Default: {
        const auto* def = FindAs<sdkerrors::SDKDefaultError>(r.error());
        ASSERT_NE(def, nullptr) << c.name;
        EXPECT_EQ(def->StatusCode, c.status) << c.name;
        // The raw body stays available, also when it is JSON or empty.
        EXPECT_EQ(def->Body, c.body) << c.name;
        EXPECT_EQ(def->MessageText, "API error occurred") << c.name;
        break;
      }
      case Want::Undecoded: {
        const auto* und = FindAs<sdkerrors::UndecodedErrorBody>(r.error());
        ASSERT_NE(und, nullptr) << c.name;
        EXPECT_EQ(und->StatusCode, 401) << c.name;
        EXPECT_EQ(und->Body, c.body) << c.name;
        break;
      }
    }
  }
}

TEST_F(CallTransportTest, EventStreamInChunksIsReadEventByEvent) {
  // The last event is held back until the client has taken the first two, so they cannot have
  // come from a body read to its end.
  std::atomic<bool> tookTwo{false};
  // The cuts fall where a parser could go wrong: inside the key `name`, and between the end of the
  // first data line and the blank line that closes the event. The first event is therefore
  // complete only with the third chunk, which brings the second event whole.
  const std::vector<std::string> chunks = {"data: {\"na", "me\":\"a\"}\n", "\nid: 2\ndata: {\"name\":\"b\"}\n\n",
                                           "data: {\"name\":\"c\"}\n\n"};
  // Added before the SDK is made, since that starts the server and adds the handler that matches
  // every GET.
  server_.server().Get("/v1/stream", [&](const httplib::Request&, httplib::Response& w) {
    // The library calls this again and again, and each call sends one chunk. `next` lives in the
    // lambda and counts them, which is why the lambda is mutable.
    w.set_chunked_content_provider("text/event-stream", [&, next = size_t{0}](size_t, httplib::DataSink& sink) mutable {
      if (next == chunks.size() - 1) {
        // Waits at most 1000 times 5 ms, about 5 seconds, so the handler comes to an end even if
        // the client does not get that far. This is below the 10 seconds of the SDK's timeout.
        for (int i = 0; i < 1000 && !tookTwo; ++i) std::this_thread::sleep_for(5ms);
      }
      sink.write(chunks[next].data(), chunks[next].size());
      // Marks the end of the chunked body after the last chunk; the client's final Next needs it
      // to see an orderly end.
      if (++next == chunks.size()) sink.done();
      return true;
    });
  });
  Vorn sdk = NewSDK();
  Result<OperationResponse> r = Call(sdk, kStreamThings, http::Context::Background(), Value());
  ASSERT_TRUE(r) << r.error().Text();
  auto stream = EventStreamOf(r->Record.field("Events"));
  ASSERT_TRUE(stream);

  struct Step {
    std::string name;
    std::optional<std::string> id;
  };
  // The third event has no id line and still expects `2`: an event stream keeps the last id until
  // another one is sent. Before the first id, the member is absent.
  const Step kSteps[] = {{"a", std::nullopt}, {"b", "2"}, {"c", "2"}};
  for (const Step& step : kSteps) {
    ASSERT_TRUE(stream->Next()) << step.name << ": " << stream->Err().Text();
    const Value& ev = stream->Value();
    EXPECT_EQ(ev.field("Data").field("Name").asText(), step.name);
    EXPECT_EQ(ev.field("ID").absent() ? std::nullopt : std::optional(ev.field("ID").asText()), step.id) << step.name;
    // Releases the last chunk. It has to come after the second event was read and before Next is
    // asked for the third, which would otherwise wait for the handler to give up.
    if (step.name == "b") tookTwo = true;
  }
  // Next returns false both at the end and on a failure, so Err is checked as well to show that
  // this was the end.
  EXPECT_FALSE(stream->Next());
  EXPECT_FALSE(stream->Err()) << stream->Err().Text();
  EXPECT_TRUE(stream->Close());
}

}  // namespace
}  // namespace vorn::sdk::utils
