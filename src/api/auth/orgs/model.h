// Records of the organization operations (an organization's details and metadata, its usage quota and its rate
// limit) and their operation rows.
// Organization records: the organization as read and updated, its metadata (one known key, "codeConfig", and
// free-form extra keys) and the metadata update body.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

// BasicOrganization {ID, Name, Slug, Logo (nullable), CreatedAt, Status, Metadata (nullable)}.
// OrganizationCodeConfig {ReleaseManifestURL}.
// {CodeConfig (optional-nullable), AdditionalProperties}: the extra keys hold Schema0 values (sent) or Schema1
// values (received); an absent map value stands for null.
extern const utils::TypeDesc OrganizationMetadata;
extern const utils::TypeDesc OrganizationMetadataOutput;
// UpdateOrganizationBody {Metadata}.
extern const utils::TypeDesc UpdateOrganizationBody;

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

// {BearerAuth, SessionCookie}: the credentials organization get and update are given, tried in that order.
extern const utils::TypeDesc GetOrgByIDSecurity;
extern const utils::TypeDesc UpdateOrganizationSecurity;

// UpdateOrgQuotaRequestBody {QuotaEnabled, QuotaPeriod, QuotaMax}, all optional; the period is closed.
extern const utils::TypeDesc UpdateOrgQuotaRequestBody;
extern const utils::TypeDesc QuotaPeriodRequest;
// {ID, QuotaEnabled, QuotaPeriod (nullable, open), QuotaMax (nullable double)}.
// UpdateOrgRateLimitRequestBody {RateLimitEnabled, RateLimitTimeWindow, RateLimitMax (optional-nullable)}.
extern const utils::TypeDesc UpdateOrgRateLimitRequestBody;
// {ID, RateLimitEnabled, RateLimitTimeWindow and RateLimitMax (nullable doubles)}.
// {Path, Message}: an entry of the details of updateOrganization's 400 answer.
extern const utils::TypeDesc UpdateOrganizationDetail;

// Operation rows; get and update authenticate with their own security record only.
extern const utils::OperationDesc kGetOrgByID;
extern const utils::OperationDesc kUpdateOrganization;
extern const utils::OperationDesc kGetOrgQuota;
extern const utils::OperationDesc kUpdateOrgQuota;
extern const utils::OperationDesc kGetOrgRateLimit;
extern const utils::OperationDesc kUpdateOrgRateLimit;

}  // namespace vorn::sdk::operations
