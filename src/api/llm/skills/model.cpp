// Descriptor tables and operation rows of the skills, their versions and the preconfigured skills. The "object"
// members hold no value of their own: they are always written with their constant and checked against it when
// read. Nothing of these records is left out when empty; an absent page cursor is written as null. Skill files
// go up as multipart parts named "files"; the two content downloads hand the zip archive over unread.
#include "api/llm/skills/model.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// One page of a listing: its items and the cursors around them.
template <const TypeDesc* Item>
constexpr FieldDesc kSkillsPageFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv}, {"Data"sv, ListOf(*Item), R"(json:"data")"sv},
    {"FirstID"sv, Ptr(kText), R"(json:"first_id")"sv},      {"HasMore"sv, kBool, R"(json:"has_more")"sv},
    {"LastID"sv, Ptr(kText), R"(json:"last_id")"sv},
};

// One skill as the service returns it. DefaultVersion and LatestVersion are separate texts, and
// the update request further down can set only the first of them. CreatedAt is a plain 64-bit
// integer with no date conversion in its tag.
constexpr FieldDesc kSkillFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"CreatedAt"sv, kInt64, R"(json:"created_at")"sv},
    {"DefaultVersion"sv, kText, R"(json:"default_version")"sv},
    {"Description"sv, kText, R"(json:"description")"sv},
    {"LatestVersion"sv, kText, R"(json:"latest_version")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"object"sv, kText, R"(const:"skill" json:"object")"sv},
};
// The macro gets only the record's name, so the member table is found by the pattern k, name,
// Fields: Skill goes with kSkillFields. Renaming just one of the two breaks the match. The record
// also has to stand above the page table below, which takes its address as a template argument.
VORN_RECORD(Skill);

// Instantiates the shared page table with Skill as the item type, so "data" becomes a list of
// Skill while the cursors stay the same for every listing. The reference adds no second table; it
// only gives this one the name that VORN_RECORD(SkillList) needs.
constexpr auto& kSkillListFields = kSkillsPageFields<&Skill>;
// The answer to a delete is a record of its own: it keeps the ID, adds the Deleted flag and has
// the constant "skill.deleted" where a Skill has "skill", so neither passes for the other when
// read.
constexpr FieldDesc kDeletedSkillFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Deleted"sv, kBool, R"(json:"deleted")"sv},
    {"object"sv, kText, R"(const:"skill.deleted" json:"object")"sv},
};
VORN_RECORD(SkillList);
VORN_RECORD(DeletedSkill);

// Preconfigured skills have no ID, creation time or version members. Nothing in this record can
// therefore fill the skill_id or version of the other requests; a caller gets just the name and
// the description.
constexpr FieldDesc kPreconfiguredSkillFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Description"sv, kText, R"(json:"description")"sv},
    {"object"sv, kText, R"(const:"preconfigured_skill" json:"object")"sv},
};
VORN_RECORD(PreconfiguredSkill);
// A second instantiation of the page table. It is a separate array from the one for Skill, but a
// change to the template's members reaches both, and the listing of versions too.
constexpr auto& kPreconfiguredSkillListFields = kSkillsPageFields<&PreconfiguredSkill>;
VORN_RECORD(PreconfiguredSkillList);

// The update body always carries the version, even an empty one.
constexpr FieldDesc kSkillUpdateRequestFields[] = {
    {"DefaultVersion"sv, kText, R"(json:"default_version")"sv},
};
// Declared here because UpdateSkillRequest, in the operations namespace below, uses this
// descriptor as the type of its Body member.
VORN_RECORD_WITHOUT_JSON(SkillUpdateRequest);

// A version has its own ID and also names its parent in SkillID. Requests for a single version are
// built from SkillID and Version, not from ID: the path templates below have places for {skill_id}
// and {version} only.
constexpr FieldDesc kSkillVersionFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"CreatedAt"sv, kInt64, R"(json:"created_at")"sv},
    {"Description"sv, kText, R"(json:"description")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"object"sv, kText, R"(const:"skill.version" json:"object")"sv},
    {"SkillID"sv, kText, R"(json:"skill_id")"sv},
    {"Version"sv, kText, R"(json:"version")"sv},
};
VORN_RECORD(SkillVersion);

