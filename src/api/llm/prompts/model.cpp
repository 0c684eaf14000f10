// Descriptor tables and operation rows of the prompts and their versions. The "object" members, and the
// "deleted" of a deletion, hold no value of their own: they are always written with their constant and checked
// against it when read. The prompt object's metadata is always written; the bodies leave out what is not given,
// and an update's description is optional-nullable, so that an explicit null clears it.
#include "api/llm/prompts/model.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// Describes prompts and their versions to a generic client as constant data. A field table gives
// each member its name, type and tag, a record macro turns the table into a type descriptor, and
// an operation row joins a request descriptor to an HTTP method, a path and a response descriptor.
// On a call the request's fields fill the path, the query or the JSON body as their tags say, and
// the JSON answer is read into the component type that the response wraps. Order matters: a record
// must stand after its own table and before a table or row that names it.
constexpr FieldDesc kCreatePromptRequestFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
    {"Template"sv, kText, R"(json:"template")"sv},
    {"Metadata"sv, MapOf(kAny), R"(json:"metadata,omitzero")"sv},
};
// The macro is given the type name alone and finds the table by the pattern k, name, Fields, so
// CreatePromptRequest needs kCreatePromptRequestFields. Rename the two together.
VORN_RECORD(CreatePromptRequest);

// The prompt object; the answers to get and create add the template and the first version to its fields.
#define VORN_PROMPT_FIELDS                                                                                            \
  {"ID"sv, kText, R"(json:"id")"sv}, {"object"sv, kText, R"(const:"prompt" json:"object")"sv},                        \
      {"Name"sv, kText, R"(json:"name")"sv}, {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},       \
      {"ActiveVersion"sv, kInt64, R"(json:"active_version")"sv},                                                      \
      {"LatestVersion"sv, kInt64, R"(json:"latest_version")"sv}, {"Metadata"sv, MapOf(kAny), R"(json:"metadata")"sv}, \
      {"CreatedAt"sv, kDateTimeType, R"(json:"created_at")"sv}, {                                                     \
    "UpdatedAt"sv, kDateTimeType, R"(json:"updated_at")"sv                                                            \
  }

// The bare prompt fields serve three answers: update, rollback and the items of a list page. A
// field added to the shared macro therefore reaches those, and the answers to get and create as
// well.
constexpr FieldDesc kUpdatePromptResponseFields[] = {VORN_PROMPT_FIELDS};
// The active template is plain text, while the rendered one is a pointer, so an answer without it
// stays distinct from one whose rendering is an empty text.
constexpr FieldDesc kGetPromptResponseFields[] = {
    VORN_PROMPT_FIELDS,
    {"ActiveTemplate"sv, kText, R"(json:"active_template")"sv},
    {"RenderedTemplate"sv, Ptr(kText), R"(json:"rendered_template,omitzero")"sv},
};
// This has to come before the list page's table, which builds ListOf(UpdatePromptResponse) from
// the descriptor declared here.
VORN_RECORD(UpdatePromptResponse);
VORN_RECORD(GetPromptResponse);

// This one table describes the version in four answers: create prompt, create version, get version
// and the items of the version list. The first uses it directly, the others through the alias
// further down, so an edit here changes them together.
constexpr FieldDesc kCreatePromptResponseVersionFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"PromptID"sv, kText, R"(json:"prompt_id")"sv},
    {"Version"sv, kInt64, R"(json:"version")"sv},
    {"object"sv, kText, R"(const:"prompt.version" json:"object")"sv},
    {"Template"sv, kText, R"(json:"template")"sv},
    {"CreatedAt"sv, kDateTimeType, R"(json:"created_at")"sv},
};
VORN_RECORD(CreatePromptResponseVersion);

// "version" is an object here, not a number as in the version record itself. In the JSON of a
// newly created prompt the number of the first version is thus found at version.version, beside
// the prompt's own active_version and latest_version.
constexpr FieldDesc kCreatePromptResponseFields[] = {
    VORN_PROMPT_FIELDS,
    {"Version"sv, CreatePromptResponseVersion, R"(json:"version")"sv},
};
VORN_RECORD(CreatePromptResponse);

