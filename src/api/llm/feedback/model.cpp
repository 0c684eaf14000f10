// Descriptor tables and operation rows of feedback. The completion and response families are the same tables
// over their own enumerations. No error status is declared: every 4XX and 5XX answer is the default API error.
// The CSV exports hand the body over unread; the job's two operations decode one JSON record each.

#include "api/llm/feedback/model.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// Describes the wire form of feedback as constant data: the fields of each record, their types and
// tags, and for each call the method, path, request record and answer. Enumerations stand before
// the field tables that point at them, those before their records, and the records before the
// operation rows, because each step takes a descriptor declared above it. A record macro is given
// only the record's name, and the matching table is called k, that name, then Fields. Records that
// share a template or a table therefore bind it under such a name with a constexpr reference.
constexpr std::string_view kRatingValues[] = {"thumbs_up"sv, "thumbs_down"sv};

// A create body refuses a rating it does not know; every answer keeps whatever the gateway sends.
VORN_CLOSED_ENUM_OF(CreateFeedbackRequestRating, kRatingValues);
// One value list backs the five answer ratings, yet each is a descriptor of its own. The entry
// template below is instantiated by the address of one of them, so a rating has to be a
// namespace-scope object declared above the table that uses it.
VORN_OPEN_ENUM_OF(CreateFeedbackResponseRating, kRatingValues);
VORN_OPEN_ENUM_OF(GetFeedbackResponseRating, kRatingValues);
VORN_OPEN_ENUM_OF(UpdateFeedbackResponseRating, kRatingValues);
VORN_OPEN_ENUM_OF(ListFeedbackResponseRating, kRatingValues);
VORN_OPEN_ENUM_OF(BatchGetFeedbackResponseRating, kRatingValues);

// ID has no omitzero, so it is written even when empty, while an unset Rating or Description is
// left out of the JSON. The id travels in the body: both create rows post to a path without an
// {id} part.
constexpr FieldDesc kCreateFeedbackRequestFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Rating"sv, Ptr(CreateFeedbackRequestRating), R"(json:"rating,omitzero")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
};
// Without omitzero the ids key is part of the body even when the list is empty.
constexpr FieldDesc kBatchGetFeedbackRequestFields[] = {
    {"Ids"sv, ListOf(kText), R"(json:"ids")"sv},
};
VORN_RECORD_WITHOUT_JSON(CreateFeedbackRequest);
VORN_RECORD_WITHOUT_JSON(BatchGetFeedbackRequest);

// One feedback entry as create, get, update and a found batch entry return it.
template <const TypeDesc* Rating>
constexpr FieldDesc kEntryFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Rating"sv, Ptr(*Rating), R"(json:"rating,omitzero")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
    {"CreatedAt"sv, Ptr(kDateTimeType), R"(json:"created_at,omitzero")"sv},
    {"UpdatedAt"sv, Ptr(kDateTimeType), R"(json:"updated_at,omitzero")"sv},
};
// Four instantiations of one template, differing only in the rating descriptor. A field added to
// kEntryFields appears in all four records at once, including the found batch entry, where it also
// changes how many fields that union member can miss.
constexpr auto& kCreateFeedbackResponseFields = kEntryFields<&CreateFeedbackResponseRating>;
constexpr auto& kGetFeedbackResponseFields = kEntryFields<&GetFeedbackResponseRating>;
constexpr auto& kUpdateFeedbackResponseFields = kEntryFields<&UpdateFeedbackResponseRating>;
constexpr auto& kBatchGetFeedbackResponseResult2Fields = kEntryFields<&BatchGetFeedbackResponseRating>;
VORN_RECORD(CreateFeedbackResponse);
VORN_RECORD(GetFeedbackResponse);
VORN_RECORD(UpdateFeedbackResponse);

