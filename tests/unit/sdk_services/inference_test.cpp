// The embeddings, classification, image and extraction operations over an in-memory client: what each one
// sends, the uploads the form encoder refuses before sending, and the request records' own decoding.
#include <gtest/gtest.h>

#include "api/llm/classify/model.h"
#include "api/llm/embeddings/model.h"
#include "api/llm/extract/model.h"
#include "api/llm/images/model.h"
#include "sdk/utils/call.h"
#include "sdk/utils/codec.h"
#include "support/typeexpr.h"

namespace vorn::sdk {
namespace {

using namespace std::literals;
using utils::OperationResponse;
using utils::Value;

// The tag tells the SDK how to use the field: its text is the bearer token for the Authorization
// header. The field is a pointer to text, so it can also be absent.
constexpr utils::FieldDesc kInferenceSecurityFields[] = {
    {"BearerAuth"sv, utils::Ptr(utils::kText), R"(security:"scheme,type=http,subtype=bearer,name=Authorization")"sv},
};
constinit const utils::TypeDesc InferenceSecurity =
    utils::Record("inferencetest"sv, "Security"sv, kInferenceSecurityFields);
// SetUp hands this list to RegisterTypesForTest, which makes the record defined here known to the
// SDK's type lookup.
constexpr const utils::TypeDesc* kInferenceTestTypes[] = {&InferenceSecurity};

// Answers every request from memory with the status and body set on it, and keeps the request for
// the test to look at. It counts calls as well, so a test can tell that nothing was sent.
class RecordingClient final : public http::AnsweringClient {
 public:
  Result<std::shared_ptr<http::Response>> Respond(std::shared_ptr<http::Request> req) override {
    ++calls;
    last = req;
    // The body is turned into text while the call is running. A request without a body stores "",
    // so the text of an earlier call does not linger.
    sentBody = req->body ? *http::ReadAll(*req->body) : "";
    auto res = std::make_shared<http::Response>();
    res->statusCode = status;
    res->header.Set("Content-Type", "application/json");
    // Each answer gets a new body made from the stored text, so one client can answer any number
    // of calls.
    res->body = http::MemoryBody(body);
    res->request = req;
    return res;
  }
  int calls = 0;
  int status = 200;
  std::string body = "{}";
  // Null until the first request arrives, so read it only after a call that got through.
  std::shared_ptr<http::Request> last;
  std::string sentBody;
};

const http::Context& InferenceCtx() {
  static const http::Context ctx = http::Context::Background();
  return ctx;
}

// The value must be created to suit its type before decoding: a union for a union type, a record
// for anything else. Lists or maps at the top level are therefore not covered. The check is an
// EXPECT because a function that returns a value cannot use ASSERT; after a failure the value is
// still returned.
Value Decode(std::string_view json, const utils::TypeDesc& type) {
  Value v = type.kind == utils::Kind::Union ? Value::MakeUnion(type) : Value::MakeRecord(type);
  auto r = utils::UnmarshalJSON(json, v, type, "", true);
  EXPECT_TRUE(r) << json << ": " << r.error().Text();
  return v;
}

// A file record of an upload request, as the file flag fills it.
Value File(const utils::TypeDesc& type, std::string name, std::string content) {
  Value f = Value::MakeRecord(type);
  f.field("FileName") = Value::Text(std::move(name));
  f.field("Content") = Value::Text(std::move(content));
  return f;
}

class InferenceCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp runs for every test, but the static initializer runs once, so the types are registered
    // a single time per process and before the first SDK is built.
    static const bool registered = (utils::RegisterTypesForTest(kInferenceTestTypes), true);
    (void)registered;
    client = std::make_shared<RecordingClient>();
    Value security = Value::MakeRecord(InferenceSecurity);
    security.field("BearerAuth") = Value::Text("tok");
    // The server URL ends in a slash on purpose of the checks below: the expected URLs have just
    // one slash between host and path, so the join must not double it.
    sdk = std::make_unique<Vorn>(
        New({WithSecurity(InferenceSecurity, security), WithServerURL("https://api.test/"), WithClient(client)}));
  }
  Result<OperationResponse> Call(const utils::OperationDesc& op, const Value& request) {
    return utils::Call(*sdk, op, InferenceCtx(), request);
  }
  std::shared_ptr<RecordingClient> client;
  std::unique_ptr<Vorn> sdk;
};

