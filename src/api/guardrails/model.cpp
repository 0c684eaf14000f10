// Descriptor tables and operation rows of the guardrails operations. None declares a typed error body: every
// error status is the default API error.
// Descriptor tables of content guardrails. Defaults stand in for unset settings in both directions, and
// the constant members ("mode", "object") are always written.

#include "api/guardrails/model.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// ---- Settings of each kind --------------------------------------------------------------------

constexpr FieldDesc kBanWordsConfigFields[] = {
    {"Words"sv, ListOf(kText), R"(json:"words,omitzero")"sv},
    {"RejectionMessage"sv, Ptr(kText),
     R"(default:"I'm sorry, but I can't process this request as it contains content that isn't allowed. Please rephrase your message." json:"rejection_message")"sv},
};
// Threshold sits behind a Ptr so that an unset value can be told from an explicit 0: unset becomes
// 0.7, while 0 stays 0. The default is written as text in the tag even though the field is a
// number.
constexpr FieldDesc kPromptInjectionConfigFields[] = {
    {"Threshold"sv, Ptr(kDouble), R"(default:"0.7" json:"threshold")"sv},
    {"RejectionMessage"sv, Ptr(kText),
     R"(default:"I'm sorry, but I can't process this request. Please rephrase your message in a different way." json:"rejection_message")"sv},
};
// Same shape and threshold as the prompt injection settings, but with its own rejection text,
// which is why the two kinds do not share a table.
constexpr FieldDesc kLeakageConfigFields[] = {
    {"Threshold"sv, Ptr(kDouble), R"(default:"0.7" json:"threshold")"sv},
    {"RejectionMessage"sv, Ptr(kText),
     R"(default:"I'm sorry, but I can't help with that type of request. Please ask me something else." json:"rejection_message")"sv},
};
// Deleted has no omitzero, so false is written out; that is the answer when there was no policy to
// delete. TeamID has none either, so a missing team shows as null instead of the key vanishing.
// The "object" constant is the same one the get and update answers carry, so it cannot be used to
// tell these bodies apart.
constexpr FieldDesc kDeleteGuardrailsResponseFields[] = {
    {"object"sv, kText, R"(const:"guardrails_settings" json:"object")"sv},
    {"Deleted"sv, kBool, R"(json:"deleted")"sv},
    {"TeamID"sv, Ptr(kText), R"(json:"team_id")"sv},
};
constexpr FieldDesc kTestGuardrailsRequestFields[] = {
    {"Content"sv, kText, R"(json:"content")"sv},
};

// These spellings recur as the constant "mode" of each guardrail record and as the keys in
// kGuardrailConfigMembers. A new kind has to be added in all of these places, with the same text.
VORN_OPEN_ENUM(GuardrailMode, "ban_words"sv, "prompt_injection"sv, "leakage"sv, "classifier"sv);
// Passed is always written, even when false. The fields after it carry omitzero and drop out when
// unset, so a body for content that triggered nothing can be as short as the "object" constant and
// "passed":true. Details maps keys to values of any type, so its contents are not described here.
constexpr FieldDesc kTestGuardrailsResponseFields[] = {
    {"object"sv, kText, R"(const:"guardrails_test_result" json:"object")"sv},
    {"Passed"sv, kBool, R"(json:"passed")"sv},
    {"TriggeredGuardrail"sv, Ptr(GuardrailMode), R"(json:"triggered_guardrail,omitzero")"sv},
    {"RejectionMessage"sv, Ptr(kText), R"(json:"rejection_message,omitzero")"sv},
    {"UserInput"sv, Ptr(kText), R"(json:"user_input,omitzero")"sv},
    {"Details"sv, MapOf(kAny), R"(json:"details,omitzero")"sv},
};
// Decides what happens when the classifier itself cannot be evaluated: fail_closed stops the
// request, fail_open skips this classifier. The settings table below falls back to fail_closed.
VORN_OPEN_ENUM(OnError, "fail_closed"sv, "fail_open"sv);
// Model and Prompt are plain values with neither a default nor omitzero, so they are written even
// when empty. Their length limits are stated in the JSON Schema of the update body and not in this
// table.
constexpr FieldDesc kClassifierConfigFields[] = {
    {"Model"sv, kText, R"(json:"model")"sv},
    {"Prompt"sv, kText, R"(json:"prompt")"sv},
    {"OnError"sv, Ptr(OnError), R"(default:"fail_closed" json:"on_error")"sv},
    {"RejectionMessage"sv, Ptr(kText),
     R"(default:"This request is not allowed by your organization's content policy." json:"rejection_message")"sv},
};

// Each record has to follow its own field table and come before the first table that uses it by
// name, because these constant initializers can only refer to names already declared. That is why
// records and tables alternate from here on.
VORN_RECORD(BanWordsConfig);

// ---- The four kinds ---------------------------------------------------------------------------

constexpr FieldDesc kBanWordsGuardrailFields[] = {
    {"mode"sv, kText, R"(const:"ban_words" json:"mode")"sv},
    {"Enabled"sv, Ptr(kBool), R"(default:"true" json:"enabled")"sv},
    {"CheckOutput"sv, Ptr(kBool), R"(json:"check_output,omitzero")"sv},
    {"Config"sv, Ptr(BanWordsConfig), R"(json:"config,omitzero")"sv},
};
VORN_RECORD(PromptInjectionConfig);
// Enabled falls back to true, while CheckOutput has no default and is left out when unset. Config
// is left out as a whole when unset, and then its inner defaults are not written either. With
// nothing set the result is "mode":"prompt_injection" and "enabled":true; with a Config present
// but empty, a "config" object is added that holds threshold 0.7 and the standard rejection
// message.
constexpr FieldDesc kPromptInjectionGuardrailFields[] = {
    {"mode"sv, kText, R"(const:"prompt_injection" json:"mode")"sv},
    {"Enabled"sv, Ptr(kBool), R"(default:"true" json:"enabled")"sv},
    {"CheckOutput"sv, Ptr(kBool), R"(json:"check_output,omitzero")"sv},
    {"Config"sv, Ptr(PromptInjectionConfig), R"(json:"config,omitzero")"sv},
};
VORN_RECORD(LeakageConfig);
// The lower-case field name "mode" marks a constant taken from the tag, unlike the capitalised
// fields, which hold values. The "object" fields of the answers follow the same pattern.
constexpr FieldDesc kLeakageGuardrailFields[] = {
    {"mode"sv, kText, R"(const:"leakage" json:"mode")"sv},
    {"Enabled"sv, Ptr(kBool), R"(default:"true" json:"enabled")"sv},
    {"CheckOutput"sv, Ptr(kBool), R"(json:"check_output,omitzero")"sv},
    {"Config"sv, Ptr(LeakageConfig), R"(json:"config,omitzero")"sv},
};
VORN_RECORD(ClassifierConfig);
// A classifier's settings are held by value and always written.
constexpr FieldDesc kClassifierGuardrailFields[] = {
    {"mode"sv, kText, R"(const:"classifier" json:"mode")"sv},
    {"Enabled"sv, Ptr(kBool), R"(default:"true" json:"enabled")"sv},
    {"CheckOutput"sv, Ptr(kBool), R"(json:"check_output,omitzero")"sv},
    {"Config"sv, ClassifierConfig, R"(json:"config")"sv},
};
// All four records come before the member table, whose rows refer to them.
VORN_RECORD(BanWordsGuardrail);
VORN_RECORD(PromptInjectionGuardrail);
VORN_RECORD(LeakageGuardrail);
VORN_RECORD(ClassifierGuardrail);

// The middle column is the value of "mode" that selects the row: an object with "mode":"leakage"
// is handled as a LeakageGuardrail. It must equal the constant in that record's own "mode" field,
// or a guardrail that was written out would not be read back as the same kind.
constexpr UnionMemberDesc kGuardrailConfigMembers[] = {
    {"BanWordsGuardrail"sv, "ban_words"sv, BanWordsGuardrail},
    {"PromptInjectionGuardrail"sv, "prompt_injection"sv, PromptInjectionGuardrail},
    {"LeakageGuardrail"sv, "leakage"sv, LeakageGuardrail},
    {"ClassifierGuardrail"sv, "classifier"sv, ClassifierGuardrail},
};
// "mode" is the JSON key that picks the member. The union must come before the policy and body
// tables, since they hold lists of it.
VORN_UNION(GuardrailConfig, "mode"sv, true);

// ---- Policies and bodies ----------------------------------------------------------------------

constexpr FieldDesc kGuardrailsPolicyFields[] = {
    {"TeamID"sv, Ptr(kText), R"(json:"team_id")"sv},
    {"Guardrails"sv, ListOf(GuardrailConfig), R"(json:"guardrails")"sv},
    {"UpdatedAt"sv, kDouble, R"(json:"updated_at")"sv},
};
// Carries no team or update time, unlike a stored policy: the effective guardrails combine the
// org-wide policy with the caller's team policy, so no single scope or time would fit.
constexpr FieldDesc kGetGuardrailsResponseFields[] = {
    {"object"sv, kText, R"(const:"guardrails_settings" json:"object")"sv},
    {"Guardrails"sv, ListOf(GuardrailConfig), R"(json:"guardrails")"sv},
};
// NullableOf with omitzero keeps three cases apart: unset leaves the key out, an explicit null is
// sent as null, and a string names a team. The first two both mean the org-wide policy. Guardrails
// has no omitzero, so its key is present even when there are no entries.
constexpr FieldDesc kUpdateGuardrailsRequestFields[] = {
    {"Guardrails"sv, ListOf(GuardrailConfig), R"(json:"guardrails")"sv},
    {"TeamID"sv, NullableOf(kText), R"(json:"team_id,omitzero")"sv},
};
// Here TeamID is a plain Ptr without omitzero, so the key is written for either scope, with null
// for the org-wide policy. UpdatedAt is a JSON number, not a date string.
constexpr FieldDesc kUpdateGuardrailsResponseFields[] = {
    {"object"sv, kText, R"(const:"guardrails_settings" json:"object")"sv},
    {"Guardrails"sv, ListOf(GuardrailConfig), R"(json:"guardrails")"sv},
    {"TeamID"sv, Ptr(kText), R"(json:"team_id")"sv},
    {"UpdatedAt"sv, kDouble, R"(json:"updated_at")"sv},
};

// The policy and the two request bodies have no JSON operations of their own.
VORN_RECORD_WITHOUT_JSON(GuardrailsPolicy);
// Needs GuardrailsPolicy to be declared first, because Data is a list of them. Scope is told per
// row by each policy's own team_id.
constexpr FieldDesc kListGuardrailsPoliciesResponseFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(GuardrailsPolicy), R"(json:"data")"sv},
};
VORN_RECORD(GetGuardrailsResponse);
VORN_RECORD_WITHOUT_JSON(UpdateGuardrailsRequest);
VORN_RECORD(UpdateGuardrailsResponse);
VORN_RECORD(DeleteGuardrailsResponse);
VORN_RECORD(ListGuardrailsPoliciesResponse);
VORN_RECORD_WITHOUT_JSON(TestGuardrailsRequest);
VORN_RECORD(TestGuardrailsResponse);
}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

