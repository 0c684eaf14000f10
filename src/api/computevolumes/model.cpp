// Descriptor tables of standalone volumes (the volume record itself is shared with the mounts of jobs and
// services), of their attachments, and the operation rows. Creating answers 200 or 201, deleting 200 or 202.
#include "api/computevolumes/model.h"

#include "api/shared/compute.h"
#include "api/shared/computefields.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

constexpr FieldDesc kComputeStandaloneVolumeCreateFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
};
VORN_RECORD(ComputeStandaloneVolumeCreate);

constinit const TypeDesc ComputeStandaloneVolumeList =
    utils::Record(kPkg, "ComputeStandaloneVolumeList"sv, kComputePageFields<ComputeStandaloneVolume>);

VORN_OPEN_ENUM(ComputeStandaloneVolumeAttachmentState, "reserved"sv, "attaching"sv, "attached"sv, "releasing"sv,
               "released"sv, "failed"sv);

constexpr FieldDesc kComputeStandaloneVolumeAttachmentFields[] = {
    {"CleanupFailure"sv, Ptr(ComputeReason), R"(json:"cleanup_failure")"sv},
    {"CreatedAt"sv, kDateTimeType, R"(json:"created_at")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"MountPath"sv, kText, R"(json:"mount_path")"sv},
    {"ReleasedAt"sv, Ptr(kDateTimeType), R"(json:"released_at")"sv},
    {"ResourceID"sv, kText, R"(json:"resource_id")"sv},
    {"ResourceType"sv, ComputeResourceType, R"(json:"resource_type")"sv},
    {"Status"sv, ComputeStandaloneVolumeAttachmentState, R"(json:"status")"sv},
};
VORN_RECORD(ComputeStandaloneVolumeAttachment);

constinit const TypeDesc ComputeStandaloneVolumeAttachmentList = utils::Record(
    kPkg, "ComputeStandaloneVolumeAttachmentList"sv, kComputePageFields<ComputeStandaloneVolumeAttachment>);

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

constexpr FieldDesc kVolumeStateQueryFields[] = {
    {"Status"sv, Ptr(components::ComputeStandaloneVolumeState),
     R"(queryParam:"style=form,explode=true,name=status")"sv},
};
constexpr auto kListStandaloneVolumesRequestFields =
    utils::JoinFields(kVolumeStateQueryFields, compute::kPageQueryFields);
VORN_RECORD(ListStandaloneVolumesRequest);
constexpr FieldDesc kCreateStandaloneVolumeRequestFields[] = {
    {"IdempotencyKey"sv, kText, R"(header:"style=simple,explode=false,name=Idempotency-Key")"sv},
    {"Body"sv, components::ComputeStandaloneVolumeCreate, R"(request:"mediaType=application/json")"sv},
};
VORN_RECORD_WITHOUT_JSON(CreateStandaloneVolumeRequest);
constinit const TypeDesc DeleteStandaloneVolumeRequest =
    utils::Record(kPkg, "DeleteStandaloneVolumeRequest"sv, compute::kIDRequestFields, 0);
constinit const TypeDesc GetStandaloneVolumeRequest =
    utils::Record(kPkg, "GetStandaloneVolumeRequest"sv, compute::kIDRequestFields, 0);
constexpr FieldDesc kAttachmentStateQueryFields[] = {
    {"Status"sv, Ptr(components::ComputeStandaloneVolumeAttachmentState),
     R"(queryParam:"style=form,explode=true,name=status")"sv},
};
constexpr auto kListStandaloneVolumeAttachmentsRequestFields =
    utils::JoinFields(compute::kIDRequestFields, kAttachmentStateQueryFields, compute::kPageQueryFields);
VORN_RECORD(ListStandaloneVolumeAttachmentsRequest);

VORN_COMPUTE_RESPONSE(ListStandaloneVolumesResponse, "ComputeStandaloneVolumeList",
                      components::ComputeStandaloneVolumeList);
VORN_COMPUTE_RESPONSE(CreateStandaloneVolumeResponse, "ComputeStandaloneVolume", components::ComputeStandaloneVolume);
VORN_COMPUTE_RESPONSE(DeleteStandaloneVolumeResponse, "ComputeStandaloneVolume", components::ComputeStandaloneVolume);
VORN_COMPUTE_RESPONSE(GetStandaloneVolumeResponse, "ComputeStandaloneVolume", components::ComputeStandaloneVolume);
VORN_COMPUTE_RESPONSE(ListStandaloneVolumeAttachmentsResponse, "ComputeStandaloneVolumeAttachmentList",
                      components::ComputeStandaloneVolumeAttachmentList);

constexpr ResponseContent kVolumeContent[] = {{"application/json"sv, ContentKind::JSON, "ComputeStandaloneVolume"sv}};
constexpr SuccessStatus kVolumesCreateSuccess[] = {{200, kVolumeContent}, {201, kVolumeContent}};
constexpr SuccessStatus kVolumesDeleteSuccess[] = {{200, kVolumeContent}, {202, kVolumeContent}};

constinit const OperationDesc kListStandaloneVolumes{.OperationID = "listStandaloneVolumes"sv,
                                                     .HTTPMethod = "GET"sv,
                                                     .PathTemplate = "/api/v1/compute/volumes"sv,
                                                     .RequestType = &ListStandaloneVolumesRequest,
                                                     .ResponseType = &ListStandaloneVolumesResponse,
                                                     .Success = utils::JSONAnswer<"ComputeStandaloneVolumeList">,
                                                     .Default = &components::kComputeEnvelope};
constinit const OperationDesc kCreateStandaloneVolume{.OperationID = "createStandaloneVolume"sv,
                                                      .HTTPMethod = "POST"sv,
                                                      .PathTemplate = "/api/v1/compute/volumes"sv,
                                                      .RequestType = &CreateStandaloneVolumeRequest,
                                                      .Body = &utils::kJSONBodyField,
                                                      .ResponseType = &CreateStandaloneVolumeResponse,
                                                      .Success = kVolumesCreateSuccess,
                                                      .Default = &components::kComputeEnvelope};
constinit const OperationDesc kDeleteStandaloneVolume{.OperationID = "deleteStandaloneVolume"sv,
                                                      .HTTPMethod = "DELETE"sv,
                                                      .PathTemplate = "/api/v1/compute/volumes/{id}"sv,
                                                      .RequestType = &DeleteStandaloneVolumeRequest,
                                                      .ResponseType = &DeleteStandaloneVolumeResponse,
                                                      .Success = kVolumesDeleteSuccess,
                                                      .Default = &components::kComputeEnvelope};
constinit const OperationDesc kGetStandaloneVolume{.OperationID = "getStandaloneVolume"sv,
                                                   .HTTPMethod = "GET"sv,
                                                   .PathTemplate = "/api/v1/compute/volumes/{id}"sv,
                                                   .RequestType = &GetStandaloneVolumeRequest,
                                                   .ResponseType = &GetStandaloneVolumeResponse,
                                                   .Success = utils::JSONAnswer<"ComputeStandaloneVolume">,
                                                   .Default = &components::kComputeEnvelope};
constinit const OperationDesc kListStandaloneVolumeAttachments{
    .OperationID = "listStandaloneVolumeAttachments"sv,
    .HTTPMethod = "GET"sv,
    .PathTemplate = "/api/v1/compute/volumes/{id}/attachments"sv,
    .RequestType = &ListStandaloneVolumeAttachmentsRequest,
    .ResponseType = &ListStandaloneVolumeAttachmentsResponse,
    .Success = utils::JSONAnswer<"ComputeStandaloneVolumeAttachmentList">,
    .Default = &components::kComputeEnvelope};
}  // namespace vorn::sdk::operations