#undef VORN_PROMPT_FIELDS

// The items are bare prompt records, so a page carries no template text; that takes a get for the
// single prompt. The two cursor IDs are pointers, which lets a page without them be told from one
// with empty IDs.
constexpr FieldDesc kListPromptsResponseFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(UpdatePromptResponse), R"(json:"data")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
    {"FirstID"sv, Ptr(kText), R"(json:"first_id,omitzero")"sv},
    {"LastID"sv, Ptr(kText), R"(json:"last_id,omitzero")"sv},
};
// The constant of the bool is spelled as text, const:"true", because a tag is a string whatever
// the type of its field. Only the ID carries information.
constexpr FieldDesc kDeletePromptResponseFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"prompt.deleted" json:"object")"sv},
    {"deleted"sv, kBool, R"(const:"true" json:"deleted")"sv},
};
VORN_RECORD(ListPromptsResponse);
VORN_RECORD(DeletePromptResponse);

// A version has the fields of the first one that create embeds; its list page has no cursors.
constexpr auto& kCreateVersionResponseFields = kCreatePromptResponseVersionFields;
// The alias above gives the macro the table name it looks for without a copy of the rows. The
// result is a type of its own that shares its field list with CreatePromptResponseVersion.
VORN_RECORD(CreateVersionResponse);
constexpr FieldDesc kListVersionsResponseFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(CreateVersionResponse), R"(json:"data")"sv},
};
VORN_RECORD(ListVersionsResponse);

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

// The two order enums hold the same words but are separate types, so one operation can gain a word
// without the other. The default "desc" in the request tables has to stay one of these words.
VORN_CLOSED_ENUM(ListPromptsOrder, "asc"sv, "desc"sv);
VORN_CLOSED_ENUM(ListPromptVersionsOrder, "asc"sv, "desc"sv);

// The three fields are pointers, so an unset one differs from a zero or an empty text. With Limit
// 5, After p1 and Order asc the query holds limit=5, after=p1 and order=asc as separate
// parameters.
constexpr FieldDesc kListPromptsRequestFields[] = {
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"After"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=after")"sv},
    {"Order"sv, Ptr(ListPromptsOrder), R"(default:"desc" queryParam:"style=form,explode=true,name=order")"sv},
};
VORN_RECORD(ListPromptsRequest);

// The variables travel as typed: the gateway, not the client, reads them as a JSON map.
constexpr FieldDesc kGetPromptRequestFields[] = {
    {"ID"sv, kText, kIDTag},
    {"Version"sv, Ptr(kInt64), R"(queryParam:"style=form,explode=true,name=version")"sv},
    {"Variables"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=variables")"sv},
};
// Of the request records in this namespace, the two list requests, whose fields carry default
// tags, use the plain macro; the others, such as this one, use the variant without JSON.
VORN_RECORD_WITHOUT_JSON(GetPromptRequest);

// Fields that are not given stay out of the body, so an update can be partial: with only Name set
// to greeting, the body is {"name":"greeting"}.
constexpr FieldDesc kUpdatePromptRequestBodyFields[] = {
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
    {"Description"sv, NullableOf(kText), R"(json:"description,omitzero")"sv},
    {"Metadata"sv, MapOf(kAny), R"(json:"metadata,omitzero")"sv},
};
VORN_RECORD(UpdatePromptRequestBody);
// The request is split in two: ID goes into the path, and Body alone becomes the JSON. That is why
// the update row uses kJSONBodyField and not kJSONWholeRequest.
constexpr FieldDesc kUpdatePromptRequestFields[] = {
    {"ID"sv, kText, kIDTag},
    {"Body"sv, UpdatePromptRequestBody, kBodyTag},
};
constexpr FieldDesc kDeletePromptRequestFields[] = {
    {"ID"sv, kText, kIDTag},
};
VORN_RECORD_WITHOUT_JSON(UpdatePromptRequest);
VORN_RECORD_WITHOUT_JSON(DeletePromptRequest);

