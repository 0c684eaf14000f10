// The call sequence over fixture operation rows, against an in-memory client that records the
// request and returns canned answers.
#include "sdk/utils/call.h"

#include <gtest/gtest.h>

#include "sdk/models/sdkerrors/sdkerrors.h"
#include "sdk/utils/codec.h"
#include "support/typeexpr.h"
#include "support/values.h"

namespace vorn::sdk::utils {
namespace {

using namespace std::literals;

constexpr std::string_view kCallPkg = "calltest"sv;

constexpr FieldDesc kThingFields[] = {{"Name"sv, kText, R"(json:"name")"sv}};
constinit const TypeDesc Thing = Record(kCallPkg, "Thing"sv, kThingFields);

// The event object of a stream: {"id":…,"data":{…}}.
constexpr FieldDesc kThingEventFields[] = {
    {"ID"sv, Ptr(kText), R"(json:"id,omitzero")"sv},
    {"Data"sv, Ptr(Thing), R"(json:"data,omitzero")"sv},
};
constinit const TypeDesc ThingEvent = Record(kCallPkg, "ThingEvent"sv, kThingEventFields);

constexpr FieldDesc kGetThingRequestFields[] = {
    {"ThingID"sv, kText, R"(pathParam:"style=simple,explode=false,name=thing_id")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
    {"Limit"sv, Ptr(kInt64), R"(queryParam:"style=form,explode=true,name=limit")"sv},
};
constinit const TypeDesc GetThingRequest = Record(kCallPkg, "GetThingRequest"sv, kGetThingRequestFields);

constexpr FieldDesc kCreateThingRequestFields[] = {
    {"Body"sv, Thing, R"(request:"mediaType=application/json")"sv},
};
constinit const TypeDesc CreateThingRequest = Record(kCallPkg, "CreateThingRequest"sv, kCreateThingRequestFields);

constexpr FieldDesc kThingResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"Thing"sv, Ptr(Thing), ""sv},
    {"Events"sv, kEventStream, ""sv},
    {"ResponseStream"sv, kByteStream, ""sv},
    {"Res"sv, Ptr(kText), ""sv},
    {"Headers"sv, MapOf(ListOf(kText)), R"(json:"-")"sv},
    {"ComputeErrorEnvelope"sv, Ptr(Thing), ""sv},
};
constinit const TypeDesc ThingResponse = Record(kCallPkg, "ThingResponse"sv, kThingResponseFields);

constexpr FieldDesc kNotFoundFields[] = {{"Message"sv, kText, R"(json:"message")"sv}};
constinit const TypeDesc NotFoundError = Record(kCallPkg, "NotFoundError"sv, kNotFoundFields, 0);

constexpr FieldDesc kSecurityFields[] = {
    {"BearerAuth"sv, Ptr(kText), R"(security:"scheme,type=http,subtype=bearer,name=Authorization")"sv},
};
constinit const TypeDesc Security = Record(kCallPkg, "Security"sv, kSecurityFields);

constexpr const TypeDesc* kCallTypes[] = {&Thing,         &ThingEvent,    &GetThingRequest, &CreateThingRequest,
                                          &ThingResponse, &NotFoundError, &Security};

constexpr std::string_view kAllOptions[] = {"timeout"sv, "skipDeserialization"sv};
constexpr std::string_view kTimeoutOnly[] = {"timeout"sv};
constexpr std::string_view kBearer[] = {"BearerAuth"sv};

constexpr ResponseContent kJSONThing[] = {{"application/json"sv, ContentKind::JSON, "Thing"sv}};
constexpr SuccessStatus kGetSuccess[] = {{200, kJSONThing, true}, {204, {}, false}};
constexpr ErrorStatus kGetErrors[] = {{401, &NotFoundError}, {404, &NotFoundError}};

constexpr OperationDesc kGetThing{.OperationID = "getThing"sv,
                                  .HTTPMethod = "GET"sv,
                                  .PathTemplate = "/things/{thing_id}"sv,
                                  .RequestType = &GetThingRequest,
                                  .Accept = "application/json"sv,
                                  .SupportedOptions = kAllOptions,
                                  .SecuritySchemes = kBearer,
                                  .ResponseType = &ThingResponse,
                                  .Success = kGetSuccess,
                                  .Errors = kGetErrors};

constexpr BodyDesc kCreateBody{"Body"sv, "json"sv, R"(request:"mediaType=application/json")"sv, false};
constexpr SuccessStatus kCreateSuccess[] = {{201, kJSONThing, false}};
constexpr OperationDesc kCreateThing{.OperationID = "createThing"sv,
                                     .HTTPMethod = "POST"sv,
                                     .PathTemplate = "/things"sv,
                                     .RequestType = &CreateThingRequest,
                                     .Body = &kCreateBody,
                                     .Accept = "application/json"sv,
                                     .SupportedOptions = kTimeoutOnly,
                                     .SecuritySchemes = kBearer,
                                     .ResponseType = &ThingResponse,
                                     .Success = kCreateSuccess};

std::string_view JSONEncoding(std::string_view) { return "application/json"; }
constexpr ResponseContent kStreamContents[] = {
    {"text/event-stream"sv, ContentKind::EventStream, "Events"sv, &ThingEvent, &JSONEncoding},
    {"application/octet-stream"sv, ContentKind::Binary, "ResponseStream"sv},
    {"text/plain"sv, ContentKind::Text, "Res"sv},
};
constexpr SuccessStatus kStreamSuccess[] = {{200, kStreamContents, false}};
constexpr OperationDesc kStreamThing{.OperationID = "streamThing"sv,
                                     .HTTPMethod = "GET"sv,
                                     .PathTemplate = "/stream"sv,
                                     .Accept = "text/event-stream"sv,
                                     .SupportedOptions = kAllOptions,
                                     .SecuritySchemes = kBearer,
                                     .ResponseType = &ThingResponse,
                                     .Success = kStreamSuccess};

constexpr ResponseContent kComputeDefault{"application/json"sv, ContentKind::JSON, "ComputeErrorEnvelope"sv};
constexpr OperationDesc kComputeThing{.OperationID = "computeThing"sv,
                                      .HTTPMethod = "GET"sv,
                                      .PathTemplate = "/compute"sv,
                                      .Accept = "application/json"sv,
                                      .SupportedOptions = kAllOptions,
                                      .SecuritySchemes = kBearer,
                                      .ResponseType = &ThingResponse,
                                      .Success = kCreateSuccess,
                                      .Default = &kComputeDefault};

constexpr OperationDesc kOwnSecurityThing{.OperationID = "ownThing"sv,
                                          .HTTPMethod = "GET"sv,
                                          .PathTemplate = "/own"sv,
                                          .Accept = "*/*"sv,
                                          .SupportedOptions = kAllOptions,
                                          .Security = SecurityKind::Own,
                                          .SecuritySchemes = {},
                                          .ResponseType = &ThingResponse,
                                          .Success = kCreateSuccess};

// Records the request (and its body) and returns a canned answer.
class FakeClient final : public http::AnsweringClient {
 public:
  Result<std::shared_ptr<http::Response>> Respond(std::shared_ptr<http::Request> req) override {
    ++calls;
    last = req;
    if (req->body) sentBody = *http::ReadAll(*req->body);
    if (transportError) return Fail(transportError);
    if (noResponse) return std::shared_ptr<http::Response>();
    auto res = std::make_shared<http::Response>();
    res->statusCode = status;
    if (!contentType.empty()) res->header.Set("Content-Type", contentType);
    res->header.Set("X-Request-Id", "r1");
    res->body = http::MemoryBody(body);
    res->request = req;
    return res;
  }

