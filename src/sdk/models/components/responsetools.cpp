// Descriptor tables of the tools of model responses, the tool choice and the text configuration. The tool
// unions have no discriminator: every member is tried and the best fit wins, which is why each record's
// constant or open "type" matters as much as its other keys.
#include "sdk/models/components/responsetools.h"

#include "sdk/models/components/mcptoolfilter.h"
#include "sdk/models/components/responseitems.h"

namespace vorn::sdk::components {

using namespace std::literals;
using utils::FieldDesc;
using utils::kAny;
using utils::kBool;
using utils::kDouble;
using utils::kInt64;
using utils::kText;
using utils::ListOf;
using utils::MapOf;
using utils::NullableOf;
using utils::Ptr;
using utils::TypeDesc;
using utils::UnionMemberDesc;

namespace {
// Describes the tools a model request may offer, their echo in the response, the tool choice and
// the text settings, as constant tables joined into one graph of descriptors. Rows refer to other
// descriptors directly, through Ptr, ListOf, MapOf and NullableOf, so a wrong type name does not
// compile. The tables may use a descriptor before its definition because the headers declare it
// first. Value lists and rows come first, then the TypeDesc definitions that bind them to names.
// Unions either read a "type" key or, with an empty key, try their members.
constexpr std::string_view kPkg = "components"sv;

// ---- Enumerations -----------------------------------------------------------------------------

constexpr std::string_view kSyntaxValues[] = {"lark"sv, "regex"sv};
// Shared by the hosted tool definition and the hosted tool choice, so a new entry becomes a known
// value of both. Some of these values are also the constant type of a fuller record, such as
// "file_search" and "code_interpreter".
constexpr std::string_view kHostedToolValues[] = {"file_search"sv, "web_search_preview"sv, "computer_use_preview"sv,
                                                  "code_interpreter"sv, "image_generation"sv};
constexpr std::string_view kBackgroundValues[] = {"transparent"sv, "opaque"sv, "auto"sv};
constexpr std::string_view kInputFidelityValues[] = {"high"sv, "low"sv};
constexpr std::string_view kModerationValues[] = {"auto"sv, "low"sv, "none"sv};
constexpr std::string_view kImageOutputFormatValues[] = {"png"sv, "webp"sv, "jpeg"sv};
constexpr std::string_view kImageQualityValues[] = {"low"sv, "medium"sv, "high"sv, "auto"sv};
// Sizes are plain text and are not parsed into width and height here; "auto" could not be
// expressed as a pair of numbers.
constexpr std::string_view kImageSizeValues[] = {"1024x1024"sv, "1024x1536"sv, "1536x1024"sv, "auto"sv};
constexpr std::string_view kMemoryStoreMountAccessValues[] = {"read_only"sv, "read_write"sv};
constexpr std::string_view kMemoryLimitValues[] = {"1g"sv, "4g"sv, "16g"sv, "64g"sv};
// Feeds one of the two closed enums among these tables, so a new connector has to be added here
// before it counts as a value.
constexpr std::string_view kConnectorIDValues[] = {"connector_dropbox"sv,        "connector_gmail"sv,
                                                   "connector_googlecalendar"sv, "connector_googledrive"sv,
                                                   "connector_microsoftteams"sv, "connector_outlookcalendar"sv,
                                                   "connector_outlookemail"sv,   "connector_sharepoint"sv};
// These six operators reappear as labels in the filter unions. A new operator needs a row in each
// of those member tables too, because the unions select by label.
constexpr std::string_view kComparisonFilterTypeValues[] = {"eq"sv, "ne"sv, "gt"sv, "gte"sv, "lt"sv, "lte"sv};
// Used by three enums: one closed for the request's compound filter and two open for the echoed
// ones.
constexpr std::string_view kCompoundValues[] = {"and"sv, "or"sv};
constexpr std::string_view kWebSearchTypeValues[] = {"web_search"sv, "web_search_2025_08_26"sv};
constexpr std::string_view kWebSearchPreviewTypeValues[] = {"web_search_preview"sv, "web_search_preview_2025_03_11"sv};
// Shared by both search context sizes and the text verbosity; a level added for one is added for
// all three.
constexpr std::string_view kLevelValues[] = {"low"sv, "medium"sv, "high"sv};
constexpr std::string_view kToolChoiceModeValues[] = {"none"sv, "auto"sv, "required"sv};
constexpr std::string_view kAllowedToolsModeValues[] = {"auto"sv, "required"sv};

// ---- Function, custom, hosted, history, local shell and image generation tools ----------------

constexpr FieldDesc kFunctionToolDefinitionFields[] = {
    {"type_"sv, kText, R"(const:"function" json:"type")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Parameters"sv, MapOf(kAny), R"(json:"parameters")"sv},
    {"Strict"sv, kBool, R"(json:"strict")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
    {"DeferLoading"sv, Ptr(kBool), R"(json:"defer_loading,omitzero")"sv},
};
// The key set equals that of a function tool in part: both have type, name and description. The
// constant "custom" is what tells them apart when the tool union tries its members.
constexpr FieldDesc kCustomToolDefinitionFields[] = {
    {"type_"sv, kText, R"(const:"custom" json:"type")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
    {"Format"sv, Ptr(CustomToolFormat), R"(json:"format,omitzero")"sv},
};
// The middle value is compared with the format's "type" key, so it must equal the const tag of the
// record it selects: "text" in kTextTypeFields, "grammar" in kGrammarFormatFields.
constexpr UnionMemberDesc kCustomToolFormatMembers[] = {
    {"TextFormat"sv, "text"sv, TextFormat},
    {"GrammarFormat"sv, "grammar"sv, GrammarFormat},
};
// Serves both TextFormat and TextResponseFormat. A row added for one of them would change the JSON
// of the other.
constexpr FieldDesc kTextTypeFields[] = {
    {"type_"sv, kText, R"(const:"text" json:"type")"sv},
};
constexpr FieldDesc kGrammarFormatFields[] = {
    {"type_"sv, kText, R"(const:"grammar" json:"type")"sv},
    {"Definition"sv, kText, R"(json:"definition")"sv},
    {"Syntax"sv, Syntax, R"(json:"syntax")"sv},
};
// The type is an open enum rather than a constant, and there are no other keys.
// {"type":"file_search"} fits here, while FileSearchToolDefinition would also need
// vector_store_ids.
constexpr FieldDesc kHostedToolDefinitionFields[] = {
    {"Type"sv, HostedToolDefinitionType, R"(json:"type")"sv},
};
constexpr FieldDesc kHistoryToolDefinitionFields[] = {
    {"type_"sv, kText, R"(const:"history" json:"type")"sv},
};
constexpr FieldDesc kLocalShellToolDefinitionFields[] = {
    {"type_"sv, kText, R"(const:"local_shell" json:"type")"sv},
};
// Rows with a default have no omitzero, so their keys are always sent: with nothing set, the body
// still has "quality":"auto" and "output_compression":100. Defaults are written as quoted text in
// the tag even for numbers; the row's type, here kInt64, says what they stand for. Only the mask
// and prompt_guard disappear when unset.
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

// ---- Computer use and code interpreter tools --------------------------------------------------

constexpr FieldDesc kComputerUseToolDefinitionFields[] = {
    {"type_"sv, kText, R"(const:"computer_use_preview" json:"type")"sv},
    {"DisplayHeight"sv, kInt64, R"(json:"display_height")"sv},
    {"DisplayWidth"sv, kInt64, R"(json:"display_width")"sv},
    {"Environment"sv, kText, R"(json:"environment")"sv},
};
// Container is not wrapped in Ptr and has no omitzero, so a code interpreter tool always carries
// one. The bare {"type":"code_interpreter"} fits HostedToolDefinition instead.
constexpr FieldDesc kCodeInterpreterToolDefinitionFields[] = {
    {"type_"sv, kText, R"(const:"code_interpreter" json:"type")"sv},
    {"Container"sv, Container, R"(json:"container")"sv},
};
// Either a bare string or an object. "abc" is read as Str, and {"type":"auto"} as
// CodeInterpreterContainerAuto. The JSON kinds differ, so no discriminator key is needed, and a
// string could not hold one.
constexpr UnionMemberDesc kContainerMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"CodeInterpreterContainerAuto"sv, "CodeInterpreterContainerAuto"sv, CodeInterpreterContainerAuto},
};
// NullableOf with omitzero keeps three states apart: unset leaves the key out, an explicit null is
// written as null, and a value is written as itself. Ptr with omitzero, used for most optional
// members here, leaves an unset member out.
constexpr FieldDesc kCodeInterpreterContainerAutoFields[] = {
    {"type_"sv, kText, R"(const:"auto" json:"type")"sv},
    {"FileIds"sv, NullableOf(ListOf(kText)), R"(json:"file_ids,omitzero")"sv},
    {"MemoryLimit"sv, NullableOf(MemoryLimit), R"(json:"memory_limit,omitzero")"sv},
};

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
// An array of names and a filter object are both accepted: ["search","fetch"] is ArrayOfStr,
// {"read_only":true} is MCPToolFilter. As in kContainerMembers, the JSON kind separates them.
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
// Referenced by the request's file search tool and by its echo in the response, so a change here
// affects both directions.
constexpr FieldDesc kRankingOptionsFields[] = {
    {"Ranker"sv, Ptr(kText), R"(json:"ranker,omitzero")"sv},
    {"ScoreThreshold"sv, Ptr(kDouble), R"(json:"score_threshold,omitzero")"sv},
};
// Type is the operator and also the key the filter unions read to choose this record, so it must
// stay under the JSON key "type".
constexpr FieldDesc kComparisonFilterFields[] = {
    {"Type"sv, ComparisonFilterType, R"(json:"type")"sv},
    {"Key"sv, kText, R"(json:"key")"sv},
    {"Value"sv, ComparisonFilterValue, R"(json:"value")"sv},
};
// Numbers are held as double, so 3 and 3.5 take the same member; whole numbers are exact only up
// to 2^53. The text "3" stays text, since it is a JSON string.
constexpr UnionMemberDesc kComparisonFilterValueMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"Number"sv, "number"sv, kDouble},
    {"Boolean"sv, "boolean"sv, kBool},
};
// The element type is CompoundFilterFilter, whose members include CompoundFilter again, so filters
// nest to any depth. In {"type":"and","filters":[{"type":"or","filters":[...]}]} both levels are
// read by this one table.
constexpr FieldDesc kCompoundFilterFields[] = {
    {"Type"sv, CompoundFilterType, R"(json:"type")"sv},
    {"Filters"sv, ListOf(CompoundFilterFilter), R"(json:"filters")"sv},
};
// Six operators share the comparison slot and two the compound slot; the label is the operator.
constexpr UnionMemberDesc kFilterMembers[] = {
    {"ComparisonFilter"sv, "eq"sv, ComparisonFilter}, {"ComparisonFilter"sv, "ne"sv, ComparisonFilter},
    {"ComparisonFilter"sv, "gt"sv, ComparisonFilter}, {"ComparisonFilter"sv, "gte"sv, ComparisonFilter},
    {"ComparisonFilter"sv, "lt"sv, ComparisonFilter}, {"ComparisonFilter"sv, "lte"sv, ComparisonFilter},
    {"CompoundFilter"sv, "and"sv, CompoundFilter},    {"CompoundFilter"sv, "or"sv, CompoundFilter},
};
// Same keys as the request's file search tool; only the type of Filters differs. It leads to the
// echo's own filter unions, which stop describing nested filters after two compound levels.
constexpr FieldDesc kResponseObjectFileSearchToolDefinitionFields[] = {
    {"type_"sv, kText, R"(const:"file_search" json:"type")"sv},
    {"VectorStoreIds"sv, ListOf(kText), R"(json:"vector_store_ids")"sv},
    {"Filters"sv, Ptr(ResponseObjectFiltersUnion), R"(json:"filters,omitzero")"sv},
    {"MaxNumResults"sv, Ptr(kInt64), R"(json:"max_num_results,omitzero")"sv},
    {"RankingOptions"sv, Ptr(RankingOptions), R"(json:"ranking_options,omitzero")"sv},
};
// Top level of an echoed filter: the comparison record is shared with the request, but "and" and
// "or" lead to ResponseObjectFilters instead of CompoundFilter.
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
// Filters inside a top-level compound. Here "and" and "or" lead to ResponseObjectFilter, the
// singular form, which ends the typed nesting. Mixing up the two names would change the depth at
// which filters turn into plain JSON.
constexpr UnionMemberDesc kResponseObjectFilterUnionMembers[] = {
    {"ComparisonFilter"sv, "eq"sv, ComparisonFilter},          {"ComparisonFilter"sv, "ne"sv, ComparisonFilter},
    {"ComparisonFilter"sv, "gt"sv, ComparisonFilter},          {"ComparisonFilter"sv, "gte"sv, ComparisonFilter},
    {"ComparisonFilter"sv, "lt"sv, ComparisonFilter},          {"ComparisonFilter"sv, "lte"sv, ComparisonFilter},
    {"ResponseObjectFilter"sv, "and"sv, ResponseObjectFilter}, {"ResponseObjectFilter"sv, "or"sv, ResponseObjectFilter},
};
// First compound level of the echo. For and(or(eq)), this table reads the "and", the union reads
// the "or" as a ResponseObjectFilter, and the "eq" inside that remains a generic value.
constexpr FieldDesc kResponseObjectFiltersFields[] = {
    {"Type"sv, ResponseObjectType, R"(json:"type")"sv},
    {"Filters"sv, ListOf(ResponseObjectFilterUnion), R"(json:"filters")"sv},
};
// A compound nested in a compound keeps its own filters as plain JSON.
constexpr FieldDesc kResponseObjectFilterFields[] = {
    {"Type"sv, FilterType1, R"(json:"type")"sv},
    {"Filters"sv, ListOf(kAny), R"(json:"filters")"sv},
};

