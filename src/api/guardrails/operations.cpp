// Descriptor tables and operation rows of the guardrails operations. None declares a typed error body: every
// error status is the default API error.
#include "api/guardrails/operations.h"

#include "api/guardrails/records.h"

namespace vorn::sdk::operations {

using namespace std::literals;
using utils::BodyDesc;
using utils::ContentKind;
using utils::FieldDesc;
using utils::kAny;
using utils::kText;
using utils::OperationDesc;
using utils::Ptr;
using utils::ResponseContent;
using utils::SuccessStatus;
using utils::TypeDesc;

namespace {

constexpr std::string_view kPkg = "operations"sv;

constexpr FieldDesc kDeleteGuardrailsRequestFields[] = {
    {"TeamID"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=team_id")"sv},
};

constexpr FieldDesc kGetGuardrailsResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"GetGuardrailsResponse"sv, Ptr(components::GetGuardrailsResponse), ""sv},
};
constexpr FieldDesc kUpdateGuardrailsResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"UpdateGuardrailsResponse"sv, Ptr(components::UpdateGuardrailsResponse), ""sv},
};
constexpr FieldDesc kDeleteGuardrailsResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"DeleteGuardrailsResponse"sv, Ptr(components::DeleteGuardrailsResponse), ""sv},
};
constexpr FieldDesc kListGuardrailsPoliciesResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ListGuardrailsPoliciesResponse"sv, Ptr(components::ListGuardrailsPoliciesResponse), ""sv},
};
constexpr FieldDesc kTestGuardrailsResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"TestGuardrailsResponse"sv, Ptr(components::TestGuardrailsResponse), ""sv},
};

}  // namespace

constinit const TypeDesc DeleteGuardrailsRequest =
    utils::Record(kPkg, "DeleteGuardrailsRequest"sv, kDeleteGuardrailsRequestFields, 0);

constinit const TypeDesc GetGuardrailsResponse =
    utils::Record(kPkg, "GetGuardrailsResponse"sv, kGetGuardrailsResponseFields);
constinit const TypeDesc UpdateGuardrailsResponse =
    utils::Record(kPkg, "UpdateGuardrailsResponse"sv, kUpdateGuardrailsResponseFields);
constinit const TypeDesc DeleteGuardrailsResponse =
    utils::Record(kPkg, "DeleteGuardrailsResponse"sv, kDeleteGuardrailsResponseFields);
constinit const TypeDesc ListGuardrailsPoliciesResponse =
    utils::Record(kPkg, "ListGuardrailsPoliciesResponse"sv, kListGuardrailsPoliciesResponseFields);
constinit const TypeDesc TestGuardrailsResponse =
    utils::Record(kPkg, "TestGuardrailsResponse"sv, kTestGuardrailsResponseFields);

namespace {

constexpr std::string_view kService = "Guardrails"sv;
constexpr std::string_view kAccept = utils::kJSONAccept;
constexpr auto& kOptions = utils::kDefaultOptions;
constexpr auto& kSecurity = utils::kBearerAuth;
// The request record is itself the body.
constexpr BodyDesc kWholeJSONBody{"Request"sv, "json"sv, ""sv, false};

constexpr ResponseContent kGetContent[] = {{"application/json"sv, ContentKind::JSON, "GetGuardrailsResponse"sv}};
constexpr ResponseContent kUpdateContent[] = {{"application/json"sv, ContentKind::JSON, "UpdateGuardrailsResponse"sv}};
constexpr ResponseContent kDeleteContent[] = {{"application/json"sv, ContentKind::JSON, "DeleteGuardrailsResponse"sv}};
constexpr ResponseContent kListContent[] = {
    {"application/json"sv, ContentKind::JSON, "ListGuardrailsPoliciesResponse"sv}};
constexpr ResponseContent kTestContent[] = {{"application/json"sv, ContentKind::JSON, "TestGuardrailsResponse"sv}};
constexpr SuccessStatus kGetSuccess[] = {{200, kGetContent}};
constexpr SuccessStatus kUpdateSuccess[] = {{200, kUpdateContent}};
constexpr SuccessStatus kDeleteSuccess[] = {{200, kDeleteContent}};
constexpr SuccessStatus kListSuccess[] = {{200, kListContent}};
constexpr SuccessStatus kTestSuccess[] = {{200, kTestContent}};

}  // namespace

