// Descriptor tables and operation rows of the run operations. Required members are always written (an unset
// required list as null); optional ones are left out only when absent, so an empty list or text that was given
// is sent.
#include "api/tracking/runs/model.h"

#include "api/shared/tables.h"
#include "api/shared/tracking.h"

namespace vorn::sdk::components {

using namespace std::literals;

// A run's status as answered: a status this client does not know is kept and shown.
VORN_OPEN_ENUM(RunInfoStatus, "RUNNING"sv, "SCHEDULED"sv, "FINISHED"sv, "FAILED"sv, "KILLED"sv);

// Value is declared as text here, where a metric's is a double: a learning rate of 0.01 logged as
// a parameter travels as {"key":"lr","value":"0.01"}, with the number in quotes.
constexpr FieldDesc kParamFields[] = {
    {"Key"sv, kText, R"(json:"key")"sv},
    {"Value"sv, kText, R"(json:"value")"sv},
};
// One shape serves both directions: log-batch sends a list of these, and RunData and the metric
// history answer with them, so a change here reaches all three. Step is a pointer, which keeps a
// given step 0 apart from no step at all. The log-metric request repeats these four members beside
// its run id instead of nesting this record, so the two tables have to be kept in step by hand.
constexpr FieldDesc kMetricFields[] = {
    {"Key"sv, kText, R"(json:"key")"sv},
    {"Value"sv, kDouble, R"(json:"value")"sv},
    {"Timestamp"sv, kInt64, R"(json:"timestamp")"sv},
    {"Step"sv, Ptr(kInt64), R"(json:"step,omitzero")"sv},
};
// The first four members are required, which is why the example of the log-inputs command spells
// out exactly those. Schema and Profile are text, so a structured schema has to be given as one
// JSON string, not as a nested object.
constexpr FieldDesc kDatasetFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Digest"sv, kText, R"(json:"digest")"sv},
    {"SourceType"sv, kText, R"(json:"source_type")"sv},
    {"Source"sv, kText, R"(json:"source")"sv},
    {"Schema"sv, Ptr(kText), R"(json:"schema,omitzero")"sv},
    {"Profile"sv, Ptr(kText), R"(json:"profile,omitzero")"sv},
};
// Only the record name is passed, so the field table is found by its name: Param goes with
// kParamFields. Renaming a table or a record alone breaks the pair, and a table shared by several
// records cannot be used this way.
VORN_RECORD_WITHOUT_JSON(Param);
VORN_RECORD_WITHOUT_JSON(Metric);
VORN_RECORD_WITHOUT_JSON(Dataset);
// The tags stand beside the dataset, not inside it: {"dataset":{"name":"d", ...},"tags":[...]}.
// The log-inputs request sends a list of these wrappers and RunInputs returns the same record.
constexpr FieldDesc kDatasetInputFields[] = {
    {"Dataset"sv, Dataset, R"(json:"dataset")"sv},
    {"Tags"sv, ListOf(Tag), R"(json:"tags,omitzero")"sv},
};
VORN_RECORD(DatasetInput);