constexpr FieldDesc kCreatePromptVersionRequestBodyFields[] = {
    {"Template"sv, kText, R"(json:"template")"sv},
};
// The version has no omitzero and is no pointer, so it is written whatever its value: 3 gives
// {"version":3}, and 0 is sent too.
constexpr FieldDesc kRollbackPromptRequestBodyFields[] = {
    {"Version"sv, kInt64, R"(json:"version")"sv},
};
VORN_RECORD_WITHOUT_JSON(CreatePromptVersionRequestBody);
VORN_RECORD_WITHOUT_JSON(RollbackPromptRequestBody);

// ID names the prompt, not the new version. The number of the version is learned only from the
// answer.
constexpr FieldDesc kCreatePromptVersionRequestFields[] = {
    {"ID"sv, kText, kIDTag},
    {"Body"sv, CreatePromptVersionRequestBody, kBodyTag},
};
// There is no After field here, in step with the version page, which returns no cursors to
// continue from.
constexpr FieldDesc kListPromptVersionsRequestFields[] = {
    {"ID"sv, kText, kIDTag},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(ListPromptVersionsOrder), R"(default:"desc" queryParam:"style=form,explode=true,name=order")"sv},
};
// A version number in the path is written in decimal, a negative one with its sign.
constexpr FieldDesc kGetPromptVersionRequestFields[] = {
    {"ID"sv, kText, kIDTag},
    {"Version"sv, kInt64, R"(pathParam:"style=simple,explode=false,name=version")"sv},
};
// The version to roll back to travels in the body, whereas the get of a version puts the same kind
// of number into the path.
constexpr FieldDesc kRollbackPromptRequestFields[] = {
    {"ID"sv, kText, kIDTag},
    {"Body"sv, RollbackPromptRequestBody, kBodyTag},
};
VORN_RECORD_WITHOUT_JSON(CreatePromptVersionRequest);
VORN_RECORD(ListPromptVersionsRequest);
VORN_RECORD_WITHOUT_JSON(GetPromptVersionRequest);
VORN_RECORD_WITHOUT_JSON(RollbackPromptRequest);

// The wrapper and the component may share a name because they live in different namespaces. The
// quoted name must equal the one given to JSONAnswer in the operation row, as it tells where the
// decoded body goes.
VORN_BODY_RESPONSE(CreatePromptResponse, "CreatePromptResponse", components::CreatePromptResponse);
VORN_BODY_RESPONSE(ListPromptsResponse, "ListPromptsResponse", components::ListPromptsResponse);
VORN_BODY_RESPONSE(GetPromptResponse, "GetPromptResponse", components::GetPromptResponse);
VORN_BODY_RESPONSE(UpdatePromptResponse, "UpdatePromptResponse", components::UpdatePromptResponse);
VORN_BODY_RESPONSE(DeletePromptResponse, "DeletePromptResponse", components::DeletePromptResponse);
// Wrapper and member names differ here: the member is called after the component, so both this row
// and the get of a version use "CreateVersionResponse".
VORN_BODY_RESPONSE(CreatePromptVersionResponse, "CreateVersionResponse", components::CreateVersionResponse);
VORN_BODY_RESPONSE(ListPromptVersionsResponse, "ListVersionsResponse", components::ListVersionsResponse);
VORN_BODY_RESPONSE(GetPromptVersionResponse, "CreateVersionResponse", components::CreateVersionResponse);
// A rollback answers with the prompt and its active_version, not with a version record.
VORN_BODY_RESPONSE(RollbackPromptResponse, "UpdatePromptResponse", components::UpdatePromptResponse);

// A part in braces is filled from the request's path field: with ID p1 the versions path becomes
// /api/v1/llm/prompts/p1/versions.
constexpr std::string_view kPromptsPath = "/api/v1/llm/prompts"sv;
constexpr std::string_view kPromptPath = "/api/v1/llm/prompts/{id}"sv;
constexpr std::string_view kPromptsVersionsPath = "/api/v1/llm/prompts/{id}/versions"sv;

