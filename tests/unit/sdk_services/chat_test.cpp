// The chat operations over an in-memory client: which answer fills which result field, the Accept each operation
// sends, and the answers each operation refuses.
#include <gtest/gtest.h>

#include "api/llm/chat/model.h"
#include "sdk/utils/call.h"
#include "sdk/utils/codec.h"
#include "support/typeexpr.h"

namespace vorn::sdk {
namespace {

using namespace std::literals;
using utils::OperationResponse;
using utils::Value;

// The single credential field, described by its tag as an HTTP bearer scheme sent in the
// Authorization header. SetUp fills it by the name given here, so the two spellings must stay
// equal.
constexpr utils::FieldDesc kChatSecurityFields[] = {
    {"BearerAuth"sv, utils::Ptr(utils::kText), R"(security:"scheme,type=http,subtype=bearer,name=Authorization")"sv},
};
constinit const utils::TypeDesc ChatSecurity = utils::Record("chattest"sv, "Security"sv, kChatSecurityFields);
constexpr const utils::TypeDesc* kChatTestTypes[] = {&ChatSecurity};

// Answers each request from the fields below and keeps the request in last for the header and URL
// checks. The fields are read when a request arrives, so a test can change them between calls
// without building a new SDK.
class ChatClient final : public http::AnsweringClient {
 public:
  Result<std::shared_ptr<http::Response>> Respond(std::shared_ptr<http::Request> req) override {
    last = req;
    auto res = std::make_shared<http::Response>();
    res->statusCode = status;
    res->header.Set("Content-Type", contentType);
    // Each answer gets a body of its own, so a test that calls twice with the same text, as the
    // skip loop below does, reads it in full both times.
    res->body = http::MemoryBody(body);
    res->request = req;
    return res;
  }
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  std::shared_ptr<http::Request> last;
};

const http::Context& ChatCtx() {
  static const http::Context ctx = http::Context::Background();
  return ctx;
}

class ChatCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp runs before each test, but a static local is initialized once, so the types are
    // registered a single time per process. The comma expression drops the result of the
    // registration and yields true to initialize the flag.
    static const bool registered = (utils::RegisterTypesForTest(kChatTestTypes), true);
    (void)registered;
    client = std::make_shared<ChatClient>();
    Value security = Value::MakeRecord(ChatSecurity);
    security.field("BearerAuth") = Value::Text("tok");
    // The URLs expected below are this base followed by the path of the operation. The shared
    // client pointer lets a test change the answers after the SDK has been built.
    sdk = std::make_unique<Vorn>(
        New({WithSecurity(ChatSecurity, security), WithServerURL("https://api.test"), WithClient(client)}));
  }
  // Sends the same minimal chat request through any operation, so differences between tests come
  // from the operation, the options and the canned answer.
  Result<OperationResponse> Call(const utils::OperationDesc& op, std::span<const Option> options = {}) {
    Value request;
    auto r = utils::UnmarshalJSON(R"({"model":"m","messages":[{"role":"user","content":"hi"}]})", request,
                                  components::OpenAIChatCompletionRequestParams, "", true);
    // ASSERT_TRUE would not compile here, because it returns without a value. A failed decode is
    // therefore recorded as a test failure while the call still goes ahead.
    EXPECT_TRUE(r);
    return utils::Call(*sdk, op, ChatCtx(), request, options);
  }
  std::shared_ptr<ChatClient> client;
  std::unique_ptr<Vorn> sdk;
};

constexpr std::string_view kCompletion = R"({"id":"c","object":"chat.completion","choices":[]})";
// Two server-sent events, each closed by a blank line; the second carries the end marker instead
// of JSON.
constexpr std::string_view kEvents = "event: message\ndata: {\"id\":\"c\"}\n\nevent: done\ndata: [DONE]\n\n";

