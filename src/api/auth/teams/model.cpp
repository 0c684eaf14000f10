// Descriptor tables and operation rows of the team operations. Every answer record reads keys it lacks as empty
// values; every declared error status decodes into a message-only typed error named after the operation.
#include "api/auth/teams/model.h"

#include "api/shared/messageerrors.h"
#include "api/shared/tables.h"

namespace vorn::sdk::sdkerrors {

VORN_MESSAGE_ERRORS(CreateTeam);
VORN_MESSAGE_ERRORS(ListTeams);
VORN_MESSAGE_ERRORS(GetTeam);
VORN_MESSAGE_ERRORS(UpdateTeam);
VORN_MESSAGE_ERRORS(DeleteTeam);
VORN_MESSAGE_ERRORS(AddTeamMember);
VORN_MESSAGE_ERRORS(ListTeamMembers);
VORN_MESSAGE_ERRORS(RemoveTeamMember);

}  // namespace vorn::sdk::sdkerrors

namespace vorn::sdk::operations {

using namespace std::literals;

namespace {

constexpr std::string_view kTeamsOrgIDTag = R"(pathParam:"style=simple,explode=false,name=orgId")"sv;
constexpr std::string_view kTeamIDTag = R"(pathParam:"style=simple,explode=false,name=teamId")"sv;

// ---- Requests ----

constexpr FieldDesc kNameBodyFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
};
constinit const TypeDesc CreateTeamRequestBody = utils::Record(kPkg, "CreateTeamRequestBody"sv, kNameBodyFields, 0);
constinit const TypeDesc UpdateTeamRequestBody = utils::Record(kPkg, "UpdateTeamRequestBody"sv, kNameBodyFields, 0);
constexpr FieldDesc kAddTeamMemberRequestBodyFields[] = {
    {"UserID"sv, kText, R"(json:"userId")"sv},
};
VORN_RECORD_WITHOUT_JSON(AddTeamMemberRequestBody);

constexpr FieldDesc kTeamsOrgIDFields[] = {
    {"OrgID"sv, kText, kTeamsOrgIDTag},
};
constexpr FieldDesc kTeamPathFields[] = {
    {"OrgID"sv, kText, kTeamsOrgIDTag},
    {"TeamID"sv, kText, kTeamIDTag},
};
constexpr FieldDesc kCreateTeamRequestFields[] = {
    {"OrgID"sv, kText, kTeamsOrgIDTag},
    {"Body"sv, Ptr(CreateTeamRequestBody), kBodyTag},
};
constexpr FieldDesc kUpdateTeamRequestFields[] = {
    {"OrgID"sv, kText, kTeamsOrgIDTag},
    {"TeamID"sv, kText, kTeamIDTag},
    {"Body"sv, Ptr(UpdateTeamRequestBody), kBodyTag},
};
constexpr FieldDesc kAddTeamMemberRequestFields[] = {
    {"OrgID"sv, kText, kTeamsOrgIDTag},
    {"TeamID"sv, kText, kTeamIDTag},
    {"Body"sv, Ptr(AddTeamMemberRequestBody), kBodyTag},
};
constexpr FieldDesc kRemoveTeamMemberRequestFields[] = {
    {"OrgID"sv, kText, kTeamsOrgIDTag},
    {"TeamID"sv, kText, kTeamIDTag},
    {"MemberID"sv, kText, R"(pathParam:"style=simple,explode=false,name=memberId")"sv},
};

VORN_RECORD(CreateTeamRequest);
constinit const TypeDesc ListTeamsRequest = utils::Record(kPkg, "ListTeamsRequest"sv, kTeamsOrgIDFields, 0);
constinit const TypeDesc GetTeamRequest = utils::Record(kPkg, "GetTeamRequest"sv, kTeamPathFields, 0);
VORN_RECORD(UpdateTeamRequest);
constinit const TypeDesc DeleteTeamRequest = utils::Record(kPkg, "DeleteTeamRequest"sv, kTeamPathFields, 0);
VORN_RECORD(AddTeamMemberRequest);
constinit const TypeDesc ListTeamMembersRequest = utils::Record(kPkg, "ListTeamMembersRequest"sv, kTeamPathFields, 0);
VORN_RECORD_WITHOUT_JSON(RemoveTeamMemberRequest);

// ---- Answers ----

constexpr FieldDesc kTeamFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"OrganizationID"sv, kText, R"(json:"organizationId")"sv},
    {"CreatedAt"sv, kText, R"(json:"createdAt")"sv},
    {"UpdatedAt"sv, kText, R"(json:"updatedAt")"sv},
};
constinit const TypeDesc CreateTeamTeam = utils::Record(kPkg, "CreateTeamTeam"sv, kTeamFields, 0);
constinit const TypeDesc ListTeamsTeam = utils::Record(kPkg, "ListTeamsTeam"sv, kTeamFields, 0);
constinit const TypeDesc GetTeamTeam = utils::Record(kPkg, "GetTeamTeam"sv, kTeamFields, 0);
constinit const TypeDesc UpdateTeamTeam = utils::Record(kPkg, "UpdateTeamTeam"sv, kTeamFields, 0);

