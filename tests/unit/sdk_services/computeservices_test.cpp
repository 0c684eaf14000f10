// The compute service operations where only the SDK sees them: the response headers that a scaling replacement
// keeps, a listing without a request record, and the readiness probes as records of their own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "api/computeservices/model.h"
#include "api/shared/compute.h"
#include "sdk/sdk.h"
#include "sdk/utils/call.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/descriptor.h"
#include "support/canned_client.h"
#include "support/values.h"

namespace vorn::sdk {
namespace {

using namespace std::literals;
using utils::OperationResponse;
using utils::TypeDesc;
using utils::Value;

constexpr std::string_view kService = R"({"accrued_usd":0,"compute":{"accelerator":"A","ephemeral_disk_gb":1,
  "gpu_count":1},"created_at":"2026-01-02T03:04:05Z","endpoints":[],"id":"S","limits":{},"reason":null,
  "started_at":null,"state":"ready","terminal_at":null,"ready":true})";

// The type of a record's field, seen through its pointer.
const TypeDesc& FieldType(const TypeDesc& record, std::string_view name) {
  const utils::ResolvedType& rt = utils::Resolve(record);
  const int i = rt.FieldIndex(name);
  EXPECT_GE(i, 0) << record.name << "." << name;
  return *utils::Deref(rt.fields[static_cast<size_t>(i)].type);
}

Value ScalingRequest() {
  Value body = Value::MakeRecord(components::ComputeScalingInput);
  body.field("IdleTimeoutSeconds") = Value::Int(60);
  body.field("MaxReplicas") = Value::Int(3);
  body.field("MinReplicas") = Value::Int(0);
  Value request = Value::MakeRecord(*operations::kUpdateServiceScaling.RequestType);
  request.field("ID") = Value::Text("S");
  request.field("IdempotencyKey") = Value::Text("K");
  request.field("Body") = std::move(body);
  return request;
}

// Only a 202 is the replacement's success: it keeps every response header, decoded or not; any other status
// outside 4XX and 5XX comes back as the envelope, without the service and without headers.
TEST(ComputeServices, TheScalingReplacementKeepsTheHeadersOfA202Only) {
  struct Case {
    std::string_view name;
    int status;
    std::string_view body;
    bool skip;
    bool service, envelope, headers;
  };
  const Case kCases[] = {
      {"202", 202, kService, false, true, false, true},
      {"202 left undecoded", 202, kService, true, false, false, true},
      {"200 with an envelope", 200, R"({"error":{"code":"c","message":"m","request_id":"r"}})", false, false, true,
       false},
      {"201 with a service", 201, kService, false, false, true, false},
  };
  for (const Case& c : kCases) {
    auto client = std::make_shared<testing::CannedClient>();
    client->status = c.status;
    client->body = std::string(c.body);
    client->headers = {{"ETag", "\"g4\""}, {"X-Request-Id", "a"}, {"X-Request-Id", "b"}};
    Vorn sdk(New({WithServerURL("https://api.test"), WithClient(client)}));
    std::vector<Option> options;
    if (c.skip) options.push_back(WithSkipDeserialization());
    Result<OperationResponse> r =
        utils::Call(sdk, operations::kUpdateServiceScaling, http::Context::Background(), ScalingRequest(), options);
    ASSERT_TRUE(r) << c.name << ": " << r.error().Text();
    EXPECT_EQ(client->last->method, "PATCH") << c.name;
    EXPECT_EQ(client->last->url, "https://api.test/api/v1/compute/services/S/scaling") << c.name;
    EXPECT_EQ(client->last->header.Get("If-Match"), "") << c.name;
    EXPECT_EQ(!r->Record.field("ComputeService").absent(), c.service) << c.name;
    EXPECT_EQ(!r->Record.field("ComputeErrorEnvelope").absent(), c.envelope) << c.name;
    const Value& headers = r->Record.field("Headers");
    ASSERT_EQ(!headers.absent(), c.headers) << c.name;
    if (!c.headers) continue;
    const Value* ids = testing::FindEntry(headers, "X-Request-Id");
    ASSERT_NE(ids, nullptr) << c.name;
    ASSERT_EQ(ids->asList().size(), 2u) << c.name;
    EXPECT_EQ(ids->asList()[1].asText(), "b") << c.name;
    ASSERT_NE(testing::FindEntry(headers, "Etag"), nullptr) << c.name;
    EXPECT_EQ(testing::FindEntry(headers, "Etag")->asList()[0].asText(), "\"g4\"") << c.name;
    ASSERT_NE(testing::FindEntry(headers, "Content-Type"), nullptr) << c.name;
  }
}

// A listing without a request record sends no query at all; an empty one sends the default page size.
TEST(ComputeServices, AListingWithoutARequestRecordSendsNoQuery) {
  auto client = std::make_shared<testing::CannedClient>();
  client->body = R"({"next_cursor":null,"total":0,"data":[]})";
  Vorn sdk(New({WithServerURL("https://api.test"), WithClient(client)}));
  const utils::OperationDesc& list = operations::kListServices;
  ASSERT_TRUE(utils::Call(sdk, list, http::Context::Background(), Value()));
  EXPECT_EQ(client->last->url, "https://api.test/api/v1/compute/services");
  ASSERT_TRUE(utils::Call(sdk, list, http::Context::Background(), Value::MakeRecord(*list.RequestType)));
  EXPECT_EQ(client->last->url, "https://api.test/api/v1/compute/services?limit=50");
}

// Outside the union a probe checks its constant kind itself, and writes it whatever the record holds.
TEST(ComputeServices, AProbeRecordChecksAndWritesItsConstantKind) {
  const TypeDesc& body = FieldType(*operations::kCreateService.RequestType, "Body");
  const TypeDesc& readiness = FieldType(FieldType(body, "Service"), "Readiness");
  ASSERT_EQ(readiness.members.size(), 2u);
  const TypeDesc& http = *utils::Resolve(readiness).memberTypes[0];
  const TypeDesc& tcp = *utils::Resolve(readiness).memberTypes[1];

  Value probe;
  auto decoded =
      utils::UnmarshalJSON(R"({"type":"tcp","port":"1","path":"/","success_status":200})", probe, http, {}, true);
  ASSERT_FALSE(decoded);
  EXPECT_NE(decoded.error().Text().find("const field `type` does not match expected value `http` got `tcp`"),
            std::string::npos)
      << decoded.error().Text();

  Value port = Value::MakeRecord(tcp);
  port.field("Port") = Value::Text("8080");
  auto text = utils::MarshalJSON(port, tcp);
  ASSERT_TRUE(text) << text.error().Text();
  EXPECT_EQ(*text, R"({"port":"8080","type":"tcp"})");

  auto empty = utils::MarshalJSON(Value::MakeUnion(readiness), readiness);
  ASSERT_FALSE(empty);
  EXPECT_NE(empty.error().Text().find("could not marshal union type ComputeReadinessUnion: all fields are null"),
            std::string::npos)
      << empty.error().Text();
}

}  // namespace
}  // namespace vorn::sdk
