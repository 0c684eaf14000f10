// Descriptor tables and operation rows of the sandbox code-hosting service: the GitHub OAuth connection and the
// repository catalogue it reaches, the repositories of a session with their push and pull request, and the saved
// sandbox environments with a session's environment setup. Records that carry a default or a time value read and
// write through JSON operations of their own; the others are read and written by their field rules alone.

#include "api/schema3other/model.h"

#include "api/shared/sdkerrors.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// This is the first half of the OAuth exchange: the user approves at AuthorizeURL, and the connect
// request then takes a State under the same key, which in OAuth ties the approval to the request
// that began it. The lifetime is a plain count of seconds, not a time value, so the record needs
// no JSON operations of its own.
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
// This record is an element of both Connection and RepositoryList, so a change here reaches the
// answers of connect, get-connection, list and refresh. The default branch may be null or missing,
// and a reader has to allow for that before using it as a ref.
constexpr FieldDesc kConnectedRepositoryFields[] = {
    {"RepositoryID"sv, kInt64, R"(json:"repository_id")"sv},
    {"Owner"sv, kText, R"(json:"owner")"sv},
    {"Repository"sv, kText, R"(json:"repository")"sv},
    {"Private"sv, kBool, R"(json:"private")"sv},
    {"DefaultBranch"sv, NullableOf(kText), R"(json:"default_branch,omitzero")"sv},
};
// None of these three tables has a default tag or a time value, so the plain form is enough. A
// table that gains either one has to move to VORN_RECORD.
VORN_RECORD_WITHOUT_JSON(AuthorizeIntent);
VORN_RECORD_WITHOUT_JSON(ConnectRequest);
VORN_RECORD_WITHOUT_JSON(ConnectedRepository);

// SyncedAt is a plain time, while TokenInvalidAt is nullable, so a connection whose token has no
// such time can be told from one that has. Scopes is one text and not a list; code that wants
// single scopes has to split it. Repositories has no omitzero, so its key is written even when the
// list is unset.
constexpr FieldDesc kConnectionFields[] = {
    {"GithubLogin"sv, kText, R"(json:"github_login")"sv},
    {"GithubUserID"sv, kInt64, R"(json:"github_user_id")"sv},
    {"Scopes"sv, kText, R"(json:"scopes")"sv},
    {"SyncedAt"sv, kDateTimeType, R"(json:"synced_at")"sv},
    {"TokenInvalidAt"sv, NullableOf(kDateTimeType), R"(json:"token_invalid_at,omitzero")"sv},
    {"Repositories"sv, ListOf(ConnectedRepository), R"(json:"repositories")"sv},
};
// The two time values are the reason for the form with JSON operations.
VORN_RECORD(Connection);
// Get-connection answers with this wrapper where connect answers with the Connection itself. The
// wrapper lets a successful answer say that there is no connection, as a null or missing member,
// without turning to an error status.
constexpr FieldDesc kConnectionEnvelopeFields[] = {
    {"Connection"sv, NullableOf(Connection), R"(json:"connection,omitzero")"sv},
};
// The envelope has no time value of its own, but the Connection inside it does, so it takes the
// same form. RepositoryList, whose elements hold neither a time nor a default, takes the plain
// one.
VORN_RECORD(ConnectionEnvelope);

constexpr FieldDesc kRepositoryListFields[] = {
    {"Repositories"sv, ListOf(ConnectedRepository), R"(json:"repositories")"sv},
};
// The repository id travels in the JSON body here, not in the path. For "--repository-id 716014"
// with no ref, the omitzero rule drops the second key and the body is {"repository_id":716014}.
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
// The resolve operation uses this record directly as its request type, with no wrapper around it.
// The field names here are thus also the flag paths of the command.
VORN_RECORD_WITHOUT_JSON(ResolveReferenceRequest);
VORN_RECORD_WITHOUT_JSON(ResolvedReference);

// Session repositories. The assignment generation is the session's, passed through unchanged.
constexpr FieldDesc kGitHubReadCloneRequestFields[] = {
    {"AssignmentGeneration"sv, kInt64, R"(json:"assignment_generation")"sv},
    {"RepositoryID"sv, kInt64, R"(json:"repository_id")"sv},
    {"Owner"sv, kText, R"(json:"owner")"sv},
    {"Repository"sv, kText, R"(json:"repository")"sv},
    {"BaseSha"sv, kText, R"(json:"base_sha")"sv},
};
// The result echoes the request, between the session id and where the clone was checked out.
constexpr FieldDesc kReadCloneSessionField[] = {
    {"SessionID"sv, kText, R"(json:"session_id")"sv},
};
// Nullable with omitzero, unlike the CheckoutPath of the push and pull request bodies, which is a
// pointer with a default. An unset path is left out here instead of being filled in.
constexpr FieldDesc kReadCloneCheckoutField[] = {
    {"CheckoutPath"sv, NullableOf(kText), R"(json:"checkout_path,omitzero")"sv},
};
// The tables are joined in the order given: one session field, the five request fields, one
// checkout field, seven in all. A field added to kGitHubReadCloneRequestFields therefore turns up
// in the result too; one that belongs to the request alone would need the tables to be separated
// first.
constexpr auto kGitHubReadCloneResultFields =
    utils::JoinFields(kReadCloneSessionField, kGitHubReadCloneRequestFields, kReadCloneCheckoutField);
VORN_RECORD_WITHOUT_JSON(GitHubReadCloneRequest);
VORN_RECORD_WITHOUT_JSON(GitHubReadCloneResult);

