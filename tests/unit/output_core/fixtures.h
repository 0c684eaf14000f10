// Small model types for the output tests, registered under their own package name.
#pragma once

#include <string_view>

#include "sdk/utils/descriptor.h"

namespace vorn::output::testtypes {

using namespace std::literals;
namespace su = sdk::utils;

inline constexpr std::string_view kPkg = "outcoretest"sv;

inline constexpr su::FieldDesc kItemFields[] = {
    {"ID"sv, "string"sv, R"(json:"id")"sv},
    {"Name"sv, "*string"sv, R"(json:"name,omitzero")"sv},
    {"Count"sv, "int64"sv, R"(json:"count")"sv},
    {"Tags"sv, "[]string"sv, R"(json:"tags,omitzero")"sv},
    {"Meta"sv, "map[string]string"sv, R"(json:"meta,omitzero")"sv},
    {"Created"sv, "*time"sv, R"(json:"created_at,omitzero")"sv},
    {"Secret"sv, "string"sv, R"(json:"-")"sv},
    {"Active"sv, "*bool"sv, R"(json:"active,omitzero")"sv},
};
inline constinit const su::TypeDesc Item = su::Record(kPkg, "Item"sv, kItemFields);

inline constexpr su::FieldDesc kPageFields[] = {
    {"Data"sv, "[]Item"sv, R"(json:"data")"sv},
    {"HasMore"sv, "bool"sv, R"(json:"has_more")"sv},
    {"Object"sv, "string"sv, R"(json:"object")"sv},
};
inline constinit const su::TypeDesc Page = su::Record(kPkg, "Page"sv, kPageFields);

inline constexpr su::FieldDesc kNestedOnlyFields[] = {
    {"Inner"sv, "*Item"sv, R"(json:"inner,omitzero")"sv},
    {"Labels"sv, "map[string]string"sv, R"(json:"labels,omitzero")"sv},
};
inline constinit const su::TypeDesc NestedOnly = su::Record(kPkg, "NestedOnly"sv, kNestedOnlyFields);

// Numbers as the wire carries them: a big integer and raw JSON keep their exact text.
inline constexpr su::FieldDesc kNumbersFields[] = {
    {"Big"sv, "bigint"sv, R"(json:"big")"sv},    {"Raw"sv, "raw"sv, R"(json:"raw")"sv},
    {"Half"sv, "float64"sv, R"(json:"half")"sv}, {"Answer"sv, "int64"sv, R"(json:"answer")"sv},
    {"Text"sv, "string"sv, R"(json:"text")"sv},
};
inline constinit const su::TypeDesc Numbers = su::Record(kPkg, "Numbers"sv, kNumbersFields);

inline constexpr const su::TypeDesc* kTypes[] = {&Item, &Page, &NestedOnly, &Numbers};

inline void Register() {
  static const bool done = [] {
    su::RegisterTypesForTest(kTypes);
    return true;
  }();
  (void)done;
}

}  // namespace vorn::output::testtypes