constexpr auto& kSkillVersionListFields = kSkillsPageFields<&SkillVersion>;
// Unlike the deleted skill, this record also returns Version, the text that was used in the path.
// It has no SkillID, so a caller that needs the parent must keep it from the request.
constexpr FieldDesc kDeletedSkillVersionFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Deleted"sv, kBool, R"(json:"deleted")"sv},
    {"object"sv, kText, R"(const:"skill.version.deleted" json:"object")"sv},
    {"Version"sv, kText, R"(json:"version")"sv},
};
VORN_RECORD(SkillVersionList);
VORN_RECORD(DeletedSkillVersion);

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

// The name in the tag must equal the placeholder in the path templates. With SkillID "abc",
// {skill_id} in kSkillPath gives /api/v1/llm/skills/abc.
constexpr std::string_view kSkillIDTag = R"(pathParam:"style=simple,explode=false,name=skill_id")"sv;
// Fills {version} in the same way: SkillID "abc" and Version "2" give
// /api/v1/llm/skills/abc/versions/2.
constexpr std::string_view kVersionTag = R"(pathParam:"style=simple,explode=false,name=version")"sv;
// Form style with explode writes one name=value pair per parameter, as in
// after=abc&limit=20&order=desc. This tag declares no default, unlike the two that follow, so a
// listing without a cursor has no value to fall back on here.
constexpr std::string_view kAfterTag = R"(queryParam:"style=form,explode=true,name=after")"sv;
// The default is text inside the tag, while the members that use it are integer pointers, so it
// has to stay a text that reads as a whole number. Both listings, of skills and of versions, share
// it.
constexpr std::string_view kLimitTag = R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv;
// The default must be one of the values of both closed enums below, since the two listings share
// this tag although their Order members have different types.
constexpr std::string_view kSkillsOrderTag = R"(default:"desc" queryParam:"style=form,explode=true,name=order")"sv;

// The two listings have an enum type each with equal values. A value added to one does not reach
// the other, and dropping "desc" from either would leave the shared default outside its set.
VORN_CLOSED_ENUM(ListSkillsOrder, "asc"sv, "desc"sv);
VORN_CLOSED_ENUM(ListSkillVersionsOrder, "asc"sv, "desc"sv);

// One uploaded file: the name its part carries (its media type follows the name's extension) and its bytes.
constexpr FieldDesc kSkillFileFields[] = {
    {"FileName"sv, kText, R"(multipartForm:"name=fileName")"sv},
    {"Content"sv, kBytes, R"(multipartForm:"content")"sv},
};
// Both upload records have the same two members. These references give the one table the two names
// that the macros below look for, so an edit to kSkillFileFields changes both uploads.
constexpr auto& kCreateSkillFileFields = kSkillFileFields;
constexpr auto& kCreateSkillVersionFileFields = kSkillFileFields;
VORN_RECORD_WITHOUT_JSON(CreateSkillFile);
VORN_RECORD_WITHOUT_JSON(CreateSkillVersionFile);

