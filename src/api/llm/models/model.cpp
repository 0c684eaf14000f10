// Descriptor tables of the model catalog's entries, registry, organization access, automatic model choice and
// prices; the request and response records of the Models operations and their operation rows.
#include "api/llm/models/model.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// The endpoint kinds an automatic model can be set for. The same descriptor types the "endpoint"
// key in the bodies below and the {endpoint} path parameter of the put and delete requests, so a
// value added here reaches both places. The set is open: these six are the known values, not a
// limit on the text that may arrive.
VORN_OPEN_ENUM(AutoEndpoint, "responses"sv, "completions"sv, "embeddings"sv, "images"sv, "transcriptions"sv, "tts"sv);

// ---- Prices ----------------------------------------------------------------------------------

// A metric that is absent is not charged; a rate of 0 is sent as 0.
constexpr FieldDesc kRatesFields[] = {
    {"InputTokens"sv, Ptr(kDouble), R"(json:"input_tokens,omitzero")"sv},
    {"OutputTokens"sv, Ptr(kDouble), R"(json:"output_tokens,omitzero")"sv},
    {"CachedTokens"sv, Ptr(kDouble), R"(json:"cached_tokens,omitzero")"sv},
    {"ReasoningTokens"sv, Ptr(kDouble), R"(json:"reasoning_tokens,omitzero")"sv},
    {"Characters"sv, Ptr(kDouble), R"(json:"characters,omitzero")"sv},
    {"Seconds"sv, Ptr(kDouble), R"(json:"seconds,omitzero")"sv},
    {"Image"sv, Ptr(kDouble), R"(json:"image,omitzero")"sv},
    {"ImageTiers"sv, MapOf(kDouble), R"(json:"image_tiers,omitzero")"sv},
    {"Searches"sv, Ptr(kDouble), R"(json:"searches,omitzero")"sv},
};
// Four record types share kRatesFields and differ only in name, so a metric added to that table
// appears in the price body that is sent and in the three answers that are read. ImageTiers is a
// map from a tier's key to its rate and stands beside the single Image rate; the other metrics are
// nullable numbers. The descriptors are constinit, so they are complete before any dynamic
// initialisation runs and may be referred to from other static tables.
constinit const TypeDesc PutModelPriceBodyRates = utils::Record(kPkg, "PutModelPriceBodyRates"sv, kRatesFields);
constinit const TypeDesc ModelPriceRowRates = utils::Record(kPkg, "ModelPriceRowRates"sv, kRatesFields);
constinit const TypeDesc EffectivePriceRowRates = utils::Record(kPkg, "EffectivePriceRowRates"sv, kRatesFields);
constinit const TypeDesc CatalogPricePreviewRates = utils::Record(kPkg, "CatalogPricePreviewRates"sv, kRatesFields);

// One list of values serves two enum types, the source of an effective price row and the source in
// a catalog entry's preview. Keeping the list in one place means the two cannot drift apart while
// each type still has its own name.
constexpr std::string_view kPriceSourceValues[] = {"unpriced"sv, "org_override"sv, "cluster_default"sv};
VORN_OPEN_ENUM_OF(EffectivePriceRowSource, kPriceSourceValues);
VORN_OPEN_ENUM_OF(CatalogPricePreviewSource, kPriceSourceValues);

// Rates is nullable here, unlike in ModelPriceRow, and has no omitzero: a preview without rates
// carries the key with null, and Source still tells where the price, or the lack of one, comes
// from.
constexpr FieldDesc kCatalogPricePreviewFields[] = {
    {"Rates"sv, Ptr(CatalogPricePreviewRates), R"(json:"rates")"sv},
    {"Source"sv, CatalogPricePreviewSource, R"(json:"source")"sv},
};
// The macro is given just the record's name and finds the table as "k" + name + "Fields", here
// kCatalogPricePreviewFields. Renaming a record therefore means renaming its table too, and the
// table has to be declared above this line.
VORN_RECORD_WITHOUT_JSON(CatalogPricePreview);
// The same nullable rates and source as in the catalog preview, with the model's name added
// because these rows arrive in a flat list.
constexpr FieldDesc kEffectivePriceRowFields[] = {
    {"Model"sv, kText, R"(json:"model")"sv},
    {"Rates"sv, Ptr(EffectivePriceRowRates), R"(json:"rates")"sv},
    {"Source"sv, EffectivePriceRowSource, R"(json:"source")"sv},
};
VORN_RECORD_WITHOUT_JSON(EffectivePriceRow);
// A field with a const tag has one fixed value and is named in lower case, as "object", "cleared"
// and "mode_" are in these tables. The currency is given once for the whole list, not per row, and
// may be null.
constexpr FieldDesc kEffectivePricesResponseFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Currency"sv, Ptr(kText), R"(json:"currency")"sv},
    {"Data"sv, ListOf(EffectivePriceRow), R"(json:"data")"sv},
};
// Among the component records, VORN_RECORD is used where the table holds a constant, a default or
// a date-time, or where the record is a member of a union. Plain records use
// VORN_RECORD_WITHOUT_JSON. A plain record that gains such a field should change macro with it.
VORN_RECORD(EffectivePricesResponse);

// The times of a price version are kept as the gateway writes them.
constexpr FieldDesc kModelPriceRowFields[] = {
    {"Model"sv, kText, R"(json:"model")"sv},
    {"OrgID"sv, Ptr(kText), R"(json:"org_id")"sv},
    {"Rates"sv, ModelPriceRowRates, R"(json:"rates")"sv},
    {"EffectiveFrom"sv, kText, R"(json:"effective_from")"sv},
    {"EffectiveTo"sv, Ptr(kText), R"(json:"effective_to")"sv},
    {"SetBy"sv, Ptr(kText), R"(json:"set_by")"sv},
};
// This row answers both the cluster-wide and the organization price operations, which is why OrgID
// is nullable. EffectiveTo may be null as well, so code that reads a row has to cope with a
// version that has no end. Rates, in contrast, is held by value and is part of each row.
VORN_RECORD_WITHOUT_JSON(ModelPriceRow);
// Unlike the effective prices, this list carries no currency; a caller that needs it has to ask
// for the cluster currency separately.
constexpr FieldDesc kListModelPricesResponseFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(ModelPriceRow), R"(json:"data")"sv},
};
VORN_RECORD(ListModelPricesResponse);
// Sent in two ways: as the whole request when the cluster price is set, and as the Body field of
// SetOrgPriceRequest for one organization. Rates is held by value, so its key is written even when
// no metric is set. For example, InputTokens set to 0 and the rest unset gives
// "rates":{"input_tokens":0}, while no metric at all gives "rates":{}.
constexpr FieldDesc kPutModelPriceBodyFields[] = {
    {"Model"sv, kText, R"(json:"model")"sv},
    {"Rates"sv, PutModelPriceBodyRates, R"(json:"rates")"sv},
};
VORN_RECORD_WITHOUT_JSON(PutModelPriceBody);
// The constant of "cleared" is written as text in the tag but belongs to a boolean field, so the
// JSON holds true, not "true". OrgID is nullable because clearing a cluster price and clearing an
// organization price share this answer.
constexpr FieldDesc kDeleteModelPriceResponseFields[] = {
    {"Model"sv, kText, R"(json:"model")"sv},
    {"OrgID"sv, Ptr(kText), R"(json:"org_id")"sv},
    {"cleared"sv, kBool, R"(const:"true" json:"cleared")"sv},
};
VORN_RECORD(DeleteModelPriceResponse);
// The currency may be null when read, but PutClusterCurrencyBody below takes plain text. A null
// that was read cannot be sent back as it is.
constexpr FieldDesc kClusterCurrencyResponseFields[] = {
    {"Currency"sv, Ptr(kText), R"(json:"currency")"sv},
};
VORN_RECORD_WITHOUT_JSON(ClusterCurrencyResponse);
constexpr FieldDesc kPutClusterCurrencyBodyFields[] = {
    {"Currency"sv, kText, R"(json:"currency")"sv},
};
VORN_RECORD_WITHOUT_JSON(PutClusterCurrencyBody);

