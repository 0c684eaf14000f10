// Descriptor tables and operation rows of the budget operations. Every operation declares its own copy of each
// shape (the budget record, its thresholds and gauge, the list body, the set body, the deletion, the event),
// generated here by name from one definition per shape. Answers keep enumeration values they do not know; what a
// request carries is refused outside its values. No operation declares a typed error body.

#include "api/budgets/model.h"

#include "api/shared/tables.h"

namespace vorn::sdk::operations {

using namespace std::literals;

namespace {

using utils::TypeRef;

// Every scope copy lists all eight scopes, whatever its operation's scope.
constexpr std::string_view kScopeValues[] = {
    "org"sv,           "apikey"sv,       "user"sv,         "team"sv,
    "external_user"sv, "user_default"sv, "team_default"sv, "external_user_default"sv};
// Backs the open copies in answers as well as the closed ones in set bodies and delete queries. A
// word added here is therefore also accepted in requests from then on. "org" is the value the set
// body falls back on.
constexpr std::string_view kOwnerValues[] = {"cluster"sv, "org"sv};
// Shared by both directions like the owners: a period of "yearly" in an answer would be kept as it
// came, while a set carrying it would be refused.
constexpr std::string_view kBudgetsPeriodValues[] = {"daily"sv, "weekly"sv, "monthly"sv};
// What a threshold does when it is reached. The events report the same two outcomes under other
// words, "threshold_alert" and "blocked", so the two lists cannot be merged.
constexpr std::string_view kActionValues[] = {"alert"sv, "block"sv};
// Appears in the spend gauge only, and so in answers only; no closed copy is made of it.
constexpr std::string_view kStatusValues[] = {"ok"sv, "blocked"sv};
// Read from event answers only. Being open there, a new kind of event does not make a whole list
// unreadable.
constexpr std::string_view kEventTypeValues[] = {"threshold_alert"sv, "blocked"sv};

// ---- Shapes -------------------------------------------------------------------------------------

template <TypeRef Action>
constexpr FieldDesc kThresholdFields[] = {
    {"Pct"sv, kInt64, R"(json:"pct")"sv},
    {"Action"sv, Action, R"(json:"action")"sv},
};

// The live gauge of an explicit budget's current window.
template <TypeRef Status>
constexpr FieldDesc kSpendFields[] = {
    {"Window"sv, kText, R"(json:"window")"sv},  {"CostSpent"sv, kDouble, R"(json:"cost_spent")"sv},
    {"Limit"sv, kDouble, R"(json:"limit")"sv},  {"Pct"sv, kInt64, R"(json:"pct")"sv},
    {"Status"sv, Status, R"(json:"status")"sv},
};

// One budget as stored: a default budget has no gauge of its own, an explicit one always carries it. The webhook
// secret a set may send never comes back.
#define VORN_BUDGET_ROWS                                                                                          \
  {"ID"sv, kText, R"(json:"id")"sv}, {"Scope"sv, Scope, R"(json:"scope")"sv},                                     \
      {"ScopeID"sv, kText, R"(json:"scope_id")"sv}, {"ScopeOrgID"sv, Ptr(kText), R"(json:"scope_org_id")"sv},     \
      {"Owner"sv, Owner, R"(json:"owner")"sv}, {"Period"sv, Period, R"(json:"period")"sv},                        \
      {"Limit"sv, kDouble, R"(json:"limit")"sv}, {"Thresholds"sv, ListOf(Threshold), R"(json:"thresholds")"sv}, { \
    "AlertWebhookURL"sv, Ptr(kText), R"(json:"alert_webhook_url")"sv                                              \
  }
// The macro's rows mention Scope, Owner, Period and Threshold by name, and those names are the
// template parameters here; renaming a parameter breaks the rows. The enumerations are parameters
// because each operation has its own copies, so each gets a table that points at its own types.
// ScopeOrgID and AlertWebhookURL are pointers and can be absent.
template <TypeRef Scope, TypeRef Owner, TypeRef Period, TypeRef Threshold>
constexpr FieldDesc kDefaultBudgetFields[] = {VORN_BUDGET_ROWS};
// The same rows with the gauge added at the end. Because both tables take their common part from
// one macro, a field added there reaches explicit and default budgets alike.
template <TypeRef Scope, TypeRef Owner, TypeRef Period, TypeRef Threshold, TypeRef Spend>
constexpr FieldDesc kBudgetFields[] = {VORN_BUDGET_ROWS, {"Spend"sv, Spend, R"(json:"spend")"sv}};
#undef VORN_BUDGET_ROWS

// A list answer: budgets, list rows or events.
template <TypeRef Row>
constexpr FieldDesc kListFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(Row), R"(json:"data")"sv},
};

