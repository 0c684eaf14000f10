// Request types and flag tables shaped like the agents, agent-schedules and catalog-entry commands, in a
// package of their own so they cannot collide with other tables.
#pragma once

#include <string_view>

#include "sdk/utils/descriptor.h"
#include "support/typeexpr.h"
#include "tables/meta.h"

namespace vorn::flagutil::fixtures {

using ::vorn::sdk::utils::kAny;
using ::vorn::sdk::utils::kBool;
using ::vorn::sdk::utils::kDateTimeType;
using ::vorn::sdk::utils::kInt64;
using ::vorn::sdk::utils::kText;
using ::vorn::sdk::utils::ListOf;
using ::vorn::sdk::utils::MapOf;
using ::vorn::sdk::utils::NullableOf;
using ::vorn::sdk::utils::Ptr;

using namespace std::literals;
using sdk::utils::FieldDesc;
using sdk::utils::TypeDesc;
using sdk::utils::UnionMemberDesc;

// The package shows up in error texts: register_test.cpp compares "flagmetatest.GetAgentRequest"
// literally, so a change here has to be made there too. The variables in this header are inline,
// so the test files of one binary that include it share the same objects, with the same addresses.
inline constexpr std::string_view kPkg = "flagmetatest"sv;

// ---- request types ----

inline constexpr FieldDesc kGetAgentRequestFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
};
// Also used with rows that name fields it lacks, such as Nope, so its name is part of an expected
// error text. With constinit the build fails if the descriptor cannot be formed at compile time.
inline constinit const TypeDesc GetAgentRequest = sdk::utils::Record(kPkg, "GetAgentRequest"sv, kGetAgentRequestFields);

// Shared by the descriptor, the order row in kListAgentsFlags and the prompt tests, which expect
// asc before desc.
inline constexpr std::string_view kOrderValues[] = {"asc"sv, "desc"sv};
inline constinit const TypeDesc ListAgentsOrder = sdk::utils::TextEnum(kPkg, "ListAgentsOrder"sv, kOrderValues, false);
// Both fields are wrapped in Ptr and may be left out. Their defaults, 20 and desc, are stated in
// kListAgentsFlags and not in these tags.
inline constexpr FieldDesc kListAgentsRequestFields[] = {
    {"Limit"sv, Ptr(kInt64), R"(queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(ListAgentsOrder), R"(queryParam:"style=form,explode=true,name=order")"sv},
};
inline constinit const TypeDesc ListAgentsRequest =
    sdk::utils::Record(kPkg, "ListAgentsRequest"sv, kListAgentsRequestFields);

// The first column is what a FieldPath names, and the json key is the name used in the body.
// ParallelToolCalls, for instance, has the key parallel_tool_calls and the flag
// parallel-tool-calls.
inline constexpr FieldDesc kCreateAgentBodyFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"ParallelToolCalls"sv, Ptr(kBool), R"(json:"parallel_tool_calls,omitzero")"sv},
    {"Metadata"sv, MapOf(kAny), R"(json:"metadata,omitempty")"sv},
    {"Tags"sv, ListOf(kText), R"(json:"tags,omitempty")"sv},
};
// Serves in two roles: as the Body of CreateAgentRequest, where a path reads Body.Name, and as a
// whole request, where the same field is just Name.
inline constinit const TypeDesc CreateAgentBody = sdk::utils::Record(kPkg, "CreateAgentBody"sv, kCreateAgentBodyFields);
// XOnBehalfOf sits beside the body and not in it, so its flag must carry no body annotation. Body
// is a Ptr, so a path lookup has to see through the pointer to reach Body.Name.
inline constexpr FieldDesc kCreateAgentRequestFields[] = {
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
    {"Body"sv, Ptr(CreateAgentBody), R"(request:"mediaType=application/json")"sv},
};
inline constinit const TypeDesc CreateAgentRequest =
    sdk::utils::Record(kPkg, "CreateAgentRequest"sv, kCreateAgentRequestFields);

// A discriminated union with three expandable variants.
inline constexpr std::string_view kTypeOnceValues[] = {"once"sv};
// A text enumeration with a single value, so a record that has it as its Type field can name just
// that one variant.
inline constinit const TypeDesc TypeOnce = sdk::utils::TextEnum(kPkg, "TypeOnce"sv, kTypeOnceValues, false);
inline constexpr std::string_view kTypeIntervalValues[] = {"interval"sv};
inline constinit const TypeDesc TypeInterval = sdk::utils::TextEnum(kPkg, "TypeInterval"sv, kTypeIntervalValues, false);
inline constexpr std::string_view kTypeCronValues[] = {"cron"sv};
inline constinit const TypeDesc TypeCron = sdk::utils::TextEnum(kPkg, "TypeCron"sv, kTypeCronValues, false);

