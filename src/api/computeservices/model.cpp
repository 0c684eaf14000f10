// Descriptor tables and operation rows of compute services. A service record has the keys of a job (less its
// exit code) and adds its health, readiness, scaling state and own volume.
#include "api/computeservices/model.h"

#include "api/shared/compute.h"
#include "api/shared/computefields.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// The values match those of the job pricing model, but this is a type of its own, handed by
// address to the shared resource fields below.
VORN_OPEN_ENUM(ComputeServicePricingModel, "instance_minutes"sv, "instance_seconds"sv);
VORN_OPEN_ENUM(Health, "degraded"sv, "healthy"sv, "warming"sv);
// The longer name keeps this status apart from ComputeVolumeStatus, as both live in one namespace.
VORN_OPEN_ENUM(ComputeAutoscalerStateStatus, "active"sv, "blocked"sv, "cooling_down"sv, "disabled"sv, "unknown"sv);
// Tells what set the current replica count: the autoscaler, the create request or a manual change.
VORN_OPEN_ENUM(Decision, "autoscaler"sv, "create"sv, "manual"sv);
VORN_OPEN_ENUM(ComputeVolumeStatus, "deleted"sv, "deleting"sv, "failed"sv, "loading"sv, "provisioning"sv, "ready"sv);
VORN_OPEN_ENUM(ComputeVolumeDataType, "git"sv, "huggingface"sv);

// The pointer rows have no omitzero, so an unknown value arrives as null with its key present.
// That matters for ObservedConcurrency and RecommendedReplicas, where 0 is a real number: null
// means no observation or recommendation, not zero replicas.
constexpr FieldDesc kComputeAutoscalerStateFields[] = {
    {"BlockedReason"sv, Ptr(kText), R"(json:"blocked_reason")"sv},
    {"DrainTimeoutSeconds"sv, kInt64, R"(json:"drain_timeout_seconds")"sv},
    {"EvaluationIntervalSeconds"sv, kInt64, R"(json:"evaluation_interval_seconds")"sv},
    {"LastScaleAt"sv, Ptr(kDateTimeType), R"(json:"last_scale_at")"sv},
    {"ObservedAt"sv, Ptr(kDateTimeType), R"(json:"observed_at")"sv},
    {"ObservedConcurrency"sv, Ptr(kInt64), R"(json:"observed_concurrency")"sv},
    {"RecommendedReplicas"sv, Ptr(kInt64), R"(json:"recommended_replicas")"sv},
    {"Status"sv, ComputeAutoscalerStateStatus, R"(json:"status")"sv},
};
VORN_RECORD(ComputeAutoscalerState);
// Applied and Desired are replica counts here. The same names in ComputeServiceScaling hold whole
// policies, so the two records must not be confused.
constexpr FieldDesc kComputeScalingReplicasFields[] = {
    {"Allocated"sv, kInt64, R"(json:"allocated")"sv},
    {"Applied"sv, kInt64, R"(json:"applied")"sv},
    {"AppliedGeneration"sv, kInt64, R"(json:"applied_generation")"sv},
    {"Decision"sv, Decision, R"(json:"decision")"sv},
    {"Desired"sv, kInt64, R"(json:"desired")"sv},
    {"DesiredGeneration"sv, kInt64, R"(json:"desired_generation")"sv},
    {"Draining"sv, kInt64, R"(json:"draining")"sv},
    {"Ready"sv, kInt64, R"(json:"ready")"sv},
    {"UpdatedAt"sv, kDateTimeType, R"(json:"updated_at")"sv},
};
VORN_RECORD(ComputeScalingReplicas);
// Desired is plain and Applied is a pointer: a policy can be wanted before one has been put into
// effect. The generations show the gap. With desired_generation 4 and applied_generation 3, the
// latest replacement is still pending. The nested records are defined above because this table
// refers to them.
constexpr FieldDesc kComputeServiceScalingFields[] = {
    {"Applied"sv, Ptr(ComputeScalingInput), R"(json:"applied")"sv},
    {"AppliedAt"sv, Ptr(kDateTimeType), R"(json:"applied_at")"sv},
    {"AppliedGeneration"sv, kInt64, R"(json:"applied_generation")"sv},
    {"Autoscaler"sv, ComputeAutoscalerState, R"(json:"autoscaler")"sv},
    {"Desired"sv, ComputeScalingInput, R"(json:"desired")"sv},
    {"DesiredGeneration"sv, kInt64, R"(json:"desired_generation")"sv},
    {"DesiredUpdatedAt"sv, kDateTimeType, R"(json:"desired_updated_at")"sv},
    {"Replicas"sv, ComputeScalingReplicas, R"(json:"replicas")"sv},
};
VORN_RECORD(ComputeServiceScaling);