// What a set sends: the owner is "org" unless given; the webhook members are sent only when set, null included.
template <TypeRef Owner, TypeRef Period, TypeRef Threshold>
constexpr FieldDesc kSetBodyFields[] = {
    {"Owner"sv, Ptr(Owner), R"(default:"org" json:"owner")"sv},
    {"Period"sv, Period, R"(json:"period")"sv},
    {"Limit"sv, kDouble, R"(json:"limit")"sv},
    {"Thresholds"sv, ListOf(Threshold), R"(json:"thresholds")"sv},
    {"WebhookURL"sv, NullableOf(kText), R"(json:"webhook_url,omitzero")"sv},
    {"WebhookSecret"sv, NullableOf(kText), R"(json:"webhook_secret,omitzero")"sv, utils::kSecretField},
};

// The answer repeats which budget was removed: scope, id within the scope, and owner. There is no
// period, since scope and owner are enough to name a budget. "deleted" is a constant, so it
// carries no information beyond the success of the call.
template <TypeRef Scope, TypeRef Owner>
constexpr FieldDesc kDeletionFields[] = {
    {"Scope"sv, Scope, R"(json:"scope")"sv},
    {"ScopeID"sv, kText, R"(json:"scope_id")"sv},
    {"Owner"sv, Owner, R"(json:"owner")"sv},
    {"deleted"sv, kBool, R"(const:"true" json:"deleted")"sv},
};

// A threshold-alert or block event; its percentage may be fractional or null.
template <TypeRef Type>
constexpr FieldDesc kEventFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"BudgetID"sv, kText, R"(json:"budget_id")"sv},
    {"Type"sv, Type, R"(json:"type")"sv},
    {"Pct"sv, Ptr(kDouble), R"(json:"pct")"sv},
    {"PeriodKey"sv, kText, R"(json:"period_key")"sv},
    {"TargetID"sv, kText, R"(json:"target_id")"sv},
    {"SpendSnapshot"sv, kDouble, R"(json:"spend_snapshot")"sv},
    {"LimitSnapshot"sv, kDouble, R"(json:"limit_snapshot")"sv},
    {"CreatedAt"sv, kText, R"(json:"created_at")"sv},
};

// One table for three records: both currency answers and the set request. The code is plain text
// and not an enumeration, so this table holds no list of currencies to keep up to date.
constexpr FieldDesc kCurrencyFields[] = {
    {"Currency"sv, kText, R"(json:"currency")"sv},
};

// ---- Request layouts ----------------------------------------------------------------------------
// The organisation and the defaults name the target organisation only; the API key scope its key only; the
// member scopes the member and the organisation. Without org_id the gateway takes the caller's own.

constexpr std::string_view kBudgetsOrgIDTag = R"(queryParam:"style=form,explode=true,name=org_id")"sv;
// The name must equal the placeholder {apiKeyId} in the path templates letter for letter. It
// differs on purpose from the field name APIKeyID, which the flags use, and from the flag
// api-key-id.
constexpr std::string_view kAPIKeyIDTag = R"(pathParam:"style=simple,explode=false,name=apiKeyId")"sv;
// A delete always names the owner, also when it is empty.
constexpr std::string_view kOwnerTag = R"(queryParam:"style=form,explode=true,name=owner")"sv;

// The pointer makes the organisation optional: null means that no org_id goes into the query. The
// get and events operations of the organisation and of the three defaults use this layout.
constexpr FieldDesc kOrgFields[] = {{"OrgID"sv, Ptr(kText), kBudgetsOrgIDTag}};
// Plain text and not a pointer, because a path segment cannot be left out the way a query
// parameter can.
constexpr FieldDesc kAPIKeyFields[] = {{"APIKeyID"sv, kText, kAPIKeyIDTag}};
// Combines both kinds of parameter: the member's id goes into the path, the organisation into the
// query when it is given.
constexpr FieldDesc kBudgetsMemberFields[] = {{"ID"sv, kText, kIDTag}, {"OrgID"sv, Ptr(kText), kBudgetsOrgIDTag}};

// Body is a parameter because each set operation has a request body type of its own. The field
// must be called "Body": the flag paths such as "Body.Limit" start with that name.
template <TypeRef Body>
constexpr FieldDesc kSetOrgFields[] = {{"OrgID"sv, Ptr(kText), kBudgetsOrgIDTag}, {"Body"sv, Body, kBodyTag}};
// The key stays in the path and is not repeated in the body, so the body has the same shape as in
// the other scopes.
template <TypeRef Body>
constexpr FieldDesc kSetAPIKeyFields[] = {{"APIKeyID"sv, kText, kAPIKeyIDTag}, {"Body"sv, Body, kBodyTag}};
// The only set layout that fills three places at once: path, query and body.
template <TypeRef Body>
constexpr FieldDesc kSetMemberFields[] = {
    {"ID"sv, kText, kIDTag}, {"OrgID"sv, Ptr(kText), kBudgetsOrgIDTag}, {"Body"sv, Body, kBodyTag}};

