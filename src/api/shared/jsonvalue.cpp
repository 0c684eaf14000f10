// Descriptor tables of the recursive JSON-value unions. Elements and entries are optional, so a JSON null inside
// a list or object is an absent element, written back as null.
#include "api/shared/jsonvalue.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

namespace {

constexpr UnionMemberDesc kSchema0Members[] = {
    {"Str"sv, "str"sv, kText},
    {"Number"sv, "number"sv, kDouble},
    {"Boolean"sv, "boolean"sv, kBool},
    {"ArrayOfSchema0"sv, "arrayOfSchema0"sv, ListOf(Ptr(Schema0))},
    {"MapOfSchema0"sv, "mapOfSchema0"sv, MapOf(Ptr(Schema0))},
};
constexpr UnionMemberDesc kSchema1Members[] = {
    {"Str"sv, "str"sv, kText},
    {"Number"sv, "number"sv, kDouble},
    {"Boolean"sv, "boolean"sv, kBool},
    {"ArrayOfSchema1"sv, "arrayOfSchema1"sv, ListOf(Ptr(Schema1))},
    {"MapOfSchema1"sv, "mapOfSchema1"sv, MapOf(Ptr(Schema1))},
};

}  // namespace

VORN_UNION(Schema0, ""sv, false);
VORN_UNION(Schema1, ""sv, true);

}  // namespace vorn::sdk::components