// The team travels in the query string and not in a body: a TeamID of team_1 becomes
// team_id=team_1. This is why the delete row below names a RequestType but no Body.
constexpr FieldDesc kDeleteGuardrailsRequestFields[] = {
    {"TeamID"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=team_id")"sv},
};

VORN_RECORD_WITHOUT_JSON(DeleteGuardrailsRequest);

// The response records reuse the names of the body records they wrap, one in operations and one in
// components. Inside this namespace the bare name means the wrapper, so the body has to be
// qualified with components::.
VORN_BODY_RESPONSE(GetGuardrailsResponse, "GetGuardrailsResponse", components::GetGuardrailsResponse);
// The record's name appears twice, as a template argument and as a run-time string, and both must
// be changed together.
constinit const TypeDesc UpdateGuardrailsResponse =
    utils::BodyResponse<"UpdateGuardrailsResponse", components::UpdateGuardrailsResponse>(kPkg,
                                                                                          "UpdateGuardrailsResponse"sv);
constinit const TypeDesc DeleteGuardrailsResponse =
    utils::BodyResponse<"DeleteGuardrailsResponse", components::DeleteGuardrailsResponse>(kPkg,
                                                                                          "DeleteGuardrailsResponse"sv);
constinit const TypeDesc ListGuardrailsPoliciesResponse =
    utils::BodyResponse<"ListGuardrailsPoliciesResponse", components::ListGuardrailsPoliciesResponse>(
        kPkg, "ListGuardrailsPoliciesResponse"sv);