// The owner is not a pointer, so it goes into the query each time. With "delete-org --owner
// cluster" the request is a DELETE on /api/v1/budgeting/budgets/org?owner=cluster, and org_id
// joins the query only when given.
template <TypeRef Owner>
constexpr FieldDesc kDeleteOrgFields[] = {{"Owner"sv, Owner, kOwnerTag}, {"OrgID"sv, Ptr(kText), kBudgetsOrgIDTag}};
// For a key k1 and owner org this is a DELETE on /api/v1/budgeting/budgets/apikey/k1?owner=org.
template <TypeRef Owner>
constexpr FieldDesc kDeleteAPIKeyFields[] = {{"APIKeyID"sv, kText, kAPIKeyIDTag}, {"Owner"sv, Owner, kOwnerTag}};
// Two of the three values can end up in the query, owner and org_id, while the member's id is part
// of the path.
template <TypeRef Owner>
constexpr FieldDesc kDeleteMemberFields[] = {
    {"ID"sv, kText, kIDTag}, {"Owner"sv, Owner, kOwnerTag}, {"OrgID"sv, Ptr(kText), kBudgetsOrgIDTag}};

}  // namespace

// ---- Copies by name -----------------------------------------------------------------------------

// The answer side of one budget record: open enumerations and the threshold (FLAGS: its JSON operations).
#define VORN_BUDGET_SHAPES(SCOPE, OWNER, PERIOD, ACTION, THRESHOLD, FLAGS) \
  VORN_OPEN_ENUM_OF(SCOPE, kScopeValues);                                  \
  VORN_OPEN_ENUM_OF(OWNER, kOwnerValues);                                  \
  VORN_OPEN_ENUM_OF(PERIOD, kBudgetsPeriodValues);                                \
  VORN_OPEN_ENUM_OF(ACTION, kActionValues);                                \
  constinit const TypeDesc THRESHOLD = utils::Record(kPkg, #THRESHOLD, kThresholdFields<ACTION>, FLAGS)
// Kept apart from the shapes above because default budgets need those but no gauge. The status
// enumeration is declared first since the gauge's table refers to it. #SPEND turns the finished
// name into the text given to the record, so the type and its name cannot differ. The last
// declaration has no semicolon; the caller writes it.
#define VORN_BUDGET_SPEND(STATUS, SPEND, FLAGS) \
  VORN_OPEN_ENUM_OF(STATUS, kStatusValues);     \
  constinit const TypeDesc SPEND = utils::Record(kPkg, #SPEND, kSpendFields<STATUS>, FLAGS)

// The record P##RECORD of operation stem P with its gauge (P##Status, P##Spend), or without one; OWNER, PERIOD,
// ACTION and THRESHOLD are the suffixes the stem's copies carry.
#define VORN_BUDGET_WITH_SPEND(P, RECORD, OWNER, PERIOD, ACTION, THRESHOLD)      \
  VORN_BUDGET_SHAPES(P##Scope, P##OWNER, P##PERIOD, P##ACTION, P##THRESHOLD, 0); \
  VORN_BUDGET_SPEND(P##Status, P##Spend, 0);                                     \
  constinit const TypeDesc P##RECORD =                                           \
      utils::Record(kPkg, #P #RECORD, kBudgetFields<P##Scope, P##OWNER, P##PERIOD, P##THRESHOLD, P##Spend>, 0)
// With the stem GetUserDefaultBudgets and the record Data this declares GetUserDefaultBudgetsData
// and the types it refers to. No Status or Spend type exists for such a stem, so code that
// mentions one for a default scope does not compile.
#define VORN_BUDGET_WITHOUT_SPEND(P, RECORD, OWNER, PERIOD, ACTION, THRESHOLD)   \
  VORN_BUDGET_SHAPES(P##Scope, P##OWNER, P##PERIOD, P##ACTION, P##THRESHOLD, 0); \
  constinit const TypeDesc P##RECORD =                                           \
      utils::Record(kPkg, #P #RECORD, kDefaultBudgetFields<P##Scope, P##OWNER, P##PERIOD, P##THRESHOLD>, 0)

// The list body P##ResponseBody of ROW rows and its response P##Response.
#define VORN_BUDGET_LIST(P, ROW)                                                                       \
  constinit const TypeDesc P##ResponseBody = utils::Record(kPkg, #P "ResponseBody", kListFields<ROW>); \
  VORN_BODY_RESPONSE(P##Response, "Object", P##ResponseBody)

// A set body of stem P: closed enumerations, since they travel in a request.
#define VORN_SET_BODY(P)                                                                 \
  VORN_CLOSED_ENUM_OF(P##OwnerRequest, kOwnerValues);                                    \
  VORN_CLOSED_ENUM_OF(P##PeriodRequest, kBudgetsPeriodValues);                                  \
  VORN_CLOSED_ENUM_OF(P##ActionRequest, kActionValues);                                  \
  constinit const TypeDesc P##ThresholdRequest =                                         \
      utils::Record(kPkg, #P "ThresholdRequest", kThresholdFields<P##ActionRequest>, 0); \
  constinit const TypeDesc P##RequestBody =                                              \
      utils::Record(kPkg, #P "RequestBody", kSetBodyFields<P##OwnerRequest, P##PeriodRequest, P##ThresholdRequest>)

// The four operations of scope S: get and set answer with the budget's gauge (explicit scopes) or without (the
// defaults); delete names a closed owner and answers with the deletion; events list the scope's events. GET,
// SET and DELETE are the request layouts of the scope.
#define VORN_SCOPE_COMMON(S, GET, SET, DELETE)                                                              \
  VORN_CLOSED_ENUM_OF(Delete##S##BudgetQueryParamOwner, kOwnerValues);                                      \
  VORN_OPEN_ENUM_OF(Delete##S##BudgetScope, kScopeValues);                                                  \
  VORN_OPEN_ENUM_OF(Delete##S##BudgetOwnerResponse, kOwnerValues);                                          \
  constinit const TypeDesc Delete##S##BudgetResponseBody =                                                  \
      utils::Record(kPkg, "Delete" #S "BudgetResponseBody",                                                 \
                    kDeletionFields<Delete##S##BudgetScope, Delete##S##BudgetOwnerResponse>);               \
  VORN_BODY_RESPONSE(Delete##S##BudgetResponse, "Object", Delete##S##BudgetResponseBody);                   \
  VORN_OPEN_ENUM_OF(List##S##BudgetEventsType, kEventTypeValues);                                           \
  constinit const TypeDesc List##S##BudgetEventsData =                                                      \
      utils::Record(kPkg, "List" #S "BudgetEventsData", kEventFields<List##S##BudgetEventsType>, 0);        \
  VORN_BUDGET_LIST(List##S##BudgetEvents, List##S##BudgetEventsData);                                       \
  VORN_BUDGET_LIST(Get##S##Budgets, Get##S##BudgetsData);                                                   \
  VORN_SET_BODY(Set##S##Budget);                                                                            \
  VORN_BODY_RESPONSE(Set##S##BudgetResponse, "Object", Set##S##BudgetResponseBody);                         \
  constinit const TypeDesc Get##S##BudgetsRequest = utils::Record(kPkg, "Get" #S "BudgetsRequest", GET, 0); \
  constinit const TypeDesc List##S##BudgetEventsRequest =                                                   \
      utils::Record(kPkg, "List" #S "BudgetEventsRequest", GET, 0);                                         \
  constinit const TypeDesc Set##S##BudgetRequest =                                                          \
      utils::Record(kPkg, "Set" #S "BudgetRequest", SET<Set##S##BudgetRequestBody>, 0);                     \
  constinit const TypeDesc Delete##S##BudgetRequest =                                                       \
      utils::Record(kPkg, "Delete" #S "BudgetRequest", DELETE<Delete##S##BudgetQueryParamOwner>, 0)
// The records have to come before the common part, which refers to Get##S##BudgetsData and
// Set##S##BudgetResponseBody. A set needs the "Response" suffixes because the same stem also has
// request copies: SetOrgBudgetOwnerResponse is open, SetOrgBudgetOwnerRequest is closed. A get has
// no body, so its suffixes stay plain.
#define VORN_EXPLICIT_SCOPE(S, GET, SET, DELETE)                                                      \
  VORN_BUDGET_WITH_SPEND(Get##S##Budgets, Data, Owner, Period, Action, Threshold);                    \
  VORN_BUDGET_WITH_SPEND(Set##S##Budget, ResponseBody, OwnerResponse, PeriodResponse, ActionResponse, \
                         ThresholdResponse);                                                          \
  VORN_SCOPE_COMMON(S, GET, SET, DELETE)
// Takes the scope name alone, since every default is addressed by organisation and the three
// layouts are therefore fixed. The same order rule holds: records first, then the common part that
// uses them.
#define VORN_DEFAULT_SCOPE(S)                                                                            \
  VORN_BUDGET_WITHOUT_SPEND(Get##S##Budgets, Data, Owner, Period, Action, Threshold);                    \
  VORN_BUDGET_WITHOUT_SPEND(Set##S##Budget, ResponseBody, OwnerResponse, PeriodResponse, ActionResponse, \
                            ThresholdResponse);                                                          \
  VORN_SCOPE_COMMON(S, kOrgFields, kSetOrgFields, kDeleteOrgFields)

// The scope name is pasted into type names and also turned into text, so its spelling decides what
// the operation rows below can refer to: "Org" yields GetOrgBudgetsRequest, SetOrgBudgetResponse
// and so on.
VORN_EXPLICIT_SCOPE(Org, kOrgFields, kSetOrgFields, kDeleteOrgFields);
// Spelled APIKey in types, "ApiKey" in operation ids and "apikey" in paths and scope values. Only
// the first comes from this argument; the others are written out by hand where they are used.
VORN_EXPLICIT_SCOPE(APIKey, kAPIKeyFields, kSetAPIKeyFields, kDeleteAPIKeyFields);
// The three member scopes share field layouts but not types: each expansion declares its own set,
// so that a descriptor's name tells which operation it belongs to.
VORN_EXPLICIT_SCOPE(User, kBudgetsMemberFields, kSetMemberFields, kDeleteMemberFields);
VORN_EXPLICIT_SCOPE(Team, kBudgetsMemberFields, kSetMemberFields, kDeleteMemberFields);
// Three spellings again: ExternalUser here, "external_user" as a scope value and "external-user"
// in the path.
VORN_EXPLICIT_SCOPE(ExternalUser, kBudgetsMemberFields, kSetMemberFields, kDeleteMemberFields);
// From here on the get and set answers carry no spend gauge, because a default is counted
// separately for every member and has no single amount spent.
VORN_DEFAULT_SCOPE(UserDefault);
VORN_DEFAULT_SCOPE(TeamDefault);
// The delete answer and the events of the defaults still come from the common part, so they have
// the same shape as those of the explicit scopes.
VORN_DEFAULT_SCOPE(ExternalUserDefault);

// ---- Every budget at once -----------------------------------------------------------------------
// A row is an explicit budget with its gauge or a default one without; the shapes of the two members have JSON
// operations of their own, and a row that fits neither is kept raw.

VORN_BUDGET_SHAPES(ListBudgetsScope1, ListBudgetsOwner1, ListBudgetsPeriod1, ListBudgetsAction1, ListBudgetsThreshold1,
                   utils::kOwnJSON);
// Declared once and without a number, as only the explicit member of the union has a gauge.
VORN_BUDGET_SPEND(ListBudgetsStatus, ListBudgetsSpend, utils::kOwnJSON);
// The member for explicit budgets. Its fields are those of the second member plus Spend, which is
// the one field that tells the two shapes apart.
constinit const TypeDesc ListBudgetsData1 = utils::Record(
    kPkg, "ListBudgetsData1"sv,
    kBudgetFields<ListBudgetsScope1, ListBudgetsOwner1, ListBudgetsPeriod1, ListBudgetsThreshold1, ListBudgetsSpend>);
// The same enumerations and threshold a second time, with the suffix 2: each union member refers
// to its own copies, and two declarations of one name would clash.
VORN_BUDGET_SHAPES(ListBudgetsScope2, ListBudgetsOwner2, ListBudgetsPeriod2, ListBudgetsAction2, ListBudgetsThreshold2,
                   utils::kOwnJSON);
// The member for the per-member defaults, built from the table without a gauge.
constinit const TypeDesc ListBudgetsData2 = utils::Record(
    kPkg, "ListBudgetsData2"sv,
    kDefaultBudgetFields<ListBudgetsScope2, ListBudgetsOwner2, ListBudgetsPeriod2, ListBudgetsThreshold2>);
// The fields of the second member are a subset of those of the first, so a row with a gauge also
// holds everything the second asks for. Keep that overlap in mind before changing the order or the
// fields.
constexpr UnionMemberDesc kListBudgetsDataUnionMembers[] = {
    {"ListBudgetsData1"sv, "listBudgets_data_1"sv, ListBudgetsData1},
    {"ListBudgetsData2"sv, "listBudgets_data_2"sv, ListBudgetsData2},
};
// The member table is not passed as an argument. Its name is the union's name between "k" and
// "Members", so the two should be renamed together.
VORN_UNION(ListBudgetsDataUnion, ""sv, true);
// Declares ListBudgetsResponseBody and ListBudgetsResponse, the latter used by kListBudgets below.
// The data rows are unions, so one list can mix explicit and default budgets. It has to stand
// before the macro is undefined.
VORN_BUDGET_LIST(ListBudgets, ListBudgetsDataUnion);

#undef VORN_DEFAULT_SCOPE
#undef VORN_EXPLICIT_SCOPE
#undef VORN_SCOPE_COMMON
#undef VORN_SET_BODY
#undef VORN_BUDGET_LIST
#undef VORN_BUDGET_WITHOUT_SPEND
#undef VORN_BUDGET_WITH_SPEND
#undef VORN_BUDGET_SPEND
#undef VORN_BUDGET_SHAPES

// ---- The display currency -----------------------------------------------------------------------
// A label shown with amounts, never converted; the whole set request is the body.

constinit const TypeDesc GetCurrencyResponseBody = utils::Record(kPkg, "GetCurrencyResponseBody"sv, kCurrencyFields, 0);
// The same fields as the get answer under a name of its own, in line with one set of types per
// operation.
constinit const TypeDesc SetCurrencyResponseBody = utils::Record(kPkg, "SetCurrencyResponseBody"sv, kCurrencyFields, 0);
// The request has the currency directly, without a Body field around it. This fits the
// whole-request body descriptor given in the kSetCurrency row and the flag path "Currency";
// changing one of the three means changing all.
constinit const TypeDesc SetCurrencyRequest = utils::Record(kPkg, "SetCurrencyRequest"sv, kCurrencyFields, 0);
// The decoded body lands in a field called Object. That name must agree with the one the success
// descriptor in Budget names.
VORN_BODY_RESPONSE(GetCurrencyResponse, "Object", GetCurrencyResponseBody);
VORN_BODY_RESPONSE(SetCurrencyResponse, "Object", SetCurrencyResponseBody);

// ---- Operations ---------------------------------------------------------------------------------

namespace {

// Every budget operation answers 200 with a JSON body into Object and declares no error body.
consteval OperationDesc Budget(std::string_view id, std::string_view verb, std::string_view path,
                               const TypeDesc* request, const TypeDesc& response, const BodyDesc* body = nullptr) {
  // The request is a pointer and may be null for an operation without parameters, as for the
  // budget list and get-currency. The response comes in as a reference, so there is always one to
  // take the address of. The body defaults to null, which suits GET and DELETE; a PUT must pass
  // its descriptor. As the function is consteval, each row is built by the compiler and nothing
  // runs at start-up.
  return OperationDesc{.OperationID = id,
                       .HTTPMethod = verb,
                       .PathTemplate = path,
                       .RequestType = request,
                       .Body = body,
                       .ResponseType = &response,
                       .Success = utils::JSONAnswer<"Object">};
}

// For requests in which the JSON is one field among others: the key, member or organisation goes
// elsewhere, and only the Body field is sent as content. The eight budget set operations use it.
constexpr const BodyDesc* kBody = &utils::kJSONBodyField;

}  // namespace

// clang-format off
constinit const OperationDesc kListBudgets = Budget("listBudgets"sv, "GET"sv, "/api/v1/budgeting/budgets"sv, nullptr, ListBudgetsResponse);

// Get, set and delete of a scope share one path and differ by verb; the events have a path of
// their own below it. The organisation is not part of the path, as it may be left to the caller's
// own and then has no value to put there.
constinit const OperationDesc kGetOrgBudgets = Budget("getOrgBudgets"sv, "GET"sv, "/api/v1/budgeting/budgets/org"sv, &GetOrgBudgetsRequest, GetOrgBudgetsResponse);
// One PUT serves for creating and for changing a budget, so a set need not find out first whether
// the budget exists. The body has to be named here; left out, the default would say that the
// request has none.
constinit const OperationDesc kSetOrgBudget = Budget("setOrgBudget"sv, "PUT"sv, "/api/v1/budgeting/budgets/org"sv, &SetOrgBudgetRequest, SetOrgBudgetResponse, kBody);
// No body is given: the owner and the optional organisation both travel in the query.
constinit const OperationDesc kDeleteOrgBudget = Budget("deleteOrgBudget"sv, "DELETE"sv, "/api/v1/budgeting/budgets/org"sv, &DeleteOrgBudgetRequest, DeleteOrgBudgetResponse);
// Uses a request type of its own although its fields equal those of the get.
constinit const OperationDesc kListOrgBudgetEvents = Budget("listOrgBudgetEvents"sv, "GET"sv, "/api/v1/budgeting/budgets/org/events"sv, &ListOrgBudgetEventsRequest, ListOrgBudgetEventsResponse);

// {apiKeyId} is filled from the field whose tag carries that name, so the template and
// kAPIKeyIDTag have to change together.
constinit const OperationDesc kGetAPIKeyBudgets = Budget("getApiKeyBudgets"sv, "GET"sv, "/api/v1/budgeting/budgets/apikey/{apiKeyId}"sv, &GetAPIKeyBudgetsRequest, GetAPIKeyBudgetsResponse);
constinit const OperationDesc kSetAPIKeyBudget = Budget("setApiKeyBudget"sv, "PUT"sv, "/api/v1/budgeting/budgets/apikey/{apiKeyId}"sv, &SetAPIKeyBudgetRequest, SetAPIKeyBudgetResponse, kBody);
constinit const OperationDesc kDeleteAPIKeyBudget = Budget("deleteApiKeyBudget"sv, "DELETE"sv, "/api/v1/budgeting/budgets/apikey/{apiKeyId}"sv, &DeleteAPIKeyBudgetRequest, DeleteAPIKeyBudgetResponse);
// The events segment follows the key, so the same path parameter is needed here as for the other
// three operations of the scope.
constinit const OperationDesc kListAPIKeyBudgetEvents = Budget("listApiKeyBudgetEvents"sv, "GET"sv, "/api/v1/budgeting/budgets/apikey/{apiKeyId}/events"sv, &ListAPIKeyBudgetEventsRequest, ListAPIKeyBudgetEventsResponse);

// The placeholder is {id} for all three member scopes; the segment before it says whether the id
// belongs to a user, a team or an external user.
constinit const OperationDesc kGetUserBudgets = Budget("getUserBudgets"sv, "GET"sv, "/api/v1/budgeting/budgets/user/{id}"sv, &GetUserBudgetsRequest, GetUserBudgetsResponse);
// Takes all three places of the member layout: the id in the path, org_id in the query and the
// budget itself as the JSON body.
constinit const OperationDesc kSetUserBudget = Budget("setUserBudget"sv, "PUT"sv, "/api/v1/budgeting/budgets/user/{id}"sv, &SetUserBudgetRequest, SetUserBudgetResponse, kBody);
constinit const OperationDesc kDeleteUserBudget = Budget("deleteUserBudget"sv, "DELETE"sv, "/api/v1/budgeting/budgets/user/{id}"sv, &DeleteUserBudgetRequest, DeleteUserBudgetResponse);
constinit const OperationDesc kListUserBudgetEvents = Budget("listUserBudgetEvents"sv, "GET"sv, "/api/v1/budgeting/budgets/user/{id}/events"sv, &ListUserBudgetEventsRequest, ListUserBudgetEventsResponse);

// Apart from the segment "team", these four rows follow those of the user. Each refers to the
// types generated for its own scope, so a copied row needs its request and response names changed
// too.
constinit const OperationDesc kGetTeamBudgets = Budget("getTeamBudgets"sv, "GET"sv, "/api/v1/budgeting/budgets/team/{id}"sv, &GetTeamBudgetsRequest, GetTeamBudgetsResponse);
constinit const OperationDesc kSetTeamBudget = Budget("setTeamBudget"sv, "PUT"sv, "/api/v1/budgeting/budgets/team/{id}"sv, &SetTeamBudgetRequest, SetTeamBudgetResponse, kBody);
constinit const OperationDesc kDeleteTeamBudget = Budget("deleteTeamBudget"sv, "DELETE"sv, "/api/v1/budgeting/budgets/team/{id}"sv, &DeleteTeamBudgetRequest, DeleteTeamBudgetResponse);
constinit const OperationDesc kListTeamBudgetEvents = Budget("listTeamBudgetEvents"sv, "GET"sv, "/api/v1/budgeting/budgets/team/{id}/events"sv, &ListTeamBudgetEventsRequest, ListTeamBudgetEventsResponse);

// The path has a hyphen where the scope value in answers has an underscore: "external-user" here,
// "external_user" there.
constinit const OperationDesc kGetExternalUserBudgets = Budget("getExternalUserBudgets"sv, "GET"sv, "/api/v1/budgeting/budgets/external-user/{id}"sv, &GetExternalUserBudgetsRequest, GetExternalUserBudgetsResponse);
constinit const OperationDesc kSetExternalUserBudget = Budget("setExternalUserBudget"sv, "PUT"sv, "/api/v1/budgeting/budgets/external-user/{id}"sv, &SetExternalUserBudgetRequest, SetExternalUserBudgetResponse, kBody);
constinit const OperationDesc kDeleteExternalUserBudget = Budget("deleteExternalUserBudget"sv, "DELETE"sv, "/api/v1/budgeting/budgets/external-user/{id}"sv, &DeleteExternalUserBudgetRequest, DeleteExternalUserBudgetResponse);
constinit const OperationDesc kListExternalUserBudgetEvents = Budget("listExternalUserBudgetEvents"sv, "GET"sv, "/api/v1/budgeting/budgets/external-user/{id}/events"sv, &ListExternalUserBudgetEventsRequest, ListExternalUserBudgetEventsResponse);

// "user-default" takes the place of both the scope and the id segment. A default applies to each
// user of the organisation, so there is no id to give, and org_id alone selects the target.
constinit const OperationDesc kGetUserDefaultBudgets = Budget("getUserDefaultBudgets"sv, "GET"sv, "/api/v1/budgeting/budgets/user-default"sv, &GetUserDefaultBudgetsRequest, GetUserDefaultBudgetsResponse);
// The body is the same as for a single user's budget; that the limit counts for each user
// separately follows from the path alone.
constinit const OperationDesc kSetUserDefaultBudget = Budget("setUserDefaultBudget"sv, "PUT"sv, "/api/v1/budgeting/budgets/user-default"sv, &SetUserDefaultBudgetRequest, SetUserDefaultBudgetResponse, kBody);
constinit const OperationDesc kDeleteUserDefaultBudget = Budget("deleteUserDefaultBudget"sv, "DELETE"sv, "/api/v1/budgeting/budgets/user-default"sv, &DeleteUserDefaultBudgetRequest, DeleteUserDefaultBudgetResponse);
// The request cannot narrow the events to one user. Each row of the answer names its member in
// TargetID.
constinit const OperationDesc kListUserDefaultBudgetEvents = Budget("listUserDefaultBudgetEvents"sv, "GET"sv, "/api/v1/budgeting/budgets/user-default/events"sv, &ListUserDefaultBudgetEventsRequest, ListUserDefaultBudgetEventsResponse);

// The same four operations for teams: addressed by organisation, with the cap counted for each
// team.
constinit const OperationDesc kGetTeamDefaultBudgets = Budget("getTeamDefaultBudgets"sv, "GET"sv, "/api/v1/budgeting/budgets/team-default"sv, &GetTeamDefaultBudgetsRequest, GetTeamDefaultBudgetsResponse);
constinit const OperationDesc kSetTeamDefaultBudget = Budget("setTeamDefaultBudget"sv, "PUT"sv, "/api/v1/budgeting/budgets/team-default"sv, &SetTeamDefaultBudgetRequest, SetTeamDefaultBudgetResponse, kBody);
constinit const OperationDesc kDeleteTeamDefaultBudget = Budget("deleteTeamDefaultBudget"sv, "DELETE"sv, "/api/v1/budgeting/budgets/team-default"sv, &DeleteTeamDefaultBudgetRequest, DeleteTeamDefaultBudgetResponse);
constinit const OperationDesc kListTeamDefaultBudgetEvents = Budget("listTeamDefaultBudgetEvents"sv, "GET"sv, "/api/v1/budgeting/budgets/team-default/events"sv, &ListTeamDefaultBudgetEventsRequest, ListTeamDefaultBudgetEventsResponse);

// The last of the eight scopes. A further one would need a value in kScopeValues, an expansion
// above, four rows here and its commands in commands.cpp.
constinit const OperationDesc kGetExternalUserDefaultBudgets = Budget("getExternalUserDefaultBudgets"sv, "GET"sv, "/api/v1/budgeting/budgets/external-user-default"sv, &GetExternalUserDefaultBudgetsRequest, GetExternalUserDefaultBudgetsResponse);
constinit const OperationDesc kSetExternalUserDefaultBudget = Budget("setExternalUserDefaultBudget"sv, "PUT"sv, "/api/v1/budgeting/budgets/external-user-default"sv, &SetExternalUserDefaultBudgetRequest, SetExternalUserDefaultBudgetResponse, kBody);
constinit const OperationDesc kDeleteExternalUserDefaultBudget = Budget("deleteExternalUserDefaultBudget"sv, "DELETE"sv, "/api/v1/budgeting/budgets/external-user-default"sv, &DeleteExternalUserDefaultBudgetRequest, DeleteExternalUserDefaultBudgetResponse);
constinit const OperationDesc kListExternalUserDefaultBudgetEvents = Budget("listExternalUserDefaultBudgetEvents"sv, "GET"sv, "/api/v1/budgeting/budgets/external-user-default/events"sv, &ListExternalUserDefaultBudgetEventsRequest, ListExternalUserDefaultBudgetEventsResponse);

// Lies under settings and not under budgets, and takes no request: neither an organisation nor an
// owner can be named, so there is nothing to fill in.
constinit const OperationDesc kGetCurrency = Budget("getCurrency"sv, "GET"sv, "/api/v1/budgeting/settings/currency"sv, nullptr, GetCurrencyResponse);
// The one set operation that does not use kBody. Its request has no Body field, so the whole
// record is sent as the content, for example {"currency":"EUR"}.
constinit const OperationDesc kSetCurrency = Budget("setCurrency"sv, "PUT"sv, "/api/v1/budgeting/settings/currency"sv, &SetCurrencyRequest, SetCurrencyResponse, &utils::kJSONWholeRequest);
// clang-format on
}  // namespace vorn::sdk::operations
