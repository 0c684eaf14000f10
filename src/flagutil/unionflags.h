// One-of request fields on the command line: the union's JSON flag, one JSON flag per variant and one flag
// per field of an expandable variant, and turning whichever were given into the union value.
#pragma once

#include <span>
#include <string_view>

#include "base/error.h"
#include "cmdline/command.h"
#include "flagutil/meta.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/value.h"

namespace vorn::flagutil {

struct BuildPass;

// Defines the union flag, its variant flags and the expanded field flags of expandable variants; every
// flag but the union's own is marked mintforge:union-member with the union flag's name.
void registerUnionFlags(cmdline::Command& cmd, const FlagMeta& row);
// Marks the rows' flags, and their unions' variant and field flags to any depth, as members of unionFlag.
void annotateUnionMembers(cmdline::Command& cmd, std::span<const FlagMeta> rows, std::string_view unionFlag);
// Only the command's own flags; an unknown name is left alone.
void annotateUnionMember(cmdline::Command& cmd, std::string_view flagName, std::string_view unionFlag);

// Builds the union field named by row.FieldPath inside root (a request record) from the flags that were
// given: the union flag's JSON wins, else the first given variant (as JSON or from its field flags).
// Leaves the field alone when nothing was given and the union is optional or discriminated.
Error buildUnionField(const BuildPass& pass, sdk::utils::Value& root, const FlagMeta& row);

// Stores a union value into its field (plain, optional or optional-nullable: the value tree holds each the
// same way, a present value in the slot).
void setUnionFieldValue(sdk::utils::Value& field, sdk::utils::Value value, bool optional);
// Sets the variant record's discriminator field to value, when the key names a writable text or text
// enumeration field; otherwise does nothing.
void injectDiscriminator(sdk::utils::Value& record, std::string_view key, std::string_view value);
// A new union of unionType with the member slot memberName holding variant; an unknown member leaves the
// union empty.
sdk::utils::Value assembleUnionValue(const sdk::utils::TypeDesc& unionType, std::string_view memberName,
                                     sdk::utils::Value variant);

}  // namespace vorn::flagutil
