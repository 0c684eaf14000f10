// Descriptor tables of an agent's tool definitions. Every record here has JSON operations of its
// own; optional members carry omitzero, required ones are always written.
#include "api/shared/tools.h"

#include "api/shared/mcptoolfilter.h"
#include "api/shared/responsetools.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// ---- Enumerations ---------------------------------------------------------------------------

constexpr std::string_view kTypeMcpValues[] = {"mcp"sv};
// RequireApprovalEnum1 and RequireApprovalEnum2 are both built from this list, so the two MCP
// forms take the same words and a word added here reaches both.
constexpr std::string_view kRequireApprovalEnumValues[] = {"always"sv, "never"sv};
// ToolDefinitionAccess1 and ToolDefinitionAccess2 share this list. The word "read_only" is
// repeated in the default tag of both Access rows, so renaming it here means changing those tags
// too.
constexpr std::string_view kAccessValues[] = {"read_only"sv, "read_write"sv};
// Even the type is optional here, unlike in the tool records: a location holding nothing but a
// city is written as {"city":"Paris"}. TypeApproximate is defined further down; its extern
// declaration in tools.h is what lets this table refer to it already.
constexpr FieldDesc kToolDefinitionUserLocationFields[] = {
    {"Type"sv, Ptr(TypeApproximate), R"(json:"type,omitzero")"sv},
    {"City"sv, Ptr(kText), R"(json:"city,omitzero")"sv},
    {"Country"sv, Ptr(kText), R"(json:"country,omitzero")"sv},
    {"Region"sv, Ptr(kText), R"(json:"region,omitzero")"sv},
    {"Timezone"sv, Ptr(kText), R"(json:"timezone,omitzero")"sv},
};
// The list has no Ptr around it, because a list can be absent by itself; single values need the
// pointer to tell "not given" from an empty text, zero or false.
constexpr FieldDesc kToolDefinitionFiltersFields[] = {
    {"AllowedDomains"sv, ListOf(kText), R"(json:"allowed_domains,omitzero")"sv},
};
// Parameters lacks omitzero, so the key is written even for a function that takes no arguments.
// Strict and DeferLoading are pointers, so an explicit false is sent while an unset flag is left
// out.
constexpr FieldDesc kToolDefinitionFunctionFields[] = {
    {"Type"sv, TypeFunction, R"(json:"type")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
    {"Strict"sv, Ptr(kBool), R"(json:"strict,omitzero")"sv},
    {"DeferLoading"sv, Ptr(kBool), R"(json:"defer_loading,omitzero")"sv},
    {"Parameters"sv, MapOf(kAny), R"(json:"parameters")"sv},
};
// One record serves four tools that are given by their type alone. It also lists "file_search", so
// such a tool fits this record as well as ToolDefinitionFileSearch, and the tool union has to
// weigh the two.
constexpr FieldDesc kToolDefinition2Fields[] = {
    {"Type"sv, ToolDefinitionType2, R"(json:"type")"sv},
};
constexpr FieldDesc kToolDefinitionSleepFields[] = {
    {"Type"sv, TypeSleep, R"(json:"type")"sv},
};
// This is the server-id form: McpServerID is required and ServerLabel optional, the reverse of
// kToolDefinitionMcp1Fields. The remaining rows match that table apart from the numbered types, so
// a member added to one form usually belongs in the other.
constexpr FieldDesc kToolDefinitionMcp2Fields[] = {
    {"Type"sv, TypeMcp2, R"(json:"type")"sv},
    {"ServerLabel"sv, Ptr(kText), R"(json:"server_label,omitzero")"sv},
    {"McpServerID"sv, kText, R"(json:"mcp_server_id")"sv},
    {"McpCredentialID"sv, Ptr(kText), R"(json:"mcp_credential_id,omitzero")"sv},
    {"ServerURL"sv, Ptr(kText), R"(json:"server_url,omitzero")"sv},
    {"ServerDescription"sv, Ptr(kText), R"(json:"server_description,omitzero")"sv},
    {"Authorization"sv, Ptr(kText), R"(json:"authorization,omitzero")"sv},
    {"RequireApproval"sv, Ptr(RequireApprovalUnion2), R"(json:"require_approval,omitzero")"sv},
    {"AllowedTools"sv, Ptr(ToolDefinitionAllowedTools2), R"(json:"allowed_tools,omitzero")"sv},
    {"Headers"sv, MapOf(kText), R"(json:"headers,omitzero")"sv, utils::kHeaderMapField},
};
// RequireApproval1 and RequireApproval2 both use this table. Each member is a pointer to the same
// filter record, so one can be given without the other.
constexpr FieldDesc kRequireApprovalFields[] = {
    {"Always"sv, Ptr(MCPToolFilter), R"(json:"always,omitzero")"sv},
    {"Never"sv, Ptr(MCPToolFilter), R"(json:"never,omitzero")"sv},
};
// Both MCP forms use these members. The labels don't occur in the JSON; an array of texts such as
// ["search","fetch"] belongs to the first member.
constexpr UnionMemberDesc kAllowedToolsMembers[] = {
    {"ArrayOfStr"sv, "arrayOfStr"sv, ListOf(kText)},
    {"MCPToolFilter"sv, "MCPToolFilter"sv, MCPToolFilter},
};
// ScoreThreshold is a pointer so that a threshold of 0 is sent as 0 and isn't mistaken for an
// unset one.
constexpr FieldDesc kToolDefinitionRankingOptionsFields[] = {
    {"Ranker"sv, Ptr(kText), R"(json:"ranker,omitzero")"sv},
    {"ScoreThreshold"sv, Ptr(kDouble), R"(json:"score_threshold,omitzero")"sv},
};
// Six operators share the comparison slot and two the compound slot; the label is the operator.
constexpr UnionMemberDesc kToolFilterMembers[] = {
    {"FileSearchComparisonFilter"sv, "eq"sv, FileSearchComparisonFilter},
    {"FileSearchComparisonFilter"sv, "ne"sv, FileSearchComparisonFilter},
    {"FileSearchComparisonFilter"sv, "gt"sv, FileSearchComparisonFilter},
    {"FileSearchComparisonFilter"sv, "gte"sv, FileSearchComparisonFilter},
    {"FileSearchComparisonFilter"sv, "lt"sv, FileSearchComparisonFilter},
    {"FileSearchComparisonFilter"sv, "lte"sv, FileSearchComparisonFilter},
    {"FileSearchCompoundFilter"sv, "and"sv, FileSearchCompoundFilter},
    {"FileSearchCompoundFilter"sv, "or"sv, FileSearchCompoundFilter},
};
// The JSON kind of the value decides the member: "5" is Str, 5 is Number and true is Boolean. A
// text is not turned into a number, so quoting changes which member holds the value.
constexpr UnionMemberDesc kComparisonValueMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"Number"sv, "number"sv, kDouble},
    {"Boolean"sv, "boolean"sv, kBool},
};