// The upload fields sit directly on this request record, while the variant with a stored schema
// below nests them in a Body record because its path needs a SchemaID.
Value ExtractRequest() {
  Value r = Value::MakeRecord(operations::ExtractRequest);
  r.field("Model") = Value::Text("m");
  r.field("Schema") = Value::Text("{}");
  r.field("File") = File(operations::ExtractFile, "a.pdf", "%PDF");
  return r;
}

Value ExtractWithSchemaRequest(std::string fileName) {
  Value body = Value::MakeRecord(operations::ExtractWithSchemaRequestBody);
  body.field("Model") = Value::Text("m");
  body.field("File") = File(operations::ExtractWithSchemaFile, std::move(fileName), "%PDF");
  Value r = Value::MakeRecord(operations::ExtractWithSchemaRequest);
  // The slash must be escaped in the URL, so "s/1" is expected as s%2F1.
  r.field("SchemaID") = Value::Text("s/1");
  r.field("Body") = std::move(body);
  return r;
}

// Serves the get, update and delete requests alike, which all have a SchemaID field; the caller
// adds a Body for the update.
Value SchemaIDRequest(const utils::TypeDesc& type) {
  Value r = Value::MakeRecord(type);
  r.field("SchemaID") = Value::Text("s1");
  return r;
}

TEST_F(InferenceCallsTest, EveryOperationSendsItsVerbPathAndBody) {
  // The body record is present but has no field set, which is different from having no body: it
  // has to be sent as an empty object.
  Value update = SchemaIDRequest(operations::UpdateExtractSchemaRequest);
  update.field("Body") = Value::MakeRecord(operations::UpdateExtractSchemaRequestBody);
  struct Case {
    const utils::OperationDesc& op;
    Value request;
    std::string_view verb;
    std::string_view url;
    std::string_view contentType;  // its start; empty: none sent
  };
  // For uploads only the start of the content type is given, since the boundary after it changes
  // with each request. Operations without a request record pass an empty Value.
  const Case kCases[] = {
      {operations::kListEmbeddingModels, Value(), "GET", "https://api.test/api/v1/llm/embeddings/models", ""},
      {operations::kEmbed, Decode(R"({"input":"x","model":"m"})", components::EmbeddingsRequest), "POST",
       "https://api.test/api/v1/llm/embeddings", "application/json"},
      {operations::kClassifyText,
       Decode(R"({"model":"m","text":"t","labels":["a","b"]})", components::ClassificationRequest), "POST",
       "https://api.test/api/v1/llm/classify", "application/json"},
      {operations::kCreateImage, Decode(R"({"prompt":"p"})", components::ImageGenerationRequest), "POST",
       "https://api.test/api/v1/llm/images/generations", "application/json"},
      {operations::kExtract, ExtractRequest(), "POST", "https://api.test/api/v1/llm/extract",
       "multipart/form-data; boundary="},
      {operations::kCreateExtractSchema, Decode(R"({"name":"n","schema":{}})", components::ExtractionSchema), "POST",
       "https://api.test/api/v1/llm/extract/schema", "application/json"},
      {operations::kGetExtractSchema, SchemaIDRequest(operations::GetExtractSchemaRequest), "GET",
       "https://api.test/api/v1/llm/extract/schema/s1", ""},
      {operations::kUpdateExtractSchema, update, "PUT", "https://api.test/api/v1/llm/extract/schema/s1",
       "application/json"},
      {operations::kDeleteExtractSchema, SchemaIDRequest(operations::DeleteExtractSchemaRequest), "DELETE",
       "https://api.test/api/v1/llm/extract/schema/s1", ""},
      {operations::kExtractWithSchema, ExtractWithSchemaRequest("a.pdf"), "POST",
       "https://api.test/api/v1/llm/extract/schema/s%2F1", "multipart/form-data; boundary="},
  };
  for (const Case& c : kCases) {
    Result<OperationResponse> r = Call(c.op, c.request);
    ASSERT_TRUE(r) << c.op.OperationID << ": " << r.error().Text();
    EXPECT_EQ(client->last->method, c.verb) << c.op.OperationID;
    EXPECT_EQ(client->last->url, c.url) << c.op.OperationID;
    EXPECT_EQ(client->last->header.Get("Accept"), "application/json") << c.op.OperationID;
    const std::string contentType = client->last->header.Get("Content-Type");
    // An empty expected type stands for a request without a body, so the header and the sent text
    // must both be empty.
    if (c.contentType.empty()) {
      EXPECT_EQ(contentType, "") << c.op.OperationID;
      EXPECT_EQ(client->sentBody, "") << c.op.OperationID;
    } else {
      EXPECT_TRUE(contentType.starts_with(c.contentType)) << c.op.OperationID << ": " << contentType;
    }
  }
  // An update that names nothing still sends an object.
  ASSERT_TRUE(Call(operations::kUpdateExtractSchema, update));
  // The update is sent again just before this line because the loop ended with an upload, which
  // had replaced the recorded body.
  EXPECT_EQ(client->sentBody, "{}");
}

