// Request and response records of the fine-tuning operations, and their operation rows.
// Model types of fine-tuning: the create body with its method, hyperparameters and graders, one job as the
// gateway reports it, a job's events and checkpoints, and their pages.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

// The whole request of a create: {Model, TrainingFile, then eight optional-nullable members}.
extern const utils::TypeDesc CreateFineTuningJobRequest;
extern const utils::TypeDesc FineTuningJob;               // "object" is always "fine_tuning.job"
extern const utils::TypeDesc ListFineTuningJobsResponse;  // "object" is always "list"
extern const utils::TypeDesc ListEventsResponse;          // a page of FineTuningEvent
extern const utils::TypeDesc ListCheckpointsResponse;     // a page of FineTuningCheckpoint

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

// Request records: Retrieve, Cancel, Pause and ResumeFineTuningJobRequest {FineTuningJobID};
// ListFineTuningJobsRequest {After, Limit}; ListFineTuningEventsRequest and ListFineTuningCheckpointsRequest
// {FineTuningJobID, After, Limit}. After is three-state: null sends nothing, as unset does.
extern const utils::TypeDesc ListFineTuningJobsRequest;
extern const utils::TypeDesc ListFineTuningEventsRequest;
extern const utils::TypeDesc ListFineTuningCheckpointsRequest;

// Operation rows.
extern const utils::OperationDesc kCreateFineTuningJob;
extern const utils::OperationDesc kListFineTuningJobs;
extern const utils::OperationDesc kRetrieveFineTuningJob;
extern const utils::OperationDesc kCancelFineTuningJob;
extern const utils::OperationDesc kPauseFineTuningJob;
extern const utils::OperationDesc kResumeFineTuningJob;
extern const utils::OperationDesc kListFineTuningEvents;
extern const utils::OperationDesc kListFineTuningCheckpoints;

}  // namespace vorn::sdk::operations
