// Records of cluster administration (invitations that provision a new organization, the cluster's
// organizations, owner keys and member invitations, and the invitee's public reading and acceptance of an
// invitation) and their operation rows.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

// Seed policies an invitation applies to the organization it creates; each always carries its three keys, an
// absent limit or period as null. ClusterInviteSeedQuota {Enabled, Period (open: day, month), Max},
// ClusterInviteSeedCompute {Enabled, MaxLiveJobs, MaxLiveServices}, ClusterInviteSeedBudget {Enabled, Period
// (open: daily, weekly, monthly), Limit (a number)}.
extern const utils::TypeDesc ClusterInviteSeedQuota;
extern const utils::TypeDesc ClusterInviteSeedCompute;
extern const utils::TypeDesc ClusterInviteSeedBudget;

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

// The whole-body requests: CreateClusterInviteRequest {Email, SuggestedOrgName, ExpiresInDays, ModelIds and the
// three seeds, all optional} and AcceptClusterInviteRequest {Token, Email, Name, Password, OrgName, OrgSlug, Logo,
// Passwordless, IssueAPIKey}; Token and Password are secrets.
extern const utils::TypeDesc CreateClusterInviteRequest;
extern const utils::TypeDesc AcceptClusterInviteRequest;
// An invite-org-members row {Email, Role (closed: member, admin; "member" when absent), Resend}.
extern const utils::TypeDesc InviteClusterOrgMembersInvitation;
extern const utils::TypeDesc InviteClusterOrgMembersRole;
// The answers whose records keep unknown keys, and the organization and issued-key answers.
extern const utils::TypeDesc AcceptClusterInviteResponseBody;
extern const utils::TypeDesc GetClusterOrgResponseBody;
extern const utils::TypeDesc ListClusterInvitesResponseBody;
extern const utils::TypeDesc ReissueOwnerKeyResponseBody;
// {SessionCookie}: the cluster-admin session cookie invite-org-members sends in place of the bearer credential.
extern const utils::TypeDesc InviteClusterOrgMembersSecurity;

// Operation rows. Every operation declares 400, 401, 403, 404, 409, 410 and 429 as typed errors; acceptClusterInvite
// also 503. reissueOwnerKey succeeds with 201 only; inviteClusterOrgMembers sends only its own session cookie;
// getClusterInviteInfo and acceptClusterInvite name no security scheme and send the configured bearer credential when
// there is one.
extern const utils::OperationDesc kCreateClusterInvite;
extern const utils::OperationDesc kListClusterInvites;
extern const utils::OperationDesc kUpdateClusterInvite;
extern const utils::OperationDesc kRevokeClusterInvite;
extern const utils::OperationDesc kListClusterOrgs;
extern const utils::OperationDesc kGetClusterOrg;
extern const utils::OperationDesc kDeleteClusterOrg;
extern const utils::OperationDesc kInviteClusterOrgMembers;
extern const utils::OperationDesc kSuspendClusterOrg;
extern const utils::OperationDesc kUnsuspendClusterOrg;
extern const utils::OperationDesc kReissueOwnerKey;
extern const utils::OperationDesc kGetClusterInviteInfo;
extern const utils::OperationDesc kAcceptClusterInvite;

}  // namespace vorn::sdk::operations