// ---- Catalog, registry and access ------------------------------------------------------------

VORN_OPEN_ENUM(RegistrySource, "byo"sv, "serving"sv, "cluster"sv);
// Where an entry's definition comes from. It is a separate question from RegistrySource, and the
// catalog entry holds it as nullable while its Source is required.
VORN_OPEN_ENUM(RegistryModelOrigin, "yaml"sv, "api"sv);
// The third state is the blocked one. The records that carry this state, CatalogEntry and
// AccessEntry, also carry a nullable BlockerSource beside it, so the two fields are to be read
// together.
VORN_OPEN_ENUM(CatalogActivationState, "active"sv, "available"sv, "available_name_blocked"sv);

// The health that is embedded in a catalog entry. LastHealthCheck and Error are nullable without
// omitzero, so their keys stay present with null; the time is a number, not a date-time text.
constexpr FieldDesc kCatalogHealthFields[] = {
    {"IsAvailable"sv, kBool, R"(json:"is_available")"sv},
    {"LastHealthCheck"sv, Ptr(kDouble), R"(json:"last_health_check")"sv},
    {"Error"sv, Ptr(kText), R"(json:"error")"sv},
};
VORN_RECORD_WITHOUT_JSON(CatalogHealth);
// The stored definition is kept as free JSON, not read as a definition record.
constexpr FieldDesc kCatalogEntryFields[] = {
    {"ModelID"sv, kText, R"(json:"model_id")"sv},
    {"Source"sv, RegistrySource, R"(json:"source")"sv},
    {"Origin"sv, Ptr(RegistryModelOrigin), R"(json:"origin")"sv},
    {"ActivationState"sv, CatalogActivationState, R"(json:"activation_state")"sv},
    {"BlockerSource"sv, Ptr(RegistrySource), R"(json:"blocker_source")"sv},
    {"ActivatedBy"sv, Ptr(kText), R"(json:"activated_by")"sv},
    {"ActivatedAt"sv, Ptr(kDateTimeType), R"(json:"activated_at")"sv},
    {"Provider"sv, kText, R"(json:"provider")"sv},
    {"ProviderModelID"sv, kText, R"(json:"provider_model_id")"sv},
    {"Definition"sv, MapOf(kAny), R"(json:"definition")"sv},
    {"Health"sv, CatalogHealth, R"(json:"health")"sv},
    {"CreatedAt"sv, Ptr(kDouble), R"(json:"created_at")"sv},
    {"UpdatedAt"sv, Ptr(kDouble), R"(json:"updated_at")"sv},
    {"EffectivePrice"sv, CatalogPricePreview, R"(json:"effective_price")"sv},
};
// Times come in two forms in this one record: ActivatedAt is a date-time, while CreatedAt and
// UpdatedAt are nullable numbers. Code that compares them has to convert first. The activation
// fields are nullable since an entry can be listed without being active. The date-time is also why
// the record needs VORN_RECORD.
VORN_RECORD(CatalogEntry);
// The currency at the top applies to the effective_price preview inside each entry, which has
// rates but no currency of its own.
constexpr FieldDesc kCatalogListResponseFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Currency"sv, Ptr(kText), R"(json:"currency")"sv},
    {"Data"sv, ListOf(CatalogEntry), R"(json:"data")"sv},
};
VORN_RECORD(CatalogListResponse);
// The registry listing returns the same CatalogEntry rows as the catalog, but without a currency.
// The price previews in its rows therefore come without their unit.
constexpr FieldDesc kRegistryManagementListResponseFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(CatalogEntry), R"(json:"data")"sv},
};
VORN_RECORD(RegistryManagementListResponse);
// The answer of a single probe differs from the embedded CatalogHealth in two ways: "error" is
// left out when unset instead of being null, and the time is required under the key "checked_at"
// instead of "last_health_check". The two records cannot stand in for each other.
constexpr FieldDesc kCatalogHealthResponseFields[] = {
    {"IsAvailable"sv, kBool, R"(json:"is_available")"sv},
    {"Error"sv, Ptr(kText), R"(json:"error,omitzero")"sv},
    {"CheckedAt"sv, kDouble, R"(json:"checked_at")"sv},
};
VORN_RECORD_WITHOUT_JSON(CatalogHealthResponse);
// The answer of an activation, so ActivatedBy and ActivatedAt are required here although the same
// two fields are nullable in CatalogEntry and AccessEntry.
constexpr FieldDesc kRegistryEntryResponseFields[] = {
    {"ModelID"sv, kText, R"(json:"model_id")"sv},
    {"Source"sv, RegistrySource, R"(json:"source")"sv},
    {"ActivatedBy"sv, kText, R"(json:"activated_by")"sv},
    {"ActivatedAt"sv, kDateTimeType, R"(json:"activated_at")"sv},
};
VORN_RECORD(RegistryEntryResponse);
// Deactivated is an ordinary boolean, not a constant like "cleared" in the price answer, so false
// is a value a caller can receive and has to check for.
constexpr FieldDesc kDeactivateRegistryEntryResponseFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Deactivated"sv, kBool, R"(json:"deactivated")"sv},
};
VORN_RECORD_WITHOUT_JSON(DeactivateRegistryEntryResponse);
// Two separate flags: one for the entry's removal from the catalog and one for its deactivation in
// the registry. Neither is derived from the other here, so a caller should read both.
constexpr FieldDesc kDeleteCatalogModelResponseFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Deleted"sv, kBool, R"(json:"deleted")"sv},
    {"Deactivated"sv, kBool, R"(json:"deactivated")"sv},
};
VORN_RECORD_WITHOUT_JSON(DeleteCatalogModelResponse);
// Any text is sent as the source: the gateway judges it.
constexpr FieldDesc kActivateRegistryEntryRequestFields[] = {
    {"Source"sv, RegistrySource, R"(json:"source")"sv},
    {"ModelID"sv, kText, R"(json:"model_id")"sv},
};
// This record is the whole body of the activation request, so its fields have json tags and no
// path or query tags. Neither key has omitzero.
VORN_RECORD_WITHOUT_JSON(ActivateRegistryEntryRequest);