// No row in kOnceFieldFlags fills Type; the variant's DiscriminatorValue carries "once" instead.
// RunAt has no wrapper and its row is Required, while Timezone is a Ptr and its row is Optional.
inline constexpr FieldDesc kOnceFields[] = {
    {"Type"sv, TypeOnce, R"(json:"type")"sv},
    {"RunAt"sv, kDateTimeType, R"(json:"run_at")"sv},
    {"Timezone"sv, Ptr(kText), R"(json:"timezone,omitzero")"sv},
};
inline constinit const TypeDesc AgentScheduleSpecOnce =
    sdk::utils::Record(kPkg, "AgentScheduleSpecOnce"sv, kOnceFields);
// Adds an integer field to the set, so the three variants between them cover date-time, integer
// and text flags.
inline constexpr FieldDesc kIntervalFields[] = {
    {"Type"sv, TypeInterval, R"(json:"type")"sv},
    {"EverySeconds"sv, kInt64, R"(json:"every_seconds")"sv},
};
inline constinit const TypeDesc AgentScheduleSpecInterval =
    sdk::utils::Record(kPkg, "AgentScheduleSpecInterval"sv, kIntervalFields);
inline constexpr FieldDesc kCronFields[] = {
    {"Type"sv, TypeCron, R"(json:"type")"sv},
    {"CronExpression"sv, kText, R"(json:"cron_expression")"sv},
};
inline constinit const TypeDesc AgentScheduleSpecCron =
    sdk::utils::Record(kPkg, "AgentScheduleSpecCron"sv, kCronFields);
// These texts must match those in kScheduleVariants: the first column is the variant's FieldName
// and the second its DiscriminatorValue. For the last member they are AgentScheduleSpecCron and
// cron.
inline constexpr UnionMemberDesc kScheduleMembers[] = {
    {"AgentScheduleSpecOnce"sv, "once"sv, AgentScheduleSpecOnce},
    {"AgentScheduleSpecInterval"sv, "interval"sv, AgentScheduleSpecInterval},
    {"AgentScheduleSpecCron"sv, "cron"sv, AgentScheduleSpecCron},
};
// The discriminator is given by its JSON key, type, which is the tag of the Type field in all
// three member records. kScheduleUnion refers to the same field by its field name, Type.
inline constinit const TypeDesc AgentScheduleSpec =
    sdk::utils::Union(kPkg, "AgentScheduleSpec"sv, kScheduleMembers, "type"sv, false);

// Schedule holds the union directly, without Ptr or NullableOf, and kScheduleUnion leaves its
// Optional unset to match.
inline constexpr FieldDesc kAgentScheduleCreateFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Schedule"sv, AgentScheduleSpec, R"(json:"schedule")"sv},
};
inline constinit const TypeDesc AgentScheduleCreate =
    sdk::utils::Record(kPkg, "AgentScheduleCreate"sv, kAgentScheduleCreateFields);
// Body is not wrapped here, unlike in CreateAgentRequest, so the fixtures offer a body record both
// directly and behind a Ptr.
inline constexpr FieldDesc kCreateScheduleRequestFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"Body"sv, AgentScheduleCreate, R"(request:"mediaType=application/json")"sv},
};
inline constinit const TypeDesc CreateScheduleRequest =
    sdk::utils::Record(kPkg, "CreateScheduleRequest"sv, kCreateScheduleRequestFields);

// A best-fit union behind a required field.
inline constexpr UnionMemberDesc kInputMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"ArrayOfStr"sv, "arrayOfStr"sv, ListOf(kText)},
};
inline constinit const TypeDesc EmbedInput = sdk::utils::Union(kPkg, "EmbedInput"sv, kInputMembers, ""sv, false);
// The request is flat: Input is a top-level field with a json tag, so its flag has the path Input
// and not Body.Input.
inline constexpr FieldDesc kEmbedRequestFields[] = {{"Input"sv, EmbedInput, R"(json:"input")"sv}};
inline constinit const TypeDesc EmbedRequest = sdk::utils::Record(kPkg, "EmbedRequest"sv, kEmbedRequestFields);

// A discriminated union behind an optional-nullable field.
inline constexpr std::string_view kModeOffValues[] = {"off"sv};
inline constinit const TypeDesc ModeOff = sdk::utils::TextEnum(kPkg, "ModeOff"sv, kModeOffValues, false);
inline constexpr std::string_view kModePreflightValues[] = {"preflight"sv};
inline constinit const TypeDesc ModePreflight =
    sdk::utils::TextEnum(kPkg, "ModePreflight"sv, kModePreflightValues, false);
