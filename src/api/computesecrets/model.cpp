// Descriptor tables of compute secrets and their operation rows. A secret's values are only ever sent, in the
// create body, where the model marks them so that previews and logs mask each one; reads name the keys alone.
#include "api/computesecrets/model.h"

#include "api/shared/compute.h"
#include "api/shared/computefields.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// Keys holds just the names within the secret. For a secret created with {"user":"a","token":"b"}
// it would list user and token, and no field of this record could carry a or b.
constexpr FieldDesc kComputeSecretFields[] = {
    {"CreatedAt"sv, kDateTimeType, R"(json:"created_at")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Keys"sv, ListOf(kText), R"(json:"keys")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
};
VORN_RECORD(ComputeSecret);

// kSecretField is the mark that masking relies on. Without it the values in Data would show in
// previews and logs. Name has no mark and is shown as it is.
constexpr FieldDesc kComputeSecretCreateFields[] = {
    {"Data"sv, MapOf(kText), R"(json:"data")"sv, utils::kSecretField},
    {"Name"sv, kText, R"(json:"name")"sv},
};
VORN_RECORD_WITHOUT_JSON(ComputeSecretCreate);

// The page layout is shared by the compute lists and takes the item descriptor as its template
// argument, so ComputeSecret has to be defined first. The list command reads the page through the
// field names NextCursor and Data.
constinit const TypeDesc ComputeSecretList =
    utils::Record(kPkg, "ComputeSecretList"sv, kComputePageFields<ComputeSecret>, 0);

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

// A reference gives the shared table the name that VORN_RECORD looks for, without copying the
// rows. A change to the shared table therefore reaches this request too.
constexpr auto& kListComputeSecretsRequestFields = compute::kPageQueryFields;
VORN_RECORD(ListComputeSecretsRequest);
// The delete and get requests use the same one-ID table and differ in their descriptor name alone,
// which is why one flag list serves both commands.
constinit const TypeDesc DeleteComputeSecretRequest =
    utils::Record(kPkg, "DeleteComputeSecretRequest"sv, compute::kIDRequestFields, 0);
constinit const TypeDesc GetComputeSecretRequest =
    utils::Record(kPkg, "GetComputeSecretRequest"sv, compute::kIDRequestFields, 0);

// The quoted name is the response field for the success record. It must equal the name given to
// JSONAnswer in the matching operation row, or the decoded body has no field to go to.
VORN_COMPUTE_RESPONSE(ListComputeSecretsResponse, "ComputeSecretList", components::ComputeSecretList);
VORN_COMPUTE_RESPONSE(CreateComputeSecretResponse, "ComputeSecret", components::ComputeSecret);
// There is no success record here because a successful delete has no body; the caller learns of it
// from HTTPMeta, with ComputeErrorEnvelope left null.
constexpr FieldDesc kDeleteComputeSecretResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ComputeErrorEnvelope"sv, Ptr(components::ComputeErrorEnvelope), ""sv},
};
VORN_RECORD(DeleteComputeSecretResponse);
VORN_COMPUTE_RESPONSE(GetComputeSecretResponse, "ComputeSecret", components::ComputeSecret);

// The content list is empty because HTTP allows no body with a 204. With this as the sole entry, a
// 200 would take the default answer.
constexpr SuccessStatus kSecretsDeleteSuccess[] = {{204, {}}};

// The request's fields are query parameters, so the row sets no Body.
constinit const OperationDesc kListComputeSecrets{.OperationID = "listComputeSecrets"sv,
                                                  .HTTPMethod = "GET"sv,
                                                  .PathTemplate = "/api/v1/compute/secrets"sv,
                                                  .RequestType = &ListComputeSecretsRequest,
                                                  .ResponseType = &ListComputeSecretsResponse,
                                                  .Success = utils::JSONAnswer<"ComputeSecretList">,
                                                  .Default = &components::kComputeEnvelope};
// The request type is the body record itself, and kJSONWholeRequest sends all of it. That is why
// the flag paths are "Data" and "Name" without a "Body." prefix. Adding a header field here would
// need a wrapping request record and kJSONBodyField, as in the pricing write. Success is expected
// as 201.
constinit const OperationDesc kCreateComputeSecret{.OperationID = "createComputeSecret"sv,
                                                   .HTTPMethod = "POST"sv,
                                                   .PathTemplate = "/api/v1/compute/secrets"sv,
                                                   .RequestType = &components::ComputeSecretCreate,
                                                   .Body = &utils::kJSONWholeRequest,
                                                   .ResponseType = &CreateComputeSecretResponse,
                                                   .Success = utils::JSONAnswer<"ComputeSecret", 201>,
                                                   .Default = &components::kComputeEnvelope};
// The {id} part of the path is filled from the ID field of the request.
constinit const OperationDesc kDeleteComputeSecret{.OperationID = "deleteComputeSecret"sv,
                                                   .HTTPMethod = "DELETE"sv,
                                                   .PathTemplate = "/api/v1/compute/secrets/{id}"sv,
                                                   .RequestType = &DeleteComputeSecretRequest,
                                                   .ResponseType = &DeleteComputeSecretResponse,
                                                   .Success = kSecretsDeleteSuccess,
                                                   .Default = &components::kComputeEnvelope};
// Path and request shape equal those of the delete; the HTTP method alone tells the two calls
// apart on the wire.
constinit const OperationDesc kGetComputeSecret{.OperationID = "getComputeSecret"sv,
                                                .HTTPMethod = "GET"sv,
                                                .PathTemplate = "/api/v1/compute/secrets/{id}"sv,
                                                .RequestType = &GetComputeSecretRequest,
                                                .ResponseType = &GetComputeSecretResponse,
                                                .Success = utils::JSONAnswer<"ComputeSecret">,
                                                .Default = &components::kComputeEnvelope};
}  // namespace vorn::sdk::operations