// A grant and an activation are separate facts. The Granted fields are required, since the row
// exists because of the grant, while the Activated fields are nullable for a model that is granted
// but not active. BlockerSource goes with ActivationState in the same way as in CatalogEntry.
constexpr FieldDesc kAccessEntryFields[] = {
    {"OrgID"sv, kText, R"(json:"org_id")"sv},
    {"ModelID"sv, kText, R"(json:"model_id")"sv},
    {"GrantedBy"sv, kText, R"(json:"granted_by")"sv},
    {"GrantedAt"sv, kDateTimeType, R"(json:"granted_at")"sv},
    {"ActivationState"sv, CatalogActivationState, R"(json:"activation_state")"sv},
    {"BlockerSource"sv, Ptr(RegistrySource), R"(json:"blocker_source")"sv},
    {"ActivatedBy"sv, Ptr(kText), R"(json:"activated_by")"sv},
    {"ActivatedAt"sv, Ptr(kDateTimeType), R"(json:"activated_at")"sv},
};
VORN_RECORD(AccessEntry);
// Each row repeats its OrgID and ModelID, so the envelope names neither.
constexpr FieldDesc kAccessListResponseFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(AccessEntry), R"(json:"data")"sv},
};
VORN_RECORD(AccessListResponse);
// The same grants seen from the model's side. The row drops ModelID, which moves up to the
// envelope, and reduces the activation state to the boolean Active; a blocked name cannot be told
// from a merely inactive one here.
constexpr FieldDesc kReverseAccessEntryFields[] = {
    {"OrgID"sv, kText, R"(json:"org_id")"sv},
    {"GrantedBy"sv, kText, R"(json:"granted_by")"sv},
    {"GrantedAt"sv, kDateTimeType, R"(json:"granted_at")"sv},
    {"Active"sv, kBool, R"(json:"active")"sv},
    {"ActivatedBy"sv, Ptr(kText), R"(json:"activated_by")"sv},
    {"ActivatedAt"sv, Ptr(kDateTimeType), R"(json:"activated_at")"sv},
};
VORN_RECORD(ReverseAccessEntry);
// ModelID stands once at the top because the request asks for one model. An empty list still says
// which model it is about.
constexpr FieldDesc kReverseAccessListResponseFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"ModelID"sv, kText, R"(json:"model_id")"sv},
    {"Data"sv, ListOf(ReverseAccessEntry), R"(json:"data")"sv},
};
VORN_RECORD(ReverseAccessListResponse);
// The body for replacing an organization's access. It has no "activate" key, in contrast to the
// body for adding, which is why the two are separate types although they share the list of ids.
constexpr FieldDesc kAccessMutationRequestFields[] = {
    {"ModelIds"sv, ListOf(kText), R"(json:"model_ids")"sv},
};
VORN_RECORD_WITHOUT_JSON(AccessMutationRequest);
// Activate has three states because it is a pointer with omitzero. Unset leaves the key out and
// leaves the choice to the gateway, while true and false are both sent: a pointer to false is set,
// so it is not dropped. Holding it as a plain boolean would make "unset" and "false" the same.
constexpr FieldDesc kAddAccessMutationRequestFields[] = {
    {"ModelIds"sv, ListOf(kText), R"(json:"model_ids")"sv},
    {"Activate"sv, Ptr(kBool), R"(json:"activate,omitzero")"sv},
};
VORN_RECORD_WITHOUT_JSON(AddAccessMutationRequest);
// Adding and replacing share this answer, which names the organization and a list of model ids but
// has no activation state.
constexpr FieldDesc kAccessMutationResponseFields[] = {
    {"OrgID"sv, kText, R"(json:"org_id")"sv},
    {"ModelIds"sv, ListOf(kText), R"(json:"model_ids")"sv},
};
VORN_RECORD_WITHOUT_JSON(AccessMutationResponse);

// ---- Automatic model choice ------------------------------------------------------------------

VORN_CLOSED_ENUM(Policy, "balanced"sv, "price"sv, "quality"sv, "speed"sv);

// The setting that points an endpoint at one fixed model. The constant "direct" has to equal the
// tag of this record in the union's member table, since "mode" is what selects the member.
// Resolvable is reported separately, so a stored setting can name a model that does not resolve at
// present.
constexpr FieldDesc kDirectOrgAutoModelFields[] = {
    {"Endpoint"sv, AutoEndpoint, R"(json:"endpoint")"sv}, {"SetBy"sv, kText, R"(json:"set_by")"sv},
    {"SetAt"sv, kDateTimeType, R"(json:"set_at")"sv},     {"mode_"sv, kText, R"(const:"direct" json:"mode")"sv},
    {"ModelID"sv, kText, R"(json:"model_id")"sv},         {"Resolvable"sv, kBool, R"(json:"resolvable")"sv},
};
VORN_RECORD(DirectOrgAutoModel);
// The four judge policies share one layout; only the constant of "mode" tells them apart.
struct JudgeOrgAutoModelFields {
  // A function cannot return a plain array, so the rows are wrapped in a struct. The bound has to
  // match the eight rows listed in JudgeFields: a ninth would not compile, and the array goes to
  // Record with its full extent.
  FieldDesc rows[8];
};
// Builds the rows for one policy at compile time. The caller passes the complete tag, with both
// the constant and the json key, because the parts cannot be joined into a string_view here
// without storage for the result; a literal has static storage, so the view stays valid.
// JudgeResolvable and ResolvableCandidateModelIds report what resolves beside the names as they
// were stored, so the second list can be compared with CandidateModelIds.
consteval JudgeOrgAutoModelFields JudgeFields(std::string_view modeTag) {
  return {{
      {"Endpoint"sv, AutoEndpoint, R"(json:"endpoint")"sv},
      {"SetBy"sv, kText, R"(json:"set_by")"sv},
      {"SetAt"sv, kDateTimeType, R"(json:"set_at")"sv},
      {"JudgeModelID"sv, kText, R"(json:"judge_model_id")"sv},
      {"CandidateModelIds"sv, ListOf(kText), R"(json:"candidate_model_ids")"sv},
      {"JudgeResolvable"sv, kBool, R"(json:"judge_resolvable")"sv},
      {"ResolvableCandidateModelIds"sv, ListOf(kText), R"(json:"resolvable_candidate_model_ids")"sv},
      {"mode_"sv, kText, modeTag},
  }};
}
// Each result is held in a named constant at namespace scope, which gives the rows static storage
// for the descriptors built from them below. Each constant in the tags has to match its member's
// tag in the union tables, or a setting would be selected by one word and checked against another.
constexpr JudgeOrgAutoModelFields kBalancedOrgAutoModelFields = JudgeFields(R"(const:"balanced" json:"mode")"sv);
constexpr JudgeOrgAutoModelFields kPriceOrgAutoModelFields = JudgeFields(R"(const:"price" json:"mode")"sv);
constexpr JudgeOrgAutoModelFields kQualityOrgAutoModelFields = JudgeFields(R"(const:"quality" json:"mode")"sv);
constexpr JudgeOrgAutoModelFields kSpeedOrgAutoModelFields = JudgeFields(R"(const:"speed" json:"mode")"sv);
// These four records are written out instead of using VORN_RECORD, because their tables are
// structs and the array has to be passed as ".rows". They leave out the fourth argument that the
// plain records written out further down set to 0.
constinit const TypeDesc BalancedOrgAutoModel =
    utils::Record(kPkg, "BalancedOrgAutoModel"sv, kBalancedOrgAutoModelFields.rows);