// This record has nothing besides its mode, which is why its entry in kHealthVariants lists no
// Fields.
inline constexpr FieldDesc kHealthOffFields[] = {{"Mode"sv, ModeOff, R"(json:"mode")"sv}};
inline constinit const TypeDesc HealthCheckOff = sdk::utils::Record(kPkg, "HealthCheckOff"sv, kHealthOffFields);
inline constexpr FieldDesc kHealthPreflightFields[] = {
    {"Mode"sv, ModePreflight, R"(json:"mode")"sv},
    {"Path"sv, Ptr(kText), R"(json:"path,omitzero")"sv},
};
inline constinit const TypeDesc HealthCheckPreflight =
    sdk::utils::Record(kPkg, "HealthCheckPreflight"sv, kHealthPreflightFields);
// As with the schedule union, the first two columns have to match FieldName and
// DiscriminatorValue, here in kHealthVariants.
inline constexpr UnionMemberDesc kHealthMembers[] = {
    {"HealthCheckOff"sv, "off"sv, HealthCheckOff},
    {"HealthCheckPreflight"sv, "preflight"sv, HealthCheckPreflight},
};
inline constinit const TypeDesc HealthCheck = sdk::utils::Union(kPkg, "HealthCheck"sv, kHealthMembers, "mode"sv, false);
// NullableOf lets the field be null as well as left out. The row in kUpdateEntryFlags does not
// state Optional; kHealthUnion does.
inline constexpr FieldDesc kUpdateEntryRequestFields[] = {
    {"HealthCheck"sv, NullableOf(HealthCheck), R"(json:"health_check,omitzero")"sv},
};
inline constinit const TypeDesc UpdateEntryRequest =
    sdk::utils::Record(kPkg, "UpdateEntryRequest"sv, kUpdateEntryRequestFields);

// Holds every descriptor of this header, with members ahead of the types that use them. A new
// fixture type has to be added here too, or RegisterFixtures will not register it.
inline constexpr const TypeDesc* kTypes[] = {
    &GetAgentRequest,
    &ListAgentsOrder,
    &ListAgentsRequest,
    &CreateAgentBody,
    &CreateAgentRequest,
    &TypeOnce,
    &TypeInterval,
    &TypeCron,
    &AgentScheduleSpecOnce,
    &AgentScheduleSpecInterval,
    &AgentScheduleSpecCron,
    &AgentScheduleSpec,
    &AgentScheduleCreate,
    &CreateScheduleRequest,
    &EmbedInput,
    &EmbedRequest,
    &ModeOff,
    &ModePreflight,
    &HealthCheckOff,
    &HealthCheckPreflight,
    &HealthCheck,
    &UpdateEntryRequest,
};

// Build in register_test.cpp calls this before it constructs a command, and the test that calls
// NewOperationCommand directly does the same.
inline void RegisterFixtures() {
  // A function-local static is initialised once, so later calls skip the registration. The comma
  // expression makes the call, drops its result and yields true, which gives the static a value to
  // hold. As the function is inline, the files of one test binary share this static.
  static const bool registered = (sdk::utils::RegisterTypesForTest(kTypes), true);
  (void)registered;
}

// ---- flag tables ----

inline constexpr FlagMeta kGetAgentFlags[] = {
    {.FlagName = "agent-id"sv,
     .Shorthand = "a"sv,
     .FieldPath = "AgentID"sv,
     .Kind = FlagKindString,
     .Required = true,
     .Description = "[required]"sv},
    {.FlagName = "x-on-behalf-of"sv,
     .Shorthand = "x"sv,
     .FieldPath = "XOnBehalfOf"sv,
     .Kind = FlagKindString,
     .Optional = true,
     .Description = "Optional external end-user identifier forwarded by the API gateway."sv},
};

// Designated initialisers must follow the declaration order of the members, so DefaultInt and
// DefaultStr come after Description. HasDefault, HasMinimum and HasMaximum say whether the value
// beside them counts, since a plain 0 could not tell unset from zero. For limit that gives a range
// of 1 to 100 and a default of 20.
inline constexpr FlagMeta kListAgentsFlags[] = {
    {.FlagName = "limit"sv,
     .Shorthand = "l"sv,
     .FieldPath = "Limit"sv,
     .Kind = FlagKindInt64,
     .Optional = true,
     .HasDefault = true,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = 100,
     .Description = "integer value"sv,
     .DefaultInt = 20},
    {.FlagName = "order"sv,
     .FieldPath = "Order"sv,
     .Kind = FlagKindEnum,
     .Optional = true,
     .HasDefault = true,
     .EnumValues = kOrderValues,
     .Description = "options: asc, desc"sv,
     .DefaultStr = "desc"sv},
};

