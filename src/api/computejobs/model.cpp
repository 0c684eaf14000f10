// Descriptor tables and operation rows of the compute job operations.
// Descriptor tables of compute jobs and the job-creation body.

#include "api/computejobs/model.h"

#include "api/shared/compute.h"
#include "api/shared/computefields.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// Describes compute jobs and the seven operations on them as constant tables. The first half
// builds the job, its page and the creation body, mostly by joining field lists shared with other
// compute code; the second half builds request and response records from those and binds them to
// HTTP methods and paths. The command tables of the job group point to the operation rows, and the
// job wait polls through kGetJob.
constexpr auto kComputeJobCreateFields = utils::JoinFields(compute::kCreateLeadFields, compute::kCreateVolumesFields);

// The descriptor's address is a template argument of kResourceFields below, which is possible
// because it is an object with static storage and linkage.
VORN_OPEN_ENUM(ComputeJobPricingModel, "instance_minutes"sv, "instance_seconds"sv);

// Ptr keeps a job without an exit code apart from one that exited with 0. With omitzero, only the
// missing pointer counts as zero and is left out; a pointer to 0 is still written.
constexpr FieldDesc kComputeJobOwnFields[] = {
    {"ExitCode"sv, Ptr(kInt64), R"(json:"exit_code,omitzero")"sv},
};
// Takes the shared resource fields, with the pricing model of jobs plugged in, and puts ExitCode
// after them. A field that only jobs have belongs in kComputeJobOwnFields, since a change to the
// shared list reaches its other users too.
constexpr auto kComputeJobFields =
    utils::JoinFields(compute::kResourceFields<&ComputeJobPricingModel>, kComputeJobOwnFields);
VORN_RECORD(ComputeJob);
// Written out in full because its fields come from a template over the item type, so there is no
// kComputeJobListFields for VORN_RECORD to find by name.
constinit const TypeDesc ComputeJobList = utils::Record(kPkg, "ComputeJobList"sv, kComputePageFields<ComputeJob>, 0);
VORN_RECORD(ComputeJobCreate);
}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