constinit const TypeDesc PriceOrgAutoModel = utils::Record(kPkg, "PriceOrgAutoModel"sv, kPriceOrgAutoModelFields.rows);
constinit const TypeDesc QualityOrgAutoModel =
    utils::Record(kPkg, "QualityOrgAutoModel"sv, kQualityOrgAutoModelFields.rows);
constinit const TypeDesc SpeedOrgAutoModel = utils::Record(kPkg, "SpeedOrgAutoModel"sv, kSpeedOrgAutoModelFields.rows);

// A setting of a mode this client does not know is kept as it came and written back unchanged.
constexpr UnionMemberDesc kOrgAutoModelMembers[] = {
    {"DirectOrgAutoModel"sv, "direct"sv, DirectOrgAutoModel},
    {"BalancedOrgAutoModel"sv, "balanced"sv, BalancedOrgAutoModel},
    {"PriceOrgAutoModel"sv, "price"sv, PriceOrgAutoModel},
    {"QualityOrgAutoModel"sv, "quality"sv, QualityOrgAutoModel},
    {"SpeedOrgAutoModel"sv, "speed"sv, SpeedOrgAutoModel},
};
// The first argument names the union and, with it, the table kOrgAutoModelMembers. "mode" is the
// key that selects the member, and true turns on the keeping of unknown modes. For example,
// "mode":"price" is read as PriceOrgAutoModel, while a mode that is not in the table is held as
// raw JSON, so code that handles a setting needs a branch for it.
VORN_UNION(OrgAutoModel, "mode"sv, true);
// One list can mix the member types, one setting per row, each row selected by its own "mode".
constexpr FieldDesc kListOrgAutoModelsResponseFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(OrgAutoModel), R"(json:"data")"sv},
};
VORN_RECORD(ListOrgAutoModelsResponse);
// The answer names the endpoint whose setting was removed, not the model or the policy it had.
constexpr FieldDesc kDeleteOrgAutoModelResponseFields[] = {
    {"Endpoint"sv, AutoEndpoint, R"(json:"endpoint")"sv},
    {"cleared"sv, kBool, R"(const:"true" json:"cleared")"sv},
};
VORN_RECORD(DeleteOrgAutoModelResponse);

// The form for a direct alias. It has no mode key; its single key "model_id" is what sets it apart
// from the judge form, which uses "judge_model_id" and "candidate_model_ids".
constexpr FieldDesc kPutOrgAutoModelRequest1Fields[] = {
    {"ModelID"sv, kText, R"(json:"model_id")"sv},
};
VORN_RECORD(PutOrgAutoModelRequest1);
// Policy is a pointer with a default, so a caller may leave it unset and gets "balanced". The
// judge and the candidates have no default and are the caller's to fill in.
constexpr FieldDesc kPutOrgAutoModelRequest2Fields[] = {
    {"Policy"sv, Ptr(Policy), R"(default:"balanced" json:"policy")"sv},
    {"JudgeModelID"sv, kText, R"(json:"judge_model_id")"sv},
    {"CandidateModelIds"sv, ListOf(kText), R"(json:"candidate_model_ids")"sv},
};
VORN_RECORD(PutOrgAutoModelRequest2);
// No discriminator: the form that fits the body best wins, a full tie keeping the direct alias.
constexpr UnionMemberDesc kPutOrgAutoModelRequestUnionMembers[] = {
    {"PutOrgAutoModelRequest1"sv, "PutOrgAutoModelRequest_1"sv, PutOrgAutoModelRequest1},
    {"PutOrgAutoModelRequest2"sv, "PutOrgAutoModelRequest_2"sv, PutOrgAutoModelRequest2},
};
// The order of the members matters, since the first one keeps a full tie. A body with just
// "model_id" fits the first form, and one with "judge_model_id" and "candidate_model_ids" fits the
// second. The member tags are type labels here, not values of a key, and the final false means
// that no unknown form is kept, in contrast to OrgAutoModel.
VORN_UNION(PutOrgAutoModelRequestUnion, ""sv, false);

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

// ---- Models as the listing and the lookup show them ------------------------------------------

constexpr std::string_view kModelTypeValues[] = {"llm"sv, "embeddings"sv, "images"sv, "speech_to_text"sv,
                                                 "text_to_speech"sv};
// These words differ from those of AutoEndpoint even where the subject is close: "speech_to_text"
// here and "transcriptions" there, "llm" here and "responses" or "completions" there. A model type
// cannot be used as an endpoint without a mapping.
VORN_OPEN_ENUM_OF(ListModelsModelType, kModelTypeValues);
VORN_OPEN_ENUM_OF(GetModelModelType, kModelTypeValues);

// Both flags are plain booleans, so a missing capability is reported as false rather than by
// leaving the key out.
constexpr FieldDesc kCapabilitiesFields[] = {
    {"SupportsTemperature"sv, kBool, R"(json:"supports_temperature")"sv},
    {"SupportsTopP"sv, kBool, R"(json:"supports_top_p")"sv},
};
// Written out because the shared table does not carry the record's name, which the macro would
// need. The final 0 declares the record without JSON operations of its own, which suits a table
// with no constants, defaults or dates.
constinit const TypeDesc ListModelsCapabilities =
    utils::Record(kPkg, "ListModelsCapabilities"sv, kCapabilitiesFields, 0);
constinit const TypeDesc GetModelCapabilities = utils::Record(kPkg, "GetModelCapabilities"sv, kCapabilitiesFields, 0);

// A model in the listing and the model a lookup answers have the same keys under their own type names.
struct ModelFields {
  // Wrapped for the same reason as the judge rows. The bound has to be kept in step with the
  // eleven rows in ModelFieldsOf.
  FieldDesc rows[11];
};
// The two parameters are the only parts that differ between the listing and the lookup.
// ReleaseDate is a date without a time, and Created is an integer, unlike the floating-point times
// of the catalog entry. ReleaseDate and the two parameter counts are nullable, so a model with an
// unknown size is null and not 0.
consteval ModelFields ModelFieldsOf(const TypeDesc& modelType, const TypeDesc& capabilities) {
  return {{
      {"ID"sv, kText, R"(json:"id")"sv},
      {"object"sv, kText, R"(const:"model" json:"object")"sv},
      {"Created"sv, kInt64, R"(json:"created")"sv},
      {"OwnedBy"sv, kText, R"(json:"owned_by")"sv},
      {"ModelType"sv, modelType, R"(json:"model_type")"sv},
      {"InputModalities"sv, ListOf(kText), R"(json:"input_modalities")"sv},
      {"OutputModalities"sv, ListOf(kText), R"(json:"output_modalities")"sv},
      {"ParameterCount"sv, Ptr(kInt64), R"(json:"parameter_count")"sv},
      {"ActiveParameterCount"sv, Ptr(kInt64), R"(json:"active_parameter_count")"sv},
      {"ReleaseDate"sv, Ptr(kDateType), R"(json:"release_date")"sv},
      {"Capabilities"sv, capabilities, R"(json:"capabilities")"sv},
  }};
}
// Each call has to pair the descriptors of its own operation. Swapping them would still compile,
// as both arguments are plain TypeDesc references, but the fields would then be described under
// the other operation's type names.
constexpr ModelFields kListModelsDataFields = ModelFieldsOf(ListModelsModelType, ListModelsCapabilities);
constexpr ModelFields kGetModelResponseBodyFields = ModelFieldsOf(GetModelModelType, GetModelCapabilities);
// Here the final 0 is left out, unlike for the capabilities, because these rows hold a constant
// and a date.
constinit const TypeDesc ListModelsData = utils::Record(kPkg, "ListModelsData"sv, kListModelsDataFields.rows);
constinit const TypeDesc GetModelResponseBody =
    utils::Record(kPkg, "GetModelResponseBody"sv, kGetModelResponseBodyFields.rows);
