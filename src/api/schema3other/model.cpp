// Descriptor tables and operation rows of the GitHub OAuth connection and the repository catalogue it reaches.
// Connection and its envelope read and write through JSON operations of their own; the other records are read
// and written by their field rules alone.

#include "api/schema3other/model.h"

#include "api/shared/sdkerrors.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

constexpr std::string_view kPkg = "components"sv;

constexpr FieldDesc kAuthorizeIntentFields[] = {
    {"State"sv, kText, R"(json:"state")"sv},
    {"AuthorizeURL"sv, kText, R"(json:"authorize_url")"sv},
    {"ExpiresInSeconds"sv, kInt64, R"(json:"expires_in_seconds")"sv},
};
// The authorization code can be exchanged for access to the user's GitHub account.
constexpr FieldDesc kConnectRequestFields[] = {
    {"Code"sv, kText, R"(json:"code")"sv, utils::kSecretField},
    {"State"sv, kText, R"(json:"state")"sv},
};
constexpr FieldDesc kConnectedRepositoryFields[] = {
    {"RepositoryID"sv, kInt64, R"(json:"repository_id")"sv},
    {"Owner"sv, kText, R"(json:"owner")"sv},
    {"Repository"sv, kText, R"(json:"repository")"sv},
    {"Private"sv, kBool, R"(json:"private")"sv},
    {"DefaultBranch"sv, NullableOf(kText), R"(json:"default_branch,omitzero")"sv},
};
VORN_RECORD_WITHOUT_JSON(AuthorizeIntent);
VORN_RECORD_WITHOUT_JSON(ConnectRequest);
VORN_RECORD_WITHOUT_JSON(ConnectedRepository);

constexpr FieldDesc kConnectionFields[] = {
    {"GithubLogin"sv, kText, R"(json:"github_login")"sv},
    {"GithubUserID"sv, kInt64, R"(json:"github_user_id")"sv},
    {"Scopes"sv, kText, R"(json:"scopes")"sv},
    {"SyncedAt"sv, kDateTimeType, R"(json:"synced_at")"sv},
    {"TokenInvalidAt"sv, NullableOf(kDateTimeType), R"(json:"token_invalid_at,omitzero")"sv},
    {"Repositories"sv, ListOf(ConnectedRepository), R"(json:"repositories")"sv},
};
VORN_RECORD(Connection);
constexpr FieldDesc kConnectionEnvelopeFields[] = {
    {"Connection"sv, NullableOf(Connection), R"(json:"connection,omitzero")"sv},
};
VORN_RECORD(ConnectionEnvelope);

constexpr FieldDesc kRepositoryListFields[] = {
    {"Repositories"sv, ListOf(ConnectedRepository), R"(json:"repositories")"sv},
};
constexpr FieldDesc kResolveReferenceRequestFields[] = {
    {"RepositoryID"sv, kInt64, R"(json:"repository_id")"sv},
    {"Ref"sv, NullableOf(kText), R"(json:"ref,omitzero")"sv},
};
// Unlike a connected repository's, the default branch is a plain text: a null reads as "".
constexpr FieldDesc kResolvedReferenceFields[] = {
    {"RepositoryID"sv, kInt64, R"(json:"repository_id")"sv},
    {"Owner"sv, kText, R"(json:"owner")"sv},
    {"Repository"sv, kText, R"(json:"repository")"sv},
    {"Ref"sv, kText, R"(json:"ref")"sv},
    {"Sha"sv, kText, R"(json:"sha")"sv},
    {"DefaultBranch"sv, kText, R"(json:"default_branch")"sv},
};
VORN_RECORD_WITHOUT_JSON(RepositoryList);
VORN_RECORD_WITHOUT_JSON(ResolveReferenceRequest);
VORN_RECORD_WITHOUT_JSON(ResolvedReference);

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

constexpr std::string_view kPkg = "operations"sv;

// Always sent: an unset verify goes out as its default.
constexpr FieldDesc kGetConnectionAPIV1SandboxGithubOauthConnectionsGetRequestFields[] = {
    {"Verify"sv, Ptr(kBool), R"(default:"false" queryParam:"style=form,explode=true,name=verify")"sv},
};
VORN_RECORD(GetConnectionAPIV1SandboxGithubOauthConnectionsGetRequest);

constexpr FieldDesc kMetaOnlyResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
};

VORN_BODY_RESPONSE(CreateIntentAPIV1SandboxGithubOauthIntentsPostResponse, "AuthorizeIntent",
                   components::AuthorizeIntent);
VORN_BODY_RESPONSE(ConnectAPIV1SandboxGithubOauthConnectionsPostResponse, "Connection", components::Connection);
VORN_BODY_RESPONSE(GetConnectionAPIV1SandboxGithubOauthConnectionsGetResponse, "ConnectionEnvelope",
                   components::ConnectionEnvelope);
constinit const TypeDesc DisconnectAPIV1SandboxGithubOauthConnectionsDeleteResponse =
    utils::Record(kPkg, "DisconnectAPIV1SandboxGithubOauthConnectionsDeleteResponse"sv, kMetaOnlyResponseFields, 0);
VORN_BODY_RESPONSE(ListRepositoriesAPIV1SandboxGithubRepositoriesGetResponse, "RepositoryList",
                   components::RepositoryList);
VORN_BODY_RESPONSE(RefreshRepositoriesAPIV1SandboxGithubRepositoriesRefreshPostResponse, "RepositoryList",
                   components::RepositoryList);
