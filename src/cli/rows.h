// Command groups as data: a group is one row naming its commands; a command is a row pointing at its
// operation and adding only what the command itself has (its word, aliases, help texts, flag table and how it
// shows the answer). Group table files include only this header and the operation headers they point at.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "flagutil/meta.h"
#include "sdk/utils/operation.h"

namespace vorn::cli {

// How a command shows its answer.
enum class RenderKind : uint8_t {
  kResult,  // the response's content in the output format
  kStream,  // an event stream, one event at a time
  kBinary,  // bytes: --output-file, --output-b64, or a pipe
};

struct CommandDesc {
  std::string_view Name;  // the command word ("get")
  std::span<const std::string_view> Aliases;
  std::string_view Short;
  std::string_view Long;
  std::string_view Example;
  // Operation id, request type, security, body and body schema all come from here.
  const sdk::utils::OperationDesc* Operation = nullptr;
  std::span<const flagutil::FlagMeta> Flags;
  RenderKind Render = RenderKind::kResult;
  std::string_view StreamField;  // kStream: the response field holding the events
};

struct GroupDesc {
  std::string_view Name;
  std::span<const std::string_view> Aliases;
  std::string_view Short;
  std::string_view Long;
  std::span<const CommandDesc> Commands;  // in registration order
  // Groups nested in this one that are not in the registration list (fixtures), registered before those that are
  // and before the commands.
  std::span<const GroupDesc* const> Subgroups;
};

// ---- Row helpers for the common flag kinds ----------------------------------------------------

// Marks of a flag row, combined with |.
enum FlagMark : uint8_t {
  kFlagOptional = 1 << 0,  // the target field may be absent
  kFlagRequired = 1 << 1,  // the flag must be given (or prompted for)
};

constexpr flagutil::FlagMeta TextFlag(std::string_view name, std::string_view shorthand, std::string_view path,
                                      uint8_t marks, std::string_view help) {
  return {.FlagName = name,
          .Shorthand = shorthand,
          .FieldPath = path,
          .Kind = flagutil::FlagKindString,
          .Optional = (marks & kFlagOptional) != 0,
          .Required = (marks & kFlagRequired) != 0,
          .Description = help};
}
// A JSON-valued flag of a body member; tag is the member's tag text.
constexpr flagutil::FlagMeta JSONFlag(std::string_view name, std::string_view shorthand, std::string_view path,
                                      std::string_view tag, std::string_view help) {
  return {.FlagName = name,
          .Shorthand = shorthand,
          .FieldPath = path,
          .Kind = flagutil::FlagKindJSON,
          .Optional = true,
          .Annotations = tag,
          .Description = help};
}
// An optional integer flag with a default and inclusive bounds.
constexpr flagutil::FlagMeta BoundedIntFlag(std::string_view name, std::string_view shorthand, std::string_view path,
                                            int64_t def, double min, double max, std::string_view help) {
  return {.FlagName = name,
          .Shorthand = shorthand,
          .FieldPath = path,
          .Kind = flagutil::FlagKindInt64,
          .Optional = true,
          .HasDefault = true,
          .HasMinimum = true,
          .Minimum = min,
          .HasMaximum = true,
          .Maximum = max,
          .Description = help,
          .DefaultInt = def};
}
// An optional enumeration flag with a default.
constexpr flagutil::FlagMeta EnumFlag(std::string_view name, std::string_view shorthand, std::string_view path,
                                      std::span<const std::string_view> values, std::string_view def,
                                      std::string_view help) {
  return {.FlagName = name,
          .Shorthand = shorthand,
          .FieldPath = path,
          .Kind = flagutil::FlagKindEnum,
          .Optional = true,
          .HasDefault = !def.empty(),
          .EnumValues = values,
          .Description = help,
          .DefaultStr = def};
}

// ---- Rows every group shares ------------------------------------------------------------------

inline constexpr std::string_view kOrderValues[] = {"asc", "desc"};
// The end-user header every gateway operation accepts.
inline constexpr flagutil::FlagMeta kOnBehalfOfRow =
    TextFlag("x-on-behalf-of", "x", "XOnBehalfOf", kFlagOptional,
             "Optional external end-user identifier forwarded by the API gateway.");

}  // namespace vorn::cli
