// Descriptor tables of the tools of model responses, the tool choice and the text configuration. The tool
// unions have no discriminator: every member is tried and the best fit wins, which is why each record's
// constant or open "type" matters as much as its other keys.
#include "api/shared/responsetools.h"

#include "api/shared/mcptoolfilter.h"
#include "api/shared/responseitems.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// ---- Enumerations -----------------------------------------------------------------------------

constexpr std::string_view kHostedToolValues[] = {"file_search"sv, "web_search_preview"sv, "computer_use_preview"sv,
                                                  "code_interpreter"sv, "image_generation"sv};
// Three enumerations draw on these two values: CompoundFilterType as a closed one,
// ResponseObjectType and FilterType1 as open ones. A value added here reaches all three at once,
// but the filter unions also need a member labelled with it before they can dispatch on it.
constexpr std::string_view kCompoundValues[] = {"and"sv, "or"sv};
// Shared by the search context size of both web search tools and by the text verbosity. A level
// meant for just one of them needs an array of its own, or the other two would list it as well.
constexpr std::string_view kResponseToolLevelValues[] = {"low"sv, "medium"sv, "high"sv};

// ---- Function, custom, hosted, history, local shell and image generation tools ----------------

constexpr FieldDesc kFunctionToolDefinitionFields[] = {
    {"type_"sv, kText, R"(const:"function" json:"type")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Parameters"sv, MapOf(kAny), R"(json:"parameters")"sv},
    {"Strict"sv, kBool, R"(json:"strict")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
    {"DeferLoading"sv, Ptr(kBool), R"(json:"defer_loading,omitzero")"sv},
};
// One table serves two records, TextFormat for custom tools and TextResponseFormat for the text
// configuration. A field added here therefore appears in both.
constexpr FieldDesc kTextTypeFields[] = {
    {"type_"sv, kText, R"(const:"text" json:"type")"sv},
};
// Syntax is an open enumeration listing "lark" and "regex", while the definition itself is plain
// text. Nothing in this table ties the content of the definition to the chosen syntax.
constexpr FieldDesc kGrammarFormatFields[] = {
    {"type_"sv, kText, R"(const:"grammar" json:"type")"sv},
    {"Definition"sv, kText, R"(json:"definition")"sv},
    {"Syntax"sv, Syntax, R"(json:"syntax")"sv},
};
// The constant is the whole record, so the type value alone tells this tool from the local shell
// and sleep tools, whose tables have the same shape.
constexpr FieldDesc kHistoryToolDefinitionFields[] = {
    {"type_"sv, kText, R"(const:"history" json:"type")"sv},
};
constexpr FieldDesc kLocalShellToolDefinitionFields[] = {
    {"type_"sv, kText, R"(const:"local_shell" json:"type")"sv},
};

// ---- Computer use and code interpreter tools --------------------------------------------------

constexpr FieldDesc kComputerUseToolDefinitionFields[] = {
    {"type_"sv, kText, R"(const:"computer_use_preview" json:"type")"sv},
    {"DisplayHeight"sv, kInt64, R"(json:"display_height")"sv},
    {"DisplayWidth"sv, kInt64, R"(json:"display_width")"sv},
    {"Environment"sv, kText, R"(json:"environment")"sv},
};
// The container is required and has two forms: a plain string, or an object whose type is "auto".
// Both {"type":"code_interpreter","container":"c1"} and
// {"type":"code_interpreter","container":{"type":"auto"}} fit this record.
constexpr FieldDesc kCodeInterpreterToolDefinitionFields[] = {
    {"type_"sv, kText, R"(const:"code_interpreter" json:"type")"sv},
    {"Container"sv, Container, R"(json:"container")"sv},
};
// The two members differ in JSON shape: ["a","b"] fits the list of strings, while an object can
// fit only the filter record.
constexpr UnionMemberDesc kMCPToolDefinitionAllowedToolsMembers[] = {
    {"ArrayOfStr"sv, "arrayOfStr"sv, ListOf(kText)},
    {"MCPToolFilter"sv, "MCPToolFilter"sv, MCPToolFilter},
};

// ---- File search tool and filters -------------------------------------------------------------

constexpr FieldDesc kFileSearchToolDefinitionFields[] = {
    {"type_"sv, kText, R"(const:"file_search" json:"type")"sv},
    {"VectorStoreIds"sv, ListOf(kText), R"(json:"vector_store_ids")"sv},
    {"Filters"sv, Ptr(FileSearchToolDefinitionFilters), R"(json:"filters,omitzero")"sv},
    {"MaxNumResults"sv, Ptr(kInt64), R"(json:"max_num_results,omitzero")"sv},
    {"RankingOptions"sv, Ptr(RankingOptions), R"(json:"ranking_options,omitzero")"sv},
};
// Both keys are optional, so an empty object is a complete value. An absent threshold stays
// distinct from a threshold of 0 because the field is a pointer.
constexpr FieldDesc kRankingOptionsFields[] = {
    {"Ranker"sv, Ptr(kText), R"(json:"ranker,omitzero")"sv},
    {"ScoreThreshold"sv, Ptr(kDouble), R"(json:"score_threshold,omitzero")"sv},
};
// The three JSON kinds do not overlap, so "5", 5 and true land in Str, Number and Boolean in turn.
// Numbers are held as doubles, so whole numbers beyond 2^53 may lose their last digits:
// 9007199254740993 becomes 9007199254740992.
constexpr UnionMemberDesc kComparisonFilterValueMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"Number"sv, "number"sv, kDouble},
    {"Boolean"sv, "boolean"sv, kBool},
};