// These are the values for the Status field of SessionRepositoryModel. Nothing in the tables ties
// "failed" to the nullable Failure record beside it, so code that reads a failed entry still has
// to check that a failure is there.
VORN_OPEN_ENUM(SessionRepositoryModelStatus, "cloning"sv, "ready"sv, "failed"sv);
// The failure code is free text: no list of codes is known here.
constexpr FieldDesc kSessionRepositoryFailureFields[] = {
    {"Code"sv, kText, R"(json:"code")"sv},
    {"Message"sv, kText, R"(json:"message")"sv},
    {"Retryable"sv, kBool, R"(json:"retryable")"sv},
};
VORN_RECORD_WITHOUT_JSON(SessionRepositoryFailure);
// No field is optional: a repository that has not been pushed is shown by a null or missing
// LastPush in SessionRepositoryModel, not by an empty record of this type.
constexpr FieldDesc kSessionRepositoryPushFields[] = {
    {"Branch"sv, kText, R"(json:"branch")"sv},
    {"HeadSha"sv, kText, R"(json:"head_sha")"sv},
    {"PushedAt"sv, kDateTimeType, R"(json:"pushed_at")"sv},
};
VORN_RECORD(SessionRepositoryPush);
// Everything but the number is nullable, so an entry can record a pull request of which little
// more than the number is known. Draft in particular has three states here: true, false and not
// known. The answer of the create-or-update call has plain values for the URL, state, draft flag
// and head branch, so the two records can't stand in for each other.
constexpr FieldDesc kSessionRepositoryPullRequestFields[] = {
    {"Number"sv, kInt64, R"(json:"number")"sv},
    {"URL"sv, NullableOf(kText), R"(json:"url,omitzero")"sv},
    {"State"sv, NullableOf(kText), R"(json:"state,omitzero")"sv},
    {"Draft"sv, NullableOf(kBool), R"(json:"draft,omitzero")"sv},
    {"HeadBranch"sv, NullableOf(kText), R"(json:"head_branch,omitzero")"sv},
    {"BaseBranch"sv, NullableOf(kText), R"(json:"base_branch,omitzero")"sv},
    {"UpdatedAt"sv, NullableOf(kDateTimeType), R"(json:"updated_at,omitzero")"sv},
};
VORN_RECORD(SessionRepositoryPullRequest);
// One entry of a session's repositories, returned alone by put and as a list by the manifest.
// RequestedRef is nullable, in line with the optional ref of the put body, while Ref is a plain
// text. The three nested records are each nullable and independent of one another, so a reader has
// to test each before looking inside it.
constexpr FieldDesc kSessionRepositoryModelFields[] = {
    {"RepositoryID"sv, kInt64, R"(json:"repository_id")"sv},
    {"Owner"sv, kText, R"(json:"owner")"sv},
    {"Repository"sv, kText, R"(json:"repository")"sv},
    {"RequestedRef"sv, NullableOf(kText), R"(json:"requested_ref,omitzero")"sv},
    {"Ref"sv, kText, R"(json:"ref")"sv},
    {"DefaultBranch"sv, NullableOf(kText), R"(json:"default_branch,omitzero")"sv},
    {"BaseSha"sv, kText, R"(json:"base_sha")"sv},
    {"CheckoutAlias"sv, kText, R"(json:"checkout_alias")"sv},
    {"CheckoutPath"sv, kText, R"(json:"checkout_path")"sv},
    {"Status"sv, SessionRepositoryModelStatus, R"(json:"status")"sv},
    {"Failure"sv, NullableOf(SessionRepositoryFailure), R"(json:"failure,omitzero")"sv},
    {"LastPush"sv, NullableOf(SessionRepositoryPush), R"(json:"last_push,omitzero")"sv},
    {"PullRequest"sv, NullableOf(SessionRepositoryPullRequest), R"(json:"pull_request,omitzero")"sv},
    {"CreatedAt"sv, kDateTimeType, R"(json:"created_at")"sv},
    {"UpdatedAt"sv, kDateTimeType, R"(json:"updated_at")"sv},
};
VORN_RECORD(SessionRepositoryModel);
// The limit is a pointer so that an unset one can be told from 0, and the tag's 5 stands for the
// unset case. The value belongs to the session's manifest as a whole, not to its entries.
constexpr FieldDesc kSessionRepositoryManifestFields[] = {
    {"MaxRepositories"sv, Ptr(kInt64), R"(default:"5" json:"max_repositories")"sv},
    {"Repositories"sv, ListOf(SessionRepositoryModel), R"(json:"repositories")"sv},
};
VORN_RECORD(SessionRepositoryManifest);
// The session and repository ids are absent because they are part of the path. For repository
// 299392 and generation 155720 without a ref, the URL ends in /repositories/299392 and the body is
// {"assignment_generation":155720}.
constexpr FieldDesc kPutSessionRepositoryRequestFields[] = {
    {"AssignmentGeneration"sv, kInt64, R"(json:"assignment_generation")"sv},
    {"Ref"sv, NullableOf(kText), R"(json:"ref,omitzero")"sv},
};
// The generation is the one value dismiss sends besides the path, and it is the reason that DELETE
// has a body at all.
constexpr FieldDesc kDismissSessionRepositoryRequestFields[] = {
    {"AssignmentGeneration"sv, kInt64, R"(json:"assignment_generation")"sv},
};
VORN_RECORD_WITHOUT_JSON(PutSessionRepositoryRequest);
VORN_RECORD_WITHOUT_JSON(DismissSessionRepositoryRequest);

