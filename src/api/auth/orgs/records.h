// Organization records: the organization as read and updated, its metadata (one known key, "codeConfig", and
// free-form extra keys) and the metadata update body.
#pragma once

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

// BasicOrganization {ID, Name, Slug, Logo (nullable), CreatedAt, Status, Metadata (nullable)}.
extern const utils::TypeDesc BasicOrganization;
// OrganizationCodeConfig {ReleaseManifestURL}.
// {CodeConfig (optional-nullable), AdditionalProperties}: the extra keys hold Schema0 values (sent) or Schema1
// values (received); an absent map value stands for null.
extern const utils::TypeDesc OrganizationMetadata;
extern const utils::TypeDesc OrganizationMetadataOutput;
// UpdateOrganizationBody {Metadata}.
extern const utils::TypeDesc UpdateOrganizationBody;

}  // namespace vorn::sdk::components
