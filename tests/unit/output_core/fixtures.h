// Small model types for the output tests, registered under their own package name.
#pragma once

#include <string_view>

#include "sdk/utils/descriptor.h"
#include "support/typeexpr.h"

namespace vorn::output::testtypes {

using ::vorn::sdk::utils::Ptr;
using ::vorn::sdk::utils::ListOf;
using ::vorn::sdk::utils::MapOf;
using ::vorn::sdk::utils::kText;
using ::vorn::sdk::utils::kBool;
using ::vorn::sdk::utils::kInt64;
using ::vorn::sdk::utils::kDouble;
using ::vorn::sdk::utils::kDateTimeType;
using ::vorn::sdk::utils::kBigInt;
using ::vorn::sdk::utils::kRawJSON;

using namespace std::literals;
namespace su = sdk::utils;

inline constexpr std::string_view kPkg = "outcoretest"sv;

// Each entry gives a field's name, its type and its JSON tag. The pointer, list and map fields all
// carry omitzero, the plain ID and Count do not, and Secret is the one field tagged "-" instead of
// with a key.
inline constexpr su::FieldDesc kItemFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
    {"Count"sv, kInt64, R"(json:"count")"sv},
    {"Tags"sv, ListOf(kText), R"(json:"tags,omitzero")"sv},
    {"Meta"sv, MapOf(kText), R"(json:"meta,omitzero")"sv},
    {"Created"sv, Ptr(kDateTimeType), R"(json:"created_at,omitzero")"sv},
    {"Secret"sv, kText, R"(json:"-")"sv},
    {"Active"sv, Ptr(kBool), R"(json:"active,omitzero")"sv},
};
// Being constinit but not constexpr, Item can be referred to by a later constant table but not
// read by it at compile time; it has to be declared before kPageFields and kNestedOnlyFields,
// which use it.
inline constinit const su::TypeDesc Item = su::Record(kPkg, "Item"sv, kItemFields);

inline constexpr su::FieldDesc kPageFields[] = {
    {"Data"sv, ListOf(Item), R"(json:"data")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
    {"Object"sv, kText, R"(json:"object")"sv},
};
inline constinit const su::TypeDesc Page = su::Record(kPkg, "Page"sv, kPageFields);

// Neither field is a plain scalar: one points to a record, the other is a map, and both are
// omitzero.
inline constexpr su::FieldDesc kNestedOnlyFields[] = {
    {"Inner"sv, Ptr(Item), R"(json:"inner,omitzero")"sv},
    {"Labels"sv, MapOf(kText), R"(json:"labels,omitzero")"sv},
};
inline constinit const su::TypeDesc NestedOnly = su::Record(kPkg, "NestedOnly"sv, kNestedOnlyFields);

// Numbers as the wire carries them: a big integer and raw JSON keep their exact text.
inline constexpr su::FieldDesc kNumbersFields[] = {
    {"Big"sv, kBigInt, R"(json:"big")"sv},    {"Raw"sv, kRawJSON, R"(json:"raw")"sv},
    {"Half"sv, kDouble, R"(json:"half")"sv}, {"Answer"sv, kInt64, R"(json:"answer")"sv},
    {"Text"sv, kText, R"(json:"text")"sv},
};
inline constinit const su::TypeDesc Numbers = su::Record(kPkg, "Numbers"sv, kNumbersFields);

// Register passes exactly this table, so a record added above is registered only once its address
// is listed here.
inline constexpr const su::TypeDesc* kTypes[] = {&Item, &Page, &NestedOnly, &Numbers};

inline void Register() {
  // The initializer of a function-local static runs once, even with concurrent callers, so each
  // test may call Register without registering the types twice.
  static const bool done = [] {
    su::RegisterTypesForTest(kTypes);
    return true;
  }();
  (void)done;
}

}  // namespace vorn::output::testtypes