// This request has no path parameter and no Body member: the request record itself is the form,
// which is why its row uses kMultipartWholeRequest. Each element of Files becomes a part of its
// own under the same name.
constexpr FieldDesc kCreateSkillRequestFields[] = {
    {"Files"sv, ListOf(CreateSkillFile), R"(multipartForm:"file,name=files")"sv},
};
// The three members are pointers so that "not given" can be told from a real value such as an
// empty text or 0.
constexpr FieldDesc kListSkillsRequestFields[] = {
    {"After"sv, Ptr(kText), kAfterTag},
    {"Limit"sv, Ptr(kInt64), kLimitTag},
    {"Order"sv, Ptr(ListSkillsOrder), kSkillsOrderTag},
};
// One table for the three requests that need nothing but the skill's id: get, delete and content
// download. A member added here would appear in all three.
constexpr FieldDesc kSkillIDRequestFields[] = {
    {"SkillID"sv, kText, kSkillIDTag},
};
// The two members go to different places: SkillID into the path, and Body, marked by its request
// tag, into the JSON payload. The id is therefore not repeated in the body.
constexpr FieldDesc kUpdateSkillRequestFields[] = {
    {"SkillID"sv, kText, kSkillIDTag},
    {"Body"sv, components::SkillUpdateRequest, R"(request:"mediaType=application/json")"sv},
};
VORN_RECORD(CreateSkillRequest);
VORN_RECORD(ListSkillsRequest);
// Written out instead of using the macro, because the macro would look for a table named after
// each record, and these three share kSkillIDRequestFields. The name text is given by hand here
// and has to be kept equal to the variable's name.
constinit const TypeDesc GetSkillRequest = utils::Record(kPkg, "GetSkillRequest"sv, kSkillIDRequestFields, 0);
constinit const TypeDesc DeleteSkillRequest = utils::Record(kPkg, "DeleteSkillRequest"sv, kSkillIDRequestFields, 0);
constinit const TypeDesc GetSkillContentRequest =
    utils::Record(kPkg, "GetSkillContentRequest"sv, kSkillIDRequestFields, 0);
VORN_RECORD_WITHOUT_JSON(UpdateSkillRequest);

// A version's default is a text part "true" or "false", and no part at all when it is not given.
constexpr FieldDesc kCreateSkillVersionRequestBodyFields[] = {
    {"Files"sv, ListOf(CreateSkillVersionFile), R"(multipartForm:"file,name=files")"sv},
    {"Default"sv, Ptr(kBool), R"(multipartForm:"name=default")"sv},
};
VORN_RECORD(CreateSkillVersionRequestBody);
// Creating a version needs the parent's id in the path, so the form cannot be the whole request as
// it is for a new skill. It sits in Body instead, and the row pairs this with kMultipartBodyField.
constexpr FieldDesc kCreateSkillVersionRequestFields[] = {
    {"SkillID"sv, kText, kSkillIDTag},
    {"Body"sv, CreateSkillVersionRequestBody, R"(request:"mediaType=multipart/form-data")"sv},
};
// The skill listing's parameters plus the parent's id. Order uses the enum that belongs to this
// listing, not ListSkillsOrder.
constexpr FieldDesc kListSkillVersionsRequestFields[] = {
    {"SkillID"sv, kText, kSkillIDTag},
    {"After"sv, Ptr(kText), kAfterTag},
    {"Limit"sv, Ptr(kInt64), kLimitTag},
    {"Order"sv, Ptr(ListSkillVersionsOrder), kSkillsOrderTag},
};
// Versions are texts, placed in the path as one escaped segment like the skill id.
constexpr FieldDesc kSkillVersionRequestFields[] = {
    {"SkillID"sv, kText, kSkillIDTag},
    {"Version"sv, kText, kVersionTag},
};
VORN_RECORD_WITHOUT_JSON(CreateSkillVersionRequest);
VORN_RECORD(ListSkillVersionsRequest);
// The three requests for a single version share kSkillVersionRequestFields, so they are spelled
// out like the skill id requests above.
constinit const TypeDesc GetSkillVersionRequest =
    utils::Record(kPkg, "GetSkillVersionRequest"sv, kSkillVersionRequestFields, 0);
constinit const TypeDesc DeleteSkillVersionRequest =
    utils::Record(kPkg, "DeleteSkillVersionRequest"sv, kSkillVersionRequestFields, 0);
constinit const TypeDesc GetSkillVersionContentRequest =
    utils::Record(kPkg, "GetSkillVersionContentRequest"sv, kSkillVersionRequestFields, 0);