VORN_BODY_RESPONSE(ResolveReferenceAPIV1SandboxGithubRepositoriesResolvePostResponse, "ResolvedReference",
                   components::ResolvedReference);

// 204 and no content: the body is drained.
constexpr SuccessStatus kNoContentSuccess[] = {{204, {}}};

// Create-intent, disconnect, list and refresh declare no error status: a 422 is answered like any other 4XX.
constinit const OperationDesc kCreateIntentAPIV1SandboxGithubOauthIntentsPost{
    .Method = "CreateIntentAPIV1SandboxGithubOauthIntentsPost"sv,
    .OperationID = "create_intent_api_v1_sandbox_github_oauth_intents_post"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/sandbox/github/oauth/intents"sv,
    .ResponseType = &CreateIntentAPIV1SandboxGithubOauthIntentsPostResponse,
    .Success = utils::JSONAnswer<"AuthorizeIntent", 201>};
constinit const OperationDesc kConnectAPIV1SandboxGithubOauthConnectionsPost{
    .Method = "ConnectAPIV1SandboxGithubOauthConnectionsPost"sv,
    .OperationID = "connect_api_v1_sandbox_github_oauth_connections_post"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/sandbox/github/oauth/connections"sv,
    .RequestType = &components::ConnectRequest,
    .Body = &utils::kJSONWholeRequest,
    .ResponseType = &ConnectAPIV1SandboxGithubOauthConnectionsPostResponse,
    .Success = utils::JSONAnswer<"Connection", 201>,
    .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>};
constinit const OperationDesc kGetConnectionAPIV1SandboxGithubOauthConnectionsGet{
    .Method = "GetConnectionAPIV1SandboxGithubOauthConnectionsGet"sv,
    .OperationID = "get_connection_api_v1_sandbox_github_oauth_connections_get"sv,
    .HTTPMethod = "GET"sv,
    .PathTemplate = "/api/v1/sandbox/github/oauth/connections"sv,
    .RequestType = &GetConnectionAPIV1SandboxGithubOauthConnectionsGetRequest,
    .ResponseType = &GetConnectionAPIV1SandboxGithubOauthConnectionsGetResponse,
    .Success = utils::JSONAnswer<"ConnectionEnvelope">,
    .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>};
constinit const OperationDesc kDisconnectAPIV1SandboxGithubOauthConnectionsDelete{
    .Method = "DisconnectAPIV1SandboxGithubOauthConnectionsDelete"sv,
    .OperationID = "disconnect_api_v1_sandbox_github_oauth_connections_delete"sv,
    .HTTPMethod = "DELETE"sv,
    .PathTemplate = "/api/v1/sandbox/github/oauth/connections"sv,
    .Accept = "*/*"sv,
    .ResponseType = &DisconnectAPIV1SandboxGithubOauthConnectionsDeleteResponse,
    .Success = kNoContentSuccess};
constinit const OperationDesc kListRepositoriesAPIV1SandboxGithubRepositoriesGet{
    .Method = "ListRepositoriesAPIV1SandboxGithubRepositoriesGet"sv,
    .OperationID = "list_repositories_api_v1_sandbox_github_repositories_get"sv,
    .HTTPMethod = "GET"sv,
    .PathTemplate = "/api/v1/sandbox/github/repositories"sv,
    .ResponseType = &ListRepositoriesAPIV1SandboxGithubRepositoriesGetResponse,
    .Success = utils::JSONAnswer<"RepositoryList">};
constinit const OperationDesc kRefreshRepositoriesAPIV1SandboxGithubRepositoriesRefreshPost{
    .Method = "RefreshRepositoriesAPIV1SandboxGithubRepositoriesRefreshPost"sv,
    .OperationID = "refresh_repositories_api_v1_sandbox_github_repositories_refresh_post"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/sandbox/github/repositories/refresh"sv,
    .ResponseType = &RefreshRepositoriesAPIV1SandboxGithubRepositoriesRefreshPostResponse,
    .Success = utils::JSONAnswer<"RepositoryList">};
constinit const OperationDesc kResolveReferenceAPIV1SandboxGithubRepositoriesResolvePost{
    .Method = "ResolveReferenceAPIV1SandboxGithubRepositoriesResolvePost"sv,
    .OperationID = "resolve_reference_api_v1_sandbox_github_repositories_resolve_post"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/sandbox/github/repositories/resolve"sv,
    .RequestType = &components::ResolveReferenceRequest,
    .Body = &utils::kJSONWholeRequest,
    .ResponseType = &ResolveReferenceAPIV1SandboxGithubRepositoriesResolvePostResponse,
    .Success = utils::JSONAnswer<"ResolvedReference">,
    .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>};

constexpr const OperationDesc* kSchema3OtherOperations[] = {
    &kCreateIntentAPIV1SandboxGithubOauthIntentsPost,
    &kConnectAPIV1SandboxGithubOauthConnectionsPost,
    &kGetConnectionAPIV1SandboxGithubOauthConnectionsGet,
    &kDisconnectAPIV1SandboxGithubOauthConnectionsDelete,
    &kListRepositoriesAPIV1SandboxGithubRepositoriesGet,
    &kRefreshRepositoriesAPIV1SandboxGithubRepositoriesRefreshPost,
    &kResolveReferenceAPIV1SandboxGithubRepositoriesResolvePost,
};

constinit const utils::ServiceDesc kSchema3OtherService{"Schema3Other"sv, kSchema3OtherOperations};

}  // namespace vorn::sdk::operations