VORN_BODY_RESPONSE(TestGuardrailsResponse, "TestGuardrailsResponse", components::TestGuardrailsResponse);

// The request record is itself the body.
constexpr BodyDesc kGuardrailsWholeJSONBody{"Request"sv, "json"sv, ""sv, false};

// The last string names the response record's field that receives the decoded body, so it has to
// match the name given to BodyResponse above.
constexpr ResponseContent kGuardrailsListContent[] = {
    {"application/json"sv, ContentKind::JSON, "ListGuardrailsPoliciesResponse"sv}};
// 200 is the one status treated as success for this operation.
constexpr SuccessStatus kGuardrailsListSuccess[] = {{200, kGuardrailsListContent}};

// Has neither RequestType nor Body, since the answer depends on the caller alone. The header's
// extern declaration gives this const object external linkage, so the command table can point at
// it.
constinit const OperationDesc kGetGuardrails{.OperationID = "getGuardrails"sv,
                                             .HTTPMethod = "GET"sv,
                                             .PathTemplate = "/api/v1/llm/guardrails"sv,
                                             .ResponseType = &GetGuardrailsResponse,
                                             .Success = utils::JSONAnswer<"GetGuardrailsResponse">};
// Shares its path with get and delete; the HTTP method alone tells them apart. PUT replaces the
// whole policy, so guardrails missing from the list are not kept.
constinit const OperationDesc kUpdateGuardrails{.OperationID = "updateGuardrails"sv,
                                                .HTTPMethod = "PUT"sv,
                                                .PathTemplate = "/api/v1/llm/guardrails"sv,
                                                .RequestType = &components::UpdateGuardrailsRequest,
                                                .Body = &kGuardrailsWholeJSONBody,
                                                .ResponseType = &UpdateGuardrailsResponse,
                                                .Success = utils::JSONAnswer<"UpdateGuardrailsResponse">};