  int status = 200;
  std::string contentType = "application/json";
  std::string body = R"({"name":"x"})";
  Error transportError;
  bool noResponse = false;
  int calls = 0;
  std::shared_ptr<http::Request> last;
  std::string sentBody;
};

class CallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool registered = (RegisterTypesForTest(kCallTypes), true);
    (void)registered;
    client = std::make_shared<FakeClient>();
  }
  Vorn NewSDK(std::initializer_list<SDKOption> extra = {}) {
    Value sec = Value::MakeRecord(Security);
    sec.field("BearerAuth") = Value::Text("tok");
    std::vector<SDKOption> opts = {WithSecurity(Security, sec), WithServerURL("https://api.test/v1/"),
                                   WithClient(client)};
    opts.insert(opts.end(), extra.begin(), extra.end());
    // New takes an initializer list; apply the collected options through one forwarding option.
    return New({[opts](Vorn& sdk) {
      for (const SDKOption& o : opts) o(sdk);
    }});
  }
  Value GetRequest(std::string id = "a b") {
    Value req = Value::MakeRecord(GetThingRequest);
    req.field("ThingID") = Value::Text(std::move(id));
    req.field("XOnBehalfOf") = Value::Text("u1");
    req.field("Limit") = Value::Int(5);
    return req;
  }
  std::shared_ptr<FakeClient> client;
};