// Times are passed through as the gateway gives them; the lifecycle stage is free text.
constexpr FieldDesc kRunInfoFields[] = {
    {"RunID"sv, kText, R"(json:"run_id")"sv},
    {"RunUUID"sv, Ptr(kText), R"(json:"run_uuid,omitzero")"sv},
    {"RunName"sv, Ptr(kText), R"(json:"run_name,omitzero")"sv},
    {"ExperimentID"sv, kText, R"(json:"experiment_id")"sv},
    {"UserID"sv, Ptr(kText), R"(json:"user_id,omitzero")"sv},
    {"Status"sv, Ptr(RunInfoStatus), R"(json:"status,omitzero")"sv},
    {"StartTime"sv, Ptr(kInt64), R"(json:"start_time,omitzero")"sv},
    {"EndTime"sv, Ptr(kInt64), R"(json:"end_time,omitzero")"sv},
    {"ArtifactURI"sv, Ptr(kText), R"(json:"artifact_uri,omitzero")"sv},
    {"LifecycleStage"sv, Ptr(kText), R"(json:"lifecycle_stage,omitzero")"sv},
};
// The elements are the same records that log-batch sends, so what a batch writes and what a run
// shows are described once. Each list can be absent on its own.
constexpr FieldDesc kRunDataFields[] = {
    {"Metrics"sv, ListOf(Metric), R"(json:"metrics,omitzero")"sv},
    {"Params"sv, ListOf(Param), R"(json:"params,omitzero")"sv},
    {"Tags"sv, ListOf(Tag), R"(json:"tags,omitzero")"sv},
};
// The wire name differs by direction: a run answers this list as dataset_inputs, while the
// log-inputs request sends it as datasets.
constexpr FieldDesc kRunInputsFields[] = {
    {"DatasetInputs"sv, ListOf(DatasetInput), R"(json:"dataset_inputs,omitzero")"sv},
};
// Info is required and held directly; Data and Inputs are pointers and may be missing from an
// answer. The wait of the get command reads the path Run.Info.Status, which goes through the
// member names of the response body, this table and kRunInfoFields, so renaming any of the three
// means changing that path too.
constexpr FieldDesc kRunFields[] = {
    {"Info"sv, RunInfo, R"(json:"info")"sv},
    {"Data"sv, Ptr(RunData), R"(json:"data,omitzero")"sv},
    {"Inputs"sv, Ptr(RunInputs), R"(json:"inputs,omitzero")"sv},
};
// The tables above name these records before this point. That works because model.h declares them
// extern and a constexpr table can refer to an object that is defined later, though it cannot read
// its contents. RunInfo is also used without a Run around it, in the answer of update.
VORN_RECORD_WITHOUT_JSON(RunInfo);
VORN_RECORD(RunData);
VORN_RECORD(RunInputs);
VORN_RECORD(Run);

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

// The set is closed because the caller chooses the value and it only goes out in a search; the
// answered status is chosen by the gateway and is therefore open. When no view type is given,
// run_view_type is not sent and the choice is left to the gateway.
VORN_CLOSED_ENUM(RunViewType, "ACTIVE_ONLY"sv, "DELETED_ONLY"sv, "ALL"sv);
// The words come from the list behind RunInfoStatus, so a status added there can be set by update
// as well. kRunWait in commands.cpp sorts the same five words into success, failure and in
// progress by hand, and a new one needs a place there too.
VORN_CLOSED_ENUM_OF(TrackingRunsUpdateStatus, components::kRunInfoStatusValues);

// ---- Request records ------------------------------------------------------------------------