// A list row names the model and always carries both dates.
constexpr FieldDesc kListFeedbackResponseDataFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Rating"sv, Ptr(ListFeedbackResponseRating), R"(json:"rating,omitzero")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
    {"Model"sv, kText, R"(json:"model")"sv},
    {"CreatedAt"sv, kDateTimeType, R"(json:"created_at")"sv},
    {"UpdatedAt"sv, kDateTimeType, R"(json:"updated_at")"sv},
};
// Has to stand above the page table, which builds its Data list from this descriptor.
VORN_RECORD(ListFeedbackResponseData);
// The value of object comes from its const tag, so it is not something a caller fills in. FirstID
// and LastID may be absent, so check LastID before using it as the After of a next request;
// HasMore is a plain bool and is written when false too.
constexpr FieldDesc kListFeedbackResponseFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(ListFeedbackResponseData), R"(json:"data")"sv},
    {"FirstID"sv, Ptr(kText), R"(json:"first_id,omitzero")"sv},
    {"LastID"sv, Ptr(kText), R"(json:"last_id,omitzero")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
};
VORN_RECORD(ListFeedbackResponse);

// Two fields here against five in the found entry decide the union below. For {"id":"a"} this
// member misses one field, error, and the found entry misses four, so the entry counts as not
// found; for {} the score is two against five. A full found entry misses error here and nothing
// there. Adding fields to either table shifts these counts.
constexpr FieldDesc kBatchGetFeedbackResponseResult1Fields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"error"sv, kText, R"(const:"not_found" json:"error")"sv},
};
VORN_RECORD(BatchGetFeedbackResponseResult1);
VORN_RECORD(BatchGetFeedbackResponseResult2);
// No discriminator: an entry with only an id (or nothing) is a not-found one, since it misses fewer of that
// member's fields.
constexpr UnionMemberDesc kResultMembers[] = {
    {"BatchGetFeedbackResponseResult1"sv, "BatchGetFeedbackResponse_result_1"sv, BatchGetFeedbackResponseResult1},
    {"BatchGetFeedbackResponseResult2"sv, "BatchGetFeedbackResponse_result_2"sv, BatchGetFeedbackResponseResult2},
};
// An entry is an object: a null one is an entry of neither kind, kept as it came.
constinit const TypeDesc Result = Union(kPkg, "Result"sv, kResultMembers, ""sv, true, utils::kRecordsFromObjects);
// A null element still takes its place in the list: [null, {"id":"a","error":"not_found"}] yields
// two results, the first of neither kind. Code that walks Results must allow for an entry with no
// member set.
constexpr FieldDesc kBatchGetFeedbackResponseFields[] = {
    {"Results"sv, ListOf(Result), R"(json:"results")"sv},
};
VORN_RECORD_WITHOUT_JSON(BatchGetFeedbackResponse);

// ---- The bulk export job ----------------------------------------------------------------------

constexpr std::string_view kFeedbackJobStatusValues[] = {"RUNNING"sv,   "COMPLETED"sv,  "FAILED"sv,
                                                 "CANCELLED"sv, "TERMINATED"sv, "CONTINUED_AS_NEW"sv,
                                                 "TIMED_OUT"sv, "UNKNOWN"sv,    "NOT_FOUND"sv};
// Stages are lower case and job statuses upper case, and both lists have a completed and a failed
// value. Compare a stage with "completed" and a status with "COMPLETED"; the two spellings are not
// interchangeable.
constexpr std::string_view kJobStageValues[] = {"starting"sv,  "fetching"sv,  "converting"sv,
                                                "uploading"sv, "completed"sv, "failed"sv};
// UNKNOWN and NOT_FOUND are ordinary values of the list, so they arrive inside a decoded answer
// and not as an API error. The enumeration is open, so a status outside the nine names gets
// through as well, and code that branches on it needs a case for the rest.
VORN_OPEN_ENUM_OF(StartExportFeedbackResponseStatus, kFeedbackJobStatusValues);
VORN_OPEN_ENUM_OF(GetExportStatusResponseStatus, kFeedbackJobStatusValues);
VORN_OPEN_ENUM_OF(StartExportFeedbackResponseStage, kJobStageValues);
VORN_OPEN_ENUM_OF(GetExportStatusResponseStage, kJobStageValues);