// The rows are const but still visible to other source files, because the included header declares
// them extern first. The request is the component itself, with no path field to split off, so the
// whole of it is the body. Success is status 201, given explicitly.
constinit const OperationDesc kCreatePrompt{.OperationID = "createPrompt"sv,
                                            .HTTPMethod = "POST"sv,
                                            .PathTemplate = kPromptsPath,
                                            .RequestType = &components::CreatePromptRequest,
                                            .Body = &utils::kJSONWholeRequest,
                                            .ResponseType = &CreatePromptResponse,
                                            .Success = utils::JSONAnswer<"CreatePromptResponse", 201>};
constinit const OperationDesc kListPrompts{.OperationID = "listPrompts"sv,
                                           .HTTPMethod = "GET"sv,
                                           .PathTemplate = kPromptsPath,
                                           .RequestType = &ListPromptsRequest,
                                           .ResponseType = &ListPromptsResponse,
                                           .Success = utils::JSONAnswer<"ListPromptsResponse">};
constinit const OperationDesc kGetPrompt{.OperationID = "getPrompt"sv,
                                         .HTTPMethod = "GET"sv,
                                         .PathTemplate = kPromptPath,
                                         .RequestType = &GetPromptRequest,
                                         .ResponseType = &GetPromptResponse,
                                         .Success = utils::JSONAnswer<"GetPromptResponse">};
// The method is PUT, yet the body may hold just the changed fields, since unset ones are left out.
constinit const OperationDesc kUpdatePrompt{.OperationID = "updatePrompt"sv,
                                            .HTTPMethod = "PUT"sv,
                                            .PathTemplate = kPromptPath,
                                            .RequestType = &UpdatePromptRequest,
                                            .Body = &utils::kJSONBodyField,
                                            .ResponseType = &UpdatePromptResponse,
                                            .Success = utils::JSONAnswer<"UpdatePromptResponse">};
constinit const OperationDesc kDeletePrompt{.OperationID = "deletePrompt"sv,
                                            .HTTPMethod = "DELETE"sv,
                                            .PathTemplate = kPromptPath,
                                            .RequestType = &DeletePromptRequest,
                                            .ResponseType = &DeletePromptResponse,
                                            .Success = utils::JSONAnswer<"DeletePromptResponse">};
constinit const OperationDesc kCreatePromptVersion{.OperationID = "createPromptVersion"sv,
                                                   .HTTPMethod = "POST"sv,
                                                   .PathTemplate = kPromptsVersionsPath,
                                                   .RequestType = &CreatePromptVersionRequest,
                                                   .Body = &utils::kJSONBodyField,
                                                   .ResponseType = &CreatePromptVersionResponse,
                                                   .Success = utils::JSONAnswer<"CreateVersionResponse", 201>};
constinit const OperationDesc kListPromptVersions{.OperationID = "listPromptVersions"sv,
                                                  .HTTPMethod = "GET"sv,
                                                  .PathTemplate = kPromptsVersionsPath,
                                                  .RequestType = &ListPromptVersionsRequest,
                                                  .ResponseType = &ListPromptVersionsResponse,
                                                  .Success = utils::JSONAnswer<"ListVersionsResponse">};
// Both placeholders come from the request: ID p1 and Version 3 give
// /api/v1/llm/prompts/p1/versions/3.
constinit const OperationDesc kGetPromptVersion{.OperationID = "getPromptVersion"sv,
                                                .HTTPMethod = "GET"sv,
                                                .PathTemplate = "/api/v1/llm/prompts/{id}/versions/{version}"sv,
                                                .RequestType = &GetPromptVersionRequest,
                                                .ResponseType = &GetPromptVersionResponse,
                                                .Success = utils::JSONAnswer<"CreateVersionResponse">};
// Unlike the two create operations, this POST keeps the default success status of JSONAnswer.
constinit const OperationDesc kRollbackPrompt{.OperationID = "rollbackPrompt"sv,
                                              .HTTPMethod = "POST"sv,
                                              .PathTemplate = "/api/v1/llm/prompts/{id}/rollback"sv,
                                              .RequestType = &RollbackPromptRequest,
                                              .Body = &utils::kJSONBodyField,
                                              .ResponseType = &RollbackPromptResponse,
                                              .Success = utils::JSONAnswer<"UpdatePromptResponse">};
}  // namespace vorn::sdk::operations