// RequestType is the record from this namespace, which describes a query parameter, and not one
// from components as in the update and test rows.
constinit const OperationDesc kDeleteGuardrails{.OperationID = "deleteGuardrails"sv,
                                                .HTTPMethod = "DELETE"sv,
                                                .PathTemplate = "/api/v1/llm/guardrails"sv,
                                                .RequestType = &DeleteGuardrailsRequest,
                                                .ResponseType = &DeleteGuardrailsResponse,
                                                .Success = utils::JSONAnswer<"DeleteGuardrailsResponse">};
// Uses its own /policies path because it returns one row per scope, where the plain path returns
// the combined guardrails.
constinit const OperationDesc kListGuardrailsPolicies{.OperationID = "listGuardrailsPolicies"sv,
                                                      .HTTPMethod = "GET"sv,
                                                      .PathTemplate = "/api/v1/llm/guardrails/policies"sv,
                                                      .ResponseType = &ListGuardrailsPoliciesResponse,
                                                      .Success = kGuardrailsListSuccess};
// POST carries the content in the body, so long text does not have to fit in a URL.
constinit const OperationDesc kTestGuardrails{.OperationID = "testGuardrails"sv,
                                              .HTTPMethod = "POST"sv,
                                              .PathTemplate = "/api/v1/llm/guardrails/test"sv,
                                              .RequestType = &components::TestGuardrailsRequest,
                                              .Body = &kGuardrailsWholeJSONBody,
                                              .ResponseType = &TestGuardrailsResponse,
                                              .Success = utils::JSONAnswer<"TestGuardrailsResponse">};
}  // namespace vorn::sdk::operations