// Push and pull request. Neither body names a repository: the server takes the one the session's clone is
// bound to. Their defaults are written when unset, so a body given whole still carries every key.
constexpr FieldDesc kGitHubPushRequestFields[] = {
    {"AssignmentGeneration"sv, kInt64, R"(json:"assignment_generation")"sv},
    {"Branch"sv, kText, R"(json:"branch")"sv},
    {"CheckoutPath"sv, Ptr(kText), R"(default:"" json:"checkout_path")"sv},
    {"Force"sv, Ptr(kBool), R"(default:"false" json:"force")"sv},
};
// The two default tags call for the form with JSON operations. A push given only a generation and
// a branch still sends checkout_path and force, the latter as false. Force is a pointer, so the
// program can tell an unset flag from an explicit false, but the server sees the same value for
// both.
VORN_RECORD(GitHubPushRequest);
// The request names no repository, so RepositoryID, Owner and Repository in this answer are where
// a caller learns which one took the push. NoChanges is a plain boolean in a successful answer: a
// push with nothing to send is reported as a result and not as an error.
constexpr FieldDesc kGitHubPushResultFields[] = {
    {"SessionID"sv, kText, R"(json:"session_id")"sv},
    {"AssignmentGeneration"sv, kInt64, R"(json:"assignment_generation")"sv},
    {"RepositoryID"sv, kInt64, R"(json:"repository_id")"sv},
    {"Owner"sv, kText, R"(json:"owner")"sv},
    {"Repository"sv, kText, R"(json:"repository")"sv},
    {"Branch"sv, kText, R"(json:"branch")"sv},
    {"RemoteHeadSha"sv, kText, R"(json:"remote_head_sha")"sv},
    {"NoChanges"sv, kBool, R"(json:"no_changes")"sv},
};
VORN_RECORD_WITHOUT_JSON(GitHubPushResult);
// The member `body` is the pull request's description, not the request body.
constexpr FieldDesc kGitHubPullRequestRequestFields[] = {
    {"Branch"sv, kText, R"(json:"branch")"sv},
    {"Title"sv, kText, R"(json:"title")"sv},
    {"Body"sv, Ptr(kText), R"(default:"" json:"body")"sv},
    {"Base"sv, NullableOf(kText), R"(json:"base,omitzero")"sv},
    {"Draft"sv, Ptr(kBool), R"(default:"false" json:"draft")"sv},
    {"CheckoutPath"sv, Ptr(kText), R"(default:"" json:"checkout_path")"sv},
};
// Three fields have defaults and Base has none, so they behave differently when unset. A request
// with just a branch and a title sends five keys, namely branch, title, body, draft and
// checkout_path, while base is left out altogether.
VORN_RECORD(GitHubPullRequestRequest);
// The base branch is never left out: unset, it is written as null.
constexpr FieldDesc kGitHubPullRequestResultFields[] = {
    {"SessionID"sv, kText, R"(json:"session_id")"sv},
    {"RepositoryID"sv, kInt64, R"(json:"repository_id")"sv},
    {"Owner"sv, kText, R"(json:"owner")"sv},
    {"Repository"sv, kText, R"(json:"repository")"sv},
    {"Number"sv, kInt64, R"(json:"number")"sv},
    {"URL"sv, kText, R"(json:"url")"sv},
    {"State"sv, kText, R"(json:"state")"sv},
    {"Draft"sv, kBool, R"(json:"draft")"sv},
    {"HeadBranch"sv, kText, R"(json:"head_branch")"sv},
    {"BaseBranch"sv, Ptr(kText), R"(json:"base_branch")"sv},
    {"Created"sv, kBool, R"(json:"created")"sv},
};
// BaseBranch is a pointer without a default tag, so there is no default to fill in and the plain
// form is enough. Giving any of these fields a default or a time type would change that.
VORN_RECORD_WITHOUT_JSON(GitHubPullRequestResult);

