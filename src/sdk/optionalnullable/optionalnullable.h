// The zero values of the value tree's types, which fill an optional-nullable or optional slot when a
// field is first written.
//
// In the value tree an optional-nullable slot is absent when not set, in the Null state when set
// to null, and otherwise holds the element itself.
#pragma once

#include "sdk/utils/descriptor.h"
#include "sdk/utils/value.h"

namespace vorn::sdk::optionalnullable {

// The default value of a type: empty text, zero, false, the zero time and date, an empty list or
// map, a record with every member at its default, a union with nothing set; absent for
// optionals, any-values, byte strings, raw JSON, big integers and streams.
utils::Value ZeroOf(const utils::TypeDesc& type);

}  // namespace vorn::sdk::optionalnullable