// Revision is what was asked for and ResolvedRevision what it was resolved to. Both keep their key
// and are null when unset, so a reader need not tell a missing key from a null one.
constexpr FieldDesc kComputeVolumeDataFields[] = {
    {"Path"sv, kText, R"(json:"path")"sv},
    {"ResolvedRevision"sv, Ptr(kText), R"(json:"resolved_revision")"sv},
    {"Revision"sv, Ptr(kText), R"(json:"revision")"sv},
    {"Type"sv, ComputeVolumeDataType, R"(json:"type")"sv},
    {"URL"sv, kText, R"(json:"url")"sv},
};
VORN_RECORD_WITHOUT_JSON(ComputeVolumeData);
// Size is a whole number while both prices are doubles. Data is a list, so one volume can be
// filled from several sources, each with its own path.
constexpr FieldDesc kComputeVolumeFields[] = {
    {"AccruedCostUsd"sv, kDouble, R"(json:"accrued_cost_usd")"sv},
    {"Data"sv, ListOf(ComputeVolumeData), R"(json:"data")"sv},
    {"MountPath"sv, kText, R"(json:"mount_path")"sv},
    {"PriceUsdHr"sv, kDouble, R"(json:"price_usd_hr")"sv},
    {"SizeGb"sv, kInt64, R"(json:"size_gb")"sv},
    {"Status"sv, ComputeVolumeStatus, R"(json:"status")"sv},
};
VORN_RECORD_WITHOUT_JSON(ComputeVolume);

// Ready is a plain boolean, so false is a real answer. Health, Scaling and Volume vanish from the
// JSON when unset, and code that reads them has to check for null first.
constexpr FieldDesc kComputeServiceOwnFields[] = {
    {"Health"sv, Ptr(Health), R"(json:"health,omitzero")"sv},
    {"Ready"sv, kBool, R"(json:"ready")"sv},
    {"Scaling"sv, Ptr(ComputeServiceScaling), R"(json:"scaling,omitzero")"sv},
    {"Volume"sv, Ptr(ComputeVolume), R"(json:"volume,omitzero")"sv},
};
// The shared resource fields come first and the service's own four follow. The template argument
// puts this file's pricing model into the shared part. The joined table must bear this name, since
// VORN_RECORD finds it by that.
constexpr auto kComputeServiceFields =
    utils::JoinFields(compute::kResourceFields<&ComputeServicePricingModel>, kComputeServiceOwnFields);
VORN_RECORD(ComputeService);
// Takes the ComputeService descriptor as template argument, so it has to follow the record above.
constinit const TypeDesc ComputeServiceList =
    utils::Record(kPkg, "ComputeServiceList"sv, kComputePageFields<ComputeService>, 0);

