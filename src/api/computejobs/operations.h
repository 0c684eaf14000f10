// Request and response records of the compute job operations, and their operation rows.
#pragma once

#include <span>

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Request records: ListJobsRequest {State, Cursor, Limit}; CreateJobRequest {IdempotencyKey, Body:
// components.ComputeJobCreate}; GetJobRequest and TerminateJobRequest {ID}; ListJobEventsRequest {ID, Cursor,
// Limit, Order}; ListJobInstancesRequest {ID, State, Cursor, Limit, Order}; ListJobLogsRequest {ID, Source,
// Cursor, Limit, Order}.
extern const utils::TypeDesc ListJobsRequest;
extern const utils::TypeDesc CreateJobRequest;
extern const utils::TypeDesc GetJobRequest;
extern const utils::TypeDesc ListJobEventsRequest;
extern const utils::TypeDesc ListJobInstancesRequest;
extern const utils::TypeDesc ListJobLogsRequest;
extern const utils::TypeDesc TerminateJobRequest;

// Response records: HTTPMeta, the success record and ComputeErrorEnvelope.
extern const utils::TypeDesc ListJobsResponse;
extern const utils::TypeDesc CreateJobResponse;
extern const utils::TypeDesc GetJobResponse;
extern const utils::TypeDesc ListJobEventsResponse;
extern const utils::TypeDesc ListJobInstancesResponse;
extern const utils::TypeDesc ListJobLogsResponse;
extern const utils::TypeDesc TerminateJobResponse;

// Operation rows of the ComputeJobs service.
extern const utils::OperationDesc kListJobs;
extern const utils::OperationDesc kCreateJob;
extern const utils::OperationDesc kGetJob;
extern const utils::OperationDesc kListJobEvents;
extern const utils::OperationDesc kListJobInstances;
extern const utils::OperationDesc kListJobLogs;
extern const utils::OperationDesc kTerminateJob;

// The ComputeJobs service: its operations in the order it lists them.
extern const utils::ServiceDesc kComputeJobsService;

}  // namespace vorn::sdk::operations
