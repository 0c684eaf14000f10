// The two calls by which the codec hands a union value to the union's own code. Declared apart from union.h, which
// builds on the codec to decode and encode a union's members, so that the codec includes nothing of it.
#pragma once

#include <string>

#include "base/error.h"
#include "json/json.h"
#include "sdk/utils/codecoptions.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/value.h"

namespace vorn::sdk::utils {

// Decodes a parsed node into the union target (type: the union's TypeDesc); the node's raw text is the input as
// received. On failure target keeps what it held.
Result<void> UnmarshalUnionNode(const json::Node& input, Value& target, const TypeDesc& type,
                                const DecodeOptions& options);

// Appends the member that is set, else the raw slot's bytes, validated and compacted, else fails with
// "could not marshal union type %s: all fields are null" (null instead under EncodeOptions::emptyUnionsAsNull).
Result<void> AppendUnionJSON(std::string& out, const Value& v, const TypeDesc& type, const EncodeOptions& options);

}  // namespace vorn::sdk::utils
