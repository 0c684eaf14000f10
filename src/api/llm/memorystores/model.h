// Records and operation rows of the memory stores and of the entries inside them.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Operation rows: the stores, then their entries.
extern const utils::OperationDesc kCreateMemoryStore;
extern const utils::OperationDesc kListMemoryStores;
extern const utils::OperationDesc kGetMemoryStore;
extern const utils::OperationDesc kUpdateMemoryStore;
extern const utils::OperationDesc kDeleteMemoryStore;
extern const utils::OperationDesc kCreateMemoryEntry;
extern const utils::OperationDesc kListMemoryEntries;
extern const utils::OperationDesc kGetMemoryEntry;
extern const utils::OperationDesc kUpdateMemoryEntry;
extern const utils::OperationDesc kDeleteMemoryEntry;

}  // namespace vorn::sdk::operations