// The plain model listing has no currency or price; those come with the catalog and the pricing
// operations.
constexpr FieldDesc kListModelsResponseBodyFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(ListModelsData), R"(json:"data")"sv},
};
VORN_RECORD(ListModelsResponseBody);

// The answer of storing a setting: the members are the setting's, so a member that fails names them with their
// package.
constexpr UnionMemberDesc kPutOrgAutoModelResponseBodyMembers[] = {
    {"DirectOrgAutoModel"sv, "direct"sv, components::DirectOrgAutoModel},
    {"BalancedOrgAutoModel"sv, "balanced"sv, components::BalancedOrgAutoModel},
    {"PriceOrgAutoModel"sv, "price"sv, components::PriceOrgAutoModel},
    {"QualityOrgAutoModel"sv, "quality"sv, components::QualityOrgAutoModel},
    {"SpeedOrgAutoModel"sv, "speed"sv, components::SpeedOrgAutoModel},
};
// This repeats the members of components::OrgAutoModel under a type of its own. A mode added there
// has to be added here too, otherwise the listing would read it as a typed setting while the
// answer to storing it would stay raw JSON.
VORN_UNION(PutOrgAutoModelResponseBody, "mode"sv, true);

// ---- Request records -------------------------------------------------------------------------

constexpr FieldDesc kGetModelRequestFields[] = {
    {"ModelID"sv, kText, R"(pathParam:"style=simple,explode=false,name=model_id")"sv},
};
// The name in the pathParam tag has to equal the placeholder in the operation's path, here
// {model_id} in kGetModel. The Go-style field name ModelID plays no part in that match.
VORN_RECORD_WITHOUT_JSON(GetModelRequest);
// The catalog id of the entry to remove or probe, and the registry name to deactivate, travel in the query.
constexpr FieldDesc kIDQueryRequestFields[] = {
    {"ID"sv, kText, R"(queryParam:"style=form,explode=true,name=id")"sv},
};
// Three operations share one query field but keep their own request types, so each operation row
// can name its own. The value goes out as "?id=...", which keeps an id out of the path.
constinit const TypeDesc DeleteModelCatalogEntryRequest =
    utils::Record(kPkg, "DeleteModelCatalogEntryRequest"sv, kIDQueryRequestFields, 0);
constinit const TypeDesc CheckModelCatalogHealthRequest =
    utils::Record(kPkg, "CheckModelCatalogHealthRequest"sv, kIDQueryRequestFields, 0);
constinit const TypeDesc DeactivateModelRegistryEntryRequest =
    utils::Record(kPkg, "DeactivateModelRegistryEntryRequest"sv, kIDQueryRequestFields, 0);

// OrgID fills {org_id} in kOrgAccessPath. The add and replace requests below use the same tag and
// add a body.
constexpr FieldDesc kListModelCatalogOrgAccessRequestFields[] = {
    {"OrgID"sv, kText, R"(pathParam:"style=simple,explode=false,name=org_id")"sv},
};
VORN_RECORD_WITHOUT_JSON(ListModelCatalogOrgAccessRequest);
// The two fields travel in different places: OrgID in the path, and just the content of Body as
// JSON. The operation has to use kJSONBodyField for this; with kJSONWholeRequest the record itself
// would be taken as the body.
constexpr FieldDesc kAddModelCatalogOrgAccessRequestFields[] = {
    {"OrgID"sv, kText, R"(pathParam:"style=simple,explode=false,name=org_id")"sv},
    {"Body"sv, components::AddAccessMutationRequest, R"(request:"mediaType=application/json")"sv},
};
VORN_RECORD_WITHOUT_JSON(AddModelCatalogOrgAccessRequest);
constexpr FieldDesc kReplaceModelCatalogOrgAccessRequestFields[] = {
    {"OrgID"sv, kText, R"(pathParam:"style=simple,explode=false,name=org_id")"sv},
    {"Body"sv, components::AccessMutationRequest, R"(request:"mediaType=application/json")"sv},
};
VORN_RECORD_WITHOUT_JSON(ReplaceModelCatalogOrgAccessRequest);
// The model is named in the query, while GetModelRequest puts a model's id in the path. The
// organization is absent because the answer lists the organizations.
constexpr FieldDesc kListModelCatalogAccessRequestFields[] = {
    {"ModelID"sv, kText, R"(queryParam:"style=form,explode=true,name=model_id")"sv},
};
VORN_RECORD_WITHOUT_JSON(ListModelCatalogAccessRequest);

// Endpoint selects which setting is written and is not repeated in the body, whose two forms hold
// just the choice itself. Being an open enum, it can put a word into the path that this client
// does not list.
constexpr FieldDesc kPutOrgAutoModelRequestFields[] = {
    {"Endpoint"sv, components::AutoEndpoint, R"(pathParam:"style=simple,explode=false,name=endpoint")"sv},
    {"Body"sv, components::PutOrgAutoModelRequestUnion, R"(request:"mediaType=application/json")"sv},
};
VORN_RECORD_WITHOUT_JSON(PutOrgAutoModelRequest);
// Deleting needs no body: a setting is identified by its endpoint alone, whatever mode it has.
constexpr FieldDesc kDeleteOrgAutoModelRequestFields[] = {
    {"Endpoint"sv, components::AutoEndpoint, R"(pathParam:"style=simple,explode=false,name=endpoint")"sv},
};
VORN_RECORD_WITHOUT_JSON(DeleteOrgAutoModelRequest);