// Rows with a path below Body get the body annotation, and the first row does not. The tag flag
// fills the list field Tags, one value for each use. Metadata is a map, so its flag takes JSON and
// repeats the field's whole tag in Annotations.
inline constexpr FlagMeta kCreateAgentFlags[] = {
    {.FlagName = "x-on-behalf-of"sv,
     .Shorthand = "x"sv,
     .FieldPath = "XOnBehalfOf"sv,
     .Kind = FlagKindString,
     .Optional = true,
     .Description = "string value"sv},
    {.FlagName = "name"sv,
     .Shorthand = "n"sv,
     .FieldPath = "Body.Name"sv,
     .Kind = FlagKindString,
     .Required = true,
     .MinLength = 1,
     .Description = "[required]"sv},
    {.FlagName = "parallel-tool-calls"sv,
     .Shorthand = "p"sv,
     .FieldPath = "Body.ParallelToolCalls"sv,
     .Kind = FlagKindBool,
     .Optional = true,
     .HasDefault = true,
     .Description = "boolean flag"sv,
     .DefaultBool = true},
    {.FlagName = "metadata"sv,
     .FieldPath = "Body.Metadata"sv,
     .Kind = FlagKindJSON,
     .Optional = true,
     .Annotations = R"(json:"metadata,omitempty")"sv,
     .Description = "value"sv},
    {.FlagName = "tag"sv,
     .Shorthand = "t"sv,
     .FieldPath = "Body.Tags"sv,
     .Kind = FlagKindStringArray,
     .Optional = true,
     .Description = "list of values"sv},
};

// The same body fields for a request that is itself the body.
inline constexpr FlagMeta kCreateAgentBodyFlags[] = {
    {.FlagName = "name"sv,
     .Shorthand = "n"sv,
     .FieldPath = "Name"sv,
     .Kind = FlagKindString,
     .Required = true,
     .Description = "[required]"sv},
    {.FlagName = "parallel-tool-calls"sv,
     .Shorthand = "p"sv,
     .FieldPath = "ParallelToolCalls"sv,
     .Kind = FlagKindBool,
     .Optional = true,
     .HasDefault = true,
     .Description = "boolean flag"sv,
     .DefaultBool = true},
};

