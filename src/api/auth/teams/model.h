// Records of the team operations (an organization's teams and their members) and their operation rows.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Team records {ID, Name, OrganizationID, CreatedAt, UpdatedAt}, one per operation that answers one; member
// records {ID, TeamID, UserID, CreatedAt}. Times are the gateway's text, never parsed.
// Request records: {OrgID} for the list, {OrgID, TeamID} for get, delete and the member list, {OrgID, TeamID,
// MemberID} for the removal; create, update and add-member add an optional Body ({Name} or {UserID}).

// Operation rows: create and add-member succeed with 201 only.
extern const utils::OperationDesc kCreateTeam;
extern const utils::OperationDesc kListTeams;
extern const utils::OperationDesc kGetTeam;
extern const utils::OperationDesc kUpdateTeam;
extern const utils::OperationDesc kDeleteTeam;
extern const utils::OperationDesc kAddTeamMember;
extern const utils::OperationDesc kListTeamMembers;
extern const utils::OperationDesc kRemoveTeamMember;

}  // namespace vorn::sdk::operations