// The middle argument names the member that receives the decoded body. The operation's row repeats
// that text in JSONAnswer, here "Skill", and the two must stay equal for the answer to find its
// member.
VORN_BODY_RESPONSE(CreateSkillResponse, "Skill", components::Skill);
VORN_BODY_RESPONSE(ListSkillsResponse, "SkillList", components::SkillList);
VORN_BODY_RESPONSE(GetSkillResponse, "Skill", components::Skill);
VORN_BODY_RESPONSE(UpdateSkillResponse, "Skill", components::Skill);
VORN_BODY_RESPONSE(DeleteSkillResponse, "DeletedSkill", components::DeletedSkill);
VORN_BODY_RESPONSE(ListPreconfiguredSkillsResponse, "PreconfiguredSkillList", components::PreconfiguredSkillList);
VORN_BODY_RESPONSE(CreateSkillVersionResponse, "SkillVersion", components::SkillVersion);
VORN_BODY_RESPONSE(ListSkillVersionsResponse, "SkillVersionList", components::SkillVersionList);
VORN_BODY_RESPONSE(GetSkillVersionResponse, "SkillVersion", components::SkillVersion);
VORN_BODY_RESPONSE(DeleteSkillVersionResponse, "DeletedSkillVersion", components::DeletedSkillVersion);

// The content downloads: the archive's body, left open for whoever writes it out.
constexpr FieldDesc kContentResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ResponseStream"sv, kByteStream, ""sv},
};
// Both download responses share one table, so the member ResponseStream exists in each of them and
// a single content row below can serve both.
constinit const TypeDesc GetSkillContentResponse =
    utils::Record(kPkg, "GetSkillContentResponse"sv, kContentResponseFields, 0);
constinit const TypeDesc GetSkillVersionContentResponse =
    utils::Record(kPkg, "GetSkillVersionContentResponse"sv, kContentResponseFields, 0);

// Used twice for each download: as the Accept value of the request and as the media type listed
// for the answer. Keeping it in one constant stops the two from drifting apart.
constexpr std::string_view kSkillsZip = "application/zip"sv;
// Ties the zip media type to the member ResponseStream by its name. Renaming that member in
// kContentResponseFields means changing this text too. Binary is the kind that goes with a byte
// stream rather than a decoded record.
constexpr ResponseContent kSkillsZipContent[] = {{kSkillsZip, ContentKind::Binary, "ResponseStream"sv}};
constexpr SuccessStatus kSkillsZipSuccess[] = {{200, kSkillsZipContent}};

// The collection path serves two operations that differ by method: POST creates a skill and GET
// lists them. The item path below is shared in the same way by get, update and delete.
constexpr std::string_view kSkillsPath = "/api/v1/llm/skills"sv;
constexpr std::string_view kSkillPath = "/api/v1/llm/skills/{skill_id}"sv;
constexpr std::string_view kSkillsVersionsPath = "/api/v1/llm/skills/{skill_id}/versions"sv;
constexpr std::string_view kVersionPath = "/api/v1/llm/skills/{skill_id}/versions/{version}"sv;

// Body and RequestType belong together: kMultipartWholeRequest fits CreateSkillRequest because
// that record holds nothing but form members.
constinit const OperationDesc kCreateSkill{.OperationID = "createSkill"sv,
                                           .HTTPMethod = "POST"sv,
                                           .PathTemplate = kSkillsPath,
                                           .RequestType = &CreateSkillRequest,
                                           .Body = &utils::kMultipartWholeRequest,
                                           .ResponseType = &CreateSkillResponse,
                                           .Success = utils::JSONAnswer<"Skill">};
// A GET without a Body entry: everything the request holds goes into the query string.
constinit const OperationDesc kListSkills{.OperationID = "listSkills"sv,
                                          .HTTPMethod = "GET"sv,
                                          .PathTemplate = kSkillsPath,
                                          .RequestType = &ListSkillsRequest,
                                          .ResponseType = &ListSkillsResponse,
                                          .Success = utils::JSONAnswer<"SkillList">};
constinit const OperationDesc kGetSkill{.OperationID = "getSkill"sv,
                                        .HTTPMethod = "GET"sv,
                                        .PathTemplate = kSkillPath,
                                        .RequestType = &GetSkillRequest,
                                        .ResponseType = &GetSkillResponse,
                                        .Success = utils::JSONAnswer<"Skill">};