// Paths are relative to the variant's record, so RunAt stands alone and not behind Body.Schedule.
// The flag names carry the full prefix instead: schedule.once is the FlagName of the variant that
// lists these rows.
inline constexpr FlagMeta kOnceFieldFlags[] = {
    {.FlagName = "schedule.once.run-at"sv,
     .FieldPath = "RunAt"sv,
     .Kind = FlagKindDateTime,
     .Required = true,
     .Description = "[required]"sv},
    {.FlagName = "schedule.once.timezone"sv,
     .FieldPath = "Timezone"sv,
     .Kind = FlagKindString,
     .Optional = true,
     .HasDefault = true,
     .Description = "string value"sv,
     .DefaultStr = "UTC"sv},
};
// EverySeconds is looked up in AgentScheduleSpecInterval, and the flag name adds every-seconds to
// the variant's own flag, schedule.interval.
inline constexpr FlagMeta kIntervalFieldFlags[] = {
    {.FlagName = "schedule.interval.every-seconds"sv,
     .FieldPath = "EverySeconds"sv,
     .Kind = FlagKindInt64,
     .Required = true,
     .Description = "[required]"sv},
};
// The word cron appears twice because schedule.cron is the variant's flag and cron-expression is
// the field.
inline constexpr FlagMeta kCronFieldFlags[] = {
    {.FlagName = "schedule.cron.cron-expression"sv,
     .FieldPath = "CronExpression"sv,
     .Kind = FlagKindString,
     .Required = true,
     .Description = "[required]"sv},
};
// FlagName is the flag for the variant as one JSON value, and Fields lists the flags for its
// single fields. The spans refer to the arrays above, so those have to be declared first.
inline constexpr UnionVariantMeta kScheduleVariants[] = {
    {.DiscriminatorValue = "once"sv,
     .FlagName = "schedule.once"sv,
     .FieldName = "AgentScheduleSpecOnce"sv,
     .CanExpand = true,
     .Description = "AgentScheduleSpec_Once variant as JSON"sv,
     .Fields = kOnceFieldFlags},
    {.DiscriminatorValue = "interval"sv,
     .FlagName = "schedule.interval"sv,
     .FieldName = "AgentScheduleSpecInterval"sv,
     .CanExpand = true,
     .Description = "AgentScheduleSpec_Interval variant as JSON"sv,
     .Fields = kIntervalFieldFlags},
    {.DiscriminatorValue = "cron"sv,
     .FlagName = "schedule.cron"sv,
     .FieldName = "AgentScheduleSpecCron"sv,
     .CanExpand = true,
     .Description = "AgentScheduleSpec_Cron variant as JSON"sv,
     .Fields = kCronFieldFlags},
};
// DiscriminatorKey is the field name Type and not the JSON key type. The description is a raw
// string so that its quotes need no escapes; it must not contain a closing parenthesis directly
// followed by a quote, which would end it early.
inline constexpr UnionMeta kScheduleUnion = {
    .Discriminated = true,
    .DiscriminatorKey = "Type"sv,
    .TypeDescription =
        R"(JSON value (variants: once: { "once": object }, interval: { "interval": object }, cron: { "cron": object }))"sv,
    .Variants = kScheduleVariants,
};
// The schedule row states neither Required nor Optional, as a union leaves that to its UnionMeta.
// Its description is read from kScheduleUnion, so the two texts cannot drift apart.
inline constexpr FlagMeta kCreateScheduleFlags[] = {
    {.FlagName = "agent-id"sv,
     .Shorthand = "a"sv,
     .FieldPath = "AgentID"sv,
     .Kind = FlagKindString,
     .Required = true,
     .Description = "[required]"sv},
    {.FlagName = "name"sv,
     .Shorthand = "n"sv,
     .FieldPath = "Body.Name"sv,
     .Kind = FlagKindString,
     .Required = true,
     .Description = "[required]"sv},
    {.FlagName = "schedule"sv,
     .Shorthand = "s"sv,
     .FieldPath = "Body.Schedule"sv,
     .Kind = FlagKindUnion,
     .Union = &kScheduleUnion,
     .Description = kScheduleUnion.TypeDescription},
};

// Sets a description and nothing else: there is no discriminator and there are no variant flags,
// so kEmbedFlags consists of the input flag alone.
inline constexpr UnionMeta kInputUnion = {.TypeDescription = "JSON value (one of: string | array of string)"sv};
inline constexpr FlagMeta kEmbedFlags[] = {
    {.FlagName = "input"sv,
     .Shorthand = "i"sv,
     .FieldPath = "Input"sv,
     .Kind = FlagKindUnion,
     .Union = &kInputUnion,
     .Description = kInputUnion.TypeDescription},
};

// Mode has no row, as its type allows just the one value preflight. Path is relative to
// HealthCheckPreflight.
inline constexpr FlagMeta kPreflightFieldFlags[] = {
    {.FlagName = "health-check.preflight.path"sv,
     .FieldPath = "Path"sv,
     .Kind = FlagKindString,
     .Optional = true,
     .Description = "string value"sv},
};
// The off variant sets CanExpand but has no Fields, the empty case that code walking a variant's
// fields has to accept.
inline constexpr UnionVariantMeta kHealthVariants[] = {
    {.DiscriminatorValue = "off"sv,
     .FlagName = "health-check.off"sv,
     .FieldName = "HealthCheckOff"sv,
     .CanExpand = true,
     .Description = "HealthCheck_Off variant as JSON"sv},
    {.DiscriminatorValue = "preflight"sv,
     .FlagName = "health-check.preflight"sv,
     .FieldName = "HealthCheckPreflight"sv,
     .CanExpand = true,
     .Description = "HealthCheck_Preflight variant as JSON"sv,
     .Fields = kPreflightFieldFlags},
};
// Optional is set here and not on the flag row. This is the counterpart to kScheduleUnion, which
// describes a union that is not optional.
inline constexpr UnionMeta kHealthUnion = {
    .Discriminated = true,
    .DiscriminatorKey = "Mode"sv,
    .Optional = true,
    .TypeDescription = R"(JSON value (variants: off: object, preflight: object))"sv,
    .Variants = kHealthVariants,
};
// The request has no Body record, so the path is just HealthCheck.
inline constexpr FlagMeta kUpdateEntryFlags[] = {
    {.FlagName = "health-check"sv,
     .FieldPath = "HealthCheck"sv,
     .Kind = FlagKindUnion,
     .Union = &kHealthUnion,
     .Description = kHealthUnion.TypeDescription},
};

}  // namespace vorn::flagutil::fixtures
