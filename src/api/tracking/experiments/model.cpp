// Descriptor tables and operation rows of the experiment operations. Required members are always written;
// optional ones are left out only when absent, so an empty list or text that was given is sent.
#include "api/tracking/experiments/model.h"

#include "api/shared/tables.h"
#include "api/shared/tracking.h"

namespace vorn::sdk::components {

using namespace std::literals;

// Lifecycle stages are free text; times are passed through as the gateway gives them.
constexpr FieldDesc kExperimentFields[] = {
    {"ExperimentID"sv, kText, R"(json:"experiment_id")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"ArtifactLocation"sv, Ptr(kText), R"(json:"artifact_location,omitzero")"sv},
    {"LifecycleStage"sv, Ptr(kText), R"(json:"lifecycle_stage,omitzero")"sv},
    {"Tags"sv, ListOf(Tag), R"(json:"tags,omitzero")"sv},
    {"CreationTime"sv, Ptr(kInt64), R"(json:"creation_time,omitzero")"sv},
    {"LastUpdateTime"sv, Ptr(kInt64), R"(json:"last_update_time,omitzero")"sv},
};
// Only the id and the name are required; an absent tag list or time leaves its key out rather than
// writing an empty value.
VORN_RECORD(Experiment);

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

// Closed, so a word outside these three is refused, and the spelling is upper case.
VORN_CLOSED_ENUM(ViewType, "ACTIVE_ONLY"sv, "DELETED_ONLY"sv, "ALL"sv);

// Each tag is a Tag record, so one tag is written as
// {"name":"demo","tags":[{"key":"team","value":"a"}]}; without tags the body is just the name.
constexpr FieldDesc kTrackingExperimentsCreateRequestFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Tags"sv, ListOf(components::Tag), R"(json:"tags,omitzero")"sv},
};
// Everything is optional, so a search without flags sends an empty object. The command's paging
// description refers to MaxResults and PageToken by these field names.
constexpr FieldDesc kTrackingExperimentsSearchRequestFields[] = {
    {"MaxResults"sv, Ptr(kInt64), R"(json:"max_results,omitzero")"sv},
    {"Filter"sv, Ptr(kText), R"(json:"filter,omitzero")"sv},
    {"OrderBy"sv, ListOf(kText), R"(json:"order_by,omitzero")"sv},
    {"PageToken"sv, Ptr(kText), R"(json:"page_token,omitzero")"sv},
    {"ViewType"sv, Ptr(ViewType), R"(json:"view_type,omitzero")"sv},
};
// The queryParam tag puts the id in the URL and not in a body: id 12 is sent as ?experiment_id=12.
constexpr FieldDesc kTrackingExperimentsGetRequestFields[] = {
    {"ExperimentID"sv, kText, R"(queryParam:"style=form,explode=true,name=experiment_id")"sv},
};
// The lookup by name works the same way with its own parameter, as in ?experiment_name=demo.
constexpr FieldDesc kTrackingExperimentsGetByNameRequestFields[] = {
    {"ExperimentName"sv, kText, R"(queryParam:"style=form,explode=true,name=experiment_name")"sv},
};
// The field has the same name as in the get request, which lets both commands share one flag row,
// but its json tag places it in the body: {"experiment_id":"12"}.
constexpr FieldDesc kTrackingExperimentsDeleteRequestFields[] = {
    {"ExperimentID"sv, kText, R"(json:"experiment_id")"sv},
};
// In this file the records with an omitzero member use VORN_RECORD, and those whose members are
// all required or query parameters use VORN_RECORD_WITHOUT_JSON. Giving a record its first
// optional member means looking at its macro as well.
VORN_RECORD(TrackingExperimentsCreateRequest);
VORN_RECORD(TrackingExperimentsSearchRequest);
VORN_RECORD_WITHOUT_JSON(TrackingExperimentsGetRequest);
VORN_RECORD_WITHOUT_JSON(TrackingExperimentsGetByNameRequest);
VORN_RECORD_WITHOUT_JSON(TrackingExperimentsDeleteRequest);

// Creation answers with the new id alone; the other details of the experiment need a get.
constexpr FieldDesc kTrackingExperimentsCreateResponseBodyFields[] = {
    {"ExperimentID"sv, kText, R"(json:"experiment_id")"sv},
};
// Both members can be missing: a search without matches may omit the list, and a page with no
// successor may omit the token. The paging description reads these two fields by name.
constexpr FieldDesc kTrackingExperimentsSearchResponseBodyFields[] = {
    {"Experiments"sv, ListOf(components::Experiment), R"(json:"experiments,omitzero")"sv},
    {"NextPageToken"sv, Ptr(kText), R"(json:"next_page_token,omitzero")"sv},
};
// Get and get-by-name both answer with one experiment under the key "experiment", so this table
// backs both of their response bodies.
constexpr FieldDesc kExperimentResponseBodyFields[] = {
    {"Experiment"sv, components::Experiment, R"(json:"experiment")"sv},
};
VORN_RECORD_WITHOUT_JSON(TrackingExperimentsCreateResponseBody);
VORN_RECORD(TrackingExperimentsSearchResponseBody);
// Spelled out with utils::Record, as is the next body, because the shared field table carries
// neither record's name.
constinit const TypeDesc TrackingExperimentsGetResponseBody =
    utils::Record(kPkg, "TrackingExperimentsGetResponseBody"sv, kExperimentResponseBodyFields, 0);
constinit const TypeDesc TrackingExperimentsGetByNameResponseBody =
    utils::Record(kPkg, "TrackingExperimentsGetByNameResponseBody"sv, kExperimentResponseBodyFields, 0);
// A delete answers an empty object; any object is accepted and its members are dropped.
constinit const TypeDesc TrackingExperimentsDeleteResponseBody =
    utils::Record(kPkg, "TrackingExperimentsDeleteResponseBody"sv, {}, 0);

// "Object" names the field that holds the decoded body, and the Success entry of the operation
// names the same field. The two must agree, or the answer has no field to go to.
VORN_BODY_RESPONSE(TrackingExperimentsCreateResponse, "Object", TrackingExperimentsCreateResponseBody);
VORN_BODY_RESPONSE(TrackingExperimentsSearchResponse, "Object", TrackingExperimentsSearchResponseBody);
VORN_BODY_RESPONSE(TrackingExperimentsGetResponse, "Object", TrackingExperimentsGetResponseBody);
VORN_BODY_RESPONSE(TrackingExperimentsGetByNameResponse, "Object", TrackingExperimentsGetByNameResponseBody);
VORN_BODY_RESPONSE(TrackingExperimentsDeleteResponse, "Object", TrackingExperimentsDeleteResponseBody);

// Only 200 succeeds; the declared 400, 401, 403, 404 and 503 carry no error record of their own, so every error
// status is the default API error.
constinit const OperationDesc kTrackingExperimentsCreate{.OperationID = "trackingExperimentsCreate"sv,
                                                         .HTTPMethod = "POST"sv,
                                                         .PathTemplate = "/api/2.0/mlflow/experiments/create"sv,
                                                         .RequestType = &TrackingExperimentsCreateRequest,
                                                         .Body = &utils::kJSONWholeRequest,
                                                         .ResponseType = &TrackingExperimentsCreateResponse,
                                                         .Success = utils::JSONAnswer<"Object">};
// A search is sent as a POST so that its filter, order and paging travel in the JSON body;
// kJSONWholeRequest makes the entire request record that body.
constinit const OperationDesc kTrackingExperimentsSearch{.OperationID = "trackingExperimentsSearch"sv,
                                                         .HTTPMethod = "POST"sv,
                                                         .PathTemplate = "/api/2.0/mlflow/experiments/search"sv,
                                                         .RequestType = &TrackingExperimentsSearchRequest,
                                                         .Body = &utils::kJSONWholeRequest,
                                                         .ResponseType = &TrackingExperimentsSearchResponse,
                                                         .Success = utils::JSONAnswer<"Object">};
// There is no Body entry, because the request's single field is a query parameter.
constinit const OperationDesc kTrackingExperimentsGet{.OperationID = "trackingExperimentsGet"sv,
                                                      .HTTPMethod = "GET"sv,
                                                      .PathTemplate = "/api/2.0/mlflow/experiments/get"sv,
                                                      .RequestType = &TrackingExperimentsGetRequest,
                                                      .ResponseType = &TrackingExperimentsGetResponse,
                                                      .Success = utils::JSONAnswer<"Object">};
// Likewise without a body. The response type differs from that of get in name alone, as both
// bodies share their fields.
constinit const OperationDesc kTrackingExperimentsGetByName{.OperationID = "trackingExperimentsGetByName"sv,
                                                            .HTTPMethod = "GET"sv,
                                                            .PathTemplate = "/api/2.0/mlflow/experiments/get-by-name"sv,
                                                            .RequestType = &TrackingExperimentsGetByNameRequest,
                                                            .ResponseType = &TrackingExperimentsGetByNameResponse,
                                                            .Success = utils::JSONAnswer<"Object">};
// Deletion is a POST with the id in its body.
constinit const OperationDesc kTrackingExperimentsDelete{.OperationID = "trackingExperimentsDelete"sv,
                                                         .HTTPMethod = "POST"sv,
                                                         .PathTemplate = "/api/2.0/mlflow/experiments/delete"sv,
                                                         .RequestType = &TrackingExperimentsDeleteRequest,
                                                         .Body = &utils::kJSONWholeRequest,
                                                         .ResponseType = &TrackingExperimentsDeleteResponse,
                                                         .Success = utils::JSONAnswer<"Object">};
}  // namespace vorn::sdk::operations