// The probes are told apart by their constant `type`; any other kind, or none, is refused rather than kept.
constexpr FieldDesc kComputeReadiness1Fields[] = {
    {"Path"sv, kText, R"(json:"path")"sv},
    {"Port"sv, kText, R"(json:"port")"sv},
    {"SuccessStatus"sv, kInt64, R"(json:"success_status")"sv},
    {"type_"sv, kText, R"(const:"http" json:"type")"sv},
};
// A TCP probe has no path or status to check. The const tag fixes `type` to tcp, so the caller
// does not supply it. Port is text in both probes, not a number.
constexpr FieldDesc kComputeReadiness2Fields[] = {
    {"Port"sv, kText, R"(json:"port")"sv},
    {"type_"sv, kText, R"(const:"tcp" json:"type")"sv},
};
VORN_RECORD(ComputeReadiness1);
VORN_RECORD(ComputeReadiness2);
// Each row pairs a member with the `type` value that selects it. The value must equal the member's
// const tag and appear in the enum below, so a new kind of probe needs all three changed together.
constexpr UnionMemberDesc kComputeReadinessUnionMembers[] = {
    {"ComputeReadiness1"sv, "http"sv, ComputeReadiness1},
    {"ComputeReadiness2"sv, "tcp"sv, ComputeReadiness2},
};
// Closed, unlike the other enums here, because a value outside the list has no member to decode
// into.
VORN_CLOSED_ENUM(ComputeReadinessUnionType, "http"sv, "tcp"sv);
// The member is picked by the JSON key `type`. For example {"type":"tcp","port":"8080"} becomes a
// ComputeReadiness2, while {"type":"grpc","port":"8080"} is refused.
VORN_UNION(ComputeReadinessUnion, "type"sv, false);

// All three settings are optional, and unset ones are left out of the body. Volume here is the
// input record, not the ComputeVolume that a read returns with status and price.
constexpr FieldDesc kComputeServiceInputFields[] = {
    {"Readiness"sv, Ptr(ComputeReadinessUnion), R"(json:"readiness,omitzero")"sv},
    {"Scaling"sv, Ptr(ComputeScalingInput), R"(json:"scaling,omitzero")"sv},
    {"Volume"sv, Ptr(ComputeVolumeInput), R"(json:"volume,omitzero")"sv},
};
VORN_RECORD(ComputeServiceInput);
// A table of a single row, kept apart so that it can be joined between the two shared parts below.
constexpr FieldDesc kComputeResourceCreateServiceFields[] = {
    {"Service"sv, Ptr(ComputeServiceInput), R"(json:"service,omitzero")"sv},
};
// The result is one flat list in the order lead fields, service, volumes. Service is thus a key
// beside `compute` and `container`, not a wrapper around them, and the flag path "Body.Service"
// depends on that.
constexpr auto kComputeResourceCreateFields =
    utils::JoinFields(compute::kCreateLeadFields, kComputeResourceCreateServiceFields, compute::kCreateVolumesFields);
VORN_RECORD(ComputeResourceCreate);

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

// Binds the shared table to the name that VORN_RECORD(ListServicesRequest) expects; no rows are
// copied.
constexpr auto& kListServicesRequestFields = compute::kListByStateRequestFields;
// The key goes out as a header and only Body as JSON, so the idempotency key never becomes part of
// the created resource.
constexpr FieldDesc kCreateServiceRequestFields[] = {
    {"IdempotencyKey"sv, kText, R"(header:"style=simple,explode=false,name=Idempotency-Key")"sv},
    {"Body"sv, components::ComputeResourceCreate, R"(request:"mediaType=application/json")"sv},
};
constexpr auto& kListServiceEventsRequestFields = compute::kListEventsRequestFields;
// Written out here because of History, which the other list requests lack. Its State is an
// instance state, not the state of the service. The default tags cover unset fields: a request
// with just an ID stands for limit 50, order asc and history false. The pointers let an explicit
// false differ from an unset flag.
constexpr FieldDesc kListServiceInstancesRequestFields[] = {
    {"ID"sv, kText, R"(pathParam:"style=simple,explode=false,name=id")"sv},
    {"State"sv, Ptr(components::ComputeInstanceState), R"(queryParam:"style=form,explode=true,name=state")"sv},
    {"Cursor"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=cursor")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"50" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(components::ComputeOrder), R"(default:"asc" queryParam:"style=form,explode=true,name=order")"sv},
    {"History"sv, Ptr(kBool), R"(default:"false" queryParam:"style=form,explode=true,name=history")"sv},
};
constexpr auto& kListServiceLogsRequestFields = compute::kListLogsRequestFields;
// IfMatch is a pointer, so it may be left out, and the replacement is then sent without a
// condition on the current policy. When given, it has to name the current desired generation. The
// idempotency key is always required.
constexpr FieldDesc kUpdateServiceScalingRequestFields[] = {
    {"ID"sv, kText, R"(pathParam:"style=simple,explode=false,name=id")"sv},
    {"IdempotencyKey"sv, kText, R"(header:"style=simple,explode=false,name=Idempotency-Key")"sv},
    {"IfMatch"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=If-Match")"sv},
    {"Body"sv, components::ComputeScalingInput, R"(request:"mediaType=application/json")"sv},
};

// Only a 202 fills Headers, with every header of the answer.
constexpr FieldDesc kUpdateServiceScalingResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ComputeService"sv, Ptr(components::ComputeService), ""sv},
    {"ComputeErrorEnvelope"sv, Ptr(components::ComputeErrorEnvelope), ""sv},
    {"Headers"sv, MapOf(ListOf(kText)), ""sv},
};