constexpr FieldDesc kTrackingRunsCreateRequestFields[] = {
    {"ExperimentID"sv, kText, R"(json:"experiment_id")"sv},
    {"StartTime"sv, Ptr(kInt64), R"(json:"start_time,omitzero")"sv},
    {"RunName"sv, Ptr(kText), R"(json:"run_name,omitzero")"sv},
    {"Tags"sv, ListOf(components::Tag), R"(json:"tags,omitzero")"sv},
};
// The id goes into the URL and not into a body, as in /api/2.0/mlflow/runs/get?run_id=abc. The tag
// makes the difference, so this table cannot be replaced by kRunIDBodyFields although the member
// is the same.
constexpr FieldDesc kTrackingRunsGetRequestFields[] = {
    {"RunID"sv, kText, R"(queryParam:"style=form,explode=true,name=run_id")"sv},
};
// The flag rows and kSearchPaging find these members by their exact names, so the spelling
// ExperimentIds, unlike ExperimentID elsewhere, has to match on both sides. Paging writes
// PageToken and MaxResults, which are ordinary body members here and not query parameters.
constexpr FieldDesc kTrackingRunsSearchRequestFields[] = {
    {"ExperimentIds"sv, ListOf(kText), R"(json:"experiment_ids")"sv},
    {"Filter"sv, Ptr(kText), R"(json:"filter,omitzero")"sv},
    {"MaxResults"sv, Ptr(kInt64), R"(json:"max_results,omitzero")"sv},
    {"OrderBy"sv, ListOf(kText), R"(json:"order_by,omitzero")"sv},
    {"PageToken"sv, Ptr(kText), R"(json:"page_token,omitzero")"sv},
    {"RunViewType"sv, Ptr(RunViewType), R"(json:"run_view_type,omitzero")"sv},
};
// RunID picks the run and the other members are the changes. With only a run id the body is
// {"run_id":"abc"}; because the rest are pointers, an end time of 0 that was given is still sent
// and differs from no end time.
constexpr FieldDesc kTrackingRunsUpdateRequestFields[] = {
    {"RunID"sv, kText, R"(json:"run_id")"sv},
    {"Status"sv, Ptr(TrackingRunsUpdateStatus), R"(json:"status,omitzero")"sv},
    {"EndTime"sv, Ptr(kInt64), R"(json:"end_time,omitzero")"sv},
    {"RunName"sv, Ptr(kText), R"(json:"run_name,omitzero")"sv},
};
// Shared by delete and restore, and named after its content for that reason. A member added here
// appears in the body of both operations.
constexpr FieldDesc kRunIDBodyFields[] = {
    {"RunID"sv, kText, R"(json:"run_id")"sv},
};
// The members are flat, with no nested metric. The command's example, --value 1403.55 --timestamp
// 778356 without --step, becomes
// {"run_id":"<id>","key":"<key>","value":1403.55,"timestamp":778356}. The timestamp is required,
// so the caller supplies it.
constexpr FieldDesc kTrackingRunsLogMetricRequestFields[] = {
    {"RunID"sv, kText, R"(json:"run_id")"sv},
    {"Key"sv, kText, R"(json:"key")"sv},
    {"Value"sv, kDouble, R"(json:"value")"sv},
    {"Timestamp"sv, kInt64, R"(json:"timestamp")"sv},
    {"Step"sv, Ptr(kInt64), R"(json:"step,omitzero")"sv},
};
// Shared by log-parameter and set-tag. The log-metric request has the same three names but needs
// its own table, since its Value is a double and not text.
constexpr FieldDesc kKeyValueBodyFields[] = {
    {"RunID"sv, kText, R"(json:"run_id")"sv},
    {"Key"sv, kText, R"(json:"key")"sv},
    {"Value"sv, kText, R"(json:"value")"sv},
};
// There is no Value: a tag is picked by run and key alone, whatever it currently holds.
constexpr FieldDesc kTrackingRunsDeleteTagRequestFields[] = {
    {"RunID"sv, kText, R"(json:"run_id")"sv},
    {"Key"sv, kText, R"(json:"key")"sv},
};
// Only the run id is required, so the client accepts a batch with one, two or none of the lists;
// with none the body is just {"run_id":"abc"}. Each metric in the list carries its own timestamp
// and optional step, so one batch can cover several steps.
constexpr FieldDesc kTrackingRunsLogBatchRequestFields[] = {
    {"RunID"sv, kText, R"(json:"run_id")"sv},
    {"Metrics"sv, ListOf(components::Metric), R"(json:"metrics,omitzero")"sv},
    {"Params"sv, ListOf(components::Param), R"(json:"params,omitzero")"sv},
    {"Tags"sv, ListOf(components::Tag), R"(json:"tags,omitzero")"sv},
};
// Datasets has no omitzero and is thus always in the body. Its elements are DatasetInput wrappers,
// not bare datasets, hence the extra "dataset" key in each element of the flag's JSON.
constexpr FieldDesc kTrackingRunsLogInputsRequestFields[] = {
    {"RunID"sv, kText, R"(json:"run_id")"sv},
    {"Datasets"sv, ListOf(components::DatasetInput), R"(json:"datasets")"sv},
};
// The metric is named metric_key here, not key as in the writes, and the flag follows that name.
// Everything travels in the URL, for example ?run_id=abc&metric_key=loss&max_results=100. To read
// on, PageToken takes the NextPageToken of the previous answer.
constexpr FieldDesc kTrackingRunsGetMetricHistoryRequestFields[] = {
    {"RunID"sv, kText, R"(queryParam:"style=form,explode=true,name=run_id")"sv},
    {"MetricKey"sv, kText, R"(queryParam:"style=form,explode=true,name=metric_key")"sv},
    {"MaxResults"sv, Ptr(kInt64), R"(queryParam:"style=form,explode=true,name=max_results")"sv},
    {"PageToken"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=page_token")"sv},
};
VORN_RECORD(TrackingRunsCreateRequest);
VORN_RECORD_WITHOUT_JSON(TrackingRunsGetRequest);
VORN_RECORD(TrackingRunsSearchRequest);
VORN_RECORD_WITHOUT_JSON(TrackingRunsUpdateRequest);
// Written out because its field table is shared: the short form takes only a record name and has
// no argument for a table. The operation still gets a descriptor of its own, with its own name.
constinit const TypeDesc TrackingRunsDeleteRequest =
    utils::Record(kPkg, "TrackingRunsDeleteRequest"sv, kRunIDBodyFields, 0);