TEST_F(InferenceCallsTest, EachUploadDrawsItsOwnBoundary) {
  ASSERT_TRUE(Call(operations::kExtract, ExtractRequest()));
  // The text is copied before the second call, which replaces the recorded request. Both calls
  // send equal records, so only the boundary can make the two headers differ.
  const std::string first = client->last->header.Get("Content-Type");
  ASSERT_TRUE(Call(operations::kExtract, ExtractRequest()));
  EXPECT_NE(client->last->header.Get("Content-Type"), first);
}

TEST_F(InferenceCallsTest, RequestsThatCannotBeEncodedAreNotSent) {
  // Starts from a request that is otherwise complete and empties just the file name, so the
  // refusal can only come from the name.
  Value noName = ExtractRequest();
  noName.field("File") = File(operations::ExtractFile, "", "%PDF");
  // Decoding accepts the missing input; the error appears only when the request is written,
  // because the input union holds no member.
  Value emptyInput = Decode(R"({"model":"m"})", components::EmbeddingsRequest);
  struct Case {
    const utils::OperationDesc& op;
    Value request;
    std::string_view error;
  } kCases[] = {
      {operations::kExtract, noName, "error serializing request body: invalid multipart/form-data file"},
      {operations::kExtractWithSchema, ExtractWithSchemaRequest(""),
       "error serializing request body: invalid multipart/form-data file"},
      {operations::kEmbed, emptyInput, "could not marshal union type EmbeddingsRequestInput: all fields are null"},
  };
  for (const Case& c : kCases) {
    // The count is taken before each call and compared after it. An unchanged count shows that the
    // failure came while encoding, before the client was reached.
    const int before = client->calls;
    Result<OperationResponse> r = Call(c.op, c.request);
    ASSERT_FALSE(r) << c.op.OperationID;
    // The expected text may stand anywhere in the message, so wording added around it does not
    // break the test.
    EXPECT_NE(r.error().Text().find(c.error), std::string::npos) << r.error().Text();
    EXPECT_EQ(client->calls, before) << c.op.OperationID << " sent a request";
  }
}

TEST(InferenceRecords, AnImageRequestDecodesItsDefaultsAsPresentValues) {
  Value r = Decode(R"({"prompt":"p"})", components::ImageGenerationRequest);
  const std::pair<std::string_view, std::string_view> kTexts[] = {
      {"Model", "auto"}, {"Quality", "auto"}, {"ResponseFormat", "url"}, {"Size", "1024x1024"}, {"Style", "vivid"}};
  for (const auto& [field, want] : kTexts) {
    // The state is checked before the text, because the default must be stored in the record as a
    // value and not merely stand in for an absent field.
    ASSERT_EQ(r.field(field).state(), Value::State::Text) << field;
    EXPECT_EQ(r.field(field).asText(), want) << field;
  }
  ASSERT_EQ(r.field("N").state(), Value::State::Int);
  EXPECT_EQ(r.field("N").asInt(), 1);
  // Fields without a default stay absent, so a reader can tell them from those that were filled
  // in.
  EXPECT_TRUE(r.field("OutputFormat").absent());
  EXPECT_TRUE(r.field("User").absent());
}