// An unset model asks for the current rows; a set one, even empty, for that model's history.
constexpr FieldDesc kListClusterPricesRequestFields[] = {
    {"Model"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=model")"sv},
};
VORN_RECORD_WITHOUT_JSON(ListClusterPricesRequest);
// Model is plain text here, not a pointer as in the listing. Clearing has no unset form, so
// leaving the model out is not a way to ask for every price to be cleared.
constexpr FieldDesc kClearClusterPriceRequestFields[] = {
    {"Model"sv, kText, R"(queryParam:"style=form,explode=true,name=model")"sv},
};
VORN_RECORD_WITHOUT_JSON(ClearClusterPriceRequest);
// The organization is required in the path, while Model follows the rule of the cluster listing: a
// pointer, so that unset and empty stay distinct.
constexpr FieldDesc kListOrgPricesRequestFields[] = {
    {"OrgID"sv, kText, R"(pathParam:"style=simple,explode=false,name=org_id")"sv},
    {"Model"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=model")"sv},
};
VORN_RECORD_WITHOUT_JSON(ListOrgPricesRequest);
// Body is the same PutModelPriceBody that the cluster operation sends whole. The organization
// stays outside it, in the path.
constexpr FieldDesc kSetOrgPriceRequestFields[] = {
    {"OrgID"sv, kText, R"(pathParam:"style=simple,explode=false,name=org_id")"sv},
    {"Body"sv, components::PutModelPriceBody, R"(request:"mediaType=application/json")"sv},
};
VORN_RECORD_WITHOUT_JSON(SetOrgPriceRequest);
// Both parts are needed to identify the price: the organization in the path and the model in the
// query.
constexpr FieldDesc kClearOrgPriceRequestFields[] = {
    {"OrgID"sv, kText, R"(pathParam:"style=simple,explode=false,name=org_id")"sv},
    {"Model"sv, kText, R"(queryParam:"style=form,explode=true,name=model")"sv},
};
VORN_RECORD_WITHOUT_JSON(ClearOrgPriceRequest);

// ---- Response records ------------------------------------------------------------------------

VORN_BODY_RESPONSE(ListModelsResponse, "Object", ListModelsResponseBody);
// The quoted name is the field that receives the decoded body, and it has to equal the name given
// to utils::JSONAnswer in the matching operation row. Bodies described in this namespace use
// "Object", while those from components use the name of their type.
VORN_BODY_RESPONSE(GetModelResponse, "Object", GetModelResponseBody);
VORN_BODY_RESPONSE(ListModelCatalogResponse, "CatalogListResponse", components::CatalogListResponse);
// Adding and updating both answer with a full catalog entry, so a caller can replace its copy
// without another lookup.
VORN_BODY_RESPONSE(AddModelCatalogEntryResponse, "CatalogEntry", components::CatalogEntry);
VORN_BODY_RESPONSE(UpdateModelCatalogEntryResponse, "CatalogEntry", components::CatalogEntry);
VORN_BODY_RESPONSE(DeleteModelCatalogEntryResponse, "DeleteCatalogModelResponse",
                   components::DeleteCatalogModelResponse);
VORN_BODY_RESPONSE(CheckModelCatalogHealthResponse, "CatalogHealthResponse", components::CatalogHealthResponse);
VORN_BODY_RESPONSE(ListModelCatalogOrgAccessResponse, "AccessListResponse", components::AccessListResponse);
// Two response types with the same body, one per operation, so that each operation row points at a
// type of its own.
VORN_BODY_RESPONSE(AddModelCatalogOrgAccessResponse, "AccessMutationResponse", components::AccessMutationResponse);
VORN_BODY_RESPONSE(ReplaceModelCatalogOrgAccessResponse, "AccessMutationResponse", components::AccessMutationResponse);
VORN_BODY_RESPONSE(ListModelCatalogAccessResponse, "ReverseAccessListResponse", components::ReverseAccessListResponse);
VORN_BODY_RESPONSE(ListModelRegistryResponse, "RegistryManagementListResponse",
                   components::RegistryManagementListResponse);
VORN_BODY_RESPONSE(ActivateModelRegistryEntryResponse, "RegistryEntryResponse", components::RegistryEntryResponse);
VORN_BODY_RESPONSE(DeactivateModelRegistryEntryResponse, "DeactivateRegistryEntryResponse",
                   components::DeactivateRegistryEntryResponse);
// The operation record and the body record of the same name live in different namespaces.
VORN_BODY_RESPONSE(ListOrgAutoModelsResponse, "ListOrgAutoModelsResponse", components::ListOrgAutoModelsResponse);
// As with the listing, the unqualified name is the response record, and the components:: qualifier
// is what makes the body the other type. Without it the record would refer to itself.
VORN_BODY_RESPONSE(DeleteOrgAutoModelResponse, "DeleteOrgAutoModelResponse", components::DeleteOrgAutoModelResponse);
// The one response record without JSON operations of its own.
constinit const TypeDesc PutOrgAutoModelResponse = utils::Record(
    kPkg, "PutOrgAutoModelResponse"sv, utils::kBodyResponseFields<"OneOf", PutOrgAutoModelResponseBody>, 0);
// Reading and setting the currency share a body, so the answer to a change has the same nullable
// currency as a read.
VORN_BODY_RESPONSE(GetClusterCurrencyResponse, "ClusterCurrencyResponse", components::ClusterCurrencyResponse);
VORN_BODY_RESPONSE(SetClusterCurrencyResponse, "ClusterCurrencyResponse", components::ClusterCurrencyResponse);
VORN_BODY_RESPONSE(ListClusterPricesResponse, "ListModelPricesResponse", components::ListModelPricesResponse);
// Setting a price answers with the stored row, including its times and who set it, not just with
// the rates that were sent.
VORN_BODY_RESPONSE(SetClusterPriceResponse, "ModelPriceRow", components::ModelPriceRow);
VORN_BODY_RESPONSE(ClearClusterPriceResponse, "DeleteModelPriceResponse", components::DeleteModelPriceResponse);
VORN_BODY_RESPONSE(ListOrgPricesResponse, "ListModelPricesResponse", components::ListModelPricesResponse);
VORN_BODY_RESPONSE(SetOrgPriceResponse, "ModelPriceRow", components::ModelPriceRow);
VORN_BODY_RESPONSE(ClearOrgPriceResponse, "DeleteModelPriceResponse", components::DeleteModelPriceResponse);
VORN_BODY_RESPONSE(ListEffectivePricesResponse, "EffectivePricesResponse", components::EffectivePricesResponse);

// ---- Operation rows --------------------------------------------------------------------------

constexpr std::string_view kCatalogPath = "/api/v1/llm/models/catalog"sv;

// An operation that leaves out RequestType and Body takes no parameters and sends nothing; the
// members not named keep their defaults. Designated initialisers have to follow the order in which
// the members are declared, so a new one must be put in its place and not just at the end.
constinit const OperationDesc kListModels{.OperationID = "listModels"sv,
                                          .HTTPMethod = "GET"sv,
                                          .PathTemplate = "/api/v1/llm/models"sv,
                                          .ResponseType = &ListModelsResponse,
                                          .Success = utils::JSONAnswer<"Object">};
// {model_id} is filled from the pathParam field of GetModelRequest. The answer is stored in the
// field "Object", as GetModelResponse declares.
constinit const OperationDesc kGetModel{.OperationID = "getModel"sv,
                                        .HTTPMethod = "GET"sv,
                                        .PathTemplate = "/api/v1/llm/models/{model_id}"sv,
                                        .RequestType = &GetModelRequest,
                                        .ResponseType = &GetModelResponse,
                                        .Success = utils::JSONAnswer<"Object">};
