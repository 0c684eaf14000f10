// The recursive JSON-value unions: one arbitrary JSON value (text, number, boolean, list or object of the same,
// to any depth). Schema0 is the request-side form and fails on input it cannot hold; Schema1 is the answer-side
// form and keeps such input raw.
#pragma once

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

// Members Str, Number, Boolean, ArrayOfSchema0 ([]*Schema0), MapOfSchema0 (map[string]*Schema0).
extern const utils::TypeDesc Schema0;
// Members Str, Number, Boolean, ArrayOfSchema1, MapOfSchema1, and UnknownRaw for input no member takes.
extern const utils::TypeDesc Schema1;

}  // namespace vorn::sdk::components