// Saved sandbox environments. A map or list the user gave is sent even when empty; only an unset one is left out.
constexpr FieldDesc kEnvironmentRepositoryModelFields[] = {
    {"RepositoryID"sv, kInt64, R"(json:"repository_id")"sv},
    {"Ref"sv, NullableOf(kText), R"(json:"ref,omitzero")"sv},
};
// The same record is used for saving and for reading back, inside SaveEnvironmentRequest and
// EnvironmentModel. A field added for one direction shows up in the other.
VORN_RECORD_WITHOUT_JSON(EnvironmentRepositoryModel);
// Create sends this record as the whole request and update sends it as the Body field of its own
// request, so both accept the same members. Leaving a map or list out and giving an empty one are
// different messages to the server: the first has no key, the second has the key with {} or [].
constexpr FieldDesc kSaveEnvironmentRequestFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"EnvironmentVariables"sv, MapOf(kText), R"(json:"environment_variables,omitzero")"sv},
    {"SetupScript"sv, NullableOf(kText), R"(json:"setup_script,omitzero")"sv},
    {"Repositories"sv, ListOf(EnvironmentRepositoryModel), R"(json:"repositories,omitzero")"sv},
};
VORN_RECORD(SaveEnvironmentRequest);
// The variables and repositories lack the omitzero they have in SaveEnvironmentRequest, so their
// keys are written here even when unset; the setup script may still be missing. The two ids differ
// in type: the environment's is an integer, the creating user's a text.
constexpr FieldDesc kEnvironmentModelFields[] = {
    {"EnvironmentID"sv, kInt64, R"(json:"environment_id")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"EnvironmentVariables"sv, MapOf(kText), R"(json:"environment_variables")"sv},
    {"SetupScript"sv, NullableOf(kText), R"(json:"setup_script,omitzero")"sv},
    {"Repositories"sv, ListOf(EnvironmentRepositoryModel), R"(json:"repositories")"sv},
    {"CreatedByUserID"sv, kText, R"(json:"created_by_user_id")"sv},
    {"CreatedAt"sv, kDateTimeType, R"(json:"created_at")"sv},
    {"UpdatedAt"sv, kDateTimeType, R"(json:"updated_at")"sv},
};
VORN_RECORD(EnvironmentModel);
// The limit stands beside the list and not within each environment. Its default of 5 is written
// separately from the one in kSessionRepositoryManifestFields, so changing one leaves the other as
// it was.
constexpr FieldDesc kEnvironmentListFields[] = {
    {"MaxRepositories"sv, Ptr(kInt64), R"(default:"5" json:"max_repositories")"sv},
    {"Environments"sv, ListOf(EnvironmentModel), R"(json:"environments")"sv},
};
VORN_RECORD(EnvironmentList);

// A separate set from the repository statuses: "failed" is the one value they share, and a
// finished run is "succeeded", not "ready". Code that handles both must not compare a status
// against the other set.
VORN_OPEN_ENUM(EnvironmentSetupRunModelStatus, "running"sv, "succeeded"sv, "failed"sv);
// An exit code of 0 is a value, apart from a missing or null one.
constexpr FieldDesc kEnvironmentSetupRunModelFields[] = {
    {"SessionID"sv, kText, R"(json:"session_id")"sv},
    {"Status"sv, EnvironmentSetupRunModelStatus, R"(json:"status")"sv},
    {"ExitCode"sv, NullableOf(kInt64), R"(json:"exit_code,omitzero")"sv},
    {"Detail"sv, NullableOf(kText), R"(json:"detail,omitzero")"sv},
};
VORN_RECORD_WITHOUT_JSON(EnvironmentSetupRunModel);

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

// Always sent: an unset verify goes out as its default.
constexpr FieldDesc kGetConnectionAPIV1SandboxGithubOauthConnectionsGetRequestFields[] = {
    {"Verify"sv, Ptr(kBool), R"(default:"false" queryParam:"style=form,explode=true,name=verify")"sv},
};
// The default on Verify is why this request takes the form with JSON operations, although the
// value itself goes into the query and not into a JSON body.
VORN_RECORD(GetConnectionAPIV1SandboxGithubOauthConnectionsGetRequest);

// Path values are escaped as one segment each; an integer id is written in decimal.
constexpr std::string_view kSchema3OtherSessionIDTag = R"(pathParam:"style=simple,explode=false,name=session_id")"sv;
// The name in the tag has to match the placeholder in the path template, here {repository_id}. The
// simple style puts in the bare value, so 299392 gives /repositories/299392. Put and dismiss share
// this tag.
constexpr std::string_view kRepositoryIDTag = R"(pathParam:"style=simple,explode=false,name=repository_id")"sv;
// Fills {environment_id} in the get, update and delete paths. Renaming it means changing those
// three templates together with this tag.
constexpr std::string_view kEnvironmentIDTag = R"(pathParam:"style=simple,explode=false,name=environment_id")"sv;

// One table for the two requests that hold only a session id, the manifest and the environment
// setup run. A field added here would become part of both.
constexpr FieldDesc kSessionIDRequestFields[] = {
    {"SessionID"sv, kText, kSchema3OtherSessionIDTag},
};
// The two tags send the fields different ways: the session id into the path, the Body record into
// the JSON. The field name "Body" matters beyond this table, since the command flags reach the
// members through it, as in "Body.Owner".
constexpr FieldDesc kReadCloneAPIV1SandboxSessionsSessionIDGithubReadClonePostRequestFields[] = {
    {"SessionID"sv, kText, kSchema3OtherSessionIDTag},
    {"Body"sv, components::GitHubReadCloneRequest, kBodyTag},
};
constexpr FieldDesc kPutRepositoryAPIV1SandboxSessionsSessionIDGithubRepositoriesRepositoryIDPutRequestFields[] = {
    {"SessionID"sv, kText, kSchema3OtherSessionIDTag},
    {"RepositoryID"sv, kInt64, kRepositoryIDTag},
    {"Body"sv, components::PutSessionRepositoryRequest, kBodyTag},
};
// The same shape as the put request, but with its own body record, so the two can't share a table.
// A ref has no place in this one.
constexpr FieldDesc kDismissRepositoryAPIV1SandboxSessionsSessionIDGithubRepositoriesRepositoryIDDeleteRequestFields[] =
    {
        {"SessionID"sv, kText, kSchema3OtherSessionIDTag},
        {"RepositoryID"sv, kInt64, kRepositoryIDTag},
        {"Body"sv, components::DismissSessionRepositoryRequest, kBodyTag},
};
constexpr FieldDesc kPushAPIV1SandboxSessionsSessionIDGithubPushPostRequestFields[] = {
    {"SessionID"sv, kText, kSchema3OtherSessionIDTag},
    {"Body"sv, components::GitHubPushRequest, kBodyTag},
};
// The Body record has a member that is itself called Body, so the description's full path is
// "Body.Body", while "Body" alone is the entire JSON document.
constexpr FieldDesc kCreateOrUpdateAPIV1SandboxSessionsSessionIDGithubPullRequestPostRequestFields[] = {
    {"SessionID"sv, kText, kSchema3OtherSessionIDTag},
    {"Body"sv, components::GitHubPullRequestRequest, kBodyTag},
};
// Shared by get and delete. Update can't use it, because its request also has a body.
constexpr FieldDesc kEnvironmentIDRequestFields[] = {
    {"EnvironmentID"sv, kInt64, kEnvironmentIDTag},
};
constexpr FieldDesc kUpdateEnvironmentAPIV1SandboxEnvironmentsEnvironmentIDPutRequestFields[] = {
    {"EnvironmentID"sv, kInt64, kEnvironmentIDTag},
    {"Body"sv, components::SaveEnvironmentRequest, kBodyTag},
};

// A request like this is not a JSON document as a whole: its fields go out separately, by path tag
// and body tag. That is why the plain form also serves the push and pull request wrappers below,
// whose Body records bring their own JSON operations for the defaults.
VORN_RECORD_WITHOUT_JSON(ReadCloneAPIV1SandboxSessionsSessionIDGithubReadClonePostRequest);
// The macros take just a record's name, and the tables they go with are named after that record.
// This request uses a shared table with a different name, so the descriptor is built by hand, with
// its name spelled out. The same goes for the other requests and responses below that call
// utils::Record; the text has to be kept in step with the variable.
constinit const TypeDesc ManifestAPIV1SandboxSessionsSessionIDGithubRepositoriesGetRequest = utils::Record(
    kPkg, "ManifestAPIV1SandboxSessionsSessionIDGithubRepositoriesGetRequest"sv, kSessionIDRequestFields, 0);
VORN_RECORD_WITHOUT_JSON(PutRepositoryAPIV1SandboxSessionsSessionIDGithubRepositoriesRepositoryIDPutRequest);
VORN_RECORD_WITHOUT_JSON(DismissRepositoryAPIV1SandboxSessionsSessionIDGithubRepositoriesRepositoryIDDeleteRequest);
VORN_RECORD_WITHOUT_JSON(PushAPIV1SandboxSessionsSessionIDGithubPushPostRequest);
VORN_RECORD_WITHOUT_JSON(CreateOrUpdateAPIV1SandboxSessionsSessionIDGithubPullRequestPostRequest);
constinit const TypeDesc GetEnvironmentAPIV1SandboxEnvironmentsEnvironmentIDGetRequest = utils::Record(
    kPkg, "GetEnvironmentAPIV1SandboxEnvironmentsEnvironmentIDGetRequest"sv, kEnvironmentIDRequestFields, 0);
VORN_RECORD_WITHOUT_JSON(UpdateEnvironmentAPIV1SandboxEnvironmentsEnvironmentIDPutRequest);
constinit const TypeDesc DeleteEnvironmentAPIV1SandboxEnvironmentsEnvironmentIDDeleteRequest = utils::Record(
    kPkg, "DeleteEnvironmentAPIV1SandboxEnvironmentsEnvironmentIDDeleteRequest"sv, kEnvironmentIDRequestFields, 0);
constinit const TypeDesc RunEnvironmentSetupAPIV1SandboxSessionsSessionIDEnvironmentSetupPostRequest = utils::Record(
    kPkg, "RunEnvironmentSetupAPIV1SandboxSessionsSessionIDEnvironmentSetupPostRequest"sv, kSessionIDRequestFields, 0);

// The one table behind the three responses without a body: disconnect, dismiss and
// delete-environment. The json:"-" tag keeps HTTPMeta out of JSON, so these records have nothing
// to write as a result.
constexpr FieldDesc kSchema3OtherMetaOnlyResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
};

