// Descriptor tables and operation rows of the guardrails operations. None declares a typed error body: every
// error status is the default API error.
#include "api/guardrails/operations.h"

#include "api/guardrails/records.h"
#include "api/shared/tables.h"

namespace vorn::sdk::operations {

using namespace std::literals;

// Describes the guardrails endpoints as constant data and gathers them into one service. Field
// tables feed the request and response records, the operation rows point at those records, and the
// service lists the rows. The records for JSON bodies live in components, while this namespace
// adds the delete query record and the response wrappers. Everything refers to other static
// objects by address, so the rows rely on those objects staying at namespace scope.
constexpr std::string_view kPkg = "operations"sv;

// Ptr lets the team be left unset, which asks for the org-wide policy. Under the form style a
// TeamID of team_1 is sent as team_id=team_1.
constexpr FieldDesc kDeleteGuardrailsRequestFields[] = {
    {"TeamID"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=team_id")"sv},
};

VORN_RECORD_WITHOUT_JSON(DeleteGuardrailsRequest);

// Wraps the components record of the same name; without the components:: qualifier the name would
// mean the wrapper being defined here.
VORN_BODY_RESPONSE(GetGuardrailsResponse, "GetGuardrailsResponse", components::GetGuardrailsResponse);
// The template argument and the string passed next to kPkg hold the same name and have to stay in
// step.
constinit const TypeDesc UpdateGuardrailsResponse =
    utils::BodyResponse<"UpdateGuardrailsResponse", components::UpdateGuardrailsResponse>(kPkg,
                                                                                          "UpdateGuardrailsResponse"sv);
constinit const TypeDesc DeleteGuardrailsResponse =
    utils::BodyResponse<"DeleteGuardrailsResponse", components::DeleteGuardrailsResponse>(kPkg,
                                                                                          "DeleteGuardrailsResponse"sv);
constinit const TypeDesc ListGuardrailsPoliciesResponse =
    utils::BodyResponse<"ListGuardrailsPoliciesResponse", components::ListGuardrailsPoliciesResponse>(
        kPkg, "ListGuardrailsPoliciesResponse"sv);
VORN_BODY_RESPONSE(TestGuardrailsResponse, "TestGuardrailsResponse", components::TestGuardrailsResponse);

constexpr std::string_view kService = "Guardrails"sv;
// The request record is itself the body.
constexpr BodyDesc kWholeJSONBody{"Request"sv, "json"sv, ""sv, false};

// The final string must match the body field of ListGuardrailsPoliciesResponse, because it says
// where the decoded JSON goes.
constexpr ResponseContent kListContent[] = {
    {"application/json"sv, ContentKind::JSON, "ListGuardrailsPoliciesResponse"sv}};
// Lists 200 as the only success status, with JSON as its only content type.
constexpr SuccessStatus kListSuccess[] = {{200, kListContent}};

// No RequestType and no Body: the operation takes no input of its own. External linkage comes from
// the extern declaration in the header, so that include must stay ahead of these definitions.
constinit const OperationDesc kGetGuardrails{.Method = "GetGuardrails"sv,
                                             .OperationID = "getGuardrails"sv,
                                             .HTTPMethod = "GET"sv,
                                             .PathTemplate = "/api/v1/llm/guardrails"sv,
                                             .ResponseType = &GetGuardrailsResponse,
                                             .Success = utils::JSONAnswer<"GetGuardrailsResponse">};
// RequestType is the components record because the request as a whole is the JSON body; no field
// of it goes into the path or query.
constinit const OperationDesc kUpdateGuardrails{.Method = "UpdateGuardrails"sv,
                                                .OperationID = "updateGuardrails"sv,
                                                .HTTPMethod = "PUT"sv,
                                                .PathTemplate = "/api/v1/llm/guardrails"sv,
                                                .RequestType = &components::UpdateGuardrailsRequest,
                                                .Body = &kWholeJSONBody,
                                                .ResponseType = &UpdateGuardrailsResponse,
                                                .Success = utils::JSONAnswer<"UpdateGuardrailsResponse">};
// Same path as get and update, told apart by the method. The request record fills the query
// string, so there is no Body.
constinit const OperationDesc kDeleteGuardrails{.Method = "DeleteGuardrails"sv,
                                                .OperationID = "deleteGuardrails"sv,
                                                .HTTPMethod = "DELETE"sv,
                                                .PathTemplate = "/api/v1/llm/guardrails"sv,
                                                .RequestType = &DeleteGuardrailsRequest,
                                                .ResponseType = &DeleteGuardrailsResponse,
                                                .Success = utils::JSONAnswer<"DeleteGuardrailsResponse">};
// Success points at the table written out above, while the other rows use the JSONAnswer template
// with the name of their response field.
constinit const OperationDesc kListGuardrailsPolicies{.Method = "ListGuardrailsPolicies"sv,
                                                      .OperationID = "listGuardrailsPolicies"sv,
                                                      .HTTPMethod = "GET"sv,
                                                      .PathTemplate = "/api/v1/llm/guardrails/policies"sv,
                                                      .ResponseType = &ListGuardrailsPoliciesResponse,
                                                      .Success = kListSuccess};
// Shares kWholeJSONBody with update: that descriptor holds nothing specific to either record.
constinit const OperationDesc kTestGuardrails{.Method = "TestGuardrails"sv,
                                              .OperationID = "testGuardrails"sv,
                                              .HTTPMethod = "POST"sv,
                                              .PathTemplate = "/api/v1/llm/guardrails/test"sv,
                                              .RequestType = &components::TestGuardrailsRequest,
                                              .Body = &kWholeJSONBody,
                                              .ResponseType = &TestGuardrailsResponse,
                                              .Success = utils::JSONAnswer<"TestGuardrailsResponse">};

// The order here is the order in which the service lists its operations. A new operation row also
// has to be added here to become part of the service.
constexpr const OperationDesc* kGuardrailsOperations[] = {
    &kGetGuardrails, &kUpdateGuardrails, &kDeleteGuardrails, &kListGuardrailsPolicies, &kTestGuardrails,
};

// Must follow the array it refers to. The header declares it extern, which makes it visible to
// other source files.
constinit const utils::ServiceDesc kGuardrailsService{kService, kGuardrailsOperations};
}  // namespace vorn::sdk::operations