// A count is written whenever it was sent, 0 included.
template <const TypeDesc* Stage>
constexpr FieldDesc kProgressFields[] = {
    {"Stage"sv, *Stage, R"(json:"stage")"sv},
    {"RecordCount"sv, Ptr(kInt64), R"(json:"record_count,omitzero")"sv},
    {"CompletionCount"sv, Ptr(kInt64), R"(json:"completion_count,omitzero")"sv},
    {"ResponseCount"sv, Ptr(kInt64), R"(json:"response_count,omitzero")"sv},
    {"ParquetBytes"sv, Ptr(kInt64), R"(json:"parquet_bytes,omitzero")"sv},
    {"Message"sv, kText, R"(json:"message")"sv},
};
// Both progress records come from one template and differ only in the stage descriptor. The four
// counters are pointers, so "record_count":0 reads as a set zero and a missing key as unset; Stage
// and Message have no such distinction.
constexpr auto& kStartExportFeedbackResponseProgressFields = kProgressFields<&StartExportFeedbackResponseStage>;
constexpr auto& kGetExportStatusResponseProgressFields = kProgressFields<&GetExportStatusResponseStage>;
VORN_RECORD_WITHOUT_JSON(StartExportFeedbackResponseProgress);
VORN_RECORD_WITHOUT_JSON(GetExportStatusResponseProgress);

// Started is written even when false. Progress is a pointer, so it has to be checked before its
// Stage or counters are read.
constexpr FieldDesc kStartExportFeedbackResponseFields[] = {
    {"Started"sv, kBool, R"(json:"started")"sv},
    {"Status"sv, StartExportFeedbackResponseStatus, R"(json:"status")"sv},
    {"Progress"sv, Ptr(StartExportFeedbackResponseProgress), R"(json:"progress,omitzero")"sv},
};
// All fields are plain, unlike the counters of the progress record: RecordCount is a pointer there
// and a bare integer here. That a job has no result yet is expressed once, by the pointer around
// this whole record in the status answer, and not field by field.
constexpr FieldDesc kGetExportStatusResponseResultFields[] = {
    {"OutputPath"sv, kText, R"(json:"output_path")"sv},
    {"CompletionsFile"sv, kText, R"(json:"completions_file")"sv},
    {"ResponsesFile"sv, kText, R"(json:"responses_file")"sv},
    {"RecordCount"sv, kInt64, R"(json:"record_count")"sv},
    {"CompletionFeedbackCount"sv, kInt64, R"(json:"completion_feedback_count")"sv},
    {"ResponseFeedbackCount"sv, kInt64, R"(json:"response_feedback_count")"sv},
    {"ExportedAt"sv, kDateTimeType, R"(json:"exported_at")"sv},
    {"DurationMs"sv, kInt64, R"(json:"duration_ms")"sv},
};
VORN_RECORD(GetExportStatusResponseResult);
// Only Status is a plain field. Nothing in the table ties Result to COMPLETED or Error to FAILED,
// so a reader has to test each pointer itself and not infer one from the status.
constexpr FieldDesc kGetExportStatusResponseFields[] = {
    {"Status"sv, GetExportStatusResponseStatus, R"(json:"status")"sv},
    {"StartTime"sv, Ptr(kDateTimeType), R"(json:"start_time,omitzero")"sv},
    {"CloseTime"sv, Ptr(kDateTimeType), R"(json:"close_time,omitzero")"sv},
    {"Progress"sv, Ptr(GetExportStatusResponseProgress), R"(json:"progress,omitzero")"sv},
    {"Result"sv, Ptr(GetExportStatusResponseResult), R"(json:"result,omitzero")"sv},
    {"Error"sv, Ptr(kText), R"(json:"error,omitzero")"sv},
};
VORN_RECORD(StartExportFeedbackResponse);
VORN_RECORD(GetExportStatusResponse);

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

// The list of the same name above belongs to the components namespace and is not found from here
// without qualification. The two have to agree: a rating added only above would be accepted when
// feedback is created but refused as a filter or in an update.
constexpr std::string_view kRatingValues[] = {"thumbs_up"sv, "thumbs_down"sv};