// ---- Shell tool -------------------------------------------------------------------------------

// An agent keeps its shell tool's network policy as any JSON; the gateway reads it as a response's shell tool
// policy, whose domain secrets are credentials.
constinit const TypeDesc AgentNetworkPolicy = utils::AnyShapedAs(ShellNetworkPolicy);

// Environment is a union chosen by its own "type", so the shell tool carries two types: "shell"
// here and the container kind one level down.
constexpr FieldDesc kToolDefinitionShellFields[] = {
    {"Type"sv, TypeShell, R"(json:"type")"sv},
    {"Environment"sv, Ptr(Environment), R"(json:"environment,omitzero")"sv},
};
// This form names an existing container, so ContainerID is required, which the container_auto form
// lacks. NetworkPolicy and Skills stay free JSON, and the memory stores use the second of two
// records with equal fields.
constexpr FieldDesc kEnvironmentContainerReferenceFields[] = {
    {"Type"sv, TypeContainerReference, R"(json:"type")"sv},
    {"ContainerID"sv, kText, R"(json:"container_id")"sv},
    {"NetworkPolicy"sv, AgentNetworkPolicy, R"(json:"network_policy,omitzero")"sv},
    {"Skills"sv, ListOf(kAny), R"(json:"skills,omitzero")"sv},
    {"MemoryStores"sv, ListOf(ToolDefinitionMemoryStore2), R"(json:"memory_stores,omitzero")"sv},
};
// Access is a pointer without omitzero, so its key is written even when no access was given, and
// the default tag names the value for that case: a store with just an id and a label goes out with
// "access":"read_only". Adding omitzero would drop the key instead.
constexpr FieldDesc kToolDefinitionMemoryStore2Fields[] = {
    {"StoreID"sv, kText, R"(json:"store_id")"sv},
    {"Label"sv, kText, R"(json:"label")"sv},
    {"Access"sv, Ptr(ToolDefinitionAccess2), R"(default:"read_only" json:"access")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
    {"Instructions"sv, Ptr(kText), R"(json:"instructions,omitzero")"sv},
};

// An open enumeration lets unlisted values through. Of the tool records, only ToolDefinition1 and
// ToolDefinition2 have an open type, so a tool of an unknown type can fit just those two.
VORN_OPEN_ENUM(ToolDefinitionType1, "web_search"sv, "web_search_preview"sv, "web_search_2025_08_26"sv,
               "web_search_preview_2025_03_11"sv);
VORN_OPEN_ENUM(ToolDefinitionSearchContextSize, "low"sv, "medium"sv, "high"sv);
VORN_CLOSED_ENUM(TypeApproximate, "approximate"sv);
// A closed enumeration of one word works as a fixed tag: it keeps tools of other types from
// fitting the function record when the union tries it.
VORN_CLOSED_ENUM(TypeFunction, "function"sv);
// "file_search" is also the single word of TypeFileSearch; the overlap is settled in
// ToolDefinitionUnion.
VORN_OPEN_ENUM(ToolDefinitionType2, "file_search"sv, "code_interpreter"sv, "image_generation"sv,
               "computer_use_preview"sv);
VORN_CLOSED_ENUM(TypeSleep, "sleep"sv);
// TypeMcp1 and TypeMcp2 hold the same word, so the type can't tell the two MCP forms apart; their
// required members must.
VORN_CLOSED_ENUM_OF(TypeMcp1, kTypeMcpValues);

// ---- MCP tool ---------------------------------------------------------------------------------

constexpr FieldDesc kToolDefinitionMcp1Fields[] = {
    {"Type"sv, TypeMcp1, R"(json:"type")"sv},
    {"ServerLabel"sv, kText, R"(json:"server_label")"sv},
    {"McpServerID"sv, Ptr(kText), R"(json:"mcp_server_id,omitzero")"sv},
    {"McpCredentialID"sv, Ptr(kText), R"(json:"mcp_credential_id,omitzero")"sv},
    {"ServerURL"sv, Ptr(kText), R"(json:"server_url,omitzero")"sv},
    {"ServerDescription"sv, Ptr(kText), R"(json:"server_description,omitzero")"sv},
    {"Authorization"sv, Ptr(kText), R"(json:"authorization,omitzero")"sv},
    {"RequireApproval"sv, Ptr(RequireApprovalUnion1), R"(json:"require_approval,omitzero")"sv},
    {"AllowedTools"sv, Ptr(ToolDefinitionAllowedTools1), R"(json:"allowed_tools,omitzero")"sv},
    {"Headers"sv, MapOf(kText), R"(json:"headers,omitzero")"sv, utils::kHeaderMapField},
};
VORN_CLOSED_ENUM_OF(TypeMcp2, kTypeMcpValues);
VORN_OPEN_ENUM_OF(RequireApprovalEnum1, kRequireApprovalEnumValues);
VORN_OPEN_ENUM_OF(RequireApprovalEnum2, kRequireApprovalEnumValues);
VORN_CLOSED_ENUM(TypeFileSearch, "file_search"sv);
// An operator added here also needs a row in kToolFilterMembers, since the filter unions pick the
// record by matching "type" against the labels there.
VORN_OPEN_ENUM(FileSearchComparisonFilterType, "eq"sv, "ne"sv, "gt"sv, "gte"sv, "lt"sv, "lte"sv);
constexpr FieldDesc kFileSearchComparisonFilterFields[] = {
    {"Type"sv, FileSearchComparisonFilterType, R"(json:"type")"sv},
    {"Key"sv, kText, R"(json:"key")"sv},
    {"Value"sv, FileSearchComparisonFilterValue, R"(json:"value")"sv},
};
VORN_OPEN_ENUM(FileSearchCompoundFilterType, "and"sv, "or"sv);
// Each element of Filters is again a comparison or a compound, which makes filters recursive: an
// "and" may hold an "eq" and an "or", and that "or" a "gt" and an "lt".
constexpr FieldDesc kFileSearchCompoundFilterFields[] = {
    {"Type"sv, FileSearchCompoundFilterType, R"(json:"type")"sv},
    {"Filters"sv, ListOf(FileSearchCompoundFilterFilter), R"(json:"filters")"sv},
};
VORN_CLOSED_ENUM(TypeShell, "shell"sv);
// This word and the one of TypeContainerReference must equal the labels in kEnvironmentMembers, or
// the chosen record would refuse its own type.
VORN_CLOSED_ENUM(TypeContainerAuto, "container_auto"sv);
VORN_CLOSED_ENUM(TypeContainerReference, "container_reference"sv);
VORN_OPEN_ENUM_OF(ToolDefinitionAccess1, kAccessValues);
// The fields equal those of kToolDefinitionMemoryStore2Fields, with its own access type; keep the
// two tables in step. ToolDefinitionAccess1 is not declared in tools.h, so this table has to stand
// below its definition.
constexpr FieldDesc kToolDefinitionMemoryStore1Fields[] = {
    {"StoreID"sv, kText, R"(json:"store_id")"sv},
    {"Label"sv, kText, R"(json:"label")"sv},
    {"Access"sv, Ptr(ToolDefinitionAccess1), R"(default:"read_only" json:"access")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
    {"Instructions"sv, Ptr(kText), R"(json:"instructions,omitzero")"sv},
};
VORN_OPEN_ENUM_OF(ToolDefinitionAccess2, kAccessValues);
// The macro takes only the record's name and pairs it with the table named k, the name, then
// Fields, which must already be defined above.
VORN_RECORD(ToolDefinitionUserLocation);
VORN_RECORD(ToolDefinitionFilters);

// ---- Web search, function, built-in and sleep tools ------------------------------------------

constexpr FieldDesc kToolDefinition1Fields[] = {
    {"Type"sv, ToolDefinitionType1, R"(json:"type")"sv},
    {"SearchContextSize"sv, Ptr(ToolDefinitionSearchContextSize), R"(json:"search_context_size,omitzero")"sv},
    {"UserLocation"sv, Ptr(ToolDefinitionUserLocation), R"(json:"user_location,omitzero")"sv},
    {"Filters"sv, Ptr(ToolDefinitionFilters), R"(json:"filters,omitzero")"sv},
};

VORN_RECORD(ToolDefinition1);
VORN_RECORD(ToolDefinitionFunction);
VORN_RECORD(ToolDefinition2);
VORN_RECORD(ToolDefinitionSleep);
VORN_RECORD(ToolDefinitionMcp1);
VORN_RECORD(ToolDefinitionMcp2);
// Both forms carry "type":"mcp", so the required members decide:
// {"type":"mcp","server_label":"docs"} lacks the server id the second form needs, and
// {"type":"mcp","mcp_server_id":"s1"} lacks the label the first needs. When both keys are present
// both forms fit, and the label form is listed first.
constexpr UnionMemberDesc kToolDefinitionUnion1Members[] = {
    {"ToolDefinitionMcp1"sv, "ToolDefinition_Mcp_1"sv, ToolDefinitionMcp1},
    {"ToolDefinitionMcp2"sv, "ToolDefinition_Mcp_2"sv, ToolDefinitionMcp2},
};

VORN_UNION(ToolDefinitionUnion1, ""sv, true);
// Written out with utils::Record because its field table is shared and so doesn't bear the
// record's name.
constinit const TypeDesc RequireApproval1 = utils::Record(kPkg, "RequireApproval1"sv, kRequireApprovalFields);
// The two members differ in JSON kind: the text "always" is the enumeration, while an object such
// as {"never":{}} is the record of filters.
constexpr UnionMemberDesc kRequireApprovalUnion1Members[] = {
    {"RequireApprovalEnum1"sv, "require_approval_enum_1"sv, RequireApprovalEnum1},
    {"RequireApproval1"sv, "require_approval_1"sv, RequireApproval1},
};
VORN_UNION(RequireApprovalUnion1, ""sv, true);
constinit const TypeDesc RequireApproval2 = utils::Record(kPkg, "RequireApproval2"sv, kRequireApprovalFields);
constexpr UnionMemberDesc kRequireApprovalUnion2Members[] = {
    {"RequireApprovalEnum2"sv, "require_approval_enum_2"sv, RequireApprovalEnum2},
    {"RequireApproval2"sv, "require_approval_2"sv, RequireApproval2},
};
VORN_UNION(RequireApprovalUnion2, ""sv, true);
// Spelled out like the approval records, as one member table backs both this union and
// ToolDefinitionAllowedTools2.
constinit const TypeDesc ToolDefinitionAllowedTools1 =
    utils::Union(kPkg, "ToolDefinitionAllowedTools1"sv, kAllowedToolsMembers, ""sv, true);
constinit const TypeDesc ToolDefinitionAllowedTools2 =
    utils::Union(kPkg, "ToolDefinitionAllowedTools2"sv, kAllowedToolsMembers, ""sv, true);
VORN_RECORD(ToolDefinitionRankingOptions);

// ---- File search tool -------------------------------------------------------------------------

constexpr FieldDesc kToolDefinitionFileSearchFields[] = {
    {"Type"sv, TypeFileSearch, R"(json:"type")"sv},
    {"VectorStoreIds"sv, ListOf(kText), R"(json:"vector_store_ids")"sv},
    {"Filters"sv, Ptr(ToolDefinitionFiltersUnion), R"(json:"filters,omitzero")"sv},
    {"MaxNumResults"sv, Ptr(kInt64), R"(json:"max_num_results,omitzero")"sv},
    {"RankingOptions"sv, Ptr(ToolDefinitionRankingOptions), R"(json:"ranking_options,omitzero")"sv},
};

VORN_RECORD(ToolDefinitionFileSearch);
// Chosen by "type": {"type":"gte","key":"year","value":2020} becomes a comparison and
// {"type":"or","filters":[]} a compound. It shares its members with
// FileSearchCompoundFilterFilter, so an operator valid at the top is valid at every depth.
constinit const TypeDesc ToolDefinitionFiltersUnion =
    utils::Union(kPkg, "ToolDefinitionFiltersUnion"sv, kToolFilterMembers, "type"sv, true);
VORN_RECORD(FileSearchComparisonFilter);
constinit const TypeDesc FileSearchComparisonFilterValue =
    utils::Union(kPkg, "FileSearchComparisonFilterValue"sv, kComparisonValueMembers, ""sv, true);
VORN_RECORD(FileSearchCompoundFilter);
// This closes the recursion: its compound member leads back to a list of this union.
constinit const TypeDesc FileSearchCompoundFilterFilter =
    utils::Union(kPkg, "FileSearchCompoundFilterFilter"sv, kToolFilterMembers, "type"sv, true);

VORN_RECORD(ToolDefinitionShell);

// ---- The tool union -----------------------------------------------------------------------------

// Declaration order is also the order of trial, tie-breaking and encoding.
constexpr UnionMemberDesc kToolDefinitionUnionMembers[] = {
    {"ToolDefinition1"sv, "ToolDefinition_1"sv, ToolDefinition1},
    {"ToolDefinitionFunction"sv, "ToolDefinition_Function"sv, ToolDefinitionFunction},
    {"ToolDefinitionUnion1"sv, "ToolDefinition_union_1"sv, ToolDefinitionUnion1},
    {"ToolDefinitionFileSearch"sv, "ToolDefinition_FileSearch"sv, ToolDefinitionFileSearch},
    {"ToolDefinition2"sv, "ToolDefinition_2"sv, ToolDefinition2},
    {"ToolDefinitionSleep"sv, "ToolDefinition_Sleep"sv, ToolDefinitionSleep},
    {"ToolDefinitionShell"sv, "ToolDefinition_Shell"sv, ToolDefinitionShell},
};
VORN_RECORD(EnvironmentContainerReference);
// The labels are matched against the "type" value, unlike those of the MCP unions, so they must
// stay exactly as the JSON spells them.
constexpr UnionMemberDesc kEnvironmentMembers[] = {
    {"EnvironmentContainerAuto"sv, "container_auto"sv, EnvironmentContainerAuto},
    {"EnvironmentContainerReference"sv, "container_reference"sv, EnvironmentContainerReference},
};
VORN_UNION(Environment, "type"sv, true);
VORN_RECORD(ToolDefinitionMemoryStore1);
constexpr FieldDesc kEnvironmentContainerAutoFields[] = {
    {"Type"sv, TypeContainerAuto, R"(json:"type")"sv},
    {"NetworkPolicy"sv, AgentNetworkPolicy, R"(json:"network_policy,omitzero")"sv},
    {"Skills"sv, ListOf(kAny), R"(json:"skills,omitzero")"sv},
    {"MemoryStores"sv, ListOf(ToolDefinitionMemoryStore1), R"(json:"memory_stores,omitzero")"sv},
};
VORN_RECORD(EnvironmentContainerAuto);
VORN_RECORD(ToolDefinitionMemoryStore2);

// Best fit matters where types overlap: {"type":"file_search","vector_store_ids":["vs1"]} fills
// two members of ToolDefinitionFileSearch but one of ToolDefinition2. The MCP pair enters as a
// single nested union, which then makes its own choice.
VORN_UNION(ToolDefinitionUnion, ""sv, true);
}  // namespace vorn::sdk::components
