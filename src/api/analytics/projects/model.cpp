// Descriptor tables and operation rows of analytics projects. Every declared error status decodes into the
// analytics error body.
#include "api/analytics/projects/model.h"

#include "api/shared/analytics.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

namespace {

// TeamID and ArchivedAt are pointers because null has a meaning for both: no owning team, and not
// archived. The other fields are plain values.
constexpr FieldDesc kAnalyticsProjectFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"OrgID"sv, kText, R"(json:"org_id")"sv},
    {"TeamID"sv, Ptr(kText), R"(json:"team_id")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"CreatedAt"sv, kDateTimeType, R"(json:"created_at")"sv},
    {"UpdatedAt"sv, kDateTimeType, R"(json:"updated_at")"sv},
    {"ArchivedAt"sv, Ptr(kDateTimeType), R"(json:"archived_at")"sv},
};
// This record is the answer of create, get, update and archive and the element of a list page, so
// a changed field affects all five operations.
VORN_RECORD(AnalyticsProject);

}  // namespace

// An unset team id is left out (the authenticated team), a null one asks for an organization-level project.
constexpr FieldDesc kAnalyticsProjectCreateFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"TeamID"sv, NullableOf(kText), R"(json:"team_id,omitzero")"sv},
};
// The three states of TeamID, for a project named web: unset gives {"name":"web"}, null gives
// {"name":"web","team_id":null}, and team t1 gives {"name":"web","team_id":"t1"}. Replacing
// NullableOf with a plain pointer would lose the difference between the first two, and with it the
// choice between the caller's team and the organization.
VORN_RECORD_WITHOUT_JSON(AnalyticsProjectCreate);

// The name is the only field, so an update has no way to carry a new owner or an archive time.
constexpr FieldDesc kAnalyticsProjectUpdateFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
};
VORN_RECORD_WITHOUT_JSON(AnalyticsProjectUpdate);

// The paging row of the list command refers to Projects and NextCursor by these names, as strings.
constexpr FieldDesc kAnalyticsProjectListFields[] = {
    {"Projects"sv, ListOf(AnalyticsProject), R"(json:"projects")"sv},
    {"NextCursor"sv, Ptr(kText), R"(json:"next_cursor")"sv},
};
VORN_RECORD_WITHOUT_JSON(AnalyticsProjectList);

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

namespace {

// A set of two words instead of a boolean, so the value goes into the query as text and the
// default in the tag is text as well.
VORN_CLOSED_ENUM(IncludeArchived, "true"sv, "false"sv);
// Both words also appear in the help text of the ownership flag; a new value needs adding there
// too.
VORN_CLOSED_ENUM(Ownership, "team"sv, "organization"sv);

// Sent as given: the gateway judges an ownership combined with a team id.
constexpr FieldDesc kAnalyticsProjectsListRequestFields[] = {
    {"Limit"sv, Ptr(kInt64), R"(default:"50" queryParam:"style=form,explode=true,name=limit")"sv},
    {"After"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=after")"sv},
    {"IncludeArchived"sv, Ptr(IncludeArchived),
     R"(default:"false" queryParam:"style=form,explode=true,name=include_archived")"sv},
    {"TeamID"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=team_id")"sv},
    {"Ownership"sv, Ptr(Ownership), R"(queryParam:"style=form,explode=true,name=ownership")"sv},
};
// With nothing set, the query holds limit=50 and include_archived=false; After, TeamID and
// Ownership have no default and stay out. An explicit "true" for IncludeArchived replaces its
// default.
VORN_RECORD(AnalyticsProjectsListRequest);
// One table serves both the get and the archive request, so a field added here reaches both
// operations.
constexpr FieldDesc kProjectIDFields[] = {
    kProjectIDField,
};
// Built by calling utils::Record directly: the record macros derive the table's name from the
// record's name, which does not work when two records share one table.
constinit const TypeDesc AnalyticsProjectsGetRequest =
    utils::Record(kPkg, "AnalyticsProjectsGetRequest"sv, kProjectIDFields, 0);
// Kept as a descriptor of its own, so archive has its own request name although its fields are
// those of get.
constinit const TypeDesc AnalyticsProjectsArchiveRequest =
    utils::Record(kPkg, "AnalyticsProjectsArchiveRequest"sv, kProjectIDFields, 0);
// The project id stays outside Body, so it reaches the path and does not appear in the JSON.
constexpr FieldDesc kAnalyticsProjectsUpdateRequestFields[] = {
    kProjectIDField,
    {"Body"sv, components::AnalyticsProjectUpdate, R"(request:"mediaType=application/json")"sv},
};
VORN_RECORD_WITHOUT_JSON(AnalyticsProjectsUpdateRequest);

// Four of these five responses hold the same project record, yet each operation has its own
// response type. The quoted body name must match the one in JSONAnswer of the operation's row.
VORN_BODY_RESPONSE(AnalyticsProjectsCreateResponse, "AnalyticsProject", components::AnalyticsProject);
VORN_BODY_RESPONSE(AnalyticsProjectsListResponse, "AnalyticsProjectList", components::AnalyticsProjectList);
VORN_BODY_RESPONSE(AnalyticsProjectsGetResponse, "AnalyticsProject", components::AnalyticsProject);
VORN_BODY_RESPONSE(AnalyticsProjectsUpdateResponse, "AnalyticsProject", components::AnalyticsProject);
VORN_BODY_RESPONSE(AnalyticsProjectsArchiveResponse, "AnalyticsProject", components::AnalyticsProject);

// The collection path, used by create and list. It has no placeholder, so their request records
// need no path parameter.
constexpr std::string_view kProjectsPath = "/api/v1/analytics/projects"sv;
// The path of a single project. Get, update and archive share it and differ only by method: GET,
// PATCH and DELETE.
constexpr std::string_view kProjectPath = "/api/v1/analytics/projects/{id}"sv;

}  // namespace

