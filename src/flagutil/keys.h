// Checks on a decoded request body: input keys the request would drop (with a closest-key hint), one-of
// fields that select no variant, and whether such problems end the command or print a warning.
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "cmdline/command.h"
#include "json/json.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/value.h"
#include "tables/meta.h"

namespace vorn::flagutil {

// The command annotation that makes body-key, length and bound problems fatal.
inline constexpr std::string_view kStrictBodyKeysAnnotation = "mintforge_strict_body_keys";

// No error stays none; in strict mode, or for a unionBodyKeyError, the error comes back; otherwise it is
// printed as "Warning: %v" on the command's error stream (unless writeWarning is false) and dropped.
Error enforceStrictOrWarn(const cmdline::Command& cmd, Error err, bool writeWarning = true);
// The same for a strictness and a warning stream already read (none: the warning is dropped unwritten).
Error enforceStrictOrWarn(bool strict, std::ostream* warnings, Error err);

// The annotation holds "true", or --agent-mode was given as true on the command line. False for no command.
bool strictBodyKeys(const cmdline::Command* cmd);

// Reports the keys of input (the body as received, an object), at any depth, that the decoded body (value of
// bodyType) would not send, each named by its JSON path. u is the body's union metadata, or nullptr.
Error verifyBodyKeys(std::string_view sourceLabel, const json::Node& input, const sdk::utils::Value& body,
                     const sdk::utils::TypeDesc& bodyType, const UnionMeta* u);
// The same for a flag's JSON value (an object or an array), decoded into value of type; jsonPath is the JSON path of
// the flag's field in the body, which every key is named below.
Error VerifyValueKeys(std::string_view sourceLabel, const json::Node& input, const sdk::utils::Value& value,
                      const sdk::utils::TypeDesc& type, std::string_view jsonPath);
// The JSON path in the body of the field at the dotted model path below rootType ("Body.Auth" gives "auth"),
// after rootJSONPath, the path of the rootType value itself; fields sent under no JSON name (the body field
// itself) add nothing.
std::string JSONPathOfField(const sdk::utils::TypeDesc* rootType, std::string_view fieldPath,
                            std::string_view rootJSONPath = {});

bool isJSONSerialized(const sdk::utils::TypeDesc& type);
bool bodyTypeIsUnion(const sdk::utils::TypeDesc& type);
// The JSON names of the type and of its union members (four levels deep), sorted.
std::vector<std::string> knownJSONKeys(const sdk::utils::TypeDesc& type);
// The known key within the edit-distance limit (case, "_" and "-" ignored); empty when none.
std::string closestKey(std::string_view key, std::span<const std::string> known);
// Levenshtein distance over code points.
int editDistance(std::string_view a, std::string_view b);

// Fails with MissingRequiredFieldError when a union that the body would send selects no variant. value is
// of type; fieldPath is the model path of value (the body field name, or empty).
Error validateRequiredUnionFields(const sdk::utils::Value& value, const sdk::utils::TypeDesc& type,
                                  std::span<const FlagMeta> table, std::string_view fieldPath,
                                  std::string_view bodyFlagName);
Error walkRequiredUnionFields(const sdk::utils::Value& value, const sdk::utils::TypeDesc& type,
                              std::span<const FlagMeta> table, std::string_view fieldPath, std::string_view jsonPath);

// The member values of a union that are set, and whether type is a union at all.
std::pair<std::vector<const sdk::utils::Value*>, bool> selectedUnionMembers(const sdk::utils::Value& value,
                                                                            const sdk::utils::TypeDesc& type);
bool unionMemberIsSet(const sdk::utils::Value& value, const sdk::utils::TypeDesc& type);
bool hasUnknownUnionValue(const sdk::utils::Value& value, const sdk::utils::TypeDesc& type);
// "--schedule, or --schedule.once.* / --schedule.cron.*"; empty when no union row has that path.
std::string unionFlagHint(std::span<const FlagMeta> table, std::string_view fieldPath);
bool jsonFieldOmitted(const sdk::utils::ResolvedField& field, const sdk::utils::Value& value);
std::string serializedBodyFieldName(const sdk::utils::ResolvedField& field);

class MissingRequiredFieldError final : public ErrorNode {
 public:
  MissingRequiredFieldError(std::string path, std::string flagHint, std::string bodyFlagName = {})
      : Path(std::move(path)), FlagHint(std::move(flagHint)), BodyFlagName(std::move(bodyFlagName)) {}
  std::string Message() const override;
  std::optional<std::string> CLIReason() const override;

  std::string Path;
  std::string FlagHint;
  std::string BodyFlagName;
};

// A body-key problem that ends the command even in lenient mode.
class unionBodyKeyError final : public ErrorNode {
 public:
  explicit unionBodyKeyError(Error err) : err_(std::move(err)) {}
  std::string Message() const override { return err_.Text(); }
  std::vector<Error> Unwrap() const override { return {err_}; }

 private:
  Error err_;
};

}  // namespace vorn::flagutil
