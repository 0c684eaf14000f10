// Descriptor tables of the storage price: one committed version, the body that writes the next one, and the
// operation rows. Both answers keep the response's headers.
#include "api/computepricing/model.h"

#include "api/shared/compute.h"
#include "api/shared/computefields.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// All three values are plain, not pointers, so a committed version has no optional part.
constexpr FieldDesc kComputePricingFields[] = {
    {"EffectiveAt"sv, kDateTimeType, R"(json:"effective_at")"sv},
    {"Version"sv, kInt64, R"(json:"version")"sv},
    {"VolumeStorageUsdPerGibHour"sv, kDouble, R"(json:"volume_storage_usd_per_gib_hour")"sv},
};
VORN_RECORD(ComputePricing);

// The price is the only thing a writer sends in the body. The version being replaced travels in
// the If-Match header, and the activation time appears only in the answer.
constexpr FieldDesc kComputePricingUpdateFields[] = {
    {"VolumeStorageUsdPerGibHour"sv, kDouble, R"(json:"volume_storage_usd_per_gib_hour")"sv},
};
VORN_RECORD_WITHOUT_JSON(ComputePricingUpdate);

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

// The tag decides where each field goes: two become headers, and Body alone becomes the JSON
// payload. IfMatch is plain text, so it is required here, unlike the optional one of the service
// scaling request.
constexpr FieldDesc kPutPricingRequestFields[] = {
    {"IdempotencyKey"sv, kText, R"(header:"style=simple,explode=false,name=Idempotency-Key")"sv},
    {"IfMatch"sv, kText, R"(header:"style=simple,explode=false,name=If-Match")"sv},
    {"Body"sv, components::ComputePricingUpdate, R"(request:"mediaType=application/json")"sv},
};
VORN_RECORD_WITHOUT_JSON(PutPricingRequest);

// The two record rows are pointers, so the one that does not apply to an answer stays null.
// Headers maps a name to a list because a header may occur more than once.
constexpr FieldDesc kPricingResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ComputePricing"sv, Ptr(components::ComputePricing), ""sv},
    {"ComputeErrorEnvelope"sv, Ptr(components::ComputeErrorEnvelope), ""sv},
    {"Headers"sv, MapOf(ListOf(kText)), ""sv},
};
// Both responses share one table, so they are built by hand; the macros would look for a table
// named after each type.
constinit const TypeDesc GetPricingResponse = utils::Record(kPkg, "GetPricingResponse"sv, kPricingResponseFields);
constinit const TypeDesc PutPricingResponse = utils::Record(kPkg, "PutPricingResponse"sv, kPricingResponseFields);

// The last string names the response field that receives the decoded body and must match the
// "ComputePricing" row above.
constexpr ResponseContent kPricingContent[] = {{"application/json"sv, ContentKind::JSON, "ComputePricing"sv}};
// The final true keeps the answer's headers in the Headers field.
constexpr SuccessStatus kPricingSuccess[] = {{200, kPricingContent, true}};

// No RequestType or Body is set, since the read takes no input. A status other than 200 is handled
// by the Default envelope.
constinit const OperationDesc kGetPricing{.OperationID = "getPricing"sv,
                                          .HTTPMethod = "GET"sv,
                                          .PathTemplate = "/api/v1/compute/pricing"sv,
                                          .ResponseType = &GetPricingResponse,
                                          .Success = kPricingSuccess,
                                          .Default = &components::kComputeEnvelope};
// kJSONBodyField takes the payload from the Body field, so the two header values stay out of the
// JSON.
constinit const OperationDesc kPutPricing{.OperationID = "putPricing"sv,
                                          .HTTPMethod = "PUT"sv,
                                          .PathTemplate = "/api/v1/compute/pricing"sv,
                                          .RequestType = &PutPricingRequest,
                                          .Body = &utils::kJSONBodyField,
                                          .ResponseType = &PutPricingResponse,
                                          .Success = kPricingSuccess,
                                          .Default = &components::kComputeEnvelope};
}  // namespace vorn::sdk::operations
