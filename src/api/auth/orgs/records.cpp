// Descriptor tables of the organization records. The metadata records keep every key but "codeConfig" in their
// additional-properties map, written back beside it in ascending key order.
#include "api/auth/orgs/records.h"

#include "api/shared/jsonvalue.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// Describes the organization, its metadata and the metadata update body as compile-time tables of
// members, types and JSON tags. The metadata has two forms that differ in the type of the extra
// values: the update body uses the sent form and the organization the received one. A table can
// name a record ahead of its definition only where records.h declares it.
constexpr std::string_view kPkg = "components"sv;
constexpr FieldDesc kOrganizationCodeConfigFields[] = {
    {"ReleaseManifestURL"sv, kText, R"(json:"releaseManifestUrl")"sv},
};
constexpr FieldDesc kUpdateOrganizationBodyFields[] = {
    {"Metadata"sv, OrganizationMetadata, R"(json:"metadata")"sv},
};

VORN_OPEN_ENUM(BasicOrganizationStatus, "active"sv, "suspended"sv, "deleted"sv);

constexpr FieldDesc kBasicOrganizationFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Slug"sv, kText, R"(json:"slug")"sv},
    {"Logo"sv, Ptr(kText), R"(json:"logo")"sv},
    {"CreatedAt"sv, kText, R"(json:"createdAt")"sv},
    {"Status"sv, BasicOrganizationStatus, R"(json:"status")"sv},
    {"Metadata"sv, Ptr(OrganizationMetadataOutput), R"(json:"metadata")"sv},
};
VORN_RECORD_WITHOUT_JSON(BasicOrganization);
// records.h does not declare this record, so it has to stay above the two metadata tables that use
// it.
VORN_RECORD_WITHOUT_JSON(OrganizationCodeConfig);
// An unset CodeConfig is left out, while an explicit null is kept.
constexpr FieldDesc kOrganizationMetadataFields[] = {
    {"CodeConfig"sv, NullableOf(OrganizationCodeConfig), R"(json:"codeConfig,omitzero")"sv},
    {"AdditionalProperties"sv, MapOf(Ptr(Schema0)), R"(additionalProperties:"true" json:"-")"sv},
};
constexpr FieldDesc kOrganizationMetadataOutputFields[] = {
    {"CodeConfig"sv, NullableOf(OrganizationCodeConfig), R"(json:"codeConfig,omitzero")"sv},
    {"AdditionalProperties"sv, MapOf(Ptr(Schema1)), R"(additionalProperties:"true" json:"-")"sv},
};
VORN_RECORD(OrganizationMetadata);
VORN_RECORD(OrganizationMetadataOutput);
VORN_RECORD_WITHOUT_JSON(UpdateOrganizationBody);
}  // namespace vorn::sdk::components