constinit const TypeDesc TrackingRunsRestoreRequest =
    utils::Record(kPkg, "TrackingRunsRestoreRequest"sv, kRunIDBodyFields, 0);
VORN_RECORD_WITHOUT_JSON(TrackingRunsLogMetricRequest);
// Same fields as the set-tag request below, but a separate record, so each operation row points to
// a type named after itself.
constinit const TypeDesc TrackingRunsLogParameterRequest =
    utils::Record(kPkg, "TrackingRunsLogParameterRequest"sv, kKeyValueBodyFields, 0);
constinit const TypeDesc TrackingRunsSetTagRequest =
    utils::Record(kPkg, "TrackingRunsSetTagRequest"sv, kKeyValueBodyFields, 0);
VORN_RECORD_WITHOUT_JSON(TrackingRunsDeleteTagRequest);
VORN_RECORD(TrackingRunsLogBatchRequest);
VORN_RECORD_WITHOUT_JSON(TrackingRunsLogInputsRequest);
VORN_RECORD_WITHOUT_JSON(TrackingRunsGetMetricHistoryRequest);

// ---- Response bodies and response records ---------------------------------------------------

constexpr FieldDesc kRunResponseBodyFields[] = {
    {"Run"sv, components::Run, R"(json:"run")"sv},
};
// kSearchPaging refers to Runs and NextPageToken by name. Both may be missing from an answer, so a
// page without runs and a last page without a token can be represented.
constexpr FieldDesc kTrackingRunsSearchResponseBodyFields[] = {
    {"Runs"sv, ListOf(components::Run), R"(json:"runs,omitzero")"sv},
    {"NextPageToken"sv, Ptr(kText), R"(json:"next_page_token,omitzero")"sv},
};
// Update answers with the run's info alone, under run_info, and not with a whole run. The status
// therefore sits at RunInfo.Status here, and the path Run.Info.Status used by the wait on get
// would not fit this answer.
constexpr FieldDesc kTrackingRunsUpdateResponseBodyFields[] = {
    {"RunInfo"sv, Ptr(components::RunInfo), R"(json:"run_info,omitzero")"sv},
};
// The items are full Metric records, so each point repeats its key and carries its own timestamp
// and step. kGetMetricHistoryPaging names both members.
constexpr FieldDesc kTrackingRunsGetMetricHistoryResponseBodyFields[] = {
    {"Metrics"sv, ListOf(components::Metric), R"(json:"metrics,omitzero")"sv},
    {"NextPageToken"sv, Ptr(kText), R"(json:"next_page_token,omitzero")"sv},
};
// Create and get answer with the same single required member, so they share one field table and
// are written out instead of using the short form.
constinit const TypeDesc TrackingRunsCreateResponseBody =
    utils::Record(kPkg, "TrackingRunsCreateResponseBody"sv, kRunResponseBodyFields, 0);