// These macros take their tables from the k...Fields names above, so they must come after them.
VORN_RECORD(ListServicesRequest);
// Requests with a Body field use this variant, as the pricing write does; the part that becomes
// JSON is the Body record, not the request around it.
VORN_RECORD_WITHOUT_JSON(CreateServiceRequest);
// Shares the one-ID table with TerminateServiceRequest, so it is built by hand and not by the
// macro.
constinit const TypeDesc GetServiceRequest = utils::Record(kPkg, "GetServiceRequest"sv, compute::kIDRequestFields, 0);
VORN_RECORD(ListServiceEventsRequest);
VORN_RECORD(ListServiceInstancesRequest);
VORN_RECORD(ListServiceLogsRequest);
VORN_RECORD_WITHOUT_JSON(UpdateServiceScalingRequest);
constinit const TypeDesc TerminateServiceRequest =
    utils::Record(kPkg, "TerminateServiceRequest"sv, compute::kIDRequestFields, 0);

// The quoted names are the fields that receive the success record and must agree with the Success
// entries of the operation rows below.
VORN_COMPUTE_RESPONSE(ListServicesResponse, "ComputeServiceList", components::ComputeServiceList);
VORN_COMPUTE_RESPONSE(CreateServiceResponse, "ComputeService", components::ComputeService);
VORN_COMPUTE_RESPONSE(GetServiceResponse, "ComputeService", components::ComputeService);
// Events, instances and logs answer with the shared page records of the compute API, so these
// three differ from other users of the tables in name only.
constinit const TypeDesc ListServiceEventsResponse =
    utils::Record(kPkg, "ListServiceEventsResponse"sv, compute::kEventListResponseFields);
constinit const TypeDesc ListServiceInstancesResponse =
    utils::Record(kPkg, "ListServiceInstancesResponse"sv, compute::kInstanceListResponseFields);
constinit const TypeDesc ListServiceLogsResponse =
    utils::Record(kPkg, "ListServiceLogsResponse"sv, compute::kLogListResponseFields);
// Has a table of its own because of Headers, which the responses made by VORN_COMPUTE_RESPONSE are
// not given here.
VORN_RECORD(UpdateServiceScalingResponse);
// Terminating returns the service record, whose State may still be short of terminated; the
// command's wait follows it from there.
VORN_COMPUTE_RESPONSE(TerminateServiceResponse, "ComputeService", components::ComputeService);

// Shared by the create and scaling successes. The string ComputeService is a field name of their
// response records, not just a label.
constexpr ResponseContent kServiceContent[] = {{"application/json"sv, ContentKind::JSON, "ComputeService"sv}};
// A create may succeed with either status, and both decode into the same field. Dropping the 200
// entry would send such an answer to the error envelope.
constexpr SuccessStatus kServicesCreateSuccess[] = {{200, kServiceContent}, {201, kServiceContent}};
// A 200 or 201 is no success of the replacement: it takes the default answer like any other status.
constexpr SuccessStatus kScalingSuccess[] = {{202, kServiceContent, true}};

constinit const OperationDesc kListServices{.OperationID = "listServices"sv,
                                            .HTTPMethod = "GET"sv,
                                            .PathTemplate = "/api/v1/compute/services"sv,
                                            .RequestType = &ListServicesRequest,
                                            .ResponseType = &ListServicesResponse,
                                            .Success = utils::JSONAnswer<"ComputeServiceList">,
                                            .Default = &components::kComputeEnvelope};