// The catalog's list, add, update and delete operations share this path and differ by HTTP method,
// so a change to kCatalogPath moves four operations at once.
constinit const OperationDesc kListModelCatalog{.OperationID = "listModelCatalog"sv,
                                                .HTTPMethod = "GET"sv,
                                                .PathTemplate = kCatalogPath,
                                                .ResponseType = &ListModelCatalogResponse,
                                                .Success = utils::JSONAnswer<"CatalogListResponse">};
// Adding and updating send the whole record as the body; the path names no model.
constinit const OperationDesc kAddModelCatalogEntry{.OperationID = "addModelCatalogEntry"sv,
                                                    .HTTPMethod = "POST"sv,
                                                    .PathTemplate = kCatalogPath,
                                                    .RequestType = &components::AddCatalogModelRequest,
                                                    .Body = &utils::kJSONWholeRequest,
                                                    .ResponseType = &AddModelCatalogEntryResponse,
                                                    .Success = utils::JSONAnswer<"CatalogEntry">};
// PATCH uses the same path as adding, so the entry to change has to be identified by the body, not
// by the URL.
constinit const OperationDesc kUpdateModelCatalogEntry{.OperationID = "updateModelCatalogEntry"sv,
                                                       .HTTPMethod = "PATCH"sv,
                                                       .PathTemplate = kCatalogPath,
                                                       .RequestType = &components::UpdateCatalogModelRequest,
                                                       .Body = &utils::kJSONWholeRequest,
                                                       .ResponseType = &UpdateModelCatalogEntryResponse,
                                                       .Success = utils::JSONAnswer<"CatalogEntry">};
// Has a RequestType but no Body: the id goes into the query, and the DELETE is sent without
// content.
constinit const OperationDesc kDeleteModelCatalogEntry{.OperationID = "deleteModelCatalogEntry"sv,
                                                       .HTTPMethod = "DELETE"sv,
                                                       .PathTemplate = kCatalogPath,
                                                       .RequestType = &DeleteModelCatalogEntryRequest,
                                                       .ResponseType = &DeleteModelCatalogEntryResponse,
                                                       .Success = utils::JSONAnswer<"DeleteCatalogModelResponse">};
// A probe is a POST without a body.
constinit const OperationDesc kCheckModelCatalogHealth{.OperationID = "checkModelCatalogHealth"sv,
                                                       .HTTPMethod = "POST"sv,
                                                       .PathTemplate = "/api/v1/llm/models/catalog/health"sv,
                                                       .RequestType = &CheckModelCatalogHealthRequest,
                                                       .ResponseType = &CheckModelCatalogHealthResponse,
                                                       .Success = utils::JSONAnswer<"CatalogHealthResponse">};

// ---- Organization access, the registry and automatic model choice ---------------------------

constexpr std::string_view kOrgAccessPath = "/api/v1/llm/models/catalog/orgs/{org_id}/access"sv;
// Shared by listing, activating and deactivating, which are told apart by GET, POST and DELETE.
constexpr std::string_view kRegistryPath = "/api/v1/llm/models/registry"sv;
// Used for storing and deleting one endpoint's setting. The listing of settings uses the shorter
// path without the placeholder.
constexpr std::string_view kAutoEndpointPath = "/api/v1/llm/models/auto/{endpoint}"sv;

// The organization id is the only input, taken from the request's path field, so there is no Body.
constinit const OperationDesc kListCatalogOrgAccess{.OperationID = "listModelCatalogOrgAccess"sv,
                                                    .HTTPMethod = "GET"sv,
                                                    .PathTemplate = kOrgAccessPath,
                                                    .RequestType = &ListModelCatalogOrgAccessRequest,
                                                    .ResponseType = &ListModelCatalogOrgAccessResponse,
                                                    .Success = utils::JSONAnswer<"AccessListResponse">};
// POST adds to the organization's access, and its body type is the one that can also ask for
// activation. kJSONBodyField picks out the Body field, since the request record also holds the
// path parameter.
constinit const OperationDesc kAddCatalogOrgAccess{.OperationID = "addModelCatalogOrgAccess"sv,
                                                   .HTTPMethod = "POST"sv,
                                                   .PathTemplate = kOrgAccessPath,
                                                   .RequestType = &AddModelCatalogOrgAccessRequest,
                                                   .Body = &utils::kJSONBodyField,
                                                   .ResponseType = &AddModelCatalogOrgAccessResponse,
                                                   .Success = utils::JSONAnswer<"AccessMutationResponse">};
// PUT on the same path replaces the access instead of adding to it: a caller who wants to keep the
// present models has to send them again along with the new ones. For instance, with a and b
// granted, putting just c asks for a set of c alone.
constinit const OperationDesc kReplaceCatalogOrgAccess{.OperationID = "replaceModelCatalogOrgAccess"sv,
                                                       .HTTPMethod = "PUT"sv,
                                                       .PathTemplate = kOrgAccessPath,
                                                       .RequestType = &ReplaceModelCatalogOrgAccessRequest,
                                                       .Body = &utils::kJSONBodyField,
                                                       .ResponseType = &ReplaceModelCatalogOrgAccessResponse,
                                                       .Success = utils::JSONAnswer<"AccessMutationResponse">};
// This path has no {org_id}, in contrast to kOrgAccessPath, because it looks up the organizations
// for one model, which is named in the query.
constinit const OperationDesc kListCatalogModelAccess{.OperationID = "listModelCatalogAccess"sv,
                                                      .HTTPMethod = "GET"sv,
                                                      .PathTemplate = "/api/v1/llm/models/catalog/access"sv,
                                                      .RequestType = &ListModelCatalogAccessRequest,
                                                      .ResponseType = &ListModelCatalogAccessResponse,
                                                      .Success = utils::JSONAnswer<"ReverseAccessListResponse">};
// Takes no request and answers with catalog entries, the same rows as the catalog but in the
// envelope without a currency.
constinit const OperationDesc kListRegistry{.OperationID = "listModelRegistry"sv,
                                            .HTTPMethod = "GET"sv,
                                            .PathTemplate = kRegistryPath,
                                            .ResponseType = &ListModelRegistryResponse,
                                            .Success = utils::JSONAnswer<"RegistryManagementListResponse">};
// The request record holds nothing but body fields, so it is sent whole and needs no wrapper with
// a Body field.
constinit const OperationDesc kActivateRegistryEntry{.OperationID = "activateModelRegistryEntry"sv,
                                                     .HTTPMethod = "POST"sv,
                                                     .PathTemplate = kRegistryPath,
                                                     .RequestType = &components::ActivateRegistryEntryRequest,
                                                     .Body = &utils::kJSONWholeRequest,
                                                     .ResponseType = &ActivateModelRegistryEntryResponse,
                                                     .Success = utils::JSONAnswer<"RegistryEntryResponse">};
// The name to release travels in the query.
constinit const OperationDesc kDeactivateRegistryEntry{.OperationID = "deactivateModelRegistryEntry"sv,
                                                       .HTTPMethod = "DELETE"sv,
                                                       .PathTemplate = kRegistryPath,
                                                       .RequestType = &DeactivateModelRegistryEntryRequest,
                                                       .ResponseType = &DeactivateModelRegistryEntryResponse,
                                                       .Success = utils::JSONAnswer<"DeactivateRegistryEntryResponse">};
