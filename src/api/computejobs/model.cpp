// Descriptor tables and operation rows of the compute job operations.
// Descriptor tables of compute jobs and the job-creation body.

#include "api/computejobs/model.h"

#include "api/shared/compute.h"
#include "api/shared/computefields.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

constexpr std::string_view kPkg = "components"sv;
constexpr auto kComputeJobCreateFields = utils::JoinFields(compute::kCreateLeadFields, compute::kCreateVolumesFields);

VORN_OPEN_ENUM(ComputeJobPricingModel, "instance_minutes"sv, "instance_seconds"sv);

constexpr FieldDesc kComputeJobOwnFields[] = {
    {"ExitCode"sv, Ptr(kInt64), R"(json:"exit_code,omitzero")"sv},
};
constexpr auto kComputeJobFields =
    utils::JoinFields(compute::kResourceFields<&ComputeJobPricingModel>, kComputeJobOwnFields);
VORN_RECORD(ComputeJob);
constexpr FieldDesc kComputeJobListFields[] = {
    {"NextCursor"sv, Ptr(kText), R"(json:"next_cursor")"sv},
    {"Total"sv, kInt64, R"(json:"total")"sv},
    {"Data"sv, ListOf(ComputeJob), R"(json:"data")"sv},
};
VORN_RECORD_WITHOUT_JSON(ComputeJobList);
VORN_RECORD(ComputeJobCreate);
}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

constexpr std::string_view kPkg = "operations"sv;

constexpr auto& kListJobsRequestFields = compute::kListByStateRequestFields;
constexpr FieldDesc kCreateJobRequestFields[] = {
    {"IdempotencyKey"sv, kText, R"(header:"style=simple,explode=false,name=Idempotency-Key")"sv},
    {"Body"sv, components::ComputeJobCreate, R"(request:"mediaType=application/json")"sv},
};
constexpr auto& kJobIDRequestFields = compute::kIDRequestFields;
constexpr auto& kListJobEventsRequestFields = compute::kListEventsRequestFields;
constexpr FieldDesc kListJobInstancesRequestFields[] = {
    {"ID"sv, kText, R"(pathParam:"style=simple,explode=false,name=id")"sv},
    {"State"sv, Ptr(components::ComputeInstanceState), R"(queryParam:"style=form,explode=true,name=state")"sv},
    {"Cursor"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=cursor")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"50" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(components::ComputeOrder), R"(default:"asc" queryParam:"style=form,explode=true,name=order")"sv},
};
constexpr auto& kListJobLogsRequestFields = compute::kListLogsRequestFields;

constexpr FieldDesc kListJobsResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ComputeJobList"sv, Ptr(components::ComputeJobList), ""sv},
    {"ComputeErrorEnvelope"sv, Ptr(components::ComputeErrorEnvelope), ""sv},
};
constexpr FieldDesc kJobResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ComputeJob"sv, Ptr(components::ComputeJob), ""sv},
    {"ComputeErrorEnvelope"sv, Ptr(components::ComputeErrorEnvelope), ""sv},
};

VORN_RECORD(ListJobsRequest);
VORN_RECORD_WITHOUT_JSON(CreateJobRequest);
constinit const TypeDesc GetJobRequest = utils::Record(kPkg, "GetJobRequest"sv, kJobIDRequestFields, 0);
VORN_RECORD(ListJobEventsRequest);
VORN_RECORD(ListJobInstancesRequest);
VORN_RECORD(ListJobLogsRequest);
constinit const TypeDesc TerminateJobRequest = utils::Record(kPkg, "TerminateJobRequest"sv, kJobIDRequestFields, 0);

VORN_RECORD(ListJobsResponse);
constinit const TypeDesc CreateJobResponse = utils::Record(kPkg, "CreateJobResponse"sv, kJobResponseFields);
constinit const TypeDesc GetJobResponse = utils::Record(kPkg, "GetJobResponse"sv, kJobResponseFields);
constinit const TypeDesc ListJobEventsResponse =
    utils::Record(kPkg, "ListJobEventsResponse"sv, compute::kEventListResponseFields);
constinit const TypeDesc ListJobInstancesResponse =
    utils::Record(kPkg, "ListJobInstancesResponse"sv, compute::kInstanceListResponseFields);
constinit const TypeDesc ListJobLogsResponse =
    utils::Record(kPkg, "ListJobLogsResponse"sv, compute::kLogListResponseFields);
