// Model types of structured extraction: what the gateway answers to an extraction, and the schema templates
// it stores, as the client defines one and as the gateway returns it.
#pragma once

#include <span>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc ExtractionResponse;

// The create body: the template as the client defines it.
extern const utils::TypeDesc ExtractionSchema;

// The answers of create, get, update and delete; the three data records are twins.
extern const utils::TypeDesc SchemaCreateResponse;
extern const utils::TypeDesc SchemaGetResponse;
extern const utils::TypeDesc SchemaUpdateResponse;
extern const utils::TypeDesc SchemaDeleteResponse;

}  // namespace vorn::sdk::components