// The quoted text names the field that holds the decoded body, and the operation's JSONAnswer
// repeats it: "AuthorizeIntent" here and in kCreateIntentAPIV1SandboxGithubOauthIntentsPost. The
// two have to agree for each operation, so rename them together.
VORN_BODY_RESPONSE(CreateIntentAPIV1SandboxGithubOauthIntentsPostResponse, "AuthorizeIntent",
                   components::AuthorizeIntent);
VORN_BODY_RESPONSE(ConnectAPIV1SandboxGithubOauthConnectionsPostResponse, "Connection", components::Connection);
VORN_BODY_RESPONSE(GetConnectionAPIV1SandboxGithubOauthConnectionsGetResponse, "ConnectionEnvelope",
                   components::ConnectionEnvelope);
constinit const TypeDesc DisconnectAPIV1SandboxGithubOauthConnectionsDeleteResponse =
    utils::Record(kPkg, "DisconnectAPIV1SandboxGithubOauthConnectionsDeleteResponse"sv, kSchema3OtherMetaOnlyResponseFields, 0);
VORN_BODY_RESPONSE(ListRepositoriesAPIV1SandboxGithubRepositoriesGetResponse, "RepositoryList",
                   components::RepositoryList);
// Refresh answers with the same body as list but has its own response type, so each operation
// keeps a distinct descriptor while the contents stay the same.
VORN_BODY_RESPONSE(RefreshRepositoriesAPIV1SandboxGithubRepositoriesRefreshPostResponse, "RepositoryList",
                   components::RepositoryList);
VORN_BODY_RESPONSE(ResolveReferenceAPIV1SandboxGithubRepositoriesResolvePostResponse, "ResolvedReference",
                   components::ResolvedReference);
VORN_BODY_RESPONSE(ReadCloneAPIV1SandboxSessionsSessionIDGithubReadClonePostResponse, "GitHubReadCloneResult",
                   components::GitHubReadCloneResult);