TEST(InferenceRecords, AFailedInputDecodeKeepsWhatTheInputHeld) {
  // The same value goes through all the failing inputs below, so damage done by any of them would
  // show in the text written after it.
  Value input = Decode(R"(["a","b"])", components::EmbeddingsRequestInput);
  // A number, an object and a boolean are JSON that this union rejects. Unlike the embedding union
  // in the next test, it has no raw fallback, so decoding fails.
  for (std::string_view bad : {"7"sv, R"({"a":1})"sv, "true"sv}) {
    auto r = utils::UnmarshalJSON(bad, input, components::EmbeddingsRequestInput, "", true);
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error().Text(), "could not unmarshal `" + std::string(bad) +
                                    "` into any supported union types for EmbeddingsRequestInput");
    auto out = utils::MarshalJSON(input, components::EmbeddingsRequestInput);
    ASSERT_TRUE(out);
    // The list must come back whole, which means that a failed decode may not clear or half
    // overwrite the value it was given.
    EXPECT_EQ(*out, R"(["a","b"])");
  }
}

// A list of numbers and a text each have their own member, and the text is written back as it
// came, without being decoded. Anything else, even a list of texts, is kept as Unknown instead of
// failing.
TEST(InferenceRecords, AVectorLandsInTheMemberItsShapeNames) {
  struct Case {
    std::string_view input;
    std::string_view label;
    std::string_view written;
  } kCases[] = {
      {"[0.5,-1]", "arrayOfNumber", "[0.5,-1]"},
      {R"("AAAAPw==")", "str", R"("AAAAPw==")"},
      // The kept text is written back compacted, as any JSON a record writes.
      {R"({"k":[1, 2]})", "Unknown", R"({"k":[1,2]})"},
      {"[\"a\"]", "Unknown", "[\"a\"]"},
  };
  for (const Case& c : kCases) {
    Value v = Decode(c.input, components::Embedding);
    EXPECT_EQ(v.asUnion().label, c.label) << c.input;
    auto out = utils::MarshalJSON(v, components::Embedding);
    ASSERT_TRUE(out) << c.input;
    EXPECT_EQ(*out, c.written) << c.input;
  }
}

// A template always writes its name and schema, as "" and null when the input lacked them, but
// metadata only when it was given. The update body has no such fixed fields: {} stays {}, while an
// empty description is still written because it is present. Keys inside the free-form schema come
// out sorted, so {"b":1,"a":[]} becomes {"a":[],"b":1}.
TEST(InferenceRecords, ATemplateWritesOnlyWhatItHolds) {
  struct Case {
    const utils::TypeDesc& type;
    std::string_view input;
    std::string_view written;
  } kCases[] = {
      {components::ExtractionSchema, R"({"name":"n"})", R"({"name":"n","schema":null})"},
      {components::ExtractionSchema, R"({"schema":{"b":1,"a":[]},"metadata":{}})",
       R"({"metadata":{},"name":"","schema":{"a":[],"b":1}})"},
      {operations::UpdateExtractSchemaRequestBody, "{}", "{}"},
      {operations::UpdateExtractSchemaRequestBody, R"({"description":""})", R"({"description":""})"},
  };
  for (const Case& c : kCases) {
    Value v = Decode(c.input, c.type);
    auto out = utils::MarshalJSON(v, c.type);
    ASSERT_TRUE(out) << c.input;
    EXPECT_EQ(*out, c.written) << c.input;
  }
}

}  // namespace
}  // namespace vorn::sdk
