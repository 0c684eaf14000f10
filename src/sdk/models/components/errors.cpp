// Descriptor tables of the records inside the shared error bodies.
#include "sdk/models/components/errors.h"

namespace vorn::sdk::components {

using namespace std::literals;
using utils::FieldDesc;
using utils::TypeDesc;
using utils::UnionMemberDesc;

namespace {
constexpr std::string_view kPkg = "components"sv;

constexpr FieldDesc kErrorEnvelopeErrorFields[] = {
    {"Message"sv, "string"sv, R"(json:"message")"sv},
    {"Details"sv, "nullable[any]"sv, R"(json:"details,omitzero")"sv},
};
constexpr FieldDesc kValidationErrorFields[] = {
    {"Loc"sv, "[]Loc"sv, R"(json:"loc")"sv},
    {"Msg"sv, "string"sv, R"(json:"msg")"sv},
    {"Type"sv, "string"sv, R"(json:"type")"sv},
    {"Input"sv, "any"sv, R"(json:"input,omitzero")"sv},
    {"Ctx"sv, "*Context"sv, R"(json:"ctx,omitzero")"sv},
};
constexpr UnionMemberDesc kLocMembers[] = {
    {"Str"sv, "str"sv, "string"sv},
    {"Integer"sv, "integer"sv, "int64"sv},
};
}  // namespace

// The envelope's payload is written in declaration order: it has no JSON operations of its own.
constinit const TypeDesc ErrorEnvelopeError = utils::Record(kPkg, "ErrorEnvelopeError"sv, kErrorEnvelopeErrorFields, 0);
constinit const TypeDesc ValidationError = utils::Record(kPkg, "ValidationError"sv, kValidationErrorFields);
constinit const TypeDesc Loc = utils::Union(kPkg, "Loc"sv, kLocMembers, ""sv, true);
constinit const TypeDesc Context = utils::Record(kPkg, "Context"sv, {});

namespace {
constexpr const TypeDesc* kTypes[] = {&ErrorEnvelopeError, &ValidationError, &Loc, &Context};
}  // namespace

std::span<const TypeDesc* const> ErrorTypes() { return kTypes; }

}  // namespace vorn::sdk::components