// The four order enumerations share one value list but stay separate descriptors, because the list
// and export templates below are instantiated with one order and one rating for each request.
VORN_CLOSED_ENUM_OF(ListCompletionFeedbackOrder, kOrderValues);
VORN_CLOSED_ENUM_OF(ListResponseFeedbackOrder, kOrderValues);
VORN_CLOSED_ENUM_OF(ExportCompletionFeedbackOrder, kOrderValues);
VORN_CLOSED_ENUM_OF(ExportResponseFeedbackOrder, kOrderValues);
VORN_CLOSED_ENUM_OF(ListCompletionFeedbackRating, kRatingValues);
VORN_CLOSED_ENUM_OF(ListResponseFeedbackRating, kRatingValues);
VORN_CLOSED_ENUM_OF(ExportCompletionFeedbackRating, kRatingValues);
VORN_CLOSED_ENUM_OF(ExportResponseFeedbackRating, kRatingValues);
// Closed, so an unknown string is refused, yet an update may also send null. That comes from
// NullableOf in the update body table and not from the value list, which holds just the two
// ratings.
VORN_CLOSED_ENUM_OF(UpdateCompletionFeedbackRating, kRatingValues);
VORN_CLOSED_ENUM_OF(UpdateResponseFeedbackRating, kRatingValues);

// Each field becomes its own query parameter when set, for example rating=thumbs_down. The default
// tags name 20 for Limit and "desc" for Order; After and Rating have none, so nothing stands in
// for them when they are unset.
template <const TypeDesc* Order, const TypeDesc* Rating>
constexpr FieldDesc kListRequestFields[] = {
    {"After"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=after")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(*Order), R"(default:"desc" queryParam:"style=form,explode=true,name=order")"sv},
    {"Rating"sv, Ptr(*Rating), R"(queryParam:"style=form,explode=true,name=rating")"sv},
};
// The list request without After and Limit: an export can be ordered and filtered by rating, but
// it has no cursor and no page size, so a caller cannot ask for it in pages.
template <const TypeDesc* Order, const TypeDesc* Rating>
constexpr FieldDesc kExportRequestFields[] = {
    {"Order"sv, Ptr(*Order), R"(default:"desc" queryParam:"style=form,explode=true,name=order")"sv},
    {"Rating"sv, Ptr(*Rating), R"(queryParam:"style=form,explode=true,name=rating")"sv},
};
constexpr FieldDesc kIDRequestFields[] = {
    {"ID"sv, kText, kIDTag},
};
// Unset: left out; null: sent as null, which clears the stored value.
template <const TypeDesc* Rating>
constexpr FieldDesc kUpdateBodyFields[] = {
    {"Rating"sv, NullableOf(*Rating), R"(json:"rating,omitzero")"sv},
    {"Description"sv, NullableOf(kText), R"(json:"description,omitzero")"sv},
};
// Splits an update in two: ID belongs to the {id} part of the path, and Body alone is sent as
// JSON. With ID "f1", a null Rating and an unset Description, the completion update is a PUT to
// /api/v1/llm/feedback/completions/f1 with the body {"rating":null}.
template <const TypeDesc* Body>
constexpr FieldDesc kUpdateRequestFields[] = {
    {"ID"sv, kText, kIDTag},
    {"Body"sv, *Body, R"(request:"mediaType=application/json")"sv},
};
// ResponseStream carries the CSV body, and kCSVContent repeats that field name as a string, so
// rename both together. The "-" tags keep HTTPMeta and Headers out of any JSON form. A header name
// maps to a list because HTTP allows the same header more than once.
constexpr FieldDesc kExportResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ResponseStream"sv, kByteStream, ""sv},
    {"Headers"sv, MapOf(ListOf(kText)), R"(json:"-")"sv},
};

// Both template arguments are pointers to a TypeDesc, so a swapped pair would still compile and
// put the rating values under order. Keep the order first and the rating second here and in the
// three bindings below.
constexpr auto& kListCompletionFeedbackRequestFields =
    kListRequestFields<&ListCompletionFeedbackOrder, &ListCompletionFeedbackRating>;
constexpr auto& kListResponseFeedbackRequestFields =
    kListRequestFields<&ListResponseFeedbackOrder, &ListResponseFeedbackRating>;
constexpr auto& kExportCompletionFeedbackRequestFields =
    kExportRequestFields<&ExportCompletionFeedbackOrder, &ExportCompletionFeedbackRating>;
constexpr auto& kExportResponseFeedbackRequestFields =
    kExportRequestFields<&ExportResponseFeedbackOrder, &ExportResponseFeedbackRating>;
