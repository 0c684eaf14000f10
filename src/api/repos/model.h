// Request and response records of the code repository operations, and their operation rows.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Operation rows; each declares its own statuses that decode into RepoError.
extern const utils::OperationDesc kListRepos;
extern const utils::OperationDesc kCreateRepo;
extern const utils::OperationDesc kGetRepo;
extern const utils::OperationDesc kPatchRepo;
extern const utils::OperationDesc kDeleteRepo;

}  // namespace vorn::sdk::operations
