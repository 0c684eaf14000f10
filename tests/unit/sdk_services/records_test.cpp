// The connector records (the create body union chosen by "provider", its constant member, the
// connector as the gateway returns it) and the JSON forms of the operation records.
#include <gtest/gtest.h>

#include "api/agentconnectors/model.h"
#include "api/agents/model.h"
#include "api/agentversions/model.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/value.h"
#include "support/values.h"

namespace vorn::sdk::components {
namespace {

using utils::Value;

// Each row goes through the decoder and, when it succeeds, back through the encoder, so one table
// checks which form was chosen, what was filled in and how it is written. Rows that expect an
// error check the message prefix and that no form was chosen.
TEST(ConnectorRecords, CreateBodyDecodesByProvider) {
  struct Case {
    const char* name;
    std::string input;
    std::string wantError;    // prefix; empty: decodes
    // Unused by rows that expect an error, because the loop moves on before encoding.
    std::string wantEncoded;  // after decoding
  };
  // A fragment without outer braces, so that rows can splice it after their own members. It puts
  // credentials before access, the reverse of the expected output, which shows that the encoder
  // sets its own key order.
  const std::string kAccess = R"("credentials":{"bot_token":"t"},"access":{"mode":"allowlist","chat_ids":[1]})";
  // Shared by the first two rows: leaving the constant out and sending it as the string "true"
  // must both end as the boolean true. No name is given, and none is written.
  const std::string kTelegram =
      R"({"access":{"chat_ids":[1],"mode":"allowlist"},"credentials":{"bot_token":"t"},"drop_pending_updates":true,)"
      R"("provider":"telegram"})";
  // Members missing from the input show their unset forms here: the chat_ids list becomes null,
  // while texts such as bot_token and the WhatsApp mode become "". An unknown or missing provider
  // fails when a form is matched, whereas a non-object input or a numeric provider fails earlier,
  // while the discriminator is read.
  const Case kCases[] = {
      {"constant left out", R"({"provider":"telegram",)" + kAccess + "}", "", kTelegram},
      {"constant as a string", R"({"provider":"telegram","drop_pending_updates":"true",)" + kAccess + "}", "",
       kTelegram},
      {"constant false", R"({"provider":"telegram","drop_pending_updates":false,)" + kAccess + "}",
       "could not unmarshal `", ""},
      {"telegram without chat ids", R"({"provider":"telegram","access":{"mode":"allowlist"}})", "",
       R"({"access":{"chat_ids":null,"mode":"allowlist"},"credentials":{"bot_token":""},)"
       R"("drop_pending_updates":true,"provider":"telegram"})"},
      {"whatsapp", R"({"provider":"whatsapp","name":"w","account":{"app_id":"1"},"access":{"user_ids":["49"]}})", "",
       R"({"access":{"mode":"","user_ids":["49"]},"account":{"app_id":"1","phone_number_id":"",)"
       R"("whatsapp_business_account_id":""},"credentials":{"access_token":"","app_secret":""},"name":"w",)"
       R"("provider":"whatsapp"})"},
      {"unknown provider", R"({"provider":"signal"})",
       "could not unmarshal `{\"provider\":\"signal\"}` into any supported union types for "
       "CreateAgentConnectorRequest",
       ""},
      {"no provider", R"({"name":"x"})", "could not unmarshal `{\"name\":\"x\"}` into any supported union types", ""},
      {"null", "null", "could not unmarshal `null` into any supported union types for CreateAgentConnectorRequest", ""},
      {"not an object", "[1]", "could not unmarshal discriminator: ", ""},
      {"provider not a string", R"({"provider":1})", "could not unmarshal discriminator: ", ""},
  };
  for (const Case& c : kCases) {
    // A new union for each row, since a failed decode leaves the old contents in place and a form
    // from an earlier row would upset the member check below.
    Value u = Value::MakeUnion(CreateAgentConnectorRequest);
    auto r = utils::UnmarshalJSON(c.input, u, CreateAgentConnectorRequest, {}, true);
    if (!c.wantError.empty()) {
      ASSERT_FALSE(r) << c.name;
      EXPECT_EQ(r.error().Text().substr(0, c.wantError.size()), c.wantError) << c.name << ": " << r.error().Text();
      // A member of -1 is the state in which no form is held.
      EXPECT_EQ(u.asUnion().member, -1) << c.name;
      continue;
    }
    ASSERT_TRUE(r) << c.name << ": " << r.error().Text();
    auto encoded = utils::MarshalJSON(u, CreateAgentConnectorRequest);
    ASSERT_TRUE(encoded) << c.name << ": " << encoded.error().Text();
    EXPECT_EQ(*encoded, c.wantEncoded) << c.name;
  }
}

// The provider picks one form, and a failure inside it must name both that form and the union,
// then give the cause. The text is searched rather than compared whole, so wording around this
// part is free to change.
TEST(ConnectorRecords, FormFailuresNameTheFormAndTheCause) {
  struct Case {
    std::string input, wantContains;
  };
  // A mode is checked only when present: a WhatsApp body without one decodes in the test above,
  // but "open" is refused here.
  const Case kCases[] = {
      {R"({"provider":"telegram","drop_pending_updates":false})",
       "type CreateTelegramAgentConnectorRequest within CreateAgentConnectorRequest: const field "
       "`drop_pending_updates` does not match expected value `true` got `false`"},
      {R"({"provider":"telegram","access":{"mode":"blocklist"}})",
       "type CreateTelegramAgentConnectorRequest within CreateAgentConnectorRequest: invalid value for "
       "CreateTelegramAgentConnectorRequestMode: blocklist"},
      {R"({"provider":"whatsapp","access":{"mode":"open"}})",
       "type CreateWhatsAppAgentConnectorRequest within CreateAgentConnectorRequest: invalid value for "
       "CreateWhatsAppAgentConnectorRequestMode: open"},
  };
  for (const Case& c : kCases) {
    Value u = Value::MakeUnion(CreateAgentConnectorRequest);
    auto r = utils::UnmarshalJSON(c.input, u, CreateAgentConnectorRequest, {}, true);
    ASSERT_FALSE(r) << c.input;
    EXPECT_NE(r.error().Text().find(c.wantContains), std::string::npos) << r.error().Text();
  }
}

TEST(ConnectorRecords, AFailedDecodeKeepsWhatTheUnionHeld) {
  Value u = Value::MakeUnion(CreateAgentConnectorRequest);
  // This has to succeed first. Otherwise the comparison at the end would only match two empty
  // unions and prove nothing.
  ASSERT_TRUE(utils::UnmarshalJSON(R"({"provider":"telegram"})", u, CreateAgentConnectorRequest, {}, true));
  // Taken after the good decode and before the bad one, so it holds the telegram form with its
  // constant filled in.
  const Value before = u;
  EXPECT_FALSE(utils::UnmarshalJSON(R"({"provider":"signal"})", u, CreateAgentConnectorRequest, {}, true));
  EXPECT_EQ(u, before);
}

// A union without a chosen form has no JSON to write, so encoding reports an error instead of
// producing null or an empty object. Only the end of the message is compared, which allows for
// context in front of it.
TEST(ConnectorRecords, EmptyCreateBodyDoesNotEncode) {
  auto r = utils::MarshalJSON(Value::MakeUnion(CreateAgentConnectorRequest), CreateAgentConnectorRequest);
  ASSERT_FALSE(r);
  EXPECT_TRUE(
      r.error().Text().ends_with("could not marshal union type CreateAgentConnectorRequest: all fields are null"))
      << r.error().Text();
}

// Reading is more lenient than creating: "signal" is refused in a create body but kept as plain
// text in a returned connector.
TEST(ConnectorRecords, ConnectorKeepsUnknownProvidersAndWritesAbsentNullables) {
  Value c = Value::MakeRecord(AgentConnector);
  ASSERT_TRUE(utils::UnmarshalJSON(
      R"({"object":"agent.connector","id":"c1","provider":"signal","created_at":"2026-01-02T03:04:05Z"})", c,
      AgentConnector, {}, true));
  EXPECT_EQ(c.field("Provider").asText(), "signal");
  auto encoded = utils::MarshalJSON(c, AgentConnector);
  ASSERT_TRUE(encoded) << encoded.error().Text();
  // Absent members are written in three ways: nullable ones such as config and deleted_at as null,
  // plain ones as "" or false, and the plain time updated_at as the first instant of year 1.
  EXPECT_EQ(*encoded,
            R"({"agent_id":"","config":null,"created_at":"2026-01-02T03:04:05Z","credentials_configured":false,)"
            R"("deleted_at":null,"id":"c1","last_error":null,"name":null,"object":"agent.connector",)"
            R"("provider":"signal","provider_account_id":"","provider_account_name":null,"status":"",)"
            R"("updated_at":"0001-01-01T00:00:00Z"})");

  struct Case {
    const utils::TypeDesc* type;
    std::string input, wantError;
  };
  // Unlike provider, "object" is a closed value in each of these records. The null row is refused
  // too, and its message ends after the colon because there is no text to quote.
  const Case kCases[] = {
      {&AgentConnector, R"({"object":"agent"})", "invalid value for AgentConnectorObject: agent"},
      {&AgentConnectorList, R"({"object":"page"})", "invalid value for AgentConnectorListObject: page"},
      {&AgentConnectorDeleted, R"({"object":null})", "invalid value for AgentConnectorDeletedObject: "},
      {&WhatsAppWebhookSetup, R"({"object":"x"})", "invalid value for WhatsAppWebhookSetupObject: x"},
  };
  for (const Case& k : kCases) {
    Value v = Value::MakeRecord(*k.type);
    auto r = utils::UnmarshalJSON(k.input, v, *k.type, {}, true);
    ASSERT_FALSE(r) << k.input;
    // Compared whole, unlike the create body errors, because these records add no union context
    // around the cause.
    EXPECT_EQ(r.error().Text(), k.wantError);
  }
}

}  // namespace
}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {
namespace {

using utils::Value;

// These records encode under their field names, such as XOnBehalfOf, and not under the names used
// in the request. Defaults appear in the encoded form even though nobody set them.
TEST(OperationRecords, ListRequestsAndResponsesHaveTheirJSONForms) {
  struct Case {
    const utils::TypeDesc* type;
    std::string wantEmpty;  // an all-unset record, encoded
  };
  // Limit and Order show their defaults, 20 and "desc". Required path values show "", while the
  // optional header value and the response results show null.
  const Case kCases[] = {
      {&ListAgentsRequest, R"({"Limit":20,"Order":"desc","XOnBehalfOf":null})"},
      {&ListAgentVersionsRequest, R"({"AgentID":"","Limit":20,"Order":"desc","XOnBehalfOf":null})"},
      {&ListAgentConnectorsRequest, R"({"ID":"","Limit":20,"Order":"desc"})"},
      {&ListAgentsResponse, R"({"AgentList":null})"},
      {&DeleteAgentResponse, R"({"Object":null})"},
      {&RollbackAgentVersionResponse, R"({"Agent":null})"},
      {&SetupWhatsAppAppWebhookResponse, R"({"WhatsAppWebhookSetup":null})"},
  };
  for (const Case& c : kCases) {
    auto encoded = utils::MarshalJSON(Value::MakeRecord(*c.type), *c.type);
    ASSERT_TRUE(encoded) << c.type->name << ": " << encoded.error().Text();
    EXPECT_EQ(*encoded, c.wantEmpty) << c.type->name;
  }
  // The decoder fills the same defaults as the encoder: after reading {} the fields themselves
  // hold 20 and "desc", before any encoding.
  Value req = Value::MakeRecord(ListAgentsRequest);
  ASSERT_TRUE(utils::UnmarshalJSON("{}", req, ListAgentsRequest, {}, true));
  EXPECT_EQ(req.field("Limit").asInt(), 20);
  EXPECT_EQ(req.field("Order").asText(), "desc");
  Value connectors = Value::MakeRecord(ListAgentConnectorsRequest);
  // Order takes a closed set of values, and the message names the enumeration that belongs to the
  // connector list.
  auto bad = utils::UnmarshalJSON(R"({"Order":"up"})", connectors, ListAgentConnectorsRequest, {}, true);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().Text(), "invalid value for ListAgentConnectorsOrder: up");
}

}  // namespace
}  // namespace vorn::sdk::operations
