// Records of the run operations of experiment tracking (paths under /api/2.0/): runs with their logged data, the
// request and response records of every run operation, and their operation rows.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc RunInfoStatus;  // open: "RUNNING", "SCHEDULED", "FINISHED", "FAILED", "KILLED"

// Param {Key, Value}; Metric {Key, Value, Timestamp, Step}; Dataset {Name, Digest, SourceType, Source, Schema,
// Profile}; DatasetInput {Dataset, Tags}.
extern const utils::TypeDesc Param;
extern const utils::TypeDesc Metric;
extern const utils::TypeDesc Dataset;
extern const utils::TypeDesc DatasetInput;

// Run {Info, Data, Inputs}: RunInfo {RunID, RunUUID, RunName, ExperimentID, UserID, Status, StartTime, EndTime,
// ArtifactURI, LifecycleStage}, RunData {Metrics, Params, Tags}, RunInputs {DatasetInputs}.
extern const utils::TypeDesc RunInfo;
extern const utils::TypeDesc RunData;
extern const utils::TypeDesc RunInputs;
extern const utils::TypeDesc Run;

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

extern const utils::TypeDesc RunViewType;               // closed: "ACTIVE_ONLY", "DELETED_ONLY", "ALL"
extern const utils::TypeDesc TrackingRunsUpdateStatus;  // closed: the five run statuses

// Request records. Every run operation but get and the metric history sends its whole request record as the
// JSON body: TrackingRunsCreateRequest {ExperimentID, StartTime, RunName, Tags}, TrackingRunsSearchRequest
// {ExperimentIds, Filter, MaxResults, OrderBy, PageToken, RunViewType}, TrackingRunsUpdateRequest {RunID,
// Status, EndTime, RunName}, TrackingRunsDeleteRequest and TrackingRunsRestoreRequest {RunID},
// TrackingRunsLogMetricRequest {RunID, Key, Value, Timestamp, Step}, TrackingRunsLogParameterRequest and
// TrackingRunsSetTagRequest {RunID, Key, Value}, TrackingRunsDeleteTagRequest {RunID, Key},
// TrackingRunsLogBatchRequest {RunID, Metrics, Params, Tags}, TrackingRunsLogInputsRequest {RunID, Datasets}.
// TrackingRunsGetRequest {RunID} and TrackingRunsGetMetricHistoryRequest {RunID, MetricKey, MaxResults,
// PageToken} are query parameters.
extern const utils::TypeDesc TrackingRunsCreateRequest;
extern const utils::TypeDesc TrackingRunsGetRequest;
extern const utils::TypeDesc TrackingRunsSearchRequest;
extern const utils::TypeDesc TrackingRunsUpdateRequest;
extern const utils::TypeDesc TrackingRunsDeleteRequest;
extern const utils::TypeDesc TrackingRunsRestoreRequest;
extern const utils::TypeDesc TrackingRunsLogMetricRequest;
extern const utils::TypeDesc TrackingRunsLogParameterRequest;
extern const utils::TypeDesc TrackingRunsSetTagRequest;
extern const utils::TypeDesc TrackingRunsDeleteTagRequest;
extern const utils::TypeDesc TrackingRunsLogBatchRequest;
extern const utils::TypeDesc TrackingRunsLogInputsRequest;
extern const utils::TypeDesc TrackingRunsGetMetricHistoryRequest;

// Response records, each {HTTPMeta, Object}: Object holds the operation's response body record.
extern const utils::TypeDesc TrackingRunsCreateResponse;
extern const utils::TypeDesc TrackingRunsGetResponse;
extern const utils::TypeDesc TrackingRunsSearchResponse;
extern const utils::TypeDesc TrackingRunsUpdateResponse;
extern const utils::TypeDesc TrackingRunsDeleteResponse;
extern const utils::TypeDesc TrackingRunsRestoreResponse;
extern const utils::TypeDesc TrackingRunsLogMetricResponse;
extern const utils::TypeDesc TrackingRunsLogParameterResponse;
extern const utils::TypeDesc TrackingRunsSetTagResponse;
extern const utils::TypeDesc TrackingRunsDeleteTagResponse;
extern const utils::TypeDesc TrackingRunsLogBatchResponse;
extern const utils::TypeDesc TrackingRunsLogInputsResponse;
extern const utils::TypeDesc TrackingRunsGetMetricHistoryResponse;

// Operation rows.
extern const utils::OperationDesc kTrackingRunsCreate;
extern const utils::OperationDesc kTrackingRunsGet;
extern const utils::OperationDesc kTrackingRunsSearch;
extern const utils::OperationDesc kTrackingRunsUpdate;
extern const utils::OperationDesc kTrackingRunsDelete;
extern const utils::OperationDesc kTrackingRunsRestore;
extern const utils::OperationDesc kTrackingRunsLogMetric;
extern const utils::OperationDesc kTrackingRunsLogParameter;
extern const utils::OperationDesc kTrackingRunsSetTag;
extern const utils::OperationDesc kTrackingRunsDeleteTag;
extern const utils::OperationDesc kTrackingRunsLogBatch;
extern const utils::OperationDesc kTrackingRunsLogInputs;
extern const utils::OperationDesc kTrackingRunsGetMetricHistory;

}  // namespace vorn::sdk::operations