TEST_F(CallTest, SendsTheExactRequest) {
  Vorn sdk = NewSDK();
  Value create = Value::MakeRecord(CreateThingRequest);
  Value thing = Value::MakeRecord(Thing);
  thing.field("Name") = Value::Text("n");
  create.field("Body") = thing;
  client->status = 201;

  struct Case {
    const char* name;
    const OperationDesc* op;
    Value request;
    std::string method, url, body, contentType;
  };
  const Case kCases[] = {
      {"path, header and query parameters", &kGetThing, GetRequest(), "GET", "https://api.test/v1/things/a%20b?limit=5",
       "", ""},
      {"template without placeholders and a JSON body", &kCreateThing, create, "POST", "https://api.test/v1/things",
       R"({"name":"n"})", "application/json"},
  };
  for (const Case& c : kCases) {
    client->status = c.op == &kGetThing ? 200 : 201;
    Result<OperationResponse> r = Call(sdk, *c.op, http::Context::Background(), c.request);
    ASSERT_TRUE(r) << c.name << ": " << r.error().Text();
    const http::Request& sent = *client->last;
    EXPECT_EQ(sent.method, c.method) << c.name;
    EXPECT_EQ(sent.url, c.url) << c.name;
    EXPECT_EQ(client->sentBody, c.body) << c.name;
    EXPECT_EQ(sent.header.Get("Content-Type"), c.contentType) << c.name;
    EXPECT_EQ(sent.header.Get("Accept"), "application/json") << c.name;
    EXPECT_EQ(sent.header.Get("User-Agent"), DefaultUserAgent()) << c.name;
    EXPECT_EQ(sent.header.Get("Authorization"), "Bearer tok") << c.name;
    EXPECT_EQ(r->HTTPMeta.Request, client->last) << c.name;
  }
  EXPECT_EQ(client->last->header.Get("X-On-Behalf-Of"), "");
  client->status = 200;
  ASSERT_TRUE(Call(sdk, kGetThing, http::Context::Background(), GetRequest()));
  EXPECT_EQ(client->last->header.Get("X-On-Behalf-Of"), "u1");
  EXPECT_EQ(client->calls, 3);
}

TEST_F(CallTest, JoinsBaseURLAndTemplate) {
  struct Case {
    std::string base, tmpl, want;
  };
  const Case kCases[] = {
      {"https://h/", "/api/v1/x", "https://h/api/v1/x"},
      {"https://h/base", "/api/v1/x", "https://h/base/api/v1/x"},
      {"https://h/base//", "/api/./v1/../v2/x/", "https://h/base/api/v2/x/"},
      {"https://h?k=1", "/x", "https://h/x?k=1"},
  };
  for (const Case& c : kCases) EXPECT_EQ(*JoinURL(c.base, c.tmpl), c.want) << c.base << " + " << c.tmpl;
}