// Updates use POST on the item path, not PUT or PATCH, so only the path tells this row from
// createSkill.
constinit const OperationDesc kUpdateSkill{.OperationID = "updateSkill"sv,
                                           .HTTPMethod = "POST"sv,
                                           .PathTemplate = kSkillPath,
                                           .RequestType = &UpdateSkillRequest,
                                           .Body = &utils::kJSONBodyField,
                                           .ResponseType = &UpdateSkillResponse,
                                           .Success = utils::JSONAnswer<"Skill">};
constinit const OperationDesc kDeleteSkill{.OperationID = "deleteSkill"sv,
                                           .HTTPMethod = "DELETE"sv,
                                           .PathTemplate = kSkillPath,
                                           .RequestType = &DeleteSkillRequest,
                                           .ResponseType = &DeleteSkillResponse,
                                           .Success = utils::JSONAnswer<"DeletedSkill">};
// Accept is set in the two download rows only, since their answer is an archive; the rows that
// answer with JSON leave it at its default.
constinit const OperationDesc kGetSkillContent{.OperationID = "getSkillContent"sv,
                                               .HTTPMethod = "GET"sv,
                                               .PathTemplate = "/api/v1/llm/skills/{skill_id}/content"sv,
                                               .RequestType = &GetSkillContentRequest,
                                               .Accept = kSkillsZip,
                                               .ResponseType = &GetSkillContentResponse,
                                               .Success = kSkillsZipSuccess};
constinit const OperationDesc kCreateSkillVersion{.OperationID = "createSkillVersion"sv,
                                                  .HTTPMethod = "POST"sv,
                                                  .PathTemplate = kSkillsVersionsPath,
                                                  .RequestType = &CreateSkillVersionRequest,
                                                  .Body = &utils::kMultipartBodyField,
                                                  .ResponseType = &CreateSkillVersionResponse,
                                                  .Success = utils::JSONAnswer<"SkillVersion">};
constinit const OperationDesc kListSkillVersions{.OperationID = "listSkillVersions"sv,
                                                 .HTTPMethod = "GET"sv,
                                                 .PathTemplate = kSkillsVersionsPath,
                                                 .RequestType = &ListSkillVersionsRequest,
                                                 .ResponseType = &ListSkillVersionsResponse,
                                                 .Success = utils::JSONAnswer<"SkillVersionList">};
constinit const OperationDesc kGetSkillVersion{.OperationID = "getSkillVersion"sv,
                                               .HTTPMethod = "GET"sv,
                                               .PathTemplate = kVersionPath,
                                               .RequestType = &GetSkillVersionRequest,
                                               .ResponseType = &GetSkillVersionResponse,
                                               .Success = utils::JSONAnswer<"SkillVersion">};
constinit const OperationDesc kDeleteSkillVersion{.OperationID = "deleteSkillVersion"sv,
                                                  .HTTPMethod = "DELETE"sv,
                                                  .PathTemplate = kVersionPath,
                                                  .RequestType = &DeleteSkillVersionRequest,
                                                  .ResponseType = &DeleteSkillVersionResponse,
                                                  .Success = utils::JSONAnswer<"DeletedSkillVersion">};
constinit const OperationDesc kGetSkillVersionContent{
    .OperationID = "getSkillVersionContent"sv,
    .HTTPMethod = "GET"sv,
    .PathTemplate = "/api/v1/llm/skills/{skill_id}/versions/{version}/content"sv,
    .RequestType = &GetSkillVersionContentRequest,
    .Accept = kSkillsZip,
    .ResponseType = &GetSkillVersionContentResponse,
    .Success = kSkillsZipSuccess};
// Has no RequestType, as the operation takes no parameters. The fixed segment "preconfigured"
// stands where kSkillPath has {skill_id}, so this path has the same shape as getSkill's, and a
// skill id with exactly that text would build the same one.
constinit const OperationDesc kListPreconfiguredSkills{.OperationID = "listPreconfiguredSkills"sv,
                                                       .HTTPMethod = "GET"sv,
                                                       .PathTemplate = "/api/v1/llm/skills/preconfigured"sv,
                                                       .ResponseType = &ListPreconfiguredSkillsResponse,
                                                       .Success = utils::JSONAnswer<"PreconfiguredSkillList">};
}  // namespace vorn::sdk::operations