constinit const TypeDesc TerminateJobResponse = utils::Record(kPkg, "TerminateJobResponse"sv, kJobResponseFields);

constexpr std::string_view kService = "ComputeJobs"sv;

constexpr ResponseContent kJobContent[] = {{"application/json"sv, ContentKind::JSON, "ComputeJob"sv}};
constexpr SuccessStatus kCreateSuccess[] = {{200, kJobContent}, {201, kJobContent}};

// Any status that is neither a success nor 4XX/5XX carries the compute error envelope.
constexpr ResponseContent kEnvelope{"application/json"sv, ContentKind::JSON, "ComputeErrorEnvelope"sv};

constinit const OperationDesc kListJobs{.Method = "ListJobs"sv,
                                        .OperationID = "listJobs"sv,
                                        .HTTPMethod = "GET"sv,
                                        .PathTemplate = "/api/v1/compute/jobs"sv,
                                        .RequestType = &ListJobsRequest,
                                        .ResponseType = &ListJobsResponse,
                                        .Success = utils::JSONAnswer<"ComputeJobList">,
                                        .Default = &kEnvelope};
constinit const OperationDesc kCreateJob{.Method = "CreateJob"sv,
                                         .OperationID = "createJob"sv,
                                         .HTTPMethod = "POST"sv,
                                         .PathTemplate = "/api/v1/compute/jobs"sv,
                                         .RequestType = &CreateJobRequest,
                                         .Body = &utils::kJSONBodyField,
                                         .ResponseType = &CreateJobResponse,
                                         .Success = kCreateSuccess,
                                         .Default = &kEnvelope};
constinit const OperationDesc kGetJob{.Method = "GetJob"sv,
                                      .OperationID = "getJob"sv,
                                      .HTTPMethod = "GET"sv,
                                      .PathTemplate = "/api/v1/compute/jobs/{id}"sv,
                                      .RequestType = &GetJobRequest,
                                      .ResponseType = &GetJobResponse,
                                      .Success = utils::JSONAnswer<"ComputeJob">,
                                      .Default = &kEnvelope};
constinit const OperationDesc kListJobEvents{.Method = "ListJobEvents"sv,
                                             .OperationID = "listJobEvents"sv,
                                             .HTTPMethod = "GET"sv,
                                             .PathTemplate = "/api/v1/compute/jobs/{id}/events"sv,
                                             .RequestType = &ListJobEventsRequest,
                                             .ResponseType = &ListJobEventsResponse,
                                             .Success = utils::JSONAnswer<"ComputeEventList">,
                                             .Default = &kEnvelope};
constinit const OperationDesc kListJobInstances{.Method = "ListJobInstances"sv,
                                                .OperationID = "listJobInstances"sv,
                                                .HTTPMethod = "GET"sv,
                                                .PathTemplate = "/api/v1/compute/jobs/{id}/instances"sv,
                                                .RequestType = &ListJobInstancesRequest,
                                                .ResponseType = &ListJobInstancesResponse,
                                                .Success = utils::JSONAnswer<"ComputeInstanceList">,
                                                .Default = &kEnvelope};
constinit const OperationDesc kListJobLogs{.Method = "ListJobLogs"sv,
                                           .OperationID = "listJobLogs"sv,
                                           .HTTPMethod = "GET"sv,
                                           .PathTemplate = "/api/v1/compute/jobs/{id}/logs"sv,
                                           .RequestType = &ListJobLogsRequest,
                                           .ResponseType = &ListJobLogsResponse,
                                           .Success = utils::JSONAnswer<"ComputeLogList">,
                                           .Default = &kEnvelope};
constinit const OperationDesc kTerminateJob{.Method = "TerminateJob"sv,
                                            .OperationID = "terminateJob"sv,
                                            .HTTPMethod = "POST"sv,
                                            .PathTemplate = "/api/v1/compute/jobs/{id}/terminate"sv,
                                            .RequestType = &TerminateJobRequest,
                                            .ResponseType = &TerminateJobResponse,
                                            .Success = utils::JSONAnswer<"ComputeJob">,
                                            .Default = &kEnvelope};

constexpr const OperationDesc* kComputeJobsOperations[] = {
    &kListJobs, &kCreateJob, &kGetJob, &kListJobEvents, &kListJobInstances, &kListJobLogs, &kTerminateJob,
};

constinit const utils::ServiceDesc kComputeJobsService{kService, kComputeJobsOperations};
}  // namespace vorn::sdk::operations
