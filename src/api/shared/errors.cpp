// Descriptor tables of the records inside the shared error bodies.
#include "api/shared/errors.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

namespace {

constexpr FieldDesc kErrorEnvelopeErrorFields[] = {
    {"Message"sv, kText, R"(json:"message")"sv},
    {"Details"sv, NullableOf(kAny), R"(json:"details,omitzero")"sv},
};
constexpr FieldDesc kValidationErrorFields[] = {
    {"Loc"sv, ListOf(Loc), R"(json:"loc")"sv},
    {"Msg"sv, kText, R"(json:"msg")"sv},
    {"Type"sv, kText, R"(json:"type")"sv},
    {"Input"sv, kAny, R"(json:"input,omitzero")"sv},
    {"Ctx"sv, Ptr(Context), R"(json:"ctx,omitzero")"sv},
};
constexpr UnionMemberDesc kLocMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"Integer"sv, "integer"sv, kInt64},
};
}  // namespace

// The envelope's payload is written in declaration order: it has no JSON operations of its own.
VORN_RECORD_WITHOUT_JSON(ErrorEnvelopeError);
VORN_RECORD(ValidationError);
VORN_UNION(Loc, ""sv, true);
constinit const TypeDesc Context = utils::Record(kPkg, "Context"sv, {});

}  // namespace vorn::sdk::components
