// Descriptor tables of an agent's tool definitions. Every record here has JSON operations of its
// own; optional members carry omitzero, required ones are always written.
#include "sdk/models/components/tools.h"

namespace vorn::sdk::components {

using namespace std::literals;
using utils::FieldDesc;
using utils::TypeDesc;
using utils::UnionMemberDesc;

namespace {
// Builds constant type descriptors for the tool definitions an agent can carry, together with the
// enumerations, records and unions nested inside them. String tables come first, then TextEnum,
// Record and Union wrap each table in a named TypeDesc, and kTypes gathers the descriptors for
// ToolTypes to hand out. Tables refer to other types by name in string form, not by address, so
// types may mention each other in any order and even recursively, but the compiler does not catch
// a misspelled name. Everything is constant-initialized, so no descriptor depends on the start-up
// order of other translation units.
constexpr std::string_view kPkg = "components"sv;

// ---- Enumerations ---------------------------------------------------------------------------

constexpr std::string_view kToolDefinitionType1Values[] = {
    "web_search"sv, "web_search_preview"sv, "web_search_2025_08_26"sv, "web_search_preview_2025_03_11"sv};
constexpr std::string_view kSearchContextSizeValues[] = {"low"sv, "medium"sv, "high"sv};
constexpr std::string_view kTypeApproximateValues[] = {"approximate"sv};
constexpr std::string_view kTypeFunctionValues[] = {"function"sv};
// The spelling file_search also appears in kTypeFileSearchValues, so the type value alone does not
// tell ToolDefinition2 from ToolDefinitionFileSearch. Their order in kToolDefinitionUnionMembers
// matters for that reason.
constexpr std::string_view kToolDefinitionType2Values[] = {"file_search"sv, "code_interpreter"sv, "image_generation"sv,
                                                           "computer_use_preview"sv};
constexpr std::string_view kTypeSleepValues[] = {"sleep"sv};
// Backs both TypeMcp1 and TypeMcp2, so the type value says that a tool is an MCP tool but not
// which of the two record shapes it has.
constexpr std::string_view kTypeMcpValues[] = {"mcp"sv};
// These are the plain-string forms of require_approval. The same two words serve as object keys in
// kRequireApprovalFields, where each one holds a tool filter instead.
constexpr std::string_view kRequireApprovalEnumValues[] = {"always"sv, "never"sv};
constexpr std::string_view kTypeFileSearchValues[] = {"file_search"sv};
// Each operator here needs a matching label in kFilterMembers, because the filter unions choose
// their member by the value of type. An operator added only here would be a known enum value with
// no union member to carry it.
constexpr std::string_view kComparisonTypeValues[] = {"eq"sv, "ne"sv, "gt"sv, "gte"sv, "lt"sv, "lte"sv};
// Kept in step with the last two labels of kFilterMembers, in the same way as the comparison
// operators.
constexpr std::string_view kCompoundTypeValues[] = {"and"sv, "or"sv};
constexpr std::string_view kTypeShellValues[] = {"shell"sv};
// Must stay equal to the container_auto label in kEnvironmentMembers, which selects the record
// whose type field uses this enumeration. The same pairing holds for container_reference below.
constexpr std::string_view kTypeContainerAutoValues[] = {"container_auto"sv};
constexpr std::string_view kTypeContainerReferenceValues[] = {"container_reference"sv};
// The default tag on the Access fields of both memory store records repeats read_only as text, so
// renaming that value here means changing the two tags as well.
constexpr std::string_view kAccessValues[] = {"read_only"sv, "read_write"sv};

// ---- Web search, function, built-in and sleep tools ------------------------------------------

constexpr FieldDesc kToolDefinition1Fields[] = {
    {"Type"sv, "ToolDefinitionType1"sv, R"(json:"type")"sv},
    {"SearchContextSize"sv, "*ToolDefinitionSearchContextSize"sv, R"(json:"search_context_size,omitzero")"sv},
    {"UserLocation"sv, "*ToolDefinitionUserLocation"sv, R"(json:"user_location,omitzero")"sv},
    {"Filters"sv, "*ToolDefinitionFilters"sv, R"(json:"filters,omitzero")"sv},
};
// Unlike the tool records, this one has an optional type: it is a pointer with omitzero, so a
// location may consist of a city alone, for example.
constexpr FieldDesc kToolDefinitionUserLocationFields[] = {
    {"Type"sv, "*TypeApproximate"sv, R"(json:"type,omitzero")"sv},
    {"City"sv, "*string"sv, R"(json:"city,omitzero")"sv},
    {"Country"sv, "*string"sv, R"(json:"country,omitzero")"sv},
    {"Region"sv, "*string"sv, R"(json:"region,omitzero")"sv},
    {"Timezone"sv, "*string"sv, R"(json:"timezone,omitzero")"sv},
};
// The JSON key filters has a different shape in each place it is used: here it is an object with a
// list of domains, in the file search tool it is a single filter chosen by operator, and in a
// compound filter it is a list of filters.
constexpr FieldDesc kToolDefinitionFiltersFields[] = {
    {"AllowedDomains"sv, "[]string"sv, R"(json:"allowed_domains,omitzero")"sv},
};
// Strict and DeferLoading are pointers so that an unset value differs from false. Under the Go tag
// convention used here, omitzero drops a null pointer, while a pointer to false is still written
// as "strict":false. Parameters has no omitzero, so its key is written even when the map has no
// entries.
constexpr FieldDesc kToolDefinitionFunctionFields[] = {
    {"Type"sv, "TypeFunction"sv, R"(json:"type")"sv},
    {"Name"sv, "string"sv, R"(json:"name")"sv},
    {"Description"sv, "*string"sv, R"(json:"description,omitzero")"sv},
    {"Strict"sv, "*bool"sv, R"(json:"strict,omitzero")"sv},
    {"DeferLoading"sv, "*bool"sv, R"(json:"defer_loading,omitzero")"sv},
    {"Parameters"sv, "map[string]any"sv, R"(json:"parameters")"sv},
};
// The type is the only field, so the four built-in tools of kToolDefinitionType2Values share this
// one record and differ only in that value.
constexpr FieldDesc kToolDefinition2Fields[] = {
    {"Type"sv, "ToolDefinitionType2"sv, R"(json:"type")"sv},
};
constexpr FieldDesc kToolDefinitionSleepFields[] = {
    {"Type"sv, "TypeSleep"sv, R"(json:"type")"sv},
};

// ---- MCP tool ---------------------------------------------------------------------------------

constexpr FieldDesc kToolDefinitionMcp1Fields[] = {
    {"Type"sv, "TypeMcp1"sv, R"(json:"type")"sv},
    {"ServerLabel"sv, "string"sv, R"(json:"server_label")"sv},
    {"McpServerID"sv, "*string"sv, R"(json:"mcp_server_id,omitzero")"sv},
    {"McpCredentialID"sv, "*string"sv, R"(json:"mcp_credential_id,omitzero")"sv},
    {"ServerURL"sv, "*string"sv, R"(json:"server_url,omitzero")"sv},
    {"ServerDescription"sv, "*string"sv, R"(json:"server_description,omitzero")"sv},
    {"Authorization"sv, "*string"sv, R"(json:"authorization,omitzero")"sv},
    {"RequireApproval"sv, "*RequireApprovalUnion1"sv, R"(json:"require_approval,omitzero")"sv},
    {"AllowedTools"sv, "*ToolDefinitionAllowedTools1"sv, R"(json:"allowed_tools,omitzero")"sv},
    {"Headers"sv, "map[string]string"sv, R"(json:"headers,omitzero")"sv},
};
// Mirrors kToolDefinitionMcp1Fields with the required identifier swapped: here mcp_server_id is
// mandatory and server_label optional, while there it is the reverse. The approval and
// allowed-tools fields point to the types numbered 2. A field added to one table usually has to be
// added to the other to keep the two variants parallel.
constexpr FieldDesc kToolDefinitionMcp2Fields[] = {
    {"Type"sv, "TypeMcp2"sv, R"(json:"type")"sv},
    {"ServerLabel"sv, "*string"sv, R"(json:"server_label,omitzero")"sv},
    {"McpServerID"sv, "string"sv, R"(json:"mcp_server_id")"sv},
    {"McpCredentialID"sv, "*string"sv, R"(json:"mcp_credential_id,omitzero")"sv},
    {"ServerURL"sv, "*string"sv, R"(json:"server_url,omitzero")"sv},
    {"ServerDescription"sv, "*string"sv, R"(json:"server_description,omitzero")"sv},
    {"Authorization"sv, "*string"sv, R"(json:"authorization,omitzero")"sv},
    {"RequireApproval"sv, "*RequireApprovalUnion2"sv, R"(json:"require_approval,omitzero")"sv},
    {"AllowedTools"sv, "*ToolDefinitionAllowedTools2"sv, R"(json:"allowed_tools,omitzero")"sv},
    {"Headers"sv, "map[string]string"sv, R"(json:"headers,omitzero")"sv},
};
// Shared by RequireApproval1 and RequireApproval2. Both keys are optional, so an object may give a
// filter for always, for never, for both or for neither.
constexpr FieldDesc kRequireApprovalFields[] = {
    {"Always"sv, "*MCPToolFilter"sv, R"(json:"always,omitzero")"sv},
    {"Never"sv, "*MCPToolFilter"sv, R"(json:"never,omitzero")"sv},
};
// Each entry gives the member's name, its label and the name of the type it holds. Both members
// have the type value mcp, so what separates them is the required field:
// {"type":"mcp","server_label":"docs"} has what ToolDefinitionMcp1 requires but lacks the
// mcp_server_id that ToolDefinitionMcp2 requires.
constexpr UnionMemberDesc kToolDefinitionUnion1Members[] = {
    {"ToolDefinitionMcp1"sv, "ToolDefinition_Mcp_1"sv, "ToolDefinitionMcp1"sv},
    {"ToolDefinitionMcp2"sv, "ToolDefinition_Mcp_2"sv, "ToolDefinitionMcp2"sv},
};
// The two members differ in JSON kind: "require_approval":"never" is a string and fits the
// enumeration, while "require_approval":{"never":{}} is an object and fits the record.
constexpr UnionMemberDesc kRequireApprovalUnion1Members[] = {
    {"RequireApprovalEnum1"sv, "require_approval_enum_1"sv, "RequireApprovalEnum1"sv},
    {"RequireApproval1"sv, "require_approval_1"sv, "RequireApproval1"sv},
};
constexpr UnionMemberDesc kRequireApprovalUnion2Members[] = {
    {"RequireApprovalEnum2"sv, "require_approval_enum_2"sv, "RequireApprovalEnum2"sv},
    {"RequireApproval2"sv, "require_approval_2"sv, "RequireApproval2"sv},
};
// Serves both allowed-tools unions, since neither member has numbered variants. A JSON array of
// names fits the first member and an object fits the second.
constexpr UnionMemberDesc kAllowedToolsMembers[] = {
    {"ArrayOfStr"sv, "arrayOfStr"sv, "[]string"sv},
    {"MCPToolFilter"sv, "MCPToolFilter"sv, "MCPToolFilter"sv},
};

// ---- File search tool -------------------------------------------------------------------------

constexpr FieldDesc kToolDefinitionFileSearchFields[] = {
    {"Type"sv, "TypeFileSearch"sv, R"(json:"type")"sv},
    {"VectorStoreIds"sv, "[]string"sv, R"(json:"vector_store_ids")"sv},
    {"Filters"sv, "*ToolDefinitionFiltersUnion"sv, R"(json:"filters,omitzero")"sv},
    {"MaxNumResults"sv, "*int64"sv, R"(json:"max_num_results,omitzero")"sv},
    {"RankingOptions"sv, "*ToolDefinitionRankingOptions"sv, R"(json:"ranking_options,omitzero")"sv},
};
// Both settings are pointers with omitzero, so a threshold of 0 that was set on purpose remains
// distinct from one that was never set.
constexpr FieldDesc kToolDefinitionRankingOptionsFields[] = {
    {"Ranker"sv, "*string"sv, R"(json:"ranker,omitzero")"sv},
    {"ScoreThreshold"sv, "*float64"sv, R"(json:"score_threshold,omitzero")"sv},
};
// One comparison, such as {"type":"gte","key":"year","value":2020}. All three fields are required,
// and value goes through the union described by kComparisonValueMembers, where 2020 fits Number.
constexpr FieldDesc kFileSearchComparisonFilterFields[] = {
    {"Type"sv, "FileSearchComparisonFilterType"sv, R"(json:"type")"sv},
    {"Key"sv, "string"sv, R"(json:"key")"sv},
    {"Value"sv, "FileSearchComparisonFilterValue"sv, R"(json:"value")"sv},
};
// Makes filters recursive: each element is a FileSearchCompoundFilterFilter, whose members include
// this record again. For
// {"type":"and","filters":[{"type":"eq","key":"lang","value":"en"},{"type":"or","filters":[]}]},
// the outer and selects the compound record, then eq selects a comparison and or selects another
// compound record. The cycle is possible because the element type is given by name.
constexpr FieldDesc kFileSearchCompoundFilterFields[] = {
    {"Type"sv, "FileSearchCompoundFilterType"sv, R"(json:"type")"sv},
    {"Filters"sv, "[]FileSearchCompoundFilterFilter"sv, R"(json:"filters")"sv},
};
// Six operators share the comparison slot and two the compound slot; the label is the operator.
constexpr UnionMemberDesc kFilterMembers[] = {
    {"FileSearchComparisonFilter"sv, "eq"sv, "FileSearchComparisonFilter"sv},
    {"FileSearchComparisonFilter"sv, "ne"sv, "FileSearchComparisonFilter"sv},
    {"FileSearchComparisonFilter"sv, "gt"sv, "FileSearchComparisonFilter"sv},
    {"FileSearchComparisonFilter"sv, "gte"sv, "FileSearchComparisonFilter"sv},
    {"FileSearchComparisonFilter"sv, "lt"sv, "FileSearchComparisonFilter"sv},
    {"FileSearchComparisonFilter"sv, "lte"sv, "FileSearchComparisonFilter"sv},
    {"FileSearchCompoundFilter"sv, "and"sv, "FileSearchCompoundFilter"sv},
    {"FileSearchCompoundFilter"sv, "or"sv, "FileSearchCompoundFilter"sv},
};
// The members match three distinct JSON kinds, so a value fits at most one of them: "10" is Str,
// 10 is Number and true is Boolean. Number is a float64, which represents every whole number
// exactly only up to 2 to the power 53.
constexpr UnionMemberDesc kComparisonValueMembers[] = {
    {"Str"sv, "str"sv, "string"sv},
    {"Number"sv, "number"sv, "float64"sv},
    {"Boolean"sv, "boolean"sv, "bool"sv},
};

// ---- Shell tool -------------------------------------------------------------------------------

constexpr FieldDesc kToolDefinitionShellFields[] = {
    {"Type"sv, "TypeShell"sv, R"(json:"type")"sv},
    {"Environment"sv, "*Environment"sv, R"(json:"environment,omitzero")"sv},
};
// Environment is selected by its type key, so these labels are the JSON values themselves and must
// match the enumerations used by the two records' type fields.
constexpr UnionMemberDesc kEnvironmentMembers[] = {
    {"EnvironmentContainerAuto"sv, "container_auto"sv, "EnvironmentContainerAuto"sv},
    {"EnvironmentContainerReference"sv, "container_reference"sv, "EnvironmentContainerReference"sv},
};
// Skills and the network policy are typed any, so these descriptors place no structure on their
// contents. Memory stores, by contrast, are fully described records.
constexpr FieldDesc kEnvironmentContainerAutoFields[] = {
    {"Type"sv, "TypeContainerAuto"sv, R"(json:"type")"sv},
    {"NetworkPolicy"sv, "any"sv, R"(json:"network_policy,omitzero")"sv},
    {"Skills"sv, "[]any"sv, R"(json:"skills,omitzero")"sv},
    {"MemoryStores"sv, "[]ToolDefinitionMemoryStore1"sv, R"(json:"memory_stores,omitzero")"sv},
};
// Differs from the automatic container by the required container_id and by using the memory store
// type numbered 2.
constexpr FieldDesc kEnvironmentContainerReferenceFields[] = {
    {"Type"sv, "TypeContainerReference"sv, R"(json:"type")"sv},
    {"ContainerID"sv, "string"sv, R"(json:"container_id")"sv},
    {"NetworkPolicy"sv, "any"sv, R"(json:"network_policy,omitzero")"sv},
    {"Skills"sv, "[]any"sv, R"(json:"skills,omitzero")"sv},
    {"MemoryStores"sv, "[]ToolDefinitionMemoryStore2"sv, R"(json:"memory_stores,omitzero")"sv},
};
// Access breaks the usual pattern: it is a pointer like the optional fields, but its tag has no
// omitzero and names read_only as the default. Removing the default or adding omitzero would
// change what is written for a store that leaves access unset.
constexpr FieldDesc kToolDefinitionMemoryStore1Fields[] = {
    {"StoreID"sv, "string"sv, R"(json:"store_id")"sv},
    {"Label"sv, "string"sv, R"(json:"label")"sv},
    {"Access"sv, "*ToolDefinitionAccess1"sv, R"(default:"read_only" json:"access")"sv},
    {"Description"sv, "*string"sv, R"(json:"description,omitzero")"sv},
    {"Instructions"sv, "*string"sv, R"(json:"instructions,omitzero")"sv},
};
// Same fields and tags as the first memory store table. Only the Access type differs, so a
// separate table is needed to name ToolDefinitionAccess2.
constexpr FieldDesc kToolDefinitionMemoryStore2Fields[] = {
    {"StoreID"sv, "string"sv, R"(json:"store_id")"sv},
    {"Label"sv, "string"sv, R"(json:"label")"sv},
    {"Access"sv, "*ToolDefinitionAccess2"sv, R"(default:"read_only" json:"access")"sv},
    {"Description"sv, "*string"sv, R"(json:"description,omitzero")"sv},
    {"Instructions"sv, "*string"sv, R"(json:"instructions,omitzero")"sv},
};

// ---- The tool union -----------------------------------------------------------------------------

// Declaration order is also the order of trial, tie-breaking and encoding.
constexpr UnionMemberDesc kToolDefinitionUnionMembers[] = {
    {"ToolDefinition1"sv, "ToolDefinition_1"sv, "ToolDefinition1"sv},
    {"ToolDefinitionFunction"sv, "ToolDefinition_Function"sv, "ToolDefinitionFunction"sv},
    {"ToolDefinitionUnion1"sv, "ToolDefinition_union_1"sv, "ToolDefinitionUnion1"sv},
    {"ToolDefinitionFileSearch"sv, "ToolDefinition_FileSearch"sv, "ToolDefinitionFileSearch"sv},
    {"ToolDefinition2"sv, "ToolDefinition_2"sv, "ToolDefinition2"sv},
    {"ToolDefinitionSleep"sv, "ToolDefinition_Sleep"sv, "ToolDefinitionSleep"sv},
    {"ToolDefinitionShell"sv, "ToolDefinition_Shell"sv, "ToolDefinitionShell"sv},
};

}  // namespace

// In the enumerations below, the last TextEnum argument is true where the table lists several
// values and false where it holds a single fixed one. Check this argument when a one-value table
// gains a second spelling.
constinit const TypeDesc ToolDefinitionType1 =
    utils::TextEnum(kPkg, "ToolDefinitionType1"sv, kToolDefinitionType1Values, true);
constinit const TypeDesc ToolDefinitionSearchContextSize =
    utils::TextEnum(kPkg, "ToolDefinitionSearchContextSize"sv, kSearchContextSizeValues, true);
constinit const TypeDesc TypeApproximate = utils::TextEnum(kPkg, "TypeApproximate"sv, kTypeApproximateValues, false);
constinit const TypeDesc TypeFunction = utils::TextEnum(kPkg, "TypeFunction"sv, kTypeFunctionValues, false);
constinit const TypeDesc ToolDefinitionType2 =
    utils::TextEnum(kPkg, "ToolDefinitionType2"sv, kToolDefinitionType2Values, true);
constinit const TypeDesc TypeSleep = utils::TextEnum(kPkg, "TypeSleep"sv, kTypeSleepValues, false);
// TypeMcp1 and TypeMcp2 share one value table but remain separate named types, because each MCP
// record refers to its own by name.
constinit const TypeDesc TypeMcp1 = utils::TextEnum(kPkg, "TypeMcp1"sv, kTypeMcpValues, false);
constinit const TypeDesc TypeMcp2 = utils::TextEnum(kPkg, "TypeMcp2"sv, kTypeMcpValues, false);
constinit const TypeDesc RequireApprovalEnum1 =
    utils::TextEnum(kPkg, "RequireApprovalEnum1"sv, kRequireApprovalEnumValues, true);
constinit const TypeDesc RequireApprovalEnum2 =
    utils::TextEnum(kPkg, "RequireApprovalEnum2"sv, kRequireApprovalEnumValues, true);
constinit const TypeDesc TypeFileSearch = utils::TextEnum(kPkg, "TypeFileSearch"sv, kTypeFileSearchValues, false);
constinit const TypeDesc FileSearchComparisonFilterType =
    utils::TextEnum(kPkg, "FileSearchComparisonFilterType"sv, kComparisonTypeValues, true);
constinit const TypeDesc FileSearchCompoundFilterType =
    utils::TextEnum(kPkg, "FileSearchCompoundFilterType"sv, kCompoundTypeValues, true);
constinit const TypeDesc TypeShell = utils::TextEnum(kPkg, "TypeShell"sv, kTypeShellValues, false);
constinit const TypeDesc TypeContainerAuto =
    utils::TextEnum(kPkg, "TypeContainerAuto"sv, kTypeContainerAutoValues, false);
constinit const TypeDesc TypeContainerReference =
    utils::TextEnum(kPkg, "TypeContainerReference"sv, kTypeContainerReferenceValues, false);
constinit const TypeDesc ToolDefinitionAccess1 = utils::TextEnum(kPkg, "ToolDefinitionAccess1"sv, kAccessValues, true);
constinit const TypeDesc ToolDefinitionAccess2 = utils::TextEnum(kPkg, "ToolDefinitionAccess2"sv, kAccessValues, true);

// The name passed to Record is the string that field and member tables use to refer to this type.
// Renaming a descriptor therefore means updating its name argument and each table entry that
// mentions it, not just the variable.
constinit const TypeDesc ToolDefinition1 = utils::Record(kPkg, "ToolDefinition1"sv, kToolDefinition1Fields);
constinit const TypeDesc ToolDefinitionUserLocation =
    utils::Record(kPkg, "ToolDefinitionUserLocation"sv, kToolDefinitionUserLocationFields);
constinit const TypeDesc ToolDefinitionFilters =
    utils::Record(kPkg, "ToolDefinitionFilters"sv, kToolDefinitionFiltersFields);
constinit const TypeDesc ToolDefinitionFunction =
    utils::Record(kPkg, "ToolDefinitionFunction"sv, kToolDefinitionFunctionFields);
constinit const TypeDesc ToolDefinition2 = utils::Record(kPkg, "ToolDefinition2"sv, kToolDefinition2Fields);
constinit const TypeDesc ToolDefinitionSleep = utils::Record(kPkg, "ToolDefinitionSleep"sv, kToolDefinitionSleepFields);

// This union is itself a member of ToolDefinitionUnion, so an MCP tool is resolved in two steps:
// the outer union reaches this one, and this one settles on ToolDefinitionMcp1 or
// ToolDefinitionMcp2.
constinit const TypeDesc ToolDefinitionUnion1 =
    utils::Union(kPkg, "ToolDefinitionUnion1"sv, kToolDefinitionUnion1Members, ""sv, true);
constinit const TypeDesc ToolDefinitionMcp1 = utils::Record(kPkg, "ToolDefinitionMcp1"sv, kToolDefinitionMcp1Fields);
constinit const TypeDesc ToolDefinitionMcp2 = utils::Record(kPkg, "ToolDefinitionMcp2"sv, kToolDefinitionMcp2Fields);
constinit const TypeDesc RequireApprovalUnion1 =
    utils::Union(kPkg, "RequireApprovalUnion1"sv, kRequireApprovalUnion1Members, ""sv, true);
constinit const TypeDesc RequireApprovalUnion2 =
    utils::Union(kPkg, "RequireApprovalUnion2"sv, kRequireApprovalUnion2Members, ""sv, true);
// Both approval records are built from the same field table, so a change to kRequireApprovalFields
// affects the two MCP variants together.
constinit const TypeDesc RequireApproval1 = utils::Record(kPkg, "RequireApproval1"sv, kRequireApprovalFields);
constinit const TypeDesc RequireApproval2 = utils::Record(kPkg, "RequireApproval2"sv, kRequireApprovalFields);
constinit const TypeDesc ToolDefinitionAllowedTools1 =
    utils::Union(kPkg, "ToolDefinitionAllowedTools1"sv, kAllowedToolsMembers, ""sv, true);
constinit const TypeDesc ToolDefinitionAllowedTools2 =
    utils::Union(kPkg, "ToolDefinitionAllowedTools2"sv, kAllowedToolsMembers, ""sv, true);

constinit const TypeDesc ToolDefinitionFileSearch =
    utils::Record(kPkg, "ToolDefinitionFileSearch"sv, kToolDefinitionFileSearchFields);
constinit const TypeDesc ToolDefinitionRankingOptions =
    utils::Record(kPkg, "ToolDefinitionRankingOptions"sv, kToolDefinitionRankingOptionsFields);
// The "type" argument names the JSON key whose value is compared with the member labels. A filter
// with type lte selects FileSearchComparisonFilter, and one with type or selects
// FileSearchCompoundFilter.
constinit const TypeDesc ToolDefinitionFiltersUnion =
    utils::Union(kPkg, "ToolDefinitionFiltersUnion"sv, kFilterMembers, "type"sv, true);
constinit const TypeDesc FileSearchComparisonFilter =
    utils::Record(kPkg, "FileSearchComparisonFilter"sv, kFileSearchComparisonFilterFields);
constinit const TypeDesc FileSearchComparisonFilterValue =
    utils::Union(kPkg, "FileSearchComparisonFilterValue"sv, kComparisonValueMembers, ""sv, true);
constinit const TypeDesc FileSearchCompoundFilter =
    utils::Record(kPkg, "FileSearchCompoundFilter"sv, kFileSearchCompoundFilterFields);
// Uses the same members and key as ToolDefinitionFiltersUnion, so a nested filter accepts the same
// operators as a top-level one. It is a separate type because the list inside a compound filter
// refers to it by its own name.
constinit const TypeDesc FileSearchCompoundFilterFilter =
    utils::Union(kPkg, "FileSearchCompoundFilterFilter"sv, kFilterMembers, "type"sv, true);

constinit const TypeDesc ToolDefinitionShell = utils::Record(kPkg, "ToolDefinitionShell"sv, kToolDefinitionShellFields);
// Selected by type: container_auto leads to EnvironmentContainerAuto and container_reference to
// EnvironmentContainerReference.
constinit const TypeDesc Environment = utils::Union(kPkg, "Environment"sv, kEnvironmentMembers, "type"sv, true);
constinit const TypeDesc EnvironmentContainerAuto =
    utils::Record(kPkg, "EnvironmentContainerAuto"sv, kEnvironmentContainerAutoFields);
constinit const TypeDesc EnvironmentContainerReference =
    utils::Record(kPkg, "EnvironmentContainerReference"sv, kEnvironmentContainerReferenceFields);
constinit const TypeDesc ToolDefinitionMemoryStore1 =
    utils::Record(kPkg, "ToolDefinitionMemoryStore1"sv, kToolDefinitionMemoryStore1Fields);
constinit const TypeDesc ToolDefinitionMemoryStore2 =
    utils::Record(kPkg, "ToolDefinitionMemoryStore2"sv, kToolDefinitionMemoryStore2Fields);

// The root type of a tool. For the value file_search, both ToolDefinitionFileSearch and
// ToolDefinition2 list a matching type, and the former is declared earlier, so a tie goes to the
// record that also carries vector_store_ids and the search options. Moving ToolDefinition2 ahead
// of it would reverse that.
constinit const TypeDesc ToolDefinitionUnion =
    utils::Union(kPkg, "ToolDefinitionUnion"sv, kToolDefinitionUnionMembers, ""sv, true);

namespace {
// Lists each descriptor defined above exactly once, with the root union first. Nothing adds
// entries automatically: a new TypeDesc must be added here by hand, or ToolTypes will not return
// it. The entries are addresses of objects with static storage, which is what allows the array to
// be constexpr.
constexpr const TypeDesc* kTypes[] = {
    &ToolDefinitionUnion,
    &ToolDefinition1,
    &ToolDefinitionUserLocation,
    &ToolDefinitionFilters,
    &ToolDefinitionFunction,
    &ToolDefinition2,
    &ToolDefinitionSleep,
    &ToolDefinitionType1,
    &ToolDefinitionSearchContextSize,
    &TypeApproximate,
    &TypeFunction,
    &ToolDefinitionType2,
    &TypeSleep,
    &ToolDefinitionUnion1,
    &ToolDefinitionMcp1,
    &ToolDefinitionMcp2,
    &TypeMcp1,
    &TypeMcp2,
    &RequireApprovalUnion1,
    &RequireApprovalUnion2,
    &RequireApprovalEnum1,
    &RequireApprovalEnum2,
    &RequireApproval1,
    &RequireApproval2,
    &ToolDefinitionAllowedTools1,
    &ToolDefinitionAllowedTools2,
    &ToolDefinitionFileSearch,
    &TypeFileSearch,
    &ToolDefinitionRankingOptions,
    &ToolDefinitionFiltersUnion,
    &FileSearchComparisonFilter,
    &FileSearchComparisonFilterType,
    &FileSearchComparisonFilterValue,
    &FileSearchCompoundFilter,
    &FileSearchCompoundFilterType,
    &FileSearchCompoundFilterFilter,
    &ToolDefinitionShell,
    &TypeShell,
    &Environment,
    &EnvironmentContainerAuto,
    &EnvironmentContainerReference,
    &TypeContainerAuto,
    &TypeContainerReference,
    &ToolDefinitionMemoryStore1,
    &ToolDefinitionMemoryStore2,
    &ToolDefinitionAccess1,
    &ToolDefinitionAccess2,
};
}  // namespace

// Returns a view of kTypes without copying. The array and the descriptors it points to live for
// the whole program, so the span may be kept, no entry is null, and callers cannot modify the
// descriptors through it.
std::span<const TypeDesc* const> ToolTypes() { return kTypes; }

}  // namespace vorn::sdk::components