TEST_F(CallTest, TurnsAnswersIntoRecordsOrErrors) {
  struct Case {
    const char* name;
    const OperationDesc* op;
    int status;
    std::string contentType, body;
    std::string wantError;          // empty: success
    std::optional<int> wantStatus;  // the status the error reports
    std::string wantName;           // success: the decoded Thing's name
  };
  const Case kCases[] = {
      {"200 JSON with charset", &kGetThing, 200, "application/json; charset=utf-8", R"({"name":"x"})", "", {}, "x"},
      {"200 unexpected content type", &kGetThing, 200, "text/html", "<p>",
       "unknown content-type received: text/html: Status 200\n<p>", 200, ""},
      {"204 without content", &kGetThing, 204, "", "", "", {}, ""},
      {"declared 404", &kGetThing, 404, "application/json", R"({"message":"gone"})", R"({"message":"gone"})", 404, ""},
      {"declared 401 that does not decode keeps 401", &kGetThing, 401, "application/json", "not json",
       "error unmarshaling json response body: ", 401, ""},
      {"declared 404 not JSON", &kGetThing, 404, "text/plain", "gone",
       "unknown content-type received: text/plain: Status 404\ngone", 404, ""},
      {"undeclared 500", &kGetThing, 500, "text/plain", "boom", "API error occurred: Status 500\nboom", 500, ""},
      {"undeclared 429", &kGetThing, 429, "application/json", "{}", "API error occurred: Status 429\n{}", 429, ""},
      {"302 is never a success", &kGetThing, 302, "", "", "unknown status code returned: Status 302", 302, ""},
      {"undeclared 200", &kCreateThing, 200, "application/json", "{}", "unknown status code returned: Status 200\n{}",
       200, ""},
      {"compute default answer", &kComputeThing, 304, "application/json", R"({"name":"d"})", "", {}, ""},
      {"compute default answer not JSON", &kComputeThing, 304, "text/plain", "x",
       "unknown content-type received: text/plain: Status 304\nx", 304, ""},
  };
  Vorn sdk = NewSDK();
  for (const Case& c : kCases) {
    client->status = c.status;
    client->contentType = c.contentType;
    client->body = c.body;
    Value req = c.op == &kGetThing ? GetRequest() : Value::MakeRecord(CreateThingRequest);
    if (c.op == &kCreateThing) req.field("Body") = Value::MakeRecord(Thing);
    Result<OperationResponse> r = Call(sdk, *c.op, http::Context::Background(), req);
    if (c.wantError.empty()) {
      ASSERT_TRUE(r) << c.name << ": " << r.error().Text();
      ASSERT_TRUE(r->HTTPMeta.Response) << c.name;
      EXPECT_EQ(r->HTTPMeta.Response->statusCode, c.status) << c.name;
      if (!c.wantName.empty()) {
        EXPECT_EQ(r->Record.field("Thing").field("Name").asText(), c.wantName) << c.name;
      }
      if (c.status == 200) {
        EXPECT_EQ(testing::FindEntry(r->Record.field("Headers"), "X-Request-Id")->asList()[0].asText(), "r1");
      }
      if (c.status == 204) {
        EXPECT_TRUE(r->Record.field("Thing").absent()) << c.name;
      }
      if (c.op == &kComputeThing) {
        EXPECT_EQ(r->Record.field("ComputeErrorEnvelope").field("Name").asText(), "d") << c.name;
      }
      continue;
    }
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().Text().substr(0, c.wantError.size()), c.wantError) << c.name;
    const auto* info = FindAs<sdkerrors::HTTPErrorInfo>(r.error());
    ASSERT_NE(info, nullptr) << c.name;
    EXPECT_EQ(info->Status(), c.wantStatus) << c.name;
    ASSERT_TRUE(info->HTTPResponse()) << c.name;
    // The response kept in the error can still be read.
    EXPECT_EQ(*http::ReadAll(*info->HTTPResponse()->body), c.body) << c.name;
    if (const auto* typed = FindAs<sdkerrors::TypedError>(r.error())) {
      EXPECT_EQ(typed->HTTPMeta.Request, client->last) << c.name;
    }
  }
}

TEST_F(CallTest, OptionsAndExtraHeaders) {
  Vorn sdk = NewSDK();
  struct Case {
    const char* name;
    const OperationDesc* op;
    std::vector<Option> options;
    std::string wantError;
    int wantCalls;
  };
  const Case kCases[] = {
      {"unsupported option stops the call",
       &kCreateThing,
       {WithSkipDeserialization()},
       "error applying option: unsupported option",
       0},
      {"extra headers win",
       &kGetThing,
       {WithSetHeaders({{"accept", "text/csv"}, {"authorization", "Bearer other"}})},
       "",
       1},
      {"refused header value", &kGetThing, {WithSetHeaders({{"X-Bad", "a\r\nb"}})}, "X-Bad", 0},
  };
  for (const Case& c : kCases) {
    client->calls = 0;
    client->status = 200;
    Value req = c.op == &kGetThing ? GetRequest() : Value::MakeRecord(CreateThingRequest);
    Result<OperationResponse> r = Call(sdk, *c.op, http::Context::Background(), req, c.options);
    EXPECT_EQ(client->calls, c.wantCalls) << c.name;
    if (!c.wantError.empty()) {
      ASSERT_FALSE(r) << c.name;
      EXPECT_NE(r.error().Text().find(c.wantError), std::string::npos) << r.error().Text();
      if (c.wantCalls == 0 && c.op == &kCreateThing) {
        EXPECT_TRUE(Is(r.error(), ErrUnsupportedOption()));
      }
      continue;
    }
    ASSERT_TRUE(r) << c.name << ": " << r.error().Text();
    EXPECT_EQ(client->last->header.Get("Accept"), "text/csv");
    EXPECT_EQ(client->last->header.Get("Authorization"), "Bearer other");
  }
}

