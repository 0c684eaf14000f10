// Turning a command's FlagMeta table into typed flags with the annotations the prompting layer, the grouped
// help and the request builder read, the --body/--schema flags, and the start-up check of a table.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "cmdline/command.h"
#include "sdk/utils/descriptor.h"
#include "tables/meta.h"

namespace vorn::flagutil {

// ---- annotation keys ----

inline constexpr std::string_view kAnnotationRequired = "mintforge:required";
inline constexpr std::string_view kAnnotationPrompt = "mintforge:prompt";
inline constexpr std::string_view kAnnotationPromptDirect = "mintforge:prompt-direct";
inline constexpr std::string_view kAnnotationPromptLabel = "mintforge:prompt-label";
inline constexpr std::string_view kAnnotationPromptKind = "mintforge:prompt-kind";
inline constexpr std::string_view kAnnotationPromptValues = "mintforge:prompt-values";
inline constexpr std::string_view kAnnotationPromptOrder = "mintforge:prompt-order";
inline constexpr std::string_view kAnnotationEnv = "mintforge:env";
inline constexpr std::string_view kAnnotationConfig = "mintforge:config";
inline constexpr std::string_view kAnnotationDefaultResolves = "mintforge:default-resolves";
inline constexpr std::string_view kAnnotationBodyField = "mintforge:body-field";
inline constexpr std::string_view kAnnotationBodyFlag = "mintforge:body-flag";
inline constexpr std::string_view kAnnotationDocSurface = "mintforge:doc-surface";
inline constexpr std::string_view kAnnotationGroup = "mintforge:group";
inline constexpr std::string_view kAnnotationUnionMember = "mintforge:union-member";
// A flag whose value is a secret: the prompting layer asks for it without echo.
inline constexpr std::string_view kAnnotationPromptSecret = "mintforge:prompt-secret";
// The help text the usage document shows for a union flag in place of its own.
inline constexpr std::string_view kAnnotationUsageHelp = "mintforge:usage-help";

// Command annotations.
inline constexpr std::string_view kOperationAnnotation = "mintforge_operation";
inline constexpr std::string_view kWholeBodyFlagAnnotation = "mintforge_whole_body_flag";

// The whole-body and schema flags of commands with a request body.
inline constexpr std::string_view kBodyFlagName = "body";
inline constexpr std::string_view kSchemaFlagName = "schema";
inline constexpr std::string_view kBodyFlagHelp =
    "Request body as JSON (alternative to individual flags). Can also be provided via stdin; @path reads a file, "
    "@- reads stdin to EOF. Use --schema to print the exact JSON Schema.";
// Raw uploads have no JSON Schema to point at.
inline constexpr std::string_view kBinaryBodyFlagHelp =
    "Request body as JSON (alternative to individual flags). Can also be provided via stdin; @path reads a file, "
    "@- reads stdin to EOF.";
inline constexpr std::string_view kSchemaFlagHelp = "Print the exact JSON Schema of the request body and exit";

// What AnnotatePromptFlag writes on one flag.
struct PromptAnnotation {
  bool Required = false;
  bool Prompt = false;
  bool Direct = false;
  std::string_view Label;
  std::string_view Kind;
  std::span<const std::string_view> Values;
  int64_t Order = 0;
  std::string_view Env;
  std::string_view Config;
  bool DefaultResolves = false;
  std::span<const std::string_view> BodyFields;
  bool BodyFlag = false;
  bool DocSurface = false;
};

// ---- registration ----

// Defines one typed flag per row (rows whose name the command already has are skipped) and annotates it
// for prompting; union rows expand into their variant flags.
void RegisterFlags(cmdline::Command& cmd, std::span<const FlagMeta> table);
// A text flag: name, shorthand when non-empty, default DefaultStr, help Description.
void registerStringFlag(cmdline::Command& cmd, const FlagMeta& row);
// Defines the union flag, its variant flags and the expanded field flags of expandable variants; every
// flag but the union's own is marked mintforge:union-member with the union flag's name.
void registerUnionFlags(cmdline::Command& cmd, const FlagMeta& row);
// Marks the rows' flags, and their unions' variant and field flags to any depth, as members of unionFlag.
void annotateUnionMembers(cmdline::Command& cmd, std::span<const FlagMeta> rows, std::string_view unionFlag);
// Only the command's own flags; an unknown name is left alone.
void annotateUnionMember(cmdline::Command& cmd, std::string_view flagName, std::string_view unionFlag);

// Fails with "cannot annotate unknown flag --NAME" when neither the command nor an ancestor defines it. An
// inherited flag is changed where it is defined.
Error AnnotatePromptFlag(cmdline::Command& cmd, std::string_view flagName, const PromptAnnotation& annotation);

// Marks every row under the body field (every row when bodyField is empty) with mintforge:body-field, union
// variants and their fields included. Never fails.
Error AnnotateBodyFields(cmdline::Command& cmd, std::span<const FlagMeta> table, std::string_view bodyField,
                         std::span<const std::string_view> wholeBodyFlags);
void annotateAllBodySources(cmdline::Command& cmd, std::span<const FlagMeta> rows,
                            std::span<const std::string_view> wholeBodyFlags);
// Only the command's own flags; an unknown name is left alone.
void annotateBodySource(cmdline::Command& cmd, std::string_view flagName,
                        std::span<const std::string_view> wholeBodyFlags);

// ---- table checks ----

// Walks the field path through the request type (stepping through optional references without creating
// anything): "expected struct at %q, got %s" or "field %q not found (target type: %s)".
Error validateFieldPath(const sdk::utils::TypeDesc& type, std::string_view path);
// Checks every top-level row's FieldPath against the request type: "invalid metadata for flag --%s: %w".
Error ValidateMeta(const sdk::utils::TypeDesc& requestType, std::span<const FlagMeta> table);

// "string", "bool", "int64", "float64", "string-array", "enum", "json", "file"; empty for an unknown kind.
std::string_view promptKindName(FlagKind kind);
bool promptMetaRequired(const FlagMeta& row);
// Whether path is the body field or lies below it; every path does when bodyField is empty.
bool isBodyFieldPath(std::string_view path, std::string_view bodyField);

// ---- construction of an operation command ----

// One generated operation command as data.
struct OperationCommandRow {
  std::string_view Name;  // the command word ("get")
  std::span<const std::string_view> Aliases;
  std::string_view Short;
  std::string_view Long;
  std::string_view Example;
  std::string_view GeneratedName;                     // named in construction errors ("get-agent"); Name when empty
  std::string_view OperationID;                       // the mintforge_operation annotation
  const sdk::utils::TypeDesc* RequestType = nullptr;  // nullptr: nothing to check the table against
  std::span<const FlagMeta> Flags;
  std::string_view BodyField;  // "Body", or empty when the request type is itself the body
  bool HasBodyFlag = false;    // registers --body
  bool BodyIsBinary = false;   // a raw upload: the shorter --body help
  bool HasSchema = false;      // registers --schema (only with --body)
};

// Creates the command with its flags and annotations in the binding order (later steps overwrite
// annotations of earlier ones). Fails with "invalid metadata for %s: %w" or "annotate body fields for %s: %w".
Result<std::unique_ptr<cmdline::Command>> NewOperationCommand(const OperationCommandRow& def, cmdline::RunEFunc run);
// NewOperationCommand, then adds the command to parent; returns the added command.
Result<cmdline::Command*> AddOperationCommand(cmdline::Command& parent, const OperationCommandRow& def,
                                              cmdline::RunEFunc run);

// ---- flag lookup as the registration sees it ----

// A flag the command defines itself (locally or as its own persistent flag); nullptr otherwise.
cmdline::Flag* OwnFlag(cmdline::Command& cmd, std::string_view name);
// A persistent flag of an ancestor that the command does not shadow; nullptr otherwise.
cmdline::Flag* InheritedFlag(cmdline::Command& cmd, std::string_view name);

}  // namespace vorn::flagutil