constexpr FieldDesc kTeamsMemberFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"TeamID"sv, kText, R"(json:"teamId")"sv},
    {"UserID"sv, kText, R"(json:"userId")"sv},
    {"CreatedAt"sv, kText, R"(json:"createdAt")"sv},
};
constinit const TypeDesc AddTeamMemberMember = utils::Record(kPkg, "AddTeamMemberMember"sv, kTeamsMemberFields, 0);
constinit const TypeDesc ListTeamMembersMember = utils::Record(kPkg, "ListTeamMembersMember"sv, kTeamsMemberFields, 0);

constexpr FieldDesc kCreateTeamResponseBodyFields[] = {
    {"Team"sv, CreateTeamTeam, R"(json:"team")"sv},
};
constexpr FieldDesc kGetTeamResponseBodyFields[] = {
    {"Team"sv, GetTeamTeam, R"(json:"team")"sv},
};
constexpr FieldDesc kUpdateTeamResponseBodyFields[] = {
    {"Team"sv, UpdateTeamTeam, R"(json:"team")"sv},
};
constexpr FieldDesc kListTeamsResponseBodyFields[] = {
    {"Teams"sv, ListOf(ListTeamsTeam), R"(json:"teams")"sv},
};
constexpr FieldDesc kAddTeamMemberResponseBodyFields[] = {
    {"Member"sv, AddTeamMemberMember, R"(json:"member")"sv},
};
constexpr FieldDesc kListTeamMembersResponseBodyFields[] = {
    {"Members"sv, ListOf(ListTeamMembersMember), R"(json:"members")"sv},
};
// What a deletion answers: the id and whether it took place.
constexpr FieldDesc kTeamsDeletedFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Deleted"sv, kBool, R"(json:"deleted")"sv},
};

VORN_RECORD_WITHOUT_JSON(CreateTeamResponseBody);
VORN_RECORD_WITHOUT_JSON(GetTeamResponseBody);
VORN_RECORD_WITHOUT_JSON(UpdateTeamResponseBody);
VORN_RECORD_WITHOUT_JSON(ListTeamsResponseBody);
constinit const TypeDesc DeleteTeamResponseBody = utils::Record(kPkg, "DeleteTeamResponseBody"sv, kTeamsDeletedFields, 0);
VORN_RECORD_WITHOUT_JSON(AddTeamMemberResponseBody);
VORN_RECORD_WITHOUT_JSON(ListTeamMembersResponseBody);
constinit const TypeDesc RemoveTeamMemberResponseBody =
    utils::Record(kPkg, "RemoveTeamMemberResponseBody"sv, kTeamsDeletedFields, 0);

VORN_BODY_RESPONSE(CreateTeamResponse, "Object", CreateTeamResponseBody);
VORN_BODY_RESPONSE(ListTeamsResponse, "Object", ListTeamsResponseBody);
VORN_BODY_RESPONSE(GetTeamResponse, "Object", GetTeamResponseBody);
VORN_BODY_RESPONSE(UpdateTeamResponse, "Object", UpdateTeamResponseBody);
VORN_BODY_RESPONSE(DeleteTeamResponse, "Object", DeleteTeamResponseBody);
VORN_BODY_RESPONSE(AddTeamMemberResponse, "Object", AddTeamMemberResponseBody);
VORN_BODY_RESPONSE(ListTeamMembersResponse, "Object", ListTeamMembersResponseBody);
VORN_BODY_RESPONSE(RemoveTeamMemberResponse, "Object", RemoveTeamMemberResponseBody);