constexpr auto& kUpdateCompletionFeedbackRequestBodyFields = kUpdateBodyFields<&UpdateCompletionFeedbackRating>;
constexpr auto& kUpdateResponseFeedbackRequestBodyFields = kUpdateBodyFields<&UpdateResponseFeedbackRating>;
constexpr auto& kExportCompletionFeedbackResponseFields = kExportResponseFields;
constexpr auto& kExportResponseFeedbackResponseFields = kExportResponseFields;

VORN_RECORD(ListCompletionFeedbackRequest);
VORN_RECORD(ListResponseFeedbackRequest);
// Built by a direct call because the table is shared and carries no name derived from this record.
// The same holds for the response variant below; both consist of the id alone.
constinit const TypeDesc GetCompletionFeedbackRequest =
    utils::Record(kPkg, "GetCompletionFeedbackRequest"sv, kIDRequestFields, 0);
constinit const TypeDesc GetResponseFeedbackRequest =
    utils::Record(kPkg, "GetResponseFeedbackRequest"sv, kIDRequestFields, 0);
// The body records come before the update request tables, since kUpdateRequestFields is
// instantiated with the address of a body record. The chain is body fields, body record, request
// fields, request record.
VORN_RECORD_WITHOUT_JSON(UpdateCompletionFeedbackRequestBody);
VORN_RECORD_WITHOUT_JSON(UpdateResponseFeedbackRequestBody);
constexpr auto& kUpdateCompletionFeedbackRequestFields = kUpdateRequestFields<&UpdateCompletionFeedbackRequestBody>;
constexpr auto& kUpdateResponseFeedbackRequestFields = kUpdateRequestFields<&UpdateResponseFeedbackRequestBody>;
VORN_RECORD_WITHOUT_JSON(UpdateCompletionFeedbackRequest);
VORN_RECORD_WITHOUT_JSON(UpdateResponseFeedbackRequest);
VORN_RECORD(ExportCompletionFeedbackRequest);
VORN_RECORD(ExportResponseFeedbackRequest);

// Each answer record wraps a decoded body, and the quoted name is the one the operation row
// repeats in JSONAnswer. Change it in both places, or the row names a field the record does not
// have. The completion and response variants wrap the same components record.
VORN_BODY_RESPONSE(CreateCompletionFeedbackResponse, "CreateFeedbackResponse", components::CreateFeedbackResponse);
VORN_BODY_RESPONSE(CreateResponseFeedbackResponse, "CreateFeedbackResponse", components::CreateFeedbackResponse);
VORN_BODY_RESPONSE(ListCompletionFeedbackResponse, "ListFeedbackResponse", components::ListFeedbackResponse);
VORN_BODY_RESPONSE(ListResponseFeedbackResponse, "ListFeedbackResponse", components::ListFeedbackResponse);
VORN_BODY_RESPONSE(GetCompletionFeedbackResponse, "GetFeedbackResponse", components::GetFeedbackResponse);
VORN_BODY_RESPONSE(GetResponseFeedbackResponse, "GetFeedbackResponse", components::GetFeedbackResponse);
VORN_BODY_RESPONSE(UpdateCompletionFeedbackResponse, "UpdateFeedbackResponse", components::UpdateFeedbackResponse);
VORN_BODY_RESPONSE(UpdateResponseFeedbackResponse, "UpdateFeedbackResponse", components::UpdateFeedbackResponse);
VORN_BODY_RESPONSE(BatchGetCompletionFeedbackResponse, "BatchGetFeedbackResponse",
                   components::BatchGetFeedbackResponse);
VORN_BODY_RESPONSE(BatchGetResponseFeedbackResponse, "BatchGetFeedbackResponse", components::BatchGetFeedbackResponse);
VORN_RECORD_WITHOUT_JSON(ExportCompletionFeedbackResponse);
VORN_RECORD_WITHOUT_JSON(ExportResponseFeedbackResponse);
// The components qualifier is essential in these two lines: the wrapper has the same name as the
// body it wraps, and inside this namespace the bare name means the wrapper. The job rows below use
// the bare name for exactly that reason.
VORN_BODY_RESPONSE(StartExportFeedbackResponse, "StartExportFeedbackResponse", components::StartExportFeedbackResponse);
VORN_BODY_RESPONSE(GetExportStatusResponse, "GetExportStatusResponse", components::GetExportStatusResponse);