// ---- Shell, sleep and web search tools --------------------------------------------------------

constexpr FieldDesc kShellToolDefinitionFields[] = {
    {"type_"sv, kText, R"(const:"shell" json:"type")"sv},
    {"Environment"sv, Ptr(ShellEnvironment), R"(json:"environment,omitzero")"sv},
};
// Value alone carries the secret flag; the domain and the name are ordinary fields. Keep the flag
// on the row when reordering or renaming it, since neither the type nor the tag marks the field as
// secret.
constexpr FieldDesc kShellNetworkPolicyDomainSecretFields[] = {
    {"Domain"sv, kText, R"(json:"domain")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Value"sv, kText, R"(json:"value")"sv, utils::kSecretField},
};
// The version is a union of string and integer, so "2" and 2 are kept apart as different members
// instead of being turned into one form.
constexpr FieldDesc kSkillReferenceFields[] = {
    {"type_"sv, kText, R"(const:"skill_reference" json:"type")"sv},
    {"SkillID"sv, kText, R"(json:"skill_id")"sv},
    {"Version"sv, Ptr(Version), R"(json:"version,omitzero")"sv},
};
// Identified by name, where a skill reference is identified by skill_id. The differing type
// constants are also the labels SkillEntry dispatches on, so a constant and its label must change
// together.
constexpr FieldDesc kPreconfiguredSkillReferenceFields[] = {
    {"type_"sv, kText, R"(const:"preconfigured" json:"type")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
};
constexpr UnionMemberDesc kVersionMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"Integer"sv, "integer"sv, kInt64},
};
constexpr FieldDesc kSleepToolDefinitionFields[] = {
    {"type_"sv, kText, R"(const:"sleep" json:"type")"sv},
};
constexpr FieldDesc kWebSearchFiltersFields[] = {
    {"AllowedDomains"sv, ListOf(kText), R"(json:"allowed_domains,omitzero")"sv},
};
// Here type_ is a pointer, unlike the constant type fields of the other records in these tables,
// which are plain text. The remaining fields are optional too, so a location may name just a
// country or just a time zone.
constexpr FieldDesc kUserLocationFields[] = {
    {"type_"sv, Ptr(kText), R"(const:"approximate" json:"type")"sv},
    {"City"sv, Ptr(kText), R"(json:"city,omitzero")"sv},
    {"Country"sv, Ptr(kText), R"(json:"country,omitzero")"sv},
    {"Region"sv, Ptr(kText), R"(json:"region,omitzero")"sv},
    {"Timezone"sv, Ptr(kText), R"(json:"timezone,omitzero")"sv},
};
// The type is free text without a constant, so one record describes entries of different kinds. A
// function entry can carry a name and an MCP entry a server_label; as both keys are optional, the
// table does not enforce which one goes with which type.
constexpr FieldDesc kAllowedToolsToolFields[] = {
    {"Type"sv, kText, R"(json:"type")"sv},
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
    {"ServerLabel"sv, Ptr(kText), R"(json:"server_label,omitzero")"sv},
};
constexpr FieldDesc kFunctionToolChoiceFields[] = {
    {"type_"sv, kText, R"(const:"function" json:"type")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
};
// The server label is required and the tool name optional, so a choice can point at a whole server
// or at one tool on it. The function and custom choices require a name instead.
constexpr FieldDesc kMCPToolChoiceFields[] = {
    {"type_"sv, kText, R"(const:"mcp" json:"type")"sv},
    {"ServerLabel"sv, kText, R"(json:"server_label")"sv},
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
};
// Has the same keys as the function choice. For {"type":"custom","name":"f"} only the type
// constant separates the two, so the constants must stay distinct for the best fit in ToolChoice
// to work.
constexpr FieldDesc kCustomToolChoiceFields[] = {
    {"type_"sv, kText, R"(const:"custom" json:"type")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
};
// The schema is a map of arbitrary values, so its contents pass through without being described
// here. Strict is optional with a default of false, whereas the function tool requires its own
// strict flag.
constexpr FieldDesc kJSONSchemaResponseFormatFields[] = {
    {"type_"sv, kText, R"(const:"json_schema" json:"type")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Schema"sv, MapOf(kAny), R"(json:"schema")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
    {"Strict"sv, Ptr(kBool), R"(default:"false" json:"strict")"sv},
};
constexpr FieldDesc kJSONObjectResponseFormatFields[] = {
    {"type_"sv, kText, R"(const:"json_object" json:"type")"sv},
};

// ---- The tool unions --------------------------------------------------------------------------

// Declaration order is also the order of trial, tie-breaking and encoding.
constexpr UnionMemberDesc kResponsesCreateRequestToolMembers[] = {
    {"FunctionToolDefinition"sv, "FunctionToolDefinition"sv, FunctionToolDefinition},
    {"FileSearchToolDefinition"sv, "FileSearchToolDefinition"sv, FileSearchToolDefinition},
    {"ComputerUseToolDefinition"sv, "ComputerUseToolDefinition"sv, ComputerUseToolDefinition},
    {"WebSearchToolDefinition"sv, "WebSearchToolDefinition"sv, WebSearchToolDefinition},
    {"MCPToolDefinition"sv, "MCPToolDefinition"sv, MCPToolDefinition},
    {"CodeInterpreterToolDefinition"sv, "CodeInterpreterToolDefinition"sv, CodeInterpreterToolDefinition},
    {"ImageGenerationToolDefinition"sv, "ImageGenerationToolDefinition"sv, ImageGenerationToolDefinition},
    {"LocalShellToolDefinition"sv, "LocalShellToolDefinition"sv, LocalShellToolDefinition},
    {"ShellToolDefinition"sv, "ShellToolDefinition"sv, ShellToolDefinition},
    {"CustomToolDefinition"sv, "CustomToolDefinition"sv, CustomToolDefinition},
    {"WebSearchPreviewToolDefinition"sv, "WebSearchPreviewToolDefinition"sv, WebSearchPreviewToolDefinition},
    {"HostedToolDefinition"sv, "HostedToolDefinition"sv, HostedToolDefinition},
    {"SleepToolDefinition"sv, "SleepToolDefinition"sv, SleepToolDefinition},
    {"HistoryToolDefinition"sv, "HistoryToolDefinition"sv, HistoryToolDefinition},
};

// A descriptor has to be declared before a table can name it. Enumerations that no included header
// declares are therefore defined directly above the table that uses them, and moving a table up
// past its enumerations stops the file from compiling.
VORN_OPEN_ENUM(Syntax, "lark"sv, "regex"sv);
VORN_OPEN_ENUM_OF(HostedToolDefinitionType, kHostedToolValues);
// With type as its single key, this record overlaps the fuller definitions of the hosted tools.
// For {"type":"web_search_preview"} the preview definition fits as well, and it wins a tie because
// it stands earlier in both tool unions.
constexpr FieldDesc kHostedToolDefinitionFields[] = {
    {"Type"sv, HostedToolDefinitionType, R"(json:"type")"sv},
};
VORN_OPEN_ENUM(Background, "transparent"sv, "opaque"sv, "auto"sv);
VORN_OPEN_ENUM(InputFidelity, "high"sv, "low"sv);
VORN_OPEN_ENUM(Moderation, "auto"sv, "low"sv, "none"sv);
VORN_OPEN_ENUM(ImageGenerationToolDefinitionOutputFormat, "png"sv, "webp"sv, "jpeg"sv);
VORN_OPEN_ENUM(ImageGenerationToolDefinitionQuality, "low"sv, "medium"sv, "high"sv, "auto"sv);
VORN_OPEN_ENUM(ImageGenerationToolDefinitionSize, "1024x1024"sv, "1024x1536"sv, "1536x1024"sv, "auto"sv);
// Optional settings come in two kinds here. Those with a default tag, such as background, size and
// output_compression, have no omitzero; the mask and the prompt guard have omitzero and no
// default. Keep a new field in one of these two patterns, because the tag is what decides how an
// unset value is treated.
constexpr FieldDesc kImageGenerationToolDefinitionFields[] = {
    {"type_"sv, kText, R"(const:"image_generation" json:"type")"sv},
    {"Background"sv, Ptr(Background), R"(default:"auto" json:"background")"sv},
    {"InputFidelity"sv, Ptr(InputFidelity), R"(default:"low" json:"input_fidelity")"sv},
    {"InputImageMask"sv, Ptr(InputImageMask), R"(json:"input_image_mask,omitzero")"sv},
    {"Model"sv, Ptr(kText), R"(default:"auto" json:"model")"sv},
    {"Moderation"sv, Ptr(Moderation), R"(default:"auto" json:"moderation")"sv},
    {"OutputCompression"sv, Ptr(kInt64), R"(default:"100" json:"output_compression")"sv},
    {"OutputFormat"sv, Ptr(ImageGenerationToolDefinitionOutputFormat), R"(default:"png" json:"output_format")"sv},
    {"PartialImages"sv, Ptr(kInt64), R"(default:"0" json:"partial_images")"sv},
    {"Quality"sv, Ptr(ImageGenerationToolDefinitionQuality), R"(default:"auto" json:"quality")"sv},
    {"Size"sv, Ptr(ImageGenerationToolDefinitionSize), R"(default:"auto" json:"size")"sv},
    {"PromptGuard"sv, Ptr(kText), R"(json:"prompt_guard,omitzero")"sv},
};
VORN_OPEN_ENUM(MemoryStoreMountAccess, "read_only"sv, "read_write"sv);
// The store ID and the label are both required. Access falls back to "read_only", so write access
// has to be asked for explicitly with "read_write".
constexpr FieldDesc kMemoryStoreMountFields[] = {
    {"StoreID"sv, kText, R"(json:"store_id")"sv},
    {"Label"sv, kText, R"(json:"label")"sv},
    {"Access"sv, Ptr(MemoryStoreMountAccess), R"(default:"read_only" json:"access")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
    {"Instructions"sv, Ptr(kText), R"(json:"instructions,omitzero")"sv},
};
VORN_OPEN_ENUM(MemoryLimit, "1g"sv, "4g"sv, "16g"sv, "64g"sv);
// The two optional fields use NullableOf where most optional fields in these tables use Ptr, so
// null is itself a value of the field. Replacing the wrapper with Ptr would change the type of the
// field, not just its notation.
constexpr FieldDesc kCodeInterpreterContainerAutoFields[] = {
    {"type_"sv, kText, R"(const:"auto" json:"type")"sv},
    {"FileIds"sv, NullableOf(ListOf(kText)), R"(json:"file_ids,omitzero")"sv},
    {"MemoryLimit"sv, NullableOf(MemoryLimit), R"(json:"memory_limit,omitzero")"sv},
};
// A closed enumeration, unlike most in these tables: a connector missing from this list is not a
// valid value, so support for a new one starts here.
VORN_CLOSED_ENUM(ConnectorID, "connector_dropbox"sv, "connector_gmail"sv, "connector_googlecalendar"sv,
                 "connector_googledrive"sv, "connector_microsoftteams"sv, "connector_outlookcalendar"sv,
                 "connector_outlookemail"sv, "connector_sharepoint"sv);
// These six operators must match the labels of the comparison members in the filter unions. An
// operator added here alone would be a known enumeration value that no union label leads to.
VORN_OPEN_ENUM(ComparisonFilterType, "eq"sv, "ne"sv, "gt"sv, "gte"sv, "lt"sv, "lte"sv);
VORN_CLOSED_ENUM_OF(CompoundFilterType, kCompoundValues);
// Filters refers to CompoundFilterFilter, which in turn has CompoundFilter as a member, so request
// filters nest to any depth with full types. The cycle is possible because descriptors refer to
// each other by address and the header declares both names up front.
constexpr FieldDesc kCompoundFilterFields[] = {
    {"Type"sv, CompoundFilterType, R"(json:"type")"sv},
    {"Filters"sv, ListOf(CompoundFilterFilter), R"(json:"filters")"sv},
};
VORN_OPEN_ENUM_OF(ResponseObjectType, kCompoundValues);
VORN_OPEN_ENUM_OF(FilterType1, kCompoundValues);
// A compound nested in a compound keeps its own filters as plain JSON.
constexpr FieldDesc kResponseObjectFilterFields[] = {
    {"Type"sv, FilterType1, R"(json:"type")"sv},
    {"Filters"sv, ListOf(kAny), R"(json:"filters")"sv},
};
// The plain and the dated name are both listed, and neither appears among the preview tool's
// values. Since the type is an open enumeration and not a constant, the known values are what
// separates the two web search tools when their other keys agree.
VORN_OPEN_ENUM(WebSearchToolDefinitionType, "web_search"sv, "web_search_2025_08_26"sv);
VORN_OPEN_ENUM_OF(WebSearchToolDefinitionSearchContextSize, kResponseToolLevelValues);
VORN_OPEN_ENUM(WebSearchPreviewToolDefinitionType, "web_search_preview"sv, "web_search_preview_2025_03_11"sv);
VORN_OPEN_ENUM_OF(WebSearchPreviewToolDefinitionSearchContextSize, kResponseToolLevelValues);
// Has no filters key, and its context size is left out when unset, whereas the web search tool
// gives the same setting a default of "medium".
constexpr FieldDesc kWebSearchPreviewToolDefinitionFields[] = {
    {"Type"sv, WebSearchPreviewToolDefinitionType, R"(json:"type")"sv},
    {"SearchContextSize"sv, Ptr(WebSearchPreviewToolDefinitionSearchContextSize),
     R"(json:"search_context_size,omitzero")"sv},
    {"UserLocation"sv, Ptr(UserLocation), R"(json:"user_location,omitzero")"sv},
};
// "none" belongs to this mode only. AllowedToolsMode below lists just "auto" and "required", so
// the two enumerations cannot share one value array.
VORN_OPEN_ENUM(ToolChoiceMode, "none"sv, "auto"sv, "required"sv);
VORN_OPEN_ENUM(AllowedToolsMode, "auto"sv, "required"sv);
VORN_OPEN_ENUM_OF(HostedToolChoiceType, kHostedToolValues);
// Uses the same value list as the hosted tool definition, so a hosted tool that can be defined can
// also be chosen by its type.
constexpr FieldDesc kHostedToolChoiceFields[] = {
    {"Type"sv, HostedToolChoiceType, R"(json:"type")"sv},
};
VORN_OPEN_ENUM_OF(TextConfigurationVerbosity, kResponseToolLevelValues);

// ---- Text configuration -----------------------------------------------------------------------

constexpr FieldDesc kTextConfigurationFields[] = {
    {"Format"sv, ResponseFormat, R"(json:"format")"sv},
    {"Verbosity"sv, Ptr(TextConfigurationVerbosity), R"(default:"medium" json:"verbosity")"sv},
};

// The final false means there is no raw slot: a request tool that fits no member is not kept as
// raw JSON. ResponseObjectTool passes true and does keep such input.
VORN_UNION(ResponsesCreateRequestTool, ""sv, false);

VORN_RECORD(FunctionToolDefinition);
// Written out instead of using VORN_RECORD, because the macro goes with a field table named after
// the record and this one borrows kTextTypeFields.
constinit const TypeDesc TextFormat = utils::Record(kPkg, "TextFormat"sv, kTextTypeFields);
VORN_RECORD(GrammarFormat);
// The labels are the values of the "type" key and must equal the constants in the two records:
// {"type":"grammar"} selects GrammarFormat, which then also expects a definition and a syntax.
constexpr UnionMemberDesc kCustomToolFormatMembers[] = {
    {"TextFormat"sv, "text"sv, TextFormat},
    {"GrammarFormat"sv, "grammar"sv, GrammarFormat},
};
VORN_UNION(CustomToolFormat, "type"sv, true);
// Without a format the key is omitted. Unlike a function tool, a custom tool has no parameters
// key, which helps the best fit tell the two apart.
constexpr FieldDesc kCustomToolDefinitionFields[] = {
    {"type_"sv, kText, R"(const:"custom" json:"type")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
    {"Format"sv, Ptr(CustomToolFormat), R"(json:"format,omitzero")"sv},
};
VORN_RECORD(CustomToolDefinition);
VORN_RECORD(HostedToolDefinition);
VORN_RECORD(HistoryToolDefinition);
VORN_RECORD(LocalShellToolDefinition);
VORN_RECORD(ImageGenerationToolDefinition);

VORN_RECORD(ComputerUseToolDefinition);
VORN_RECORD(CodeInterpreterToolDefinition);
VORN_RECORD(CodeInterpreterContainerAuto);
// A JSON string can fit only the first member and an object only the second, so these two never
// compete for the same input.
constexpr UnionMemberDesc kContainerMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"CodeInterpreterContainerAuto"sv, "CodeInterpreterContainerAuto"sv, CodeInterpreterContainerAuto},
};
VORN_UNION(Container, ""sv, true);
VORN_UNION(MCPToolDefinitionAllowedTools, ""sv, false);

// ---- MCP tool ---------------------------------------------------------------------------------

constexpr FieldDesc kMCPToolDefinitionFields[] = {
    {"type_"sv, kText, R"(const:"mcp" json:"type")"sv},
    {"ServerLabel"sv, Ptr(kText), R"(json:"server_label,omitzero")"sv},
    {"McpServerID"sv, Ptr(kText), R"(json:"mcp_server_id,omitzero")"sv},
    {"McpCredentialID"sv, Ptr(kText), R"(json:"mcp_credential_id,omitzero")"sv},
    {"AllowedTools"sv, Ptr(MCPToolDefinitionAllowedTools), R"(json:"allowed_tools,omitzero")"sv},
    {"Authorization"sv, Ptr(kText), R"(json:"authorization,omitzero")"sv},
    {"ConnectorID"sv, Ptr(ConnectorID), R"(json:"connector_id,omitzero")"sv},
    {"Headers"sv, MapOf(kText), R"(json:"headers,omitzero")"sv, utils::kHeaderMapField},
    {"RequireApproval"sv, kAny, R"(json:"require_approval,omitzero")"sv},
    {"ServerDescription"sv, Ptr(kText), R"(json:"server_description,omitzero")"sv},
    {"ServerURL"sv, Ptr(kText), R"(json:"server_url,omitzero")"sv},
};

VORN_RECORD(MCPToolDefinition);

VORN_RECORD(FileSearchToolDefinition);
VORN_RECORD(RankingOptions);
VORN_UNION(ComparisonFilterValue, ""sv, true);
// All three keys are required. In {"type":"gte","key":"year","value":2020} the type picks this
// record through the "gte" label, and the value then goes through its own union to the Number
// member.
constexpr FieldDesc kComparisonFilterFields[] = {
    {"Type"sv, ComparisonFilterType, R"(json:"type")"sv},
    {"Key"sv, kText, R"(json:"key")"sv},
    {"Value"sv, ComparisonFilterValue, R"(json:"value")"sv},
};
VORN_RECORD(ComparisonFilter);
// Six operators share the comparison slot and two the compound slot; the label is the operator.
constexpr UnionMemberDesc kResponseToolFilterMembers[] = {
    {"ComparisonFilter"sv, "eq"sv, ComparisonFilter}, {"ComparisonFilter"sv, "ne"sv, ComparisonFilter},
    {"ComparisonFilter"sv, "gt"sv, ComparisonFilter}, {"ComparisonFilter"sv, "gte"sv, ComparisonFilter},
    {"ComparisonFilter"sv, "lt"sv, ComparisonFilter}, {"ComparisonFilter"sv, "lte"sv, ComparisonFilter},
    {"CompoundFilter"sv, "and"sv, CompoundFilter},    {"CompoundFilter"sv, "or"sv, CompoundFilter},
};
VORN_RECORD(CompoundFilter);
// This union and CompoundFilterFilter share one member table, so both are written out with their
// own names. The first is the top level of a request's filter, the second an entry inside a
// compound. Neither has a raw slot, so an unknown operator is not preserved.
constinit const TypeDesc FileSearchToolDefinitionFilters =
    utils::Union(kPkg, "FileSearchToolDefinitionFilters"sv, kResponseToolFilterMembers, "type"sv, false);
constinit const TypeDesc CompoundFilterFilter =
    utils::Union(kPkg, "CompoundFilterFilter"sv, kResponseToolFilterMembers, "type"sv, false);
VORN_RECORD(ResponseObjectFilter);
// Entries inside the outermost compound of a response. Here "and" and "or" lead to
// ResponseObjectFilter, whose own filters are plain JSON, so typed nesting ends at this level.
constexpr UnionMemberDesc kResponseObjectFilterUnionMembers[] = {
    {"ComparisonFilter"sv, "eq"sv, ComparisonFilter},          {"ComparisonFilter"sv, "ne"sv, ComparisonFilter},
    {"ComparisonFilter"sv, "gt"sv, ComparisonFilter},          {"ComparisonFilter"sv, "gte"sv, ComparisonFilter},
    {"ComparisonFilter"sv, "lt"sv, ComparisonFilter},          {"ComparisonFilter"sv, "lte"sv, ComparisonFilter},
    {"ResponseObjectFilter"sv, "and"sv, ResponseObjectFilter}, {"ResponseObjectFilter"sv, "or"sv, ResponseObjectFilter},
};
VORN_UNION(ResponseObjectFilterUnion, "type"sv, true);
constexpr FieldDesc kResponseObjectFiltersFields[] = {
    {"Type"sv, ResponseObjectType, R"(json:"type")"sv},
    {"Filters"sv, ListOf(ResponseObjectFilterUnion), R"(json:"filters")"sv},
};
VORN_RECORD(ResponseObjectFilters);
// The top level of a response filter. For an "and" holding an "eq" and an "or", the outer object
// becomes ResponseObjectFilters, the "eq" a ComparisonFilter and the "or" a ResponseObjectFilter;
// whatever the "or" contains stays untyped. The request side keeps types all the way down.
constexpr UnionMemberDesc kResponseObjectFiltersUnionMembers[] = {
    {"ComparisonFilter"sv, "eq"sv, ComparisonFilter},
    {"ComparisonFilter"sv, "ne"sv, ComparisonFilter},
    {"ComparisonFilter"sv, "gt"sv, ComparisonFilter},
    {"ComparisonFilter"sv, "gte"sv, ComparisonFilter},
    {"ComparisonFilter"sv, "lt"sv, ComparisonFilter},
    {"ComparisonFilter"sv, "lte"sv, ComparisonFilter},
    {"ResponseObjectFilters"sv, "and"sv, ResponseObjectFilters},
    {"ResponseObjectFilters"sv, "or"sv, ResponseObjectFilters},
};
VORN_UNION(ResponseObjectFiltersUnion, "type"sv, true);
// Has the same keys as the request's file search tool and differs only in the filter union, which
// on this side keeps unknown operators raw. A key added to one table usually belongs in the other
// as well.
constexpr FieldDesc kResponseObjectFileSearchToolDefinitionFields[] = {
    {"type_"sv, kText, R"(const:"file_search" json:"type")"sv},
    {"VectorStoreIds"sv, ListOf(kText), R"(json:"vector_store_ids")"sv},
    {"Filters"sv, Ptr(ResponseObjectFiltersUnion), R"(json:"filters,omitzero")"sv},
    {"MaxNumResults"sv, Ptr(kInt64), R"(json:"max_num_results,omitzero")"sv},
    {"RankingOptions"sv, Ptr(RankingOptions), R"(json:"ranking_options,omitzero")"sv},
};
VORN_RECORD(ResponseObjectFileSearchToolDefinition);
// The echo has no MCP member: a generic value stands in its place, so every well-formed entry is read.
constexpr UnionMemberDesc kResponseObjectToolMembers[] = {
    {"FunctionToolDefinition"sv, "FunctionToolDefinition"sv, FunctionToolDefinition},
    {"ResponseObjectFileSearchToolDefinition"sv, "ResponseObject_File search tool definition"sv,
     ResponseObjectFileSearchToolDefinition},
    {"ComputerUseToolDefinition"sv, "ComputerUseToolDefinition"sv, ComputerUseToolDefinition},
    {"WebSearchToolDefinition"sv, "WebSearchToolDefinition"sv, WebSearchToolDefinition},
    {"Any"sv, "any"sv, kAny},
    {"CodeInterpreterToolDefinition"sv, "CodeInterpreterToolDefinition"sv, CodeInterpreterToolDefinition},
    {"ImageGenerationToolDefinition"sv, "ImageGenerationToolDefinition"sv, ImageGenerationToolDefinition},
    {"LocalShellToolDefinition"sv, "LocalShellToolDefinition"sv, LocalShellToolDefinition},
    {"ShellToolDefinition"sv, "ShellToolDefinition"sv, ShellToolDefinition},
    {"CustomToolDefinition"sv, "CustomToolDefinition"sv, CustomToolDefinition},
    {"WebSearchPreviewToolDefinition"sv, "WebSearchPreviewToolDefinition"sv, WebSearchPreviewToolDefinition},
    {"HostedToolDefinition"sv, "HostedToolDefinition"sv, HostedToolDefinition},
    {"SleepToolDefinition"sv, "SleepToolDefinition"sv, SleepToolDefinition},
    {"HistoryToolDefinition"sv, "HistoryToolDefinition"sv, HistoryToolDefinition},
};
VORN_UNION(ResponseObjectTool, ""sv, true);

VORN_RECORD(ShellToolDefinition);
VORN_RECORD(ShellNetworkPolicyDomainSecret);
// The domain list and the secrets are separate optional lists. The table does not check that the
// domain of a secret also appears among the allowed domains.
constexpr FieldDesc kShellNetworkPolicyFields[] = {
    {"type_"sv, kText, R"(const:"allowlist" json:"type")"sv},
    {"AllowedDomains"sv, ListOf(kText), R"(json:"allowed_domains,omitzero")"sv},
    {"DomainSecrets"sv, ListOf(ShellNetworkPolicyDomainSecret), R"(json:"domain_secrets,omitzero")"sv},
};
VORN_RECORD(ShellNetworkPolicy);
VORN_RECORD(SkillReference);
VORN_RECORD(PreconfiguredSkillReference);
// Dispatch is by type, so the two skill forms are never compared by fit. The union has a raw slot,
// so an entry of an unknown type is kept as it came.
constexpr UnionMemberDesc kSkillEntryMembers[] = {
    {"SkillReference"sv, "skill_reference"sv, SkillReference},
    {"PreconfiguredSkillReference"sv, "preconfigured"sv, PreconfiguredSkillReference},
};
VORN_UNION(SkillEntry, "type"sv, true);
VORN_UNION(Version, ""sv, true);
VORN_RECORD(MemoryStoreMount);
// Differs from the container reference only in its constant and in the missing container_id. The
// policy, skills and memory store rows are repeated in both tables, so a change to one has to be
// made in the other.
constexpr FieldDesc kShellEnvironmentContainerAutoFields[] = {
    {"type_"sv, kText, R"(const:"container_auto" json:"type")"sv},
    {"NetworkPolicy"sv, Ptr(ShellNetworkPolicy), R"(json:"network_policy,omitzero")"sv},
    {"Skills"sv, ListOf(SkillEntry), R"(json:"skills,omitzero")"sv},
    {"MemoryStores"sv, ListOf(MemoryStoreMount), R"(json:"memory_stores,omitzero")"sv},
};
constexpr FieldDesc kShellEnvironmentContainerReferenceFields[] = {
    {"type_"sv, kText, R"(const:"container_reference" json:"type")"sv},
    {"ContainerID"sv, kText, R"(json:"container_id")"sv},
    {"NetworkPolicy"sv, Ptr(ShellNetworkPolicy), R"(json:"network_policy,omitzero")"sv},
    {"Skills"sv, ListOf(SkillEntry), R"(json:"skills,omitzero")"sv},
    {"MemoryStores"sv, ListOf(MemoryStoreMount), R"(json:"memory_stores,omitzero")"sv},
};
VORN_RECORD(ShellEnvironmentContainerAuto);
VORN_RECORD(ShellEnvironmentContainerReference);
// The type value alone selects the member. A "container_auto" object that also carries a
// container_id still becomes the auto record, and is not moved to the reference for fitting it
// better.
constexpr UnionMemberDesc kShellEnvironmentMembers[] = {
    {"ShellEnvironmentContainerAuto"sv, "container_auto"sv, ShellEnvironmentContainerAuto},
    {"ShellEnvironmentContainerReference"sv, "container_reference"sv, ShellEnvironmentContainerReference},
};
VORN_UNION(ShellEnvironment, "type"sv, true);
VORN_RECORD(SleepToolDefinition);
VORN_RECORD(WebSearchFilters);
constexpr FieldDesc kWebSearchToolDefinitionFields[] = {
    {"Type"sv, WebSearchToolDefinitionType, R"(json:"type")"sv},
    {"Filters"sv, Ptr(WebSearchFilters), R"(json:"filters,omitzero")"sv},
    {"SearchContextSize"sv, Ptr(WebSearchToolDefinitionSearchContextSize),
     R"(default:"medium" json:"search_context_size")"sv},
    {"UserLocation"sv, Ptr(UserLocation), R"(json:"user_location,omitzero")"sv},
};
VORN_RECORD(WebSearchToolDefinition);
VORN_RECORD(WebSearchPreviewToolDefinition);
VORN_RECORD(UserLocation);
VORN_RECORD(AllowedToolsTool);
// Both the mode and the list are required. The constant "allowed_tools" is not among the hosted
// tool types, which keeps this record apart from HostedToolChoice in the best fit.
constexpr FieldDesc kAllowedToolsFields[] = {
    {"type_"sv, kText, R"(const:"allowed_tools" json:"type")"sv},
    {"Mode"sv, AllowedToolsMode, R"(json:"mode")"sv},
    {"Tools"sv, ListOf(AllowedToolsTool), R"(json:"tools")"sv},
};
VORN_RECORD(AllowedTools);
VORN_RECORD(HostedToolChoice);
VORN_RECORD(FunctionToolChoice);
VORN_RECORD(MCPToolChoice);
VORN_RECORD(CustomToolChoice);

// ---- Tool choice ------------------------------------------------------------------------------

constexpr UnionMemberDesc kToolChoiceMembers[] = {
    {"ToolChoiceMode"sv, "ToolChoiceMode"sv, ToolChoiceMode},
    {"AllowedTools"sv, "AllowedTools"sv, AllowedTools},
    {"HostedToolChoice"sv, "HostedToolChoice"sv, HostedToolChoice},
    {"FunctionToolChoice"sv, "FunctionToolChoice"sv, FunctionToolChoice},
    {"MCPToolChoice"sv, "MCPToolChoice"sv, MCPToolChoice},
    {"CustomToolChoice"sv, "CustomToolChoice"sv, CustomToolChoice},
};

// A bare string such as "auto" can fit only ToolChoiceMode; the other members are objects told
// apart by type and keys. {"type":"function","name":"f"} fits FunctionToolChoice best, since
// HostedToolChoice has no name key and does not list that type. Input that fits nothing stays raw.
VORN_UNION(ToolChoice, ""sv, true);

VORN_RECORD(TextConfiguration);
constinit const TypeDesc TextResponseFormat = utils::Record(kPkg, "TextResponseFormat"sv, kTextTypeFields);
VORN_RECORD(JSONSchemaResponseFormat);
VORN_RECORD(JSONObjectResponseFormat);
// The labels repeat the type constants of the three records. TextResponseFormat shares its field
// table with TextFormat but is a descriptor of its own, so the two stay different types.
constexpr UnionMemberDesc kResponseFormatMembers[] = {
    {"TextResponseFormat"sv, "text"sv, TextResponseFormat},
    {"JSONSchemaResponseFormat"sv, "json_schema"sv, JSONSchemaResponseFormat},
    {"JSONObjectResponseFormat"sv, "json_object"sv, JSONObjectResponseFormat},
};
VORN_UNION(ResponseFormat, "type"sv, true);
}  // namespace vorn::sdk::components