constinit const TypeDesc TrackingRunsGetResponseBody =
    utils::Record(kPkg, "TrackingRunsGetResponseBody"sv, kRunResponseBodyFields, 0);
VORN_RECORD(TrackingRunsSearchResponseBody);
VORN_RECORD(TrackingRunsUpdateResponseBody);
VORN_RECORD(TrackingRunsGetMetricHistoryResponseBody);
// The answers of delete, restore and the six writes carry no data: any object is accepted, its members dropped.
namespace {
// It has to be constexpr, since the constinit definitions below accept only a constant
// initializer. The empty braces are the field list, which gives a record without members. Callers
// pass literals, so the views they hand over never dangle.
constexpr TypeDesc EmptyBody(std::string_view name) { return utils::Record(kPkg, name, {}, 0); }
}  // namespace
// The name is typed a second time as a literal and nothing ties it to the variable, so both have
// to be changed together.
constinit const TypeDesc TrackingRunsDeleteResponseBody = EmptyBody("TrackingRunsDeleteResponseBody"sv);
constinit const TypeDesc TrackingRunsRestoreResponseBody = EmptyBody("TrackingRunsRestoreResponseBody"sv);
constinit const TypeDesc TrackingRunsLogMetricResponseBody = EmptyBody("TrackingRunsLogMetricResponseBody"sv);
constinit const TypeDesc TrackingRunsLogParameterResponseBody = EmptyBody("TrackingRunsLogParameterResponseBody"sv);
constinit const TypeDesc TrackingRunsSetTagResponseBody = EmptyBody("TrackingRunsSetTagResponseBody"sv);
constinit const TypeDesc TrackingRunsDeleteTagResponseBody = EmptyBody("TrackingRunsDeleteTagResponseBody"sv);
constinit const TypeDesc TrackingRunsLogBatchResponseBody = EmptyBody("TrackingRunsLogBatchResponseBody"sv);
constinit const TypeDesc TrackingRunsLogInputsResponseBody = EmptyBody("TrackingRunsLogInputsResponseBody"sv);

// "Object" names the member that holds the decoded body. The operation rows below repeat it in
// JSONAnswer<"Object">, and the two have to agree for the body to find its place in the response
// record.
VORN_BODY_RESPONSE(TrackingRunsCreateResponse, "Object", TrackingRunsCreateResponseBody);
VORN_BODY_RESPONSE(TrackingRunsGetResponse, "Object", TrackingRunsGetResponseBody);
VORN_BODY_RESPONSE(TrackingRunsSearchResponse, "Object", TrackingRunsSearchResponseBody);
VORN_BODY_RESPONSE(TrackingRunsUpdateResponse, "Object", TrackingRunsUpdateResponseBody);
VORN_BODY_RESPONSE(TrackingRunsDeleteResponse, "Object", TrackingRunsDeleteResponseBody);
VORN_BODY_RESPONSE(TrackingRunsRestoreResponse, "Object", TrackingRunsRestoreResponseBody);
VORN_BODY_RESPONSE(TrackingRunsLogMetricResponse, "Object", TrackingRunsLogMetricResponseBody);
VORN_BODY_RESPONSE(TrackingRunsLogParameterResponse, "Object", TrackingRunsLogParameterResponseBody);
VORN_BODY_RESPONSE(TrackingRunsSetTagResponse, "Object", TrackingRunsSetTagResponseBody);
VORN_BODY_RESPONSE(TrackingRunsDeleteTagResponse, "Object", TrackingRunsDeleteTagResponseBody);
VORN_BODY_RESPONSE(TrackingRunsLogBatchResponse, "Object", TrackingRunsLogBatchResponseBody);
VORN_BODY_RESPONSE(TrackingRunsLogInputsResponse, "Object", TrackingRunsLogInputsResponseBody);
VORN_BODY_RESPONSE(TrackingRunsGetMetricHistoryResponse, "Object", TrackingRunsGetMetricHistoryResponseBody);

// ---- Operation rows -------------------------------------------------------------------------

