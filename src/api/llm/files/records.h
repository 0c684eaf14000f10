// Model types of the file store: one stored file, a page of files and the result of a deletion.
#pragma once

#include <span>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc Purpose;  // open: "assistants", "batch", "fine-tune", "vision", "user_data", "evals"

extern const utils::TypeDesc File;                // "object" is always "file"
extern const utils::TypeDesc FileList;            // "object" is always "list"
extern const utils::TypeDesc FileDeletionStatus;  // "object" is always "file"

}  // namespace vorn::sdk::components
