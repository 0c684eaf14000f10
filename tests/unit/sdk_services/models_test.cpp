// The model catalog's records read and written on their own: the automatic model choice (its setting union by
// "mode", the answer union that names shared members with their package, the put body chosen by fit), prices,
// access grants, catalog entries and the parts of a bring-your-own definition that no flag reaches.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "api/llm/models/model.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/value.h"
#include "support/codec_cases.h"

namespace vorn::sdk {
namespace {

using utils::TypeDesc;
using utils::Value;

// One row of the table. The test decodes input as type and encodes the value again; a non-empty
// error turns the row into a failure case, whose output and label are then not read. Rows are
// filled by position, so inserting a field in the middle shifts the later values of each row into
// the wrong place.
struct Case {
  // Appears only in failure messages; no check depends on it, nor on its being unique.
  std::string_view name;
  // Refers to a descriptor defined elsewhere, which the row does not own. The test dereferences it
  // without a null check, so each row has to name one.
  const TypeDesc* type;
  std::string_view input;
  // Compared as exact text, so key order, spacing and number form all count. Known records come
  // back with sorted keys and their absent required keys filled in. A raw value keeps its own key
  // order and loses only its spaces, as {"x": [1, 2], "mode": "cheapest"} does.
  std::string_view output;  // the value encoded again
  // A fragment is enough, so a row can stop where the text of a deeper error begins, as the bad
  // time rows do after "within OrgAutoModel: ". Leaving this empty means decoding has to succeed;
  // an empty output alone does not mark a failure here.
  std::string_view error;   // a part of the decoding error, when it must fail
  // Empty means the label is not compared, not that the value has none. For a setting or answer
  // union that kept its input raw, the expected label is UNKNOWN.
  std::string_view label;   // the member label of a union value, when checked
};

// A direct setting already in the form the encoder writes: sorted keys, no spaces, and all six
// keys of the member present. That lets it stand as both input and expected output, in the first
// row and in the test of a failed read. Reordering a key or adding a space would break both.
constexpr std::string_view kDirect =
    R"({"endpoint":"responses","mode":"direct","model_id":"m","resolvable":true,"set_at":"2026-01-02T03:04:05Z",)"
    R"("set_by":"u"})";

// Outputs show which keys a record writes even when the input lacks them: a text as "", a flag as
// false, a list as null, a date-time as year 1. The judge row sends four keys and gets eight back,
// while optional keys such as healthCheck are left out. In the put bodies, a policy outside the
// list makes the judge form fail, so {"judge_model_id":"j","policy":"cheap"} ends as the direct
// form with an empty model_id.
const Case kCases[] = {
    // ---- automatic model choice
    {"direct setting", &components::OrgAutoModel, kDirect, kDirect, "", "direct"},
    {"judge setting of an unlisted endpoint", &components::OrgAutoModel,
     R"({"mode":"speed","endpoint":"video","judge_model_id":"j","candidate_model_ids":["a"]})",
     R"({"candidate_model_ids":["a"],"endpoint":"video","judge_model_id":"j","judge_resolvable":false,"mode":"speed",)"
     R"("resolvable_candidate_model_ids":null,"set_at":"0001-01-01T00:00:00Z","set_by":""})",
     "", "speed"},
    {"unknown mode stays raw", &components::OrgAutoModel, R"({"x": [1, 2], "mode": "cheapest"})",
     R"({"x":[1,2],"mode":"cheapest"})", "", "UNKNOWN"},
    {"mode in another letter case stays raw", &components::OrgAutoModel, R"({"mode":"Direct"})", R"({"mode":"Direct"})",
     "", "UNKNOWN"},
    {"mode that is a number stays raw", &components::OrgAutoModel, R"({"mode":1})", R"({"mode":1})", "", "UNKNOWN"},
    {"list in place of a setting stays raw", &components::OrgAutoModel, "[1]", "[1]", "", "UNKNOWN"},
    {"capitalised mode key finds the member", &components::OrgAutoModel, R"({"Mode":"direct","model_id":"m"})",
     R"({"endpoint":"","mode":"direct","model_id":"m","resolvable":false,"set_at":"0001-01-01T00:00:00Z","set_by":""})",
     "", "direct"},
    {"setting member with a bad time", &components::OrgAutoModel, R"({"mode":"price","set_at":"later"})", "",
     R"(could not unmarshal `{"mode":"price","set_at":"later"}` into expected (Mode == price) type )"
     "PriceOrgAutoModel within OrgAutoModel: ",
     ""},
    {"answer member names the shared record with its package", &operations::PutOrgAutoModelResponseBody,
     R"({"mode":"price","set_at":"later"})", "",
     R"(could not unmarshal `{"mode":"price","set_at":"later"}` into expected (Mode == price) type )"
     "components.PriceOrgAutoModel within PutOrgAutoModelResponseBody: ",
     ""},
    {"answer keeps an unknown mode", &operations::PutOrgAutoModelResponseBody, R"({"mode":"x"})", R"({"mode":"x"})", "",
     "UNKNOWN"},
    {"one bad setting fails the list", &components::ListOrgAutoModelsResponse,
     R"({"object":"list","data":[{"mode":"x"},{"mode":"direct","resolvable":"yes"}]})", "", "within OrgAutoModel", ""},
    {"cleared answer", &components::DeleteOrgAutoModelResponse, R"({"endpoint":"tts"})",
     R"({"cleared":true,"endpoint":"tts"})", "", ""},
    {"cleared false is refused", &components::DeleteOrgAutoModelResponse, R"({"cleared":false})", "",
     "const field `cleared` does not match expected value `true` got `false`", ""},
    {"put body of a model id alone is the direct form", &components::PutOrgAutoModelRequestUnion, R"({"model_id":"m"})",
     R"({"model_id":"m"})", "", "PutOrgAutoModelRequest_1"},
    {"put body without a policy is balanced", &components::PutOrgAutoModelRequestUnion,
     R"({"judge_model_id":"j","candidate_model_ids":["a","b"]})",
     R"({"candidate_model_ids":["a","b"],"judge_model_id":"j","policy":"balanced"})", "", "PutOrgAutoModelRequest_2"},
    {"put body with a null policy is balanced", &components::PutOrgAutoModelRequestUnion,
     R"({"judge_model_id":"j","candidate_model_ids":[],"policy":null})",
     R"({"candidate_model_ids":[],"judge_model_id":"j","policy":"balanced"})", "", "PutOrgAutoModelRequest_2"},
    {"empty put body is the direct form", &components::PutOrgAutoModelRequestUnion, "{}", R"({"model_id":""})", "",
     "PutOrgAutoModelRequest_1"},
    {"model id and policy is the direct form", &components::PutOrgAutoModelRequestUnion,
     R"({"model_id":"m","policy":"speed"})", R"({"model_id":"m"})", "", "PutOrgAutoModelRequest_1"},
    {"unknown policy rules the judge form out", &components::PutOrgAutoModelRequestUnion,
     R"({"judge_model_id":"j","policy":"cheap"})", R"({"model_id":""})", "", "PutOrgAutoModelRequest_1"},
    {"put body that is a text", &components::PutOrgAutoModelRequestUnion, R"("m")", "",
     R"(could not unmarshal `"m"` into any supported union types for PutOrgAutoModelRequestUnion)", ""},

    // ---- prices
    {"one rate", &components::PutModelPriceBody, R"({"model":"m","rates":{"input_tokens":0}})",
     R"({"model":"m","rates":{"input_tokens":0}})", "", ""},
    {"no rates write an empty object", &components::PutModelPriceBody, R"({"model":"m"})",
     R"({"model":"m","rates":{}})", "", ""},
    {"image tiers round trip", &components::ModelPriceRow,
     R"({"model":"m","rates":{"image_tiers":{"hd":2.5,"sd":1},"searches":3},"effective_from":"2026-01-01"})",
     R"({"effective_from":"2026-01-01","effective_to":null,"model":"m","org_id":null,)"
     R"("rates":{"image_tiers":{"hd":2.5,"sd":1},"searches":3},"set_by":null})",
     "", ""},
    {"empty image tiers are kept", &components::EffectivePricesResponse,
     R"({"data":[{"model":"m","rates":{"image_tiers":{}},"source":"org_override"},{"model":"n","source":"x"}]})",
     R"({"currency":null,"data":[{"model":"m","rates":{"image_tiers":{}},"source":"org_override"},)"
     R"({"model":"n","rates":null,"source":"x"}],"object":"list"})",
     "", ""},
    {"a rate written as a text is refused", &components::ModelPriceRow, R"({"rates":{"image":"1"}})", "",
     "cannot unmarshal string", ""},
    {"a price list of another object", &components::ListModelPricesResponse, R"({"object":"page"})", "",
     "const field `object` does not match expected value `list` got `page`", ""},
    {"a cleared price of a cluster default", &components::DeleteModelPriceResponse, R"({"model":"m"})",
     R"({"cleared":true,"model":"m","org_id":null})", "", ""},
    {"no currency", &components::ClusterCurrencyResponse, R"({"currency":null})", R"({"currency":null})", "", ""},

    // ---- catalog, registry and access
    {"entry without its nullable keys", &components::CatalogEntry,
     R"({"model_id":"m","source":"cluster","activation_state":"paused","definition":{"a":[1,{"b":null}]}})",
     R"({"activated_at":null,"activated_by":null,"activation_state":"paused","blocker_source":null,)"
     R"("created_at":null,"definition":{"a":[1,{"b":null}]},"effective_price":{"rates":null,"source":""},)"
     R"("health":{"error":null,"is_available":false,"last_health_check":null},"model_id":"m","origin":null,)"
     R"("provider":"","provider_model_id":"","source":"cluster","updated_at":null})",
     "", ""},
    {"entry with a bad activation time", &components::CatalogEntry, R"({"activated_at":"yesterday"})", "",
     "failed to parse string as time.Time", ""},
    {"catalog of another object", &components::CatalogListResponse, R"({"object":"catalog"})", "",
     "const field `object` does not match expected value `list` got `catalog`", ""},
    {"health without an error", &components::CatalogHealthResponse, R"({"is_available":true,"checked_at":1.5})",
     R"({"checked_at":1.5,"is_available":true})", "", ""},
    {"health with an empty error", &components::CatalogHealthResponse, R"({"error":""})",
     R"({"checked_at":0,"error":"","is_available":false})", "", ""},
    {"access without a grant time", &components::AccessListResponse, R"({"data":[{"org_id":"o"}]})",
     R"({"data":[{"activated_at":null,"activated_by":null,"activation_state":"","blocker_source":null,)"
     R"("granted_at":"0001-01-01T00:00:00Z","granted_by":"","model_id":"","org_id":"o"}],"object":"list"})",
     "", ""},
    {"reverse access", &components::ReverseAccessListResponse, R"({"model_id":"c","data":[{"active":true}]})",
     R"({"data":[{"activated_at":null,"activated_by":null,"active":true,"granted_at":"0001-01-01T00:00:00Z",)"
     R"("granted_by":"","org_id":""}],"model_id":"c","object":"list"})",
     "", ""},
    {"access added without activation", &components::AddAccessMutationRequest, R"({"model_ids":["a"]})",
     R"({"model_ids":["a"]})", "", ""},
    {"access added without activating", &components::AddAccessMutationRequest, R"({"activate":false})",
     R"({"activate":false,"model_ids":null})", "", ""},
    {"access replaced by no models", &components::AccessMutationRequest, R"({"model_ids":[]})", R"({"model_ids":[]})",
     "", ""},
    {"activation of an unlisted source", &components::ActivateRegistryEntryRequest, R"({"source":"vault"})",
     R"({"model_id":"","source":"vault"})", "", ""},
    {"activated name", &components::RegistryEntryResponse, R"({"activated_at":"2026-01-02T03:04:05.120Z"})",
     R"({"activated_at":"2026-01-02T03:04:05.12Z","activated_by":"","model_id":"","source":""})", "", ""},

    // ---- the definition and its update, as a body read from JSON
    {"definition of the required keys alone", &components::AddCatalogModelRequest, R"({"auth":{"type":"none"}})",
     R"({"apiFormat":"","apiProviderType":"","auth":{"type":"none"},)"
     R"("capabilities":{"modalities":{"input":null,"output":null},"reasoning":false},"created":0,"id":"",)"
     R"("modelId":"","provider":""})",
     "", ""},
    {"periodic health check without an interval", &components::AddCatalogModelRequest,
     R"({"auth":{"type":"none"},"healthCheck":{"mode":"periodic","path":"/h"}})",
     R"({"apiFormat":"","apiProviderType":"","auth":{"type":"none"},)"
     R"("capabilities":{"modalities":{"input":null,"output":null},"reasoning":false},"created":0,)"
     R"("healthCheck":{"intervalSeconds":0,"mode":"periodic","path":"/h"},"id":"","modelId":"","provider":""})",
     "", ""},
    {"minimum resolution keeps the maximum's keys", &components::AddCatalogModelRequest,
     R"({"auth":{"type":"none"},"capabilities":{"minImageResolution":{"maxWidth":64,"maxHeight":32}}})",
     R"({"apiFormat":"","apiProviderType":"","auth":{"type":"none"},)"
     R"("capabilities":{"minImageResolution":{"maxHeight":32,"maxWidth":64},"modalities":{"input":null,"output":null},)"
     R"("reasoning":false},"created":0,"id":"","modelId":"","provider":""})",
     "", ""},
    {"third composite level kept as parsed JSON", &components::AddCatalogModelRequest,
     R"({"auth":{"type":"composite","strategies":[{"type":"composite","strategies":[{"type":"composite",)"
     R"("strategies":[{"type":"none","n":1.0},"x"]}]}]}})",
     R"({"apiFormat":"","apiProviderType":"","auth":{"strategies":[{"strategies":[{"strategies":[{"n":1,)"
     R"("type":"none"},"x"],"type":"composite"}],"type":"composite"}],"type":"composite"},)"
     R"("capabilities":{"modalities":{"input":null,"output":null},"reasoning":false},"created":0,"id":"",)"
     R"("modelId":"","provider":""})",
     "", ""},
    {"definition keys of nested plain records match exactly", &components::AddCatalogModelRequest,
     R"({"auth":{"type":"none"},"concurrency":{"MAX":3}})",
     R"({"apiFormat":"","apiProviderType":"","auth":{"type":"none"},)"
     R"("capabilities":{"modalities":{"input":null,"output":null},"reasoning":false},"concurrency":{"max":0},)"
     R"("created":0,"id":"","modelId":"","provider":""})",
     "", ""},
    {"update keys of plain records in three-state fields match in any case", &components::UpdateCatalogModelRequest,
     R"({"id":"x","concurrency":{"MAX":3},"defaultParams":{"TOPP":0.5}})",
     R"({"concurrency":{"max":3},"defaultParams":{"topP":0.5},"id":"x"})", "", ""},
    {"update of nothing still writes the id", &components::UpdateCatalogModelRequest, "{}", R"({"id":""})", "", ""},
    {"update nulls of plain optional keys are unset", &components::UpdateCatalogModelRequest,
     R"({"id":"x","provider":null,"auth":null,"capabilities":null,"created":null,"rateLimits":null})",
     R"({"id":"x","rateLimits":null})", "", ""},
    {"update dimensions of digits in a text", &components::UpdateCatalogModelRequest,
     R"({"embeddingLimits":{"dimensions":"12"}})", "",
     R"(could not unmarshal `"12"` into any supported union types for UpdateCatalogModelRequestDimensionsUnion)", ""},
    {"update reroute rule with a null trigger", &components::UpdateCatalogModelRequest,
     R"({"rerouteRules":[{"trigger":null}]})", "",
     "could not unmarshal `null` into any supported union types for UpdateCatalogModelRequestTriggerUnion", ""},
    {"update auth whose type is a number", &components::UpdateCatalogModelRequest, R"({"auth":{"type":1}})", "",
     "could not unmarshal discriminator: ", ""},
};

// Walks the whole table with EXPECT checks, so a failing row is reported by name and the rows
// after it still run.
TEST(ModelCatalogRecords, DecodeAndEncodeAgain) {
  for (const Case& c : kCases) {
    // Declared inside the loop so that a label from an earlier row cannot satisfy the check of a
    // later one.
    std::string label;
    // The helper reports both outcomes through one string: the encoded JSON, or a text that starts
    // with "error: ". The two cannot be confused, because no JSON value starts with the letters of
    // that prefix.
    const std::string got = testing::DecodeAndEncode(c.input, *c.type, &label);
    // The row's error, not the result, decides which branch runs. A decoding that unexpectedly
    // succeeds therefore fails the prefix check below instead of being compared with an empty
    // output.
    if (!c.error.empty()) {
      // Both halves are needed. The fragment alone could also occur inside a value that was
      // decoded and written back, and the prefix alone would accept a failure for another reason.
      EXPECT_TRUE(got.starts_with("error: ") && got.find(c.error) != std::string::npos) << c.name << ": " << got;
      continue;
    }
    // A decoding that unexpectedly fails also shows up here, since the error text then differs
    // from the expected JSON and is printed with the row's name.
    EXPECT_EQ(got, c.output) << c.name;
    // Two members can encode to the same text, so the label is what proves which one was chosen.
    // Plain records have no member and leave it empty.
    if (!c.label.empty()) {
      EXPECT_EQ(label, c.label) << c.name;
    }
  }
}

// A failed read leaves the setting with the member it held.
TEST(ModelCatalogRecords, FailedSettingKeepsTheEarlierMember) {
  // The same value goes through both reads; a fresh one for the second read would have no earlier
  // member to keep.
  Value v;
  // Has to succeed before the rest means anything, hence ASSERT: it puts the direct member in
  // place.
  ASSERT_TRUE(utils::UnmarshalJSON(kDirect, v, components::OrgAutoModel, "", true));
  // The mode is valid and selects the price member; the failure comes later, when "later" does not
  // parse as a time. This is the case where a decoder that wrote into the value as it went would
  // leave a half-filled price setting behind.
  EXPECT_FALSE(utils::UnmarshalJSON(R"({"mode":"price","set_at":"later"})", v, components::OrgAutoModel, "", true));
  // Encoding is used to look at what the value holds after the failed read. Had the price member
  // replaced the direct one, the text would carry another mode or the encoding would fail.
  auto out = utils::MarshalJSON(v, components::OrgAutoModel);
  // Stops the test here on failure, because the next line dereferences the result.
  ASSERT_TRUE(out) << out.error().Text();
  // Comparing the full text shows that all six keys kept their values, not merely that the mode is
  // still direct.
  EXPECT_EQ(*out, kDirect);
}

// A definition whose auth holds no variant is never sent.
TEST(ModelCatalogRecords, DefinitionWithoutAuthFailsToEncode) {
  // Starts without any state, so whatever the encoder sees comes from the decoding below.
  Value v;
  // A missing auth is accepted on reading, and so are the other absent required keys. The rule
  // that auth must hold a variant is enforced only when the record is written, so this line has to
  // pass for the test to reach it.
  ASSERT_TRUE(utils::UnmarshalJSON(R"({"id":"x"})", v, components::AddCatalogModelRequest, "", true));
  // Encodes the whole definition, not the auth alone, to show that an empty union inside a record
  // fails the entire body instead of being skipped or written as null.
  auto out = utils::MarshalJSON(v, components::AddCatalogModelRequest);
  // ASSERT, since the error is read next. The text streamed with *out is evaluated only when the
  // assertion fails, which is when the result does hold a text.
  ASSERT_FALSE(out) << *out;
  // The message names the nested auth union although the outer record was being encoded, which
  // tells a caller which field to fill. Searching for a part leaves room for text that outer
  // levels put around it.
  EXPECT_NE(
      out.error().Text().find("could not marshal union type AddCatalogModelRequestAuthUnion: all fields are null"),
      std::string::npos)
      << out.error().Text();
}

}  // namespace
}  // namespace vorn::sdk