// The whole request record becomes the JSON, which works because no field is needed for the path.
// A path parameter added to this record would end up among the body's fields, so that change would
// call for a wrapper with a Body field, as update has. Security is not set, unlike in the capture
// operation, so the default credential handling applies.
constinit const OperationDesc kAnalyticsProjectsCreate{.OperationID = "analytics_projects_create"sv,
                                                       .HTTPMethod = "POST"sv,
                                                       .PathTemplate = kProjectsPath,
                                                       .RequestType = &components::AnalyticsProjectCreate,
                                                       .Body = &utils::kJSONWholeRequest,
                                                       .ResponseType = &AnalyticsProjectsCreateResponse,
                                                       .Success = utils::JSONAnswer<"AnalyticsProject", 201>,
                                                       .Errors = sdkerrors::kAnalyticsErrors};
// The filters and the cursor are all query parameters, so the row names no Body.
constinit const OperationDesc kAnalyticsProjectsList{.OperationID = "analytics_projects_list"sv,
                                                     .HTTPMethod = "GET"sv,
                                                     .PathTemplate = kProjectsPath,
                                                     .RequestType = &AnalyticsProjectsListRequest,
                                                     .ResponseType = &AnalyticsProjectsListResponse,
                                                     .Success = utils::JSONAnswer<"AnalyticsProjectList">,
                                                     .Errors = sdkerrors::kAnalyticsErrors};
// The project id in the path is the only input.
constinit const OperationDesc kAnalyticsProjectsGet{.OperationID = "analytics_projects_get"sv,
                                                    .HTTPMethod = "GET"sv,
                                                    .PathTemplate = kProjectPath,
                                                    .RequestType = &AnalyticsProjectsGetRequest,
                                                    .ResponseType = &AnalyticsProjectsGetResponse,
                                                    .Success = utils::JSONAnswer<"AnalyticsProject">,
                                                    .Errors = sdkerrors::kAnalyticsErrors};
// kJSONBodyField takes just the Body field as JSON. Renaming project p1 to web sends PATCH
// /api/v1/analytics/projects/p1 with {"name":"web"}.
constinit const OperationDesc kAnalyticsProjectsUpdate{.OperationID = "analytics_projects_update"sv,
                                                       .HTTPMethod = "PATCH"sv,
                                                       .PathTemplate = kProjectPath,
                                                       .RequestType = &AnalyticsProjectsUpdateRequest,
                                                       .Body = &utils::kJSONBodyField,
                                                       .ResponseType = &AnalyticsProjectsUpdateResponse,
                                                       .Success = utils::JSONAnswer<"AnalyticsProject">,
                                                       .Errors = sdkerrors::kAnalyticsErrors};
// Archiving answers the archived project.
constinit const OperationDesc kAnalyticsProjectsArchive{.OperationID = "analytics_projects_archive"sv,
                                                        .HTTPMethod = "DELETE"sv,
                                                        .PathTemplate = kProjectPath,
                                                        .RequestType = &AnalyticsProjectsArchiveRequest,
                                                        .ResponseType = &AnalyticsProjectsArchiveResponse,
                                                        .Success = utils::JSONAnswer<"AnalyticsProject">,
                                                        .Errors = sdkerrors::kAnalyticsErrors};
}  // namespace vorn::sdk::operations