// Only 200 succeeds; the declared 400, 401, 403, 404 and 503 carry no error record of their own, so every error
// status is the default API error.
constinit const OperationDesc kTrackingRunsCreate{.OperationID = "trackingRunsCreate"sv,
                                                  .HTTPMethod = "POST"sv,
                                                  .PathTemplate = "/api/2.0/mlflow/runs/create"sv,
                                                  .RequestType = &TrackingRunsCreateRequest,
                                                  .Body = &utils::kJSONWholeRequest,
                                                  .ResponseType = &TrackingRunsCreateResponse,
                                                  .Success = utils::JSONAnswer<"Object">};
// No Body is set, as the request has only a query parameter. This row has two users: the get
// command itself and kRunWait, which polls with it until the status is one of the final words. The
// designators in these rows have to keep the member order of OperationDesc, or the code does not
// compile.
constinit const OperationDesc kTrackingRunsGet{.OperationID = "trackingRunsGet"sv,
                                               .HTTPMethod = "GET"sv,
                                               .PathTemplate = "/api/2.0/mlflow/runs/get"sv,
                                               .RequestType = &TrackingRunsGetRequest,
                                               .ResponseType = &TrackingRunsGetResponse,
                                               .Success = utils::JSONAnswer<"Object">};
// A read sent as POST, because its criteria go in the body. The method alone would suggest a
// write, so the command row marks it kRead explicitly.
constinit const OperationDesc kTrackingRunsSearch{.OperationID = "trackingRunsSearch"sv,
                                                  .HTTPMethod = "POST"sv,
                                                  .PathTemplate = "/api/2.0/mlflow/runs/search"sv,
                                                  .RequestType = &TrackingRunsSearchRequest,
                                                  .Body = &utils::kJSONWholeRequest,
                                                  .ResponseType = &TrackingRunsSearchResponse,
                                                  .Success = utils::JSONAnswer<"Object">};
// The path has no placeholder for the run, here or in any other row: the id is in the body, or in
// the query for the two GET operations.
constinit const OperationDesc kTrackingRunsUpdate{.OperationID = "trackingRunsUpdate"sv,
                                                  .HTTPMethod = "POST"sv,
                                                  .PathTemplate = "/api/2.0/mlflow/runs/update"sv,
                                                  .RequestType = &TrackingRunsUpdateRequest,
                                                  .Body = &utils::kJSONWholeRequest,
                                                  .ResponseType = &TrackingRunsUpdateResponse,
                                                  .Success = utils::JSONAnswer<"Object">};
// Deleting is a POST with the id in the body, not an HTTP DELETE. The method does not show that it
// removes something; the command row states it with kDestructive.
constinit const OperationDesc kTrackingRunsDelete{.OperationID = "trackingRunsDelete"sv,
                                                  .HTTPMethod = "POST"sv,
                                                  .PathTemplate = "/api/2.0/mlflow/runs/delete"sv,
                                                  .RequestType = &TrackingRunsDeleteRequest,
                                                  .Body = &utils::kJSONWholeRequest,
                                                  .ResponseType = &TrackingRunsDeleteResponse,
                                                  .Success = utils::JSONAnswer<"Object">};
// Takes the same body as delete, so the path is what separates the two requests on the wire.
constinit const OperationDesc kTrackingRunsRestore{.OperationID = "trackingRunsRestore"sv,
                                                   .HTTPMethod = "POST"sv,
                                                   .PathTemplate = "/api/2.0/mlflow/runs/restore"sv,
                                                   .RequestType = &TrackingRunsRestoreRequest,
                                                   .Body = &utils::kJSONWholeRequest,
                                                   .ResponseType = &TrackingRunsRestoreResponse,
                                                   .Success = utils::JSONAnswer<"Object">};

// Sends one metric value per call; log-batch is the operation that takes many at once.
constinit const OperationDesc kTrackingRunsLogMetric{.OperationID = "trackingRunsLogMetric"sv,
                                                     .HTTPMethod = "POST"sv,
                                                     .PathTemplate = "/api/2.0/mlflow/runs/log-metric"sv,
                                                     .RequestType = &TrackingRunsLogMetricRequest,
                                                     .Body = &utils::kJSONWholeRequest,
                                                     .ResponseType = &TrackingRunsLogMetricResponse,
                                                     .Success = utils::JSONAnswer<"Object">};