TEST_F(ChatCallsTest, CreateChatDecodesJSONAndKeepsAStreamAsText) {
  client->body = std::string(kCompletion);
  client->contentType = "application/json; charset=utf-8";
  Result<OperationResponse> r = Call(operations::kCreateChat);
  ASSERT_TRUE(r) << r.error().Text();
  // Weight 0 marks the event stream as not wanted, yet the second half of this test shows that a
  // stream answer is still taken.
  EXPECT_EQ(client->last->header.Get("Accept"), "application/json;q=1, text/event-stream;q=0");
  EXPECT_EQ(client->last->url, "https://api.test/api/v1/llm/chat/completions");
  EXPECT_FALSE(r->Record.field("OpenAIChatCompletion").absent());
  // The content type decides which result field is filled, and the other stays absent. JSON fills
  // OpenAIChatCompletion here; the stream below fills Res.
  EXPECT_TRUE(r->Record.field("Res").absent());

  client->body = std::string(kEvents);
  client->contentType = "text/event-stream; charset=utf-8";
  // The stream is kept as raw text with or without the skip option, so both runs must give the
  // same result.
  for (bool skip : {false, true}) {
    // A span doesn't own its elements, so the option needs a named array that lives until the call
    // returns.
    const Option skipOpt[] = {WithSkipDeserialization()};
    r = Call(operations::kCreateChat, skip ? std::span<const Option>(skipOpt) : std::span<const Option>());
    ASSERT_TRUE(r) << r.error().Text();
    EXPECT_TRUE(r->Record.field("OpenAIChatCompletion").absent());
    ASSERT_FALSE(r->Record.field("Res").absent());
    EXPECT_EQ(r->Record.field("Res").asText(), kEvents);
  }
}

TEST_F(ChatCallsTest, AnExtraAcceptHeaderReplacesTheWeightedOne) {
  client->body = std::string(kEvents);
  client->contentType = "text/event-stream";
  // The header given by the caller must be the whole value sent, with no trace of the weighted
  // list.
  const Option headers[] = {WithSetHeaders({{"Accept", "text/event-stream"}})};
  ASSERT_TRUE(Call(operations::kCreateChat, headers));
  EXPECT_EQ(client->last->header.Get("Accept"), "text/event-stream");
}

TEST_F(ChatCallsTest, AnswersOutsideTheDeclaredOnesFail) {
  struct {
    const utils::OperationDesc* op;
    int status;
    const char* contentType;
    const char* error;
  } cases[] = {
      {&operations::kCreateChat, 200, "text/plain", "unknown content-type received: text/plain"},
      {&operations::kCreateChat, 201, "application/json", "unknown status code returned"},
      {&operations::kCreateChat, 404, "application/json", "API error occurred"},
      {&operations::kCreateChat, 503, "application/json", "API error occurred"},
      {&operations::kStreamChat, 200, "application/json", "unknown content-type received: application/json"},
  };
  // Success needs both a declared status and a declared content type: 201 fails although it is a
  // 2xx status, and 200 fails with text/plain. JSON, which the create operation accepts, is
  // refused by the stream operation.
  for (const auto& c : cases) {
    client->status = c.status;
    client->contentType = c.contentType;
    // The body is a valid completion in every row, so for the create operation a refusal comes
    // from the status or the content type and not from the JSON.
    client->body = std::string(kCompletion);
    Result<OperationResponse> r = Call(*c.op);
    ASSERT_FALSE(r) << c.op->OperationID << " " << c.status;
    EXPECT_NE(r.error().Text().find(c.error), std::string::npos) << r.error().Text();
  }
}

TEST_F(ChatCallsTest, StreamSendsEventStreamAcceptAndIgnoresSkipDecoding) {
  client->body = std::string(kEvents);
  client->contentType = "text/event-stream";
  // The skip option has no effect on this operation: OneOf must be filled even though decoding was
  // asked to be skipped.
  const Option skipOpt[] = {WithSkipDeserialization()};
  Result<OperationResponse> r = Call(operations::kStreamChat, skipOpt);
  ASSERT_TRUE(r) << r.error().Text();
  EXPECT_EQ(client->last->header.Get("Accept"), "text/event-stream");
  EXPECT_EQ(client->last->url, "https://api.test/api/v1/llm/chat/completions/stream");
  EXPECT_FALSE(r->Record.field("OneOf").absent());
}

}  // namespace
}  // namespace vorn::sdk