// An absent body sends none, and no Content-Type.
constexpr BodyDesc kTeamsOptionalBody{"Body"sv, "json"sv, kBodyTag, true};

constexpr std::string_view kTeamsPath = "/api/v1/authentication/orgs/{orgId}/teams"sv;
constexpr std::string_view kTeamPath = "/api/v1/authentication/orgs/{orgId}/teams/{teamId}"sv;
constexpr std::string_view kMembersPath = "/api/v1/authentication/orgs/{orgId}/teams/{teamId}/members"sv;

}  // namespace

constinit const OperationDesc kCreateTeam{.OperationID = "createTeam"sv,
                                          .HTTPMethod = "POST"sv,
                                          .PathTemplate = kTeamsPath,
                                          .RequestType = &CreateTeamRequest,
                                          .Body = &kTeamsOptionalBody,
                                          .ResponseType = &CreateTeamResponse,
                                          .Success = utils::JSONAnswer<"Object", 201>,
                                          .Errors = sdkerrors::kCreateTeamErrors};
constinit const OperationDesc kListTeams{.OperationID = "listTeams"sv,
                                         .HTTPMethod = "GET"sv,
                                         .PathTemplate = kTeamsPath,
                                         .RequestType = &ListTeamsRequest,
                                         .ResponseType = &ListTeamsResponse,
                                         .Success = utils::JSONAnswer<"Object">,
                                         .Errors = sdkerrors::kListTeamsErrors};
constinit const OperationDesc kGetTeam{.OperationID = "getTeam"sv,
                                       .HTTPMethod = "GET"sv,
                                       .PathTemplate = kTeamPath,
                                       .RequestType = &GetTeamRequest,
                                       .ResponseType = &GetTeamResponse,
                                       .Success = utils::JSONAnswer<"Object">,
                                       .Errors = sdkerrors::kGetTeamErrors};
constinit const OperationDesc kUpdateTeam{.OperationID = "updateTeam"sv,
                                          .HTTPMethod = "PATCH"sv,
                                          .PathTemplate = kTeamPath,
                                          .RequestType = &UpdateTeamRequest,
                                          .Body = &kTeamsOptionalBody,
                                          .ResponseType = &UpdateTeamResponse,
                                          .Success = utils::JSONAnswer<"Object">,
                                          .Errors = sdkerrors::kUpdateTeamErrors};
constinit const OperationDesc kDeleteTeam{.OperationID = "deleteTeam"sv,
                                          .HTTPMethod = "DELETE"sv,
                                          .PathTemplate = kTeamPath,
                                          .RequestType = &DeleteTeamRequest,
                                          .ResponseType = &DeleteTeamResponse,
                                          .Success = utils::JSONAnswer<"Object">,
                                          .Errors = sdkerrors::kDeleteTeamErrors};
constinit const OperationDesc kAddTeamMember{.OperationID = "addTeamMember"sv,
                                             .HTTPMethod = "POST"sv,
                                             .PathTemplate = kMembersPath,
                                             .RequestType = &AddTeamMemberRequest,
                                             .Body = &kTeamsOptionalBody,
                                             .ResponseType = &AddTeamMemberResponse,
                                             .Success = utils::JSONAnswer<"Object", 201>,
                                             .Errors = sdkerrors::kAddTeamMemberErrors};
constinit const OperationDesc kListTeamMembers{.OperationID = "listTeamMembers"sv,
                                               .HTTPMethod = "GET"sv,
                                               .PathTemplate = kMembersPath,
                                               .RequestType = &ListTeamMembersRequest,
                                               .ResponseType = &ListTeamMembersResponse,
                                               .Success = utils::JSONAnswer<"Object">,
                                               .Errors = sdkerrors::kListTeamMembersErrors};
constinit const OperationDesc kRemoveTeamMember{
    .OperationID = "removeTeamMember"sv,
    .HTTPMethod = "DELETE"sv,
    .PathTemplate = "/api/v1/authentication/orgs/{orgId}/teams/{teamId}/members/{memberId}"sv,
    .RequestType = &RemoveTeamMemberRequest,
    .ResponseType = &RemoveTeamMemberResponse,
    .Success = utils::JSONAnswer<"Object">,
    .Errors = sdkerrors::kRemoveTeamMemberErrors};
}  // namespace vorn::sdk::operations