VORN_BODY_RESPONSE(ManifestAPIV1SandboxSessionsSessionIDGithubRepositoriesGetResponse, "SessionRepositoryManifest",
                   components::SessionRepositoryManifest);
// Put answers with the single entry it affected, not the manifest. A caller that wants the whole
// list or its limit has to ask for the manifest separately.
VORN_BODY_RESPONSE(PutRepositoryAPIV1SandboxSessionsSessionIDGithubRepositoriesRepositoryIDPutResponse,
                   "SessionRepositoryModel", components::SessionRepositoryModel);
constinit const TypeDesc DismissRepositoryAPIV1SandboxSessionsSessionIDGithubRepositoriesRepositoryIDDeleteResponse =
    utils::Record(kPkg, "DismissRepositoryAPIV1SandboxSessionsSessionIDGithubRepositoriesRepositoryIDDeleteResponse"sv,
                  kSchema3OtherMetaOnlyResponseFields, 0);
VORN_BODY_RESPONSE(PushAPIV1SandboxSessionsSessionIDGithubPushPostResponse, "GitHubPushResult",
                   components::GitHubPushResult);
VORN_BODY_RESPONSE(CreateOrUpdateAPIV1SandboxSessionsSessionIDGithubPullRequestPostResponse, "GitHubPullRequestResult",
                   components::GitHubPullRequestResult);
VORN_BODY_RESPONSE(ListEnvironmentsAPIV1SandboxEnvironmentsGetResponse, "EnvironmentList", components::EnvironmentList);
VORN_BODY_RESPONSE(CreateEnvironmentAPIV1SandboxEnvironmentsPostResponse, "EnvironmentModel",
                   components::EnvironmentModel);
VORN_BODY_RESPONSE(GetEnvironmentAPIV1SandboxEnvironmentsEnvironmentIDGetResponse, "EnvironmentModel",
                   components::EnvironmentModel);
VORN_BODY_RESPONSE(UpdateEnvironmentAPIV1SandboxEnvironmentsEnvironmentIDPutResponse, "EnvironmentModel",
                   components::EnvironmentModel);
constinit const TypeDesc DeleteEnvironmentAPIV1SandboxEnvironmentsEnvironmentIDDeleteResponse = utils::Record(
    kPkg, "DeleteEnvironmentAPIV1SandboxEnvironmentsEnvironmentIDDeleteResponse"sv, kSchema3OtherMetaOnlyResponseFields, 0);
VORN_BODY_RESPONSE(RunEnvironmentSetupAPIV1SandboxSessionsSessionIDEnvironmentSetupPostResponse,
                   "EnvironmentSetupRunModel", components::EnvironmentSetupRunModel);

// 204 and no content: the body is drained.
// The declared 422 of the operations that have one.
constexpr auto& kValidationErrors = utils::Errors<&sdkerrors::HTTPValidationError, 422>;

// Create-intent, disconnect, list and refresh declare no error status: a 422 is answered like any other 4XX.
constinit const OperationDesc kCreateIntentAPIV1SandboxGithubOauthIntentsPost{
    .OperationID = "create_intent_api_v1_sandbox_github_oauth_intents_post"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/sandbox/github/oauth/intents"sv,
    .ResponseType = &CreateIntentAPIV1SandboxGithubOauthIntentsPostResponse,
    .Success = utils::JSONAnswer<"AuthorizeIntent", 201>};
// The request is ConnectRequest itself, so kJSONWholeRequest turns all of it into the body.
// Success is declared as 201 here, as in create-intent and create-environment; the other JSON
// answers name no status and take the template's default.
constinit const OperationDesc kConnectAPIV1SandboxGithubOauthConnectionsPost{
    .OperationID = "connect_api_v1_sandbox_github_oauth_connections_post"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/sandbox/github/oauth/connections"sv,
    .RequestType = &components::ConnectRequest,
    .Body = &utils::kJSONWholeRequest,
    .ResponseType = &ConnectAPIV1SandboxGithubOauthConnectionsPostResponse,
    .Success = utils::JSONAnswer<"Connection", 201>,
    .Errors = kValidationErrors};
// Connect, get and disconnect share one path and differ by method. This one has a request type but
// no Body, as its single input goes into the query: with no flag given, the URL ends in
// ?verify=false.
constinit const OperationDesc kGetConnectionAPIV1SandboxGithubOauthConnectionsGet{
    .OperationID = "get_connection_api_v1_sandbox_github_oauth_connections_get"sv,
    .HTTPMethod = "GET"sv,
    .PathTemplate = "/api/v1/sandbox/github/oauth/connections"sv,
    .RequestType = &GetConnectionAPIV1SandboxGithubOauthConnectionsGetRequest,
    .ResponseType = &GetConnectionAPIV1SandboxGithubOauthConnectionsGetResponse,
    .Success = utils::JSONAnswer<"ConnectionEnvelope">,
    .Errors = kValidationErrors};
// Neither a JSON answer nor an error body is declared here, so Accept is opened to any type. The
// other two operations that succeed without content declare a 422 and leave Accept unset.
constinit const OperationDesc kDisconnectAPIV1SandboxGithubOauthConnectionsDelete{
    .OperationID = "disconnect_api_v1_sandbox_github_oauth_connections_delete"sv,
    .HTTPMethod = "DELETE"sv,
    .PathTemplate = "/api/v1/sandbox/github/oauth/connections"sv,
    .Accept = "*/*"sv,
    .ResponseType = &DisconnectAPIV1SandboxGithubOauthConnectionsDeleteResponse,
    .Success = kNoContentSuccess};