// Create and list share the collection path and differ only in the method, as do get and update on
// the path with {id}.
constexpr std::string_view kCompletionsPath = "/api/v1/llm/feedback/completions"sv;
constexpr std::string_view kCompletionPath = "/api/v1/llm/feedback/completions/{id}"sv;
constexpr std::string_view kResponsesPath = "/api/v1/llm/feedback/responses"sv;
constexpr std::string_view kResponsePath = "/api/v1/llm/feedback/responses/{id}"sv;

// A CSV export's body goes to the caller as it arrives, with the answer's headers beside it.
constexpr std::string_view kCSV = "text/csv"sv;
// Ties the text/csv answer to the record field that receives it. Binary content is not decoded, so
// no field descriptor for CSV columns exists here.
constexpr ResponseContent kCSVContent[] = {{kCSV, ContentKind::Binary, "ResponseStream"sv}};
constexpr SuccessStatus kCSVSuccess[] = {{200, kCSVContent, true}};

// The request record is itself the JSON body, hence kJSONWholeRequest. Creation succeeds with 201,
// which has to be given explicitly; rows that give no code rely on the default of JSONAnswer.
constinit const OperationDesc kCreateCompletionFeedback{.OperationID = "createCompletionFeedback"sv,
                                                        .HTTPMethod = "POST"sv,
                                                        .PathTemplate = kCompletionsPath,
                                                        .RequestType = &components::CreateFeedbackRequest,
                                                        .Body = &utils::kJSONWholeRequest,
                                                        .ResponseType = &CreateCompletionFeedbackResponse,
                                                        .Success = utils::JSONAnswer<"CreateFeedbackResponse", 201>};
constinit const OperationDesc kListCompletionFeedback{.OperationID = "listCompletionFeedback"sv,
                                                      .HTTPMethod = "GET"sv,
                                                      .PathTemplate = kCompletionsPath,
                                                      .RequestType = &ListCompletionFeedbackRequest,
                                                      .ResponseType = &ListCompletionFeedbackResponse,
                                                      .Success = utils::JSONAnswer<"ListFeedbackResponse">};
constinit const OperationDesc kGetCompletionFeedback{.OperationID = "getCompletionFeedback"sv,
                                                     .HTTPMethod = "GET"sv,
                                                     .PathTemplate = kCompletionPath,
                                                     .RequestType = &GetCompletionFeedbackRequest,
                                                     .ResponseType = &GetCompletionFeedbackResponse,
                                                     .Success = utils::JSONAnswer<"GetFeedbackResponse">};
// Uses kJSONBodyField and not the whole request, because the record also holds the ID, which
// belongs in the path and must stay out of the JSON.
constinit const OperationDesc kUpdateCompletionFeedback{.OperationID = "updateCompletionFeedback"sv,
                                                        .HTTPMethod = "PUT"sv,
                                                        .PathTemplate = kCompletionPath,
                                                        .RequestType = &UpdateCompletionFeedbackRequest,
                                                        .Body = &utils::kJSONBodyField,
                                                        .ResponseType = &UpdateCompletionFeedbackResponse,
                                                        .Success = utils::JSONAnswer<"UpdateFeedbackResponse">};
// This path has the shape of the single-entry path with "batch" as its id. The method keeps them
// apart: the batch fetch is a POST, while the rows on the {id} path use GET and PUT.
constinit const OperationDesc kBatchGetCompletionFeedback{.OperationID = "batchGetCompletionFeedback"sv,
                                                          .HTTPMethod = "POST"sv,
                                                          .PathTemplate = "/api/v1/llm/feedback/completions/batch"sv,
                                                          .RequestType = &components::BatchGetFeedbackRequest,
                                                          .Body = &utils::kJSONWholeRequest,
                                                          .ResponseType = &BatchGetCompletionFeedbackResponse,
                                                          .Success = utils::JSONAnswer<"BatchGetFeedbackResponse">};

// From here the rows repeat the completion family on the responses paths. Create and batch fetch
// take the very same request records as before, so a change to those bodies affects both families;
// list, get and update have request records of their own.
constinit const OperationDesc kCreateResponseFeedback{.OperationID = "createResponseFeedback"sv,
                                                      .HTTPMethod = "POST"sv,
                                                      .PathTemplate = kResponsesPath,
                                                      .RequestType = &components::CreateFeedbackRequest,
                                                      .Body = &utils::kJSONWholeRequest,
                                                      .ResponseType = &CreateResponseFeedbackResponse,
                                                      .Success = utils::JSONAnswer<"CreateFeedbackResponse", 201>};
