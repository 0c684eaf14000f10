// Records of an organization's standalone shared volumes and their attachments, and the operation rows that
// list, create, fetch and delete volumes and list a volume's attachments.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Operation rows.
extern const utils::OperationDesc kListStandaloneVolumes;
extern const utils::OperationDesc kCreateStandaloneVolume;
extern const utils::OperationDesc kDeleteStandaloneVolume;
extern const utils::OperationDesc kGetStandaloneVolume;
extern const utils::OperationDesc kListStandaloneVolumeAttachments;

}  // namespace vorn::sdk::operations
