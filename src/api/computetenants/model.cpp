// Descriptor tables of compute tenants and their operation rows. A tenant's limits are numbers or null; the
// upsert body tells a limit left out from one set to null, so that an update names only what it changes.
#include "api/computetenants/model.h"

#include "api/shared/compute.h"
#include "api/shared/computefields.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

constexpr FieldDesc kComputeTenantFields[] = {
    {"CreatedAt"sv, kDateTimeType, R"(json:"created_at")"sv},
    {"Enabled"sv, kBool, R"(json:"enabled")"sv},
    {"MaxLiveJobs"sv, Ptr(kInt64), R"(json:"max_live_jobs")"sv},
    {"MaxLiveServiceReplicas"sv, Ptr(kInt64), R"(json:"max_live_service_replicas")"sv},
    {"MaxLiveServices"sv, Ptr(kInt64), R"(json:"max_live_services")"sv},
    {"MaxLiveVolumes"sv, Ptr(kInt64), R"(json:"max_live_volumes")"sv},
    {"OrgID"sv, kText, R"(json:"org_id")"sv},
    {"UpdatedAt"sv, kDateTimeType, R"(json:"updated_at")"sv},
};
VORN_RECORD(ComputeTenant);

constinit const TypeDesc ComputeTenantList =
    utils::Record(kPkg, "ComputeTenantList"sv, kComputePageFields<ComputeTenant>);

constexpr FieldDesc kComputeTenantUpdateFields[] = {
    {"Enabled"sv, Ptr(kBool), R"(json:"enabled,omitzero")"sv},
    {"MaxLiveJobs"sv, NullableOf(kInt64), R"(json:"max_live_jobs,omitzero")"sv},
    {"MaxLiveServiceReplicas"sv, NullableOf(kInt64), R"(json:"max_live_service_replicas,omitzero")"sv},
    {"MaxLiveServices"sv, NullableOf(kInt64), R"(json:"max_live_services,omitzero")"sv},
    {"MaxLiveVolumes"sv, NullableOf(kInt64), R"(json:"max_live_volumes,omitzero")"sv},
};
VORN_RECORD(ComputeTenantUpdate);

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

constexpr FieldDesc kEnabledQueryFields[] = {
    {"Enabled"sv, Ptr(kBool), R"(queryParam:"style=form,explode=true,name=enabled")"sv},
};
constexpr auto kListComputeTenantsRequestFields = utils::JoinFields(kEnabledQueryFields, compute::kPageQueryFields);
VORN_RECORD(ListComputeTenantsRequest);
constexpr FieldDesc kGetComputeTenantRequestFields[] = {
    {"OrgID"sv, kText, R"(pathParam:"style=simple,explode=false,name=org_id")"sv},
};
VORN_RECORD_WITHOUT_JSON(GetComputeTenantRequest);
constexpr FieldDesc kPutComputeTenantRequestFields[] = {
    {"OrgID"sv, kText, R"(pathParam:"style=simple,explode=false,name=org_id")"sv},
    {"Body"sv, components::ComputeTenantUpdate, R"(request:"mediaType=application/json")"sv},
};
VORN_RECORD_WITHOUT_JSON(PutComputeTenantRequest);

VORN_COMPUTE_RESPONSE(ListComputeTenantsResponse, "ComputeTenantList", components::ComputeTenantList);
VORN_COMPUTE_RESPONSE(GetComputeTenantResponse, "ComputeTenant", components::ComputeTenant);
VORN_COMPUTE_RESPONSE(PutComputeTenantResponse, "ComputeTenant", components::ComputeTenant);

constinit const OperationDesc kListComputeTenants{.OperationID = "listComputeTenants"sv,
                                                  .HTTPMethod = "GET"sv,
                                                  .PathTemplate = "/api/v1/compute/tenants"sv,
                                                  .RequestType = &ListComputeTenantsRequest,
                                                  .ResponseType = &ListComputeTenantsResponse,
                                                  .Success = utils::JSONAnswer<"ComputeTenantList">,
                                                  .Default = &components::kComputeEnvelope};
constinit const OperationDesc kGetComputeTenant{.OperationID = "getComputeTenant"sv,
                                                .HTTPMethod = "GET"sv,
                                                .PathTemplate = "/api/v1/compute/tenants/{org_id}"sv,
                                                .RequestType = &GetComputeTenantRequest,
                                                .ResponseType = &GetComputeTenantResponse,
                                                .Success = utils::JSONAnswer<"ComputeTenant">,
                                                .Default = &components::kComputeEnvelope};
constinit const OperationDesc kPutComputeTenant{.OperationID = "putComputeTenant"sv,
                                                .HTTPMethod = "PUT"sv,
                                                .PathTemplate = "/api/v1/compute/tenants/{org_id}"sv,
                                                .RequestType = &PutComputeTenantRequest,
                                                .Body = &utils::kJSONBodyField,
                                                .ResponseType = &PutComputeTenantResponse,
                                                .Success = utils::JSONAnswer<"ComputeTenant">,
                                                .Default = &components::kComputeEnvelope};
}  // namespace vorn::sdk::operations