constinit const OperationDesc kListResponseFeedback{.OperationID = "listResponseFeedback"sv,
                                                    .HTTPMethod = "GET"sv,
                                                    .PathTemplate = kResponsesPath,
                                                    .RequestType = &ListResponseFeedbackRequest,
                                                    .ResponseType = &ListResponseFeedbackResponse,
                                                    .Success = utils::JSONAnswer<"ListFeedbackResponse">};
constinit const OperationDesc kGetResponseFeedback{.OperationID = "getResponseFeedback"sv,
                                                   .HTTPMethod = "GET"sv,
                                                   .PathTemplate = kResponsePath,
                                                   .RequestType = &GetResponseFeedbackRequest,
                                                   .ResponseType = &GetResponseFeedbackResponse,
                                                   .Success = utils::JSONAnswer<"GetFeedbackResponse">};
constinit const OperationDesc kUpdateResponseFeedback{.OperationID = "updateResponseFeedback"sv,
                                                      .HTTPMethod = "PUT"sv,
                                                      .PathTemplate = kResponsePath,
                                                      .RequestType = &UpdateResponseFeedbackRequest,
                                                      .Body = &utils::kJSONBodyField,
                                                      .ResponseType = &UpdateResponseFeedbackResponse,
                                                      .Success = utils::JSONAnswer<"UpdateFeedbackResponse">};
constinit const OperationDesc kBatchGetResponseFeedback{.OperationID = "batchGetResponseFeedback"sv,
                                                        .HTTPMethod = "POST"sv,
                                                        .PathTemplate = "/api/v1/llm/feedback/responses/batch"sv,
                                                        .RequestType = &components::BatchGetFeedbackRequest,
                                                        .Body = &utils::kJSONWholeRequest,
                                                        .ResponseType = &BatchGetResponseFeedbackResponse,
                                                        .Success = utils::JSONAnswer<"BatchGetFeedbackResponse">};

// Accept is set from the same constant that kCSVContent matches, so the type asked for and the
// type expected back cannot drift apart. The JSON rows leave Accept unset.
constinit const OperationDesc kExportCompletionFeedback{.OperationID = "exportCompletionFeedback"sv,
                                                        .HTTPMethod = "GET"sv,
                                                        .PathTemplate = "/api/v1/llm/feedback/export/completions"sv,
                                                        .RequestType = &ExportCompletionFeedbackRequest,
                                                        .Accept = kCSV,
                                                        .ResponseType = &ExportCompletionFeedbackResponse,
                                                        .Success = kCSVSuccess};
constinit const OperationDesc kExportResponseFeedback{.OperationID = "exportResponseFeedback"sv,
                                                      .HTTPMethod = "GET"sv,
                                                      .PathTemplate = "/api/v1/llm/feedback/export/responses"sv,
                                                      .RequestType = &ExportResponseFeedbackRequest,
                                                      .Accept = kCSV,
                                                      .ResponseType = &ExportResponseFeedbackResponse,
                                                      .Success = kCSVSuccess};
// Starting the job is a POST without a body.
constinit const OperationDesc kStartExportFeedback{.OperationID = "startExportFeedback"sv,
                                                   .HTTPMethod = "POST"sv,
                                                   .PathTemplate = "/api/v1/llm/feedback/export"sv,
                                                   .ResponseType = &StartExportFeedbackResponse,
                                                   .Success = utils::JSONAnswer<"StartExportFeedbackResponse", 202>};
// Like the start row, it has no RequestType, so there is no job id to pass and no way to say which
// job is meant. The 202 of the start row only says the job was accepted; its outcome is read here,
// from Status, Result and Error.
constinit const OperationDesc kGetExportStatus{.OperationID = "getExportStatus"sv,
                                               .HTTPMethod = "GET"sv,
                                               .PathTemplate = "/api/v1/llm/feedback/export/status"sv,
                                               .ResponseType = &GetExportStatusResponse,
                                               .Success = utils::JSONAnswer<"GetExportStatusResponse">};
}  // namespace vorn::sdk::operations
