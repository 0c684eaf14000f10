// Records and operation rows of the prompts and of their numbered versions.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Operation rows: the prompts, then their versions.
extern const utils::OperationDesc kCreatePrompt;
extern const utils::OperationDesc kListPrompts;
extern const utils::OperationDesc kGetPrompt;
extern const utils::OperationDesc kUpdatePrompt;
extern const utils::OperationDesc kDeletePrompt;
extern const utils::OperationDesc kCreatePromptVersion;
extern const utils::OperationDesc kListPromptVersions;
extern const utils::OperationDesc kGetPromptVersion;
extern const utils::OperationDesc kRollbackPrompt;

}  // namespace vorn::sdk::operations
