// Records of analytics projects and their operation rows.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// A project {ID, OrgID, TeamID, Name, CreatedAt, UpdatedAt, ArchivedAt}; a team id left unset or null marks an
// organization-level one. Create sends {Name, TeamID} as the whole body (TeamID three-state: left out, null or
// a team) and succeeds with 201 only; the list always sends limit (50) and include_archived ("false").
extern const utils::OperationDesc kAnalyticsProjectsCreate;
extern const utils::OperationDesc kAnalyticsProjectsList;
extern const utils::OperationDesc kAnalyticsProjectsGet;
extern const utils::OperationDesc kAnalyticsProjectsUpdate;
extern const utils::OperationDesc kAnalyticsProjectsArchive;

}  // namespace vorn::sdk::operations
