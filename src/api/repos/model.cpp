// Descriptor tables and operation rows of the code repositories the gateway keeps for an organization. A repository
// reads and writes through JSON operations of its own; the bodies and the listing by their field rules alone.

#include "api/repos/model.h"

#include "api/shared/sdkerrors.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

constexpr FieldDesc kRepoFields[] = {
    {"CreatedAt"sv, kDateTimeType, R"(json:"created_at")"sv},
    {"Description"sv, kText, R"(json:"description")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Org"sv, kText, R"(json:"org")"sv},
};
VORN_RECORD(Repo);

// Neither body carries null: a description is changed by sending a text, the empty one included.
constexpr FieldDesc kCreateRepoRequestFields[] = {
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
};
// A partial update: a member left out stays as it was.
constexpr FieldDesc kPatchRepoRequestFields[] = {
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
};
VORN_RECORD_WITHOUT_JSON(CreateRepoRequest);
VORN_RECORD_WITHOUT_JSON(PatchRepoRequest);

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

constexpr std::string_view kOrgTag = R"(pathParam:"style=simple,explode=false,name=org")"sv;
constexpr std::string_view kNameTag = R"(pathParam:"style=simple,explode=false,name=name")"sv;

constexpr FieldDesc kRepoPathFields[] = {
    {"Org"sv, kText, kOrgTag},
    {"Name"sv, kText, kNameTag},
};
constinit const TypeDesc GetRepoRequest = utils::Record(kPkg, "GetRepoRequest"sv, kRepoPathFields, 0);
constinit const TypeDesc DeleteRepoRequest = utils::Record(kPkg, "DeleteRepoRequest"sv, kRepoPathFields, 0);
// The body is a record, not a pointer: an update that sets nothing sends {}.
constexpr FieldDesc kPatchRepoRequestFields[] = {
    {"Org"sv, kText, kOrgTag},
    {"Name"sv, kText, kNameTag},
    {"Body"sv, components::PatchRepoRequest, R"(request:"mediaType=application/json")"sv},
};
VORN_RECORD_WITHOUT_JSON(PatchRepoRequest);

// The whole listing at once, an object rather than a bare list.
constexpr FieldDesc kListReposResponseBodyFields[] = {
    {"Repos"sv, ListOf(components::Repo), R"(json:"repos")"sv},
};
VORN_RECORD_WITHOUT_JSON(ListReposResponseBody);

constexpr FieldDesc kReposMetaOnlyResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
};

VORN_BODY_RESPONSE(ListReposResponse, "Object", ListReposResponseBody);
VORN_BODY_RESPONSE(CreateRepoResponse, "Repo", components::Repo);
VORN_BODY_RESPONSE(GetRepoResponse, "Repo", components::Repo);
VORN_BODY_RESPONSE(PatchRepoResponse, "Repo", components::Repo);
constinit const TypeDesc DeleteRepoResponse = utils::Record(kPkg, "DeleteRepoResponse"sv, kReposMetaOnlyResponseFields, 0);

// 204 and no content: the body is drained.

// No operation declares 422: it is answered like every other status of 400 to 599 outside its RepoError set.
constinit const OperationDesc kListRepos{.OperationID = "listRepos"sv,
                                         .HTTPMethod = "GET"sv,
                                         .PathTemplate = "/api/v1/repos"sv,
                                         .ResponseType = &ListReposResponse,
                                         .Success = utils::JSONAnswer<"Object">,
                                         .Errors = utils::Errors<&sdkerrors::RepoError, 401, 403, 500, 503>};
constinit const OperationDesc kCreateRepo{
    .OperationID = "createRepo"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/repos"sv,
    .RequestType = &components::CreateRepoRequest,
    .Body = &utils::kJSONWholeRequest,
    .ResponseType = &CreateRepoResponse,
    .Success = utils::JSONAnswer<"Repo", 201>,
    .Errors = utils::Errors<&sdkerrors::RepoError, 400, 401, 403, 409, 500, 502, 503>};
constinit const OperationDesc kGetRepo{.OperationID = "getRepo"sv,
                                       .HTTPMethod = "GET"sv,
                                       .PathTemplate = "/api/v1/repos/{org}/{name}"sv,
                                       .RequestType = &GetRepoRequest,
                                       .ResponseType = &GetRepoResponse,
                                       .Success = utils::JSONAnswer<"Repo">,
                                       .Errors = utils::Errors<&sdkerrors::RepoError, 401, 403, 404>};
constinit const OperationDesc kPatchRepo{.OperationID = "patchRepo"sv,
                                         .HTTPMethod = "PATCH"sv,
                                         .PathTemplate = "/api/v1/repos/{org}/{name}"sv,
                                         .RequestType = &PatchRepoRequest,
                                         .Body = &utils::kJSONBodyField,
                                         .ResponseType = &PatchRepoResponse,
                                         .Success = utils::JSONAnswer<"Repo">,
                                         .Errors = utils::Errors<&sdkerrors::RepoError, 400, 401, 403, 404, 409, 500>};
constinit const OperationDesc kDeleteRepo{.OperationID = "deleteRepo"sv,
                                          .HTTPMethod = "DELETE"sv,
                                          .PathTemplate = "/api/v1/repos/{org}/{name}"sv,
                                          .RequestType = &DeleteRepoRequest,
                                          .ResponseType = &DeleteRepoResponse,
                                          .Success = kNoContentSuccess,
                                          .Errors = utils::Errors<&sdkerrors::RepoError, 401, 403, 404, 500>};
}  // namespace vorn::sdk::operations