constinit const OperationDesc kListRepositoriesAPIV1SandboxGithubRepositoriesGet{
    .OperationID = "list_repositories_api_v1_sandbox_github_repositories_get"sv,
    .HTTPMethod = "GET"sv,
    .PathTemplate = "/api/v1/sandbox/github/repositories"sv,
    .ResponseType = &ListRepositoriesAPIV1SandboxGithubRepositoriesGetResponse,
    .Success = utils::JSONAnswer<"RepositoryList">};
// A POST with neither a request type nor a body, so the call has no input to fill in. Its answer
// is the repository list itself, which spares the caller a second request to list.
constinit const OperationDesc kRefreshRepositoriesAPIV1SandboxGithubRepositoriesRefreshPost{
    .OperationID = "refresh_repositories_api_v1_sandbox_github_repositories_refresh_post"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/sandbox/github/repositories/refresh"sv,
    .ResponseType = &RefreshRepositoriesAPIV1SandboxGithubRepositoriesRefreshPostResponse,
    .Success = utils::JSONAnswer<"RepositoryList">};
// The repository id and ref are sent in a body, which is why a lookup uses POST. The command table
// marks it as a read for the same reason.
constinit const OperationDesc kResolveReferenceAPIV1SandboxGithubRepositoriesResolvePost{
    .OperationID = "resolve_reference_api_v1_sandbox_github_repositories_resolve_post"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/sandbox/github/repositories/resolve"sv,
    .RequestType = &components::ResolveReferenceRequest,
    .Body = &utils::kJSONWholeRequest,
    .ResponseType = &ResolveReferenceAPIV1SandboxGithubRepositoriesResolvePostResponse,
    .Success = utils::JSONAnswer<"ResolvedReference">,
    .Errors = kValidationErrors};

// The double underscores come from the path: in "sessions/{session_id}/github" each slash and
// brace becomes an underscore, giving "sessions__session_id__github". The command name has single
// hyphens in the same places, so the two texts can't be turned into each other by swapping
// characters alone. Here kJSONBodyField sends just the Body field, since the request also holds a
// path value.
constinit const OperationDesc kReadCloneAPIV1SandboxSessionsSessionIDGithubReadClonePost{
    .OperationID = "read_clone_api_v1_sandbox_sessions__session_id__github_read_clone_post"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/github/read-clone"sv,
    .RequestType = &ReadCloneAPIV1SandboxSessionsSessionIDGithubReadClonePostRequest,
    .Body = &utils::kJSONBodyField,
    .ResponseType = &ReadCloneAPIV1SandboxSessionsSessionIDGithubReadClonePostResponse,
    .Success = utils::JSONAnswer<"GitHubReadCloneResult">,
    .Errors = kValidationErrors};
constinit const OperationDesc kManifestAPIV1SandboxSessionsSessionIDGithubRepositoriesGet{
    .OperationID = "manifest_api_v1_sandbox_sessions__session_id__github_repositories_get"sv,
    .HTTPMethod = "GET"sv,
    .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/github/repositories"sv,
    .RequestType = &ManifestAPIV1SandboxSessionsSessionIDGithubRepositoriesGetRequest,
    .ResponseType = &ManifestAPIV1SandboxSessionsSessionIDGithubRepositoriesGetResponse,
    .Success = utils::JSONAnswer<"SessionRepositoryManifest">,
    .Errors = kValidationErrors};
// Dismiss uses this very path with another method, so a change to the template has to be made in
// both. Both placeholders need a field with a matching path tag in the request type.
constinit const OperationDesc kPutRepositoryAPIV1SandboxSessionsSessionIDGithubRepositoriesRepositoryIDPut{
    .OperationID = "put_repository_api_v1_sandbox_sessions__session_id__github_repositories__repository_id__put"sv,
    .HTTPMethod = "PUT"sv,
    .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/github/repositories/{repository_id}"sv,
    .RequestType = &PutRepositoryAPIV1SandboxSessionsSessionIDGithubRepositoriesRepositoryIDPutRequest,
    .Body = &utils::kJSONBodyField,
    .ResponseType = &PutRepositoryAPIV1SandboxSessionsSessionIDGithubRepositoriesRepositoryIDPutResponse,
    .Success = utils::JSONAnswer<"SessionRepositoryModel">,
    .Errors = kValidationErrors};
// A DELETE with a JSON body; its 204 is taken whatever its content type.
constinit const OperationDesc kDismissRepositoryAPIV1SandboxSessionsSessionIDGithubRepositoriesRepositoryIDDelete{
    .OperationID =
        "dismiss_repository_api_v1_sandbox_sessions__session_id__github_repositories__repository_id__delete"sv,
    .HTTPMethod = "DELETE"sv,
    .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/github/repositories/{repository_id}"sv,
    .RequestType = &DismissRepositoryAPIV1SandboxSessionsSessionIDGithubRepositoriesRepositoryIDDeleteRequest,
    .Body = &utils::kJSONBodyField,
    .ResponseType = &DismissRepositoryAPIV1SandboxSessionsSessionIDGithubRepositoriesRepositoryIDDeleteResponse,
    .Success = kNoContentSuccess,
    .Errors = kValidationErrors};
constinit const OperationDesc kListEnvironmentsAPIV1SandboxEnvironmentsGet{
    .OperationID = "list_environments_api_v1_sandbox_environments_get"sv,
    .HTTPMethod = "GET"sv,
    .PathTemplate = "/api/v1/sandbox/environments"sv,
    .ResponseType = &ListEnvironmentsAPIV1SandboxEnvironmentsGetResponse,
    .Success = utils::JSONAnswer<"EnvironmentList">};