constinit const OperationDesc kGetGuardrails{.Service = kService,
                                             .Method = "GetGuardrails"sv,
                                             .OperationID = "getGuardrails"sv,
                                             .HTTPMethod = "GET"sv,
                                             .PathTemplate = "/api/v1/llm/guardrails"sv,
                                             .Accept = kAccept,
                                             .SupportedOptions = kOptions,
                                             .SecuritySchemes = kSecurity,
                                             .ResponseType = &GetGuardrailsResponse,
                                             .Success = kGetSuccess};
constinit const OperationDesc kUpdateGuardrails{.Service = kService,
                                                .Method = "UpdateGuardrails"sv,
                                                .OperationID = "updateGuardrails"sv,
                                                .HTTPMethod = "PUT"sv,
                                                .PathTemplate = "/api/v1/llm/guardrails"sv,
                                                .RequestType = &components::UpdateGuardrailsRequest,
                                                .Body = &kWholeJSONBody,
                                                .Accept = kAccept,
                                                .SupportedOptions = kOptions,
                                                .SecuritySchemes = kSecurity,
                                                .ResponseType = &UpdateGuardrailsResponse,
                                                .Success = kUpdateSuccess};
constinit const OperationDesc kDeleteGuardrails{.Service = kService,
                                                .Method = "DeleteGuardrails"sv,
                                                .OperationID = "deleteGuardrails"sv,
                                                .HTTPMethod = "DELETE"sv,
                                                .PathTemplate = "/api/v1/llm/guardrails"sv,
                                                .RequestType = &DeleteGuardrailsRequest,
                                                .Accept = kAccept,
                                                .SupportedOptions = kOptions,
                                                .SecuritySchemes = kSecurity,
                                                .ResponseType = &DeleteGuardrailsResponse,
                                                .Success = kDeleteSuccess};
constinit const OperationDesc kListGuardrailsPolicies{.Service = kService,
                                                      .Method = "ListGuardrailsPolicies"sv,
                                                      .OperationID = "listGuardrailsPolicies"sv,
                                                      .HTTPMethod = "GET"sv,
                                                      .PathTemplate = "/api/v1/llm/guardrails/policies"sv,
                                                      .Accept = kAccept,
                                                      .SupportedOptions = kOptions,
                                                      .SecuritySchemes = kSecurity,
                                                      .ResponseType = &ListGuardrailsPoliciesResponse,
                                                      .Success = kListSuccess};
constinit const OperationDesc kTestGuardrails{.Service = kService,
                                              .Method = "TestGuardrails"sv,
                                              .OperationID = "testGuardrails"sv,
                                              .HTTPMethod = "POST"sv,
                                              .PathTemplate = "/api/v1/llm/guardrails/test"sv,
                                              .RequestType = &components::TestGuardrailsRequest,
                                              .Body = &kWholeJSONBody,
                                              .Accept = kAccept,
                                              .SupportedOptions = kOptions,
                                              .SecuritySchemes = kSecurity,
                                              .ResponseType = &TestGuardrailsResponse,
                                              .Success = kTestSuccess};

namespace {
constexpr const OperationDesc* kGuardrailsOperations[] = {
    &kGetGuardrails, &kUpdateGuardrails, &kDeleteGuardrails, &kListGuardrailsPolicies, &kTestGuardrails,
};
}  // namespace

constinit const utils::ServiceDesc kGuardrailsService{kService, kGuardrailsOperations};

}  // namespace vorn::sdk::operations
