// The compute operations of pricing, secrets, tenants, usage and volumes where only the SDK sees them: each
// operation's verb, path and query, and the response headers the pricing answers keep.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "api/computepricing/model.h"
#include "api/computesecrets/model.h"
#include "api/computetenants/model.h"
#include "api/computeusage/model.h"
#include "api/computevolumes/model.h"
#include "sdk/sdk.h"
#include "sdk/utils/call.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/descriptor.h"
#include "support/canned_client.h"
#include "support/group_operations.h"

namespace vorn::sdk {
namespace {

using namespace std::literals;
using utils::Value;
namespace ops = operations;

// Each test gets a fresh client and an SDK that share one CannedClient. A test sets status, body
// and headers on the client before a call, and reads what was sent from last and sentBody after
// it.
class ComputePlatformCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    client = std::make_shared<testing::CannedClient>();
    sdk = std::make_unique<Vorn>(New({WithServerURL("https://api.test"), WithClient(client)}));
  }
  // A request naming the resource "a/b" wherever the operation has a path parameter, and a body of the given JSON.
  static Value Request(const utils::OperationDesc& op, std::string_view body) {
    // An operation without a request record goes out with an empty Value; this must come first
    // because the next line dereferences the type.
    if (op.RequestType == nullptr) return Value();
    Value req = Value::MakeRecord(*op.RequestType);
    // Here the whole request record is the body, so the JSON is decoded into the record itself and
    // the field loop below is skipped. Other operations carry their body in a field named "Body"
    // beside the path fields.
    if (op.Body != nullptr && op.Body->Field == "Request") {
      EXPECT_TRUE(utils::UnmarshalJSON(body, req, *op.RequestType, "", true));
      return req;
    }
    for (const utils::FieldDesc& f : op.RequestType->fields) {
      // The slash makes the escaping visible: an ID of "a/b" has to arrive as the single path
      // segment a%2Fb, not as two segments.
      if (f.Name == "ID" || f.Name == "OrgID") req.field(f.Name) = Value::Text("a/b");
      if (f.Name == "IdempotencyKey") req.field(f.Name) = Value::Text("k1");
      if (f.Name == "Body") {
        EXPECT_TRUE(utils::UnmarshalJSON(body, req.field("Body"), *f.Type.base, "", true));
      }
    }
    return req;
  }
  Result<utils::OperationResponse> Send(const utils::OperationDesc& op, std::string_view body = "{}") {
    return utils::Call(*sdk, op, http::Context::Background(), Request(op, body));
  }
  std::shared_ptr<testing::CannedClient> client;
  std::unique_ptr<Vorn> sdk;
};