// A second name for the shared table, not a copy, in the spelling that
// VORN_RECORD(ListJobsRequest) looks for. The reference matters: plain auto would turn a built-in
// array into a pointer and lose its length.
constexpr auto& kListJobsRequestFields = compute::kListByStateRequestFields;
// The key travels as the Idempotency-Key header and the job as the JSON body, so the request needs
// this wrapper record and its row uses kJSONBodyField to send Body alone. Neither field is behind
// Ptr.
constexpr FieldDesc kCreateJobRequestFields[] = {
    {"IdempotencyKey"sv, kText, R"(header:"style=simple,explode=false,name=Idempotency-Key")"sv},
    {"Body"sv, components::ComputeJobCreate, R"(request:"mediaType=application/json")"sv},
};
// Named after neither record, because GetJobRequest and TerminateJobRequest both use it; that is
// why those two call utils::Record directly and pass their own names.
constexpr auto& kJobsJobIDRequestFields = compute::kIDRequestFields;
constexpr auto& kListJobEventsRequestFields = compute::kListEventsRequestFields;
// State filters by ComputeInstanceState, not by the state of the job. ID fills the path and the
// other four go into the query: ID j1 with Limit 20 and Order asc gives
// /api/v1/compute/jobs/j1/instances with limit=20 and order=asc.
constexpr FieldDesc kListJobInstancesRequestFields[] = {
    {"ID"sv, kText, R"(pathParam:"style=simple,explode=false,name=id")"sv},
    {"State"sv, Ptr(components::ComputeInstanceState), R"(queryParam:"style=form,explode=true,name=state")"sv},
    {"Cursor"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=cursor")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"50" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(components::ComputeOrder), R"(default:"asc" queryParam:"style=form,explode=true,name=order")"sv},
};
constexpr auto& kListJobLogsRequestFields = compute::kListLogsRequestFields;

VORN_RECORD(ListJobsRequest);
VORN_RECORD_WITHOUT_JSON(CreateJobRequest);
constinit const TypeDesc GetJobRequest = utils::Record(kPkg, "GetJobRequest"sv, kJobsJobIDRequestFields, 0);
VORN_RECORD(ListJobEventsRequest);
VORN_RECORD(ListJobInstancesRequest);
VORN_RECORD(ListJobLogsRequest);
constinit const TypeDesc TerminateJobRequest = utils::Record(kPkg, "TerminateJobRequest"sv, kJobsJobIDRequestFields, 0);

// The arguments are the record, the name of its success field and the type of that field. The
// quoted name has to match the one in the operation's success entry, here
// JSONAnswer<"ComputeJobList">.
VORN_COMPUTE_RESPONSE(ListJobsResponse, "ComputeJobList", components::ComputeJobList);
VORN_COMPUTE_RESPONSE(CreateJobResponse, "ComputeJob", components::ComputeJob);
VORN_COMPUTE_RESPONSE(GetJobResponse, "ComputeJob", components::ComputeJob);
// The field table is shared, so the record is written out to give it a name of its own. Its
// success field must be called ComputeEventList, the name kListJobEvents asks for.
constinit const TypeDesc ListJobEventsResponse =
    utils::Record(kPkg, "ListJobEventsResponse"sv, compute::kEventListResponseFields);
constinit const TypeDesc ListJobInstancesResponse =
    utils::Record(kPkg, "ListJobInstancesResponse"sv, compute::kInstanceListResponseFields);
constinit const TypeDesc ListJobLogsResponse =
    utils::Record(kPkg, "ListJobLogsResponse"sv, compute::kLogListResponseFields);
VORN_COMPUTE_RESPONSE(TerminateJobResponse, "ComputeJob", components::ComputeJob);

constexpr ResponseContent kJobContent[] = {{"application/json"sv, ContentKind::JSON, "ComputeJob"sv}};
// Creation may answer 200 or 201, and both fill the same ComputeJob field, so callers read the job
// from one place. If 201 were not listed, it would fall to Default and be read as an error
// envelope.
constexpr SuccessStatus kJobsCreateSuccess[] = {{200, kJobContent}, {201, kJobContent}};

// Shares its path with kCreateJob; only the HTTP method tells the two apart.
constinit const OperationDesc kListJobs{.OperationID = "listJobs"sv,
                                        .HTTPMethod = "GET"sv,
                                        .PathTemplate = "/api/v1/compute/jobs"sv,
                                        .RequestType = &ListJobsRequest,
                                        .ResponseType = &ListJobsResponse,
                                        .Success = utils::JSONAnswer<"ComputeJobList">,
                                        .Default = &components::kComputeEnvelope};
constinit const OperationDesc kCreateJob{.OperationID = "createJob"sv,
                                         .HTTPMethod = "POST"sv,
                                         .PathTemplate = "/api/v1/compute/jobs"sv,
                                         .RequestType = &CreateJobRequest,
                                         .Body = &utils::kJSONBodyField,
                                         .ResponseType = &CreateJobResponse,
                                         .Success = kJobsCreateSuccess,
                                         .Default = &components::kComputeEnvelope};
// The waits of create-job, get-job and terminate-job all poll through this row, so a change to its
// path or answer reaches the three commands.
constinit const OperationDesc kGetJob{.OperationID = "getJob"sv,
                                      .HTTPMethod = "GET"sv,
                                      .PathTemplate = "/api/v1/compute/jobs/{id}"sv,
                                      .RequestType = &GetJobRequest,
                                      .ResponseType = &GetJobResponse,
                                      .Success = utils::JSONAnswer<"ComputeJob">,
                                      .Default = &components::kComputeEnvelope};
constinit const OperationDesc kListJobEvents{.OperationID = "listJobEvents"sv,
                                             .HTTPMethod = "GET"sv,
                                             .PathTemplate = "/api/v1/compute/jobs/{id}/events"sv,
                                             .RequestType = &ListJobEventsRequest,
                                             .ResponseType = &ListJobEventsResponse,
                                             .Success = utils::JSONAnswer<"ComputeEventList">,
                                             .Default = &components::kComputeEnvelope};
constinit const OperationDesc kListJobInstances{.OperationID = "listJobInstances"sv,
                                                .HTTPMethod = "GET"sv,
                                                .PathTemplate = "/api/v1/compute/jobs/{id}/instances"sv,
                                                .RequestType = &ListJobInstancesRequest,
                                                .ResponseType = &ListJobInstancesResponse,
                                                .Success = utils::JSONAnswer<"ComputeInstanceList">,
                                                .Default = &components::kComputeEnvelope};
constinit const OperationDesc kListJobLogs{.OperationID = "listJobLogs"sv,
                                           .HTTPMethod = "GET"sv,
                                           .PathTemplate = "/api/v1/compute/jobs/{id}/logs"sv,
                                           .RequestType = &ListJobLogsRequest,
                                           .ResponseType = &ListJobLogsResponse,
                                           .Success = utils::JSONAnswer<"ComputeLogList">,
                                           .Default = &components::kComputeEnvelope};
// A POST with no Body: the id in the path is the whole input. The answer fills the same ComputeJob
// field name as create and get.
constinit const OperationDesc kTerminateJob{.OperationID = "terminateJob"sv,
                                            .HTTPMethod = "POST"sv,
                                            .PathTemplate = "/api/v1/compute/jobs/{id}/terminate"sv,
                                            .RequestType = &TerminateJobRequest,
                                            .ResponseType = &TerminateJobResponse,
                                            .Success = utils::JSONAnswer<"ComputeJob">,
                                            .Default = &components::kComputeEnvelope};
}  // namespace vorn::sdk::operations