// The operation is a plain POST, so repeating it safely depends on sending the same
// Idempotency-Key again.
constinit const OperationDesc kCreateService{.OperationID = "createService"sv,
                                             .HTTPMethod = "POST"sv,
                                             .PathTemplate = "/api/v1/compute/services"sv,
                                             .RequestType = &CreateServiceRequest,
                                             .Body = &utils::kJSONBodyField,
                                             .ResponseType = &CreateServiceResponse,
                                             .Success = kServicesCreateSuccess,
                                             .Default = &components::kComputeEnvelope};
// This row serves the get command and is also the Operation that kServiceWait polls, so a change
// to its response affects waits after create and terminate too.
constinit const OperationDesc kGetService{.OperationID = "getService"sv,
                                          .HTTPMethod = "GET"sv,
                                          .PathTemplate = "/api/v1/compute/services/{id}"sv,
                                          .RequestType = &GetServiceRequest,
                                          .ResponseType = &GetServiceResponse,
                                          .Success = utils::JSONAnswer<"ComputeService">,
                                          .Default = &components::kComputeEnvelope};
// The ID fills {id} in the path, and the remaining request fields go into the query string.
constinit const OperationDesc kListServiceEvents{.OperationID = "listServiceEvents"sv,
                                                 .HTTPMethod = "GET"sv,
                                                 .PathTemplate = "/api/v1/compute/services/{id}/events"sv,
                                                 .RequestType = &ListServiceEventsRequest,
                                                 .ResponseType = &ListServiceEventsResponse,
                                                 .Success = utils::JSONAnswer<"ComputeEventList">,
                                                 .Default = &components::kComputeEnvelope};
// The answer is the shared instance page; the History field changes which instances are listed,
// not the shape of the page.
constinit const OperationDesc kListServiceInstances{.OperationID = "listServiceInstances"sv,
                                                    .HTTPMethod = "GET"sv,
                                                    .PathTemplate = "/api/v1/compute/services/{id}/instances"sv,
                                                    .RequestType = &ListServiceInstancesRequest,
                                                    .ResponseType = &ListServiceInstancesResponse,
                                                    .Success = utils::JSONAnswer<"ComputeInstanceList">,
                                                    .Default = &components::kComputeEnvelope};
// The success name ComputeLogList must be a field of the shared log response table.
constinit const OperationDesc kListServiceLogs{.OperationID = "listServiceLogs"sv,
                                               .HTTPMethod = "GET"sv,
                                               .PathTemplate = "/api/v1/compute/services/{id}/logs"sv,
                                               .RequestType = &ListServiceLogsRequest,
                                               .ResponseType = &ListServiceLogsResponse,
                                               .Success = utils::JSONAnswer<"ComputeLogList">,
                                               .Default = &components::kComputeEnvelope};
// The method is PATCH, yet the body is a complete policy: the command requires the idle timeout
// and both replica bounds. Success is a 202, meaning accepted and not yet applied, so the caller
// compares the generations in the returned scaling record to see when it took effect.
constinit const OperationDesc kUpdateServiceScaling{.OperationID = "updateServiceScaling"sv,
                                                    .HTTPMethod = "PATCH"sv,
                                                    .PathTemplate = "/api/v1/compute/services/{id}/scaling"sv,
                                                    .RequestType = &UpdateServiceScalingRequest,
                                                    .Body = &utils::kJSONBodyField,
                                                    .ResponseType = &UpdateServiceScalingResponse,
                                                    .Success = kScalingSuccess,
                                                    .Default = &components::kComputeEnvelope};
// Termination is a POST to a subpath, not a DELETE, and sends no body. The service can still be
// fetched by its ID afterwards, which the wait for terminated relies on.
constinit const OperationDesc kTerminateService{.OperationID = "terminateService"sv,
                                                .HTTPMethod = "POST"sv,
                                                .PathTemplate = "/api/v1/compute/services/{id}/terminate"sv,
                                                .RequestType = &TerminateServiceRequest,
                                                .ResponseType = &TerminateServiceResponse,
                                                .Success = utils::JSONAnswer<"ComputeService">,
                                                .Default = &components::kComputeEnvelope};
}  // namespace vorn::sdk::operations
