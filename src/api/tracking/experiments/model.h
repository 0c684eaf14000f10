// Records of the experiment operations of experiment tracking (paths under /api/2.0/) and their operation rows.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

// {ExperimentID, Name, ArtifactLocation, LifecycleStage, Tags, CreationTime, LastUpdateTime}
extern const utils::TypeDesc Experiment;

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

extern const utils::TypeDesc ViewType;  // closed: "ACTIVE_ONLY", "DELETED_ONLY", "ALL"

// Request records: TrackingExperimentsCreateRequest {Name, Tags}, TrackingExperimentsSearchRequest
// {MaxResults, Filter, OrderBy, PageToken, ViewType} and TrackingExperimentsDeleteRequest {ExperimentID} are
// the whole JSON body; TrackingExperimentsGetRequest {ExperimentID} and TrackingExperimentsGetByNameRequest
// {ExperimentName} are one query parameter each.
extern const utils::TypeDesc TrackingExperimentsCreateRequest;
extern const utils::TypeDesc TrackingExperimentsSearchRequest;
extern const utils::TypeDesc TrackingExperimentsGetRequest;
extern const utils::TypeDesc TrackingExperimentsGetByNameRequest;
extern const utils::TypeDesc TrackingExperimentsDeleteRequest;

// Operation rows.
extern const utils::OperationDesc kTrackingExperimentsCreate;
extern const utils::OperationDesc kTrackingExperimentsSearch;
extern const utils::OperationDesc kTrackingExperimentsGet;
extern const utils::OperationDesc kTrackingExperimentsGetByName;
extern const utils::OperationDesc kTrackingExperimentsDelete;

}  // namespace vorn::sdk::operations