TEST_F(CallTest, SkipDecodingLeavesTheBodyUnreadAndReleasesTheLimitOnce) {
  for (bool withTimeout : {false, true}) {
    Vorn sdk = withTimeout ? NewSDK({WithTimeout(std::chrono::seconds(30))}) : NewSDK();
    client->status = 200;
    client->contentType = "application/json";
    client->body = R"({"name":"x"})";
    const Option opts[] = {WithSkipDeserialization()};
    Result<OperationResponse> r = Call(sdk, kGetThing, http::Context::Background(), GetRequest(), opts);
    ASSERT_TRUE(r) << r.error().Text();
    EXPECT_TRUE(r->Record.field("Thing").absent());
    const http::Context& callCtx = client->last->context;
    EXPECT_EQ(callCtx.Deadline().has_value(), withTimeout);
    EXPECT_FALSE(callCtx.Done()) << "the limit must outlive the call while the body is unread";
    EXPECT_EQ(*http::ReadAll(*r->HTTPMeta.Response->body), R"({"name":"x"})");
    EXPECT_EQ(callCtx.Done(), withTimeout);
    EXPECT_TRUE(r->HTTPMeta.Response->body->Close());
  }
}

TEST_F(CallTest, TimeLimitEndsWithTheCallWhenTheBodyWasRead) {
  Vorn sdk = NewSDK({WithTimeout(std::chrono::seconds(30))});
  ASSERT_TRUE(Call(sdk, kGetThing, http::Context::Background(), GetRequest()));
  EXPECT_TRUE(client->last->context.Deadline().has_value());
  EXPECT_EQ(client->last->context.Err().Text(), "context canceled");
}

TEST_F(CallTest, StreamsBinaryAndTextAnswersIgnoreSkipDecoding) {
  Vorn sdk = NewSDK({WithTimeout(std::chrono::seconds(30))});
  const Option opts[] = {WithSkipDeserialization()};
  struct Case {
    std::string contentType, body;
  };
  const Case kCases[] = {
      {"text/event-stream", "data: {\"name\":\"a\"}\n\ndata: {\"name\":\"b\"}"},
      {"application/octet-stream", "bytes"},
      {"text/plain", "whole text"},
  };
  for (const Case& c : kCases) {
    client->contentType = c.contentType;
    client->body = c.body;
    client->status = 200;
    Result<OperationResponse> r = Call(sdk, kStreamThing, http::Context::Background(), Value(), opts);
    ASSERT_TRUE(r) << c.contentType << ": " << r.error().Text();
    const http::Context& callCtx = client->last->context;
    if (c.contentType == "text/event-stream") {
      auto stream = EventStreamOf(r->Record.field("Events"));
      ASSERT_TRUE(stream);
      std::vector<std::string> names;
      EXPECT_FALSE(callCtx.Done());
      while (stream->Next()) names.push_back(stream->Value().field("Data").field("Name").asText());
      EXPECT_FALSE(stream->Err()) << stream->Err().Text();
      EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
      EXPECT_TRUE(stream->Close());
      EXPECT_TRUE(callCtx.Done());
    } else if (c.contentType == "application/octet-stream") {
      auto body = ByteStreamOf(r->Record.field("ResponseStream"));
      ASSERT_TRUE(body);
      EXPECT_FALSE(callCtx.Done());
      EXPECT_TRUE(body->Close());
      EXPECT_TRUE(callCtx.Done());
    } else {
      EXPECT_EQ(r->Record.field("Res").asText(), c.body);
      EXPECT_TRUE(callCtx.Done());
    }
  }
}