// ---- Shell, sleep and web search tools --------------------------------------------------------

constexpr FieldDesc kShellToolDefinitionFields[] = {
    {"type_"sv, kText, R"(const:"shell" json:"type")"sv},
    {"Environment"sv, Ptr(ShellEnvironment), R"(json:"environment,omitzero")"sv},
};
// Labels equal the const type of each record. Changing one without the other breaks the link
// between the written "type" and the record chosen on reading.
constexpr UnionMemberDesc kShellEnvironmentMembers[] = {
    {"ShellEnvironmentContainerAuto"sv, "container_auto"sv, ShellEnvironmentContainerAuto},
    {"ShellEnvironmentContainerReference"sv, "container_reference"sv, ShellEnvironmentContainerReference},
};
// Everything but the type is optional, so a container with no settings is just
// {"type":"container_auto"}.
constexpr FieldDesc kShellEnvironmentContainerAutoFields[] = {
    {"type_"sv, kText, R"(const:"container_auto" json:"type")"sv},
    {"NetworkPolicy"sv, Ptr(ShellNetworkPolicy), R"(json:"network_policy,omitzero")"sv},
    {"Skills"sv, ListOf(SkillEntry), R"(json:"skills,omitzero")"sv},
    {"MemoryStores"sv, ListOf(MemoryStoreMount), R"(json:"memory_stores,omitzero")"sv},
};
// The same optional rows as the automatic container plus the required container_id, which says
// which container to use. An option that applies to both kinds must be added to both tables.
constexpr FieldDesc kShellEnvironmentContainerReferenceFields[] = {
    {"type_"sv, kText, R"(const:"container_reference" json:"type")"sv},
    {"ContainerID"sv, kText, R"(json:"container_id")"sv},
    {"NetworkPolicy"sv, Ptr(ShellNetworkPolicy), R"(json:"network_policy,omitzero")"sv},
    {"Skills"sv, ListOf(SkillEntry), R"(json:"skills,omitzero")"sv},
    {"MemoryStores"sv, ListOf(MemoryStoreMount), R"(json:"memory_stores,omitzero")"sv},
};
// Only an allowlist policy can be expressed, because type is a constant. To have no policy at all,
// leave network_policy unset in the environment, where omitzero drops it.
constexpr FieldDesc kShellNetworkPolicyFields[] = {
    {"type_"sv, kText, R"(const:"allowlist" json:"type")"sv},
    {"AllowedDomains"sv, ListOf(kText), R"(json:"allowed_domains,omitzero")"sv},
    {"DomainSecrets"sv, ListOf(ShellNetworkPolicyDomainSecret), R"(json:"domain_secrets,omitzero")"sv},
};
// Only Value holds the secret itself and carries kSecretField; domain and name stay ordinary text.
// Keep the flag when editing the row, since its type, kText, says nothing about the content.
constexpr FieldDesc kShellNetworkPolicyDomainSecretFields[] = {
    {"Domain"sv, kText, R"(json:"domain")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Value"sv, kText, R"(json:"value")"sv, utils::kSecretField},
};
// Here the label for the second member is "preconfigured", not the record's name: with "type" as
// discriminator, the label has to be the text found in the JSON.
constexpr UnionMemberDesc kSkillEntryMembers[] = {
    {"SkillReference"sv, "skill_reference"sv, SkillReference},
    {"PreconfiguredSkillReference"sv, "preconfigured"sv, PreconfiguredSkillReference},
};
// Without a version the key is left out, so the body names the skill alone and does not send null.
constexpr FieldDesc kSkillReferenceFields[] = {
    {"type_"sv, kText, R"(const:"skill_reference" json:"type")"sv},
    {"SkillID"sv, kText, R"(json:"skill_id")"sv},
    {"Version"sv, Ptr(Version), R"(json:"version,omitzero")"sv},
};
constexpr FieldDesc kPreconfiguredSkillReferenceFields[] = {
    {"type_"sv, kText, R"(const:"preconfigured" json:"type")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
};
// 2 is read as Integer and "2" or "latest" as Str. Each form keeps its JSON kind, so a version
// given as text is not turned into a number.
constexpr UnionMemberDesc kVersionMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"Integer"sv, "integer"sv, kInt64},
};
// Access has a default and no omitzero: a mount with nothing chosen is sent as
// "access":"read_only", and write access has to be set explicitly. Description and instructions
// are left out when unset.
constexpr FieldDesc kMemoryStoreMountFields[] = {
    {"StoreID"sv, kText, R"(json:"store_id")"sv},
    {"Label"sv, kText, R"(json:"label")"sv},
    {"Access"sv, Ptr(MemoryStoreMountAccess), R"(default:"read_only" json:"access")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
    {"Instructions"sv, Ptr(kText), R"(json:"instructions,omitzero")"sv},
};
constexpr FieldDesc kSleepToolDefinitionFields[] = {
    {"type_"sv, kText, R"(const:"sleep" json:"type")"sv},
};
// The context size is always sent, as "medium" when unset. The type is an open enum instead of a
// constant because two names, a plain one and a dated one, select this tool.
constexpr FieldDesc kWebSearchToolDefinitionFields[] = {
    {"Type"sv, WebSearchToolDefinitionType, R"(json:"type")"sv},
    {"Filters"sv, Ptr(WebSearchFilters), R"(json:"filters,omitzero")"sv},
    {"SearchContextSize"sv, Ptr(WebSearchToolDefinitionSearchContextSize),
     R"(default:"medium" json:"search_context_size")"sv},
    {"UserLocation"sv, Ptr(UserLocation), R"(json:"user_location,omitzero")"sv},
};
constexpr FieldDesc kWebSearchFiltersFields[] = {
    {"AllowedDomains"sv, ListOf(kText), R"(json:"allowed_domains,omitzero")"sv},
};
// Unlike the table above, the context size has no default: unset, the key is left out. It also has
// no filters row.
constexpr FieldDesc kWebSearchPreviewToolDefinitionFields[] = {
    {"Type"sv, WebSearchPreviewToolDefinitionType, R"(json:"type")"sv},
    {"SearchContextSize"sv, Ptr(WebSearchPreviewToolDefinitionSearchContextSize),
     R"(json:"search_context_size,omitzero")"sv},
    {"UserLocation"sv, Ptr(UserLocation), R"(json:"user_location,omitzero")"sv},
};
// The one constant here whose type is Ptr(kText) instead of kText. Its tag has no omitzero, so the
// key is not among those dropped when unset, unlike the four place members.
constexpr FieldDesc kUserLocationFields[] = {
    {"type_"sv, Ptr(kText), R"(const:"approximate" json:"type")"sv},
    {"City"sv, Ptr(kText), R"(json:"city,omitzero")"sv},
    {"Country"sv, Ptr(kText), R"(json:"country,omitzero")"sv},
    {"Region"sv, Ptr(kText), R"(json:"region,omitzero")"sv},
    {"Timezone"sv, Ptr(kText), R"(json:"timezone,omitzero")"sv},
};

// ---- Tool choice ------------------------------------------------------------------------------

constexpr UnionMemberDesc kToolChoiceMembers[] = {
    {"ToolChoiceMode"sv, "ToolChoiceMode"sv, ToolChoiceMode},
    {"AllowedTools"sv, "AllowedTools"sv, AllowedTools},
    {"HostedToolChoice"sv, "HostedToolChoice"sv, HostedToolChoice},
    {"FunctionToolChoice"sv, "FunctionToolChoice"sv, FunctionToolChoice},
    {"MCPToolChoice"sv, "MCPToolChoice"sv, MCPToolChoice},
    {"CustomToolChoice"sv, "CustomToolChoice"sv, CustomToolChoice},
};
// Mode uses its own value list, which lacks "none" from kToolChoiceModeValues. The tools are short
// references, not full definitions.
constexpr FieldDesc kAllowedToolsFields[] = {
    {"type_"sv, kText, R"(const:"allowed_tools" json:"type")"sv},
    {"Mode"sv, AllowedToolsMode, R"(json:"mode")"sv},
    {"Tools"sv, ListOf(AllowedToolsTool), R"(json:"tools")"sv},
};
// One record covers every kind of reference, so type is free text and the rest is optional:
// {"type":"function","name":"f"} and {"type":"mcp","server_label":"s"} both fit.
constexpr FieldDesc kAllowedToolsToolFields[] = {
    {"Type"sv, kText, R"(json:"type")"sv},
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
    {"ServerLabel"sv, Ptr(kText), R"(json:"server_label,omitzero")"sv},
};
// An object with only a type, as opposed to ToolChoiceMode, which is a bare string such as "auto".
constexpr FieldDesc kHostedToolChoiceFields[] = {
    {"Type"sv, HostedToolChoiceType, R"(json:"type")"sv},
};
constexpr FieldDesc kFunctionToolChoiceFields[] = {
    {"type_"sv, kText, R"(const:"function" json:"type")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
};
// A server_label is required and name is optional, so the choice can point at a whole server or at
// one of its tools. The function and custom choices always need a name.
constexpr FieldDesc kMCPToolChoiceFields[] = {
    {"type_"sv, kText, R"(const:"mcp" json:"type")"sv},
    {"ServerLabel"sv, kText, R"(json:"server_label")"sv},
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
};
// Differs from the function choice only in its constant. {"type":"custom","name":"x"} has the same
// keys as a function choice, so this value is what separates them in the ToolChoice union.
constexpr FieldDesc kCustomToolChoiceFields[] = {
    {"type_"sv, kText, R"(const:"custom" json:"type")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
};

// ---- Text configuration -----------------------------------------------------------------------

constexpr FieldDesc kTextConfigurationFields[] = {
    {"Format"sv, ResponseFormat, R"(json:"format")"sv},
    {"Verbosity"sv, Ptr(TextConfigurationVerbosity), R"(default:"medium" json:"verbosity")"sv},
};
// Selected by the format's "type" key; each label equals the const tag of its record.
// "json_schema" is the only one whose record needs more than the type.
constexpr UnionMemberDesc kResponseFormatMembers[] = {
    {"TextResponseFormat"sv, "text"sv, TextResponseFormat},
    {"JSONSchemaResponseFormat"sv, "json_schema"sv, JSONSchemaResponseFormat},
    {"JSONObjectResponseFormat"sv, "json_object"sv, JSONObjectResponseFormat},
};
// Strict is always written, as false when unset. In a function tool the member of the same name is
// a plain required bool without a default.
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

}  // namespace

// true as the last argument makes an enum open: the list holds the known values, and others may
// appear. constinit keeps initialization at compile time, which is possible although the tables
// refer to each other, because only addresses of static objects are needed and not their contents.
constinit const TypeDesc Syntax = utils::TextEnum(kPkg, "Syntax"sv, kSyntaxValues, true);
constinit const TypeDesc HostedToolDefinitionType =
    utils::TextEnum(kPkg, "HostedToolDefinitionType"sv, kHostedToolValues, true);
constinit const TypeDesc Background = utils::TextEnum(kPkg, "Background"sv, kBackgroundValues, true);
constinit const TypeDesc InputFidelity = utils::TextEnum(kPkg, "InputFidelity"sv, kInputFidelityValues, true);
constinit const TypeDesc Moderation = utils::TextEnum(kPkg, "Moderation"sv, kModerationValues, true);
constinit const TypeDesc ImageGenerationToolDefinitionOutputFormat =
    utils::TextEnum(kPkg, "ImageGenerationToolDefinitionOutputFormat"sv, kImageOutputFormatValues, true);
constinit const TypeDesc ImageGenerationToolDefinitionQuality =
    utils::TextEnum(kPkg, "ImageGenerationToolDefinitionQuality"sv, kImageQualityValues, true);
constinit const TypeDesc ImageGenerationToolDefinitionSize =
    utils::TextEnum(kPkg, "ImageGenerationToolDefinitionSize"sv, kImageSizeValues, true);
constinit const TypeDesc MemoryStoreMountAccess =
    utils::TextEnum(kPkg, "MemoryStoreMountAccess"sv, kMemoryStoreMountAccessValues, true);
constinit const TypeDesc MemoryLimit = utils::TextEnum(kPkg, "MemoryLimit"sv, kMemoryLimitValues, true);
// Closed, so only the listed connectors are values of it.
constinit const TypeDesc ConnectorID = utils::TextEnum(kPkg, "ConnectorID"sv, kConnectorIDValues, false);
constinit const TypeDesc ComparisonFilterType =
    utils::TextEnum(kPkg, "ComparisonFilterType"sv, kComparisonFilterTypeValues, true);
// Closed for the request, whereas ResponseObjectType and FilterType1 are open over the same two
// values. Do not merge the three, although they share kCompoundValues: the echo would lose its
// tolerance or the request its limit.
constinit const TypeDesc CompoundFilterType = utils::TextEnum(kPkg, "CompoundFilterType"sv, kCompoundValues, false);
constinit const TypeDesc ResponseObjectType = utils::TextEnum(kPkg, "ResponseObjectType"sv, kCompoundValues, true);
constinit const TypeDesc FilterType1 = utils::TextEnum(kPkg, "FilterType1"sv, kCompoundValues, true);
constinit const TypeDesc WebSearchToolDefinitionType =
    utils::TextEnum(kPkg, "WebSearchToolDefinitionType"sv, kWebSearchTypeValues, true);
constinit const TypeDesc WebSearchToolDefinitionSearchContextSize =
    utils::TextEnum(kPkg, "WebSearchToolDefinitionSearchContextSize"sv, kLevelValues, true);
constinit const TypeDesc WebSearchPreviewToolDefinitionType =
    utils::TextEnum(kPkg, "WebSearchPreviewToolDefinitionType"sv, kWebSearchPreviewTypeValues, true);
constinit const TypeDesc WebSearchPreviewToolDefinitionSearchContextSize =
    utils::TextEnum(kPkg, "WebSearchPreviewToolDefinitionSearchContextSize"sv, kLevelValues, true);
constinit const TypeDesc ToolChoiceMode = utils::TextEnum(kPkg, "ToolChoiceMode"sv, kToolChoiceModeValues, true);
constinit const TypeDesc AllowedToolsMode = utils::TextEnum(kPkg, "AllowedToolsMode"sv, kAllowedToolsModeValues, true);
// Has the values of HostedToolDefinitionType but is a type of its own under its own name, so the
// two can be told apart by name.
constinit const TypeDesc HostedToolChoiceType =
    utils::TextEnum(kPkg, "HostedToolChoiceType"sv, kHostedToolValues, true);
constinit const TypeDesc TextConfigurationVerbosity =
    utils::TextEnum(kPkg, "TextConfigurationVerbosity"sv, kLevelValues, true);

// The empty key means that no single JSON key selects the member. For
// {"type":"file_search","vector_store_ids":["a"]} both FileSearchToolDefinition and
// HostedToolDefinition know the type, but only the first also accounts for the ids, so it is the
// better fit. Removing a row or a constant from a tool record can therefore change which member
// wins.
constinit const TypeDesc ResponsesCreateRequestTool =
    utils::Union(kPkg, "ResponsesCreateRequestTool"sv, kResponsesCreateRequestToolMembers, ""sv, false);
// Differs from the request union in two members: file search uses the echo's record, and kAny
// stands where the MCP tool would be. An echoed {"type":"mcp","server_label":"s"} can thus be kept
// as generic JSON.
constinit const TypeDesc ResponseObjectTool =
    utils::Union(kPkg, "ResponseObjectTool"sv, kResponseObjectToolMembers, ""sv, true);

// Name, parameters and strict are all required, so a function tool without a parameter schema does
// not fill this record; only description and defer_loading may be missing.
constinit const TypeDesc FunctionToolDefinition =
    utils::Record(kPkg, "FunctionToolDefinition"sv, kFunctionToolDefinitionFields);
constinit const TypeDesc CustomToolDefinition =
    utils::Record(kPkg, "CustomToolDefinition"sv, kCustomToolDefinitionFields);
// "type" is the discriminator, so the record is picked from that key alone and the order of the
// members does not matter for the choice.
constinit const TypeDesc CustomToolFormat =
    utils::Union(kPkg, "CustomToolFormat"sv, kCustomToolFormatMembers, "type"sv, true);
constinit const TypeDesc TextFormat = utils::Record(kPkg, "TextFormat"sv, kTextTypeFields);
constinit const TypeDesc GrammarFormat = utils::Record(kPkg, "GrammarFormat"sv, kGrammarFormatFields);
constinit const TypeDesc HostedToolDefinition =
    utils::Record(kPkg, "HostedToolDefinition"sv, kHostedToolDefinitionFields);
constinit const TypeDesc HistoryToolDefinition =
    utils::Record(kPkg, "HistoryToolDefinition"sv, kHistoryToolDefinitionFields);
constinit const TypeDesc LocalShellToolDefinition =
    utils::Record(kPkg, "LocalShellToolDefinition"sv, kLocalShellToolDefinitionFields);
constinit const TypeDesc ImageGenerationToolDefinition =
    utils::Record(kPkg, "ImageGenerationToolDefinition"sv, kImageGenerationToolDefinitionFields);

constinit const TypeDesc ComputerUseToolDefinition =
    utils::Record(kPkg, "ComputerUseToolDefinition"sv, kComputerUseToolDefinitionFields);
constinit const TypeDesc CodeInterpreterToolDefinition =
    utils::Record(kPkg, "CodeInterpreterToolDefinition"sv, kCodeInterpreterToolDefinitionFields);
// No discriminator: the string member has no keys to look at.
constinit const TypeDesc Container = utils::Union(kPkg, "Container"sv, kContainerMembers, ""sv, true);
constinit const TypeDesc CodeInterpreterContainerAuto =
    utils::Record(kPkg, "CodeInterpreterContainerAuto"sv, kCodeInterpreterContainerAutoFields);

// Only type is certain to be present; every other member is left out when unset. The headers row
// also carries kHeaderMapField, which sets it apart from an ordinary map of text.
constinit const TypeDesc MCPToolDefinition = utils::Record(kPkg, "MCPToolDefinition"sv, kMCPToolDefinitionFields);
constinit const TypeDesc MCPToolDefinitionAllowedTools =
    utils::Union(kPkg, "MCPToolDefinitionAllowedTools"sv, kMCPToolDefinitionAllowedToolsMembers, ""sv, false);

constinit const TypeDesc FileSearchToolDefinition =
    utils::Record(kPkg, "FileSearchToolDefinition"sv, kFileSearchToolDefinitionFields);
constinit const TypeDesc RankingOptions = utils::Record(kPkg, "RankingOptions"sv, kRankingOptionsFields);
constinit const TypeDesc ComparisonFilter = utils::Record(kPkg, "ComparisonFilter"sv, kComparisonFilterFields);
constinit const TypeDesc ComparisonFilterValue =
    utils::Union(kPkg, "ComparisonFilterValue"sv, kComparisonFilterValueMembers, ""sv, true);
constinit const TypeDesc CompoundFilter = utils::Record(kPkg, "CompoundFilter"sv, kCompoundFilterFields);
// Shares kFilterMembers with CompoundFilterFilter below. The first is the type of the tool's
// filters member and the second that of the elements inside a compound, so both levels accept the
// same operators.
constinit const TypeDesc FileSearchToolDefinitionFilters =
    utils::Union(kPkg, "FileSearchToolDefinitionFilters"sv, kFilterMembers, "type"sv, false);
constinit const TypeDesc CompoundFilterFilter =
    utils::Union(kPkg, "CompoundFilterFilter"sv, kFilterMembers, "type"sv, false);
// Registered under a name different from the label used in kResponseObjectToolMembers, which
// contains spaces; the label and the type name are separate texts.
constinit const TypeDesc ResponseObjectFileSearchToolDefinition =
    utils::Record(kPkg, "ResponseObjectFileSearchToolDefinition"sv, kResponseObjectFileSearchToolDefinitionFields);
constinit const TypeDesc ResponseObjectFiltersUnion =
    utils::Union(kPkg, "ResponseObjectFiltersUnion"sv, kResponseObjectFiltersUnionMembers, "type"sv, true);
constinit const TypeDesc ResponseObjectFilterUnion =
    utils::Union(kPkg, "ResponseObjectFilterUnion"sv, kResponseObjectFilterUnionMembers, "type"sv, true);
constinit const TypeDesc ResponseObjectFilters =
    utils::Record(kPkg, "ResponseObjectFilters"sv, kResponseObjectFiltersFields);
// Its inner filters are a list of kAny, which makes this the last typed level of an echoed filter
// and keeps deeper entries as they came.
constinit const TypeDesc ResponseObjectFilter =
    utils::Record(kPkg, "ResponseObjectFilter"sv, kResponseObjectFilterFields);

constinit const TypeDesc ShellToolDefinition = utils::Record(kPkg, "ShellToolDefinition"sv, kShellToolDefinitionFields);
// Chooses by "type" between a container made for the call and an existing one named by its id.
constinit const TypeDesc ShellEnvironment =
    utils::Union(kPkg, "ShellEnvironment"sv, kShellEnvironmentMembers, "type"sv, true);
constinit const TypeDesc ShellEnvironmentContainerAuto =
    utils::Record(kPkg, "ShellEnvironmentContainerAuto"sv, kShellEnvironmentContainerAutoFields);
constinit const TypeDesc ShellEnvironmentContainerReference =
    utils::Record(kPkg, "ShellEnvironmentContainerReference"sv, kShellEnvironmentContainerReferenceFields);
constinit const TypeDesc ShellNetworkPolicy = utils::Record(kPkg, "ShellNetworkPolicy"sv, kShellNetworkPolicyFields);
constinit const TypeDesc ShellNetworkPolicyDomainSecret =
    utils::Record(kPkg, "ShellNetworkPolicyDomainSecret"sv, kShellNetworkPolicyDomainSecretFields);
constinit const TypeDesc SkillEntry = utils::Union(kPkg, "SkillEntry"sv, kSkillEntryMembers, "type"sv, true);
constinit const TypeDesc SkillReference = utils::Record(kPkg, "SkillReference"sv, kSkillReferenceFields);
constinit const TypeDesc PreconfiguredSkillReference =
    utils::Record(kPkg, "PreconfiguredSkillReference"sv, kPreconfiguredSkillReferenceFields);
// Has an empty key because its members are a string and a number, which are told apart by JSON
// kind.
constinit const TypeDesc Version = utils::Union(kPkg, "Version"sv, kVersionMembers, ""sv, true);
constinit const TypeDesc MemoryStoreMount = utils::Record(kPkg, "MemoryStoreMount"sv, kMemoryStoreMountFields);
constinit const TypeDesc SleepToolDefinition = utils::Record(kPkg, "SleepToolDefinition"sv, kSleepToolDefinitionFields);
constinit const TypeDesc WebSearchToolDefinition =
    utils::Record(kPkg, "WebSearchToolDefinition"sv, kWebSearchToolDefinitionFields);
constinit const TypeDesc WebSearchFilters = utils::Record(kPkg, "WebSearchFilters"sv, kWebSearchFiltersFields);
constinit const TypeDesc WebSearchPreviewToolDefinition =
    utils::Record(kPkg, "WebSearchPreviewToolDefinition"sv, kWebSearchPreviewToolDefinitionFields);
constinit const TypeDesc UserLocation = utils::Record(kPkg, "UserLocation"sv, kUserLocationFields);

// Mixes a bare string with objects, so there is no common key to read. "auto" can only be the
// mode, while {"type":"mcp","server_label":"s"} fits MCPToolChoice through its constant and its
// extra key.
constinit const TypeDesc ToolChoice = utils::Union(kPkg, "ToolChoice"sv, kToolChoiceMembers, ""sv, true);
constinit const TypeDesc AllowedTools = utils::Record(kPkg, "AllowedTools"sv, kAllowedToolsFields);
constinit const TypeDesc AllowedToolsTool = utils::Record(kPkg, "AllowedToolsTool"sv, kAllowedToolsToolFields);
constinit const TypeDesc HostedToolChoice = utils::Record(kPkg, "HostedToolChoice"sv, kHostedToolChoiceFields);
constinit const TypeDesc FunctionToolChoice = utils::Record(kPkg, "FunctionToolChoice"sv, kFunctionToolChoiceFields);
constinit const TypeDesc MCPToolChoice = utils::Record(kPkg, "MCPToolChoice"sv, kMCPToolChoiceFields);
constinit const TypeDesc CustomToolChoice = utils::Record(kPkg, "CustomToolChoice"sv, kCustomToolChoiceFields);

// Format is required here, and verbosity is sent as "medium" when unset. AgentTextConfiguration,
// by contrast, omits both when unset.
constinit const TypeDesc TextConfiguration = utils::Record(kPkg, "TextConfiguration"sv, kTextConfigurationFields);
constinit const TypeDesc ResponseFormat =
    utils::Union(kPkg, "ResponseFormat"sv, kResponseFormatMembers, "type"sv, true);
// Built on the same table as TextFormat, though the two belong to different unions: this one is a
// response format, the other the input format of a custom tool.
constinit const TypeDesc TextResponseFormat = utils::Record(kPkg, "TextResponseFormat"sv, kTextTypeFields);
constinit const TypeDesc JSONSchemaResponseFormat =
    utils::Record(kPkg, "JSONSchemaResponseFormat"sv, kJSONSchemaResponseFormatFields);
constinit const TypeDesc JSONObjectResponseFormat =
    utils::Record(kPkg, "JSONObjectResponseFormat"sv, kJSONObjectResponseFormatFields);

}  // namespace vorn::sdk::components