// SaveEnvironmentRequest is the request here and goes out whole. The update operation sends the
// same record through kJSONBodyField, because it has to carry the environment id next to it;
// mixing up the two body kinds would send the wrong part of the request.
constinit const OperationDesc kCreateEnvironmentAPIV1SandboxEnvironmentsPost{
    .OperationID = "create_environment_api_v1_sandbox_environments_post"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/sandbox/environments"sv,
    .RequestType = &components::SaveEnvironmentRequest,
    .Body = &utils::kJSONWholeRequest,
    .ResponseType = &CreateEnvironmentAPIV1SandboxEnvironmentsPostResponse,
    .Success = utils::JSONAnswer<"EnvironmentModel", 201>,
    .Errors = kValidationErrors};
constinit const OperationDesc kGetEnvironmentAPIV1SandboxEnvironmentsEnvironmentIDGet{
    .OperationID = "get_environment_api_v1_sandbox_environments__environment_id__get"sv,
    .HTTPMethod = "GET"sv,
    .PathTemplate = "/api/v1/sandbox/environments/{environment_id}"sv,
    .RequestType = &GetEnvironmentAPIV1SandboxEnvironmentsEnvironmentIDGetRequest,
    .ResponseType = &GetEnvironmentAPIV1SandboxEnvironmentsEnvironmentIDGetResponse,
    .Success = utils::JSONAnswer<"EnvironmentModel">,
    .Errors = kValidationErrors};
// The id comes from the path alone, as the body record has no field for it. The answer is the full
// EnvironmentModel, the same type that create and get return.
constinit const OperationDesc kUpdateEnvironmentAPIV1SandboxEnvironmentsEnvironmentIDPut{
    .OperationID = "update_environment_api_v1_sandbox_environments__environment_id__put"sv,
    .HTTPMethod = "PUT"sv,
    .PathTemplate = "/api/v1/sandbox/environments/{environment_id}"sv,
    .RequestType = &UpdateEnvironmentAPIV1SandboxEnvironmentsEnvironmentIDPutRequest,
    .Body = &utils::kJSONBodyField,
    .ResponseType = &UpdateEnvironmentAPIV1SandboxEnvironmentsEnvironmentIDPutResponse,
    .Success = utils::JSONAnswer<"EnvironmentModel">,
    .Errors = kValidationErrors};
// Unlike dismiss, this DELETE has no Body: the id in the path is all it sends. Success has no
// content, so the caller gets back nothing about the environment that was removed.
constinit const OperationDesc kDeleteEnvironmentAPIV1SandboxEnvironmentsEnvironmentIDDelete{
    .OperationID = "delete_environment_api_v1_sandbox_environments__environment_id__delete"sv,
    .HTTPMethod = "DELETE"sv,
    .PathTemplate = "/api/v1/sandbox/environments/{environment_id}"sv,
    .RequestType = &DeleteEnvironmentAPIV1SandboxEnvironmentsEnvironmentIDDeleteRequest,
    .ResponseType = &DeleteEnvironmentAPIV1SandboxEnvironmentsEnvironmentIDDeleteResponse,
    .Success = kNoContentSuccess,
    .Errors = kValidationErrors};
// A POST without a body: no Content-Type goes out.
constinit const OperationDesc kRunEnvironmentSetupAPIV1SandboxSessionsSessionIDEnvironmentSetupPost{
    .OperationID = "run_environment_setup_api_v1_sandbox_sessions__session_id__environment_setup_post"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/environment-setup"sv,
    .RequestType = &RunEnvironmentSetupAPIV1SandboxSessionsSessionIDEnvironmentSetupPostRequest,
    .ResponseType = &RunEnvironmentSetupAPIV1SandboxSessionsSessionIDEnvironmentSetupPostResponse,
    .Success = utils::JSONAnswer<"EnvironmentSetupRunModel">,
    .Errors = kValidationErrors};
// The session is in the path, while the generation and branch are in the body. The answer is the
// typed push result under the default success status, so a caller has to read NoChanges there to
// learn whether anything was pushed; the status does not tell.
constinit const OperationDesc kPushAPIV1SandboxSessionsSessionIDGithubPushPost{
    .OperationID = "push_api_v1_sandbox_sessions__session_id__github_push_post"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/github/push"sv,
    .RequestType = &PushAPIV1SandboxSessionsSessionIDGithubPushPostRequest,
    .Body = &utils::kJSONBodyField,
    .ResponseType = &PushAPIV1SandboxSessionsSessionIDGithubPushPostResponse,
    .Success = utils::JSONAnswer<"GitHubPushResult">,
    .Errors = kValidationErrors};
// One POST covers both creating and updating, and a single success answer is declared for the two.
// The Created field of the result is what sets them apart, not the HTTP status.
constinit const OperationDesc kCreateOrUpdateAPIV1SandboxSessionsSessionIDGithubPullRequestPost{
    .OperationID = "create_or_update_api_v1_sandbox_sessions__session_id__github_pull_request_post"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/github/pull-request"sv,
    .RequestType = &CreateOrUpdateAPIV1SandboxSessionsSessionIDGithubPullRequestPostRequest,
    .Body = &utils::kJSONBodyField,
    .ResponseType = &CreateOrUpdateAPIV1SandboxSessionsSessionIDGithubPullRequestPostResponse,
    .Success = utils::JSONAnswer<"GitHubPullRequestResult">,
    .Errors = kValidationErrors};
}  // namespace vorn::sdk::operations