TEST_F(CallTest, TransportFailures) {
  Vorn sdk = NewSDK();
  struct Case {
    Error transport;
    bool noResponse;
    std::string want;
  };
  const Case kCases[] = {
      {NewError("connection refused"), false, "error sending request: connection refused"},
      {Error(), true, "error sending request: no response"},
  };
  for (const Case& c : kCases) {
    client->transportError = c.transport;
    client->noResponse = c.noResponse;
    Result<OperationResponse> r = Call(sdk, kGetThing, http::Context::Background(), GetRequest());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().Text(), c.want);
  }
}

TEST_F(CallTest, OwnSecurityReplacesTheConfigured) {
  Vorn sdk = NewSDK();
  client->status = 201;
  Value own = Value::MakeRecord(Security);
  own.field("BearerAuth") = Value::Text("own-token");
  SecuritySource source = AsSecuritySource(Security, own);
  ASSERT_TRUE(Call(sdk, kOwnSecurityThing, http::Context::Background(), Value(), {}, &source));
  EXPECT_EQ(client->last->header.Get("Authorization"), "Bearer own-token");
  EXPECT_EQ(client->last->header.Get("Accept"), "*/*");
}

// The header values the early check places are refused in the call's words and in the call's order (the header
// parameters before the credential), and placing them sends nothing.
TEST_F(CallTest, HeaderValuesAreRefusedAsTheCallRefusesThem) {
  auto bearer = [](std::string token) {
    Value sec = Value::MakeRecord(Security);
    sec.field("BearerAuth") = Value::Text(std::move(token));
    return AsSecuritySource(Security, std::move(sec));
  };
  struct Case {
    std::string_view name;
    const OperationDesc* op;
    std::string onBehalfOf;  // the header parameter, of kGetThing
    std::string configured;  // the configuration's credential
    std::string own;         // the operation's own credential, of kOwnSecurityThing
    std::string want;        // empty: nothing refused
  };
  const Case kCases[] = {
      {"all values sendable", &kGetThing, "u1", "tok", "", ""},
      {"a header parameter", &kGetThing, "u\r\n1", "tok", "", "X-On-Behalf-Of"},
      {"the configured credential", &kGetThing, "u1", "t\nok", "", "Authorization"},
      {"the parameter before the credential", &kGetThing, "u\n1", "t\nok", "", "X-On-Behalf-Of"},
      {"an operation's own credential", &kOwnSecurityThing, "", "t\nok", std::string("o\0wn", 4), "Authorization"},
      {"an operation's own credential replaces the configured", &kOwnSecurityThing, "", "t\nok", "own", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Vorn sdk = New({WithSecurity(Security,
                                 [&] {
                                   Value sec = Value::MakeRecord(Security);
                                   sec.field("BearerAuth") = Value::Text(c.configured);
                                   return sec;
                                 }()),
                    WithServerURL("https://api.test/v1/"), WithClient(client)});
    client->status = c.op == &kGetThing ? 200 : 201;
    Value request = c.op == &kGetThing ? GetRequest() : Value();
    if (c.op == &kGetThing) request.field("XOnBehalfOf") = Value::Text(c.onBehalfOf);
    const SecuritySource own = bearer(c.own);
    const SecuritySource* ownSecurity = c.op == &kOwnSecurityThing ? &own : nullptr;

    const int before = client->calls;
    http::Request scratch;
    Result<void> placed =
        PlaceHeaderValues(http::Context::Background(), scratch, *c.op, request, bearer(c.configured), ownSecurity);
    EXPECT_EQ(client->calls, before) << "placing the values sends nothing";
    Result<OperationResponse> called = Call(sdk, *c.op, http::Context::Background(), request, {}, ownSecurity);
    if (c.want.empty()) {
      EXPECT_TRUE(placed) << placed.error().Text();
      EXPECT_TRUE(called) << called.error().Text();
      continue;
    }
    ASSERT_FALSE(placed);
    ASSERT_FALSE(called);
    EXPECT_EQ(client->calls, before) << "a refused request is not sent";
    EXPECT_EQ(placed.error().Text(), called.error().Text());
    EXPECT_NE(placed.error().Text().find(c.want), std::string::npos) << placed.error().Text();
    EXPECT_NE(FindAs<http::HeaderValueError>(placed.error()), nullptr);
  }
}

// Whether the request may go out again is the caller's to say, for any operation; unsaid, the transport goes by the
// method.
TEST_F(CallTest, TheRequestMayLeaveTwiceAsTheCallerSays) {
  Vorn sdk = NewSDK();
  struct Case {
    std::vector<Option> options;
    std::optional<bool> want;
  };
  const Case kCases[] = {{{}, std::nullopt}, {{WithMayLeaveTwice(true)}, true}, {{WithMayLeaveTwice(false)}, false}};
  for (const OperationDesc* op : {&kGetThing, &kCreateThing}) {
    for (const Case& c : kCases) {
      Value req = op == &kGetThing ? GetRequest() : Value::MakeRecord(CreateThingRequest);
      Result<OperationResponse> r = Call(sdk, *op, http::Context::Background(), req, c.options);
      ASSERT_NE(client->last, nullptr);
      EXPECT_EQ(client->last->mayLeaveTwice, c.want) << op->OperationID;
      client->last = nullptr;
    }
  }
}

// A call is its two halves with one send between them: the request made is the one sent, and its answer reads as
// the call's does.
TEST_F(CallTest, TheTwoHalvesAreTheCall) {
  Vorn sdk = NewSDK({WithTimeout(std::chrono::seconds(30))});
  for (int status : {200, 404}) {
    SCOPED_TRACE(status);
    client->status = status;
    client->body = status == 200 ? R"({"name":"x"})" : R"({"message":"gone"})";
    Result<OperationResponse> whole = Call(sdk, kGetThing, http::Context::Background(), GetRequest());
    const std::shared_ptr<http::Request> sentByCall = client->last;

    Result<MadeRequest> made =
        MakeRequest(sdk.sdkConfiguration(), sdk.hooks(), &sdk, kGetThing, http::Context::Background(), GetRequest());
    ASSERT_TRUE(made) << made.error().Text();
    EXPECT_EQ(made->request->method, sentByCall->method);
    EXPECT_EQ(made->request->url, sentByCall->url);
    EXPECT_EQ(made->request->header.Fields(), sentByCall->header.Fields());
    EXPECT_FALSE(made->callCtx.Done()) << "the time limit runs until the answer is read";
    const http::Context callCtx = made->callCtx;
    Result<std::shared_ptr<http::Response>> sent = client->Do(made->request);
    Result<OperationResponse> halves = ReadAnswer(sdk.hooks(), kGetThing, std::move(*made), std::move(sent));
    EXPECT_TRUE(callCtx.Done()) << "reading the answer whole ends the time limit";
    ASSERT_EQ(static_cast<bool>(halves), static_cast<bool>(whole));
    if (halves) {
      EXPECT_EQ(halves->Record.field("Thing").field("Name").asText(),
                whole->Record.field("Thing").field("Name").asText());
    } else {
      EXPECT_EQ(halves.error().Text(), whole.error().Text());
    }
  }
}

TEST(SDKRootDeathTest, ServerIndexOutOfRangeStops) {
  EXPECT_DEATH(New({WithServerIndex(1)}), "server index 1 out of range");
}

TEST(SDKRoot, DefaultsAndOptionOrder) {
  Vorn plain = New();
  auto [url, vars] = plain.sdkConfiguration().GetServerDetails();
  EXPECT_EQ(url, ServerList()[0]);
  EXPECT_FALSE(vars);
  EXPECT_FALSE(plain.sdkConfiguration().Timeout);
  EXPECT_TRUE(plain.sdkConfiguration().Client);
  EXPECT_EQ(plain.SDKVersion, "0.1.13");
  EXPECT_EQ(plain.sdkConfiguration().UserAgent, "mintforge-sdk/cpp 0.1.13 2.938.0 1.0.0 vorn/sdk");

  Vorn later = New({WithServerURL("https://a"), WithServerURL("https://b"), WithServerIndex(0)});
  EXPECT_EQ(later.sdkConfiguration().GetServerDetails().first, "https://b");
  Vorn empty = New({WithServerURL("")});
  EXPECT_EQ(empty.sdkConfiguration().GetServerDetails().first, ServerList()[0]);
}

TEST(Hooks, PassThrough) {
  Hooks hooks;
  AfterErrorContext ctx;
  auto res = std::make_shared<http::Response>();
  Error err = NewError("x");
  auto [r, e] = hooks.AfterError(ctx, res, err);
  EXPECT_EQ(r, res);
  EXPECT_EQ(e, err);
}

}  // namespace
}  // namespace vorn::sdk::utils
