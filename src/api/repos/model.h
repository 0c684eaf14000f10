// Request and response records of the code repository operations, and their operation rows.
#pragma once

#include <span>

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Operation rows of the Repos service; each declares its own statuses that decode into RepoError.
extern const utils::OperationDesc kListRepos;
extern const utils::OperationDesc kCreateRepo;
extern const utils::OperationDesc kGetRepo;
extern const utils::OperationDesc kPatchRepo;
extern const utils::OperationDesc kDeleteRepo;

// The Repos service: its operations in the order it lists them.
extern const utils::ServiceDesc kReposService;

}  // namespace vorn::sdk::operations