// Lists the settings over the endpoints, so no endpoint is passed; each row names its own.
constinit const OperationDesc kListOrgAutoModels{.OperationID = "listOrgAutoModels"sv,
                                                 .HTTPMethod = "GET"sv,
                                                 .PathTemplate = "/api/v1/llm/models/auto"sv,
                                                 .ResponseType = &ListOrgAutoModelsResponse,
                                                 .Success = utils::JSONAnswer<"ListOrgAutoModelsResponse">};
// "OneOf" has to match the field name in PutOrgAutoModelResponse, whose body is a union and not a
// single record. The form sent and the form received differ: the request has no "mode" key, while
// the answer is selected by it.
constinit const OperationDesc kPutOrgAutoModel{.OperationID = "putOrgAutoModel"sv,
                                               .HTTPMethod = "PUT"sv,
                                               .PathTemplate = kAutoEndpointPath,
                                               .RequestType = &PutOrgAutoModelRequest,
                                               .Body = &utils::kJSONBodyField,
                                               .ResponseType = &PutOrgAutoModelResponse,
                                               .Success = utils::JSONAnswer<"OneOf">};
// Uses the endpoint from the path alone, so the same call removes a direct alias or a judge
// setting.
constinit const OperationDesc kDeleteOrgAutoModel{.OperationID = "deleteOrgAutoModel"sv,
                                                  .HTTPMethod = "DELETE"sv,
                                                  .PathTemplate = kAutoEndpointPath,
                                                  .RequestType = &DeleteOrgAutoModelRequest,
                                                  .ResponseType = &DeleteOrgAutoModelResponse,
                                                  .Success = utils::JSONAnswer<"DeleteOrgAutoModelResponse">};

// ---- The cluster currency and prices ---------------------------------------------------------

constexpr std::string_view kCurrencyPath = "/api/v1/llm/models/pricing/currency"sv;
// The cluster-wide prices: listing, setting and clearing share this path. The currency,
// organization and effective prices have longer paths under it.
constexpr std::string_view kPricingPath = "/api/v1/llm/models/pricing"sv;
// The same three operations for one organization, with {org_id} filled from the request record.
constexpr std::string_view kOrgPricingPath = "/api/v1/llm/models/pricing/org/{org_id}"sv;

// Takes no request because there is one currency for the cluster, not one per organization or
// model.
constinit const OperationDesc kGetClusterCurrency{.OperationID = "getClusterCurrency"sv,
                                                  .HTTPMethod = "GET"sv,
                                                  .PathTemplate = kCurrencyPath,
                                                  .ResponseType = &GetClusterCurrencyResponse,
                                                  .Success = utils::JSONAnswer<"ClusterCurrencyResponse">};
// The body holds just the currency and is sent whole. No rates travel with it, so a change of
// currency carries no converted prices.
constinit const OperationDesc kSetClusterCurrency{.OperationID = "setClusterCurrency"sv,
                                                  .HTTPMethod = "PUT"sv,
                                                  .PathTemplate = kCurrencyPath,
                                                  .RequestType = &components::PutClusterCurrencyBody,
                                                  .Body = &utils::kJSONWholeRequest,
                                                  .ResponseType = &SetClusterCurrencyResponse,
                                                  .Success = utils::JSONAnswer<"ClusterCurrencyResponse">};
// Without a model the listing shows every model's current price, so nothing is sent for an unset one.
constinit const OperationDesc kListClusterPrices{.OperationID = "listClusterPrices"sv,
                                                 .HTTPMethod = "GET"sv,
                                                 .PathTemplate = kPricingPath,
                                                 .RequestType = &ListClusterPricesRequest,
                                                 .ResponseType = &ListClusterPricesResponse,
                                                 .Success = utils::JSONAnswer<"ListModelPricesResponse">};
// The price body is the request itself, since the path has no parameters. Its counterpart
// kSetOrgPrice has to wrap the same body to make room for the organization.
constinit const OperationDesc kSetClusterPrice{.OperationID = "setClusterPrice"sv,
                                               .HTTPMethod = "PUT"sv,
                                               .PathTemplate = kPricingPath,
                                               .RequestType = &components::PutModelPriceBody,
                                               .Body = &utils::kJSONWholeRequest,
                                               .ResponseType = &SetClusterPriceResponse,
                                               .Success = utils::JSONAnswer<"ModelPriceRow">};
// The model is named in the query, and the answer confirms it with the constant "cleared".
constinit const OperationDesc kClearClusterPrice{.OperationID = "clearClusterPrice"sv,
                                                 .HTTPMethod = "DELETE"sv,
                                                 .PathTemplate = kPricingPath,
                                                 .RequestType = &ClearClusterPriceRequest,
                                                 .ResponseType = &ClearClusterPriceResponse,
                                                 .Success = utils::JSONAnswer<"DeleteModelPriceResponse">};
// The organization is always part of the path; the optional model decides between current rows and
// one model's history, as in the cluster listing.
constinit const OperationDesc kListOrgPrices{.OperationID = "listOrgPrices"sv,
                                             .HTTPMethod = "GET"sv,
                                             .PathTemplate = kOrgPricingPath,
                                             .RequestType = &ListOrgPricesRequest,
                                             .ResponseType = &ListOrgPricesResponse,
                                             .Success = utils::JSONAnswer<"ListModelPricesResponse">};
// kJSONBodyField sends just the Body field, so the JSON is the same as for a cluster price and the
// organization appears in the path alone.
constinit const OperationDesc kSetOrgPrice{.OperationID = "setOrgPrice"sv,
                                           .HTTPMethod = "PUT"sv,
                                           .PathTemplate = kOrgPricingPath,
                                           .RequestType = &SetOrgPriceRequest,
                                           .Body = &utils::kJSONBodyField,
                                           .ResponseType = &SetOrgPriceResponse,
                                           .Success = utils::JSONAnswer<"ModelPriceRow">};
// Clears the price at the organization's path; the cluster price of the same model has its own
// operation, kClearClusterPrice.
constinit const OperationDesc kClearOrgPrice{.OperationID = "clearOrgPrice"sv,
                                             .HTTPMethod = "DELETE"sv,
                                             .PathTemplate = kOrgPricingPath,
                                             .RequestType = &ClearOrgPriceRequest,
                                             .ResponseType = &ClearOrgPriceResponse,
                                             .Success = utils::JSONAnswer<"DeleteModelPriceResponse">};
// Takes neither an organization nor a model. Each row says through its source whether the price is
// the organization's override, the cluster's default or missing, which the two listings of stored
// rows do not tell.
constinit const OperationDesc kListEffectivePrices{.OperationID = "listEffectivePrices"sv,
                                                   .HTTPMethod = "GET"sv,
                                                   .PathTemplate = "/api/v1/llm/models/pricing/effective"sv,
                                                   .ResponseType = &ListEffectivePricesResponse,
                                                   .Success = utils::JSONAnswer<"EffectivePricesResponse">};
}  // namespace vorn::sdk::operations