// This request and that of set-tag have identical bodies, and both accept any object as the
// answer. A mistaken path would thus store a parameter as a tag without the client noticing, so
// check the path with care when copying rows.
constinit const OperationDesc kTrackingRunsLogParameter{.OperationID = "trackingRunsLogParameter"sv,
                                                        .HTTPMethod = "POST"sv,
                                                        .PathTemplate = "/api/2.0/mlflow/runs/log-parameter"sv,
                                                        .RequestType = &TrackingRunsLogParameterRequest,
                                                        .Body = &utils::kJSONWholeRequest,
                                                        .ResponseType = &TrackingRunsLogParameterResponse,
                                                        .Success = utils::JSONAnswer<"Object">};
constinit const OperationDesc kTrackingRunsSetTag{.OperationID = "trackingRunsSetTag"sv,
                                                  .HTTPMethod = "POST"sv,
                                                  .PathTemplate = "/api/2.0/mlflow/runs/set-tag"sv,
                                                  .RequestType = &TrackingRunsSetTagRequest,
                                                  .Body = &utils::kJSONWholeRequest,
                                                  .ResponseType = &TrackingRunsSetTagResponse,
                                                  .Success = utils::JSONAnswer<"Object">};
// Another POST that removes something, and its command is marked kDestructive too. The restore
// operation takes only a run id, so it has no way to name a deleted tag.
constinit const OperationDesc kTrackingRunsDeleteTag{.OperationID = "trackingRunsDeleteTag"sv,
                                                     .HTTPMethod = "POST"sv,
                                                     .PathTemplate = "/api/2.0/mlflow/runs/delete-tag"sv,
                                                     .RequestType = &TrackingRunsDeleteTagRequest,
                                                     .Body = &utils::kJSONWholeRequest,
                                                     .ResponseType = &TrackingRunsDeleteTagResponse,
                                                     .Success = utils::JSONAnswer<"Object">};
// Since the answer's members are dropped, a success tells the caller only that the batch as a
// whole got a 200, not what was stored for each item.
constinit const OperationDesc kTrackingRunsLogBatch{.OperationID = "trackingRunsLogBatch"sv,
                                                    .HTTPMethod = "POST"sv,
                                                    .PathTemplate = "/api/2.0/mlflow/runs/log-batch"sv,
                                                    .RequestType = &TrackingRunsLogBatchRequest,
                                                    .Body = &utils::kJSONWholeRequest,
                                                    .ResponseType = &TrackingRunsLogBatchResponse,
                                                    .Success = utils::JSONAnswer<"Object">};
// The datasets written here are read back through get, under run.inputs.dataset_inputs.
constinit const OperationDesc kTrackingRunsLogInputs{.OperationID = "trackingRunsLogInputs"sv,
                                                     .HTTPMethod = "POST"sv,
                                                     .PathTemplate = "/api/2.0/mlflow/runs/log-inputs"sv,
                                                     .RequestType = &TrackingRunsLogInputsRequest,
                                                     .Body = &utils::kJSONWholeRequest,
                                                     .ResponseType = &TrackingRunsLogInputsResponse,
                                                     .Success = utils::JSONAnswer<"Object">};
// The history lives under metrics/, not runs/; one page per call, the next page token is the caller's to follow.
constinit const OperationDesc kTrackingRunsGetMetricHistory{.OperationID = "trackingRunsGetMetricHistory"sv,
                                                            .HTTPMethod = "GET"sv,
                                                            .PathTemplate = "/api/2.0/mlflow/metrics/get-history"sv,
                                                            .RequestType = &TrackingRunsGetMetricHistoryRequest,
                                                            .ResponseType = &TrackingRunsGetMetricHistoryResponse,
                                                            .Success = utils::JSONAnswer<"Object">};
}  // namespace vorn::sdk::operations