TEST_F(ComputePlatformCalls, EveryOperationSendsItsVerbPathAndBody) {
  // Paths are given without the prefix that all the rows share. The ?limit=50 of the listings is a
  // default, since Request never sets a limit. An empty body means that nothing may be sent, and a
  // given one has its keys in the order the encoder writes them, because the comparison is on
  // text.
  const struct {
    std::string_view group, id, verb, path, body;
    int status;
  } kRows[] = {
      {"compute-pricing", "getPricing", "GET", "/pricing", "", 200},
      {"compute-pricing", "putPricing", "PUT", "/pricing", R"({"volume_storage_usd_per_gib_hour":0.5})", 200},
      {"compute-secrets", "listComputeSecrets", "GET", "/secrets?limit=50", "", 200},
      {"compute-secrets", "createComputeSecret", "POST", "/secrets", R"({"data":{"k":"v"},"name":"n"})", 201},
      {"compute-secrets", "deleteComputeSecret", "DELETE", "/secrets/a%2Fb", "", 204},
      {"compute-secrets", "getComputeSecret", "GET", "/secrets/a%2Fb", "", 200},
      {"compute-tenants", "listComputeTenants", "GET", "/tenants?limit=50", "", 200},
      {"compute-tenants", "getComputeTenant", "GET", "/tenants/a%2Fb", "", 200},
      {"compute-tenants", "putComputeTenant", "PUT", "/tenants/a%2Fb", R"({"max_live_jobs":null})", 200},
      {"compute-usage", "getComputeUsage", "GET", "/usage?limit=50", "", 200},
      {"compute-volumes", "listStandaloneVolumes", "GET", "/volumes?limit=50", "", 200},
      {"compute-volumes", "createStandaloneVolume", "POST", "/volumes", R"({"name":"n"})", 201},
      {"compute-volumes", "deleteStandaloneVolume", "DELETE", "/volumes/a%2Fb", "", 202},
      {"compute-volumes", "getStandaloneVolume", "GET", "/volumes/a%2Fb", "", 200},
      {"compute-volumes", "listStandaloneVolumeAttachments", "GET", "/volumes/a%2Fb/attachments?limit=50", "", 200},
  };
  // The index runs on across the groups and is not reset, so the rows must stand in the same order
  // as the groups and their operations.
  size_t row = 0;
  // Every operation the five groups' commands reach, in their tables' order.
  for (std::string_view group :
       {"compute-pricing"sv, "compute-secrets"sv, "compute-tenants"sv, "compute-usage"sv, "compute-volumes"sv}) {
    for (const utils::OperationDesc* op : testing::GroupOperations(group)) {
      // An operation added to a group without a row here stops the test before kRows is read past
      // its end.
      ASSERT_LT(row, std::size(kRows));
      const auto& want = kRows[row++];
      SCOPED_TRACE(op->OperationID);
      ASSERT_EQ(want.group, group);
      ASSERT_EQ(op->OperationID, want.id);
      client->status = want.status;
      // A 204 carries no content; every other status gets an empty object to decode.
      client->body = want.status == 204 ? "" : "{}";
      // An empty text is not valid JSON, so a row without a body passes "{}" instead. Request
      // decodes it only where the operation has a body, and sentBody must still come out empty.
      auto r = Send(*op, want.body.empty() ? "{}" : want.body);
      ASSERT_TRUE(r) << r.error().Text();
      EXPECT_EQ(client->last->method, want.verb);
      EXPECT_EQ(client->last->url, "https://api.test/api/v1/compute" + std::string(want.path));
      EXPECT_EQ(client->sentBody, want.body);
      // A declared success fills no error envelope.
      EXPECT_TRUE(r->Record.field("ComputeErrorEnvelope").absent());
    }
  }
  // This is the other half of the bounds check above: a row whose operation has left its group
  // would otherwise go unnoticed.
  EXPECT_EQ(row, std::size(kRows));
}

// The pricing answers keep the response's header map on their success, every value of a repeated header in
// order; an envelope answer keeps none.
TEST_F(ComputePlatformCalls, PricingAnswersKeepTheirHeaders) {
  // One name is repeated to show that both values survive, and ETag is spelled so that the change
  // to "Etag" in the answer shows.
  client->headers = {{"ETag", "\"5\""}, {"X-Trace", "t1"}, {"X-Trace", "t2"}};
  client->body = R"({"effective_at":"2026-01-02T03:00:00Z","version":5,"volume_storage_usd_per_gib_hour":0.5})";
  for (const utils::OperationDesc* op : {&ops::kGetPricing, &ops::kPutPricing}) {
    SCOPED_TRACE(op->OperationID);
    client->status = 200;
    auto r = Send(*op, R"({"volume_storage_usd_per_gib_hour":0.5})");
    ASSERT_TRUE(r) << r.error().Text();
    const Value& headers = r->Record.field("Headers");
    ASSERT_EQ(headers.state(), Value::State::Map);
    std::string seen;
    // The map is flattened to one text, so X-Trace with t1 and t2 becomes "X-Trace=t1;t2;". A
    // single comparison then covers names, values and their order, and also fails on a header too
    // many.
    for (const auto& [name, values] : headers.asMap()) {
      seen += name + "=";
      for (const Value& v : values.asList()) seen += v.asText() + ";";
    }
    EXPECT_EQ(seen, "Content-Type=application/json;Etag=\"5\";X-Trace=t1;t2;");
    EXPECT_EQ(r->Record.field("ComputePricing").field("Version").asInt(), 5);

    // A 202 is not the declared success of these two operations, yet it is no error status either:
    // the call succeeds, but the record holds the envelope instead of the pricing.
    client->status = 202;
    client->body = R"({"error":{"code":"c"}})";
    auto other = Send(*op, R"({"volume_storage_usd_per_gib_hour":0.5})");
    ASSERT_TRUE(other) << other.error().Text();
    EXPECT_TRUE(other->Record.field("Headers").absent());
    EXPECT_FALSE(other->Record.field("ComputeErrorEnvelope").absent());
    // The loop sets the status anew on each pass but not the body, so the pricing body has to be
    // put back for the second operation.
    client->body = R"({"effective_at":"2026-01-02T03:00:00Z","version":5,"volume_storage_usd_per_gib_hour":0.5})";
  }
}

}  // namespace
}  // namespace vorn::sdk
