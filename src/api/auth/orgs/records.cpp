// Descriptor tables of the organization records. The metadata records keep every key but "codeConfig" in their
// additional-properties map, written back beside it in ascending key order.
#include "api/auth/orgs/records.h"

#include "api/shared/jsonvalue.h"

namespace vorn::sdk::components {

using namespace std::literals;
using utils::FieldDesc;
using utils::kText;
using utils::MapOf;
using utils::NullableOf;
using utils::Ptr;
using utils::TypeDesc;

namespace {

constexpr std::string_view kPkg = "components"sv;

constexpr std::string_view kStatusValues[] = {"active"sv, "suspended"sv, "deleted"sv};

constexpr FieldDesc kBasicOrganizationFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Slug"sv, kText, R"(json:"slug")"sv},
    {"Logo"sv, Ptr(kText), R"(json:"logo")"sv},
    {"CreatedAt"sv, kText, R"(json:"createdAt")"sv},
    {"Status"sv, BasicOrganizationStatus, R"(json:"status")"sv},
    {"Metadata"sv, Ptr(OrganizationMetadataOutput), R"(json:"metadata")"sv},
};
constexpr FieldDesc kOrganizationCodeConfigFields[] = {
    {"ReleaseManifestURL"sv, kText, R"(json:"releaseManifestUrl")"sv},
};
constexpr FieldDesc kOrganizationMetadataFields[] = {
    {"CodeConfig"sv, NullableOf(OrganizationCodeConfig), R"(json:"codeConfig,omitzero")"sv},
    {"AdditionalProperties"sv, MapOf(Ptr(Schema0)), R"(additionalProperties:"true" json:"-")"sv},
};
constexpr FieldDesc kOrganizationMetadataOutputFields[] = {
    {"CodeConfig"sv, NullableOf(OrganizationCodeConfig), R"(json:"codeConfig,omitzero")"sv},
    {"AdditionalProperties"sv, MapOf(Ptr(Schema1)), R"(additionalProperties:"true" json:"-")"sv},
};
constexpr FieldDesc kUpdateOrganizationBodyFields[] = {
    {"Metadata"sv, OrganizationMetadata, R"(json:"metadata")"sv},
};

}  // namespace

constinit const TypeDesc BasicOrganizationStatus =
    utils::TextEnum(kPkg, "BasicOrganizationStatus"sv, kStatusValues, true);
constinit const TypeDesc BasicOrganization = utils::Record(kPkg, "BasicOrganization"sv, kBasicOrganizationFields, 0);
constinit const TypeDesc OrganizationCodeConfig =
    utils::Record(kPkg, "OrganizationCodeConfig"sv, kOrganizationCodeConfigFields, 0);
constinit const TypeDesc OrganizationMetadata =
    utils::Record(kPkg, "OrganizationMetadata"sv, kOrganizationMetadataFields);
constinit const TypeDesc OrganizationMetadataOutput =
    utils::Record(kPkg, "OrganizationMetadataOutput"sv, kOrganizationMetadataOutputFields);
constinit const TypeDesc UpdateOrganizationBody =
    utils::Record(kPkg, "UpdateOrganizationBody"sv, kUpdateOrganizationBodyFields, 0);

}  // namespace vorn::sdk::components
